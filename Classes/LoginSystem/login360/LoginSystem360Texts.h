#pragma once
// What the 360 channel's login screen tells the player ("tonly" is not its notice).
#include "LoginSystem/AccountReplyTexts.h"

namespace login360::texts {

// The busy texts have a full-width comma on this screen.
inline const AccountReplyTexts kReplies = {
    "  网络繁忙，请您重试...    ",
    "",
    "  服务器处理错误    ",
    "  服务器已重新启动,本次通信失败,请重新登陆    ",
};
// "zhf" 2.
inline constexpr const char* kEnterGameBusy = "  网络繁忙，请您重试...    ";

}  // namespace login360::texts
