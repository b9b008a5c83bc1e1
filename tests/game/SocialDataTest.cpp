// The chat rows, the friend list's page arithmetic and the reading of reply numbers, as plain
// tables without the engine's nodes.
#include "ChatSystem/ChatRows.h"
#include "MainCityLayer/Friend/FriendPaging.h"
#include <gtest/gtest.h>

using namespace eng;

namespace {

// Builds a record whose leaves are all strings. A key left out of the list is missing from the
// dictionary, which is not the same as a key with an empty text; the tables below use both.
Dictionary* rec(std::initializer_list<std::pair<const char*, const char*>> kv) {
    auto* d = Dictionary::create();
    for (const auto& p : kv) d->setObject(String::create(p.second), p.first);
    return d;
}

// Flattens a row into one string, so that order, text, colour and wrapping are compared at once. A
// label's own trailing space shows as a second space before the colour, and no labels give an
// empty string.
std::string describe(const std::vector<ChatRowLabel>& labels) {
    std::string out;
    for (const auto& l : labels)
        out += "[" + l.text + " " + std::to_string(l.colour.r) + "," + std::to_string(l.colour.g) + "," +
               std::to_string(l.colour.b) + (l.wrapped ? " wrap" : "") + "]";
    return out;
}

// The records and lists made here are autoreleased: each case ends by draining the pool.
class SocialData : public ::testing::Test {
protected:
    void TearDown() override { AutoreleasePool::shared().drain(); }
};

}  // namespace

// Type "0" gives a name and a message; a sender whose "k" equals the key passed in gets the fixed
// "我 " in red instead of its "n". Type "1" splits "i" at "$" into at most four coloured parts, and
// an empty part keeps its place. Type "2" joins the parts from the fourth on, so "p$B-$x" becomes
// "pB-级x" in the grade's colour. An unknown or missing type and a null record give no labels.
TEST_F(SocialData, ChatRowsEachTypeItsLabelsAndColours) {
    struct Case {
        Dictionary* record;
        std::string labels;
    } cases[] = {
        {rec({{"k", "me"}, {"n", "我队"}, {"i", "hi"}, {"mt", "0"}}), "[我  255,0,0][说:hi 78,78,78 wrap]"},
        {rec({{"k", "x"}, {"n", "他队"}, {"i", ""}, {"mt", "0"}}), "[他队 0,143,254][说: 78,78,78 wrap]"},
        {rec({{"n", "无键"}, {"i", "a"}, {"mt", "0"}}), "[无键 0,143,254][说:a 78,78,78 wrap]"},
        {rec({{"i", "a$b$c$d$e"}, {"mt", "1"}}), "[a 78,78,78][b 49,148,0][c 78,78,78][d 255,0,0]"},
        {rec({{"i", "a$$c"}, {"mt", "1"}}), "[a 78,78,78][ 49,148,0][c 78,78,78]"},
        {rec({{"i", "a$b$c$p$B-$x"}, {"mt", "2"}}), "[a 78,78,78][b 49,148,0][c 78,78,78][pB-级x 0,143,254]"},
        {rec({{"i", "a$b$c$p$A"}, {"mt", "2"}}), "[a 78,78,78][b 49,148,0][c 78,78,78][pA级 207,1,231]"},
        {rec({{"i", "a$b"}, {"mt", "2"}}), "[a 78,78,78][b 49,148,0]"},
        {rec({{"i", "a$b$c$d"}, {"mt", "3"}}), ""},
        {rec({{"i", "a"}, {"mt", "x"}}), ""},
        {rec({{"i", "a"}}), ""},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels);
        EXPECT_EQ(describe(chatRowLabels(c.record, "me")), c.labels);
    }
}

TEST_F(SocialData, ChatGradesBlankTextsAndTrimming) {
    // A and B keep their colour with a plus or minus behind them. The empty grade and the
    // lowercase "b" fall to the same colour as "S".
    const std::pair<const char*, Color3B> grades[] = {
        {"B", {0, 143, 254}}, {"B+", {0, 143, 254}}, {"B-", {0, 143, 254}}, {"A", {207, 1, 231}},
        {"A+", {207, 1, 231}}, {"A-", {207, 1, 231}}, {"S", {255, 132, 0}}, {"", {255, 132, 0}}, {"b", {255, 132, 0}}};
    for (const auto& g : grades) {
        SCOPED_TRACE(g.first);
        const Color3B c = chatGradeColour(g.first);
        EXPECT_EQ((std::vector<int>{c.r, c.g, c.b}), (std::vector<int>{g.second.r, g.second.g, g.second.b}));
    }
    // Blank means zero to three plain spaces; four spaces or a tab already count as text.
    for (const char* blank : {"", " ", "  ", "   "}) EXPECT_TRUE(isBlankChatText(blank)) << "[" << blank << "]";
    for (const char* text : {"    ", "a", " a ", "\t"}) EXPECT_FALSE(isBlankChatText(text)) << "[" << text << "]";
    Array* list = Array::create();
    for (int i = 0; i < 35; ++i) list->addObject(String::create(std::to_string(i)));
    // Five of the 35 entries must go, and from the front: "0" to "4" leave and "5" becomes the
    // first.
    trimOldest(list, 30);
    ASSERT_EQ(list->count(), 30u);
    EXPECT_EQ(static_cast<String*>(list->objectAtIndex(0))->getString(), "5");
    // A null list has nothing to check afterwards; the call only has to return.
    trimOldest(nullptr, 30);
}

// A result of -1 means that the page stays. A drag to the left with a negative offset goes
// forward, one to the right with a positive offset goes back.
TEST_F(SocialData, FriendPagingASwipeTurnsOnlyPastTheDistanceAndTheDraggedWay) {
    struct Case {
        int current, pages;
        float start, end, offset;
        int next;
    } cases[] = {
        {0, 3, 500, 380, -10, -1},  // exactly 120
        {0, 3, 500, 379, -10, 1},   // 121
        {2, 3, 500, 100, -10, 0},   // past the last: the first
        {0, 3, 100, 500, 10, 2},    // before the first: the last
        {1, 3, 100, 500, 10, 0},
        {0, 3, 500, 100, 0, -1},    // the list did not move
        {0, 3, 500, 100, 10, -1},   // moved the other way
        {0, 1, 500, 100, -10, -1},  // one page
        {0, 0, 500, 100, -10, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " of " + std::to_string(c.pages) + ", " + std::to_string(c.start) +
                     " to " + std::to_string(c.end));
        EXPECT_EQ(friendpaging::pageAfterSwipe(c.current, c.pages, c.start, c.end, c.offset), c.next);
    }
}

TEST_F(SocialData, FriendPagingFiveTilesAreTwoTwoAndOneWithTheOddOnesOnTheRight) {
    const Size tile(400, 100);
    // Even indexes stand at x 30 and odd ones at 434, and each pair lies 120 lower, so index 3 is
    // at (434, 170).
    const Point expected[] = {{30, 290}, {434, 290}, {30, 170}, {434, 170}, {30, 50}};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Point p = friendpaging::tilePosition(i, tile, 400);
        EXPECT_FLOAT_EQ(p.x, expected[i].x);
        EXPECT_FLOAT_EQ(p.y, expected[i].y);
    }
    EXPECT_EQ(friendpaging::bounded(-3, 10), 0);
    EXPECT_EQ(friendpaging::bounded(11, 10), 10);
    EXPECT_EQ(friendpaging::bounded(7, 10), 7);
}

// A reply dictionary's number: where the game keeps what it had, a missing leaf is no
// number; where it counts as 0, it is 0. A leaf that is no number is none either way.
TEST_F(SocialData, AReplyNumberIsAStringLeafOfADictionary) {
    Dictionary* d = rec({{"cv", "12"}, {"empty", ""}});
    d->setObject(Array::create(), "n");
    // 2^32 does not fit an int. It must be refused, not cut to its low 32 bits, which would read
    // as a believable 0.
    d->setObject(String::create("4294967296"), "big");
    const std::optional<int> none;
    // "kept" is the result with an explicit empty fallback, "counted" the one with the default
    // fallback. An empty text, a null dictionary and an object that is no dictionary take the
    // fallback just as a missing key does.
    struct Case {
        Ref* dictionary;
        const char* key;
        std::optional<int> kept, counted;
    } cases[] = {
        {d, "cv", 12, 12},       {d, "big", none, none},  {d, "n", none, none},
        {d, "none", none, 0},    {d, "empty", none, 0},   {nullptr, "cv", none, 0},
        {String::create("1"), "cv", none, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::intLeaf(c.dictionary, c.key, std::nullopt), c.kept) << c.key;
        EXPECT_EQ(eng::intLeaf(c.dictionary, c.key), c.counted) << c.key;
    }
}
