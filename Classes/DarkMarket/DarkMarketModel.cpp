/*
 * Turns the server's figures for the black market into what the page can show or decide: captions,
 * times, colours, picture names, sold marks and whether a balance pays. The functions keep no
 * state between calls and depend on their arguments and constant tables, so their order does not
 * matter. A value outside a table comes back as nullopt, or as an empty string for the card name,
 * and the caller has to test for that.
 */
#include "DarkMarket/DarkMarketModel.h"
#include <algorithm>
#include <cstdio>

namespace darkmarket {

int clampFigure(long long v) { return static_cast<int>(std::clamp<long long>(v, 0, kMaxFigure)); }

// Drops the digits to the right of the slot's own, then takes the last one left. With marks 10010,
// slot 3 divides once (1001) and gives 1; slot 0 divides four times and gives 1; slot 4 divides
// not at all and gives 0. A slot out of range or negative marks also gives 0, which reads as not
// sold.
int soldDigit(int marks, int slot) {
    if (slot < 0 || slot >= kSlots || marks < 0) return 0;
    int v = marks;
    for (int i = slot; i < kSlots - 1; ++i) v /= 10;
    return v % 10;
}

bool isSold(int marks, int slot) { return soldDigit(marks, slot) == 1; }

std::optional<std::string> refreshCaption(int freeCount, int refreshPrice) {
    if (freeCount == 0) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%d金币刷新", refreshPrice);
        return std::string(buf);
    }
    // Only 0 and 1 have a caption of their own; 2 and above fall through to nullopt.
    if (freeCount == 1) return std::string("免费刷新(1)");
    return std::nullopt;
}

std::string countdownText(long long remaining) {
    // Hours are not wrapped at a day: 90061 seconds give "25:01:01". The upper bound gives
    // "720:00:00", well inside the buffer.
    const long long r = std::clamp<long long>(remaining, 0, kMaxCountdown);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", r / 3600, r % 3600 / 60, r % 60);
    return buf;
}

Tick tick(int countdown, long long elapsedMicros) {
    // Whole seconds of whole milliseconds, as the time value is read.
    const long long elapsed = std::max(0LL, elapsedMicros) / 1000 / 1000;
    Tick t;
    // A countdown of 10 after 3999999 microseconds is 3999 milliseconds, so 3 whole seconds, and
    // leaves 7. A clock set back gives a negative elapsed time, which counts as 0.
    t.remaining = static_cast<long long>(countdown) - elapsed;
    if (t.remaining <= 0) {
        t.remaining = 0;
        t.restart = true;
    }
    return t;
}

std::optional<eng::Color3B> gradeColour(int grade) {
    static const eng::Color3B kColours[] = {eng::Color3B(102, 102, 102), eng::Color3B(49, 148, 0),
                                            eng::Color3B(0, 143, 254), eng::Color3B(207, 1, 231),
                                            eng::Color3B(255, 147, 0)};
    if (grade < 0 || grade > 4) return std::nullopt;
    return kColours[grade];
}

std::optional<std::string> gradeFrame(int grade) {
    static const char* const kFrames[] = {"public_sportsman_white_80.png", "public_sportsman_green_80.png",
                                          "public_sportsman_blue_80.png", "public_sportsman_purple_80.png",
                                          "public_sportsman_yellow_80.png"};
    if (grade < 0 || grade > 4) return std::nullopt;
    return std::string(kFrames[grade]);
}

std::optional<std::string> starPicture(int stars) {
    static const char* const kPictures[] = {"public_position_b_gray.png", "public_position_b_green.png",
                                            "public_position_b_blue.png", "public_position_b_purple.png",
                                            "public_position_b_yellow.png"};
    if (stars < 1 || stars > 5) return std::nullopt;
    return std::string(kPictures[stars - 1]);
}

std::optional<std::string> coinPicture(int rawCurrency) {
    // These are the raw values, one above kSilver and kGold; a currency from Terms would pick the
    // wrong icon.
    if (rawCurrency == 2) return std::string("public_gold.png");
    if (rawCurrency == 1) return std::string("public_silver.png");
    return std::nullopt;
}

std::optional<int> coachStars(const std::string& picture) {
    // The length test comes first, so index 5 below exists: "coach3" gives 3, "coach10" gives
    // nullopt.
    if (picture.size() != 6 || picture.compare(0, 5, "coach") != 0) return std::nullopt;
    const char c = picture[5];
    if (c < '1' || c > '5') return std::nullopt;
    return c - '0';
}

std::string experienceName(int stars) {
    static const char* const kNames[] = {" 一星经验卡 ", " 二星经验卡 ", " 三星经验卡 ", " 四星经验卡 ",
                                         " 五星经验卡 "};
    if (stars < 1 || stars > 5) return std::string();
    return kNames[stars - 1];
}

std::optional<bool> affordable(const Terms& t, int gold, int silver) {
    if (!t.currency || !t.price) return std::nullopt;
    // A balance equal to the price is enough: 50 gold pays a price of 50.
    if (*t.currency == kGold) return gold >= *t.price;
    if (*t.currency == kSilver) return silver >= *t.price;
    return std::nullopt;
}

}  // namespace darkmarket
