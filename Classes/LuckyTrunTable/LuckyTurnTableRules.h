#pragma once
// The turntable's rules with no engine in them: the figures of the event as the page keeps
// them, where each prize slot sits on the wheel, the lamps of the final sweep onto a slot and
// their waits, and the prize's text.
#include <string>
#include <vector>

namespace turntable {

constexpr int kSlots = 10;  // prize slots 0-9, lamp n on slot n
constexpr int kLights = 11; // the ten lamps and the eleventh light
constexpr float kLoopWait = 0.1f;  // between two lamps of a loop, and the sweep's early steps
// Bounds of what a reply may say (what the labels can show).
constexpr int kMaxHours = 99999;
constexpr int kMaxSpins = 9999;
constexpr int kMaxPrice = 999999;
constexpr int kMaxAmount = 999999999;  // silver or gold won
constexpr int kMaxCount = 9999;        // items or cards won

enum class Prize { Item, Gold, Silver, None };
// 0-5 an item or player card ("pk"), 6 and 8 gold ("t"), 7 and 9 silver ("g"), any other
// slot nothing.
Prize prizeAt(int slot);

// One step of the final sweep: the wait before it, then its lamp.
struct SweepStep {
    int lamp;
    float wait;
};
// From lamp 0 around the ring onto `slot`: a whole turn first for slots 0-4. The last six
// steps slow down; none for a slot off the wheel.
std::vector<SweepStep> sweepTo(int slot);

// "pk": the item key before the first '-', the count after it ("" when there is none).
struct ItemPrize {
    std::string key;
    std::string count;
};
ItemPrize splitPrize(const std::string& pk);

// Coach cards "dj0001"-"dj0005" carry no talent; any other card names its grade.
bool isCoachCard(const std::string& key);
std::string talentPrefix(const std::string& key, int grade);
// The second prize line of an item or card: prefix, name and count.
std::string itemPrizeText(const std::string& key, int grade, const std::string& name, const std::string& count);

}  // namespace turntable
