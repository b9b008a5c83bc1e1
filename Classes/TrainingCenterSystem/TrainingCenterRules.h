#pragma once
// The training centre's own rules with no engine in them: how much of a club's level strip
// shows, and yesterday's lists.
#include <string>
#include <vector>

namespace training {

constexpr int kSlots = 5;
constexpr int kYesterday = 3;
// Fifths of the level strip shown for an NPC level: up to 20 one, 21-40 two, 41-60 three,
// 61-85 four, above 85 five.
int stripParts(int level);
// A '|'-joined list of yesterday's three leaders; empty unless it has exactly three parts
// (the labels are then left as they are).
std::vector<std::string> yesterdayList(const std::string& joined);

}  // namespace training
