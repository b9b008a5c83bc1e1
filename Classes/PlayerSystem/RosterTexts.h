#pragma once
// The words the roster page and the player information popup share for their commands'
// failures and the server's notices.
#include "ReplyHandler.h"
#include <map>
#include <string>

namespace roster {

extern const char* const kBusyText;  // "网络繁忙,请您重试... "
// "gbbif", "bcpf" and "abvf" by their number.
const std::map<int, std::string>& commandFailureTexts();
// "perr", "restart" and "tonly" in these pages' wording.
ReplyNotices pageNotices();

}  // namespace roster
