// The card lottery over the wire: each draw kind charged from the world, the drawn player
// cards put in the bag so the card list shows them, the free draw of the day once, the guide's
// free card only at its step, and each failure from the world's state.
#include <gtest/gtest.h>

#include "ClubServerFixture.h"

namespace {

using namespace standin;
using namespace standin_test;

class LotteryServerTest : public ClubServerTest {
protected:
    void SetUp() override {
        ClubServerTest::SetUp();
        own = join("lottery", "Scout FC");
        world.editClub(own.account, [](World::Club& c) {
            World::establish(c);
            c.gold = 3000;
            c.bag.clear();
        });
    }
    Json draw(const std::string& ty) { return ask(own, "ml", "pdw", {{"ty", ty}}); }
    World::Club club() { return *world.clubOf(own.account); }

    Member own;
};

TEST_F(LotteryServerTest, EachKindChargesItsGoldAndPutsItsCardsInTheBag) {
    struct Case {
        const char* ty;
        int gold;
        std::size_t cards;
    } cases[] = {{"4", 50, 1}, {"1", 280, 1}, {"2", 2500, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ty);
        world.editClub(own.account, [&](World::Club& club) {
            club.gold = c.gold;
            club.bag.clear();
        });
        Json reply = draw(c.ty);
        ASSERT_EQ(reply[0].value("c", ""), "pdw");
        EXPECT_EQ(reply[0]["p"].value("ug", ""), "0");
        const Json& n = reply[0]["p"]["n"];
        ASSERT_EQ(n.size(), c.cards);
        const auto bag = club().bag;
        ASSERT_EQ(bag.size(), c.cards);
        for (std::size_t i = 0; i < c.cards; ++i) {
            const std::string pk = n[i].value("pk", "");
            EXPECT_EQ(bag[i].cardKey, pk);
            const std::optional<World::Card> card = world.card(pk);
            ASSERT_TRUE(card) << pk;
            EXPECT_EQ(card->type, 1) << pk;
        }
        // The card list shows them.
        Json upp = ask(own, "ml", "upp");
        ASSERT_EQ(upp[0].value("c", ""), "upp");
        EXPECT_NE(upp.dump().find(n[0].value("pk", "")), std::string::npos);
        // One gold short: refused, nothing changes.
        world.editClub(own.account, [&](World::Club& club) { club.gold = c.gold - 1; });
        EXPECT_EQ(failureOf(draw(c.ty)), "pdwf3");
        EXPECT_EQ(club().gold, c.gold - 1);
        EXPECT_EQ(club().bag.size(), c.cards);
    }
}

TEST_F(LotteryServerTest, TheFreeDrawsAndTheRefusals) {
    world.editClub(own.account, [](World::Club& c) { c.gold = 0; });
    ASSERT_EQ(draw("3")[0].value("c", ""), "pdw");
    EXPECT_FALSE(club().freeDraw);
    EXPECT_EQ(club().bag.size(), 1u);
    EXPECT_EQ(failureOf(draw("3")), "pdwf5");
    // The guide's free card only at its step.
    EXPECT_EQ(failureOf(draw("5")), "pdwf1");
    world.editClub(own.account, [](World::Club& c) { c.tutorialStep = 2; });
    ASSERT_EQ(draw("5")[0].value("c", ""), "pdw");
    EXPECT_EQ(club().gold, 0);
    EXPECT_EQ(failureOf(draw("6")), "pdwf1");
    // A bag with no room for the draw.
    world.editClub(own.account, [](World::Club& c) {
        c.gold = 3000;
        while (c.bag.size() < World::kBagLimit - 9) c.bag.push_back({std::to_string(c.nextCardId++), "kp0001", 1});
    });
    EXPECT_EQ(failureOf(draw("2")), "pdwf4");
    EXPECT_EQ(club().gold, 3000);
    EXPECT_EQ(draw("1")[0].value("c", ""), "pdw");
}

}  // namespace
