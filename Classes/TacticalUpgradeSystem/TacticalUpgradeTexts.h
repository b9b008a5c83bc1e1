#pragma once
// The tactics page's and its upgrade dialog's texts, as the player reads them.
#include "ReplyHandler.h"
#include <map>
#include <string>

namespace tactics::texts {

inline const char* const kBusy = "  网络繁忙,请您重试...  ";
inline const char* const kNotLearnt = "战术没有学过 ";
inline const char* const kNoSilver = "很抱歉!您的银币不足,无法进行升级! ";

// Why a tactic can't go up, by its "td" (0 is free to go up); both pages box these in kind 1.
inline const std::map<int, std::string> kRefusals = {
    {1, " 战术已经达到满级 "}, {2, " 您的战术等级不能超过个人等级 "}, {3, " 很抱歉! 您的银币不足,无法进行升级 "}};

// The tactics page.
inline const char* const kEagleUpgraded = "  老鹰进攻  升级成功  ";
inline const char* const kTriangleUpgraded = "  三角进攻  升级成功  ";
inline const char* const kOutsideUpgraded = "   外线投篮  升级成功  ";
inline const char* const kInsideUpgraded = "   内线强攻  升级成功  ";
inline const std::map<int, std::string> kUpgradeFailures = {
    {1, kBusy}, {2, kBusy}, {3, kNotLearnt}, {4, "您当前等级无法继续升级该战术!"}, {5, kNoSilver}};
inline const std::map<int, std::string> kListFailures = {
    {1, kBusy}, {2, kBusy}, {3, kBusy}, {4, "您的银币不足 "}, {5, "等级不足 "}, {6, "战术已经学过 "}};
inline ReplyNotices notices() {
    return noticesWith("  网络繁忙,请重试  ", "  服务器已重新启动,本次通信失败,请重新登陆  ", " 您的账号已在别的地点登陆 ");
}

// The upgrade dialog.
inline const char* const kConfirm = " 确定要升级么?  ";
inline const std::map<int, std::string> kDialogUpgradeFailures = {
    {1, kBusy}, {2, kBusy}, {3, kNotLearnt}, {4, "您当前等级无法继续升级战术!"}, {5, kNoSilver}};
inline ReplyNotices dialogNotices() {
    return noticesWith("  网络繁忙,请重试  ", "  服务器已重新启动,本次通信失败,请重新登陆  ",
                       "  您的账号已在别的地点登陆    ");
}

}  // namespace tactics::texts
