#pragma once
// The card bag's and its card tile's texts, as the player reads them.
#include "ReplyHandler.h"
#include <map>
#include <string>

namespace cardtexts {

// The bag.
inline const char* const kBusy = "网络繁忙,请您重试... ";
inline const char* const kTutorialBusy = "  网络繁忙,请您重试...  ";
inline const char* const kNoPlayers = "您还未获得任何储备球员!";
inline const char* const kNoCoaches = "您还未获得任何教练!";
inline const char* const kNoBenchSeat = "已经没有替补位了！ ";
// The seats held and the next seat's price in gold.
inline const char* const kSeatQuestion = "您当前拥有%d个替补席,开启下一个替补席需要花费%d金币? ";
// Around the player's name.
inline const char* const kOnBenchBefore = "球员";
inline const char* const kOnBenchAfter = "已进入替补席 \n 让我们将他安排上场吧! ";
inline const std::map<int, std::string> kListFailures = {{1, kBusy}, {2, kBusy}};
inline const std::map<int, std::string> kSaleFailures = {{2, "网络繁忙,请您重试..."}};
inline const std::map<int, std::string> kSeatFailures = {{1, kBusy}, {2, kBusy}, {3, "金币不足 "}, {4, "已经达到最大数量位置 "}};
inline const std::map<int, std::string> kTutorialFailures = {{2, kTutorialBusy}};
inline ReplyNotices notices() {
    return noticesWith("网络繁忙,请重试! ", "服务器已重新启动,即将退到登录界面,本次通信失败 ! ", " 您的账号已在别的地点登陆! ");
}

// The card tile. `bench` is the tile's word for a full bench (failure 6).
inline const char* const kTileBusy = " 网络繁忙,请您重试... ";
inline std::map<int, std::string> useFailures(const std::string& bench) {
    return {{1, kTileBusy},
            {2, kTileBusy},
            {3, " 没有此道具或位置不正确! "},
            {4, " 非主动使用类道具! "},
            {5, " 用户输入的姓名重复! "},
            {6, bench},
            {7, " 您已有相同球员上场! "}};
}
inline ReplyNotices tileNotices() {
    return noticesWith("  网络繁忙,请重试! ", "  服务器已重新启动,即将退到登录界面,本次通信失败! ",
                       "  您的账号已在别的地点登陆! ");
}

}  // namespace cardtexts
