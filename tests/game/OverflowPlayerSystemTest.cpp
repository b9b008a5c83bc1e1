// The roster-full popup: modal over its opener, three buttons that close it and call the
// opener back, which opens the level-up page or the card inventory as every opener does.
#include "CardFixture.h"
#include "MainCityLayer/PlayerUpgrade/DevelopmentPages.h"
#include "MainCityLayer/card/CardProp.h"
#include "OverflowPlayerSystem/OverflowPlayerSystem.h"

using eng::TestHost;

namespace {

// A page that shows the popup in place of a match, as the career road's stage page does.
struct StagePage : OverflowPlayerSystemDelegate {
    // Set by show() before the popup is attached. Both callbacks use it unchecked, so an opener
    // has to go through show() before any button is tapped.
    eng::Node* layer = nullptr;
    std::vector<std::string> calls;
    // Marks the page as not entered from the main city before attaching it, which is why the test
    // later finds postsTimerRestart() false.
    void addPlayerUpgradeSystem() override {
        calls.push_back("upgrade");
        global_bIsThirdLayerOpen = true;
        CPlayerUpgrade* page = CPlayerUpgrade::ShowPlayerUpgradePage();
        page->setIsNotEnterFromMainCity();
        layer->addChild(page, 9);
    }
    // The depth flag is raised before the page is made, as in the upgrade call. The z-order of 9
    // given here is the one the test reads back from the page.
    void addPlayerPromoteStepSystem() override {
        calls.push_back("inventory");
        global_bIsThirdLayerOpen = true;
        CCardProp* page = CCardProp::ShowCardPropPage();
        layer->addChild(page, 9);
        page->initInfo(CCardPropSub::kInventoryPath, 0, nullptr, nullptr);
        page->setIsNotEnterFromMainCity();
    }
};

}  // namespace

class OverflowPlayerSystemTest : public CardTest {
protected:
    // Makes a fresh stage layer for each call and keeps it in m_stage, so that a test can count
    // what is left on it. With a null opener the popup's delegate is not touched. The delegate is
    // in place before the popup is attached, and one frame runs before the caller taps anything.
    OverflowPlayerSystem* show(StagePage* opener) {
        m_stage = eng::Layer::create();
        m_scene->addChild(m_stage);
        OverflowPlayerSystem* popup = OverflowPlayerSystem::ShowOverflowPlayerSystem();
        EXPECT_NE(popup, nullptr);
        if (!popup) return nullptr;
        if (opener) {
            opener->layer = m_stage;
            popup->m_pDelegate = opener;
        }
        m_stage->addChild(popup);
        TestHost::advanceFrames(1);
        return popup;
    }
    static bool popupShown() { return !TestHost::findAllOfKind<OverflowPlayerSystem>().empty(); }
    eng::Layer* m_stage = nullptr;
};

TEST_F(OverflowPlayerSystemTest, EachButtonClosesThePopupAndLeadsWhereItSays) {
    // The log text is compared with whole log lines, so its trailing spaces count. Empty calls
    // mean that the button only closes the popup.
    struct Case {
        const char* button;
        const char* log;
        std::vector<std::string> calls;
    } cases[] = {{"tunshiButton", "吞噬  ", {"upgrade"}},
                 {"chushouButton", "晋阶  ", {"inventory"}},
                 {"returnButton", "关闭弹出框  ", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The two opening buttons raise this flag, so it is lowered for each case. Otherwise the
        // close button's check would see the value left by the case before it.
        global_bIsThirdLayerOpen = false;
        StagePage opener;
        show(&opener);
        // Both lists keep growing from case to case, so the checks compare with the sizes taken
        // just before the tap.
        const size_t posted = TestHost::notificationsPosted().size();
        const size_t effects = TestHost::effectsPlayed().size();
        ASSERT_TRUE(TestHost::tapNamed(c.button));
        EXPECT_FALSE(popupShown());
        EXPECT_EQ(opener.calls, c.calls);
        EXPECT_EQ(TestHost::effectsPlayed().size(), effects + 1);
        const auto& log = TestHost::logLines();
        EXPECT_NE(std::find(log.begin(), log.end(), c.log), log.end());
        EXPECT_EQ(TestHost::notificationsPosted().size(), posted);  // the popup posts nothing
        if (c.calls.empty()) {
            // The popup was the stage's only child, so a count of 0 shows that it removed itself
            // and that nothing took its place.
            EXPECT_EQ(m_stage->getChildrenCount(), 0u);
            EXPECT_FALSE(global_bIsThirdLayerOpen);
        } else if (c.calls[0] == "upgrade") {
            auto pages = TestHost::findAllOfKind<CPlayerUpgrade>();
            ASSERT_EQ(pages.size(), 1u);
            EXPECT_FALSE(pages[0]->postsTimerRestart());
        } else {
            auto pages = TestHost::findAllOfKind<CCardProp>();
            ASSERT_EQ(pages.size(), 1u);
            EXPECT_EQ(pages[0]->getZOrder(), 9);
            TestHost::advanceFrames(logintest::frames(0.25));
            EXPECT_EQ(pages[0]->playerCards().size(), 8u);  // the bag, from the world
            // Closing the inventory by its own button must not post a notification either, because
            // the opener marked it as not entered from the main city.
            ASSERT_TRUE(TestHost::tapNamed("back"));
            EXPECT_EQ(TestHost::notificationsPosted().size(), posted);
        }
        // The opener is local to this round, so the scene is emptied while it still exists and
        // before the next round makes another.
        m_scene->removeAllChildrenWithCleanup(true);
        TestHost::advanceFrames(1);
    }
}

TEST_F(OverflowPlayerSystemTest, WithoutADelegateOrMusicItJustCloses) {
    // With music off the tap must leave the effect count as it was; with music on, the test above
    // expects one more.
    global_isMusicFlag = false;
    for (const char* button : {"tunshiButton", "chushouButton", "returnButton"}) {
        SCOPED_TRACE(button);
        show(nullptr);
        const size_t effects = TestHost::effectsPlayed().size();
        ASSERT_TRUE(TestHost::tapNamed(button));
        EXPECT_FALSE(popupShown());
        EXPECT_EQ(TestHost::effectsPlayed().size(), effects);
    }
}

TEST_F(OverflowPlayerSystemTest, ItIsModalAndIgnoresTheBackKey) {
    int under = 0;
    // The item is 960 by 640 and placed at half of that, under a menu at the origin, so the tap at
    // (60, 60) would raise the counter if the popup let it through.
    auto* hit = eng::MenuItem::create([&under](eng::Ref*) { ++under; });
    hit->setContentSize(eng::Size(960, 640));
    hit->setPosition(eng::Point(480, 320));
    auto* menu = eng::Menu::createWithItem(hit);
    menu->setPosition(eng::Point(0, 0));
    m_scene->addChild(menu);
    StagePage opener;
    show(&opener);
    TestHost::tap(eng::Point(60, 60));  // outside every button
    EXPECT_EQ(under, 0);
    TestHost::pressBack();
    EXPECT_TRUE(popupShown());
    EXPECT_TRUE(opener.calls.empty());
}
