#pragma once
// The 360 channel's user and purchase plug-ins, as stand-ins.
#include "ProtocolIAP.h"
#include "ProtocolUser.h"

namespace plugin {

class UserQH360 : public ProtocolUser {
public:
    static constexpr const char* kName = "UserQH360";
    UserQH360() : ProtocolUser(kName) {}
};

class IAPOnlineQH360 : public ProtocolIAP {
public:
    static constexpr const char* kName = "IAPOnlineQH360";
    IAPOnlineQH360() : ProtocolIAP(kName) {}
};

} // namespace plugin
