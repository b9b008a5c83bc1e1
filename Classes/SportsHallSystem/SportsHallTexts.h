/*
 * Holds the sports hall's wording as constants, with no logic. Those containing %d or %s are
 * printf formats, so the arguments must match in type and order: kGot takes a number and then a C
 * string, while kStamina, kTries and kCount take their figure already as text.
 */
#pragma once
// The sports hall's texts, as the player reads them (spaces included).
namespace halltext {

constexpr const char* kNoTries = "剩余竞技次数不足";
constexpr const char* kNoStamina = "体力不足";
constexpr const char* kNoGold = "金币不足";
constexpr const char* kNoSilver = "银币不足 ";
constexpr const char* kAskGold = "是否花费金币进行挑战?";
constexpr const char* kAskRefresh = "  刷新将会花费%d金币  ";
constexpr const char* kGot = "获得了%d张%s";
constexpr const char* kPlayFirst = "  请先比赛  ";
constexpr const char* kStamina = "%s点 ";
constexpr const char* kTries = "%s次 ";
constexpr const char* kCount = "X %s";
// Replies.
constexpr const char* kLoadBusy = "    网络繁忙，请您重试...    ";
constexpr const char* kBusy = "  网络繁忙，请您重试...  ";
constexpr const char* kRefreshNoGold = "  金币不足  ";
constexpr const char* kTaken = "  已经领过了  ";
constexpr const char* kPerr = "  网络繁忙,请重试  ";
constexpr const char* kRestart = "  服务器已重新启动,本次通信失败,请重新登陆  ";
constexpr const char* kElsewhere = "  您的账号已在别的地点登陆    ";

}  // namespace halltext
