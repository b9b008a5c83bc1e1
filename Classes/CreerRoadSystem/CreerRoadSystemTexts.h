#pragma once
// The career map's texts, as the player reads them.
#include "ReplyHandler.h"
#include <map>
#include <string>

namespace career::texts {

inline const char* const kBusy = " 网络繁忙,请您重试...  ";
inline const char* const kGiftBusy = "网络繁忙,请您重试... ";

inline const std::map<int, std::string> kCareerFailures = {{1, kBusy}, {2, kBusy}};
inline const std::map<int, std::string> kGiftFailures = {
    {1, kGiftBusy}, {2, kGiftBusy}, {3, "您的生涯点数不足 "}, {4, "包裹超过最大数量不能领取 "}};

inline ReplyNotices notices() {
    return noticesWith(" 网络连接超时 ", " 服务器已重新启动,本次通信失败,请重新登陆 ", "您的账号已在别的地点登陆 ");
}

}  // namespace career::texts
