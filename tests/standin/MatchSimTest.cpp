// The stand-in's match engine: every quarter it writes passes the play-by-play rules over many
// seeded matches, the same seed gives the same match, and the stronger side wins more often.
#include <set>

#include <gtest/gtest.h>

#include "MatchDesk.h"
#include "MatchSim.h"
#include "PlayByPlayValidator.h"
#include "World.h"

namespace {

using namespace standin;

class MatchSimTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(world.loadDatabase(BM_GAME_DB)); }
    MatchSide npc(const std::string& key) {
        auto side = desk.sideOf(key);
        EXPECT_TRUE(side) << key;
        return side ? *side : MatchSide{};
    }
    World world{false};
    MatchDesk desk{world};
};

// Checks the four quarters and the score they add up to.
void expectValid(const MatchOutcome& o, const std::string& what) {
    int home = 0, away = 0;
    for (int q = 0; q < 4; ++q) {
        const pbp_check::Result r = pbp_check::check(o.playByPlay[q], q == 0);
        ASSERT_TRUE(r.ok()) << what << " quarter " << q + 1 << ":\n" << r.text();
        EXPECT_EQ(r.home, o.homePoints[q]) << what;
        EXPECT_EQ(r.away, o.awayPoints[q]) << what;
        EXPECT_GE(r.length, 50) << what;
        EXPECT_LE(r.length, 80) << what;
        home += r.home;
        away += r.away;
    }
    EXPECT_EQ(std::to_string(home) + "-" + std::to_string(away), o.score()) << what;
    EXPECT_NE(home, away) << what << ": a match always has a winner";
    int statPoints = 0;
    for (const MatchStatLine& s : o.stats) statPoints += s.points;
    EXPECT_EQ(statPoints, home + away) << what;
}

TEST_F(MatchSimTest, EveryQuarterOfManySeededMatchesFollowsThePlayByPlayRules) {
    const std::vector<std::pair<std::string, std::string>> pairings = {
        {"npc0101", "npc0102"}, {"npcsh10", "npc0101"}, {"npc0105", "npcsh09"}, {"npcsh09", "npcsh10"}};
    for (const auto& [h, a] : pairings) {
        const MatchSide home = npc(h), away = npc(a);
        for (std::uint64_t seed = 1; seed <= 150; ++seed)
            expectValid(simulateMatch(home, away, seed), h + " v " + a + " seed " + std::to_string(seed));
    }
}

TEST_F(MatchSimTest, TheSameSeedGivesTheSameMatchAndAnotherSeedAnother) {
    const MatchSide home = npc("npc0101"), away = npc("npcsh10");
    const MatchOutcome first = simulateMatch(home, away, 77), again = simulateMatch(home, away, 77),
                       other = simulateMatch(home, away, 78);
    EXPECT_EQ(first.playByPlay, again.playByPlay);
    EXPECT_EQ(first.score(), again.score());
    EXPECT_NE(first.playByPlay, other.playByPlay);
}

TEST_F(MatchSimTest, TheStrongerSideWinsMoreOftenAtHomeAndAway) {
    const MatchSide weak = npc("npc0101"), strong = npc("npcsh10"), middle = npc("npcsh01");
    ASSERT_GT(strong.power(), middle.power());
    ASSERT_GT(middle.power(), weak.power());
    int strongAtHome = 0, strongAway = 0, middleWins = 0;
    const int n = 200;
    for (std::uint64_t seed = 1; seed <= n; ++seed) {
        strongAtHome += simulateMatch(strong, weak, seed).homeWon();
        strongAway += !simulateMatch(weak, strong, seed).homeWon();
        middleWins += simulateMatch(middle, weak, seed).homeWon();
    }
    EXPECT_GT(strongAtHome, n * 8 / 10);
    EXPECT_GT(strongAway, n * 8 / 10);
    EXPECT_GT(middleWins, n / 2);
    EXPECT_GE(strongAtHome, middleWins);
    // Even sides share the wins.
    int evenWins = 0;
    for (std::uint64_t seed = 1; seed <= n; ++seed) evenWins += simulateMatch(middle, middle, seed).homeWon();
    EXPECT_GT(evenWins, n / 4);
    EXPECT_LT(evenWins, n * 3 / 4);
}

TEST_F(MatchSimTest, LineupStringsCarryTacticsFivePlayersAndPower) {
    const MatchSide side = npc("npc0101");
    const std::string s = lineupString(side.quarters[0]);
    const std::vector<std::string> parts = pbp_check::split(s, '#');
    ASSERT_EQ(parts.size(), 3u) << s;
    EXPECT_EQ(parts[0], "JGZS01|1|FSZS01|1");
    const std::vector<std::string> players = pbp_check::split(parts[1], '+');
    ASSERT_EQ(players.size(), 5u);
    const char* const positions[5] = {"C", "PF", "PG", "SF", "SG"};
    std::set<std::string> keys;
    for (std::size_t i = 0; i < 5; ++i) {
        const std::vector<std::string> f = pbp_check::split(players[i], '|');
        ASSERT_EQ(f.size(), 8u) << players[i];
        EXPECT_TRUE(world.player(f[0])) << f[0];
        EXPECT_EQ(f[4], positions[i]);
        keys.insert(f[0]);
        // npc0101 asks for grade 1; with too few of them the next grade fills in.
        EXPECT_LE(std::stoi(f[5]), 2) << players[i];
    }
    EXPECT_EQ(keys.size(), 5u) << "never the same player twice";
    EXPECT_EQ(parts[2], std::to_string(side.quarters[0].power()));
}

}  // namespace
