// The card lottery and its draw result view against the stand-in game server, opened from the
// main city's scout button: each draw kind's request or its refusal one gold short, the gold
// lowered and then set from the reply, the failure numbers and notices, the dealing and the
// reveal on the clock, the slots and the large card filled from the game database, the view's
// paging and its three ways out, the roster-full popup's two pages and the back key.
#include "ArenaFixture.h"
#include "LuckyDrawSystem/LuckyDrawRules.h"
#include "LuckyDrawSystem/LuckyMallSystem.h"
#include "MainCityLayer/PlayerUpgrade/DevelopmentPages.h"
#include "MainCityLayer/card/CardProp.h"
#include "PageKit.h"
#include "PlayerSystem/PlayerContentSystem.h"
#include <cstdlib>
#include <cstdint>
#include <sqlite3.h>

namespace {

using standin::Json;
using standin::Reply;

// The two spaces on either side belong to the text: boxes are compared as whole strings.
constexpr const char* kShort = "  您的金币不足  ";

// lrand48 as POSIX defines it: X(n+1) = (0x5DEECE66D X(n) + 0xB) mod 2^48 from srand48's
// X(0) = (seed << 16) | 0x330E; each call gives the top 31 bits.
long posixLrand48After(long seed, int calls) {
    // The seed is cut to its low 32 bits before the shift, so a negative or wider long still gives
    // a 48-bit state.
    std::uint64_t x = ((static_cast<std::uint64_t>(seed) & 0xFFFFFFFFu) << 16) | 0x330Eu;
    std::uint64_t out = 0;
    for (int i = 0; i < calls; ++i) {
        // The product can exceed 64 bits, which does no harm: unsigned arithmetic wraps modulo
        // 2^64, and the low 48 bits kept by the mask are unaffected.
        x = (0x5DEECE66DULL * x + 0xBu) & ((1ULL << 48) - 1);
        // Dropping 17 of 48 bits leaves 31, a value from 0 to 2^31 - 1. For seed 0 the first step
        // turns 0x330E into 48083817484545, and the result is 366850414.
        out = x >> 17;
    }
    return static_cast<long>(out);
}

class LuckyDrawTest : public ArenaTest {
protected:
    // Both values are globals that outlive a test, and some tests here leave the free draw used
    // up. Setting them after the base set-up gives each test the free draw and a cleared
    // new-player mark.
    void SetUp() override {
        ArenaTest::SetUp();
        choukaflag = true;
        global_playerNewFlag = 0;
    }

    LuckyMallSystem* open() {
        return citytest::openFromCity<LuckyMallSystem>(*m_game, "DownMenu8", 0.3, &m_city);
    }
    // Frame by frame until the success reply has been handled; false after two seconds.
    static bool untilHandled(LuckyMallSystem* page) {
        // The indicator coming down is the sign, so this serves for failures and notices too.
        // Stopping in that very frame lets the timing tests count their seconds from the reply.
        return runUntil([page] { return !page->isBusyShown(); }, 2);
    }
    static eng::Node* node(eng::Node* page, const std::string& name) { return eng::TestHost::findByName(name, page); }
    static float x(eng::Node* page, const std::string& name) { return node(page, name)->getPositionX(); }
    static int opacity(eng::Node* page, const std::string& name) {
        auto* s = dynamic_cast<eng::Sprite*>(node(page, name));
        // -1 lies outside 0..255, so a comparison with 0 or 255 fails for a node that is absent or
        // not a sprite.
        return s ? s->getOpacity() : -1;
    }
    static std::vector<PlayerContentSystem*> views() { return eng::TestHost::findAllOfKind<PlayerContentSystem>(); }
    // A success reply holding the given keys in the given order, so in a ten-card draw keys[0]
    // belongs to slot 1 and keys[9] to slot 10.
    static Reply cards(const std::vector<std::string>& keys, const std::string& gold = "500") {
        Json n = Json::array();
        for (const std::string& k : keys) n.push_back(Json{{"pk", k}});
        return Reply::element("pdw", Json{{"ug", gold}, {"n", n}});
    }
    // The client checks the price against its global while the server keeps its own count in the
    // club. Both are set, because a draw answered by the world needs them to agree.
    void setGold(int gold) {
        global_GoldCoins = std::to_string(gold);
        editClub([gold](standin::World::Club& c) { c.gold = gold; });
    }
};

TEST_F(LuckyDrawTest, EachPaidDrawSendsItsKindOrIsRefusedOneGoldShort) {
    struct Case {
        const char* button;
        const char* ty;
        int price;
        std::size_t cards;
    } cases[] = {{"chujiMenu", "4", 50, 1}, {"DrawOneMenu", "1", 280, 1}, {"DrawTenMenu", "2", 2500, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        LuckyMallSystem* page = open();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(global_bIsLucklyDrawLayerOpen);
        // One short gives 49, 279 and 2499. The page must refuse by itself: no request, and the
        // gold left as it was.
        setGold(c.price - 1);
        ASSERT_TRUE(tapIn(page, c.button));
        EXPECT_EQ(boxes(), std::vector<std::string>{kShort});
        EXPECT_TRUE(sent("pdw").empty());
        EXPECT_EQ(global_GoldCoins, std::to_string(c.price - 1));
        closeBoxes();

        // Seven above the price leaves 7 in every row (57 - 50, 287 - 280, 2507 - 2500), so the
        // checks below can use one number for the three prices.
        setGold(c.price + 7);
        const std::size_t bagBefore = club().bag.size();
        // Kept from before the tap, to show that lowering the global does not touch the label
        // until the reply arrives.
        const std::string label = pagetest::text("userCoinsLabel", page);
        ASSERT_TRUE(tapIn(page, c.button));
        auto pdw = sent("pdw");
        ASSERT_EQ(pdw.size(), 1u);
        // The whole key list is compared, in order, so a field too many fails as well as one
        // missing.
        EXPECT_EQ(keysOf(pdw[0]), (std::vector<std::string>{"k", "c", "ty", "uk", "sin", "ln"}));
        EXPECT_EQ(pdw[0].text("k"), "ml");
        EXPECT_EQ(pdw[0].text("ty"), c.ty);
        // Lowered as the request goes out; the label waits for the server.
        EXPECT_EQ(global_GoldCoins, "7");
        EXPECT_EQ(pagetest::text("userCoinsLabel", page), label);
        // The controls are hidden while the draw is running, and the tests of failures look for
        // downLayer to see the page idle again.
        EXPECT_FALSE(pagetest::shown("downLayer", page));
        EXPECT_FALSE(pagetest::shown("luckGirlSprite", page));
        ASSERT_TRUE(untilHandled(page));
        // The world subtracts its own price, so staying at 7 shows that the client's price and the
        // server's agree.
        EXPECT_EQ(global_GoldCoins, "7");
        EXPECT_EQ(pagetest::text("userCoinsLabel", page), "7");
        EXPECT_EQ(global_playerNewFlag, 1);
        ASSERT_EQ(page->drawnCards()->count(), c.cards);
        // The drawn cards are the world's, in the bag, known to the game database.
        const auto bag = club().bag;
        ASSERT_EQ(bag.size(), bagBefore + c.cards);
        for (std::size_t i = 0; i < c.cards; ++i) {
            // The new cards sit at the end of the bag in the order of the reply, so card i of the
            // draw is compared with entry bagBefore + i.
            const std::string pk = kit::leaf(dynamic_cast<eng::Dictionary*>(page->drawnCards()->objectAtIndex(i)), "pk");
            EXPECT_EQ(bag[bagBefore + i].cardKey, pk);
            // Comparing with a one-element list demands exactly one row for the key as well as the
            // type "1".
            EXPECT_EQ(gametest::rawColumn(global_pDB, "SELECT p_type FROM zq_prop WHERE key = '" + pk + "'"),
                      std::vector<std::string>{"1"});
        }
        page->removeScreen();
        eng::TestHost::advanceFrames(1);
        EXPECT_FALSE(global_bIsLucklyDrawLayerOpen);
        // The records pile up over the test, and the next row begins by expecting no "pdw" at all.
        m_game->kit().clearRecords();
    }
}

TEST_F(LuckyDrawTest, TheFreeDrawOfTheDayIsTakenOnceAndOnlyWhileOpen) {
    LuckyMallSystem* page = open();
    ASSERT_NE(page, nullptr);
    // With no gold at all, a request going out proves that this button does not ask for a price.
    setGold(0);
    ASSERT_TRUE(tapIn(page, "zhongjiMenu"));
    auto pdw = sent("pdw");
    ASSERT_EQ(pdw.size(), 1u);
    EXPECT_EQ(pdw[0].text("ty"), "3");
    // The flag falls as the request goes out, before any reply, just as the gold is lowered for a
    // paid draw.
    EXPECT_FALSE(choukaflag);
    ASSERT_TRUE(untilHandled(page));
    EXPECT_EQ(page->drawnCards()->count(), 1u);
    EXPECT_FALSE(club().freeDraw);
    EXPECT_FALSE(enabled(page, "zhongjiMenu")) << "a success with the free draw used keeps it off";
    EXPECT_EQ(global_GoldCoins, "0");

    // The view closed, the button is off; a page opened with the free draw gone starts so.
    page->removeScreen();
    eng::TestHost::advanceFrames(1);
    m_game->kit().clearRecords();
    page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(enabled(page, "zhongjiMenu"));
    // Activated anyway (as a sender-less call would): it only turns itself off.
    if (auto* item = dynamic_cast<eng::MenuItem*>(node(page, "zhongjiMenu"))) item->setEnabled(true);
    ASSERT_TRUE(tapIn(page, "zhongjiMenu"));
    // The refusal is silent: neither a request nor a box, unlike a paid draw without the gold.
    EXPECT_TRUE(sent("pdw").empty());
    EXPECT_FALSE(enabled(page, "zhongjiMenu"));
    EXPECT_TRUE(boxes().empty());
}

// Every failure number is tried twice, once on the free draw and once on a paid one, because what
// has to be given back depends on which draw was under way.
TEST_F(LuckyDrawTest, FailuresShowTheirTextGiveBackTheGoldAndTheFreeDrawOnlyWhereDue) {
    struct Case {
        int m;
        const char* text;  // "" none
        bool popup;
        bool freeBack;
    } cases[] = {{1, "网络繁忙,请您重试 ", false, true}, {2, "网络繁忙,请您重试 ", false, true},
                 {3, "您的金币不足 ", false, false},     {4, "", true, true},
                 {5, "今日免费次数用光 ", false, false}, {9, "", false, false}};
    LuckyMallSystem* page = open();
    ASSERT_NE(page, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m);
        // The free draw of the day.
        choukaflag = true;
        scriptGame("pdw", Reply::failure("pdw", c.m));
        ASSERT_TRUE(tapIn(page, "zhongjiMenu"));
        ASSERT_TRUE(untilHandled(page));
        // An empty text in the table stands for no box, so the expected list is empty then.
        EXPECT_EQ(boxes(), *c.text ? std::vector<std::string>{c.text} : std::vector<std::string>{});
        // Number 4 answers with the roster-full popup in place of a text; the other numbers must
        // not open it.
        EXPECT_EQ(eng::TestHost::findAllOfKind<OverflowPlayerSystem>(page).size(), c.popup ? 1u : 0u);
        // Numbers 1, 2 and 4 return the free draw, while 3, 5 and 9 leave it used.
        EXPECT_EQ(choukaflag, c.freeBack);
        if (c.freeBack) {
            EXPECT_TRUE(enabled(page, "zhongjiMenu"));
        }
        EXPECT_TRUE(pagetest::shown("downLayer", page));
        closeBoxes();

        // A paid draw: never the free draw back, the gold as it was.
        choukaflag = false;
        // Just the client's global is set, since the scripted reply does not consult the club.
        // With exactly the price, 280 drops to 0 while the request is out and must return to 280
        // afterwards.
        global_GoldCoins = "280";
        scriptGame("pdw", Reply::failure("pdw", c.m));
        ASSERT_TRUE(tapIn(page, "DrawOneMenu"));
        EXPECT_EQ(global_GoldCoins, "0");
        ASSERT_TRUE(untilHandled(page));
        // The flag was false before the tap, so a give-back meant for the free draw would show
        // here for numbers 1, 2 and 4.
        EXPECT_FALSE(choukaflag);
        EXPECT_EQ(global_GoldCoins, "280") << "nothing was carried out";
        EXPECT_EQ(eng::TestHost::findAllOfKind<OverflowPlayerSystem>(page).size(), c.popup ? 1u : 0u);
        EXPECT_TRUE(pagetest::shown("downLayer", page));
        closeBoxes();
    }
    // Checked once after all the rows: no failure may have led on to the result view.
    EXPECT_TRUE(views().empty());
}

TEST_F(LuckyDrawTest, NoticesEndTheDrawWithTheirText) {
    struct Case {
        const char* notice;
        const char* text;
    } cases[] = {{"perr", "网络繁忙,请重试 "},
                 {"restart", "服务器已重新启动,本次通信失败,请重新登陆 "},
                 {"tonly", "您的账号已在别的地点登陆 "}};
    LuckyMallSystem* page = open();
    ASSERT_NE(page, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        // Exactly the price of ten cards, so the draw passes the page's own check and the notice
        // has 2500 to give back.
        global_GoldCoins = "2500";
        scriptGame("pdw", Reply::notice(c.notice));
        ASSERT_TRUE(tapIn(page, "DrawTenMenu"));
        ASSERT_TRUE(untilHandled(page));
        EXPECT_EQ(boxes(), std::vector<std::string>{c.text});
        EXPECT_TRUE(pagetest::shown("downLayer", page));
        EXPECT_EQ(global_GoldCoins, "2500");
        closeBoxes();
    }
}

TEST_F(LuckyDrawTest, TenCardsAreDealtInPairsTurnedOverInPairsAndShownAtFourSeconds) {
    LuckyMallSystem* page = open();
    ASSERT_NE(page, nullptr);
    setGold(3000);
    // The backs start in one pile at the same x, so card 1's position serves as the home of the
    // others too.
    const float home = x(page, "card_sprite1");
    ASSERT_TRUE(tapIn(page, "DrawTenMenu"));
    // Faded in over 0.1 s at home while the request is out.
    EXPECT_LT(opacity(page, "card_sprite1"), 255);
    // This is time zero for the seconds below: the dealing starts when the reply has been handled.
    ASSERT_TRUE(untilHandled(page));
    ASSERT_EQ(page->drawnCards()->count(), 10u);
    // Dealt: backs 1 and 2 at once, each later pair 0.1 s after the one before, 0.3 s each.
    eng::TestHost::advanceSeconds(0.05);
    EXPECT_NE(x(page, "card_sprite1"), home);
    EXPECT_NE(x(page, "card_sprite2"), home);
    EXPECT_EQ(x(page, "card_sprite3"), home);
    // Now at 0.15 s. The second pair started at 0.1 s and has moved; the third starts at 0.2 s and
    // the fifth at 0.4 s, so both are still at home.
    eng::TestHost::advanceSeconds(0.1);
    EXPECT_NE(x(page, "card_sprite3"), home);
    EXPECT_EQ(x(page, "card_sprite5"), home);
    EXPECT_EQ(x(page, "card_sprite9"), home);
    // The fronts stay hidden until the last pair has landed, at 0.4 + 0.3 = 0.7 s.
    for (int i = 1; i <= 10; ++i) EXPECT_FALSE(pagetest::shown("cardBKSprite" + std::to_string(i), page)) << i;
    eng::TestHost::advanceSeconds(0.6);  // 0.75 s: back 10 arrived at 0.7 s
    for (int i = 1; i <= 10; ++i) {
        const std::string n = std::to_string(i);
        // A back has to lie exactly over its front, otherwise the fade would uncover the card
        // beside it.
        EXPECT_FLOAT_EQ(x(page, "card_sprite" + n), x(page, "cardBKSprite" + n)) << i;
        EXPECT_TRUE(pagetest::shown("cardBKSprite" + n, page)) << i;
        EXPECT_EQ(node(page, "card_sprite" + n)->getZOrder(), 4) << i;
    }
    // Turned over: 1 s fades, pairs 0.5 s apart from the reveal at 0.7 s.
    EXPECT_LT(opacity(page, "card_sprite1"), 255);
    // The second pair does not turn before 0.7 + 0.5 = 1.2 s.
    EXPECT_EQ(opacity(page, "card_sprite3"), 255);
    eng::TestHost::advanceSeconds(2.0);  // 2.75 s
    // The fifth pair turns at 0.7 + 4 x 0.5 = 2.7 s and has just begun, while the first pair was
    // finished at 1.7 s.
    EXPECT_LT(opacity(page, "card_sprite9"), 255);
    EXPECT_EQ(opacity(page, "card_sprite1"), 0);
    eng::TestHost::advanceSeconds(1.0);  // 3.75 s: back 10 gone at 3.7 s
    EXPECT_EQ(opacity(page, "card_sprite10"), 0);
    EXPECT_TRUE(views().empty());
    eng::TestHost::advanceSeconds(0.9);  // 4.65 s
    // The view is due at 0.7 + 4.0 = 4.7 s, so these two checks at 4.65 s and 4.75 s enclose it.
    EXPECT_TRUE(views().empty());
    eng::TestHost::advanceSeconds(0.1);  // 4.75 s: 4.0 s after the reveal
    ASSERT_EQ(views().size(), 1u);
    EXPECT_EQ(views()[0]->getParent(), page);
    EXPECT_EQ(views()[0]->getZOrder(), 9);
    // The result view does not bring the controls back; they return when it is left.
    EXPECT_FALSE(pagetest::shown("downLayer", page));
}

TEST_F(LuckyDrawTest, OneCardTakesTheSlotOfTheSinglePrecisionFormula) {
    LuckyMallSystem* page = open();
    ASSERT_NE(page, nullptr);
    // The slot from the first generator value after the seed: v x 2^-31 x 9 in floats.
    constexpr long kSeed = 20261228;
    // The slot must come from the first value after seeding. A page that drew another random
    // number beforehand would land on a different one.
    const long v = posixLrand48After(kSeed, 1);
    // The float casts matter: near a boundary the same product in double can truncate to a
    // different slot.
    const int slot = static_cast<int>(static_cast<float>(v) * (1.0f / 2147483648.0f) * 9.0f);
    ASSERT_GE(slot, 0);
    // Rounding to float can carry the very largest values up to 9. The bounds make sure that the
    // chosen seed is not one of those.
    ASSERT_LE(slot, 8);
    const std::string n = std::to_string(slot + 1);
    setGold(280);
    scriptGame("pdw", cards({"kp0013"}));
    ASSERT_TRUE(tapIn(page, "DrawOneMenu"));
    // Seeded after the tap, so random calls made while the request is sent cannot shift the
    // sequence. The slot is picked when the reply is handled, which happens in the next line.
    srand48(kSeed);
    ASSERT_TRUE(untilHandled(page));
    EXPECT_EQ(page->chosenSlot(), slot);
    // Slot quality 5: green frames, badge "c", three stars.
    EXPECT_EQ(frameOf(page, "cardBKSprite" + n), "Luckydraw_green_bg.png");
    EXPECT_EQ(frameOf(page, "BKSprite" + n), "Luckydraw_green_bg1.png");
    EXPECT_EQ(frameOf(page, "tianfuSprite" + n), "Players_Level_c.png");
    EXPECT_EQ(frameOf(page, "playerSprite" + n), "head_qy0013.png");
    eng::TestHost::advanceSeconds(0.75);  // dealt: the reveal began at 0.7 s
    EXPECT_TRUE(pagetest::shown("starSprite", page));
    eng::TestHost::advanceSeconds(0.2);  // 0.95 s: the star's 0.2 s are over
    // The star is lit from the reveal at 0.7 s to 0.9 s, and the chosen back starts its 1 s fade
    // after that.
    EXPECT_FALSE(pagetest::shown("starSprite", page));
    EXPECT_FLOAT_EQ(x(page, "starSprite"), x(page, "cardBKSprite" + n));
    EXPECT_LT(opacity(page, "card_sprite" + n), 255);
    eng::TestHost::advanceSeconds(1.0);  // 1.95 s: the chosen back has gone, the others stay
    EXPECT_EQ(opacity(page, "card_sprite" + n), 0);
    // One card fills one slot, so the other nine backs must remain fully opaque.
    for (int i = 1; i <= 10; ++i) {
        if (i == slot + 1) continue;
        EXPECT_EQ(opacity(page, "card_sprite" + std::to_string(i)), 255) << i;
    }
    eng::TestHost::advanceSeconds(2.4);  // 4.35 s
    EXPECT_TRUE(views().empty());
    eng::TestHost::advanceSeconds(0.1);  // 4.45 s: 2.5 s after the fade
    // The fade ends at 0.9 + 1.0 = 1.9 s and the view follows 2.5 s later, at 4.4 s, between the
    // checks at 4.35 s and 4.45 s.
    ASSERT_EQ(views().size(), 1u);
    // With a single card, the first is also the last, so both arrows are hidden.
    EXPECT_FALSE(pagetest::shown("leftMenu", views()[0]));
    EXPECT_FALSE(pagetest::shown("rightMenu", views()[0]));
}

// The keys spread over the five frame colours and include two special cases. A repeated key must
// fill both of its slots, and an unknown key must leave its slot as the page opened it.
TEST_F(LuckyDrawTest, SlotsTakeTheirFramesBadgesAndStarsFromTheDatabase) {
    LuckyMallSystem* page = open();
    ASSERT_NE(page, nullptr);
    setGold(2500);
    // Keys with their quality grade and stars in the game database; "kp0009" twice, and one
    // key the database lacks.
    struct Slot {
        const char* key;
        const char* frame;  // "" unchanged
        const char* badge;
        int stars;
        // Listed separately because the card's number need not be the player's: kp0046 shows the
        // portrait head_qy0003.
        const char* portrait;
    } slots[] = {{"kp0009", "gray", "Players_Level_d+.png", 4, "head_qy0009.png"},
                 {"kp0014", "green", "Players_Level_c.png", 4, "head_qy0014.png"},
                 {"kp0022", "blue", "Players_Level_b.png", 2, "head_qy0022.png"},
                 {"kp0029", "purple", "Players_Level_a-.png", 4, "head_qy0029.png"},
                 {"kp0043", "yellow", "Players_Level_s+.png", 3, "head_qy0043.png"},
                 {"kp0040", "yellow", "Players_Level_s.png", 5, "head_qy0040.png"},
                 {"kp0001", "gray", "Players_Level_d-.png", 1, "head_qy0001.png"},
                 {"kp0009", "gray", "Players_Level_d+.png", 4, "head_qy0009.png"},
                 {"zz0404", "", "", 5, "TX0002.png"},
                 {"kp0046", "gray", "Players_Level_d-.png", 5, "head_qy0003.png"}};
    std::vector<std::string> keys;
    for (const Slot& s : slots) keys.push_back(s.key);
    scriptGame("pdw", cards(keys));
    ASSERT_TRUE(tapIn(page, "DrawTenMenu"));
    ASSERT_TRUE(untilHandled(page));
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(slots[i].key);
        const std::string n = std::to_string(i + 1);
        const std::string colour = slots[i].frame;
        // An unknown key leaves the gray frame in place, which looks the same as a low grade; slot
        // 9 is told apart by its portrait TX0002.png.
        EXPECT_EQ(frameOf(page, "cardBKSprite" + n), colour.empty() ? "Luckydraw_gray_bg.png" : "Luckydraw_" + colour + "_bg.png");
        EXPECT_EQ(frameOf(page, "BKSprite" + n), colour.empty() ? "Luckydraw_gray_bg1.png" : "Luckydraw_" + colour + "_bg1.png");
        // For the unknown key no badge is expected in the table, so the badge is left unchecked
        // there.
        if (*slots[i].badge) {
            EXPECT_EQ(frameOf(page, "tianfuSprite" + n), slots[i].badge);
        }
        EXPECT_EQ(frameOf(page, "playerSprite" + n), slots[i].portrait);
        auto* portrait = dynamic_cast<eng::Sprite*>(node(page, "playerSprite" + n));
        auto* frame = eng::SpriteFrameCache::shared().spriteFrameByName(slots[i].portrait);
        ASSERT_NE(frame, nullptr);
        // The portrait shows nine tenths of its frame's height. The cached frame is the reference,
        // so the check does not depend on the size of the picture.
        EXPECT_FLOAT_EQ(portrait->getTextureRect().size.height, frame->getRect().size.height * 0.9f);
        // Stars fill up from the first: for 4, stars 1 to 4 are shown and 5 is hidden. The slot
        // without a database row keeps all five.
        for (int s = 1; s <= 5; ++s)
            EXPECT_EQ(pagetest::shown("Player" + n + "StarSprite" + std::to_string(s), page), s <= slots[i].stars) << s;
    }
}

TEST_F(LuckyDrawTest, AListOfNeitherOneNorTenCardsIsDealtButNeverTurnedOver) {
    LuckyMallSystem* page = open();
    ASSERT_NE(page, nullptr);
    setGold(2500);
    scriptGame("pdw", cards({"kp0001", "kp0002", "kp0003"}));
    ASSERT_TRUE(tapIn(page, "DrawTenMenu"));
    ASSERT_TRUE(untilHandled(page));
    // More than twice the 4.7 s after which ten cards would have reached their view.
    eng::TestHost::advanceSeconds(10);
    EXPECT_TRUE(views().empty());
    for (int i = 1; i <= 10; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_TRUE(pagetest::shown("cardBKSprite" + n, page));
        EXPECT_EQ(opacity(page, "card_sprite" + n), 255);
        // Even the first three slots keep the placeholder portrait: with this count the keys of
        // the reply are not put into the slots.
        EXPECT_EQ(frameOf(page, "playerSprite" + n), "TX0002.png");
    }
    EXPECT_FALSE(pagetest::shown("downLayer", page));
}

TEST_F(LuckyDrawTest, TheResultViewPagesTenCardsAndLeavesThreeWays) {
    LuckyMallSystem* page = open();
    ASSERT_NE(page, nullptr);
    setGold(2500);
    // The order matters to the checks below: kp0001 is read as the first card, kp0010 as the ninth
    // and kp0046 as the tenth.
    const std::vector<std::string> keys = {"kp0001", "kp0014", "kp0022", "kp0029", "kp0043",
                                           "kp0040", "kp0002", "kp0009", "kp0010", "kp0046"};
    scriptGame("pdw", cards(keys));
    ASSERT_TRUE(tapIn(page, "DrawTenMenu"));
    ASSERT_TRUE(untilHandled(page));
    // The view comes about 4.7 s after the reply, so 6 s leaves some room.
    ASSERT_TRUE(runUntil([] { return views().size() == 1; }, 6));
    PlayerContentSystem* view = views()[0];
    // Card 1: kp0001 (qy0001, grade 1, one star).
    EXPECT_EQ(pagetest::text("nameLabel", view), "王伟军");
    EXPECT_EQ(pagetest::text("salaryLabel", view), "120");
    EXPECT_EQ(pagetest::text("positionLabel", view), "C");
    EXPECT_EQ(pagetest::text("LevelLabel", view), "Lv.1");
    EXPECT_EQ(frameOf(view, "backGroundSprite"), "public_sportsman_white_170.png");
    EXPECT_EQ(frameOf(view, "tianfuSprite"), "Players_Level_d-.png");
    EXPECT_EQ(frameOf(view, "positionBKSprite"), "public_position_b_gray.png");
    EXPECT_EQ(frameOf(view, "playerAvartSprite"), "head_qy0001.png");
    EXPECT_FLOAT_EQ(node(view, "playerAvartSprite")->getScale(), 1.1f);
    // Grade 1 and one star are independent values: the grade picks badge and background, the stars
    // decide how many of the five are shown.
    for (int s = 1; s <= 5; ++s) EXPECT_EQ(pagetest::shown("startSprite" + std::to_string(s), view), s == 1);
    EXPECT_FALSE(pagetest::shown("leftMenu", view));
    EXPECT_TRUE(pagetest::shown("rightMenu", view));
    // Forward to the last card and back: each arrow hides at its end.
    for (int i = 1; i <= 9; ++i) {
        ASSERT_TRUE(tapIn(view, "rightMenu"));
        // The index counts from 0, so nine taps go from card 1 to index 9, the tenth card, where
        // the right arrow disappears.
        EXPECT_EQ(view->shownIndex(), i);
        EXPECT_TRUE(pagetest::shown("leftMenu", view));
        EXPECT_EQ(pagetest::shown("rightMenu", view), i < 9) << i;
    }
    // Card 10: kp0046 (qy0003 张华, grade 1, five stars: the yellow star frame).
    EXPECT_EQ(pagetest::text("nameLabel", view), "张华");
    // This card has grade 1 like the first one, which had the gray frame here, so the yellow comes
    // from its five stars.
    EXPECT_EQ(frameOf(view, "positionBKSprite"), "public_position_b_yellow.png");
    for (int s = 1; s <= 5; ++s) EXPECT_TRUE(pagetest::shown("startSprite" + std::to_string(s), view));
    ASSERT_TRUE(tapIn(view, "leftMenu"));
    // Card 9: kp0010 (grade 4, stars "5").
    EXPECT_EQ(frameOf(view, "backGroundSprite"), "public_sportsman_green_170.png");
    EXPECT_EQ(frameOf(view, "tianfuSprite"), "Players_Level_c-.png");
    // The view stands at index 8 here, so eight taps lead back to index 0.
    for (int i = 8; i >= 1; --i) ASSERT_TRUE(tapIn(view, "leftMenu"));
    EXPECT_EQ(view->shownIndex(), 0);
    EXPECT_FALSE(pagetest::shown("leftMenu", view));
    EXPECT_TRUE(pagetest::shown("rightMenu", view));

    // Back: the view gone, the lottery idle.
    ASSERT_TRUE(tapIn(view, "backMenu"));
    EXPECT_TRUE(views().empty());
    EXPECT_TRUE(pagetest::shown("downLayer", page));
    // Still the one request of the first draw: going back does not draw again.
    EXPECT_TRUE(sent("pdw").size() == 1u);

    // Draw once and draw ten from the view: the view gone, a new draw sent at once.
    struct Exit {
        const char* button;
        const char* ty;
    } exits[] = {{"oneTimeMenu", "1"}, {"tenTimeMenu", "2"}};
    for (const Exit& e : exits) {
        SCOPED_TRACE(e.button);
        m_game->kit().clearRecords();
        setGold(2500);
        scriptGame("pdw", cards(keys));
        ASSERT_TRUE(tapIn(page, "DrawTenMenu"));
        ASSERT_TRUE(untilHandled(page));
        ASSERT_TRUE(runUntil([] { return views().size() == 1; }, 6));
        // Cleared after the ten-card draw has been answered, so the "pdw" counted below can only
        // be the one from the view's own button.
        m_game->kit().clearRecords();
        ASSERT_TRUE(tapIn(views()[0], e.button));
        // Checked without advancing a frame: the view is taken down within the tap itself, before
        // the new cards are dealt.
        EXPECT_TRUE(views().empty());
        auto pdw = sent("pdw");
        ASSERT_EQ(pdw.size(), 1u);
        EXPECT_EQ(pdw[0].text("ty"), e.ty);
        ASSERT_TRUE(untilHandled(page));
        closeBoxes();
    }
    // Drawing again without the gold: the box, and the lottery back to idle.
    eng::TestHost::advanceSeconds(6);
    // This view belongs to the ten-card draw started by the last exit button, whose reply was
    // handled above.
    ASSERT_EQ(views().size(), 1u);
    // The refusal is decided from the client's global alone, so the club is left untouched.
    global_GoldCoins = "0";
    m_game->kit().clearRecords();
    ASSERT_TRUE(tapIn(views()[0], "tenTimeMenu"));
    EXPECT_TRUE(sent("pdw").empty());
    EXPECT_EQ(boxes(), std::vector<std::string>{kShort});
    EXPECT_TRUE(pagetest::shown("downLayer", page));
}

TEST_F(LuckyDrawTest, AMissingKeyOrAGradeOutsideTheTableKeepsTheCardBefore) {
    // A player whose grade is none of 1..15.
    ASSERT_EQ(sqlite3_exec(global_pDB,
                           "INSERT INTO zq_basketballer (key, p_cname, p_images, p_suggestlocation, \"p_quality_No.\", "
                           "p_basepay) VALUES ('qy9001', '无级', 'head_qy0002', 'SF', '0', '77');"
                           "INSERT INTO zq_prop (key, p_name, p_type, p_baller_quality, p_use_string) "
                           "VALUES ('kp9001', '无级', '1', '9', 'qy9001');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Opened after the rows were inserted. The view is then hung directly on the city, which
    // allows a hand-made list instead of a draw.
    m_city = citytest::openCity(*m_game);  // with its portrait sheets
    ASSERT_NE(m_city, nullptr);
    PlayerContentSystem* view = PlayerContentSystem::ShowPlayerContentSystem();
    ASSERT_NE(view, nullptr);
    m_city->addChild(view, 9);
    eng::Array* list = eng::Array::create();
    // The order is the test: a complete card first, so there are details to keep, then the unknown
    // key, then the player with grade 0. The rest bring the list to the ten of a full draw.
    for (const char* k : {"kp0043", "zz0404", "kp9001", "kp0001", "kp0002", "kp0003", "kp0004", "kp0005", "kp0006",
                          "kp0007"}) {
        auto* d = eng::Dictionary::create();
        // The same shape as the reply's list: one dictionary per card with its key under "pk".
        d->setObject(eng::String::create(k), "pk");
        list->addObject(d);
    }
    view->PlayerContentSystemInit(list);
    const std::string name43 = "郭帅飞";
    EXPECT_EQ(pagetest::text("nameLabel", view), name43);
    ASSERT_TRUE(tapIn(view, "rightMenu"));  // a key the database lacks: card 1's details stay
    EXPECT_EQ(pagetest::text("nameLabel", view), name43);
    EXPECT_EQ(frameOf(view, "backGroundSprite"), "public_sportsman_yellow_170.png");
    ASSERT_TRUE(tapIn(view, "rightMenu"));  // grade 0: the labels change, badge and background stay
    EXPECT_EQ(pagetest::text("nameLabel", view), "无级");
    EXPECT_EQ(pagetest::text("salaryLabel", view), "77");
    EXPECT_EQ(frameOf(view, "backGroundSprite"), "public_sportsman_yellow_170.png");
    // The badge still comes from kp0043, two cards back, because neither the unknown key nor grade
    // 0 replaced it.
    EXPECT_EQ(frameOf(view, "tianfuSprite"), "Players_Level_s+.png");
    // Stars "9": all five shown, the star frame as it was.
    for (int s = 1; s <= 5; ++s) EXPECT_TRUE(pagetest::shown("startSprite" + std::to_string(s), view));
    // The view was added to the city without a lottery page, so the test takes it down itself.
    view->removeScreen();
}

TEST_F(LuckyDrawTest, TheRosterFullPopupLeadsToTheLevelUpPageOrTheCardInventory) {
    LuckyMallSystem* page = open();
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* button;
        bool upgrade;
    } cases[] = {{"tunshiButton", true}, {"chushouButton", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        global_GoldCoins = "280";
        // A global that may still be set from the previous row; clearing it makes the check after
        // the tap prove that this tap set it.
        global_bIsThirdLayerOpen = false;
        scriptGame("pdw", Reply::failure("pdw", 4));
        ASSERT_TRUE(tapIn(page, "DrawOneMenu"));
        ASSERT_TRUE(untilHandled(page));
        auto popups = eng::TestHost::findAllOfKind<OverflowPlayerSystem>(page);
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0]->getZOrder(), 9);
        ASSERT_TRUE(eng::TestHost::tapNode(node(popups[0], c.button)));
        // The chosen page does not open within the tap itself, so the clock has to run before it
        // is looked for.
        eng::TestHost::advanceSeconds(0.3);
        EXPECT_TRUE(global_bIsThirdLayerOpen);
        // Both pages share the base ScreenLayer, so parent, depth, timer and removal are checked
        // once for either.
        ScreenLayer* opened = nullptr;
        if (c.upgrade) {
            auto pages = eng::TestHost::findAllOfKind<CPlayerUpgrade>(page);
            ASSERT_EQ(pages.size(), 1u);
            opened = pages[0];
        } else {
            auto pages = eng::TestHost::findAllOfKind<CCardProp>(page);
            ASSERT_EQ(pages.size(), 1u);
            opened = pages[0];
        }
        EXPECT_EQ(opened->getParent(), page);
        EXPECT_EQ(opened->getZOrder(), 9);
        // The page lies over a lottery that is still open, so its closing is not what tells the
        // city's timer to start again.
        EXPECT_FALSE(opened->postsTimerRestart());
        opened->removeScreen();
        eng::TestHost::advanceFrames(1);
        m_game->kit().clearRecords();
    }
}

TEST_F(LuckyDrawTest, TheBackKeyWaitsForTheGuideAndTheTimerIsToldOnlyAfterIt) {
    LuckyMallSystem* page = open();
    ASSERT_NE(page, nullptr);
    beginnerGuideFlag = 6;
    eng::TestHost::pressBack();
    eng::TestHost::advanceFrames(1);
    // At step 6 the key is swallowed: the lottery is still there a frame later.
    EXPECT_EQ(eng::TestHost::findAllOfKind<LuckyMallSystem>().size(), 1u);
    // Step 7: the back key closes, but the city's timer is not told yet.
    beginnerGuideFlag = 7;
    const std::size_t notices = eng::TestHost::notificationsPosted().size();
    eng::TestHost::pressBack();
    eng::TestHost::advanceFrames(1);
    EXPECT_TRUE(eng::TestHost::findAllOfKind<LuckyMallSystem>().empty());
    EXPECT_FALSE(global_bIsFirstLayerOpen);
    // The number of notifications is compared with the one before the key, so a notice of any name
    // would fail here.
    EXPECT_EQ(eng::TestHost::notificationsPosted().size(), notices);
    // Closing also releases the lottery's sprite sheet, so its frames are not available from the
    // cache afterwards.
    EXPECT_FALSE(eng::SpriteFrameCache::shared().isSheetLoaded(LuckyMallSystem::kSheet));
    // Past the guide the close button tells it.
    beginnerGuideFlag = 20;
    page = open();
    ASSERT_NE(page, nullptr);
    const std::size_t clicks = eng::TestHost::effectsPlayed().size();
    ASSERT_TRUE(tapIn(page, "BackMenu"));
    EXPECT_TRUE(eng::TestHost::findAllOfKind<LuckyMallSystem>().empty());
    // One more effect than before the tap: the close button sounds once.
    EXPECT_EQ(eng::TestHost::effectsPlayed().size(), clicks + 1);
    const auto& posted = eng::TestHost::notificationsPosted();
    EXPECT_NE(std::find(posted.begin(), posted.end(), "ReStartTheTimeUpdate"), posted.end());
}

// Tests the rule by itself at the edges of the generator's range and on both sides of the step
// from slot 0 to slot 1, where float rounding decides the result.
TEST(LuckyDrawRulesTest, TheOneCardSlotFollowsTheSinglePrecisionProduct) {
    // v x 2^-31 x 9 in floats, truncated.
    struct Case {
        // Half the range, 1073741824, gives 0.5 x 9 = 4.5, so 4. 2147483520 is the largest float
        // below 2^31 and stays just under 9, so 8; 2147483647 rounds up to 2^31 and gives 9.
        long v;
        // 238609294 shows why single precision counts: exactly, 9 x 238609294 = 2147483646 is
        // below 2^31 and would truncate to 0. As a float it becomes 238609296, the product rounds
        // to 1.0 and the slot is 1.
        int slot;
    } cases[] = {{0, 0},         {1073741824, 4}, {2147483520, 8}, {2147483647, 9},
                 {238609280, 0}, {238609294, 1}};
    for (const Case& c : cases) EXPECT_EQ(lottery::singleCardSlot(c.v), c.slot) << c.v;
}

}  // namespace
