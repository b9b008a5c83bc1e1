// The promotion page end to end: a player on his star cap given one more star by the world
// for two cards of his band, its preview figures both ways, the server's choice, failures,
// the absorb animation and closing.
#include "DevelopmentFixture.h"
#include "MainCityLayer/PlayerUpgrade/DevelopmentPageParts.h"

using eng::TestHost;
using logintest::advanceUntil;
using logintest::messages;

class PlayerPromoteStepTest : public DevelopmentTest {
protected:
    // The two globals are set after the base fixture so that the preview figures rest on known
    // values. The 15 is the factor in 50 x 15 x 0.01, the rating gain checked below.
    void SetUp() override {
        DevelopmentTest::SetUp();
        global_fJJXS = 0.2f;
        global_nJJJC = 15;
    }
    CPlayerPromoteStep* open(eng::Dictionary* target) { return openPromotion(target); }
    // The power labels are found by tag, not by name. The default tag reads the current power, and
    // kPowerGainTag reads the gain shown beside it.
    static std::string power(CPlayerPromoteStep* p, int tag = devparts::kPowerTag) { return TestHost::textOf(p->getChildByTag(tag)); }
    // Takes no arguments so that it can be handed to advanceUntil as the condition to wait for.
    static bool promotedBox() {
        auto m = messages();
        return std::find(m.begin(), m.end(), "恭喜您升星成功!") != m.end();
    }
};

TEST_F(PlayerPromoteStepTest, APlayerOnHisCapTakesTwoCardsOfHisBandAndTheWorldAddsAStar) {
    // One star and level 20 put the player exactly on his cap, which the page shows as "20/20".
    // The record given to open() further down repeats these numbers, so page and world agree.
    editClub([](standin::World::Club& c) {
        c.roster[0].level = 20;
        c.roster[0].stars = 1;
    });
    const std::string key = club().roster[0].playerKey;
    const int quality = m_world->player(key)->quality;
    // Two more cards of his band, of players the club does not hold.
    int given = 0;
    for (const std::string& k : m_world->playerCardKeys()) {
        const int q = m_world->cardQuality(k);
        bool held = false;
        for (const auto& r : club().roster) held = held || r.playerKey == m_world->card(k)->playerKey;
        // Integer division puts three grades in a band: 10, 11 and 12 all give 3, while 7, 8 and 9
        // give 2. Cards of players already on the roster are passed over, and the search stops
        // giving after two.
        if (given < 2 && !held && (q - 1) / 3 == (quality - 1) / 3) {
            m_world->giveCard(m_account, k);
            ++given;
        }
    }
    ASSERT_EQ(given, 2);
    CPlayerPromoteStep* page = open(record(own(key, quality, 1, 20, 1500)));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(label("dengji"), "20/20");
    EXPECT_EQ(label("dengji2"), "20");
    EXPECT_EQ(label("dengjiyellow2"), "->40");
    EXPECT_EQ(label("shenjia1"), "1000");
    EXPECT_EQ(label("shenjia2"), "1200");
    EXPECT_EQ(label("defen1"), "50");
    EXPECT_EQ(label("defen2"), "+7");  // 50 x 15 x 0.01
    EXPECT_EQ(power(page), "1500");
    EXPECT_EQ(power(page, devparts::kPowerGainTag), "20");  // 10 x 2

    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("smallHeadButton1", page)));
    TestHost::advanceSeconds(0.3);
    ASSERT_EQ(pickers().size(), 1u);
    // Two tiles are picked before OK, and the page must then hold exactly two materials.
    ASSERT_TRUE(tapTile(pickers()[0], 0));
    ASSERT_TRUE(tapTile(pickers()[0], 1));
    ASSERT_TRUE(TestHost::tapNamed("OK"));
    TestHost::advanceFrames(1);
    ASSERT_EQ(page->materials().size(), 2u);
    // A copy, because the ids are needed after the promotion to check that the world has taken
    // these cards out of the bag.
    const std::vector<std::string> ids = page->materials();

    ASSERT_TRUE(TestHost::tapNamed("playerPromoteStep1"));
    const standin::Request adbr = last("adbr");
    EXPECT_EQ(CardTest::keysOf(adbr),
              (std::vector<std::string>{"k", "c", "uk", "bk", "bk1", "bk2", "id1", "id2", "sin", "ln"}));
    EXPECT_EQ(adbr.text("bk"), key);
    // The chosen cards travel by id in "id1" and "id2", while "bk1" is sent but left empty.
    EXPECT_EQ(adbr.text("bk1"), "");
    EXPECT_EQ(adbr.text("id1"), ids[0]);
    EXPECT_EQ(adbr.text("id2"), ids[1]);
    // Waits for the success box for up to four seconds instead of a fixed time, since the absorb
    // animation runs first.
    ASSERT_TRUE(advanceUntil(promotedBox, 4.0));
    // The previewed gains are now part of the figures: 1500 + 20 = 1520 and 50 + 7 = 57. The gain
    // and level labels are blank.
    EXPECT_EQ(power(page), "1520");
    EXPECT_EQ(label("defen1"), "57");
    EXPECT_EQ(label("defen2"), "");
    EXPECT_EQ(label("dengji"), "");
    EXPECT_EQ(page->getChildByTag(CPlayerPromoteStep::kHeadBeforeTag), nullptr);
    EXPECT_TRUE(page->touchEnabled());
    // The world's side of the promotion: one star more, and neither card left in the bag.
    EXPECT_EQ(club().roster[0].stars, 2);
    for (const std::string& id : ids)
        for (const auto& b : club().bag) EXPECT_NE(b.id, id);

    // Opened by the lineup page: closing calls it back once.
    closeBoxes();
    ASSERT_TRUE(TestHost::tapNamed("back"));
    TestHost::advanceFrames(1);
    EXPECT_EQ(m_closes.calls, std::vector<std::string>{"lineup"});
}

TEST_F(PlayerPromoteStepTest, ThePowerAfterBothWays) {
    struct Case {
        bool picked;
        const char* gain;
        const char* after;
    } cases[] = {
        // Opened with a 3-star player: f(3) x d = 15 x 2.
        {false, "30", "1530"},
        // Picked with "ys" 90: 4 x 2 x f(4) - 90 = 160 - 90.
        {true, "70", "1570"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        standin::Json target = own("qy0031", 11, 3, 60, 1500);
        // Both ways receive the same player, this value included, but only the picked way uses it.
        // Opened directly the gain is 30; picked in the page it is 160 - 90 = 70.
        target["ys"] = "90";
        CPlayerPromoteStep* page = nullptr;
        if (c.picked) {
            // The roster is scripted before the page opens and holds only this player, so tile 0
            // of the picker is him.
            scriptRoster({target});
            page = open(nullptr);
            ASSERT_TRUE(TestHost::tapNamed("selectPromoteStepPlayer"));
            TestHost::advanceSeconds(0.3);
            ASSERT_EQ(pickers().size(), 1u);
            ASSERT_TRUE(tapTile(pickers()[0], 0));
            TestHost::advanceFrames(1);
        } else {
            page = open(record(target));
        }
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(label("dengji"), "60/60");
        EXPECT_EQ(label("dengjiyellow2"), "->85");
        EXPECT_EQ(power(page, devparts::kPowerGainTag), c.gain);
        scriptSuggestion({"kp0031", "kp0032"});
        ASSERT_TRUE(TestHost::tapNamed("selectBeSwallowedPlayer"));
        TestHost::advanceSeconds(0.2);
        // The materials are kept as card ids, not as the player keys named in the suggestion.
        EXPECT_EQ(page->materials(), (std::vector<std::string>{"71", "72"}));
        // The reply carries no figures, so the power shown afterwards is the page's own sum: 1500
        // + 30 or 1500 + 70.
        scriptGame("adbr", standin::Reply::element("adbr", standin::Json::object()));
        ASSERT_TRUE(TestHost::tapNamed("playerPromoteStep1"));
        ASSERT_TRUE(advanceUntil(promotedBox, 4.0));
        EXPECT_EQ(power(page), c.after);
        page->removeFromParentAndCleanup(true);
        closeBoxes();
        TestHost::advanceFrames(1);
    }
}

TEST_F(PlayerPromoteStepTest, TheServersChoiceMustBeTwoAndFailuresLeaveThePageReady) {
    CPlayerPromoteStep* page = open(record(own("qy0031", 11, 3, 60, 1500)));
    ASSERT_NE(page, nullptr);
    // One card is too few for a promotion, so the page must refuse the suggestion and keep no
    // material at all, not even the one it was offered.
    scriptSuggestion({"kp0031"});
    ASSERT_TRUE(TestHost::tapNamed("selectBeSwallowedPlayer"));
    TestHost::advanceSeconds(0.2);
    EXPECT_EQ(messages(), std::vector<std::string>{" 没有筛选到2个符合要求的球员 "});
    EXPECT_TRUE(page->materials().empty());
    closeBoxes();
    scriptGame("sxbr", standin::Reply::failure("sxbr", 4));
    ASSERT_TRUE(TestHost::tapNamed("selectBeSwallowedPlayer"));
    TestHost::advanceSeconds(0.2);
    EXPECT_EQ(messages(), std::vector<std::string>{" 系统错误 "});
    closeBoxes();

    // Now a full suggestion, so that both materials are in place for every failure in the table
    // below.
    scriptSuggestion({"kp0031", "kp0032"});
    ASSERT_TRUE(TestHost::tapNamed("selectBeSwallowedPlayer"));
    TestHost::advanceSeconds(0.2);
    // Leading and trailing spaces are part of the texts: codes 9 and 11 differ only by one leading
    // space. Code 13 is listed with an empty text.
    const std::vector<SendReply> cases = {
        {standin::Reply::failure("adbr", 1), " 网络繁忙,请您重试... "},
        {standin::Reply::failure("adbr", 3), " 达到最大品质,不能继续进阶! "},
        {standin::Reply::failure("adbr", 4), " 品质不同! "},
        {standin::Reply::failure("adbr", 5), " 不是替补球员! "},
        {standin::Reply::failure("adbr", 6), " 可用球员少于6人! "},
        {standin::Reply::failure("adbr", 7), " 用户没有所传的球员! "},
        {standin::Reply::failure("adbr", 8), " 球员或球员卡不足! "},
        {standin::Reply::failure("adbr", 9), " 球员没有到达此阶的最大等级! "},
        {standin::Reply::failure("adbr", 10), "  用户没有此球员卡! "},
        {standin::Reply::failure("adbr", 11), "  球员没有到达此阶的最大等级! "},
        {standin::Reply::failure("adbr", 12), " 品质不同! "},
        {standin::Reply::failure("adbr", 13), ""},
        {standin::Reply::notice("perr"), " 网络繁忙,请重试! "},
        {standin::Reply::notice("restart"), " 服务器已重新启动,即将退到登录界面,本次通信失败! "},
        {standin::Reply::notice("tonly"), " 您的账号已在别的地点登陆! "},
        {standin::Reply::none(), " 网络繁忙,请您重试... "},
    };
    // The checks run against the same page and show what a failure must leave alone: the target
    // and both materials, so that the player can try again without picking anew.
    expectEachReplyGivesTheTapsBack(page, "adbr", "playerPromoteStep1", cases, [&] {
        EXPECT_TRUE(page->touchEnabled());
        EXPECT_EQ(page->materials().size(), 2u);
        EXPECT_EQ(page->targetKey(), "qy0031");
    });
    // A line with two elements handles both.
    scriptGame("adbr", standin::Reply::elements({{{"c", "adbr"}, {"p", standin::Json::object()}},
                                                 {{"c", "nwm"}, {"p", {{"nh", "7"}}}}}));
    // The guide stands at step 6 when the request goes out and must be at 7 once the reply line
    // has been handled. The promotion from the same line still has to reach its success box.
    beginnerGuideFlag = 6;
    ASSERT_TRUE(TestHost::tapNamed("playerPromoteStep1"));
    TestHost::advanceSeconds(0.2);
    EXPECT_EQ(beginnerGuideFlag, 7);
    EXPECT_TRUE(advanceUntil(promotedBox, 4.0));
}

TEST_F(PlayerPromoteStepTest, PromotingWithoutMaterialsAndANewTargetOfAnotherBand) {
    CPlayerPromoteStep* page = open(nullptr);
    ASSERT_NE(page, nullptr);
    // The handler is called directly with a null sender. With no target chosen it asks for the
    // target; once a target is set, the same call further down asks for materials instead.
    page->PlayerPromoteStep(nullptr);
    EXPECT_EQ(messages().back(), "请选择要升星的球员!");
    closeBoxes();
    // Targets picked in turn: grade 11, 3 stars; then grade 12 (same band and stars): the
    // materials stay; then grade 7: they go.
    auto pick = [&](const standin::Json& target) {
        // The roster is scripted before the picker opens and holds only the wanted player, so tile
        // 0 must be him. The picker closes on that single tap, without an OK.
        scriptRoster({target});
        ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("bigHeadButton1", page)));
        TestHost::advanceSeconds(0.3);
        ASSERT_EQ(pickers().size(), 1u);
        ASSERT_TRUE(tapTile(pickers()[0], 0));
        TestHost::advanceFrames(1);
    };
    pick(own("qy0031", 11, 3, 60));
    page->PlayerPromoteStep(nullptr);
    EXPECT_EQ(messages().back(), "请选择被吞噬的球员!");
    closeBoxes();
    scriptSuggestion({"kp0031", "kp0032"});
    ASSERT_TRUE(TestHost::tapNamed("selectBeSwallowedPlayer"));
    TestHost::advanceSeconds(0.2);
    ASSERT_EQ(page->materials().size(), 2u);
    // By the band formula used in the first test, grades 11 and 12 both give 3, so the cards still
    // fit the new target. Grade 7 gives 2, and the materials must be dropped although the stars
    // are the same.
    pick(own("qy0034", 12, 3, 60));
    EXPECT_EQ(page->materials().size(), 2u);
    EXPECT_EQ(page->targetKey(), "qy0034");
    pick(own("qy0019", 7, 3, 60));
    EXPECT_TRUE(page->materials().empty());
}
