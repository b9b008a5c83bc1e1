/*
 * Translates server values into a badge, a star count and seven fixed entries, leaving the page to
 * apply them.
 */
#include "SevenDaysPackageSystem/SevenDaysRules.h"
#include "TextUtils.h"

namespace sevendays {

Badge badgeOf(int state) {
    switch (state) {
    case 0: return Badge{false, false, nullptr};
    case 1: return Badge{false, true, "registered_receive.png"};     // claimed
    case 2: return Badge{false, true, "registered_receive_no.png"};  // not claimed
    case 3: return Badge{false, true, "registered_Can.png"};         // can be claimed
    case 4: return Badge{false, true, "registered_tomorrow.png"};    // tomorrow
    default: return Badge{true, false, nullptr};
    }
}

// Values outside 1 to 4, such as 0 or 9, give 5, so a bad count hides no star.
int starsKept(int stars) { return stars >= 1 && stars <= 4 ? stars : kStars; }

std::array<std::string, kDays> dayEntries(const std::string& joined) {
    std::array<std::string, kDays> out;
    const std::vector<std::string> parts = split(joined, "|");
    // Bounded both ways: "a|b" leaves five entries empty, and nine parts lose the last two.
    for (std::size_t i = 0; i < parts.size() && i < out.size(); ++i) out[i] = parts[i];
    return out;
}

}  // namespace sevendays
