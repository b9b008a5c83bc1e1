#pragma once
// The fixture club the main-city tests start from: a level-4 club with its header figures and
// a starting five of real players, as the enter-game reply leaves them. Tests set what they
// need beyond it (session values, music) themselves.
#include "PlayerState.h"

inline void setFixtureClub() {
    global_TeamLogo = "team_1.png";
    global_UserLevel = "4";
    global_UserCurentPhysicalStrength = "50";
    global_UserTotaolPhysicalStrength = "100";
    global_GoldCoins = "88";
    global_SilverCoins = "12345";
    global_UserFighting = "4321";
    global_FisrtLine = "qy0037|qy0028|qy0019|qy0010|qy0001";
    global_FirstLineBackGroundString = "5-4-3-2-1";
    global_FirstLineLevel = "30-20-10-5-1";
    beginnerGuideFlag = 20;
}
