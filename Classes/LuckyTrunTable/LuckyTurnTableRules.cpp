/*
 * Pure functions that turn a slot number into a prize kind and a lamp sequence, and a prize string
 * into its displayed line. They share no state, so callers may use them in any order.
 */
#include "LuckyTrunTable/LuckyTurnTableRules.h"
#include <array>

namespace turntable {

namespace {
// The sweep's last six waits, in seconds, before their lamps.
constexpr std::array<float, 6> kSlowWaits = {0.2f, 0.25f, 0.35f, 0.45f, 0.55f, 0.7f};
}  // namespace

Prize prizeAt(int slot) {
    if (slot >= 0 && slot <= 5) return Prize::Item;
    if (slot == 6 || slot == 8) return Prize::Gold;
    if (slot == 7 || slot == 9) return Prize::Silver;
    return Prize::None;
}

std::vector<SweepStep> sweepTo(int slot) {
    std::vector<SweepStep> steps;
    if (slot < 0 || slot >= kSlots) return steps;
    // Slots 0-4 are too close to the start for the slow-down: a whole turn first.
    if (slot < 5)
        for (int lamp = 0; lamp < kSlots; ++lamp) steps.push_back({lamp, kLoopWait});
    for (int lamp = 0; lamp <= slot; ++lamp) steps.push_back({lamp, kLoopWait});
    // The shortest sweep is slot 5 with six steps, all of them slowed, so this subtraction cannot
    // go below zero. Slot 0 gives 10 + 1 = 11 steps, the first five at kLoopWait.
    const std::size_t slow = steps.size() - kSlowWaits.size();
    for (std::size_t i = 0; i < kSlowWaits.size(); ++i) steps[slow + i].wait = kSlowWaits[i];
    return steps;
}

// Only the first dash splits: "dj0001-3" gives key "dj0001" and count "3", while a second dash
// would stay in the count.
ItemPrize splitPrize(const std::string& pk) {
    const std::size_t dash = pk.find('-');
    if (dash == std::string::npos) return {pk, std::string()};
    return {pk.substr(0, dash), pk.substr(dash + 1)};
}

bool isCoachCard(const std::string& key) {
    return key == "dj0001" || key == "dj0002" || key == "dj0003" || key == "dj0004" || key == "dj0005";
}

std::string talentPrefix(const std::string& key, int grade) {
    if (isCoachCard(key)) return std::string();
    switch (grade) {
    case 3: return " B级天赋球员 ";
    case 4: return " A级天赋球员 ";
    case 5: return " S级天赋球员 ";
    default: return std::string();
    }
}

// With an empty prefix the line still starts with a space.
std::string itemPrizeText(const std::string& key, int grade, const std::string& name, const std::string& count) {
    return talentPrefix(key, grade) + " " + name + "× " + count;
}

}  // namespace turntable
