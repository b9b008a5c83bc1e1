#pragma once
// The logged-in player's keys, the chosen server, the club profile, tuning values from the
// enter-game reply and the flow flags screens coordinate through. Plain globals, main
// thread only. Numbers sent by the server are kept as the decimal text it sent.
#include "Containers.h"
#include <string>

struct sqlite3;

// Login and server.
extern eng::String global_UserKey;
extern eng::String global_sin;
extern eng::String global_ln;
extern std::string global_LoginName;
extern std::string global_strLoginID;
extern bool m_bIfHaveLogin;
extern bool ifLogined;
extern std::string global_serverName;
extern std::string global_serverKey;
extern std::string global_serverIP;
extern std::string global_serverPort;
extern eng::Array* m_servArray;     // retained while set
extern eng::Array* m_servUdpArray;  // retained while set
extern sqlite3* global_pDB;

// Club profile.
extern std::string global_UserName;
extern std::string global_TeamLogo;
extern std::string global_GoldCoins;
extern std::string global_SilverCoins;
extern std::string global_UserLevel;
extern std::string global_UserExperience;
extern std::string global_UserVIPLevel;
extern std::string global_UserTotalSalary;
extern std::string global_UserSalaryCap;
extern std::string global_UserCurentPhysicalStrength;
extern std::string global_UserTotaolPhysicalStrength;
extern std::string global_UserFighting;
extern std::string global_FisrtLine;
extern std::string global_FirstLineBackGroundString;
extern std::string global_FirstLineLevel;

// Roster and purchases.
extern int tibuweiNum;
extern int lockPlayerNum;
extern std::string costForLockPlayerSeat;
extern int mm_isMatch;
extern int costForTili;
extern bool choukaflag;
extern int isSevenDaysGift;
extern int qtcjFlag;
extern int qtczFlag;
extern bool getShouchongFlag;
extern int global_nChargeMoney;

// Tuning values of the enter-game and club-players replies.
extern int global_sjjc;
extern int global_xhyb;
extern int global_zby;
extern int global_zbj;
extern std::string global_swhite;
extern std::string global_sgreen;
extern std::string global_sblue;
extern std::string global_spurple;
extern std::string global_sorange;
extern eng::String global_babs;
extern eng::String global_badl;
extern eng::String global_badi;
extern eng::String global_baci;
extern float global_fJJXS;
extern int global_nJJJC;

// Tutorial and flow.
extern int beginnerGuideFlag;
extern bool lastBeginnerGuideFlag;
extern bool global_isMusicFlag;
extern bool m_socketFlag;
extern int m_chatFlag;
extern eng::Array* m_chatSystemArray;  // retained while set
extern int zaixianTime;
extern int global_missionNewFlag;
extern int global_playerNewFlag;
extern int global_equipmentNewFlag;
extern int iswinMatch;
extern int global_nBattleType;
extern bool global_bIsBattling;
extern eng::String global_GetFinishReward;
extern eng::String global_strRewardFlag;

// Page-open flags.
extern bool global_bIsPlayerLayerOpen;
extern bool global_bIsFriendLayerOpen;
extern bool global_bIsCreerRoadLayerOpen;
extern bool global_bIsTrainingOrSportHallLayerOpen;
extern bool global_bIsGameRewardLayerOpen;
extern bool global_bIsZhandouliLayerOpen;
extern bool global_bIsZhanRongLayerOpen;
extern bool global_bIsLucklyDrawLayerOpen;

// Layer-depth flags.
extern bool global_bIsFirstLayerOpen;
extern bool global_bIsSecondLayerOpen;
extern bool global_bIsThirdLayerOpen;
extern bool global_bIsFourthLayerOpen;
extern bool global_bIsFifthLayerOpen;

// Puts every value back to its load-time value (texts empty, numbers 0, flags false,
// arrays released and null, the database handle null). Does not close the database:
// close it with CMySqlite::MyClose first. For tests and a fresh start in one process.
void resetPlayerState();

// Replaces a retained array global: retains the new one, releases the old one.
void setRetainedArray(eng::Array*& slot, eng::Array* value);
