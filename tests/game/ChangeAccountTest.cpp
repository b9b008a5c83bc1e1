// Changing account from the main city's quit box: the old session is forgotten and the
// channel login waits for the new account's SDK login before anything can be entered.
#include "LoginFixture.h"
#include "LoginSystem/ServerSelectSystem.h"
#include "LoginSystem/login360/LoginSystem360.h"
#include "MainCityLayer/MainCityLayer.h"
#include "QuitBox/QuitBox.h"

using namespace logintest;
using eng::TestHost;

class ChangeAccountTest : public LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        openGameDatabase();
        seedClubAccount("360_1001", "灌篮高手");
        seedClubAccount("360_2002", "远方来客");
    }

    static LoginSystem360* loginScreen() { return running<LoginSystem360>(); }
    static void tap(const char* name) { ASSERT_TRUE(TestHost::tapNode(TestHost::findByName(name))) << name; }
    // The channel login has named the servers and the busy indicator is down.
    static bool loggedIn() { return !m_bIfHaveLogin && m_servArray && loginScreen() && !loginScreen()->isBusyShown(); }
    // The login button, then the enter reply and the fade into the main city.
    static bool enterTheCity() {
        tap("LoginMenu");
        return advanceUntil([] { return running<MainCityLayer>() != nullptr; }, 3.0);
    }
};

TEST_F(ChangeAccountTest, TheNextPlayerLogsInAfreshAndEntersTheirOwnClub) {
    sdkAnswers(plugin::kLoginSuccess, "360_1001&x&tok-a");
    eng::Director::shared()->runWithScene(HelloWorld::scene());
    ASSERT_TRUE(advanceUntil(loggedIn, 6.0));
    ASSERT_TRUE(enterTheCity());
    EXPECT_EQ(global_UserName, "灌篮高手");

    // The quit box's "change account".
    beginnerGuideFlag = 7;
    TestHost::pressBack();
    tap("changeaccountBtn");
    ASSERT_TRUE(advanceUntil([] { return loginScreen() != nullptr; }, 1.0));
    LoginSystem360* login = loginScreen();
    EXPECT_EQ(global_UserKey.getString(), "");
    EXPECT_EQ(global_sin.getString(), "");
    EXPECT_EQ(global_ln.getString(), "");
    EXPECT_EQ(global_LoginName, "");
    EXPECT_EQ(global_serverName, "");
    EXPECT_EQ(global_serverKey, "");
    EXPECT_EQ(m_servArray, nullptr);
    EXPECT_EQ(m_servUdpArray, nullptr);
    EXPECT_TRUE(m_bIfHaveLogin);

    // No SDK result yet: the server button does nothing, the login button only asks the SDK.
    TestHost::advanceSeconds(2.0);
    m_game->kit().clearRecords();
    const size_t logins = accountRequests().size();
    tap("serverMenu");
    TestHost::advanceFrames(2);
    EXPECT_FALSE(isTransitioning());
    EXPECT_EQ(loginScreen(), login);
    const int asked = sdkLoginsStarted();
    tap("LoginMenu");
    TestHost::advanceSeconds(1.0);
    EXPECT_EQ(sdkLoginsStarted(), asked + 1);
    EXPECT_TRUE(gameRequests().empty());
    EXPECT_EQ(accountRequests().size(), logins);

    // The new account's SDK result: "l" and then "zh" carry it.
    sdkAnswers(plugin::kLoginSuccess, "360_2002&x&tok-b");
    tap("LoginMenu");
    ASSERT_TRUE(advanceUntil(loggedIn, 3.0));
    auto l = accountRequests().back();
    EXPECT_EQ(l.command, "l");
    EXPECT_EQ(l.text("u"), "360_2002");
    EXPECT_EQ(l.text("p"), md5Hex("tok-b"));
    ASSERT_TRUE(enterTheCity());
    auto zh = gameRequests();
    ASSERT_EQ(zh.size(), 1u);
    EXPECT_EQ(zh[0].text("ai"), "360_2002");
    EXPECT_EQ(zh[0].text("sin"), global_sin.getString());
    EXPECT_FALSE(global_sin.getString().empty());
    EXPECT_EQ(global_UserName, "远方来客");
}
