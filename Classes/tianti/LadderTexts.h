#pragma once
// The ladder's texts, as the player reads them.
#include "ReplyHandler.h"
#include <map>
#include <string>

namespace ladder::texts {

inline const char* const kBusy = "  网络繁忙,请您重试...  ";
inline const char* const kLevel = "  未达到开放等级  ";
inline const char* const kNoChallenges = " 当前挑战次数为0!  ";
inline const char* const kChallengePrice = "50";
// Any other failure of the purchase is the gold (box kind 7).
inline const char* const kBuyNoGold = "  金币不足  ";

inline const std::map<int, std::string> kStandingFailures = {{2, kBusy}};
inline const std::map<int, std::string> kRewardFailures = {
    {2, kBusy}, {3, kBusy}, {4, "  今日奖励已经领取  "}, {5, "  您当前没有可领取的奖励  "}};
// Shown in box kind 6.
inline const std::map<int, std::string> kBuyFailures = {{1, " 更新失败  "}, {2, "  系统错误  "}};

inline ReplyNotices notices() {
    return {{"perr", "  网络繁忙,请重试  "}, {"restart", "  服务器已重新启动,本次通信失败,请重新登陆  "}, {"gbbif", kBusy}};
}

}  // namespace ladder::texts
