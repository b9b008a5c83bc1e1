#pragma once
// Equipment items as the client knows them: the item key's characters, the five body slots,
// the quality colours, the sale and strengthening prices and the bonus rows. Plain rules over
// texts and numbers; the database lookups read `zq_items` by key.
#include "Geometry.h"
#include <optional>
#include <string>
#include <vector>

namespace equipment {

constexpr int kSlots = 5;
// The strengthening page's bonus rows.
constexpr int kBonusRows = 6;
// Silver added to a piece's price per strengthening level.
constexpr int kPricePerLevel = 125;
// A level or price the server sends is kept within this.
constexpr int kMaxFigure = 100000000;

// The quality digit 1-5 (the key's third character); nullopt for a short key or another
// character.
std::optional<int> qualityDigit(const std::string& itemKey);
// The body slot digit "1".."5" (the key's sixth character), or "" for a short key or another.
std::string slotDigit(const std::string& itemKey);
// The slot index 0-4 of a key, -1 when it has none.
int slotIndex(const std::string& itemKey);
// The colour of a quality digit; nullopt outside 1-5 (the layout's colour stays).
std::optional<eng::Color3B> qualityColour(std::optional<int> digit);
std::optional<eng::Color3B> qualityColourOf(const std::string& digitText);

// A piece's sale price: its base price plus 125 per level, kept within kMaxFigure.
int salePrice(int basePrice, int level);
// The price of the next strengthening step: (level + 1) times the per-level price, kept
// within kMaxFigure.
int strengthenCost(int level, int perLevel);
// A balance pays a price only when something is left over (an equal balance is refused).
bool balancePays(int balance, int cost);

// "ssv": the percentages joined by '|'; an empty text has none.
std::vector<std::string> bonusPieces(const std::string& ssv);

// The list grid: the card at place k among the matching entries, in a container of `rows`
// rows of cards W x H.
int rowsFor(int matches);
eng::Point cardPosition(int k, float w, float h, float containerHeight);
float containerHeight(int rows, float h);

// zq_items columns by key ("" for a key with no row).
std::string itemName(const std::string& itemKey);
std::string itemBodyType(const std::string& itemKey);
int itemBasePrice(const std::string& itemKey);
// Whether to show the picture "<key>.png": an item of the table always (a frame the package
// lacks is then logged as missing), a key with no row only when some sheet has it.
bool hasPicture(const std::string& itemKey, const std::string& itemName);
// zq_basketballer.p_cname of a player key ("" for none).
std::string playerName(const std::string& playerKey);

}  // namespace equipment
