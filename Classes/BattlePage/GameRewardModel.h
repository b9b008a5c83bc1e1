#pragma once
// The result window's numbers, with no engine in them: the reward lists, the outcome
// timeline, the experience and level arithmetic, the item quality.
#include <string>
#include <vector>

namespace reward {

// From this level on a match adds no experience and offers no reward.
constexpr int kTopLevel = 99;
// The window shows one card, so a list keeps only its last entries.
constexpr std::size_t kMaxListed = 10;

// "key-count|key-count|...": each key count times, in order; an entry without a count
// counts once, a count that is not a positive number gives nothing. Only the last kMaxListed
// keys are kept (the one a card shows is the last).
std::vector<std::string> expandRewards(const std::string& list);

// The timeline played for the outcome; null for none.
const char* outcomeTimeline(bool won, int pointDifference, bool levelUp);

struct Experience {
    bool counted = false;  // below the top level: the experience was added
    bool bars = false;     // the level's need is known: the bars and the level-up apply
    bool levelUp = false;
    double total = 0;      // old + gained
    float barBefore = 0, barAfter = 0;
};
// need: the experience that completes `level` (0 when the level table has no row for it).
Experience gainExperience(int level, double old, double gained, int need);

// The quality 1-5 an item key carries in its third character; 0 when it has none.
int itemQuality(const std::string& itemKey);

}  // namespace reward
