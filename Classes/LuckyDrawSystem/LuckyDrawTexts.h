#pragma once
// What the card lottery tells the player, in one table.

namespace lottery {

constexpr const char* kNoGoldText = "  您的金币不足  ";           // refused before sending
constexpr const char* kBusyText = "网络繁忙,请您重试 ";           // "pdwf" 1, 2
constexpr const char* kServerNoGoldText = "您的金币不足 ";        // "pdwf" 3
constexpr const char* kNoFreeLeftText = "今日免费次数用光 ";      // "pdwf" 5
constexpr const char* kPerrText = "网络繁忙,请重试 ";
constexpr const char* kRestartText = "服务器已重新启动,本次通信失败,请重新登陆 ";
constexpr const char* kElsewhereText = "您的账号已在别的地点登陆 ";
// The guide's panel at the first scout.
constexpr const char* kGuidePanelText =
    "试试运气!\n点击\"高级球探\"按钮,你将有机会 \n获得一个强力的球员! ";

}  // namespace lottery
