// The equipment bag, its cards, the sell dialog and the strengthening page over their real
// layouts: opened from the main city (and as one player's slot picker), driven by real
// touches on the virtual clock, with the stand-in game server answering "uit", "seui", "wui"
// and "stu" from its world. The item rules are also checked as plain tables.
#include "CardFixture.h"
#include "CityOpen.h"
#include "Equipment/EquipmentCard.h"
#include "Equipment/EquipmentItems.h"
#include "Equipment/EquipmentSellConfigLayer.h"
#include "Equipment/EquipmentSystemLayer.h"
#include "Equipment/StrenghenPage.h"
#include "MainCityFixtureClub.h"
#include "NotificationCenter.h"
#include "PageProbe.h"
#include "PlayerState.h"
#include <algorithm>
#include <cmath>

using namespace logintest;
using eng::Point;
using eng::TestHost;
using pagetest::shown;
using pagetest::text;
using standin::Json;
using standin::Reply;

// ---- the rules as tables ----

TEST(EquipmentItemsTest, KeysPricesCostsAndTheGrid) {
    // The quality is the third character of the key and the slot is its last. For "zb4002" that
    // gives quality 4 and slot digit 2, which becomes index 1 because slots count from zero.
    // slotDigit keeps the digit as text.
    EXPECT_EQ(equipment::qualityDigit("zb4002"), 4);
    EXPECT_EQ(equipment::slotIndex("zb4002"), 1);
    EXPECT_EQ(equipment::slotDigit("zb1005"), "5");
    // The keys are in turn too short, empty, out of range and without digits where they are
    // needed. They give index -1 and no quality, and callers have to expect both.
    for (const char* bad : {"zb40", "", "zb9009", "zbx00x"}) {
        EXPECT_EQ(equipment::slotIndex(bad), -1) << bad;
        EXPECT_FALSE(equipment::qualityDigit(bad)) << bad;
    }
    // Each level adds 125 to the base price: 200 + 3 x 125 = 575. At level 0 the base price stands
    // alone.
    EXPECT_EQ(equipment::salePrice(200, 3), 575);
    EXPECT_EQ(equipment::salePrice(200, 0), 200);
    // The cost is the base times the level plus one, so the first strengthening costs 500 and the
    // second 1000.
    EXPECT_EQ(equipment::strengthenCost(0, 500), 500);
    EXPECT_EQ(equipment::strengthenCost(1, 500), 1000);
    EXPECT_EQ(equipment::strengthenCost(1, 10), 20);
    // Held before it overflows.
    EXPECT_EQ(equipment::strengthenCost(2000000000, 2000000000), equipment::kMaxFigure);
    // The balance must be greater than the price. Having exactly 500 does not pay 500; the
    // strengthening page refuses on the same rule.
    EXPECT_FALSE(equipment::balancePays(500, 500));
    EXPECT_TRUE(equipment::balancePays(501, 500));
    // An empty text gives no pieces at all, not one empty piece. The page relies on this to show
    // no bonus rows.
    EXPECT_TRUE(equipment::bonusPieces("").empty());
    EXPECT_EQ(equipment::bonusPieces("2|4|6"), (std::vector<std::string>{"2", "4", "6"}));
    // A quality without a colour becomes an empty vector, so a missing result and a wrong colour
    // can both be compared with plain equality.
    const auto colour = [](int d) {
        auto c = equipment::qualityColour(d);
        return c ? std::vector<int>{c->r, c->g, c->b} : std::vector<int>{};
    };
    EXPECT_EQ(colour(1), (std::vector<int>{68, 69, 74}));
    EXPECT_EQ(colour(2), (std::vector<int>{104, 145, 0}));
    EXPECT_EQ(colour(3), (std::vector<int>{22, 152, 252}));
    EXPECT_EQ(colour(4), (std::vector<int>{152, 22, 252}));
    EXPECT_EQ(colour(5), (std::vector<int>{252, 125, 22}));
    EXPECT_TRUE(colour(6).empty());
    // Three matches: two rows, the cards at x 8, W*1.04+8, 8 and y C-1.05H, C-1.05H, C-2.08H.
    const float W = 340, H = 150;
    // Cards stand two to a row and a part row counts as a whole one, so three cards need two rows.
    EXPECT_EQ(equipment::rowsFor(3), 2);
    EXPECT_EQ(equipment::rowsFor(0), 0);
    // With H at 150 the container is 315 high. The first row lies at 157.5 and the second at 3, so
    // the step between them is 1.03 H, slightly less than the 1.05 H reckoned for each row in the
    // height.
    const float C = equipment::containerHeight(2, H);
    EXPECT_FLOAT_EQ(C, H * 1.05f * 2);
    const Point want[] = {{8, C - 1.05f * H}, {W * 1.04f + 8, C - 1.05f * H}, {8, C - 2.08f * H}};
    // An even index goes to the left column and an odd one to the right; the row moves on after
    // every second card. Card 1 is therefore at x 361.6 and card 2 back at x 8.
    for (int k = 0; k < 3; ++k) {
        const Point p = equipment::cardPosition(k, W, H, C);
        EXPECT_NEAR(p.x, want[k].x, 0.01) << k;
        EXPECT_NEAR(p.y, want[k].y, 0.01) << k;
    }
}

// ---- the pages ----

class EquipmentPagesTest : public CardTest {
protected:
    // The base set-up has to run first, since the edits below work on the club it provides.
    void SetUp() override {
        CardTest::SetUp();
        editClub([](standin::World::Club& c) { c.tutorialStep = 20; });
        setFixtureClub();
        // These two are the base costs of a strengthening in silver and in gold: the page shows
        // 500 and 10 at level 0 and doubles both at level 1.
        global_zby = 500;
        global_zbj = 10;
        // The client's balances are copied from the world's club, so both sides start equal and a
        // test can reckon the amount after a sale or a strengthening from either.
        global_SilverCoins = std::to_string(club().silver);
        global_GoldCoins = std::to_string(club().gold);
        const auto c = club();
        // The first player of the roster wears the shirt in the fixture club. The last one serves
        // as the player for whom the picker is opened.
        m_starter = c.roster[0].playerKey;
        m_bench = c.roster.back().playerKey;
    }

    // The bag from the city's equipment button, its first list in.
    CEquipmentSystemLayer* openBag() {
        // The wait of 0.35 seconds is longer than the first list needs, which is sent after a
        // tenth of a second and handled a tenth later. Clearing the records afterwards lets the
        // tests count from zero, so tests about that first request must open the bag themselves.
        auto* bag = citytest::openFromCity<CEquipmentSystemLayer>(*m_game, "DownMenu7", 0.35);
        m_game->kit().clearRecords();
        return bag;
    }
    // The bag as slot picker over the running scene.
    CEquipmentSystemLayer* openPicker(int slot, const std::string& playerKey) {
        // The slot is the index from zero, so 3 is the knee slot, whose keys end in 4. The bag is
        // put over the running scene without passing through the city, as it is when a player's
        // slot is being filled.
        auto* bag = dynamic_cast<CEquipmentSystemLayer*>(equipment::showBag({1, slot, playerKey}));
        if (!bag) return nullptr;
        eng::Director::shared()->getRunningScene()->addChild(bag, 9);
        TestHost::advanceSeconds(0.35);
        m_game->kit().clearRecords();
        return bag;
    }
    // Searches the cards of the tab now open, so null can also mean that the piece belongs to
    // another tab. Fetching the list can bring new cards, so look a card up again afterwards
    // instead of keeping its pointer.
    static CEquipmentSystemSubLayer* cardOf(CEquipmentSystemLayer* bag, const std::string& id) {
        for (CEquipmentSystemSubLayer* c : bag->cards())
            if (c->getZbID() == id) return c;
        return nullptr;
    }
    // The ids come in the order of the cards, so comparing them checks the sorting as well as the
    // content.
    static std::vector<std::string> ids(CEquipmentSystemLayer* bag) {
        std::vector<std::string> out;
        for (CEquipmentSystemSubLayer* c : bag->cards()) out.push_back(c->getZbID());
        return out;
    }
    static Point centre(eng::Node* n) { return TestHost::screenCentre(n); }
    static std::vector<int> colourOf(const std::string& name, eng::Node* root) {
        auto* l = dynamic_cast<eng::LabelTTF*>(TestHost::findByName(name, root));
        // A name that is missing or isn't a text label gives an empty vector, so the comparison
        // fails in the test without a null pointer being followed.
        if (!l) return {};
        const eng::Color3B c = l->getColor();
        return {c.r, c.g, c.b};
    }
    static std::vector<std::string> keysOf(const standin::Request& r) { return CardTest::keysOf(r); }
    // Each box is closed through its own button, and one frame is run for the removal. Table tests
    // call this after each row so that the next one finds only its own text.
    static void okAllBoxes() {
        for (MyMessageBox* m : TestHost::findAllOfKind<MyMessageBox>())
            TestHost::tapNode(TestHost::findByName("middleSureMenu", m));
        TestHost::advanceFrames(1);
    }

    std::string m_starter, m_bench;
};

TEST_F(EquipmentPagesTest, TheBagListsEveryPieceUnderItsTabsWithTheirCards) {
    CEquipmentSystemLayer* bag = openBag();
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->getZOrder(), 9);
    EXPECT_TRUE(global_bIsFirstLayerOpen);
    EXPECT_EQ(ids(bag), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_FALSE(shown("haveno", bag));
    // The button of the open tab is switched off and its white picture shown; the knee tab below
    // behaves the same way.
    EXPECT_FALSE(dynamic_cast<eng::MenuItem*>(TestHost::findByName("allEquipButton", bag))->isEnabled());
    EXPECT_TRUE(shown("allEquipWhite", bag));

    // The cards: name, level, power, wearer and price in the quality colour.
    CEquipmentSystemSubLayer* shirt = cardOf(bag, "2");
    ASSERT_NE(shirt, nullptr);
    EXPECT_EQ(text("propName", shirt), "稀有球衣");
    EXPECT_EQ(text("level", shirt), "+1");
    EXPECT_EQ(text("zhandouli", shirt), "战力：+102");
    EXPECT_EQ(text("price", shirt), "465");  // 340 + 125
    EXPECT_EQ(text("playerName", shirt), "装备：" + equipment::playerName(m_starter));
    for (const char* l : {"propName", "level", "zhandouli"}) EXPECT_EQ(colourOf(l, shirt), (std::vector<int>{22, 152, 252})) << l;
    // The knee pad is at level 0 and worn by nobody. Its level label is hidden, its price stays at
    // the base of 280, and the wearer line remains with a blank name.
    CEquipmentSystemSubLayer* knee = cardOf(bag, "3");
    ASSERT_NE(knee, nullptr);
    EXPECT_EQ(text("playerName", knee), "装备： ");
    EXPECT_FALSE(shown("level", knee));
    EXPECT_EQ(text("price", knee), "280");
    // The general bag offers sell and strengthen, no put-on.
    EXPECT_TRUE(shown("saleButtonBright", knee));
    EXPECT_TRUE(shown("StrenghenButtonBright", knee));
    EXPECT_FALSE(shown("equipButtonBright", knee));
    EXPECT_FALSE(shown("yiequipButton", knee));

    // The first row at the top of the view, two cards to a row.
    const float C = bag->listContainer()->getContentSize().height;
    EXPECT_FLOAT_EQ(C, 150 * 1.05f * 2);
    EXPECT_NEAR(cardOf(bag, "1")->getPosition().x, 8, 0.01);
    EXPECT_NEAR(cardOf(bag, "2")->getPosition().x, 340 * 1.04 + 8, 0.01);
    EXPECT_NEAR(cardOf(bag, "3")->getPosition().y, C - 2.08 * 150, 0.01);
    EXPECT_NEAR(bag->listContainer()->getPosition().y, 460 - C, 0.01);

    // The knee tab: the knee pad only; the shoes tab: none for this slot.
    const size_t sounds = TestHost::soundCalls().size();
    ASSERT_TRUE(TestHost::tapNamed("button4"));
    ASSERT_EQ(TestHost::soundCalls().size(), sounds + 1);
    EXPECT_EQ(TestHost::soundCalls().back().name, ScreenLayer::kClickSound);
    // The number in the button's name matches the last digit of the item keys: button4 keeps the
    // pieces of slot 4.
    EXPECT_EQ(ids(bag), std::vector<std::string>{"3"});
    EXPECT_TRUE(shown("white4", bag));
    EXPECT_TRUE(shown("kneeblack", bag));
    EXPECT_FALSE(shown("kneewhite", bag));
    EXPECT_FALSE(dynamic_cast<eng::MenuItem*>(TestHost::findByName("button4", bag))->isEnabled());
    ASSERT_TRUE(TestHost::tapNamed("button5"));
    EXPECT_TRUE(bag->cards().empty());
    EXPECT_TRUE(shown("haveno", bag));
    // This text is for a bag that has pieces but none for the chosen slot. A bag with nothing in
    // it shows a different one.
    EXPECT_EQ(text("haveno", bag), "您当前未拥有此部位装备!");
    EXPECT_FALSE(shown("kneeblack", bag));
    ASSERT_TRUE(TestHost::tapNamed("allEquipButton"));
    EXPECT_EQ(ids(bag).size(), 3u);
    // Changing tabs filters the list the bag already holds, so none of the taps above has gone to
    // the server.
    EXPECT_TRUE(gameRequests().empty());

    // Closing from the city clears the flag and tells the timer.
    const auto restarts = [] {
        const auto& posted = TestHost::notificationsPosted();
        return std::count(posted.begin(), posted.end(), std::string(ScreenLayer::kTimerRestartNotification));
    };
    const auto before = restarts();
    ASSERT_TRUE(TestHost::tapNamed("backButton"));
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<CEquipmentSystemLayer>().empty());
    EXPECT_FALSE(global_bIsFirstLayerOpen);
    EXPECT_EQ(restarts(), before + 1);
}

TEST_F(EquipmentPagesTest, TheFirstListRequestAndAnEmptyBag) {
    // The club is emptied before the bag opens, so that its very first list comes back without
    // entries.
    editClub([](standin::World::Club& c) { c.equipment.clear(); });
    // The city helper is called directly with no wait. openBag would run past the first reply and
    // wipe the records this test wants to look at.
    auto* bag = citytest::openFromCity<CEquipmentSystemLayer>(*m_game, "DownMenu7", 0.0);
    ASSERT_NE(bag, nullptr);
    // The busy indicator first; "uit" a tenth of a second on, handled the tenth after.
    EXPECT_TRUE(bag->replyUi().isBusyShown());
    EXPECT_TRUE(sent("uit").empty());
    // Six frames are a tenth of a second on the test clock: the first six send the request and the
    // next six read its reply.
    TestHost::advanceFrames(6);
    auto uit = sent("uit");
    ASSERT_EQ(uit.size(), 1u);
    EXPECT_EQ(keysOf(uit[0]), (std::vector<std::string>{"k", "c", "uk", "ouk", "id", "pk", "ik", "sin", "ln"}));
    // In the general bag the owner asked about is the user himself, and the id of "0" with empty
    // "pk" and "ik" names no single player or piece.
    EXPECT_EQ(uit[0].text("ouk"), uit[0].text("uk"));
    EXPECT_EQ(uit[0].text("id"), "0");
    EXPECT_EQ(uit[0].text("pk"), "");
    EXPECT_EQ(uit[0].text("ik"), "");
    TestHost::advanceFrames(6);
    EXPECT_FALSE(bag->replyUi().isBusyShown());
    for (const char* tab : {"allEquipButton", "button1", "button2", "button3", "button4", "button5"}) {
        // The all tab is already open and its button disabled, so it is checked as it stands; the
        // others are tapped first.
        if (std::string(tab) != "allEquipButton") {
            ASSERT_TRUE(TestHost::tapNamed(tab));
        }
        EXPECT_EQ(text("haveno", bag), " 您还未获得任何装备! ") << tab;
        EXPECT_TRUE(shown("haveno", bag)) << tab;
    }
}

TEST_F(EquipmentPagesTest, TouchesPressCancelPastTenPointsAndFireOnRelease) {
    CEquipmentSystemLayer* bag = openBag();
    ASSERT_NE(bag, nullptr);
    CEquipmentSystemSubLayer* knee = cardOf(bag, "3");
    ASSERT_NE(knee, nullptr);
    // The point is taken once and kept. The distances below are measured from where the touch
    // began, not from wherever the finger has got to.
    const Point sell = centre(knee->getSellButtonSprite());
    // Pressed on touch down.
    TestHost::touchDown(sell);
    TestHost::advanceFrames(1);
    EXPECT_TRUE(shown("saleButtonDark", knee));
    EXPECT_FALSE(shown("saleButtonBright", knee));
    // Eleven points away: no tap, every button back to normal.
    TestHost::touchMove(Point(sell.x + 11, sell.y));
    TestHost::advanceFrames(1);
    EXPECT_FALSE(shown("saleButtonDark", knee));
    EXPECT_TRUE(shown("saleButtonBright", knee));
    // Letting go after the touch was cancelled must not open the dialog, even though the finger is
    // still close to the button.
    TestHost::touchUp(Point(sell.x + 11, sell.y));
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<CEquipmentSellConfigLayer>().empty());
    // Ten points: still a tap, the sell dialog comes.
    TestHost::touchDown(sell);
    // The finger moves ten points along both axes, about 14.1 in a straight line, and the tap
    // still counts. The limit of ten therefore applies to each axis by itself and not to the
    // distance.
    TestHost::touchMove(Point(sell.x + 10, sell.y - 10));
    TestHost::touchUp(Point(sell.x + 10, sell.y - 10));
    TestHost::advanceFrames(1);
    auto dialogs = TestHost::findAllOfKind<CEquipmentSellConfigLayer>();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->getParent(), bag);
    // The dialog is closed again so that it can't take the next touch, which is meant for the bag.
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("cancelButton", dialogs[0])));
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<CEquipmentSellConfigLayer>().empty());
    // A touch that begins outside the list presses nothing.
    const Point outside(60, 100);
    TestHost::touchDown(outside);
    TestHost::advanceFrames(1);
    for (CEquipmentSystemSubLayer* c : bag->cards()) EXPECT_FALSE(shown("saleButtonDark", c));
    TestHost::touchUp(outside);
    TestHost::advanceFrames(1);
    // Opening the dialog is not a sale: the request goes out only when its confirm button is
    // tapped.
    EXPECT_TRUE(sent("seui").empty());
}

TEST_F(EquipmentPagesTest, SellingThroughTheDialogUpdatesSilverAndFetchesTheListInTheSamePass) {
    // Level 2 makes the dialog's price 340 + 2 x 125 = 590, the same sum the server must credit
    // below.
    editClub([](standin::World::Club& c) { c.equipment[1].level = 2; });
    CEquipmentSystemLayer* bag = openBag();
    ASSERT_NE(bag, nullptr);
    CEquipmentSystemSubLayer* shirt = cardOf(bag, "2");
    ASSERT_NE(shirt, nullptr);
    ASSERT_TRUE(TestHost::tapNode(shirt->getSellButtonSprite()));
    auto dialogs = TestHost::findAllOfKind<CEquipmentSellConfigLayer>();
    ASSERT_EQ(dialogs.size(), 1u);
    CEquipmentSellConfigLayer* dialog = dialogs[0];
    EXPECT_EQ(text("equipName", dialog), "稀有球衣");
    EXPECT_TRUE(shown("equipLV", dialog));
    EXPECT_EQ(text("equipLV", dialog), "+2");
    ASSERT_NE(dialog->priceLabel(), nullptr);
    EXPECT_EQ(dialog->priceLabel()->getString(), "590");  // 340 + 2 x 125
    EXPECT_FLOAT_EQ(dialog->priceLabel()->getScale(), 0.35f);
    EXPECT_EQ(colourOf("equipName", dialog), (std::vector<int>{22, 152, 252}));
    // The dialog takes the touches over the bag: a tap on a card under it does nothing.
    ASSERT_TRUE(TestHost::tapNode(cardOf(bag, "1")->getStrenghenButtonSprite()));
    EXPECT_TRUE(TestHost::findAllOfKind<CStrenghenPage>().empty());

    const int silver = club().silver;
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("okButton", dialog)));
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<CEquipmentSellConfigLayer>().empty());
    auto seui = sent("seui");
    ASSERT_EQ(seui.size(), 1u);
    EXPECT_EQ(keysOf(seui[0]), (std::vector<std::string>{"k", "c", "uk", "id", "sin", "ln"}));
    EXPECT_EQ(seui[0].text("id"), "2");
    EXPECT_EQ(club().silver, silver + 590);
    // One tick: the sale, the list again and its reply, all in one pass.
    TestHost::advanceFrames(6);
    // The client's own balance changes only now, when the reply is handled, and must agree with
    // what the world already holds.
    EXPECT_EQ(global_SilverCoins, std::to_string(silver + 590));
    // The order shows that the sale's reply makes the bag ask for its list again. No further
    // frames are needed, so the second reply is read in the same pass.
    EXPECT_EQ(commands(gameRequests()), (std::vector<std::string>{"seui", "uit"}));
    EXPECT_EQ(ids(bag), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(messages(), std::vector<std::string>{" 出售成功！ "});
    okAllBoxes();
    // The world lists it no more.
    EXPECT_EQ(club().equipment.size(), 2u);
}

TEST_F(EquipmentPagesTest, TheSellDialogShowsNoLevelForAnUnstrengthenedPieceAndColoursByQuality) {
    // The dialog is opened without a bag and filled from a dictionary made by hand, so the display
    // is tested apart from any list.
    auto* dialog = CEquipmentSellConfigLayer::ShowEquipmentSellConfigPage();
    ASSERT_NE(dialog, nullptr);
    eng::Director::shared()->getRunningScene()->addChild(dialog);
    auto* info = eng::Dictionary::create();
    for (auto [k, v] : std::vector<std::pair<const char*, const char*>>{
             {"id", "9"}, {"name", "传说球鞋"}, {"lv", "0"}, {"price", "600"}, {"type", "5"}, {"img", "zb5005.png"}})
        info->setObject(eng::String::create(v), k);
    dialog->initInfo(info);
    // A level of "0" hides the label, but its colour is set all the same, as the check two lines
    // down shows.
    EXPECT_FALSE(shown("equipLV", dialog));
    EXPECT_EQ(colourOf("equipName", dialog), (std::vector<int>{252, 125, 22}));
    EXPECT_EQ(colourOf("equipLV", dialog), (std::vector<int>{252, 125, 22}));
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("cancelButton", dialog)));
    TestHost::advanceFrames(1);
    EXPECT_TRUE(sent("seui").empty());
}

TEST_F(EquipmentPagesTest, StrengtheningFromTheBagRaisesPricesAndTheBagFetchesAgainOnItsSecondHandler) {
    CEquipmentSystemLayer* bag = openBag();
    ASSERT_NE(bag, nullptr);
    ASSERT_TRUE(TestHost::tapNode(cardOf(bag, "3")->getStrenghenButtonSprite()));
    auto pages = TestHost::findAllOfKind<CStrenghenPage>();
    ASSERT_EQ(pages.size(), 1u);
    CStrenghenPage* page = pages[0];
    EXPECT_EQ(page->getParent(), bag);
    EXPECT_EQ(page->getZOrder(), 3);
    // The bag is the page's delegate. That is how it learns on closing that a piece was
    // strengthened and that its list is out of date.
    EXPECT_EQ(page->m_pDelegate, bag);
    // A page opened from the bag has no slot to change, so this button is off. The roster opens
    // the page with it on.
    EXPECT_FALSE(dynamic_cast<eng::MenuItem*>(TestHost::findByName("changeEquipmentMenu", page))->isEnabled());
    EXPECT_EQ(text("beginEquipName", page), "精良护膝");
    EXPECT_EQ(text("equipLevelLabel", page), "+0");
    EXPECT_EQ(text("useSilverLabel", page), "消耗500银币");
    EXPECT_EQ(text("useGoldLabel", page), "消耗10金币");
    EXPECT_EQ(text("zhandouliLabel", page), "+44");
    EXPECT_EQ(text("mysilverLabel", page), global_SilverCoins);
    EXPECT_FALSE(shown("midLeftLabel1", page));  // no step yet: no bonus rows
    EXPECT_FALSE(shown("xinxiBKSprite", page));

    // Kept before the tap, since the world charges for the strengthening when the request comes
    // in.
    const int silver = club().silver;
    ASSERT_TRUE(TestHost::tapNamed("normalStrengthenButton"));
    auto stu = sent("stu");
    ASSERT_EQ(stu.size(), 1u);
    EXPECT_EQ(keysOf(stu[0]), (std::vector<std::string>{"k", "c", "uk", "id", "ct", "sin", "ln"}));
    EXPECT_EQ(stu[0].text("id"), "3");
    // The normal button pays in silver, and "1" is what it sends as "ct".
    EXPECT_EQ(stu[0].text("ct"), "1");
    EXPECT_TRUE(page->replyUi().isBusyShown());
    TestHost::advanceFrames(6);
    EXPECT_FALSE(page->replyUi().isBusyShown());
    // The level is now 1, so the next step costs 500 x 2 in silver and 10 x 2 in gold.
    EXPECT_EQ(text("useSilverLabel", page), "消耗1000银币");
    EXPECT_EQ(text("useGoldLabel", page), "消耗20金币");
    EXPECT_EQ(text("equipLevelLabel", page), "+1");
    EXPECT_EQ(global_SilverCoins, std::to_string(silver - 500));
    EXPECT_EQ(text("mysilverLabel", page), std::to_string(silver - 500));
    // The power rises from 44 to 54, and the gain of 10 is what the banner names beside it.
    EXPECT_EQ(text("zhandouliLabel", page), "+54");
    EXPECT_EQ(text("afterEquipName", page), "战斗力：+10");
    EXPECT_EQ(text("leftLabel1", page), "弹跳战力");
    EXPECT_EQ(text("rightLabel1", page), "+2 %");
    EXPECT_TRUE(shown("xinxiBKSprite", page));
    // The reply brought one bonus piece, so one row is filled and the second stays hidden.
    EXPECT_EQ(text("midRightLabel1", page), "+2 %");
    EXPECT_FALSE(shown("midLeftLabel2", page));
    // The banner drops from place1 to place2 with a bounce in half a second.
    eng::Node* banner = TestHost::findByName("successBKSprite", page);
    const Point from = TestHost::findByName("place1", page)->getPosition(), to = TestHost::findByName("place2", page)->getPosition();
    // A quarter of a second in, the banner must be more than one point away from both ends. This
    // proves that it moves and doesn't simply jump to its place.
    TestHost::advanceFrames(15);
    EXPECT_GT(std::fabs(banner->getPosition().y - from.y), 1);
    EXPECT_GT(std::fabs(banner->getPosition().y - to.y), 1);
    TestHost::advanceFrames(15);
    EXPECT_NEAR(banner->getPosition().y, to.y, 0.01);

    // Back: the bag asks for its list again, handled a second later, not a tenth.
    m_game->kit().clearRecords();
    ASSERT_TRUE(TestHost::tapNamed("backButton"));
    EXPECT_TRUE(TestHost::findAllOfKind<CStrenghenPage>().empty());
    EXPECT_EQ(sent("uit").size(), 1u);
    // After half a second the old entry still reads level 0; the 31 further frames carry the clock
    // just past the full second, and the new list is in. Reading the reply any sooner would fail
    // the first check.
    TestHost::advanceFrames(30);
    EXPECT_EQ(cardOf(bag, "3")->entry()->valueForKey("qh")->getString(), "0");
    TestHost::advanceFrames(31);
    EXPECT_EQ(cardOf(bag, "3")->entry()->valueForKey("qh")->getString(), "1");
    EXPECT_EQ(text("level", cardOf(bag, "3")), "+1");

    // Closing without a strengthening asks for nothing.
    ASSERT_TRUE(TestHost::tapNode(cardOf(bag, "3")->getStrenghenButtonSprite()));
    m_game->kit().clearRecords();
    ASSERT_TRUE(TestHost::tapNamed("backButton"));
    // The wait is longer than the second that a new list needs, so a request made late would be
    // caught as well.
    TestHost::advanceSeconds(1.2);
    EXPECT_TRUE(gameRequests().empty());
}

TEST_F(EquipmentPagesTest, ABalanceEqualToThePriceIsRefusedAndEveryFailureShowsItsText) {
    CEquipmentSystemLayer* bag = openBag();
    ASSERT_NE(bag, nullptr);
    ASSERT_TRUE(TestHost::tapNode(cardOf(bag, "3")->getStrenghenButtonSprite()));
    CStrenghenPage* page = TestHost::findAllOfKind<CStrenghenPage>().at(0);
    // Only the client's copies are changed, since the page decides from these whether to send.
    // Both now equal the price exactly, which is one too few.
    global_SilverCoins = "500";
    global_GoldCoins = "10";
    ASSERT_TRUE(TestHost::tapNamed("normalStrengthenButton"));
    EXPECT_EQ(messages(), std::vector<std::string>{" 银币不足! "});
    okAllBoxes();
    ASSERT_TRUE(TestHost::tapNamed("luckyStrengthenButton"));
    EXPECT_EQ(messages(), std::vector<std::string>{" 金币不足! "});
    // The refusals are made on the page itself: nothing is sent, and the page does not count as
    // changed, so the bag would not be asked to fetch again.
    EXPECT_TRUE(sent("stu").empty());
    EXPECT_FALSE(page->changed());
    okAllBoxes();
    // 501 is the smallest balance that pays 500, so the taps below do reach the server.
    global_SilverCoins = "501";

    // The rows cover numbered failures, with code 6 ending quietly, the three notices, silence,
    // and two malformed answers. The last row has a list for "dq", a letter for "g" and a power
    // too large for a 32-bit int, while its eight bonus pieces are in order.
    struct Case {
        Reply reply;
        std::string text;  // "" no box
    } cases[] = {
        {Reply::failure("stu", 1), " 网络繁忙,请您重试... "},
        {Reply::failure("stu", 2), " 网络繁忙,请您重试...  "},
        {Reply::failure("stu", 3), " 此装备已强化至最高等级! "},
        {Reply::failure("stu", 4), " 银币不足! "},
        {Reply::failure("stu", 5), " 金币不足! "},
        {Reply::failure("stu", 6), ""},
        {Reply::notice("perr"), "  网络繁忙,请重试! "},
        {Reply::notice("restart"), " 服务器已重新启动,即将退到登录界面,本次通信失败! "},
        {Reply::notice("tonly"), " 您的账号已在别的地点登陆! "},
        // No reply at all: the busy flag and indicator go, with the busy text.
        {Reply::none(), " 网络繁忙,请您重试... "},
        {Reply::text(R"([{"c":"stu","p":[1,2]}])"), ""},
        {Reply::text(R"([{"c":"stu","p":{"dq":[],"g":"x","adl":"投篮","ssv":"1|2|3|4|5|6|7|8","zdl":"99999999999"}}])"), ""},
    };
    // One page is used for the whole table. A row that left the busy flag up would block the next
    // tap, and the count of one request in the following row would fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        scriptGame("stu", c.reply);
        m_game->kit().clearRecords();
        ASSERT_TRUE(TestHost::tapNamed("normalStrengthenButton"));
        EXPECT_EQ(sent("stu").size(), 1u);
        TestHost::advanceFrames(6);
        EXPECT_FALSE(page->replyUi().isBusyShown());
        EXPECT_EQ(messages(), c.text.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.text});
        okAllBoxes();
    }
    // Eight bonus pieces: six rows; the balances kept where the reply's were no number.
    EXPECT_TRUE(shown("midLeftLabel6", page));
    // The rows show the first six pieces one by one, while the label beside the bonus name takes
    // the last piece, here the eighth.
    EXPECT_EQ(text("midRightLabel6", page), "+6 %");
    EXPECT_EQ(text("rightLabel1", page), "+8 %");
    EXPECT_EQ(global_SilverCoins, "501");
    // Unlike after the two refusals above, the page now counts as changed, so its delegate would
    // be told on closing.
    EXPECT_TRUE(page->changed());
}

TEST_F(EquipmentPagesTest, ASuccessWithABonusNameAndNoPiecesAndTheChangeButtonsSlot) {
    // Opened as the roster opens it: the change button on, the page its own delegate spy.
    struct Spy : CStrenghenPageDelegate {
        std::vector<std::string> calls;
        void callUpdateEquipmentPage() override { calls.push_back("update"); }
        void callChangeEquipment(int slot) override { calls.push_back("change " + std::to_string(slot)); }
    };
    // The slot passed on is the last digit of the key less one: "zb2002" gives 1 and "zb2005"
    // gives 4. The short key "zb20" has no slot and gives -1, which a delegate must be ready for.
    struct Case {
        const char* itemKey;
        bool strengthen;
        std::vector<std::string> calls;
    } cases[] = {
        {"zb2002", false, {"change 1"}},
        {"zb2005", true, {"change 4", "update"}},
        {"zb20", false, {"change -1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemKey);
        // The spy is declared ahead of the page and in the same turn of the loop. The page holds a
        // pointer to it, so it has to live until the page has closed at the end of the turn.
        Spy spy;
        auto* entry = eng::Dictionary::create();
        for (auto [k, v] : std::vector<std::pair<const char*, std::string>>{
                 {"id", "3"}, {"ik", c.itemKey}, {"qh", "0"}, {"zdl", "100"}, {"adl", "速度"}, {"ssv", ""}})
            entry->setObject(eng::String::create(v), k);
        // With false as the second argument the change button is enabled, which is the state the
        // roster needs.
        auto* page = dynamic_cast<CStrenghenPage*>(equipment::showStrengthen(entry, false, &spy));
        ASSERT_NE(page, nullptr);
        eng::Director::shared()->getRunningScene()->addChild(page, 9);
        EXPECT_TRUE(dynamic_cast<eng::MenuItem*>(TestHost::findByName("changeEquipmentMenu", page))->isEnabled());
        EXPECT_FALSE(shown("midLeftLabel1", page));  // an empty "ssv": no rows
        if (c.strengthen) {
            scriptGame("stu", Reply::element("stu", Json{{"dq", "7"}, {"g", "900"}, {"adl", "速度"}, {"ssv", ""}, {"zdl", "130"}}));
            ASSERT_TRUE(TestHost::tapNamed("normalStrengthenButton"));
            TestHost::advanceFrames(6);
            // The gain is the new power less the old one: 130 - 100 = 30. The bonus name is shown
            // even though its figure is empty, because the empty "ssv" holds no pieces.
            EXPECT_EQ(text("afterEquipName", page), "战斗力：+30");
            EXPECT_EQ(text("zhandouliLabel", page), "+130");
            EXPECT_EQ(text("leftLabel1", page), "速度战力");
            EXPECT_EQ(text("rightLabel1", page), "");
            EXPECT_EQ(text("mygoldLabel", page), "7");
            EXPECT_EQ(global_GoldCoins, "7");
        }
        ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("changeEquipmentMenu", page)));
        TestHost::advanceFrames(1);
        // Tapping change also closes the page. The delegate hears of the change first and is told
        // to update afterwards, the latter only if a strengthening took place.
        EXPECT_EQ(spy.calls, c.calls);
        EXPECT_TRUE(TestHost::findAllOfKind<CStrenghenPage>().empty());
    }
}

TEST_F(EquipmentPagesTest, TheSlotPickerPutsAPieceOnAndMovesTheWornMark) {
    // A second knee pad, worn by the bench player.
    editClub([&](standin::World::Club& c) { c.equipment.push_back({"4", "zb1004", m_bench, 4, 0}); });
    // Index 3 matches keys ending in 4, so the list holds the two knee pads and leaves out the
    // shoes and the shirt.
    CEquipmentSystemLayer* bag = openPicker(3, m_bench);
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(ids(bag), (std::vector<std::string>{"3", "4"}));
    // The tabs are locked: no change, no sound.
    const size_t sounds = TestHost::soundCalls().size();
    // The buttons can still be touched, but the picker was opened for one slot and must stay on
    // it. The tab index and the sound count show that nothing happened.
    ASSERT_TRUE(TestHost::tapNamed("allEquipButton"));
    ASSERT_TRUE(TestHost::tapNamed("button1"));
    EXPECT_EQ(TestHost::soundCalls().size(), sounds);
    EXPECT_EQ(bag->tabIndex(), 3);
    CEquipmentSystemSubLayer* free = cardOf(bag, "3");
    CEquipmentSystemSubLayer* worn = cardOf(bag, "4");
    // Both cards are needed side by side, since putting one on has to change the other.
    ASSERT_TRUE(free && worn);
    // Only put-on, or the worn mark for the player's own piece.
    EXPECT_TRUE(shown("equipButtonBright", free));
    EXPECT_FALSE(shown("saleButtonBright", free));
    EXPECT_FALSE(shown("StrenghenButtonBright", free));
    EXPECT_TRUE(shown("yiequipButton", worn));
    EXPECT_FALSE(shown("equipButtonBright", worn));
    // A tap on the worn mark does nothing.
    ASSERT_TRUE(TestHost::tapNode(worn->getEquipButtonSprite()));
    EXPECT_TRUE(sent("wui").empty());

    ASSERT_TRUE(TestHost::tapNode(free->getEquipButtonSprite()));
    auto wui = sent("wui");
    ASSERT_EQ(wui.size(), 1u);
    // The order of the keys is part of the check: here "uk" comes after the piece and not straight
    // after the command, as it does in the sale.
    EXPECT_EQ(keysOf(wui[0]), (std::vector<std::string>{"k", "c", "id", "ib", "uk", "pk", "sin", "ln"}));
    EXPECT_EQ(wui[0].text("id"), "3");
    EXPECT_EQ(wui[0].text("ib"), "4");
    EXPECT_EQ(wui[0].text("pk"), m_bench);
    // A second tap while it is out sends nothing; the reply is read a second on.
    ASSERT_TRUE(TestHost::tapNode(free->getEquipButtonSprite()));
    EXPECT_EQ(sent("wui").size(), 1u);
    // After half a second the piece must still look free. The card changes when the reply is read,
    // not when the button is tapped.
    TestHost::advanceFrames(30);
    EXPECT_TRUE(shown("equipButtonBright", free));
    TestHost::advanceFrames(31);
    EXPECT_TRUE(shown("yiequipButton", free));
    EXPECT_EQ(text("playerName", free), "装备：" + equipment::playerName(m_bench));
    EXPECT_EQ(free->getZbWearPlayerKey(), m_bench);
    // The mark moves off the piece he wore in that slot.
    EXPECT_FALSE(shown("yiequipButton", worn));
    EXPECT_TRUE(shown("equipButtonBright", worn));
    EXPECT_EQ(text("playerName", worn), "装备： ");
    // The world has it so.
    for (const auto& e : club().equipment) {
        if (e.id == "3" || e.id == "4") {
            EXPECT_EQ(e.playerKey, e.id == "3" ? m_bench : "") << e.id;
        }
    }
}

TEST_F(EquipmentPagesTest, PutOnAndListFailuresShowTheirTexts) {
    // Putting on is offered only by the picker, so these rows run there; the general bag is opened
    // further down for its own requests.
    CEquipmentSystemLayer* bag = openPicker(3, m_bench);
    ASSERT_NE(bag, nullptr);
    // Code 9 has no text and ends quietly. A missing reply must end in the busy text within the
    // same second as a real one.
    struct Case {
        Reply reply;
        std::string text;
    } putOn[] = {
        {Reply::failure("wui", 1), "  网络繁忙,请您重试... "},
        {Reply::failure("wui", 2), "  网络繁忙,请您重试... "},
        {Reply::failure("wui", 3), "  球员品级不足! "},
        {Reply::failure("wui", 4), "  球队等级不足! "},
        {Reply::failure("wui", 9), ""},
        {Reply::notice("perr"), " 网络繁忙,请重试!"},
        {Reply::notice("tonly"), " 您的账号已在别的地点登陆! "},
        {Reply::none(), "  网络繁忙,请您重试... "},
    };
    for (const Case& c : putOn) {
        SCOPED_TRACE(c.text);
        scriptGame("wui", c.reply);
        m_game->kit().clearRecords();
        ASSERT_TRUE(TestHost::tapNode(cardOf(bag, "3")->getEquipButtonSprite()));
        EXPECT_EQ(sent("wui").size(), 1u);  // each time: the last one is over
        TestHost::advanceFrames(61);
        EXPECT_EQ(messages(), c.text.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.text});
        // A failed attempt must leave the card as it was, with the put-on button back and no worn
        // mark. The next row taps that same button.
        EXPECT_TRUE(shown("equipButtonBright", cardOf(bag, "3")));
        okAllBoxes();
    }
    // The picker is taken away before the general bag is opened, so that only one bag is left for
    // the taps and lookups that follow.
    bag->removeScreen();
    TestHost::advanceFrames(1);

    // The bag's own: the list and the sale.
    bag = openBag();
    ASSERT_NE(bag, nullptr);
    // The malformed list comes last among the "uit" rows because the sale rows then work on the
    // cards it leaves behind.
    struct BagCase {
        const char* command;
        Reply reply;
        std::string text;
    } own[] = {
        {"uit", Reply::failure("uit", 1), " 网络繁忙,请您重试... "},
        {"uit", Reply::failure("uit", 3), " 此装备已强化至最高等级! "},
        {"uit", Reply::failure("uit", 4), " 您的银币不足! "},
        {"uit", Reply::failure("uit", 5), ""},
        {"uit", Reply::notice("perr"), "网络繁忙,请重试!"},
        {"uit", Reply::notice("restart"), " 服务器已重新启动,即将退到登录界面,本次通信失败! "},
        {"uit", Reply::none(), " 网络繁忙,请您重试... "},
        {"uit", Reply::text(R"([{"c":"uit","n":[7,{"id":[]},{"ik":"zz"}]}])"), ""},
        {"seui", Reply::failure("seui", 2), " 网络繁忙,请您重试... "},
        {"seui", Reply::failure("seui", 3), " 不存在的装备 "},
        {"seui", Reply::failure("seui", 1), ""},
        {"seui", Reply::none(), " 网络繁忙,请您重试... "},
    };
    for (const BagCase& c : own) {
        SCOPED_TRACE(std::string(c.command) + " " + c.text);
        scriptGame(c.command, c.reply);
        m_game->kit().clearRecords();
        if (std::string(c.command) == "uit") {
            // The same call the strengthening page makes on its delegate. It sends the list
            // request at once and reads the reply a second later.
            bag->callUpdateEquipmentPage();
        } else {
            // The malformed list before these rows must have left at least one card, or there
            // would be nothing to sell.
            ASSERT_FALSE(bag->cards().empty());
            ASSERT_TRUE(TestHost::tapNode(bag->cards()[0]->getSellButtonSprite()));
            ASSERT_TRUE(TestHost::tapNamed("okButton"));
        }
        EXPECT_EQ(sent(c.command).size(), 1u);
        // Just over a second covers both paths: the sale is read after a tenth of a second, the
        // repeated list after a full one.
        TestHost::advanceSeconds(1.05);
        EXPECT_FALSE(bag->replyUi().isBusyShown());
        EXPECT_EQ(messages(), c.text.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.text});
        okAllBoxes();
    }
    // A list of things that are no entries keeps the entries; a key with no row is listed
    // under the all tab with no name.
    EXPECT_EQ(bag->cards().size(), 2u);
    ASSERT_TRUE(TestHost::tapNamed("button1"));
    EXPECT_TRUE(bag->cards().empty());
}

TEST_F(EquipmentPagesTest, TheBackKeyClosesTheTopPageOnlyAndIsIgnoredDuringTheGuide) {
    CEquipmentSystemLayer* bag = openBag();
    ASSERT_NE(bag, nullptr);
    ASSERT_TRUE(TestHost::tapNode(cardOf(bag, "3")->getStrenghenButtonSprite()));
    ASSERT_EQ(TestHost::findAllOfKind<CStrenghenPage>().size(), 1u);
    // At step 6 the guide is still running, and closing the page would take away what it points
    // at. At 20, the step the fixture club starts from, the key works again.
    beginnerGuideFlag = 6;
    TestHost::pressBack();
    EXPECT_EQ(TestHost::findAllOfKind<CStrenghenPage>().size(), 1u);
    beginnerGuideFlag = 20;
    // Two screens are open and both could answer the key. One press must close the page on top and
    // leave the bag, which goes with the second press.
    TestHost::pressBack();
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<CStrenghenPage>().empty());
    EXPECT_EQ(TestHost::findAllOfKind<CEquipmentSystemLayer>().size(), 1u);
    TestHost::pressBack();
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<CEquipmentSystemLayer>().empty());
}
