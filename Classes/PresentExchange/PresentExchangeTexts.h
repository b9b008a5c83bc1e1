/*
 * Holds the dialog's wording and the table that maps the number of a refused exchange to its
 * message.
 */
#pragma once
// What the gift-code dialog says.
#include <map>
#include <string>

namespace giftcode {

constexpr const char* kNoCodeText = "  请输入兑换码  ";
constexpr const char* kPlaceholder = " 请输入兑换码  ";
constexpr const char* kUnknownText = "  未知错误  ";
constexpr const char* kPerrText = "  网络繁忙,请重试...  ";
constexpr const char* kRestartText = "  服务器已重新启动,本次通信失败,请重新登陆  ";
constexpr const char* kGbbifText = "  网络繁忙,请您重试...  ";
// A marker for the delegate, not a text to show; m_result in the dialog starts with the same
// value.
constexpr const char* kNoExchange = "-1";

// The dialog registers kUnknownText beside this table for numbers not listed here.
inline const std::map<int, std::string>& failureTexts() {
    static const std::map<int, std::string> texts = {
        {1, "  网络拥挤,请您重试...  "},
        {2, "  网络繁忙,请您重试...  "},
        {3, "  对不起,兑换码错误请核实兑换码重新输入!  "},
        {4, "  对不起,兑换码已经被使用,不能兑换!  "},
        {5, "  不要太贪心哦,您已经领取过奖品!  "},
        {6, "  对不起,兑换码已经过期,不能兑换!  "},
    };
    return texts;
}

}  // namespace giftcode
