#pragma once
// What the account login screen tells the player.
#include "LoginSystem/AccountReplyTexts.h"

namespace login::texts {

inline const AccountReplyTexts kReplies = {
    "  网络繁忙,请您重试...    ",
    "用户名或密码错误  ",
    "  网络繁忙,请重试    ",
    "  服务器已重新启动,本次通信失败,请重新登陆    ",
};
// "zhf" 2.
inline constexpr const char* kEnterGameBusy = "  网络繁忙,请您重试...    ";

// The empty boxes, when no login is remembered.
inline constexpr const char* kAccountPlaceholder = "请输入帐号  ";
inline constexpr const char* kPasswordPlaceholder = "请输入密码  ";

}  // namespace login::texts
