// No login screen waits forever: against a port with nothing listening, a server that never
// answers, a reply cut by a reset, an over-size reply and a refusal, each screen takes its
// busy indicator down, shows one message box (its own busy text when nothing came back) and
// lets the player try again.
#include "AccountScreenFixture.h"
#include "LoginSystem/EnterGameProtocol.h"
#include "LoginSystem/EnterGameSystem.h"
#include "LoginSystem/SelectPlayerStarSystem.h"
#include "LoginSystem/ServerSelectSystem.h"
#include "LoginSystem/login360/LoginSystem360.h"
#include "Transition.h"
#include <arpa/inet.h>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace eng;
using standin::Json;
using standin::Reply;

namespace {

// A loopback port that was just free: bound, read and closed again.
std::string deadPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0) ::close(fd);
    return std::to_string(port);
}

enum class Way { NothingListening, NeverAnswers, CutByReset, OverSize, Refused };

struct WayCase {
    Way way;
    const char* name;
};
const WayCase kWays[] = {{Way::NothingListening, "nothing listening"},
                         {Way::NeverAnswers, "never answers"},
                         {Way::CutByReset, "reply cut by a reset"},
                         {Way::OverSize, "over-size reply"},
                         {Way::Refused, "refused"}};

}  // namespace

class LoginNoReplyTest : public AccountScreenTest {
protected:
    void SetUp() override {
        AccountScreenTest::SetUp();
        MySocketSettings quick;
        quick.connectTimeoutSeconds = 1.0;
        quick.receiveTimeoutSeconds = 0.3;
        MySocket::sharedDirector()->setSettings(quick);
        allowLogLine("socket:");
    }
    void TearDown() override {
        MySocket::sharedDirector()->setSettings(MySocketSettings());
        AccountScreenTest::TearDown();
    }

    // Makes the next `command` to that server fail that way; `refusal` is the server's no.
    // Returns what puts things back for the player's next try.
    std::function<void()> breakNext(Way way, standin::ServerKit& kit, const char* portSetting,
                                    const std::string& command, const Reply& refusal) {
        switch (way) {
        case Way::NothingListening: {
            const std::string live = setting(portSetting);
            UserDefault::shared().setStringForKey(portSetting, deadPort());
            return [portSetting, live] { UserDefault::shared().setStringForKey(portSetting, live); };
        }
        case Way::NeverAnswers: kit.scriptOnce(command, Reply::neverClosing()); break;
        case Way::CutByReset:
            kit.scriptOnce(command, Reply::element(command, Json{{"un", "半截"}}).resetAfter());
            break;
        case Way::OverSize: {
            MySocketSettings small = MySocket::sharedDirector()->settings();
            small.maxReplyBytes = 256;
            MySocket::sharedDirector()->setSettings(small);
            kit.scriptOnce(command, Reply::element(command, Json{{"un", std::string(1024, 'x')}}));
            return [] {
                MySocketSettings s = MySocket::sharedDirector()->settings();
                s.maxReplyBytes = MySocketSettings().maxReplyBytes;
                MySocket::sharedDirector()->setSettings(s);
            };
        }
        case Way::Refused: kit.scriptOnce(command, refusal); break;
        }
        return [] {};
    }

    // The wait is over: no busy indicator, the shared flag down, and the boxes shown.
    static void expectWaitOver(const std::vector<std::string>& shown) {
        EXPECT_FALSE(busyShown());
        EXPECT_FALSE(m_socketFlag);
        EXPECT_EQ(messages(), shown);
    }
};

// The three game-server screens: each sends its request on a tap (team creation also on
// opening), and a second tap after a failure sends it again.
TEST_F(LoginNoReplyTest, GameServerScreensEndTheirWaitAndTakeTheNextTap) {
    struct Screen {
        const char* name;
        std::function<Scene*()> show;
        const char* button;
        const char* command;
        Reply refusal;
        std::string refusalText;
    };
    const std::vector<Screen> screens = {
        {"server list", [] { return ServerSelectSystem::ShowServerSelectSystem(); }, "enterMenu", "zh",
         Reply::notice("perr"), "  网络繁忙,请重试    "},
        {"enter-game screen", [] { return EnterGameSystem::ShowEnterGameSystem(); }, "LoginMenu", "zh",
         Reply::failure("zh", 2), "  网络繁忙,请您重试...    "},
        {"team creation", [] { return SelectPlayerStarSystem::ShowSelectPlayerStarSystem(); }, "MakeANameMenu",
         "gun", Reply::failure("gun", 2), "  网络繁忙,请您重试...    "},
    };
    int accounts = 0;
    for (const Screen& screen : screens) {
        for (const WayCase& w : kWays) {
            SCOPED_TRACE(std::string(screen.name) + ", " + w.name);
            restart();
            loginWithoutClub("player" + std::to_string(++accounts));
            UserDefault::shared().setStringForKey(kGameServerPortSetting, std::to_string(m_game->port()));
            ifLogined = true;
            std::function<void()> mend = [] {};
            const bool onOpen = std::string(screen.command) == "gun";
            if (onOpen) mend = breakNext(w.way, m_game->kit(), kGameServerPortSetting, screen.command, screen.refusal);
            run(screen.show());
            if (!onOpen) {
                mend = breakNext(w.way, m_game->kit(), kGameServerPortSetting, screen.command, screen.refusal);
                tapNamed(screen.button);
            }
            resolve();
            expectWaitOver({w.way == Way::Refused ? screen.refusalText : "  网络繁忙,请您重试...    "});
            TestHost::advanceSeconds(1.0);
            EXPECT_EQ(messages().size(), 1u) << "one box";

            // The player closes the box and tries again; this time the server answers.
            mend();
            closeMessages();
            const size_t before = m_game->kit().requestsFor(screen.command).size();
            tapNamed(screen.button);
            EXPECT_EQ(m_game->kit().requestsFor(screen.command).size(), before + 1);
            resolve();
            EXPECT_FALSE(busyShown());
        }
    }
}

TEST_F(LoginNoReplyTest, TheChannelLoginAsksTheSdkAgainAfterALoginThatDidNotComplete) {
    seedClubAccount("360_1001");
    for (const WayCase& w : kWays) {
        SCOPED_TRACE(w.name);
        restart();
        sdkAnswers(plugin::kLoginSuccess, "360_1001&x&tok-1");
        Director::shared()->runWithScene(HelloWorld::scene());
        ASSERT_TRUE(logintest::advanceUntil([] { return logintest::running<LoginSystem360>() != nullptr; }, 5.0));
        LoginSystem360* login = logintest::running<LoginSystem360>();
        // The version check went out as the screen loaded; the login that follows fails.
        std::function<void()> mend =
            breakNext(w.way, m_account->kit(), kAccountServerPortSetting, "l", standin::AccountServer::loginFailure(1));
        ASSERT_TRUE(logintest::advanceUntil([] { return !m_bIfHaveLogin; }, 2.0)) << "\"l\" went out";
        TestHost::advanceSeconds(0.5);
        // "lisf" shows nothing on this screen; no reply shows its busy text.
        std::vector<std::string> shown;
        if (w.way != Way::Refused) shown.push_back("  网络繁忙，请您重试...    ");
        expectWaitOver(shown);
        EXPECT_FALSE(login->isBusyShown());
        EXPECT_TRUE(m_bIfHaveLogin) << "no session to enter with";
        EXPECT_EQ(m_servArray, nullptr);
        closeMessages();

        // The server button waits; the login button asks the SDK again and sends no "zh".
        ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("serverMenu", login)));
        TestHost::advanceFrames(2);
        EXPECT_FALSE(isTransitioning());
        const int asked = logintest::sdkLoginsStarted();
        mend();
        sdkAnswers(plugin::kLoginSuccess, "360_1001&x&tok-2");
        ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("LoginMenu", login)));
        EXPECT_EQ(logintest::sdkLoginsStarted(), asked + 1);
        EXPECT_TRUE(gameRequests("zh").empty());
        // Its new result is taken: "l" again, and the login completes.
        ASSERT_TRUE(logintest::advanceUntil([] { return m_servArray != nullptr; }, 3.0));
        EXPECT_FALSE(m_bIfHaveLogin);
        EXPECT_EQ(accountRequests("l").back().text("p"), md5Hex("tok-2"));
        TestHost::advanceSeconds(0.2);
        EXPECT_FALSE(login->isBusyShown());
        ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("serverMenu", login)));
        EXPECT_TRUE(isTransitioning());
    }
}
