// The bridge against a full host: every call reaches the host's static method by its name and
// signature with its arguments, and results come back.
#include "JvmHost.h"
#include "TCPSocketBridge.h"
#include "Containers.h"
#include "Log.h"
#include "Ref.h"
#include "TestHost.h"
#include <functional>
#include <thread>

using namespace hosttest;

namespace {

// One row of the table below. `what` only labels a failure through SCOPED_TRACE, `call` makes one
// bridge call, and `expected` is the single host call it must lead to.
struct VoidRow {
    const char* what;
    std::function<void()> call;
    HostCall expected;
};

// Non-ASCII text inside the BMP, so the pay row also checks that multi-byte UTF-8 reaches Java
// unchanged. kEmoji covers the harder case.
const char* const kMonthCard = "月卡·30元";
const char* const kEmoji = "金币💰";  // outside the BMP: a surrogate pair in Java

class BridgeTest : public HostTest {};

TEST_F(BridgeTest, EveryVoidCallReachesItsHostMethodWithItsArguments) {
    // Expected arguments are a type tag and a value: S: for text, I: for an int, F: for a float. A
    // bool crosses as an int, so true is expected as "I:1", and 30.0f is expected as "F:30.0".
    const VoidRow rows[] = {
        {"update true", [] { TCPSocketUpdateVerion(true); }, {"GameActivity.updateVerion", {"I:1"}}},
        {"update false", [] { TCPSocketUpdateVerion(false); }, {"GameActivity.updateVerion", {"I:0"}}},
        {"lottery page", [] { TCPSocketCaiBao(); }, {"GameActivity.caibao", {}}},
        {"exit", [] { ExitGame(); }, {"GameActivity.ExitGame", {}}},
        {"360 login", [] { sdk_Login360(); }, {"GameActivity.accountLogin360", {}}},
        {"360 pay",
         [] { sdk_TCPSocketPay360(kMonthCard, "desc", "QH-7", 30.0f); },
         {"GameActivity.pay360", {std::string("S:") + kMonthCard, "S:desc", "S:QH-7", "F:30.0"}}},
        {"Baidu login", [] { sdk_LoginBaiDu(); }, {"GameActivity.accountLoginBaiDu", {}}},
        {"Baidu pay",
         [] { sdk_TCPSocketPayBaiDu("a", "b", "c", 0.1f); },
         {"GameActivity.payBaiDu", {"S:a", "S:b", "S:c", "F:0.1"}}},
        {"91 tool bar on", [] { sdk_Nd91ToolBar(true); }, {"GameActivity.NdToolBarType", {"I:1"}}},
        {"91 tool bar off", [] { sdk_Nd91ToolBar(false); }, {"GameActivity.NdToolBarType", {"I:0"}}},
        {"91 login", [] { sdk_NdLogin(); }, {"Nd91Channel.accountLogin", {}}},
        {"91 logout", [] { sdk_NdOutLogin(); }, {"Nd91Channel.accountOutLogin", {}}},
        {"91 user info", [] { sdk_NdShowUserInfo(); }, {"Nd91Channel.Show91UserInfo", {}}},
        {"91 pay",
         [] { sdk_Nd91Pay("x", "y", "z", 1234.56f, 7); },
         {"Nd91Channel.pay91", {"S:x", "S:y", "S:z", "F:1234.56", "I:7"}}},
        {"91 feedback", [] { sdk_Nd91Feedback(); }, {"Nd91Channel.Nd91Feedback", {}}},
        {"91 forum", [] { sdk_Nd91AppBBS(); }, {"Nd91Channel.Nd91AppBBS", {}}},
        {"91 back", [] { sdk_Nd91Back(); }, {"Nd91Channel.Nd91Back", {}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        row.call();
        // Comparing with a list of exactly one catches a call that is missing, doubled or sent to
        // the wrong method. take() also has to empty the record, or the next row would see this
        // row's call again.
        EXPECT_EQ(Recorder::take(), (std::vector<HostCall>{row.expected}));
    }
}

TEST_F(BridgeTest, BridgeMethodsReachTheSameHostMethodsAsTheFreeFunctions) {
    g_pTCPSocket->UpdateVerion(false);
    g_pTCPSocket->PhonePay360("a", "b", "c", 2.5f);
    // The count is negative here to show that the int keeps its sign on the way to Java.
    g_pTCPSocket->Send91Pay("a", "b", "c", 2.5f, -1);
    EXPECT_EQ(Recorder::take(), (std::vector<HostCall>{
                                    {"GameActivity.updateVerion", {"I:0"}},
                                    {"GameActivity.pay360", {"S:a", "S:b", "S:c", "F:2.5"}},
                                    {"Nd91Channel.pay91", {"S:a", "S:b", "S:c", "F:2.5", "I:-1"}},
                                }));
}

TEST_F(BridgeTest, WebPageCallPassesTheAddressAndReturnsTheHostsInt) {
    // Neither 7 nor -3 is the 0 that a failed call gives, so both prove that the host's own result
    // came back.
    Recorder::setNumber("GameActivity.OpenWebUrl", 7);
    EXPECT_EQ(TCPSocketGoUrl("https://example.org/活动?a=1&b=2"), 7);
    Recorder::setNumber("GameActivity.OpenWebUrl", -3);
    EXPECT_EQ(g_pTCPSocket->GoUrl("x"), -3);
    EXPECT_EQ(Recorder::take(), (std::vector<HostCall>{
                                    {"GameActivity.OpenWebUrl", {"S:https://example.org/活动?a=1&b=2"}},
                                    {"GameActivity.OpenWebUrl", {"S:x"}},
                                }));
}

// `key` does double duty: it selects which host method gets a scripted result, and it is the name
// the recorder must report for the call.
struct CheckRow {
    const char* key;
    std::function<const char*()> call;
};

const CheckRow kLoginChecks[] = {
    {"GameActivity.accountLoginCheck", [] { return sdk_360IsLoginCheck(); }},
    {"GameActivity.accountLoginCheckBaiDu", [] { return sdk_BaiDuIsLoginCheck(); }},
    {"Nd91Channel.accountLoginCheck", [] { return sdk_NdisLoginCheck(); }},
};

TEST_F(BridgeTest, LoginChecksReturnTheHostsTextUntilTheFrameEnds) {
    for (const auto& row : kLoginChecks) {
        SCOPED_TRACE(row.key);
        // Ending the text with the row's key makes it different for each row, so a check that
        // reached another row's host method would return the wrong text. The emoji tests the Java
        // to native direction.
        std::string scripted = std::string("u123&x&") + kEmoji + row.key;
        Recorder::setText(row.key, scripted.c_str());
        // The count is taken just before the call so that the difference shows what the call
        // itself created: one object, which keeps the returned characters alive.
        long liveBefore = eng::Ref::liveObjects();
        const char* text = row.call();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text), scripted);
        EXPECT_EQ(Recorder::take(), (std::vector<HostCall>{{row.key, {}}}));
        // Held by the frame's pool: gone once the frame ends, not leaked.
        EXPECT_EQ(eng::Ref::liveObjects(), liveBefore + 1);
        // `text` must not be read after this line, because the object that held it has gone. A
        // caller that needs the id for longer than the frame has to copy it.
        eng::TestHost::advanceFrames(1);
        EXPECT_EQ(eng::Ref::liveObjects(), liveBefore);
    }
}

TEST_F(BridgeTest, LoginCheckGivesNullForANullOrEmptyTextForAnEmptyJavaString) {
    for (const auto& row : kLoginChecks) {
        SCOPED_TRACE(row.key);
        // The two cases must stay distinct for callers: a null from the host comes back as a null
        // pointer, while an empty Java string comes back as a valid pointer to "".
        Recorder::setText(row.key, nullptr);
        EXPECT_EQ(row.call(), nullptr);
        Recorder::setText(row.key, "");
        const char* empty = row.call();
        ASSERT_NE(empty, nullptr);
        EXPECT_STREQ(empty, "");
    }
}

TEST_F(BridgeTest, TextsCrossIntactIncludingCharactersOutsideTheBmp) {
    // Java's own UTF conversion (its modified UTF-8) would garble the emoji in both directions.
    sdk_TCPSocketPay360(kEmoji, "", nullptr, 6.0f);
    // The same distinction holds for arguments: "" arrives as an empty string, recorded as "S:",
    // and a null pointer arrives as a Java null, recorded as kNull.
    EXPECT_EQ(Recorder::take(), (std::vector<HostCall>{
                                    {"GameActivity.pay360",
                                     {std::string("S:") + kEmoji, "S:", kNull, "F:6.0"}},
                                }));
    // Broken UTF-8 (a lone continuation byte, a truncated sequence) arrives as U+FFFD, not as
    // an error of the JVM.
    sdk_TCPSocketPay360("a\x80z", "b\xE6\x9C", "\xF0\x9F\x92", 1.0f);
    // EF BF BD is U+FFFD in UTF-8. Each broken sequence gives one replacement, however many bytes
    // it had: the lone 80 gives one, and so do the two bytes E6 9C and the three bytes F0 9F 92.
    // The valid letters around them survive.
    EXPECT_EQ(Recorder::take(), (std::vector<HostCall>{
                                    {"GameActivity.pay360",
                                     {"S:a\xEF\xBF\xBDz", "S:b\xEF\xBF\xBD", "S:\xEF\xBF\xBD", "F:1.0"}},
                                }));
}

TEST_F(BridgeTest, AHostMethodThatThrowsLeavesNoExceptionAndTheNextCallWorks) {
    Recorder::setFailing("GameActivity.caibao");
    Recorder::setFailing("GameActivity.OpenWebUrl");
    Recorder::setFailing("GameActivity.accountLoginCheck");
    // Results are scripted for the failing methods too, so the 0 and the null expected below can
    // only come from the throw and not from a result that was never set.
    Recorder::setNumber("GameActivity.OpenWebUrl", 5);
    Recorder::setText("GameActivity.accountLoginCheck", "id");

    TCPSocketCaiBao();
    // An exception left pending would make most later JNI calls on this thread illegal, so the
    // bridge has to clear it before it returns.
    EXPECT_FALSE(Jvm::env()->ExceptionCheck());
    EXPECT_EQ(TCPSocketGoUrl("u"), 0);
    EXPECT_EQ(sdk_360IsLoginCheck(), nullptr);
    ExitGame();
    // The methods that threw are listed as well: they were reached and recorded before they
    // failed. ExitGame at the end shows that the bridge still works after three throws in a row.
    EXPECT_EQ(Recorder::take(), (std::vector<HostCall>{
                                    {"GameActivity.caibao", {}},
                                    {"GameActivity.OpenWebUrl", {"S:u"}},
                                    {"GameActivity.accountLoginCheck", {}},
                                    {"GameActivity.ExitGame", {}},
                                }));
    // The log line gives the bare method name, without the class prefix that the recorder's keys
    // carry.
    EXPECT_TRUE(eng::LogCapture::shared().contains("host method caibao threw"));
}

TEST_F(BridgeTest, StubsCallNothing) {
    // Whatever they return, they must not reach the host.
    TCPSocketGetDeviceID();
    TCPSocketGetBattery();
    (void)TCPSocketTimeHour();
    (void)TCPSocketTimeMinute();
    (void)g_pTCPSocket->GetDeviceID();
    (void)g_pTCPSocket->GetBattery();
    (void)g_pTCPSocket->GetTimeHour();
    (void)g_pTCPSocket->GetTimeMinute();
    EXPECT_TRUE(Recorder::take().empty());
    EXPECT_FALSE(Jvm::env()->ExceptionCheck());
}

TEST_F(BridgeTest, ManyCallsOnOneThreadLeaveNoLocalReferencesBehind) {
    // The main thread never returns to Java, so a leaked local reference would stay for good;
    // -Xcheck:jni warns once they exceed the thread's capacity (the fixture fails on that).
    Recorder::setText("GameActivity.accountLoginCheck", "id");
    // The loop mixes calls that pass strings, return a string and return an int, since each kind
    // creates different local references that must be released.
    for (int i = 0; i < 200; ++i) {
        sdk_TCPSocketPay360("a", "b", "c", 1.0f);
        sdk_Nd91Pay("a", "b", "c", 1.0f, i);
        sdk_360IsLoginCheck();
        TCPSocketGoUrl("u");
    }
    // Four host calls a round for 200 rounds makes 800, so no call was dropped along the way.
    EXPECT_EQ(Recorder::take().size(), 800u);
}

TEST_F(BridgeTest, AThreadTheVmDoesNotKnowIsAttachedForTheCallAndDetachedWhenItEnds) {
    std::thread worker([] { TCPSocketUpdateVerion(true); });
    // join() returns only after the thread has ended, so the record and the count of live threads
    // below are read without a race.
    worker.join();
    auto calls = Recorder::take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (HostCall{"GameActivity.updateVerion", {"I:1"}}));
    // The expected call above names no thread, so the thread is checked on its own. It must be the
    // attached worker and not the test's main thread.
    EXPECT_EQ(calls[0].thread, "game-native");
    // Zero shows that the thread was detached on its way out. A native thread that exits while
    // still attached would leave its Java thread behind in the VM.
    EXPECT_EQ(Recorder::liveThreads("game-native"), 0);
}

} // namespace
