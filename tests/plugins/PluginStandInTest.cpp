// The plug-in framework stand-in: loading by name and kind, records of what the game asked,
// and scripted results that arrive on a later frame through the engine's frame loop.
#include "PluginJniHelper.h"
#include "PluginManager.h"
#include "PluginTestControl.h"
#include "ProtocolAnalytics.h"
#include "QH360Plugins.h"
#include "Layer.h"
#include "Log.h"
#include "TestHost.h"
#include <gtest/gtest.h>

using namespace plugin;

namespace {

struct Delivered {
    std::string plugin;
    int code;
    std::string msg;
    ParamMap info;
    unsigned long frame;
};

// Keeps results in arrival order and stamps each with the current frame count, which is how the
// tests prove that nothing is answered inside the call.
class Listener : public ActionListener, public PayResultListener {
public:
    void onActionResult(ProtocolUser* p, int code, const char* msg) override {
        got.push_back({p->getPluginName(), code, msg, {}, eng::Director::shared()->frameCount()});
        // The result is stored before the hook runs, so a hook that logs in again does so with the
        // current result already in got.
        if (onAction) onAction(p);
    }
    void onPayResult(int code, const char* msg, const ParamMap& info) override {
        // This callback is not told which plug-in answered, so a fixed label stands in for the
        // name.
        got.push_back({"pay", code, msg, info, eng::Director::shared()->frameCount()});
    }
    std::vector<Delivered> got;
    std::function<void(ProtocolUser*)> onAction;
};

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::LogCapture::shared().setEcho(false);
        eng::TestHost::reset();
        eng::LogCapture::shared().clear();
        PluginTestControl::reset();
    }
    void TearDown() override {
        // The fixture's listener is still alive here. Resetting now unloads the plug-ins before
        // the object they point to is destroyed.
        PluginTestControl::reset();
        eng::TestHost::reset();
    }

    PluginManager* manager() { return PluginManager::getInstance(); }

    ProtocolUser* loadUser() {
        // The cast gives null both for a name that is not installed and for a plug-in of another
        // kind. Setting the listener is itself a recorded call, so it shows up in the call lists
        // that tests compare.
        auto* u = dynamic_cast<ProtocolUser*>(manager()->loadPlugin(UserQH360::kName));
        if (u) u->setActionListener(&listener);
        return u;
    }
    ProtocolIAP* loadIAP() {
        auto* p = dynamic_cast<ProtocolIAP*>(manager()->loadPlugin(IAPOnlineQH360::kName));
        if (p) p->setResultListener(&listener);
        return p;
    }

    Listener listener;
};

TEST_F(PluginTest, TheDefaultInstallationHasThe360UserAndPurchasePlugins) {
    PluginProtocol* user = manager()->loadPlugin("UserQH360");
    PluginProtocol* iap = manager()->loadPlugin("IAPOnlineQH360");
    ASSERT_NE(dynamic_cast<UserQH360*>(user), nullptr);
    ASSERT_NE(dynamic_cast<IAPOnlineQH360*>(iap), nullptr);
    EXPECT_EQ(user->getPluginKind(), PluginKind::User);
    EXPECT_EQ(iap->getPluginKind(), PluginKind::IAP);
    EXPECT_EQ(user->getPluginName(), "UserQH360");
    // Loading again gives the loaded object.
    EXPECT_EQ(manager()->loadPlugin("UserQH360"), user);
    // Names must match exactly, including case: "userqh360" is not found although "UserQH360" is
    // installed.
    for (const char* absent : {"UserNd91", "IAPAlipay", "userqh360", ""}) {
        SCOPED_TRACE(absent);
        EXPECT_EQ(manager()->loadPlugin(absent), nullptr);
    }
    EXPECT_EQ(manager()->loadPlugin(nullptr), nullptr);
}

// The class of the loaded object follows the kind it was installed with, not its name, so game
// code must check the cast and not just the pointer from loadPlugin.
TEST_F(PluginTest, AKindCheckRejectsAPluginOfAnotherKindUnderTheExpectedName) {
    PluginTestControl::setInstalled({{"UserQH360", PluginKind::IAP}, {"IAPOnlineQH360", PluginKind::Analytics},
                                     {"UserBaidu", PluginKind::User}});
    EXPECT_EQ(dynamic_cast<ProtocolUser*>(manager()->loadPlugin("UserQH360")), nullptr);
    EXPECT_NE(dynamic_cast<ProtocolIAP*>(manager()->loadPlugin("UserQH360")), nullptr);
    EXPECT_EQ(dynamic_cast<ProtocolIAP*>(manager()->loadPlugin("IAPOnlineQH360")), nullptr);
    EXPECT_NE(dynamic_cast<ProtocolAnalytics*>(manager()->loadPlugin("IAPOnlineQH360")), nullptr);
    auto* baidu = dynamic_cast<ProtocolUser*>(manager()->loadPlugin("UserBaidu"));
    ASSERT_NE(baidu, nullptr);
    EXPECT_EQ(baidu->getPluginName(), "UserBaidu");
}

TEST_F(PluginTest, UnloadingDestroysThePluginAndALaterLoadMakesANewOne) {
    PluginProtocol* first = manager()->loadPlugin("UserQH360");
    // Read before unloading, because first points to a destroyed object afterwards. Ids are
    // compared instead of pointers since a new object may get the old address.
    unsigned long firstId = first->instanceId();
    manager()->unloadPlugin("UserQH360");
    manager()->unloadPlugin("UserQH360");  // twice, and unknown names, are harmless
    manager()->unloadPlugin("NoSuchPlugin");
    manager()->unloadPlugin(nullptr);
    EXPECT_EQ(PluginManager::findLoaded("UserQH360"), nullptr);
    PluginProtocol* second = manager()->loadPlugin("UserQH360");
    EXPECT_NE(second->instanceId(), firstId);

    manager()->loadPlugin("IAPOnlineQH360");
    // Ends the manager with both plug-ins loaded, which must unload them. The last "unloadPlugin"
    // in the list below comes from here.
    PluginManager::end();
    EXPECT_EQ(PluginManager::findLoaded("UserQH360"), nullptr);
    EXPECT_EQ(PluginManager::findLoaded("IAPOnlineQH360"), nullptr);
    // Two loads and two unloads: the second unloadPlugin call above found nothing loaded and left
    // no record.
    EXPECT_EQ(PluginTestControl::callNames("UserQH360"),
              (std::vector<std::string>{"loadPlugin", "unloadPlugin", "loadPlugin", "unloadPlugin"}));

    PluginTestControl::uninstall("UserQH360");
    EXPECT_EQ(manager()->loadPlugin("UserQH360"), nullptr);
    PluginTestControl::install("UserQH360", PluginKind::User);
    EXPECT_NE(manager()->loadPlugin("UserQH360"), nullptr);
}

TEST_F(PluginTest, DeveloperInfoDebugModeAndEveryCallAreRecorded) {
    const ParamMap info = {{"QHAppName", "HelloPlugins"},
                           {"QHExchangeRate", "1"},
                           {"LoginUrl", "https://web.example/QiHoo/QiHooLogin.ashx?code="}};
    // Null and -1 mean never configured, which differs from an empty map and from debug mode
    // switched off, recorded as 0.
    EXPECT_EQ(PluginTestControl::developerInfo("UserQH360"), nullptr);
    EXPECT_EQ(PluginTestControl::debugMode("UserQH360"), -1);

    ProtocolUser* user = loadUser();
    user->configDeveloperInfo(info);
    user->setDebugMode(false);
    user->login();
    user->logout();
    EXPECT_EQ(user->getPluginVersion(), "1.0.0");
    PluginTestControl::setVersions("UserQH360", "2.1", "sdk-9");
    // A version set after loading takes effect on the loaded object. Both queries are recorded, so
    // getPluginVersion appears twice below.
    EXPECT_EQ(user->getPluginVersion(), "2.1");
    EXPECT_EQ(user->getSDKVersion(), "sdk-9");

    ASSERT_NE(PluginTestControl::developerInfo("UserQH360"), nullptr);
    EXPECT_EQ(*PluginTestControl::developerInfo("UserQH360"), info);
    EXPECT_EQ(PluginTestControl::debugMode("UserQH360"), 0);
    user->setDebugMode(true);
    EXPECT_EQ(PluginTestControl::debugMode("UserQH360"), 1);
    EXPECT_TRUE(user->isDebugMode());
    // The order is that of the calls. isDebugMode is missing because reading that flag leaves no
    // record.
    EXPECT_EQ(PluginTestControl::callNames("UserQH360"),
              (std::vector<std::string>{"loadPlugin", "setActionListener", "configDeveloperInfo", "setDebugMode",
                                        "login", "logout", "getPluginVersion", "getPluginVersion",
                                        "getSDKVersion", "setDebugMode"}));
    // Entry 2 is configDeveloperInfo, after loadPlugin and setActionListener; the index holds
    // because no other plug-in made a call.
    EXPECT_EQ(PluginTestControl::calls()[2].args, info);
    // Records outlive the plug-in.
    PluginManager::end();
    EXPECT_EQ(*PluginTestControl::developerInfo("UserQH360"), info);
}

TEST_F(PluginTest, LoginResultArrivesOnTheNextFrameNeverInsideTheCall) {
    ProtocolUser* user = loadUser();
    PluginTestControl::queueLoginResult("UserQH360", kLoginSuccess, "u42&t&p");
    eng::TestHost::advanceFrames(2);
    user->login();  // between frames 2 and 3
    EXPECT_TRUE(listener.got.empty());
    // The login turned the script into a waiting result, which is counted until a frame delivers
    // it.
    EXPECT_EQ(PluginTestControl::pendingResults(), 1u);
    eng::TestHost::advanceFrames(1);
    ASSERT_EQ(listener.got.size(), 1u);
    EXPECT_EQ(listener.got[0].plugin, "UserQH360");
    EXPECT_EQ(listener.got[0].code, kLoginSuccess);
    EXPECT_EQ(listener.got[0].msg, "u42&t&p");
    // Two frames had run before the login, so the next one is frame 3.
    EXPECT_EQ(listener.got[0].frame, 3u);
    EXPECT_TRUE(user->isLogined());
    EXPECT_EQ(PluginTestControl::pendingResults(), 0u);
    eng::TestHost::advanceFrames(3);
    // A result is delivered once: three more frames add nothing.
    EXPECT_EQ(listener.got.size(), 1u);
}

// The input handler logs in during frame 1 and is answered in frame 2. The timer logs in during
// frame 2 and is answered in frame 3. Scripts are used in the order they were queued, so the
// messages show which login each result belongs to.
TEST_F(PluginTest, ALoginMadeDuringAFrameIsAnsweredOnTheFollowingFrame) {
    ProtocolUser* user = loadUser();
    PluginTestControl::queueLoginResult("UserQH360", kLoginSuccess, "from-input");
    PluginTestControl::queueLoginResult("UserQH360", kLoginSuccess, "from-timer");
    auto* scene = eng::Scene::create();
    eng::Director::shared()->runWithScene(scene);
    std::vector<std::string> order;
    listener.onAction = [&](ProtocolUser*) { order.push_back("result"); };
    // A button handler runs in the frame's input step, a timer in its timer step: both come
    // before the frame's result delivery, and neither may be answered in that same frame.
    eng::Director::shared()->queueInput([&] { user->login(); });
    eng::TestHost::advanceFrames(1);
    EXPECT_TRUE(listener.got.empty());
    // Scheduled between frames 1 and 2 with no delay, so it fires in frame 2, the same frame that
    // delivers the first result.
    scene->scheduleOnce("login", [&](float) { order.push_back("timer"); user->login(); }, 0.0f);
    eng::TestHost::advanceFrames(1);
    ASSERT_EQ(listener.got.size(), 1u);
    EXPECT_EQ(listener.got[0].msg, "from-input");
    EXPECT_EQ(listener.got[0].frame, 2u);
    eng::TestHost::advanceFrames(1);
    ASSERT_EQ(listener.got.size(), 2u);
    EXPECT_EQ(listener.got[1].msg, "from-timer");
    EXPECT_EQ(listener.got[1].frame, 3u);
    // In frame 2 the timer runs before the delivery. Had its login been answered at once, two
    // results would have arrived in that frame and the size check of one would have failed.
    EXPECT_EQ(order, (std::vector<std::string>{"timer", "result", "result"}));
}

TEST_F(PluginTest, ALoginFromInsideTheListenerWaitsForTheNextFrame) {
    ProtocolUser* user = loadUser();
    PluginTestControl::queueLoginResult("UserQH360", kLoginFail, "User login failed");
    PluginTestControl::queueLoginResult("UserQH360", kLoginSuccess, "u1&x&p");
    listener.onAction = [](ProtocolUser* p) {
        // The retry happens while a delivery is under way, so the new result must not join the
        // batch being delivered. The condition ends the chain: after the second, successful result
        // the plug-in counts as logged in.
        if (!p->isLogined()) p->login();  // try again at once
    };
    user->login();
    eng::TestHost::advanceFrames(1);
    ASSERT_EQ(listener.got.size(), 1u);
    eng::TestHost::advanceFrames(1);
    ASSERT_EQ(listener.got.size(), 2u);
    EXPECT_EQ(listener.got[1].frame, listener.got[0].frame + 1);
    EXPECT_EQ(listener.got[1].msg, "u1&x&p");
}

TEST_F(PluginTest, FailedAndCancelledLoginsDeliverTheirCodeAndMessage) {
    ProtocolUser* user = loadUser();
    struct Row {
        int code;
        const char* msg;
        bool logined;
    } rows[] = {
        {kLoginFail, "User login failed", false},
        {kLoginCancel, "cancel", false},
        {kLoginSuccess, "u9&x&p", true},
    };
    // The scripts are queued up front and each login in the loop uses up one, so both loops must
    // walk the rows in the same order.
    for (const auto& r : rows) PluginTestControl::queueLoginResult("UserQH360", r.code, r.msg);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.msg);
        user->login();
        eng::TestHost::advanceFrames(1);
        ASSERT_FALSE(listener.got.empty());
        // got grows over the rows, so the newest entry is the one to check.
        EXPECT_EQ(listener.got.back().code, r.code);
        EXPECT_EQ(listener.got.back().msg, r.msg);
        EXPECT_EQ(user->isLogined(), r.logined);
    }
    PluginTestControl::queueLogoutResult("UserQH360", kLogoutSuccess, "");
    user->logout();
    eng::TestHost::advanceFrames(1);
    EXPECT_EQ(listener.got.back().code, kLogoutSuccess);
    // The last row left the user logged in; the delivered logout result is what clears it.
    EXPECT_FALSE(user->isLogined());
}

TEST_F(PluginTest, ACallWithNothingScriptedIsNeverAnswered) {
    ProtocolUser* user = loadUser();
    ProtocolIAP* iap = loadIAP();
    user->login();
    user->logout();
    iap->payForProduct({{"productName", "gold"}});
    // Thirty frames pass with no script queued, so a late answer to the three calls would show up.
    eng::TestHost::advanceFrames(30);
    EXPECT_TRUE(listener.got.empty());
    // A script queued later answers the next call, not the old one.
    PluginTestControl::queueLoginResult("UserQH360", kLoginSuccess, "late");
    // The earlier login was not kept waiting for a script. The new one stays queued until another
    // login asks for it.
    eng::TestHost::advanceFrames(2);
    EXPECT_TRUE(listener.got.empty());
}

TEST_F(PluginTest, PayResultsCarryTheProductInfoOfTheirPayment) {
    ProtocolIAP* iap = loadIAP();
    const ParamMap first = {{"productName", "60金币"}, {"productPrice", "6"}, {"QHAppOrderID", "A1"}};
    const ParamMap second = {{"productName", "月卡"}, {"productPrice", "30"}, {"QHAppOrderID", "A2"}};
    PluginTestControl::queuePayResult("IAPOnlineQH360", kPaySuccess, "ok");
    PluginTestControl::queuePayResult("IAPOnlineQH360", kPayCancel, "cancelled");
    // Three scripts for two payments: the third stays queued and is used by the payment made
    // without a listener at the end.
    PluginTestControl::queuePayResult("IAPOnlineQH360", kPayFail, "failed");
    iap->payForProduct(first);
    iap->payForProduct(second);
    EXPECT_TRUE(listener.got.empty());
    eng::TestHost::advanceFrames(1);
    // Both payments were made between frames, so one frame delivers both, in payment order and
    // each with its own product info.
    ASSERT_EQ(listener.got.size(), 2u);
    EXPECT_EQ(listener.got[0].code, kPaySuccess);
    EXPECT_EQ(listener.got[0].msg, "ok");
    EXPECT_EQ(listener.got[0].info, first);
    EXPECT_EQ(listener.got[1].code, kPayCancel);
    EXPECT_EQ(listener.got[1].info, second);
    EXPECT_EQ(PluginTestControl::calls().back().args, second);

    // Without a listener the result has nobody to go to.
    iap->setResultListener(nullptr);
    iap->payForProduct(first);
    eng::TestHost::advanceFrames(1);
    EXPECT_EQ(listener.got.size(), 2u);
    // The result was used up and dropped, not held back for a listener set later.
    EXPECT_EQ(PluginTestControl::pendingResults(), 0u);
}

TEST_F(PluginTest, AResultForAnUnloadedPluginIsDropped) {
    ProtocolUser* user = loadUser();
    PluginTestControl::queueLoginResult("UserQH360", kLoginSuccess, "stale");
    user->login();
    manager()->unloadPlugin("UserQH360");
    // The new object has the same name, a listener and perhaps the old address, so a result has to
    // be tied to the object that made the call and not to its name or pointer.
    loadUser();  // a new object, possibly at the same address
    eng::TestHost::advanceFrames(2);
    EXPECT_TRUE(listener.got.empty());
}

TEST_F(PluginTest, TheSdkCanSendAResultOfItsOwn) {
    loadUser();
    PluginTestControl::sendActionResult("UserQH360", kLogoutSuccess, "");
    // This plug-in is not loaded here and is not a user plug-in, so its result goes nowhere and
    // only the first one arrives.
    PluginTestControl::sendActionResult("IAPOnlineQH360", kLoginSuccess, "not a user plug-in");
    EXPECT_TRUE(listener.got.empty());
    // A result that answers no call still waits for a frame, like the others.
    eng::TestHost::advanceFrames(1);
    ASSERT_EQ(listener.got.size(), 1u);
    EXPECT_EQ(listener.got[0].code, kLogoutSuccess);
}

TEST_F(PluginTest, DebugModeLogsCallNamesButNeverAResultMessageOrProductInfo) {
    ProtocolUser* user = loadUser();
    ProtocolIAP* iap = loadIAP();
    user->setDebugMode(true);
    iap->setDebugMode(true);
    PluginTestControl::queueLoginResult("UserQH360", kLoginSuccess, "acct-7781&tok&secret-pw");
    PluginTestControl::queuePayResult("IAPOnlineQH360", kPaySuccess, "order-secret");
    user->login();
    iap->payForProduct({{"QHUserName", "player-name-secret"}});
    eng::TestHost::advanceFrames(1);
    // Both results have to be delivered first, so that the log checks cover the delivery as well
    // as the call.
    ASSERT_EQ(listener.got.size(), 2u);
    const auto& log = eng::LogCapture::shared();
    EXPECT_TRUE(log.contains("plugin UserQH360: login"));
    EXPECT_TRUE(log.contains("plugin IAPOnlineQH360: payForProduct"));
    for (const char* secret : {"acct-7781", "secret-pw", "order-secret", "player-name-secret"}) {
        SCOPED_TRACE(secret);
        // The messages and the product info carry account and order details, so the log may name
        // the call but not its contents.
        EXPECT_FALSE(log.contains(secret));
    }

    // Out of debug mode the stand-ins log nothing at all.
    eng::LogCapture::shared().clear();
    // The log was cleared before this switch, so switching debug mode off must not log either. The
    // purchase plug-in is still in debug mode but makes no call from here on.
    user->setDebugMode(false);
    PluginTestControl::queueLoginResult("UserQH360", kLoginSuccess, "x");
    user->login();
    eng::TestHost::advanceFrames(1);
    EXPECT_TRUE(eng::LogCapture::shared().lines().empty());
}

TEST_F(PluginTest, AnalyticsSessionsAreRecorded) {
    // The default installation has no analytics plug-in, so the test installs one; the reset in
    // TearDown removes it again.
    PluginTestControl::install("AnalyticsMain", PluginKind::Analytics);
    auto* a = dynamic_cast<ProtocolAnalytics*>(manager()->loadPlugin("AnalyticsMain"));
    ASSERT_NE(a, nullptr);
    a->startSession("key-1");
    EXPECT_TRUE(a->isSessionRunning());
    a->logEvent("match", {{"type", "14"}});
    a->stopSession();
    EXPECT_FALSE(a->isSessionRunning());
    // isSessionRunning is a plain query and leaves no entry between the start and the stop.
    EXPECT_EQ(PluginTestControl::callNames("AnalyticsMain"),
              (std::vector<std::string>{"loadPlugin", "startSession", "logEvent", "stopSession"}));
    // The session key is recorded as a parameter map under "appKey", in the entry right after
    // loadPlugin.
    EXPECT_EQ(PluginTestControl::calls()[1].args, (ParamMap{{"appKey", "key-1"}}));
}

TEST_F(PluginTest, ResetForgetsScriptsWaitingResultsRecordsAndInstallChanges) {
    ProtocolUser* user = loadUser();
    PluginTestControl::queueLoginResult("UserQH360", kLoginSuccess, "a");
    PluginTestControl::queueLoginResult("UserQH360", kLoginSuccess, "b");
    // Uses script "a", so the reset meets one waiting result and one script still queued.
    user->login();
    PluginTestControl::uninstall("IAPOnlineQH360");
    PluginTestControl::reset();
    EXPECT_EQ(PluginTestControl::pendingResults(), 0u);
    EXPECT_TRUE(PluginTestControl::calls().empty());
    // The reset has unloaded the plug-in, so user is a dangling pointer until loadUser sets it
    // again below.
    EXPECT_EQ(PluginManager::findLoaded("UserQH360"), nullptr);
    // Uninstalled above, so loading works only because the reset brought back the default
    // installation.
    EXPECT_NE(manager()->loadPlugin("IAPOnlineQH360"), nullptr);
    user = loadUser();
    user->login();  // the script "b" is gone too
    eng::TestHost::advanceFrames(2);
    EXPECT_TRUE(listener.got.empty());
}

TEST(PluginJniHelperTest, KeepsTheVmItIsGiven) {
    // A made-up address is enough because the helper only stores and returns the pointer here;
    // nothing may call through it. The test ends by setting null, so the fake VM does not stay
    // behind.
    JavaVM* vm = reinterpret_cast<JavaVM*>(0x1234);
    PluginJniHelper::setJavaVM(vm);
    EXPECT_EQ(PluginJniHelper::getJavaVM(), vm);
    PluginJniHelper::setJavaVM(nullptr);
    EXPECT_EQ(PluginJniHelper::getJavaVM(), nullptr);
}

} // namespace
