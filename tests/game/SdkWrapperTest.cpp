// The channel SDK wrapper over the plug-in stand-ins: what it configures, what it asks the
// plug-ins, and how their results (delivered on a later frame) reach the player state.
#include "GameFixture.h"
#include "MyPurchase.h"
#include "PluginManager.h"
#include "PluginTestControl.h"
#include "SdkBack.h"
#include "UserDefault.h"

using plugin::ParamMap;
using plugin::PluginKind;
using plugin::PluginTestControl;

namespace {

const char* const kUser = "UserQH360";
const char* const kIAP = "IAPOnlineQH360";

// The wrapper is a singleton, so each test must start and end without one. Purging comes before
// the reset because it unloads the plug-ins, which itself adds calls to the record. The reset then
// leaves an empty record, and tests can compare whole call lists.
class SdkWrapperTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        MyPurchase::purgePurchase();
        PluginTestControl::reset();
    }
    void TearDown() override {
        MyPurchase::purgePurchase();
        PluginTestControl::reset();
        GameTest::TearDown();
    }

    MyPurchase* sdk() { return MyPurchase::sharedPurchase(); }

    // Loads the plug-ins and starts the log afresh.
    void load() {
        // Loading logs two lines of its own. Clearing them lets the tests compare the whole log
        // with what their later calls write.
        sdk()->loadPlugin();
        eng::LogCapture::shared().clear();
    }

    // Runs `fn` inside the input phase of the next frame, as a button handler would.
    void inFrame(std::function<void()> fn) {
        // A result asked for inside a frame is still pending when inFrame returns and arrives with
        // the next advanceFrames(1). A call made directly from the test body gets its result in
        // the first frame advanced after it.
        eng::Director::shared()->queueInput(std::move(fn));
        eng::TestHost::advanceFrames(1);
    }

    static const std::vector<std::string>& log() { return eng::LogCapture::shared().lines(); }

    // Matches any part of a line, so a message embedded in longer text is found too. An empty text
    // would match the first line of any log that has one.
    static bool logMentions(const std::string& text) {
        for (const auto& l : log())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

// The whole call lists are compared, so the order counts as well: the user plug-in gets its
// developer info before the debug mode, the purchase plug-in the other way round, and both get
// their listener last.
TEST_F(SdkWrapperTest, LoadingConfiguresBothPluginsWithDebugOutputOff) {
    sdk()->loadPlugin();
    ASSERT_NE(sdk()->getUserQH360(), nullptr);
    ASSERT_NE(sdk()->getIAPQH360(), nullptr);
    EXPECT_EQ(sdk()->getUserQH360()->getPluginName(), kUser);
    EXPECT_EQ(sdk()->getIAPQH360()->getPluginName(), kIAP);

    const ParamMap* user = PluginTestControl::developerInfo(kUser);
    const ParamMap* iap = PluginTestControl::developerInfo(kIAP);
    // developerInfo gives null for a plug-in that was not configured, so both pointers are checked
    // before they are dereferenced.
    ASSERT_TRUE(user && iap);
    EXPECT_EQ(*user, (ParamMap{{"QHAppName", "HelloPlugins"},
                               {"QHExchangeRate", "1"},
                               {"LoginUrl", "https://login.courtside.example/QiHoo/QiHooLogin.ashx?code="}}));
    // The purchase plug-in gets the same first two entries but no LoginUrl.
    EXPECT_EQ(*iap, (ParamMap{{"QHAppName", "HelloPlugins"}, {"QHExchangeRate", "1"}}));
    EXPECT_EQ(PluginTestControl::debugMode(kUser), 0);
    EXPECT_EQ(PluginTestControl::debugMode(kIAP), 0);
    EXPECT_EQ(PluginTestControl::callNames(kUser),
              (std::vector<std::string>{"loadPlugin", "configDeveloperInfo", "setDebugMode", "setActionListener"}));
    EXPECT_EQ(PluginTestControl::callNames(kIAP),
              (std::vector<std::string>{"loadPlugin", "setDebugMode", "configDeveloperInfo", "setResultListener"}));
    EXPECT_NE(sdk()->getUserQH360()->getActionListener(), nullptr);
    EXPECT_NE(sdk()->getIAPQH360()->getResultListener(), nullptr);
    // Only the purchase plug-in's loading is logged. A line added for the user plug-in would fail
    // this exact comparison.
    EXPECT_EQ(log(), (std::vector<std::string>{"load PLUGIN_IAP_QH360 begin", "load PLUGIN_IAP_QH360 end"}));
}

TEST_F(SdkWrapperTest, WebHostAndDebugModeComeFromTheSettings) {
    struct Row {
        const char* host;  // null: not set
        // Trailing slashes are dropped from the host before the path is joined, so hosts ending in
        // none, one or two slashes all give a single slash before QiHoo. A port such as 8443 is
        // kept.
        const char* url;
    } rows[] = {
        {nullptr, "https://login.courtside.example/QiHoo/QiHooLogin.ashx?code="},
        {"https://sdk.example.org", "https://sdk.example.org/QiHoo/QiHooLogin.ashx?code="},
        {"https://sdk.example.org:8443/", "https://sdk.example.org:8443/QiHoo/QiHooLogin.ashx?code="},
        {"https://sdk.example.org//", "https://sdk.example.org/QiHoo/QiHooLogin.ashx?code="},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.host ? r.host : "(default)");
        // The settings take effect in loadPlugin, so each row needs a new wrapper, and the key is
        // removed so that the previous row's host cannot carry over.
        MyPurchase::purgePurchase();
        PluginTestControl::reset();
        eng::UserDefault::shared().removeKey(MyPurchase::kWebHostKey);
        if (r.host) eng::UserDefault::shared().setStringForKey(MyPurchase::kWebHostKey, r.host);
        sdk()->loadPlugin();
        const ParamMap* user = PluginTestControl::developerInfo(kUser);
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(user->at("LoginUrl"), r.url);
    }

    MyPurchase::purgePurchase();
    PluginTestControl::reset();
    // Written before loadPlugin, which passes it on to both plug-ins. Left unset, it gives them 0.
    eng::UserDefault::shared().setBoolForKey(MyPurchase::kDebugModeKey, true);
    sdk()->loadPlugin();
    EXPECT_EQ(PluginTestControl::debugMode(kUser), 1);
    EXPECT_EQ(PluginTestControl::debugMode(kIAP), 1);
}

// A plug-in found under the right name but of the wrong kind is treated like a missing one: the
// getter returns null and the plug-in is not configured. Later calls must then log and return
// without touching it.
TEST_F(SdkWrapperTest, PluginsMissingOrOfAnotherKindAreNotKeptAndEveryCallOnlyLogs) {
    struct Row {
        const char* what;
        std::map<std::string, PluginKind> installed;
    } rows[] = {
        {"none installed", {}},
        {"kinds swapped", {{kUser, PluginKind::IAP}, {kIAP, PluginKind::User}}},
        {"analytics under both names", {{kUser, PluginKind::Analytics}, {kIAP, PluginKind::Analytics}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        MyPurchase::purgePurchase();
        PluginTestControl::reset();
        PluginTestControl::setInstalled(r.installed);
        // This is a trap: if loginByMode reached a plug-in, the login id would become "never"
        // instead of staying empty.
        PluginTestControl::queueLoginResult(kUser, plugin::kLoginSuccess, "never");
        sdk()->loadPlugin();
        EXPECT_EQ(sdk()->getUserQH360(), nullptr);
        EXPECT_EQ(sdk()->getIAPQH360(), nullptr);
        EXPECT_EQ(PluginTestControl::developerInfo(kUser), nullptr);
        EXPECT_EQ(PluginTestControl::developerInfo(kIAP), nullptr);
        // -1 means the debug mode was not set at all, unlike the 0 that a configured plug-in gets
        // for off.
        EXPECT_EQ(PluginTestControl::debugMode(kUser), -1);

        eng::LogCapture::shared().clear();
        // Taken after loading, so the comparison below judges the five wrapper calls alone.
        size_t callsBefore = PluginTestControl::calls().size();
        sdk()->loginByMode();
        sdk()->logoutByMode();
        sdk()->payByMode({{"productName", "金币"}, {"productPrice", "6"}});
        sdk()->switchAccount();
        sdk()->showGongGao();
        // A result needs one frame to arrive, so two frames would show a stray one.
        eng::TestHost::advanceFrames(2);
        EXPECT_EQ(PluginTestControl::calls().size(), callsBefore);
        EXPECT_EQ(PluginTestControl::pendingResults(), 0u);
        EXPECT_EQ(global_strLoginID, "");
        // The begin and end lines are written even without a plug-in, with no version between
        // them. payByMode stops after its first line, since the second belongs to a purchase
        // plug-in that is there.
        EXPECT_EQ(log(), (std::vector<std::string>{
                             "MyPurchase::loginByMode===============",
                             "MyPurchase::logoutByMode===============",
                             "============chongzhi",
                             "m_pUserQH360->getPluginVersion() begin",
                             "m_pUserQH360->getPluginVersion() end",
                             "m_pUserQH360->getSDKVersion() begin",
                             "m_pUserQH360->getSDKVersion() end",
                         }));
    }
}

// The result code does not change where the message goes: success, cancel, failure and logout all
// put their text in global_strLoginID. The id alone therefore does not tell a login from a
// failure, for example when it holds "login-failed-network-13".
TEST_F(SdkWrapperTest, EveryUserResultReachesTheLoginIdOnTheFrameAfterTheCallAndIsNeverLogged) {
    struct Row {
        const char* what;
        bool logout;
        int code;
        const char* msg;
    } rows[] = {
        {"login success", false, plugin::kLoginSuccess, "{\"code\":\"auth-7f3a9c\",\"uid\":\"360-1001\"}"},
        {"login cancelled", false, plugin::kLoginCancel, "login-cancelled-by-player"},
        {"login failed", false, plugin::kLoginFail, "login-failed-network-13"},
        {"logout", true, plugin::kLogoutSuccess, "logout-done-xyz"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        MyPurchase::purgePurchase();
        PluginTestControl::reset();
        PluginTestControl::setVersions(kUser, "2.0.1", "SDK-4.4.0");
        // The previous row left its message here, which would fail the check that nothing arrives
        // within the frame of the call.
        global_strLoginID = "";
        load();
        if (r.logout) PluginTestControl::queueLogoutResult(kUser, r.code, r.msg);
        else PluginTestControl::queueLoginResult(kUser, r.code, r.msg);

        inFrame([&] {
            if (r.logout) sdk()->logoutByMode();
            else sdk()->loginByMode();
        });
        // Not within the frame of the call.
        EXPECT_EQ(global_strLoginID, "");
        // One pending result together with the empty id shows that the answer exists but has not
        // been delivered yet.
        EXPECT_EQ(PluginTestControl::pendingResults(), 1u);

        eng::TestHost::advanceFrames(1);
        EXPECT_EQ(global_strLoginID, r.msg);
        EXPECT_EQ(PluginTestControl::pendingResults(), 0u);
        // Apart from the first line, which names the call, the expected log is the same for every
        // code, so it gives away neither the message nor the outcome.
        EXPECT_EQ(log(), (std::vector<std::string>{
                             r.logout ? "MyPurchase::logoutByMode===============" : "MyPurchase::loginByMode===============",
                             "m_pUserQH360->getSDKVersion() begin",
                             "SDK-4.4.0",
                             "m_pUserQH360->getSDKVersion() end",
                         }));
        // The message can carry an account's code and uid, so it must not appear even as part of a
        // line.
        EXPECT_FALSE(logMentions(r.msg));
    }
}

// Queued results are used in order, one for each login call: the cancel text arrives first and the
// success text then replaces it. The third result comes without any call from the wrapper and
// takes the same path.
TEST_F(SdkWrapperTest, ALaterResultOverwritesTheLoginId) {
    load();
    PluginTestControl::queueLoginResult(kUser, plugin::kLoginCancel, "first");
    PluginTestControl::queueLoginResult(kUser, plugin::kLoginSuccess, "second");
    sdk()->loginByMode();
    eng::TestHost::advanceFrames(1);
    EXPECT_EQ(global_strLoginID, "first");
    sdk()->loginByMode();
    eng::TestHost::advanceFrames(1);
    EXPECT_EQ(global_strLoginID, "second");
    // A result the SDK sends on its own (its own menu's logout) lands the same way.
    PluginTestControl::sendActionResult(kUser, plugin::kLogoutSuccess, "");
    eng::TestHost::advanceFrames(1);
    // An empty message is stored like any other, so it clears the "second" left by the login
    // before.
    EXPECT_EQ(global_strLoginID, "");
}

// The product map must reach the plug-in unchanged, while the reply is reduced to its length in
// the log, because it carries the order number.
TEST_F(SdkWrapperTest, PaymentPassesTheProductInfoAndLogsOnlyTheResultLength) {
    const ParamMap product = {
        {"productName", "60金币"},      {"productPrice", "6"},
        {"productDesc", "60 gold"},     {"QHProductID", "gold60"},
        {"QHNotifyUri", "https://pay.courtside.example/notify"},
        {"QHUserName", "球队经理"},      {"QHAppUserID", "360-1001"},
        {"QHAppOrderID", "ORD-20260101-0042"},
    };
    const std::string result = "{\"order\":\"ORD-20260101-0042\",\"status\":\"paid\"}";
    load();
    PluginTestControl::queuePayResult(kIAP, plugin::kPaySuccess, result);
    inFrame([&] { sdk()->payByMode(product); });
    // Both lines are written during the call. The result's line is still absent because delivery
    // waits for the next frame.
    EXPECT_EQ(log(), (std::vector<std::string>{"============chongzhi", "==========pIAP->payForProduct(info)"}));
    // The record covers both plug-ins, so this also shows that no other call followed
    // payForProduct.
    const auto& last = PluginTestControl::calls().back();
    EXPECT_EQ(last.plugin, kIAP);
    EXPECT_EQ(last.call, "payForProduct");
    EXPECT_EQ(last.args, product);

    eng::TestHost::advanceFrames(1);
    // The reply above has 45 characters, so the line ends in 45 and says nothing of its content.
    EXPECT_EQ(log().back(), "CSdkBack::PayBack msg length == " + std::to_string(result.size()));
    EXPECT_FALSE(logMentions("ORD-20260101-0042"));
    EXPECT_EQ(global_strLoginID, "");  // a pay result is no login result

    // Without the purchase plug-in nothing is asked and nothing comes back.
    MyPurchase::purgePurchase();
    PluginTestControl::reset();
    // Only the purchase plug-in is taken away. It must go before load(), which is when the wrapper
    // looks it up.
    PluginTestControl::uninstall(kIAP);
    load();
    size_t before = PluginTestControl::calls().size();
    sdk()->payByMode(product);
    eng::TestHost::advanceFrames(2);
    EXPECT_EQ(PluginTestControl::calls().size(), before);
    // The second line is absent because payByMode writes it only when it has a plug-in to ask.
    EXPECT_EQ(log(), (std::vector<std::string>{"============chongzhi"}));
}

// Neither call changes the account. The test logs in first, so that a logout or a new login made
// by either of them would show in the login state, the id or the pending results.
TEST_F(SdkWrapperTest, SwitchAccountAndShowGongGaoOnlyLogTheVersions) {
    PluginTestControl::setVersions(kUser, "2.0.1", "SDK-4.4.0");
    load();
    PluginTestControl::queueLoginResult(kUser, plugin::kLoginSuccess, "logged-in");
    sdk()->loginByMode();
    eng::TestHost::advanceFrames(1);
    ASSERT_TRUE(sdk()->getUserQH360()->isLogined());
    eng::LogCapture::shared().clear();
    size_t before = PluginTestControl::calls().size();

    sdk()->switchAccount();
    sdk()->showGongGao();
    eng::TestHost::advanceFrames(2);
    EXPECT_EQ(log(), (std::vector<std::string>{
                         "m_pUserQH360->getPluginVersion() begin",
                         "2.0.1",
                         "m_pUserQH360->getPluginVersion() end",
                         "m_pUserQH360->getSDKVersion() begin",
                         "SDK-4.4.0",
                         "m_pUserQH360->getSDKVersion() end",
                     }));
    std::vector<std::string> asked;
    // Collects the names of the calls made since `before`, leaving out those from loading and
    // login. Between them the two wrapper calls ask for two versions and nothing else.
    for (size_t i = before; i < PluginTestControl::calls().size(); ++i) asked.push_back(PluginTestControl::calls()[i].call);
    EXPECT_EQ(asked, (std::vector<std::string>{"getPluginVersion", "getSDKVersion"}));
    EXPECT_EQ(global_strLoginID, "logged-in");
    EXPECT_TRUE(sdk()->getUserQH360()->isLogined());
    EXPECT_EQ(PluginTestControl::pendingResults(), 0u);
}

TEST_F(SdkWrapperTest, UnloadingDropsBothPluginsAndTheirResultsStillOnTheWay) {
    load();
    PluginTestControl::queueLoginResult(kUser, plugin::kLoginSuccess, "too-late");
    sdk()->loginByMode();
    // No frame has run since loginByMode, so its result is still on the way when the plug-ins go.
    // It must be dropped, not delivered to an unloaded plug-in's listener.
    sdk()->unloadPlugin();
    EXPECT_EQ(sdk()->getUserQH360(), nullptr);
    EXPECT_EQ(sdk()->getIAPQH360(), nullptr);
    EXPECT_EQ(plugin::PluginManager::findLoaded(kUser), nullptr);
    EXPECT_EQ(plugin::PluginManager::findLoaded(kIAP), nullptr);
    EXPECT_EQ(PluginTestControl::callNames(kUser).back(), "unloadPlugin");
    EXPECT_EQ(PluginTestControl::callNames(kIAP).back(), "unloadPlugin");
    eng::TestHost::advanceFrames(2);
    EXPECT_EQ(global_strLoginID, "");

    // With both pointers null, a second unload and a login must add nothing to the record.
    size_t before = PluginTestControl::calls().size();
    sdk()->unloadPlugin();  // again: nothing left to unload
    sdk()->loginByMode();
    EXPECT_EQ(PluginTestControl::calls().size(), before);

    // Loading again after an unload gives working plug-ins.
    sdk()->loadPlugin();
    // The same wrapper is used again without a purge, so unloading must leave it fit for another
    // loadPlugin.
    PluginTestControl::queueLoginResult(kUser, plugin::kLoginSuccess, "again");
    sdk()->loginByMode();
    eng::TestHost::advanceFrames(1);
    EXPECT_EQ(global_strLoginID, "again");
}

// Purging unloads the plug-ins as unloadPlugin does, and the next sharedPurchase call builds a
// wrapper that holds none until it loads them. The test looks at those null plug-ins instead of
// comparing addresses, since a new object may be placed where the old one was. `first` is not used
// after the purge.
TEST_F(SdkWrapperTest, PurgingMakesAFreshWrapperAndEndsTheFramework) {
    load();
    MyPurchase* first = sdk();
    EXPECT_EQ(MyPurchase::sharedPurchase(), first);
    MyPurchase::purgePurchase();
    EXPECT_EQ(plugin::PluginManager::findLoaded(kUser), nullptr);
    EXPECT_EQ(PluginTestControl::callNames(kUser).back(), "unloadPlugin");
    MyPurchase* second = sdk();
    EXPECT_EQ(second->getUserQH360(), nullptr);
    EXPECT_EQ(second->getIAPQH360(), nullptr);
}

}  // namespace
