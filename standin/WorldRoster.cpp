// The clubs' rosters beyond dealing them: the starting equipment and taking players off.
#include "World.h"

#include <algorithm>

namespace standin {

namespace {

// Moves equipment and players in and out of a club and prices what is done to a piece. A piece
// stays in the club's equipment list whether worn or not; its playerKey alone tells who wears it,
// and an empty key means nobody. Changes check their conditions under mutex_ first and touch the
// club only when they all hold. The power and price helpers look items up through itemKind, which
// locks mutex_ itself, so they must be called without the lock.
std::vector<World::Equipment>::iterator pieceOf(World::Club& club, const std::string& pieceId) {
    return std::find_if(club.equipment.begin(), club.equipment.end(),
                        [&](const World::Equipment& e) { return e.id == pieceId; });
}

}  // namespace

// A new club's first starter wears a white cap and a blue shirt; a green knee pad waits in
// the bag.
void World::dealStartingEquipmentLocked(Club& club) const {
    // Without a roster there is no first starter to dress, and front() on an empty vector is
    // undefined.
    if (club.roster.empty()) return;
    const std::string& first = club.roster.front().playerKey;
    club.equipment.push_back({"1", "zb1001", first, 1, 0});
    club.equipment.push_back({"2", "zb3002", first, 2, 1});
    club.equipment.push_back({"3", "zb2004", "", 4, 0});
}

World::TakeOffResult World::takeOffPlayer(int accountId, const std::string& playerKey) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return TakeOffResult::NoClub;
    Club& club = it->second;
    auto player = std::find_if(club.roster.begin(), club.roster.end(),
                               [&](const RosterPlayer& r) { return r.playerKey == playerKey; });
    if (player == club.roster.end()) return TakeOffResult::NoPlayer;
    // A player may leave only while more than kStarters are there, so at least that many remain.
    if (club.roster.size() <= Club::kStarters) return TakeOffResult::TooFew;
    // The player goes back to the bag as a card with the level reached. One without a card key
    // leaves nothing behind.
    if (!player->cardKey.empty())
        club.bag.push_back({std::to_string(club.nextCardId++), player->cardKey, player->level});
    // The player's pieces are freed along with the player, or they would stay bound to a key no
    // longer in the roster.
    for (Equipment& e : club.equipment)
        if (e.playerKey == playerKey) e.playerKey.clear();
    club.roster.erase(player);
    return TakeOffResult::Ok;
}

std::optional<World::ItemKind> World::itemKind(const std::string& itemKey) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = items_.find(itemKey);
    if (it == items_.end()) return std::nullopt;
    return it->second;
}

// Each strengthening level adds ten to the item's own power.
int World::piecePower(const Equipment& piece) const {
    // An unknown item has no power of its own, so only the levels count. An item of power 40 at
    // level 3 gives 70.
    auto kind = itemKind(piece.itemKey);
    return (kind ? kind->addZdl : 0) + 10 * piece.level;
}

// The item's own price plus 125 for each level. sellEquipment works out the same sum itself
// because it already holds the lock that itemKind takes; a change to one formula belongs in both.
int World::piecePrice(const Equipment& piece) const {
    auto kind = itemKind(piece.itemKey);
    return (kind ? kind->salePrice : 0) + 125 * piece.level;
}

std::string World::pieceBonusName(const Equipment& piece) {
    static const char* const kNames[5] = {"投篮", "防守", "传球", "弹跳", "速度"};
    // Slots 1 to 5 map to entries 0 to 4, and a slot outside them gives an empty name.
    return piece.slot >= 1 && piece.slot <= 5 ? kNames[piece.slot - 1] : "";
}

// Two percent a step.
std::string World::pieceBonusSteps(const Equipment& piece) {
    std::string out;
    // Steps are joined with a bar and none leads or trails: level 3 gives "2|4|6", level 0 an
    // empty text.
    for (int step = 1; step <= piece.level; ++step) out += (out.empty() ? "" : "|") + std::to_string(2 * step);
    return out;
}

World::EquipmentResult World::sellEquipment(int accountId, const std::string& pieceId, int* silver) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return EquipmentResult::NoClub;
    Club& club = it->second;
    auto piece = pieceOf(club, pieceId);
    if (piece == club.equipment.end()) return EquipmentResult::NoPiece;
    auto kind = items_.find(piece->itemKey);
    const long long price = (kind == items_.end() ? 0 : kind->second.salePrice) + 125LL * piece->level;
    club.silver = static_cast<int>(std::min<long long>(club.silver + price, 2000000000LL));
    // Erasing ends the life of the iterator, so the price is read from the piece before this. A
    // worn piece can be sold too, since the wearer is recorded only on the piece.
    club.equipment.erase(piece);
    if (silver) *silver = club.silver;
    return EquipmentResult::Ok;
}

World::EquipmentResult World::wearEquipment(int accountId, const std::string& pieceId, const std::string& slot,
                                            const std::string& playerKey) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return EquipmentResult::NoClub;
    Club& club = it->second;
    auto piece = pieceOf(club, pieceId);
    if (piece == club.equipment.end()) return EquipmentResult::NoPiece;
    if (std::none_of(club.roster.begin(), club.roster.end(),
                     [&](const RosterPlayer& r) { return r.playerKey == playerKey; }))
        return EquipmentResult::NoPlayer;
    // The slot arrives as text and is compared as text, so "2" matches slot 2 but "02" does not.
    if (slot != std::to_string(piece->slot)) return EquipmentResult::WrongSlot;
    // From the third quality on, an item wants ten club levels more for each.
    auto kind = items_.find(piece->itemKey);
    const int quality = kind == items_.end() ? 1 : kind->second.quality;
    // Quality 3 asks for club level 10 and quality 4 for level 20; at quality 2 and below the
    // bound is zero or less. An item missing from the table counts as quality 1.
    if (club.level < 10 * (quality - 2)) return EquipmentResult::ClubLevelTooLow;
    // A player wears one piece per slot, so the old one is freed first. The loop may also clear
    // the chosen piece itself, which is why its key is set afterwards; setting it also takes the
    // piece from another wearer.
    for (Equipment& e : club.equipment)
        if (e.playerKey == playerKey && e.slot == piece->slot) e.playerKey.clear();
    piece->playerKey = playerKey;
    return EquipmentResult::Ok;
}

World::EquipmentResult World::strengthenEquipment(int accountId, const std::string& pieceId, bool lucky,
                                                  Equipment* after) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return EquipmentResult::NoClub;
    Club& club = it->second;
    auto piece = pieceOf(club, pieceId);
    if (piece == club.equipment.end()) return EquipmentResult::NoPiece;
    if (piece->level >= kMaxEquipmentLevel) return EquipmentResult::MaxLevel;
    // The cost grows with the level being reached: going from 2 to 3 costs three times the tuned
    // price. Lucky pays in gold, otherwise silver, and both raise the piece by exactly one level.
    const int next = piece->level + 1;
    if (lucky) {
        const int cost = next * tuning_.luckyStrengthenGold;
        if (club.gold < cost) return EquipmentResult::NotEnoughGold;
        club.gold -= cost;
    } else {
        const int cost = next * tuning_.strengthenSilver;
        if (club.silver < cost) return EquipmentResult::NotEnoughSilver;
        club.silver -= cost;
    }
    piece->level = next;
    if (after) *after = *piece;
    return EquipmentResult::Ok;
}

}  // namespace standin
