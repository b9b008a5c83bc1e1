#pragma once
// The seven-day gifts' rules, with no engine in them: the badge of a day's state, how many of
// a card's five stars stay, and the server's day lists.
#include <array>
#include <optional>
#include <string>

namespace sevendays {

constexpr int kDays = 7;
constexpr int kStars = 5;

// The badge a day state asks for: hidden (state 0), a picture (1-4), or left as it is (any
// other state).
struct Badge {
    bool keep = false;
    bool shown = false;
    const char* frame = nullptr;
};
Badge badgeOf(int state);
// The badge of a claimed day.
constexpr int kClaimedState = 1;

// How many star sprites a card keeps, from the first: its star count 1-4; 5 or any other
// value keeps all five (the layout shows them).
int starsKept(int stars);

// A joined list of the server's ("k1|k2|..."): its first seven entries, "" where it is short.
std::array<std::string, kDays> dayEntries(const std::string& joined);

}  // namespace sevendays
