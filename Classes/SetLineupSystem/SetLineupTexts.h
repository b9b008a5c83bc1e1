#pragma once
// The lineup page's texts, as the player reads them.
#include "ReplyHandler.h"
#include <map>
#include <string>

namespace lineup::texts {

inline const char* const kBusy = "  网络繁忙,请您重试...  ";
inline const char* const kSeatBusy = "网络繁忙,请您重试...\t";
inline const char* const kSaveFailed = "  阵容保存失败,是否重新保存？  ";
inline const char* const kSeatBought = "您购买了一个席位  ";
// The seats held and the next seat's price in gold.
inline const char* const kSeatQuestion = "您当前拥有%d个替补席,开启下一个替补席需要花费%d金币,是否确认?";
inline const char* const kOrderChanged = "出场顺序已经发生变化,\n 点击返回按钮将自动保存您的阵容 ";

inline const std::map<int, std::string> kLoadFailures = {{1, kBusy}, {2, kBusy}, {3, kBusy}};
inline const std::map<int, std::string> kSaveFailures = kLoadFailures;
inline const std::map<int, std::string> kSeatFailures = {
    {1, kSeatBusy}, {2, kSeatBusy}, {3, "金币不足  "}, {4, "已经达到最大数量位置  "}};

inline ReplyNotices notices() {
    return {{"perr", "  网络繁忙,请重试  "}, {"restart", "  服务器已重新启动,本次通信失败,请重新登陆  "}, {"gbbif", kBusy}};
}

}  // namespace lineup::texts
