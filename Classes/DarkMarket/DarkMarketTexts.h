/*
 * Keeps the player's texts in one place and maps the numeric failure codes of each request to the
 * text for its box.
 */
#pragma once
// The black market's texts, as the player reads them.
#include "ReplyHandler.h"
#include <map>
#include <string>

namespace darkmarket::texts {

inline const char* const kBusy = "  网络繁忙,请重试...  ";
inline const char* const kBusyAgain = "  网络繁忙,请您重试...  ";
inline const char* const kUnknown = "  未知错误  ";
inline const char* const kNoGold = "  金币不足  ";
inline const char* const kNoSilver = "  银币不足  ";
// This takes a string, while the two bonus formats below take an int.
inline const char* const kBought = "恭喜您购买了 %s ";
inline const char* const kPowerBonus = "+%d";
// The doubled sign prints as one, so 5 gives "+5%".
inline const char* const kPercent = "+%d%%";
inline const char* const kAttributePower = "战力";

inline const std::map<int, std::string> kListFailures = {{2, kBusyAgain}};
inline const std::map<int, std::string> kBuyFailures = {
    {1, kBusy}, {2, kBusyAgain}, {3, kNoSilver}, {4, kNoGold}, {5, "  您已购买此商品  "}, {6, "  商品列表已更新,请重新打开  "}};
// Codes are read per request: 3 means too little gold here but too little silver in kBuyFailures,
// so the maps can't be merged.
inline const std::map<int, std::string> kRefreshFailures = {{1, kBusy}, {2, kBusyAgain}, {3, kNoGold}};
// "tonly" has no box here.
inline ReplyNotices notices() {
    return {{"perr", "  网络繁忙,请重试  "}, {"restart", "  服务器已重新启动,本次通信失败,请重新登陆  "}, {"gbbif", kBusyAgain}};
}

}  // namespace darkmarket::texts
