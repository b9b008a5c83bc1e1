#pragma once
// The points shop's texts, as the player reads them.
#include "ReplyHandler.h"
#include <map>
#include <string>

namespace ladder::shoptexts {

inline const char* const kBusy = "  网络繁忙,请您重试...  ";
inline const char* const kUnknown = "  未知错误  ";
inline const char* const kBought = " 购买成功 ";

inline const std::map<int, std::string> kBuyFailures = {{1, kBusy}, {2, kBusy}, {3, "  积分不足  "}};

inline ReplyNotices notices() {
    return {{"perr", "  网络繁忙,请重试  "}, {"restart", "  服务器已重新启动,本次通信失败,请重新登陆  "}, {"gbbif", kBusy}};
}

}  // namespace ladder::shoptexts
