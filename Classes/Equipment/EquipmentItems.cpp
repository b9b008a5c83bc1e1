/*
 * Reads quality and body slot out of an item key's characters, computes prices and card positions,
 * and fetches item and player names from the database. The rules are plain functions whose results
 * depend on their arguments alone. The database readers all go through column(), which shares one
 * lookup state and resets it before each query. Money figures pass through a clamp, so callers get
 * a value from 0 to kMaxFigure.
 */
#include "Equipment/EquipmentItems.h"
#include "DBLookup.h"
#include "PageKit.h"
#include "Sprite.h"
#include "TextUtils.h"
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace equipment {

namespace {

struct ItemLookups {};

// A key without a row reads as "", not as the previous lookup's value.
std::string column(const char* table, const char* name, const std::string& key) {
    if (key.empty()) return std::string();
    DBLookupState& db = DBLookupState::of<ItemLookups>();
    db.reset();
    return db.lookupValue(DBQuery(table).column(name).where("key", key), name);
}

// Takes 64-bit input so that a sum or product too large for int is cut to the limit instead of
// overflowing first.
int clampFigure(long long v) { return static_cast<int>(std::clamp<long long>(v, 0, kMaxFigure)); }

}  // namespace

std::optional<int> qualityDigit(const std::string& itemKey) {
    if (itemKey.size() < 6) return std::nullopt;
    const char c = itemKey[2];
    if (c < '1' || c > '5') return std::nullopt;
    return c - '0';
}

std::string slotDigit(const std::string& itemKey) {
    if (itemKey.size() < 6) return std::string();
    const char c = itemKey[5];
    if (c < '1' || c > '5') return std::string();
    return std::string(1, c);
}

// The index is one below the digit: a key whose sixth character is '4' gives 3.
int slotIndex(const std::string& itemKey) {
    const std::string d = slotDigit(itemKey);
    return d.empty() ? -1 : d[0] - '1';
}

std::optional<eng::Color3B> qualityColour(std::optional<int> digit) {
    static const eng::Color3B kColours[kSlots] = {
        {68, 69, 74}, {104, 145, 0}, {22, 152, 252}, {152, 22, 252}, {252, 125, 22}};
    if (!digit || *digit < 1 || *digit > 5) return std::nullopt;
    return kColours[*digit - 1];
}

std::optional<eng::Color3B> qualityColourOf(const std::string& digitText) {
    if (digitText.size() != 1) return std::nullopt;
    return qualityColour(kit::number(digitText, 0));
}

// A piece with base price 1000 at level 3 sells for 1000 + 3 * 125 = 1375.
int salePrice(int basePrice, int level) {
    return clampFigure(static_cast<long long>(basePrice) + static_cast<long long>(kPricePerLevel) * level);
}

int strengthenCost(int level, int perLevel) {
    return clampFigure((static_cast<long long>(level) + 1) * perLevel);
}

// The subtraction is done in 64 bits. With a cost of 500, a balance of 500 fails and 501 passes.
bool balancePays(int balance, int cost) { return static_cast<long long>(balance) - cost >= 1; }

std::vector<std::string> bonusPieces(const std::string& ssv) {
    if (ssv.empty()) return {};
    return split(ssv, "|");
}

int rowsFor(int matches) { return matches <= 0 ? 0 : (matches + 1) / 2; }

float containerHeight(int rows, float h) { return h * 1.05f * static_cast<float>(rows); }

// Even places go left, odd ones right, and y counts down from the container's top. With w 200, h
// 100 and height 315, card 3 lands at x 216, y 315 - 105 - 103 = 107.
eng::Point cardPosition(int k, float w, float h, float height) {
    return eng::Point(w * 1.04f * static_cast<float>(k % 2) + 8, height - h * 1.05f - h * 1.03f * static_cast<float>(k / 2));
}

bool hasPicture(const std::string& itemKey, const std::string& name) {
    const std::string frame = itemKey + ".png";
    if (!name.empty()) return eng::SpriteFrameCache::shared().spriteFrameByName(frame) != nullptr;
    return eng::SpriteFrameCache::shared().hasFrame(frame);
}

std::string itemName(const std::string& itemKey) { return column("zq_items", "i_name", itemKey); }
std::string itemBodyType(const std::string& itemKey) { return column("zq_items", "i_body_type", itemKey); }
int itemBasePrice(const std::string& itemKey) {
    return std::clamp(kit::number(column("zq_items", "i_sale_much", itemKey), 0), 0, kMaxFigure);
}
std::string playerName(const std::string& playerKey) { return column("zq_basketballer", "p_cname", playerKey); }

}  // namespace equipment
