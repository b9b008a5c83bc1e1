// The career road's commands over the wire: the road's state, a career match moving it on
// (only on the stage reached, only when won), the city reward, career points for a gift
// and stamina bought with gold, each failure from the world's state.
#include <gtest/gtest.h>

#include "ClubServerFixture.h"

namespace {

using namespace standin;
using namespace standin_test;

class CareerServerTest : public ClubServerTest {
protected:
    void SetUp() override {
        ClubServerTest::SetUp();
        own = join("career", "Road FC");
        world.editClub(own.account, [](World::Club& c) { World::establish(c); });
    }

    Json ask(const std::string& c, std::vector<std::pair<std::string, Json>> extra = {}) {
        return ClubServerTest::ask(own, c == "pms" ? "sl" : "ml", c, std::move(extra));
    }
    // A career match against the NPC club, its result forced by trying seeds.
    Json play(const std::string& npc, bool win) {
        for (std::uint64_t seed = 1; seed < 200; ++seed) {
            server.matches().setSeed(seed);
            auto side = server.matches().sideOf(npc);
            auto home = server.matches().sideOf(own.key);
            if (!side || !home) break;
            if (simulateMatch(*home, *side, seed).homeWon() != win) continue;
            world.editClub(own.account, [](World::Club& c) { c.stamina = 100; });
            return ask("pms", {{"ok", npc}});
        }
        ADD_FAILURE() << "no seed gives that result";
        return Json();
    }
    World::Career career() { return *world.careerOf(own.account); }

    Member own;
};

TEST_F(CareerServerTest, TheRoadsStateAndAWinOnTheStageReachedMovingItOn) {
    Json gci = ask("gci");
    ASSERT_EQ(gci[0].value("c", ""), "gci");
    EXPECT_EQ(gci[0]["p"], (Json{{"ul", "10"}, {"tl", "100"}, {"tgnpc", ""}, {"gk", "0"}, {"ulq", "0"}, {"ds", "0"}}));

    // A stage not reached yet is refused; a lost match leaves the road where it is.
    EXPECT_EQ(failureOf(ask("pms", {{"ok", "npc0102"}})), "pmsf3");
    EXPECT_EQ(play("npc0101", false)[0]["p"].value("r", ""), "0");
    EXPECT_EQ(career().stage, 0);
    EXPECT_EQ(play("npc0101", true)[0]["p"].value("r", ""), "1");
    EXPECT_EQ(career().stage, 1);
    EXPECT_EQ(career().points, 1);
    // A beaten stage may be played again; its win earns a point and moves nothing.
    play("npc0101", true);
    EXPECT_EQ(career().stage, 1);
    EXPECT_EQ(career().points, 2);
    // Another competition's match does not count.
    world.editClub(own.account, [](World::Club& c) { c.stamina = 100; });
    ask("tms", {{"ok", "npc0102"}});
    EXPECT_EQ(career().stage, 1);

    // The tenth stage clears the city: the next city starts at its first stage.
    world.editClub(own.account, [](World::Club& c) { c.career.stage = 9; });
    play("npc0110", true);
    EXPECT_EQ(career().cleared, 1);
    EXPECT_EQ(career().stage, 0);
    gci = ask("gci");
    EXPECT_EQ(gci[0]["p"].value("gk", ""), "1");
    EXPECT_EQ(gci[0]["p"].value("ulq", ""), "0");
    EXPECT_EQ(failureOf(ask("pms", {{"ok", "npc0202"}})), "pmsf3");
    EXPECT_EQ(ask("pms", {{"ok", "npc0105"}})[0].value("c", ""), "pms") << "a beaten city stays open";
}

TEST_F(CareerServerTest, TheCityRewardOnceForACityCleared) {
    EXPECT_EQ(failureOf(ask("rctg", {{"gk", "sy0001"}})), "rctgf4");
    EXPECT_EQ(failureOf(ask("rctg", {{"gk", "sy01"}})), "rctgf1");
    EXPECT_EQ(failureOf(ask("rctg", {{"gk", "sy0031"}})), "rctgf1");
    world.editClub(own.account, [](World::Club& c) { c.career.cleared = 2; });
    const int gold = world.clubOf(own.account)->gold;
    Json r = ask("rctg", {{"gk", "sy0002"}});
    ASSERT_EQ(r[0].value("c", ""), "rctg");
    EXPECT_EQ(r[0]["p"].value("t", ""), "50");
    EXPECT_EQ(world.clubOf(own.account)->gold, gold + 50);
    EXPECT_EQ(failureOf(ask("rctg", {{"gk", "sy0002"}})), "rctgf5");
    ask("rctg", {{"gk", "sy0001"}});
    EXPECT_EQ(ask("gci")[0]["p"].value("tgnpc", ""), "sy0002-sy0001");
}

TEST_F(CareerServerTest, CareerPointsForAGiftAndStaminaForGold) {
    EXPECT_EQ(failureOf(ask("gcb")), "gcbf3");
    world.editClub(own.account, [](World::Club& c) { c.career.points = 12; });
    const int silver = world.clubOf(own.account)->silver;
    Json g = ask("gcb");
    ASSERT_EQ(g[0].value("c", ""), "gcb");
    EXPECT_EQ(g[0]["p"].value("g", ""), "1000");
    EXPECT_EQ(g[0]["p"].value("syds", ""), "2");
    EXPECT_EQ(world.clubOf(own.account)->silver, silver + 1000);

    EXPECT_EQ(failureOf(ask("aut")), "autf4") << "stamina already full";
    world.editClub(own.account, [](World::Club& c) {
        c.stamina = 3;
        c.gold = 5;
    });
    EXPECT_EQ(failureOf(ask("aut")), "autf3");
    world.editClub(own.account, [](World::Club& c) { c.gold = 100; });
    Json a = ask("aut");
    ASSERT_EQ(a[0].value("c", ""), "aut");
    EXPECT_EQ(a[0]["p"].value("cg", ""), "20");
    EXPECT_EQ(world.clubOf(own.account)->stamina, 100);
    EXPECT_EQ(world.clubOf(own.account)->gold, 80);
}

TEST_F(CareerServerTest, TheTutorialsCareerMatchIsWon) {
    world.editClub(own.account, [](World::Club& c) { c.tutorialStep = 1; });
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        server.matches().setSeed(seed);
        world.editClub(own.account, [](World::Club& c) {
            c.stamina = 100;
            c.career = World::Career{};
        });
        EXPECT_EQ(ask("pms", {{"ok", "npc0101"}})[0]["p"].value("r", ""), "1") << seed;
        EXPECT_EQ(career().stage, 1);
    }
}

}  // namespace
