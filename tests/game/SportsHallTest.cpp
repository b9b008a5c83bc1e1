// The sports hall against the stand-in game server, opened over the main city from the page
// table: its five clubs and its state from "sgi" and the database, the countdown on the
// clock, the free and paid refresh, a gold challenge, a whole match through the match pages
// and the hall reward. What it shares with the training centre is in ArenaPagesTest.
#include "ArenaPages.h"

namespace {

using standin::Json;
using standin::Reply;
using arenatest::Hall;

class SportsHallTest : public ArenaTest {
protected:
    // Opens the hall over the main city. The result can be null, so each case asserts on it before
    // using the page.
    SportsHallSystem* open() { return openOverCity<SportsHallSystem>("SportsHallSystem"); }
};

TEST_F(SportsHallTest, TheHallShowsItsFiveClubsAndItsStateFromTheServer) {
    SportsHallSystem* page = open();
    ASSERT_NE(page, nullptr);
    auto sgi = sent("sgi");
    ASSERT_EQ(sgi.size(), 1u);
    // The field names are compared as a list, so their order in the request is fixed as well as
    // their presence.
    EXPECT_EQ(keysOf(sgi[0]), (std::vector<std::string>{"k", "c", "uk", "sin", "ln"}));
    EXPECT_EQ(sgi[0].text("k"), "ml");
    EXPECT_TRUE(global_bIsFirstLayerOpen);
    EXPECT_TRUE(global_bIsTrainingOrSportHallLayerOpen);
    EXPECT_FALSE(page->isBusyShown());
    // The world's first five hall clubs, their prices and gifts (levels 2, 3, 4, none, 2).
    const char* names[] = {"体育馆青训营", "体育馆新秀队", "体育馆预备队", "体育馆二线队", "体育馆精英队"};
    const char* prices[] = {"10", "2000", "30", "4000", "50"};
    const char* coins[] = {"public_gold.png", "public_silver.png", "public_gold.png", "public_silver.png",
                           "public_gold.png"};
    const char* frames[] = {"public_green_bg.png", "public_blue_bg.png", "public_purple_bg.png", "", "public_green_bg.png"};
    const char* gifts[] = {"lb0001.png", "lb0002.png", "lb0003.png", "", "lb0001.png"};
    const char* counts[] = {"X 1", "X 2", "X 1", "X 0", "X 3"};
    // The node names count from 1 and the tables from 0, so entry i belongs to the nodes ending in
    // i + 1.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const std::string n = std::to_string(i + 1);
        EXPECT_EQ(pagetest::text("teamNameLabel" + n, page), names[i]);
        EXPECT_EQ(pagetest::text("teamRankLabel" + n, page), prices[i]);
        EXPECT_EQ(frameOf(page, "coinsSprite" + n), coins[i]);
        EXPECT_EQ(frameOf(page, "teamLogoSprite" + n), m_world->npcByKey("npcsh0" + n)->badge);
        EXPECT_FLOAT_EQ(eng::TestHost::findByName("teamLogoSprite" + n, page)->getScale(), 0.7f);
        EXPECT_EQ(pagetest::text("victoryGiftLabel" + n, page), counts[i]);
        // An empty picture name marks a club without a gift, here the fourth. Its two sprites must
        // be hidden, so their frames are not compared, but its count label still reads "X 0".
        const bool gift = *gifts[i] != 0;
        EXPECT_EQ(pagetest::shown("victoryGiftSprite" + n, page), gift);
        EXPECT_EQ(pagetest::shown("sprite" + n, page), gift);
        if (gift) {
            EXPECT_EQ(frameOf(page, "victoryGiftSprite" + n), frames[i]);
            EXPECT_EQ(frameOf(page, "sprite" + n), gifts[i]);
        }
        EXPECT_TRUE(enabled(page, "InviteMenu" + n));
    }
    expectCostAndTries(page, "sportHallMessageLabel", "5点 ", "10次 ");
    EXPECT_EQ(page->rankLabel()->getString(), std::to_string(1000 - 10 * club().level));
    EXPECT_EQ(page->rankLabel()->getParent(), eng::TestHost::findByName("rankBKSprite", page));
    // No match played yet.
    EXPECT_EQ(pagetest::text("reciveGiftLabel", page), "  请先比赛  ");
    for (const char* n : {"ReceiveMenu", "sprite6", "reciveGiftSprite"}) EXPECT_FALSE(pagetest::shown(n, page)) << n;
    expectNoFaultLinesThenClear();
}

// Feeds the open page one scripted "sgi" after another. The "si" of the reply picks the reward
// state: "0" can be collected, "1" keeps the button visible but disabled, and "2" hides button and
// pictures and asks for a match first.
TEST_F(SportsHallTest, GiftFramesByLevelAndTheRewardStates) {
    SportsHallSystem* page = open();
    ASSERT_NE(page, nullptr);
    // kp0001 level 1, lb0001 2, lb0002 3, lb0003 4, kp0037 5.
    Json n = Json::array();
    const char* keys[] = {"kp0001", "lb0001", "lb0002", "lb0003", "kp0037"};
    for (const char* k : keys) n.push_back(Hall::entry("npcsh01", "5-1", k));
    // Closes the third row alone, so the loop below can tell a per-row state from one that applies
    // to the whole page.
    n[2]["is"] = "1";
    struct Case {
        const char* si;
        bool button, buttonEnabled, picture, frame;
        const char* label;
    } cases[] = {
        {"0", true, true, true, true, "X 3"},
        {"1", true, false, true, true, "X 3"},
        {"2", false, true, false, false, "  请先比赛  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.si);
        // A button disabled by the case before would carry over into the next one. Starting
        // enabled means that a disabled button can only come from this case's own reply.
        if (auto* menu = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName("ReceiveMenu", page)))
            menu->setEnabled(true);
        // The reply has to be in place before the callback runs, because the callback makes the
        // page ask "sgi" again. The 0.3 seconds then let the answer arrive and be shown.
        scriptGame("sgi", Hall::load(Hall::state("10", "5", c.si), n));
        page->callRewardPageClosed(true, "");
        eng::TestHost::advanceSeconds(0.3);
        // The frames follow the gift's level: 1 gray, 2 green, 3 blue, 4 purple, 5 yellow. The
        // keys are listed in level order, so the same index serves both tables.
        const char* frames[] = {"public_gray_bg.png", "public_green_bg.png", "public_blue_bg.png",
                                "public_purple_bg.png", "public_yellow_bg.png"};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(frameOf(page, "victoryGiftSprite" + std::to_string(i + 1)), frames[i]);
            EXPECT_EQ(frameOf(page, "sprite" + std::to_string(i + 1)), std::string(keys[i]) + ".png");
            EXPECT_EQ(enabled(page, "InviteMenu" + std::to_string(i + 1)), i != 2) << "\"is\" 1 closes a row";
        }
        EXPECT_EQ(pagetest::shown("ReceiveMenu", page), c.button);
        EXPECT_EQ(enabled(page, "ReceiveMenu"), c.buttonEnabled);
        EXPECT_EQ(pagetest::shown("sprite6", page), c.picture);
        EXPECT_EQ(pagetest::shown("reciveGiftSprite", page), c.frame);
        EXPECT_EQ(pagetest::text("reciveGiftLabel", page), c.label);
        if (c.frame) {
            // The hall reward follows the same rule as the rows: lb0002 is level 3, hence the blue
            // frame.
            EXPECT_EQ(frameOf(page, "reciveGiftSprite"), "public_blue_bg.png");
            EXPECT_EQ(frameOf(page, "sprite6"), "lb0002.png");
        }
        EXPECT_EQ(page->rankLabel()->getString(), "321");
    }
    // An empty hall-reward key: no pictures, no count, no button.
    Json p = Hall::state();
    // "dj" holds the key of the hall reward. The state before this one had already hidden the
    // button and pictures, so the empty label is what shows that this reply was taken in.
    p["dj"] = "";
    scriptGame("sgi", Hall::load(p, n));
    page->callRewardPageClosed(true, "");
    eng::TestHost::advanceSeconds(0.3);
    for (const char* name : {"ReceiveMenu", "sprite6", "reciveGiftSprite"}) EXPECT_FALSE(pagetest::shown(name, page));
    EXPECT_EQ(pagetest::text("reciveGiftLabel", page), "");
    expectNoFaultLinesThenClear();
}

TEST_F(SportsHallTest, TheCountdownRunsOnTheClockAndTheRefreshIsFreeOnlyOnceItHasRunOut) {
    // Set before the page opens, so that its first "sgi" already carries the time. 3725 seconds
    // are 1 hour, 2 minutes and 5 seconds.
    editClub([&](standin::World::Club& c) { c.hall.freeRefreshAt = kNow + 3725; });
    SportsHallSystem* page = open();
    ASSERT_NE(page, nullptr);
    eng::TestHost::advanceSeconds(1);
    // The first tick shows the full value and only then takes a second off, so after one second
    // the label still reads 05 and after two it reads 04.
    EXPECT_EQ(pagetest::text("timeLabel", page), "01:02:05");
    eng::TestHost::advanceSeconds(1);
    EXPECT_EQ(pagetest::text("timeLabel", page), "01:02:04");

    // While it runs: the question with the price; OK pays and the countdown runs on.
    const std::string before = m_world->arenaOf(m_account, standin::World::ArenaKind::Hall)->offers[0].key;
    ASSERT_NO_FATAL_FAILURE(expectPaidRefresh(page, "rsi", "  刷新将会花费20金币  "));
    EXPECT_NE(pagetest::text("teamNameLabel1", page), m_world->npcByKey(before)->name) << "new clubs";
    EXPECT_EQ(pagetest::text("teamNameLabel1", page),
              m_world->npcByKey(m_world->arenaOf(m_account, standin::World::ArenaKind::Hall)->offers[0].key)->name);
    eng::TestHost::advanceSeconds(1.0);
    EXPECT_EQ(pagetest::text("timeLabel", page), "01:02:03") << "the paid refresh leaves the countdown";

    // A countdown of 0: 00:00:00 once, then the tick stops; the refresh is sent at once and
    // its "rt" starts the countdown again.
    scriptGame("sgi", Hall::load([] { Json p = Hall::state(); p["sj"] = "0"; return p; }(), Hall::fiveOf("5-1")));
    page->callRewardPageClosed(false, "");
    // Long enough for exactly one tick, which shows the 0 and moves the countdown on to -1. That
    // is the value it still has two seconds later, because the tick has stopped.
    eng::TestHost::advanceSeconds(1.1);
    EXPECT_EQ(pagetest::text("timeLabel", page), "00:00:00");
    EXPECT_FALSE(page->countdownTicking());
    eng::TestHost::advanceSeconds(2);
    EXPECT_DOUBLE_EQ(page->countdown(), -1);
    m_game->setCheckSessions(true);
    m_now = kNow + 4000;
    // Read only now, because the paid refresh above has already taken its price.
    const int goldNow = club().gold;
    ASSERT_NO_FATAL_FAILURE(expectFreeRefreshSent(page, "rsi"));
    eng::TestHost::advanceSeconds(0.3);
    EXPECT_EQ(club().gold, goldNow);
    EXPECT_TRUE(page->countdownTicking());
    // With the 0.3 seconds before, this passes one second since the refresh, so the restarted
    // countdown has made its first tick and shows its full two hours.
    eng::TestHost::advanceSeconds(0.8);
    EXPECT_EQ(pagetest::text("timeLabel", page), "02:00:00");
    expectNoFaultLinesThenClear();
}

// Covers the moment between reaching 0 and the next tick. The refresh must already be free at 0,
// not only once the countdown has gone below it.
TEST_F(SportsHallTest, ACountdownAtExactlyZeroRefreshesFree) {
    SportsHallSystem* page = open();
    ASSERT_NE(page, nullptr);
    Json p = Hall::state();
    p["sj"] = "0";
    scriptGame("sgi", Hall::load(p, Hall::fiveOf("5-1")));
    page->callRewardPageClosed(false, "");
    // Shorter than a tick, so the countdown is still exactly 0 here and not yet -1.
    eng::TestHost::advanceSeconds(0.3);
    ASSERT_DOUBLE_EQ(page->countdown(), 0);
    m_game->kit().clearRecords();
    scriptGame("rsi", Reply::elements({Json{{"c", "rsi"}, {"p", Json{{"rt", "60"}, {"qz", "20"}}}, {"n", Hall::fiveOf("5-1")}}}));
    page->refreshMenuAction(nullptr);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(sent("rsi").size(), 1u);
    EXPECT_TRUE(page->freeRefresh());
    // Lets the reply in but no tick, so the countdown holds the reply's "rt" of 60 unchanged.
    eng::TestHost::advanceSeconds(0.2);
    EXPECT_DOUBLE_EQ(page->countdown(), 60);
    expectNoFaultLinesThenClear();
}

// The price in gold puts a question before the challenge. No match page may exist until OK is
// answered; then the pre-battle page opens and "grts" names the third club, the one whose button
// was tapped.
TEST_F(SportsHallTest, AGoldChallengeAsksFirstAndItsOkPlaysTheClub) {
    SportsHallSystem* page = open();
    ASSERT_NE(page, nullptr);
    m_game->kit().clearRecords();
    ASSERT_TRUE(tapIn(page, "InviteMenu3"));  // 30 gold
    EXPECT_TRUE(eng::TestHost::findAllOfKind<CPreBattlePage>().empty());
    ASSERT_TRUE(answerOk());
    auto pre = eng::TestHost::findAllOfKind<CPreBattlePage>(page);
    ASSERT_EQ(pre.size(), 1u);
    EXPECT_EQ(pre[0]->getZOrder(), 9);
    ASSERT_EQ(sent("grts").size(), 1u);
    EXPECT_EQ(sent("grts")[0].text("nk"), "npcsh03");
    EXPECT_EQ(sent("grts")[0].text("ty"), "1");
    EXPECT_EQ(global_nBattleType, 15);
    EXPECT_EQ(global_GoldCoins, "1000") << "the server charges";
    expectNoFaultLinesThenClear();
}

TEST_F(SportsHallTest, AWholeMatchThroughTheMatchPagesThenTheHallRewardIsCollected) {
    preloadSheets();
    SportsHallSystem* page = open();
    ASSERT_NE(page, nullptr);
    const int silver = club().silver, stamina = club().stamina;
    global_UserCurentPhysicalStrength = "37";  // changed after the load: the load's 100 counts
    // A price in silver brings no question, unlike the gold challenge above.
    ASSERT_NO_FATAL_FAILURE(challengeAtOnce(page, "InviteMenu2", "sms", "npcsh02"));  // 2000 silver: at once
    EXPECT_EQ(eng::TestHost::findAllOfKind<CBattlePage>()[0]->getZOrder(), 9);
    ASSERT_TRUE(playMatchThrough(page));
    ASSERT_NO_FATAL_FAILURE(expectReloadedAfterMatch("sgi"));
    EXPECT_EQ(club().hall.triesLeft, 9);
    EXPECT_EQ(club().stamina, stamina - 5);
    // Only a lower bound: the price of 2000 is the most that may be missing, since the match may
    // pay silver back.
    EXPECT_GE(club().silver, silver - 2000);
    EXPECT_EQ(pagetest::text("sportHallMessageLabel2", page), "9次 ");
    // The reward is now collectable: one card for the one match.
    EXPECT_EQ(pagetest::text("reciveGiftLabel", page), "X 1");
    EXPECT_TRUE(enabled(page, "ReceiveMenu"));
    // Taken after the match and before collecting, so the one extra entry below can only come from
    // the hall reward.
    const std::size_t bag = club().bag.size();
    m_game->kit().clearRecords();
    ASSERT_TRUE(tapIn(page, "ReceiveMenu"));
    eng::TestHost::advanceSeconds(0.3);
    EXPECT_EQ(keysOf(sent("gsr").at(0)), (std::vector<std::string>{"k", "c", "uk", "sin", "ln"}));
    EXPECT_EQ(boxes(), std::vector<std::string>{"获得了1张体力药水"});
    EXPECT_FALSE(enabled(page, "ReceiveMenu"));
    EXPECT_EQ(club().bag.size(), bag + 1);
    // Clears the first message, so the next check sees the second answer alone. The button is
    // disabled by now, which is why the action is then called directly instead of tapped.
    closeBoxes();
    // A second collect: the world says it was collected.
    page->ReceiveMenuAction(nullptr);
    eng::TestHost::advanceSeconds(0.3);
    EXPECT_EQ(boxes(), std::vector<std::string>{"  已经领过了  "});
    expectNoFaultLinesThenClear();
}

TEST_F(SportsHallTest, NoChallengesLeftClosesTheButtonsAndNoRefreshMoneyIsRefused) {
    editClub([&](standin::World::Club& c) {
        c.hall.triesLeft = 0;
        c.hall.freeRefreshAt = kNow + 60;
        // One short of the refresh price of 20. The free refresh is still a minute away, so the
        // page has to ask for money.
        c.gold = 19;
    });
    SportsHallSystem* page = open();
    ASSERT_NE(page, nullptr);
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(enabled(page, "InviteMenu" + std::to_string(i)));
    EXPECT_FALSE(enabled(page, "refreshMenu"));
    // The refresh button is disabled too, so the action is called directly to reach the question
    // and the refusal behind its OK. The gold must still be 19 afterwards.
    page->refreshMenuAction(nullptr);
    ASSERT_TRUE(answerOk());
    EXPECT_EQ(boxes(), std::vector<std::string>{"  金币不足  "});
    EXPECT_EQ(club().gold, 19);
    expectNoFaultLinesThenClear();
}

}  // namespace
