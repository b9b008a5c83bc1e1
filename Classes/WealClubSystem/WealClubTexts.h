/*
 * Chinese message constants for a refused mission claim, full stamina, a failed request, a
 * restarted server and a login elsewhere, each ending in a space.
 */
#pragma once
// What the welfare club says.
namespace weal {

constexpr const char* kBusyText = "网络繁忙,请您重试... ";
constexpr const char* kNoSuchMissionText = "用户没有此任务 ";
constexpr const char* kNotAchievedText = "您还没有达成条件 ";
constexpr const char* kAlreadyClaimedText = "用户已完成此任务 ";
constexpr const char* kStaminaFullText = "您当前的体力值已满,领取失败！ ";
constexpr const char* kPerrText = "网络繁忙,请重试 ";
constexpr const char* kRestartText = "服务器已重新启动,请重新登陆 ";
constexpr const char* kElsewhereText = "您的账号已在别的地点登陆 ";

}  // namespace weal
