/*
 * Copies a club profile from a dictionary of text leaves into the global player state, field by
 * field. Two local helpers do the conversion: one takes the leaf's text as it is, the other parses
 * that text as a decimal integer. Fields are not compared with their old values, so a profile with
 * gaps overwrites what was there before.
 */
#include "LoginSystem/EnterGameProfile.h"
#include "PlayerState.h"
#include <climits>
#include <cstdlib>

namespace {

const std::string& text(eng::Dictionary* p, const char* key) { return p->valueForKey(key)->getString(); }

// A decimal integer with an optional sign, up to the first other character; 0 when there is
// none. Out-of-range values are clamped rather than left undefined.
int integer(eng::Dictionary* p, const char* key) {
    const std::string& s = text(p, key);
    // strtol saturates at the limits of long. Where long is wider than int, the two tests below do
    // the remaining clamping: "3000000000" is read whole and then becomes INT_MAX.
    long v = std::strtol(s.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

void applyEnterGameProfile(eng::Dictionary* p) {
    if (!p) return;
    global_UserKey.setString(text(p, "uk"));
    global_UserName = text(p, "un");
    global_GoldCoins = text(p, "utc");
    global_SilverCoins = text(p, "ug");
    global_TeamLogo = text(p, "utb");
    global_UserTotalSalary = text(p, "utw");
    global_UserSalaryCap = text(p, "uw");
    global_UserLevel = text(p, "ul");
    global_UserVIPLevel = text(p, "uvl");
    global_UserExperience = text(p, "ue");
    global_UserCurentPhysicalStrength = text(p, "qdtl");
    global_UserTotaolPhysicalStrength = text(p, "qdtlsx");
    global_FisrtLine = text(p, "bkey");
    global_FirstLineBackGroundString = text(p, "bcol");
    global_FirstLineLevel = text(p, "blevel");
    global_UserFighting = text(p, "zdl");
    beginnerGuideFlag = integer(p, "unt");
    mm_isMatch = integer(p, "isbs");
    isSevenDaysGift = integer(p, "qtlc");
    costForTili = integer(p, "btl");
    tibuweiNum = integer(p, "ubv");
    lockPlayerNum = integer(p, "ubvc");
    costForLockPlayerSeat = text(p, "wzkf");
    qtcjFlag = integer(p, "qtcj");
    qtczFlag = integer(p, "qtczlb");
    global_sjjc = integer(p, "sjjc");
    global_xhyb = integer(p, "xhyb");
    global_zby = integer(p, "zby");
    global_zbj = integer(p, "zbj");
    // Only the number 1 raises this flag; "0", "2" or text without digits lowers it.
    choukaflag = integer(p, "mrsc") == 1;
    global_sorange = text(p, "sorange");
    global_swhite = text(p, "swhite");
    global_sgreen = text(p, "sgreen");
    global_sblue = text(p, "sblue");
    global_spurple = text(p, "spurple");
    global_babs.setString(text(p, "babs"));
    global_badl.setString(text(p, "badl"));
    global_badi.setString(text(p, "badi"));
    global_baci.setString(text(p, "baci"));
}
