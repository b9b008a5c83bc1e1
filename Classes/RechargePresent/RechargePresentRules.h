#pragma once
// The recharge event's numbers, with no engine in them: six packs unlocked by the yuan paid
// in, the goal the progress bar counts towards, and the claimed flags as the server joins them.
#include <array>
#include <string>

namespace recharge {

constexpr int kPacks = 6;
// Yuan that unlock packs 1-6.
constexpr std::array<int, kPacks> kGoals = {10, 50, 100, 500, 1000, 2000};
// What the page takes of the server's totals and hours (more is shown as this much).
constexpr int kMaxFigure = 100000000;

// How many packs the total has reached (their claim buttons shown), 0-6.
int packsReached(int total);
// The goal the counter and the bar show: the next threshold, or the last one when all are reached.
int nextGoal(int total);
// The bar: total × 100 / goal in whole percent, 100 once the total passes the goal, 0 below 0.
int percentOf(int total, int goal);
// The claimed flags "1-0-1-0-0-0": entry i is true when it reads 1; entries past the sixth
// and missing ones are not claimed.
std::array<bool, kPacks> claimedOf(const std::string& flags);

}  // namespace recharge
