// The screen pattern on a page of its own: Show reads the layout and binds members and
// selectors, the page claims touches over the screen below, the back key waits for
// tutorial step 7, and closing or leaving the stage does its clean-up.
#include "DialogFixture.h"
#include "KeyDispatcher.h"
#include "NotificationCenter.h"

using namespace eng;

namespace {

// The layout's plists entry and setOwnSpriteSheets both name this sheet, so one isSheetLoaded
// check covers loading when the page opens and release when it closes.
const char* kOwnSheet = "public/dataLoading.plist";

// The constructor registers members, selectors and flags before showScreen reads the layout,
// because the layout can bind only what is already registered. The buttons then call closeScreen
// and leaveScreen through the bound selectors, while the public counters let the tests see what
// reached the page.
class TestPage : public ScreenLayer {
public:
    static TestPage* create() { return createNode<TestPage>(); }
    TestPage() : ScreenLayer(ScreenKind::Page) {
        // These strings must equal the "name" and "selector" values in kPageLayout, since matching
        // is by name. A layout node nobody registered, such as notAMember, does not stop the page
        // from loading.
        addMember("titleLabel", m_pTitle);
        addMember("ball", m_pBall);
        addMenuSelector("closeAction", ENG_MENU(TestPage::closeAction));
        addMenuSelector("pingAction", ENG_MENU(TestPage::pingAction));
        addMenuSelector("leaveAction", ENG_MENU(TestPage::leaveAction));
        // The two flags end differently: closing or leaving the screen clears this one, while the
        // one handed to holdFlagWhileAlive follows the page object itself, however the page goes.
        setLayerDepthFlag(&global_bIsSecondLayerOpen);
        setOwnSpriteSheets({kOwnSheet});
        holdFlagWhileAlive(&global_bIsFriendLayerOpen);
    }
    void closeAction(Ref*) { closeScreen(); }
    void leaveAction(Ref*) { leaveScreen(); }
    void pingAction(Ref*) { ++pings; }

    LabelTTF* m_pTitle = nullptr;
    Sprite* m_pBall = nullptr;
    int pings = 0;
    int loaded = 0;
    bool busy = false;

protected:
    void onLayoutLoaded() override {
        ++loaded;
        // The page raises the depth flag itself, so a test that later reads false knows that
        // closing cleared it.
        global_bIsSecondLayerOpen = true;
    }
    // This is the page's own condition on top of the tutorial step: at step 7 with busy set, the
    // back key still leaves the page open.
    bool backKeyAllowed() override { return !busy; }
};

ENG_LAYOUT_LOADER(TestPageLoader, TestPage, eng::LayerLoader);

// The buttons sit around y 580, well above (480, 320) and the drag from (200, 200) to (700, 300),
// so those touches meet the page itself and no button.
const char* kPageLayout = R"({
  "plists": ["public/dataLoading.plist"],
  "root": {"class": "TestPage", "kind": "Layer", "children": [
    {"class": "LabelTTF", "name": "titleLabel", "text": "球员名单", "position": [480, 600]},
    {"class": "Sprite", "name": "ball", "spriteFrame": "loading_ball_1.png", "position": [100, 100]},
    {"class": "Node", "name": "notAMember"},
    {"class": "Menu", "children": [
      {"class": "MenuItem", "name": "closeBtn", "size": [80, 80], "position": [900, 580], "selector": "closeAction"},
      {"class": "MenuItem", "name": "pingBtn", "size": [80, 80], "position": [60, 580], "selector": "pingAction"},
      {"class": "MenuItem", "name": "leaveBtn", "size": [80, 80], "position": [300, 580], "selector": "leaveAction"}
    ]}
  ]}
})";

// The count runs on until the notification record is cleared, so a test that opens several pages
// must clear it before each round to expect 0 or 1.
size_t timerRestarts() { return NotificationCenter::shared().postCount(ScreenLayer::kTimerRestartNotification); }

std::vector<TestPage*> pagesOnStage() { return TestHost::findAllOfKind<TestPage>(); }

}  // namespace

class ScreenLayerTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        m_layout = m_tmp + "/TestPage.ccbi";
        gametest::writeBytes(m_layout, kPageLayout);
    }
    // EXPECT_NE does not stop the test, hence the null check before addChild and the ASSERT_NE
    // callers make on the result. The page goes above the caller's own content, at z 1.
    TestPage* openPage() {
        TestPage* page = showScreen<TestPage, TestPageLoader>("TestPage", m_layout);
        EXPECT_NE(page, nullptr);
        if (page) m_caller->addChild(page, 1);
        return page;
    }
    std::string m_layout;
};

TEST_F(ScreenLayerTest, ShowReadsTheLayoutBindsByNameAndClaimsTouchesAboveTheScreenBelow) {
    TestPage* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->loaded, 1);
    ASSERT_NE(page->m_pTitle, nullptr);
    EXPECT_EQ(page->m_pTitle->getString(), "球员名单");
    ASSERT_NE(page->m_pBall, nullptr);
    EXPECT_EQ(page->m_pBall->getDisplayName(), "loading_ball_1.png");
    EXPECT_TRUE(page->isTouchEnabled());
    EXPECT_TRUE(page->isKeypadEnabled());
    EXPECT_TRUE(global_bIsSecondLayerOpen);

    tapNamed(page, "pingBtn");
    EXPECT_EQ(page->pings, 1);
    // An empty spot is tapped and dragged over. The caller's count staying 0 shows that the page
    // took the touches, and pings staying 1 shows that they hit no button.
    TestHost::tap(Point(480, 320));
    TestHost::drag(Point(200, 200), Point(700, 300), 3);
    EXPECT_EQ(m_caller->taps, 0);
    EXPECT_EQ(page->pings, 1);
}

TEST_F(ScreenLayerTest, TheBackKeyWaitsForTutorialStepSevenAndTheScreensOwnConditions) {
    struct Case {
        int step;
        bool busy;
        bool closes;
    };
    // Steps 6 and 7 mark the boundary, and 12 shows that later steps are accepted as well as 7
    // itself. The busy case at 7 separates the page's own refusal from the tutorial's.
    const std::vector<Case> cases = {
        {0, false, false}, {6, false, false}, {7, true, false}, {7, false, true}, {12, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step) + (c.busy ? " busy" : ""));
        beginnerGuideFlag = c.step;
        global_isMusicFlag = true;
        // Both records are emptied in each round, since the counts checked below are absolute: one
        // click and one restart if the page closes, none otherwise.
        SoundEngine::shared().clearRecord();
        NotificationCenter::shared().clearRecord();
        TestPage* page = openPage();
        ASSERT_NE(page, nullptr);
        page->busy = c.busy;
        // The menu key must leave the page open. Without this check, a page closed by the wrong
        // key would look like a success in the closing cases.
        TestHost::pressMenu();
        EXPECT_EQ(pagesOnStage().size(), 1u);
        TestHost::pressBack();
        EXPECT_EQ(pagesOnStage().empty(), c.closes);
        EXPECT_EQ(global_bIsSecondLayerOpen, !c.closes);
        EXPECT_EQ(clicks(), c.closes ? 1 : 0);
        EXPECT_EQ(timerRestarts(), c.closes ? 1u : 0u);
        // A page that refused the back key is closed by hand, or the next round would find two
        // pages where it expects one.
        if (!c.closes) page->closeScreen();
        TestHost::advanceFrames(1);
    }
}

TEST_F(ScreenLayerTest, ClosingRemovesThePageAndLeavingPostsTheTimerRestartAndReleasesItsSheet) {
    global_isMusicFlag = false;
    TestPage* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(SpriteFrameCache::shared().isSheetLoaded(kOwnSheet));
    // The counts are taken while the page is open, so closing must lower them: by 2 for touches
    // (the page and its menu) and by 1 for keys.
    size_t handlers = TouchDispatcher::shared().handlerCount();
    size_t keypads = KeyDispatcher::shared().delegateCount();

    tapNamed(page, "closeBtn");
    EXPECT_TRUE(pagesOnStage().empty());
    EXPECT_FALSE(global_bIsSecondLayerOpen);
    EXPECT_EQ(timerRestarts(), 1u);
    // With the sound flag off, closing plays no effect, though it still posts the restart.
    EXPECT_TRUE(TestHost::effectsPlayed().empty());
    EXPECT_FALSE(SpriteFrameCache::shared().isSheetLoaded(kOwnSheet));
    // The page and its menu are no longer asked for touches, nor the page for keys.
    EXPECT_EQ(TouchDispatcher::shared().handlerCount(), handlers - 2);
    EXPECT_EQ(KeyDispatcher::shared().delegateCount(), keypads - 1);
    // The same point that the open page kept from the caller now reaches it.
    TestHost::tap(Point(480, 320));
    EXPECT_EQ(m_caller->taps, 1);
}

TEST_F(ScreenLayerTest, LeavingWithoutTheClickClearsTheDepthFlagAndThePagesUpFlagLastsAsLongAsThePage) {
    global_isMusicFlag = true;
    SoundEngine::shared().clearRecord();
    global_bIsFriendLayerOpen = false;
    TestPage* page = openPage();
    ASSERT_NE(page, nullptr);
    // The test cleared this flag just before opening, so the true value comes from
    // holdFlagWhileAlive.
    EXPECT_TRUE(global_bIsFriendLayerOpen);
    tapNamed(page, "leaveBtn");
    EXPECT_TRUE(pagesOnStage().empty());
    EXPECT_FALSE(global_bIsSecondLayerOpen);
    // Sound is on here, so the zero comes from leaveScreen itself and not from a muted effect.
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(timerRestarts(), 1u);
    // Being off the stage is not yet the end of the page object, so the held flag is read after
    // one more frame.
    TestHost::advanceFrames(1);
    EXPECT_FALSE(global_bIsFriendLayerOpen);

    // Taken off by its parent rather than closed: the depth flag stays, the up flag goes with it.
    page = openPage();
    ASSERT_NE(page, nullptr);
    global_bIsSecondLayerOpen = true;
    m_caller->removeChild(page);
    EXPECT_TRUE(global_bIsSecondLayerOpen);
    TestHost::advanceFrames(1);
    EXPECT_FALSE(global_bIsFriendLayerOpen);
}

TEST_F(ScreenLayerTest, APageOpenedFromAnotherPagePostsNoTimerRestart) {
    TestPage* page = showScreen<TestPage, TestPageLoader>("TestPage", m_layout);
    ASSERT_NE(page, nullptr);
    // Set before the page closes, this turns the one restart that closing otherwise posts into
    // none.
    page->setIsNotEnterFromMainCity();
    m_caller->addChild(page);
    tapNamed(page, "closeBtn");
    EXPECT_TRUE(pagesOnStage().empty());
    EXPECT_EQ(timerRestarts(), 0u);
}

TEST_F(ScreenLayerTest, BoundNodesLiveAsLongAsThePageAndGoWithIt) {
    // One round first, so the caches hold what every round shares.
    TestPage* warm = openPage();
    ASSERT_NE(warm, nullptr);
    warm->closeScreen();
    TestHost::advanceFrames(1);
    // The frame before this lets the warm-up page be released, so the baseline counts none of its
    // objects.
    const long baseline = Ref::liveObjects();

    TestPage* page = openPage();
    ASSERT_NE(page, nullptr);
    TestHost::advanceFrames(1);
    // The ball leaves the tree; the page still holds it.
    page->m_pBall->removeFromParentAndCleanup(true);
    // This frame gives the ball the chance to be freed. If the page held no reference of its own,
    // m_pBall would dangle in the lines below.
    TestHost::advanceFrames(1);
    EXPECT_EQ(page->m_pBall->getParent(), nullptr);
    EXPECT_EQ(page->m_pBall->getDisplayName(), "loading_ball_1.png");
    page->m_pBall->setPosition(Point(1, 2));

    tapNamed(page, "closeBtn");
    TestHost::advanceFrames(1);
    // One object kept by mistake, the detached ball for instance, would leave the count at
    // baseline + 1.
    EXPECT_EQ(Ref::liveObjects(), baseline);
}

TEST_F(ScreenLayerTest, ShowGivesNothingForAMissingFileOrAnotherRootClass) {
    // Both attempts below log errors on purpose, so the fixture's check for a clean log is
    // switched off first.
    m_expectCleanLog = false;
    // The extra parentheses are needed: without them the macro would split its arguments at the
    // comma between the template arguments.
    EXPECT_EQ((showScreen<TestPage, TestPageLoader>("TestPage", m_tmp + "/NoSuchPage.ccbi")), nullptr);
    EXPECT_EQ(TestHost::missingResources(), 1);
    // This file exists and has a valid root, so the null result comes from the root's class and
    // not from a failed read.
    gametest::writeBytes(m_tmp + "/Other.ccbi", R"({"root": {"class": "Layer"}})");
    EXPECT_EQ((showScreen<TestPage, TestPageLoader>("TestPage", m_tmp + "/Other.ccbi")), nullptr);
    EXPECT_TRUE(LogCapture::shared().contains("not a TestPage"));
    TestHost::advanceFrames(1);
    LogCapture::shared().clear();
}
