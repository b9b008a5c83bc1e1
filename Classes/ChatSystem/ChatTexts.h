#pragma once
// The chat page's texts, as the player reads them.
#include "ReplyHandler.h"
#include <map>
#include <string>

namespace chat::texts {

// "%s" is the club's name.
inline const char* const kAddFriendQuestion = "确定要添加 %s 为好友吗?";

inline const std::map<int, std::string> kAddFriendFailures = {{2, " 网络繁忙,请您重试... "},
                                                              {3, " 该用户不存在或您输入的昵称有误 "},
                                                              {4, "您的好友数量已经到达上限 "},
                                                              {5, "添加的好友已经在好友列表中 "},
                                                              {6, "不能添加自己为好友 "}};
inline const std::map<int, std::string> kChatFailures = {{2, "网络繁忙,请您重试... "}};

inline ReplyNotices notices() {
    return noticesWith("网络繁忙,请重试 ", "服务器已重新启动,请重新登陆 ", "您的账号已在别的地点登陆 ");
}

}  // namespace chat::texts
