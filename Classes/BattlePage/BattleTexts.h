#pragma once
// The match page's and the pre-match page's texts, as the player reads them.
#include "ReplyHandler.h"

namespace battle::texts {

// Every failure box of the match commands: which failure, which number, its text, whether
// its OK closes the page, and the one box that goes at the default depth.
struct FailureBox {
    const char* failure;
    int number;
    const char* text;
    bool closes;
    bool defaultDepth;
};

inline const FailureBox kFailureBoxes[] = {
    {"tmsf", 1, "  网络繁忙,请您重试... ", false, false},
    {"tmsf", 2, "  网络繁忙,请您重试... ", false, false},
    {"tmsf", 3, "  关卡错误! ", false, false},
    {"tmsf", 4, "  您的训练次数不足!  ", false, false},
    {"tmsf", 5, "  您的球队体力不足! ", false, true},
    {"tmsf", 6, "  您的金币不足! ", false, false},
    {"tmsf", 7, "  您的银币不足! ", false, false},
    {"tmsf", 8, "  此关卡已经挑战过! ", false, false},
    {"tmsf", 9, "  道具数量超限! ", false, false},
    {"smsf", 1, " 网络繁忙,请您重试... ", false, false},
    {"smsf", 2, " 网络繁忙,请您重试... ", false, false},
    {"smsf", 3, " 关卡错误! ", false, false},
    {"smsf", 4, " 您的训练次数不足! ", false, false},
    {"smsf", 5, " 您的球队体力不足! ", false, false},
    {"smsf", 6, " 您的金币不足! ", false, false},
    {"smsf", 7, " 您的银币不足! ", false, false},
    {"smsf", 8, " 此关卡已经挑战过! ", false, false},
    {"smsf", 9, " 道具数量超限! ", false, false},
    {"pmsf", 1, "  网络繁忙,请您重试，退出战斗界面？ ", true, false},
    {"pmsf", 2, "  网络繁忙,请您重试，退出战斗界面？ ", true, false},
    {"pmsf", 3, "  关卡错误，退出战斗界面？ ", true, false},
    {"pmsf", 4, "  您的等级不足，退出战斗界面？ ", true, false},
    {"pmsf", 5, "  您的球队体力不足，退出战斗界面？ ", true, false},
    {"pmsf", 6, "  道具数量超限，退出战斗界面？ ", true, false},
    {"ttmsf", 2, "  系统错误，退出战斗界面？ ", true, false},
    {"ttmsf", 3, "  网络连接超时，退出战斗界面？ ", true, false},
    {"ttmsf", 4, "  您的挑战次数不足，退出战斗界面？ ", true, false},
    {"ttmsf", 5, "  正在进行天梯赛,不能进行挑战，退出战斗界面？ ", true, false},
    {"qmrf", 2, " 网络繁忙,请您重试... ", false, false},
};

// The page's own ways out where the server's answer would leave the player stuck on a court
// with no replay: an exchange that brought no reply, and an answer that holds no match to
// replay (a refusal with no box of its own, or a reply that places no quarter).
inline const char* const kNoReply = "  网络连接超时，退出战斗界面？ ";
inline const char* const kNoMatch = "  比赛无法进行，退出战斗界面？ ";

inline ReplyNotices notices() {
    return noticesWith("  网络连接超时，退出战斗界面？ ", " 服务器已重新启动,即将退到登录界面,本次通信失败，退出战斗界面？ ",
                       " 您的账号已在别的地点登陆，退出战斗界面？ ");
}

inline const char* const kSkipGuide =
    "跳过比赛\n你正在与对手进行着一场酣畅淋漓的比 \n赛,如果想尽快知道结果,请点击 \" 跳过比 \n赛 \" 按钮! ";

// The pre-match page: every failure and no reply at all show the busy box that closes it.
inline const char* const kPreMatchBusy = " 网络繁忙,请您重试... ";
inline ReplyNotices preMatchNotices() {
    return noticesWith(" 网络繁忙,请重试! ", " 服务器已重新启动,即将退到登录界面,本次通信失败! ", " 您的账号已在别的地点登陆! ");
}

}  // namespace battle::texts
