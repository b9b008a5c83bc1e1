/*
 * Connects the game to the 360 user and purchase plug-ins. loadPlugin creates the listeners, loads
 * both plug-ins and configures them; until then login, logout and payment do nothing beyond
 * logging, because their pointers are null. Results arrive at the two listeners, which pass the
 * message on to CSdkBack. At shutdown the plug-ins go first, then the listeners, and the framework
 * last.
 */
#include "MyPurchase.h"
#include "Log.h"
#include "PluginManager.h"
#include "ProtocolAnalytics.h"
#include "SdkBack.h"
#include "UserDefault.h"

using plugin::ParamMap;
using plugin::PluginManager;
using plugin::ProtocolIAP;
using plugin::ProtocolUser;

namespace {

MyPurchase* s_pPurchase = nullptr;

const char* const kUserQH360 = "UserQH360";
const char* const kIAPOnlineQH360 = "IAPOnlineQH360";

bool debugModeSetting() { return eng::UserDefault::shared().getBoolForKey(MyPurchase::kDebugModeKey, false); }

} // namespace

void MyPurchaseResult::onPayResult(int code, const char* msg, const ParamMap& info) {
    CSdkBack::sharedSdkBack()->PayBack(msg);
}

void MyUserActionResult::onActionResult(ProtocolUser* pPlugin, int code, const char* msg) {
    CSdkBack::sharedSdkBack()->LoginBack(msg);
    MyPurchase::sharedPurchase()->showGongGao();
}

MyPurchase* MyPurchase::sharedPurchase() {
    if (!s_pPurchase) s_pPurchase = new MyPurchase();
    return s_pPurchase;
}

// The destructor still unloads through PluginManager, so end() has to come after the delete. A
// later sharedPurchase() builds a new wrapper with nothing loaded until loadPlugin runs again.
void MyPurchase::purgePurchase() {
    delete s_pPurchase;
    s_pPurchase = nullptr;
    PluginManager::end();
}

MyPurchase::~MyPurchase() {
    // The plug-ins were given raw pointers to the listeners, so they are unloaded before the
    // listeners are deleted.
    unloadPlugin();
    delete m_pRetListener;
    delete m_pUserListener;
}

// The path brings its own leading slash, so a host ending in "//" loses both and the two parts
// join with exactly one.
std::string MyPurchase::loginUrl() {
    std::string host = eng::UserDefault::shared().getStringForKey(kWebHostKey, kDefaultWebHost);
    while (!host.empty() && host.back() == '/') host.pop_back();
    return host + kLoginPath;
}

void MyPurchase::loadPlugin() {
    // Listeners are kept across an unload and reused, so loading again does not leak the earlier
    // ones.
    if (!m_pRetListener) m_pRetListener = new MyPurchaseResult();
    if (!m_pUserListener) m_pUserListener = new MyUserActionResult();
    const bool debug = debugModeSetting();

    eng::log("load PLUGIN_IAP_QH360 begin");
    // Null when the plug-in is absent or is not a user plug-in. Its setup is then skipped and the
    // purchase plug-in is still tried.
    m_pUserQH360 = dynamic_cast<ProtocolUser*>(PluginManager::getInstance()->loadPlugin(kUserQH360));
    if (m_pUserQH360) {
        ParamMap userInfo;
        userInfo["QHAppName"] = "HelloPlugins";
        userInfo["QHExchangeRate"] = "1";
        userInfo["LoginUrl"] = loginUrl();
        m_pUserQH360->configDeveloperInfo(userInfo);
        m_pUserQH360->setDebugMode(debug);
        m_pUserQH360->setActionListener(m_pUserListener);
    }

    m_pIAPQH360 = dynamic_cast<ProtocolIAP*>(PluginManager::getInstance()->loadPlugin(kIAPOnlineQH360));
    if (m_pIAPQH360) {
        m_pIAPQH360->setDebugMode(debug);
        ParamMap iapInfo;
        iapInfo["QHAppName"] = "HelloPlugins";
        iapInfo["QHExchangeRate"] = "1";
        m_pIAPQH360->configDeveloperInfo(iapInfo);
        m_pIAPQH360->setResultListener(m_pRetListener);
    }
    eng::log("load PLUGIN_IAP_QH360 end");
}

// Takes the member by reference so that it is null before the plug-in goes. An empty slot returns
// at once, which lets the destructor call unloadPlugin again after an explicit unload.
template <class P>
void MyPurchase::unloadOne(P*& member, const char* name) {
    if (!member) return;
    member = nullptr;
    PluginManager::getInstance()->unloadPlugin(name);
}

void MyPurchase::unloadPlugin() {
    if (m_pAnalytics) {
        // The session is stopped while the plug-in still exists; after unloadOne the pointer is
        // gone.
        m_pAnalytics->stopSession();
        // Copied: unloading deletes the plug-in.
        std::string name = m_pAnalytics->getPluginName();
        unloadOne(m_pAnalytics, name.c_str());
    }
    unloadOne(m_pIAPAlipay, "IAPAlipay");
    unloadOne(m_pIAPNd91, "IAPNd91");
    unloadOne(m_pUserNd91, "UserNd91");
    unloadOne(m_pIAPQH360, kIAPOnlineQH360);
    unloadOne(m_pUserQH360, kUserQH360);
    unloadOne(m_pIAPBaidu, "IAPBaidu");
    unloadOne(m_pUserBaidu, "UserBaidu");
    unloadOne(m_pIAPLewan, "IAPLewan");
    unloadOne(m_pUserLewan, "UserLewan");
}

void MyPurchase::loginByMode() {
    eng::log("MyPurchase::loginByMode===============");
    // A missing plug-in means no login starts, and no result reaches the listener either.
    if (m_pUserQH360) m_pUserQH360->login();
}

void MyPurchase::logoutByMode() {
    eng::log("MyPurchase::logoutByMode===============");
    if (m_pUserQH360) m_pUserQH360->logout();
}

void MyPurchase::switchAccount() {
    eng::log("m_pUserQH360->getPluginVersion() begin");
    if (m_pUserQH360) eng::log("%s", m_pUserQH360->getPluginVersion().c_str());
    eng::log("m_pUserQH360->getPluginVersion() end");
}

void MyPurchase::showGongGao() {
    eng::log("m_pUserQH360->getSDKVersion() begin");
    if (m_pUserQH360) eng::log("%s", m_pUserQH360->getSDKVersion().c_str());
    eng::log("m_pUserQH360->getSDKVersion() end");
}

void MyPurchase::payByMode(const ParamMap& info) {
    eng::log("============chongzhi");
    if (!m_pIAPQH360) return;
    eng::log("==========pIAP->payForProduct(info)");
    // The plug-in gets a copy, so the caller's map stays unchanged whatever the call does with it.
    ParamMap product = info;
    m_pIAPQH360->payForProduct(product);
}
