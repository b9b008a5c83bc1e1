// The welfare club over its real layout, opened from the main city's button, with real
// touches on the virtual clock and the stand-in game server answering from its world (or a
// scripted list where the case needs one).
#include "CityOpen.h"
#include "LoginFixture.h"
#include "MainCityFixtureClub.h"
#include "PageProbe.h"
#include "PlayerState.h"
#include "ScrollView.h"
#include "WealClubSystem/WealClubRules.h"
#include "WealClubSystem/WealClubSystem.h"

using namespace logintest;
using eng::Point;
using eng::TestHost;

namespace {

// The reward line of a mission that is still open; achieved ones keep the layout's colour.
const eng::Color3B kRed(255, 0, 0);

// The labels and pictures a tile shows, in the order they were added.
std::vector<eng::Node*> partsOf(eng::Sprite* tile) { return tile->getChildren(); }
// False for a node that is no sprite, and for null, so callers can pass any part of a tile.
bool shows(eng::Node* n, const char* frame) {
    auto* s = dynamic_cast<eng::Sprite*>(n);
    return s && s->isFrameDisplayed(eng::SpriteFrameCache::shared().spriteFrameByName(frame));
}
// Relies on the mark being the last part added to the tile. The tile must have at least one part;
// if the last one is neither mark, the result is empty.
std::string markOf(eng::Sprite* tile) {
    for (const char* f : {"weal_perfection.png", "weal_unfinished.png"})
        if (shows(partsOf(tile).back(), f)) return f;
    return "";
}
// A tile has two labels, the title and then the reward line. Any other count gives null, so that a
// changed tile is not read wrongly.
eng::LabelTTF* rewardLineOf(eng::Sprite* tile) {
    std::vector<eng::LabelTTF*> labels;
    for (eng::Node* n : partsOf(tile))
        if (auto* l = dynamic_cast<eng::LabelTTF*>(n)) labels.push_back(l);
    return labels.size() == 2 ? labels[1] : nullptr;
}
// Joins the entries in the form the server sends, so "FL0001-0" and "FL1003-1" become
// "FL0001-0|FL1003-1".
std::string ak(const std::vector<std::string>& entries) {
    std::string out;
    for (const std::string& e : entries) out += (out.empty() ? "" : "|") + e;
    return out;
}

}  // namespace

// Opens the page from the city over either the world's own missions or a scripted list, and reads
// claims back from the requests the server received. The tile helpers depend on the page keeping
// its missions and its tiles in the same order.
class WealClubTest : public LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        openGameDatabase();
        storeGameServerAddress();
        // Fills m_accountId, which the edit and the login below need.
        seedClubAccount("coach", "灌篮高手", &m_accountId);
        m_world->editClub(m_accountId, [](standin::World::Club& c) {
            // A step past the guide, since the early steps cut the mission list down.
            c.tutorialStep = 20;
            // Level 10 is what makes the level mission FL3011 achieved in the world's list.
            c.level = 10;
            c.gold = 100;
        });
        // Comes after the edit so that the login already meets the club with these values.
        enterAs(m_accountId);
        setFixtureClub();
        global_isMusicFlag = true;
        // The online time is a global that outlives a test; a leftover value could unlock the
        // online missions.
        zaixianTime = 0;
    }

    // The city's welfare-club button, the page once its first list is in.
    WealClubSystem* open() { return citytest::openFromCity<WealClubSystem>(*m_game, "middleMenu4", 0.5, &m_city); }
    // The page over a scripted "patt" list.
    WealClubSystem* openWith(const std::vector<std::string>& entries) {
        // Scripted before the page opens, because opening it sends the first "patt".
        scriptGame("patt", standin::Reply::element("patt", {{"ak", ak(entries)}}));
        return open();
    }
    std::vector<std::string> keysShown(WealClubSystem* page) {
        std::vector<std::string> out;
        for (const weal::Mission& m : page->sortedMissions()) out.push_back(m.key);
        return out;
    }
    eng::Sprite* tileOf(WealClubSystem* page, const std::string& key) {
        // A tile is found by the position of its mission. A key that is not listed gives null,
        // which would fail in the tap helper.
        for (std::size_t i = 0; i < page->sortedMissions().size(); ++i)
            if (page->sortedMissions()[i].key == key) return page->tiles()[i];
        return nullptr;
    }
    // A tap at the tile's centre, away from its icon.
    void tapTile(eng::Sprite* tile) {
        const Point c = TestHost::screenCentre(tile);
        TestHost::tap(Point(c.x + 60, c.y));
    }
    // The mission keys of the claims sent since the records were last cleared, in order.
    std::vector<std::string> claims() {
        std::vector<std::string> out;
        for (const auto& r : sent("att")) out.push_back(r.text("mk"));
        return out;
    }

    int m_accountId = 0;
    // Set by the openers, for checks on the city under the page.
    MainCityLayer* m_city = nullptr;
};

TEST_F(WealClubTest, OpensFromTheCityAndListsTheWorldsMissions) {
    WealClubSystem* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getZOrder(), 9);
    EXPECT_TRUE(global_bIsFirstLayerOpen);
    ASSERT_EQ(sent("patt").size(), 1u);
    // The whole line is compared, so the order of the fields counts too, with the session's fields
    // at the end.
    EXPECT_EQ(sent("patt")[0].line, "[{\"k\":\"ml\",\"c\":\"patt\"," + session() + "}]");
    EXPECT_FALSE(page->isBusyShown());
    // The layout's sample tile must be hidden; the tests still take the cell size from it.
    EXPECT_FALSE(TestHost::isShown(TestHost::findByName("TestSprite")));
    // A level-10 club: its level mission is achieved and listed first; what it has not done follows.
    ASSERT_FALSE(page->sortedMissions().empty());
    EXPECT_EQ(page->sortedMissions()[0].state, weal::kAchieved);
    const auto keys = keysShown(page);
    EXPECT_NE(std::find(keys.begin(), keys.end(), "FL3011"), keys.end());
    EXPECT_NE(std::find(keys.begin(), keys.end(), "FL4000"), keys.end());
    EXPECT_EQ(page->tiles().size(), keys.size());
    // The tile shows the mission's row: its icon, title and reward line.
    eng::Sprite* tile = tileOf(page, "FL3011");
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(shows(partsOf(tile)[0], "weal_icon14.png"));
    EXPECT_EQ(TestHost::textOf(partsOf(tile)[1]), "球队等级10");
    EXPECT_EQ(rewardLineOf(tile)->getString(), "奖励 金币×20");
    EXPECT_EQ(rewardLineOf(tile)->getColor(), eng::Color3B(207, 1, 231));
    EXPECT_EQ(markOf(tile), "weal_perfection.png");
    // Closing clears the flag and tells the city's timer.
    ASSERT_TRUE(TestHost::tapNamed("closeMenu"));
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<WealClubSystem>().empty());
    EXPECT_FALSE(global_bIsFirstLayerOpen);
    EXPECT_TRUE(m_city->refreshEnabled());
}

// The number after the dash is the state: 1 is achieved, 0 is open, and 2 is dropped here. Within
// one state the server's order is kept, so FL1003 comes before FL1501 and the open FL0001 moves
// from first to last.
TEST_F(WealClubTest, AchievedFirstThenOpenOthersLeftOut) {
    WealClubSystem* page = openWith({"FL0001-0", "FL1003-1", "FL0002-2", "FL1501-1"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(keysShown(page), (std::vector<std::string>{"FL1003", "FL1501", "FL0001"}));
    eng::Sprite* open = tileOf(page, "FL0001");
    EXPECT_EQ(rewardLineOf(open)->getColor(), kRed);
    EXPECT_EQ(markOf(open), "weal_unfinished.png");
    // An online mission whose time has not come: unfinished mark, its line keeps its colour.
    eng::Sprite* online = tileOf(page, "FL1501");
    // State 1 alone is not enough for an online mission: the online time is 0 from the set-up, and
    // FL1501 needs 600 seconds.
    EXPECT_EQ(markOf(online), "weal_unfinished.png");
    EXPECT_EQ(rewardLineOf(online)->getColor(), eng::Color3B(207, 1, 231));
}

// Nine missions at two a row need five rows, the last one with a single tile on the left.
TEST_F(WealClubTest, NineMissionsMakeFiveRowsWithTheFirstAtTheTop) {
    WealClubSystem* page = openWith({"FL0001-1", "FL0002-1", "FL0003-1", "FL0004-1", "FL0005-1", "FL0006-1",
                                     "FL0007-1", "FL0008-1", "FL0009-1"});
    ASSERT_NE(page, nullptr);
    // Sizes are taken from the layout's own tile, so the expected positions follow the artwork.
    const eng::Size cell = TestHost::findByName("TestSprite")->getContentSize();
    ASSERT_EQ(page->tiles().size(), 9u);
    EXPECT_EQ(page->gridLayer()->getContentSize(), eng::Size(910, 5 * cell.height));
    EXPECT_EQ(page->scrollView()->getViewSize(), eng::Size(910, 560));
    EXPECT_EQ(page->scrollView()->getPosition(), Point(25, 0));
    // The y axis points up, so the content has to move down by its height beyond the 560 of the
    // view for the first row to show.
    EXPECT_EQ(page->scrollView()->getContentOffset(), Point(0, -(5 * cell.height - 560)));
    // Two a row, left then right, the first row at the grid's top.
    EXPECT_EQ(page->tiles()[0]->getPosition(), Point(cell.width / 2, 5 * cell.height - cell.height / 2));
    EXPECT_EQ(page->tiles()[1]->getPosition(), Point(cell.width * 1.5f, 5 * cell.height - cell.height / 2));
    EXPECT_EQ(page->tiles()[8]->getPosition(), Point(cell.width / 2, cell.height / 2));
    // The first row is at the top of the view.
    const Point top = TestHost::screenCentre(page->tiles()[0]);
    EXPECT_FLOAT_EQ(top.y, 560 - cell.height / 2);
    // More than eight missions lift this sprite above its layout order; the next test holds the
    // other side of that limit.
    EXPECT_EQ(TestHost::findByName("testSprite5")->getZOrder(), 10);
}

TEST_F(WealClubTest, EightMissionsLeaveTheFrameWhereItWas) {
    const int before = 0;
    WealClubSystem* page = openWith({"FL0001-1", "FL0002-1", "FL0003-1", "FL0004-1", "FL0005-1", "FL0006-1",
                                     "FL0007-1", "FL0008-1"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(TestHost::findByName("testSprite5")->getZOrder(), before);
}

// The vertical way between press and release decides, and 15 is already a scroll. Sideways
// movement does not count, and the claim goes to the tile under the release and not the one
// pressed first.
TEST_F(WealClubTest, ATapMovesLessThanFifteenPointsUpOrDown) {
    WealClubSystem* page = openWith({"FL0001-1", "FL1003-1", "FL2000-1", "FL2001-1"});
    ASSERT_NE(page, nullptr);
    // FL1003 is the stamina gift, which is refused at 100, so the stamina must be another value
    // for its claim to go out.
    global_UserCurentPhysicalStrength = "50";
    // Begins on the right of FL0001's tile, ends 14 points up and 200 to the right, on FL1003's.
    const Point centre = TestHost::screenCentre(tileOf(page, "FL0001"));
    const Point start(centre.x + 100, centre.y);
    struct Case {
        float dy;
        std::vector<std::string> claimed;
    } cases[] = {{14, {"FL1003"}}, {-14, {"FL1003"}}, {15, {}}, {-15, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dy);
        // Drops the claims of the case before, so that each case counts its own.
        m_game->kit().clearRecords();
        TestHost::touchDown(start);
        TestHost::touchMove(Point(start.x + 200, start.y + c.dy));
        TestHost::touchUp(Point(start.x + 200, start.y + c.dy));
        // Past the claim's notice, which takes touches while it shows.
        TestHost::advanceSeconds(2);
        // A moved view moves back before the next case.
        page->scrollView()->setContentOffset(Point(0, -(2 * TestHost::findByName("TestSprite")->getContentSize().height - 560)));
        EXPECT_EQ(claims(), c.claimed);
    }
}

// The list has to be longer than the view, so that a hit test which left out the scroll offset
// would pick another tile.
TEST_F(WealClubTest, ATapAfterAScrollClaimsTheTileUnderIt) {
    std::vector<std::string> entries;
    for (const char* k : {"FL0001", "FL1003", "FL2000", "FL2001", "FL2002", "FL0006", "FL0007", "FL0008", "FL0009",
                          "FL3011", "FL3012", "FL4000"})
        entries.push_back(std::string(k) + "-1");
    WealClubSystem* page = openWith(entries);
    ASSERT_NE(page, nullptr);
    global_UserCurentPhysicalStrength = "50";
    // Six rows in a view of about four and a half: drag the list up to its end.
    TestHost::drag(Point(300, 100), Point(300, 500), 10);
    TestHost::advanceSeconds(1);
    eng::Sprite* last = tileOf(page, "FL4000");
    ASSERT_TRUE(TestHost::isShown(last));
    const Point at = TestHost::screenCentre(last);
    // Makes sure the centre of the tile lies inside the view before it is tapped.
    ASSERT_GT(at.y, 0);
    ASSERT_LT(at.y, 560);
    m_game->kit().clearRecords();
    TestHost::tap(Point(at.x + 60, at.y));
    TestHost::advanceSeconds(0.3);
    EXPECT_EQ(claims(), std::vector<std::string>{"FL4000"});
}

// Whether an icon swallows the tap depends on the mission's key, so the same spot is tried on a
// plain one and on another.
TEST_F(WealClubTest, APlainIconOnlyClicks) {
    WealClubSystem* page = openWith({"FL0002-1", "FL0001-1"});
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* key;
        bool onIcon;
        std::vector<std::string> claimed;
    } cases[] = {
        {"FL0002", true, {}},          // its icon: the click alone
        {"FL0002", false, {"FL0002"}},  // elsewhere on its tile: a claim
        {"FL0001", true, {"FL0001"}},   // an icon that is not plain claims
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.onIcon ? " icon" : " tile"));
        m_game->kit().clearRecords();
        // The sounds are counted against this number: one tap makes one click, whether or not it
        // leads to a claim.
        const std::size_t clicks = TestHost::effectsPlayed().size();
        eng::Sprite* tile = tileOf(page, c.key);
        if (c.onIcon) TestHost::tap(TestHost::screenCentre(partsOf(tile)[0]));
        else tapTile(tile);
        TestHost::advanceSeconds(0.3);
        EXPECT_EQ(claims(), c.claimed);
        EXPECT_EQ(TestHost::effectsPlayed().size(), clicks + 1);
        // An open box would take the next tap, so it is removed between the cases.
        for (MyMessageBox* box : TestHost::findAllOfKind<MyMessageBox>()) box->removeFromParent();
    }
}

// The limits are 600 seconds for FL1501 and 3600 for FL1506, and reaching one exactly unlocks the
// mission.
TEST_F(WealClubTest, OnlineMissionsWaitForTheirTime) {
    struct Case {
        const char* key;
        int online;
        bool claims;
    } cases[] = {{"FL1501", 599, false}, {"FL1501", 600, true}, {"FL1506", 3599, false}, {"FL1506", 3600, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.online));
        zaixianTime = c.online;
        EXPECT_EQ(weal::onlineLocked(c.key, c.online), !c.claims);
    }
    // Through the page: locked at 599, then claimed at 600.
    WealClubSystem* page = openWith({"FL1501-1"});
    ASSERT_NE(page, nullptr);
    // The time changes while the page is open and the list is not loaded again, so the lock must
    // be judged when the tile is tapped.
    zaixianTime = 599;
    tapTile(page->tiles()[0]);
    TestHost::advanceSeconds(0.3);
    EXPECT_TRUE(claims().empty());
    // A locked mission stays silent: no request goes out and no message appears.
    EXPECT_TRUE(messages().empty());
    zaixianTime = 600;
    tapTile(page->tiles()[0]);
    TestHost::advanceSeconds(0.3);
    ASSERT_EQ(claims(), std::vector<std::string>{"FL1501"});
    EXPECT_EQ(sent("att")[0].line, "[{\"k\":\"ml\",\"c\":\"att\",\"mk\":\"FL1501\"," + session() + "}]");
}

// Just the value 100 is refused. Stamina above it, as with 101, still sends the claim, so the
// check is for equality and not for a minimum.
TEST_F(WealClubTest, TheStaminaGiftIsRefusedAtFullStamina) {
    struct Case {
        const char* stamina;
        bool sends;
    } cases[] = {{"99", true}, {"100", false}, {"101", true}};
    WealClubSystem* page = openWith({"FL1003-1"});
    ASSERT_NE(page, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamina);
        m_game->kit().clearRecords();
        global_UserCurentPhysicalStrength = c.stamina;
        tapTile(page->tiles()[0]);
        // The refusal comes from the page itself, so its message is there before the clock moves.
        if (!c.sends) {
            EXPECT_EQ(messages(), std::vector<std::string>{"您当前的体力值已满,领取失败！ "});
        }
        // Lets the claim's notice run out before the next case taps the same tile.
        TestHost::advanceSeconds(2);
        EXPECT_EQ(claims().size(), c.sends ? 1u : 0u);
        for (MyMessageBox* box : TestHost::findAllOfKind<MyMessageBox>()) box->removeFromParent();
        TestHost::advanceFrames(1);
    }
}

TEST_F(WealClubTest, AClaimCreditsTheClubOnceAndListsAgain) {
    WealClubSystem* page = open();
    ASSERT_NE(page, nullptr);
    // Read from the world, not from the header, since the server is what credits the reward.
    const int gold = m_world->clubOf(m_accountId)->gold;
    // The city's timer runs from its fifth second.
    TestHost::advanceSeconds(4);
    tapTile(tileOf(page, "FL3011"));
    TestHost::advanceSeconds(0.3);
    EXPECT_EQ(claims(), std::vector<std::string>{"FL3011"});
    EXPECT_EQ(messages(), std::vector<std::string>{"恭喜您的球队达到10级，获得金币20！"});
    EXPECT_EQ(TestHost::findAllOfKind<MyMessageBox>()[0]->getKind(), 3);
    // The claim must credit the 20 gold of the reward line, and once only.
    EXPECT_EQ(m_world->clubOf(m_accountId)->gold, gold + 20);
    // The list came again: the claimed mission is gone.
    EXPECT_EQ(sent("patt").size(), 2u);
    const auto keys = keysShown(page);
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "FL3011"), keys.end());
    EXPECT_FALSE(page->isBusyShown());
    // The header shows it after the city's next profile refresh.
    TestHost::advanceSeconds(2);
    ASSERT_TRUE(TestHost::tapNamed("closeMenu"));
    // The header's gold is a global string that the city's profile request updates, so the test
    // waits for it, for at most 12 seconds, after the page has closed.
    EXPECT_TRUE(advanceUntil([&] { return global_GoldCoins == std::to_string(gold + 20); }, 12));
    // A single profile request has to be enough to bring the new gold.
    EXPECT_EQ(sent("abo").size(), 1u);
}

// Numbers 1 and 2 share the general text with 9, so a number without a text of its own falls back
// to it. An unmet condition, number 4, opens a different kind of box.
TEST_F(WealClubTest, RefusedClaimsShowTheirTexts) {
    struct Case {
        int number;
        const char* text;
        int kind;
    } cases[] = {
        {1, "网络繁忙,请您重试... ", 1}, {2, "网络繁忙,请您重试... ", 1}, {3, "用户没有此任务 ", 1},
        {4, "您还没有达成条件 ", 5},     {5, "用户已完成此任务 ", 1},     {9, "网络繁忙,请您重试... ", 1},
    };
    WealClubSystem* page = openWith({"FL0001-0"});
    ASSERT_NE(page, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // Scripted again for each case, before the tap that sends the claim.
        scriptGame("att", standin::Reply::failure("att", c.number));
        tapTile(page->tiles()[0]);
        TestHost::advanceSeconds(0.3);
        ASSERT_EQ(messages(), std::vector<std::string>{c.text});
        EXPECT_EQ(TestHost::findAllOfKind<MyMessageBox>()[0]->getKind(), c.kind);
        // A refusal leaves the mission where it was, so the tile can be tapped again in the next
        // case.
        EXPECT_EQ(keysShown(page), std::vector<std::string>{"FL0001"});
        EXPECT_FALSE(page->isBusyShown());
        // The box has to go, or it would take the next tap and be counted among the next messages.
        for (MyMessageBox* box : TestHost::findAllOfKind<MyMessageBox>()) box->removeFromParent();
        TestHost::advanceFrames(1);
    }
}

// The first part goes through the page to the world's own refusal; the claims after it ask the
// world directly.
TEST_F(WealClubTest, TheWorldRefusesWhatWasNotDoneOrIsDone) {
    WealClubSystem* page = open();
    ASSERT_NE(page, nullptr);
    // Not done: the first recharge.
    tapTile(tileOf(page, "FL4000"));
    TestHost::advanceSeconds(0.3);
    EXPECT_EQ(messages(), std::vector<std::string>{"您还没有达成条件 "});
    // The first claim succeeds and changes the world, so the same claim made again is a repeat.
    EXPECT_EQ(m_world->claimMission(m_accountId, "FL3011"), standin::World::ClaimResult::Ok);
    EXPECT_EQ(m_world->claimMission(m_accountId, "FL3011"), standin::World::ClaimResult::AlreadyClaimed);
    EXPECT_EQ(m_world->claimMission(m_accountId, "FL9999"), standin::World::ClaimResult::NoMission);
}

// Whatever the answer, the busy sign must go away and the page must survive. Failure 1 is quiet
// while failure 2 tells the player, and answers with missing or broken fields show no message.
TEST_F(WealClubTest, FailedListsAndNotices) {
    struct Case {
        standin::Reply reply;
        std::vector<std::string> shown;
    } cases[] = {
        {standin::Reply::failure("patt", 2), {"网络繁忙,请您重试... "}},
        {standin::Reply::failure("patt", 1), {}},
        {standin::Reply::notice("perr"), {"网络繁忙,请重试 "}},
        {standin::Reply::notice("restart"), {"服务器已重新启动,请重新登陆 "}},
        {standin::Reply::notice("tonly"), {"您的账号已在别的地点登陆 "}},
        {standin::Reply::text("[{\"c\":\"patt\",\"p\":\"nothing\"}]"), {}},
        {standin::Reply::text("[{\"c\":\"patt\",\"p\":{}}]"), {}},
        {standin::Reply::text("[{\"c\":\"patt\",\"p\":{\"ak\":\"-|x-|FL0001|FL0002-99999999999|FL0003-1\"}}]"), {}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.reply.lines.empty() ? "" : c.reply.lines[0]);
        // With a settling time of 0 the page is back before its list is answered, which leaves
        // room to script the reply next.
        WealClubSystem* page = citytest::openFromCity<WealClubSystem>(*m_game, "middleMenu4", 0, &m_city);
        ASSERT_NE(page, nullptr);
        scriptGame("patt", c.reply);
        TestHost::advanceSeconds(0.5);
        EXPECT_EQ(messages(), c.shown);
        EXPECT_FALSE(page->isBusyShown());
        // The broken list has an empty key, a missing state, a missing dash and a number too large
        // for an int; at most FL0003, its one well-formed entry, may be listed.
        EXPECT_LE(page->sortedMissions().size(), 1u);
        // Takes down the page and the city, so the next case opens them afresh.
        eng::Director::shared()->reset();
    }
}

// Claiming during the guide sends a second request that moves the step from 2 to 3, and the list
// that follows is filtered by the new step.
TEST_F(WealClubTest, TheTutorialClaimMovesTheGuideOn) {
    // Replaces the step 20 of the set-up, which lies past the guide.
    m_world->editClub(m_accountId, [](standin::World::Club& c) { c.tutorialStep = 2; });
    // Reached at step 2 through the shop hub; here the city's button, the step set as it opens.
    WealClubSystem* page = citytest::openFromCity<WealClubSystem>(*m_game, "middleMenu4", 0, &m_city);
    ASSERT_NE(page, nullptr);
    // Set between opening the page and the arrival of its list, since the list is filtered by this
    // value.
    beginnerGuideFlag = 2;
    TestHost::advanceSeconds(0.5);
    // The first mission the world lists, alone.
    ASSERT_EQ(page->sortedMissions().size(), 1u);
    EXPECT_EQ(page->sortedMissions()[0].key, "FL0001");
    tapTile(page->tiles()[0]);
    TestHost::advanceSeconds(0.5);
    // The order matters: the step is reported after the claim and before the new list is asked
    // for.
    EXPECT_EQ(commands(gameRequests()), (std::vector<std::string>{"patt", "att", "nwm", "patt"}));
    ASSERT_EQ(sent("nwm").size(), 1u);
    EXPECT_EQ(sent("nwm")[0].line, "[{\"k\":\"ml\",\"c\":\"nwm\",\"nh\":\"3\"," + session() + "}]");
    EXPECT_EQ(beginnerGuideFlag, 3);
    EXPECT_EQ(m_world->clubOf(m_accountId)->tutorialStep, 3);
    // At step 3 the filter lets nothing through, so the page is empty even though the world still
    // has missions.
    EXPECT_TRUE(page->sortedMissions().empty());
    EXPECT_TRUE(page->tiles().empty());
    EXPECT_EQ(messages(), std::vector<std::string>{"恭喜您完成首次登录，获得银币1000！"});
    // Before step 7 the back key does nothing.
    TestHost::pressBack();
    TestHost::advanceFrames(1);
    EXPECT_EQ(TestHost::findAllOfKind<WealClubSystem>().size(), 1u);
}

// Step 2 takes the first entry as it was sent, before any sorting, so FL0001 is listed although it
// is open and the others are achieved. Step 3 lists nothing, and step 7 gives the full list with
// the achieved ones first.
TEST(WealClubRulesTest, TutorialStepsFilterTheList) {
    const std::string ak = "FL0001-0|FL1003-1|FL0002-1";
    EXPECT_EQ(weal::listedMissions(ak, 2), (std::vector<weal::Mission>{{"FL0001", 0}}));
    EXPECT_TRUE(weal::listedMissions(ak, 3).empty());
    EXPECT_EQ(weal::listedMissions(ak, 7),
              (std::vector<weal::Mission>{{"FL1003", 1}, {"FL0002", 1}, {"FL0001", 0}}));
}

// Keys are compared as whole texts: the seven-character "FL00010" is plain, while "FL0010" is not,
// and neither is an empty key.
TEST(WealClubRulesTest, TheTwelvePlainIconsAndNoOthers) {
    for (const char* key : {"FL0002", "FL0003", "FL0004", "FL0005", "FL0006", "FL0007", "FL0008", "FL0009",
                            "FL00010", "FL3011", "FL3012", "FL4000"})
        EXPECT_TRUE(weal::isPlainIcon(key)) << key;
    for (const char* key : {"FL0001", "FL0010", "FL1003", "FL1501", "FL4001", ""})
        EXPECT_FALSE(weal::isPlainIcon(key)) << key;
}
