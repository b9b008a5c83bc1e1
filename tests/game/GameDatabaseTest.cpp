// The game database the build makes from resources/db: the world the screens and the
// stand-in servers rely on must hang together.
#include "GameFixture.h"
#include <algorithm>
#include <set>

using gametest::rawColumn;
using gametest::rawRows;

// Each test gets its own read-only connection, so none of them can alter the built file or leave
// anything behind for the next. A failed ASSERT in SetUp makes GoogleTest skip the test body but
// still run TearDown. That needs no extra check, because sqlite3_close accepts a null handle.
class GameDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(sqlite3_open_v2(BM_GAME_DB, &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK); }
    void TearDown() override { sqlite3_close(db); }
    std::vector<std::string> col(const std::string& sql) { return rawColumn(db, sql); }
    // The query must give a number in its first row, as count(*) does even when nothing matches.
    // With an empty result at(0) throws and the test fails.
    int count(const std::string& sql) { return std::stoi(col(sql).at(0)); }
    sqlite3* db = nullptr;
};

TEST_F(GameDatabaseTest, EveryTableHasItsColumnsAllAsText) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> tables = {
        {"zq_basketballer",
         {"key", "p_cname", "p_images", "p_suggestlocation", "p_quality_No.", "p_basepay", "p_defencapability",
          "p_peihe", "p_wending", "p_sudu", "p_toulan", "p_qiangduan", "p_chuanqiu", "p_tantiao", "p_xhtl", "p_zztl"}},
        {"zq_prop",
         {"key", "p_name", "p_level", "p_img", "p_baller_quality", "p_baller_no", "p_baller_experience",
          "p_initiative", "p_use_string"}},
        {"zq_level", {"level", "need_experience"}},
        {"playerlevel", {"level", "need_experience"}},
        {"zq_items", {"key", "i_name", "i_body_type", "i_sale_much", "i_image", "i_self_level"}},
        {"zq_npc",
         {"key", "npc_name", "npc_level", "npc_badge", "npc_needtili", "npc_quality", "npc_room_key", "npc_roomno",
          "npc_scene"}},
        {"zq_promotion_match_room", {"name"}},
        {"zq_tactics",
         {"key", "t_tacticsname", "t_intro", "t_addlocation", "t_addattributevalue", "t_add_zdl", "t_addcoefficient",
          "reverse_tactics_name"}},
        {"zq_missions", {"key", "m_info", "m_content", "m_img", "m_over_keywords", "remark_field1"}},
        {"Dongzuo", {"key", "Xulie"}},
    };
    for (auto& t : tables) {
        // table_info gives one row per column, with the name in field 1 and the declared type in
        // field 2. For an unknown table it returns no rows rather than an error, hence the fatal
        // check for an empty result.
        auto info = rawRows(db, "PRAGMA table_info(\"" + t.first + "\")");
        ASSERT_FALSE(info.empty()) << t.first;
        std::vector<std::string> names;
        for (auto& r : info) {
            names.push_back(r[1]);
            // This applies to each column the table has, listed above or not. The queries in the
            // other tests count on it: they compare with quoted text and cast where they need
            // numbers.
            EXPECT_EQ(r[2], "TEXT") << t.first << "." << r[1];
        }
        // Only a missing column fails here. A table may hold more than its list, as zq_prop does
        // with p_type, which the card test reads.
        for (auto& c : t.second) EXPECT_NE(std::find(names.begin(), names.end(), c), names.end()) << t.first << "." << c;
        EXPECT_GT(count("SELECT count(*) FROM \"" + t.first + "\""), 0) << t.first;
    }
}

TEST_F(GameDatabaseTest, ColumnWalkersFindTheirColumnsInTableOrder) {
    auto order = [&](const std::string& table) {
        std::vector<std::string> names;
        for (auto& r : rawRows(db, "PRAGMA table_info(\"" + table + "\")")) names.push_back(r[1]);
        return names;
    };
    // A name that is not there gives the length of the list, not an error. That the names exist is
    // settled by EveryTableHasItsColumnsAllAsText.
    auto at = [](const std::vector<std::string>& v, const char* n) {
        return static_cast<long>(std::find(v.begin(), v.end(), n) - v.begin());
    };
    auto players = order("zq_basketballer");
    EXPECT_EQ(players.at(0), "key");
    for (const char* c : {"p_images", "p_suggestlocation", "p_quality_No.", "p_xhtl", "p_zztl", "p_defencapability",
                          "p_peihe", "p_wending", "p_sudu", "p_toulan", "p_qiangduan", "p_chuanqiu", "p_tantiao"})
        EXPECT_LT(at(players, c), 21) << c;  // the lineup reads the first 21 columns only
    auto tactics = order("zq_tactics");
    // The position of t_addcoefficient is the end mark: t_intro and t_add_zdl must lie before it,
    // and t_addattributevalue before t_add_zdl. Moving a column in the table can therefore break
    // this test although no data changed.
    long stop = at(tactics, "t_addcoefficient");
    EXPECT_LT(at(tactics, "t_intro"), stop);
    EXPECT_LT(at(tactics, "t_addattributevalue"), at(tactics, "t_add_zdl"));
    EXPECT_LT(at(tactics, "t_add_zdl"), stop);
}

TEST_F(GameDatabaseTest, PlayersCoverEveryQualityAndPosition) {
    EXPECT_GE(count("SELECT count(*) FROM zq_basketballer"), 40);
    // Quality is stored as text, so the number goes in single quotes; the column name needs double
    // quotes because of its dot.
    for (int q = 1; q <= 15; ++q)
        EXPECT_GT(count("SELECT count(*) FROM zq_basketballer WHERE \"p_quality_No.\" = '" + std::to_string(q) + "'"), 0) << q;
    std::set<std::string> first;
    for (auto& s : col("SELECT p_suggestlocation FROM zq_basketballer")) {
        // "PG/SG" splits at index 2 into "PG" and "SG". Without a slash both pieces are the whole
        // text, which the set keeps once. With two slashes the second piece would still contain
        // one and fail the check.
        for (auto& piece : {s.substr(0, s.find('/')), s.substr(s.find('/') == std::string::npos ? 0 : s.find('/') + 1)}) {
            EXPECT_TRUE(piece == "C" || piece == "PF" || piece == "PG" || piece == "SF" || piece == "SG") << s;
            first.insert(piece);
        }
    }
    EXPECT_EQ(first, (std::set<std::string>{"C", "PF", "PG", "SF", "SG"}));
    EXPECT_EQ(count("SELECT count(*) FROM zq_basketballer WHERE p_cname IS NULL OR p_cname = '' OR p_images = ''"), 0);
}

TEST_F(GameDatabaseTest, CardsNameRealPlayersAndCoverColoursAndStars) {
    // Several queries in these tests count the rows that break a rule, so 0 is the passing answer.
    EXPECT_EQ(count("SELECT count(*) FROM zq_prop WHERE p_type = '1' AND p_use_string NOT IN (SELECT key FROM zq_basketballer)"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM zq_prop WHERE p_use_string IS NOT NULL AND key LIKE 'dj%'"), 0);
    EXPECT_EQ(col("SELECT DISTINCT p_level FROM zq_prop WHERE p_type = '1' ORDER BY 1"),
              (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(col("SELECT DISTINCT p_baller_quality FROM zq_prop WHERE p_type = '1' ORDER BY 1"),
              (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    // A card's colour band and talent grade follow its player's quality.
    EXPECT_EQ(count("SELECT count(*) FROM zq_prop pr JOIN zq_basketballer b ON pr.p_use_string = b.key "
                    "WHERE pr.p_baller_no <> b.\"p_quality_No.\" "
                    "OR CAST(pr.p_level AS INTEGER) <> (CAST(b.\"p_quality_No.\" AS INTEGER) + 2) / 3"),
              0);
    EXPECT_EQ(col("SELECT key FROM zq_prop WHERE key LIKE 'dj%' ORDER BY key"),
              (std::vector<std::string>{"dj0001", "dj0002", "dj0003", "dj0004", "dj0005"}));
    // Read in key order, the levels must run along with the keys: dj0001 has level 1 and dj0005
    // level 5.
    EXPECT_EQ(col("SELECT p_level FROM zq_prop WHERE key LIKE 'dj%' ORDER BY key"),
              (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}

TEST_F(GameDatabaseTest, LevelTablesRiseLevelByLevel) {
    struct Table {
        const char* name;
        int levels;
    } tables[] = {{"zq_level", 60}, {"playerlevel", 99}};
    for (auto& t : tables) {
        // The cast sorts by number. As text, level 10 would come before level 2 and the comparison
        // by index would fail.
        auto rows = rawRows(db, std::string("SELECT level, need_experience FROM ") + t.name +
                                    " ORDER BY CAST(level AS INTEGER)");
        // Fatal, because the loop below indexes the rows up to the expected count.
        ASSERT_EQ(rows.size(), static_cast<size_t>(t.levels)) << t.name;
        // Starting from 0 makes the first level need more than nothing. After that each need must
        // be strictly above the one before, so a repeated value fails too.
        long last = 0;
        for (int i = 0; i < t.levels; ++i) {
            EXPECT_EQ(rows[i][0], std::to_string(i + 1));
            long need = std::stol(rows[i][1]);
            EXPECT_GT(need, last) << t.name << " " << i + 1;
            last = need;
        }
    }
}

TEST_F(GameDatabaseTest, ThirtyCitiesOfTenClubsEach) {
    std::vector<std::string> keys = col("SELECT key FROM zq_promotion_match_room");  // table order, as the map reads it
    ASSERT_EQ(keys.size(), 30u);
    for (int c = 1; c <= 30; ++c) {
        char room[16];
        // Four digits with leading zeros: city 7 is sy0007. Together with the size check this
        // leaves room for no gap, duplicate or extra city.
        std::snprintf(room, sizeof room, "sy%04d", c);
        EXPECT_EQ(keys[c - 1], room);
        // Nothing sorts these rows, so the ten clubs must come back from the table already in
        // order, numbered 1 to 10.
        auto rows = rawRows(db, std::string("SELECT key, npc_roomno, npc_scene, npc_quality, npc_level FROM zq_npc "
                                            "WHERE npc_room_key = '") + room + "'");
        ASSERT_EQ(rows.size(), 10u) << room;
        for (int r = 0; r < 10; ++r) {
            EXPECT_EQ(rows[r][0].substr(0, 3), "npc");
            EXPECT_EQ(rows[r][1], std::to_string(r + 1));
            int scene = std::stoi(rows[r][2]);
            EXPECT_TRUE(scene >= 1 && scene <= 4);
            // The added bar ends the last grade like the others, so one loop handles them all:
            // "3|5" becomes "3|5|" and gives 3, then 5. An empty grade makes stoi throw, which
            // fails the test.
            std::string q = rows[r][3] + "|";
            for (size_t p = 0, n; (n = q.find('|', p)) != std::string::npos; p = n + 1) {
                int grade = std::stoi(q.substr(p, n - p));
                EXPECT_TRUE(grade >= 1 && grade <= 15) << rows[r][0];
            }
            // 60 is also the last level zq_level has a row for.
            EXPECT_LE(std::stoi(rows[r][4]), 60);
        }
    }
    EXPECT_EQ(count("SELECT count(*) FROM zq_npc WHERE key NOT LIKE 'npc%'"), 0);
    // Opponents outside the city rooms share this table, and at least five of them must be there.
    EXPECT_GE(count("SELECT count(*) FROM zq_npc WHERE npc_room_key NOT LIKE 'sy%'"), 5);
}

TEST_F(GameDatabaseTest, ItemKeysCarryTheirQualityAndSlot) {
    auto rows = rawRows(db, "SELECT key, i_self_level, i_body_type, i_image FROM zq_items");
    ASSERT_EQ(rows.size(), 25u);
    std::set<std::string> pairs;
    for (auto& r : rows) {
        // Guards the reads at positions 2 and 5; substr throws when it starts past the end of the
        // key.
        ASSERT_GE(r[0].size(), 6u);
        // In zb3002, for example, the character at position 2 is the quality, 3, and the one at
        // position 5 is the slot, 2.
        EXPECT_EQ(r[0].substr(2, 1), r[1]) << r[0];
        EXPECT_EQ(r[0].substr(5, 1), r[2]) << r[0];
        EXPECT_EQ(r[3], r[0] + ".png");
        // Quality 3 and slot 2 are joined to "32". With 25 rows, 25 different pairs mean that no
        // two items share both.
        pairs.insert(r[1] + r[2]);
    }
    EXPECT_EQ(pairs.size(), 25u);  // every quality in every slot
}

TEST_F(GameDatabaseTest, TacticsFavourTheirPositions) {
    auto rows = rawRows(db, "SELECT key, t_addlocation, t_tacticsname, reverse_tactics_name FROM zq_tactics ORDER BY key");
    std::vector<std::vector<std::string>> expected = {
        {"FSZS01", ""}, {"FSZS02", ""}, {"FSZS03", ""}, {"FSZS04", ""},
        {"JGZS01", "C-PF-SG"}, {"JGZS02", "C-PG-SG"}, {"JGZS03", "PG-SF-SG"}, {"JGZS04", "C-PF-SF"},
    };
    ASSERT_EQ(rows.size(), expected.size());
    std::set<std::string> names;
    // The names are gathered before the checks start, since a counter may be a tactic that sorts
    // later.
    for (auto& r : rows) names.insert(r[2]);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][0], expected[i][0]);
        EXPECT_EQ(rows[i][1], expected[i][1]);
        EXPECT_TRUE(names.count(rows[i][3])) << "counter of " << rows[i][0] << " is a tactic";
    }
}

TEST_F(GameDatabaseTest, MissionsWithSpecialRulesExist) {
    // A count of 1 asks for three things at once: the key exists, it is not doubled, and its three
    // fields are filled. A NULL field fails as well, because NULL <> '' is not true in SQL.
    for (const char* k : {"FL1501", "FL1502", "FL1503", "FL1504", "FL1505", "FL1506", "FL1003", "FL0002", "FL0003",
                          "FL0004", "FL0005", "FL0006", "FL0007", "FL0008", "FL0009", "FL00010", "FL3011", "FL3012",
                          "FL4000"})
        EXPECT_EQ(count(std::string("SELECT count(*) FROM zq_missions WHERE key = '") + k +
                        "' AND m_info <> '' AND m_img <> '' AND remark_field1 <> ''"),
                  1)
            << k;
}

TEST_F(GameDatabaseTest, EveryActionHasFramesAndPlayerActionsAnAwayVariant) {
    const char* playerActions[] = {"DaiJi", "FangShou1", "DaiQiu", "Pao", "YunQiu", "YQKuaXia", "YQBeiHou",
                                   "QDChengGong", "StandJieQiu", "JieQiu", "StandChuanQiu", "ChuanQiu", "TouLan",
                                   "GaiMao1", "GaiMao2", "LanBanQiu", "GuanLan1", "GuanLan2", "KouLan_windmill1",
                                   "KouLan_windmill2", "KouLan_axe1", "KouLan_axe2"};
    const char* others[] = {"Qiu", "LanKuang", "Score2", "Score3", "iceEffect", "fireEffect", "lightningEffect",
                            "iceBall", "fireBall", "lightningBall", "tornado"};
    // A missing row and an empty sequence both come out as an empty string, so one check catches
    // either.
    auto frames = [&](const std::string& key) {
        auto v = col("SELECT Xulie FROM Dongzuo WHERE key = '" + key + "'");
        return v.empty() ? std::string() : v[0];
    };
    for (const char* a : playerActions) {
        std::string home = frames(a), away = frames(std::string("Blue_") + a);
        EXPECT_FALSE(home.empty()) << a;
        // rfind with position 0 looks only at the start of the text, which makes this a prefix
        // test.
        EXPECT_EQ(away.rfind("Blue_", 0), 0u) << a;
        // Bars separate the frames, so equal counts mean that the home and away variants have the
        // same number of frames.
        EXPECT_EQ(std::count(home.begin(), home.end(), '|'), std::count(away.begin(), away.end(), '|')) << a;
        EXPECT_EQ(home.find(".png"), std::string::npos);
    }
    for (const char* a : others) EXPECT_FALSE(frames(a).empty()) << a;
}
