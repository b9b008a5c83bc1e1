/*
 * Passes a login message on through a global string, with null stored as empty, and logs a pay
 * message's length.
 */
#include "SdkBack.h"
#include "Log.h"
#include "PlayerState.h"
#include <cstring>

CSdkBack* CSdkBack::sharedSdkBack() {
    static CSdkBack s_sdkBack;
    return &s_sdkBack;
}

void CSdkBack::LoginBack(const char* msg) { global_strLoginID = msg ? msg : ""; }

void CSdkBack::PayBack(const char* msg) {
    eng::log("CSdkBack::PayBack msg length == %zu", msg ? std::strlen(msg) : size_t(0));
}
