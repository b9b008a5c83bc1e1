#pragma once
// The team strength pages' texts, as the player reads them: the strength page, its
// quarter page and its tactic bonus page.
#include "ReplyHandler.h"
#include <map>
#include <string>

namespace fighting::texts {

// The strength page.
inline const char* const kBusy = " 网络繁忙,请您重试... ";
inline const std::map<int, std::string> kStrengthFailures = {{1, kBusy}, {2, kBusy}};
inline ReplyNotices notices() {
    return noticesWith(" 网络繁忙,请重试 ", " 服务器已重新启动,请重新登陆 ", " 您的账号已在别的地点登陆 ");
}

// The quarter page.
inline const char* const kQuarterBusy = "  网络繁忙,请您重试...    ";
inline const std::map<int, std::string> kQuarterFailures = {{1, kQuarterBusy}, {2, kQuarterBusy}};
inline ReplyNotices quarterNotices() {
    return noticesWith(" 网络繁忙,请重试 ", " 服务器已重新启动,请重新登陆 ", " 您的账号已在别的地点登陆  ");
}

// The tactic bonus page: "gbbif" where the other pages test "tonly"; the account logged in
// elsewhere is still told, as the strength page tells it.
inline const char* const kTacticBusy = "  网络繁忙,请您重试...  ";
inline const std::map<int, std::string> kTacticFailures = {{1, kTacticBusy}, {2, kTacticBusy}};
inline ReplyNotices tacticNotices() {
    return {{"perr", "  网络繁忙,请重试  "},
            {"restart", "  服务器已重新启动,本次通信失败,请重新登陆  "},
            {"gbbif", kTacticBusy},
            {"tonly", " 您的账号已在别的地点登陆 "}};
}

}  // namespace fighting::texts
