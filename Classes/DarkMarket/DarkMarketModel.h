#pragma once
// The black market's rules with no engine in them: the five slots in their fixed order, the
// sold marks, the refresh caption, the countdown text, the grade colours and pictures, and
// the experience card's and the equipment's extra texts.
#include "Geometry.h"
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace darkmarket {

// Player1, Trainer, Player2, Equip1, Equip2; a slot's number is its index + 1.
constexpr int kSlots = 5;
// Goods types of "st".
constexpr int kPlayerCard = 24;
constexpr int kExperienceCard = 21;
constexpr int kEquipment = 22;
// "ct": 1 silver, 2 gold; the page keeps it minus one.
constexpr int kSilver = 0;
constexpr int kGold = 1;
// Any figure the server sends (a price, a count, a bonus) is kept within this.
constexpr int kMaxFigure = 100000000;
// The countdown is kept within thirty days.
constexpr int kMaxCountdown = 30 * 86400;
// Initial values before the first list.
constexpr int kInitialFree = 2;
constexpr int kInitialCountdown = 86400;
constexpr int kInitialRefreshPrice = 50;

int clampFigure(long long v);

// The digit of "ig" for slot index 0-4 (Player1 the ten-thousands digit ... Equip2 the units).
int soldDigit(int marks, int slot);
// A digit 1 marks the slot sold.
bool isSold(int marks, int slot);

// The refresh button's caption for a free count; nullopt leaves the layout's caption.
std::optional<std::string> refreshCaption(int freeCount, int refreshPrice);

// "HH:MM:SS" of the seconds left.
std::string countdownText(long long remaining);
// The seconds left of `countdown` after `elapsedMicros` since the start; at zero or below the
// countdown starts again (restart set) and shows 00:00:00 for that tick.
struct Tick {
    long long remaining = 0;
    bool restart = false;
};
Tick tick(int countdown, long long elapsedMicros);

// Grades 0-4: the name colour and the frame picture; nullopt outside.
std::optional<eng::Color3B> gradeColour(int grade);
std::optional<std::string> gradeFrame(int grade);
// Star counts 1-5: the grade sprite's picture; nullopt outside.
std::optional<std::string> starPicture(int stars);
// The price icon of a raw "ct" value (2 gold, 1 silver); nullopt leaves the icon.
std::optional<std::string> coinPicture(int rawCurrency);

// "coach1".."coach5": the star count; nullopt for any other picture name.
std::optional<int> coachStars(const std::string& picture);
// The experience card's name for a star count 1-5.
std::string experienceName(int stars);

// One slot's purchase terms, taken by position from a list; unset until a list gives them.
struct Terms {
    std::optional<int> currency;  // kGold or kSilver; another value never buys
    std::optional<int> price;
    std::string key;
};
// Whether the balance pays the terms: nullopt when the terms cannot buy at all (unset, or a
// currency that is neither), else whether the balance of that currency covers the price.
std::optional<bool> affordable(const Terms& t, int gold, int silver);

}  // namespace darkmarket
