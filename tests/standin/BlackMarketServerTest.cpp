// The black market's commands over the wire: five goods of the types 24, 21, 24, 22, 22 from
// the card and equipment tables, the seconds to the automatic refresh at midnight, two free
// refreshes a day then 50 gold, and a purchase charged at the exact price into the bag or the
// equipment bag, marked sold; each refusal by its number.
#include <gtest/gtest.h>

#include "ClubServerFixture.h"

namespace {

using namespace standin;
using namespace standin_test;

// Splits at each '|' and keeps empty pieces, so "a||b" gives three and an empty text gives one
// empty piece, not none. The tests rely on this to index a reply's fields by slot.
std::vector<std::string> pieces(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == '|') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// Each test starts with a club of known balances and a clock that moves only when the test changes
// `now`. Requests go through the server, while club() reads the result straight from the world as
// a copy, so a saved copy does not follow later purchases.
class BlackMarketServerTest : public ClubServerTest {
protected:
    void SetUp() override {
        ClubServerTest::SetUp();
        own = join("market", "Market FC");
        world.editClub(own.account, [](World::Club& c) {
            c.gold = 1000;
            c.silver = 100000;
        });
        // The lambda reads `now` at each call, so a test moves the server's time just by adding to
        // the member.
        world.setClock([this] { return now; });
    }
    Json ask(const std::string& c, std::vector<std::pair<std::string, Json>> extra = {}) {
        return ClubServerTest::ask(own, "ml", c, std::move(extra));
    }
    World::Club club() { return *world.clubOf(own.account); }
    // Slots count from 1, as on the wire, so slot 3 takes the third key. The key comes from the
    // list passed in, not from the current offer, which lets a test try to buy from an outdated
    // list. The slot must exist in that list, as the index is not checked.
    Json buy(const Json& list, int slot) {
        return ask("bub", {{"pid", std::to_string(slot)}, {"sk", pieces(list.value("sk", ""))[slot - 1]}});
    }

    // 22:13:20 UTC.
    long long now = 1700000000;
    Member own;
};

TEST_F(BlackMarketServerTest, FiveGoodsByTypeWithTheirPricesAndTheCountdownToMidnight) {
    Json ubm = ask("ubm");
    ASSERT_EQ(ubm[0].value("c", ""), "ubm");
    const Json& p = ubm[0]["p"];
    // 22:13:20 is 80000 seconds into the day, and 86400 - 80000 = 6400 are left until midnight.
    EXPECT_EQ(p.value("js", ""), "6400");
    EXPECT_EQ(p.value("mc", ""), "2");
    EXPECT_EQ(p.value("sx", ""), "50");
    // One digit for each slot, which turns to 1 when that good is sold.
    EXPECT_EQ(p.value("ig", ""), "00000");
    EXPECT_EQ(p.value("st", ""), "24|21|24|22|22");
    const auto keys = pieces(p.value("sk", ""));
    const auto currencies = pieces(p.value("ct", ""));
    const auto prices = pieces(p.value("cc", ""));
    const auto extras = pieces(p.value("jyk", ""));
    // These sizes are asserted, not just expected, because the indexing below would run past the
    // end of a shorter list.
    ASSERT_EQ(keys.size(), 5u);
    ASSERT_EQ(currencies.size(), 5u);
    ASSERT_EQ(prices.size(), 5u);
    ASSERT_EQ(extras.size(), 5u);
    // The goods of type 24 are player cards and the one of type 21 is a coach card, so the card
    // table gives them types 1 and 2. The two goods of type 22 are looked up as equipment instead.
    for (int i : {0, 2}) EXPECT_EQ(world.card(keys[i])->type, 1) << i;
    EXPECT_EQ(world.card(keys[1])->type, 2);
    for (int i : {3, 4}) EXPECT_TRUE(world.itemKind(keys[i])) << i;
    EXPECT_NE(keys[0], keys[2]);
    for (const std::string& c : currencies) EXPECT_TRUE(c == "1" || c == "2") << c;
    // The experience card's text names its band and its experience.
    const World::Card coach = *world.card(keys[1]);
    EXPECT_EQ(extras[1], "coach" + std::to_string(coach.colour) + "-" + std::to_string(coach.experience));
    EXPECT_EQ(pieces(extras[3]).size(), 1u);
    EXPECT_EQ(std::count(extras[4].begin(), extras[4].end(), '-'), 2);
    // The same list until something changes it.
    EXPECT_EQ(ask("ubm")[0]["p"], p);
}

TEST_F(BlackMarketServerTest, APurchaseIsChargedAtTheExactPriceAndMarkedSold) {
    Json list = ask("ubm")[0]["p"];
    const auto currencies = pieces(list.value("ct", ""));
    const auto prices = pieces(list.value("cc", ""));
    const auto keys = pieces(list.value("sk", ""));
    for (int slot = 1; slot <= 5; ++slot) {
        SCOPED_TRACE(slot);
        const bool gold = currencies[slot - 1] == "2";
        const int price = std::stoi(prices[slot - 1]);
        // One below the price is refused; the exact price buys.
        world.editClub(own.account, [&](World::Club& c) { (gold ? c.gold : c.silver) = price - 1; });
        // Each currency has its own refusal, so looking at the wrong balance would give the wrong
        // number here.
        EXPECT_EQ(failureOf(buy(list, slot)), gold ? "bubf4" : "bubf3");
        world.editClub(own.account, [&](World::Club& c) { (gold ? c.gold : c.silver) = price; });
        const std::size_t bag = club().bag.size(), equipment = club().equipment.size();
        Json bought = buy(list, slot);
        ASSERT_EQ(bought[0].value("c", ""), "bub");
        // The balance was set to exactly the price, so anything left over means a wrong charge or
        // a charge to the other currency.
        EXPECT_EQ(gold ? club().gold : club().silver, 0);
        if (slot >= 4) {
            ASSERT_EQ(club().equipment.size(), equipment + 1);
            EXPECT_EQ(club().equipment.back().itemKey, keys[slot - 1]);
            EXPECT_EQ(club().equipment.back().playerKey, "");
        } else {
            ASSERT_EQ(club().bag.size(), bag + 1);
            EXPECT_EQ(club().bag.back().cardKey, keys[slot - 1]);
        }
        // The balance is 0 by now, yet the answer is 5 and not 3 or 4: the sold mark is looked at
        // before the money.
        EXPECT_EQ(failureOf(buy(list, slot)), "bubf5") << "sold once";
    }
    EXPECT_EQ(ask("ubm")[0]["p"].value("ig", ""), "11111");
}

TEST_F(BlackMarketServerTest, RefusalsOfAPurchase) {
    Json list = ask("ubm")[0]["p"];
    // The slots 0, 6 and 12 lie outside 1 to 5. "12" carries the key of slot 1, so reading only
    // its first digit would sell that good. In the last case the key is on offer, but in slot 3
    // and not in slot 1.
    struct Case {
        const char* pid;
        std::string key;
        const char* failure;
    } cases[] = {
        {"0", pieces(list.value("sk", ""))[0], "bubf1"},
        {"6", pieces(list.value("sk", ""))[0], "bubf1"},
        {"12", pieces(list.value("sk", ""))[0], "bubf1"},
        {"1", "kp9999", "bubf6"},
        {"1", pieces(list.value("sk", ""))[2], "bubf6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pid + std::string(" ") + c.key);
        EXPECT_EQ(failureOf(ask("bub", {{"pid", c.pid}, {"sk", c.key}})), c.failure);
    }
    EXPECT_EQ(club().gold, 1000);
    EXPECT_EQ(club().silver, 100000);
}

TEST_F(BlackMarketServerTest, TwoFreeRefreshesADayThenFiftyGold) {
    Json first = ask("ubm")[0]["p"];
    // Something must be sold first, or the "00000" after the refresh would prove nothing.
    ASSERT_EQ(buy(first, 1)[0].value("c", ""), "bub");
    // Each step holds the free refreshes left after it and the gold it costs.
    struct Step {
        const char* mc;
        int gold;
    } steps[] = {{"1", 0}, {"0", 0}, {"0", 50}, {"0", 50}};
    // Read after the purchase, which may itself have cost gold.
    int gold = club().gold;
    std::string previousKeys = first.value("sk", "");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.mc);
        Json rub = ask("rub");
        ASSERT_EQ(rub[0].value("c", ""), "rub");
        EXPECT_EQ(rub[0]["p"].value("mc", ""), s.mc);
        EXPECT_EQ(rub[0]["p"].value("ig", ""), "00000") << "a new offer has nothing sold";
        EXPECT_NE(rub[0]["p"].value("sk", ""), previousKeys);
        previousKeys = rub[0]["p"].value("sk", "");
        EXPECT_EQ(club().gold, gold - s.gold);
        gold = club().gold;
    }
    world.editClub(own.account, [](World::Club& c) { c.gold = 49; });
    EXPECT_EQ(failureOf(ask("rub")), "rubf3");
    EXPECT_EQ(club().gold, 49);
    // The old list's goods are no longer for sale.
    EXPECT_EQ(failureOf(buy(first, 2)), "bubf6");
}

TEST_F(BlackMarketServerTest, MidnightBringsANewOfferAndTheFreeRefreshesBack) {
    Json before = ask("ubm")[0]["p"];
    ASSERT_EQ(buy(before, 3)[0].value("c", ""), "bub");
    // Two refreshes use up the free ones, so the "2" after midnight can only come from the new
    // day.
    ask("rub");
    ask("rub");
    now += 6399;
    Json late = ask("ubm")[0]["p"];
    EXPECT_EQ(late.value("js", ""), "1");
    EXPECT_EQ(late.value("mc", ""), "0");
    // At midnight itself the countdown already shows the full next day, 86400, and not 0.
    now += 1;
    Json next = ask("ubm")[0]["p"];
    EXPECT_EQ(next.value("js", ""), "86400");
    EXPECT_EQ(next.value("mc", ""), "2");
    EXPECT_EQ(next.value("ig", ""), "00000");
    // Compared with the list just before midnight, since the two refreshes had already replaced
    // the first one.
    EXPECT_NE(next.value("sk", ""), late.value("sk", ""));
}

TEST_F(BlackMarketServerTest, TheSessionIsChecked) {
    // Only "sin" is wrong here. The refusal is a bare object and not the usual array of elements,
    // so the line is read without an index.
    Json line = Json::parse(replyLines(roundTrip(server.port(), wire(object({{"k", "ml"},
                                                                             {"c", "ubm"},
                                                                             {"uk", own.key},
                                                                             {"sin", "forged"},
                                                                             {"ln", own.login.ln}})))
                                           .data)
                                .at(0));
    EXPECT_EQ(line.value("c", ""), "restart");
}

}  // namespace
