// The 360 channel's road from the first scene: the splash, the login screen's version check,
// the SDK login through the stand-in plug-in, the channel login and its reply, the two
// buttons, and every failure the screen shows.
#include "LoginFixture.h"
#include "LoginSystem/EnterGameProtocol.h"
#include "LoginSystem/SelectPlayerStarSystem.h"
#include "LoginSystem/ServerSelectSystem.h"
#include "LoginSystem/login360/Loading360.h"
#include "LoginSystem/login360/LoginSystem360.h"
#include "MainCityLayer/MainCityLayer.h"
#include "Scheduler.h"

using namespace logintest;
using standin::Reply;

namespace {

// Compared with the raw bytes received, so the key order, the spacing and the closing newline all
// count, not just the JSON values.
const char* const kVersionLine = "[{\"c\":\"vn\",\"ty\":3,\"tc\":1,\"tq\":2,\"tr\":2}]\n";

// Builds the one exact "l" line expected for an account. The text is joined without JSON escaping,
// so the account must hold no quote or backslash. The caller passes the digest of the token,
// md5Hex(token), and not the token.
std::string channelLoginLine(const std::string& account, const std::string& digest) {
    return "[{\"c\":\"l\",\"u\":\"" + account + "\",\"p\":\"" + digest +
           "\",\"r\":\"\",\"e\":\"\",\"t\":\"\",\"n\":\"\",\"i\":\"\",\"mac\":\"\",\"ty\":4,\"cc\":\"CN\"}]\n";
}

}  // namespace

// Drives the real scene flow from HelloWorld onwards instead of building the login screen
// directly, so each test also passes through the splash and the version check. The SDK's answer or
// a scripted reply has to be in place before the step that asks for it.
class LoginSystem360Test : public LoginTest {
protected:
    // The first scene runs; 0.1 s later the splash, 3.5 s later the login screen.
    LoginSystem360* boot() {
        eng::Director::shared()->runWithScene(HelloWorld::scene());
        // Steps one frame at a time and stops on the first frame that has the login screen, so a
        // caller can still look at it before the version verdict is handled. The road takes 0.1 +
        // 3.5 = 3.6 s, which leaves 0.4 s to spare; after that the result is null and the caller
        // must check it.
        for (int i = 0; i < frames(4.0) && !running<LoginSystem360>(); ++i) eng::TestHost::advanceFrames(1);
        return running<LoginSystem360>();
    }

    // Booted, with the SDK answering the login and the channel login answered.
    LoginSystem360* bootAndLogIn(const std::string& sdkResult = "360_1001&x&tok-1") {
        // Set before booting, because the screen starts the SDK login by itself once the version
        // verdict is "current".
        sdkAnswers(plugin::kLoginSuccess, sdkResult);
        LoginSystem360* screen = boot();
        // One second covers the 0.1 s wait for the verdict, the poll that picks up the SDK's
        // result and the reply to "l".
        eng::TestHost::advanceSeconds(1.0);
        return screen;
    }

    // Asks the scheduler whether this screen's own timer is still registered. The timer stops once
    // a usable SDK result is taken and goes on after a cancelled, failed or unreadable one, which
    // tells the two outcomes apart.
    static bool pollingForTheSdk(LoginSystem360* s) {
        return eng::Scheduler::shared().isScheduled(ENG_SCHEDULE(LoginSystem360::OnTimerCheck360Login), s);
    }
};

TEST_F(LoginSystem360Test, TheSplashShowsForThreeAndAHalfSecondsThenTheLoginScreenChecksTheVersion) {
    eng::Director::shared()->runWithScene(HelloWorld::scene());
    // Six frames are the 0.1 s before the splash, so 3.5 s come to 210 frames at the same rate.
    eng::TestHost::advanceFrames(6);
    CLoading360* loading = running<CLoading360>();
    ASSERT_NE(loading, nullptr);
    auto sprites = eng::TestHost::findAllOfKind<eng::Sprite>(loading);
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0]->getTexture()->getName(), "index.png");
    EXPECT_EQ(sprites[0]->getPosition(), eng::Point(480, 320));
    EXPECT_EQ(sprites[0]->getScaleX(), 1.0f);
    EXPECT_EQ(sprites[0]->getZOrder(), 0);

    // 3.5 s of splash whatever happens meanwhile (a tap, say), then the login screen in its
    // place, without a transition.
    const unsigned long splashFrame = eng::Director::shared()->frameCount();
    eng::TestHost::tap(eng::Point(480, 320));
    // Counts from the splash's first observed frame. The limit of 300 ends the loop if the login
    // screen does not come, and the check before each step catches a transition that lasts even
    // one frame.
    while (!running<LoginSystem360>() && eng::Director::shared()->frameCount() - splashFrame < 300u) {
        ASSERT_FALSE(isTransitioning());
        eng::TestHost::advanceFrames(1);
    }
    EXPECT_EQ(eng::Director::shared()->frameCount() - splashFrame, static_cast<unsigned long>(frames(3.5)));
    LoginSystem360* login = running<LoginSystem360>();
    ASSERT_NE(login, nullptr);

    // The music whatever the music flag says, the logout button hidden, the logo playing.
    ASSERT_FALSE(global_isMusicFlag);
    bool music = false;
    for (const auto& c : eng::TestHost::soundCalls())
        music |= c.call == "playBackgroundMusic" && c.name == LoginSystem360::kMusic && c.flag;
    EXPECT_TRUE(music);
    EXPECT_FALSE(eng::TestHost::isShown(eng::TestHost::findByName("zhuxiaoMenu", login)));
    EXPECT_TRUE(eng::TestHost::isShown(eng::TestHost::findByName("LoginMenu", login)));
    EXPECT_TRUE(eng::TestHost::isShown(eng::TestHost::findByName("serverMenu", login)));
    // The logo is found by its z order among the direct children. A loading bar is skipped, so one
    // at the same z order cannot be taken for it.
    eng::Node* logo = nullptr;
    for (eng::Node* c : login->getChildren())
        if (c->getZOrder() == LoginSystem360::kLogoZ && !dynamic_cast<LoadingBarSystem*>(c)) logo = c;
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->getPosition(), eng::Point(640, 510));
    EXPECT_FLOAT_EQ(logo->getScale(), 0.8f);
    auto logoSprites = eng::TestHost::findAllOfKind<eng::Sprite>(logo);
    ASSERT_FALSE(logoSprites.empty());
    // Kept to compare after the next frames; a different angle then shows that the animation is
    // running.
    const float turned = logoSprites[0]->getRotation();

    // "vn" went out as the screen was built; the busy indicator covers the screen.
    auto sent = accountRequests();
    // Exactly one request so far: the splash has sent nothing, and the login has to wait for the
    // verdict.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].raw, kVersionLine);
    EXPECT_TRUE(login->isBusyShown());

    // 0.1 s later the verdict ("current") is handled: the SDK login starts.
    EXPECT_FALSE(sdkLoginStarted());
    // Before this step the SDK must not have been asked; after it the login has started and the
    // busy indicator is down. Together the checks pin the handling to this interval.
    eng::TestHost::advanceFrames(frames(0.1));
    EXPECT_TRUE(sdkLoginStarted());
    EXPECT_FALSE(login->isBusyShown());
    EXPECT_FALSE(m_socketFlag);
    EXPECT_NE(logoSprites[0]->getRotation(), turned);  // "play" runs
}

TEST_F(LoginSystem360Test, TheLoginScreenIsFittedToTheWindow) {
    eng::TestHost::reset(1280, 720);
    // Written after the reset and before booting, so that the version check reaches this test's
    // account server.
    eng::UserDefault::shared().setStringForKey(kAccountServerPortSetting, std::to_string(m_account->port()));
    LoginSystem360* login = boot();
    ASSERT_NE(login, nullptr);
    // The smaller ratio is used for both axes, so nothing is stretched or cut: 1280/960 is 1.333
    // and 720/640 is 1.125.
    EXPECT_FLOAT_EQ(login->getScaleX(), 1.125f);
    EXPECT_FLOAT_EQ(login->getScaleY(), 1.125f);
    // These numbers fit a 1280x720 layer scaled about its middle. Growing by 0.125 moves its lower
    // left corner out by 640 x 0.125 = 80 and 360 x 0.125 = 45, so the corner lands at (100, 0).
    // 100 is half of what 960 x 1.125 = 1080 leaves of 1280.
    EXPECT_EQ(login->getPosition(), eng::Point(180, 45));
}

TEST_F(LoginSystem360Test, EachVersionVerdictHasItsOwnOutcome) {
    // When a line is given it is sent as it stands and the verdict number is not used; -1 only
    // fills the place. The two large numbers are 2^32 and 2^32 + 1, whose low 32 bits are 0 and 1,
    // so a reader that cuts them to 32 bits would take them for real verdicts.
    struct Case {
        int verdict;
        bool sdkLogin;
        const char* hostCall;  // the log line of the host's update, or null
        const char* line = nullptr;  // the verdict's line as sent, when it is no int
    } cases[] = {
        {standin::AccountServer::kVerdictCurrent, true, nullptr},
        {standin::AccountServer::kVerdictUpdateRequired, false, "version check: update required"},
        {standin::AccountServer::kVerdictUpdateOptional, false, "version check: update offered"},
        {3, false, nullptr},
        // Numbers that once read as 0 (current) or 1: nothing further, like any other verdict.
        {-1, false, nullptr, R"({"c":"v","n":4294967296})"},
        {-1, false, nullptr, R"({"c":"v","n":4294967297})"},
        {-1, false, nullptr, R"({"c":"v","n":[]})"},
        {-1, false, nullptr, R"({"c":"v","n":{"v":1}})"},
        {-1, false, nullptr, R"({"c":"v","n":"0abc"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line ? c.line : std::to_string(c.verdict));
        restart();
        if (c.line) m_account->kit().scriptOnce("vn", Reply::text(c.line));
        else m_account->setVersionVerdict(c.verdict);
        sdkAnswers(plugin::kLoginSuccess, "360_1001&x&tok");
        // Only the difference is checked, so logins counted in earlier cases do no harm.
        const int loginsBefore = sdkLoginsStarted();
        LoginSystem360* login = boot();
        ASSERT_NE(login, nullptr);
        eng::TestHost::advanceSeconds(2.0);

        EXPECT_EQ(sdkLoginsStarted() - loginsBefore, c.sdkLogin ? 1 : 0);
        EXPECT_FALSE(login->isBusyShown());
        EXPECT_FALSE(m_socketFlag);
        const auto& log = eng::TestHost::logLines();
        // True for either update line. A case without a host call must have logged neither, while
        // a case with one is checked for its own line.
        const bool asked = std::find(log.begin(), log.end(), std::string("version check: update required")) != log.end() ||
                           std::find(log.begin(), log.end(), std::string("version check: update offered")) != log.end();
        if (c.hostCall) EXPECT_NE(std::find(log.begin(), log.end(), std::string(c.hostCall)), log.end());
        else EXPECT_FALSE(asked);
        // Only a current client logs in.
        EXPECT_EQ(commands(accountRequests()), c.sdkLogin ? (std::vector<std::string>{"vn", "l"})
                                                          : (std::vector<std::string>{"vn"}));
        EXPECT_TRUE(messages().empty());
        // Without an SDK login the timer keeps polling.
        EXPECT_EQ(pollingForTheSdk(login), !c.sdkLogin);
        EXPECT_EQ(running<LoginSystem360>(), login);
    }
}

TEST_F(LoginSystem360Test, OnlyALoginResultTheScreenCanReadIsSentAsTheChannelLogin) {
    // The pair sits on both sides of the limit: an id of exactly kMaxAccountBytes is sent, one
    // byte more is not.
    const std::string longId(LoginSystem360::kMaxAccountBytes + 1, 'a');
    const std::string maxId(LoginSystem360::kMaxAccountBytes, 'b');
    // A result has the form account&item&token, and the first and third items are used:
    // "360_1001&guest&tok-1" gives 360_1001 and tok-1. The account must be present, and the third
    // item must exist but may be empty, so "360_1001&&" passes and "360_1001&guest" does not.
    struct Case {
        const char* what;
        int code;
        std::string result;
        bool sent;
        std::string account, token;
    } cases[] = {
        {"success", plugin::kLoginSuccess, "360_1001&guest&tok-1", true, "360_1001", "tok-1"},
        {"empty token", plugin::kLoginSuccess, "360_1001&&", true, "360_1001", ""},
        {"longest id", plugin::kLoginSuccess, maxId + "&x&t", true, maxId, "t"},
        {"cancelled", plugin::kLoginCancel, "login-cancelled-by-player", false, "", ""},
        {"failed", plugin::kLoginFail, "login-failed-network-13", false, "", ""},
        {"no account id", plugin::kLoginSuccess, "&guest&tok-1", false, "", ""},
        {"no token item", plugin::kLoginSuccess, "360_1001&guest", false, "", ""},
        {"id too long", plugin::kLoginSuccess, longId + "&x&t", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        sdkAnswers(c.code, c.result);
        LoginSystem360* login = boot();
        ASSERT_NE(login, nullptr);
        eng::TestHost::advanceSeconds(1.5);
        auto sent = m_account->kit().requestsFor("l");
        if (c.sent) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].raw, channelLoginLine(c.account, md5Hex(c.token)));
            EXPECT_EQ(global_LoginName, c.account);
            // The flag runs against its name: it is true while a login is still needed and false
            // once a usable result has been taken. The buttons act on it.
            EXPECT_FALSE(m_bIfHaveLogin);
            EXPECT_FALSE(pollingForTheSdk(login));
            EXPECT_EQ(login->loginAccount(), c.account);
            continue;
        }
        EXPECT_TRUE(sent.empty());
        EXPECT_TRUE(m_bIfHaveLogin);
        // The timer has to survive a rejected result, since it is what picks up the answer to the
        // player's next try.
        EXPECT_TRUE(pollingForTheSdk(login));
        EXPECT_EQ(global_LoginName, "");
        // The login button asks the SDK again; this time the player logs in.
        const int before = sdkLoginsStarted();
        // The new answer must be ready before the tap, because the tap itself starts the SDK
        // login.
        sdkAnswers(plugin::kLoginSuccess, "360_1001&guest&tok-2");
        ASSERT_TRUE(eng::TestHost::tapNode(eng::TestHost::findByName("LoginMenu", login)));
        EXPECT_EQ(sdkLoginsStarted(), before + 1);
        // While the login flag is true this button asks the SDK; it sends "zh" to the game server
        // only after a login.
        EXPECT_TRUE(gameRequests().empty());
        eng::TestHost::advanceSeconds(1.0);
        sent = m_account->kit().requestsFor("l");
        // One in total, not one more: the rejected result sent no "l" in this case.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].raw, channelLoginLine("360_1001", md5Hex("tok-2")));
    }
}

// One channel login feeds three places: the global login values, the two server arrays and the
// stored settings. Entry zero of the list becomes the current server without a pick by the player.
TEST_F(LoginSystem360Test, TheLoginReplyFillsTheLoginValuesTheServerListsAndTheStoredSettings) {
    LoginSystem360* login = bootAndLogIn("360_1001&guest&tok-1");
    ASSERT_NE(login, nullptr);
    ASSERT_EQ(commands(accountRequests()), (std::vector<std::string>{"vn", "l"}));

    EXPECT_FALSE(global_sin.getString().empty());
    EXPECT_FALSE(global_ln.getString().empty());
    // The two values are checked by asking the test world whether they form a valid session, not
    // against fixed text.
    EXPECT_EQ(m_world->loginState(global_sin.getString(), global_ln.getString()), standin::World::SessionState::Valid);
    ASSERT_NE(m_servArray, nullptr);
    ASSERT_NE(m_servUdpArray, nullptr);
    ASSERT_EQ(m_servArray->count(), 3u);
    ASSERT_EQ(m_servUdpArray->count(), 3u);
    // Entries past the first are sampled in both arrays, since entry zero alone would not show
    // that the rest of the list was kept.
    auto* second = dynamic_cast<eng::Dictionary*>(m_servArray->objectAtIndex(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->valueForKey("n")->getString(), "篮球二区");
    EXPECT_EQ(dynamic_cast<eng::Dictionary*>(m_servUdpArray->objectAtIndex(2))->valueForKey("p")->getString(), "9003");

    const std::string port = std::to_string(m_game->port());
    EXPECT_EQ(global_serverName, "篮球一区");
    EXPECT_EQ(global_serverKey, "s1");
    EXPECT_EQ(global_serverIP, "127.0.0.1");
    EXPECT_EQ(global_serverPort, port);
    EXPECT_EQ(eng::TestHost::textOf(eng::TestHost::findByName("serverLabel", login)), "篮球一区");
    EXPECT_FALSE(login->isBusyShown());
    EXPECT_FALSE(m_socketFlag);
    EXPECT_TRUE(messages().empty());

    // Written and flushed: a new store reads them back.
    eng::UserDefault::purge();
    // Fetched after the purge, so the reads below come from what was saved and not from values
    // still held in memory.
    eng::UserDefault& stored = eng::UserDefault::shared();
    EXPECT_TRUE(stored.getBoolForKey(kLoginStoredSetting));
    EXPECT_EQ(stored.getStringForKey(kGameServerHostSetting), "127.0.0.1");
    EXPECT_EQ(stored.getStringForKey(kGameServerPortSetting), port);
    EXPECT_EQ(stored.getStringForKey(kLoginNameSetting), "360_1001");
    // What is stored is the digest sent with "l", not the SDK's token.
    EXPECT_EQ(stored.getStringForKey(kLoginDigestSetting), md5Hex("tok-1"));
    EXPECT_FALSE(stored.hasKey(kGameServerUdpPortSetting));  // only a pick writes it
}

TEST_F(LoginSystem360Test, AfterAnAccountChangeTheOldServerIsShownUntilTheNewReplyNamesEntryZero) {
    ASSERT_NE(bootAndLogIn(), nullptr);
    eng::Array* firstList = m_servArray;
    // The extra reference keeps the old list alive after the screen drops it. Without it the count
    // could not be read later, and a new list might even get the same address and defeat the
    // comparison.
    firstList->retain();
    // The player had picked the third server; the main city then changed the account.
    global_serverName = "篮球三区";
    global_serverKey = "s3";
    // A port that differs from the live one, so the later check shows that the new reply overwrote
    // it.
    eng::UserDefault::shared().setStringForKey(kGameServerPortSetting, "9");
    global_strLoginID.clear();
    eng::Director::shared()->replaceScene(LoginSystem360::ShowLoginSystem360());
    // One frame puts the new scene in place but is too short for the verdict, so the label still
    // shows the old server's name.
    eng::TestHost::advanceFrames(1);
    LoginSystem360* again = running<LoginSystem360>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(eng::TestHost::textOf(eng::TestHost::findByName("serverLabel", again)), "篮球三区");

    // Still in time: the SDK is asked only after the second version check has been handled, 0.1 s
    // after the screen was built.
    sdkAnswers(plugin::kLoginSuccess, "360_1001&guest&tok-3");
    eng::TestHost::advanceSeconds(1.0);
    // The account server was not restarted, so its record holds both visits, each with its own
    // version check and login.
    EXPECT_EQ(commands(accountRequests()), (std::vector<std::string>{"vn", "l", "vn", "l"}));
    EXPECT_EQ(eng::TestHost::textOf(eng::TestHost::findByName("serverLabel", again)), "篮球一区");
    EXPECT_EQ(global_serverKey, "s1");
    EXPECT_EQ(setting(kGameServerPortSetting), std::to_string(m_game->port()));
    EXPECT_NE(m_servArray, firstList);
    // Only the test's own reference is left, so the release below frees the list.
    EXPECT_EQ(firstList->retainCount(), 1u);  // the old list was let go
    firstList->release();
}

TEST_F(LoginSystem360Test, EveryFailureShowsTheChannelScreensOwnTextAndLeavesTheScreenAsItWas) {
    struct Case {
        const char* what;
        const char* command;  // which request it answers
        Reply reply;
        const char* text;  // null: no message
    } cases[] = {
        {"version check busy", "vn", standin::AccountServer::versionFailure(1), "  网络繁忙，请您重试...    "},
        {"version check refused otherwise", "vn", standin::AccountServer::versionFailure(2), nullptr},
        {"server error on vn", "vn", Reply::notice("perr"), "  服务器处理错误    "},
        {"server restarted on vn", "vn", Reply::notice("restart"), "  服务器已重新启动,本次通信失败,请重新登陆    "},
        {"elsewhere is not this screen's notice", "vn", Reply::notice("tonly"), nullptr},
        {"no reply at all", "vn", Reply::none(), "  网络繁忙，请您重试...    "},
        {"login refused", "l", standin::AccountServer::loginFailure(1), nullptr},
        {"server error on l", "l", Reply::notice("perr"), "  服务器处理错误    "},
        {"server restarted on l", "l", Reply::notice("restart"), "  服务器已重新启动,本次通信失败,请重新登陆    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        // Replaces only the next reply to this command. In the "l" cases the version check is
        // therefore answered normally and the flow gets as far as the login.
        m_account->kit().scriptOnce(c.command, c.reply);
        sdkAnswers(plugin::kLoginSuccess, "360_1001&guest&tok-1");
        LoginSystem360* login = boot();
        ASSERT_NE(login, nullptr);
        eng::TestHost::advanceSeconds(1.5);

        // Stays empty when the case has no text, so the comparison then demands that no box is
        // shown at all.
        std::vector<std::string> expected;
        if (c.text) expected.push_back(c.text);
        EXPECT_EQ(messages(), expected);
        // Every box must hang on the login screen itself and have no delegate. When none is shown
        // the loop checks nothing; the comparison above has already settled the number.
        for (MyMessageBox* box : eng::TestHost::findAllOfKind<MyMessageBox>()) {
            EXPECT_EQ(box->getKind(), 1);
            EXPECT_EQ(box->m_pDelegate, nullptr);
            EXPECT_EQ(box->getParent(), login);
            EXPECT_EQ(box->getZOrder(), LoginSystem360::kMessageZ);
        }
        EXPECT_FALSE(login->isBusyShown());
        EXPECT_FALSE(m_socketFlag);
        EXPECT_EQ(running<LoginSystem360>(), login);
        // A failed version check stops everything behind it, so the SDK must not have been asked.
        // A failed "l" comes after the SDK login, so there only the results of the reply are
        // checked.
        if (std::string(c.command) == "vn") {
            EXPECT_FALSE(sdkLoginStarted());
            EXPECT_EQ(m_servArray, nullptr);
        } else {
            // No fresh server list and no login values.
            EXPECT_EQ(m_servArray, nullptr);
            EXPECT_EQ(global_sin.getString(), "");
            EXPECT_EQ(global_serverName, "");
        }
    }
}

TEST_F(LoginSystem360Test, TheServerButtonWaitsForTheSdkLoginThenFadesToTheServerList) {
    // The SDK never answers.
    LoginSystem360* login = boot();
    ASSERT_NE(login, nullptr);
    eng::TestHost::advanceSeconds(1.0);
    ASSERT_TRUE(m_bIfHaveLogin);
    // The assertion makes sure the tap reached the button, so the missing transition below means
    // the button declined it and not that it was missed.
    ASSERT_TRUE(eng::TestHost::tapNode(eng::TestHost::findByName("serverMenu", login)));
    eng::TestHost::advanceFrames(2);
    EXPECT_FALSE(isTransitioning());
    EXPECT_EQ(running<LoginSystem360>(), login);

    sdkAnswers(plugin::kLoginSuccess, "360_1001&guest&tok-1");
    // Starts a fresh SDK login directly, without the login button; the screen's timer is still
    // polling and takes the result.
    MyPurchase::sharedPurchase()->loginByMode();
    eng::TestHost::advanceSeconds(1.0);
    ASSERT_FALSE(m_bIfHaveLogin);
    // Turned on because the login button's click is heard with it on. The silence checked at the
    // end then belongs to this button and not to the flag.
    global_isMusicFlag = true;
    ASSERT_TRUE(eng::TestHost::tapNode(eng::TestHost::findByName("serverMenu", login)));
    auto* fade = dynamic_cast<eng::TileFadeTransition*>(eng::Director::shared()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    // Stops two frames short, checks that the fade still runs, then steps the last two. This pins
    // the length of the transition from both sides.
    eng::TestHost::advanceFrames(frames(kLoginTransitionSeconds) - 2);
    EXPECT_TRUE(isTransitioning());
    eng::TestHost::advanceFrames(2);
    EXPECT_NE(running<ServerSelectSystem>(), nullptr);
    EXPECT_TRUE(eng::TestHost::effectsPlayed().empty());  // no click on this button
}

TEST_F(LoginSystem360Test, TheLoginButtonEntersTheGameOnTheCurrentServer) {
    // The account needs a club on the server; without one the answer to "zh" leads to team
    // creation instead of the main city.
    seedClubAccount("360_1001");
    LoginSystem360* login = bootAndLogIn("360_1001&guest&tok-1");
    ASSERT_NE(login, nullptr);
    global_isMusicFlag = true;
    ASSERT_TRUE(eng::TestHost::tapNode(eng::TestHost::findByName("LoginMenu", login)));
    EXPECT_EQ(eng::TestHost::effectsPlayed(), (std::vector<std::string>{ScreenLayer::kClickSound}));

    auto zh = gameRequests();
    ASSERT_EQ(zh.size(), 1u);
    // Ties the request to the login reply: "sk" is the key of entry zero, and "sin" and "ln"
    // return the session values just received.
    EXPECT_EQ(zh[0].raw, "[{\"k\":\"ml\",\"c\":\"zh\",\"ai\":\"360_1001\",\"sk\":\"s1\",\"ty\":1,\"oid\":\"\",\"mac\":\"\",\"sin\":\"" +
                             global_sin.getString() + "\",\"ln\":\"" + global_ln.getString() + "\"}]\n");
    EXPECT_TRUE(login->isBusyShown());

    eng::TestHost::advanceFrames(frames(0.1));
    EXPECT_EQ(global_UserName, "灌篮高手");
    // Looked up through the account's club in the test world, so the key must be the one the
    // server holds for this player.
    EXPECT_EQ(global_UserKey.getString(), m_world->clubOf(m_world->account("360_1001")->id)->userKey);
    EXPECT_NE(dynamic_cast<eng::TileFadeTransition*>(eng::Director::shared()->getRunningScene()), nullptr);
    eng::TestHost::advanceFrames(frames(kLoginTransitionSeconds));
    EXPECT_NE(running<MainCityLayer>(), nullptr);
    EXPECT_TRUE(messages().empty());
}

TEST_F(LoginSystem360Test, EnterGameRepliesOnTheChannelScreen) {
    struct Case {
        const char* what;
        Reply reply;
        const char* text;
        bool teamCreation;
    } cases[] = {
        {"no club on this server", Reply::failure("zh", 1), nullptr, true},
        {"server busy", Reply::failure("zh", 2), "  网络繁忙，请您重试...    ", false},
        {"another refusal", Reply::failure("zh", 3), nullptr, false},
        {"server error", Reply::notice("perr"), "  服务器处理错误    ", false},
        {"server restarted", Reply::notice("restart"), "  服务器已重新启动,本次通信失败,请重新登陆    ", false},
        {"elsewhere is not this screen's notice", Reply::notice("tonly"), nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        LoginSystem360* login = bootAndLogIn();
        ASSERT_NE(login, nullptr);
        // Scripted after the login has completed, just before the tap that sends "zh".
        scriptGame("zh", c.reply);
        ASSERT_TRUE(eng::TestHost::tapNode(eng::TestHost::findByName("LoginMenu", login)));
        // Waits out a whole transition even where none is expected, so a wrong change of scene
        // would have finished and would show below.
        eng::TestHost::advanceFrames(frames(0.1) + frames(kLoginTransitionSeconds));
        std::vector<std::string> expected;
        if (c.text) expected.push_back(c.text);
        EXPECT_EQ(messages(), expected);
        if (c.teamCreation) {
            EXPECT_NE(running<SelectPlayerStarSystem>(), nullptr);
            // The login screen has been replaced by now, so the pointer to it must not be used any
            // more.
            continue;
        }
        EXPECT_EQ(running<LoginSystem360>(), login);
        EXPECT_FALSE(login->isBusyShown());
        EXPECT_FALSE(m_socketFlag);
    }
}

TEST_F(LoginSystem360Test, NoLogLineCarriesTheLoginsSecretsAndTheObserverHearsOnlyCommands) {
    seedClubAccount("360_1001");
    std::vector<std::string> heard;
    MySocket::setRequestObserver([&heard](const std::string& command) { heard.push_back(command); });
    // A distinctive token, so that a hit in the log can hardly be chance.
    const std::string result = "360_1001&guest&tok-secret-77";
    LoginSystem360* login = bootAndLogIn(result);
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(eng::TestHost::tapNode(eng::TestHost::findByName("LoginMenu", login)));
    eng::TestHost::advanceSeconds(1.0);
    // The observer holds a reference to a local vector, so it is removed before that vector goes
    // away.
    MySocket::setRequestObserver(nullptr);
    ASSERT_NE(running<MainCityLayer>(), nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"vn", "l", "zh"}));

    // Built only after the main city is running, because the user key arrives with the reply to
    // "zh". Both the token and its digest are listed, since the digest is what the login sends.
    const std::vector<std::string> secrets = {result, "tok-secret-77", md5Hex("tok-secret-77"), "360_1001",
                                              global_sin.getString(), global_ln.getString(),
                                              global_UserKey.getString()};
    for (const std::string& secret : secrets) {
        // Guards the search itself: an empty value would be found in every line, and a very short
        // one could match by accident.
        ASSERT_GE(secret.size(), 8u);
        for (const auto& line : eng::TestHost::logLines())
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
    // The requests themselves were logged (without their values).
    int sent = 0;
    // Searching backwards from position 0 is a test for the prefix, and each match adds 1.
    for (const auto& line : eng::TestHost::logLines()) sent += line.rfind("sendstr==", 0) == 0;
    // One line each for "vn", "l" and "zh". This also shows that the search above had request
    // lines to look through and did not pass on an empty log.
    EXPECT_EQ(sent, 3);
}
