// The stand-in's match engine: every quarter it writes passes the play-by-play rules over many
// seeded matches, the same seed gives the same match, and the stronger side wins more often.
#include <cstdio>
#include <set>

#include <algorithm>
#include <array>

#include <gtest/gtest.h>

#include "MatchDesk.h"
#include "MatchSim.h"
#include "PlayByPlayValidator.h"
#include "World.h"

namespace {

using namespace standin;

// Drives the match engine directly, without a server: MatchDesk turns an NPC key into a side,
// simulateMatch plays two sides with a seed, and the outcome is checked. The play-by-play text is
// read independently of the engine's own totals, by the validator in expectValid and by boxScores,
// so text, quarter scores and statistics have to agree. Tests about a tendency, such as who wins
// more often, run hundreds of seeds and check counts or averages within wide bounds. The seeds are
// fixed, so a failing match can be played again from the seed alone.
class MatchSimTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(world.loadDatabase(BM_GAME_DB)); }
    // An unknown key is reported and yields an empty side, so the optional is not dereferenced
    // when it holds nothing.
    MatchSide npc(const std::string& key) {
        auto side = desk.sideOf(key);
        EXPECT_TRUE(side) << key;
        return side ? *side : MatchSide{};
    }
    World world{false};
    // Built on the world, so it must stay declared after it.
    MatchDesk desk{world};
};

// Checks the four quarters and the score they add up to.
void expectValid(const MatchOutcome& o, const std::string& what) {
    int home = 0, away = 0;
    for (int q = 0; q < 4; ++q) {
        const pbp_check::Result r = pbp_check::check(o.playByPlay[q], q == 0);
        // ASSERT leaves only this helper, not the calling test, so a seed loop goes on to the next
        // match after a broken quarter.
        ASSERT_TRUE(r.ok()) << what << " quarter " << q + 1 << ":\n" << r.text();
        // The validator adds up the points from the events, while homePoints and awayPoints are
        // the engine's own count.
        EXPECT_EQ(r.home, o.homePoints[q]) << what;
        EXPECT_EQ(r.away, o.awayPoints[q]) << what;
        // Long enough for a quarter's worth of possessions, short enough for the clock's mm:ss.
        EXPECT_GE(r.length, 60) << what;
        // 599 seconds is 9:59, the last time with a single minutes digit.
        EXPECT_LE(r.length, 599) << what;
        home += r.home;
        away += r.away;
    }
    EXPECT_EQ(std::to_string(home) + "-" + std::to_string(away), o.score()) << what;
    EXPECT_NE(home, away) << what << ": a match always has a winner";
    int statPoints = 0;
    for (const MatchStatLine& s : o.stats) statPoints += s.points;
    // The statistics hold both sides' players, so their points add up to the two scores together.
    EXPECT_EQ(statPoints, home + away) << what;
}

TEST_F(MatchSimTest, EveryQuarterOfManySeededMatchesFollowsThePlayByPlayRules) {
    const std::vector<std::pair<std::string, std::string>> pairings = {
        {"npc0101", "npc0102"}, {"npcsh10", "npc0101"}, {"npc0105", "npcsh09"}, {"npcsh09", "npcsh10"}};
    for (const auto& [h, a] : pairings) {
        const MatchSide home = npc(h), away = npc(a);
        // Four pairings with 150 seeds each make 600 matches, or 2400 quarters.
        for (std::uint64_t seed = 1; seed <= 150; ++seed)
            expectValid(simulateMatch(home, away, seed), h + " v " + a + " seed " + std::to_string(seed));
    }
}

// What one side did in a match, read from the play-by-play alone.
struct Box {
    // "blocked" counts this side's own shots that were blocked, and "blocks" the shots it blocked.
    // Dunks are also counted among the twos, so they must not be added to the points or attempts
    // again.
    int points = 0, twos = 0, threes = 0, misses = 0, blocked = 0, rebounds = 0, steals = 0, blocks = 0, dunks = 0;
    // A blocked shot is an attempt but is not among the misses, so it is added separately.
    int attempts() const { return twos + threes + misses + blocked; }
};

std::array<Box, 2> boxScores(const MatchOutcome& o) {
    std::array<Box, 2> b;
    // Players are numbered through both fives: 0 to 4 are the home spots and 5 to 9 the away
    // spots.
    auto side = [](int n) { return n < 5 ? 0 : 1; };
    for (const std::string& quarter : o.playByPlay)
        for (const std::string& event : pbp_check::split(quarter, '#')) {
            const std::vector<std::string> f = pbp_check::split(event, '+');
            // Only events with three '+' fields and four ';' values in the last are counted; other
            // entries, such as an empty piece from splitting, are passed over before stoi could
            // throw on them.
            if (f.size() != 3) continue;
            const std::vector<std::string> a = pbp_check::split(f[2], ';');
            if (a.size() != 4) continue;
            const int type = std::stoi(a[0]), a1 = std::stoi(a[1]), a2 = std::stoi(a[2]), a3 = std::stoi(a[3]);
            switch (type) {
                // Types 6 and 8 are both two-point baskets, and 8 is also a dunk. An action
                // starting "8;7" gives the away side two points, one two and one dunk, since
                // player 7 is in the away five.
                case 6: case 8:
                    b[side(a1)].twos += 1;
                    b[side(a1)].points += 2;
                    b[side(a1)].dunks += type == 8;
                    break;
                case 7:
                    b[side(a1)].threes += 1;
                    b[side(a1)].points += 3;
                    break;
                // A miss names the shooter first and the rebounder second, who may be from either
                // side.
                case 11:
                    b[side(a1)].misses += 1;
                    b[side(a2)].rebounds += 1;
                    break;
                // A blocked shot names the shooter, the blocker and the rebounder, so a single
                // event can touch both sides' boxes.
                case 10:
                    b[side(a1)].blocked += 1;
                    b[side(a2)].blocks += 1;
                    b[side(a3)].rebounds += 1;
                    break;
                // In both kinds of steal the second player is the one who took the ball.
                case 2: case 4: b[side(a2)].steals += 1; break;
                default: break;
            }
        }
    return b;
}

// Basketball's figures over many seeded matches of sides near and far apart: most sides score
// 60 to 120, none is shut out, and shots, rebounds, steals and blocks come in a real game's shares.
TEST_F(MatchSimTest, ManySeededMatchesScoreAndShareLikeBasketball) {
    const std::vector<std::pair<std::string, std::string>> pairings = {
        {"npc0101", "npc0102"}, {"npcsh10", "npc0101"}, {"npc0105", "npcsh09"}, {"npcsh01", "npcsh01"}};
    // The lowest starts far above any expected score and the highest at zero, so the first side
    // replaces both.
    int sides = 0, inRange = 0, shutOut = 0, lowest = 1000, highest = 0;
    double points = 0, made = 0, attempts = 0, threes = 0, rebounds = 0, steals = 0, blocks = 0, dunks = 0;
    for (const auto& [h, a] : pairings) {
        const MatchSide home = npc(h), away = npc(a);
        for (std::uint64_t seed = 1; seed <= 250; ++seed) {
            const MatchOutcome o = simulateMatch(home, away, seed);
            for (const Box& b : boxScores(o)) {
                ++sides;
                // The comparison adds 1 or 0, which makes this a count of the sides in range.
                inRange += b.points >= 60 && b.points <= 120;
                shutOut += b.points == 0;
                lowest = std::min(lowest, b.points);
                highest = std::max(highest, b.points);
                points += b.points;
                made += b.twos + b.threes;
                attempts += b.attempts();
                threes += b.threes;
                rebounds += b.rebounds;
                steals += b.steals;
                blocks += b.blocks;
                dunks += b.dunks;
            }
        }
    }
    const double per = sides;
    // Printed ahead of the checks, so the measured figures stand beside any bound that fails.
    std::printf("[ figures  ] %d sides: %.1f points (%d to %d), %.0f %% in 60-120, field goals %.1f %%, threes %.1f %% "
                "of baskets, %.1f rebounds, %.1f steals, %.1f blocks, %.1f dunks\n",
                sides, points / per, lowest, highest, 100.0 * inRange / per, 100 * made / attempts,
                100 * threes / made, rebounds / per, steals / per, blocks / per, dunks / per);
    // Four pairings, 250 seeds and two boxes a match give 2000 sides, of which at least 1800 must
    // be in range. The bounds below apply to averages over all of them, so a single match may fall
    // outside.
    EXPECT_GE(inRange, sides * 9 / 10) << "most sides score 60 to 120";
    EXPECT_EQ(shutOut, 0);
    EXPECT_GE(points / per, 75);
    EXPECT_LE(points / per, 105);
    EXPECT_GE(made / attempts, 0.40);  // field-goal share
    EXPECT_LE(made / attempts, 0.52);
    // Measured against the baskets made, not against the attempts.
    EXPECT_GE(threes / made, 0.15);  // threes among the baskets
    EXPECT_LE(threes / made, 0.40);
    EXPECT_GE(rebounds / per, 30);
    EXPECT_LE(rebounds / per, 55);
    EXPECT_GE(steals / per, 4);
    EXPECT_LE(steals / per, 12);
    EXPECT_GE(blocks / per, 2);
    EXPECT_LE(blocks / per, 8);
}

// A five that changes between quarters: the substitute plays, and is counted, only in the
// quarter he is on court, on the spot he takes.
TEST_F(MatchSimTest, ASubstituteComesOnForHisQuarterOnly) {
    MatchSide home = npc("npc0105");
    const MatchSide away = npc("npc0101");
    MatchPlayer sub = npc("npcsh10").quarters[0].five[3];
    // Spot 3 is the small forward's, so the substitute's position is set to match the place he
    // takes.
    sub.position = "SF";
    home.quarters[2].five[3] = sub;
    // Were the substitute already a starter, his points would run together with the starter's, and
    // neither the six lines nor the comparison by spot would hold.
    for (const MatchPlayer& p : home.quarters[0].five) ASSERT_NE(sub.key, p.key);
    int subScored = 0;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        const MatchOutcome o = simulateMatch(home, away, seed);
        expectValid(o, "seed " + std::to_string(seed));
        int homeLines = 0;
        const MatchStatLine* subLine = nullptr;
        for (const MatchStatLine& s : o.stats) {
            homeLines += s.home;
            // The side is checked as well as the key, since a key alone does not say which side a
            // line belongs to.
            if (s.home && s.key == sub.key) subLine = &s;
        }
        EXPECT_EQ(homeLines, 6) << "five starters and the substitute";
        ASSERT_NE(subLine, nullptr);
        // Spot 3 scores in the third quarter for the substitute alone.
        int spotPoints = 0;
        for (const std::string& event : pbp_check::split(o.playByPlay[2], '#')) {
            const std::vector<std::string> a = pbp_check::split(pbp_check::split(event, '+').back(), ';');
            // Player "3" is the home side's spot 3; the away side's would be "8". Two twos and a
            // three from that spot make 7 points, which must be the substitute's total for the
            // whole match, as he plays in no other quarter.
            if (a.size() == 4 && a[1] == "3" && (a[0] == "6" || a[0] == "8")) spotPoints += 2;
            if (a.size() == 4 && a[1] == "3" && a[0] == "7") spotPoints += 3;
        }
        EXPECT_EQ(subLine->points, spotPoints) << "seed " << seed;
        subScored += subLine->points;
    }
    // Without this the test would also pass if the substitute never scored, with every comparison
    // being 0 against 0.
    EXPECT_GT(subScored, 0);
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
    // The win counts below mean something only if the sides' powers really are in this order.
    ASSERT_GT(strong.power(), middle.power());
    ASSERT_GT(middle.power(), weak.power());
    int strongAtHome = 0, strongAway = 0, middleWins = 0;
    const int n = 200;
    for (std::uint64_t seed = 1; seed <= n; ++seed) {
        strongAtHome += simulateMatch(strong, weak, seed).homeWon();
        // No match is drawn, so a match the home side did not win is a win for the strong side
        // away.
        strongAway += !simulateMatch(weak, strong, seed).homeWon();
        middleWins += simulateMatch(middle, weak, seed).homeWon();
    }
    // More than 160 of the 200 matches, required separately at home and away so that home
    // advantage alone cannot account for it.
    EXPECT_GT(strongAtHome, n * 8 / 10);
    EXPECT_GT(strongAway, n * 8 / 10);
    EXPECT_GT(middleWins, n / 2);
    EXPECT_GE(strongAtHome, middleWins);
    // Even sides share the wins.
    int evenWins = 0;
    for (std::uint64_t seed = 1; seed <= n; ++seed) evenWins += simulateMatch(middle, middle, seed).homeWon();
    // A side against itself must win between 51 and 149 of 200 at home, which leaves room for some
    // home advantage but not for a decided result.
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
    // The order of the court spots: the player at index i must have the position at index i, in
    // field 4 of his entry.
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
    // The last part is the quarter's power as the engine computes it, written as a plain number.
    EXPECT_EQ(parts[2], std::to_string(side.quarters[0].power()));
}

}  // namespace
