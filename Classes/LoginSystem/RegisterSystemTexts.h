#pragma once
// What the registration screen tells the player.
#include "LoginSystem/AccountReplyTexts.h"
#include <map>
#include <string>

namespace registration::texts {

// The version check is not this screen's: it has no "vnf" text.
inline const AccountReplyTexts kReplies = {
    "",
    "用户名或密码错误  ",
    "  网络繁忙,请重试    ",
    "  服务器已重新启动,本次通信失败,请重新登陆    ",
};
// "risf" by number; any other number shows kRefusedOther.
inline const std::map<int, std::string> kRefusals = {{1, "注册失败或用户名重复  "},
                                                     {2, "不能用字母、数字、下划线、@、.以外的作为账号  "}};
inline constexpr const char* kRefusedOther = "  系统错误    ";

// The checks before anything is sent, in the order they are made.
inline constexpr const char* kPasswordsDiffer = "两次输入的密码不一致  ";
inline constexpr const char* kBadAccount = "帐号错误,请您输入6-16位的数字和字母  ";
inline constexpr const char* kBadPassword = "密码错误,请您输入6-16位的数字和字母  ";

inline constexpr const char* kAccountPlaceholder = "请输入帐号  ";
inline constexpr const char* kPasswordPlaceholder = "请输入密码  ";
inline constexpr const char* kRepeatPlaceholder = "再次输入密码  ";

}  // namespace registration::texts
