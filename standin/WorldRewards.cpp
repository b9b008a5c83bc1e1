// The recharge rewards and the seven-day gifts of each club.
#include "World.h"

#include <algorithm>
#include <climits>
#include <ctime>

namespace standin {

namespace {

// Runs two reward tracks for a club: packs that open when its recharge total reaches a goal before
// the event ends, and gifts for the first seven distinct days noted for it. Both keep their record
// in the club's rewards under mutex_, and put their prizes in its bag as cards, with silver added
// for a pack. The gift track hangs on the list of noted days: sevenDaysOf adds today before it
// works out the states, and takeDayGift starts from that view.
constexpr long long kDay = 86400;

long long wallClock(const std::function<long long()>& clock) {
    return clock ? clock() : static_cast<long long>(std::time(nullptr));
}

}  // namespace

long long World::rechargeEventEndLocked() const {
    // A negative end means none is set yet. The first caller that needs it fixes it from the
    // current time, and later calls get the same second, so the event does not slide forward.
    if (rechargeEventEnd_ < 0) rechargeEventEnd_ = wallClock(clock_) + kRechargeEventSeconds;
    return rechargeEventEnd_;
}

void World::setRechargeEventEnd(long long second) {
    std::lock_guard<std::mutex> lock(mutex_);
    rechargeEventEnd_ = second;
}

std::optional<World::RechargeView> World::rechargeOf(int accountId) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return std::nullopt;
    RechargeView v;
    // Whole hours, a started hour counted.
    const long long left = std::max(0LL, rechargeEventEndLocked() - wallClock(clock_));
    // Rounding up: 3601 seconds left give 2 hours, 3600 give 1, and 0 stays 0.
    v.hoursLeft = static_cast<int>(std::min<long long>((left + 3599) / 3600, INT_MAX));
    v.recharged = it->second.rewards.recharged;
    v.taken = it->second.rewards.packsTaken;
    return v;
}

void World::addRecharge(int accountId, int yuan) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end() || yuan <= 0) return;
    int& total = it->second.rewards.recharged;
    // The sum is made in 64 bits and held at INT_MAX, so a large total stops there instead of
    // wrapping.
    total = static_cast<int>(std::min<long long>(static_cast<long long>(total) + yuan, INT_MAX));
}

World::PackResult World::takeRechargePack(int accountId, int pack) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return PackResult::NoClub;
    // Packs count from 1 and the tables from 0, so this range check has to come before the index
    // is formed.
    if (pack < 1 || pack > kRechargePacks) return PackResult::NoSuchPack;
    if (wallClock(clock_) >= rechargeEventEndLocked()) return PackResult::EventOver;
    Club& club = it->second;
    const auto i = static_cast<std::size_t>(pack - 1);
    if (club.rewards.recharged < kRechargeGoals[i]) return PackResult::NotReached;
    if (club.rewards.packsTaken[i]) return PackResult::Taken;
    club.rewards.packsTaken[i] = true;
    if (cards_.count(kRechargePackCards[i]))
        club.bag.push_back({std::to_string(club.nextCardId++), kRechargePackCards[i], 1});
    club.silver = static_cast<int>(std::min<long long>(static_cast<long long>(club.silver) + kRechargePackSilver[i], INT_MAX));
    return PackResult::Ok;
}

void World::noteLoginDay(int accountId) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return;
    std::vector<long>& days = it->second.rewards.loginDays;
    // Days are whole multiples of 86400 seconds of the clock: second 86399 is day 0 and second
    // 86400 is day 1.
    const long today = static_cast<long>(wallClock(clock_) / kDay);
    // Only a later day is added, so the list stays ascending without duplicates, and days without
    // a visit leave no entry.
    if (days.empty() || days.back() < today) days.push_back(today);
}

std::optional<World::SevenDaysView> World::sevenDaysOf(int accountId) {
    // This takes and releases mutex_ itself, so it must run before the lock below; a std::mutex
    // cannot be locked twice by one thread.
    noteLoginDay(accountId);
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return std::nullopt;
    const Rewards& r = it->second.rewards;
    SevenDaysView v;
    // The day is the count of noted days, held to 1 through 7. With three noted days, days 1 and 2
    // are Taken or Missed, day 3 is Taken or Open, and 4 to 7 are Later.
    v.day = static_cast<int>(std::clamp<std::size_t>(r.loginDays.size(), 1, kGiftDays));
    const long today = static_cast<long>(wallClock(clock_) / kDay);
    // The day reached is today's only while today is one of the seven; past them it is over.
    const bool todayCounts = r.loginDays.size() <= kGiftDays && !r.loginDays.empty() && r.loginDays.back() == today;
    for (int d = 1; d <= kGiftDays; ++d) {
        DayState& s = v.states[static_cast<std::size_t>(d - 1)];
        if (r.daysTaken[static_cast<std::size_t>(d - 1)]) s = DayState::Taken;
        else if (d < v.day || (d == v.day && !todayCounts)) s = DayState::Missed;
        else if (d == v.day) s = DayState::Open;
        else s = DayState::Later;
    }
    return v;
}

World::DayGiftResult World::takeDayGift(int accountId, std::string* cardKey) {
    const std::optional<SevenDaysView> view = sevenDaysOf(accountId);
    if (!view) return DayGiftResult::NoClub;
    const auto i = static_cast<std::size_t>(view->day - 1);
    if (view->states[i] != DayState::Open) return DayGiftResult::Taken;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return DayGiftResult::NoClub;
    Club& club = it->second;
    if (club.rewards.daysTaken[i]) return DayGiftResult::Taken;  // taken by a request beside this one
    club.rewards.daysTaken[i] = true;
    if (cards_.count(kGiftDayCards[i])) club.bag.push_back({std::to_string(club.nextCardId++), kGiftDayCards[i], 1});
    if (view->day == kGiftDays) club.sevenDayGift = false;
    if (cardKey) *cardKey = kGiftDayCards[i];
    return DayGiftResult::Ok;
}

}  // namespace standin
