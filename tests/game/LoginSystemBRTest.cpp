// The RizUzev channel's road: its splash, the version check, the SDK's user id taken (or
// not), the channel login "ltwo", the server list opening by itself, and its texts.
#include "LoginFixture.h"
#include "LoginSystem/EnterGameProtocol.h"
#include "LoginSystem/ServerSelectSystem.h"
#include "LoginSystem/loginRizUzev/LoadingBR.h"
#include "LoginSystem/loginRizUzev/LoginSystemBR.h"
#include "MainCityLayer/MainCityLayer.h"
#include "Scheduler.h"

using namespace logintest;
using standin::Reply;

// Adds two helpers to LoginTest: one plays the road from the splash to the login screen, the other
// reads from the scheduler whether a screen is still waiting for an id.
class LoginSystemBRTest : public LoginTest {
protected:
    // Sets m_bIfHaveLogin first, because with false the screen sends no version check and merely
    // waits for the button. Steps one frame at a time for up to 4 s and stops in the first frame
    // where the login screen runs, so callers see it before much else has happened. Returns null
    // if it did not appear, hence the ASSERT_NE after the calls.
    LoginSystemBR* boot() {
        m_bIfHaveLogin = true;
        eng::Director::shared()->runWithScene(CLoadingBR::scene());
        for (int i = 0; i < frames(4.0) && !running<LoginSystemBR>(); ++i) eng::TestHost::advanceFrames(1);
        return running<LoginSystemBR>();
    }
    // The scheduler is asked for the pair of callback and target, so another screen's timer would
    // not count as this one's poll.
    static bool polling(LoginSystemBR* s) {
        return eng::Scheduler::shared().isScheduled(ENG_SCHEDULE(LoginSystemBR::OnTimerCheckLogin), s);
    }
};

TEST_F(LoginSystemBRTest, AUserIdLogsInAndTheServerListOpensByItselfThreeTenthsOfASecondLater) {
    // Scripted before boot(), because the SDK login starts from the version verdict shortly after
    // the screen appears.
    sdkAnswers(plugin::kLoginSuccess, "12345");
    LoginSystemBR* login = boot();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(eng::TestHost::layersOnTop(), (std::vector<std::string>{"LoginSystemBR"}));
    EXPECT_EQ(eng::TestHost::textOf(eng::TestHost::findByName("banbenLabel", login)), "");
    bool music = false;
    for (const auto& c : eng::TestHost::soundCalls()) music |= c.call == "playBackgroundMusic" && c.name == "backgoundMusic.ogg";
    EXPECT_TRUE(music);
    // boot() returns at once when the screen runs, so the version check is the one request so far
    // and "ltwo" cannot have gone out yet.
    ASSERT_EQ(commands(accountRequests()), (std::vector<std::string>{"vn"}));
    EXPECT_EQ(accountRequests()[0].raw, "[{\"c\":\"vn\",\"ty\":3,\"tc\":1,\"tq\":2,\"tr\":2}]\n");

    // The verdict: the indicator goes up again for the SDK's login.
    eng::TestHost::advanceFrames(frames(0.1));
    EXPECT_TRUE(sdkLoginStarted());
    EXPECT_TRUE(login->isBusyShown());

    // The id arrives; the next 0.5 s tick sends "ltwo".
    for (int i = 0; i < frames(0.6) && m_account->kit().requestsFor("ltwo").empty(); ++i) eng::TestHost::advanceFrames(1);
    auto ltwo = m_account->kit().requestsFor("ltwo");
    // The loop above stops at the first "ltwo", so the checks down to the poll see the state at
    // the moment of sending, before the reply is dealt with.
    ASSERT_EQ(ltwo.size(), 1u);
    // The digest is taken over the bare id plus the salt, while the request and global_LoginName
    // carry the id with the "RizUzev_" prefix. Hashing the prefixed name would give another value.
    const std::string digest = md5Hex("12345" + channelIdSalt());
    EXPECT_EQ(ltwo[0].raw, "[{\"c\":\"ltwo\",\"u\":\"RizUzev_12345\",\"p\":\"" + digest +
                               "\",\"r\":\"\",\"e\":\"\",\"t\":\"\",\"n\":\"\",\"i\":\"\",\"mac\":\"\",\"ty\":4,\"cc\":\"CN\"}]\n");
    EXPECT_EQ(global_LoginName, "RizUzev_12345");
    EXPECT_FALSE(m_bIfHaveLogin);
    // With the poll stopped, a later tick cannot send a second "ltwo" for the same id.
    EXPECT_FALSE(polling(login));

    // The reply: the lists are stored at once, the indicator stays up, and 0.3 s later the
    // server list fades in without a tap.
    eng::TestHost::advanceFrames(frames(0.1));
    ASSERT_NE(m_servArray, nullptr);
    EXPECT_EQ(m_servArray->count(), 3u);
    ASSERT_NE(m_servUdpArray, nullptr);
    EXPECT_EQ(global_serverKey, "s1");
    // The log check at the end relies on this too: searching a line for an empty string finds it
    // at position 0, so an empty value would look like a leak in every line.
    EXPECT_FALSE(global_sin.getString().empty());
    EXPECT_EQ(setting(kLoginDigestSetting), digest);
    EXPECT_TRUE(login->isBusyShown());
    // One frame short of the delay nothing may have begun, and two frames more must have started
    // the fade. That pins the jump to a window of two frames.
    eng::TestHost::advanceFrames(frames(LoginSystemBR::kJumpDelaySeconds) - 1);
    EXPECT_FALSE(isTransitioning());
    eng::TestHost::advanceFrames(2);
    // During the fade the running scene is the transition itself; the server list becomes the
    // running screen once kLoginTransitionSeconds have passed.
    EXPECT_NE(dynamic_cast<eng::TileFadeTransition*>(eng::Director::shared()->getRunningScene()), nullptr);
    eng::TestHost::advanceFrames(frames(kLoginTransitionSeconds));
    ServerSelectSystem* list = running<ServerSelectSystem>();
    ASSERT_NE(list, nullptr);
    // Two rows are shown although three servers were stored above, so the stored count cannot
    // stand in for the number of rows.
    EXPECT_EQ(list->rows()->count(), 2u);

    // Neither the id nor its digest nor the login values went to the log.
    for (const std::string& secret : {std::string("RizUzev_12345"), digest, global_sin.getString(), global_ln.getString()})
        for (const auto& line : eng::TestHost::logLines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

// Nothing usable from the SDK must leave the screen as it was: indicator down, poll still
// scheduled and m_bIfHaveLogin still true, the opposite of the state after a login has gone out.
TEST_F(LoginSystemBRTest, NoIdOrTheSdksFailureIsNeverSent) {
    struct Case {
        const char* what;
        bool answers;
        std::string result;
    } cases[] = {
        {"no answer", false, ""},
        {"the SDK's failure", true, "User login failed"},
        {"an id too long", true, std::string(LoginSystemBR::kMaxUserIdBytes + 1, '7')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        if (c.answers) sdkAnswers(plugin::kLoginFail, c.result);
        LoginSystemBR* login = boot();
        ASSERT_NE(login, nullptr);
        // About four ticks of the 0.5 s poll, enough for a wrongly accepted id to have been sent.
        eng::TestHost::advanceSeconds(2.0);
        EXPECT_TRUE(m_account->kit().requestsFor("ltwo").empty());
        EXPECT_FALSE(login->isBusyShown());
        EXPECT_TRUE(polling(login));
        EXPECT_TRUE(m_bIfHaveLogin);
        // The login button asks the SDK again.
        const int before = sdkLoginsStarted();
        ASSERT_TRUE(eng::TestHost::tapNode(eng::TestHost::findByName("LoginMenu", login)));
        // Compared with the count before the tap, because the version verdict during boot has
        // already started an SDK login of its own.
        EXPECT_EQ(sdkLoginsStarted(), before + 1);
        EXPECT_TRUE(gameRequests().empty());
    }
}

// Builds by hand what a finished login leaves behind, then opens the screen directly. Going
// through boot() would set m_bIfHaveLogin to true and start the whole login again.
TEST_F(LoginSystemBRTest, AfterALoginInThisRunTheScreenOnlyWaitsAndTheButtonEnters) {
    seedClubAccount("360_1001");
    auto session = m_world->openSession(m_world->account("360_1001")->id);
    global_sin.setString(session->sin);
    global_ln.setString(session->ln);
    global_LoginName = "360_1001";
    global_serverKey = "s1";
    eng::UserDefault::shared().setStringForKey(kGameServerHostSetting, "127.0.0.1");
    eng::UserDefault::shared().setStringForKey(kGameServerPortSetting, std::to_string(m_game->port()));
    m_bIfHaveLogin = false;
    eng::Director::shared()->runWithScene(LoginSystemBR::ShowLoginSystemBR());
    eng::TestHost::advanceSeconds(1.0);
    LoginSystemBR* login = running<LoginSystemBR>();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(accountRequests().empty());
    EXPECT_FALSE(polling(login));

    ASSERT_TRUE(eng::TestHost::tapNode(eng::TestHost::findByName("LoginMenu", login)));
    ASSERT_EQ(commands(gameRequests()), (std::vector<std::string>{"zh"}));
    EXPECT_FALSE(gameRequests()[0].has("uk"));
    eng::TestHost::advanceFrames(frames(0.1) + frames(kLoginTransitionSeconds));
    EXPECT_NE(running<MainCityLayer>(), nullptr);
}

// Each row scripts one bad reply to one command. A null text means that no message box may appear,
// which is checked as strictly as a text.
TEST_F(LoginSystemBRTest, EveryFailureShowsTheRizUzevTexts) {
    struct Case {
        const char* what;
        const char* command;
        Reply reply;
        const char* text;
    } cases[] = {
        {"version check busy", "vn", standin::AccountServer::versionFailure(1), "  网络繁忙,请您重试...    "},
        {"version check refused otherwise", "vn", standin::AccountServer::versionFailure(2), nullptr},
        {"server error", "vn", Reply::notice("perr"), "  服务器处理错误    "},
        {"server restarted", "vn", Reply::notice("restart"), "  服务器已重新启动,本次通信失败,请重新登陆    "},
        {"login refused", "ltwo", standin::AccountServer::loginFailure(1), nullptr},
        {"server error on ltwo", "ltwo", Reply::notice("perr"), "  服务器处理错误    "},
        {"enter game busy", "zh", Reply::failure("zh", 2), "  网络繁忙,请您重试...    "},
        {"enter game: elsewhere is not this screen's notice", "zh", Reply::notice("tonly"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        const bool enter = std::string(c.command) == "zh";
        // The reply must be in place before the screen starts, since "vn" goes out during boot()
        // without any tap.
        if (enter) scriptGame("zh", c.reply);
        else m_account->kit().scriptOnce(c.command, c.reply);
        // The "ltwo" rows depend on this: without an id from the SDK that request would not be
        // sent and the scripted reply would stay unused.
        sdkAnswers(plugin::kLoginSuccess, "12345");
        LoginSystemBR* login = nullptr;
        if (enter) {
            eng::UserDefault::shared().setStringForKey(kGameServerHostSetting, "127.0.0.1");
            eng::UserDefault::shared().setStringForKey(kGameServerPortSetting, std::to_string(m_game->port()));
            // An entry needs a login already done, so the "zh" rows skip the splash and tap the
            // button themselves.
            m_bIfHaveLogin = false;
            eng::Director::shared()->runWithScene(LoginSystemBR::ShowLoginSystemBR());
            eng::TestHost::advanceFrames(1);
            login = running<LoginSystemBR>();
            ASSERT_NE(login, nullptr);
            ASSERT_TRUE(eng::TestHost::tapNode(eng::TestHost::findByName("LoginMenu", login)));
        } else {
            login = boot();
            ASSERT_NE(login, nullptr);
        }
        // Long enough for the slowest row: the version verdict, the next 0.5 s tick, the "ltwo"
        // request and its reply.
        eng::TestHost::advanceSeconds(1.5);
        std::vector<std::string> expected;
        if (c.text) expected.push_back(c.text);
        // The whole list is compared, so a second box or a box in a row without text fails as
        // well.
        EXPECT_EQ(messages(), expected);
        // The same object must still be running: a failure neither leaves the screen nor rebuilds
        // it.
        EXPECT_EQ(running<LoginSystemBR>(), login);
        EXPECT_FALSE(m_socketFlag);
        if (enter) EXPECT_EQ(commands(gameRequests()), (std::vector<std::string>{"zh"}));
        else EXPECT_EQ(m_servArray, nullptr);
    }
}

// A verdict once the login went out (a server answering "ltwo" or "zh" with "v") starts no
// SDK login: the poll that would take the indicator down again has stopped.
TEST_F(LoginSystemBRTest, AStrayVerdictAfterTheLoginLeavesNoBusyIndicator) {
    for (const char* command : {"ltwo", "zh"}) {
        SCOPED_TRACE(command);
        restart();
        // Read before boot(), so that the difference at the end includes the SDK login started by
        // the genuine verdict.
        const int before = sdkLoginsStarted();
        sdkAnswers(plugin::kLoginSuccess, "12345");
        const Reply stray = standin::AccountServer::versionReply(0);
        if (std::string(command) == "zh") {
            // The login is refused so that the server list does not open by itself and the screen
            // stays for the tap on the button.
            m_account->kit().scriptOnce("ltwo", standin::AccountServer::loginFailure(1));
            scriptGame("zh", stray);
            eng::UserDefault::shared().setStringForKey(kGameServerHostSetting, "127.0.0.1");
            eng::UserDefault::shared().setStringForKey(kGameServerPortSetting, std::to_string(m_game->port()));
        } else {
            m_account->kit().scriptOnce("ltwo", stray);
        }
        LoginSystemBR* login = boot();
        ASSERT_NE(login, nullptr);
        eng::TestHost::advanceSeconds(1.5);
        ASSERT_EQ(m_account->kit().requestsFor("ltwo").size(), 1u);
        if (std::string(command) == "zh") {
            // Sending "ltwo" has set m_bIfHaveLogin to false, so this tap enters the game instead
            // of asking the SDK again.
            ASSERT_TRUE(eng::TestHost::tapNode(eng::TestHost::findByName("LoginMenu", login)));
            eng::TestHost::advanceSeconds(0.5);
            ASSERT_EQ(commands(gameRequests()), (std::vector<std::string>{"zh"}));
        }
        const int sdkLogins = sdkLoginsStarted();
        eng::TestHost::advanceSeconds(2.0);
        EXPECT_FALSE(login->isBusyShown());
        EXPECT_EQ(sdkLoginsStarted(), sdkLogins);
        // The check before it covers just the last two seconds. This one also catches a login
        // started as soon as the stray verdict came in: the genuine verdict accounts for exactly
        // one.
        EXPECT_EQ(sdkLogins - before, 1);
    }
}
