/*
 * Copies a profile reply into the global player state. Two tables pair reply keys with globals,
 * and a loop over each writes the values that are present. A flag and a lineup comparison follow,
 * and the comparison alone is returned to the caller.
 */
#include "ProfileRefresh.h"
#include "PageKit.h"
#include "PlayerState.h"
#include "TextUtils.h"
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace eng;

ProfileApplied applyProfileRefresh(Dictionary* p) {
    ProfileApplied out;
    if (!p) return out;
    auto has = [&](const char* key) { return p->objectForKey(key) != nullptr; };
    const std::pair<const char*, std::string*> texts[] = {
        {"utc", &global_GoldCoins},       {"ug", &global_SilverCoins},   {"gzze", &global_UserTotalSalary},
        {"gzm", &global_UserSalaryCap},   {"ul", &global_UserLevel},     {"uvl", &global_UserVIPLevel},
        {"ue", &global_UserExperience},   {"utl", &global_UserCurentPhysicalStrength},
        {"zdl", &global_UserFighting},    {"bkey", &global_FisrtLine},   {"bcol", &global_FirstLineBackGroundString},
        {"blevel", &global_FirstLineLevel}};
    for (const auto& [key, target] : texts)
        if (has(key)) *target = kit::leaf(p, key);
    const std::pair<const char*, int*> numbers[] = {
        {"isbs", &mm_isMatch}, {"renwu", &global_missionNewFlag}, {"ubv", &tibuweiNum}, {"ubvc", &lockPlayerNum}};
    // An empty leaf (a JSON null) counts as 0.
    auto number = [&](const char* key) { return has(key) ? eng::intLeaf(p->objectForKey(key)) : std::nullopt; };
    // Tests whether there is a number, not its value, so a 0 from the server is stored.
    for (const auto& [key, target] : numbers)
        if (std::optional<int> v = number(key)) *target = *v;
    // Zero clears the flag and a positive number sets it; a negative one leaves it alone.
    if (std::optional<int> v = number("uvg")) {
        if (*v == 0) getShouchongFlag = false;
        else if (*v > 0) getShouchongFlag = true;
    }
    std::vector<std::string> starters = split(kit::leaf(p, "bqno"), "-");
    std::vector<std::string> others = split(kit::leaf(p, "cbqno"), "-");
    // Only the first five numbers count as starters; the reserves are not cut.
    if (starters.size() > 5) starters.resize(5);
    // Beating one starter is enough: with starters "60-72-80", a reserve of 65 sets the flag
    // because it is above 60.
    for (const auto& c : others) {
        std::optional<int> v = eng::intLeaf(c);
        for (const auto& s : starters) {
            std::optional<int> w = eng::intLeaf(s);
            if (v && w && *v > *w) out.reserveOutranksStarter = true;
        }
    }
    return out;
}
