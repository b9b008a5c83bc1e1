// The recharge-rewards page from the main city's recharge-feedback button against the
// stand-in game server: the packs, bar and counter drawn from the world's total, claiming a
// pack, the recharge button's gold purchase on top, the back key, failures and notices.
#include "CardFixture.h"
#include "CityOpen.h"
#include "MainCityFixtureClub.h"
#include "MainCityPages.h"
#include "NotificationCenter.h"
#include "PageProbe.h"
#include "ProgressTimer.h"
#include "RechargePresent/RechargePresent.h"
#include "SoundEngine.h"
#include "Sprite.h"

namespace {

using eng::TestHost;
using pagetest::shown;
using pagetest::text;
using standin::Json;
using standin::Reply;

const char* const kBusy = "  网络繁忙,请您重试...  ";

class RechargePresentTest : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        setFixtureClub();
        qtczFlag = 1;  // the city shows the recharge-feedback button
        // Starts at 0 so that a successful claim, which sets it to 1, can be told from a failed
        // one.
        global_playerNewFlag = 0;
    }
    // Changes the world and not the page: an open page learns of it only from its next reply, so
    // call this before open(). Without the second argument no pack is taken.
    void setTotal(int yuan, std::array<bool, 6> taken = {}) {
        editClub([&](standin::World::Club& c) {
            c.rewards.recharged = yuan;
            c.rewards.packsTaken = taken;
        });
    }
    // The page from the city's button, its first reply in.
    RechargePresent* open() {
        // Also stores the new city in m_city, replacing the pointer from an earlier call.
        RechargePresent* page = citytest::openFromCity<RechargePresent>(*m_game, "DownMenu17", 0.1, &m_city);
        return page;
    }
    // The names count from 1 and the vector from 0, so "Btn_Present_Reward_3" is element 2.
    static std::vector<bool> buttonsShown() {
        std::vector<bool> out;
        for (int i = 1; i <= 6; ++i) out.push_back(shown("Btn_Present_Reward_" + std::to_string(i)));
        return out;
    }
    // Same order as buttonsShown(), so one index means the same pack in both vectors.
    static std::vector<bool> markersShown() {
        std::vector<bool> out;
        for (int i = 1; i <= 6; ++i) out.push_back(shown("TTFGeted_Present_" + std::to_string(i)));
        return out;
    }
    // Clears the stage of message boxes, so that the next look at the messages finds only the text
    // of its own step.
    static void dropBoxes() {
        for (auto* b : TestHost::findAllOfKind<MyMessageBox>()) b->removeFromParent();
    }
    // Set by open() and read by the close-button test, which follows the city's refresh through
    // it.
    MainCityLayer* m_city = nullptr;
};

// A pack opens when the total reaches its threshold: 10, 50, 100, 500, 1000 or 2000. Bar and
// counter run towards the next threshold, so 49 of 50 gives 98 percent, and at 50 the goal jumps
// to 100 and the bar falls back to 50. The fraction is dropped: 1999 of 2000 is 99.95 and shows as
// 99. Past the last threshold the goal stays at 2000 and the bar at 100, while the counter goes on
// to 2500.
TEST_F(RechargePresentTest, TheTotalDecidesTheButtonsTheBarAndTheCounter) {
    struct Case {
        int total;
        std::vector<bool> buttons;
        float percent;
        const char* counter;
    } cases[] = {
        {0, {0, 0, 0, 0, 0, 0}, 0, "0元 /10元 "},
        {9, {0, 0, 0, 0, 0, 0}, 90, "9元 /10元 "},
        {10, {1, 0, 0, 0, 0, 0}, 20, "10元 /50元 "},
        {49, {1, 0, 0, 0, 0, 0}, 98, "49元 /50元 "},
        {50, {1, 1, 0, 0, 0, 0}, 50, "50元 /100元 "},
        {100, {1, 1, 1, 0, 0, 0}, 20, "100元 /500元 "},
        {500, {1, 1, 1, 1, 0, 0}, 50, "500元 /1000元 "},
        {1999, {1, 1, 1, 1, 1, 0}, 99, "1999元 /2000元 "},
        {2000, {1, 1, 1, 1, 1, 1}, 100, "2000元 /2000元 "},
        {2500, {1, 1, 1, 1, 1, 1}, 100, "2500元 /2000元 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        setTotal(c.total);
        RechargePresent* page = open();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(buttonsShown(), c.buttons);
        // The world has no pack taken here, so a reached threshold must bring up a button and
        // never a marker.
        EXPECT_EQ(markersShown(), std::vector<bool>(6, false));
        ASSERT_NE(page->bar(), nullptr);
        EXPECT_FLOAT_EQ(page->bar()->getPercentage(), c.percent);
        EXPECT_EQ(page->bar()->getParent(), page);
        EXPECT_EQ(page->bar()->getZOrder(), 2);
        // The bar fills from the left over the hidden shape's picture, where the shape stands.
        auto* shape = dynamic_cast<eng::Sprite*>(TestHost::findByName("Present_Progress", page));
        ASSERT_NE(shape, nullptr);
        EXPECT_FALSE(shape->isVisible());
        EXPECT_EQ(page->bar()->getPosition(), shape->getPosition());
        EXPECT_EQ(page->bar()->getType(), eng::ProgressTimer::Type::Bar);
        EXPECT_EQ(page->bar()->getMidpoint(), eng::Point(0, 0.5f));
        EXPECT_EQ(page->bar()->getBarChangeRate(), eng::Point(1, 0));
        EXPECT_EQ(page->bar()->getSprite()->displayFrame(), shape->displayFrame());
        EXPECT_EQ(text("Present_Count_Recharge"), c.counter);
        // The counter is held by two labels, the named one and this copy at the same position.
        // Both have to be updated together, or two different totals would be drawn over each
        // other. The copy is anchored at its right edge, so a longer text grows to the left.
        eng::LabelTTF* copy = page->counterCopy();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getString(), c.counter);
        EXPECT_EQ(copy->getFontName(), "Helvetica");
        EXPECT_FLOAT_EQ(copy->getFontSize(), 20);
        EXPECT_EQ(copy->getAnchorPoint(), eng::Point(1, 0.5f));
        EXPECT_EQ(copy->getPosition(), TestHost::findByName("Present_Count_Recharge")->getPosition());
        EXPECT_EQ(copy->getZOrder(), 2);
        // Takes down this case's city and page, and the next open() builds both anew.
        eng::Director::shared()->reset();
    }
}

TEST_F(RechargePresentTest, TheRequestAndTheHoursLeftComeFromTheWorld) {
    // Five hours in seconds, set before opening because the figure arrives with the first reply.
    m_world->setRechargeEventEnd(m_world->now() + 5 * 3600);
    RechargePresent* page = open();
    ASSERT_NE(page, nullptr);
    const auto sentCount = sent("qscz");
    // Opening the page asks exactly once.
    ASSERT_EQ(sentCount.size(), 1u);
    // The vectors are compared in order, so this fixes the sequence of the keys as well as their
    // names.
    EXPECT_EQ(keysOf(sentCount[0]), (std::vector<std::string>{"k", "c", "uk", "sin", "ln"}));
    EXPECT_EQ(sentCount[0].text("k"), "ml");
    EXPECT_EQ(sentCount[0].text("uk"), club().userKey);
    EXPECT_EQ(text("Present_Remain_Time"), " 活动剩余时间： 5 小时 ");
    EXPECT_EQ(page->remainingHours(), 5);
    // No busy indicator: the reply is handled inside the send.
    EXPECT_TRUE(TestHost::findAllOfKind<LoadingBarSystem>().empty());
}

// A total of 150 reaches the first three packs. Packs 1 and 3 are taken, which leaves the button
// of pack 2 alone.
TEST_F(RechargePresentTest, ClaimedPacksShowTheirMarkerInsteadOfTheButton) {
    setTotal(150, {true, false, true, false, false, false});
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(buttonsShown(), (std::vector<bool>{0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(markersShown(), (std::vector<bool>{1, 0, 1, 0, 0, 0}));
}

// Only a part that is exactly 1 counts as claimed. "x-2-1--1-" splits into x, 2, 1, an empty part,
// 1 and an empty part, so packs 3 and 5 are marked. Packs without a part count as unclaimed, and
// parts after the sixth are dropped.
TEST_F(RechargePresentTest, FlagsPastTheSixthAndShortOrUnreadableFlagsClaimNothingMore) {
    struct Case {
        const char* flags;
        std::vector<bool> markers;
    } cases[] = {
        {"0-0-0-0-0-0-1-1", {0, 0, 0, 0, 0, 0}},
        {"1-1", {1, 1, 0, 0, 0, 0}},
        {"x-2-1--1-", {0, 0, 1, 0, 1, 0}},
        {"", {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // The scripted reply is used up by the request the page sends on opening. Its total of
        // 2500 unlocks all six packs, so each pack must show either its button or its marker.
        m_game->kit().scriptOnce(
            "qscz", Reply::element("qscz", Json{{"kf", "3"}, {"uiy", "2500"}, {"uic", c.flags}}));
        ASSERT_NE(open(), nullptr);
        EXPECT_EQ(markersShown(), c.markers);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(buttonsShown()[i], !c.markers[i]) << i;
        eng::Director::shared()->reset();
    }
}

TEST_F(RechargePresentTest, AClaimSendsThePackAndCongratulatesForIt) {
    setTotal(120);
    RechargePresent* page = open();
    ASSERT_NE(page, nullptr);
    // Bag and silver are noted before the tap, so that the credit is measured as a difference.
    const std::size_t bag = club().bag.size();
    const int silver = club().silver;
    ASSERT_TRUE(TestHost::tapNamed("Btn_Present_Reward_3"));
    const auto claims = sent("rucz");
    ASSERT_EQ(claims.size(), 1u);
    // The same keys as the opening request, with "hd" for the pack's number added after the user
    // key.
    EXPECT_EQ(keysOf(claims[0]), (std::vector<std::string>{"k", "c", "uk", "hd", "sin", "ln"}));
    EXPECT_EQ(claims[0].text("hd"), "3");
    EXPECT_EQ(logintest::messages(), std::vector<std::string>{" 恭喜您获得回第三重馈大礼包 "});
    EXPECT_EQ(TestHost::findAllOfKind<MyMessageBox>()[0]->getKind(), 1);
    EXPECT_EQ(TestHost::findAllOfKind<MyMessageBox>()[0]->getParent(), page);
    EXPECT_EQ(global_playerNewFlag, 1);
    EXPECT_EQ(buttonsShown(), (std::vector<bool>{1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(markersShown(), (std::vector<bool>{0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(page->packAskedFor(), 3);
    // The world holds it: the pack is taken and credited, once.
    EXPECT_TRUE(club().rewards.packsTaken[2]);
    EXPECT_EQ(club().bag.size(), bag + 1);
    EXPECT_GT(club().silver, silver);
    // The bar and the counter are redrawn in place, not stacked.
    EXPECT_EQ(TestHost::findAllOfKind<eng::ProgressTimer>(page).size(), 1u);
    dropBoxes();
    // The button of pack 3 is hidden by now, so the second claim is made by calling the page
    // directly. The world refuses it: the busy text appears and the bag stays at one item more
    // than before.
    page->AskForPresent(3);
    EXPECT_EQ(logintest::messages(), std::vector<std::string>{kBusy});
    EXPECT_EQ(club().bag.size(), bag + 1);
}

TEST_F(RechargePresentTest, EachPackHasItsOwnCongratulation) {
    const char* const texts[] = {" 恭喜您获得回第一重馈大礼包 ", " 恭喜您获得回第二重馈大礼包 ",
                                 " 恭喜您获得回第三重馈大礼包 ", " 恭喜您获得回第四重馈大礼包 ",
                                 " 恭喜您获得回第五重馈大礼包 ", " 恭喜您获得回第六重馈大礼包 "};
    // Unlocks all six packs at once, so one page can claim them in turn.
    setTotal(2500);
    ASSERT_NE(open(), nullptr);
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(TestHost::tapNamed("Btn_Present_Reward_" + std::to_string(i)));
        // The requests of all taps so far are still in the record, so the last one is this tap's.
        EXPECT_EQ(sent("rucz").back().text("hd"), std::to_string(i));
        EXPECT_EQ(logintest::messages(), std::vector<std::string>{texts[i - 1]});
        dropBoxes();
    }
    EXPECT_EQ(markersShown(), std::vector<bool>(6, true));
}

// A total of 60 with pack 1 taken leaves only the button of pack 2. The page is shared by all
// cases, so a failure that changed its total or buttons would also upset the cases after it.
TEST_F(RechargePresentTest, FailuresAndNoticesShowThePagesTextsAndKeepItsState) {
    setTotal(60, {true, false, false, false, false, false});
    RechargePresent* page = open();
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* command;
        Reply reply;
        std::vector<std::string> shows;
    } cases[] = {
        {"qscz", Reply::failure("qscz", 1), {kBusy}},
        {"qscz", Reply::failure("qscz", 77), {kBusy}},
        {"rucz", Reply::failure("rucz", 2), {kBusy}},
        {"rucz", Reply::text("[{\"c\":\"ruczf\",\"p\":{}}]"), {kBusy}},
        {"rucz", Reply::notice("perr"), {"  网络繁忙,请重试  "}},
        {"rucz", Reply::notice("restart"), {"  服务器已重新启动,本次通信失败,请重新登陆  "}},
        {"rucz", Reply::notice("gbbif"), {kBusy}},
        {"rucz", Reply::notice("tonly"), {}},
        {"qscz", Reply::none(), {kBusy}},
        {"qscz", Reply::text("not json"), {}},
        {"qscz", Reply::text("[{\"c\":\"qscz\",\"p\":[1]}]"), {}},
        {"rucz", Reply::text("[{\"c\":\"rucz\"}]"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + (c.shows.empty() ? "" : c.shows[0]));
        // Scripted for one request only, so each case replaces just the answer to the request it
        // is about to send.
        m_game->kit().scriptOnce(c.command, c.reply);
        // The total is asked for by a direct call, as the page sends that request itself on
        // opening; a claim goes through the one button still shown.
        if (std::string(c.command) == "qscz") page->SendRechargeCountSocket();
        else ASSERT_TRUE(TestHost::tapNamed("Btn_Present_Reward_2"));
        EXPECT_EQ(logintest::messages(), c.shows);
        for (auto* b : TestHost::findAllOfKind<MyMessageBox>()) EXPECT_EQ(b->getKind(), 1);
        dropBoxes();
        // A refused or unreadable reply must not overwrite the total read on opening.
        EXPECT_EQ(page->totalRecharged(), 60);
        EXPECT_EQ(buttonsShown(), (std::vector<bool>{0, 1, 0, 0, 0, 0}));
        EXPECT_EQ(global_playerNewFlag, 0);
    }
    eng::LogCapture::shared().clear();
}

// A negative figure counts as 0, and so does text that is no whole number, such as "12.5", or one
// too large for an int, such as 999999999999 hours. The largest int is cut to 100000000, which
// fills the bar. A total of 0 is again drawn against the first goal of 10.
TEST_F(RechargePresentTest, WrongFiguresAreBoundedBeforeTheyAreDrawn) {
    struct Case {
        const char* kf;
        const char* uiy;
        const char* hours;
        const char* counter;
        float percent;
    } cases[] = {
        {"-5", "-20", " 活动剩余时间： 0 小时 ", "0元 /10元 ", 0},
        {"x", "2147483647", " 活动剩余时间： 0 小时 ", "100000000元 /2000元 ", 100},
        {"999999999999", "12.5", " 活动剩余时间： 0 小时 ", "0元 /10元 ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uiy);
        m_game->kit().scriptOnce("qscz", Reply::element("qscz", Json{{"kf", c.kf}, {"uiy", c.uiy}, {"uic", "0"}}));
        RechargePresent* page = open();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(text("Present_Remain_Time"), c.hours);
        EXPECT_EQ(text("Present_Count_Recharge"), c.counter);
        EXPECT_FLOAT_EQ(page->bar()->getPercentage(), c.percent);
        eng::Director::shared()->reset();
    }
    eng::LogCapture::shared().clear();
}

TEST_F(RechargePresentTest, TheRechargeButtonPutsTheGoldPurchaseOnTop) {
    RechargePresent* page = open();
    ASSERT_NE(page, nullptr);
    // Lowered first, so that finding it raised below can only come from the tap.
    global_bIsSecondLayerOpen = false;
    // Drops the sounds made on the way to the page; the list compared below must hold this tap's
    // click alone.
    eng::SoundEngine::shared().clearRecord();
    ASSERT_TRUE(TestHost::tapNamed("rechargeButton"));
    auto over = citytest::pagesOver(page);
    ASSERT_EQ(over.size(), 1u);
    EXPECT_EQ(citytest::pageNameOf(over[0]), "RechargeSystem360");
    EXPECT_EQ(over[0]->getParent(), page);
    EXPECT_EQ(over[0]->getZOrder(), 9);
    EXPECT_TRUE(global_bIsSecondLayerOpen);
    EXPECT_EQ(eng::SoundEngine::shared().effectsPlayed(), std::vector<std::string>{"kacha.ogg"});
}

// Step 7 is the first at which the key works: 6 leaves the page open and 7 closes it. With the
// purchase page on top the key does not close this page, even at step 20.
TEST_F(RechargePresentTest, TheBackKeyWaitsForTheGuideAndForAPageOnTop) {
    struct Case {
        int guide;
        bool purchaseOnTop;
        bool closes;
    } cases[] = {{6, false, false}, {7, false, true}, {20, true, false}, {20, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guide);
        RechargePresent* page = open();
        ASSERT_NE(page, nullptr);
        // Set once the page is up, so the low step affects the key and not the way through the
        // city.
        beginnerGuideFlag = c.guide;
        if (c.purchaseOnTop) {
            ASSERT_TRUE(TestHost::tapNamed("rechargeButton"));
        }
        // Keeps the page alive after it leaves the stage, because its parent is read once the key
        // has been handled.
        eng::RefGuard keep(page);
        TestHost::pressBack();
        TestHost::advanceFrames(1);
        EXPECT_EQ(page->getParent() == nullptr, c.closes);
        if (c.closes) {
            EXPECT_FALSE(global_bIsFirstLayerOpen);
        }
        eng::Director::shared()->reset();
        // These globals outlive the director's reset and would otherwise carry over into the next
        // case's city.
        global_bIsSecondLayerOpen = false;
        beginnerGuideFlag = 20;
    }
}

// Opening had raised the first-layer flag, stopped the city's refresh and loaded the sprite sheet;
// closing must undo all three. If the refresh stayed off, the city would go on showing old
// figures.
TEST_F(RechargePresentTest, TheCloseButtonLeavesForTheCityAndItsTimer) {
    RechargePresent* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(global_bIsFirstLayerOpen);
    EXPECT_FALSE(m_city->refreshEnabled());
    EXPECT_TRUE(eng::SpriteFrameCache::shared().isSheetLoaded("RechargePresent/feedback.plist"));
    // The tap that opened the page may have left a sound in the record, and the close itself must
    // add none.
    eng::SoundEngine::shared().clearRecord();
    ASSERT_TRUE(TestHost::tapNamed("closeButton"));
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<RechargePresent>().empty());
    EXPECT_FALSE(global_bIsFirstLayerOpen);
    EXPECT_TRUE(m_city->refreshEnabled());
    EXPECT_TRUE(eng::SoundEngine::shared().effectsPlayed().empty());
    EXPECT_FALSE(eng::SpriteFrameCache::shared().isSheetLoaded("RechargePresent/feedback.plist"));
    eng::LogCapture::shared().clear();
}

}  // namespace
