// The lineup's data and numbers as plain tables: no engine, no server.
#include "SetLineupSystem/LineupModel.h"
#include <algorithm>
#include <gtest/gtest.h>

using namespace lineup;

namespace {

// A model owning attack tactic "JGZS01" at level 3 (coefficient 2, fixed part 5: 11 %),
// "syjs" 20 and a floor of 50, with one player of base 1000 suited for C and PF.
LineupModel workedModel(int floor = 50) {
    LineupModel m;
    m.m_ownedTacticKeys = {"JGZS01"};
    m.m_ownedTacticLevels = {"3"};
    m.m_ownedTacticCoefficient = {2};
    m.m_ownedTacticZdl = {5};
    m.m_tacticOwned = {1, 0, 0, 0};
    for (int q = 1; q <= 4; ++q) m.m_quarterTactics["JGZS" + std::to_string(q)] = "JGZS01";
    m.m_offPositionFactor = static_cast<float>(20 * 0.01);
    m.m_staminaFloor = floor;
    PlayerDetailInfo& r = m.m_playerInfo[0];
    r.playerKey = "p1";
    r.basePower = 1000;
    r.suggestPositions = "C/PF";
    return m;
}

Entry courtEntry(const std::string& key) { return {{"playerkey", key}}; }
Entry benchEntry(const std::string& key) { return {{"tibukey", key}}; }

}  // namespace

TEST(LineupModel, TheWorkedNumbersComeOutExactly) {
    struct Row {
        int quarter;
        const char* position;  // "0": not on court
        int stamina;
        int power, tacticPower;
        int base = 1000, syjs = 20;
    } rows[] = {
        {1, "C", 100, 1000, 1110},
        {1, "PG", 100, 800, 800},  // no bonus, off position: the cut is exactly 200
        {1, "0", 100, 1000, 0},
        {2, "C", 70, 667, 777},
        {2, "0", 70, 667, 0},
        {3, "C", 40, 500, 555},    // lifted to the floor
        {4, "SF", 70, 500, 500},   // ratio exactly 0.5: no lift
        {1, "SG", 100, 778, 888},  // bonus and off position: 20 % of the full 1110 is cut
        {1, "PG", 100, 833, 833, 1003, 17},  // a cut of 170.51 loses its fraction
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.quarter) + " " + row.position);
        LineupModel m = workedModel();
        m.m_offPositionFactor = static_cast<float>(row.syjs * 0.01);
        PlayerDetailInfo& r = m.m_playerInfo[0];
        r.basePower = row.base;
        r.position[row.quarter - 1] = row.position;
        r.stamina[row.quarter - 1] = row.stamina;
        m.PlayerCapacityCalculate(r);
        EXPECT_EQ(r.power[row.quarter - 1], row.power);
        EXPECT_EQ(r.tacticPower[row.quarter - 1], row.tacticPower);
    }
}

// The floor test is made in single precision: a ratio equal to the floor in single
// precision is not lifted, even where double precision would lift it (70: 777 / 1110).
TEST(LineupModel, TheFloorLiftsOnlyBelowTheSinglePrecisionThreshold) {
    struct Case {
        int floor, stamina, power;
    } cases[] = {{50, 50, 445}, {50, 49, 500}, {70, 70, 667}, {70, 69, 700}, {50, 60, 556}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.floor) + "/" + std::to_string(c.stamina));
        LineupModel m = workedModel(c.floor);
        PlayerDetailInfo& r = m.m_playerInfo[0];
        r.position[2] = "C";
        r.stamina[2] = c.stamina;
        m.PlayerCapacityCalculate(r);
        EXPECT_EQ(r.power[2], c.power);
    }
    // The lift also catches a player cut for his position; nobody with base 0 is lifted.
    LineupModel m = workedModel(50);
    m.m_ownedTacticKeys.clear();
    m.m_offPositionFactor = static_cast<float>(60 * 0.01);
    PlayerDetailInfo& r = m.m_playerInfo[0];
    r.position[3] = "SG";
    r.stamina[3] = 100;
    m.PlayerCapacityCalculate(r);
    EXPECT_EQ(r.power[3], 500);
    r.basePower = 0;
    m.PlayerCapacityCalculate(r);
    EXPECT_EQ(r.power[3], 0);
}

TEST(LineupModel, StaminaFollowsWhoPlayedTheQuartersBefore) {
    struct Case {
        const char* name;
        int cost, recovery;
        bool played[3];  // quarters 1 to 3
        int stamina[3];  // start of quarters 2 to 4
    } cases[] = {
        {"plays quarter 1", 30, 20, {true, false, false}, {70, 90, 100}},
        {"rests quarter 1", 30, 50, {false, true, true}, {100, 70, 40}},
        {"quarter 2 is not floored", 120, 30, {true, false, false}, {-20, 10, 40}},
        {"quarters 3 and 4 are", 40, 0, {true, true, true}, {60, 20, 0}},
        {"a rest stops at 100", 10, 30, {true, false, false}, {90, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineupModel m;
        PlayerDetailInfo& r = m.m_playerInfo[0];
        r.playerKey = "p1";
        r.staminaCost = c.cost;
        r.staminaRecovery = c.recovery;
        for (int q = 0; q < 3; ++q) m.m_courtList[q] = {courtEntry(c.played[q] ? "p1" : "other")};
        m.PlayerPowerCaculate(r);
        EXPECT_EQ(r.stamina[0], 100);
        EXPECT_EQ((std::vector<int>{r.stamina[1], r.stamina[2], r.stamina[3]}),
                  (std::vector<int>{c.stamina[0], c.stamina[1], c.stamina[2]}));
    }
    // Below 0 at quarter 2, the power of that quarter uses the floor as its stamina; an
    // off-court player gets the bonus before the scaling and loses it whole after it.
    LineupModel m = workedModel();
    PlayerDetailInfo& r = m.m_playerInfo[0];
    r.stamina[1] = -20;
    r.position[1] = "C";
    m.PlayerCapacityCalculate(r);
    EXPECT_EQ(r.tacticPower[1], 50 * 1110 / 100);
    r.position[1] = "0";
    r.stamina[1] = 70;
    m.PlayerCapacityCalculate(r);
    EXPECT_EQ(r.power[1], 667) << "not 700";
}

TEST(LineupModel, TheBestTacticMustBeStrictlyGreatestAndOwned) {
    struct Case {
        const char* name;
        int c, pf, pg, sf, sg;
        std::array<int, 4> owned;
        int best;
    } cases[] = {
        {"all equal", 100, 100, 100, 100, 100, {1, 1, 1, 1}, 0},
        {"T1 = T2 at the top", 100, 50, 50, 0, 100, {1, 1, 1, 1}, 0},
        {"T3 greatest, not owned", 0, 0, 100, 100, 100, {1, 1, 0, 1}, 0},
        {"T3 greatest, owned", 0, 0, 100, 100, 100, {0, 0, 1, 0}, 3},
        {"T4 greatest", 100, 100, 0, 100, 0, {0, 0, 0, 1}, 4},
        {"T1 greatest", 100, 100, 0, 0, 100, {1, 0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineupModel m;
        m.m_curQuarter = 2;
        const int values[5] = {c.c, c.pf, c.pg, c.sf, c.sg};
        for (int p = 0; p < 5; ++p) m.m_tacticPowerByPosition[p][1] = values[p];
        m.m_tacticOwned = c.owned;
        EXPECT_EQ(m.TacticsBest(), c.best);
    }
}

TEST(LineupModel, SubstitutesSitByPowerAndSuitedSlot) {
    struct Sub {
        const char* key;
        int power;
        const char* positions;
    };
    struct Case {
        const char* name;
        std::vector<Sub> subs;  // in record order
        std::vector<std::string> bench;
    } cases[] = {
        {"the worked order", {{"A", 900, "PG/SG"}, {"B", 800, "PG"}, {"D", 800, "SF"}, {"E", 700, "PG/C"}},
         {"E", "D", "A", "B"}},
        {"ties keep the exchange sort's order", {{"a", 5, ""}, {"b", 5, ""}, {"c", 7, ""}}, {"c", "b", "a"}},
        {"a weaker PG after the slot holders", {{"X", 500, "PG"}, {"Y", 400, "PG"}, {"Z", 300, "C"}},
         {"Z", "X", "Y"}},
        {"no power, no slot", {{"N", 0, "C"}, {"M", 10, "PF"}}, {"M", "N"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineupModel m;
        m.m_curQuarter = 3;
        for (size_t i = 0; i < c.subs.size(); ++i) {
            PlayerDetailInfo& r = m.m_playerInfo[i];
            r.playerKey = c.subs[i].key;
            r.power[2] = c.subs[i].power;
            r.suggestPositions = c.subs[i].positions;
            m.m_benchList[2].push_back(benchEntry(c.subs[i].key));
        }
        m.m_benchList[2].push_back(benchEntry("gone"));  // not a substitute: dropped
        m.AlternateReorder();
        std::vector<std::string> bench;
        for (const Entry& e : m.m_benchList[2]) bench.push_back(e.at("tibukey"));
        EXPECT_EQ(bench, c.bench);
    }
}

namespace {

// Five starters and three substitutes, the same in every quarter, with base powers
// 1000 to 1700 and one suited position each.
LoadReply fourQuarters() {
    LoadReply r;
    r.p = {{"kc", "5"}, {"syjs", "20"}, {"blqy", "50"}, {"zsk", "JGZS01|FSZS01|JGZS03"}, {"zsl", "3|1|2"}};
    for (int q = 0; q < 4; ++q)
        r.quarters.push_back({{"tkjg", q == 2 ? "JGZS03" : "JGZS01"},
                              {"tkfs", "FSZS01"},
                              {"bkc", "c|pf|pg|sf|sg"},
                              {"bkcc", "1|2|3|4|5"},
                              {"bkl", "1|2|3|4|5"},
                              {"bzd", "10|20|30|40|50"},
                              {"ityj", "1000|1100|1200|1300|1400"},
                              {"bys", "0|0|0|0|0"},
                              {"bno", "0|0|0|0|0"},
                              {"bkt", "b1|b2|b3"},
                              {"bktc", "1|1|2"},
                              {"bktl", "7|8|9"},
                              {"tbityj", "1500|1600|1700"},
                              {"bzdl", "1|2|3"},
                              {"tys", "0|0|0"},
                              {"tno", "0|0|0"}});
    return r;
}

Lookups tables() {
    Lookups l;
    l.player = [](const std::string& key) -> std::optional<PlayerRow> {
        static const std::map<std::string, std::string> suits = {{"c", "C"},   {"pf", "PF"}, {"pg", "PG"},
                                                                 {"sf", "SF"}, {"sg", "SG"}, {"b1", "C"},
                                                                 {"b2", "PF/SG"}};
        auto it = suits.find(key);
        if (it == suits.end()) return std::nullopt;
        return PlayerRow{it->second, 30, 20};
    };
    l.tactic = [](const std::string& key) -> std::optional<TacticRow> {
        if (key == "JGZS01" || key == "JGZS03") return TacticRow{5, 2};
        return TacticRow{3, 1};
    };
    return l;
}

}  // namespace

TEST(LineupModel, ALoadFillsAllFourQuartersAndTheRecords) {
    LineupModel m;
    m.load(fourQuarters(), tables(), 2);
    EXPECT_EQ(m.m_stripSize, 7);
    EXPECT_EQ(m.m_offPositionFactor, 0.2f) << "formed in double: a cut of exactly 20 %";
    EXPECT_EQ(m.m_staminaFloor, 50);
    EXPECT_EQ(m.m_tacticOwned, (std::array<int, 4>{1, 0, 1, 0}));
    EXPECT_EQ(m.m_ownedTacticZdl, (std::vector<int>{5, 3, 5}));
    for (int q = 1; q <= 4; ++q) {
        SCOPED_TRACE(q);
        ASSERT_EQ(m.court(q).size(), 5u);
        ASSERT_EQ(m.bench(q).size(), 3u);
        EXPECT_EQ(m.court(q)[2].at("playerkey"), "pg");
        EXPECT_EQ(m.court(q)[4].at("backGroundColor"), "5");
        EXPECT_EQ(m.bench(q)[1].at("playerLevel"), "8");
        EXPECT_EQ(m.m_playerInfo[3].position[q - 1], "SF");
        EXPECT_EQ(m.m_playerInfo[6].position[q - 1], "0");
    }
    EXPECT_EQ(m.m_curTactic[2], "JGZS03");
    EXPECT_EQ(m.m_loadedTactic[2], "JGZS03");
    EXPECT_EQ(m.m_playerInfo[5].playerKey, "b1");
    EXPECT_EQ(m.m_playerInfo[5].basePower, 1500);
    EXPECT_EQ(m.m_playerInfo[5].level, 7);
    // b3 has no row: it keeps the previous row's values, as the row buffers do.
    EXPECT_EQ(m.m_playerInfo[7].suggestPositions, "PF/SG");
    EXPECT_TRUE(m.m_playerInfo[8].empty());
    // Quarter 1's C played: 70 at quarter 2; C is favoured by JGZS01 (11 %).
    EXPECT_EQ(m.m_playerInfo[0].stamina[1], 70);
    EXPECT_EQ(m.m_playerInfo[0].tacticPower[0], 1110);
    m.m_curQuarter = 1;
    m.NowCapacityCalculate();
    EXPECT_EQ(m.m_nowCapacity, 1110 + 1221 + 1200 + 1300 + 1554);
    EXPECT_EQ(m.saveStrings()[2], "JGZS03|FSZS01-c|pf|pg|sf|sg");
}

TEST(LineupModel, ShortOrLongListsAreNeverReadPastTheirEnd) {
    LoadReply r = fourQuarters();
    r.quarters[1]["bkcc"] = "1";     // shorter than its keys
    r.quarters[0]["ityj"] = "";
    r.quarters[3]["bkc"] = "c|nobody|pg";  // a key no record holds, three court players
    r.quarters.push_back(r.quarters[0]);  // a fifth quarter is ignored
    std::string many;
    for (int i = 0; i < 40; ++i) many += (i ? "|" : "") + std::string("x") + std::to_string(i);
    r.quarters[0]["bkt"] = many;     // more players than records
    LineupModel m;
    m.load(r, tables(), 0);
    EXPECT_EQ(m.court(2)[3].at("backGroundColor"), "");
    EXPECT_EQ(m.m_playerInfo[0].basePower, 0);
    EXPECT_EQ(m.court(4).size(), 3u);
    EXPECT_EQ(m.m_playerInfo[3].position[3], "0");
    EXPECT_EQ(m.bench(1).size(), 40u);
    EXPECT_EQ(m.m_playerInfo[24].playerKey, "x19");
    // Empty reply: nothing at all, no crash, and the moves refuse.
    LineupModel empty;
    empty.load(LoadReply{}, Lookups{}, 0);
    EXPECT_TRUE(empty.court(1).empty());
    EXPECT_FALSE(empty.swapBenchToCourt(0, 0));
    EXPECT_EQ(empty.saveStrings()[0], "|-||||");
}

TEST(LineupModel, AMoveChangesOnlyTheShownQuarterAndItsLaterStamina) {
    LineupModel m;
    m.load(fourQuarters(), tables(), 0);
    m.m_curQuarter = 2;
    const int q3Before = m.m_playerInfo[0].stamina[2];
    ASSERT_TRUE(m.swapBenchToCourt(0, 0));  // b1 in for c in quarter 2
    EXPECT_EQ(m.court(2)[0].at("playerkey"), "b1");
    EXPECT_EQ(m.bench(2)[0].at("tibukey"), "c");
    EXPECT_EQ(m.bench(2)[0].at("tibuColor"), "1");
    EXPECT_EQ(m.court(1)[0].at("playerkey"), "c");
    EXPECT_EQ(m.court(3)[0].at("playerkey"), "c");
    EXPECT_EQ(m.m_playerInfo[0].position[1], "0");
    EXPECT_EQ(m.m_playerInfo[5].position[1], "C");
    EXPECT_NE(m.m_playerInfo[0].stamina[2], q3Before);  // c rested in quarter 2
    EXPECT_EQ(m.m_playerInfo[0].stamina[2], 90);

    ASSERT_TRUE(m.swapCourtToCourt(1, 3));  // PF and SF change places
    EXPECT_EQ(m.court(2)[1].at("playerkey"), "sf");
    EXPECT_EQ(m.court(2)[3].at("playerkey"), "pf");
    EXPECT_EQ(m.m_playerInfo[1].position[1], "SF");
    EXPECT_EQ(m.m_playerInfo[3].position[1], "PF");

    ASSERT_TRUE(m.swapCourtToBench(2, 2));  // PG sits in cell 2, b3 plays; the bench keeps its order
    EXPECT_EQ(m.bench(2)[2].at("tibukey"), "pg");
    EXPECT_EQ(m.bench(2)[0].at("tibukey"), "c");
    EXPECT_EQ(m.bench(2)[1].at("tibukey"), "b2");
    EXPECT_FALSE(m.swapCourtToBench(2, 3));
    EXPECT_FALSE(m.swapCourtToCourt(2, 2));
    EXPECT_EQ(m.saveStrings()[1], "JGZS01|FSZS01-b1|sf|b3|pf|sg");
}

TEST(LineupModel, SmallHelpers) {
    EXPECT_EQ(seatPrice("4-100|5-200", 3), 100);
    EXPECT_EQ(seatPrice("6-100|7-150|8-200", 6), 150);
    EXPECT_EQ(seatPrice("6-100|7-150", 7), std::nullopt);
    EXPECT_EQ(seatPrice("", 0), std::nullopt);
    auto a = toLayoutSpace(640, 360, 1280, 720);
    EXPECT_FLOAT_EQ(a.first, 480);
    EXPECT_FLOAT_EQ(a.second, 320);
    auto b = toLayoutSpace(480, 400, 960, 800);  // taller than 3:2: bars top and bottom
    EXPECT_FLOAT_EQ(b.first, 480);
    EXPECT_FLOAT_EQ(b.second, 320);
    EXPECT_EQ(digitsOf(0), std::vector<int>{0});
    EXPECT_EQ(digitsOf(1234567), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FLOAT_EQ(plateScale(1), 0.3f);
    EXPECT_FLOAT_EQ(plateScale(7), 1.14f);
    EXPECT_EQ(toInt("12"), 12);
    EXPECT_EQ(toInt("12abc"), 0);
    EXPECT_EQ(toInt("99999999999"), 0);
    EXPECT_EQ(cut("a||b|", '|'), (std::vector<std::string>{"a", "", "b", ""}));
}

TEST(LineupModel, TheStaminaBarAddsUpTheEarlierQuartersAndClampsOnce) {
    LineupModel m;
    m.m_courtList[0] = {courtEntry("o")};
    m.m_benchList[0] = {benchEntry("p")};
    m.m_courtList[1] = {courtEntry("p")};
    m.m_curQuarter = 3;
    EXPECT_FLOAT_EQ(m.staminaBar("p", 30, 20), 0.9f);  // the power's stamina would be 70
    m.m_courtList[0] = m.m_courtList[2] = {courtEntry("p")};
    m.m_benchList[0].clear();
    m.m_curQuarter = 4;
    EXPECT_FLOAT_EQ(m.staminaBar("p", 40, 0), 0.0f);
    m.m_curQuarter = 1;
    EXPECT_FLOAT_EQ(m.staminaBar("p", 40, 0), 1.0f);
}

// Figures at the top of int from the load: every product and sum of the powers stays the
// figure it means (a bonus adds, a quarter's sum holds its players), never a wrapped one.
TEST(LineupModel, HugeFiguresFromTheLoadKeepEveryPowerInRange) {
    LoadReply r = fourQuarters();
    r.p["syjs"] = "2147483647";
    r.p["blqy"] = "2147483647";
    r.p["zsl"] = "2147483647|2147483647|2147483647";
    for (TextMap& q : r.quarters) {
        q["ityj"] = "2000000000|2000000000|2000000000|2000000000|2000000000";
        q["tbityj"] = "2147483647|2147483647|2147483647";
    }
    LineupModel m;
    m.load(r, tables(), 0);
    const PlayerDetailInfo& c = m.m_playerInfo[0];  // suited for C, which JGZS01 favours
    EXPECT_GT(c.power[0], 0);
    EXPECT_GT(c.tacticPower[0], c.power[0]) << "the tactic bonus adds";
    m.m_curQuarter = 1;
    m.NowCapacityCalculate();
    EXPECT_GE(m.m_nowCapacity, c.tacticPower[0]);
    EXPECT_GT(m.m_totalCapacity, m.m_nowCapacity);
}

// A bench that names its players again and again: each key is read once, and ordering the
// substitutes on every quarter tab keeps the bench the size it is.
TEST(LineupModel, ARepeatedBenchKeyIsReadOnceAndReorderingNeverGrowsTheBench) {
    LoadReply r = fourQuarters();
    for (TextMap& q : r.quarters) {
        std::string keys, colours, levels, powers;
        for (int i = 0; i < 15; ++i) {
            keys += std::string(i ? "|" : "") + "b1|b2|b3";
            colours += std::string(i ? "|" : "") + "1|1|2";
            levels += std::string(i ? "|" : "") + "7|8|9";
            powers += std::string(i ? "|" : "") + "1500|1600|1700";
        }
        q["bkt"] = keys;
        q["bktc"] = colours;
        q["bktl"] = levels;
        q["tbityj"] = powers;
    }
    LineupModel m;
    m.load(r, tables(), 0);
    EXPECT_EQ(m.m_playerInfo[7].playerKey, "b3");
    EXPECT_TRUE(m.m_playerInfo[8].empty()) << "one record a player";
    for (int round = 0; round < 4; ++round)
        for (int q = 1; q <= 4; ++q) {
            SCOPED_TRACE(std::to_string(round) + "/" + std::to_string(q));
            m.m_curQuarter = q;
            m.AlternateReorder();
            ASSERT_EQ(m.bench(q).size(), 3u);
            std::vector<std::string> keys;
            for (const Entry& e : m.bench(q)) keys.push_back(e.at("tibukey"));
            std::sort(keys.begin(), keys.end());
            EXPECT_EQ(keys, (std::vector<std::string>{"b1", "b2", "b3"}));
        }
}
