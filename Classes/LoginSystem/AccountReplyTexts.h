#pragma once
// What a login screen shows for the account server's failures and notices (empty: nothing).
#include <string>

struct AccountReplyTexts {
    std::string versionBusy;   // "vnf" code 1 (other codes show nothing)
    std::string loginRefused;  // "lisf", any code
    std::string perr;
    std::string restart;
};
