#pragma once
// The card lottery's numbers, with no engine in them: the draw kinds and their prices, what a
// failure number does, the slot of a one-card draw and the gold the player may spend.
#include <string>

namespace lottery {

constexpr int kSlots = 10;          // card backs on the table; a ten-card draw fills them all
constexpr int kMaxGold = 2000000000;  // a balance is held to this before it is counted with

// The draw of each button, sent as "ty"; price 0 is a free draw (no gold check).
struct DrawKind {
    const char* ty;
    int price;
};
constexpr DrawKind kBasicDraw{"4", 50};    // chujiMenu
constexpr DrawKind kFreeOfTheDay{"3", 0};  // zhongjiMenu, while the free draw of the day is open
constexpr DrawKind kOneDraw{"1", 280};     // DrawOneMenu
constexpr DrawKind kGuideDraw{"5", 0};     // DrawOneMenu at the first-scout step of the guide
constexpr DrawKind kTenDraw{"2", 2500};    // DrawTenMenu

// The gold text read as a number (no number: 0), held to 0..kMaxGold.
int goldOf(const std::string& gold);
// Whether the gold covers the price.
bool covers(const std::string& gold, int price);
// The gold after paying the price, as decimal text.
std::string afterPaying(const std::string& gold, int price);

// What a "pdwf" failure number does.
enum class Failure { Busy, NoGold, RosterFull, NoFreeLeft, Silent };
Failure failureOf(int number);
// Whether the free draw of the day comes back after this failure of the free draw.
bool givesFreeDrawBack(Failure f);

// The slot (0..9) of a one-card draw from one lrand48() value: v x 2^-31 x 9 in single
// precision, truncated. 0..8 but for the few values whose product rounds up to 9.0.
int singleCardSlot(long value);

// The star sprites a "p_baller_quality" leaves shown: 1 to 4 that many, anything else five.
int starsShown(const std::string& ballerQuality);

}  // namespace lottery
