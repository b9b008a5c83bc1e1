// The sports hall's and the training centre's commands over the wire: the five clubs and the
// state from the world, the refresh free on the clock and paid before it, a match charging
// its price and a try (and refused without them), a win closing the club and bringing its
// gift, and the hall reward collected once.
#include <gtest/gtest.h>

#include "ClubServerFixture.h"

namespace {

using namespace standin;
using namespace standin_test;

// Plays one club against the arena commands. club() returns a copy, so tests change state through
// world.editClub and call club() again to see the result.
class ArenaServerTest : public ClubServerTest {
protected:
    void SetUp() override {
        ClubServerTest::SetUp();
        own = join("arena", "Hall FC");
        world.editClub(own.account, [](World::Club& c) { World::establish(c); });
        // The clock reads the member each time it is called, so adding to now moves the world's
        // time forward without waiting.
        world.setClock([this] { return now; });
    }

    // The two match commands go with "sl" and the rest with "ml", so tests need only name the
    // command.
    Json ask(const std::string& c, std::vector<std::pair<std::string, Json>> extra = {}) {
        return ClubServerTest::ask(own, c == "sms" || c == "tms" ? "sl" : "ml", c, std::move(extra));
    }
    World::Club club() { return *world.clubOf(own.account); }

    long long now = 1700000000;
    Member own;
};

TEST_F(ArenaServerTest, TheHallsFiveClubsAndItsState) {
    Json sgi = ask("sgi");
    ASSERT_EQ(sgi[0].value("c", ""), "sgi");
    const Json& p = sgi[0]["p"];
    EXPECT_EQ(p.value("sj", ""), "0");
    EXPECT_EQ(p.value("cc", ""), "10");
    EXPECT_EQ(p.value("tl", ""), "5");
    // With no match played "si" is 2. The last test follows it on to 0 after a win and to 1 once
    // the reward is collected.
    EXPECT_EQ(p.value("si", ""), "2");
    EXPECT_EQ(p.value("qz", ""), "20");
    ASSERT_EQ(sgi[0]["n"].size(), 5u);
    for (const Json& e : sgi[0]["n"]) {
        auto npc = world.npcByKey(e.value("sk", ""));
        ASSERT_TRUE(npc);
        EXPECT_EQ(npc->roomKey, "sh0000");
        EXPECT_EQ(e.value("xn", ""), npc->name);
        EXPECT_EQ(e.value("xm", ""), npc->badge);
        EXPECT_NE(e.value("in", "").find('-'), std::string::npos);
    }
    Json tgi = ask("tgi");
    ASSERT_EQ(tgi[0].value("c", ""), "tgi");
    EXPECT_EQ(tgi[0]["p"].value("rmz", "").find('|') != std::string::npos, true);
    // Training offers name their club under "nk", where the hall uses "sk", and come from another
    // room.
    for (const Json& e : tgi[0]["n"]) EXPECT_EQ(world.npcByKey(e.value("nk", ""))->roomKey, "xl0000");
}

TEST_F(ArenaServerTest, TheRefreshIsFreeOnTheClockAndPaidBeforeIt) {
    const int gold = club().gold;
    Json first = ask("rgi");
    ASSERT_EQ(first[0].value("c", ""), "rgi");
    EXPECT_EQ(first[0]["p"].value("rt", ""), std::to_string(World::kArenaRefreshSeconds));
    EXPECT_EQ(club().gold, gold) << "free";
    now += 100;
    Json paid = ask("rgi");
    // The paid refresh leaves the countdown running: 100 seconds after the free one, 100 fewer
    // remain. Restarting it would show the full time again.
    EXPECT_EQ(paid[0]["p"].value("rt", ""), std::to_string(World::kArenaRefreshSeconds - 100));
    EXPECT_EQ(club().gold, gold - World::kArenaRefreshGold);
    EXPECT_NE(paid[0]["n"][0].value("nk", ""), first[0]["n"][0].value("nk", "")) << "other clubs";
    // One gold short of the price, so from here on only a free refresh can succeed. The hall's
    // still does, because its countdown is separate from the training centre's.
    world.editClub(own.account, [](World::Club& c) { c.gold = World::kArenaRefreshGold - 1; });
    EXPECT_EQ(ask("rsi")[0].value("c", ""), "rsi") << "the hall's first refresh is free";
    EXPECT_EQ(failureOf(ask("rsi")), "rsif3");
    now += World::kArenaRefreshSeconds;
    EXPECT_EQ(ask("rgi")[0].value("c", ""), "rgi") << "free again once the countdown has run out";
}

TEST_F(ArenaServerTest, AMatchTakesItsPriceAndATryAndIsRefusedWithoutThem) {
    // Read from the world to learn the prices and keys on offer; the second one is the offer paid
    // in silver.
    auto offers = world.arenaOf(own.account, World::ArenaKind::Training)->offers;
    const World::ArenaOffer silver = offers[1];
    ASSERT_EQ(silver.currency, 2);
    // A club not offered: a friendly, nothing charged.
    ASSERT_EQ(ask("tms", {{"ok", "npc0101"}})[0].value("c", ""), "tms");
    EXPECT_EQ(club().training.triesLeft, World::kArenaTries);
    // Stamina is set again before the charged match, so what the friendly used does not matter.
    world.editClub(own.account, [](World::Club& c) { c.stamina = 100; });
    const int money = club().silver;
    Json tms = ask("tms", {{"ok", silver.key}});
    ASSERT_EQ(tms[0].value("c", ""), "tms");
    const bool won = tms[0]["p"].value("r", "") == "1";
    EXPECT_EQ(club().training.triesLeft, World::kArenaTries - 1);
    // The result is not fixed, so the sum covers both outcomes. With 1000 silver, a price of 100,
    // "g" 30 and a gift of 50, a win leaves 980 and a loss 930.
    EXPECT_EQ(club().silver, money - silver.price + std::stoi(tms[0]["p"].value("g", "0")) + (won ? silver.giftSilver : 0));
    world.editClub(own.account, [](World::Club& c) {
        c.training.triesLeft = 0;
        c.stamina = 100;
    });
    EXPECT_EQ(failureOf(ask("tms", {{"ok", offers[2].key}})), "tmsf3");
    // Tries are back and the gold is gone, so the same code now comes from the price.
    world.editClub(own.account, [](World::Club& c) {
        c.training.triesLeft = 3;
        c.gold = 0;
    });
    EXPECT_EQ(failureOf(ask("tms", {{"ok", offers[2].key}})), "tmsf3") << "not enough gold";
}

TEST_F(ArenaServerTest, AWinClosesTheClubAndBringsItsGiftAndTheRewardIsCollectedOnce) {
    EXPECT_EQ(failureOf(ask("gsr")), "gsrf2") << "no match played yet";
    auto offers = world.arenaOf(own.account, World::ArenaKind::Hall)->offers;
    const std::size_t bag = club().bag.size();
    // Records the win directly in the world, since a match played over the wire could be lost.
    world.arenaMatchPlayed(own.account, World::ArenaKind::Hall, offers[1].key, true);
    EXPECT_EQ(club().bag.size(), bag + static_cast<std::size_t>(offers[1].giftCount));
    EXPECT_TRUE(world.arenaOf(own.account, World::ArenaKind::Hall)->offers[1].closed);
    EXPECT_EQ(ask("sgi")[0]["n"][1].value("is", ""), "1");
    EXPECT_EQ(failureOf(ask("sms", {{"ok", offers[1].key}})), "smsf3") << "not twice in a day";
    EXPECT_EQ(ask("sgi")[0]["p"].value("si", ""), "0");
    Json gsr = ask("gsr");
    ASSERT_EQ(gsr[0].value("c", ""), "gsr");
    EXPECT_EQ(gsr[0]["p"], (Json{{"pk", World::kHallRewardKey}, {"pc", "1"}}));
    EXPECT_EQ(ask("sgi")[0]["p"].value("si", ""), "1");
    // A reward already collected has its own code, distinct from the gsrf2 given before any match.
    EXPECT_EQ(failureOf(ask("gsr")), "gsrf3");
}

}  // namespace
