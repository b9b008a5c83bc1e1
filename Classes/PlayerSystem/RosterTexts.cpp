/*
 * Supplies shared wording; the failure table is built on the first call and then handed out by
 * reference.
 */
#include "PlayerSystem/RosterTexts.h"

namespace roster {

const char* const kBusyText = "网络繁忙,请您重试... ";

const std::map<int, std::string>& commandFailureTexts() {
    static const std::map<int, std::string> texts = {
        {1, kBusyText}, {2, kBusyText}, {3, "金币不足 "}, {4, "已经达到最大数量位置 "}};
    return texts;
}

ReplyNotices pageNotices() {
    return noticesWith("网络繁忙,请重试 ", "服务器已重新启动,本次通信失败,请重新登陆 ", "您的账号已在别的地点登陆 ");
}

}  // namespace roster
