/*
 * Defines the globals that screens share, with two functions to keep them in order. An array
 * global holds one reference of its own and so changes through setRetainedArray(), while texts,
 * numbers and flags are written directly. resetPlayerState() walks lists grouped by type, so a new
 * global needs both a definition here and a place in the matching list.
 */
#include "PlayerState.h"

eng::String global_UserKey;
eng::String global_sin;
eng::String global_ln;
std::string global_LoginName;
std::string global_strLoginID;
bool m_bIfHaveLogin = false;
bool ifLogined = false;
std::string global_serverName;
std::string global_serverKey;
std::string global_serverIP;
std::string global_serverPort;
// Null means no array and no reference held. A plain assignment to either of these would leak the
// old array and leave the new one without a reference.
eng::Array* m_servArray = nullptr;
eng::Array* m_servUdpArray = nullptr;
sqlite3* global_pDB = nullptr;

// The profile texts start empty. kit::number() reads an empty text as its fallback, so a figure
// not yet received counts as 0 unless the caller says otherwise.
std::string global_UserName;
std::string global_TeamLogo;
std::string global_GoldCoins;
std::string global_SilverCoins;
std::string global_UserLevel;
std::string global_UserExperience;
std::string global_UserVIPLevel;
std::string global_UserTotalSalary;
std::string global_UserSalaryCap;
std::string global_UserCurentPhysicalStrength;
std::string global_UserTotaolPhysicalStrength;
std::string global_UserFighting;
std::string global_FisrtLine;
std::string global_FirstLineBackGroundString;
std::string global_FirstLineLevel;

int tibuweiNum = 0;
int lockPlayerNum = 0;
std::string costForLockPlayerSeat;
int mm_isMatch = 0;
int costForTili = 0;
bool choukaflag = false;
int isSevenDaysGift = 0;
int qtcjFlag = 0;
int qtczFlag = 0;
bool getShouchongFlag = false;
int global_nChargeMoney = 0;

int global_sjjc = 0;
int global_xhyb = 0;
int global_zby = 0;
int global_zbj = 0;
std::string global_swhite;
std::string global_sgreen;
std::string global_sblue;
std::string global_spurple;
std::string global_sorange;
eng::String global_babs;
eng::String global_badl;
eng::String global_badi;
eng::String global_baci;
float global_fJJXS = 0.0f;
int global_nJJJC = 0;

int beginnerGuideFlag = 0;
bool lastBeginnerGuideFlag = false;
bool global_isMusicFlag = false;
bool m_socketFlag = false;
int m_chatFlag = 0;
eng::Array* m_chatSystemArray = nullptr;
int zaixianTime = 0;
int global_missionNewFlag = 0;
int global_playerNewFlag = 0;
int global_equipmentNewFlag = 0;
// The starting 0 is neither of the marks 1 and 2, so pages::takeSubPageMark() returns false until
// a mark of 2 is recorded.
int iswinMatch = 0;
int global_nBattleType = 0;
bool global_bIsBattling = false;
eng::String global_GetFinishReward;
eng::String global_strRewardFlag;

bool global_bIsPlayerLayerOpen = false;
bool global_bIsFriendLayerOpen = false;
bool global_bIsCreerRoadLayerOpen = false;
bool global_bIsTrainingOrSportHallLayerOpen = false;
bool global_bIsGameRewardLayerOpen = false;
bool global_bIsZhandouliLayerOpen = false;
bool global_bIsZhanRongLayerOpen = false;
bool global_bIsLucklyDrawLayerOpen = false;

// The depth functions return addresses of some of these flags and the page table stores that of
// the first, so they must remain plain bools that live for the whole run.
bool global_bIsFirstLayerOpen = false;
bool global_bIsSecondLayerOpen = false;
bool global_bIsThirdLayerOpen = false;
bool global_bIsFourthLayerOpen = false;
bool global_bIsFifthLayerOpen = false;

void setRetainedArray(eng::Array*& slot, eng::Array* value) {
    // Setting the array already held leaves its reference count unchanged.
    if (slot == value) return;
    if (value) value->retain();
    // The new array is retained first, then the slot is switched, and the old one is released
    // last. The slot therefore never points to an array that this release has freed, even if the
    // release runs code that reads the global.
    eng::Array* old = slot;
    slot = value;
    if (old) old->release();
}

void resetPlayerState() {
    // These are objects, not pointers, so only their text is emptied and addresses taken of them
    // stay valid.
    for (eng::String* s : {&global_UserKey, &global_sin, &global_ln, &global_babs, &global_badl, &global_badi,
                           &global_baci, &global_GetFinishReward, &global_strRewardFlag})
        s->setString(std::string());
    for (std::string* s :
         {&global_LoginName, &global_strLoginID, &global_serverName, &global_serverKey, &global_serverIP,
          &global_serverPort, &global_UserName, &global_TeamLogo, &global_GoldCoins, &global_SilverCoins,
          &global_UserLevel, &global_UserExperience, &global_UserVIPLevel, &global_UserTotalSalary,
          &global_UserSalaryCap, &global_UserCurentPhysicalStrength, &global_UserTotaolPhysicalStrength,
          &global_UserFighting, &global_FisrtLine, &global_FirstLineBackGroundString, &global_FirstLineLevel,
          &costForLockPlayerSeat, &global_swhite, &global_sgreen, &global_sblue, &global_spurple, &global_sorange})
        s->clear();
    // Nothing checks that the list is complete: a number left out would carry over from one player
    // to the next.
    for (int* i : {&tibuweiNum, &lockPlayerNum, &mm_isMatch, &costForTili, &isSevenDaysGift, &qtcjFlag, &qtczFlag,
                   &global_nChargeMoney, &global_sjjc, &global_xhyb, &global_zby, &global_zbj, &global_nJJJC,
                   &beginnerGuideFlag, &m_chatFlag, &zaixianTime, &global_missionNewFlag, &global_playerNewFlag,
                   &global_equipmentNewFlag, &iswinMatch, &global_nBattleType})
        *i = 0;
    for (bool* b : {&m_bIfHaveLogin, &ifLogined, &choukaflag, &getShouchongFlag, &lastBeginnerGuideFlag,
                    &global_isMusicFlag, &m_socketFlag, &global_bIsBattling, &global_bIsPlayerLayerOpen,
                    &global_bIsFriendLayerOpen, &global_bIsCreerRoadLayerOpen,
                    &global_bIsTrainingOrSportHallLayerOpen, &global_bIsGameRewardLayerOpen,
                    &global_bIsZhandouliLayerOpen, &global_bIsZhanRongLayerOpen, &global_bIsLucklyDrawLayerOpen,
                    &global_bIsFirstLayerOpen, &global_bIsSecondLayerOpen, &global_bIsThirdLayerOpen,
                    &global_bIsFourthLayerOpen, &global_bIsFifthLayerOpen})
        *b = false;
    global_fJJXS = 0.0f;
    // Passing null gives back the reference each global holds; writing nullptr directly would leak
    // it. A second reset finds null in the slot and returns at once.
    setRetainedArray(m_servArray, nullptr);
    setRetainedArray(m_servUdpArray, nullptr);
    setRetainedArray(m_chatSystemArray, nullptr);
    global_pDB = nullptr;
}
