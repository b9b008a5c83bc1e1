// The bridge against an older host build: no 91-channel class, and an activity that lacks some
// methods or has them under another signature. Those calls do nothing, silently, and the rest
// keep working.
#include "JvmHost.h"
#include "TCPSocketBridge.h"
#include "Log.h"
#include <functional>

using namespace hosttest;

namespace {

class OlderHostTest : public HostTest {};

TEST_F(OlderHostTest, NinetyOneCallsDoNothingWithoutThe91Class) {
    Recorder::setText("Nd91Channel.accountLoginCheck", "id");
    sdk_NdLogin();
    sdk_NdOutLogin();
    sdk_NdShowUserInfo();
    sdk_Nd91Pay("a", "b", "c", 1.0f, 2);
    sdk_Nd91Feedback();
    sdk_Nd91AppBBS();
    sdk_Nd91Back();
    EXPECT_EQ(sdk_NdisLoginCheck(), nullptr);
    EXPECT_EQ(g_pTCPSocket->Send91LoginCheck(), nullptr);
    EXPECT_FALSE(Jvm::env()->ExceptionCheck());
    EXPECT_TRUE(Recorder::take().empty());
    EXPECT_TRUE(eng::LogCapture::shared().lines().empty());
}

TEST_F(OlderHostTest, MissingOrMismatchedActivityMethodsAreNoOpsAndTheRestStillWork) {
    Recorder::setText("GameActivity.accountLoginCheckBaiDu", "id");
    Recorder::setText("GameActivity.accountLoginCheck", "u1&x&p");
    Recorder::setNumber("GameActivity.OpenWebUrl", 9);

    TCPSocketUpdateVerion(true);  // the host has updateVerion(boolean) only
    TCPSocketCaiBao();            // an instance method: not a static one
    EXPECT_EQ(TCPSocketGoUrl("https://example.org"), 0);
    EXPECT_EQ(sdk_BaiDuIsLoginCheck(), nullptr);
    EXPECT_FALSE(Jvm::env()->ExceptionCheck());
    EXPECT_TRUE(Recorder::take().empty());

    ExitGame();
    sdk_Nd91ToolBar(true);
    const char* id = sdk_360IsLoginCheck();
    ASSERT_NE(id, nullptr);
    EXPECT_STREQ(id, "u1&x&p");
    EXPECT_EQ(Recorder::take(), (std::vector<HostCall>{
                                    {"GameActivity.ExitGame", {}},
                                    {"GameActivity.NdToolBarType", {"I:1"}},
                                    {"GameActivity.accountLoginCheck", {}},
                                }));
    EXPECT_TRUE(eng::LogCapture::shared().lines().empty());
}

} // namespace
