// The lucky turntable's commands over the wire: the event's state, a day's free spin and then
// paid ones, the prize given to the club, and each refusal from the world's state.
#include <gtest/gtest.h>

#include "ClubServerFixture.h"

namespace {

using namespace standin;
using namespace standin_test;

// Each test starts with one joined club holding 45 gold, enough for two paid spins of 20 with 5
// left over. The tests read results both from the replies and from the club itself.
class TurntableServerTest : public ClubServerTest {
protected:
    void SetUp() override {
        ClubServerTest::SetUp();
        // The clock reads the field on each call, so a test moves the world's time just by
        // changing now.
        world.setClock([this] { return now; });
        own = join("wheel", "Spin FC");
        world.editClub(own.account, [](World::Club& c) { c.gold = 45; });
    }
    Json state() { return ask(own, "ml", "gali"); }
    // Fixing the slot before the request makes the prize known, so the reply and the club can be
    // compared with exact figures.
    Json spin(int slot) {
        world.setNextTurntableSlot(slot);
        return ask(own, "ml", "dly");
    }
    World::Club club() const { return *world.clubOf(own.account); }

    long long now = 1700000000LL;  // mid-day
    Member own;
};

TEST_F(TurntableServerTest, AFreeSpinThenPaidOnesUntilTheGoldRunsShort) {
    EXPECT_EQ(state()[0], (Json{{"c", "gali"}, {"p", {{"hour", 72}, {"lc", 10}, {"hg", 20}, {"if", 0}}}}));

    // Counted before the first spin, so the later checks don't depend on how many cards a new club
    // starts with.
    const std::size_t bag = club().bag.size();
    EXPECT_EQ(spin(3)[0], (Json{{"c", "dly"}, {"p", {{"no", 3}, {"pk", "kp0031-1"}}}}));
    EXPECT_EQ(club().gold, 45) << "the free spin";
    ASSERT_EQ(club().bag.size(), bag + 1);
    EXPECT_EQ(club().bag.back().cardKey, "kp0031");
    EXPECT_EQ(state()[0]["p"], (Json{{"hour", 72}, {"lc", 9}, {"hg", 20}, {"if", 1}}));

    const int silver = club().silver;
    EXPECT_EQ(spin(9)[0], (Json{{"c", "dly"}, {"p", {{"no", 9}, {"g", 20000}}}}));
    EXPECT_EQ(club().silver, silver + 20000);
    EXPECT_EQ(club().gold, 25);
    EXPECT_EQ(spin(6)[0], (Json{{"c", "dly"}, {"p", {{"no", 6}, {"t", 20}}}}));
    EXPECT_EQ(club().gold, 25) << "20 paid, 20 won";
    EXPECT_EQ(spin(0)[0]["p"]["pk"], "dj0001-2");
    EXPECT_EQ(club().bag.size(), bag + 3) << "two coach cards";
    EXPECT_EQ(club().gold, 5);
    // The price is 20 and 5 gold is left, so nothing is taken and the count stays at 10 - 4 = 6.
    EXPECT_EQ(failureOf(spin(7)), "dlyf3");
    EXPECT_EQ(club().gold, 5);
    EXPECT_EQ(state()[0]["p"]["lc"], 6) << "a refused spin is not counted";
}

TEST_F(TurntableServerTest, TheDaysSpinsRunOutAndComeBackTheNextDay) {
    // Plenty of gold, so the refusal after the last spin can only come from the day's limit. The
    // first spin is free, hence nine prices paid.
    world.editClub(own.account, [](World::Club& c) { c.gold = 1000; });
    for (int i = 0; i < World::kTurntableSpins; ++i) EXPECT_EQ(spin(7)[0]["c"], "dly");
    EXPECT_EQ(state()[0]["p"]["lc"], 0);
    EXPECT_EQ(failureOf(spin(7)), "dlyf5");
    EXPECT_EQ(club().gold, 1000 - 9 * World::kTurntablePrice);
    now += 86400;
    EXPECT_EQ(state()[0]["p"], (Json{{"hour", 48}, {"lc", 10}, {"hg", 20}, {"if", 0}}));
}

TEST_F(TurntableServerTest, AnEndedEventRefusesBoth) {
    state();
    // With one second left the hours round up to 1; at the exact end both commands are refused.
    now += World::kTurntableSeconds - 1;
    EXPECT_EQ(state()[0]["p"]["hour"], 1) << "a part of an hour counts";
    now += 1;
    EXPECT_EQ(failureOf(state()), "galif4");
    EXPECT_EQ(failureOf(spin(1)), "dlyf4");
}

}  // namespace
