#pragma once
// What the server list and the enter-game screen tell the player: the two screens that only
// enter the game say the same.
#include "ReplyHandler.h"

namespace entergame::texts {

// No reply, and "zhf" 2.
inline constexpr const char* kBusy = "  网络繁忙,请您重试...    ";

inline ReplyNotices notices() {
    return noticesWith("  网络繁忙,请重试    ", "  服务器已重新启动,本次通信失败,请重新登陆    ",
                       "  您的账号已在别的地点登陆    ");
}

}  // namespace entergame::texts
