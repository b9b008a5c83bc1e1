#pragma once
// What the shop hub tells the player, in one table.

namespace market {

constexpr const char* kStaminaQuestion = "您当前还拥有%s点体力,确认花费%d金币将体力补充满吗? ";
constexpr const char* kStaminaFullText = "您当前的体力值已满,无法购买 ";
constexpr const char* kSeatQuestion = "您当前拥有%d个替补席,开启下一个替补席需要花费%d金币,是否确认? ";
constexpr const char* kNoSeatLeftText = "已经达到最大数量位置 ";
constexpr const char* kStaminaRefilledText = "您的体力已经全部恢复 ";
constexpr const char* kSeatBoughtText = "您购买了一个席位 ";
constexpr const char* kBusyText = "网络繁忙,请您重试... ";    // "autf"/"abvf" 1, 2 and any other
constexpr const char* kNoGoldText = "金币不足 ";              // 3
constexpr const char* kPerrText = "网络繁忙,请重试 ";
constexpr const char* kRestartText = "服务器已重新启动,请重新登陆 ";
constexpr const char* kElsewhereText = "您的账号已在别的地点登陆 ";

}  // namespace market
