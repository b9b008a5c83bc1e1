#pragma once
// User (account) plug-in: login and logout, results through an action listener.
#include "PluginProtocol.h"

namespace plugin {

enum UserResultCode : int {
    kLoginSuccess = 0,
    kLoginFail = 1,
    kLoginCancel = 2,
    kLogoutSuccess = 3,
    kLogoutFail = 4,
};

class ProtocolUser;
namespace detail {
struct Delivery;
}

class ActionListener {
public:
    virtual ~ActionListener() = default;
    // On the main thread, on a frame after the call that caused it. `msg` is only valid for the call.
    virtual void onActionResult(ProtocolUser* plugin, int code, const char* msg) = 0;
};

class ProtocolUser : public PluginProtocol {
public:
    explicit ProtocolUser(std::string name) : PluginProtocol(std::move(name)) {}
    PluginKind getPluginKind() const override { return PluginKind::User; }

    virtual void login();
    virtual void logout();
    // True after a delivered login success, until a delivered logout success.
    bool isLogined() const { return m_logined; }

    void setActionListener(ActionListener* listener);
    ActionListener* getActionListener() const { return m_listener; }

private:
    friend struct detail::Delivery;
    ActionListener* m_listener = nullptr;
    bool m_logined = false;
};

} // namespace plugin
