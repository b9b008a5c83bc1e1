/*
 * Works out the event's figures with plain integer arithmetic: totals are compared with the
 * ascending kGoals table, and the joined flags become a fixed array.
 */
#include "RechargePresent/RechargePresentRules.h"
#include "PageKit.h"
#include "TextUtils.h"

namespace recharge {

int packsReached(int total) {
    int n = 0;
    for (int goal : kGoals)
        if (total >= goal) ++n;
    return n;
}

int nextGoal(int total) {
    // Relies on kGoals ascending; a total equal to a goal has reached it, so 50 gives 100.
    for (int goal : kGoals)
        if (total < goal) return goal;
    return kGoals.back();
}

int percentOf(int total, int goal) {
    if (goal <= 0 || total <= 0) return 0;
    if (total > goal) return 100;
    // Multiplied in long long so that any int total fits. The fraction is dropped: 499 of 500
    // gives 49900 / 500 = 99.
    return static_cast<int>(static_cast<long long>(total) * 100 / goal);
}

std::array<bool, kPacks> claimedOf(const std::string& flags) {
    std::array<bool, kPacks> out{};
    const std::vector<std::string> parts = split(flags, "-");
    for (std::size_t i = 0; i < parts.size() && i < out.size(); ++i) out[i] = kit::number(parts[i]) == 1;
    return out;
}

}  // namespace recharge
