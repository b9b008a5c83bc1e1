// Card lists built from card-list entries joined with the built game database, and the grade,
// colour and picture-name helpers every page that draws a player uses.
#include "GameFixture.h"
#include "MainCityLayer/card/CardRecords.h"

namespace {

// Builds one card-list entry holding strings only. The defaults let a test spell out just the key
// and id, and the join test below shows where the rest goes: "dj" becomes the level, "jg" the
// price, "zdl" the power and "ys" the stars.
eng::Dictionary* entry(const std::string& pk, const std::string& id, const std::string& dj = "1",
                       const std::string& jg = "100", const std::string& zdl = "500", const std::string& ys = "1") {
    auto* d = eng::Dictionary::create();
    d->setObject(eng::String::create(pk), "pk");
    d->setObject(eng::String::create(id), "id");
    d->setObject(eng::String::create(dj), "dj");
    d->setObject(eng::String::create(jg), "jg");
    d->setObject(eng::String::create(zdl), "zdl");
    d->setObject(eng::String::create(ys), "ys");
    return d;
}

eng::Array* entries(std::initializer_list<eng::Dictionary*> list) {
    auto* a = eng::Array::create();
    for (auto* d : list) a->addObject(d);
    return a;
}

// Reduces the cards to their ids in list order, so a single comparison checks the number of cards,
// which ones they are and their order.
std::vector<std::string> ids(const std::vector<sPlayerCard>& cards) {
    std::vector<std::string> out;
    for (const auto& c : cards) out.push_back(c.id);
    return out;
}

}  // namespace

class CardRecordsTest : public GameTest {
protected:
    // The database is opened again for each test, after the base set-up. One test below closes it
    // and clears the global handle, so a handle shared between tests would not do.
    void SetUp() override {
        GameTest::SetUp();
        openGameDatabase();
    }
    std::vector<sPlayerCard> players;
    std::vector<sExpCard> coaches;
};

TEST_F(CardRecordsTest, PlayerCardsJoinPropAndPlayerRows) {
    // The five numbers differ from one another, so two fields filled from each other's entry value
    // would show up as a mismatch.
    setDetailInfo(entries({entry("kp0019", "7", "12", "700", "901", "4")}), players, coaches);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_TRUE(coaches.empty());
    const sPlayerCard& c = players[0];
    // The expected values are read from the table itself, so the test holds when the table's
    // figures change. The entry's key "kp0019" leads to the player row "qy0019". The columns are
    // compared by place: their order in the SELECT must match the order of the fields in "got"
    // below.
    auto row = gametest::rawRows(global_pDB,
                                 "SELECT p_basepay, \"p_quality_No.\", p_cname, p_images, p_suggestlocation, "
                                 "p_defencapability, p_peihe, p_wending, p_sudu, p_toulan, p_qiangduan, p_chuanqiu, "
                                 "p_tantiao FROM zq_basketballer WHERE key = 'qy0019'");
    ASSERT_EQ(row.size(), 1u);
    const std::vector<std::string> got = {c.basePay, c.quality, c.name, c.image, c.position, c.defence, c.teamwork,
                                          c.stability, c.speed, c.shooting, c.steal, c.passing, c.jumping};
    EXPECT_EQ(got, row[0]);
    EXPECT_EQ(c.key, "kp0019");
    EXPECT_EQ(c.colour, "3");       // zq_prop.p_level
    EXPECT_EQ(c.experience, "360");  // zq_prop.p_baller_experience
    EXPECT_EQ(c.level, "12");
    EXPECT_EQ(c.id, "7");
    EXPECT_EQ(c.price, "700");
    EXPECT_EQ(c.power, "901");
    EXPECT_EQ(c.stars, "4");
}

TEST_F(CardRecordsTest, CoachCardsComeFromThePropRowAlone) {
    // The empty "dj" does not keep the coach card from being built; its level is simply not part
    // of what is checked.
    setDetailInfo(entries({entry("dj0003", "21", "", "450")}), players, coaches);
    ASSERT_EQ(coaches.size(), 1u);
    EXPECT_TRUE(players.empty());
    const sExpCard& c = coaches[0];
    EXPECT_EQ(c.key, "dj0003");
    EXPECT_EQ(c.experience, "800");
    // There is no separate picture column to compare with: the picture name is the card's own key.
    EXPECT_EQ(c.image, "dj0003");
    EXPECT_EQ(c.colour, "3");
    EXPECT_EQ(c.name, "主教练卡");
    EXPECT_EQ(c.id, "21");
    EXPECT_EQ(c.price, "450");
}

TEST_F(CardRecordsTest, TwoInstancesOfAKeyTakeTheLastEntrysValuesInNewIdOrder) {
    // The two entries share a key and differ in every other value. Both cards come out with the
    // second entry's level 7, price 20, power 200 and stars 2, and only the id tells them apart.
    setDetailInfo(entries({entry("kp0001", "1", "3", "10", "100", "1"), entry("kp0001", "2", "7", "20", "200", "2")}),
                  players, coaches);
    // The later id comes first, so the list is not in the order of the entries.
    EXPECT_EQ(ids(players), (std::vector<std::string>{"2", "1"}));
    for (const auto& c : players) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.key, "kp0001");
        EXPECT_EQ(c.level, "7");
        EXPECT_EQ(c.price, "20");
        EXPECT_EQ(c.power, "200");
        EXPECT_EQ(c.stars, "2");
        EXPECT_EQ(c.name, "王伟军");
    }
}

TEST_F(CardRecordsTest, RepeatsCollapseAndKindsMix) {
    // One id three times (an entry with "c" 3); two kinds interleaved; a coach card twice.
    auto* e = entry("kp0010", "5");
    // Six entries go in and four cards come out: the dictionary with id 5 sits in the array three
    // times but gives one player, id 6 gives the other, and the two coach entries give one card
    // each.
    setDetailInfo(entries({e, entry("dj0001", "8"), e, entry("kp0002", "6"), e, entry("dj0001", "9")}), players,
                  coaches);
    // Records come in the database's row order (by key here), not the entries' order.
    EXPECT_EQ(ids(players), (std::vector<std::string>{"6", "5"}));
    // Sharing a key does not merge coach cards. Ids 8 and 9 stay two records, with the later id
    // first as for players.
    ASSERT_EQ(coaches.size(), 2u);
    EXPECT_EQ(coaches[0].id, "9");
    EXPECT_EQ(coaches[1].id, "8");
}

TEST_F(CardRecordsTest, KeysWithoutRowsGiveNoCard) {
    // No prop row; a prop row whose player column names no player (a gift); "d" then not "j"
    // is a player key; "dj" then anything is a coach key.
    setDetailInfo(entries({entry("kp9999", "1"), entry("lb0001", "2"), entry("dk0001", "3"), entry("djx", "4"),
                           entry("", "5")}),
                  players, coaches);
    EXPECT_TRUE(players.empty());
    EXPECT_TRUE(coaches.empty());
    // The test looks at the first two letters only and minds their case. "djkp0001" is therefore a
    // coach key although "kp" follows, and "d" is too short to be one.
    EXPECT_TRUE(isExpCardKey("dj0001"));
    EXPECT_TRUE(isExpCardKey("djkp0001"));
    EXPECT_FALSE(isExpCardKey("dk0001"));
    EXPECT_FALSE(isExpCardKey("d"));
    EXPECT_FALSE(isExpCardKey("Dj0001"));
}

TEST_F(CardRecordsTest, AnEmptyListEmptiesBothListsAndTheRowListStaysEmpty) {
    // The lists start with 3 and 2 blank records, so finding them empty proves that the call
    // clears old content and does not merely add to it.
    players.resize(3);
    coaches.resize(2);
    setDetailInfo(eng::Array::create(), players, coaches);
    EXPECT_TRUE(players.empty());
    EXPECT_TRUE(coaches.empty());
    // A null list is taken like an empty one.
    setDetailInfo(nullptr, players, coaches);
    EXPECT_TRUE(players.empty());
    EXPECT_EQ(cardRowList()->count(), 0u);
}

TEST_F(CardRecordsTest, WithoutADatabaseNothingIsFound) {
    // The handle is closed first and then set to null, so the lookup finds no database at all.
    // Other tests do get cards for both keys used here, so the empty lists come from the lost
    // database and not from the keys.
    CMySqlite::MyClose();
    global_pDB = nullptr;
    setDetailInfo(entries({entry("kp0001", "1"), entry("dj0001", "2")}), players, coaches);
    EXPECT_TRUE(players.empty());
    EXPECT_TRUE(coaches.empty());
}

// Qualities 1 to 15 fall into five colours of three grades each, so the colour is (q - 1) / 3 + 1
// in whole numbers: 7 gives 6 / 3 + 1 = 3, and 15 gives 14 / 3 + 1 = 5. The values -1, 0 and 16
// lie just outside and must give colour 0 and no grade.
TEST(QualityGrades, GradesColoursAndBadgesForEveryQuality) {
    struct Row {
        int q;
        const char* grade;
        int colour;
    } rows[] = {{0, "", 0},     {1, "d-", 1},  {2, "d", 1},   {3, "d+", 1},  {4, "c-", 2},  {5, "c", 2},
                {6, "c+", 2},   {7, "b-", 3},  {8, "b", 3},   {9, "b+", 3},  {10, "a-", 4}, {11, "a", 4},
                {12, "a+", 4},  {13, "s-", 5}, {14, "s", 5},  {15, "s+", 5}, {16, "", 0},   {-1, "", 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.q);
        EXPECT_EQ(gradeName(r.q), r.grade);
        EXPECT_EQ(colourOfQuality(r.q), r.colour);
        const std::string g = r.grade;
        // Without a grade the badge name must be empty as a whole, not "public_.png", which would
        // name a picture with no grade in it.
        EXPECT_EQ(smallGradeBadge(r.q), g.empty() ? "" : "public_" + g + ".png");
        EXPECT_EQ(largeGradeBadge(r.q), g.empty() ? "" : "Players_Level_" + g + ".png");
    }
}

// The frame word and the position word differ only for colour 1, where frames are white and
// positions gray. Indexes 0 and 6 are the neighbours of the valid range 1 to 5.
TEST(QualityGrades, PictureNamesForEveryColourAndStarCount) {
    struct Row {
        int c;
        const char* frame;
        const char* position;
    } rows[] = {{0, "", ""},           {1, "white", "gray"},     {2, "green", "green"}, {3, "blue", "blue"},
                {4, "purple", "purple"}, {5, "yellow", "yellow"}, {6, "", ""}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.c);
        const std::string f = r.frame, p = r.position;
        // An empty word gives an empty name, so an index out of range must yield no picture name
        // at all, not the prefix and suffix joined together.
        auto name = [](const std::string& word, const std::string& a, const std::string& b) {
            return word.empty() ? std::string() : a + word + b;
        };
        EXPECT_EQ(frameColourWord(r.c), f);
        EXPECT_EQ(positionColourWord(r.c), p);
        EXPECT_EQ(cardFrameSmall(r.c), name(f, "public_sportsman_", "_80.png"));
        EXPECT_EQ(cardFrameLarge(r.c), name(f, "public_sportsman_", "_170.png"));
        EXPECT_EQ(propertyFrame(r.c), name(f, "public_property_", ".png"));
        // A star count picks the same position and star frames as a colour index.
        EXPECT_EQ(positionFrame(r.c), name(p, "public_position_", ".png"));
        EXPECT_EQ(starFrameLarge(r.c), name(p, "public_position_b_", ".png"));
        EXPECT_EQ(backgroundPicture(r.c, false), name(p, "public_", "_bg.png"));
        EXPECT_EQ(backgroundPicture(r.c, true), name(p, "public_", "_bg1.png"));
        EXPECT_EQ(lotteryBackground(r.c, false), name(p, "Luckydraw_", "_bg.png"));
        EXPECT_EQ(lotteryBackground(r.c, true), name(p, "Luckydraw_", "_bg1.png"));
    }
    // These names are written out whole, as a check on the names put together from pieces in the
    // loop.
    EXPECT_EQ(cardFrameSmall(1), "public_sportsman_white_80.png");
    EXPECT_EQ(positionFrame(1), "public_position_gray.png");
    EXPECT_EQ(cardFrameLarge(5), "public_sportsman_yellow_170.png");
    EXPECT_EQ(starFrameLarge(5), "public_position_b_yellow.png");
}

// The text must be a number from end to end. "7x" reads as 0 and not as 7, a leading space spoils
// it too, and twenty digits are refused instead of being cut to fit, while the largest int still
// passes.
TEST(QualityGrades, NumbersAreReadTheClientsOneWay) {
    struct Row {
        const char* text;
        int value;
    } rows[] = {{"", 0},  {"12", 12}, {"-3", -3}, {"7x", 0}, {"x7", 0}, {"99999999999999999999", 0},
                {" 5", 0}, {"2147483647", 2147483647}};
    for (const Row& r : rows) EXPECT_EQ(eng::intLeaf(r.text).value_or(0), r.value) << r.text;
}
