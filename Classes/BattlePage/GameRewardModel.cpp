/*
 * Works out what the result window shows from a match's figures: the reward lists, the outcome
 * timeline, the experience bars and an item's quality. The functions share no changing state and
 * write no globals, so the caller stores the results.
 */
#include "BattlePage/GameRewardModel.h"

#include "BattlePage/PlayByPlay.h"
#include "TextUtils.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace reward {

// "a-2|b" gives a, a, b: a missing count means one copy, and an entry without a key is skipped.
std::vector<std::string> expandRewards(const std::string& list) {
    std::vector<std::string> out;
    if (list.empty()) return out;
    std::vector<std::string> entries;
    myCutString(list, '|', entries);
    for (const std::string& entry : entries) {
        const std::size_t dash = entry.find('-');
        const std::string key = dash == std::string::npos ? entry : entry.substr(0, dash);
        if (key.empty()) continue;
        const int count = dash == std::string::npos ? 1 : pbp::readNumber(entry.substr(dash + 1));
        // More copies than are kept would only push the earlier keys out.
        const std::size_t copies = static_cast<std::size_t>(std::clamp(count, 0, static_cast<int>(kMaxListed)));
        for (std::size_t i = 0; i < copies; ++i) out.push_back(key);
        if (out.size() > kMaxListed) out.erase(out.begin(), out.end() - static_cast<long>(kMaxListed));
    }
    return out;
}

// A 98-102 loss has d = -4 and plays lose_1_result; levelUp matters only for wins.
const char* outcomeTimeline(bool won, int d, bool levelUp) {
    if (won) {
        if (d <= 0) return nullptr;
        if (d == 1) return levelUp ? "win_0_levelup" : "win_0_bonus";
        if (d <= 5) return levelUp ? "win_1_levelup" : "win_1_bonus";
        return levelUp ? "win_2_levelup" : "win_2_bonus";
    }
    if (d >= 0) return nullptr;
    if (d == -1) return "lose_0_result";
    if (d >= -5) return "lose_1_result";
    return "lose_2_result";
}

Experience gainExperience(int level, double old, double gained, int need) {
    Experience x;
    x.total = old;
    if (level >= kTopLevel) return x;
    x.counted = true;
    x.total = old + gained;
    // Without the level's row there is nothing to measure against: no bar, no level-up.
    if (need <= 0) return x;
    x.bars = true;
    const double n = need;
    x.levelUp = x.total >= n;
    x.barBefore = static_cast<float>(old / n);
    // The gain is capped at the room left in the bar: old 80, gained 50 and need 100 move it from
    // 0.8 to 1.0, not 1.3.
    x.barAfter = static_cast<float>(old / n + std::min(gained / n, 1.0 - old / n));
    return x;
}

// The third character is the quality, 1 to 5; 0 means none.
int itemQuality(const std::string& itemKey) {
    if (itemKey.size() < 3 || itemKey[2] < '1' || itemKey[2] > '5') return 0;
    return itemKey[2] - '0';
}

}  // namespace reward
