// The tactics and team strength commands over the wire: the club's tactics and their
// upgrade states, one level up for its silver (and every refusal), and any club's strength,
// whose quarters are the lineup page's own sums.
#include <gtest/gtest.h>

#include "ClubServerFixture.h"
#include "SetLineupSystem/LineupModel.h"

namespace {

using namespace standin;
using namespace standin_test;

// Holds two clubs: own, which is given a known level and silver so that costs can be worked out by
// hand, and other, which stays as it joined and serves as the club whose strength is asked for.
class TacticsServerTest : public ClubServerTest {
protected:
    void SetUp() override {
        ClubServerTest::SetUp();
        own = join("owner", "Own FC");
        other = join("rival", "Rival FC");
        world.editClub(own.account, [](World::Club& c) {
            // Level 10 also caps the tactics: a tactic at level 10 cannot go further until the
            // club does. The 1000 silver pays for two upgrades, 200 and 400, but not for the third
            // at 600.
            c.level = 10;
            c.silver = 1000;
        });
    }

    Json ask(const std::string& c, std::vector<std::pair<std::string, Json>> before,
             std::vector<std::pair<std::string, Json>> after = {}, const Member* as = nullptr) {
        // With no member given the request goes out as own. The keys in before stand ahead of c
        // and those in after follow it, so each command keeps its own member order.
        const Member& m = as ? *as : own;
        std::vector<std::pair<std::string, Json>> members{{"k", "ml"}};
        for (auto& b : before) members.push_back(std::move(b));
        members.emplace_back("c", c);
        for (auto& a : after) members.push_back(std::move(a));
        members.emplace_back("uk", m.key);
        members.emplace_back("sin", m.login.sin);
        members.emplace_back("ln", m.login.ln);
        std::vector<std::string> lines = replyLines(roundTrip(server.port(), wire(object(std::move(members)))).data);
        EXPECT_EQ(lines.size(), 1u);
        return lines.empty() ? Json() : Json::parse(lines[0]);
    }
    Json tactics() { return ask("gti", {}); }
    Json upgrade(const std::string& key) { return ask("utt", {{"sk", key}}); }
    // The club asked about travels in ouk, while uk, sin and ln still belong to the asker.
    Json strength(const std::string& ouk, const Member* as = nullptr) { return ask("suf", {}, {{"ouk", ouk}}, as); }

    Member own, other;
};

TEST_F(TacticsServerTest, TheListSaysWhatEachNextLevelNeedsAndTheUpgradeChangesTheWorld) {
    Json line = tactics();
    ASSERT_EQ(line[0].value("c", ""), "gti") << line;
    // A reference into line, so it must not be used once line is assigned the upgrade's reply
    // further down.
    const Json& p = line[0]["p"];
    EXPECT_EQ(p.value("ug", ""), "1000");
    std::vector<std::string> keys;
    for (auto it = p.begin(); it != p.end(); ++it) keys.push_back(it.key());
    // Iteration follows the order of the reply, so this checks the sequence of the members as well
    // as their names.
    EXPECT_EQ(keys, (std::vector<std::string>{"ug", "n", "zzdl", "jzdl", "fzdl"}));
    ASSERT_EQ(p["n"].size(), 3u);
    EXPECT_EQ(p["n"][0], Json::parse(R"({"tk":"FSZS01","tl":"1","td":"0","xs":"200","zdl":"0"})"));
    EXPECT_EQ(p["n"][1].value("tk", ""), "JGZS01");
    // Taken before any upgrade and kept as the baseline: the end of this part compares the
    // tactic's share with it to show that the upgrade raised it.
    const GameServer::Strength s = server.strengthOf(*world.clubOf(own.account));
    EXPECT_EQ(p["n"][1].value("zdl", ""), std::to_string(s.tacticShare.at("JGZS01")));
    EXPECT_EQ(p.value("zzdl", ""), std::to_string(s.tactics()));

    // Level 1 costs 200, level 2 400: then 400 silver are left and the third costs 600.
    line = upgrade("JGZS01");
    ASSERT_EQ(line[0].value("c", ""), "utt") << line;
    EXPECT_EQ(line[0]["p"].value("ug", ""), "800");
    EXPECT_EQ(line[0]["p"].value("tl", ""), "2");
    EXPECT_EQ(line[0]["p"].value("td", ""), "0");
    // In this reply xs is what was just paid, 200 for leaving level 1, not the 400 that the next
    // level costs.
    EXPECT_EQ(line[0]["p"].value("xs", ""), "200");
    // The second upgrade takes 400 of the 800 left and reaches level 3. Its td of 3 already
    // announces that silver is short, and the next attempt is refused with uttf5.
    EXPECT_EQ(upgrade("JGZS01")[0]["p"].value("td", ""), "3") << "400 left, the next costs 600";
    EXPECT_EQ(world.clubOf(own.account)->silver, 400);
    EXPECT_EQ(world.clubOf(own.account)->tactics.at("JGZS01"), 3);
    EXPECT_EQ(failureOf(upgrade("JGZS01")), "uttf5");
    EXPECT_EQ(world.clubOf(own.account)->silver, 400) << "a refusal costs nothing";
    EXPECT_GT(server.strengthOf(*world.clubOf(own.account)).tacticShare.at("JGZS01"), s.tacticShare.at("JGZS01"));

    // Not owned, unknown, at the club's level, at the maximum.
    EXPECT_EQ(failureOf(upgrade("JGZS03")), "uttf3");
    EXPECT_EQ(failureOf(upgrade("../JGZS01")), "uttf3");
    world.editClub(own.account, [](World::Club& c) {
        // Plenty of silver, so that only the level can be the reason for the refusals that follow.
        c.silver = 1000000;
        c.tactics["JGZS02"] = 10;
    });
    EXPECT_EQ(tactics()[0]["p"]["n"][2].value("td", ""), "2");
    EXPECT_EQ(failureOf(upgrade("JGZS02")), "uttf4");
    world.editClub(own.account, [](World::Club& c) {
        // The club is now far above the tactic's 99, which leaves the maximum as the only
        // obstacle. The refusal is uttf4 in both cases; only td tells them apart, 2 for the club's
        // level and 1 for the maximum.
        c.level = 200;
        c.tactics["JGZS02"] = 99;
    });
    EXPECT_EQ(tactics()[0]["p"]["n"][2].value("td", ""), "1");
    EXPECT_EQ(failureOf(upgrade("JGZS02")), "uttf4");
}

TEST_F(TacticsServerTest, StrengthIsAnyClubsByTheLineupPagesNumbers) {
    // The first quarter with the centre and the shooting guard swapped: both off their positions.
    World::Lineup swapped = *world.lineupOf(other.account);
    // Only the first quarter changes. The lineup is edited as a copy and takes effect when
    // saveLineup accepts it.
    std::swap(swapped[0].court[0], swapped[0].court[4]);
    ASSERT_EQ(world.saveLineup(other.account, swapped), World::LineupResult::Ok);
    const World::Club club = *world.clubOf(other.account);
    Json line = strength(other.key);
    ASSERT_EQ(line[0].value("c", ""), "suf") << line;
    std::vector<std::string> keys;
    for (auto it = line[0].begin(); it != line[0].end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"c", "p", "n"})) << "the quarters stand beside p";
    const Json& n = line[0]["n"];
    ASSERT_EQ(n.size(), 4u);

    // Each quarter is the sum of its parts, and what the lineup page computes from "slp".
    lineup::LineupModel model;
    const Json& p = line[0]["p"];
    int total = 0;
    for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE(q);
        EXPECT_EQ(n[q].value("dx", ""), std::to_string(q + 1));
        int parts = 0;
        // The fallback "x" makes std::stoi throw, so a missing part fails the test instead of
        // passing as zero. wz may be negative and is added like the rest.
        for (const char* k : {"dj", "ys", "tf", "zb", "zsz", "wz", "tl"}) parts += std::stoi(n[q].value(k, "x"));
        EXPECT_EQ(parts, std::stoi(n[q].value("zzd", "")));
        total += parts;
    }
    EXPECT_EQ(p.value("zzdl", ""), std::to_string(total));
    // The same kind of check on the summary: qyz has to equal its four parts.
    EXPECT_EQ(std::stoi(p.value("qyz", "")),
              std::stoi(p.value("qydj", "")) + std::stoi(p.value("ysc", "")) + std::stoi(p.value("qytf", "")) +
                  std::stoi(p.value("qyik", "")));
    EXPECT_EQ(server.strengthOf(club).total(), total);

    // The page's own computation on the club's "slp": the same quarters.
    std::vector<std::string> lines =
        replyLines(roundTrip(server.port(), wire(object({{"k", "ml"}, {"c", "slp"}, {"uk", other.key},
                                                         {"sin", other.login.sin}, {"ln", other.login.ln}})))
                       .data);
    ASSERT_EQ(lines.size(), 1u);
    const Json slp = Json::parse(lines[0])[0]["p"];
    // Rebuilds by hand what the page would load: the string members of p go into one map and each
    // entry of n becomes a quarter. The string test skips n itself, which is an array.
    lineup::LoadReply reply;
    for (auto it = slp.begin(); it != slp.end(); ++it)
        if (it.value().is_string()) reply.p[it.key()] = it.value().get<std::string>();
    for (const Json& q : slp["n"]) {
        lineup::TextMap m;
        for (auto it = q.begin(); it != q.end(); ++it) m[it.key()] = it.value().get<std::string>();
        reply.quarters.push_back(m);
    }
    // The model looks up players and tactics through these callbacks. Answering them from world
    // gives it the same data the server counted with, so any difference lies in the computation.
    lineup::Lookups lookups;
    lookups.player = [&](const std::string& key) -> std::optional<lineup::PlayerRow> {
        auto pl = world.player(key);
        if (!pl) return std::nullopt;
        std::string positions;
        // Joins the positions with a slash and none in front: A and B become A/B, a single one
        // stays as it is.
        for (const std::string& s : pl->positions) positions += (positions.empty() ? "" : "/") + s;
        return lineup::PlayerRow{positions, pl->drain, pl->recovery};
    };
    lookups.tactic = [&](const std::string& key) -> std::optional<lineup::TacticRow> {
        auto t = world.tactic(key);
        if (!t) return std::nullopt;
        return lineup::TacticRow{t->addZdl, t->addCoefficient};
    };
    model.load(reply, lookups, 0);
    // Needs the loaded lineup, so it comes after load; the total and the current quarter's figure
    // are read only then.
    model.NowCapacityCalculate();
    EXPECT_EQ(model.m_totalCapacity, total);
    EXPECT_EQ(model.m_nowCapacity, std::stoi(n[0].value("zzd", "")));
    // The position figure is what the off-position loss takes: the page's sum without it, less.
    reply.p["syjs"] = "0";
    // A second model from the same reply, differing only in syjs being "0". The first was loaded
    // before that change and keeps its figures, so what separates the two is the off-position
    // loss.
    lineup::LineupModel onPosition;
    onPosition.load(reply, lookups, 0);
    for (int q = 0; q < 4; ++q) {
        int with = 0, without = 0;
        for (int spot = 0; spot < 5; ++spot) {
            // Adds up the five spots of one quarter in both models. If they came to 500 with the
            // loss and 560 without, wz would have to be -60.
            with += model.m_tacticPowerByPosition[spot][q];
            without += onPosition.m_tacticPowerByPosition[spot][q];
        }
        EXPECT_EQ(std::stoi(n[q].value("wz", "x")), with - without) << "quarter " << q + 1;
    }
    // Without this the comparison above could pass with zero on both sides; the swap guarantees a
    // real loss in the first quarter.
    EXPECT_LT(std::stoi(n[0].value("wz", "x")), 0) << "the swapped quarter loses";

    // An unknown club is refused; a request in someone else's name is not let through.
    EXPECT_EQ(failureOf(strength("nobody")), "suff3");
    Member impostor = own;
    // The login values are own's but the key is the rival's. Asking about own's club does not
    // help, because the session is checked against uk, not ouk.
    impostor.key = other.key;
    EXPECT_EQ(strength(own.key, &impostor), Json::parse(R"({"c":"restart"})"));
}

}  // namespace
