#pragma once
// What the sports hall and the training centre count alike, with no engine in it: the
// refresh countdown as its one-second tick shows it, a price "amount-currency", and the
// order of the local refusals before a match.
#include <optional>
#include <string>

namespace arena {

// A countdown longer than this (100 days) is taken as this.
constexpr double kMaxSeconds = 8640000;

// A countdown from a reply: a decimal with an optional fraction ("3725", "12.5", "-1"),
// bounded to ±kMaxSeconds; nullopt for anything else.
std::optional<double> readSeconds(const std::string& text);
// "hh:mm:ss" of x as the tick writes it: each part "0%d" when 9 or less, else "%d"; all
// three "00" while x is negative.
std::string clockText(double x);
// One tick: the text shown, and whether the tick stops. It stops on the tick that finds the
// countdown at 0 or below (a fractional countdown never meets 0 exactly); x then goes down
// by 1.
struct Tick {
    std::string text;
    bool stop;
};
Tick tick(double& x);

// printf of one text ("%s点 " with "5"), cut at 255 bytes.
std::string withText(const char* format, const std::string& value);

enum Currency { kGold = 1, kSilver = 2 };
// "amount-currency": the amount's text as shown, its value (0 when no number) and the
// currency (0 when there is none or no number).
struct Price {
    std::string text;
    int amount = 0;
    int currency = 0;
};
Price priceOf(const std::string& joined);

// What a tap on a club's match button comes to, checked in this order.
enum class Verdict { NoTries, NoStamina, RosterFull, NoGold, Gold, NoSilver, Silver, Nothing };
struct Standing {
    int triesLeft = 0;
    int stamina = 0;       // as last loaded
    int staminaCost = 0;
    bool rosterFull = false;
    int gold = 0;
    int silver = 0;
};
Verdict verdict(const Standing& s, const Price& price);

}  // namespace arena
