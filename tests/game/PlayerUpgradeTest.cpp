// The level-up page end to end: a roster player fed from the club's bag through the card
// picker, the preview, the feed on the stand-in game server, its animation on the clock, the
// refusals, failures, depth flags, closing and tutorial step 5.
#include "DevelopmentFixture.h"
#include "MainCityLayer/PlayerUpgrade/DevelopmentPageParts.h"

using eng::TestHost;
using logintest::advanceUntil;
using logintest::frames;
using logintest::messages;

// Drives the page over a world whose first roster player is at level 10, the start from which the
// expected prices, ratings and levels are worked out. A test puts a page up with open(), feeds it
// through pickMaterials() and then compares the labels, the requests sent and the club as the
// world holds it.
class PlayerUpgradeTest : public DevelopmentTest {
protected:
    void SetUp() override {
        DevelopmentTest::SetUp();
        editClub([](standin::World::Club& c) { c.roster[0].level = 10; });
        m_key = club().roster[0].playerKey;
        const auto player = *m_world->player(m_key);
        m_position = player.positions.empty() ? "" : player.positions[0];
        // A growth row is the position followed by eight gains per level. The same row goes into
        // all five globals, so the expected ratings do not depend on the player's quality: defence
        // gains 1 a level, so 60 at level 10 is 50 plus 10.
        const std::string growth = m_position + ",1,2,3,4,5,6,7,8";
        for (std::string* g : {&global_swhite, &global_sgreen, &global_sblue, &global_spurple, &global_sorange}) *g = growth;
    }
    // The world's roster player i as the roster hands him over.
    eng::Dictionary* rosterRecord(size_t i) {
        const standin::World::RosterPlayer r = club().roster[i];
        // Quality comes from the world's player, stars and level from the club's entry, so an
        // editClub() made before open() shows on the page.
        standin::Json j = own(r.playerKey, m_world->player(r.playerKey)->quality, r.stars, r.level);
        j["wz"] = m_position;
        j["jy"] = std::to_string(r.experience);
        return record(j);
    }
    // Without a target the page is handed a null record and starts with no player to level up, the
    // state that the refusal, city and tutorial tests begin from.
    CPlayerUpgrade* open(bool withTarget = true, bool fromCity = false) {
        return putOn(CPlayerUpgrade::ShowPlayerUpgradePage(), &CPlayerUpgrade::setPlayerPageUseDelegate, fromCity,
                     withTarget ? rosterRecord(0) : nullptr);
    }
    // Opens the picker from the first material slot and picks these tiles of its first page.
    void pickMaterials(CPlayerUpgrade* page, std::vector<size_t> tiles) {
        // A failed ASSERT leaves this helper but not the calling test, whose later checks still
        // run and may fail in its wake. The 0.3 s lets the picker come up before it is counted.
        ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("smallHeadButton1", page)));
        TestHost::advanceSeconds(0.3);
        ASSERT_EQ(pickers().size(), 1u);
        for (size_t i : tiles) ASSERT_TRUE(tapTile(pickers()[0], i));
        ASSERT_TRUE(TestHost::tapNamed("OK"));
        TestHost::advanceFrames(1);
    }
    static std::string power(CPlayerUpgrade* p) {
        return TestHost::textOf(p->getChildByTag(devparts::kPowerTag));
    }
    // The bar becoming visible is the mark the feed tests wait for: the level steps and the
    // success box are timed from there.
    static bool barShown(CPlayerUpgrade* p) { return TestHost::isShown(p->getChildByTag(CPlayerUpgrade::kBarTag)); }

    std::string m_key, m_position;
};

TEST_F(PlayerUpgradeTest, AFeedWithoutALevelFillsTheBarInASecondAndTheWorldKeepsIt) {
    CPlayerUpgrade* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(label("level1"), "LV 10");
    // Opened with a player: each rating is his value plus ten levels of growth.
    EXPECT_EQ(label("defen1"), "60");
    EXPECT_EQ(label("toulan1"), "70");
    EXPECT_EQ(label("tantiao1"), "130");
    EXPECT_EQ(power(page), "1000");

    // The bag's coach cards come first, the most experience first: dj0001 (100) second.
    const std::string coach = bagIds(2).front();
    // Tiles count from 0, so 1 is the second card, the one whose id was read from the bag just
    // above, before the feed takes it away.
    pickMaterials(page, {1});
    EXPECT_EQ(page->chosenKeys(), std::vector<std::string>{coach});
    EXPECT_EQ(label("jingyan"), "100");
    EXPECT_EQ(label("silvercoin"), "200");  // (100 + 10 x 10) x 1
    // 100 of the 2800 experience this level needs is not enough to pass it, so the target level
    // stays 10 and the bar grows by about 3.6 percent.
    EXPECT_EQ(label("level2"), "LV.10");
    EXPECT_FLOAT_EQ(page->preview().barAdded, 100.0f / 2800);

    ASSERT_TRUE(TestHost::tapNamed("update"));
    const standin::Request udbb = last("udbb");
    // Two vectors are compared, so the order of the fields counts as well as their names. A field
    // without a value still travels: bk1 is in the list and is empty below.
    EXPECT_EQ(CardTest::keysOf(udbb),
              (std::vector<std::string>{"k", "c", "uk", "bk", "bk1", "bk2", "bk3", "bk4", "bk5", "bk6", "pk1", "pk2",
                                        "pk3", "pk4", "pk5", "pk6", "sin", "ln"}));
    EXPECT_EQ(udbb.text("bk"), m_key);
    EXPECT_EQ(udbb.text("pk1"), coach);
    EXPECT_EQ(udbb.text("bk1"), "");
    EXPECT_FALSE(page->headsTappable());

    // The bar runs once the materials have faded and flown; the box follows 1.3 s later.
    ASSERT_TRUE(advanceUntil([&] { return barShown(page); }, 3.0));
    // 1.2 s is just short of the 1.3 s delay and 1.35 s just past it, so the two checks bracket
    // the moment the box appears.
    TestHost::advanceSeconds(1.2);
    EXPECT_TRUE(messages().empty());
    TestHost::advanceSeconds(0.15);
    EXPECT_EQ(messages(), std::vector<std::string>{"恭喜您升级成功!"});
    EXPECT_TRUE(page->headsTappable());
    // The price is checked in the world's club, in the client's global and on the label: 5000 -
    // 200 = 4800 in each.
    EXPECT_EQ(club().silver, 5000 - 200);
    EXPECT_EQ(global_SilverCoins, "4800");
    EXPECT_EQ(label("shengYuSilvercoin"), "4800");
    EXPECT_EQ(club().roster[0].experience, 100);
    const std::vector<std::string> coaches = bagIds(2);
    EXPECT_TRUE(std::find(coaches.begin(), coaches.end(), coach) == coaches.end());

    // Opened by the roster: closing calls it back, once, and tells no timer.
    closeBoxes();
    // Counted after the feed, so that a difference could come from the closing alone.
    const long before = restarts();
    ASSERT_TRUE(TestHost::tapNamed("back"));
    TestHost::advanceFrames(1);
    EXPECT_EQ(m_closes.calls, std::vector<std::string>{"player"});
    EXPECT_EQ(restarts(), before);
    EXPECT_TRUE(TestHost::findAllOfKind<CPlayerUpgrade>().empty());
}

TEST_F(PlayerUpgradeTest, ThreeLevelsRunThreeHalfSecondSteps) {
    // Two equal cards of 5000 experience each. The picker puts the most experience first, so they
    // are tiles 0 and 1.
    m_world->giveCard(m_account, "dj0005");
    m_world->giveCard(m_account, "dj0005");
    CPlayerUpgrade* page = open();
    ASSERT_NE(page, nullptr);
    // 10000 experience from level 10: 2800 + 3300 + 3840 = 9940 passed, level 13.
    pickMaterials(page, {0, 1});
    EXPECT_EQ(label("jingyan"), "10000");
    EXPECT_EQ(label("level2"), "LV.13");
    // Three levels at the growth row's 1 and 2 a level give +3 and +6.
    EXPECT_EQ(label("defen2"), "+3");
    EXPECT_EQ(label("toulan2"), "+6");
    // badl 10: (1 + 10) x 13 x 2 - (1 + 10) x 10 x 2 = 66.
    EXPECT_EQ(TestHost::textOf(page->getChildByTag(devparts::kPowerGainTag)), "66");
    ASSERT_TRUE(TestHost::tapNamed("update"));
    ASSERT_TRUE(advanceUntil([&] { return barShown(page); }, 3.0));
    const char* levels[] = {"LV.11", "LV.12", "LV.13"};
    const char* defence[] = {"61", "62", "63"};
    // The gain of 66 is spread evenly, 22 a level, on top of the 1000 he starts with.
    const char* powers[] = {"1022", "1044", "1066"};
    // This small lead puts each check just after a half-second step instead of on its edge, where
    // a frame of rounding could decide the result. The checks fall about 0.55, 1.05 and 1.55 s
    // after the bar is seen.
    TestHost::advanceSeconds(0.05);
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        TestHost::advanceSeconds(0.5);
        EXPECT_EQ(label("level1"), levels[step]);
        EXPECT_EQ(label("defen1"), defence[step]);
        EXPECT_EQ(power(page), powers[step]);
    }
    TestHost::advanceFrames(2);
    EXPECT_EQ(messages(), std::vector<std::string>{"恭喜您升级成功!"});
    EXPECT_EQ(club().roster[0].level, 13);
    // What the three levels leave over: 10000 - 9940 = 60.
    EXPECT_EQ(club().roster[0].experience, 60);
}

TEST_F(PlayerUpgradeTest, OnTheCapItAsksFirstAndShowsNoSuccessBox) {
    // Level 20 with one star puts the player on his cap, which atCap confirms below. The edit
    // comes before open() because rosterRecord() reads both values at that moment.
    editClub([](standin::World::Club& c) {
        c.roster[0].level = 20;
        c.roster[0].stars = 1;
    });
    CPlayerUpgrade* page = open();
    ASSERT_NE(page, nullptr);
    pickMaterials(page, {1});
    EXPECT_TRUE(page->preview().atCap);
    EXPECT_EQ(label("defen2"), "");
    ASSERT_TRUE(TestHost::tapNamed("update"));
    EXPECT_EQ(messages(), std::vector<std::string>{"球员等级已达到上限,将无法再获得任何经验。是否继续?"});
    EXPECT_TRUE(sent("udbb").empty());
    // The request hangs on this answer: none had gone out while the question stood, and exactly
    // one has after it.
    ASSERT_TRUE(tapBox("sureMenu"));
    EXPECT_EQ(sent("udbb").size(), 1u);
    // Time for the feed to run its course. It ends with the level unchanged, the heads tappable
    // again and no box, where the feeds below the cap end in the success text.
    TestHost::advanceSeconds(4);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(label("level1"), "LV 20");
    EXPECT_TRUE(page->headsTappable());
}

TEST_F(PlayerUpgradeTest, LocalRefusalsSendNothing) {
    // No target, no material.
    CPlayerUpgrade* page = open(false);
    ASSERT_NE(page, nullptr);
    // The handler is called directly, so the check does not depend on a button being there to tap.
    // With target and material both missing, the target is asked for, which fixes the order of the
    // two checks.
    page->OnPlayerUpgradeCliked(nullptr);
    EXPECT_EQ(messages(), std::vector<std::string>{"请选择要升级的球员!"});
    closeBoxes();
    // The empty page goes before the next one opens, because tapNamed() below is given a node name
    // and no page to look in.
    page->removeFromParentAndCleanup(true);
    // A target, no material.
    page = open();
    page->OnPlayerUpgradeCliked(nullptr);
    EXPECT_EQ(messages(), std::vector<std::string>{"请选择被吞噬的球员或教练!"});
    closeBoxes();
    // Too little silver.
    pickMaterials(page, {1});
    // One coin below the price of 200. The client's copy alone is lowered while the world's club
    // keeps its silver, so the refusal has to come from the page itself.
    global_SilverCoins = "199";
    ASSERT_TRUE(TestHost::tapNamed("update"));
    EXPECT_EQ(messages(), std::vector<std::string>{"您当前银币不足!"});
    closeBoxes();
    EXPECT_TRUE(sent("udbb").empty());

    // A target of level 99 from the picker is refused and the materials go.
    scriptRoster({own(m_key, 3, 5, 99), own("qy0002", 3, 1, 1)});
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("bigHeadButton", page)));
    TestHost::advanceSeconds(0.3);
    ASSERT_EQ(pickers().size(), 1u);
    ASSERT_TRUE(TestHost::tapNamed("back"));  // hands the pre-selected target back
    TestHost::advanceFrames(1);
    EXPECT_EQ(messages(), std::vector<std::string>{"此球员已达等级上限,不可以升级!"});
    // The refused target puts the page back to its start: materials dropped, the choice of a
    // player offered again, the choice of materials hidden.
    EXPECT_TRUE(page->chosenKeys().empty());
    EXPECT_TRUE(TestHost::isShown(TestHost::findByName("selectUpdatePlayer", page)));
    EXPECT_FALSE(TestHost::isShown(TestHost::findByName("selectBeSwallowedPlayer", page)));
}

TEST_F(PlayerUpgradeTest, EveryFailureAndNoticeGivesTheTapsBack) {
    // Each case pairs a reply with its expected text, outer spaces included. Codes 1 and 2 share
    // their text with a reply that does not come, and code 11 goes with an empty text.
    const std::vector<SendReply> cases = {
        {standin::Reply::failure("udbb", 1), " 网络繁忙,请您重试... "},
        {standin::Reply::failure("udbb", 2), " 网络繁忙,请您重试... "},
        {standin::Reply::failure("udbb", 3), " 用户没有所传的球员! "},
        {standin::Reply::failure("udbb", 4), " 用户银币不足! "},
        {standin::Reply::failure("udbb", 5), " 可用球员少于6人!"},
        {standin::Reply::failure("udbb", 6), " 不是替补球员! "},
        {standin::Reply::failure("udbb", 7), " 球员达到此品质最大等级! "},
        {standin::Reply::failure("udbb", 8), " 用户没有此球员卡! "},
        {standin::Reply::failure("udbb", 9), " 要升级的球员不能和被吞噬的球员同一人! "},
        {standin::Reply::failure("udbb", 10), " 该球员已达到最大等级! "},
        {standin::Reply::failure("udbb", 11), ""},
        {standin::Reply::notice("perr"), "网络繁忙,请重试!"},
        {standin::Reply::notice("restart"), " 服务器已重新启动,即将退到登录界面,本次通信失败! "},
        {standin::Reply::notice("tonly"), " 您的账号已在别的地点登陆! "},
        {standin::Reply::none(), " 网络繁忙,请您重试... "},
    };
    CPlayerUpgrade* page = open();
    ASSERT_NE(page, nullptr);
    // Picked once for the whole list: a failed feed leaves the material chosen, so the next case
    // can tap again without going back through the picker.
    pickMaterials(page, {1});
    expectEachReplyGivesTheTapsBack(page, "udbb", "update", cases, [&] {
        EXPECT_TRUE(page->headsTappable());
        EXPECT_EQ(page->chosenKeys().size(), 1u);  // the choice stays
    });
}

TEST_F(PlayerUpgradeTest, TheServersChoiceFillsAtMostSixSlots) {
    CPlayerUpgrade* page = open();
    ASSERT_NE(page, nullptr);
    // A key with no row gives no record; past the sixth entry nothing is taken.
    standin::Json n = standin::Json::array();
    n.push_back({{"pk", "kp9999"}, {"id", "99"}, {"dj", "1"}, {"jg", "1"}, {"zdl", "0"}, {"ys", "0"}});
    // The ids run from 91 to 97. The entry above has no row but still uses up one of the six
    // places, so 91 to 95 are taken and 96 and 97 fall past the end.
    for (int i = 1; i <= 7; ++i)
        n.push_back({{"pk", "dj0001"}, {"id", "9" + std::to_string(i)}, {"dj", "0"}, {"jg", "1"}, {"zdl", "0"}, {"ys", "0"}});
    scriptChoice("scbr", n);
    ASSERT_TRUE(TestHost::tapNamed("selectBeSwallowedPlayer"));
    TestHost::advanceSeconds(0.2);
    // In the request zdl carries the key of the player to level up, unlike the same name in the
    // reply's entries, which holds a number.
    EXPECT_EQ(last("scbr").text("zdl"), m_key);
    // The one row of dj0001 carries the last entry's id; the other ids are copies of it.
    EXPECT_EQ(page->chosenKeys(), (std::vector<std::string>{"95", "91", "92", "93", "94"}));
    // Five records of 100 each; the entry without a row adds nothing.
    EXPECT_EQ(label("jingyan"), "500");

    scriptChoice("scbr", standin::Json::array());
    ASSERT_TRUE(TestHost::tapNamed("selectBeSwallowedPlayer"));
    TestHost::advanceSeconds(0.2);
    EXPECT_EQ(messages(), std::vector<std::string>{" 没有筛选到符合要求的球员 "});
    closeBoxes();
    scriptGame("scbr", standin::Reply::failure("scbr", 4));
    ASSERT_TRUE(TestHost::tapNamed("selectBeSwallowedPlayer"));
    TestHost::advanceSeconds(0.2);
    EXPECT_EQ(messages(), std::vector<std::string>{" 系统错误 "});
}

TEST_F(PlayerUpgradeTest, OpenedFromTheCityItTellsTheTimerAndNoDelegate) {
    // Set by hand so that the last check can show the closing clears it.
    global_bIsFirstLayerOpen = true;
    CPlayerUpgrade* page = open(false, true);
    ASSERT_NE(page, nullptr);
    page->m_pDelegate = &m_closes;  // a delegate without a mark is not called
    const long before = restarts();
    beginnerGuideFlag = 6;
    TestHost::pressBack();  // ignored before step 7
    EXPECT_EQ(TestHost::findAllOfKind<CPlayerUpgrade>().size(), 1u);
    beginnerGuideFlag = 7;
    TestHost::pressBack();
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<CPlayerUpgrade>().empty());
    EXPECT_EQ(restarts(), before + 1);
    EXPECT_TRUE(m_closes.calls.empty());
    EXPECT_FALSE(global_bIsFirstLayerOpen);
}

TEST_F(PlayerUpgradeTest, TutorialStepFiveGuidesOneFeedAndReportsStepSix) {
    // The client's flag and the world's tutorial step are separate values; both are set to 5 so
    // that the two sides agree where the guide stands.
    beginnerGuideFlag = 5;
    editClub([](standin::World::Club& c) { c.tutorialStep = 5; });
    CPlayerUpgrade* page = open(false, true);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(dynamic_cast<eng::MenuItem*>(TestHost::findByName("back", page))->isEnabled());
    // A touch at a fixed point sends the current guide panel away, and the wait lets it go. It is
    // needed three times: before choosing the player, before choosing the materials and before the
    // level-up.
    auto touchPanelAway = [] {
        TestHost::tap(eng::Point(480, 600));
        TestHost::advanceSeconds(0.4);
    };
    touchPanelAway();
    ASSERT_TRUE(TestHost::tapNamed("selectUpdatePlayer"));
    TestHost::advanceSeconds(0.3);
    ASSERT_EQ(pickers().size(), 1u);
    // Only the top-left tile answers.
    ASSERT_TRUE(tapTile(pickers()[0], 1));
    EXPECT_EQ(pickers().size(), 1u);
    // In the guide the tile alone makes the choice: the picker closes without the OK that
    // pickMaterials() has to tap.
    ASSERT_TRUE(tapTile(pickers()[0], 0));
    TestHost::advanceFrames(1);
    ASSERT_TRUE(pickers().empty());
    touchPanelAway();
    // The slots take no taps in the guide: the server chooses the feed.
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("smallHeadButton1", page)));
    EXPECT_TRUE(pickers().empty());
    ASSERT_TRUE(TestHost::tapNamed("selectBeSwallowedPlayer"));
    TestHost::advanceSeconds(0.3);
    EXPECT_EQ(page->chosenKeys().size(), 6u);
    EXPECT_FALSE(dynamic_cast<eng::MenuItem*>(TestHost::findByName("update", page))->isEnabled());
    // The third panel gone, the level-up button is the one way on.
    touchPanelAway();
    ASSERT_TRUE(TestHost::tapNamed("update"));
    // The new step is reported some time after the feed starts, and the wait ends as soon as the
    // request is out. The client's own flag is read 0.3 s later, once the answer has had time to
    // arrive.
    ASSERT_TRUE(advanceUntil([&] { return !sent("nwm").empty(); }, 10.0));
    EXPECT_EQ(last("nwm").text("nh"), "6");
    EXPECT_EQ(CardTest::keysOf(last("nwm")), (std::vector<std::string>{"k", "c", "nh", "uk", "sin", "ln"}));
    TestHost::advanceSeconds(0.3);
    EXPECT_EQ(beginnerGuideFlag, 6);
    ASSERT_TRUE(tapBox("middleSureMenu"));
    // The back button was locked when the page opened in the guide; it works again once the box is
    // confirmed.
    EXPECT_TRUE(dynamic_cast<eng::MenuItem*>(TestHost::findByName("back", page))->isEnabled());
}
