#pragma once
// The friend screens' texts, as the player reads them: the list, the search, the found
// club's card and a friend's card.
#include "ReplyHandler.h"
#include <map>
#include <string>

namespace friends::texts {

inline const char* const kBusy = " 网络繁忙,请您重试... ";
inline const char* const kTutorialBusy = "  网络繁忙,请您重试...  ";
inline const char* const kEmptyName = "请输入要添加的好友昵称 ";
// The search field before anything is typed.
inline const char* const kSearchPlaceholder = "请输入对方昵称 ";
inline const char* const kAdded = " 成功添加好友! ";

inline const std::map<int, std::string> kListFailures = {{2, kBusy}, {3, " 传入的当前页码错误!"}};
inline const std::map<int, std::string> kSearchFailures = {{2, kBusy},
                                                           {3, " 您要添加的好友不存在! "},
                                                           {4, " 您的好友数量已经到达上限! "},
                                                           {5, " 添加的好友已经在好友列表中!"},
                                                           {6, " 不能添加自己为好友! "}};
inline const std::map<int, std::string> kAddFailures = {{2, kBusy},
                                                        {3, " 该用户不存在或您输入的昵称有误! "},
                                                        {4, " 您的好友数量已经到达上限! "},
                                                        {5, " 添加的好友已经在好友列表中! "},
                                                        {6, " 不能添加自己为好友! "}};
inline const std::map<int, std::string> kDeleteFailures = {{2, kBusy}, {3, " 要删除的好友不存在! "}};

// The list, the search and a friend's card.
inline ReplyNotices notices() {
    return noticesWith("网络繁忙,请重试!", " 服务器已重新启动,即将退到登录界面,本次通信失败! ", " 您的账号已在别的地点登陆! ");
}
// The found club's card.
inline ReplyNotices addNotices() {
    return noticesWith(" 网络繁忙,请重试! ", " 服务器已重新启动,即将退到登录界面,本次通信失败! ", " 您的账号已在别的地点登陆! ");
}

}  // namespace friends::texts
