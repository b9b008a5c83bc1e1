// The lucky turntable: the event's end, each club's spins of the day, the wheel and its prizes.
#include "World.h"

#include <algorithm>
#include <ctime>
#include <random>

namespace standin {

// Coach cards and player cards of the card table; the player cards are a B, an A and an S
// talent (their colour band 3, 4 and 5).
const std::array<World::TurntableCard, 6> World::kTurntableCards = {{
    {"dj0001", 2}, {"kp0021", 1}, {"dj0003", 1}, {"kp0031", 1}, {"dj0002", 3}, {"kp0041", 1}}};
// Gold for slots 6 and 8, silver for 7 and 9.
const std::array<int, 4> World::kTurntableMoney = {20, 5000, 100, 20000};

namespace {
// How often each slot comes up, out of their sum.
constexpr std::array<int, 10> kSlotWeights = {20, 8, 12, 4, 15, 1, 10, 20, 3, 7};
}  // namespace

// Setting 0 makes the next opening start a new period of kTurntableSeconds.
void World::setTurntableEnd(long long second) {
    std::lock_guard<std::mutex> lock(mutex_);
    turntableEnd_ = second;
}

// Fixes the slot of the next spin, whichever club makes it. It is used once; a value outside 0 to
// 9 leaves the choice to the wheel.
void World::setNextTurntableSlot(int slot) {
    std::lock_guard<std::mutex> lock(mutex_);
    nextTurntableSlot_ = slot;
}

// The common entry of viewing and spinning, called with mutex_ held. It fixes the event's end on
// first use and starts the club's new day; club and now are filled only when the result is Ok.
World::TurntableResult World::openTurntableLocked(int accountId, Club** club, long long* now) {
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return TurntableResult::NoClub;
    const long long t = clock_ ? clock_() : static_cast<long long>(std::time(nullptr));
    if (turntableEnd_ == 0) turntableEnd_ = t + kTurntableSeconds;
    if (t >= turntableEnd_) return TurntableResult::Over;
    Turntable& day = it->second.turntable;
    // The counters belong to one day of 86400 seconds, and the first view or spin on another day
    // replaces them with fresh ones.
    if (day.day != static_cast<long>(t / 86400)) {
        day = Turntable{};
        day.day = static_cast<long>(t / 86400);
    }
    *club = &it->second;
    *now = t;
    return TurntableResult::Ok;
}

World::TurntableResult World::turntableOf(int accountId, TurntableView* view) {
    std::lock_guard<std::mutex> lock(mutex_);
    Club* club = nullptr;
    long long t = 0;
    const TurntableResult r = openTurntableLocked(accountId, &club, &t);
    if (r != TurntableResult::Ok) return r;
    if (view) {
        // A part of an hour counts as an hour.
        view->hoursLeft = static_cast<int>((turntableEnd_ - t + 3599) / 3600);
        // At least one hour shows here, since an event with no time left has already returned
        // Over.
        view->spinsLeft = std::max(kTurntableSpins - club->turntable.spinsUsed, 0);
        view->price = kTurntablePrice;
        view->freeUsed = club->turntable.freeUsed;
    }
    return TurntableResult::Ok;
}

World::TurntableResult World::spinTurntable(int accountId, TurntablePrize* prize) {
    TurntablePrize won;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Club* open = nullptr;
        long long t = 0;
        const TurntableResult r = openTurntableLocked(accountId, &open, &t);
        if (r != TurntableResult::Ok) return r;
        Club& club = *open;
        // The free spin counts toward the day's limit like a paid one.
        if (club.turntable.spinsUsed >= kTurntableSpins) return TurntableResult::NoSpins;
        if (club.turntable.freeUsed && club.gold < kTurntablePrice) return TurntableResult::NoGold;
        // Payment depends on freeUsed as it was before this spin, so it must come before the flag
        // is set below. The first spin of a day costs nothing.
        if (club.turntable.freeUsed) club.gold -= kTurntablePrice;
        club.turntable.freeUsed = true;
        ++club.turntable.spinsUsed;

        if (nextTurntableSlot_ >= 0 && nextTurntableSlot_ < 10) {
            won.slot = nextTurntableSlot_;
            nextTurntableSlot_ = -1;
        } else {
            // The draw counter is mixed into the seed, so it changes from spin to spin even if
            // random_device repeats a value.
            std::mt19937 rng(static_cast<unsigned>(std::random_device{}()) ^ static_cast<unsigned>(++turntableDraws_));
            // The weights add up to 100, so each is a percentage: slot 0 comes up 20 times in 100,
            // slot 5 once.
            std::discrete_distribution<int> wheel(kSlotWeights.begin(), kSlotWeights.end());
            won.slot = wheel(rng);
        }
        // Slots 0 to 5 index the card table directly. The money table starts at slot 6, so slot 9
        // reads entry 3, which is 20000 silver.
        if (won.slot < 6) {
            won.cardKey = kTurntableCards[static_cast<std::size_t>(won.slot)].key;
            won.count = kTurntableCards[static_cast<std::size_t>(won.slot)].count;
        } else if (won.slot == 6 || won.slot == 8) {
            won.gold = kTurntableMoney[static_cast<std::size_t>(won.slot - 6)];
            club.gold += won.gold;
        } else {
            won.silver = kTurntableMoney[static_cast<std::size_t>(won.slot - 6)];
            club.silver += won.silver;
        }
    }
    // Cards are given after the block has released mutex_, one call per copy: slot 4 holds three
    // copies and makes three calls.
    for (int i = 0; i < won.count; ++i) giveCard(accountId, won.cardKey);
    if (prize) *prize = won;
    return TurntableResult::Ok;
}

}  // namespace standin
