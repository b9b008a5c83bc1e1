// The main city's help box: a 2 s press on a numbered button explains it until the finger
// lifts; a touch on a header figure explains it while the finger stays down.
#include "ChatSystem/ChatSystem.h"
#include "PageProbe.h"
#include "LoginFixture.h"
#include "MainCityFixtureClub.h"
#include "MainCityLayer/MainCityLayer.h"
#include "MainCityLayer/card/CardProp.h"
#include "MainCityPages.h"
#include "BeginnerGuideSystem/BeginnerGuideSystem.h"
#include "PlayerState.h"
#include <map>

using namespace logintest;
using eng::Point;
using eng::TestHost;
using pagetest::text;

namespace {

// Looks for the name below root, so a label of the same name elsewhere in the scene cannot be
// picked up. The result is used without a null check, so the name has to exist under root.
bool shown(eng::Node* root, const std::string& name) { return TestHost::findByName(name, root)->isVisible(); }
}  // namespace

// Loads a main city with the fixture club for each test and keeps two pointers: the running city
// and its help box. Tests move the finger with press() or with raw touches and read the box while
// the finger is still down, because lifting it parks the box and leaves no position to check. Both
// pointers belong to the running scene and hold only as long as that city stays loaded.
class MainCityHelpTest : public LoginTest {
protected:
    // The order matters: the base fixture comes first, then the database and the club's globals,
    // and only then the layer, which fills its header and lineup from them while loading. The
    // single frame lets the director take up the scene, so that running<MainCityLayer>() can find
    // it.
    void SetUp() override {
        LoginTest::SetUp();
        openGameDatabase();
        setFixtureClub();
        // Set before the layer is built, because a city that finds the flag off turns the music on
        // itself.
        global_isMusicFlag = false;
        eng::Director::shared()->runWithScene(MainCityLayer::ShowMainCityLayer());
        TestHost::advanceFrames(1);
        city = running<MainCityLayer>();
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so the tests can use city
        // and box without checking them again.
        ASSERT_NE(city, nullptr);
        box = city->helpBox();
        ASSERT_NE(box, nullptr);
    }

    // Holds the finger on a button for whole frames, then lifts it.
    void press(const std::string& button, double seconds, const std::function<void()>& whileHeld = {}) {
        // The centre is worked out once and used for both ends of the touch, so the finger lifts
        // exactly where it went down. whileHeld runs between the two, the one moment at which a
        // long press has the box in place; an empty function is skipped.
        Point at = TestHost::screenCentre(TestHost::findByName(button));
        TestHost::touchDown(at);
        // The hold is measured in advanced test time: 2.0 reaches the long press and 1.9 stays
        // short of it.
        TestHost::advanceSeconds(seconds);
        if (whileHeld) whileHeld();
        TestHost::touchUp(at);
    }
    // x 1400 lies well to the right of the 960-wide canvas. The comparison is exact, so a box
    // moved only partly back does not count as parked.
    bool parked() const { return box->getPosition() == Point(1400, 900); }

    MainCityLayer* city = nullptr;
    CHelpBox* box = nullptr;
};

// The tag lookup and helpBox() must lead to the same node, a direct child of the city, and no
// touch has happened yet when its place is read.
TEST_F(MainCityHelpTest, TheBoxIsParkedOffScreenAtLoad) {
    EXPECT_EQ(city->getChildByTag(MainCityLayer::kHelpBoxTag), box);
    EXPECT_EQ(box->getZOrder(), 9);
    EXPECT_TRUE(parked());
}

// Runs through nineteen buttons: five in the middle row, nine below and five players. The box's x
// changes from 590 to 11 after middleMenu1, DownMenu4 and PlayerMenu2, while y is 321 for the
// first two rows and 122 for the players. A new button with help needs a row here with its place,
// title and text.
TEST_F(MainCityHelpTest, ALongPressExplainsEachNumberedButtonUntilTheFingerLifts) {
    // The five player buttons share this text. It equals the help of DownMenu1 except for the
    // title in front of the colon.
    const std::string starters = "首发阵容：点击这里将进入阵容安排界面您可以调整首发阵容或替换替补球员在合适的时机上场! ";
    struct Case {
        const char* button;
        Point at;
        const char* title;
        std::string text;
    };
    // Texts are compared character by character, so the spaces around some titles and at the ends
    // of the sentences are part of what is expected.
    const Case cases[] = {
        {"middleMenu1", {590, 321}, " 开始比赛 ", "开始比赛：点击该按键将开始您的职业生涯挑战赛,通过不断的挑战可以获得更多更强的球员! "},
        {"middleMenu2", {11, 321}, " 天梯赛 ", " 天梯赛 ：当您的球队20级时开启此功能,进入天梯赛挑战其他玩家吧! "},
        {"middleMenu3", {11, 321}, "黑市", "黑市：黑市出品 必属精品! "},
        {"middleMenu4", {11, 321}, " 福利俱乐部 ", "福利俱乐部：点击该按键将进入福利俱乐部,您完成任务所获得的奖励都在这里领取哦! "},
        {"middleMenu5", {11, 321}, " 球探与商城 ", "球探与商城：这里可以探索强力球员、补充体力、增加替补席和购买金币,想成为大咖请猛戳这里哦! "},
        {"DownMenu1", {590, 321}, "阵容安排", "阵容安排：点击这里将进入阵容安排界面您可以调整首发阵容或替换替补球员在合适的时机上场! "},
        {"DownMenu2", {590, 321}, "战术提升", "战术提升：点击该按键进入战术提升界面,提升战术水平的同时还可以提高战斗力值哦! "},
        {"DownMenu3", {590, 321}, "球员升级", "球员升级：点击这里可以进行球员升级,球员等级越高您的球队战斗力就越高! "},
        {"DownMenu4", {590, 321}, "星级提升", "星级提升：点击这里可以让您提升球员的品质,让您喜欢的球员有质的飞越! "},
        {"DownMenu5", {11, 321}, "出场队员", "出场队员：点击这里可以看到您除储备球员以外的所有球员信息! "},
        {"DownMenu6", {11, 321}, "储备球员", "储备球员：这里可以查看到您还未启用的球员和教练! "},
        {"DownMenu7", {11, 321}, "装备升级", "装备升级：这里可以提升您所拥有的球员装备等级!"},
        {"DownMenu8", {11, 321}, "球探", "球探：你想要的球员都在这里...只是你得花钱哦! "},
        {"DownMenu9", {11, 321}, "球队战力", "球队战力：战斗力才是硬指标!点击这里将进入战斗力提升界面! "},
        {"PlayerMenu1", {590, 122}, "首发阵容", starters},
        {"PlayerMenu2", {590, 122}, "首发阵容", starters},
        {"PlayerMenu3", {11, 122}, "首发阵容", starters},
        {"PlayerMenu4", {11, 122}, "首发阵容", starters},
        {"PlayerMenu5", {11, 122}, "首发阵容", starters},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The expectations sit in the callback because they must run before the finger lifts. A
        // long press uses the title and the middle text and keeps the two header texts hidden.
        press(c.button, 2.0, [&] {
            EXPECT_EQ(box->getPosition(), c.at);
            EXPECT_EQ(text("title", box), c.title);
            EXPECT_EQ(text("mid", box), c.text);
            EXPECT_TRUE(shown(box, "mid"));
            EXPECT_FALSE(shown(box, "top"));
            EXPECT_FALSE(shown(box, "buttom"));
        });
        // A frame passes before the checks, so whatever the lift sets off has had its turn. The
        // empty page list shows that a press which gave help is not also taken as a tap.
        TestHost::advanceFrames(1);
        EXPECT_TRUE(parked());
        EXPECT_TRUE(citytest::openPages().empty()) << "a long press opens nothing";
    }
}

// Ties the help to the action: a long press reads the title, the table turns the title into a page
// name, and a tap on the same button must open that page. A help text attached to the wrong button
// fails here even if the text itself is right.
TEST_F(MainCityHelpTest, EachButtonOpensThePageItsHelpNames) {
    // The page each help title names, from the titles' own words; the ladder (locked at this
    // level) has a test of its own.
    const std::map<std::string, std::string> pageOfTitle = {
        {" 开始比赛 ", "CreerRoadSystem"},      {"黑市", "DarkMarket"},
        {" 福利俱乐部 ", "WealClubSystem"},      {" 球探与商城 ", "SuperMarketSystem"},
        {"阵容安排", "SetLineupSystem"},         {"战术提升", "TacticalUpgradeSystem"},
        {"球员升级", "CPlayerUpgrade"},          {"星级提升", "CPlayerPromoteStep"},
        {"出场队员", "PlayerSystem"},            {"储备球员", "CCardProp"},
        {"装备升级", "CEquipmentSystemLayer"},   {"球探", "LuckyMallSystem"},
        {"球队战力", "FightingSystem"},          {"首发阵容", "SetLineupSystem"},
    };
    // Together with the two loops this gives eighteen buttons: four from the middle row, nine from
    // DownMenu and five from PlayerMenu.
    std::vector<std::string> buttons = {"middleMenu1", "middleMenu3", "middleMenu4", "middleMenu5"};
    for (int n = 1; n <= 9; ++n) buttons.push_back("DownMenu" + std::to_string(n));
    for (int n = 1; n <= 5; ++n) buttons.push_back("PlayerMenu" + std::to_string(n));
    for (const std::string& button : buttons) {
        SCOPED_TRACE(button);
        std::string title;
        // The title is copied out while the finger is down; the frame after it lets the lift
        // settle before the button is tapped.
        press(button, 2.0, [&] { title = text("title", box); });
        TestHost::advanceFrames(1);
        auto named = pageOfTitle.find(title);
        ASSERT_NE(named, pageOfTitle.end()) << title;
        ASSERT_TRUE(TestHost::tapNode(TestHost::findByName(button)));
        // The card inventory takes a path of its own: it is found by its class and left through
        // its own back button, and continue skips the page name check and the common close below.
        if (named->second == "CCardProp") {
            auto bags = TestHost::findAllOfKind<CCardProp>();
            ASSERT_EQ(bags.size(), 1u);
            // Past its busy indicator's first tenth, and any box its list request showed.
            TestHost::advanceSeconds(0.2);
            // Each message box is confirmed before the back button is tapped. The button is looked
            // up inside its own box, because several boxes would carry the same button name.
            for (MyMessageBox* m : TestHost::findAllOfKind<MyMessageBox>())
                ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("middleSureMenu", m)));
            ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("back", bags[0])));
            TestHost::advanceFrames(1);
            ASSERT_TRUE(TestHost::findAllOfKind<CCardProp>().empty());
            continue;
        }
        auto pages = citytest::openPages();
        // Exactly one page must be open before pages[0] is read. It is closed again at the end of
        // the round, so that the next long press meets an uncovered city.
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(citytest::pageNameOf(pages[0]), named->second) << title;
        ASSERT_TRUE(citytest::tapClose(pages[0]));
        TestHost::advanceFrames(1);
    }
    // The chat has a button of its own, away from the team power figure.
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("DownMenu19")));
    // The chat does not count as a page: the page list is empty although one ChatSystem is in the
    // scene.
    EXPECT_TRUE(citytest::pagesOver(nullptr).empty());
    EXPECT_EQ(TestHost::findAllOfKind<ChatSystem>().size(), 1u);
}

// The other side of the two second limit. The box is still parked at 1.9 s, and lifting the finger
// then counts as a normal tap, which opens one page.
TEST_F(MainCityHelpTest, AShorterPressTapsTheButtonAndShowsNoHelp) {
    press("DownMenu1", 1.9, [&] { EXPECT_TRUE(parked()); });
    TestHost::advanceFrames(1);
    EXPECT_TRUE(parked());
    EXPECT_EQ(citytest::openPages().size(), 1u);
}

// Checks both sides of the border: DownMenu9 is the last of its row marked for long presses and
// DownMenu10 is the first that is not.
TEST_F(MainCityHelpTest, ButtonsFromDownMenuTenOnHaveNoLongPressHelp) {
    auto* item = dynamic_cast<eng::MenuItem*>(TestHost::findByName("DownMenu10"));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->getIsLongEnterButton());
    EXPECT_TRUE(dynamic_cast<eng::MenuItem*>(TestHost::findByName("DownMenu9"))->getIsLongEnterButton());
}

// Header help differs from button help in three ways: it needs no holding time, it fills the top
// and bottom texts instead of the middle one, and its box stands at the same place for all three
// figures.
TEST_F(MainCityHelpTest, AHeaderFigureIsExplainedWhileTouched) {
    struct Case {
        const char* node;
        const char* title;
        const char* top;
        const char* bottom;
    };
    const Case cases[] = {
        {"zhandouli", "球队体力", "消耗：每场比赛都会消耗对应的体力值,体力值不满足消耗条件时,无法进行比赛 ",
         "恢复：每间隔5分钟可以回1点体力值,可以通过金币来补全当前所有体力 "},
        {"silvercoin", "银币", "用途：可以用于球员升级、战术升级、装备升级 ",
         "获取：通过比赛来获取大量的银币,训练中心内可以赚取更加丰厚的银币 "},
        {"goldcoin", "金币", "用途：可以用于购买替补席、探索球员、购买体力 ", "获取：通过充值及各类活动,可以获得大量的金币 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        Point at = TestHost::screenCentre(TestHost::findByName(c.node));
        TestHost::touchDown(at);
        // No time passes between the touch and these checks, so the touch itself has to place and
        // fill the box. The lift below parks it just as directly, without a frame.
        EXPECT_EQ(box->getPosition(), Point(11, 122));
        EXPECT_EQ(text("title", box), c.title);
        EXPECT_EQ(text("top", box), c.top);
        EXPECT_EQ(text("buttom", box), c.bottom);
        EXPECT_TRUE(shown(box, "top"));
        EXPECT_TRUE(shown(box, "buttom"));
        EXPECT_FALSE(shown(box, "mid"));
        TestHost::touchUp(at);
        EXPECT_TRUE(parked());
    }
}

// The point lies on none of the three header figures. The box has to stay parked both while the
// finger is down and after it lifts.
TEST_F(MainCityHelpTest, ATouchOutsideTheHeaderLeavesTheBoxWhereItIs) {
    TestHost::touchDown(Point(480, 200));
    EXPECT_TRUE(parked());
    TestHost::touchUp(Point(480, 200));
    EXPECT_TRUE(parked());
}

// Both kinds of help use the same box, so each must undo what the other made visible. The header
// touch leaves the top and bottom texts switched on and the middle one off; the long press that
// follows has to reverse all three.
TEST_F(MainCityHelpTest, AfterAHeaderHelpALongPressShowsOnlyTheTitleAndTheMiddleText) {
    Point gold = TestHost::screenCentre(TestHost::findByName("goldcoin"));
    TestHost::touchDown(gold);
    TestHost::touchUp(gold);
    press("DownMenu9", 2.0, [&] {
        EXPECT_EQ(text("title", box), "球队战力");
        EXPECT_TRUE(shown(box, "mid"));
        EXPECT_FALSE(shown(box, "top"));
        EXPECT_FALSE(shown(box, "buttom"));
    });
}

// Guide steps that show no panel: the loaded city points at one button and enables only it.
class MainCityGuideTest : public LoginTest {
protected:
    // Fills the club by hand and stops before loading a city, because the guide step must be set
    // before the layer is built; load() does both in that order.
    void SetUp() override {
        LoginTest::SetUp();
        openGameDatabase();
        global_UserLevel = "4";
        // The three lists describe the starting five and match by position: the first player is
        // qy0037 with background 5 and level 30. Keys are separated by a bar, the other two lists
        // by a dash, and all need five entries.
        global_FisrtLine = "qy0037|qy0028|qy0019|qy0010|qy0001";
        global_FirstLineBackGroundString = "5-4-3-2-1";
        global_FirstLineLevel = "30-20-10-5-1";
        global_TeamLogo = "team_1.png";
        global_isMusicFlag = false;
    }

    // The step is set first because the city decides on panel, arrow and enabled buttons while it
    // loads. Every call runs a new scene, so a caller must go on with the returned city and drop
    // any earlier pointer.
    MainCityLayer* load(int step) {
        beginnerGuideFlag = step;
        eng::Director::shared()->runWithScene(MainCityLayer::ShowMainCityLayer());
        TestHost::advanceFrames(1);
        return running<MainCityLayer>();
    }
    // Collects the names in a fixed order, middle row, lower row, players, so the result can be
    // compared directly with an expected list. With everything enabled it holds 5 + 19 + 5 = 29
    // names.
    static std::vector<std::string> enabledMenus() {
        std::vector<std::string> enabled;
        for (const char* row : {"middleMenu", "DownMenu", "PlayerMenu"})
            for (int i = 1; i <= (std::string(row) == "DownMenu" ? 19 : 5); ++i) {
                std::string name = row + std::to_string(i);
                auto* item = dynamic_cast<eng::MenuItem*>(TestHost::findByName(name));
                // A name without a node, or whose node is no menu item, is passed over and so
                // counts as not enabled.
                if (item && item->isEnabled()) enabled.push_back(name);
            }
        return enabled;
    }
    static std::string panelText(eng::Node* panel) { return TestHost::textOf(panel->getChildByTag(1)); }
    // Counts by name over the whole tree. guideArrow() hands out a single pointer and could not
    // reveal a second arrow left behind by an earlier step.
    static size_t arrowCount() {
        return TestHost::findAll([](eng::Node* n) { return n->getName() == "guideArrow"; }).size();
    }
    // Touches a spot of the city with no button under it.
    static void touchEmptySpot() {
        TestHost::touchDown(Point(480, 250));
        TestHost::touchUp(Point(480, 250));
    }
    // Runs 40 frames and notes for each whether the node was visible; the conditional picks which
    // of the two flags is set. Only a node seen in both states blinks. The loop has no early exit,
    // so a call moves the clock by 40 frames in either case.
    static bool blinks(eng::Node* node) {
        bool seenShown = false, seenHidden = false;
        for (int i = 0; i < 40; ++i) {
            TestHost::advanceFrames(1);
            (node->isVisible() ? seenShown : seenHidden) = true;
        }
        return seenShown && seenHidden;
    }
};

// A panel step: the panel waits for a touch anywhere; it leaves, the arrow comes 0.4 s later
// and the step's button is enabled another 0.4 s later; its page hides the arrow.
TEST_F(MainCityGuideTest, APanelStepWaitsForATouchThenPointsAtItsButton) {
    struct Case {
        int step;
        const char* text;
        const char* target;
    };
    // These are the steps that open with a panel; steps 3, 4, 6 and 7 go straight to the arrow and
    // have their own test.
    const Case cases[] = {
        {1,
         "欢迎来到Hoopverse\n此刻,将会指引你走上 \" 职业篮球经理人 \" \n的道路.现在,开始你职业生涯的第一场 \n比赛吧! ",
         "middleMenu1"},
        {2, "寻找球员\n激动人心的时刻到了! \" \n让我们来试试你的运气吧! ", "middleMenu5"},
        {5, "球员升级\n培养球员,将会是你成为一个优秀的 \n经理人不可或缺的手段! ", "DownMenu3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        MainCityLayer* city = load(c.step);
        ASSERT_NE(city, nullptr);
        eng::Node* panel = city->guidePanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(TestHost::isShown(panel));
        EXPECT_EQ(panel->getParent(), city);
        EXPECT_EQ(panel->getZOrder(), 9);
        EXPECT_EQ(panel->getPosition(), Point(480, 320));
        EXPECT_EQ(panelText(panel), c.text);
        EXPECT_EQ(city->guideArrow(), nullptr);
        // As long as the panel waits, none of the 29 buttons reacts, so the next touch can only
        // dismiss it.
        EXPECT_TRUE(enabledMenus().empty());

        TestHost::touchDown(Point(480, 250));  // the panel leaves at once
        EXPECT_FALSE(city->guidePanelShown());
        TestHost::touchUp(Point(480, 250));
        touchEmptySpot();  // a second touch does nothing more
        // 0.3 s stays short of the 0.4 s delay and the further 0.1 s reaches it. The second touch
        // came before this wait, so an arrow that is late, or a count above one further down,
        // would mean that the touch had been taken as a new start.
        TestHost::advanceSeconds(0.3);
        EXPECT_EQ(city->guideArrow(), nullptr);
        EXPECT_FALSE(TestHost::isShown(panel));
        EXPECT_EQ(panel->getParent(), city) << "the panel stays a child";
        TestHost::advanceSeconds(0.1);
        ASSERT_NE(city->guideArrow(), nullptr);
        EXPECT_EQ(city->guideArrow()->getPosition(), TestHost::findByName(c.target)->getPosition());
        // 18 lies above the panel and the pages, which both sit at 9. An arrow left visible would
        // therefore be drawn over an open page, which is why opening one has to hide it.
        EXPECT_EQ(city->guideArrow()->getZOrder(), 18);
        EXPECT_TRUE(enabledMenus().empty()) << "the button waits another 0.4 s";
        TestHost::advanceSeconds(0.4);
        EXPECT_EQ(enabledMenus(), std::vector<std::string>{c.target});
        EXPECT_EQ(arrowCount(), 1u);

        ASSERT_TRUE(TestHost::tapNamed(c.target));
        TestHost::advanceFrames(1);
        EXPECT_EQ(citytest::openPages().size(), 1u);
        EXPECT_FALSE(TestHost::isShown(city->guideArrow()));
        // With the page open the guide's lock is gone and all 29 buttons are enabled again.
        EXPECT_EQ(enabledMenus().size(), 29u);

        // Back at the same step: the panel again, and after its touch still one arrow.
        citytest::openPages().front()->closeScreen();
        // The guide step was not moved on while the page was open, so the return goes through the
        // same step from its beginning, panel included.
        TestHost::advanceFrames(1);
        EXPECT_TRUE(city->guidePanelShown());
        EXPECT_EQ(panelText(city->guidePanel()), c.text);
        touchEmptySpot();
        // 0.8 s covers both delays at once, the 0.4 s to the arrow and the 0.4 s to the button.
        TestHost::advanceSeconds(0.8);
        EXPECT_EQ(arrowCount(), 1u);
        EXPECT_TRUE(TestHost::isShown(city->guideArrow()));
        // One panel in the whole tree after two showings, so the return has not stacked a second
        // one on the first.
        EXPECT_EQ(TestHost::findAll([](eng::Node* n) { return n->getName() == "guideMsgPanel"; }).size(), 1u);
    }
}

// The career road's reward window at step 6 leaves the final panel due; the next return
// shows it once.
TEST_F(MainCityGuideTest, TheFinalPanelComesOnTheReturnAfterTheCareerRoad) {
    // Step 7 shows no panel of its own, so one that appears later can only be the final one.
    MainCityLayer* city = load(7);
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->guidePanel(), nullptr);
    ASSERT_TRUE(TestHost::tapNamed("middleMenu1"));
    TestHost::advanceFrames(1);
    auto pages = citytest::openPages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_FALSE(TestHost::isShown(city->guideArrow()));
    // Raised by hand in place of the reward window, and only while the page is open: a city clears
    // this flag when it loads, so setting it before load() would have no effect.
    lastBeginnerGuideFlag = true;
    pages.front()->closeScreen();
    TestHost::advanceFrames(1);
    ASSERT_NE(city->guidePanel(), nullptr);
    EXPECT_EQ(panelText(city->guidePanel()),
              "继续生涯\n新手引导已经结束,剩下的路需要你自己 \n摸索,我会在冠军殿堂等待你的再次到来! ");
    // Lowered by the return that showed the panel, which keeps the panel from coming up again on
    // the next one.
    EXPECT_FALSE(lastBeginnerGuideFlag);
    EXPECT_TRUE(enabledMenus().empty());
    EXPECT_FALSE(TestHost::isShown(city->guideArrow())) << "the old arrow stays hidden until the touch";

    touchEmptySpot();
    TestHost::advanceSeconds(0.8);
    EXPECT_TRUE(TestHost::isShown(city->guideArrow()));
    // The step is still 7, so the touch on the final panel leads back to the arrow on middleMenu1
    // and to that button alone.
    EXPECT_EQ(city->guideArrow()->getPosition(), TestHost::findByName("middleMenu1")->getPosition());
    EXPECT_EQ(enabledMenus(), std::vector<std::string>{"middleMenu1"});
    EXPECT_EQ(arrowCount(), 1u);
}

// Nothing in the game opens the guide overlay over the city; when it closes, the city still
// enables the step's button and points at it with a blinking hand.
TEST_F(MainCityGuideTest, TheGuideOverlayClosingEnablesTheStepsButton) {
    struct Case {
        int step;
        std::vector<std::string> enabled;
        const char* hand;  // the blinking hand, or null
        Point handAt;
    };
    // Step 1 has no hand because it uses the arrow instead. The empty list of step 7 does not mean
    // that nothing is enabled; that step is compared with the full count of 29.
    const Case cases[] = {
        {1, {"middleMenu1"}, nullptr, {}},
        {2, {"middleMenu5"}, "beginnerGuideSprite1", {750, 165}},
        {3, {"DownMenu1"}, "beginnerGuideSprite2", {50, 90}},
        {4, {"DownMenu1"}, "beginnerGuideSprite2", {50, 90}},
        {5, {"DownMenu3"}, "beginnerGuideSprite2", {250, 90}},
        {7, {}, "beginnerGuideSprite1", {160, 460}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        MainCityLayer* city = load(c.step);
        ASSERT_NE(city, nullptr);
        BeginnerGuideSystem* overlay = BeginnerGuideSystem::ShowBeginnerGuideSystem();
        ASSERT_NE(overlay, nullptr);
        overlay->beginnerGuideSysytemInit("新手引导", "点击继续");
        // The delegate is how the city learns that the overlay has closed. At z order 20 the
        // overlay lies above the arrow's 18, and a touch on an empty spot is enough to close it.
        overlay->m_pDelegate = city;
        city->addChild(overlay, 20);
        TestHost::advanceFrames(1);
        touchEmptySpot();
        TestHost::advanceFrames(1);
        EXPECT_TRUE(TestHost::findAllOfKind<BeginnerGuideSystem>().empty());
        // One frame after the closing touch the buttons are already set, without the two 0.4 s
        // delays of a panel step.
        if (c.step == 7) EXPECT_EQ(enabledMenus().size(), 29u);
        else EXPECT_EQ(enabledMenus(), c.enabled);
        if (c.step == 1) {
            EXPECT_FALSE(TestHost::findByName("beginnerGuideSprite1")->isVisible());
            ASSERT_NE(city->guideArrow(), nullptr);
            EXPECT_EQ(city->guideArrow()->getPosition(), TestHost::findByName("middleMenu1")->getPosition());
        }
        if (c.hand) {
            eng::Node* hand = TestHost::findByName(c.hand);
            EXPECT_EQ(hand->getPosition(), c.handAt);
            EXPECT_TRUE(blinks(hand));
        }
    }
}

// Steps 3 and 4 lead to the lineup button, 6 and 7 to the career button. One frame after loading,
// the arrow is in place and the button is enabled; the delays belong to the panel steps.
TEST_F(MainCityGuideTest, StepsWithoutAPanelPointAtTheirOnlyEnabledButton) {
    const std::pair<int, const char*> cases[] = {{3, "DownMenu1"}, {4, "DownMenu1"}, {6, "middleMenu1"}, {7, "middleMenu1"}};
    for (const auto& [step, target] : cases) {
        SCOPED_TRACE(step);
        beginnerGuideFlag = step;
        lastBeginnerGuideFlag = true;  // cleared at load: no final panel
        eng::Director::shared()->runWithScene(MainCityLayer::ShowMainCityLayer());
        TestHost::advanceFrames(1);
        auto* city = running<MainCityLayer>();
        ASSERT_NE(city, nullptr);
        ASSERT_NE(city->guideArrow(), nullptr);
        EXPECT_TRUE(TestHost::isShown(city->guideArrow()));
        EXPECT_EQ(city->guideArrow()->getZOrder(), 18);
        eng::Node* targetNode = TestHost::findByName(target);
        EXPECT_EQ(city->guideArrow()->getPosition(), targetNode->getPosition());
        EXPECT_EQ(enabledMenus(), std::vector<std::string>{target});
        EXPECT_EQ(city->guidePanel(), nullptr);
        // This hand appears at step 7 only when the overlay closes. After a plain load the arrow
        // does the pointing and the hand stays hidden.
        if (step == 7) {
            EXPECT_FALSE(TestHost::isShown(TestHost::findByName("beginnerGuideSprite1")));
        }
        ASSERT_TRUE(TestHost::tapNamed(target));
        TestHost::advanceFrames(1);
        EXPECT_EQ(citytest::openPages().size(), 1u);
        EXPECT_FALSE(TestHost::isShown(city->guideArrow())) << "its page hides the arrow";
    }
}

// DownMenu5 is the target of no guide step, so finding it enabled shows that the guide has not
// locked the row.
TEST_F(MainCityGuideTest, FromStepEightTheGuideLeavesTheMenusAlone) {
    beginnerGuideFlag = 8;
    eng::Director::shared()->runWithScene(MainCityLayer::ShowMainCityLayer());
    TestHost::advanceFrames(1);
    auto* city = running<MainCityLayer>();
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->guideArrow(), nullptr);
    EXPECT_TRUE(dynamic_cast<eng::MenuItem*>(TestHost::findByName("DownMenu5"))->isEnabled());
}

// Step 4 has no panel, so closing the page must bring the arrow back directly. It is the return,
// not a new load, that shows it again, and the count makes sure that no second arrow was added.
TEST_F(MainCityGuideTest, ClosingAPageAtTheSameStepPointsAgainWithOneArrow) {
    beginnerGuideFlag = 4;
    eng::Director::shared()->runWithScene(MainCityLayer::ShowMainCityLayer());
    TestHost::advanceFrames(1);
    auto* city = running<MainCityLayer>();
    ASSERT_NE(city, nullptr);
    ASSERT_TRUE(TestHost::tapNamed("DownMenu1"));
    TestHost::advanceFrames(1);
    auto pages = citytest::openPages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_FALSE(TestHost::isShown(city->guideArrow()));
    pages.front()->closeScreen();
    TestHost::advanceFrames(1);
    ASSERT_NE(city->guideArrow(), nullptr);
    EXPECT_TRUE(TestHost::isShown(city->guideArrow()));
    EXPECT_EQ(arrowCount(), 1u);
    EXPECT_EQ(city->guideArrow()->getPosition(), TestHost::findByName("DownMenu1")->getPosition());
}
