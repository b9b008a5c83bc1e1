// The sports hall against the stand-in game server, opened over the main city from the page
// table: its five clubs and its state from "sgi" and the database, the countdown on the
// clock, the free and paid refresh, the checks before a challenge in their order, a whole
// match through the match pages, the hall reward, and the failures and notices.
#include "ArenaFixture.h"
#include "SportsHallSystem/SportsHallSystem.h"

namespace {

using standin::Json;
using standin::Reply;

class SportsHallTest : public ArenaTest {
protected:
    SportsHallSystem* open() { return openOverCity<SportsHallSystem>("SportsHallSystem"); }

    static Json entry(const std::string& key, const std::string& price, const std::string& gift = "lb0001",
                      const std::string& closed = "0") {
        return Json{{"sk", key},   {"nt", "7"},      {"xm", "npcbadge01.png"}, {"xn", "对手" + key},
                    {"in", price}, {"wdj", gift},    {"wdjc", "2"},            {"is", closed}};
    }
    static Json state(const std::string& cc = "10", const std::string& tl = "5", const std::string& si = "0") {
        return Json{{"sj", "100"}, {"isbs", "0"}, {"qz", "20"}, {"tl", tl}, {"cc", cc},
                    {"si", si},    {"djc", "3"},  {"dj", "lb0002"}, {"ph", "321"}};
    }
    static Reply hall(const Json& p, Json n) { return Reply::elements({Json{{"c", "sgi"}, {"p", p}, {"n", std::move(n)}}}); }
    static Json fiveOf(const std::string& price) {
        Json n = Json::array();
        for (int i = 1; i <= 5; ++i) n.push_back(entry("npcsh0" + std::to_string(i), price));
        return n;
    }
};

TEST_F(SportsHallTest, TheHallShowsItsFiveClubsAndItsStateFromTheServer) {
    SportsHallSystem* page = open();
    ASSERT_NE(page, nullptr);
    auto sgi = sent("sgi");
    ASSERT_EQ(sgi.size(), 1u);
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
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const std::string n = std::to_string(i + 1);
        EXPECT_EQ(pagetest::text("teamNameLabel" + n, page), names[i]);
        EXPECT_EQ(pagetest::text("teamRankLabel" + n, page), prices[i]);
        EXPECT_EQ(frameOf(page, "coinsSprite" + n), coins[i]);
        EXPECT_EQ(frameOf(page, "teamLogoSprite" + n), m_world->npcByKey("npcsh0" + n)->badge);
        EXPECT_FLOAT_EQ(eng::TestHost::findByName("teamLogoSprite" + n, page)->getScale(), 0.7f);
        EXPECT_EQ(pagetest::text("victoryGiftLabel" + n, page), counts[i]);
        const bool gift = *gifts[i] != 0;
        EXPECT_EQ(pagetest::shown("victoryGiftSprite" + n, page), gift);
        EXPECT_EQ(pagetest::shown("sprite" + n, page), gift);
        if (gift) {
            EXPECT_EQ(frameOf(page, "victoryGiftSprite" + n), frames[i]);
            EXPECT_EQ(frameOf(page, "sprite" + n), gifts[i]);
        }
        EXPECT_TRUE(enabled(page, "InviteMenu" + n));
    }
    EXPECT_EQ(pagetest::text("sportHallMessageLabel1", page), "5点 ");
    EXPECT_EQ(pagetest::text("sportHallMessageLabel2", page), "10次 ");
    for (const char* l : {"sportHallMessageLabel1", "sportHallMessageLabel2"}) {
        auto* label = dynamic_cast<eng::LabelTTF*>(eng::TestHost::findByName(l, page));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getColor(), eng::Color3B(255, 0, 0));
    }
    EXPECT_EQ(page->rankLabel()->getString(), std::to_string(1000 - 10 * club().level));
    EXPECT_EQ(page->rankLabel()->getParent(), eng::TestHost::findByName("rankBKSprite", page));
    // No match played yet.
    EXPECT_EQ(pagetest::text("reciveGiftLabel", page), "  请先比赛  ");
    for (const char* n : {"ReceiveMenu", "sprite6", "reciveGiftSprite"}) EXPECT_FALSE(pagetest::shown(n, page)) << n;
    expectNoFaultLinesThenClear();
}

TEST_F(SportsHallTest, GiftFramesByLevelAndTheRewardStates) {
    SportsHallSystem* page = open();
    ASSERT_NE(page, nullptr);
    // kp0001 level 1, lb0001 2, lb0002 3, lb0003 4, kp0037 5.
    Json n = Json::array();
    const char* keys[] = {"kp0001", "lb0001", "lb0002", "lb0003", "kp0037"};
    for (const char* k : keys) n.push_back(entry("npcsh01", "5-1", k));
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
        if (auto* menu = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName("ReceiveMenu", page)))
            menu->setEnabled(true);
        scriptGame("sgi", hall(state("10", "5", c.si), n));
        page->callRewardPageClosed(true, "");
        eng::TestHost::advanceSeconds(0.3);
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
            EXPECT_EQ(frameOf(page, "reciveGiftSprite"), "public_blue_bg.png");
            EXPECT_EQ(frameOf(page, "sprite6"), "lb0002.png");
        }
        EXPECT_EQ(page->rankLabel()->getString(), "321");
    }
    // An empty hall-reward key: no pictures, no count, no button.
    Json p = state();
    p["dj"] = "";
    scriptGame("sgi", hall(p, n));
    page->callRewardPageClosed(true, "");
    eng::TestHost::advanceSeconds(0.3);
    for (const char* name : {"ReceiveMenu", "sprite6", "reciveGiftSprite"}) EXPECT_FALSE(pagetest::shown(name, page));
    EXPECT_EQ(pagetest::text("reciveGiftLabel", page), "");
    expectNoFaultLinesThenClear();
}

TEST_F(SportsHallTest, TheCountdownRunsOnTheClockAndTheRefreshIsFreeOnlyOnceItHasRunOut) {
    editClub([&](standin::World::Club& c) { c.hall.freeRefreshAt = kNow + 3725; });
    SportsHallSystem* page = open();
    ASSERT_NE(page, nullptr);
    eng::TestHost::advanceSeconds(1);
    EXPECT_EQ(pagetest::text("timeLabel", page), "01:02:05");
    eng::TestHost::advanceSeconds(1);
    EXPECT_EQ(pagetest::text("timeLabel", page), "01:02:04");

    // While it runs: the question with the price; OK pays and the countdown runs on.
    m_game->kit().clearRecords();
    ASSERT_TRUE(tapIn(page, "refreshMenu"));
    EXPECT_EQ(boxes(), std::vector<std::string>{"  刷新将会花费20金币  "});
    EXPECT_TRUE(sent("rsi").empty());
    const int gold = club().gold;
    const std::string before = m_world->arenaOf(m_account, standin::World::ArenaKind::Hall)->offers[0].key;
    ASSERT_TRUE(answerOk());
    ASSERT_EQ(sent("rsi").size(), 1u);
    EXPECT_EQ(keysOf(sent("rsi")[0]), (std::vector<std::string>{"k", "c", "uk", "sin", "ln"}));
    EXPECT_EQ(club().gold, gold - 20);
    EXPECT_NE(pagetest::text("teamNameLabel1", page), m_world->npcByKey(before)->name) << "new clubs";
    EXPECT_EQ(pagetest::text("teamNameLabel1", page),
              m_world->npcByKey(m_world->arenaOf(m_account, standin::World::ArenaKind::Hall)->offers[0].key)->name);
    eng::TestHost::advanceSeconds(1.0);
    EXPECT_EQ(pagetest::text("timeLabel", page), "01:02:03") << "the paid refresh leaves the countdown";

    // A countdown of 0: 00:00:00 once, then the tick stops; the refresh is sent at once and
    // its "rt" starts the countdown again.
    scriptGame("sgi", hall([] { Json p = state(); p["sj"] = "0"; return p; }(), fiveOf("5-1")));
    page->callRewardPageClosed(false, "");
    eng::TestHost::advanceSeconds(1.1);
    EXPECT_EQ(pagetest::text("timeLabel", page), "00:00:00");
    EXPECT_FALSE(page->countdownTicking());
    eng::TestHost::advanceSeconds(2);
    EXPECT_DOUBLE_EQ(page->countdown(), -1);
    m_game->setCheckSessions(true);
    m_now = kNow + 4000;
    m_game->kit().clearRecords();
    const int goldNow = club().gold;
    ASSERT_TRUE(tapIn(page, "refreshMenu"));
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(sent("rsi").size(), 1u);
    eng::TestHost::advanceSeconds(0.3);
    EXPECT_EQ(club().gold, goldNow);
    EXPECT_TRUE(page->countdownTicking());
    eng::TestHost::advanceSeconds(0.8);
    EXPECT_EQ(pagetest::text("timeLabel", page), "02:00:00");
    expectNoFaultLinesThenClear();
}

TEST_F(SportsHallTest, ACountdownAtExactlyZeroRefreshesFree) {
    SportsHallSystem* page = open();
    ASSERT_NE(page, nullptr);
    Json p = state();
    p["sj"] = "0";
    scriptGame("sgi", hall(p, fiveOf("5-1")));
    page->callRewardPageClosed(false, "");
    eng::TestHost::advanceSeconds(0.3);
    ASSERT_DOUBLE_EQ(page->countdown(), 0);
    m_game->kit().clearRecords();
    scriptGame("rsi", Reply::elements({Json{{"c", "rsi"}, {"p", Json{{"rt", "60"}, {"qz", "20"}}}, {"n", fiveOf("5-1")}}}));
    page->refreshMenuAction(nullptr);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(sent("rsi").size(), 1u);
    EXPECT_TRUE(page->freeRefresh());
    eng::TestHost::advanceSeconds(0.2);
    EXPECT_DOUBLE_EQ(page->countdown(), 60);
    expectNoFaultLinesThenClear();
}

TEST_F(SportsHallTest, TheChecksBeforeAChallengeInTheirOrder) {
    SportsHallSystem* page = open();
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* cc;
        const char* stamina;  // as the last "sgi" found it; the cost is 5
        int overLimit;
        const char* price;
        const char* gold;
        const char* silver;
        const char* shows;  // a box's text, "popup", "ask" or "match"
    } cases[] = {
        {"0", "0", 1, "9999-1", "0", "0", "剩余竞技次数不足"},
        {"1", "4", 1, "9999-1", "0", "0", "体力不足"},
        {"1", "5", 1, "9999-1", "0", "0", "popup"},
        {"1", "5", 0, "31-1", "30", "99999", "金币不足"},
        {"1", "5", 0, "30-1", "30", "0", "ask"},
        {"1", "5", 0, "2001-2", "99999", "2000", "银币不足 "},
        {"1", "5", 0, "2000-2", "0", "2000", "match"},
        {"1", "5", 0, "2000-3", "99999", "99999", ""},
        {"1", "5", 0, "2000", "99999", "99999", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cc) + " " + c.stamina + " " + c.price);
        Json p = state(c.cc);
        p["isbs"] = std::to_string(c.overLimit);
        scriptGame("sgi", hall(p, fiveOf(c.price)));
        page->callRewardPageClosed(false, "");
        global_UserCurentPhysicalStrength = c.stamina;
        eng::TestHost::advanceSeconds(0.3);
        global_GoldCoins = c.gold;
        global_SilverCoins = c.silver;
        // A row left enabled whatever the tries, so the tap reaches the checks.
        if (auto* b = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName("InviteMenu2", page))) b->setEnabled(true);
        const std::size_t clicks = eng::TestHost::effectsPlayed().size();
        ASSERT_TRUE(tapIn(page, "InviteMenu2"));
        EXPECT_EQ(eng::TestHost::effectsPlayed().size(), clicks + 1);
        const std::string shows = c.shows;
        EXPECT_EQ(eng::TestHost::findAllOfKind<OverflowPlayerSystem>(page).size(), shows == "popup" ? 1u : 0u);
        EXPECT_EQ(eng::TestHost::findAllOfKind<CPreBattlePage>(page).size(), shows == "match" ? 1u : 0u);
        if (shows == "ask") {
            EXPECT_EQ(boxes(), std::vector<std::string>{"是否花费金币进行挑战?"});
            EXPECT_EQ(eng::TestHost::findAllOfKind<MyMessageBox>()[0]->getKind(), 2);
            EXPECT_EQ(page->pendingAction(), 2);
        } else if (shows != "popup" && shows != "match" && !shows.empty()) {
            EXPECT_EQ(boxes(), std::vector<std::string>{shows});
        } else {
            EXPECT_TRUE(boxes().empty());
        }
        if (shows == "match") {
            EXPECT_EQ(global_nBattleType, 15);
            EXPECT_EQ(page->opponentKey(), "npcsh02");
        }
        closeBoxes();
    }
    expectNoFaultLinesThenClear();
}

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
    ASSERT_TRUE(tapIn(page, "InviteMenu2"));    // 2000 silver: at once
    ASSERT_EQ(eng::TestHost::findAllOfKind<CPreBattlePage>(page).size(), 1u);
    ASSERT_TRUE(runUntil([] { return !eng::TestHost::findAllOfKind<CBattlePage>().empty(); }, 30));
    ASSERT_EQ(sent("sms").size(), 1u);
    EXPECT_EQ(sent("sms")[0].text("ok"), "npcsh02");
    EXPECT_EQ(eng::TestHost::findAllOfKind<CBattlePage>()[0]->getZOrder(), 9);
    ASSERT_TRUE(playMatchThrough(page));
    EXPECT_TRUE(global_bIsSecondLayerOpen);
    // The stamina of the load less the challenge's 5, and the hall asked for again.
    EXPECT_EQ(global_UserCurentPhysicalStrength, "95");
    ASSERT_EQ(sent("sgi").size(), 1u);
    eng::TestHost::advanceSeconds(0.3);
    EXPECT_EQ(club().hall.triesLeft, 9);
    EXPECT_EQ(club().stamina, stamina - 5);
    EXPECT_GE(club().silver, silver - 2000);
    EXPECT_EQ(pagetest::text("sportHallMessageLabel2", page), "9次 ");
    // The reward is now collectable: one card for the one match.
    EXPECT_EQ(pagetest::text("reciveGiftLabel", page), "X 1");
    EXPECT_TRUE(enabled(page, "ReceiveMenu"));
    const std::size_t bag = club().bag.size();
    m_game->kit().clearRecords();
    ASSERT_TRUE(tapIn(page, "ReceiveMenu"));
    eng::TestHost::advanceSeconds(0.3);
    EXPECT_EQ(keysOf(sent("gsr").at(0)), (std::vector<std::string>{"k", "c", "uk", "sin", "ln"}));
    EXPECT_EQ(boxes(), std::vector<std::string>{"获得了1张体力药水"});
    EXPECT_FALSE(enabled(page, "ReceiveMenu"));
    EXPECT_EQ(club().bag.size(), bag + 1);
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
        c.gold = 19;
    });
    SportsHallSystem* page = open();
    ASSERT_NE(page, nullptr);
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(enabled(page, "InviteMenu" + std::to_string(i)));
    EXPECT_FALSE(enabled(page, "refreshMenu"));
    page->refreshMenuAction(nullptr);
    ASSERT_TRUE(answerOk());
    EXPECT_EQ(boxes(), std::vector<std::string>{"  金币不足  "});
    EXPECT_EQ(club().gold, 19);
    expectNoFaultLinesThenClear();
}

TEST_F(SportsHallTest, FailuresNoticesAndBadReplies) {
    SportsHallSystem* page = open();
    ASSERT_NE(page, nullptr);
    const char* busy = "  网络繁忙，请您重试...  ";
    struct Case {
        const char* command;
        Reply reply;
        std::vector<std::string> shows;
        bool disables;
    } cases[] = {
        {"sgi", Reply::failure("sgi", 1), {"    网络繁忙，请您重试...    "}, true},
        {"sgi", Reply::failure("sgi", 2), {"    网络繁忙，请您重试...    "}, true},
        {"rsi", Reply::failure("rsi", 1), {busy}, false},
        {"rsi", Reply::failure("rsi", 2), {busy}, false},
        {"rsi", Reply::failure("rsi", 3), {"  金币不足  "}, false},
        {"rsi", Reply::failure("rsi", 9), {busy}, false},
        {"gsr", Reply::failure("gsr", 1), {busy}, false},
        {"gsr", Reply::failure("gsr", 3), {"  已经领过了  "}, false},
        {"gsr", Reply::notice("perr"), {"  网络繁忙,请重试  "}, true},
        {"gsr", Reply::notice("restart"), {"  服务器已重新启动,本次通信失败,请重新登陆  "}, false},
        {"gsr", Reply::notice("tonly"), {"  您的账号已在别的地点登陆    "}, false},
        {"gsr", Reply::none(), {busy}, false},
        {"sgi", Reply::text("[{\"c\":\"sgi\",\"p\":\"x\"}]"), {}, false},
        {"sgi", Reply::text("[{\"c\":\"sgi\",\"p\":{\"cc\":\"99999999999\",\"sj\":\"1e9\"},\"n\":\"x\"}]"), {}, true},
        {"rsi", Reply::text("[{\"c\":\"rsi\",\"p\":{},\"n\":[1,{},[]]}]"), {}, false},
        {"gsr", Reply::text("[{\"c\":\"other\"}]"), {}, false},
        {"gsr", Reply::text("not json"), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + (c.shows.empty() ? "" : c.shows[0]));
        for (const char* n : {"InviteMenu1", "refreshMenu", "ReceiveMenu"})
            if (auto* b = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName(n, page))) b->setEnabled(true);
        scriptGame(c.command, c.reply);
        const std::string command = c.command;
        if (command == "sgi") page->callRewardPageClosed(false, "");
        else if (command == "rsi") {
            page->refreshMenuAction(nullptr);
            if (!boxes().empty()) {
                ASSERT_TRUE(answerOk());
            }
        } else {
            page->ReceiveMenuAction(nullptr);
        }
        eng::TestHost::advanceSeconds(0.3);
        EXPECT_EQ(boxes(), c.shows);
        EXPECT_FALSE(page->isBusyShown()) << "every reply takes the busy indicator down";
        EXPECT_EQ(enabled(page, "InviteMenu1"), !c.disables);
        EXPECT_EQ(enabled(page, "refreshMenu"), !c.disables);
        closeBoxes();
    }
    eng::LogCapture::shared().clear();
}

TEST_F(SportsHallTest, LeavingTellsTheCityAndTheBackKeyWaitsForTheMatch) {
    SportsHallSystem* page = open();
    ASSERT_NE(page, nullptr);
    expectBackKeyWaits<SportsHallSystem>();
    const std::size_t clicks = eng::TestHost::effectsPlayed().size();
    ASSERT_TRUE(tapIn(page, "sportCloseMenu"));
    expectLeftTheCity<SportsHallSystem>(clicks, "sports.plist");
}

}  // namespace
