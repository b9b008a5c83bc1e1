// The game server's match commands over the wire: the pre-match line-ups, a match of each
// competition with its reward and statistics, the quarter reports handing out the rest of
// the match, and the failures each can give.
#include <gtest/gtest.h>

#include "GameServer.h"
#include "PlayByPlayValidator.h"
#include "StandinTestUtil.h"

namespace {

using namespace standin;
using namespace standin_test;

// Runs a game server over a world loaded with the game database and compares its replies with that
// world's own state. SetUp registers two accounts with a club each and logs in the first, so bob
// sends the requests and eve is there to be an opponent. A request goes out through exchange,
// which expects a single reply line, and payload then checks the command and hands over its
// parameters. Tests edit the world between requests, and the server works on the same world, so
// the next reply reflects the edit. A seed has to be set before the match it governs, and quarter
// reports answer only after a match has been played.
class MatchCommandsTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so the tests can rely on both
    // clubs, the session and a running server.
    void SetUp() override {
        ASSERT_TRUE(world.loadDatabase(BM_GAME_DB));
        ASSERT_EQ(world.registerAccount("bob", "db", "account", &bob), World::RegisterResult::Ok);
        ASSERT_EQ(world.registerAccount("eve", "de", "account", &eve), World::RegisterResult::Ok);
        login = *world.openSession(bob);
        ASSERT_EQ(world.createClub(bob, "Bob FC", "team_2.png"), World::ClubResult::Ok);
        ASSERT_EQ(world.createClub(eve, "Eve FC", "team_3.png"), World::ClubResult::Ok);
        uk = world.clubOf(bob)->userKey;
        ukEve = world.clubOf(eve)->userKey;
        // A set seed makes the matches repeatable from run to run; tests that depend on a
        // particular outcome set their own seed later.
        server.matches().setSeed(5);
        ASSERT_TRUE(server.start()) << server.kit().error();
    }

    // The client's key orders: "grts" k, c, ty, nk, uk, sin, ln; the match commands and
    // "qmr" k "sl", c, uk, own key, sin, ln.
    Json grts(const std::string& nk, const std::string& ty = "1") {
        return exchange(object({{"k", "ml"}, {"c", "grts"}, {"ty", ty}, {"nk", nk}, {"uk", uk},
                                {"sin", login.sin}, {"ln", login.ln}}));
    }
    // The opponent key may be an NPC's or another club's; the ladder match is the one played here
    // with a club's key.
    Json match(const std::string& c, const std::string& ok) {
        return exchange(object({{"k", "sl"}, {"c", c}, {"uk", uk}, {"ok", ok}, {"sin", login.sin}, {"ln", login.ln}}));
    }
    // The request names only the club and the quarter, not a match, so the server has to remember
    // the match this club played.
    Json qmr(const std::string& pd) {
        return exchange(object({{"k", "sl"}, {"c", "qmr"}, {"uk", uk}, {"pd", pd}, {"sin", login.sin}, {"ln", login.ln}}));
    }
    Json exchange(const Json& r) {
        std::vector<std::string> lines = replyLines(roundTrip(server.port(), wire(r)).data);
        EXPECT_EQ(lines.size(), 1u);
        // An empty answer becomes a null Json, which payload then reports as a failure instead of
        // the test crashing on lines[0].
        return lines.empty() ? Json() : Json::parse(lines[0]);
    }
    // The checks here do not stop the test. A malformed reply yields an empty object, so the
    // caller's later comparisons fail one by one with the offending line already printed.
    static Json payload(const Json& line, const std::string& c) {
        EXPECT_TRUE(line.is_array() && line.size() == 1) << line;
        if (!line.is_array() || line.empty()) return Json::object();
        EXPECT_EQ(line[0].value("c", ""), c) << line;
        return line[0].value("p", Json::object());
    }
    // Returns the keys in the order the reply holds them, so comparing the result with a vector
    // checks the key order as well as the set of keys. Every value must be a string, numbers
    // included.
    static std::vector<std::string> keys(const Json& p) {
        std::vector<std::string> out;
        for (auto it = p.begin(); it != p.end(); ++it) {
            out.push_back(it.key());
            EXPECT_TRUE(it.value().is_string()) << it.key();
        }
        return out;
    }

    // Declared before the server, whose initialiser takes it, so it is built first and destroyed
    // last.
    World world{false};
    // The lambda is called on the spot, because the options must be complete when the server is
    // constructed and only one of them differs from the default.
    GameServer server{world, [] {
                          GameServer::Options o;
                          o.kit.echoLog = false;
                          return o;
                      }()};
    int bob = 0, eve = 0;
    World::Login login;
    std::string uk, ukEve;
};

TEST_F(MatchCommandsTest, ThePreMatchReplyHasBothSidesLineUpsOfEveryQuarter) {
    Json p = payload(grts("npc0101"), "grts");
    EXPECT_EQ(keys(p), (std::vector<std::string>{"quk", "un", "qun", "ut", "qut", "one", "two", "three", "four",
                                                 "qone", "qtwo", "qthree", "qfour", "zzdl", "tzdl"}));
    EXPECT_EQ(p["quk"], "npc0101");
    EXPECT_EQ(p["un"], "Bob FC");
    EXPECT_EQ(p["qun"], "北京猛龙");
    EXPECT_EQ(p["ut"], "team_2.png");
    EXPECT_EQ(p["qut"], "npcbadge12.png");
    // The home five are the club's starters in court order.
    const World::Club club = *world.clubOf(bob);
    // A line-up string has parts separated by '#', the second being the players; these are
    // separated by '+', and their fields by '|', the player key first.
    const std::vector<std::string> five = pbp_check::split(pbp_check::split(p["one"], '#')[1], '+');
    ASSERT_EQ(five.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(pbp_check::split(five[i], '|')[0], club.roster[i].playerKey);

    p = payload(grts(ukEve, "0"), "grts");
    EXPECT_EQ(p["qun"], "Eve FC");
    EXPECT_EQ(p["qut"], "team_3.png");
    // A refusal is the command's name with an "f" appended and the reason in "m"; an unknown
    // opponent and the club's own key both give 2 here.
    EXPECT_EQ(grts("npc9999"), Json::parse("[{\"c\":\"grtsf\",\"p\":{\"m\":\"2\"}}]"));
    EXPECT_EQ(grts(uk), Json::parse("[{\"c\":\"grtsf\",\"p\":{\"m\":\"2\"}}]")) << "not against itself";
}

TEST_F(MatchCommandsTest, EachCompetitionsMatchAndItsQuarterReportsMakeOneWholeMatch) {
    const std::vector<std::string> statKeys = {"tja", "tjb", "dfw", "sfw", "lbw", "zgw", "qdw", "gmw", "mvp"};
    // A ladder match is between two clubs on the ladder.
    for (int id : {bob, eve}) {
        // Both clubs are lifted to the ladder's level and then look at the ladder, in that order,
        // before the "ttms" round needs them there.
        world.editClub(id, [](World::Club& club) { club.level = World::kLadderLevel; });
        ASSERT_EQ(world.lookAtLadder(id), World::LadderResult::Ok);
    }
    for (const std::string c : {"tms", "pms", "sms", "ttms"}) {
        SCOPED_TRACE(c);
        // Taken anew for each competition, because the rewards and costs of the earlier rounds
        // stay with the club.
        const World::Club before = *world.clubOf(bob);
        Json p = payload(match(c, c == "ttms" ? ukEve : "npc0101"), c);
        // Built up in reply order: a ladder match puts "jf" and "sw" between "br" and the fields
        // all four competitions share.
        std::vector<std::string> expected = {"br"};
        if (c == "ttms") expected.insert(expected.end(), {"jf", "sw"});
        expected.insert(expected.end(), {"e", "g", "r", "pk", "ik", "df"});
        expected.insert(expected.end(), statKeys.begin(), statKeys.end());
        EXPECT_EQ(keys(p), expected);

        // The match reply carries the first quarter only. The flag marks it as the opening
        // quarter; it is false for the later ones.
        pbp_check::Result q = pbp_check::check(p["br"], true);
        ASSERT_TRUE(q.ok()) << q.text();
        int home = q.home, away = q.away;
        for (int pd = 2; pd <= 4; ++pd) {
            Json r = payload(qmr(std::to_string(pd)), "qmr");
            EXPECT_EQ(keys(r), (std::vector<std::string>{"df", "br"}));
            // The report gives the score before its own quarter, so the comparison must come
            // before the quarter's points are added. If quarter 1 ended 20-18, the report for
            // quarter 2 says "20-18", and a 25-22 quarter makes the next one "45-40".
            EXPECT_EQ(r["df"], std::to_string(home) + "-" + std::to_string(away)) << "the score before quarter " << pd;
            q = pbp_check::check(r["br"], false);
            ASSERT_TRUE(q.ok()) << q.text();
            home += q.home;
            away += q.away;
        }
        // The match reply already held the final score, before any report was asked for; the four
        // quarters must add up to it.
        EXPECT_EQ(p["df"], std::to_string(home) + "-" + std::to_string(away));
        EXPECT_EQ(p["r"], home > away ? "1" : "0");
        // The reward stays in the world.
        const World::Club after = *world.clubOf(bob);
        // Plain addition holds only while the reward completes no level, since completing one
        // takes that level's need off the experience. Larger rewards or a lower level need would
        // call for a different check.
        EXPECT_EQ(after.experience, before.experience + std::stoi(p["e"].get<std::string>()));
        EXPECT_EQ(after.silver, before.silver + std::stoi(p["g"].get<std::string>()));
        // A ladder match costs a challenge instead of stamina.
        if (c == "ttms") EXPECT_EQ(after.ladder.challenges, before.ladder.challenges - 1);
        else EXPECT_LT(after.stamina, before.stamina);
        // Statistics rows: key and seven counts; the points add up to the score.
        int points = 0;
        for (const char* side : {"tja", "tjb"})
            for (const std::string& row : pbp_check::split(p[side], '|')) {
                // Fields are separated by '-' and rows by '|'; field 0 is the player key and field
                // 1 the points.
                const std::vector<std::string> f = pbp_check::split(row, '-');
                ASSERT_EQ(f.size(), 8u) << row;
                points += std::stoi(f[1]);
            }
        EXPECT_EQ(points, home + away);
        const std::string mvp = p["mvp"];
        // The length test comes first: it demands a key before the two-character side mark and
        // keeps size() - 2 from wrapping round on a short string.
        EXPECT_TRUE(mvp.size() > 2 && (mvp.substr(mvp.size() - 2) == "-a" || mvp.substr(mvp.size() - 2) == "-b")) << mvp;
    }
}

// The home five of a pre-match lineup string, and its tactics part.
std::vector<std::string> fiveOf(const std::string& lineup) {
    std::vector<std::string> out;
    for (const std::string& p : pbp_check::split(pbp_check::split(lineup, '#')[1], '+'))
        out.push_back(pbp_check::split(p, '|')[0]);
    return out;
}

// Keeps the row order, which the callers compare too: players are listed as they first came on
// court.
std::vector<std::string> statKeys(const std::string& rows) {
    std::vector<std::string> out;
    for (const std::string& row : pbp_check::split(rows, '|')) out.push_back(pbp_check::split(row, '-')[0]);
    return out;
}

TEST_F(MatchCommandsTest, MatchesPlayEachQuartersSavedFiveAndTactics) {
    const World::Club club = *world.clubOf(bob);
    // Five starters and two on the bench; the indices 5 and 6 used below depend on it.
    ASSERT_EQ(club.roster.size(), 7u);
    std::vector<std::string> roster;
    for (const World::RosterPlayer& r : club.roster) roster.push_back(r.playerKey);
    const std::vector<std::string> starters(roster.begin(), roster.begin() + 5);

    // Never saved: the default five and tactics in every quarter, and only they play.
    Json p = payload(grts("npc0101"), "grts");
    for (const char* q : {"one", "two", "three", "four"}) {
        EXPECT_EQ(fiveOf(p[q]), starters) << q;
        // The prefix of 16 characters covers the attack tactic, its level, the defence tactic and
        // the separator after it (6+1+1+1+6+1). The defence level that follows is left out of the
        // comparison.
        EXPECT_EQ(pbp_check::split(p[q], '#')[0].substr(0, 16), "JGZS01|1|FSZS01|") << q;
    }
    Json m = payload(match("pms", "npc0101"), "pms");
    // Exact equality also shows that the bench players get no statistics row when they have not
    // played.
    EXPECT_EQ(statKeys(m["tja"]), starters);

    // Quarter 3: the two bench players come on, with an attack tactic owned at level 3.
    world.editClub(bob, [](World::Club& c) { c.tactics["JGZS02"] = 3; });
    World::Lineup lineup = *world.lineupOf(bob);
    // Spots 0, 3 and 4 keep their starters, while roster players 5 and 6 take spots 1 and 2.
    // Quarters count from zero in the line-up, so index 2 is the third quarter.
    const std::vector<std::string> third = {roster[0], roster[5], roster[6], roster[3], roster[4]};
    std::copy(third.begin(), third.end(), lineup[2].court.begin());
    lineup[2].attack = "JGZS02";
    lineup[2].defence = "FSZS02";  // saved unowned: plays at level 1
    ASSERT_EQ(world.saveLineup(bob, lineup), World::LineupResult::Ok);

    p = payload(grts("npc0101"), "grts");
    EXPECT_EQ(fiveOf(p["one"]), starters);
    EXPECT_EQ(fiveOf(p["two"]), starters);
    EXPECT_EQ(fiveOf(p["three"]), third);
    EXPECT_EQ(fiveOf(p["four"]), starters);
    EXPECT_EQ(pbp_check::split(p["three"], '#')[0].substr(0, 16), "JGZS02|3|FSZS02|");

    // The first match used up stamina, so it is filled again to keep the second from being refused
    // for lack of it.
    world.editClub(bob, [](World::Club& c) { c.stamina = 100; });
    m = payload(match("pms", "npc0101"), "pms");
    pbp_check::Result r = pbp_check::check(m["br"], true);
    ASSERT_TRUE(r.ok()) << r.text();
    for (const std::string pd : {"2", "3", "4"}) {
        r = pbp_check::check(payload(qmr(pd), "qmr")["br"], false);
        ASSERT_TRUE(r.ok()) << "quarter " << pd << ": " << r.text();
    }
    // Everyone who played, first seen first: quarter 1's five, then quarter 3's newcomers.
    EXPECT_EQ(statKeys(m["tja"]), roster);
    // The engine's own record: quarter 3's home five are exactly the saved ones.
    const MatchSide side = *server.matches().sideOf(club.userKey);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(side.quarters[2].five[i].key, third[i]);
        EXPECT_EQ(side.quarters[0].five[i].key, starters[i]);
    }
    // The attack tactic plays at the owned level 3, while the unowned defence tactic falls back to
    // level 1.
    EXPECT_EQ(side.quarters[2].attackLevel, 3);
    EXPECT_EQ(side.quarters[2].defenceLevel, 1);

    // Eve never saved one: her side is the default.
    const World::Club eveClub = *world.clubOf(eve);
    const MatchSide eveSide = *server.matches().sideOf(ukEve);
    // Every quarter of a club without a saved line-up must field the first five of its roster, in
    // roster order.
    for (const MatchQuarterSide& q : eveSide.quarters)
        for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(q.five[i].key, eveClub.roster[i].playerKey);
}

TEST_F(MatchCommandsTest, TheSeedDecidesTheMatch) {
    server.matches().setSeed(42);
    const Json first = match("pms", "npc0101");
    world.editClub(bob, [](World::Club& c) { c.stamina = 100; });
    // The seed is set again so that both matches start from the same point. The whole reply is
    // compared, so the rewards must repeat along with the play-by-play.
    server.matches().setSeed(42);
    EXPECT_EQ(match("pms", "npc0101"), first);
}

TEST_F(MatchCommandsTest, Failures) {
    const Json noOpponent = Json::parse("[{\"c\":\"pmsf\",\"p\":{\"m\":\"3\"}}]");
    EXPECT_EQ(match("pms", "npc9999"), noOpponent);
    EXPECT_EQ(qmr("2"), Json::parse("[{\"c\":\"qmrf\",\"p\":{\"m\":\"2\"}}]")) << "no match played yet";
    world.editClub(bob, [](World::Club& c) { c.stamina = 4; });
    EXPECT_EQ(match("tms", "npc0101"), Json::parse("[{\"c\":\"tmsf\",\"p\":{\"m\":\"5\"}}]"));
    EXPECT_EQ(world.clubOf(bob)->stamina, 4) << "a refused match costs nothing";
    world.editClub(bob, [](World::Club& c) { c.stamina = 100; });
    // A match has to succeed first; otherwise the reports below would be refused for want of a
    // match, whatever quarter they ask for.
    payload(match("sms", "npcsh01"), "sms");
    // Only exactly "2", "3" or "4" is accepted. Quarter 1 came with the match reply, 5 is out of
    // range, and "02" and "2x" show that the text is not just read as a number.
    for (const std::string pd : {"1", "5", "", "2x", "02"})
        EXPECT_EQ(qmr(pd), Json::parse("[{\"c\":\"qmrf\",\"p\":{\"m\":\"2\"}}]")) << pd;
}

TEST_F(MatchCommandsTest, AWinGivesACardAndAnItemTheRewardListsName) {
    bool sawWin = false, sawLoss = false;
    // Tries up to 12 seeds and stops once it has seen a win and a loss, so both branches are
    // checked without tying the test to one seed's result.
    for (int seed = 1; seed <= 12 && !(sawWin && sawLoss); ++seed) {
        server.matches().setSeed(static_cast<std::uint64_t>(seed));
        // Past the tutorial, whose career matches are always won.
        world.editClub(bob, [](World::Club& c) {
            c.stamina = 100;
            c.tutorialStep = 8;
        });
        const World::Club before = *world.clubOf(bob);
        Json p = payload(match("pms", "npc0101"), "pms");
        const World::Club after = *world.clubOf(bob);
        if (p["r"] == "1") {
            sawWin = true;
            ASSERT_EQ(after.bag.size(), before.bag.size() + 1);
            ASSERT_EQ(after.equipment.size(), before.equipment.size() + 1);
            // Reward entries are written as key and count, so one card reads as its key followed
            // by "-1". The new card is the last in the bag.
            EXPECT_EQ(p["pk"], after.bag.back().cardKey + "-1");
            EXPECT_EQ(world.card(after.bag.back().cardKey)->type, 1);
            EXPECT_EQ(p["ik"], after.equipment.back().itemKey + "-1");
            EXPECT_TRUE(World::isItemKey(after.equipment.back().itemKey));
            EXPECT_EQ(after.equipment.back().playerKey, "");  // in the bag, not worn
        } else {
            sawLoss = true;
            EXPECT_EQ(p["pk"], "");
            EXPECT_EQ(p["ik"], "");
            EXPECT_EQ(after.bag.size(), before.bag.size());
        }
    }
    EXPECT_TRUE(sawWin && sawLoss);
}

TEST_F(MatchCommandsTest, ExperienceCompletesLevelsByTheLevelTable) {
    ASSERT_EQ(world.levelNeed(1), 200);
    ASSERT_EQ(world.levelNeed(2), 500);
    // The table ends at level 60, and the need of a level beyond it is empty rather than zero.
    EXPECT_FALSE(world.levelNeed(60 + 1));
    world.editClub(bob, [](World::Club& c) { c.experience = 150; });
    World::MatchAward a;
    a.experience = 600;  // 750: level 1 (200) and level 2 (500) done, 50 over
    a.silver = 7;
    // Of the four item keys one is accepted. Keys that do not fit are skipped without failing the
    // award, which still returns true; "kp0001" is a card's key, not an item's.
    a.itemKeys = {"zb2003", "zb9003", "zb20031", "kp0001"};
    a.cardKeys = {"kp0002", "nosuch"};
    const World::Club before = *world.clubOf(bob);
    ASSERT_TRUE(world.awardMatch(bob, a));
    const World::Club after = *world.clubOf(bob);
    EXPECT_EQ(after.level, 3);
    EXPECT_EQ(after.experience, 50);
    EXPECT_EQ(after.silver, before.silver + 7);
    ASSERT_EQ(after.equipment.size(), before.equipment.size() + 1);  // only the well-formed item
    EXPECT_EQ(after.equipment.back().slot, 3);
    ASSERT_EQ(after.bag.size(), before.bag.size() + 1);  // only the known card
    // Past the table's last level the experience just gathers.
    world.editClub(bob, [](World::Club& c) {
        c.level = 60;
        c.experience = 0;
    });
    // Clears the silver, items and cards of the first award, leaving experience alone.
    a = {};
    a.experience = 500000;
    ASSERT_TRUE(world.awardMatch(bob, a));
    EXPECT_EQ(world.clubOf(bob)->level, 61);
    // Level 60's need is taken off once. Level 61 has none, so the remainder stays as experience
    // instead of completing further levels.
    EXPECT_EQ(world.clubOf(bob)->experience, 500000 - *world.levelNeed(60));
    // An account that does not exist gets no award and is reported by the return value.
    EXPECT_FALSE(world.awardMatch(12345, a));
}

}  // namespace
