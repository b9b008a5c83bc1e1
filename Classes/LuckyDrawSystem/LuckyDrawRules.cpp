/*
 * Works out the lottery's numbers without keeping state: a balance held within bounds, failure
 * numbers mapped to effects, a slot and a star count.
 */
#include "LuckyDrawSystem/LuckyDrawRules.h"
#include "ReadInt.h"
#include <algorithm>

namespace lottery {

int goldOf(const std::string& gold) { return std::clamp(eng::readInt(gold).value_or(0), 0, kMaxGold); }

bool covers(const std::string& gold, int price) { return goldOf(gold) >= price; }

std::string afterPaying(const std::string& gold, int price) {
    // The balance stops at 0: 30 gold less a price of 50 gives "0", not "-20".
    return std::to_string(std::max(goldOf(gold) - price, 0));
}

Failure failureOf(int number) {
    switch (number) {
    case 1:
    case 2: return Failure::Busy;
    case 3: return Failure::NoGold;
    case 4: return Failure::RosterFull;
    case 5: return Failure::NoFreeLeft;
    default: return Failure::Silent;
    }
}

bool givesFreeDrawBack(Failure f) { return f == Failure::Busy || f == Failure::RosterFull; }

int singleCardSlot(long value) {
    // For v = 1073741824 this is 0.5 x 9 = 4.5, so slot 4.
    const float scaled = static_cast<float>(value) * (1.0f / 2147483648.0f) * 9.0f;
    return std::clamp(static_cast<int>(scaled), 0, kSlots - 1);
}

int starsShown(const std::string& ballerQuality) {
    const int q = eng::readInt(ballerQuality).value_or(0);
    return q >= 1 && q <= 4 ? q : 5;
}

}  // namespace lottery
