// The main city over the real layout, touch path and clock, its timer talking to the
// stand-in game server on loopback.
#include "LoginFixture.h"
#include "PageProbe.h"
#include "Clock.h"
#include "FileUtils.h"
#include <functional>
#include "MainCityFixtureClub.h"
#include "MainCityLayer/MainCityLayer.h"
#include "tianti/HighLadder.h"
#include "MainCityPages.h"
#include "LoginSystem/login360/LoginSystem360.h"
#include "NotificationCenter.h"
#include "PlayerState.h"
#include "SoundEngine.h"
#include "Sprite.h"
#include "QuitBox/QuitBox.h"
#include <cmath>

using namespace logintest;
using eng::TestHost;
using pagetest::text;

namespace {

// A null sprite gives false, so a missing or renamed node fails the expectation instead of
// crashing the test. The comparison is with the frame the shared cache holds under that name.
bool shows(eng::Sprite* s, const std::string& frame) {
    return s && s->isFrameDisplayed(eng::SpriteFrameCache::shared().spriteFrameByName(frame));
}
// Gives null if the node is missing or is no sprite. shows() accepts that; the callers that go on
// to read a scale or the visibility rely on the sprite being there.
eng::Sprite* sprite(const std::string& name) { return dynamic_cast<eng::Sprite*>(TestHost::findByName(name)); }

// Sound commands since the last mark.
size_t g_soundMark = 0;
// Remembers how long the sound log is now rather than clearing it, so earlier entries stay in
// place.
void markSounds() { g_soundMark = TestHost::soundCalls().size(); }
// Returns a copy of the entries added after the mark. The minimum keeps the start inside the log
// if it has become shorter in the meantime: a mark of 5 with 2 entries left gives an empty list.
std::vector<eng::SoundCall> soundsSinceMark() {
    const auto& all = TestHost::soundCalls();
    return std::vector<eng::SoundCall>(all.begin() + std::min(g_soundMark, all.size()), all.end());
}
// Keeps only the effects and drops the music calls, so a click can be checked without regard to
// the background music.
std::vector<std::string> effectsSinceMark() {
    std::vector<std::string> out;
    for (const auto& c : soundsSinceMark())
        if (c.call == "playEffect") out.push_back(c.name);
    return out;
}

}  // namespace

class MainCityTest : public LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        openGameDatabase();
        storeGameServerAddress();
        m_game->setCheckSessions(false);
        // A club as the enter-game reply leaves it.
        global_UserKey.setString("uk-7");
        global_sin.setString("S1");
        global_ln.setString("L1");
        global_UserName = "灌篮高手";
        // Half of the 1400 needed at level 4, which puts the level bar at 0.5.
        global_UserExperience = "700";
        setFixtureClub();
        // On, unlike in the help tests, so that a city finds the music flag as it would leave it
        // and clicks are heard.
        global_isMusicFlag = true;
    }

    // The frame lets the scene start. The result is null if no main city is running afterwards.
    // Any earlier city pointer must not be used after this call.
    MainCityLayer* open() {
        eng::Director::shared()->runWithScene(MainCityLayer::ShowMainCityLayer());
        TestHost::advanceFrames(1);
        return running<MainCityLayer>();
    }

    // A page closes: its notice restarts the timer.
    static void pageClosed() { eng::NotificationCenter::shared().postNotification(ScreenLayer::kTimerRestartNotification); }

    // Until the seconds online reach t; bounded, so a timer that stopped fails the test.
    static bool untilOnline(int t) {
        // The limit is the number of ticks still missing plus ten seconds, which leaves room for
        // the five second start. Going from 100 to 140 may take at most 50 s.
        return advanceUntil([t] { return zaixianTime >= t; }, (t - zaixianTime) + 10.0);
    }

    // Commands in the order in which the server received them; each call reads the request list
    // afresh.
    std::vector<std::string> sentCommands() const { return commands(gameRequests()); }
    // Adds one for each equal entry, since the comparison counts as 0 or 1.
    int sentCount(const std::string& c) const {
        int n = 0;
        for (const auto& s : sentCommands()) n += s == c;
        return n;
    }
};

TEST_F(MainCityTest, TheHeaderAndTheStartingFiveShowTheClub) {
    MainCityLayer* city = open();
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(text("userNameLabel"), "灌篮高手");
    EXPECT_EQ(text("userLevelLabel"), "LV. 4");
    EXPECT_EQ(text("physicalLabel"), "50/100");
    EXPECT_EQ(text("userGoldCoinLabel"), "88");
    EXPECT_EQ(text("userSilverCoinLabel"), "12345");
    // 50 of 100 strength gives a scale of one half.
    EXPECT_FLOAT_EQ(sprite("greenPhysicalSprite")->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(sprite("greenLevelSprite")->getScaleX(), 0.5f);  // 700 of 1400 at level 4
    EXPECT_TRUE(shows(sprite("teamSprite"), "team_1.png"));
    ASSERT_NE(city->fightingLabel(), nullptr);
    EXPECT_EQ(city->fightingLabel()->getString(), "4321");
    EXPECT_EQ(city->fightingLabel()->getZOrder(), 1);
    EXPECT_FLOAT_EQ(city->fightingLabel()->getScaleX(), 0.5f);
    // The sheet preloader has nothing to load: it stops on its first tick.
    TestHost::advanceSeconds(0.15);
    // The selector must be gone from the scheduler, not merely idle, or the preloader would go on
    // ticking for as long as the city runs.
    EXPECT_FALSE(city->isScheduled(ENG_SCHEDULE(MainCityLayer::loadImg)));

    // One row per starter. The quality decides both pictures and the number of stars: 5 is yellow,
    // 4 purple, 3 blue, 2 green, and 1 has a white background with a gray position frame.
    struct Slot {
        const char* name;
        const char* position;
        const char* portrait;
        const char* background;
        const char* frame;
        int stars;
        const char* level;
    } slots[] = {
        {"孙龙洋", "PF", "head_qy0037.png", "public_sportsman_yellow_80.png", "public_position_yellow.png", 5, "LV.30"},
        {"张明鸣", "PG", "head_qy0028.png", "public_sportsman_purple_80.png", "public_position_purple.png", 4, "LV.20"},
        {"马亮健", "SF", "head_qy0019.png", "public_sportsman_blue_80.png", "public_position_blue.png", 3, "LV.10"},
        {"吴宇辉", "SG/SF", "head_qy0010.png", "public_sportsman_green_80.png", "public_position_green.png", 2, "LV.5"},
        {"王伟军", "C", "head_qy0001.png", "public_sportsman_white_80.png", "public_position_gray.png", 1, "LV.1"},
    };
    // The nodes are numbered from 1 and the array from 0, hence the shift.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        std::string n = std::to_string(i + 1);
        EXPECT_EQ(text("playerNameLabel" + n), slots[i].name);
        EXPECT_EQ(text("playerPositionLabel" + n), slots[i].position);
        EXPECT_EQ(text("playerLevelLabel" + n), slots[i].level);
        EXPECT_TRUE(shows(sprite("playerSprite" + n), slots[i].portrait));
        EXPECT_TRUE(shows(sprite("playerBKSprite" + n), slots[i].background));
        EXPECT_TRUE(shows(sprite("playerPositionBKSprte" + n), slots[i].frame));
        // Star j is visible exactly when j is not above the player's count: the third player with
        // 3 stars shows stars 1 to 3 and hides 4 and 5.
        for (int j = 1; j <= 5; ++j)
            EXPECT_EQ(sprite("player" + n + "StartSprte" + std::to_string(j))->isVisible(), j <= slots[i].stars) << j;
    }
}

// Two ways to a full bar. 120 of 100 strength would give a scale of 1.2 and has to be held at 1.0;
// at level 100 the bar is full even with an experience of only 5.
TEST_F(MainCityTest, BarsAreFullOverTheMaximumAndAtTheTopLevel) {
    global_UserCurentPhysicalStrength = "120";
    global_UserLevel = "100";
    global_UserExperience = "5";
    open();
    EXPECT_FLOAT_EQ(sprite("greenPhysicalSprite")->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(sprite("greenLevelSprite")->getScaleX(), 1.0f);
}

// A new city has nothing open over it: its constructor lowers the page and depth flags and the
// battle flag; the friend list's flag is not among them.
TEST_F(MainCityTest, ANewCityLowersThePageAndDepthFlags) {
    // Thirteen pointers, so that raising and checking run over the same list. A flag that a new
    // city should lower needs an entry here.
    bool* const lowered[] = {&global_bIsZhandouliLayerOpen, &global_bIsPlayerLayerOpen,
                             &global_bIsGameRewardLayerOpen, &global_bIsTrainingOrSportHallLayerOpen,
                             &global_bIsCreerRoadLayerOpen, &global_bIsZhanRongLayerOpen,
                             &global_bIsLucklyDrawLayerOpen, &global_bIsFirstLayerOpen,
                             &global_bIsSecondLayerOpen, &global_bIsThirdLayerOpen,
                             &global_bIsFourthLayerOpen, &global_bIsFifthLayerOpen, &global_bIsBattling};
    // All are raised first; otherwise a flag that happened to be down already would pass without
    // the city doing anything.
    for (bool* flag : lowered) *flag = true;
    global_bIsFriendLayerOpen = true;
    // The layer is created but never run, which shows that building it is enough to lower the
    // flags.
    ASSERT_NE(MainCityLayer::ShowMainCityLayer(), nullptr);
    for (size_t i = 0; i < std::size(lowered); ++i) EXPECT_FALSE(*lowered[i]) << "flag " << i;
    EXPECT_TRUE(global_bIsFriendLayerOpen);
    // Lowered by hand, since the city has just been shown to leave it raised and it is a global.
    global_bIsFriendLayerOpen = false;
}

// Compares the right-hand stack with and without the gift button. Without it, DownMenu16, 13 and
// 17 take the second to fourth places and the top one stays free. With it, DownMenu17 moves to the
// top, DownMenu10 takes the second place and DownMenu16 the fourth. DownMenu13 stays third both
// times.
TEST_F(MainCityTest, TheSevenDayGiftFlagHidesOrPlacesItsButton) {
    for (int gift : {0, 1}) {
        SCOPED_TRACE(gift);
        isSevenDaysGift = gift;
        // Both flags are up, yet DownMenu11 and DownMenu12 are expected to be hidden in both
        // rounds.
        qtcjFlag = qtczFlag = 1;
        MainCityLayer* city = open();
        ASSERT_NE(city, nullptr);
        auto at = [](int n) { return TestHost::findByName("DownMenu" + std::to_string(n))->getPosition(); };
        // The layout stacks DownMenu10..13 on the right from the top.
        const eng::Point p10(900, 460), p11(900, 385), p12(900, 310), p13(900, 235);
        EXPECT_EQ(TestHost::findByName("DownMenu10")->isVisible(), gift == 1);
        EXPECT_FALSE(TestHost::findByName("DownMenu11")->isVisible());
        EXPECT_FALSE(TestHost::findByName("DownMenu12")->isVisible());
        EXPECT_EQ(at(13), p12);
        if (gift == 0) {
            EXPECT_EQ(at(17), p13);
            EXPECT_EQ(at(16), p11);
        } else {
            EXPECT_EQ(at(17), p10);
            EXPECT_EQ(at(16), p13);
            EXPECT_EQ(at(10), p11);
        }
        // Drops this round's city before the next is built, so that lookups by name find the nodes
        // of the new one.
        eng::Director::shared()->reset();
    }
}

// Levels 3 and 4 are the two sides of the limit. All three news flags are up in both rounds, so
// the level alone makes the difference.
TEST_F(MainCityTest, NewItemBadgesShowOnlyAboveClubLevelThree) {
    for (const char* level : {"3", "4"}) {
        SCOPED_TRACE(level);
        global_UserLevel = level;
        global_missionNewFlag = 1;
        global_playerNewFlag = 1;
        global_equipmentNewFlag = 1;
        MainCityLayer* city = open();
        ASSERT_NE(city, nullptr);
        bool above = std::string(level) == "4";
        // The three badges differ in when they are decided: the mission badge already at load, the
        // other two only on the first return from a page.
        EXPECT_EQ(city->missionSign()->isVisible(), above);  // at load
        EXPECT_FALSE(city->playerSign()->isVisible());      // only after a page closed
        EXPECT_FALSE(city->equipmentSign()->isVisible());
        // The checks follow without a frame in between, so the badges have to be updated while the
        // notice is being handled.
        pageClosed();
        EXPECT_EQ(city->playerSign()->isVisible(), above);
        EXPECT_EQ(city->equipmentSign()->isVisible(), above);
        EXPECT_EQ(city->missionSign()->getZOrder(), 9);
        eng::Director::shared()->reset();
    }
}

// Taps each button in a new city and checks all that opening a page involves: the click sound, the
// page's class, parent and z order, the calls made on it, the stopped refresh and the raised
// first-layer flag. Then it closes the page and expects the refresh to be on again.
TEST_F(MainCityTest, EachButtonOpensItsPage) {
    struct Case {
        const char* button;
        const char* page;  // empty: no page
        bool click;
        // What the city is expected to have called on the page after creating it. In this table
        // only the scout has an entry.
        std::vector<std::string> calls;
    } cases[] = {
        {"middleMenu1", "CreerRoadSystem", true, {}},
        {"middleMenu3", "DarkMarket", true, {}},
        {"middleMenu4", "WealClubSystem", true, {}},
        {"middleMenu5", "SuperMarketSystem", true, {}},
        {"DownMenu3", "CPlayerUpgrade", true, {}},
        {"DownMenu4", "CPlayerPromoteStep", true, {}},
        {"DownMenu7", "CEquipmentSystemLayer", true, {}},
        {"DownMenu8", "LuckyMallSystem", true, {"setLayerBack(1)"}},
        {"DownMenu10", "SevenDaysPackageSystem", true, {}},
        {"DownMenu13", "SuperMarketSystem", true, {}},
        {"DownMenu16", "LuckyTurnTable", false, {}},
        {"DownMenu17", "RechargePresent", false, {}},
        {"DownMenu18", "PresentExchange", false, {}},
        {"DownMenu11", "", true, {}},
        {"DownMenu12", "", true, {}},
    };
    isSevenDaysGift = qtcjFlag = qtczFlag = 1;
    beginnerGuideFlag = 8;  // past the guide: the scout tells the timer too
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        MainCityLayer* city = open();
        ASSERT_NE(city, nullptr);
        // Switches the refresh on beforehand. A newly loaded city has it off, and without this
        // step the later check that opening a page stops it would prove nothing.
        pageClosed();
        ASSERT_TRUE(city->refreshEnabled());
        // Lowered so that a raised flag below must come from this button.
        global_bIsFirstLayerOpen = false;
        markSounds();
        eng::Node* button = TestHost::findByName(c.button);
        ASSERT_NE(button, nullptr);
        if (*c.page) {
            ASSERT_TRUE(TestHost::tapNode(button));
        } else {
            // The tribune buttons are always hidden and covered; their handler is still bound.
            dynamic_cast<eng::MenuItem*>(button)->activate();
        }
        // The list is compared as a whole, so a button with a click must play it exactly once and
        // the others must play no effect at all.
        EXPECT_EQ(effectsSinceMark(),
                  c.click ? std::vector<std::string>{ScreenLayer::kClickSound} : std::vector<std::string>{});
        auto pages = citytest::openPages();
        // A button without a page must leave the state as it was: refresh still on and flag still
        // down.
        if (!*c.page) {
            EXPECT_TRUE(pages.empty());
            EXPECT_TRUE(city->refreshEnabled());
            EXPECT_FALSE(global_bIsFirstLayerOpen);
        } else {
            ASSERT_EQ(pages.size(), 1u);
            EXPECT_EQ(citytest::pageNameOf(pages[0]), c.page);
            EXPECT_EQ(pages[0]->getParent(), city);
            EXPECT_EQ(pages[0]->getZOrder(), 9);
            EXPECT_EQ(citytest::callsOf(pages[0]), c.calls);
            // The city opens the equipment page with a given mode and no tab chosen; both are set
            // from outside and so are checked on the page itself.
            if (auto* bag = dynamic_cast<CEquipmentSystemLayer*>(pages[0])) {
                EXPECT_EQ(bag->mode(), 3);
                EXPECT_EQ(bag->tabIndex(), -1);
            }
            EXPECT_FALSE(city->refreshEnabled());
            EXPECT_TRUE(global_bIsFirstLayerOpen);
            if (std::string(c.page) == "PresentExchange") {
                EXPECT_EQ(dynamic_cast<PresentExchange*>(pages[0])->m_pDelegate, city);
            }
            // Closing the page tells the timer.
            ASSERT_TRUE(citytest::tapClose(pages[0]));
            // The page is closed through its own button, so its way of leaving is tested too. One
            // frame later it is out of the scene and its notice has put the refresh back on.
            TestHost::advanceFrames(1);
            EXPECT_TRUE(citytest::openPages().empty());
            EXPECT_TRUE(city->refreshEnabled());
        }
        eng::Director::shared()->reset();
    }
}

// 19 and 20 are the two sides of the limit. Unlike the other buttons this one changes the scene,
// so coming back means a newly built city and not the old one with a page removed.
TEST_F(MainCityTest, TheLadderOpensFromClubLevelTwentyAndItsCloseBuildsANewCity) {
    global_UserLevel = "19";
    MainCityLayer* city = open();
    markSounds();
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("middleMenu2")));
    // Locked: the message and nothing else, not even the click.
    EXPECT_EQ(messages(), (std::vector<std::string>{" 天梯赛20级开放!  "}));
    EXPECT_EQ(TestHost::findAllOfKind<MyMessageBox>().front()->getZOrder(), 9);
    EXPECT_TRUE(effectsSinceMark().empty());
    // Two frames are enough for the unlocked ladder to start further down, so the same wait here
    // shows that the locked button began no scene change.
    TestHost::advanceFrames(2);
    EXPECT_EQ(running<MainCityLayer>(), city);

    eng::Director::shared()->reset();
    global_UserLevel = "20";
    city = open();
    markSounds();
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("middleMenu2")));
    EXPECT_EQ(effectsSinceMark(), std::vector<std::string>{ScreenLayer::kClickSound});
    TestHost::advanceFrames(2);
    auto* ladder = running<CHighLadder>();
    ASSERT_NE(ladder, nullptr);
    // Its way back, once its first load is over: a new main city, running once the fade is over.
    TestHost::advanceSeconds(0.5);
    // Messages from the ladder's first load are taken out directly, so that none lies over the
    // back button.
    for (auto* box : TestHost::findAllOfKind<MyMessageBox>()) box->removeFromParent();
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("btnBackMenu", ladder)));
    TestHost::advanceSeconds(0.6);
    MainCityLayer* back = running<MainCityLayer>();
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(citytest::openPages().empty());
    // Its timer starts as at any load: five seconds, then one tick a second.
    ASSERT_TRUE(untilOnline(1));
}

// A page that cannot be built must leave no trace: the city keeps running, no page is open and the
// refresh stays on. The refresh matters most, since a city that stopped its timer for a page that
// never came would get no closing notice to start it again.
TEST_F(MainCityTest, AMissingPageLayoutIsLoggedAndTheCityStays) {
    // Level 20 unlocks the ladder, so its button really tries to load the layout instead of
    // showing the level message.
    global_UserLevel = "20";
    MainCityLayer* city = open();
    pageClosed();
    ASSERT_TRUE(city->refreshEnabled());
    // The root is changed after the city has loaded, so only the pages are affected. The caches
    // have to be cleared as well, or layouts read earlier could still be served from memory.
    eng::FileUtils::shared().setPackageRoot(m_tmp + "/no_package");
    gametest::clearPackageCaches();
    for (const char* button : {"middleMenu2", "middleMenu1", "DownMenu19"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(TestHost::tapNode(TestHost::findByName(button)));
        TestHost::advanceFrames(2);
        EXPECT_EQ(running<MainCityLayer>(), city);
        EXPECT_TRUE(citytest::openPages().empty());
        EXPECT_TRUE(city->refreshEnabled());
    }
    EXPECT_GT(TestHost::missingResources(), 0);
    bool logged = false;
    // One matching line anywhere in the log is enough; the loop gathers the result over all lines.
    for (const auto& l : TestHost::logLines()) logged |= l.find("could not be read") != std::string::npos;
    EXPECT_TRUE(logged);
    // Puts the real package back and empties the captured log, so that neither the missing folder
    // nor the errors expected here outlast the test.
    eng::FileUtils::shared().setPackageRoot(gametest::packageDir());
    eng::LogCapture::shared().clear();
}

// Checks how the pages differ when they close: whether they post the timer notice, whether they
// lower the first-layer flag and whether they reset iswinMatch.
TEST_F(MainCityTest, PlaceholdersLeaveAsThePagesTheyStandFor) {
    // Counts the timer notices posted so far. The number only grows, so callers compare two
    // readings.
    auto restarts = [] {
        int n = 0;
        for (const auto& name : TestHost::notificationsPosted()) n += name == ScreenLayer::kTimerRestartNotification;
        return n;
    };
    // Opens the page behind a button, lets `before` act while it is open, closes it; the
    // notices posted by the close.
    auto openAndClose = [&](const char* button, const std::function<void()>& before) {
        // The lambda returns a number, and the ASSERT macros can only be used in functions that
        // return nothing. That is why it uses EXPECT and returns -1 itself when there is not
        // exactly one page; no caller expects -1, so the caller's check fails too.
        eng::Node* b = TestHost::findByName(button);
        EXPECT_TRUE(TestHost::tapNode(b));
        auto pages = citytest::openPages();
        EXPECT_EQ(pages.size(), 1u);
        if (pages.size() != 1) return -1;
        if (before) before();
        // Read after the page has opened and before has run, so the difference holds just the
        // notices of the close.
        const int n = restarts();
        EXPECT_TRUE(citytest::tapClose(pages[0]));
        TestHost::advanceFrames(1);
        return restarts() - n;
    };
    MainCityLayer* city = open();
    ASSERT_NE(city, nullptr);

    // The development pages, the black market and the lineup clear the first-layer flag on closing (the card
    // inventory too: its own tests); the others leave it set.
    struct FlagCase {
        const char* button;
        bool cleared;
    } flags[] = {{"DownMenu3", true}, {"DownMenu4", true}, {"DownMenu7", true},
                 {"middleMenu3", true}, {"DownMenu1", true},  {"DownMenu2", true}, {"DownMenu9", true}};
    for (const auto& f : flags) {
        SCOPED_TRACE(f.button);
        // The callback makes sure that the flag was up while the page was open; a flag found down
        // afterwards was therefore lowered by the close.
        EXPECT_EQ(openAndClose(f.button, [] { EXPECT_TRUE(global_bIsFirstLayerOpen); }), 1);
        EXPECT_EQ(global_bIsFirstLayerOpen, !f.cleared);
        global_bIsFirstLayerOpen = false;
    }

    // The scout tells the timer only after the guide's last step.
    for (int step : {7, 8}) {
        SCOPED_TRACE(step);
        beginnerGuideFlag = step;
        // Step 7 expects no notice and step 8 one. The step is read when the page closes or opens,
        // not at load, since the same city serves both rounds.
        EXPECT_EQ(openAndClose("DownMenu8", nullptr), step > 7 ? 1 : 0);
    }

    // The lineup and tactics pages opened from a sub-page (iswinMatch 2) tell nobody and put
    // the value back to 1.
    for (const char* button : {"DownMenu1", "DownMenu2", "PlayerMenu2"}) {
        SCOPED_TRACE(button);
        // The first round sets the value to 2 while the page is open, which silences the notice
        // and must end with 1. The second round starts from that 1 and gets its notice, so the
        // silence lasts for one close only.
        EXPECT_EQ(openAndClose(button, [] { iswinMatch = 2; }), 0);
        EXPECT_EQ(iswinMatch, 1);
        EXPECT_EQ(openAndClose(button, nullptr), 1);
        EXPECT_EQ(iswinMatch, 1);
    }
}

// The step is changed while the city is running, so the key has to look at it on each press. At 6
// nothing happens; at 7 two presses give two boxes, as an open box does not stop the next one.
TEST_F(MainCityTest, TheBackKeyOpensTheQuitBoxFromGuideStepSeven) {
    beginnerGuideFlag = 6;
    MainCityLayer* city = open();
    TestHost::pressBack();
    EXPECT_TRUE(TestHost::findAllOfKind<QuitBox>().empty());
    beginnerGuideFlag = 7;
    TestHost::pressBack();
    TestHost::pressBack();
    auto boxes = TestHost::findAllOfKind<QuitBox>();
    ASSERT_EQ(boxes.size(), 2u);
    for (QuitBox* b : boxes) {
        EXPECT_EQ(b->getParent(), city);
        EXPECT_EQ(b->getZOrder(), 99);
        // The boxes hand the player's choice back through this pointer, so each of them needs the
        // city in it.
        EXPECT_EQ(b->m_pDelegate, city);
    }
}

// Goes the way a player does: back key, then the button in the quit box. Afterwards the stored
// login name has to be empty and the channel's login scene has to be running.
TEST_F(MainCityTest, ChangeAccountGoesBackToTheChannelLogin) {
    beginnerGuideFlag = 7;
    global_strLoginID = "360_1001";
    open();
    TestHost::pressBack();
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("changeaccountBtn")));
    TestHost::advanceFrames(2);
    EXPECT_EQ(global_strLoginID, "");
    EXPECT_NE(running<LoginSystem360>(), nullptr);
    bool switched = false;  // the SDK wrapper's account switch asks the plug-in for its version
    for (const auto& c : plugin::PluginTestControl::callNames(kUserPlugin)) switched |= c == "getPluginVersion";
    EXPECT_TRUE(switched);
}

TEST_F(MainCityTest, MusicAndChatToggles) {
    // As the login road leaves it: off. The city turns it on.
    global_isMusicFlag = false;
    MainCityLayer* city = open();
    ASSERT_NE(city, nullptr);
    EXPECT_TRUE(global_isMusicFlag);
    // The clicks are heard.
    markSounds();
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("DownMenu15")));
    EXPECT_EQ(effectsSinceMark(), std::vector<std::string>{ScreenLayer::kClickSound});
    // The chat sprite follows the button: the first tap hides it and the second brings it back.
    EXPECT_FALSE(sprite("chatMenuSprite")->isVisible());
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("DownMenu15")));
    EXPECT_TRUE(sprite("chatMenuSprite")->isVisible());

    // The first press of the music button stops the music, after the click.
    markSounds();
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("DownMenu14")));
    // Whether a press clicks depends on the flag as it was before the press. Going off, the click
    // is still heard and the stop follows it; going on again, the flag was down, so no effect is
    // played and only the music starts.
    EXPECT_FALSE(global_isMusicFlag);
    EXPECT_TRUE(sprite("MusicMenuOff")->isVisible());
    auto calls = soundsSinceMark();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].call, "playEffect");
    EXPECT_EQ(calls[1].call, "stopBackgroundMusic");
    markSounds();
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("DownMenu14")));
    EXPECT_TRUE(global_isMusicFlag);
    EXPECT_FALSE(sprite("MusicMenuOff")->isVisible());
    EXPECT_TRUE(effectsSinceMark().empty());
    // Checked first because back() on an empty list is not allowed.
    ASSERT_FALSE(soundsSinceMark().empty());
    EXPECT_EQ(soundsSinceMark().back().call, "playBackgroundMusic");
}

// Follows the line through one full round. The fetched texts replace the label at once, beginning
// with the last entry, and a later draw starts the scroll again from the right.
TEST_F(MainCityTest, TheAnnouncementLineKeepsComingBack) {
    m_game->kit().scriptAlways("abo", standin::Reply::element("abo", {{"ul", "4"}}));
    m_game->kit().scriptAlways("ggn", standin::Reply::line(OrderedJson::array(
                                          {{{"c", "ggn"}, {"n", {{{"hl", "A"}, {"id", "B"}}, {{"hl", "C"}, {"id", "D"}}}}}})));
    // A fixed draw of 0 selects the first entry, so the text after the next round must be A:B.
    MainCityLayer::setAnnouncementDraw([] { return 0L; });
    MainCityLayer* city = open();
    ASSERT_NE(city, nullptr);
    pageClosed();
    eng::Node* label = TestHost::findByName("publicAnnouncementLabel");
    auto x = [label] { return label->getPosition().x; };
    // Past the first minute the fetched texts arrive...
    ASSERT_TRUE(untilOnline(100));
    TestHost::advanceFrames(1);
    ASSERT_EQ(sentCount("ggn"), 1);
    EXPECT_EQ(text("publicAnnouncementLabel"), "C:D");
    // ...and the line, back on the right, scrolls a drawn one across the canvas again.
    ASSERT_TRUE(untilOnline(140));
    EXPECT_EQ(text("publicAnnouncementLabel"), "A:B");
    // The label has to be on the canvas at this moment, between 0 and 960, and not still waiting
    // outside its edge.
    EXPECT_GT(x(), 0);
    EXPECT_LT(x(), 960);
    const float was = x();
    TestHost::advanceSeconds(1.0);
    EXPECT_LT(x(), was) << "still moving to the left";
    // The other ambient animations are still running.
    for (const char* name : {"chatMenuSprite", "aroundMatchSprite", "dengSprite1", "leftLangSprite", "greenCarSprite"})
        EXPECT_EQ(sprite(name)->numberOfRunningActions(), 1u) << name;
    // The draw is a static of the class and would otherwise stay fixed for later cities.
    MainCityLayer::setAnnouncementDraw(nullptr);
}

// Uses the city's own draw. Ten different texts make it unlikely that a wrong seed shows the right
// one by chance.
TEST_F(MainCityTest, TheAnnouncementDrawIsSeededWithTheEngineClock) {
    MainCityLayer* city = open();
    std::string entries;
    std::vector<std::string> texts;
    for (int i = 0; i < 10; ++i) {
        // Builds the list and the expected labels side by side: entry 7 is h7 with id x and
        // appears as h7:x.
        entries += std::string(i ? "," : "") + R"({"hl":"h)" + std::to_string(i) + R"(","id":"x"})";
        texts.push_back("h" + std::to_string(i) + ":x");
    }
    auto lines = eng::Array::create();
    lines->addObject(eng::String::create(R"([{"c":"ggn","n":[)" + entries + "]}]"));
    // Handed straight to the reply callback, so neither the server nor the refresh is needed.
    city->callSocketFinished(lines);
    // Each draw takes the engine's wall-clock second as its seed, whatever the system clock
    // says. The clock is set half a second off the whole, a tick before each draw.
    for (int tick : {30, 60}) {
        SCOPED_TRACE(tick);
        ASSERT_TRUE(untilOnline(tick - 1));
        // For tick 30 the clock is set to 2000030000.5 and for tick 60 to 2000060000.5, so the two
        // draws start from different seeds.
        eng::WallClock::set(2000000000.5 + tick * 1000);
        ASSERT_TRUE(untilOnline(tick));
        // Repeats the city's calculation: seed with the whole second, take the first number and
        // reduce it modulo 10. It runs after the city has drawn, so it cannot influence the text
        // being checked.
        srand48(static_cast<long>(eng::WallClock::now()));
        EXPECT_EQ(text("publicAnnouncementLabel"), texts[lrand48() % 10]);
    }
}

// Follows the refresh from silence to display. A city whose pages have never been closed asks
// nothing; after a notice the profile is requested once, on the second tick, and its reply changes
// the globals, the labels and the badge. The announcements go by the online count instead.
TEST_F(MainCityTest, TheTimerRefreshesTheProfileOnlyAfterAPageClosed) {
    m_game->kit().scriptAlways(
        "abo", standin::Reply::element("abo", {{"utc", "999"}, {"ug", "1"}, {"ul", "5"}, {"ue", "0"}, {"utl", "77"},
                                               {"zdl", "5555"}, {"renwu", "0"}, {"uvg", "-1"},
                                               {"bkey", "qy0001|qy0028|qy0019|qy0010|qy0037"},
                                               {"bcol", "1-4-3-2-5"}, {"blevel", "2-20-10-5-30"},
                                               {"bqno", "1-10-7-4-13"}, {"cbqno", "3"}}));
    m_game->kit().scriptAlways("ggn", standin::Reply::line(OrderedJson::array(
                                          {{{"c", "ggn"}, {"n", {{{"hl", "A"}, {"id", "B"}}, {{"hl", "C"}, {"id", "D"}}}}}})));
    MainCityLayer* city = open();
    ASSERT_NE(city, nullptr);
    // Long enough to pass the count of 100 with the refresh still off, which is why the
    // announcements are fetched only at 200 further down.
    TestHost::advanceSeconds(110);  // 5 s start plus over 100 ticks
    EXPECT_TRUE(sentCommands().empty());

    pageClosed();
    TestHost::advanceSeconds(1.0);
    // The first tick after the notice sends nothing; the request goes out with the second.
    EXPECT_TRUE(sentCommands().empty());
    TestHost::advanceSeconds(1.0);
    EXPECT_EQ(sentCommands(), (std::vector<std::string>{"abo"}));
    TestHost::advanceSeconds(5.0);
    // One notice leads to one profile request and not to one per tick.
    EXPECT_EQ(sentCount("abo"), 1);
    auto abo = gameRequests().front();
    EXPECT_EQ(abo.line, R"([{"k":"ml","c":"abo","ouk":"uk-7","uk":"uk-7","sin":"S1","ln":"L1"}])");
    // The own key under "ouk" is no more logged than under "uk".
    EXPECT_TRUE(eng::LogCapture::shared().contains(R"(sendstr==[{"k":"ml","c":"abo","ouk":"","uk":"","sin":"","ln":""}])"));
    // The labels take their values from the reply's fields: utc is the gold, ul the level, utl the
    // strength and zdl the team power.
    EXPECT_EQ(text("userGoldCoinLabel"), "999");
    EXPECT_EQ(text("userLevelLabel"), "LV. 5");
    EXPECT_EQ(text("physicalLabel"), "77/100");
    EXPECT_EQ(city->fightingLabel()->getString(), "5555");
    // The reply names the starters in a new order, so the first and the last slot have to change
    // places. The lists match by position: the fifth key is qy0037 and the fifth level is 30.
    EXPECT_EQ(text("playerNameLabel1"), "王伟军");
    EXPECT_EQ(text("playerLevelLabel5"), "LV.30");
    // A reserve of quality 3 outranks the starter of quality 1: the lineup badge on the next tick.
    EXPECT_TRUE(city->lineupSign()->isVisible());

    // The next restart: "abo" again on its second tick; "ggn" once the online count reaches 200.
    pageClosed();
    TestHost::advanceSeconds(2.0);
    EXPECT_EQ(sentCount("abo"), 2);
    ASSERT_TRUE(untilOnline(200));
    EXPECT_EQ(sentCount("ggn"), 1);
    EXPECT_EQ(gameRequests().back().line,
              R"([{"k":"ml","c":"ggn","p":"4","b":"0","uk":"uk-7","sin":"S1","ln":"L1"}])");
    // Two entries arrived, and the label begins with the last of them.
    ASSERT_EQ(city->announcements()->count(), 2u);
    EXPECT_EQ(text("publicAnnouncementLabel"), "C:D");
}

// The refresh is stopped at 99 and switched on again after 101, so the count passes 100 while it
// is off. The missed fetch is not made up for; the next one comes at 200. The online count itself
// goes on throughout.
TEST_F(MainCityTest, NoAnnouncementIsFetchedWhileAPageIsOpen) {
    m_game->kit().scriptAlways("abo", standin::Reply::element("abo", {{"ul", "4"}}));
    m_game->kit().scriptAlways("ggn", standin::Reply::line(OrderedJson::array({{{"c", "ggn"}, {"n", OrderedJson::array()}}})));
    MainCityLayer* city = open();
    pageClosed();
    ASSERT_TRUE(untilOnline(99));
    city->StopTheTimeUpdate();
    ASSERT_TRUE(untilOnline(101));
    EXPECT_EQ(sentCount("ggn"), 0);
    pageClosed();
    ASSERT_TRUE(untilOnline(200));
    EXPECT_EQ(sentCount("ggn"), 1);
}

// Hands replies straight to the callback, so each kind can be tried alone, without waiting for
// ticks or scripting the server.
TEST_F(MainCityTest, RepliesOfTheTimer) {
    MainCityLayer* city = open();
    // Builds the array of text lines in the form in which the callback receives a finished
    // request.
    auto lines = [](std::initializer_list<std::string> ls) {
        eng::Array* a = eng::Array::create();
        for (const auto& l : ls) a->addObject(eng::String::create(l));
        return a;
    };
    // Chat lines are kept, at most 30, oldest out first.
    for (int i = 0; i < 28; ++i) m_chatSystemArray->addObject(eng::String::create("old" + std::to_string(i)));
    OrderedJson chat = OrderedJson::array({{{"c", "rc"}, {"p", {{"cv", "17"}}},
                                            {"n", {{{"m", "a"}}, {{"m", "b"}}, {{"m", "c"}}, {{"m", "d"}}, {{"m", "e"}}}}}});
    city->callSocketFinished(lines({chat.dump()}));
    EXPECT_EQ(m_chatFlag, 17);
    ASSERT_EQ(m_chatSystemArray->count(), 30u);
    EXPECT_EQ(dynamic_cast<eng::String*>(m_chatSystemArray->objectAtIndex(0))->getString(), "old3");

    // An empty chat list ends the line: the profile after it is not applied.
    global_GoldCoins = "1";
    OrderedJson emptyThenProfile = OrderedJson::array(
        {{{"c", "rc"}, {"p", {{"cv", "18"}}}, {"n", OrderedJson::array()}}, {{"c", "abo"}, {"p", {{"utc", "5"}}}}});
    city->callSocketFinished(lines({emptyThenProfile.dump()}));
    EXPECT_EQ(global_GoldCoins, "1");

    // The sign of uvg decides: at 0 the flag goes down, at 2 it goes up, and at -1 a raised flag
    // stays raised.
    struct FlagCase {
        const char* uvg;
        bool before, after;
    } flags[] = {{"-1", true, true}, {"0", true, false}, {"2", false, true}};
    for (const auto& f : flags) {
        getShouchongFlag = f.before;
        OrderedJson p = OrderedJson::array({{{"c", "abo"}, {"p", {{"uvg", f.uvg}}}}});
        city->callSocketFinished(lines({p.dump()}));
        EXPECT_EQ(getShouchongFlag, f.after) << f.uvg;
    }

    // The best reserve is set against the weakest starter, which has quality 5 here. A reserve of
    // 5 only equals it and gives no badge; a 9 is better and does.
    struct BetterCase {
        const char* cbqno;
        bool pending;
    } better[] = {{"3-5", false}, {"3-9", true}};
    for (const auto& b : better) {
        // A new city for each case, so that a badge left pending by one cannot appear in the next.
        // The last one is kept as city because the earlier ones are no longer running.
        MainCityLayer* fresh = open();
        OrderedJson p = OrderedJson::array({{{"c", "abo"}, {"p", {{"bqno", "5-6-7-8-9"}, {"cbqno", b.cbqno}}}}});
        fresh->callSocketFinished(lines({p.dump()}));
        EXPECT_EQ(fresh->lineupBadgePending(), b.pending) << b.cbqno;
        city = fresh;
    }

    // Logged in elsewhere: a notice; other lone notices and failures are not shown.
    city->callSocketFinished(lines({R"({"c":"perr"})", R"([{"c":"abof","p":{"m":"1"}}])", R"({"c":"tonly"})"}));
    // Three replies went in and exactly one message came out, the one for perr.
    EXPECT_EQ(messages(), (std::vector<std::string>{" 您的账号已在别的地点登陆 "}));
}

TEST_F(MainCityTest, ARefreshReplyOfSeveralLinesIsTakenLineByLine) {
    // Chat without messages ends its line only; "restart" and failures show nothing.
    m_game->kit().scriptAlways(
        "abo", standin::Reply::line(OrderedJson::array({{{"c", "rc"}, {"p", {{"cv", "4"}}}},
                                                        {{"c", "abo"}, {"p", {{"utc", "5"}}}}}))
                   .addLine({{"c", "restart"}})
                   .addLine(OrderedJson::array({{{"c", "ggnf"}, {"p", {{"m", "1"}}}},
                                                {{"c", "abo"}, {"p", {{"ug", "8"}}}}})));
    // Starting values that differ from the reply's 5 and 8, so it shows which part was applied. In
    // the first line the chat element without a message list comes before the profile, so the gold
    // stays 1. In the third line the failure element does not stop the profile after it, and the
    // silver becomes 8.
    global_GoldCoins = "1";
    global_SilverCoins = "2";
    m_chatFlag = 0;
    MainCityLayer* city = open();
    ASSERT_NE(city, nullptr);
    // Lets the start delay pass first, so that the two seconds after the notice cover the two
    // ticks the request needs.
    TestHost::advanceSeconds(5.0);
    pageClosed();
    TestHost::advanceSeconds(2.0);
    ASSERT_EQ(sentCount("abo"), 1);
    EXPECT_EQ(m_chatFlag, 4);
    EXPECT_EQ(global_GoldCoins, "1");
    EXPECT_EQ(text("userSilverCoinLabel"), "8");
    EXPECT_TRUE(messages().empty());
}

TEST_F(MainCityTest, AChangeMadeElsewhereShowsAtTheNextRefresh) {
    // A real session on the stand-in: its own refresh and announcement handlers answer.
    m_game->setCheckSessions(true);
    int id = 0;
    ASSERT_EQ(m_world->registerChannelAccount("360_2002", "x", standin::AccountServer::kChannel, &id),
              standin::World::RegisterResult::Ok);
    ASSERT_EQ(m_world->createClub(id, "远方来客", "team_3.png"), standin::World::ClubResult::Ok);
    standin::World::Login login = *m_world->openSession(id);
    global_UserKey.setString(m_world->clubOf(id)->userKey);
    global_sin.setString(login.sin);
    global_ln.setString(login.ln);
    m_game->setAnnouncements({{"A", "B"}, {"C", "D"}});

    MainCityLayer* city = open();
    TestHost::advanceSeconds(5.0);
    // The club is changed after the city has loaded, so 4242 can reach the label only through a
    // refresh.
    m_world->editClub(id, [](standin::World::Club& c) { c.gold = 4242; });
    // Emptied so that the count below includes just the line posted here. postChat returns the
    // cursor that m_chatFlag must hold once the line has arrived.
    m_chatSystemArray->removeAllObjects();
    const int cursor = m_world->postChat("k-other", "别家球队", "大家好");
    pageClosed();
    TestHost::advanceSeconds(2.0);
    ASSERT_EQ(sentCount("abo"), 1);
    EXPECT_EQ(text("userGoldCoinLabel"), "4242");
    // Another club's chat line came with the refresh.
    EXPECT_EQ(m_chatFlag, cursor);
    ASSERT_EQ(m_chatSystemArray->count(), 1u);
    // Chat from the server is stored as a dictionary, with the text under i and the sender's name
    // under n.
    auto* said = dynamic_cast<eng::Dictionary*>(m_chatSystemArray->objectAtIndex(0));
    ASSERT_NE(said, nullptr);
    EXPECT_EQ(said->valueForKey("i")->getString(), "大家好");
    EXPECT_EQ(said->valueForKey("n")->getString(), "别家球队");
    // The lineup global is made of the first five roster keys in order, joined with a bar.
    EXPECT_EQ(global_FisrtLine, m_world->clubOf(id)->roster[0].playerKey + "|" +
                                    m_world->clubOf(id)->roster[1].playerKey + "|" +
                                    m_world->clubOf(id)->roster[2].playerKey + "|" +
                                    m_world->clubOf(id)->roster[3].playerKey + "|" +
                                    m_world->clubOf(id)->roster[4].playerKey);
    // Posted after the profile refresh is over, so this line can only come with the announcements
    // at 100. It adds one entry to the list and moves the cursor on by one.
    m_world->postChat("k-other", "别家球队", "再见");
    ASSERT_TRUE(untilOnline(100));
    ASSERT_EQ(sentCount("ggn"), 1);
    EXPECT_EQ(text("publicAnnouncementLabel"), "C:D");
    EXPECT_EQ(city->announcements()->count(), 2u);
    EXPECT_EQ(m_chatSystemArray->count(), 2u) << "the announcements carry chat too";
    EXPECT_EQ(m_chatFlag, cursor + 1);
}

// The badge can go out on a return but cannot come back on one. With the flag up it stays, with
// the flag down the next return hides it, and raising the flag again changes nothing in this city.
TEST_F(MainCityTest, TheLuckyBadgeFollowsTheFreeDrawOnlyOnLoadAndReturn) {
    choukaflag = true;
    MainCityLayer* city = open();
    EXPECT_TRUE(city->luckySign()->isVisible());  // shown at load
    pageClosed();
    EXPECT_TRUE(city->luckySign()->isVisible());
    choukaflag = false;
    pageClosed();
    EXPECT_FALSE(city->luckySign()->isVisible());
    choukaflag = true;  // not shown again before the next load
    pageClosed();
    EXPECT_FALSE(city->luckySign()->isVisible());
}

// Names are matched with their case: presentExchangeAction resolves and the same name with a
// capital P does not. Unknown names give null, and so does a menu action asked for as a control
// action.
TEST_F(MainCityTest, OnlyTheTableSelectorsResolve) {
    MainCityLayer* city = open();
    EXPECT_NE(city->onResolveMenuSelector(city, "presentExchangeAction"), nullptr);
    EXPECT_NE(city->onResolveMenuSelector(city, "TribuneAction2"), nullptr);
    EXPECT_EQ(city->onResolveMenuSelector(city, "PresentExchangeAction"), nullptr);
    EXPECT_EQ(city->onResolveMenuSelector(city, "closeAction"), nullptr);
    EXPECT_EQ(city->onResolveControlSelector(city, "MallSystemAction"), nullptr);
}

TEST_F(MainCityTest, TheGiftCodePageReportsBackThroughTheCity) {
    MainCityLayer* city = open();
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("DownMenu18")));
    auto pages = citytest::openPages();
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_TRUE(citytest::tapClose(pages[0]));  // left without exchanging
    TestHost::advanceFrames(1);
    EXPECT_TRUE(messages().empty());
    // Called directly in place of a successful exchange. The page is closed by then, so the
    // message has to come from the city, and the text is shown as it was passed in.
    city->afterPresentExchangeDelegate("兑换成功");
    EXPECT_EQ(messages(), (std::vector<std::string>{"兑换成功"}));
    EXPECT_EQ(TestHost::findAllOfKind<MyMessageBox>().front()->getZOrder(), 0);
}

// Quitting removes the box and sends the logout to the user plug-in, but it does not leave the
// scene: two frames later the same city object is still running.
TEST_F(MainCityTest, QuitLogsOutAndKeepsTheCity) {
    beginnerGuideFlag = 7;
    MainCityLayer* city = open();
    TestHost::pressBack();
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("quitBtn")));
    TestHost::advanceFrames(2);
    EXPECT_EQ(running<MainCityLayer>(), city);
    EXPECT_TRUE(TestHost::findAllOfKind<QuitBox>().empty());
    bool loggedOut = false;
    for (const auto& c : plugin::PluginTestControl::callNames(kUserPlugin)) loggedOut |= c == "logout";
    EXPECT_TRUE(loggedOut);
}

// Goes through three ticks with a fixed draw of 4 and three entries. The draw is larger than the
// list, so the modulo is tested as well: 4 mod 3 is 1, the second entry, b:2.
TEST_F(MainCityTest, TheTickFiresOneEffectAndScrollsAnAnnouncement) {
    MainCityLayer::setAnnouncementDraw([] { return 4L; });
    MainCityLayer* city = open();
    auto lines = eng::Array::create();
    lines->addObject(eng::String::create(
        R"([{"c":"ggn","n":[{"hl":"a","id":"1"},{"hl":"b","id":"2"},{"hl":"c","id":"3"}]}])"));
    city->callSocketFinished(lines);
    EXPECT_EQ(text("publicAnnouncementLabel"), "c:3");
    // Wrapped in a lambda because ASSERT ends only the function it stands in. A timer that stops
    // is reported here, and the checks after it still run.
    auto until = [](int t) { ASSERT_TRUE(untilOnline(t)); };
    until(16);
    EXPECT_EQ(sprite("AvartTXSprite1")->numberOfRunningActions(), 1u);
    until(30);
    // The scroll had arrived: the label starts again from the right with the drawn entry (4 mod 3).
    EXPECT_FLOAT_EQ(TestHost::findByName("publicAnnouncementLabel")->getPosition().x, 1000);
    EXPECT_EQ(text("publicAnnouncementLabel"), "b:2");
    until(35);  // divisible by 5 and 7: the match sweep wins
    EXPECT_EQ(sprite("saoMatchSprite")->numberOfRunningActions(), 1u);
    // The avatar effect must be idle at 35, so the two conditions are tried in turn and do not
    // both fire on the same tick.
    EXPECT_EQ(sprite("AvartTXSprite5")->numberOfRunningActions(), 0u);
    MainCityLayer::setAnnouncementDraw(nullptr);
}
