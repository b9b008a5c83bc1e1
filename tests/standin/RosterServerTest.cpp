// The roster page's commands over the wire: the roster and the worn items of the own club or
// another by its key, taking a player off, and what each change shows in the next reads.
#include <gtest/gtest.h>

#include "ClubServerFixture.h"

namespace {

using namespace standin;
using namespace standin_test;

class RosterServerTest : public ClubServerTest {
protected:
    void SetUp() override {
        ClubServerTest::SetUp();
        own = join("owner", "Own FC");
        other = join("rival", "Rival FC");
    }

    // {"k", "c", own keys, "uk", "sin", "ln"}, or with "uk" first as "gbbi" sends it.
    Json ask(const std::string& c, std::vector<std::pair<std::string, Json>> own_, bool ukFirst = false) {
        std::vector<std::pair<std::string, Json>> members{{"k", "ml"}, {"c", c}};
        if (ukFirst) members.emplace_back("uk", own.key);
        for (auto& o : own_) members.push_back(std::move(o));
        if (!ukFirst) members.emplace_back("uk", own.key);
        members.emplace_back("sin", own.login.sin);
        members.emplace_back("ln", own.login.ln);
        std::vector<std::string> lines = replyLines(roundTrip(server.port(), wire(object(std::move(members)))).data);
        EXPECT_EQ(lines.size(), 1u);
        return lines.empty() ? Json() : Json::parse(lines[0]);
    }
    Json roster(const std::string& ouk) { return ask("gbbi", {{"ouk", ouk}}, true); }
    Json items(const std::string& ouk) {
        return ask("uit", {{"id", "0"}, {"ouk", ouk}, {"pk", "chuan"}, {"ik", ""}});
    }
    Json takeOff(const std::string& bk) { return ask("bcp", {{"bk", bk}}); }
    std::vector<std::string> rosterKeys(const Json& line) {
        std::vector<std::string> out;
        for (const Json& e : line[0]["n"]) out.push_back(e.value("bk", ""));
        return out;
    }


    Member own, other;
};

TEST_F(RosterServerTest, TheRosterIsTheClubsPlayersWithTheirRecordsAndSeats) {
    Json line = roster(own.key);
    ASSERT_EQ(line[0].value("c", ""), "gbbi") << line;
    const World::Club club = *world.clubOf(own.account);
    EXPECT_EQ(line[0]["p"], Json::parse(R"({"jjxs":"1000","jjjc":"0","ubv":")" + std::to_string(club.benchSeats) +
                                        R"(","ubvc":")" + std::to_string(club.lockedSeats) + R"("})"));
    ASSERT_EQ(line[0]["n"].size(), club.roster.size());
    const Json& first = line[0]["n"][0];
    const World::RosterPlayer& r = club.roster[0];
    auto p = world.player(r.playerKey);
    ASSERT_TRUE(p);
    for (const char* key : {"bk", "dj", "ysc", "pz", "wz", "cs", "gz", "zzd", "dfc", "wd", "ptl", "pcq", "ph", "psd",
                            "pqd", "tt", "jy"})
        EXPECT_TRUE(first.contains(key) && first[key].is_string()) << key;
    EXPECT_EQ(first["bk"], r.playerKey);
    EXPECT_EQ(first["dj"], std::to_string(r.level));
    EXPECT_EQ(first["pz"], std::to_string(p->quality));
    EXPECT_EQ(first["wz"], p->positions.front());
    EXPECT_EQ(first["zzd"], std::to_string(world.playerPower(r)));
    EXPECT_EQ(first["dfc"], std::to_string(p->ratings[0]));
    EXPECT_EQ(first["tt"], std::to_string(p->ratings[7]));
    // Another club is read by its key; a key of no club is refused.
    EXPECT_EQ(rosterKeys(roster(other.key)).size(), world.clubOf(other.account)->roster.size());
    EXPECT_EQ(failureOf(roster("nobody")), "gbbif1");
}

TEST_F(RosterServerTest, TheWornItemsOfTheShownClub) {
    const World::Club club = *world.clubOf(own.account);
    Json line = items(own.key);
    ASSERT_EQ(line[0].value("c", ""), "uit") << line;
    ASSERT_EQ(line[0]["n"].size(), 2u);  // the third item of the start waits in the bag
    EXPECT_EQ(line[0]["n"][1], Json::parse(R"({"id":"2","pk":")" + club.roster[0].playerKey +
                                           R"(","wz":"2","qh":"1","ik":"zb3002","zdl":"102","adl":"防守","ssv":"2"})"));
    EXPECT_EQ(items(other.key)[0]["n"].size(), 2u);
    EXPECT_EQ(failureOf(items("nobody")), "uitf2");
}

// The whole bag: every piece, "none" for the one nobody wears.
TEST_F(RosterServerTest, TheEquipmentBagListsEveryPieceAndWhatChangesStaysChanged) {
    const World::Club club = *world.clubOf(own.account);
    const std::string starter = club.roster[0].playerKey, second = club.roster[1].playerKey;
    auto bag = [&] { return ask("uit", {{"ouk", own.key}, {"id", "0"}, {"pk", ""}, {"ik", ""}}, true)[0]["n"]; };
    auto piece = [&](const std::string& id) {
        for (const Json& e : bag())
            if (e.value("id", "") == id) return e;
        return Json();
    };
    ASSERT_EQ(bag().size(), 3u);
    EXPECT_EQ(piece("3").value("pk", ""), "none");
    EXPECT_EQ(piece("3").value("ik", ""), "zb2004");

    // Put on: the knee pad onto the second player, then the cap moves from the starter to him.
    EXPECT_EQ(ask("wui", {{"id", "3"}, {"ib", "4"}, {"pk", second}})[0].value("c", ""), "wui");
    EXPECT_EQ(piece("3").value("pk", ""), second);
    EXPECT_EQ(failureOf(ask("wui", {{"id", "1"}, {"ib", "2"}, {"pk", second}})), "wuif2");
    EXPECT_EQ(failureOf(ask("wui", {{"id", "9"}, {"ib", "1"}, {"pk", second}})), "wuif1");
    EXPECT_EQ(failureOf(ask("wui", {{"id", "1"}, {"ib", "1"}, {"pk", "nobody"}})), "wuif1");
    EXPECT_EQ(ask("wui", {{"id", "1"}, {"ib", "1"}, {"pk", second}})[0].value("c", ""), "wui");
    EXPECT_EQ(piece("1").value("pk", ""), second);
    // A fourth-quality item wants club level 20.
    world.editClub(own.account, [](World::Club& c) { c.equipment.push_back({"4", "zb4001", "", 1, 0}); });
    EXPECT_EQ(failureOf(ask("wui", {{"id", "4"}, {"ib", "1"}, {"pk", second}})), "wuif4");
    EXPECT_EQ(piece("1").value("pk", ""), second);

    // Strengthening: 500 silver for the first step, 1000 for the next, or 10 and 20 gold.
    world.editClub(own.account, [](World::Club& c) { c.silver = 1600; c.gold = 15; });
    Json line = ask("stu", {{"id", "3"}, {"ct", "1"}}, true);
    ASSERT_EQ(line[0].value("c", ""), "stu") << line;
    EXPECT_EQ(line[0]["p"], Json::parse(R"({"dq":"15","g":"1100","adl":"弹跳","ssv":"2","zdl":"54"})"));
    EXPECT_EQ(piece("3").value("qh", ""), "1");
    EXPECT_EQ(ask("stu", {{"id", "3"}, {"ct", "1"}}, true)[0]["p"].value("g", ""), "100");
    EXPECT_EQ(failureOf(ask("stu", {{"id", "3"}, {"ct", "1"}}, true)), "stuf4");
    EXPECT_EQ(failureOf(ask("stu", {{"id", "3"}, {"ct", "2"}}, true)), "stuf5");
    world.editClub(own.account, [](World::Club& c) { c.gold = 30; });
    EXPECT_EQ(ask("stu", {{"id", "3"}, {"ct", "2"}}, true)[0]["p"].value("ssv", ""), "2|4|6");
    EXPECT_EQ(world.clubOf(own.account)->gold, 0);
    world.editClub(own.account, [](World::Club& c) { c.equipment[2].level = World::kMaxEquipmentLevel; c.silver = 99999; });
    EXPECT_EQ(failureOf(ask("stu", {{"id", "3"}, {"ct", "1"}}, true)), "stuf3");
    EXPECT_EQ(failureOf(ask("stu", {{"id", "9"}, {"ct", "1"}}, true)), "stuf1");

    // Selling: the base price and 125 a level, the piece gone from the list.
    world.editClub(own.account, [](World::Club& c) { c.silver = 100; c.equipment[1].level = 3; });
    line = ask("seui", {{"id", "2"}}, true);
    ASSERT_EQ(line[0].value("c", ""), "seui") << line;
    EXPECT_EQ(line[0]["p"].value("ug", ""), std::to_string(100 + 340 + 3 * 125));
    EXPECT_TRUE(piece("2").is_null());
    EXPECT_EQ(failureOf(ask("seui", {{"id", "2"}}, true)), "seuif3");
}

TEST_F(RosterServerTest, TakingOffMovesThePlayerToTheBagAndHisItemsOff) {
    // A new club has two players on the bench; the first starter wears the items.
    ASSERT_EQ(world.clubOf(own.account)->roster.size(), 7u);
    const std::string bench = world.clubOf(own.account)->roster.back().playerKey;
    const std::string starter = world.clubOf(own.account)->roster[0].playerKey;
    const std::size_t bag = world.clubOf(own.account)->bag.size();
    EXPECT_EQ(failureOf(takeOff("no-such-player")), "bcpf1");
    Json line = takeOff(starter);
    ASSERT_EQ(line[0].value("c", ""), "bcp") << line;
    std::vector<std::string> keys = rosterKeys(roster(own.key));
    EXPECT_EQ(std::count(keys.begin(), keys.end(), starter), 0);
    EXPECT_EQ(keys.size(), 6u);
    EXPECT_EQ(world.clubOf(own.account)->bag.size(), bag + 1);
    EXPECT_TRUE(items(own.key)[0]["n"].empty());
    // Once five are left the next take-off is refused and changes nothing.
    EXPECT_EQ(takeOff(bench)[0].value("c", ""), "bcp");
    keys = rosterKeys(roster(own.key));
    EXPECT_EQ(failureOf(takeOff(keys.back())), "bcpf4");
    EXPECT_EQ(rosterKeys(roster(own.key)), keys);
}

TEST_F(RosterServerTest, ABoughtSeatShowsInTheNextRoster) {
    world.editClub(own.account, [](World::Club& c) { c.gold = 1000; });
    const World::Club before = *world.clubOf(own.account);
    ASSERT_EQ(ask("abv", {})[0].value("c", ""), "abv");
    Json line = roster(own.key);
    EXPECT_EQ(line[0]["p"]["ubv"], std::to_string(before.benchSeats + 1));
    EXPECT_EQ(line[0]["p"]["ubvc"], std::to_string(before.lockedSeats - 1));
    EXPECT_LT(world.clubOf(own.account)->gold, 1000);
}

}  // namespace
