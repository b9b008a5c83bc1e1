// The card inventory opened from the main city, over its real layout, the real touch path and
// scroll view and the virtual clock, talking to the stand-in game server whose world holds
// the club's bag.
#include "CardFixture.h"
#include "PageProbe.h"
#include "MainCityFixtureClub.h"
#include "MainCityPages.h"
#include "MainCityLayer/MainCityLayer.h"
#include "MainCityLayer/card/CardProp.h"
#include "MessageBuy/MessageBuy.h"
#include <set>
#include "NotificationCenter.h"
#include <cmath>

using eng::TestHost;
using pagetest::text;
using pagetest::shown;
using logintest::frames;
using logintest::messages;

namespace {

eng::MenuItem* item(const std::string& name) { return dynamic_cast<eng::MenuItem*>(TestHost::findByName(name)); }

// A point of the card area on no use button, from which swipes start.
const eng::Point kSwipeFrom(700, 200);

// Takes the place of the page that opened the card page. It counts the calls, so being told twice
// would show as well as not at all.
struct Opener : CCardPropDelegate {
    int finished = 0;
    void afterCCardPropDelegateFinish() override { ++finished; }
};

}  // namespace

// Runs the whole card page with its tiles, message boxes and purchase prompt, either from the main
// city through open() or as the lineup page does through openAsLineup(). Replies are read on later
// ticks, so a test advances the clock between a tap and the checks on its reply.
class CardPropTest : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        setFixtureClub();
        // Requests carry global_UserKey, so it has to be the key of the fixture club set one line
        // above.
        global_UserKey.setString(club().userKey);
    }

    // The main city and its card-bag button; the page's list arrives at its next ticks.
    CCardProp* open(bool waitForList = true) {
        // Drops the former scene, so a test can call open() again and page() still finds a single
        // page. Pointers to the earlier page must not be used after this.
        eng::Director::shared()->reset();
        eng::Director::shared()->runWithScene(MainCityLayer::ShowMainCityLayer());
        TestHost::advanceFrames(1);
        m_city = logintest::running<MainCityLayer>();
        EXPECT_NE(m_city, nullptr);
        // Forgets the requests made while the city started, so sent() begins with the tap on the
        // card button.
        gametestClearRequests();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method has to
        // return the page.
        EXPECT_TRUE(TestHost::tapNamed("DownMenu6"));
        CCardProp* page = this->page();
        // 0.25 s covers the tenth of a second before the request and the tick that reads the
        // reply.
        if (waitForList) TestHost::advanceFrames(frames(0.25));
        return page;
    }
    // As the lineup page opens it over itself (tutorial step 3 comes this way).
    CCardProp* openAsLineup(CCardPropDelegate* opener) {
        eng::Director::shared()->reset();
        eng::Director::shared()->runWithScene(m_scene = eng::Scene::create());
        TestHost::advanceFrames(1);
        gametestClearRequests();
        CCardProp* p = CCardProp::ShowCardPropPage();
        EXPECT_NE(p, nullptr);
        if (!p) return nullptr;
        m_scene->addChild(p, 9);
        // This call and the setters below come before the next frames, so the page knows how it
        // was opened before its list arrives. Without changeDelegateData the opener would not be
        // told when the page closes.
        p->initInfo(6, 0, nullptr, nullptr);
        p->m_pDelegate = opener;
        p->changeDelegateData();
        p->setIsNotEnterFromMainCity();
        TestHost::advanceFrames(frames(0.25));
        return p;
    }
    void gametestClearRequests() { m_game->kit().clearRecords(); }
    // Gives null for no page and also for two, so a test can use it to see that the page has
    // closed.
    static CCardProp* page() {
        auto pages = TestHost::findAllOfKind<CCardProp>();
        return pages.size() == 1 ? pages[0] : nullptr;
    }
    // Looks the tile up afresh on each call, because page turns, tab changes and sales replace the
    // tiles and make older pointers useless. An index past the end gives null.
    static CCardPropSub* tile(size_t i) {
        CCardProp* p = page();
        return p && i < p->tiles()->count() ? static_cast<CCardPropSub*>(p->tiles()->objectAtIndex(i)) : nullptr;
    }
    static std::vector<std::string> tileNames() {
        std::vector<std::string> out;
        for (eng::Ref* r : *page()->tiles())
            out.push_back(TestHost::textOf(TestHost::findByName("playername", static_cast<eng::Node*>(r))));
        return out;
    }
    // A negative dx moves left and asks for the next page, a positive one for the previous page.
    static void swipe(float dx) {
        TestHost::drag(kSwipeFrom, eng::Point(kSwipeFrom.x + dx, kSwipeFrom.y), 4);
        TestHost::advanceFrames(frames(1.0));  // the page slides back into the view
    }
    static void tapOk() {
        auto boxes = TestHost::findAllOfKind<MyMessageBox>();
        ASSERT_FALSE(boxes.empty());
        ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("middleSureMenu", boxes.back())));
    }
    // Scripted "upp" of these entries (pk, id, c), the others' values fixed.
    void scriptCards(const std::vector<std::tuple<std::string, std::string, std::string, std::string>>& cards) {
        standin::Json n = standin::Json::array();
        // The fourth value goes out as "ys", the star count; "c" is how often the card repeats.
        for (const auto& [pk, id, c, ys] : cards)
            n.push_back({{"pk", pk}, {"id", id}, {"dj", "1"}, {"jg", "100"}, {"zdl", "500"}, {"ys", ys}, {"c", c}});
        scriptGame("upp", standin::Reply::line(standin::Json::array({{{"c", "upp"}, {"p", standin::Json::object()}, {"n", n}}})));
    }
    // Gives the club more cards of the player catalogue (a card per player not yet held).
    void giveCards(int n) {
        std::set<std::string> players;
        for (const auto& r : club().roster) players.insert(r.playerKey);
        for (const auto& b : club().bag) players.insert(m_world->card(b.cardKey)->playerKey);
        // Tries kp0001 to kp0060 in order and stops after n cards. It gives fewer if the catalogue
        // runs out, so callers check the resulting number.
        for (int i = 1; i <= 60 && n > 0; ++i) {
            char key[16];
            std::snprintf(key, sizeof key, "kp%04d", i);
            auto c = m_world->card(key);
            if (!c || players.count(c->playerKey)) continue;
            // Remembered at once, so a second card of the same player is not given: the world
            // refuses to field one player twice.
            players.insert(c->playerKey);
            m_world->giveCard(m_account, key);
            --n;
        }
    }

    MainCityLayer* m_city = nullptr;
};

TEST_F(CardPropTest, OpensFromTheMainCityAndAsksForTheListAfterATenth) {
    // Cleared first, so the true checked below must come from the opening.
    global_bIsFirstLayerOpen = false;
    CCardProp* p = open(false);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getParent(), m_city);
    EXPECT_EQ(p->getZOrder(), 9);
    EXPECT_TRUE(global_bIsFirstLayerOpen);
    EXPECT_FALSE(m_city->refreshEnabled());
    EXPECT_TRUE(citytest::pagesOver(nullptr).empty());
    // The frame counts rest on 60 frames a second: five frames are 0.083 s, short of the tenth,
    // and the sixth reaches it.
    TestHost::advanceFrames(5);
    EXPECT_TRUE(sent("upp").empty());
    TestHost::advanceFrames(1);
    auto upp = sent("upp");
    ASSERT_EQ(upp.size(), 1u);
    EXPECT_EQ(keysOf(upp[0]), (std::vector<std::string>{"k", "c", "uk", "dy", "zy", "sc", "lx", "sin", "ln"}));
    for (const char* k : {"dy", "zy", "sc"}) EXPECT_EQ(upp[0].text(k), "") << k;
    EXPECT_EQ(upp[0].text("lx"), "0");
    EXPECT_EQ(upp[0].text("k"), "ml");
    // The reply handler, scheduled after the start timer, reads the reply in the same frame.
    EXPECT_EQ(p->tiles()->count(), 6u);
    TestHost::advanceFrames(6);

    // The starting bag: eight player cards and two coach cards.
    EXPECT_EQ(p->playerCards().size(), 8u);
    EXPECT_EQ(p->coachCards().size(), 2u);
    EXPECT_EQ(p->tiles()->count(), 6u);
    EXPECT_EQ(text("selctNum"), "1/2");
    // The held count takes both kinds, 8 + 2, although the open tab shows player cards alone. The
    // page label above counts that tab: eight cards at six to a page make two pages.
    EXPECT_EQ(text("holdcard"), "10/80");
    EXPECT_TRUE(shown("leftArrow"));
    EXPECT_TRUE(shown("rightArrow"));
    EXPECT_FALSE(shown("haveno"));
    EXPECT_FALSE(shown("sellButton"));
    EXPECT_TRUE(shown("selectSellPlayerButton"));
    // The arrows blink: half a second later they have faded.
    TestHost::advanceFrames(frames(0.4));
    EXPECT_EQ(dynamic_cast<eng::Sprite*>(TestHost::findByName("leftArrow"))->getOpacity(), 0);
    // Two columns by three rows, left to right, top to bottom.
    const eng::Size t(340, 130);
    // For i = 3 the column is 1 and the row 3 / 2 = 1: x = 6 + 1.002 * 340 = 346.68 and y = 450 -
    // 143 - 149.5 = 157.5.
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(tile(i)->getPosition().x, 6 + (i % 2) * 1.002f * t.width);
        EXPECT_FLOAT_EQ(tile(i)->getPosition().y, 450 - 1.1f * t.height - (i / 2) * 1.15f * t.height);
        EXPECT_EQ(tile(i)->getType(), CCardPropSub::kPlayerCard);
        EXPECT_EQ(TestHost::textOf(TestHost::findByName("gongzi", tile(i))), "战斗力: " + p->playerCards()[i].power);
    }
}

TEST_F(CardPropTest, EntriesRepeatByTheirCountAndSortByQualityThenStars) {
    scriptCards({{"kp0001", "1", "1", "1"},   // quality 1
                 {"kp0043", "2", "1", "3"},   // quality 15
                 {"kp0007", "3", "0", "2"},   // dropped
                 {"kp0044", "4", "3", "2"},   // quality 15 with two stars; three entries, one card
                 {"kp0048", "5", "1", "1"},   // 周平 (quality 9), one star
                 {"kp0009", "6", "1", "4"},   // 周平 again, four stars: first of the two
                 {"dj0001", "7", "1", "0"},
                 {"dj0005", "8", "2", "0"}});
    CCardProp* p = open();
    ASSERT_NE(p, nullptr);
    // 1 + 1 + 0 + 3 + 1 + 1 + 1 + 2 = 10: the entry list repeats each card by its count, while the
    // card lists below hold each id once.
    EXPECT_EQ(p->entryList()->count(), 10u);
    std::vector<std::string> order;
    for (const auto& c : p->playerCards()) order.push_back(c.id);
    // Reads the quality from the database to confirm that the catalogue still has the value the
    // order relies on. The column name holds a dot and must stay quoted.
    const int q44 = std::stoi(gametest::rawColumn(global_pDB, "SELECT \"p_quality_No.\" FROM zq_basketballer WHERE key = 'qy0044'")[0]);
    ASSERT_EQ(q44, 15);
    // Cards 2 and 4 share quality 15, and three stars beat two; cards 6 and 5 share quality 9, and
    // four stars beat one; quality 1 ends the list.
    EXPECT_EQ(order, (std::vector<std::string>{"2", "4", "6", "5", "1"}));
    ASSERT_EQ(p->coachCards().size(), 2u);
    EXPECT_EQ(p->coachCards()[0].key, "dj0005");
    // Five player cards and two coach cards, not the ten entries.
    EXPECT_EQ(text("holdcard"), "7/80");
    EXPECT_EQ(text("selctNum"), "1/1");
    EXPECT_FALSE(shown("leftArrow"));
}

// The turning distance lies above 110 and no higher than 121. With two pages, a swipe past either
// end wraps: from page 1 to 0 going left, from 0 to 1 going right.
TEST_F(CardPropTest, SwipesTurnPagesThroughTheScrollViewAndWrapAround) {
    CCardProp* p = open();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->pageCount(), 2);
    const std::vector<std::string> first = tileNames();
    swipe(-110);  // not far enough
    EXPECT_EQ(p->page(), 0);
    swipe(-121);
    EXPECT_EQ(p->page(), 1);
    EXPECT_EQ(text("selctNum"), "2/2");
    EXPECT_EQ(p->tiles()->count(), 2u);
    swipe(-121);  // past the last page: the first
    EXPECT_EQ(p->page(), 0);
    EXPECT_EQ(tileNames(), first);
    swipe(121);  // before the first: the last
    EXPECT_EQ(p->page(), 1);
    swipe(121);
    EXPECT_EQ(p->page(), 0);
    // The new page slides in from the side and settles inside the view.
    TestHost::drag(kSwipeFrom, eng::Point(kSwipeFrom.x - 130, kSwipeFrom.y), 4);
    // drag() is used directly here because swipe() waits a second, by which time the slide would
    // be over.
    EXPECT_GT(p->cardArea()->getContentOffset().x, 0);
    TestHost::advanceFrames(frames(1.5));
    EXPECT_FLOAT_EQ(p->cardArea()->getContentOffset().x, 0);
}

// One id with a count of six is one card and one page, so a swipe of 200, far past the turning
// distance, has nowhere to go.
TEST_F(CardPropTest, OnePageOfCardsDoesNotTurn) {
    scriptCards({{"kp0001", "1", "6", "1"}});
    CCardProp* p = open();
    ASSERT_EQ(p->playerCards().size(), 1u);  // one id six times: one card
    swipe(-200);
    EXPECT_EQ(p->page(), 0);
    EXPECT_FALSE(shown("leftArrow"));
}

TEST_F(CardPropTest, TabsShowTheirOwnCardsAndEmptyTexts) {
    CCardProp* p = open();
    // The click sound is the sign that a tap did something, so an unchanged count shows that the
    // tap on the open tab was ignored.
    const int clicks0 = static_cast<int>(TestHost::effectsPlayed().size());
    ASSERT_TRUE(TestHost::tapNamed("playerbutton"));  // already the player tab: nothing
    EXPECT_EQ(static_cast<int>(TestHost::effectsPlayed().size()), clicks0);
    ASSERT_TRUE(TestHost::tapNamed("coachButton"));
    EXPECT_EQ(p->tab(), cardpages::kCoachTab);
    EXPECT_EQ(TestHost::effectsPlayed().back(), ScreenLayer::kClickSound);
    EXPECT_TRUE(shown("coach"));
    EXPECT_FALSE(shown("player"));
    EXPECT_EQ(text("selctNum"), "1/1");
    EXPECT_FALSE(shown("leftArrow"));
    ASSERT_EQ(p->tiles()->count(), 2u);
    EXPECT_EQ(tile(0)->getType(), CCardPropSub::kExpCard);
    EXPECT_FALSE(TestHost::isShown(tile(0)->useMenuItem()));
    // Most experience first.
    EXPECT_GE(std::stoi(p->coachCards()[0].experience), std::stoi(p->coachCards()[1].experience));
    ASSERT_TRUE(TestHost::tapNamed("playerbutton"));
    EXPECT_EQ(p->tab(), cardpages::kPlayerTab);
    EXPECT_EQ(text("selctNum"), "1/2");
    EXPECT_EQ(p->tiles()->count(), 6u);

    emptyBag();
    // A new page is opened on the emptied bag, so p is stale from here on and page() takes its
    // place.
    open();
    EXPECT_TRUE(shown("haveno"));
    EXPECT_EQ(text("haveno"), "您还未获得任何储备球员!");
    EXPECT_EQ(text("holdcard"), "0/80");
    ASSERT_TRUE(TestHost::tapNamed("coachButton"));
    EXPECT_EQ(text("haveno"), "您还未获得任何教练!");
    EXPECT_EQ(page()->tiles()->count(), 0u);
}

TEST_F(CardPropTest, UsingACardTakesItOffTheListAndThePlayerOntoTheBench) {
    CCardProp* p = open();
    ASSERT_NE(p, nullptr);
    // A copy, because the card leaves the list and a reference into it would not survive.
    const sPlayerCard used = p->playerCards()[0];
    const size_t roster = club().roster.size();
    ASSERT_TRUE(TestHost::tapNode(tile(0)->useMenuItem()));
    // While the tile waits, no use button of the page answers.
    for (eng::Ref* r : *p->tiles()) EXPECT_FALSE(static_cast<CCardPropSub*>(r)->useMenuItem()->isEnabled());
    TestHost::advanceSeconds(1.05);
    EXPECT_EQ(messages(), (std::vector<std::string>{"球员 " + used.name + " 已进入替补席! "}));
    auto box = TestHost::findAllOfKind<MyMessageBox>().back();
    EXPECT_EQ(box->getZOrder(), 10);
    // The page is the box's delegate, so the tap on OK reaches it and it enables the use buttons
    // again.
    EXPECT_EQ(box->m_pDelegate, p);
    EXPECT_EQ(box->getDelegateFlag(), 1);
    EXPECT_EQ(p->playerCards().size(), 7u);
    for (const auto& c : p->playerCards()) EXPECT_NE(c.id, used.id);
    EXPECT_EQ(text("holdcard"), "9/80");
    EXPECT_FALSE(tile(0)->useMenuItem()->isEnabled());  // until the box is answered
    EXPECT_EQ(club().roster.size(), roster + 1);
    tapOk();
    for (eng::Ref* r : *p->tiles()) EXPECT_TRUE(static_cast<CCardPropSub*>(r)->useMenuItem()->isEnabled());
    // A tile's refusal shows its text.
    scriptGame("upr", standin::Reply::failure("upr", 7));
    ASSERT_TRUE(TestHost::tapNode(tile(0)->useMenuItem()));
    TestHost::advanceSeconds(1.05);
    EXPECT_EQ(messages().back(), " 您已有相同球员上场! ");
}

// Past the last page the page becomes the last one, not the first.
TEST_F(CardPropTest, UsingTheOnlyCardOfTheThirdPageShowsTheSecond) {
    giveCards(5);  // thirteen player cards, three pages
    CCardProp* p = open();
    ASSERT_EQ(p->playerCards().size(), 13u);
    swipe(-121);
    swipe(-121);
    ASSERT_EQ(text("selctNum"), "3/3");
    ASSERT_EQ(p->tiles()->count(), 1u);
    ASSERT_TRUE(TestHost::tapNode(tile(0)->useMenuItem()));
    TestHost::advanceSeconds(1.05);
    ASSERT_EQ(p->playerCards().size(), 12u);
    // Twelve cards fill pages 0 and 1, so page 2 no longer exists.
    EXPECT_EQ(p->page(), 1);
    ASSERT_EQ(p->tiles()->count(), 6u);
    EXPECT_EQ(tile(0)->getPlayerCardInfo().id, p->playerCards()[6].id);
}

// The purchase is the page's reaction to the tile's BuyBench: prompt, abv request, then a notice.
// It buys the seat alone; the card has to be used again by hand.
TEST_F(CardPropTest, AFullBenchOffersTheNextSeatAndBuysItInTheWorld) {
    editClub([](standin::World::Club& c) {
        // Leaves no free seat but enough gold, so the use fails for want of a seat and the
        // purchase then succeeds.
        c.benchSeats = static_cast<int>(c.roster.size()) - 5;
        c.gold = 500;
    });
    const auto before = club();
    // The client keeps its own seat counts. They are set to the world's, because the prompt is
    // built from them and not from a reply.
    tibuweiNum = before.benchSeats;
    lockPlayerNum = before.lockedSeats;
    // With N seats held, the price of seat N + 1 counts. The list opens with a row for another
    // seat and then has two rows for N + 1, and the prompt must take the first of these, 50 and
    // not 70.
    costForLockPlayerSeat = "9-999|" + std::to_string(before.benchSeats + 1) + "-50|" + std::to_string(before.benchSeats + 1) + "-70";
    CCardProp* p = open();
    ASSERT_TRUE(TestHost::tapNode(tile(0)->useMenuItem()));
    TestHost::advanceSeconds(1.05);
    auto prompts = TestHost::findAllOfKind<MessageBuy>();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0]->getKind(), MessageBuy::kBenchSeat);
    EXPECT_EQ(TestHost::textOf(TestHost::findByName("messageLabel", prompts[0])),
              "您当前拥有" + std::to_string(before.benchSeats) + "个替补席,开启下一个替补席需要花费50金币? ");
    EXPECT_EQ(TestHost::textOf(TestHost::findByName("goldLabel", prompts[0])), "50");
    EXPECT_EQ(p->pendingPurchase(), "BuyBench");
    EXPECT_TRUE(messages().empty());
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("sureMenu", prompts[0])));
    auto abv = sent("abv");
    ASSERT_EQ(abv.size(), 1u);
    EXPECT_EQ(keysOf(abv[0]), (std::vector<std::string>{"k", "c", "uk", "sin", "ln"}));
    // The use buttons come back with the tap on sure, before the reply has been read.
    EXPECT_TRUE(p->tiles()->count() > 0 && tile(0)->useMenuItem()->isEnabled());
    TestHost::advanceFrames(frames(0.15));
    EXPECT_EQ(messages(), (std::vector<std::string>{"您购买了一个席位 "}));
    const auto after = club();
    EXPECT_EQ(after.benchSeats, before.benchSeats + 1);
    EXPECT_EQ(after.lockedSeats, before.lockedSeats - 1);
    // Compared loosely, because abv carries neither seat nor price: the world charges its own
    // price, not the 50 that the client's list names.
    EXPECT_LT(after.gold, before.gold);
    // The client's counts must follow the purchase, or the next prompt would offer a seat already
    // bought.
    EXPECT_EQ(tibuweiNum, after.benchSeats);
    EXPECT_EQ(lockPlayerNum, after.lockedSeats);
    // The card was not used: the player taps use again, and now it goes onto the bench.
    EXPECT_EQ(after.roster.size(), before.roster.size());
    tapOk();
    ASSERT_TRUE(TestHost::tapNode(tile(0)->useMenuItem()));
    TestHost::advanceSeconds(1.05);
    EXPECT_EQ(club().roster.size(), before.roster.size() + 1);
}

TEST_F(CardPropTest, SeatPurchaseRefusalsAndNoSeatLeft) {
    costForLockPlayerSeat.clear();
    // Joins the world's prices as seat-gold pairs with "|" between them, so the client's list and
    // the server agree.
    for (const auto& [seat, gold] : m_world->tuning().seatPrices)
        costForLockPlayerSeat += (costForLockPlayerSeat.empty() ? "" : "|") + std::to_string(seat) + "-" + std::to_string(gold);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string text;
    } cases[] = {
        {"no gold", [this] { editClub([](standin::World::Club& c) { c.gold = 0; }); }, "金币不足 "},
        {"every seat bought", [this] { editClub([](standin::World::Club& c) { c.lockedSeats = 0; }); }, "已经达到最大数量位置 "},
        {"busy", [this] { scriptGame("abv", standin::Reply::failure("abv", 2)); }, "网络繁忙,请您重试... "},
        {"busy 1", [this] { scriptGame("abv", standin::Reply::failure("abv", 1)); }, "网络繁忙,请您重试... "},
        {"other", [this] { scriptGame("abv", standin::Reply::failure("abv", 9)); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts from a full bench, two locked seats and 1000 gold, because the row
        // before may have changed the gold or the locked seats.
        editClub([](standin::World::Club& k) {
            k.benchSeats = static_cast<int>(k.roster.size()) - 5;
            k.lockedSeats = 2;
            k.gold = 1000;
        });
        tibuweiNum = club().benchSeats;
        lockPlayerNum = 2;
        open();
        ASSERT_TRUE(TestHost::tapNode(tile(0)->useMenuItem()));
        TestHost::advanceSeconds(1.05);
        // The refusal is arranged after the prompt is up, so the client's own checks have passed
        // and the server's answer is what gets tested.
        c.arrange();
        ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("sureMenu", TestHost::findAllOfKind<MessageBuy>().at(0))));
        TestHost::advanceFrames(frames(0.15));
        EXPECT_EQ(messages(), c.text.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.text});
        // The reply handler has to stop for the silent code 9 too, or it would keep running on a
        // page with nothing to wait for.
        EXPECT_FALSE(page()->isScheduled(ENG_SCHEDULE(CCardProp::resolveReplies)));
    }
    // No reply at all: the busy text, the indicator down, and the page can still be closed.
    editClub([](standin::World::Club& k) { k.benchSeats = static_cast<int>(k.roster.size()) - 5; });
    lockPlayerNum = 2;
    open();
    ASSERT_TRUE(TestHost::tapNode(tile(0)->useMenuItem()));
    TestHost::advanceSeconds(1.05);
    scriptGame("abv", standin::Reply::none());
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("sureMenu", TestHost::findAllOfKind<MessageBuy>().at(0))));
    TestHost::advanceFrames(frames(0.15));
    EXPECT_EQ(messages(), (std::vector<std::string>{"网络繁忙,请您重试... "}));
    for (LoadingBarSystem* busy : TestHost::findAllOfKind<LoadingBarSystem>()) EXPECT_FALSE(busy->isShown());
    tapOk();
    ASSERT_TRUE(TestHost::tapNamed("back"));
    EXPECT_EQ(page(), nullptr);

    // The client knows no seat is left: a notice, and the use buttons come back.
    lockPlayerNum = 0;
    open();
    ASSERT_TRUE(TestHost::tapNode(tile(0)->useMenuItem()));
    TestHost::advanceSeconds(1.05);
    EXPECT_TRUE(TestHost::findAllOfKind<MessageBuy>().empty());
    auto boxes = TestHost::findAllOfKind<MyMessageBox>();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->getKind(), 4);
    EXPECT_EQ(boxes[0]->getMessageText(), "已经没有替补位了！ ");
    // Enabled at once here, before the box is answered, unlike after a successful use.
    EXPECT_TRUE(tile(0)->useMenuItem()->isEnabled());
    EXPECT_TRUE(sent("abv").empty());

    // A price that is no positive number offers no seat: the same notice, no purchase.
    for (const std::string costs : {"N--5", "N-0", "N-x", "N-5-5"}) {
        SCOPED_TRACE(costs);
        for (MyMessageBox* b : TestHost::findAllOfKind<MyMessageBox>()) b->removeFromParent();
        ASSERT_TRUE(TestHost::tapNamed("back"));
        // With locked seats left, the price is the one reason for the notice.
        lockPlayerNum = 2;
        // substr(1) drops the N and the real seat number takes its place: with three seats held,
        // N--5 becomes 4--5, a price of -5, and N-5-5 becomes 4-5-5, which has one part too many.
        costForLockPlayerSeat = std::to_string(tibuweiNum + 1) + costs.substr(1);
        open();
        ASSERT_TRUE(TestHost::tapNode(tile(0)->useMenuItem()));
        TestHost::advanceSeconds(1.05);
        EXPECT_TRUE(TestHost::findAllOfKind<MessageBuy>().empty());
        boxes = TestHost::findAllOfKind<MyMessageBox>();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0]->getMessageText(), "已经没有替补位了！ ");
        EXPECT_TRUE(sent("abv").empty());
    }
}

// Selections are kept by the page across tabs, page turns and rebuilt tiles. The sale request
// lists the player cards in the order chosen and then the coach cards.
TEST_F(CardPropTest, SaleModeSelectsUpToTenAndSellsThemInSelectionOrder) {
    giveCards(4);  // twelve player cards, two pages
    CCardProp* p = open();
    ASSERT_EQ(p->playerCards().size(), 12u);
    // Leaves the first page, so that the return to it in sale mode can be seen.
    swipe(-121);
    ASSERT_EQ(p->page(), 1);
    ASSERT_TRUE(TestHost::tapNamed("selectSellPlayerButton"));
    // Sale mode opens the tab again at its first page, every tile with its select box.
    EXPECT_TRUE(p->saleMode());
    EXPECT_EQ(p->page(), 0);
    EXPECT_EQ(p->tiles()->count(), 6u);
    EXPECT_FALSE(TestHost::isShown(tile(0)->useMenuItem()));
    EXPECT_EQ(TestHost::textOf(TestHost::findByName("gongzi", tile(0))), "价格: " + p->playerCards()[0].price);
    auto tapTile = [](size_t i) { TestHost::tap(TestHost::screenCentre(tile(i)->getBackGroundSprite())); };

    ASSERT_TRUE(TestHost::tapNamed("coachButton"));
    EXPECT_FALSE(shown("selectSellPlayerButton"));
    EXPECT_TRUE(shown("sellButton"));
    EXPECT_TRUE(shown("selctNumLabel"));
    EXPECT_TRUE(shown("coin"));
    EXPECT_FALSE(shown("holdcard"));
    EXPECT_EQ(text("selctNum"), "0");
    // In sale mode the same label counts the chosen cards and moves to the place of "pagenull".
    EXPECT_EQ(TestHost::findByName("selctNum")->getPosition(), TestHost::findByName("pagenull")->getPosition());
    EXPECT_EQ(TestHost::textOf(TestHost::findByName("gongzi", tile(0))), "价格: " + p->coachCards()[0].price);
    EXPECT_TRUE(TestHost::isShown(TestHost::findByName("selectButton", tile(0))));

    std::vector<std::string> order;
    int total = 0;
    tapTile(1);  // a coach card first: still sold after the player cards
    order.push_back(p->coachCards()[1].id);
    total += std::stoi(p->coachCards()[1].price);
    ASSERT_TRUE(TestHost::tapNamed("playerbutton"));
    EXPECT_EQ(text("selctNum"), "1");  // the counter, not the page, in sale mode
    for (size_t i : {3, 0, 5, 1, 2, 4}) {
        tapTile(i);
        total += std::stoi(tile(i)->getPlayerCardInfo().price);
    }
    std::vector<std::string> players;
    for (size_t i : {3, 0, 5, 1, 2, 4}) players.push_back(p->playerCards()[i].id);
    EXPECT_EQ(text("selctNum"), "7");
    EXPECT_EQ(text("coinNum"), std::to_string(total));
    // Unselect and select again: counted once.
    tapTile(3);
    EXPECT_FALSE(tile(3)->getIsSelected());
    EXPECT_EQ(text("selctNum"), "6");
    tapTile(3);
    // Tile 3 was chosen first; chosen again, it goes to the end. The order 3 0 5 1 2 4 becomes 0 5
    // 1 2 4 3.
    players.erase(players.begin());
    players.push_back(p->playerCards()[3].id);
    EXPECT_EQ(text("coinNum"), std::to_string(total));
    swipe(-121);
    // On the second page tile i is card 6 + i. Three more make 1 + 6 + 3 = 10, the limit.
    for (size_t i : {0, 1, 2}) {
        tapTile(i);
        players.push_back(p->playerCards()[6 + i].id);
        total += std::stoi(tile(i)->getPlayerCardInfo().price);
    }
    EXPECT_EQ(p->selectionCount(), 10);
    tapTile(3);  // the eleventh
    EXPECT_EQ(messages(), (std::vector<std::string>{"选中不得超过10人!"}));
    // The refused tile must not keep its tick, or the picture and the count would differ.
    EXPECT_FALSE(tile(3)->getIsSelected());
    tapOk();
    // Back to page 1: the chosen cards are ticked again.
    swipe(121);
    // The swipe built new tiles, so the ticks have to be set from the page's own selection.
    for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(tile(i)->getIsSelected()) << i;

    const int silver = club().silver;
    const size_t bag = club().bag.size();
    ASSERT_TRUE(TestHost::tapNamed("sellButton"));
    auto sep = sent("sep");
    ASSERT_EQ(sep.size(), 1u);
    EXPECT_EQ(keysOf(sep[0]), (std::vector<std::string>{"k", "c", "uk", "rk", "sin", "ln"}));
    std::string rk;
    // Ids are joined by "|", with the coach card last although it was chosen first.
    for (const auto& id : players) rk += (rk.empty() ? "" : "|") + id;
    rk += "|" + order[0];
    EXPECT_EQ(sep[0].text("rk"), rk);
    TestHost::advanceFrames(frames(0.15));
    EXPECT_EQ(messages(), (std::vector<std::string>{"恭喜您出售成功!"}));
    EXPECT_EQ(club().silver, silver + total);
    EXPECT_EQ(club().bag.size(), bag - 10);
    // Nine of twelve player cards and one of two coach cards are gone; the selection is empty
    // again but sale mode stays on.
    EXPECT_EQ(p->playerCards().size(), 3u);
    EXPECT_EQ(p->coachCards().size(), 1u);
    EXPECT_EQ(text("selctNum"), "0");
    EXPECT_EQ(text("coinNum"), "0");
    EXPECT_TRUE(p->saleMode());
    EXPECT_EQ(mm_isMatch, 0);
    EXPECT_EQ(p->tiles()->count(), 3u);
    // The main city's next refresh shows the silver the world now has.
    tapOk();

    // Selling the last coach card empties the coach tab.
    ASSERT_TRUE(TestHost::tapNamed("coachButton"));
    tapTile(0);
    ASSERT_TRUE(TestHost::tapNamed("sellButton"));
    TestHost::advanceFrames(frames(0.15));
    EXPECT_TRUE(shown("haveno"));
    EXPECT_EQ(text("haveno"), "您还未获得任何教练!");
    EXPECT_EQ(p->tiles()->count(), 0u);
    // With nothing selected the button sends nothing.
    const size_t sales = sent("sep").size();
    // The box from the sale before is still up and has to be answered before the button is tapped.
    tapOk();
    ASSERT_TRUE(TestHost::tapNamed("sellButton"));
    TestHost::advanceFrames(2);
    EXPECT_EQ(sent("sep").size(), sales);
}

// Between a tap and a page turn lies a band where a drag does nothing: 100 still taps, 110 does
// neither, and 121 turns the page in the swipe test.
TEST_F(CardPropTest, ATapAllowsLittleSidewaysTravel) {
    CCardProp* p = open();
    ASSERT_TRUE(TestHost::tapNamed("selectSellPlayerButton"));
    const eng::Point at = TestHost::screenCentre(tile(1)->getBackGroundSprite());
    TestHost::drag(at, eng::Point(at.x - 110, at.y), 4);  // neither a tap nor a page turn
    TestHost::advanceFrames(frames(1.0));
    EXPECT_EQ(p->selectionCount(), 0);
    EXPECT_EQ(p->page(), 0);
    TestHost::drag(at, eng::Point(at.x - 100, at.y), 4);  // still a tap
    EXPECT_EQ(p->selectionCount(), 1);
    // At the bound itself, 106.67: 106 taps, 107 does not.
    const eng::Point whole(std::floor(at.x), std::floor(at.y));
    // Rounded-down coordinates keep the travel at exactly 107, free of fractions from the sprite's
    // centre.
    TestHost::drag(whole, eng::Point(whole.x - 107, whole.y), 4);
    TestHost::advanceFrames(frames(1.0));
    EXPECT_EQ(p->selectionCount(), 1);
    TestHost::drag(whole, eng::Point(whole.x + 106, whole.y), 4);
    EXPECT_EQ(p->selectionCount(), 0) << "the second tap unselects";
}

// Step 3 leaves the player one action, using the first card. The use sends nwm with step 4, its
// reply moves the step on, OK brings up a panel, a tap closes it, and the back button then leads
// to the lineup.
TEST_F(CardPropTest, TutorialStepsThreeAndFourLeadBackToTheLineup) {
    beginnerGuideFlag = 3;
    // The world's step is set with the client's, because the check after nwm reads the world's
    // too.
    editClub([](standin::World::Club& c) { c.tutorialStep = 3; });
    Opener lineup;
    CCardProp* p = openAsLineup(&lineup);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->tutorialNode(), nullptr);
    eng::Node* arrow1 = TestHost::findByName("arrow1");
    EXPECT_EQ(p->tutorialNode()->getPosition(), eng::Point(arrow1->getPosition().x + 10, arrow1->getPosition().y + 100));
    EXPECT_EQ(p->tutorialNode()->getZOrder(), 9);
    EXPECT_EQ(arrow1->getZOrder(), 9);
    EXPECT_FALSE(arrow1->isVisible());
    for (const char* b : {"back", "selectSellPlayerButton", "coachButton"}) EXPECT_FALSE(item(b)->isEnabled()) << b;
    EXPECT_TRUE(tile(0)->useMenuItem()->isEnabled());
    // The first tile stays usable; the rest are locked so that the tutorial cannot branch.
    for (size_t i = 1; i < p->tiles()->count(); ++i) EXPECT_FALSE(tile(i)->useMenuItem()->isEnabled()) << i;
    swipe(-200);
    EXPECT_EQ(p->page(), 0);
    TestHost::pressBack();  // before step 7 the back key does nothing
    ASSERT_EQ(page(), p);

    const std::string name = p->playerCards()[0].name;
    ASSERT_TRUE(TestHost::tapNode(tile(0)->useMenuItem()));
    TestHost::advanceSeconds(1.05);
    EXPECT_EQ(p->tutorialNode(), nullptr);
    auto nwm = sent("nwm");
    ASSERT_EQ(nwm.size(), 1u);
    EXPECT_EQ(keysOf(nwm[0]), (std::vector<std::string>{"k", "c", "nh", "uk", "sin", "ln"}));
    EXPECT_EQ(nwm[0].text("nh"), "4");
    EXPECT_EQ(messages(), (std::vector<std::string>{"球员 " + name + " 已进入替补席! "}));
    // The tiles are not rebuilt at this step; the step's reply is read.
    EXPECT_EQ(p->tiles()->count(), 6u);
    TestHost::advanceFrames(frames(0.15));
    // The client's step changes when the reply is read, not when nwm is sent; a refused nwm leaves
    // it at 3, as the failure table below shows.
    EXPECT_EQ(beginnerGuideFlag, 4);
    EXPECT_EQ(club().tutorialStep, 4);

    tapOk();
    ASSERT_TRUE(p->panelUp());
    eng::Node* panel = p->tutorialNode();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getPosition(), eng::Point(480, 320));
    EXPECT_EQ(panel->getZOrder(), 18);
    EXPECT_EQ(TestHost::textOf(panel->getChildByTag(1)), "球员" + name + "已进入替补席 \n 让我们将他安排上场吧! ");
    EXPECT_TRUE(item("back")->isEnabled());

    TestHost::tap(eng::Point(300, 300));  // anywhere
    // The flag drops with the tap, while the panel needs its exit animation to vanish.
    EXPECT_FALSE(p->panelUp());
    TestHost::advanceFrames(frames(0.5));
    EXPECT_FALSE(panel->isVisible());  // its "exit" ran
    eng::Node* arrow2 = TestHost::findByName("arrow2");
    ASSERT_NE(p->tutorialNode(), nullptr);
    EXPECT_NE(p->tutorialNode(), panel);
    EXPECT_EQ(p->tutorialNode()->getPosition(), eng::Point(arrow2->getPosition().x - 5, arrow2->getPosition().y + 70));
    // Now the first tile is locked as well, which leaves the back button as the way on.
    for (eng::Ref* r : *p->tiles()) EXPECT_FALSE(static_cast<CCardPropSub*>(r)->useMenuItem()->isEnabled());
    ASSERT_TRUE(TestHost::tapNamed("back"));
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(lineup.finished, 1);
}

// At step 3 the page puts its own text in place of the refusal and treats the failure as fatal: no
// step is reported, and OK ends the director.
TEST_F(CardPropTest, ACardUseFailingAtStepThreeEndsTheGame) {
    beginnerGuideFlag = 3;
    Opener lineup;
    CCardProp* p = openAsLineup(&lineup);
    scriptGame("upr", standin::Reply::failure("upr", 3));
    ASSERT_TRUE(TestHost::tapNode(tile(0)->useMenuItem()));
    TestHost::advanceSeconds(1.05);
    EXPECT_EQ(p->tutorialNode(), nullptr);
    EXPECT_EQ(messages(), (std::vector<std::string>{" 您的网络已中断，请重新登陆!  "}));
    EXPECT_TRUE(sent("nwm").empty());
    tapOk();
    EXPECT_TRUE(eng::Director::shared()->isEnded());
}

// The same failure has slightly different text for each command, down to the blanks, so the table
// compares the full strings. An empty text means that no box for the failure may appear.
TEST_F(CardPropTest, FailureAndNoticeTexts) {
    struct Case {
        const char* command;
        standin::Reply reply;
        std::string text;
    } cases[] = {
        {"upp", standin::Reply::failure("upp", 1), "网络繁忙,请您重试... "},
        {"upp", standin::Reply::failure("upp", 2), "网络繁忙,请您重试... "},
        {"upp", standin::Reply::failure("upp", 3), ""},
        {"upp", standin::Reply::notice("perr"), "网络繁忙,请重试! "},
        {"upp", standin::Reply::notice("restart"), "服务器已重新启动,即将退到登录界面,本次通信失败 ! "},
        {"upp", standin::Reply::notice("tonly"), " 您的账号已在别的地点登陆! "},
        {"upp", standin::Reply::notice("elsewhere"), ""},
        {"sep", standin::Reply::failure("sep", 2), "网络繁忙,请您重试..."},
        {"sep", standin::Reply::failure("sep", 1), ""},
        {"nwm", standin::Reply::failure("nwm", 2), "  网络繁忙,请您重试...  "},
        {"nwm", standin::Reply::failure("nwm", 3), ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.reply.bytes());
        const std::string command = c.command;
        // nwm belongs to the tutorial's card use, so its rows start at step 3; step 20 keeps the
        // guide out of the others.
        beginnerGuideFlag = command == "nwm" ? 3 : 20;
        // Enough seats for the use to succeed, because nwm follows a successful use.
        editClub([](standin::World::Club& k) { k.benchSeats = 20; });
        scriptGame(c.command, c.reply);
        Opener lineup;
        CCardProp* p = command == "nwm" ? openAsLineup(&lineup) : open();
        if (command == "sep") {
            ASSERT_TRUE(TestHost::tapNamed("selectSellPlayerButton"));
            TestHost::tap(TestHost::screenCentre(tile(0)->getBackGroundSprite()));
            ASSERT_TRUE(TestHost::tapNamed("sellButton"));
            TestHost::advanceFrames(frames(0.15));
            EXPECT_EQ(p->playerCards().size(), 8u);  // nothing sold
        } else if (command == "nwm") {
            ASSERT_TRUE(TestHost::tapNode(tile(0)->useMenuItem()));
            TestHost::advanceSeconds(1.2);
            EXPECT_EQ(beginnerGuideFlag, 3);
            // The entered-bench box first, then the failure's.
            auto m = messages();
            // Finds the success box by its first word and removes it, which leaves the failure's
            // box, if there is one, to compare.
            auto bench = std::find_if(m.begin(), m.end(), [](const std::string& t) { return t.rfind("球员 ", 0) == 0; });
            ASSERT_NE(bench, m.end()) << gametest::joined(m) << " / " << gametest::joined(eng::TestHost::logLines());
            m.erase(bench);
            EXPECT_EQ(m, c.text.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.text});
            // These rows run without a main city, so the checks after the branches do not fit
            // them.
            continue;
        } else {
            EXPECT_TRUE(p->playerCards().empty());
        }
        EXPECT_EQ(messages(), c.text.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.text});
        // No scene change on the notices.
        EXPECT_NE(logintest::running<MainCityLayer>(), nullptr);
    }
}

// A broken reply must leave a page that can be closed, whatever it holds. Entries with a wrong
// type or without a usable key, id or count add nothing; a count may be a number or a string.
TEST_F(CardPropTest, BrokenReplies) {
    // A count of 100000000 is cut to kMaxRepeat, and -5 counts as none, so the row expects
    // kMaxRepeat entries in all.
    const std::string many = std::string("[{\"c\":\"upp\",\"n\":[{\"pk\":\"kp0001\",\"id\":\"1\",\"c\":\"100000000\"},") +
                             "{\"pk\":\"kp0002\",\"id\":\"2\",\"c\":\"-5\"}]}]";
    struct Case {
        standin::Reply reply;
        size_t entries;
    } cases[] = {
        {standin::Reply::text("not json"), 0},
        {standin::Reply::text("[{\"c\":\"upp\"}]"), 0},
        {standin::Reply::text("[{\"c\":\"upp\",\"n\":{}}]"), 0},
        {standin::Reply::text("[{\"c\":\"upp\",\"n\":[1,\"x\",[],null]}]"), 0},
        {standin::Reply::text("[{\"c\":\"upp\",\"n\":[{\"pk\":7,\"id\":[],\"c\":{}}]}]"), 0},
        {standin::Reply::text("[{\"c\":\"upp\",\"n\":[{\"pk\":\"kp0001\",\"id\":\"1\",\"c\":1}]}]"), 1},
        {standin::Reply::text(many), static_cast<size_t>(cardpages::kMaxRepeat)},
        {standin::Reply::text("[{\"c\":\"upp\",\"n\":[{\"pk\":\"kp0001\"}]}]"), 0},
        {standin::Reply::text("[{\"c\":\"uppf\"}]"), 0},
        {standin::Reply::text("[{\"c\":\"uppf\",\"p\":\"m\"}]"), 0},
        {standin::Reply::text("{}"), 0},
        {standin::Reply::text("[]"), 0},
        {standin::Reply::exact("\r\n"), 0},
        {standin::Reply::none(), 0},
        {standin::Reply::text("[{\"c\":\"sep\",\"p\":{}},{\"c\":\"abv\",\"p\":{\"ubv\":\"x\"}},{\"c\":\"nwm\",\"p\":[]}]"), 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.reply.bytes());
        scriptGame("upp", c.reply);
        CCardProp* p = open();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->entryList()->count(), c.entries);
        EXPECT_LE(p->tiles()->count(), 6u);
        EXPECT_FALSE(p->tiles()->count() == 0 && !shown("haveno") && c.entries > 0);
        // The page still closes (once any box it showed is answered).
        while (!TestHost::findAllOfKind<MyMessageBox>().empty()) tapOk();
        ASSERT_TRUE(TestHost::tapNamed("back"));
        EXPECT_EQ(page(), nullptr);
        expectNoFaultLinesThenClear();
    }
    // A bag far larger than a reply should hold is cut at the entry cap.
    for (int i = 0; i < 30; ++i) m_world->giveCard(m_account, "dj0001");
    std::string big = "[{\"c\":\"upp\",\"n\":[";
    for (int i = 0; i < 30; ++i) big += std::string(i ? "," : "") + "{\"pk\":\"dj0001\",\"id\":\"" + std::to_string(i) + "\",\"c\":\"100\"}";
    scriptGame("upp", standin::Reply::text(big + "]}]"));
    CCardProp* bag = open();
    EXPECT_EQ(bag->entryList()->count(), cardpages::kMaxEntries);
    // The cap counts cards, not repeats: all thirty cards are there, in reply order.
    std::set<std::string> ids;
    // The set drops any repeats, so 30 ids mean that each card came through, down to the last, 29.
    for (const sExpCard& c : bag->coachCards()) ids.insert(c.id);
    EXPECT_EQ(ids.size(), 30u);
    EXPECT_EQ(ids.count("29"), 1u);
}

TEST_F(CardPropTest, ClosingFromTheMainCityRestartsItsTimer) {
    CCardProp* p = open();
    Opener opener;
    p->m_pDelegate = &opener;  // assigned, but without changeDelegateData it is not told
    // Marks where the new notifications begin: index posted is the first one sent by the closing.
    const size_t posted = TestHost::notificationsPosted().size();
    ASSERT_TRUE(TestHost::tapNamed("back"));
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(opener.finished, 0);
    EXPECT_FALSE(global_bIsFirstLayerOpen);
    EXPECT_EQ(TestHost::effectsPlayed().back(), ScreenLayer::kClickSound);
    auto notes = TestHost::notificationsPosted();
    ASSERT_GT(notes.size(), posted);
    EXPECT_EQ(notes[posted], ScreenLayer::kTimerRestartNotification);
    EXPECT_TRUE(m_city->refreshEnabled());
    // From step 7 on the back key closes it too.
    open();
    TestHost::pressBack();
    EXPECT_EQ(page(), nullptr);
}

TEST_F(CardPropTest, OpenedAsTheLineupOpensItTellsTheLineupAndNotTheTimer) {
    // Set for this test and cleared on the last line, because the global outlives the page.
    global_bIsZhanRongLayerOpen = true;
    Opener opener;
    CCardProp* p = openAsLineup(&opener);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(shown("selectSellPlayerButton"));
    EXPECT_EQ(p->playerCards().size(), 8u);
    const size_t posted = TestHost::notificationsPosted().size();
    ASSERT_TRUE(TestHost::tapNamed("back"));
    EXPECT_EQ(opener.finished, 1);
    EXPECT_EQ(TestHost::notificationsPosted().size(), posted);
    global_bIsZhanRongLayerOpen = false;
}
