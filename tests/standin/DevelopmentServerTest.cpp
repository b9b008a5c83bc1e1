// Player development over the wire: feeding a player ("udbb") and promoting him ("adbr"),
// their refusals, and the materials the server chooses ("scbr", "sxbr").
#include <gtest/gtest.h>

#include "ClubServerFixture.h"

namespace {

using namespace standin;
using namespace standin_test;

// The tests change the club directly through edit(), send one request, then read the outcome
// through club(). Since club() returns a copy, each check calls it again to see the current state.
class DevelopmentServerTest : public ClubServerTest {
protected:
    void SetUp() override {
        ClubServerTest::SetUp();
        own = join("owner", "Own FC");
    }
    // Puts a command's own keys between "uk" and the login pair. Anything but exactly one reply
    // line fails the test, and with no line at all the result is a null value.
    Json ask(const std::string& c, std::vector<std::pair<std::string, Json>> keys) {
        std::vector<std::pair<std::string, Json>> members{{"k", "ml"}, {"c", c}, {"uk", own.key}};
        for (auto& k : keys) members.push_back(std::move(k));
        members.emplace_back("sin", own.login.sin);
        members.emplace_back("ln", own.login.ln);
        std::vector<std::string> lines = replyLines(roundTrip(server.port(), wire(object(std::move(members)))).data);
        EXPECT_EQ(lines.size(), 1u);
        return lines.empty() ? Json() : Json::parse(lines[0]);
    }
    // "udbb" with up to six bench players and six cards.
    Json feed(const std::string& target, std::vector<std::string> players, std::vector<std::string> cards) {
        // All twelve material keys are sent, with an empty text for each unused place. Entries
        // past the sixth in either list would be dropped without notice.
        std::vector<std::pair<std::string, Json>> keys{{"bk", target}};
        for (int i = 0; i < 6; ++i) keys.emplace_back("bk" + std::to_string(i + 1), i < (int)players.size() ? players[i] : "");
        for (int i = 0; i < 6; ++i) keys.emplace_back("pk" + std::to_string(i + 1), i < (int)cards.size() ? cards[i] : "");
        return ask("udbb", keys);
    }
    // The resize fills short lists with empty texts, so a test can offer a single material, and it
    // cuts anything past the second.
    Json promote(const std::string& target, std::vector<std::string> players, std::vector<std::string> cards) {
        players.resize(2);
        cards.resize(2);
        return ask("adbr", {{"bk", target}, {"bk1", players[0]}, {"bk2", players[1]}, {"id1", cards[0]}, {"id2", cards[1]}});
    }
    World::Club club() { return *world.clubOf(own.account); }
    void edit(const std::function<void(World::Club&)>& f) { world.editClub(own.account, f); }
    // A bench player of this card, level and stars.
    std::string bench(const std::string& cardKey, int level, int stars = 1) {
        // The card must exist and belong to a player. He is added straight to the end of the
        // roster, past any check of bench seats, so roster.back() is this player until another one
        // joins.
        const std::string player = world.card(cardKey)->playerKey;
        edit([&](World::Club& c) {
            World::RosterPlayer r;
            r.cardKey = cardKey;
            r.playerKey = player;
            r.level = level;
            r.stars = stars;
            c.roster.push_back(r);
        });
        return player;
    }

    Member own;
};

TEST_F(DevelopmentServerTest, AFeedChargesSilverClimbsTheLevelTableAndTakesTheMaterials) {
    // A fixed starting level makes both the fee and the levels climbed predictable.
    edit([](World::Club& c) { c.roster[0].level = 10; });
    const std::string target = club().roster[0].playerKey;
    // Two coach cards of 5000: 10000 from level 10 passes 2800 + 3300 + 3840 = 9940.
    const std::string a = world.giveCard(own.account, "dj0005"), b = world.giveCard(own.account, "dj0005");
    const int silver = club().silver;
    Json line = feed(target, {}, {a, b});
    ASSERT_EQ(line[0].value("c", ""), "udbb") << line;
    // (sjjc 100 + xhyb 10 x level 10) x 2 materials.
    EXPECT_EQ(club().silver, silver - 400);
    EXPECT_EQ(line[0]["p"]["ug"], std::to_string(silver - 400));
    EXPECT_EQ(line[0]["p"]["isbs"], "0");
    // Three levels are passed, 10 + 3 = 13, and 10000 - 9940 = 60 experience stays on the new
    // level.
    EXPECT_EQ(club().roster[0].level, 13);
    EXPECT_EQ(club().roster[0].experience, 60);
    for (const auto& c : club().bag) EXPECT_TRUE(c.id != a && c.id != b);
    // A bench player fed: (grade + level) x 500 + his card's experience; he leaves the roster.
    const std::string fed = bench("kp0040", 1);
    // Counted after bench() has added him, so one fewer afterwards means that the feed took him.
    const size_t before = club().roster.size();
    line = feed(target, {fed}, {});
    ASSERT_EQ(line[0].value("c", ""), "udbb") << line;
    EXPECT_EQ(club().roster.size(), before - 1);
    // 60 + (14 + 1) x 500 + 660 = 8220: level 13 (4420) is passed, 3800 stay.
    EXPECT_EQ(club().roster[0].level, 14);
    EXPECT_EQ(club().roster[0].experience, 3800);
}

TEST_F(DevelopmentServerTest, AFeedStopsAtTheStarCapAndItsRefusals) {
    // One star caps the level at 20, two levels above this start.
    edit([](World::Club& c) {
        c.roster[0].level = 18;
        c.roster[0].stars = 1;
    });
    const std::string target = club().roster[0].playerKey;
    // 30000 from level 18 passes 7920 + 8740 and would pass 20 (9600) too: the cap stops it,
    // with nothing over.
    std::vector<std::string> cards;
    // Six cards of 5000 fill every card place of one feed. After 7920 + 8740 = 16660 there are
    // 13340 left, enough for another level if the cap did not hold.
    for (int i = 0; i < 6; ++i) cards.push_back(world.giveCard(own.account, "dj0005"));
    ASSERT_EQ(feed(target, {}, cards)[0].value("c", ""), "udbb");
    EXPECT_EQ(club().roster[0].level, 20);
    EXPECT_EQ(club().roster[0].experience, 0);

    const std::string starter = club().roster[1].playerKey;
    // The target is a starter himself, yet feeding him to himself gives 9 and not the starter's 6,
    // so that check comes first. The last case offers no material at all.
    struct Case {
        std::vector<std::string> players, cards;
        const char* failure;
    } cases[] = {
        {{}, {"nope"}, "udbbf8"},
        {{starter}, {}, "udbbf6"},
        {{target}, {}, "udbbf9"},
        {{"nobody"}, {}, "udbbf3"},
        {{}, {}, "udbbf2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        EXPECT_EQ(failureOf(feed(target, c.players, c.cards)), c.failure);
    }
    edit([](World::Club& c) { c.silver = 0; });
    EXPECT_EQ(failureOf(feed(target, {}, {world.giveCard(own.account, "dj0001")})), "udbbf4");
    // Silver is given back so that money cannot be the reason: one material at level 99 costs 100
    // + 10 x 99 = 1090. The card from the refused feed is still the last one in the bag.
    edit([](World::Club& c) { c.roster[0].level = 99; c.silver = 5000; });
    EXPECT_EQ(failureOf(feed(target, {}, {club().bag.back().id})), "udbbf10");
    EXPECT_EQ(failureOf(feed("nobody", {}, {club().bag.back().id})), "udbbf3");
}

TEST_F(DevelopmentServerTest, APromotionWantsTheCapAndTwoOfTheBand) {
    // A grade-11 player (band 3) on his one-star cap.
    const std::string target = bench("kp0031", 20);
    const std::string same1 = world.giveCard(own.account, "kp0032"), same2 = world.giveCard(own.account, "kp0033");
    const std::string other = world.giveCard(own.account, "kp0001");
    // One material is too few, a card of another band does not count, and an id that is not in the
    // bag has its own refusal.
    struct Case {
        std::vector<std::string> cards;
        const char* failure;
    } cases[] = {
        {{same1}, "adbrf8"},
        {{same1, other}, "adbrf4"},
        {{same1, "nope"}, "adbrf10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        EXPECT_EQ(failureOf(promote(target, {}, c.cards)), c.failure);
    }
    // The materials are right this time, but this starter is not on his level cap.
    EXPECT_EQ(failureOf(promote(club().roster[0].playerKey, {}, {same1, same2})), "adbrf9");
    // The server's choice: the two cards of his band.
    Json choice = ask("sxbr", {{"bk", target}});
    ASSERT_EQ(choice[0].value("c", ""), "sxbr") << choice;
    // The card of the other band is in the bag too and must not be chosen.
    ASSERT_EQ(choice[0]["n"].size(), 2u);
    EXPECT_EQ(choice[0]["n"][0]["id"], same1);
    EXPECT_EQ(choice[0]["n"][1]["id"], same2);
    EXPECT_EQ(failureOf(ask("sxbr", {{"bk", "nobody"}})), "sxbrf4");

    ASSERT_EQ(promote(target, {}, {same1, same2})[0].value("c", ""), "adbr");
    EXPECT_EQ(club().roster.back().stars, 2);
    // The three cards were added in the order same1, same2, other. Both materials are gone and the
    // unused card still ends the bag.
    EXPECT_EQ(club().bag.back().id, other);
    // Not on his new cap (40): refused.
    EXPECT_EQ(failureOf(promote(target, {}, {other, other})), "adbrf9");
    // With five stars the refusal is 3, although he is also below his cap and only one material is
    // offered: the star limit is checked before both.
    edit([](World::Club& c) { c.roster.back().stars = 5; });
    EXPECT_EQ(failureOf(promote(target, {}, {other})), "adbrf3");
}

TEST_F(DevelopmentServerTest, TheFeedChoiceIsCoachCardsFirstAtMostSix) {
    const std::string target = club().roster[0].playerKey;
    // Here "zdl" carries the key of the player to feed, while in the club's profile the same name
    // holds a power number.
    Json choice = ask("scbr", {{"zdl", target}});
    ASSERT_EQ(choice[0].value("c", ""), "scbr") << choice;
    // Six is also the number of card places a feed has, so the choice can be sent back as it is.
    ASSERT_EQ(choice[0]["n"].size(), 6u);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(choice[0]["n"][i]["pk"].get<std::string>().substr(0, 2), "dj");
    EXPECT_EQ(failureOf(ask("scbr", {{"zdl", "nobody"}})), "scbrf4");
}

}  // namespace
