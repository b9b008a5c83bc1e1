// The missions and gift codes over the wire: the missions' states follow the club's play and
// its time online, a reward is credited once, a gift code's rewards reach the club once, and
// each refusal comes from the world's state.
#include <gtest/gtest.h>

#include "ClubServerFixture.h"

namespace {

using namespace standin;
using namespace standin_test;

class MissionServerTest : public ClubServerTest {
protected:
    void SetUp() override {
        ClubServerTest::SetUp();
        world.setClock([this] { return now; });
        own = join("missions", "Weal FC");
    }
    Json ask(const std::string& c, std::vector<std::pair<std::string, Json>> extra = {}) {
        return ClubServerTest::ask(own, "ml", c, std::move(extra));
    }
    // The state "patt" lists for a mission; -1 when it is not listed.
    int stateOf(const std::string& key) {
        Json patt = ask("patt");
        const std::string ak = patt[0]["p"].value("ak", "");
        const std::size_t at = ("|" + ak + "|").find("|" + key + "-");
        if (at == std::string::npos) return -1;
        return ak[at + key.size() + 1] - '0';
    }
    World::Club club() { return *world.clubOf(own.account); }

    long long now = 1800000000;
    Member own;
};

TEST_F(MissionServerTest, MissionsFollowTheClubsPlay) {
    // Every row of the game database is listed.
    Json patt = ask("patt");
    ASSERT_EQ(patt[0].value("c", ""), "patt");
    EXPECT_NE(patt[0]["p"].value("ak", "").find("FL00010-"), std::string::npos);
    struct Case {
        const char* key;
        std::function<void(World::Club&)> play;
    } cases[] = {
        {"FL0003", [](World::Club& c) { c.roster[0].level = 2; }},
        {"FL0004", [](World::Club& c) { c.roster[0].stars += 1; }},
        {"FL0008", [](World::Club& c) { c.tactics["JGZS01"] = 2; }},
        {"FL1003", [](World::Club& c) { c.stamina = c.staminaMax - 1; }},
        {"FL2000", [](World::Club& c) { c.matchesPlayed = 1; }},
        {"FL2001", [](World::Club& c) { c.career.cleared = 1; }},
        {"FL3011", [](World::Club& c) { c.level = 10; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(stateOf(c.key), 0);
        EXPECT_EQ(failureOf(ask("att", {{"mk", c.key}})), "attf4");
        world.editClub(own.account, c.play);
        EXPECT_EQ(stateOf(c.key), 1);
    }
}

TEST_F(MissionServerTest, OnlineMissionsCountFromTheSession) {
    now += 599;
    EXPECT_EQ(stateOf("FL1501"), 0);
    now += 1;
    EXPECT_EQ(stateOf("FL1501"), 1);
    EXPECT_EQ(stateOf("FL1502"), 0);
    // A new session starts the count again.
    own.login = *world.openSession(own.account);
    EXPECT_EQ(stateOf("FL1501"), 0);
}

TEST_F(MissionServerTest, ARewardIsCreditedOnce) {
    world.editClub(own.account, [](World::Club& c) { c.level = 20; });
    const int gold = club().gold;
    Json att = ask("att", {{"mk", "FL3012"}});
    EXPECT_EQ(att[0].value("c", ""), "att");
    EXPECT_EQ(club().gold, gold + 50);
    EXPECT_EQ(stateOf("FL3012"), 2);
    EXPECT_EQ(failureOf(ask("att", {{"mk", "FL3012"}})), "attf5");
    EXPECT_EQ(club().gold, gold + 50);
    EXPECT_EQ(failureOf(ask("att", {{"mk", "FL9999"}})), "attf3");
    // Stamina stops at its maximum.
    world.editClub(own.account, [](World::Club& c) { c.stamina = c.staminaMax - 10; });
    ask("att", {{"mk", "FL1003"}});
    EXPECT_EQ(club().stamina, club().staminaMax);
    // The profile shows the gold.
    Json abo = ClubServerTest::ask(own, "ml", "abo", {{"ouk", own.key}});
    EXPECT_EQ(abo[0]["p"].value("utc", ""), std::to_string(gold + 50));
}

TEST_F(MissionServerTest, GiftCodesAreRedeemedOncePerClub) {
    const World::Club before = club();
    Json dhjh = ask("dhjh", {{"co", "BMWELCOME2026"}});
    ASSERT_EQ(dhjh[0].value("c", ""), "dhjh");
    EXPECT_EQ(dhjh[0]["p"], (Json{{"g", "1000"}, {"t", "0"}, {"e", "500"}, {"ik", "zb1001-2"}, {"pk", ""}}));
    EXPECT_EQ(club().silver, before.silver + 1000);
    EXPECT_EQ(club().equipment.size(), before.equipment.size() + 2);
    EXPECT_EQ(failureOf(ask("dhjh", {{"co", "BMWELCOME2026"}})), "dhjhf5");
    // Another club may use the same code once too; a single-use code only the first.
    Member other = join("other", "Other FC");
    EXPECT_EQ(ClubServerTest::ask(other, "ml", "dhjh", {{"co", "BMWELCOME2026"}})[0].value("c", ""), "dhjh");
    EXPECT_EQ(ask("dhjh", {{"co", "BMCARDS01"}})[0]["p"].value("pk", ""), "dj0003-1|kp0047-1");
    EXPECT_EQ(club().bag.size(), before.bag.size() + 2);
    EXPECT_EQ(club().gold, before.gold + 20);
    EXPECT_EQ(failureOf(ClubServerTest::ask(other, "ml", "dhjh", {{"co", "BMCARDS01"}})), "dhjhf4");
    EXPECT_EQ(failureOf(ask("dhjh", {{"co", "BMUSED01"}})), "dhjhf4");
    EXPECT_EQ(failureOf(ask("dhjh", {{"co", "BMOLD2025"}})), "dhjhf6");
    EXPECT_EQ(failureOf(ask("dhjh", {{"co", "bmwelcome2026"}})), "dhjhf3");
    EXPECT_EQ(failureOf(ask("dhjh", {{"co", ""}})), "dhjhf3");
}

}  // namespace
