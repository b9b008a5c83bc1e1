// The training centre against the stand-in game server, opened over the main city from the
// page table: its five clubs from "tgi" and the database (the level strip cut at every
// boundary), yesterday's lists, the countdown, the free and paid refresh, the checks before
// an invitation in their order, a whole training match through the match pages, and the
// failures and notices.
#include "ArenaFixture.h"
#include "ArenaRules.h"
#include "TrainingCenterSystem/TrainingCenterRules.h"
#include "TrainingCenterSystem/TrainingCenterSystem.h"

namespace {

using standin::Json;
using standin::Reply;

class TrainingCenterTest : public ArenaTest {
protected:
    TrainingCenterSystem* open() { return openOverCity<TrainingCenterSystem>("TrainingCenterSystem"); }

    static Json state(const std::string& cc = "10", const std::string& rt = "100") {
        return Json{{"rmz", "甲|乙|丙"}, {"jly", "1|2|3"}, {"rhy", "4|5|6"}, {"rt", rt},
                    {"qz", "20"},        {"tl", "5"},      {"cc", cc}};
    }
    static Json fiveOf(const std::vector<std::string>& keys, const std::string& price = "5-1") {
        Json n = Json::array();
        for (const std::string& k : keys) n.push_back(Json{{"nk", k}, {"yq", price}, {"slj", "礼" + k}, {"isd", "0"}});
        return n;
    }
    static Reply centre(const Json& p, Json n) {
        return Reply::elements({Json{{"c", "tgi"}, {"p", p}, {"n", std::move(n)}}});
    }
    static float stripWidth(eng::Node* page, int slot) {
        auto* s = dynamic_cast<eng::Sprite*>(eng::TestHost::findByName("startSprite" + std::to_string(slot), page));
        return s ? s->getTextureRect().size.width : -1;
    }
};

TEST(TrainingCenterRulesTest, TheStripAndTheYesterdayLists) {
    const std::pair<int, int> strip[] = {{1, 1},  {20, 1}, {21, 2}, {40, 2}, {41, 3}, {60, 3},
                                         {61, 4}, {85, 4}, {86, 5}, {99, 5}, {0, 1}};
    for (auto [level, parts] : strip) EXPECT_EQ(training::stripParts(level), parts) << level;
    EXPECT_EQ(training::yesterdayList("a|b|c"), (std::vector<std::string>{"a", "b", "c"}));
    for (const char* other : {"", "a", "a|b", "a|b|c|d"}) EXPECT_TRUE(training::yesterdayList(other).empty()) << other;
}

TEST(ArenaRulesTest, TheCountdownTextAndItsStop) {
    const std::pair<double, const char*> texts[] = {{3725, "01:02:05"}, {0, "00:00:00"},   {59, "00:00:59"},
                                                    {3600, "01:00:00"}, {36000, "10:00:00"}, {9.9, "00:00:09"},
                                                    {-1, "00:00:00"},  {-0.5, "00:00:00"}};
    for (auto [x, text] : texts) EXPECT_EQ(arena::clockText(x), text) << x;
    double x = 1;
    EXPECT_FALSE(arena::tick(x).stop);
    EXPECT_TRUE(arena::tick(x).stop) << "on exactly 0";
    EXPECT_DOUBLE_EQ(x, -1);
    double fraction = 0.5;
    EXPECT_FALSE(arena::tick(fraction).stop);
    EXPECT_TRUE(arena::tick(fraction).stop) << "a fractional countdown stops once below 0";
    EXPECT_EQ(arena::readSeconds("12.5"), 12.5);
    EXPECT_EQ(arena::readSeconds("-1"), -1);
    EXPECT_EQ(arena::readSeconds("99999999"), arena::kMaxSeconds);
    for (const char* bad : {"", "1e3", "x", " 5", "5."}) EXPECT_FALSE(arena::readSeconds(bad)) << bad;
}

TEST_F(TrainingCenterTest, TheCentreShowsItsFiveClubsYesterdayAndItsState) {
    editClub([&](standin::World::Club& c) { c.training.freeRefreshAt = kNow + 3725; });
    TrainingCenterSystem* page = open();
    ASSERT_NE(page, nullptr);
    auto tgi = sent("tgi");
    ASSERT_EQ(tgi.size(), 1u);
    EXPECT_EQ(keysOf(tgi[0]), (std::vector<std::string>{"k", "c", "uk", "sin", "ln"}));
    EXPECT_TRUE(global_bIsTrainingOrSportHallLayerOpen);
    auto view = *m_world->arenaOf(m_account, standin::World::ArenaKind::Training);
    const char* prices[] = {"10", "2000", "30", "4000", "50"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const std::string n = std::to_string(i + 1);
        auto npc = m_world->npcByKey(view.offers[static_cast<std::size_t>(i)].key);
        EXPECT_EQ(pagetest::text("teamNameLabel" + n, page), npc->name);
        EXPECT_EQ(pagetest::text("InvitationCostLabel" + n, page), prices[i]);
        EXPECT_EQ(enabled(page, "InvitationCostSprite" + n), i % 2 == 0) << "gold enabled, silver disabled";
        EXPECT_FALSE(enabled(page, "victoryGiftSprite" + n));
        EXPECT_EQ(pagetest::text("victoryGiftLabel" + n, page), "银币x" + std::to_string(200 * (i + 1)));
        EXPECT_TRUE(enabled(page, "InviteMenu" + n));
        auto* badge = dynamic_cast<eng::Sprite*>(eng::TestHost::findByName("teamLogoSprite" + n, page));
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->getTextureRect(), eng::SpriteFrameCache::shared().spriteFrameByName(npc->badge)->getRect());
        EXPECT_FLOAT_EQ(badge->getScale(), 0.7f);
    }
    const char* names[] = {"灌篮高手", "飞翔之队", "篮下王者"};
    const char* spent[] = {"3200", "2800", "1500"};
    const char* received[] = {"4800", "3900", "2100"};
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        EXPECT_EQ(pagetest::text("yesterdayTeamNameLabel" + n, page), names[i]);
        EXPECT_EQ(pagetest::text("yesterdaySpendGoldLabel" + n, page), spent[i]);
        EXPECT_EQ(pagetest::text("yesterdayReciveGoldLabel" + n, page), received[i]);
    }
    EXPECT_EQ(pagetest::text("trainingCenterMessageLabel1", page), "5点 ");
    EXPECT_EQ(pagetest::text("trainingCenterMessageLabel2", page), "10次 ");
    for (const char* l : {"trainingCenterMessageLabel1", "trainingCenterMessageLabel2"})
        EXPECT_EQ(dynamic_cast<eng::LabelTTF*>(eng::TestHost::findByName(l, page))->getColor(), eng::Color3B(255, 0, 0));
    eng::TestHost::advanceSeconds(1);
    EXPECT_EQ(pagetest::text("timeLabel", page), "01:02:05");
    expectNoFaultLinesThenClear();
}

TEST_F(TrainingCenterTest, TheLevelStripIsCutByTheClubsLevelAndYesterdaysOtherListsAreLeft) {
    TrainingCenterSystem* page = open();
    ASSERT_NE(page, nullptr);
    const float w = page->stripWidth();
    EXPECT_FLOAT_EQ(w, 150);
    // Levels 20, 21, 40, 41, 60, then 1 and a club the database lacks.
    Json p = state();
    p["rmz"] = "甲|乙";
    p["jly"] = "1|2|3|4";
    p["rhy"] = "";
    scriptGame("tgi", centre(p, fiveOf({"npc1006", "npc1101", "npc2006", "npc2101", "npc3006"})));
    page->callRewardPageClosed(true, "");
    eng::TestHost::advanceSeconds(0.3);
    const int parts[] = {1, 2, 2, 3, 3};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(stripWidth(page, i + 1), parts[i] * w / 5) << i;
    EXPECT_EQ(pagetest::text("teamNameLabel5", page), m_world->npcByKey("npc3006")->name);
    // The load's lists stay: none of these has three parts.
    EXPECT_EQ(pagetest::text("yesterdayTeamNameLabel1", page), "灌篮高手");
    EXPECT_EQ(pagetest::text("yesterdaySpendGoldLabel3", page), "1500");
    EXPECT_EQ(pagetest::text("yesterdayReciveGoldLabel2", page), "3900");

    Json n = fiveOf({"npcxl01", "nosuchclub", "npcxl03", "npcxl04", "npcxl05"});
    n[3]["isd"] = "1";
    n[4]["yq"] = "8-2";
    scriptGame("tgi", centre(state(), n));
    page->callRewardPageClosed(true, "");
    eng::TestHost::advanceSeconds(0.3);
    EXPECT_EQ(pagetest::text("teamNameLabel2", page), "") << "not the club before it";
    EXPECT_FALSE(pagetest::shown("teamLogoSprite2", page));
    EXPECT_FLOAT_EQ(stripWidth(page, 2), w / 5);
    EXPECT_FALSE(enabled(page, "InviteMenu4"));
    for (int i : {1, 2, 3, 5}) EXPECT_TRUE(enabled(page, "InviteMenu" + std::to_string(i)));
    EXPECT_FALSE(enabled(page, "InvitationCostSprite5"));
    EXPECT_EQ(pagetest::text("yesterdayTeamNameLabel2", page), "乙");
    eng::LogCapture::shared().clear();
}

TEST_F(TrainingCenterTest, TheFreeRefreshWaitsForTheCountdownAndOnlyItTakesTheNewOne) {
    editClub([&](standin::World::Club& c) { c.training.freeRefreshAt = kNow + 2; });
    TrainingCenterSystem* page = open();
    ASSERT_NE(page, nullptr);
    eng::TestHost::advanceSeconds(1);
    EXPECT_EQ(pagetest::text("timeLabel", page), "00:00:02");
    EXPECT_TRUE(page->countdownTicking());
    // Running: the question with the price; OK sends "rgi"; the countdown runs on.
    m_game->kit().clearRecords();
    ASSERT_TRUE(tapIn(page, "refreshMenu"));
    EXPECT_EQ(boxes(), std::vector<std::string>{"刷新花费20金币  "});
    EXPECT_TRUE(sent("rgi").empty());
    const int gold = club().gold;
    ASSERT_TRUE(answerOk());
    ASSERT_EQ(sent("rgi").size(), 1u);
    EXPECT_EQ(keysOf(sent("rgi")[0]), (std::vector<std::string>{"k", "c", "uk", "sin", "ln"}));
    EXPECT_EQ(club().gold, gold - 20);
    EXPECT_DOUBLE_EQ(page->countdown(), 1);
    eng::TestHost::advanceSeconds(1.0);
    EXPECT_EQ(pagetest::text("timeLabel", page), "00:00:01");
    EXPECT_TRUE(page->countdownTicking());
    eng::TestHost::advanceSeconds(1.0);
    EXPECT_EQ(pagetest::text("timeLabel", page), "00:00:00");
    EXPECT_FALSE(page->countdownTicking());
    EXPECT_DOUBLE_EQ(page->countdown(), -1);
    // Run out: sent at once, free, and its "rt" restarts the countdown.
    m_now = kNow + 10;
    m_game->kit().clearRecords();
    ASSERT_TRUE(tapIn(page, "refreshMenu"));
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(sent("rgi").size(), 1u);
    EXPECT_TRUE(page->freeRefresh());
    eng::TestHost::advanceSeconds(1.1);
    EXPECT_FALSE(page->freeRefresh());
    EXPECT_EQ(club().gold, gold - 20);
    EXPECT_EQ(pagetest::text("timeLabel", page), "02:00:00");
    expectNoFaultLinesThenClear();
}

TEST_F(TrainingCenterTest, TheChecksBeforeAnInvitationInTheirOrder) {
    TrainingCenterSystem* page = open();
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* cc;
        const char* stamina;  // at the load; the cost is 5
        int overLimit;
        const char* price;
        const char* gold;
        const char* silver;
        const char* shows;  // a box's text, "popup" or "match"
    } cases[] = {
        {"0", "0", 1, "9999-1", "0", "0", "训练次数不足 "},
        {"1", "4", 1, "9999-1", "0", "0", "体力不足 "},
        {"1", "5", 1, "9999-1", "0", "0", "popup"},
        {"1", "5", 0, "31-1", "30", "99999", "金币不足 "},
        {"1", "5", 0, "30-1", "30", "0", "match"},
        {"1", "5", 0, "2001-2", "99999", "2000", "银币不足 "},
        {"1", "5", 0, "2000-2", "0", "2000", "match"},
        {"1", "5", 0, "2000-0", "99999", "99999", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cc) + " " + c.stamina + " " + c.price);
        scriptGame("tgi", centre(state(c.cc), fiveOf({"npcxl01", "npcxl02", "npcxl03", "npcxl04", "npcxl05"}, c.price)));
        page->callRewardPageClosed(false, "");
        global_UserCurentPhysicalStrength = c.stamina;
        eng::TestHost::advanceSeconds(0.3);
        mm_isMatch = c.overLimit;
        global_GoldCoins = c.gold;
        global_SilverCoins = c.silver;
        const std::size_t clicks = eng::TestHost::effectsPlayed().size();
        ASSERT_TRUE(tapIn(page, "InviteMenu3"));
        EXPECT_EQ(eng::TestHost::effectsPlayed().size(), clicks + 1);
        const std::string shows = c.shows;
        EXPECT_EQ(eng::TestHost::findAllOfKind<OverflowPlayerSystem>(page).size(), shows == "popup" ? 1u : 0u);
        auto pre = eng::TestHost::findAllOfKind<CPreBattlePage>(page);
        EXPECT_EQ(pre.size(), shows == "match" ? 1u : 0u);
        if (shows != "popup" && shows != "match" && !shows.empty()) EXPECT_EQ(boxes(), std::vector<std::string>{shows});
        else EXPECT_TRUE(boxes().empty());
        if (!pre.empty()) {
            EXPECT_EQ(pre[0]->getZOrder(), 9);
            EXPECT_EQ(global_nBattleType, 13);
            EXPECT_EQ(page->opponentKey(), "npcxl03");
            EXPECT_EQ(global_GoldCoins, c.gold) << "the server charges";
        }
        closeBoxes();
    }
    expectNoFaultLinesThenClear();
}

TEST_F(TrainingCenterTest, AWholeTrainingMatchThroughTheMatchPagesAndTheReload) {
    preloadSheets();
    TrainingCenterSystem* page = open();
    ASSERT_NE(page, nullptr);
    const int gold = club().gold;
    const std::string key = m_world->arenaOf(m_account, standin::World::ArenaKind::Training)->offers[0].key;
    global_UserCurentPhysicalStrength = "12";  // changed after the load: the load's 100 counts
    ASSERT_TRUE(tapIn(page, "InviteMenu1"));    // 10 gold, no question
    ASSERT_EQ(eng::TestHost::findAllOfKind<CPreBattlePage>(page).size(), 1u);
    ASSERT_TRUE(runUntil([] { return !eng::TestHost::findAllOfKind<CBattlePage>().empty(); }, 30));
    ASSERT_EQ(sent("grts").size(), 1u);
    EXPECT_EQ(sent("grts")[0].text("nk"), key);
    EXPECT_EQ(sent("grts")[0].text("ty"), "1");
    ASSERT_EQ(sent("tms").size(), 1u);
    EXPECT_EQ(sent("tms")[0].text("ok"), key);
    const bool won = m_game->matches().lastMatch(m_account)->homeWon();
    ASSERT_TRUE(playMatchThrough(page));
    EXPECT_TRUE(global_bIsSecondLayerOpen);
    EXPECT_EQ(global_UserCurentPhysicalStrength, "95");
    ASSERT_EQ(sent("tgi").size(), 1u);
    eng::TestHost::advanceSeconds(0.3);
    EXPECT_EQ(club().training.triesLeft, 9);
    EXPECT_EQ(club().gold, gold - 10);
    EXPECT_EQ(pagetest::text("trainingCenterMessageLabel2", page), "9次 ");
    EXPECT_EQ(enabled(page, "InviteMenu1"), !won) << "a beaten club is not offered again today";
    expectNoFaultLinesThenClear();
}

TEST_F(TrainingCenterTest, FailuresNoticesAndBadReplies) {
    TrainingCenterSystem* page = open();
    ASSERT_NE(page, nullptr);
    const char* busy = "网络繁忙，请您重试... ";
    struct Case {
        const char* command;
        Reply reply;
        std::vector<std::string> shows;
        bool disables;
        bool noClubs = false;  // a list with no clubs leaves the slots closed
    } cases[] = {
        {"tgi", Reply::failure("tgi", 1), {busy}, true},
        {"tgi", Reply::failure("tgi", 2), {busy}, true},
        {"rgi", Reply::failure("rgi", 1), {busy}, false},
        {"rgi", Reply::failure("rgi", 2), {busy}, false},
        {"rgi", Reply::failure("rgi", 3), {"金币不足 "}, false},
        {"rgi", Reply::failure("rgi", 7), {busy}, false},
        {"rgi", Reply::notice("perr"), {"网络繁忙,请重试 "}, true},
        {"rgi", Reply::notice("restart"), {"服务器已重新启动,本次通信失败,请重新登陆 "}, false},
        {"rgi", Reply::notice("tonly"), {"您的账号已在别的地点登陆 "}, false},
        {"rgi", Reply::none(), {busy}, false},
        {"tgi", Reply::text("[{\"c\":\"tgi\",\"p\":[]}]"), {}, false},
        {"rgi", Reply::text("[{\"c\":\"rgi\",\"p\":{\"rt\":\"x\"}}]"), {}, false, true},
        {"rgi", Reply::text("[{\"c\":\"nothing\"}]"), {}, false},
        {"rgi", Reply::exact("garbage\r\n"), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + (c.shows.empty() ? "" : c.shows[0]));
        scriptGame("tgi", centre(state(), fiveOf({"npcxl01", "npcxl02", "npcxl03", "npcxl04", "npcxl05"})));
        page->callRewardPageClosed(false, "");
        eng::TestHost::advanceSeconds(0.3);
        for (const char* n : {"InviteMenu1", "refreshMenu"})
            if (auto* b = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName(n, page))) b->setEnabled(true);
        scriptGame(c.command, c.reply);
        if (std::string(c.command) == "tgi") {
            page->callRewardPageClosed(false, "");
        } else {
            page->refreshMenuAction(nullptr);
            if (!boxes().empty()) {
                ASSERT_TRUE(answerOk());
            }
        }
        eng::TestHost::advanceSeconds(0.3);
        EXPECT_EQ(boxes(), c.shows);
        EXPECT_FALSE(page->isBusyShown()) << "every reply takes the busy indicator down";
        EXPECT_EQ(enabled(page, "InviteMenu1"), !c.disables && !c.noClubs);
        EXPECT_EQ(enabled(page, "refreshMenu"), !c.disables);
        closeBoxes();
    }
    eng::LogCapture::shared().clear();
}

TEST_F(TrainingCenterTest, LeavingTellsTheCityAndTheBackKeyWaitsForTheMatch) {
    TrainingCenterSystem* page = open();
    ASSERT_NE(page, nullptr);
    expectBackKeyWaits<TrainingCenterSystem>();
    beginnerGuideFlag = 7;
    const std::size_t clicks = eng::TestHost::effectsPlayed().size();
    eng::TestHost::pressBack();
    eng::TestHost::advanceFrames(1);
    expectLeftTheCity<TrainingCenterSystem>(clicks, "training.plist");
}

}  // namespace
