// The card inventory's computation as plain tables: pages, slot codes, swipes, seat prices,
// the sale list and both sort orders.
#include "MainCityLayer/card/CardPages.h"
#include "SetLineupSystem/LineupModel.h"
#include <gtest/gtest.h>
#include <climits>

using namespace cardpages;

TEST(CardPages, PageCountsAndSlotCodes) {
    struct Row {
        size_t n;
        int pages;
    } rows[] = {{0, 1}, {1, 1}, {6, 1}, {7, 2}, {12, 2}, {13, 3}};
    for (const Row& r : rows) EXPECT_EQ(pageCount(r.n), r.pages) << r.n;
    auto pages = pageLists(kCoachTab, 7);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], (std::vector<std::string>{"exp0", "exp1", "exp2", "exp3", "exp4", "exp5"}));
    EXPECT_EQ(pages[1], (std::vector<std::string>{"exp6"}));
    EXPECT_TRUE(pageLists(kPlayerTab, 0).empty());
    EXPECT_EQ(pageLists(kPlayerTab, 1)[0][0], "plc0");
    std::string kind;
    size_t index = 0;
    ASSERT_TRUE(parseSlot("plc12", &kind, &index));
    EXPECT_EQ(kind, "plc");
    EXPECT_EQ(index, 12u);
    for (const char* bad : {"", "plc", "abc1", "plc-1", "exp1x", "plc99999999999"}) EXPECT_FALSE(parseSlot(bad, &kind, &index)) << bad;
}

TEST(CardPages, SwipesTurnOnlyPastTheThresholdAndWithTheDraggedOffset) {
    struct Row {
        int page, pages;
        float dx, offset;
        int next;
    } rows[] = {
        {0, 2, -121, -121, 1}, {1, 2, -121, -121, 0},  // wraps after the last page
        {0, 2, 121, 121, 1},   {1, 2, 121, 121, 0},    // and before the first
        {0, 2, -120, -120, -1}, {0, 2, 120, 120, -1},  // more than 120 is needed
        {0, 2, -121, 0, -1},   {0, 2, 121, -5, -1},    // the scroll view must have moved that way
        {2, 3, -300, -1, 0},   {0, 0, -300, -1, -1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(pageAfterSwipe(r.page, r.pages, r.dx, r.offset), r.next) << r.page << " " << r.dx << " " << r.offset;
}

// The one reading of the seat prices, which the card bag, the roster and the lineup share: the
// first pair of the next seat, and a price that is no positive number is no seat.
TEST(CardPages, TheSeatPriceIsTheFirstPairOfTheNextSeat) {
    const std::optional<int> none;
    struct Row {
        const char* costs;
        int owned;
        std::optional<int> price;
    } rows[] = {{"4-150|5-200", 3, 150}, {"4-150|4-999", 3, 150}, {"4-150", 5, none},  {"", 0, none},
                {"x-10|4-20", 3, 20},    {"4-", 3, none},         {"4150", 3, none},   {"-5|5-7", 4, 7},
                {"04-30", 3, 30},        {"4-30", 2147483647, none}, {"2--5", 1, none}, {"2-0", 1, none},
                {"2-5-5", 1, none},      {"2--5|2-40", 1, none},  {"2-x|3-1", 2, 1},   {"1-9", -2147483647 - 1, none}};
    for (const Row& r : rows) EXPECT_EQ(lineup::seatPrice(r.costs, r.owned), r.price) << r.costs << " " << r.owned;
}

TEST(CardPages, TheSaleListAndTheSortOrders) {
    std::vector<sPlayerCard> players(3);
    players[0].id = "4";
    players[1].id = "1";
    players[2].id = "9";
    std::vector<sExpCard> coaches(2);
    coaches[0].id = "2";
    coaches[1].id = "3";
    EXPECT_EQ(saleIds(players, coaches), "4|1|9|2|3");
    EXPECT_EQ(saleIds({}, coaches), "2|3");
    EXPECT_EQ(saleIds({}, {}), "");
    EXPECT_TRUE(removeFirstById(players, "1"));
    EXPECT_FALSE(removeFirstById(players, "1"));
    EXPECT_EQ(saleIds(players, {}), "4|9");

    struct P {
        const char* id;
        const char* quality;
        const char* stars;
    };
    // The ids in the order the sort leaves the cards.
    auto sorted = [](std::initializer_list<P> in) {
        std::vector<sPlayerCard> cards;
        for (const P& p : in) {
            sPlayerCard c;
            c.id = p.id;
            c.quality = p.quality;
            c.stars = p.stars;
            cards.push_back(c);
        }
        sortPlayerCards(cards);
        std::string order;
        for (const auto& c : cards) order += c.id;
        return order;
    };
    // Quality, then stars; b and d equal: as the exchange leaves them.
    EXPECT_EQ(sorted({{"a", "3", "1"}, {"b", "9", "2"}, {"c", "3", "5"}, {"d", "9", "2"}, {"e", "x", "9"}}), "bdcae");
    // Equal cards the exchange puts out of their first order (a stable sort gives zxyw).
    EXPECT_EQ(sorted({{"w", "1", "0"}, {"x", "5", "0"}, {"y", "5", "0"}, {"z", "9", "0"}}), "zyxw");

    std::vector<sExpCard> exp(3);
    exp[0].experience = "100";
    exp[1].experience = "5000";
    exp[2].experience = "300";
    sortCoachCards(exp);
    EXPECT_EQ(exp[0].experience, "5000");
    EXPECT_EQ(exp[2].experience, "100");
    // Equal experience: the exchange leaves r before q (a stable sort gives sqrp).
    exp.assign(4, sExpCard());
    const char* ids[] = {"p", "q", "r", "s"};
    const char* xp[] = {"100", "300", "300", "900"};
    for (int i = 0; i < 4; ++i) {
        exp[static_cast<size_t>(i)].id = ids[i];
        exp[static_cast<size_t>(i)].experience = xp[i];
    }
    sortCoachCards(exp);
    std::string coachOrder;
    for (const auto& c : exp) coachOrder += c.id;
    EXPECT_EQ(coachOrder, "srqp");
}
