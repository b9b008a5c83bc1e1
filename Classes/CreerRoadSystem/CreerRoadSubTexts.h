#pragma once
// The city stage's texts, as the player reads them.
#include "ReplyHandler.h"
#include <map>
#include <string>

namespace career::subtexts {

inline const char* const kBusy = " 网络繁忙,请您重试... ";
inline const char* const kRefillBusy = "网络繁忙,请您重试... ";
inline const char* const kNoStamina = " 您当前体力不足  ";
inline const char* const kLevelTooLow = " 您当前的等级不足 ";
inline const char* const kStaminaBought = "购买体力成功 ";
// Shown with the recharge offer (box kind 2).
inline const char* const kRefillNoGold = "  金币不足，是否充值 ";
inline const char* const kCityRewardBefore = "恭喜您战胜城市中的所有队伍,您将获得 ";
inline const char* const kCityRewardAfter = "枚金币 ";

inline const std::map<int, std::string> kCareerFailures = {{1, kBusy}, {2, kBusy}};
inline const std::map<int, std::string> kCityRewardFailures = {
    {1, kBusy}, {2, kBusy}, {3, kBusy}, {4, " 您没有通关此大关,请通关后重试 "}, {5, " 此大关通关奖励您已经领取 "}};
// Failure 3 (no gold) is the recharge offer, kRefillNoGold.
inline const std::map<int, std::string> kRefillFailures = {{1, kRefillBusy}, {2, kRefillBusy}, {4, "已经达到最大数量 "}};

inline ReplyNotices notices() {
    return {{"perr", " 网络连接超时 "}, {"restart", " 服务器已重新启动,本次通信失败,请重新登陆 "}};
}

}  // namespace career::subtexts
