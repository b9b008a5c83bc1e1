// The server list: its rows built from the login reply's lists, the tap and drag rules of a
// pick, what a pick writes, entering the game (or team creation) from it, and its variant of
// the enter-game replies.
#include "LoginFixture.h"
#include "JsonUtils.h"
#include "LoginSystem/EnterGameProtocol.h"
#include "LoginSystem/SelectPlayerStarSystem.h"
#include "LoginSystem/ServerSelectSystem.h"
#include "MainCityLayer/MainCityLayer.h"
#include "Scheduler.h"
#include <cmath>

using namespace logintest;
using standin::Reply;

// SetUp puts the login globals in place, setLists fills the server arrays and stored settings, and
// show builds the screen from them, so any change a test needs to these must come before the
// screen is shown.
class ServerSelectTest : public LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        // A channel account with a club, logged in as the login screens leave it.
        seedClubAccount("360_1001");
        auto login = m_world->openSession(m_world->account("360_1001")->id);
        // Stops here if no session was opened, since the lines below dereference the optional.
        ASSERT_TRUE(login.has_value());
        global_sin.setString(login->sin);
        global_ln.setString(login->ln);
        global_LoginName = "360_1001";
        // A pick enters the game only with this set. With false it leads to team creation.
        ifLogined = true;
    }

    // n servers: entry 0, the current one, answers nowhere (a dead port), every other entry is
    // the stand-in game server; the UDP ports are 9000 + the position.
    void setLists(int n) {
        // The two arrays run in parallel: entry i of the second holds the UDP port of server i, so
        // both must have the same length and order.
        OrderedJson servers = OrderedJson::array(), udp = OrderedJson::array();
        for (int i = 0; i < n; ++i) {
            servers.push_back({{"n", "服务器" + std::to_string(i)},
                               {"k", "s" + std::to_string(i)},
                               {"ip", "127.0.0.1"},
                               {"p", i == 0 ? std::string("1") : std::to_string(m_game->port())}});
            udp.push_back({{"p", std::to_string(9000 + i)}});
        }
        // The arrays are globals that outlive this call, so they are stored through the retaining
        // setter. The cast gives null if the text did not parse to an array.
        setRetainedArray(m_servArray, dynamic_cast<eng::Array*>(readJsonContainers(servers.dump())));
        setRetainedArray(m_servUdpArray, dynamic_cast<eng::Array*>(readJsonContainers(udp.dump())));
        // The current server is entry 0, which is why the list leaves it out and row r stands for
        // entry r + 1.
        global_serverName = "服务器0";
        global_serverKey = "s0";
        eng::UserDefault::shared().setStringForKey(kGameServerHostSetting, "127.0.0.1");
        eng::UserDefault::shared().setStringForKey(kGameServerPortSetting, n > 0 ? "1" : "");
    }

    // The rows are built from the lists, so the lists come first. One frame then runs before the
    // scene is looked up.
    ServerSelectSystem* show(int n) {
        setLists(n);
        eng::Director::shared()->runWithScene(ServerSelectSystem::ShowServerSelectSystem());
        eng::TestHost::advanceFrames(1);
        return running<ServerSelectSystem>();
    }

    // Where row r's centre is on the screen.
    static eng::Point rowCentre(ServerSelectSystem* s, size_t r) {
        return eng::TestHost::screenCentre(static_cast<eng::Node*>(s->rows()->objectAtIndex(r)));
    }

    // Tells whether the screen is still waiting for a reply: the check is scheduled under this
    // name with the screen as its target.
    static bool resolving(ServerSelectSystem* s) {
        return eng::Scheduler::shared().isScheduled(std::string("ResolveTheSocketAction"), s);
    }
};

TEST_F(ServerSelectTest, FiveServersGiveFourRowsUnderTheCurrentOneTopToBottom) {
    ServerSelectSystem* list = show(5);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(eng::TestHost::textOf(eng::TestHost::findByName("serverLabel", list)), "服务器0");
    eng::Node* templateRow = eng::TestHost::findByName("TestSprite", list);
    ASSERT_NE(templateRow, nullptr);
    // The layout's own row serves as a template for the size and must stay hidden, or it would
    // show as an extra row.
    EXPECT_FALSE(eng::TestHost::isShown(templateRow));
    const eng::Size rowSize = templateRow->getContentSize();
    // Rows are set apart by their height plus a gap of 10 points.
    const float pitch = rowSize.height + 10;

    ASSERT_EQ(list->rows()->count(), 4u);
    for (size_t r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        auto* row = dynamic_cast<eng::Sprite*>(list->rows()->objectAtIndex(r));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->getTexture()->getName(), ServerSelectSystem::kRowImage);
        EXPECT_FLOAT_EQ(row->getPosition().x, rowSize.width / 2);
        // The content's origin is at its bottom, so the first row has the largest y: with four
        // rows, row 0 sits at 3.4 pitches and row 3 at 0.4.
        EXPECT_FLOAT_EQ(row->getPosition().y, (4 - static_cast<float>(r) - 0.6f) * pitch);
        auto labels = eng::TestHost::findAllOfKind<eng::LabelTTF>(row);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0]->getString(), "服务器" + std::to_string(r + 1));
        EXPECT_EQ(labels[0]->getFontSize(), 22);
        EXPECT_EQ(labels[0]->getColor(), eng::Color3B(0, 0, 0));
        EXPECT_EQ(labels[0]->getPosition(), eng::Point(row->getContentSize().width / 2, row->getContentSize().height / 2));
    }
    // Row 0 is nearer the top than row 1 on the screen.
    EXPECT_GT(rowCentre(list, 0).y, rowCentre(list, 1).y);

    eng::ScrollView* view = list->listView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getParent(), list);
    EXPECT_EQ(view->getViewSize(), eng::Size(400, 240));
    EXPECT_EQ(view->getContentSize(), eng::Size(400, 4 * pitch));
    EXPECT_EQ(view->getPosition(), eng::Point(560, 70));
    EXPECT_EQ(view->getAnchorPoint(), eng::Point(0, 0));
    EXPECT_EQ(view->getDirection(), eng::ScrollDirection::Vertical);
    EXPECT_TRUE(view->isBounceable());
    // View height minus content height brings the top of the content to the top of the view. Were
    // the pitch 70, that would be 240 - 280 = -40. An offset of 0 would show the last rows first.
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 240 - 4 * pitch);
}

TEST_F(ServerSelectTest, OneServerGivesNoRowsAndTheEnterButtonEntersOnIt) {
    setLists(1);
    // Entry 0 is the stand-in here.
    eng::UserDefault::shared().setStringForKey(kGameServerPortSetting, std::to_string(m_game->port()));
    eng::Director::shared()->runWithScene(ServerSelectSystem::ShowServerSelectSystem());
    eng::TestHost::advanceFrames(1);
    ServerSelectSystem* list = running<ServerSelectSystem>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->rows()->count(), 0u);
    global_isMusicFlag = true;
    ASSERT_TRUE(eng::TestHost::tapNode(eng::TestHost::findByName("enterMenu", list)));
    EXPECT_EQ(eng::TestHost::effectsPlayed(), (std::vector<std::string>{ScreenLayer::kClickSound}));
    auto zh = gameRequests();
    ASSERT_EQ(zh.size(), 1u);
    // Without a pick, the request carries the current server's key.
    EXPECT_EQ(zh[0].text("sk"), "s0");
    EXPECT_FALSE(zh[0].has("uk"));
    EXPECT_TRUE(list->isBusyShown());
    // The first part gives the reply time to be picked up, the second lets the transition to the
    // city run to its end.
    eng::TestHost::advanceFrames(frames(0.1) + frames(kLoginTransitionSeconds));
    EXPECT_NE(running<MainCityLayer>(), nullptr);
    // Leaving took the screen's sheet with it.
    EXPECT_FALSE(eng::SpriteFrameCache::shared().hasFrame("server_panel.png"));
}

// The vertical distance between touch and release decides: 14 points either way still pick the
// row, 15 make it a drag. Sideways movement does not count, so 150 points across still pick it.
TEST_F(ServerSelectTest, ATapPicksARowADragDoesNot) {
    struct Case {
        const char* what;
        eng::Point move;    // from the start, where the touch ends
        long picked;        // the row picked, -1 for none
    } cases[] = {
        {"tap", {0, 0}, 1},
        {"14 points up", {0, 14}, 1},
        {"14 points down", {0, -14}, 1},
        {"15 points up", {0, 15}, -1},
        {"15 points down", {0, -15}, -1},
        {"sideways", {150, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Director::shared()->reset();
        m_game->kit().clearRecords();
        // Removed in each round, so that hasKey can show that a drag wrote no UDP port. A port
        // left by an earlier pick would hide that.
        eng::UserDefault::shared().removeKey(kGameServerUdpPortSetting);
        ServerSelectSystem* list = show(5);
        ASSERT_NE(list, nullptr);
        const eng::Point start = rowCentre(list, 1);
        eng::TestHost::touchDown(start);
        // The touch passes the halfway point first, so the screen sees a movement and not one
        // jump.
        eng::TestHost::touchMove(start + c.move * 0.5f);
        eng::TestHost::touchMove(start + c.move);
        eng::TestHost::touchUp(start + c.move);

        auto zh = gameRequests();
        if (c.picked < 0) {
            // A drag must leave everything as it was: no request, the same current server and the
            // same stored port.
            EXPECT_TRUE(zh.empty());
            EXPECT_EQ(global_serverKey, "s0");
            EXPECT_EQ(setting(kGameServerPortSetting), "1");
            EXPECT_FALSE(eng::UserDefault::shared().hasKey(kGameServerUdpPortSetting));
            continue;
        }
        // Row 1 stands for entry 2, so the name and key end in 2 and the UDP port is 9000 + 1 + 1
        // = 9002.
        const std::string entry = std::to_string(c.picked + 1);
        // The pick, written before the request went out to it.
        EXPECT_EQ(setting(kGameServerHostSetting), "127.0.0.1");
        EXPECT_EQ(setting(kGameServerPortSetting), std::to_string(m_game->port()));
        EXPECT_EQ(setting(kGameServerUdpPortSetting), std::to_string(9000 + c.picked + 1));
        EXPECT_EQ(global_serverName, "服务器" + entry);
        EXPECT_EQ(global_serverKey, "s" + entry);
        EXPECT_EQ(global_serverIP, "127.0.0.1");
        EXPECT_EQ(global_serverPort, std::to_string(m_game->port()));
        EXPECT_EQ(eng::TestHost::textOf(eng::TestHost::findByName("serverLabel", list)), "服务器" + entry);
        ASSERT_EQ(zh.size(), 1u);
        EXPECT_EQ(zh[0].text("sk"), "s" + entry);
        EXPECT_TRUE(list->isBusyShown());
    }
}

TEST_F(ServerSelectTest, OnlyRowsInsideTheListCanBePicked) {
    // Seven rows: the lower ones lie below the list, on the screen but outside the view.
    ServerSelectSystem* list = show(8);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rows()->count(), 7u);
    eng::Rect view = list->listView()->getViewRect();
    eng::Point hidden = rowCentre(list, 4);
    ASSERT_FALSE(view.containsPoint(hidden));
    ASSERT_GE(hidden.y, 0);  // where the player can touch
    // The row's node is on the screen at this point, so the tap is refused because it falls
    // outside the view, not because it hits nothing.
    eng::TestHost::tap(hidden);
    // Between two rows: the gap hits none.
    const eng::Point a = rowCentre(list, 0), b = rowCentre(list, 1);
    // Half a pitch from either centre is half a row plus 5 points, which lies in the middle of the
    // gap of 10.
    eng::TestHost::tap(eng::Point(a.x, (a.y + b.y) / 2));
    eng::TestHost::advanceFrames(2);
    EXPECT_TRUE(gameRequests().empty());
    EXPECT_EQ(global_serverKey, "s0");

    // Dragged into view, the same row is picked.
    eng::TestHost::drag(eng::Point(760, 100), eng::Point(760, 300), 10);
    // Gives the list time to come to rest before the row's place is read again.
    eng::TestHost::advanceSeconds(1.0);
    eng::Point now = rowCentre(list, 4);
    ASSERT_TRUE(view.containsPoint(now));
    eng::TestHost::tap(now);
    ASSERT_EQ(gameRequests().size(), 1u);
    // Row 4 is entry 5. The single request also shows that the two earlier taps sent none, even
    // late.
    EXPECT_EQ(global_serverKey, "s5");
}

TEST_F(ServerSelectTest, AnAccountJustRegisteredGoesToTeamCreationWithThePickedServer) {
    // This is the one difference from the other picks: the choice is still written, but the screen
    // changes at once without asking the game server to enter.
    ifLogined = false;
    ServerSelectSystem* list = show(3);
    ASSERT_NE(list, nullptr);
    eng::TestHost::tap(rowCentre(list, 1));
    EXPECT_EQ(global_serverKey, "s2");
    EXPECT_EQ(setting(kGameServerUdpPortSetting), "9002");
    EXPECT_NE(dynamic_cast<eng::TileFadeTransition*>(eng::Director::shared()->getRunningScene()), nullptr);
    eng::TestHost::advanceFrames(frames(kLoginTransitionSeconds));
    EXPECT_NE(running<SelectPlayerStarSystem>(), nullptr);
    // No "zh": only team creation's own request for a random name.
    EXPECT_EQ(logintest::commands(gameRequests()), std::vector<std::string>{"gun"});
}

TEST_F(ServerSelectTest, TheBackKeyDoesNothing) {
    // At step 7 the tutorial no longer holds the back key back, so it is this screen that ignores
    // it.
    beginnerGuideFlag = 7;
    ServerSelectSystem* list = show(3);
    ASSERT_NE(list, nullptr);
    eng::TestHost::pressBack();
    eng::TestHost::advanceFrames(2);
    EXPECT_EQ(running<ServerSelectSystem>(), list);
    EXPECT_TRUE(gameRequests().empty());
}

// Refusal 1 means there is no club and leads to team creation, 2 shows the busy message, and 3
// shows nothing. The three notices each have their own text. Whenever the list stays up, it must
// be ready for another pick.
TEST_F(ServerSelectTest, EnterGameRepliesOnTheServerList) {
    struct Case {
        const char* what;
        Reply reply;
        // Null means that no message box may appear.
        const char* text;
        bool teamCreation;
    } cases[] = {
        {"no club on this server", Reply::failure("zh", 1), nullptr, true},
        {"server busy", Reply::failure("zh", 2), "  网络繁忙,请您重试...    ", false},
        {"another refusal", Reply::failure("zh", 3), nullptr, false},
        {"server error", Reply::notice("perr"), "  网络繁忙,请重试    ", false},
        {"server restarted", Reply::notice("restart"), "  服务器已重新启动,本次通信失败,请重新登陆    ", false},
        {"logged in elsewhere", Reply::notice("tonly"), "  您的账号已在别的地点登陆    ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Director::shared()->reset();
        m_game->kit().clearRecords();
        ServerSelectSystem* list = show(3);
        ASSERT_NE(list, nullptr);
        // Scripted before the tap, so that the answer is in place when the request arrives.
        scriptGame("zh", c.reply);
        eng::TestHost::tap(rowCentre(list, 0));
        ASSERT_EQ(gameRequests().size(), 1u);
        // The wait is the same for all cases and runs 30 frames past the transition, so a second
        // copy of a message would have time to appear.
        eng::TestHost::advanceFrames(frames(0.1) + frames(kLoginTransitionSeconds) + 30);
        std::vector<std::string> expected;
        if (c.text) expected.push_back(c.text);
        EXPECT_EQ(messages(), expected);  // once
        for (MyMessageBox* box : eng::TestHost::findAllOfKind<MyMessageBox>()) {
            EXPECT_EQ(box->getKind(), 1);
            EXPECT_EQ(box->getParent(), list);
            EXPECT_EQ(box->getZOrder(), ServerSelectSystem::kMessageZ);
        }
        if (c.teamCreation) {
            EXPECT_NE(running<SelectPlayerStarSystem>(), nullptr);
            continue;
        }
        EXPECT_EQ(running<ServerSelectSystem>(), list);
        EXPECT_FALSE(list->isBusyShown());
        // The scheduled check must have stopped and the socket flag be down, or the next pick
        // would meet the old request's state.
        EXPECT_FALSE(resolving(list));
        EXPECT_FALSE(m_socketFlag);
        // The picked server stays current and the list stays usable.
        EXPECT_EQ(global_serverKey, "s1");
        // Any box is removed first, so that it does not stand between the tap and the row.
        for (MyMessageBox* box : eng::TestHost::findAllOfKind<MyMessageBox>()) box->removeFromParentAndCleanup(true);
        m_game->setCheckSessions(true);
        eng::TestHost::tap(rowCentre(list, 1));
        // The record was cleared at the start of the case, so 2 means the first pick and this one.
        EXPECT_EQ(gameRequests().size(), 2u);
    }
}

TEST_F(ServerSelectTest, EnteringWritesNoStoredSetting) {
    ServerSelectSystem* list = show(3);
    ASSERT_NE(list, nullptr);
    eng::TestHost::tap(rowCentre(list, 0));
    ASSERT_EQ(gameRequests().size(), 1u);
    // The snapshot is taken after the pick, which does write settings, and before the reply is
    // handled. Any difference found later therefore comes from entering.
    eng::UserDefault& settings = eng::UserDefault::shared();
    std::vector<std::pair<std::string, std::string>> before;
    for (const auto& k : settings.keys()) before.emplace_back(k, settings.getStringForKey(k));
    eng::TestHost::advanceFrames(frames(0.1));
    // Shows that the reply was handled. Without it, equal settings might only mean that nothing
    // had happened yet.
    ASSERT_NE(dynamic_cast<eng::TileFadeTransition*>(eng::Director::shared()->getRunningScene()), nullptr);
    std::vector<std::pair<std::string, std::string>> after;
    for (const auto& k : settings.keys()) after.emplace_back(k, settings.getStringForKey(k));
    EXPECT_EQ(after, before);
    // The name from the reply goes to the global alone and not to the stored settings.
    EXPECT_EQ(global_UserName, "灌篮高手");
    eng::TestHost::advanceFrames(frames(kLoginTransitionSeconds));
    EXPECT_NE(running<MainCityLayer>(), nullptr);
}
