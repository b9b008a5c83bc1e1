#pragma once
// What team creation tells the player.
#include "ReplyHandler.h"
#include <map>
#include <string>

namespace teamcreation::texts {

// No reply, "zhf" 1 (this screen never opens itself again: "no team" reads as busy here)
// and "gunf" 2.
inline constexpr const char* kBusy = "  网络繁忙,请您重试...    ";
// "cqf" by number; any other number shows kCreateOther.
inline const std::map<int, std::string> kCreateRefusals = {{1, "角色已创建 "},
                                                           {3, "名称涉及到敏感词语 "},
                                                           {4, "球队名称重复 "},
                                                           {5, "名字不能大于10个字符 "},
                                                           {6, "账号和用户名不能为空 "}};
inline constexpr const char* kCreateOther = "网络繁忙,请您重试... ";
// "lisf", any number.
inline constexpr const char* kLoginRefused = "用户名或密码错误  ";

inline ReplyNotices notices() {
    return {{"perr", "  网络繁忙,请重试    "}, {"restart", "  服务器已重新启动,本次通信失败,请重新登陆    "}};
}

// The drawn club name: this and up to four digits.
inline constexpr const char* kNamePrefix = "经理";

}  // namespace teamcreation::texts
