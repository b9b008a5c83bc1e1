// The training centre against the stand-in game server, opened over the main city from the
// page table: its five clubs from "tgi" and the database (the level strip cut at every
// boundary), yesterday's lists, the countdown, the free and paid refresh and a whole training
// match through the match pages. What it shares with the sports hall is in ArenaPagesTest.
#include "ArenaPages.h"
#include "ArenaRules.h"
#include "TrainingCenterSystem/TrainingCenterRules.h"

namespace {

using standin::Json;
using standin::Reply;
using arenatest::Centre;

// Puts the page opener and the strip reader on top of ArenaTest, whose helpers script the server
// and check the flows shared with the other arena page.
class TrainingCenterTest : public ArenaTest {
protected:
    // May give null, so the tests assert on the page before they use it.
    TrainingCenterSystem* open() { return openOverCity<TrainingCenterSystem>("TrainingCenterSystem"); }

    // Slots count from 1, as in the layout's names. The texture rectangle is read because that is
    // what the cut changes. A missing sprite gives -1, which no expected width equals.
    static float stripWidth(eng::Node* page, int slot) {
        auto* s = dynamic_cast<eng::Sprite*>(eng::TestHost::findByName("startSprite" + std::to_string(slot), page));
        return s ? s->getTextureRect().size.width : -1;
    }
};

TEST(TrainingCenterRulesTest, TheStripAndTheYesterdayLists) {
    // Both sides of each boundary: one part up to level 20, two up to 40, three up to 60, four up
    // to 85, then five. Level 0 still gets one part.
    const std::pair<int, int> strip[] = {{1, 1},  {20, 1}, {21, 2}, {40, 2}, {41, 3}, {60, 3},
                                         {61, 4}, {85, 4}, {86, 5}, {99, 5}, {0, 1}};
    for (auto [level, parts] : strip) EXPECT_EQ(training::stripParts(level), parts) << level;
    EXPECT_EQ(training::yesterdayList("a|b|c"), (std::vector<std::string>{"a", "b", "c"}));
    // Any count of parts other than three gives an empty list, which the page takes as a reason to
    // keep what it shows.
    for (const char* other : {"", "a", "a|b", "a|b|c|d"}) EXPECT_TRUE(training::yesterdayList(other).empty()) << other;
}

TEST(ArenaRulesTest, TheCountdownTextAndItsStop) {
    // 3725 is 1 hour, 2 minutes and 5 seconds. Fractions are cut off, not rounded, so 9.9 shows 9,
    // and negative values show zeros.
    const std::pair<double, const char*> texts[] = {{3725, "01:02:05"}, {0, "00:00:00"},   {59, "00:00:59"},
                                                    {3600, "01:00:00"}, {36000, "10:00:00"}, {9.9, "00:00:09"},
                                                    {-1, "00:00:00"},  {-0.5, "00:00:00"}};
    for (auto [x, text] : texts) EXPECT_EQ(arena::clockText(x), text) << x;
    // The first tick takes 1 to 0 and goes on; the second finds 0, reports the stop and leaves -1.
    double x = 1;
    EXPECT_FALSE(arena::tick(x).stop);
    EXPECT_TRUE(arena::tick(x).stop) << "on exactly 0";
    EXPECT_DOUBLE_EQ(x, -1);
    // 0.5 never meets 0 exactly: it drops to -0.5 first, and the next tick finds it negative and
    // stops.
    double fraction = 0.5;
    EXPECT_FALSE(arena::tick(fraction).stop);
    EXPECT_TRUE(arena::tick(fraction).stop) << "a fractional countdown stops once below 0";
    // Fractions and a minus sign are read, and too large a value is held at kMaxSeconds.
    // Exponents, a leading space and a dot without digits after it are refused, so they give no
    // value.
    EXPECT_EQ(arena::readSeconds("12.5"), 12.5);
    EXPECT_EQ(arena::readSeconds("-1"), -1);
    EXPECT_EQ(arena::readSeconds("99999999"), arena::kMaxSeconds);
    for (const char* bad : {"", "1e3", "x", " 5", "5."}) EXPECT_FALSE(arena::readSeconds(bad)) << bad;
}

TEST_F(TrainingCenterTest, TheCentreShowsItsFiveClubsYesterdayAndItsState) {
    // Set before the page opens, because the countdown comes with the page's first load.
    editClub([&](standin::World::Club& c) { c.training.freeRefreshAt = kNow + 3725; });
    TrainingCenterSystem* page = open();
    ASSERT_NE(page, nullptr);
    auto tgi = sent("tgi");
    ASSERT_EQ(tgi.size(), 1u);
    EXPECT_EQ(keysOf(tgi[0]), (std::vector<std::string>{"k", "c", "uk", "sin", "ln"}));
    EXPECT_TRUE(global_bIsTrainingOrSportHallLayerOpen);
    // The expected clubs come from the server's own offers and not from the page, so a mix-up of
    // slots would show.
    auto view = *m_world->arenaOf(m_account, standin::World::ArenaKind::Training);
    // Odd slots cost gold and even slots silver; the enabled state of the cost sprite tells which
    // picture is meant.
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
        // Compares the rectangle of the cached frame with the sprite's, which shows that the badge
        // belongs to this club.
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
    expectCostAndTries(page, "trainingCenterMessageLabel", "5点 ", "10次 ");
    // A tick writes the value and then lowers it, so after one second the label still shows the
    // full 3725 seconds.
    eng::TestHost::advanceSeconds(1);
    EXPECT_EQ(pagetest::text("timeLabel", page), "01:02:05");
    expectNoFaultLinesThenClear();
}

TEST_F(TrainingCenterTest, TheLevelStripIsCutByTheClubsLevelAndYesterdaysOtherListsAreLeft) {
    TrainingCenterSystem* page = open();
    ASSERT_NE(page, nullptr);
    const float w = page->stripWidth();
    // The whole strip is 150 wide, so one of its five parts is 30.
    EXPECT_FLOAT_EQ(w, 150);
    // Levels 20, 21, 40, 41, 60, then 1 and a club the database lacks.
    Json p = Centre::state();
    // Two, four and no parts: none of the three lists may replace what the first load put on the
    // page.
    p["rmz"] = "甲|乙";
    p["jly"] = "1|2|3|4";
    p["rhy"] = "";
    // The reply has to be scripted before the next call, which makes the page ask for "tgi" again.
    scriptGame("tgi", Centre::load(p, Centre::fiveOf({"npc1006", "npc1101", "npc2006", "npc2101", "npc3006"})));
    page->callRewardPageClosed(true, "");
    eng::TestHost::advanceSeconds(0.3);
    // With a strip of 150 these are widths of 30, 60, 60, 90 and 90.
    const int parts[] = {1, 2, 2, 3, 3};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(stripWidth(page, i + 1), parts[i] * w / 5) << i;
    EXPECT_EQ(pagetest::text("teamNameLabel5", page), m_world->npcByKey("npc3006")->name);
    // The load's lists stay: none of these has three parts.
    EXPECT_EQ(pagetest::text("yesterdayTeamNameLabel1", page), "灌篮高手");
    EXPECT_EQ(pagetest::text("yesterdaySpendGoldLabel3", page), "1500");
    EXPECT_EQ(pagetest::text("yesterdayReciveGoldLabel2", page), "3900");

    // The second slot names a club the database does not have, and the slot must be emptied
    // instead of keeping the name and badge of the load before.
    Json n = Centre::fiveOf({"npcxl01", "nosuchclub", "npcxl03", "npcxl04", "npcxl05"});
    // The index counts from 0, so this is slot 4, whose invite button must end up disabled.
    n[3]["isd"] = "1";
    // Slot 5 otherwise costs gold; with this value its cost sprite must turn to the disabled
    // silver picture.
    n[4]["yq"] = "8-2";
    scriptGame("tgi", Centre::load(Centre::state(), n));
    page->callRewardPageClosed(true, "");
    eng::TestHost::advanceSeconds(0.3);
    EXPECT_EQ(pagetest::text("teamNameLabel2", page), "") << "not the club before it";
    EXPECT_FALSE(pagetest::shown("teamLogoSprite2", page));
    // Without a club there is no level to go by, and the strip falls back to one part, 30 wide.
    EXPECT_FLOAT_EQ(stripWidth(page, 2), w / 5);
    EXPECT_FALSE(enabled(page, "InviteMenu4"));
    for (int i : {1, 2, 3, 5}) EXPECT_TRUE(enabled(page, "InviteMenu" + std::to_string(i)));
    EXPECT_FALSE(enabled(page, "InvitationCostSprite5"));
    // This load's lists have three parts again, so they do replace the old ones.
    EXPECT_EQ(pagetest::text("yesterdayTeamNameLabel2", page), "乙");
    // The log is emptied and not checked here, since this case feeds the page a club it cannot
    // find.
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
    const int gold = club().gold;
    // A fatal failure inside a helper leaves just the helper; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(expectPaidRefresh(page, "rgi", "刷新花费20金币  "));
    // The first tick showed 2 and left 1. The paid refresh brings a load of its own, and that must
    // not restart the countdown.
    EXPECT_DOUBLE_EQ(page->countdown(), 1);
    eng::TestHost::advanceSeconds(1.0);
    EXPECT_EQ(pagetest::text("timeLabel", page), "00:00:01");
    EXPECT_TRUE(page->countdownTicking());
    eng::TestHost::advanceSeconds(1.0);
    EXPECT_EQ(pagetest::text("timeLabel", page), "00:00:00");
    EXPECT_FALSE(page->countdownTicking());
    // The ticks went 2, 1, 0, -1: the one that found 0 wrote the zeros and stopped, which leaves
    // -1.
    EXPECT_DOUBLE_EQ(page->countdown(), -1);
    // Run out: sent at once, free, and its "rt" restarts the countdown.
    m_now = kNow + 10;
    ASSERT_NO_FATAL_FAILURE(expectFreeRefreshSent(page, "rgi"));
    // Set while the free request is on its way; the answer clears it after its countdown has been
    // taken over.
    EXPECT_TRUE(page->freeRefresh());
    eng::TestHost::advanceSeconds(1.1);
    EXPECT_FALSE(page->freeRefresh());
    // The 20 gold are the paid refresh; the free one cost nothing.
    EXPECT_EQ(club().gold, gold - 20);
    // The new countdown is 7200 seconds, seen after its first tick.
    EXPECT_EQ(pagetest::text("timeLabel", page), "02:00:00");
    expectNoFaultLinesThenClear();
}

TEST_F(TrainingCenterTest, AWholeTrainingMatchThroughTheMatchPagesAndTheReload) {
    preloadSheets();
    TrainingCenterSystem* page = open();
    ASSERT_NE(page, nullptr);
    const int gold = club().gold;
    // Noted before the match, because the list is loaded again afterwards.
    const std::string key = m_world->arenaOf(m_account, standin::World::ArenaKind::Training)->offers[0].key;
    global_UserCurentPhysicalStrength = "12";  // changed after the load: the load's 100 counts
    ASSERT_NO_FATAL_FAILURE(challengeAtOnce(page, "InviteMenu1", "tms", key));  // 10 gold, no question
    ASSERT_EQ(sent("grts").size(), 1u);
    EXPECT_EQ(sent("grts")[0].text("nk"), key);
    EXPECT_EQ(sent("grts")[0].text("ty"), "1");
    // The result is read from the server's match, so the test holds for a win and for a loss.
    const bool won = m_game->matches().lastMatch(m_account)->homeWon();
    ASSERT_TRUE(playMatchThrough(page));
    ASSERT_NO_FATAL_FAILURE(expectReloadedAfterMatch("tgi"));
    // One try of the ten is used, and the 10 gold of the first slot are paid once.
    EXPECT_EQ(club().training.triesLeft, 9);
    EXPECT_EQ(club().gold, gold - 10);
    EXPECT_EQ(pagetest::text("trainingCenterMessageLabel2", page), "9次 ");
    EXPECT_EQ(enabled(page, "InviteMenu1"), !won) << "a beaten club is not offered again today";
    expectNoFaultLinesThenClear();
}

}  // namespace
