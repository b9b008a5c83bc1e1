#pragma once
// What the recharge-rewards page says.
#include <array>

namespace recharge::texts {

constexpr const char* kBusy = "  网络繁忙,请您重试...  ";
constexpr const char* kPerr = "  网络繁忙,请重试  ";
constexpr const char* kRestart = "  服务器已重新启动,本次通信失败,请重新登陆  ";
constexpr const char* kRemainingHours = " 活动剩余时间： %d 小时 ";
constexpr const char* kCounter = "%d元 /%d元 ";
// By the pack claimed, 1-6.
constexpr std::array<const char*, 6> kCongratulations = {
    " 恭喜您获得回第一重馈大礼包 ", " 恭喜您获得回第二重馈大礼包 ", " 恭喜您获得回第三重馈大礼包 ",
    " 恭喜您获得回第四重馈大礼包 ", " 恭喜您获得回第五重馈大礼包 ", " 恭喜您获得回第六重馈大礼包 ",
};

}  // namespace recharge::texts
