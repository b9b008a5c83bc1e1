// The black market against the stand-in game server, opened by the main city's button: the
// five goods routed by type, the sold marks, the refresh captions and the paid refresh's
// charge, buying at the price and below it, the countdown on the virtual clock, the purchase
// box and the new-item flags, the failures and notices, and the world's own market.
#include "ArenaFixture.h"
#include "Clock.h"
#include "DarkMarket/DarkMarket.h"
#include "LoadingBarSystem.h"
#include "MainCityPages.h"

namespace {

using standin::Json;
using standin::Reply;

// The Part's worked list: two player cards, an experience card (coach2), two pieces of
// equipment, the second with an attribute.
struct List {
    // Five parallel lists follow, "|" between entries, and entry i of each describes the same
    // good. Here entry 2 is key dj0002, type 21, currency 2, price 300 and the text "coach2-1200".
    std::string js = "3661", mc = "2", sx = "50", ig = "0";
    std::string sk = "kp0004|dj0002|kp0010|zb1001|zb2002";
    // In this list 24 marks a player card, 21 an experience card and 22 a piece of equipment. The
    // type, not the position, decides which slot a good fills, so a changed sk needs a matching
    // st.
    std::string st = "24|21|24|22|22";
    // 2 charges gold and 1 charges silver, at the price in the same position of cc.
    std::string ct = "2|2|1|1|2";
    std::string cc = "100|300|5000|800|60";
    // What an entry holds depends on its type: a player's power, an experience card's picture and
    // amount joined by "-", or an equipment's power with an optional attribute and percentage.
    std::string jyk = "3650|coach2-1200|4120|120|120-投篮-5";
    // Every value goes out as a string, the figures too. Tests that need missing keys or other
    // JSON types build their Json by hand instead.
    Json payload() const {
        return Json{{"js", js}, {"mc", mc}, {"sx", sx}, {"ig", ig}, {"sk", sk},
                    {"st", st}, {"ct", ct}, {"cc", cc}, {"jyk", jyk}};
    }
};

// Holds the steps the tests share: script a reply, tap, then read the page's nodes by name. The
// lookups are limited to m_page, so a node of the same name in the city underneath cannot answer
// for it.
class DarkMarketTest : public ArenaTest {
protected:
    // The page from the city's button with `first` as its "ubm" reply (the world's own when
    // unset), after its first request.
    DarkMarket* open(std::optional<List> first = List{}) {
        // The reply must be scripted before the page opens, because the page sends its list
        // request by itself. An empty optional leaves an earlier script of the test, or the world,
        // to answer.
        if (first) scriptGame("ubm", Reply::element("ubm", first->payload()));
        // 0.3 s is longer than the 0.1 s the page waits before it asks, so the first list has been
        // handled by the time this returns.
        DarkMarket* page = citytest::openFromCity<DarkMarket>(*m_game, "middleMenu3", 0.3);
        m_page = page;
        return page;
    }
    // The reply's element carries the same command as the request. The tests where the two differ
    // call scriptGame directly.
    void reply(const std::string& c, const List& l) { scriptGame(c, Reply::element(c, l.payload())); }
    // A refresh tapped with `l` as its reply.
    void refreshWith(const List& l) {
        // Every call scripts one reply, even if the page then refuses to send. A test that expects
        // a refusal has to clear the "rub" script afterwards, or the unused reply would wait for
        // the next refresh.
        reply("rub", l);
        ASSERT_TRUE(tapIn(m_page, "DarkRefreshBtn"));
    }
    std::string text(const std::string& name) const { return pagetest::text(name, m_page); }
    bool shown(const std::string& name) const { return pagetest::shown(name, m_page); }
    std::string frame(const std::string& name) const { return frameOf(m_page, name); }
    eng::Color3B colour(const std::string& name) const {
        // A missing label yields the colour (1, 2, 3), which no test expects, so the comparison
        // fails with a message instead of a null pointer being followed.
        auto* l = dynamic_cast<eng::LabelTTF*>(eng::TestHost::findByName(name, m_page));
        return l ? l->getColor() : eng::Color3B(1, 2, 3);
    }
    bool buttonEnabled(const std::string& name) const { return enabled(m_page, name); }
    bool busyShown() const { return !eng::TestHost::findAllOfKind<LoadingBarSystem>(m_page).empty(); }

    // Borrowed from the scene, not owned. It has to be replaced or set to null once the page is
    // removed.
    DarkMarket* m_page = nullptr;
};

// In slot order: index i goes with character i of "ig" and entry i of the lists, and a purchase
// sends i + 1 as its "pid".
const char* const kBuyButtons[] = {"DarkPlayer1Buybtn", "DarkTrainerBuyBtn", "DarkPlayer2Buybtn", "DarkEquip1BuyBtn",
                                   "DarkEquip2BuyBtn"};

// Goes through the city by hand instead of calling open(), which would run past the short wait
// that is examined here.
TEST_F(DarkMarketTest, OpensFromTheCityAndAsksForTheListAfterItsBusyIndicator) {
    scriptGame("ubm", Reply::element("ubm", List{}.payload()));
    MainCityLayer* city = citytest::openCity(*m_game);
    ASSERT_NE(city, nullptr);
    // Set before the tap, because the page's money labels are compared right after it, before the
    // test advances any frame.
    global_GoldCoins = "321";
    global_SilverCoins = "6543";
    ASSERT_TRUE(eng::TestHost::tapNamed("middleMenu3"));
    auto pages = eng::TestHost::findAllOfKind<DarkMarket>();
    ASSERT_EQ(pages.size(), 1u);
    m_page = pages[0];
    EXPECT_TRUE(citytest::pagesOver(nullptr).size() == 1u);
    EXPECT_EQ(m_page->getZOrder(), 9);
    EXPECT_TRUE(global_bIsFirstLayerOpen);
    EXPECT_EQ(text("DarkUserGoldLabel"), "321");
    EXPECT_EQ(text("DarkUserSilverLabel"), "6543");
    // At 60 frames a second, 3 frames are 0.05 s, still short of the 0.1 s wait. The 4 frames
    // added below make 7, about 0.117 s, just past it.
    eng::TestHost::advanceFrames(3);
    EXPECT_TRUE(sent("ubm").empty()) << "the list is asked for 0.1 s after loading";
    EXPECT_TRUE(busyShown());
    eng::TestHost::advanceFrames(4);
    auto ubm = sent("ubm");
    ASSERT_EQ(ubm.size(), 1u);
    EXPECT_EQ(keysOf(ubm[0]), (std::vector<std::string>{"k", "c", "uk", "sin", "ln"}));
    EXPECT_EQ(ubm[0].text("k"), "ml");
    EXPECT_FALSE(busyShown());
    // A further second shows that the request was a single delayed call and not a repeating one.
    eng::TestHost::advanceSeconds(1);
    EXPECT_EQ(sent("ubm").size(), 1u) << "one list request only";
    expectNoFaultLinesThenClear();
}

TEST_F(DarkMarketTest, TheGoodsAreRoutedByTypeWithTheirGradesPricesAndExtras) {
    ASSERT_NE(open(), nullptr);
    // Player1: kp0004 刘健亮, band 1, four stars, player qy0004 (SF).
    EXPECT_EQ(text("Player1NameLabel"), "刘健亮");
    EXPECT_EQ(colour("Player1NameLabel"), eng::Color3B(102, 102, 102));
    EXPECT_EQ(frame("Player1LightSpr"), "public_sportsman_white_80.png");
    EXPECT_EQ(frame("Player1PositionSpr"), "public_position_b_purple.png");
    EXPECT_EQ(frame("Player1HeadSpr"), "head_qy0004.png");
    EXPECT_EQ(text("Player1PositionLabel"), "SF");
    EXPECT_EQ(text("Player1PowerLabel"), "3650");
    EXPECT_EQ(text("BuyPlayer1NeedLabel"), "100");
    EXPECT_EQ(frame("DarkPlayer1CostSpr"), "public_gold.png");
    // Trainer: coach2, 1200 experience.
    EXPECT_EQ(text("TrainerNameLabel"), " 二星经验卡 ");
    EXPECT_EQ(colour("TrainerNameLabel"), eng::Color3B(49, 148, 0));
    // "coach2-1200" is cut at the dash: the first piece names the picture, the second becomes the
    // experience text "+1200".
    EXPECT_EQ(frame("TrainerHeadSpr"), "coach2.png");
    EXPECT_EQ(frame("TrainerLightSpr"), "public_sportsman_green_80.png");
    EXPECT_EQ(frame("TrainerPositionSpr"), "public_position_b_green.png");
    EXPECT_EQ(text("TrainerExperienceLabel"), "+1200");
    EXPECT_EQ(text("BuyTrainerNeedLabel"), "300");
    EXPECT_EQ(frame("DarkTrainerCostSpr"), "public_gold.png");
    // Player2: kp0010 吴宇辉, band 2, five stars, qy0010; silver.
    EXPECT_EQ(text("Player2NameLabel"), "吴宇辉");
    EXPECT_EQ(colour("Player2NameLabel"), eng::Color3B(49, 148, 0));
    EXPECT_EQ(frame("Player2LightSpr"), "public_sportsman_green_80.png");
    EXPECT_EQ(frame("Player2PositionSpr"), "public_position_b_yellow.png");
    EXPECT_EQ(frame("Player2HeadSpr"), "head_qy0010.png");
    EXPECT_EQ(text("Player2PowerLabel"), "4120");
    EXPECT_EQ(text("BuyPlayer2NeedLabel"), "5000");
    EXPECT_EQ(frame("DarkPlayer2CostSpr"), "public_silver.png");
    // Stars 2..n shown.
    struct Stars {
        const char* slot;
        int n;
    } stars[] = {{"Player1", 4}, {"Trainer", 2}, {"Player2", 5}};
    // Star 1 is left out because the check starts at the second. For Player1 with n = 4, stars 2,
    // 3 and 4 must be shown and star 5 hidden, so stars left visible by mistake are caught too.
    for (const Stars& s : stars)
        for (int k = 2; k <= 5; ++k)
            EXPECT_EQ(shown(std::string(s.slot) + "Star" + std::to_string(k) + "Spr"), k <= s.n) << s.slot << k;
    // Equip1: one piece; Equip2: three pieces.
    EXPECT_EQ(text("Equip1NameLabel"), "普通头带");
    EXPECT_EQ(colour("Equip1NameLabel"), eng::Color3B(102, 102, 102));
    EXPECT_EQ(frame("Equip1OfSpr"), "zb1001.png");
    EXPECT_EQ(text("Equip1PowerLabel"), "+120");
    for (const char* n : {"Equip1ExtraNameLabel", "Equip1ExtraLabel", "Equip1ExtraSpr"}) EXPECT_FALSE(shown(n)) << n;
    EXPECT_EQ(text("BuyEquip1NeedLabel"), "800");
    EXPECT_EQ(frame("DarkEquip1CostSpr"), "public_silver.png");
    EXPECT_EQ(text("Equip2NameLabel"), "精良球衣");
    EXPECT_EQ(colour("Equip2NameLabel"), eng::Color3B(49, 148, 0));
    EXPECT_EQ(text("Equip2PowerLabel"), "+120");
    // The third list piece "120-投篮-5" gives the power, the attribute, to which "战力" is added for
    // the caption, and the percentage.
    EXPECT_EQ(text("Equip2ExtraNameLabel"), "投篮战力");
    EXPECT_EQ(text("Equip2ExtraLabel"), "+5%");
    for (const char* n : {"Equip2ExtraNameLabel", "Equip2ExtraLabel", "Equip2ExtraSpr"}) EXPECT_TRUE(shown(n)) << n;
    EXPECT_EQ(frame("DarkEquip2CostSpr"), "public_gold.png");
    expectNoFaultLinesThenClear();
}

// Each kind with two slots has its own toggle, which turns with every good of that kind. The slot
// therefore depends on how many of the kind came before, not on the position in the list.
TEST_F(DarkMarketTest, BothTogglesAlternateTheSlotsWhateverTheEntryOrder) {
    List l;
    // Equipment first, then the players: the first of each kind still fills slot 1.
    l.sk = "zb2002|kp0010|dj0003|zb1001|kp0004";
    // st and jyk are reordered together with sk, since they are read by position. ct and cc keep
    // their default order, as no price is checked here.
    l.st = "22|24|21|22|24";
    l.jyk = "7|4120|coach3-800|9|3650";
    ASSERT_NE(open(l), nullptr);
    EXPECT_EQ(text("Equip1NameLabel"), "精良球衣");
    EXPECT_EQ(text("Equip1PowerLabel"), "+7");
    EXPECT_EQ(text("Equip2NameLabel"), "普通头带");
    EXPECT_EQ(text("Player1NameLabel"), "吴宇辉");
    EXPECT_EQ(text("Player2NameLabel"), "刘健亮");
    EXPECT_EQ(text("TrainerNameLabel"), " 三星经验卡 ");
    EXPECT_EQ(colour("TrainerNameLabel"), eng::Color3B(0, 143, 254));
    // An odd list leaves the toggles turned: the next single player goes to Player2.
    List one;
    one.sk = "kp0003";
    one.st = "24";
    one.ct = "2";
    one.cc = "10";
    one.jyk = "111";
    // The opening list had two players, so the player toggle is back at slot 1. The first of these
    // refreshes fills Player1, the second Player2: the toggle carries over from one list to the
    // next.
    refreshWith(one);
    refreshWith(one);
    // The second refresh fills Player2 and leaves Player1 as the first one set it, so both show
    // the same name.
    EXPECT_EQ(text("Player1NameLabel"), "张华");
    EXPECT_EQ(text("Player2NameLabel"), "张华");
    EXPECT_EQ(text("Player2PowerLabel"), "111");
}

TEST_F(DarkMarketTest, SoldMarksDisableTheirButtons) {
    // Only the character '1' marks a good as sold: "22222" leaves all five buttons enabled, and
    // "0", shorter than the list, leaves the goods without a mark buyable. Since the rows run on
    // one page, "0" after "10100" also shows that a new list enables a button again.
    struct Case {
        const char* ig;
        bool enabled[5];
    } cases[] = {
        {"10100", {false, true, false, true, true}},
        {"0", {true, true, true, true, true}},
        {"01011", {true, false, true, false, false}},
        {"00001", {true, true, true, true, false}},
        {"22222", {true, true, true, true, true}},
    };
    ASSERT_NE(open(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ig);
        List l;
        l.ig = c.ig;
        refreshWith(l);
        // Button i is compared with character i of the marks. "01011" must disable the second,
        // fourth and fifth.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(buttonEnabled(kBuyButtons[i]), c.enabled[i]) << kBuyButtons[i];
    }
}

TEST_F(DarkMarketTest, RefreshCaptionsAndThePaidRefreshChargeTheNewReplysPrice) {
    // Must cover the paid steps, since the page compares the local gold with the price before it
    // sends a paid refresh.
    global_GoldCoins = "1000";
    List first;
    first.mc = "2";
    ASSERT_NE(open(first), nullptr);
    EXPECT_EQ(text("DarkRefreshLabel"), "免费刷新(2)") << "the layout's caption stays";
    // Whether a refresh is charged depends on the free count before it, and the amount on the "sx"
    // of the reply. The third step follows a count of 0 and names 70, so 1000 becomes 930. The
    // fourth again follows 0 and names 50, giving 880. The fifth follows a count of 2 and is free.
    struct Step {
        const char* mc;
        const char* sx;
        const char* caption;
        const char* gold;
    } steps[] = {
        {"1", "50", "免费刷新(1)", "1000"},
        {"0", "50", "50金币刷新", "1000"},   // the last free refresh
        {"0", "70", "70金币刷新", "930"},    // paid: the price the reply names
        {"2", "50", "70金币刷新", "880"},    // paid too, at 50; the caption of 2 is left as it was
        {"1", "50", "免费刷新(1)", "880"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.mc) + " " + s.sx);
        List l;
        l.mc = s.mc;
        l.sx = s.sx;
        refreshWith(l);
        // Fatal, because the next check reads element 0.
        ASSERT_EQ(sent("rub").size(), 1u);
        EXPECT_EQ(keysOf(sent("rub")[0]), (std::vector<std::string>{"k", "c", "uk", "sin", "ln"}));
        // Clears the sent requests so that the next step again finds exactly one "rub".
        m_game->kit().clearRecords();
        EXPECT_EQ(text("DarkRefreshLabel"), s.caption);
        EXPECT_EQ(global_GoldCoins, s.gold);
        EXPECT_EQ(text("DarkUserGoldLabel"), s.gold);
        EXPECT_TRUE(buttonEnabled("DarkRefreshBtn"));
    }
}

TEST_F(DarkMarketTest, AListCommandTakesItsFreeCountAsThePreviousOneBeforeCharging) {
    // A "ubm" list (whatever request it answers) is its own previous count: no free refresh
    // left means this list was paid for; a "rub" list compares with the count before it.
    global_GoldCoins = "500";
    // A count of 1 makes the two rules give different results. Compared with the count before it,
    // the coming refresh would be free and the gold would stay at 500.
    List first;
    first.mc = "1";
    ASSERT_NE(open(first), nullptr);
    List none;
    none.mc = "0";
    none.sx = "50";
    // A refresh answered under the list's command: the reply's own count of 0 is taken as the
    // previous one, so 50 is charged and 500 becomes 450.
    scriptGame("rub", Reply::element("ubm", none.payload()));
    ASSERT_TRUE(tapIn(m_page, "DarkRefreshBtn"));
    EXPECT_EQ(global_GoldCoins, "450");
}

// The same command and the same count of 0 as in the test above, but as the first list of the
// page. Opening the market must not be taken for a paid refresh.
TEST_F(DarkMarketTest, AFirstListWithNoFreeRefreshChargesNothing) {
    global_GoldCoins = "100";
    List first;
    first.mc = "0";
    first.sx = "50";
    ASSERT_NE(open(first), nullptr);
    EXPECT_EQ(text("DarkRefreshLabel"), "50金币刷新");
    EXPECT_EQ(global_GoldCoins, "100");
}

TEST_F(DarkMarketTest, APaidRefreshNeedsTheGoldLocally) {
    List first;
    first.mc = "0";
    first.sx = "50";
    ASSERT_NE(open(first), nullptr);
    // The two sides of the limit for a price of 50: 49 is refused with a box and no request, while
    // exactly 50 is enough.
    struct Case {
        const char* gold;
        bool sends;
    } cases[] = {{"49", false}, {"50", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        // Set for each row before the tap, because the page reads the current gold when the button
        // is tapped.
        global_GoldCoins = c.gold;
        m_game->kit().clearRecords();
        closeBoxes();
        refreshWith(first);
        EXPECT_EQ(sent("rub").size(), c.sends ? 1u : 0u);
        EXPECT_EQ(boxes(), c.sends ? std::vector<std::string>{} : std::vector<std::string>{"  金币不足  "});
        // The refused refresh did not use up the reply that refreshWith scripted.
        if (!c.sends) m_game->kit().clearScript("rub");
    }
}

TEST_F(DarkMarketTest, TheRefreshButtonWaitsDisabledForAReply) {
    ASSERT_NE(open(), nullptr);
    scriptGame("rub", Reply::none());
    // The button is disabled when the request goes out and enabled by a reply's arrival. The busy
    // box comes from the missing reply and does not enable it.
    ASSERT_TRUE(tapIn(m_page, "DarkRefreshBtn"));
    EXPECT_EQ(sent("rub").size(), 1u);
    EXPECT_FALSE(buttonEnabled("DarkRefreshBtn")) << "no reply, nothing called back";
    EXPECT_EQ(boxes(), std::vector<std::string>{"  网络繁忙,请您重试...  "});
    closeBoxes();
    // Any later reply enables it again.
    scriptGame("bub", Reply::notice("tonly"));
    // Above the 100 gold of the first slot, so the purchase passes the local check and really
    // brings a reply.
    global_GoldCoins = "1000";
    ASSERT_TRUE(tapIn(m_page, "DarkPlayer1Buybtn"));
    EXPECT_TRUE(buttonEnabled("DarkRefreshBtn"));
    EXPECT_TRUE(boxes().empty()) << "\"tonly\" has no box here";
}

TEST_F(DarkMarketTest, BuyingAtTheExactPriceAndOneBelow) {
    // Having the exact price is enough, one less is not, and the other currency does not make up
    // for it: 99999 silver does not help against 300 gold with 299 in hand. A refusal names the
    // currency that is short.
    struct Case {
        const char* button;
        const char* pid;
        const char* key;
        const char* gold;
        const char* silver;
        bool sends;
        const char* refusal;
    } cases[] = {
        {"DarkTrainerBuyBtn", "2", "dj0002", "300", "0", true, ""},
        {"DarkTrainerBuyBtn", "2", "dj0002", "299", "99999", false, "  金币不足  "},
        {"DarkPlayer2Buybtn", "3", "kp0010", "0", "5000", true, ""},
        {"DarkPlayer2Buybtn", "3", "kp0010", "99999", "4999", false, "  银币不足  "},
        {"DarkEquip1BuyBtn", "4", "zb1001", "0", "800", true, ""},
        {"DarkEquip2BuyBtn", "5", "zb2002", "59", "99999", false, "  金币不足  "},
    };
    ASSERT_NE(open(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.gold + " " + c.silver);
        closeBoxes();
        m_game->kit().clearRecords();
        global_GoldCoins = c.gold;
        global_SilverCoins = c.silver;
        // A failed purchase leaves the good buyable and the money as it was, so the same button
        // can serve in a second row.
        scriptGame("bub", Reply::failure("bub", 2));
        ASSERT_TRUE(tapIn(m_page, c.button));
        auto bub = sent("bub");
        ASSERT_EQ(bub.size(), c.sends ? 1u : 0u);
        if (c.sends) {
            EXPECT_EQ(keysOf(bub[0]), (std::vector<std::string>{"k", "c", "uk", "pid", "sk", "sin", "ln"}));
            EXPECT_EQ(bub[0].text("pid"), c.pid);
            EXPECT_EQ(bub[0].text("sk"), c.key);
            // The pending slot is a character, '2' for "pid" "2", hence the comparison with the
            // first character of the text.
            EXPECT_EQ(m_page->pendingSlot(), c.pid[0]) << "it stays set after a failed buy";
        } else {
            EXPECT_EQ(boxes(), std::vector<std::string>{c.refusal});
            // Nothing was sent, so the scripted failure is still waiting and would answer a later
            // purchase.
            m_game->kit().clearScript("bub");
        }
        // Holds for both outcomes: passing the local check does not charge anything yet.
        EXPECT_EQ(global_GoldCoins, c.gold);
        EXPECT_EQ(global_SilverCoins, c.silver);
    }
}

TEST_F(DarkMarketTest, APurchaseChargesDisablesNamesTheGoodAndFlagsItsKind) {
    // Starting from 300 gold and 9000 silver, one good is bought per row: Player2 costs 5000
    // silver and leaves 4000, Equip2 costs 60 gold and leaves 240. An experience card raises the
    // player flag, as a player card does. Its name has a space at each end, which doubles the
    // spaces in its box.
    struct Case {
        const char* button;
        const char* gold;
        const char* silver;
        const char* box;
        bool playerFlag, equipmentFlag;
    } cases[] = {
        {"DarkTrainerBuyBtn", "0", "9000", "恭喜您购买了  二星经验卡  ", true, false},
        {"DarkPlayer1Buybtn", "200", "9000", "恭喜您购买了 刘健亮 ", true, false},
        {"DarkPlayer2Buybtn", "300", "4000", "恭喜您购买了 吴宇辉 ", true, false},
        {"DarkEquip1BuyBtn", "300", "8200", "恭喜您购买了 普通头带 ", false, true},
        {"DarkEquip2BuyBtn", "240", "9000", "恭喜您购买了 精良球衣 ", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Each row needs its own page, because a purchase leaves its button disabled. The old page
        // is removed first so that two do not lie over the city.
        if (m_page) m_page->removeScreen();
        ASSERT_NE(open(), nullptr);
        closeBoxes();
        global_GoldCoins = "300";
        global_SilverCoins = "9000";
        // Both flags start at 0, so the row also proves that the other kind's flag is left alone.
        global_playerNewFlag = global_equipmentNewFlag = 0;
        // The reply carries no price and no name. What is charged and shown must come from the
        // list the page already holds.
        scriptGame("bub", Reply::element("bub", Json::object()));
        ASSERT_TRUE(tapIn(m_page, c.button));
        EXPECT_EQ(global_GoldCoins, c.gold);
        EXPECT_EQ(global_SilverCoins, c.silver);
        EXPECT_EQ(text("DarkUserGoldLabel"), c.gold);
        EXPECT_EQ(text("DarkUserSilverLabel"), c.silver);
        EXPECT_FALSE(buttonEnabled(c.button));
        EXPECT_EQ(boxes(), std::vector<std::string>{c.box});
        EXPECT_EQ(global_playerNewFlag, c.playerFlag ? 1 : 0);
        EXPECT_EQ(global_equipmentNewFlag, c.equipmentFlag ? 1 : 0);
        // The character '0', not a zero value, means that no purchase is pending.
        EXPECT_EQ(m_page->pendingSlot(), '0');
    }
}

TEST_F(DarkMarketTest, AnEquipmentTextShowsItsAttributeOnlyWithThreePieces) {
    // The power is read from the first piece, and the attribute appears with exactly three pieces
    // in these rows: "120-投篮" has two and hides it. Pieces that are not numbers count as 0, so
    // "x-防守-y" shows "+0" and "+0%".
    struct Case {
        const char* jyk;
        const char* power;
        bool extra;
        const char* attribute;
        const char* percent;
    } cases[] = {
        {"120", "+120", false, "", ""},
        {"120-投篮", "+120", false, "", ""},
        {"120-投篮-5", "+120", true, "投篮战力", "+5%"},
        {"", "+0", false, "", ""},
        {"x-防守-y", "+0", true, "防守战力", "+0%"},
    };
    ASSERT_NE(open(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jyk);
        List l;
        // The varied text is the fourth entry, which goes to Equip1. For the empty text this gives
        // "4120||1": the empty entry must keep its place, or the last one would move into this
        // slot.
        l.jyk = std::string("3650|coach2-1200|4120|") + c.jyk + "|1";
        refreshWith(l);
        EXPECT_EQ(text("Equip1PowerLabel"), c.power);
        for (const char* n : {"Equip1ExtraNameLabel", "Equip1ExtraLabel", "Equip1ExtraSpr"}) EXPECT_EQ(shown(n), c.extra) << n;
        if (c.extra) {
            EXPECT_EQ(text("Equip1ExtraNameLabel"), c.attribute);
            EXPECT_EQ(text("Equip1ExtraLabel"), c.percent);
        }
    }
}

TEST_F(DarkMarketTest, AnUnknownExperienceCardKeepsTheTrainersLookAndTheNamesStayBySlot) {
    // Opens with coach2 first, so that the Trainer slot has a name, a colour and stars to keep.
    ASSERT_NE(open(), nullptr);
    List l;
    // zb1001 is a picture the package has, but not an experience card. The picture, price and
    // currency follow the new list, while the name, amount, colour and stars stay those of coach2.
    l.jyk = "3650|zb1001-999|4120|120|120-投篮-5";
    l.ct = "2|1|1|1|2";
    l.cc = "100|77|5000|800|60";
    refreshWith(l);
    EXPECT_EQ(frame("TrainerHeadSpr"), "zb1001.png");
    EXPECT_EQ(text("BuyTrainerNeedLabel"), "77");
    EXPECT_EQ(frame("DarkTrainerCostSpr"), "public_silver.png");
    EXPECT_EQ(text("TrainerNameLabel"), " 二星经验卡 ");
    EXPECT_EQ(text("TrainerExperienceLabel"), "+1200");
    EXPECT_EQ(frame("TrainerLightSpr"), "public_sportsman_green_80.png");
    EXPECT_EQ(frame("TrainerPositionSpr"), "public_position_b_green.png");
    EXPECT_TRUE(shown("TrainerStar2Spr"));
    EXPECT_FALSE(shown("TrainerStar3Spr"));
    // The purchase of the next slot still names its own good.
    global_SilverCoins = "9000";
    scriptGame("bub", Reply::element("bub", Json::object()));
    ASSERT_TRUE(tapIn(m_page, "DarkPlayer2Buybtn"));
    EXPECT_EQ(boxes(), std::vector<std::string>{"恭喜您购买了 吴宇辉 "});
    // A picture name that is no frame of the package leaves the picture.
    l.jyk = "3650|../../etc/passwd-1|4120|120|120";
    // The picture is replaced only if the name is found among the frames, so the slot still shows
    // the one from the list before.
    refreshWith(l);
    EXPECT_EQ(frame("TrainerHeadSpr"), "zb1001.png");
}

// The time left is worked out from the clock, not counted down by frames: 3661 s is 1 h, 1 min and
// 1 s.
TEST_F(DarkMarketTest, TheCountdownRunsOnTheClockAndStartsAgainWithoutARequest) {
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(text("DarkPromptTimeLabel"), "01:01:01");
    eng::TestHost::advanceSeconds(1);
    EXPECT_EQ(text("DarkPromptTimeLabel"), "01:01:00");
    eng::TestHost::advanceSeconds(60);
    EXPECT_EQ(text("DarkPromptTimeLabel"), "01:00:00");
    // A new "js" counts from the same start: 65 s less the 61 gone.
    List l;
    l.js = "65";
    refreshWith(l);
    // The label is read one frame after the new list, once the countdown has run with the new
    // figure.
    eng::TestHost::advanceFrames(1);
    EXPECT_EQ(text("DarkPromptTimeLabel"), "00:00:04");
    std::vector<std::string> seen{text("DarkPromptTimeLabel")};
    // Notes the label only when it changes, so the list shows the order of values however many
    // frames each one lasts. The run needs about 5 s; the limit of 6 s ends the loop if the
    // expected value does not come.
    for (int f = 0; f < 60 * 6 && seen.back() != "00:01:04"; ++f) {
        eng::TestHost::advanceFrames(1);
        if (text("DarkPromptTimeLabel") != seen.back()) seen.push_back(text("DarkPromptTimeLabel"));
    }
    // After zero the countdown begins again at the full 65 s, 00:01:05, and not at the 4 s that
    // were left when the list came.
    EXPECT_EQ(seen, (std::vector<std::string>{"00:00:04", "00:00:03", "00:00:02", "00:00:01", "00:00:00", "00:01:05",
                                               "00:01:04"}));
    EXPECT_EQ(sent("ubm").size(), 1u);
    EXPECT_EQ(sent("rub").size(), 1u);
}

TEST_F(DarkMarketTest, TheZeroTickLastsOneFrameAndAStallAcrossZeroRestartsIt) {
    List l;
    l.js = "3";
    ASSERT_NE(open(l), nullptr);
    EXPECT_EQ(text("DarkPromptTimeLabel"), "00:00:03");
    // Frame by frame up to zero: 00:00:00 for exactly one tick, then 3 again.
    int zeroFrames = 0;
    // 180 frames are the whole 3 s, so the run ends just after the restart.
    for (int f = 0; f < 60 * 3; ++f) {
        eng::TestHost::advanceFrames(1);
        if (text("DarkPromptTimeLabel") == "00:00:00") ++zeroFrames;
    }
    EXPECT_EQ(zeroFrames, 1);
    EXPECT_EQ(text("DarkPromptTimeLabel"), "00:00:03");
    // The wall clock jumps ten seconds in one frame.
    eng::WallClock::advance(10);
    // Ten seconds are far past the 3 s left. The label stops at zero for one frame instead of
    // going negative, and the next frame starts again at the full 3 s without taking off the time
    // overrun.
    eng::TestHost::advanceFrames(1);
    EXPECT_EQ(text("DarkPromptTimeLabel"), "00:00:00");
    eng::TestHost::advanceFrames(1);
    EXPECT_EQ(text("DarkPromptTimeLabel"), "00:00:03");
    EXPECT_EQ(sent("ubm").size(), 1u);
    EXPECT_TRUE(sent("rub").empty());
}

TEST_F(DarkMarketTest, FailuresAndNoticesShowTheirTextsAndChangeNothing) {
    // The text depends on the command in the reply, not on the request: a "rub" tap answered by a
    // "ubm" failure shows the list's text. The same code can differ between commands, as 3 means
    // too little silver for "bub" and too little gold for "rub".
    struct Case {
        const char* command;
        Reply reply;
        const char* text;
    } cases[] = {
        {"rub", Reply::failure("ubm", 2), "  网络繁忙,请您重试...  "},
        {"rub", Reply::failure("ubm", 9), "  未知错误  "},
        {"bub", Reply::failure("bub", 1), "  网络繁忙,请重试...  "},
        {"bub", Reply::failure("bub", 2), "  网络繁忙,请您重试...  "},
        {"bub", Reply::failure("bub", 3), "  银币不足  "},
        {"bub", Reply::failure("bub", 4), "  金币不足  "},
        {"bub", Reply::failure("bub", 5), "  您已购买此商品  "},
        {"bub", Reply::failure("bub", 6), "  商品列表已更新,请重新打开  "},
        {"bub", Reply::failure("bub", 7), "  未知错误  "},
        {"rub", Reply::failure("rub", 1), "  网络繁忙,请重试...  "},
        {"rub", Reply::failure("rub", 2), "  网络繁忙,请您重试...  "},
        {"rub", Reply::failure("rub", 3), "  金币不足  "},
        {"rub", Reply::failure("rub", 4), "  未知错误  "},
        {"bub", Reply::notice("perr"), "  网络繁忙,请重试  "},
        {"bub", Reply::notice("restart"), "  服务器已重新启动,本次通信失败,请重新登陆  "},
        {"rub", Reply::line(Json{{"c", "gbbif"}}), "  网络繁忙,请您重试...  "},
    };
    ASSERT_NE(open(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        closeBoxes();
        // Enough for the 800 silver of Equip1, and the list still has free refreshes, so each tap
        // gets past the local checks and the text comes from the reply.
        global_GoldCoins = "1000";
        global_SilverCoins = "9000";
        scriptGame(c.command, c.reply);
        // The command is wrapped in a std::string because comparing two char pointers would
        // compare addresses and not text.
        ASSERT_TRUE(tapIn(m_page, std::string(c.command) == "bub" ? "DarkEquip1BuyBtn" : "DarkRefreshBtn"));
        EXPECT_EQ(boxes(), std::vector<std::string>{c.text});
        EXPECT_EQ(global_GoldCoins, "1000");
        EXPECT_EQ(global_SilverCoins, "9000");
        EXPECT_TRUE(buttonEnabled("DarkEquip1BuyBtn")) << "the slot stays buyable";
        EXPECT_TRUE(buttonEnabled("DarkRefreshBtn"));
        EXPECT_EQ(text("Equip1NameLabel"), "普通头带");
    }
}

TEST_F(DarkMarketTest, AListThatFailsLeavesNothingToBuy) {
    scriptGame("ubm", Reply::failure("ubm", 2));
    // The empty optional keeps open() from scripting a good list, so the failure set above answers
    // the first request.
    ASSERT_NE(open(std::nullopt), nullptr);
    EXPECT_EQ(boxes(), std::vector<std::string>{"  网络繁忙,请您重试...  "});
    closeBoxes();
    // Plenty of both currencies rules out a refusal for lack of money. The taps must end silently,
    // with neither a request nor a box.
    global_GoldCoins = global_SilverCoins = "99999";
    for (const char* b : kBuyButtons) ASSERT_TRUE(tapIn(m_page, b));
    EXPECT_TRUE(sent("bub").empty()) << "no terms before a list";
    EXPECT_TRUE(boxes().empty());
}

TEST_F(DarkMarketTest, MalformedListsShowWhatTheyCanAndNeverBuyBlind) {
    // Each row needs the page to survive, keep a countdown text and send no purchase without a
    // key. What exactly is shown for a broken list is left open. The rows share one page, so later
    // ones also run on what earlier ones left behind.
    struct Case {
        const char* what;
        Reply reply;
    } cases[] = {
        {"keys missing", Reply::element("rub", Json{{"mc", "1"}})},
        {"short lists", Reply::element("rub", Json{{"sk", "kp0004|dj0002"}, {"st", "24|21"}, {"ct", "2"}, {"cc", "5|x"},
                                                   {"jyk", "1"}})},
        {"long lists", Reply::element("rub", Json{{"sk", "a|b|c|d|e|f|g"}, {"st", "24|24|24|22|22|22|21"},
                                                  {"ct", "2|2|2|2|2|2|2"}, {"cc", "1|1|1|1|1|1|1"},
                                                  {"jyk", "x|-|--|1-2|1-2-3-4|coach6-1|coach1"}})},
        {"wrong types", Reply::line(Json::array({Json{{"c", "rub"}, {"p", Json{{"js", 5}, {"sk", Json::array()}}}}}))},
        {"huge figures", Reply::element("rub", Json{{"js", "2147483647"}, {"mc", "-5"}, {"sx", "99999999999"},
                                                    {"ig", "-1"}, {"ct", "2|2|2|2|2"},
                                                    {"cc", "2147483647|-1|0|1|1"}, {"st", "22|21|22|22|22"},
                                                    {"jyk", "2147483647-a-2147483647|coach5-2147483647|0|0|0"},
                                                    {"sk", "zz|yy|xx|ww|vv"}})},
        {"not json", Reply::text("{\"c\":")},
        {"empty", Reply::none()},
    };
    ASSERT_NE(open(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        closeBoxes();
        scriptGame("rub", c.reply);
        ASSERT_TRUE(tapIn(m_page, "DarkRefreshBtn"));
        // Two frames let the countdown run with the new "js", including the largest 32-bit figure.
        eng::TestHost::advanceFrames(2);
        EXPECT_FALSE(text("DarkPromptTimeLabel").empty());
        m_game->kit().clearRecords();
        global_GoldCoins = global_SilverCoins = "99999";
        scriptGame("bub", Reply::failure("bub", 2));
        // The fifth slot is the one that a list of two entries does not reach.
        ASSERT_TRUE(tapIn(m_page, "DarkEquip2BuyBtn"));
        // Passes with no purchase sent as well. If one goes out, it has to carry the key of a
        // good.
        for (const auto& r : sent("bub")) EXPECT_FALSE(r.text("sk").empty()) << "a buy names its good";
        m_game->kit().clearScript("bub");
        // Hands the page an empty array directly, the case of a reply without any element, which
        // it must also bear.
        m_page->callSocketFinished(eng::Array::create());
    }
}

TEST_F(DarkMarketTest, CloseAndTheBackKeyClearTheFlagSilentlyAndRestartTheCityTimer) {
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey);
        ASSERT_NE(open(), nullptr);
        // Counted after the page has opened, so that sounds or notifications from opening it are
        // not blamed on the close.
        const std::size_t sounds = eng::TestHost::effectsPlayed().size();
        const std::size_t posted = eng::TestHost::notificationsPosted().size();
        if (backKey)
            eng::TestHost::pressBack();
        else
            ASSERT_TRUE(tapIn(m_page, "DarkCloseBtn"));
        eng::TestHost::advanceFrames(1);
        EXPECT_TRUE(eng::TestHost::findAllOfKind<DarkMarket>().empty());
        EXPECT_FALSE(global_bIsFirstLayerOpen);
        // Exactly one notification: a second would restart the city's timer twice.
        ASSERT_EQ(eng::TestHost::notificationsPosted().size(), posted + 1);
        EXPECT_EQ(eng::TestHost::notificationsPosted().back(), ScreenLayer::kTimerRestartNotification);
        EXPECT_EQ(eng::TestHost::effectsPlayed().size(), sounds) << "no click on close";
        // The page is gone, and the pointer must not outlive it into the next round.
        m_page = nullptr;
    }
}

TEST_F(DarkMarketTest, TheRechargeButtonOpensTheGoldPurchaseOverThePage) {
    ASSERT_NE(open(), nullptr);
    // The click sound is expected below, so the sound flag is set here and not left to an earlier
    // test.
    global_isMusicFlag = true;
    global_bIsSecondLayerOpen = false;
    const std::size_t sounds = eng::TestHost::effectsPlayed().size();
    ASSERT_TRUE(tapIn(m_page, "DarkChargeBtn"));
    EXPECT_TRUE(global_bIsSecondLayerOpen);
    ASSERT_EQ(eng::TestHost::effectsPlayed().size(), sounds + 1);
    EXPECT_EQ(eng::TestHost::effectsPlayed().back(), "kacha.ogg");
    std::vector<ScreenLayer*> pages;
    // Message boxes are left out, so that only real pages lying on the market are counted.
    for (eng::Node* child : m_page->getChildren())
        if (auto* p = dynamic_cast<ScreenLayer*>(child); p && !dynamic_cast<MyMessageBox*>(child)) pages.push_back(p);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0]->getParent(), m_page);
    EXPECT_EQ(pages[0]->getZOrder(), 9);
    EXPECT_EQ(citytest::pageNameOf(pages[0]), "RechargeSystem360");
}

TEST_F(DarkMarketTest, TheWorldsMarketSellsRefreshesAndCountsDownToMidnight) {
    // 1700000000 is 22:13:20 UTC: 6400 s to the automatic refresh.
    m_now = kNow;
    // The money exists twice, in the server's club and in the client's globals. The page checks
    // its own figure before sending and the world charges its own, so both must start equal.
    editClub([](standin::World::Club& c) {
        c.gold = 1000;
        c.silver = 100000;
    });
    global_GoldCoins = "1000";
    global_SilverCoins = "100000";
    ASSERT_NE(open(std::nullopt), nullptr);
    // 6400 s are 1 h (3600), 46 min (2760) and 40 s.
    EXPECT_EQ(text("DarkPromptTimeLabel"), "01:46:40");
    // The name and the price are read from the page, because the goods come from the world and not
    // from a list of this test.
    const std::string name = text("TrainerNameLabel");
    EXPECT_NE(name, "") << "the world offers an experience card in the Trainer slot";
    const int price = std::stoi(text("BuyTrainerNeedLabel"));
    const std::size_t bag = club().bag.size();
    ASSERT_TRUE(tapIn(m_page, "DarkTrainerBuyBtn"));
    EXPECT_EQ(boxes(), std::vector<std::string>{"恭喜您购买了 " + name + " "});
    EXPECT_EQ(club().gold, 1000 - price);
    EXPECT_EQ(global_GoldCoins, std::to_string(1000 - price));
    ASSERT_EQ(club().bag.size(), bag + 1);
    EXPECT_EQ(m_world->card(club().bag.back().cardKey)->type, 2);
    // Bought once: the world refuses a second time and says so.
    closeBoxes();
    // The purchase disabled the button. It is enabled by hand so that the second request reaches
    // the world and the refusal comes from there.
    if (auto* b = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName("DarkTrainerBuyBtn", m_page))) b->setEnabled(true);
    ASSERT_TRUE(tapIn(m_page, "DarkTrainerBuyBtn"));
    EXPECT_EQ(boxes(), std::vector<std::string>{"  您已购买此商品  "});
    // An equipment piece goes into the equipment bag.
    closeBoxes();
    const std::size_t pieces = club().equipment.size();
    ASSERT_TRUE(tapIn(m_page, "DarkEquip1BuyBtn"));
    EXPECT_EQ(club().equipment.size(), pieces + 1);
    ASSERT_FALSE(sent("bub").empty());
    // The key that was sent is the one that must have been stored, whatever piece the world
    // offered.
    EXPECT_EQ(club().equipment.back().itemKey, sent("bub").back().text("sk"));
    EXPECT_EQ(club().equipment.back().playerKey, "");
    // Two free refreshes, then 50 gold each; the sold marks go.
    closeBoxes();
    // The second step already shows the price but is still free, since it uses up the last free
    // refresh. The third is the first to cost 50.
    struct Step {
        const char* caption;
        int charge;
    } steps[] = {{"免费刷新(1)", 0}, {"50金币刷新", 0}, {"50金币刷新", 50}};
    for (const Step& s : steps) {
        const int gold = club().gold;
        ASSERT_TRUE(tapIn(m_page, "DarkRefreshBtn"));
        EXPECT_EQ(text("DarkRefreshLabel"), s.caption);
        // The card bought above was sold out. The new list brings goods without sold marks, which
        // enables its button again.
        EXPECT_TRUE(buttonEnabled("DarkTrainerBuyBtn"));
        EXPECT_EQ(club().gold, gold - s.charge);
    }
    // After purchases and a paid refresh, the client's own sums must still agree with the server's
    // gold.
    EXPECT_EQ(global_GoldCoins, std::to_string(club().gold));
    // Without the gold the world refuses the refresh.
    editClub([](standin::World::Club& c) { c.gold = 10; });
    // The client believes it has 1000, so its own check passes and the request goes out. The world
    // finds 10 against a price of 50. The local refusal has the same text, and only these unequal
    // figures make this one the world's.
    global_GoldCoins = "1000";
    closeBoxes();
    ASSERT_TRUE(tapIn(m_page, "DarkRefreshBtn"));
    EXPECT_EQ(boxes(), std::vector<std::string>{"  金币不足  "});
    expectNoFaultLinesThenClear();
}

}  // namespace
