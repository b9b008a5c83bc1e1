#pragma once
// The training centre's texts, as the player reads them (spaces included).
namespace trainingtext {

constexpr const char* kNoTries = "训练次数不足 ";
constexpr const char* kNoStamina = "体力不足 ";
constexpr const char* kNoGold = "金币不足 ";
constexpr const char* kNoSilver = "银币不足 ";
constexpr const char* kAskRefresh = "刷新花费%d金币  ";
constexpr const char* kStamina = "%s点 ";
constexpr const char* kTries = "%s次 ";
// Replies.
constexpr const char* kBusy = "网络繁忙，请您重试... ";
constexpr const char* kRefreshNoGold = "金币不足 ";
constexpr const char* kPerr = "网络繁忙,请重试 ";
constexpr const char* kRestart = "服务器已重新启动,本次通信失败,请重新登陆 ";
constexpr const char* kElsewhere = "您的账号已在别的地点登陆 ";

}  // namespace trainingtext
