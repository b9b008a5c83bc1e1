// The level-up and promotion previews as plain tables, with the figures the pages must show.
#include "MainCityLayer/PlayerUpgrade/DevelopmentRules.h"
#include "GameFixture.h"
#include "MainCityLayer/card/CardRecords.h"
#include <gtest/gtest.h>

using namespace development;

namespace {

// A level table of the test's own: level k needs 100 x k to complete.
std::optional<int> needOf(int level) {
    if (level < 1 || level > 99) return std::nullopt;
    return 100 * level;
}

// Experience from the start of `from` to the start of `to`.
long long span(int from, int to) {
    long long s = 0;
    for (int k = from; k < to; ++k) s += 100 * k;
    return s;
}

LevelUpInput input(int stars, int level, long long gain, int experience = 0) {
    LevelUpInput in;
    in.stars = stars;
    in.level = level;
    in.experience = experience;
    in.power = 1000;
    in.gain = gain;
    in.materials = 1;
    in.silverBase = 100;
    in.silverPerLevel = 10;
    in.powerPerLevel = 10;
    in.silver = 1000000;
    in.need = needOf;
    return in;
}

}  // namespace

TEST(DevelopmentRulesTest, LevelSearchStopsAtTheStarCapAndTheTop) {
    struct Case {
        const char* what;
        int stars, level;
        long long gain;
        int experience;
        int target;
        bool atCap, gains;
        float levelsGained;
    } cases[] = {
        // On the cap: the bar is full, nothing is gained, no gain labels.
        {"one star on 20", 1, 20, 5000, 0, 20, true, false, 1.0f},
        {"one star from 15 fed for 30", 1, 15, span(15, 30) + 1, 0, 20, false, true, 5.0f},
        {"five stars on 85 is no cap", 5, 85, span(85, 86) + 1, 0, 86, false, true, 1.0f},
        {"past 98 stops at 99", 5, 95, 100000000, 0, 99, false, true, 4.0f},
        // The exact need of the current level fills it and no more.
        {"exact need", 2, 10, 1000, 0, 10, false, false, 1.0f},
        {"half of the need", 2, 10, 300, 200, 10, false, false, 0.5f},
        {"one past the need", 2, 10, 1001, 0, 11, false, true, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LevelUpPreview p = previewLevelUp(input(c.stars, c.level, c.gain, c.experience));
        EXPECT_TRUE(p.found);
        EXPECT_EQ(p.targetLevel, c.target);
        EXPECT_EQ(p.atCap, c.atCap);
        EXPECT_EQ(p.gainsShown, c.gains);
        EXPECT_FLOAT_EQ(p.levelsGained, c.levelsGained);
    }
}

TEST(DevelopmentRulesTest, BarSharesAndCapBar) {
    // Level 10 needs 1000: 200 gathered and 300 fed fill a fifth and then three tenths more.
    LevelUpPreview p = previewLevelUp(input(2, 10, 300, 200));
    EXPECT_TRUE(p.barShown);
    EXPECT_FALSE(p.barFull);
    EXPECT_EQ(p.denominator, 1000);
    EXPECT_FLOAT_EQ(p.barStart, 0.2f);
    EXPECT_FLOAT_EQ(p.barAdded, 0.3f);
    EXPECT_EQ(p.leftover, 500);
    // The added share never runs past the bar's end.
    p = previewLevelUp(input(2, 10, 5000, 600));
    EXPECT_EQ(p.denominator, span(10, p.targetLevel));
    EXPECT_LE(p.barStart + p.barAdded, 1.0f + 1e-6f);
    // On the cap the bar is full.
    p = previewLevelUp(input(3, 60, 10));
    EXPECT_TRUE(p.barFull);
    EXPECT_EQ(p.powerGain, 0);
    // Nothing fed: no level search, no cost.
    p = previewLevelUp(input(2, 10, 0));
    EXPECT_FALSE(p.found);
    EXPECT_EQ(p.cost, 0);
    EXPECT_EQ(p.targetLevel, 10);
    // Level 100 or more: nothing is found.
    p = previewLevelUp(input(5, 100, 500));
    EXPECT_FALSE(p.found);
    EXPECT_EQ(p.denominator, 0);
}

TEST(DevelopmentRulesTest, PowerGainCancelsTheBase) {
    // badl 10, level 15 to 21: (2 + 10) x 21 x 2 - (1 + 10) x 15 x 2 = 504 - 330 = 174.
    LevelUpInput in = input(3, 15, span(15, 21) + 1);
    for (int base : {0, 100, 777}) {
        SCOPED_TRACE(base);
        const LevelUpPreview p = previewLevelUp(in);
        EXPECT_EQ(p.targetLevel, 21);
        EXPECT_EQ(p.powerGain, 174);
        EXPECT_EQ(p.newPower, 1000 + 174);
        EXPECT_EQ(levelPower(base, 10, 21) - levelPower(base, 10, 15), 174);
    }
}

TEST(DevelopmentRulesTest, SilverCostPerMaterial) {
    // sjjc 100, xhyb 10, level 15, three materials: (100 + 150) x 3 = 750.
    LevelUpInput in = input(3, 15, 50);
    in.materials = 3;
    in.silver = 700;
    LevelUpPreview p = previewLevelUp(in);
    EXPECT_EQ(p.cost, 750);
    EXPECT_TRUE(p.costOverBalance);
    in.silver = 750;
    EXPECT_FALSE(previewLevelUp(in).costOverBalance);
}

TEST(DevelopmentRulesTest, MaterialExperience) {
    EXPECT_EQ(playerExperience(8, 12, 360), (8 + 12) * 500 + 360);
    // A coach card gives its base experience only.
    EXPECT_EQ(expCardExperience(1500), 1500);
}

TEST(DevelopmentRulesTest, GrowthByPositionAndStarCaps) {
    const std::string growth = "C,1,2,3,4,5,6,7,8|PF,9,8,7,6,5,4,3,2";
    auto pf = growthFor(growth, "PF");
    ASSERT_TRUE(pf);
    EXPECT_EQ((*pf)[0], 9);
    EXPECT_EQ((*pf)[7], 2);
    // No entry for the position (or a near one): the page keeps its previous values.
    EXPECT_FALSE(growthFor(growth, "SG"));
    EXPECT_FALSE(growthFor(growth, "P"));
    EXPECT_FALSE(growthFor("C,1,2,x,4,5,6,7,8", "C"));
    const int caps[] = {0, 20, 40, 60, 85, 0, 0};
    for (int s = 0; s <= 6; ++s) EXPECT_EQ(starCap(s), caps[s]) << s;
    EXPECT_TRUE(atStarCap(4, 85));
    EXPECT_FALSE(atStarCap(5, 85));
    EXPECT_FALSE(atStarCap(5, 99));
}

TEST(DevelopmentRulesTest, PromotionFigures) {
    // 3 stars at 60: 60/60 and ->85.
    EXPECT_EQ(promotionCapNow(3), 60);
    EXPECT_EQ(promotionCapAfter(3), 85);
    const int now[] = {0, 20, 40, 60, 85, 100, 0}, after[] = {0, 40, 60, 85, 100, 0, 0};
    for (int s = 0; s <= 6; ++s) {
        EXPECT_EQ(promotionCapNow(s), now[s]) << s;
        EXPECT_EQ(promotionCapAfter(s), after[s]) << s;
    }
    // 87 x 15 = 1305, x 0.01 = 13.05: +13.
    EXPECT_EQ(ratingGain(87, 15), 13);
    EXPECT_EQ(ratingGain(99, 0), 0);
    // Salary 1000 with jjxs 200 reads 1200; jjxs 4 gives 1003 in single precision.
    EXPECT_EQ(salaryAfter(1000, 200 / 1000.0f), 1200);
    EXPECT_EQ(salaryAfter(1000, 4 / 1000.0f), 1003);
}

TEST(DevelopmentRulesTest, PromotionPowerBothWays) {
    const std::string baci = "1-10|2-12|3-15|4-20|5-25";
    struct Case {
        int stars, d;
        const char* pairs;
        int ys;
        long long opened, picked;
    } cases[] = {
        {3, 2, "1-10|2-12|3-15|4-20|5-25", 90, 30, 70},
        // No pair for the count: factor 0, so 0 opened and -"ys" picked.
        {3, 2, "1-10|2-12", 90, 0, -90},
        // Only the first ten pieces count.
        {3, 2, "9-1|9-1|9-1|9-1|9-1|9-1|9-1|9-1|9-1|9-1|3-15|4-20", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pairs);
        EXPECT_EQ(promotionPowerGain(c.stars, c.d, c.pairs), c.opened);
        EXPECT_EQ(pickedPromotionPowerGain(c.stars, c.d, c.pairs, c.ys), c.picked);
    }
    EXPECT_EQ(starFactor(baci, 4), 20);
    EXPECT_EQ(starFactor(baci, 6), 0);
}

// The picker's fill: own players lead the list, the cards after them are filled as the card
// pages fill them.
class DevelopmentFillTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        openGameDatabase();
    }
};

TEST_F(DevelopmentFillTest, LeadingOwnPlayersStayRecords) {
    auto dict = [](std::initializer_list<std::pair<const char*, const char*>> kv) {
        auto* d = eng::Dictionary::create();
        for (auto& [k, v] : kv) d->setObject(eng::String::create(v), k);
        return d;
    };
    auto* list = eng::Array::create();
    list->addObject(dict({{"bk", "qy0001"}, {"pz", "5"}}));
    list->addObject(dict({{"bk", "qy0002"}, {"pz", "6"}}));
    list->addObject(dict({{"pk", "kp0019"}, {"id", "11"}, {"dj", "3"}}));
    list->addObject(dict({{"pk", "kp0019"}, {"id", "12"}, {"dj", "4"}}));
    list->addObject(dict({{"pk", "kp0019"}, {"id", "12"}, {"dj", "4"}}));
    std::vector<eng::Dictionary*> own;
    std::vector<sPlayerCard> cards;
    std::vector<sExpCard> coaches;
    setDetailInfo(list, 2, own, cards, coaches);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[1]->valueForKey("bk")->getString(), "qy0002");
    // Ids 11 and 12 give two records; the repeat of 12 collapses; the last entry's level.
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].id, "12");
    EXPECT_EQ(cards[1].id, "11");
    EXPECT_EQ(cards[0].level, "4");
    EXPECT_EQ(cards[1].level, "4");
    EXPECT_TRUE(coaches.empty());
}
