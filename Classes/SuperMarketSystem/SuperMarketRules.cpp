/*
 * Finds a seat's price in the list text, compares two stamina figures kept as text, and turns a
 * failure number into its message, without keeping state.
 */
#include "SuperMarketSystem/SuperMarketRules.h"
#include "ReadInt.h"
#include "SuperMarketSystem/SuperMarketTexts.h"
#include "TextUtils.h"
#include <algorithm>

namespace market {

std::optional<int> seatPrice(const std::string& prices, int owned) {
    // Widened before adding, so the largest int cannot overflow. With "1-100|2-200" and owned 1,
    // wanted is 2: the first entry is passed over and 200 returned.
    const long long wanted = static_cast<long long>(owned) + 1;
    for (const std::string& entry : split(prices, "|")) {
        const auto dash = entry.find('-');
        if (dash == std::string::npos) continue;
        const std::optional<int> n = eng::readInt(entry.substr(0, dash));
        const std::optional<int> cost = eng::readInt(entry.substr(dash + 1));
        if (!n || !cost || *n != wanted) continue;
        return std::clamp(*cost, 0, kMaxFigure);
    }
    return std::nullopt;
}

bool staminaBelowMaximum(const std::string& current, const std::string& maximum) {
    return eng::readInt(current).value_or(0) < eng::readInt(maximum).value_or(0);
}

const char* failureText(int number) {
    switch (number) {
    case 3: return kNoGoldText;
    case 4: return kNoSeatLeftText;
    default: return kBusyText;
    }
}

}  // namespace market
