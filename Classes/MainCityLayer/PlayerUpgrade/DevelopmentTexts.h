/*
 * Holds the wording the player sees, as constants, as maps from a failure number to its text, and
 * as functions that build the connection notices for a ReplyHandler. The maps are inline objects
 * with one address across the program, which lets expectSendAndChoice keep a pointer to one.
 * Spaces and line breaks inside the strings are part of what is shown.
 */
#pragma once
// The development pages' texts, as the player reads them: the level-up page, the star
// promotion and the picker of players and coaches to absorb.
#include "ReplyHandler.h"
#include <map>
#include <string>

namespace development::texts {

inline const char* const kBusy = " 网络繁忙,请您重试... ";
inline const char* const kTutorialBusy = "  网络繁忙,请您重试...  ";
inline const char* const kSystemError = " 系统错误 ";
inline const char* const kLevelledUp = "恭喜您升级成功!";

// The level-up page.
inline const char* const kPickTarget = "请选择要升级的球员!";
inline const char* const kPickFood = "请选择被吞噬的球员或教练!";
// Worded as a question, as are the three kAsk texts of the picker, so it belongs in a box that
// takes an answer.
inline const char* const kAtCap = "球员等级已达到上限,将无法再获得任何经验。是否继续?";
inline const char* const kGuideChoose = "   选择你要培养的球员,通过吸收其他球员 \n  或教练的经验可成长球员自身的等级! ";
inline const char* const kGuideGone = "     一旦您吸收了某个教练经验或球员经验,\n   那么他将从您的球员列表中消失!";
inline const char* const kGuideDone = "  恭喜你,你的球员已经升级成功! \n 点击\"返回\"按钮去进行下一项练习吧! ";
// The keys are the numbers the failure reply carries. They mean different things per request: too
// few usable players is 5 here but 6 in kPromoteFailures, so the maps cannot stand in for each
// other. expectSendAndChoice shows no box for a number not listed.
inline const std::map<int, std::string> kFeedFailures = {{1, kBusy},
                                                         {2, kBusy},
                                                         {3, " 用户没有所传的球员! "},
                                                         {4, " 用户银币不足! "},
                                                         {5, " 可用球员少于6人!"},
                                                         {6, " 不是替补球员! "},
                                                         {7, " 球员达到此品质最大等级! "},
                                                         {8, " 用户没有此球员卡! "},
                                                         {9, " 要升级的球员不能和被吞噬的球员同一人! "},
                                                         {10, " 该球员已达到最大等级! "}};
// The three texts are, in order, try again, server restarted, and account logged in elsewhere. All
// are plain strings, so a swap would still compile.
inline ReplyNotices upgradeNotices() {
    return noticesWith("网络繁忙,请重试!", " 服务器已重新启动,即将退到登录界面,本次通信失败! ", " 您的账号已在别的地点登陆! ");
}

// The star promotion.
inline const char* const kNoPair = " 没有筛选到2个符合要求的球员 ";
inline const char* const kPickPromoted = "请选择要升星的球员!";
inline const char* const kPickAbsorbed = "请选择被吞噬的球员!";
inline const std::map<int, std::string> kPromoteFailures = {{1, kBusy},
                                                            {2, kBusy},
                                                            {3, " 达到最大品质,不能继续进阶! "},
                                                            {4, " 品质不同! "},
                                                            {5, " 不是替补球员! "},
                                                            {6, " 可用球员少于6人! "},
                                                            {7, " 用户没有所传的球员! "},
                                                            {8, " 球员或球员卡不足! "},
                                                            {9, " 球员没有到达此阶的最大等级! "},
                                                            {10, "  用户没有此球员卡! "},
                                                            {11, "  球员没有到达此阶的最大等级! "},
                                                            {12, " 品质不同! "}};
inline ReplyNotices promoteNotices() {
    return noticesWith(" 网络繁忙,请重试! ", " 服务器已重新启动,即将退到登录界面,本次通信失败! ", " 您的账号已在别的地点登陆! ");
}

// The picker.
inline const char* const kNothingToAbsorb = " 没有可吞噬的球员!  ";
inline const char* const kKeepFive = "场上球员不得少于5人!  ";
inline const char* const kPickTwo = "  您需要选择2个球员哦 !  ";
inline const char* const kGuideCoachesFirst = "  建议在培养球员时优先吸收教练的经验 \n  当教练不足时, 吸收其他球员同样可以提供经验! ";
// One question for each mix of picks: high grade and lineup together, lineup only, high grade
// only. The B grade in the wording goes with the picker's kAskAboveQuality and must change with
// it.
inline const char* const kAskHighAndLineup = " 吞噬球员中包含B级以上和在比赛阵容中的球员,是否吞噬?  ";
inline const char* const kAskLineup = " 吞噬球员中包含在比赛阵容中的球员,是否吞噬? ";
inline const char* const kAskHigh = " 吞噬球员中包含B级以上的球员,是否吞噬?  ";
inline const std::map<int, std::string> kOwnPlayersFailures = {{2, kBusy}};
inline const std::map<int, std::string> kCardsFailures = {{1, " 网络繁忙, 请您重试... "}, {2, kBusy}};
inline ReplyNotices pickerNotices() {
    return noticesWith("网络繁忙,请重试! ", "服务器已重新启动,即将退到登录界面,本次通信失败 ! ", " 您的账号已在别的地点登陆! ");
}

}  // namespace development::texts
