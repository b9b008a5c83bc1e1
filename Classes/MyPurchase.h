#pragma once
// The channel SDK wrapper: loads the 360 user and purchase plug-ins at launch and offers login,
// logout and payment to the screens. Results come back on a later frame through the two
// listeners below and end in CSdkBack.
#include "PluginProtocol.h"
#include "ProtocolIAP.h"
#include "ProtocolUser.h"
#include <string>

namespace plugin {
class ProtocolAnalytics;
}

// Pay results: handed to CSdkBack::PayBack whatever the code.
class MyPurchaseResult : public plugin::PayResultListener {
public:
    void onPayResult(int code, const char* msg, const plugin::ParamMap& info) override;
};

// Login and logout results: the message goes to CSdkBack::LoginBack whatever the code (the
// login screen reads the text; the account server decides).
class MyUserActionResult : public plugin::ActionListener {
public:
    void onActionResult(plugin::ProtocolUser* pPlugin, int code, const char* msg) override;
};

class MyPurchase {
public:
    static MyPurchase* sharedPurchase();
    // Destroys the wrapper (unloading its plug-ins) and ends the plug-in framework.
    static void purgePurchase();

    // Stored-settings keys read by loadPlugin. The web host carries its scheme, so the SDK's
    // login code never has to travel in clear; the plug-ins' debug output may carry account and
    // order data, so it stays off unless switched on.
    static constexpr const char* kWebHostKey = "sdk_web_host";
    static constexpr const char* kDefaultWebHost = "https://login.courtside.example";
    static constexpr const char* kDebugModeKey = "sdk_debug_mode";
    static constexpr const char* kLoginPath = "/QiHoo/QiHooLogin.ashx?code=";
    // The web host setting without trailing slashes, followed by the login path.
    static std::string loginUrl();

    void loadPlugin();
    void unloadPlugin();

    void loginByMode();
    void logoutByMode();
    // Only logs the user plug-in's version; the account change is the caller's.
    void switchAccount();
    // Only logs the user plug-in's SDK version.
    void showGongGao();
    void payByMode(const plugin::ParamMap& info);
    int Analytics(int n) { return n; }

    // The loaded 360 plug-ins, null when not loaded.
    plugin::ProtocolUser* getUserQH360() const { return m_pUserQH360; }
    plugin::ProtocolIAP* getIAPQH360() const { return m_pIAPQH360; }

    virtual ~MyPurchase();

private:
    MyPurchase() = default;
    MyPurchase(const MyPurchase&) = delete;
    MyPurchase& operator=(const MyPurchase&) = delete;

    // Unloads the slot's plug-in by its name and clears the member.
    template <class P>
    static void unloadOne(P*& member, const char* name);

    // Channels this build does not load; kept so unloading covers every slot.
    plugin::ProtocolIAP* m_pIAPAlipay = nullptr;
    plugin::ProtocolIAP* m_pIAPNd91 = nullptr;
    plugin::ProtocolUser* m_pUserNd91 = nullptr;
    plugin::ProtocolIAP* m_pIAPQH360 = nullptr;
    plugin::ProtocolUser* m_pUserQH360 = nullptr;
    plugin::ProtocolIAP* m_pIAPBaidu = nullptr;
    plugin::ProtocolUser* m_pUserBaidu = nullptr;
    plugin::ProtocolIAP* m_pIAPLewan = nullptr;
    plugin::ProtocolUser* m_pUserLewan = nullptr;
    plugin::ProtocolAnalytics* m_pAnalytics = nullptr;
    MyPurchaseResult* m_pRetListener = nullptr;
    MyUserActionResult* m_pUserListener = nullptr;
};
