#pragma once
// What the RizUzev channel's login screen tells the player.
#include "LoginSystem/AccountReplyTexts.h"

namespace loginbr::texts {

inline const AccountReplyTexts kReplies = {
    "  网络繁忙,请您重试...    ",
    "",
    "  服务器处理错误    ",
    "  服务器已重新启动,本次通信失败,请重新登陆    ",
};
// "zhf" 2.
inline constexpr const char* kEnterGameBusy = "  网络繁忙,请您重试...    ";

}  // namespace loginbr::texts
