#pragma once
// Every text the turntable shows: its labels' templates, the prize lines, and its failure and
// notice boxes.
#include <map>
#include <string>

namespace turntable {

inline const char* const kHoursText = "活动剩余时间：%d小时";
inline const char* const kSpinsText = "%d";
inline const char* const kPriceText = "需%d金币";
inline const char* const kPrizePrompt = " 恭喜您获得 ";
inline const char* const kSilverPrize = "%d银币";
inline const char* const kGoldPrize = "%d金币";

inline const char* const kBusyText = "  网络繁忙,请您重试...  ";
inline const char* const kOverText = "  活动结束  ";
inline const char* const kUnknownText = "  未知错误  ";

// "galif" by its number; any other number is kUnknownText.
inline const std::map<int, std::string>& stateFailureTexts() {
    static const std::map<int, std::string> t = {{2, kBusyText}, {4, kOverText}};
    return t;
}
// "dlyf" by its number; any other number is kUnknownText.
inline const std::map<int, std::string>& spinFailureTexts() {
    static const std::map<int, std::string> t = {
        {2, kBusyText}, {3, "  金币不足  "}, {4, kOverText}, {5, "  当天抽奖次数已经用完  "}};
    return t;
}

inline const char* const kNoticePerr = "  网络繁忙,请重试  ";
inline const char* const kNoticeRestart = "  服务器已重新启动,本次通信失败,请重新登陆  ";
inline const char* const kNoticeGbbif = kBusyText;

}  // namespace turntable
