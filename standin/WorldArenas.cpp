// The sports hall and the training centre of each club: the five NPC clubs offered, their
// prices and gifts, the free refresh on the wall clock, the tries of the day and the hall
// reward.
#include "World.h"

#include <algorithm>
#include <ctime>

namespace standin {

namespace {

// The Locked helpers compare an NPC club's roomKey with this string, so the kind selects the room
// here and the matching hall or training Arena in the methods.
const char* roomOf(World::ArenaKind kind) { return kind == World::ArenaKind::Hall ? "sh0000" : "xl0000"; }

// Even places cost gold, odd ones silver; the hall's fourth club has no gift.
constexpr int kGoldPrice[5] = {10, 0, 30, 0, 50};
// offersLocked turns to this table only where kGoldPrice is zero, so a place needs a nonzero price
// in exactly one of the two arrays.
constexpr int kSilverPrice[5] = {0, 2000, 0, 4000, 0};
const char* const kHallGift[5] = {"lb0001", "lb0002", "lb0003", "", "lb0001"};
constexpr int kHallGiftCount[5] = {1, 2, 1, 0, 3};

}  // namespace

// The function is called with mutex_ held, so it must not call back into a World method that
// locks. An empty function brings back the system time.
void World::setClock(std::function<long long()> clock) {
    std::lock_guard<std::mutex> lock(mutex_);
    clock_ = std::move(clock);
}

long long World::now() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return clock_ ? clock_() : static_cast<long long>(std::time(nullptr));
}

// Rebuilds the offers on each call from npcs_, the arena's round and its closed marks; nothing is
// stored. The view, the check before a match and the settlement therefore agree as long as the
// round stays the same. The caller must hold mutex_.
std::vector<World::ArenaOffer> World::offersLocked(const Club& club, ArenaKind kind) const {
    std::vector<const NpcClub*> room;
    for (const auto& entry : npcs_)
        if (entry.second.roomKey == roomOf(kind)) room.push_back(&entry.second);
    // The rotation below counts positions, so the order has to come from roomNo and not from the
    // way npcs_ iterates.
    std::sort(room.begin(), room.end(), [](const NpcClub* a, const NpcClub* b) { return a->roomNo < b->roomNo; });
    std::vector<ArenaOffer> out;
    if (room.empty()) return out;
    const Arena& arena = kind == ArenaKind::Hall ? club.hall : club.training;
    for (std::size_t i = 0; i < 5; ++i) {
        ArenaOffer o;
        // Each round moves the window on by three and wraps at the end. With 12 clubs, round 1
        // offers positions 3 to 7, and round 3 offers 9, 10, 11, 0 and 1.
        o.key = room[(static_cast<std::size_t>(arena.round) * 3 + i) % room.size()]->key;
        o.currency = kGoldPrice[i] ? 1 : 2;
        o.price = kGoldPrice[i] ? kGoldPrice[i] : kSilverPrice[i];
        if (kind == ArenaKind::Hall) {
            o.giftKey = kHallGift[i];
            o.giftCount = kHallGiftCount[i];
        } else {
            // Training pays silver that rises with the place, from 200 at the first to 1000 at the
            // fifth.
            o.giftSilver = 200 * static_cast<int>(i + 1);
        }
        o.closed = arena.closed[i];
        out.push_back(o);
    }
    return out;
}

// Finds an NPC club by key among the current offers and takes the first match. The index, written
// only when asked for and found, is the place in arena.closed that belongs to the offer.
std::optional<World::ArenaOffer> World::offerLocked(const Club& club, ArenaKind kind, const std::string& npcKey,
                                                    std::size_t* index) const {
    const std::vector<ArenaOffer> offers = offersLocked(club, kind);
    for (std::size_t i = 0; i < offers.size(); ++i)
        if (offers[i].key == npcKey) {
            if (index) *index = i;
            return offers[i];
        }
    return std::nullopt;
}

std::optional<World::ArenaView> World::arenaOf(int accountId, ArenaKind kind) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return std::nullopt;
    const Club& club = it->second;
    ArenaView v;
    v.arena = kind == ArenaKind::Hall ? club.hall : club.training;
    // The clock is read directly because now() would lock mutex_ a second time, which a std::mutex
    // does not allow.
    const long long t = clock_ ? clock_() : static_cast<long long>(std::time(nullptr));
    v.secondsToFree = std::max(0LL, v.arena.freeRefreshAt - t);
    v.refreshGold = kArenaRefreshGold;
    v.offers = offersLocked(club, kind);
    // The view has a single stamina figure, so the highest cost among the offered clubs is used.
    for (const ArenaOffer& o : v.offers)
        for (const auto& entry : npcs_)
            if (entry.second.key == o.key) v.staminaCost = std::max(v.staminaCost, entry.second.staminaCost);
    return v;
}

World::ArenaRefreshResult World::refreshArena(int accountId, ArenaKind kind) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return ArenaRefreshResult::NoClub;
    Club& club = it->second;
    Arena& arena = kind == ArenaKind::Hall ? club.hall : club.training;
    const long long t = clock_ ? clock_() : static_cast<long long>(std::time(nullptr));
    ArenaRefreshResult result = ArenaRefreshResult::Free;
    if (t >= arena.freeRefreshAt) {
        // The wait starts from the moment of use, so free refreshes do not pile up while a club is
        // away. A paid refresh leaves this time alone.
        arena.freeRefreshAt = t + kArenaRefreshSeconds;
    } else {
        if (club.gold < kArenaRefreshGold) return ArenaRefreshResult::NotEnoughGold;
        club.gold -= kArenaRefreshGold;
        result = ArenaRefreshResult::Paid;
    }
    ++arena.round;
    // The marks belong to places, not to clubs, so they must be cleared whenever the round moves;
    // otherwise newly offered clubs would appear beaten.
    arena.closed.fill(false);
    return result;
}

// Changes nothing; arenaMatchPlayed does the charging and does not repeat the checks on closed,
// tries and money, so this has to answer Ok first.
World::ArenaMatchCheck World::arenaMatchOpen(int accountId, ArenaKind kind, const std::string& npcKey) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return ArenaMatchCheck::NoClub;
    const Club& club = it->second;
    const Arena& arena = kind == ArenaKind::Hall ? club.hall : club.training;
    auto offer = offerLocked(club, kind, npcKey, nullptr);
    if (!offer) return ArenaMatchCheck::NotOffered;
    if (offer->closed) return ArenaMatchCheck::Beaten;
    if (arena.triesLeft <= 0) return ArenaMatchCheck::NoTries;
    if ((offer->currency == 1 ? club.gold : club.silver) < offer->price) return ArenaMatchCheck::NotEnoughMoney;
    return ArenaMatchCheck::Ok;
}

// Settles a finished match: the price and one try go whether it was won or lost, and only a win
// closes the place and pays the gift.
void World::arenaMatchPlayed(int accountId, ArenaKind kind, const std::string& npcKey, bool won) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return;
    Club& club = it->second;
    Arena& arena = kind == ArenaKind::Hall ? club.hall : club.training;
    std::size_t index = 0;
    auto offer = offerLocked(club, kind, npcKey, &index);
    if (!offer) return;
    (offer->currency == 1 ? club.gold : club.silver) -= offer->price;
    arena.triesLeft = std::max(arena.triesLeft - 1, 0);
    // rewardState runs from 2 (no match yet) to 0 (ready) to 1 (taken). Only 2 is changed here, so
    // another match does not reopen a reward already collected.
    if (kind == ArenaKind::Hall && arena.rewardState == 2) arena.rewardState = 0;
    if (!won) return;
    arena.closed[index] = true;
    club.silver += offer->giftSilver;
    // A place with a gift count of 0 adds nothing, and a gift key absent from cards_ ends the loop
    // at once.
    for (int n = 0; n < offer->giftCount && cards_.count(offer->giftKey); ++n)
        club.bag.push_back({std::to_string(club.nextCardId++), offer->giftKey, 1});
}

World::HallRewardResult World::collectHallReward(int accountId, std::string* cardKey, int* count) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return HallRewardResult::NoClub;
    Club& club = it->second;
    if (club.hall.rewardState == 2) return HallRewardResult::NotPlayed;
    if (club.hall.rewardState == 1) return HallRewardResult::Taken;
    club.hall.rewardState = 1;
    // One card for each of the day's matches, at least one.
    const int n = std::max(kArenaTries - club.hall.triesLeft, 1);
    // The count is the tries used: with 5 tries a day and 2 left, n is 3.
    if (cards_.count(kHallRewardKey))
        for (int i = 0; i < n; ++i) club.bag.push_back({std::to_string(club.nextCardId++), kHallRewardKey, 1});
    if (cardKey) *cardKey = kHallRewardKey;
    if (count) *count = n;
    return HallRewardResult::Ok;
}

}  // namespace standin
