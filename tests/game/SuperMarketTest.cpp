// The shop hub against the stand-in game server, opened from the main city's shop button:
// stamina and bench-seat purchases from the question to the world's reply, their local
// refusals, failure numbers and notices, its links to the lottery, the gold purchase and the
// welfare club, and the guide's first scout from the main city through the hub and the
// lottery's free draw to the result view and back.
#include "ArenaFixture.h"
#include "LuckyDrawSystem/LuckyMallSystem.h"
#include "MainCityPages.h"
#include "PlayerSystem/PlayerContentSystem.h"
#include "SuperMarketSystem/SuperMarketRules.h"
#include "SuperMarketSystem/SuperMarketSystem.h"

namespace {

using standin::Json;
using standin::Reply;

// The fixture for the hub's page. It sets the client's globals and the world's club to matching
// figures, so a question built locally and the world's reply describe the same player. A test that
// changes one side on its own does so to find out which side decides.
class SuperMarketTest : public ArenaTest {
protected:
    // The base fixture runs first, since the edits below need its club and game server in place.
    // Stamina 99 of 100 leaves room for exactly one refill. The seat figures (3 owned, 4 locked)
    // are written to both sides and must be changed together.
    void SetUp() override {
        ArenaTest::SetUp();
        getShouchongFlag = true;
        global_UserCurentPhysicalStrength = "99";
        global_UserTotaolPhysicalStrength = "100";
        // This price is quoted in the stamina question. A successful refill overwrites it with the
        // figure from the reply.
        costForTili = 30;
        tibuweiNum = 3;
        lockPlayerNum = 4;
        // The list is read as seat-price pairs separated by bars. With 3 seats owned the next is
        // seat 4, so the entry "4-100" gives 100 gold.
        costForLockPlayerSeat = "4-100|5-200";
        editClub([](standin::World::Club& c) {
            c.stamina = 99;
            c.gold = 1000;
            c.benchSeats = 3;
            c.lockedSeats = 4;
        });
    }

    // Opens the hub by way of the main city and fills m_city along the way. It can return null, so
    // callers assert on the result before using it.
    SuperMarketSystem* open() {
        return citytest::openFromCity<SuperMarketSystem>(*m_game, "middleMenu5", 0.3, &m_city);
    }
    static bool untilIdle(SuperMarketSystem* page) {
        return runUntil([page] { return !page->isBusyShown(); }, 2);
    }
    // Needs exactly one box on screen and returns false for none or several, so a doubled question
    // fails here. The tap's result is kept before the clock moves on, because the box may be gone
    // after the 0.3 s.
    static bool answerCancel() {
        auto shown = eng::TestHost::findAllOfKind<MyMessageBox>();
        if (shown.size() != 1) return false;
        const bool ok = eng::TestHost::tapNode(eng::TestHost::findByName("cancelMenu", shown[0]));
        eng::TestHost::advanceSeconds(0.3);
        return ok;
    }
    // The name must exist under the page, since the found node is dereferenced directly.
    static eng::Point at(eng::Node* page, const char* name) { return eng::TestHost::findByName(name, page)->getPosition(); }
};

TEST_F(SuperMarketTest, AStaminaRefillIsAskedConfirmedAndTakenFromTheWorld) {
    SuperMarketSystem* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(global_bIsFirstLayerOpen);
    ASSERT_TRUE(tapIn(page, "BuyPhysicalMenu"));
    EXPECT_EQ(boxes(), std::vector<std::string>{"您当前还拥有99点体力,确认花费30金币将体力补充满吗? "});
    // The pending purchase is set as soon as the question is up, before anything has been sent.
    EXPECT_EQ(page->pending(), market::Pending::Stamina);
    // Cancelled: nothing sent, the page as it was.
    ASSERT_TRUE(answerCancel());
    EXPECT_TRUE(sent("aut").empty());
    // Asking a second time shows that a cancelled question does not block the button.
    ASSERT_TRUE(tapIn(page, "BuyPhysicalMenu"));
    ASSERT_TRUE(answerOk());
    // The request is counted before the wait for the reply, so it must already have gone out when
    // the OK has been answered.
    auto aut = sent("aut");
    ASSERT_EQ(aut.size(), 1u);
    EXPECT_EQ(keysOf(aut[0]), (std::vector<std::string>{"k", "c", "uk", "sin", "ln"}));
    EXPECT_EQ(aut[0].text("k"), "ml");
    ASSERT_TRUE(untilIdle(page));
    EXPECT_EQ(boxes(), std::vector<std::string>{"您的体力已经全部恢复 "});
    // The client's figure is text and the world's is a number. Both are checked, because the reply
    // has to change the two sides alike.
    EXPECT_EQ(global_UserCurentPhysicalStrength, "100");
    EXPECT_EQ(costForTili, m_world->tuning().staminaRefillGold) << "the next price is the reply's";
    EXPECT_EQ(club().stamina, club().staminaMax);
    closeBoxes();

    // Full: refused without a request. "100" is full even when the maximum is less.
    m_game->kit().clearRecords();
    // Stamina is "100" after the refill. With a maximum of "90" a comparison as text would go
    // wrong, because "100" sorts before "90" and would look like less than full.
    for (const char* maximum : {"100", "90"}) {
        global_UserTotaolPhysicalStrength = maximum;
        ASSERT_TRUE(tapIn(page, "BuyPhysicalMenu"));
        EXPECT_EQ(boxes(), std::vector<std::string>{"您当前的体力值已满,无法购买 "}) << maximum;
        closeBoxes();
    }
    EXPECT_TRUE(sent("aut").empty());
}

TEST_F(SuperMarketTest, TheNextBenchSeatIsPricedFromTheListAndBoughtFromTheWorld) {
    SuperMarketSystem* page = open();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(tapIn(page, "BuyBenchMenu"));
    // Three seats are owned, so the price comes from the entry for seat 4 and not from an entry
    // for seat 3.
    EXPECT_EQ(boxes(), std::vector<std::string>{"您当前拥有3个替补席,开启下一个替补席需要花费100金币,是否确认? "});
    EXPECT_EQ(page->pending(), market::Pending::BenchSeat);
    ASSERT_TRUE(answerOk());
    auto abv = sent("abv");
    ASSERT_EQ(abv.size(), 1u);
    EXPECT_EQ(keysOf(abv[0]), (std::vector<std::string>{"k", "c", "uk", "sin", "ln"}));
    ASSERT_TRUE(untilIdle(page));
    EXPECT_EQ(boxes(), std::vector<std::string>{"您购买了一个席位 "});
    // One seat moves from locked to owned: 3 + 1 = 4 and 4 - 1 = 3, so their sum stays 7.
    EXPECT_EQ(tibuweiNum, 4);
    EXPECT_EQ(lockPlayerNum, 3);
    EXPECT_EQ(club().benchSeats, 4);
    closeBoxes();

    // Every seat bought: refused without a request.
    m_game->kit().clearRecords();
    // Only the client's count is set to zero. The world is left as it was, so the refusal has to
    // come from this local figure.
    lockPlayerNum = 0;
    ASSERT_TRUE(tapIn(page, "BuyBenchMenu"));
    EXPECT_EQ(boxes(), std::vector<std::string>{"已经达到最大数量位置 "});
    closeBoxes();
    EXPECT_TRUE(sent("abv").empty());
}

// No fixture is needed, because the price depends on nothing but the list and the number of seats
// owned. The function looks for the entry numbered owned + 1: "4-100|5-200" with 4 owned looks for
// 5 and gives 200. The first of two equal entries wins, an unreadable seat number is passed over,
// and a missing or malformed match gives no price.
TEST(SuperMarketRulesTest, TheSeatPriceIsTheEntryOfTheNextSeat) {
    struct Case {
        const char* list;
        int owned;
        // An empty optional means there is no price, which keeps that case apart from a price of
        // zero.
        std::optional<int> price;
    } cases[] = {{"4-100|5-200", 3, 100}, {"4-100|5-200", 4, 200}, {"4-100|5-200", 5, std::nullopt},
                 {"4-100|4-150", 3, 100}, {"4-x|5-200", 3, std::nullopt},  {"x-100|5-200", 4, 200},
                 {"", 3, std::nullopt},   {"4100", 3, std::nullopt},       {"4-100-3", 3, std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(market::seatPrice(c.list, c.owned), c.price) << c.list << " " << c.owned;
}

// Both purchases run through one table of eight answers, so their texts must agree. That includes
// number 4, the seat maximum, which the stamina purchase shows in the same words.
TEST_F(SuperMarketTest, FailuresAndNoticesEndThePurchaseWithTheirText) {
    SuperMarketSystem* page = open();
    ASSERT_NE(page, nullptr);
    struct Case {
        int m;               // a failure number, or 0 for the notice
        const char* notice;
        const char* text;
    } cases[] = {{1, "", "网络繁忙,请您重试... "}, {2, "", "网络繁忙,请您重试... "},
                 {3, "", "金币不足 "},             {4, "", "已经达到最大数量位置 "},
                 {8, "", "网络繁忙,请您重试... "}, {0, "perr", "网络繁忙,请重试 "},
                 {0, "restart", "服务器已重新启动,请重新登陆 "},
                 {0, "tonly", "您的账号已在别的地点登陆 "}};
    for (const std::string command : {"aut", "abv"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(command + " " + c.text);
            // The answer is scripted before the OK is tapped, because the OK sends the request at
            // once. A nonzero m selects the failure number, and 0 selects the notice.
            scriptGame(command, c.m ? Reply::failure(command, c.m) : Reply::notice(c.notice));
            ASSERT_TRUE(tapIn(page, command == "aut" ? "BuyPhysicalMenu" : "BuyBenchMenu"));
            ASSERT_TRUE(answerOk());
            ASSERT_TRUE(untilIdle(page));
            EXPECT_EQ(boxes(), std::vector<std::string>{c.text});
            // The wait for a reply must be over in full: besides the busy sign being gone, the
            // page's resolver may not stay scheduled.
            EXPECT_FALSE(page->isResolverScheduled());
            closeBoxes();
        }
    }
    // After sixteen refused purchases the player's stamina and seats must still be the figures
    // from SetUp.
    EXPECT_EQ(global_UserCurentPhysicalStrength, "99");
    EXPECT_EQ(tibuweiNum, 3);
}

TEST_F(SuperMarketTest, ItsLinksOpenTheirPagesOverIt) {
    struct Case {
        const char* button;
        const char* page;
        // Whether opening the page raises global_bIsSecondLayerOpen. The welfare club is the one
        // link here that leaves it down.
        bool secondFlag;
    } cases[] = {{"RechargeMenu", "RechargeSystem360", true},
                 {"FirstTenMenu", "RechargeSystem360", true},
                 {"lingjiangMenu", "WealClubSystem", false},
                 {"LuckyDrawMenu", "LuckyMallSystem", true}};
    SuperMarketSystem* page = open();
    ASSERT_NE(page, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The flag is lowered by hand before each tap, so that one raised by the previous link
        // cannot pass for this one's.
        global_bIsSecondLayerOpen = false;
        const std::size_t clicks = eng::TestHost::effectsPlayed().size();
        ASSERT_TRUE(tapIn(page, c.button));
        EXPECT_EQ(eng::TestHost::effectsPlayed().size(), clicks + 1);
        // The hub itself may be among the pages returned, so it is filtered out. What remains must
        // be the single page the button opened.
        std::vector<ScreenLayer*> over;
        for (ScreenLayer* p : citytest::pagesOver(page))
            if (p != page) over.push_back(p);
        ASSERT_EQ(over.size(), 1u);
        EXPECT_EQ(citytest::pageNameOf(over[0]), c.page);
        EXPECT_EQ(over[0]->getParent(), page);
        EXPECT_EQ(over[0]->getZOrder(), 9);
        EXPECT_EQ(global_bIsSecondLayerOpen, c.secondFlag);
        // The opened page is removed and a frame is run, so the next button starts with the hub
        // alone.
        over[0]->removeScreen();
        eng::TestHost::advanceFrames(1);
    }
    // The welfare club only once a recharge has been made.
    page->removeScreen();
    eng::TestHost::advanceFrames(1);
    // The flag changes while no hub is open and the hub is then opened anew, so the button's state
    // is checked as the page sets it up.
    getShouchongFlag = false;
    page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(enabled(page, "lingjiangMenu"));
    for (const char* b : {"closeMenu", "RechargeMenu", "FirstTenMenu", "BuyPhysicalMenu", "BuyBenchMenu", "LuckyDrawMenu"})
        EXPECT_TRUE(enabled(page, b)) << b;
    // Closing: one click, the flag down, the sheet dropped, the city's timer told.
    const std::size_t clicks = eng::TestHost::effectsPlayed().size();
    ASSERT_TRUE(tapIn(page, "closeMenu"));
    EXPECT_TRUE(eng::TestHost::findAllOfKind<SuperMarketSystem>().empty());
    EXPECT_EQ(eng::TestHost::effectsPlayed().size(), clicks + 1);
    EXPECT_FALSE(global_bIsFirstLayerOpen);
    EXPECT_FALSE(eng::SpriteFrameCache::shared().isSheetLoaded(SuperMarketSystem::kSheet));
    const auto& posted = eng::TestHost::notificationsPosted();
    EXPECT_NE(std::find(posted.begin(), posted.end(), "ReStartTheTimeUpdate"), posted.end());
}

// Steps 6 and 7 are the two sides of the limit: at 6 the key leaves the hub open, at 7 it closes
// it.
TEST_F(SuperMarketTest, TheBackKeyWaitsForTheGuide) {
    SuperMarketSystem* page = open();
    ASSERT_NE(page, nullptr);
    beginnerGuideFlag = 6;
    eng::TestHost::pressBack();
    eng::TestHost::advanceFrames(1);
    EXPECT_EQ(eng::TestHost::findAllOfKind<SuperMarketSystem>().size(), 1u);
    beginnerGuideFlag = 7;
    eng::TestHost::pressBack();
    eng::TestHost::advanceFrames(1);
    EXPECT_TRUE(eng::TestHost::findAllOfKind<SuperMarketSystem>().empty());
}

// The first scout: the main city's guide to the hub, the hub to the lottery, the lottery's
// free card from the world, the result view, back, and the hub's arrow on its close button.
TEST_F(SuperMarketTest, TheGuidesFirstScoutRunsFromTheCityThroughTheHubToTheFreeCardAndBack) {
    // The client and the world must both stand at step 2 before the city opens, since the scout
    // later moves both to 3. Gold is "0", so a draw that goes through cannot have been paid for.
    beginnerGuideFlag = 2;
    editClub([](standin::World::Club& c) { c.tutorialStep = 2; });
    global_GoldCoins = "0";
    // The city is opened here without the helper, because its guide panel has to be tapped away
    // before the shop button can be used.
    m_city = citytest::openCity(*m_game);
    ASSERT_NE(m_city, nullptr);
    eng::TestHost::tap(eng::Point(480, 320));  // the city's panel away
    eng::TestHost::advanceSeconds(0.9);
    ASSERT_TRUE(eng::TestHost::tapNamed("middleMenu5"));
    eng::TestHost::advanceSeconds(0.3);
    auto hubs = eng::TestHost::findAllOfKind<SuperMarketSystem>();
    ASSERT_EQ(hubs.size(), 1u);
    SuperMarketSystem* hub = hubs[0];
    for (const char* b : {"closeMenu", "RechargeMenu", "FirstTenMenu", "lingjiangMenu", "BuyPhysicalMenu", "BuyBenchMenu"})
        EXPECT_FALSE(enabled(hub, b)) << b;
    EXPECT_TRUE(enabled(hub, "LuckyDrawMenu"));
    ASSERT_NE(hub->guideArrow(), nullptr);
    EXPECT_EQ(hub->guideArrow()->getPosition(), at(hub, "LuckyDrawMenu"));

    ASSERT_TRUE(tapIn(hub, "LuckyDrawMenu"));
    // The tap turns the hub round: the arrow goes, the close button comes on and the lottery
    // button goes off. The lottery now covers the hub.
    EXPECT_EQ(hub->guideArrow(), nullptr);
    EXPECT_TRUE(enabled(hub, "closeMenu"));
    EXPECT_FALSE(enabled(hub, "LuckyDrawMenu"));
    auto lotteries = eng::TestHost::findAllOfKind<LuckyMallSystem>(hub);
    ASSERT_EQ(lotteries.size(), 1u);
    LuckyMallSystem* lottery = lotteries[0];
    // With the hub as its delegate the lottery can hand control back when it closes, which the end
    // of this test relies on.
    EXPECT_EQ(lottery->m_pDelegate, hub);
    EXPECT_TRUE(global_bIsSecondLayerOpen);
    // Returns the text of the first label with tag 1 under the page. Other kinds of node with that
    // tag are passed over, and no label at all gives an empty string.
    auto panelLabel = [](eng::Node* page) {
        for (eng::Node* n : eng::TestHost::findAll([](eng::Node* n) { return n->getTag() == 1; }, page))
            if (auto* l = dynamic_cast<eng::LabelTTF*>(n)) return l->getString();
        return std::string();
    };
    // Keeps direct children only. The lottery lies inside the hub's tree, so a search by name
    // alone could also count an arrow that belongs to a page further in.
    auto arrowsOn = [](eng::Node* page) {
        std::vector<eng::Node*> out;
        for (eng::Node* n : eng::TestHost::findAll([](eng::Node* n) { return n->getName() == "guideArrow"; }, page))
            if (n->getParent() == page) out.push_back(n);
        return out;
    };
    // The guide's panel on the lottery and on the result view: centred at depth 9 with its
    // "play" run (its click hint faded in); the first touch runs its "exit"; 0.4 s later the
    // arrow takes its place over `target` at depth 9, and 0.4 s after that `button` is enabled.
    auto panelThenArrow = [&](eng::Node* page, const char* target, const char* button) {
        eng::Node* panel = eng::TestHost::findByName("guideMsgPanel", page);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getPosition(), eng::Point(480, 320));
        EXPECT_EQ(panel->getZOrder(), 9);
        eng::TestHost::advanceSeconds(0.3);
        auto hints = eng::TestHost::findAll(
            [](eng::Node* n) {
                auto* sprite = dynamic_cast<eng::Sprite*>(n);
                return sprite && sprite->getDisplayName() == "guide_click.png";
            },
            panel);
        ASSERT_EQ(hints.size(), 1u);
        EXPECT_EQ(static_cast<eng::Sprite*>(hints[0])->getOpacity(), 255) << "its \"play\" ran";
        EXPECT_FALSE(enabled(page, button));
        eng::TestHost::tap(eng::Point(100, 500));
        eng::TestHost::advanceSeconds(0.35);
        EXPECT_FALSE(panel->isVisible()) << "its \"exit\" ran";
        EXPECT_TRUE(arrowsOn(page).empty());
        // The panel's pointer must not be used after this step, because the node is removed when
        // the arrow comes.
        eng::TestHost::advanceSeconds(0.1);
        EXPECT_EQ(eng::TestHost::findByName("guideMsgPanel", page), nullptr) << "the arrow took its place";
        auto arrows = arrowsOn(page);
        ASSERT_EQ(arrows.size(), 1u);
        EXPECT_EQ(arrows[0]->getPosition(), at(page, target));
        EXPECT_EQ(arrows[0]->getZOrder(), 9);
        eng::TestHost::advanceSeconds(0.3);
        EXPECT_FALSE(enabled(page, button));
        eng::TestHost::advanceSeconds(0.1);
        EXPECT_TRUE(enabled(page, button));
    };
    // The lottery's panel; every button off until the first touch and 0.8 s.
    EXPECT_EQ(panelLabel(lottery), "试试运气!\n点击\"高级球探\"按钮,你将有机会 \n获得一个强力的球员! ");
    for (const char* b : {"chujiMenu", "zhongjiMenu", "DrawOneMenu", "DrawTenMenu", "BackMenu"})
        EXPECT_FALSE(enabled(lottery, b)) << b;
    ASSERT_NO_FATAL_FAILURE(panelThenArrow(lottery, "DrawOneMenu", "DrawOneMenu"));
    for (const char* b : {"chujiMenu", "zhongjiMenu", "DrawTenMenu", "BackMenu"}) EXPECT_FALSE(enabled(lottery, b)) << b;

    // The free card: "5", nothing charged, then the next step reported.
    m_game->kit().clearRecords();
    // The bag is measured before the draw, so the check below can ask for exactly one card more,
    // whatever the club held.
    const std::size_t bag = club().bag.size();
    ASSERT_TRUE(tapIn(lottery, "DrawOneMenu"));
    EXPECT_TRUE(arrowsOn(lottery).empty()) << "the free draw takes the arrow down";
    auto pdw = sent("pdw");
    ASSERT_EQ(pdw.size(), 1u);
    EXPECT_EQ(pdw[0].text("ty"), "5");
    EXPECT_EQ(global_GoldCoins, "0");
    // The step changes after the draw's reply, so the "nwm" request is looked up once the client
    // has reached 3.
    ASSERT_TRUE(runUntil([] { return beginnerGuideFlag == 3; }, 3));
    auto nwm = sent("nwm");
    ASSERT_EQ(nwm.size(), 1u);
    EXPECT_EQ(keysOf(nwm[0]), (std::vector<std::string>{"k", "c", "nh", "uk", "sin", "ln"}));
    EXPECT_EQ(nwm[0].text("nh"), "3");
    EXPECT_EQ(club().tutorialStep, 3);
    EXPECT_EQ(club().bag.size(), bag + 1);
    EXPECT_TRUE(enabled(lottery, "BackMenu"));
    EXPECT_FALSE(enabled(lottery, "DrawOneMenu"));

    // The result view at step 3: its back button waits for the first touch and 0.8 s.
    ASSERT_TRUE(runUntil([] { return !eng::TestHost::findAllOfKind<PlayerContentSystem>().empty(); }, 6));
    PlayerContentSystem* view = eng::TestHost::findAllOfKind<PlayerContentSystem>()[0];
    EXPECT_EQ(panelLabel(view), "获得球员!\n恭喜你,你得到了一个强力的球员, \n赶快派他上场吧! ");
    EXPECT_FALSE(enabled(view, "backMenu"));
    EXPECT_TRUE(enabled(view, "oneTimeMenu"));
    EXPECT_TRUE(enabled(view, "tenTimeMenu"));
    ASSERT_NO_FATAL_FAILURE(panelThenArrow(view, "backMenu", "backMenu"));
    ASSERT_TRUE(tapIn(view, "backMenu"));
    EXPECT_TRUE(eng::TestHost::findAllOfKind<PlayerContentSystem>().empty());
    // Back on the lottery, its arrow over its close button.
    auto arrows = [](eng::Node* page) {
        std::vector<eng::Point> out;
        for (eng::Node* n : eng::TestHost::findAll([](eng::Node* n) { return n->getName() == "guideArrow"; }, page))
            if (n->getParent() == page) out.push_back(n->getPosition());
        return out;
    };
    EXPECT_EQ(arrows(lottery), std::vector<eng::Point>{at(lottery, "BackMenu")});
    EXPECT_TRUE(pagetest::shown("downLayer", lottery));

    // Closing the lottery at step 3 hands back to the hub, which points at its close button.
    ASSERT_TRUE(tapIn(lottery, "BackMenu"));
    EXPECT_TRUE(eng::TestHost::findAllOfKind<LuckyMallSystem>().empty());
    ASSERT_NE(hub->guideArrow(), nullptr);
    EXPECT_EQ(hub->guideArrow()->getPosition(), at(hub, "closeMenu"));
    // The close button is missing from this list because it is the way out. The tap that follows
    // shows that it works.
    for (const char* b : {"RechargeMenu", "FirstTenMenu", "lingjiangMenu", "BuyPhysicalMenu", "BuyBenchMenu", "LuckyDrawMenu"})
        EXPECT_FALSE(enabled(hub, b)) << b;
    ASSERT_TRUE(tapIn(hub, "closeMenu"));
    EXPECT_TRUE(eng::TestHost::findAllOfKind<SuperMarketSystem>().empty());
}

}  // namespace
