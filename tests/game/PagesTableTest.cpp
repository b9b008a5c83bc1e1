// The page table and its one opener: each row names one page, and the opener's calls (depth
// flag, opened from the city or not, the match mark, the click) are made for any page.
#include "DialogFixture.h"
#include "Pages.h"
#include "PlayerState.h"
#include <set>

using eng::TestHost;

class PagesTableTest : public DialogTest {};

TEST_F(PagesTableTest, EveryRowNamesOnePageShownOneWay) {
    std::set<std::string> names;
    for (const pages::Description* row = pages::begin(); row != pages::end(); ++row) {
        EXPECT_TRUE(names.insert(row->name).second) << row->name << " twice";
        EXPECT_NE(row->show == nullptr, row->showScene == nullptr) << row->name;
        EXPECT_EQ(pages::find(row->name), row);
    }
    EXPECT_EQ(pages::find("NoSuchPage"), nullptr);
}

TEST_F(PagesTableTest, APagesLeavingFollowsItsRowAndTheGuide) {
    global_isMusicFlag = true;
    // The strengthen page never restarts the city's timer; the scout does once the guide is over.
    struct Case {
        const char* page;
        int step;
        bool restarts;
    } cases[] = {{"DarkMarket", 20, true}, {"CStrenghenPage", 20, false}, {"LuckyMallSystem", 7, false},
                 {"LuckyMallSystem", 8, true}};
    for (const Case& c : cases) {
        beginnerGuideFlag = c.step;
        const size_t before = TestHost::notificationsPosted().size();
        ScreenLayer* page = pages::open(c.page, pages::Opener{m_caller, nullptr, true});
        ASSERT_NE(page, nullptr) << c.page;
        TestHost::advanceFrames(1);
        page->removeScreen();
        TestHost::advanceFrames(1);
        bool posted = false;
        const auto& all = TestHost::notificationsPosted();
        for (size_t i = before; i < all.size(); ++i) posted |= all[i] == ScreenLayer::kTimerRestartNotification;
        EXPECT_EQ(posted, c.restarts) << c.page << " at step " << c.step;
    }
}

TEST_F(PagesTableTest, TheOpenersCallsAreMadeOnlyForAPageThatIsThere) {
    global_isMusicFlag = true;
    global_bIsThirdLayerOpen = false;
    iswinMatch = 1;
    ScreenLayer* page = pages::open("CPlayerUpgrade", pages::Opener{m_caller, &global_bIsThirdLayerOpen, false, 2, true});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getParent(), m_caller);
    EXPECT_EQ(page->getZOrder(), 9);
    EXPECT_TRUE(global_bIsThirdLayerOpen);
    EXPECT_EQ(iswinMatch, 2);
    EXPECT_FALSE(page->postsTimerRestart()) << "opened from a page, not the city";
    EXPECT_EQ(clicks(), 1);

    global_bIsThirdLayerOpen = false;
    iswinMatch = 1;
    EXPECT_EQ(pages::open(static_cast<ScreenLayer*>(nullptr), pages::Opener{m_caller, &global_bIsThirdLayerOpen, false, 2, true}, 9),
              nullptr);
    EXPECT_FALSE(global_bIsThirdLayerOpen);
    EXPECT_EQ(iswinMatch, 1);
    EXPECT_EQ(clicks(), 1);
    m_expectCleanLog = false;  // the unknown name below is logged
    EXPECT_EQ(pages::open("NoSuchPage", pages::Opener{m_caller}), nullptr);
}
