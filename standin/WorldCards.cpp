// The clubs' card bags: the starting bag, using, selling and giving cards, bench seats.
#include "World.h"

#include <algorithm>
#include <set>

namespace standin {

// A new club's bag: the first player cards (by key) of players not on its roster, a card per
// player, enough to fill two pages of the card inventory, and one of each of the two lowest
// coach cards.
void World::dealStartingBagLocked(Club& club) const {
    constexpr std::size_t kStartingPlayerCards = 8;
    // Holds roster players and those already dealt, so one set enforces both exclusions. A
    // catalogue with too few fitting cards simply gives a shorter bag.
    std::set<std::string> players;
    for (const RosterPlayer& r : club.roster) players.insert(r.playerKey);
    std::size_t dealt = 0;
    for (const auto& [key, c] : cards_) {
        if (dealt == kStartingPlayerCards) break;
        if (c.type != 1 || !players_.count(c.playerKey) || players.count(c.playerKey)) continue;
        players.insert(c.playerKey);
        club.bag.push_back({std::to_string(club.nextCardId++), key, 1});
        ++dealt;
    }
    int coaches = 0;
    for (const auto& [key, c] : cards_) {
        if (coaches == 2) break;
        if (c.type != 2) continue;
        club.bag.push_back({std::to_string(club.nextCardId++), key, 1});
        ++coaches;
    }
}

// True only above the limit, whereas useCard already refuses at the limit, since it is about to
// add one. A negative seat count is taken as 0 before the cast, which would otherwise make it
// huge.
bool World::rosterOverLimit(const Club& club) {
    return club.roster.size() > Club::kStarters + static_cast<std::size_t>(std::max(club.benchSeats, 0));
}

// Moves a player card from the bag to the roster. Every refusal comes before the first change, so
// a failed use leaves both as they were.
World::UseResult World::useCard(int accountId, const std::string& cardId, std::string* playerKey) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return UseResult::NoClub;
    Club& club = it->second;
    auto card = std::find_if(club.bag.begin(), club.bag.end(), [&](const BagCard& b) { return b.id == cardId; });
    if (card == club.bag.end()) return UseResult::NoCard;
    auto kind = cards_.find(card->cardKey);
    if (kind == cards_.end() || kind->second.type != 1 || !players_.count(kind->second.playerKey))
        return UseResult::NotUsable;
    if (club.roster.size() >= Club::kStarters + static_cast<std::size_t>(std::max(club.benchSeats, 0)))
        return UseResult::BenchFull;
    for (const RosterPlayer& r : club.roster)
        if (r.playerKey == kind->second.playerKey) return UseResult::SamePlayer;
    RosterPlayer r;
    r.cardKey = card->cardKey;
    r.playerKey = kind->second.playerKey;
    r.stars = std::clamp(kind->second.stars, 1, 5);
    // The level travels with the bag card, while the stars come from the card table.
    r.level = card->level;
    club.roster.push_back(r);
    // Erasing invalidates the iterator, so it comes after the last read through card.
    club.bag.erase(card);
    if (playerKey) *playerKey = r.playerKey;
    return UseResult::Ok;
}

World::SaleResult World::sellCards(int accountId, const std::vector<std::string>& cardIds, int* silver) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return SaleResult::NoClub;
    Club& club = it->second;
    // The sale is worked out on a copy, so one unknown id rejects the whole sale with the club
    // untouched.
    std::vector<BagCard> left = club.bag;
    long long gained = 0;
    for (const std::string& id : cardIds) {
        auto card = std::find_if(left.begin(), left.end(), [&](const BagCard& b) { return b.id == id; });
        if (card == left.end()) return SaleResult::UnknownCard;
        auto kind = cards_.find(card->cardKey);
        gained += kind == cards_.end() ? 0 : kind->second.price;
        // Removing each card as it is counted makes an id listed twice fail on its second lookup
        // instead of being paid twice.
        left.erase(card);
    }
    club.bag = std::move(left);
    // The sum is made in long long and capped: 1999999900 silver plus 500 becomes 2000000000. The
    // caller is still told 500.
    club.silver = static_cast<int>(std::min<long long>(club.silver + gained, 2000000000LL));
    if (silver) *silver = static_cast<int>(gained);
    return SaleResult::Ok;
}

World::SeatResult World::buyBenchSeat(int accountId) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return SeatResult::NoClub;
    Club& club = it->second;
    if (club.lockedSeats <= 0) return SeatResult::NoSeatLeft;
    // Prices are keyed by the number of the seat being bought: a club with 3 seats looks up 4. A
    // seat without an entry costs nothing.
    auto price = tuning_.seatPrices.find(club.benchSeats + 1);
    const int gold = price == tuning_.seatPrices.end() ? 0 : price->second;
    if (club.gold < gold) return SeatResult::NotEnoughGold;
    club.gold -= gold;
    ++club.benchSeats;
    // Each purchase moves one seat from locked to open, so the sum of the two stays constant.
    --club.lockedSeats;
    return SeatResult::Ok;
}

// Returns the new card's bag id, or an empty string when the club or the card key is unknown.
std::string World::giveCard(int accountId, const std::string& cardKey, int level) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end() || !cards_.count(cardKey)) return "";
    Club& club = it->second;
    std::string id = std::to_string(club.nextCardId++);
    club.bag.push_back({id, cardKey, level});
    return id;
}

// The kind sets price and count; 3 uses up the free draw, and 5 is accepted only at tutorial step
// 2 and costs no gold.
World::DrawResult World::drawCards(int accountId, const std::string& kind, std::vector<std::string>* cardKeys) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return DrawResult::NoClub;
    Club& club = it->second;
    int gold = 0;
    std::size_t count = 1;
    if (kind == "4") {
        gold = kBasicDrawGold;
    } else if (kind == "1") {
        gold = kOneDrawGold;
    } else if (kind == "2") {
        gold = kTenDrawGold;
        count = 10;
    } else if (kind == "3") {
        if (!club.freeDraw) return DrawResult::NoFreeDraw;
    } else if (kind != "5" || club.tutorialStep != 2) {
        return DrawResult::BadKind;
    }
    if (club.gold < gold) return DrawResult::NotEnoughGold;
    // The whole draw must fit, so ten cards are refused when there is room for nine.
    if (club.bag.size() + count > kBagLimit) return DrawResult::BagFull;
    // The pool points at the keys inside cards_, which avoids copying them; the pointers are used
    // only while the lock is held.
    std::vector<const std::string*> pool;
    for (const auto& [key, c] : cards_)
        if (c.type == 1 && players_.count(c.playerKey)) pool.push_back(&key);
    if (pool.empty()) return DrawResult::BadKind;
    // The free draw and the gold are spent only after every check has passed.
    if (kind == "3") club.freeDraw = false;
    club.gold -= gold;
    // draws_ belongs to World, so all clubs advance the same walk. With 100 cards in the pool, the
    // counts 0, 1 and 2 pick positions 13, 32 and 51.
    for (std::size_t i = 0; i < count; ++i) {
        // A fixed walk over the catalogue: every draw a different card, the same in every run.
        const std::string& key = *pool[(draws_++ * 7919u + 13u) % pool.size()];
        club.bag.push_back({std::to_string(club.nextCardId++), key, 1});
        if (cardKeys) cardKeys->push_back(key);
    }
    return DrawResult::Ok;
}

}  // namespace standin
