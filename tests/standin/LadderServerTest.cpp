// The ladder's commands over the wire: joining at the bottom, the rows around the club in the
// order the client places them, a ladder match using a challenge and swapping ranks on a win,
// buying challenges, the daily reward and the points shop, each failure from the world's state.
#include <gtest/gtest.h>

#include "ClubServerFixture.h"

namespace {

using namespace standin;
using namespace standin_test;

// Each test drives one club through real requests to a running server, then checks both the reply
// and the world behind it. Replies show what the client sees, while the world object is edited
// directly to set gold, points, challenges or the day. A club gets a rank only by asking for the
// standing with "qttm", so the tests that need a rank send that first. The helpers build on each
// other: climbing uses forced matches, and opponents are looked up in the standing.
class LadderServerTest : public ClubServerTest {
protected:
    void SetUp() override {
        ClubServerTest::SetUp();
        own = join("ladder", "Top FC");
        // A fixed day lets a test cause a day change itself by moving to 101 or 102.
        world.setLadderDay(100);
        world.editClub(own.account, [](World::Club& c) {
            World::establish(c);
            // Set after establish so that this value stands: exactly the lowest level the ladder
            // admits.
            c.level = World::kLadderLevel;
        });
    }

    // Sends one command signed with the club's key and login and expects exactly one reply line.
    // With no line the expectation fails and a null Json comes back, so lines[0] is never read
    // from an empty vector.
    Json ask(const std::string& c, std::vector<std::pair<std::string, Json>> extra = {}) {
        std::vector<std::pair<std::string, Json>> members{{"k", c == "ttms" ? "sl" : "ml"}, {"c", c}, {"uk", own.key}};
        for (auto& o : extra) members.push_back(std::move(o));
        members.emplace_back("sin", own.login.sin);
        members.emplace_back("ln", own.login.ln);
        std::vector<std::string> lines = replyLines(roundTrip(server.port(), wire(object(std::move(members)))).data);
        EXPECT_EQ(lines.size(), 1u);
        return lines.empty() ? Json() : Json::parse(lines[0]);
    }
    // The ranks of the rows of a standing, in reply order.
    static std::vector<int> ranks(const Json& line) {
        std::vector<int> out;
        for (const Json& r : line[0]["n"]) out.push_back(std::stoi(r["pm"].get<std::string>()));
        return out;
    }
    // Sends a fresh "qttm", so it finds only ranks the club can see from where it stands now; a
    // rank outside the listed rows gives an empty string.
    std::string keyAt(int rank) {
        const Json line = ask("qttm");
        for (const Json& r : line[0]["n"])
            if (r["pm"] == std::to_string(rank)) return r["uk"];
        return std::string();
    }
    // Up the ladder as a player climbs it: a win over the highest club the list offers
    // below the first three, until the club stands at `rank`.
    void climbTo(int rank) {
        // The club must already be on the ladder: an unranked club has rank 0, which skips the
        // loop and fails the check at the end. The guard stops after ten wins if the rank does not
        // move.
        for (int guard = 0; guard < 10 && world.ladderRankOf(own.key) > rank; ++guard) {
            const int now = world.ladderRankOf(own.key);
            // Each match uses up a challenge, so a long climb would run out without this refill.
            world.editClub(own.account, [](World::Club& c) { c.ladder.challenges = 5; });
            // Five places up is the furthest row listed above the club, and max keeps the last
            // step from overshooting: from 13 with a goal of 11 it plays 11, not 8.
            play(keyAt(std::max(rank, now - 5)), true);
        }
        ASSERT_EQ(world.ladderRankOf(own.key), rank);
    }
    // A ladder match against that club, its result forced by trying seeds.
    Json play(const std::string& opponent, bool win) {
        // Simulates the match locally with each seed until the wanted result appears, then gives
        // the server that seed so its own match ends the same way. The club is the home side, so
        // homeWon means the club won. A side that cannot be found ends the search and reports the
        // same failure.
        for (std::uint64_t seed = 1; seed < 300; ++seed) {
            auto away = server.matches().sideOf(opponent);
            auto home = server.matches().sideOf(own.key);
            if (!away || !home) break;
            if (simulateMatch(*home, *away, seed).homeWon() != win) continue;
            server.matches().setSeed(seed);
            return ask("ttms", {{"ok", opponent}});
        }
        ADD_FAILURE() << "no seed gives that result";
        return Json();
    }
    Member own;
};

TEST_F(LadderServerTest, ClubsBelowLevelTwentyAreNotOnTheLadder) {
    world.editClub(own.account, [](World::Club& c) { c.level = World::kLadderLevel - 1; });
    EXPECT_EQ(failureOf(ask("qttm")), "qttmf1");
    EXPECT_EQ(failureOf(ask("rter")), "rterf1");
    // The refused "qttm" must not have joined the club as a side effect.
    EXPECT_EQ(world.ladderRankOf(own.key), 0);
}

TEST_F(LadderServerTest, ANewClubJoinsAtTheBottomAndSeesTheTopThreeAndTheFiveAboveIt) {
    const Json line = ask("qttm");
    ASSERT_TRUE(line.is_array());
    const Json& e = line[0];
    EXPECT_EQ(e["c"], "qttm");
    const int own = World::kLadderRivals + 1;
    EXPECT_EQ(e["p"], (Json{{"sw", "0"}, {"jf", "0"}, {"tc", "5"}, {"pm", std::to_string(own)},
                            {"sc", "100|150|200|300|400|500|50|200"}}));
    // The club's own row follows the top three, then the five above it run from nearest to
    // furthest.
    EXPECT_EQ(ranks(line), (std::vector<int>{1, 2, 3, own, own - 1, own - 2, own - 3, own - 4, own - 5}));
    const Json& mine = e["n"][3];
    EXPECT_EQ(mine["uk"], this->own.key);
    EXPECT_EQ(mine["un"], "Top FC");
    EXPECT_EQ(mine["ul"], "20");
    EXPECT_EQ(mine["ub"], "team_3.png");
    // A row's "jf" is the points a win over that rank pays, not the points the club holds.
    EXPECT_EQ(mine["jf"], std::to_string(World::ladderGainAt(own).points));
    // "bi": the five starters of the first quarter, each with its stars.
    const World::Club club = *world.clubOf(this->own.account);
    const World::Lineup lineup = World::lineupOf(club);
    std::string bi;
    for (const std::string& key : lineup[0].court) {
        int stars = 0;
        for (const auto& p : club.roster)
            if (p.playerKey == key) stars = p.stars;
        // Builds text such as "a-3|b-4": player key, dash, stars, with a bar between players.
        bi += (bi.empty() ? "" : "|") + key + "-" + std::to_string(stars);
    }
    EXPECT_EQ(mine["bi"], bi);
    EXPECT_EQ(mine["zdl"], std::to_string(world.clubPower(club)));
    for (const Json& r : e["n"])
        for (const char* k : {"uk", "un", "ul", "ub", "zdl", "pm", "jf", "sw", "bi"}) EXPECT_TRUE(r[k].is_string()) << k;
    // Looking again joins nobody twice.
    EXPECT_EQ(ask("qttm")[0]["p"]["pm"], std::to_string(own));
}

TEST_F(LadderServerTest, AWinOverABetterClubSwapsTheRanksAndTheListFollows) {
    ask("qttm");
    // From 11, rank 6 is exactly five places up and therefore still in the list.
    climbTo(11);
    // Clears what the climb earned, so the totals in the next standing equal the gain of a single
    // win.
    world.editClub(own.account, [](World::Club& c) { c.ladder = World::Ladder{true, 0, 0, 5, c.ladder.day, -1, 0}; });
    const std::string sixth = keyAt(6);
    ASSERT_FALSE(sixth.empty());
    const Json won = play(sixth, true);
    ASSERT_EQ(won[0]["c"], "ttms") << won;
    EXPECT_EQ(won[0]["p"]["jf"], std::to_string(World::ladderGainAt(6).points));
    EXPECT_EQ(won[0]["p"]["sw"], std::to_string(World::ladderGainAt(6).prestige));
    EXPECT_EQ(world.ladderRankOf(own.key), 6);
    EXPECT_EQ(world.ladderRankOf(sixth), 11);
    Json line = ask("qttm");
    EXPECT_EQ(line[0]["p"]["pm"], "6");
    EXPECT_EQ(line[0]["p"]["tc"], "4");
    EXPECT_EQ(line[0]["p"]["jf"], won[0]["p"]["jf"]);
    EXPECT_EQ(line[0]["p"]["sw"], won[0]["p"]["sw"]);
    // With only 4 and 5 left between the top three and rank 6, the rows below fill up the five.
    EXPECT_EQ(ranks(line), (std::vector<int>{1, 2, 3, 6, 4, 5, 7, 8, 9}));
    EXPECT_EQ(line[0]["n"][3]["uk"], own.key);

    // A loss moves nobody and brings two points.
    const std::string second = keyAt(2);
    const Json lost = play(second, false);
    EXPECT_EQ(lost[0]["p"]["jf"], "2");
    EXPECT_EQ(lost[0]["p"]["sw"], "0");
    EXPECT_EQ(world.ladderRankOf(own.key), 6);
    EXPECT_EQ(world.clubOf(own.account)->ladder.points, World::ladderGainAt(6).points + 2);

    play(second, true);
    line = ask("qttm");
    EXPECT_EQ(line[0]["p"]["pm"], "2");
    EXPECT_EQ(ranks(line), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(line[0]["n"][1]["uk"], own.key);
    // A win over a worse club moves nobody.
    play(keyAt(5), true);
    EXPECT_EQ(world.ladderRankOf(own.key), 2);
}

TEST_F(LadderServerTest, ChallengesAreUsedBoughtAndComeBackEachDay) {
    ask("qttm");
    // The club directly above the newcomer. The matches against it are lost, so neither rank moves
    // and the key stays the right opponent throughout.
    const std::string rival = keyAt(World::kLadderRivals);
    for (int i = 0; i < World::kLadderChallenges; ++i) play(rival, false);
    EXPECT_EQ(failureOf(ask("ttms", {{"ok", rival}})), "ttmsf4");
    // No challenges are left here either, so the opponent is checked before the challenge count.
    EXPECT_EQ(failureOf(ask("ttms", {{"ok", "npc0101"}})), "ttmsf3") << "not a ladder club";
    world.editClub(own.account, [](World::Club& c) { c.gold = 49; });
    // Five challenges cost 50 gold, so 49 is one short; with 60 below, 10 remain.
    EXPECT_EQ(failureOf(ask("bttc", {{"nc", "5"}})), "bttcf3");
    world.editClub(own.account, [](World::Club& c) { c.gold = 60; });
    EXPECT_EQ(failureOf(ask("bttc", {{"nc", "9"}})), "bttcf2");
    EXPECT_EQ(failureOf(ask("bttc", {{"nc", "x"}})), "bttcf2");
    const Json bought = ask("bttc", {{"nc", "5"}});
    EXPECT_EQ(bought[0]["c"], "bttc");
    EXPECT_EQ(bought[0]["p"]["sug"], "10");
    EXPECT_EQ(world.clubOf(own.account)->gold, 10);
    EXPECT_EQ(ask("qttm")[0]["p"]["tc"], "5");
    play(rival, false);
    EXPECT_EQ(ask("qttm")[0]["p"]["tc"], "4");
    world.setLadderDay(101);
    // The count goes from 4 to 5, not 9: a new day refills to the daily number instead of adding
    // to it.
    EXPECT_EQ(ask("qttm")[0]["p"]["tc"], "5") << "a new day";
}

TEST_F(LadderServerTest, TheDailyRewardOnceADayAfterAMatch) {
    ask("qttm");
    EXPECT_EQ(failureOf(ask("rter")), "rterf5");
    // A loss is enough to earn the reward and keeps the rank that the expected silver is computed
    // from.
    play(keyAt(World::kLadderRivals), false);
    const World::Club before = *world.clubOf(own.account);
    const Json reward = ask("rter");
    ASSERT_EQ(reward[0]["c"], "rter") << reward;
    const int rank = World::kLadderRivals + 1;
    EXPECT_EQ(reward[0]["p"], (Json{{"ik", ""}, {"pk", ""}, {"t", "0"},
                                    {"g", std::to_string(10000 - 100 * (rank - 1))}, {"e", "50"}}));
    EXPECT_EQ(world.clubOf(own.account)->silver, before.silver + 10000 - 100 * (rank - 1));
    EXPECT_EQ(failureOf(ask("rter")), "rterf4");
    world.setLadderDay(101);
    // No match is played on day 101 before this claim; the one from day 100 still counts.
    EXPECT_EQ(ask("rter")[0]["c"], "rter");
    // The first three also get an item, the first a player card, into their bags.
    play(keyAt(1), true);
    // Day 101 is already claimed, so the reward for first place needs another day.
    world.setLadderDay(102);
    const World::Club first = *world.clubOf(own.account);
    const Json top = ask("rter");
    EXPECT_EQ(top[0]["p"]["t"], "100");
    EXPECT_EQ(top[0]["p"]["ik"], "zb4001");
    // Must stop the test when empty, since size() - 2 would wrap around and substr would throw.
    ASSERT_FALSE(top[0]["p"]["pk"].get<std::string>().empty());
    EXPECT_EQ(top[0]["p"]["pk"].get<std::string>().substr(top[0]["p"]["pk"].get<std::string>().size() - 2), "-1");
    EXPECT_EQ(world.clubOf(own.account)->gold, first.gold + 100);
    EXPECT_EQ(world.clubOf(own.account)->equipment.size(), first.equipment.size() + 1);
    EXPECT_EQ(world.clubOf(own.account)->bag.size(), first.bag.size() + 1);
}

TEST_F(LadderServerTest, ThePointsShopSpendsPointsForItemsAndSilver) {
    ask("qttm");
    // Enough for the cheaper entries but short of the 300 that entry 4 costs.
    world.editClub(own.account, [](World::Club& c) { c.ladder.points = 260; });
    EXPECT_EQ(failureOf(ask("ehjc", {{"pid", "9"}})), "ehjcf4");
    EXPECT_EQ(failureOf(ask("ehjc", {{"pid", "0"}})), "ehjcf4");
    EXPECT_EQ(failureOf(ask("ehjc", {{"pid", "4"}})), "ehjcf3") << "300 points";
    const World::Club before = *world.clubOf(own.account);
    // Entries count from 1 in the price list "qttm" sends as "sc": the seventh costs 50, leaving
    // 210, and the eighth 200, leaving 10.
    Json r = ask("ehjc", {{"pid", "7"}});
    EXPECT_EQ(r[0]["c"], "ehjc");
    EXPECT_EQ(r[0]["p"]["jf"], "210");
    EXPECT_EQ(world.clubOf(own.account)->silver, before.silver + 10000);
    r = ask("ehjc", {{"pid", "8"}});
    EXPECT_EQ(r[0]["p"]["jf"], "10");
    // Measured from before both purchases: 10000 from the first plus 50000 from this one.
    EXPECT_EQ(world.clubOf(own.account)->silver, before.silver + 60000);
    // Exactly the price of entry 1, showing that a balance may be spent down to zero.
    world.editClub(own.account, [](World::Club& c) { c.ladder.points = 100; });
    r = ask("ehjc", {{"pid", "1"}});
    EXPECT_EQ(r[0]["p"]["jf"], "0");
    EXPECT_EQ(world.clubOf(own.account)->equipment.size(), before.equipment.size() + 1);
    EXPECT_EQ(ask("qttm")[0]["p"]["jf"], "0");
}

}  // namespace
