#pragma once
// What the seven-day gift page says.
namespace sevendays::texts {

constexpr const char* kBusy = "网络繁忙,请您重试... ";
constexpr const char* kPerr = "网络繁忙,请重试 ";
constexpr const char* kRestart = "服务器已重新启动,本次通信失败,请重新登陆 ";
constexpr const char* kClaimed = "恭喜您获得此球员,请在储备球员界面中查看此球员 ";
constexpr const char* kAlreadyClaimed = "您已经领过此奖励 ";
constexpr const char* kLevel = "Lv.1";

}  // namespace sevendays::texts
