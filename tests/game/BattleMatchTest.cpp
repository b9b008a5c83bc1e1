// A whole match of each competition replayed from the stand-in's decision: the wire lines of
// the match command and the quarter reports, every quarter's events fired in order, the
// scoreboard following the baskets, the after-match call with the reward, at speeds 1, 2, 4.
#include "BattleFixture.h"

namespace {

struct Quarter {
    std::vector<int> types;  // the actions the replay plays, in order
    int home = 0, away = 0;
};

// What the replay should play of a quarter: every event after the first whose action ends
// before the clock does (the closing event never plays).
Quarter expected(const std::string& br) {
    Quarter q;
    const std::vector<std::string> events = pbp_check::split(br, '#');
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
        const std::vector<std::string> f = pbp_check::split(events[i], '+');
        q.types.push_back(std::atoi(pbp_check::split(f[2], ';')[0].c_str()));
    }
    const pbp_check::Result r = pbp_check::check(br, false);
    q.home = r.home;
    q.away = r.away;
    return q;
}

std::vector<int> firedTypes(CBattlePage* page, int quarter) {
    std::vector<int> out;
    for (const std::string& f : page->firedEvents()) {
        const std::vector<std::string> p = pbp_check::split(f, ':');
        if (std::atoi(p[0].c_str()) == quarter) out.push_back(std::atoi(p[2].c_str()));  // atoi stops at '@'
    }
    return out;
}

class BattleMatchTest : public BattleTest, public ::testing::WithParamInterface<int> {};

TEST_P(BattleMatchTest, EachCompetitionsMatchPlaysQuarterByQuarterAtEverySpeed) {
    preloadSheets();
    const int speed = GetParam();
    struct Case {
        int type;
        const char* command;
        const char* opponent;
        bool win;  // the seed is chosen for it
    };
    // The ladder's opponent is the club just above on the ladder.
    editClub([](standin::World::Club& club) { club.level = standin::World::kLadderLevel; });
    ASSERT_EQ(m_world->lookAtLadder(m_account), standin::World::LadderResult::Ok);
    const std::string rival = m_world->ladderAround(m_account).at(4).club.userKey;
    const Case cases[] = {{13, "tms", "npc0101", true},
                          {14, "pms", "npc0101", false},
                          {15, "sms", "npcsh01", false},
                          {16, "ttms", rival.c_str(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        m_game->kit().clearRecords();
        editClub([](standin::World::Club& club) {
            club.stamina = 100;
            club.tutorialStep = 20;  // no tutorial win
        });
        seedFor(c.opponent, c.win);
        competition = RecordingCompetition{};
        CBattlePage* page = open(preMatch(serverPreMatch(c.opponent)), c.opponent, c.type);
        ASSERT_NE(page, nullptr);
        page->retain();  // read after it has closed itself
        eng::TestHost::advanceFrames(1);
        // The match command, in the client's key order.
        auto sent = this->sent(c.command);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(keysOf(sent[0]), (std::vector<std::string>{"k", "c", "uk", "ok", "sin", "ln"}));
        EXPECT_EQ(sent[0].text("k"), "sl");
        EXPECT_EQ(sent[0].text("ok"), c.opponent);
        const auto outcome = *m_game->matches().lastMatch(m_account);
        ASSERT_EQ(outcome.homeWon(), c.win);
        // Speed through the button, as the player would, once the busy indicator is down.
        eng::TestHost::advanceFrames(6);
        for (int s = 1; s != speed; s = s == 1 ? 2 : 4) ASSERT_TRUE(eng::TestHost::tapNamed("speedButton"));
        EXPECT_EQ(page->speed(), speed);
        EXPECT_FLOAT_EQ(eng::Scheduler::shared().getTimeScale(), static_cast<float>(speed));

        int home = 0, away = 0;
        for (int q = 1; q <= 4; ++q) {
            SCOPED_TRACE("quarter " + std::to_string(q));
            const Quarter want = expected(outcome.playByPlay[static_cast<std::size_t>(q - 1)]);
            ASSERT_TRUE(runUntil([&] { return page->quarter() > q || competition.calls > 0; }, 400)) << "the quarter ended";
            EXPECT_EQ(firedTypes(page, q), want.types);
            home += want.home;
            away += want.away;
            if (q < 4) {
                // The scoreboard counted every basket, and the report's score agrees.
                EXPECT_EQ(page->homeScore(), home);
                EXPECT_EQ(page->awayScore(), away);
                auto reports = this->sent("qmr");
                ASSERT_EQ(reports.size(), static_cast<std::size_t>(q));
                EXPECT_EQ(keysOf(reports.back()), (std::vector<std::string>{"k", "c", "uk", "pd", "sin", "ln"}));
                EXPECT_EQ(reports.back().text("pd"), std::to_string(q + 1));
            }
        }
        ASSERT_EQ(competition.calls, 1);
        EXPECT_EQ(competition.reward["df"], outcome.score());
        EXPECT_EQ(competition.reward["r"], c.win ? "1" : "0");
        EXPECT_EQ(competition.statistics["un"], "卡牌俱乐部");
        EXPECT_EQ(competition.home.size(), 5u);
        EXPECT_EQ(competition.away.size(), 5u);
        EXPECT_FLOAT_EQ(eng::Scheduler::shared().getTimeScale(), 1.0f);
        eng::TestHost::advanceFrames(1);
        EXPECT_FALSE(pageOpen(page));
        page->release();
        EXPECT_FALSE(global_bIsBattling);
        EXPECT_EQ(eng::TestHost::missingResources(), 0);
        for (const std::string& l : eng::TestHost::logLines())
            if (l.find("missing") != std::string::npos) { ADD_FAILURE() << l; break; }
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, BattleMatchTest, ::testing::Values(1, 2, 4));

}  // namespace
