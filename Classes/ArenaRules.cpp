/*
 * Turns reply texts into bounded seconds and prices, and derives from them the clock text and the
 * answer to a tap on a match button. The functions keep no state; tick alone changes its argument,
 * so the caller owns the countdown and hands it back every second.
 */
#include "ArenaRules.h"
#include "PageKit.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace arena {

std::optional<double> readSeconds(const std::string& text) {
    const std::optional<int> whole = kit::wholePart(text);
    if (!whole) return std::nullopt;
    double x = *whole;
    const std::size_t dot = text.find('.');
    if (dot != std::string::npos) {
        // Six digits of the fraction are more than a one-second tick can tell.
        double scale = 0.1, fraction = 0;
        for (std::size_t i = dot + 1; i < text.size() && i <= dot + 6; ++i, scale /= 10)
            fraction += (text[i] - '0') * scale;
        // The sign is read from the text because a whole part of 0 cannot carry it: "-0.5" gives 0
        // - 0.5.
        x += text[0] == '-' ? -fraction : fraction;
    }
    return std::clamp(x, -kMaxSeconds, kMaxSeconds);
}

namespace {

std::string part(int v) { return v <= 9 ? kit::format("0%d", v) : kit::format("%d", v); }

}  // namespace

// 3725.9 gives 1 hour and 125 seconds left, so "01:02:05". The upper bound keeps the casts to int
// in range; hours may take four digits.
std::string clockText(double x) {
    if (x < 0) return "00:00:00";
    x = std::min(x, kMaxSeconds);
    const int h = static_cast<int>(std::trunc(x / 3600));
    const int r = static_cast<int>(std::trunc(x - 3600.0 * h));
    const int m = r / 60;
    const int s = r - 60 * m;
    return part(h) + ":" + part(m) + ":" + part(s);
}

// The text is made before the subtraction. From 0.5 it shows "00:00:00" without stopping, and the
// next tick, at -0.5, stops.
Tick tick(double& x) {
    Tick t{clockText(x), x <= 0};
    x -= 1;
    return t;
}

std::string withText(const char* format, const std::string& value) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format, value.c_str());
    return buf;
}

// "500-2" gives the text "500", the amount 500 and silver. Without a dash the whole text is the
// amount.
Price priceOf(const std::string& joined) {
    Price p;
    const std::size_t dash = joined.find('-');
    p.text = joined.substr(0, dash);
    p.amount = kit::number(p.text);
    if (dash != std::string::npos) p.currency = kit::number(joined.substr(dash + 1));
    return p;
}

Verdict verdict(const Standing& s, const Price& price) {
    if (s.triesLeft <= 0) return Verdict::NoTries;
    if (s.stamina < s.staminaCost) return Verdict::NoStamina;
    if (s.rosterFull) return Verdict::RosterFull;
    // A balance equal to the price is enough in both currencies.
    if (price.currency == kGold) return s.gold < price.amount ? Verdict::NoGold : Verdict::Gold;
    if (price.currency == kSilver) return s.silver >= price.amount ? Verdict::Silver : Verdict::NoSilver;
    return Verdict::Nothing;
}

}  // namespace arena
