/*
 * Decides which missions are listed and in what order, and answers the checks made on a tap.
 * listedMissions parses the list, cuts it for the tutorial step, then groups it by state; the
 * other functions are table lookups and comparisons that keep no state.
 */
#include "WealClubSystem/WealClubRules.h"
#include "PageKit.h"
#include "TextUtils.h"
#include "TutorialSteps.h"
#include <cmath>

namespace weal {

namespace {

// The online missions and the seconds online each needs to be past.
struct OnlineMission {
    const char* key;
    // The last second that is still locked: with 599 the mission opens at 600.
    int lockedUpTo;
};
const OnlineMission kOnline[] = {{"FL1501", 599},  {"FL1502", 1199}, {"FL1503", 1799},
                                 {"FL1504", 2399}, {"FL1505", 2999}, {"FL1506", 3599}};

const char* const kPlainIcons[] = {"FL0002", "FL0003", "FL0004", "FL0005", "FL0006", "FL0007",
                                   "FL0008", "FL0009", "FL00010", "FL3011", "FL3012", "FL4000"};

}  // namespace

std::vector<Mission> listedMissions(const std::string& ak, int tutorialStep) {
    std::vector<Mission> entries;
    for (const std::string& piece : split(ak, "|")) {
        if (entries.size() == kMaxEntries) break;
        const std::size_t dash = piece.find('-');
        Mission m;
        m.key = piece.substr(0, dash);
        // "FL1003-1" gives state 1. A piece without a dash becomes a key with state -1, which
        // neither pass below picks.
        m.state = dash == std::string::npos ? -1 : kit::number(piece.substr(dash + 1), -1);
        entries.push_back(m);
    }
    // The cut comes before the grouping, so the entry kept is the first in the received list, not
    // the first achieved one.
    if (tutorialStep == tutorial::kFirstScout && entries.size() > 1) entries.resize(1);
    if (tutorialStep == tutorial::kLineupBag) entries.clear();
    std::vector<Mission> out;
    // One pass per state keeps list order within each group: "a-0|b-1|c-0" comes out as b, a, c.
    for (int state : {kAchieved, kOpen})
        for (const Mission& m : entries)
            if (m.state == state) out.push_back(m);
    return out;
}

bool onlineLocked(const std::string& key, int secondsOnline) {
    for (const OnlineMission& m : kOnline)
        if (key == m.key) return secondsOnline <= m.lockedUpTo;
    return false;
}

bool isPlainIcon(const std::string& key) {
    for (const char* k : kPlainIcons)
        if (key == k) return true;
    return false;
}

bool staminaGiftRefused(const std::string& key, const std::string& stamina) {
    return key == kStaminaGift && kit::number(stamina, -1) == kFullStamina;
}

bool isTap(float startY, float endY) { return std::fabs(endY - startY) < kTapSlop; }

std::size_t rows(std::size_t missions) { return (missions + 1) / 2; }

}  // namespace weal
