// The enter-game screen against the real game server: the server label, "zh" on the wire,
// the profile into the player state and the main city, team creation for an account without
// a club or registered in this run, the failures and notices, and the other two buttons.
#include "AccountScreenFixture.h"
#include "LoginSystem/EnterGameSystem.h"

using namespace eng;
using standin::Json;
using standin::Reply;

// Reuses the account fixture's world, login helpers and scene list, and adds one way to bring up
// the enter-game scene.
class EnterGameSystemTest : public AccountScreenTest {
protected:
    // The scene is started first and its layer is then looked up on the stage. Tests that go on to
    // use the pointer assert that it isn't null; the others call this only to start the scene.
    EnterGameSystem* open() {
        run(EnterGameSystem::ShowEnterGameSystem());
        return onStage<EnterGameSystem>();
    }
};

TEST_F(EnterGameSystemTest, TheLabelShowsTheServerOfTheMomentTheLayoutLoaded) {
    // The name is set before open() because the label takes its text while the layout loads.
    // Changing the global afterwards and letting a second pass shows that the label doesn't follow
    // it.
    global_serverName = kServerTwoName;
    EnterGameSystem* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(TestHost::textOf(TestHost::findByName("serverLabel", s)), kServerTwoName);
    global_serverName = kServerOneName;
    TestHost::advanceSeconds(1);
    EXPECT_EQ(TestHost::textOf(TestHost::findByName("serverLabel", s)), kServerTwoName);
    EXPECT_TRUE(m_game->kit().requests().empty());

    // No touch or back key of its own.
    EXPECT_FALSE(s->isTouchEnabled());
    EXPECT_FALSE(s->isKeypadEnabled());
    beginnerGuideFlag = 7;
    // The fade time is run out after the key press, so a scene change begun by the key would have
    // finished and would show in the scene list.
    TestHost::pressBack();
    fadeOver();
    EXPECT_EQ(scenes(), std::vector<std::string>{"EnterGameSystem"});
}

TEST_F(EnterGameSystemTest, EnterSendsZhAndTheProfileOpensTheMainCity) {
    const int account = loginWithoutClub("player01");
    // With a club in the world, "zh" is answered by a profile. Without one the same request is
    // refused, and the screen goes to team creation instead.
    ASSERT_EQ(m_world->createClub(account, "火箭", "team_5.png"), standin::World::ClubResult::Ok);
    const auto club = m_world->clubOf(account);
    keepSecret(club->userKey);
    ifLogined = true;
    EnterGameSystem* s = open();
    ASSERT_NE(s, nullptr);

    // Sound is switched on so that a count of zero clicks means something: the login button is
    // silent even when clicks can be heard.
    global_isMusicFlag = true;
    SoundEngine::shared().clearRecord();
    tapNamed("LoginMenu");
    EXPECT_EQ(clicks(), 0);
    auto zh = gameRequests("zh");
    ASSERT_EQ(zh.size(), 1u);
    // The whole line is compared as text, which fixes the key order, the unquoted number in "ty",
    // the empty "oid" and "mac", and the closing newline.
    EXPECT_EQ(zh[0].raw, "[{\"k\":\"ml\",\"c\":\"zh\",\"ai\":\"player01\",\"sk\":\"s1\",\"ty\":1,\"oid\":\"\",\"mac\":\"\","
                         "\"sin\":\"" + global_sin.getString() + "\",\"ln\":\"" + global_ln.getString() + "\"}]\n");
    EXPECT_TRUE(busyShown());
    // The stored settings are copied while the request is still out. Comparing them after the
    // scene change shows that neither the reply nor the entry adds a setting or changes the port.
    const std::vector<std::string> settings = UserDefault::shared().keys();
    const std::string port = UserDefault::shared().getStringForKey(kGameServerPortSetting);

    resolve();
    EXPECT_FALSE(busyShown());
    EXPECT_EQ(global_UserKey.getString(), club->userKey);
    EXPECT_EQ(global_UserName, "火箭");
    EXPECT_EQ(global_TeamLogo, "team_5.png");
    EXPECT_EQ(tibuweiNum, club->benchSeats);
    EXPECT_FALSE(m_socketFlag);
    fadeOver();
    EXPECT_EQ(scenes(), std::vector<std::string>{"MainCityLayer"});
    EXPECT_EQ(UserDefault::shared().keys(), settings);
    EXPECT_EQ(UserDefault::shared().getStringForKey(kGameServerPortSetting), port);
}

TEST_F(EnterGameSystemTest, AnAccountWithoutAClubGoesToTeamCreation) {
    loginWithoutClub();
    ifLogined = true;
    open();
    tapNamed("LoginMenu");
    ASSERT_EQ(gameRequests("zh").size(), 1u);
    resolve();
    // The missing club is an expected answer here, so the player is moved on without a message
    // box.
    EXPECT_TRUE(messages().empty());
    fadeOver();
    EXPECT_EQ(scenes(), std::vector<std::string>{"SelectPlayerStarSystem"});
}

TEST_F(EnterGameSystemTest, AnAccountRegisteredInThisRunGoesToTeamCreationWithoutAsking) {
    loginWithoutClub();
    // This flag decides whether the server is asked: false skips "zh" and goes straight to team
    // creation, true sends it as in the test above.
    ifLogined = false;
    open();
    tapNamed("LoginMenu");
    EXPECT_TRUE(gameRequests("zh").empty());
    fadeOver();
    EXPECT_EQ(scenes(), std::vector<std::string>{"SelectPlayerStarSystem"});
}

TEST_F(EnterGameSystemTest, FailuresAndNoticesEndTheWaitWithTheirTexts) {
    loginWithoutClub();
    ifLogined = true;
    EnterGameSystem* s = open();
    ASSERT_NE(s, nullptr);
    struct Case {
        const char* what;
        Reply reply;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"busy, shown once", Reply::failure("zh", 2), {"  网络繁忙,请您重试...    "}},
        {"another code", Reply::failure("zh", 3), {}},
        {"perr", Reply::notice("perr"), {"  网络繁忙,请重试    "}},
        {"restart", Reply::notice("restart"), {"  服务器已重新启动,本次通信失败,请重新登陆    "}},
        {"tonly", Reply::notice("tonly"), {"  您的账号已在别的地点登陆    "}},
        {"other commands only", Reply::elements({Json{{"c", "abo"}, {"p", Json::object()}},
                                                 Json{{"c", "ggn"}, {"p", Json::object()}}}),
         {}},
    };
    // The cases share one open screen, so each must leave it able to send again. If a wait were
    // not ended, the next tap would not bring the expected reply.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_game->kit().scriptOnce("zh", c.reply);
        tapNamed("LoginMenu");
        EXPECT_TRUE(busyShown());
        resolve();
        expectReplyEnded(s, c.shown);
        fadeOver();
        EXPECT_EQ(scenes(), std::vector<std::string>{"EnterGameSystem"});
        // The texts are checked a second time after the fade, so a box that came late or twice is
        // noticed. Closing the boxes then gives the next case an empty start.
        EXPECT_EQ(messages(), c.shown);
        closeMessages();
    }
}

TEST_F(EnterGameSystemTest, TheServerButtonOpensTheListAndTheAnnouncementButtonOnlyClicks) {
    for (bool music : {false, true}) {
        SCOPED_TRACE(music ? "music on" : "music off");
        global_isMusicFlag = music;
        open();
        SoundEngine::shared().clearRecord();
        tapNamed("AnnouncementMenu");
        EXPECT_EQ(clicks(), music ? 1 : 0);
        fadeOver();
        EXPECT_EQ(scenes(), std::vector<std::string>{"EnterGameSystem"});
        tapNamed("ServerMenu");
        // The click count is not reset between the two taps. With music on it stays at 1, the
        // announcement button's own click, so the server button adds none.
        EXPECT_EQ(clicks(), music ? 1 : 0);
        fadeOver();
        EXPECT_EQ(scenes(), std::vector<std::string>{"ServerSelectSystem"});
    }
    EXPECT_TRUE(m_game->kit().requests().empty());
}
