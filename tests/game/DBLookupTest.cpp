// The four lookup forms against the database built from the repo's SQL, the per-class
// state, bound values, the statement cache and lookups on a failed or closed handle.
#include "GameFixture.h"
#include <algorithm>

using gametest::rawColumn;
using gametest::rawRows;

namespace {
// Checks the game's database lookups against answers fetched with plain SQL through rawColumn and
// rawRows. A DBQuery describes what to read, DBLookup::run steps it over a handle, and a
// DBLookupState holds one class's last value, row list and merged row. The forms differ on a miss:
// single values and the merged row keep what they had, while lookupRows leaves an empty list.
// Lookups through a state use global_pDB, so tests that bring a small database of their own put it
// there and take it out again before closing. The empty structs serve only as type tags for
// separate states.
struct CardTileScreen {};
struct RosterScreen {};

// A missing key, or a value that is no string, gives "<absent>", which keeps it apart from a NULL
// column, whose text is empty.
std::string text(eng::Dictionary* d, const std::string& key) {
    auto* s = dynamic_cast<eng::String*>(d->objectForKey(key));
    return s ? s->getString() : "<absent>";
}

// Keeps the order of the list, so comparing two results also compares their row order. Every
// element has to be a Dictionary, since the cast is unchecked.
std::vector<std::string> column(eng::Array* rows, const std::string& key) {
    std::vector<std::string> out;
    for (eng::Ref* r : *rows) out.push_back(text(static_cast<eng::Dictionary*>(r), key));
    return out;
}

DBQuery playerByKey(const std::string& key) { return DBQuery("zq_basketballer").where("key", key); }
}  // namespace

class DBLookupTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        openGameDatabase();
    }
    std::string playerName(const std::string& key) {
        // at(0) throws when the key has no row, so a gap in the data fails the test instead of
        // comparing two empty texts. The key is pasted into the SQL, which suits only plain
        // literals like those used here.
        return rawColumn(global_pDB, "SELECT p_cname FROM zq_basketballer WHERE key = '" + key + "'").at(0);
    }
};

TEST_F(DBLookupTest, SingleValueMissKeepsThePreviousValueOfThatClassOnly) {
    DBLookupState& tile = DBLookupState::of<CardTileScreen>();
    DBLookupState& roster = DBLookupState::of<RosterScreen>();
    ASSERT_NE(&tile, &roster);

    EXPECT_EQ(tile.lookupValue(playerByKey("qy0001"), "p_cname"), playerName("qy0001"));
    EXPECT_EQ(roster.lookupValue(playerByKey("qy0002"), "p_cname"), playerName("qy0002"));
    // Misses: no such row, then a row without the asked column.
    EXPECT_EQ(tile.lookupValue(playerByKey("qy9999"), "p_cname"), playerName("qy0001"));
    EXPECT_EQ(roster.lookupValue(playerByKey("qy0003"), "no_such_column"), playerName("qy0002"));
    // The column asked for is remembered even though the lookup missed and the value stayed that
    // of qy0002.
    EXPECT_EQ(roster.keyColumn(), "no_such_column");
    EXPECT_EQ(tile.lookupValue(playerByKey(""), "p_cname"), playerName("qy0001"));
    // A hit of one class leaves the other's value alone.
    EXPECT_EQ(roster.lookupValue(playerByKey("qy0004"), "p_images"), "head_qy0004");
    // By now the roster has moved on to "head_qy0004", while the tile still holds the name from
    // its very first hit.
    EXPECT_EQ(tile.lastValue(), playerName("qy0001"));
    EXPECT_EQ(tile.lastValueString().getString(), playerName("qy0001"));
}

TEST_F(DBLookupTest, SingleValueAndFirstColumnTakeTheLastRowReturned) {
    DBLookupState& s = DBLookupState::named("CreerRoadSub");
    std::vector<std::string> names =
        rawColumn(global_pDB, "SELECT npc_name FROM zq_npc WHERE npc_room_key = 'sy0002'");
    ASSERT_EQ(names.size(), 10u);
    // Each of the ten rows overwrites the value, so the last one stays. Neither query gives an
    // order, so both rely on the database returning the rows in the same sequence.
    EXPECT_EQ(s.lookupValue(DBQuery("zq_npc").where("npc_room_key", "sy0002"), "npc_name"), names.back());
    EXPECT_EQ(s.lookupFirstColumn(DBQuery("zq_npc").column("npc_level").where("npc_room_key", "sy0001")),
              rawColumn(global_pDB, "SELECT npc_level FROM zq_npc WHERE npc_room_key = 'sy0001'").back());
    // Levels are text in the table; an integer key is bound as its decimal text.
    EXPECT_EQ(s.lookupFirstColumn(DBQuery("zq_level").column("need_experience").where("level", 7)),
              rawColumn(global_pDB, "SELECT need_experience FROM zq_level WHERE level = '7'").at(0));
    // Level 7's value is expected on purpose: nothing is found for 61, so the lookup returns what
    // the previous one left.
    EXPECT_EQ(s.lookupFirstColumn(DBQuery("zq_level").column("need_experience").where("level", 61)),
              rawColumn(global_pDB, "SELECT need_experience FROM zq_level WHERE level = '7'").at(0));
}

TEST_F(DBLookupTest, RowsOfAnInListComeInDatabaseOrderOnePerRowFound) {
    DBLookupState& s = DBLookupState::named("CardInventory");
    // Six keys are asked for but only three rows exist: one key is repeated, one is unknown and
    // one is empty. None of these may add a row or fail the query.
    const std::vector<std::string> asked = {"kp0003", "nope", "kp0001", "kp0002", "kp0001", ""};
    std::vector<std::string> expected =
        rawColumn(global_pDB, "SELECT key FROM zq_prop WHERE key IN ('kp0003','kp0001','kp0002')");
    ASSERT_EQ(expected.size(), 3u);

    eng::Array* rows = s.lookupRows(DBQuery("zq_prop").whereIn("key", asked));
    EXPECT_EQ(column(rows, "key"), expected);
    // The database decides the order, not the order of the keys asked for.
    std::vector<std::string> reversed(asked.rbegin(), asked.rend());
    EXPECT_EQ(column(s.lookupRows(DBQuery("zq_prop").whereIn("key", reversed)), "key"), expected);
    // Every column of the row, by its name.
    auto* first = static_cast<eng::Dictionary*>(rows->objectAtIndex(0));
    EXPECT_EQ(first->count(), rawRows(global_pDB, "SELECT * FROM zq_prop LIMIT 1").at(0).size());
    EXPECT_EQ(text(first, "p_use_string"),
              rawColumn(global_pDB, "SELECT p_use_string FROM zq_prop WHERE key = '" + expected[0] + "'").at(0));

    // appendRows grows the list; lookupRows starts it again; nothing found adds nothing.
    s.appendRows(DBQuery("zq_prop").whereIn("key", {"dj0001"}));
    // The state hands out its own list, so the pointer from the first call keeps following later
    // lookups: three rows, four after the append, none after the empty IN list. Whoever needs a
    // row for longer has to retain it.
    EXPECT_EQ(rows->count(), 4u);
    s.appendRows(DBQuery("zq_prop").whereIn("key", {"dj9999", "kp9999"}));
    EXPECT_EQ(rows->count(), 4u);
    // An empty IN list matches nothing, yet the call still restarts the list and returns the same
    // array.
    EXPECT_EQ(s.lookupRows(DBQuery("zq_prop").whereIn("key", {})), rows);
    EXPECT_EQ(rows->count(), 0u);
}

TEST_F(DBLookupTest, JoinedRowsAreKeyedByTheirBareColumnNames) {
    DBLookupState& s = DBLookupState::named("CLuckyDraw");
    // The table prefix is dropped from the result keys, so "pr.key" arrives as "key". The dot that
    // ends "p_quality_No." is part of the column's name and has to survive. dj0001 has NULL in
    // p_use_string, and NULL equals no key, so the join leaves two of the three rows.
    DBQuery q = DBQuery("zq_prop", "pr")
                    .join("zq_basketballer", "bbr", "pr.p_use_string", "bbr.key")
                    .columns({"pr.key", "pr.p_baller_quality", "bbr.p_cname", "bbr.p_images", "bbr.p_quality_No."})
                    .whereIn("pr.key", {"kp0010", "dj0001", "kp0045"});
    eng::Array* rows = s.lookupRows(q);
    // The coach card has no player, so the join drops it.
    ASSERT_EQ(rows->count(), 2u);
    auto expected = rawRows(global_pDB,
                            "SELECT pr.key, pr.p_baller_quality, b.p_cname, b.p_images, b.\"p_quality_No.\" "
                            "FROM zq_prop pr JOIN zq_basketballer b ON pr.p_use_string = b.key "
                            "WHERE pr.key IN ('kp0010','kp0045')");
    ASSERT_EQ(expected.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        auto* d = static_cast<eng::Dictionary*>(rows->objectAtIndex(i));
        EXPECT_EQ(d->count(), 5u);
        EXPECT_EQ(text(d, "key"), expected[i][0]);
        EXPECT_EQ(text(d, "p_baller_quality"), expected[i][1]);
        EXPECT_EQ(text(d, "p_cname"), expected[i][2]);
        EXPECT_EQ(text(d, "p_images"), expected[i][3]);
        EXPECT_EQ(text(d, "p_quality_No."), expected[i][4]);
    }
    // A column can be given a name of its own, here "prop_key". The plain "p_quality_No." beside
    // it must not be read as a table prefix because of its dot.
    eng::Array* renamed = s.lookupRows(
        DBQuery("zq_prop", "pr").column("pr.key", "prop_key").column("p_quality_No.").join("zq_basketballer", "b", "pr.p_use_string", "b.key").where("pr.key", "kp0010"));
    ASSERT_EQ(renamed->count(), 1u);
    EXPECT_EQ(text(static_cast<eng::Dictionary*>(renamed->objectAtIndex(0)), "prop_key"), "kp0010");
}

TEST_F(DBLookupTest, ARowKeptByAPageOutlivesItsListAndTheNextLookups) {
    DBLookupState& s = DBLookupState::named("CardInventoryKept");
    auto* kept = static_cast<eng::Dictionary*>(
        s.lookupRows(DBQuery("zq_prop").whereIn("key", {"kp0001", "kp0002"}))->objectAtIndex(1));
    ASSERT_NE(kept, nullptr);
    // Taken before the list lets go of the row. Without it the next lookupRows, the reset and the
    // drained pool would give up the remaining references, and the reads below would touch a freed
    // object.
    kept->retain();
    const auto expected = rawRows(global_pDB, "SELECT * FROM zq_prop WHERE key = 'kp0002'").at(0);
    s.lookupRows(DBQuery("zq_prop").whereIn("key", {"kp0003"}));
    s.reset();
    eng::AutoreleasePool::shared().drain();
    // The contents are read only now, after the list and the statement have moved on to another
    // key, so the row must not depend on either of them.
    EXPECT_EQ(kept->count(), expected.size());
    EXPECT_EQ(text(kept, "key"), "kp0002");
    EXPECT_EQ(text(kept, "p_name"), rawColumn(global_pDB, "SELECT p_name FROM zq_prop WHERE key = 'kp0002'").at(0));
    // A member set by the page and one taken away are the row's own business.
    kept->setObject(eng::String::create("mine"), "p_img");
    kept->removeObjectForKey("p_level");
    EXPECT_EQ(text(kept, "p_img"), "mine");
    EXPECT_EQ(text(kept, "p_level"), "<absent>");
    EXPECT_EQ(text(kept, "p_use_string"), "qy0002");
    // Balances the retain above; the test held the last reference.
    kept->release();
}

TEST_F(DBLookupTest, SameNamedColumnsOfAJoinKeepTheLastOne) {
    DBLookupState& s = DBLookupState::named("CLuckyDrawAll");
    // With no columns named, the columns of both tables come back, those of zq_prop first. The
    // join makes the player's key equal to p_use_string, so the value expected under "key" can be
    // read from zq_prop alone.
    eng::Array* rows =
        s.lookupRows(DBQuery("zq_prop", "pr").join("zq_basketballer", "b", "pr.p_use_string", "b.key").whereIn("pr.key", {"kp0010", "kp0045"}));
    ASSERT_EQ(rows->count(), 2u);
    auto* d = static_cast<eng::Dictionary*>(rows->objectAtIndex(0));
    // Both tables have "key": the player's, the later column, is the one kept.
    EXPECT_EQ(text(d, "key"), rawColumn(global_pDB, "SELECT p_use_string FROM zq_prop WHERE key = 'kp0010'").at(0));
    EXPECT_EQ(text(d, "p_cname"), rawColumn(global_pDB,
                                            "SELECT b.p_cname FROM zq_prop pr JOIN zq_basketballer b ON "
                                            "pr.p_use_string = b.key WHERE pr.key = 'kp0010'").at(0));
}

TEST_F(DBLookupTest, NullIsEmptyTextAndCountsAsFound) {
    DBLookupState& s = DBLookupState::named("CardPortrait");
    // Makes sure the data really holds NULL here; with an empty string in its place the test would
    // pass without testing anything.
    ASSERT_EQ(rawRows(global_pDB, "SELECT 1 FROM zq_prop WHERE key = 'dj0001' AND p_use_string IS NULL").size(), 1u);
    // Leaves a non-empty value behind, so the empty text of the next lookup can only come from the
    // NULL and not from a miss.
    EXPECT_EQ(s.lookupValue(DBQuery("zq_prop").where("key", "kp0001"), "p_use_string"), "qy0001");
    // A NULL column is found, so it replaces the previous value with the empty text.
    EXPECT_EQ(s.lookupValue(DBQuery("zq_prop").where("key", "dj0001"), "p_use_string"), "");
    eng::Array* rows = s.lookupRows(DBQuery("zq_prop").where("key", "dj0001"));
    ASSERT_EQ(rows->count(), 1u);
    EXPECT_EQ(text(static_cast<eng::Dictionary*>(rows->objectAtIndex(0)), "p_use_string"), "");
    EXPECT_EQ(text(s.lookupMerged(DBQuery("zq_prop").where("key", "dj0001")), "p_baller_quality"), "");
}

TEST_F(DBLookupTest, KeysHoldingQuotesOrSqlAreMatchedLiterally) {
    DBLookupState& s = DBLookupState::named("CPlayerUpgrade");
    const char* hostile[] = {"dj0001\"",
                             "dj0001' OR '1'='1",
                             "\" OR \"1\"=\"1",
                             "dj0001; DROP TABLE zq_prop; --",
                             "dj%",
                             "%",
                             "*",
                             "dj0001\" OR key LIKE \"%"};
    for (const char* key : hostile) {
        SCOPED_TRACE(key);
        EXPECT_EQ(s.lookupRows(DBQuery("zq_prop").where("key", key))->count(), 0u);
        // The odd key shares the list with a real one. Exactly one row shows that each entry is
        // bound separately and cannot change the condition round it.
        EXPECT_EQ(s.lookupRows(DBQuery("zq_prop").whereIn("key", {key, "dj0002"}))->count(), 1u);
        // Nothing in this test ever gives the state a value, so the result stays empty; a key that
        // matched would leave a p_name here.
        EXPECT_EQ(s.lookupValue(DBQuery("zq_prop").where("key", key), "p_name"), "");
    }
    EXPECT_EQ(rawRows(global_pDB, "SELECT key FROM zq_prop").size(),
              rawRows(global_pDB, "SELECT key FROM zq_prop WHERE key LIKE '%'").size());
    // The two counts above would also agree if the table had been emptied or dropped, so this
    // check shows that its rows are still there.
    EXPECT_FALSE(rawRows(global_pDB, "SELECT key FROM zq_prop").empty());
}

TEST_F(GameTest, AKeyWithQuotesFindsItsOwnRow) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((m_writable + "/quotes.db").c_str(), &db), SQLITE_OK);
    // Within an SQL literal a single quote is written twice, so the stored keys are a"b'c, a and
    // x' OR '1'='1.
    sqlite3_exec(db,
                 "CREATE TABLE t(\"key\" TEXT, v TEXT);"
                 "INSERT INTO t VALUES('a\"b''c', 'quoted'), ('a', 'plain'), ('x'' OR ''1''=''1', 'sql');",
                 nullptr, nullptr, nullptr);
    global_pDB = db;
    DBLookupState& s = DBLookupState::named("Quotes");
    EXPECT_EQ(s.lookupValue(DBQuery("t").where("key", "a\"b'c"), "v"), "quoted");
    EXPECT_EQ(s.lookupValue(DBQuery("t").where("key", "x' OR '1'='1"), "v"), "sql");
    // Two of the three keys are stored exactly as asked. The third starts like the row "a" but is
    // no key itself, so it adds nothing.
    EXPECT_EQ(s.lookupRows(DBQuery("t").whereIn("key", {"a\"b'c", "x' OR '1'='1", "a' OR '1'='1"}))->count(), 2u);
    global_pDB = nullptr;
    // SQLite refuses to close a handle that still has unfinalized statements, and lookups leave
    // cached ones behind, so the closing goes through DBLookup.
    DBLookup::closeDatabase(db);
}

TEST_F(DBLookupTest, MergedDictionaryKeepsTheLastRowsValuesAndOtherKeys) {
    DBLookupState& s = DBLookupState::named("SetLineupSystem");
    eng::Dictionary* d = s.rowDictionary();
    // Planted by hand to show that a lookup writes only the columns it finds and never empties the
    // dictionary first.
    d->setObject(eng::String::create("kept"), "from_before");
    auto rows = rawRows(global_pDB, "SELECT key, t_tacticsname FROM zq_tactics WHERE key IN ('JGZS01','FSZS04')");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(s.lookupMerged(DBQuery("zq_tactics").whereIn("key", {"JGZS01", "FSZS04"})), d);
    // Two rows go into one dictionary, and the second overwrites the first column by column, so no
    // trace of the first remains.
    EXPECT_EQ(text(d, "key"), rows[1][0]);
    EXPECT_EQ(text(d, "t_tacticsname"), rows[1][1]);
    EXPECT_EQ(text(d, "from_before"), "kept");
    // Columns of a narrower query overwrite only themselves.
    s.lookupMerged(DBQuery("zq_tactics").column("t_tacticsname").where("key", rows[0][0]));
    // The dictionary is now a mixture: the name comes from the first row, the key still from the
    // second. Code that needs the values of a single row has to clear it between lookups of
    // different width.
    EXPECT_EQ(text(d, "t_tacticsname"), rows[0][1]);
    EXPECT_EQ(text(d, "key"), rows[1][0]);
    // A miss changes nothing.
    size_t before = d->count();
    s.lookupMerged(DBQuery("zq_tactics").where("key", "JGZS99"));
    EXPECT_EQ(d->count(), before);
    s.clearRowDictionary();
    EXPECT_EQ(d->count(), 0u);
}

TEST_F(DBLookupTest, RowStepSeesColumnsInTableOrder) {
    // The lineup reads the first 21 columns of a player row, the tactics page stops after
    // t_addcoefficient: both walk the columns themselves.
    std::vector<std::string> names;
    int rows = DBLookupState::named("SetLineupSystem").forEachRow(playerByKey("qy0005"), [&](const DBRow& row) {
        // The row knows its own width, so the loop stops at whichever comes first, the last column
        // or the 21st.
        for (int i = 0; i < row.columnCount() && i < 21; ++i) names.push_back(row.name(i));
    });
    EXPECT_EQ(rows, 1);
    ASSERT_EQ(names.size(), 21u);
    EXPECT_EQ(names[0], "key");
    for (const char* needed : {"p_images", "p_suggestlocation", "p_quality_No.", "p_xhtl", "p_zztl"})
        EXPECT_NE(std::find(names.begin(), names.end(), needed), names.end()) << needed;
}

TEST_F(DBLookupTest, QueriesWithNamesThatAreNotPlainIdentifiersRunNothing) {
    DBLookupState& s = DBLookupState::named("Guard");
    // Gives the state a known value, so a refused query can be seen to leave it alone.
    s.lookupValue(playerByKey("qy0001"), "p_cname");
    const std::string before = s.lastValue();
    // Names cannot be bound as parameters the way values can; they become part of the SQL text.
    // Each entry therefore spoils a different place: table, column, where, IN, column alias, table
    // alias, join condition and, last, an empty table name.
    DBQuery bad[] = {
        DBQuery("zq_basketballer\" WHERE 1=1 --").where("key", "qy0001"),
        DBQuery("zq_basketballer").column("p_cname\" FROM zq_prop --"),
        DBQuery("zq_basketballer").where("key = key OR key", "x"),
        DBQuery("zq_basketballer").whereIn("1key", {"qy0001"}),
        DBQuery("zq_basketballer").column("p_cname", "a b"),
        DBQuery("zq_basketballer", "b;").where("key", "qy0001"),
        DBQuery("zq_prop", "pr").join("zq_basketballer", "bbr", "pr.p_use_string", "bbr.key)--").where("pr.key", "kp0001"),
        DBQuery(""),
    };
    for (DBQuery& q : bad) {
        // Cleared for each query, so the assertion found below was raised by this one.
        eng::LogCapture::shared().clear();
        EXPECT_FALSE(q.isValid()) << q.sql();
        EXPECT_EQ(DBLookup::run(global_pDB, q, nullptr), 0);
        EXPECT_EQ(s.lookupValue(q, "p_cname"), before);
        EXPECT_FALSE(eng::LogCapture::shared().assertions().empty());
    }
    EXPECT_TRUE(DBQuery("zq_basketballer").column("p_quality_No.").where("key", "x").isValid());
    // The alias after AS is what gives the result its bare key, and the IN list gets one
    // placeholder per key, so its length shapes the text.
    EXPECT_EQ(DBQuery("zq_prop", "pr").column("pr.key").whereIn("pr.key", {"a", "b"}).sql(),
              "SELECT \"pr\".\"key\" AS \"key\" FROM \"zq_prop\" AS \"pr\" WHERE \"pr\".\"key\" IN (?,?)");
}

TEST_F(DBLookupTest, RepeatedLookupsReuseTheirPreparedStatement) {
    DBLookupState& s = DBLookupState::named("CBattlePlayerBox");
    s.lookupValue(DBQuery("Dongzuo").where("key", "DaiJi"), "Xulie");
    // Counted after a first lookup, so the statement is already in the cache and the loop should
    // add nothing.
    long prepares = DBLookup::prepareCount();
    // Only the bound value changes, so the SQL text, and with it the statement, stays the same
    // even for a key without a row. DaiJi comes last because its value is checked below.
    for (const char* action : {"Pao", "Blue_Pao", "TouLan", "Qiu", "missing", "DaiJi"})
        s.lookupValue(DBQuery("Dongzuo").where("key", action), "Xulie");
    EXPECT_EQ(DBLookup::prepareCount(), prepares);
    EXPECT_EQ(s.lastValue(), rawColumn(global_pDB, "SELECT Xulie FROM Dongzuo WHERE key = 'DaiJi'").at(0));
    // IN lists of another length are another statement.
    s.lookupRows(DBQuery("Dongzuo").whereIn("key", {"Pao", "Qiu"}));
    s.lookupRows(DBQuery("Dongzuo").whereIn("key", {"Pao", "Qiu", "TouLan"}));
    s.lookupRows(DBQuery("Dongzuo").whereIn("key", {"DaiJi", "JieQiu", "Score2"}));
    // The list of two and the first list of three each need a new statement. The second list of
    // three has the same text with other values and reuses it, hence 2 and not 3.
    EXPECT_EQ(DBLookup::prepareCount(), prepares + 2);

    DBLookup::setStatementCacheEnabled(false);
    s.lookupValue(DBQuery("Dongzuo").where("key", "Pao"), "Xulie");
    s.lookupValue(DBQuery("Dongzuo").where("key", "Pao"), "Xulie");
    // The switch is global, so it is turned back on at once. While it was off, each of the two
    // lookups prepared its own statement although one with the same text had been cached, which
    // takes the total from 2 to 4.
    DBLookup::setStatementCacheEnabled(true);
    EXPECT_EQ(DBLookup::prepareCount(), prepares + 4);
    EXPECT_EQ(s.lastValue(), rawColumn(global_pDB, "SELECT Xulie FROM Dongzuo WHERE key = 'Pao'").at(0));
}

TEST_F(DBLookupTest, ARowStepMayRunTheSameQueryAgain) {
    DBQuery cityNpcs = DBQuery("zq_npc").column("key").where("npc_room_key", "sy0003");
    std::vector<std::string> outer, inner;
    int n = DBLookup::run(global_pDB, cityNpcs, [&](const DBRow& row) {
        outer.push_back(row.value(0));
        // Starts on the second of the outer query's ten rows. Were both to step the same cached
        // statement, the inner run would reset it and the outer one would lose its place, so the
        // inner run needs a statement of its own.
        if (outer.size() == 2)
            DBLookup::run(global_pDB, cityNpcs, [&](const DBRow& r) { inner.push_back(r.value(0)); });
    });
    auto expected = rawColumn(global_pDB, "SELECT key FROM zq_npc WHERE npc_room_key = 'sy0003'");
    EXPECT_EQ(n, 10);
    EXPECT_EQ(outer, expected);
    EXPECT_EQ(inner, expected);
    // And the cached statement still works afterwards.
    std::vector<std::string> again;
    DBLookup::run(global_pDB, cityNpcs, [&](const DBRow& r) { again.push_back(r.value(0)); });
    EXPECT_EQ(again, expected);
}

TEST_F(DBLookupTest, ClosingTheDatabaseInsideARowStepEndsTheLookupSafely) {
    int seen = 0;
    DBLookup::run(global_pDB, DBQuery("zq_npc").where("npc_room_key", "sy0004"), [&](const DBRow&) {
        // Closes the database while the lookup is still between rows, so the code round the
        // callback must not go on using the statement or the handle as if nothing had happened.
        if (++seen == 3) CMySqlite::MyClose();
    });
    // At least three, not exactly three: whether rows already at hand still arrive after the
    // closing is left open.
    EXPECT_GE(seen, 3);
    EXPECT_EQ(global_pDB, nullptr);
    // This state never had a hit, so a lookup without a handle gives its initial empty text.
    EXPECT_EQ(DBLookupState::named("After").lookupValue(playerByKey("qy0001"), "p_cname"), "");
}

TEST_F(DBLookupTest, AFailedOrClosedHandleFindsNothingAndKeepsWhatWasHeld) {
    DBLookupState& s = DBLookupState::named("CGameReward");
    const std::string held = s.lookupValue(playerByKey("qy0007"), "p_cname");
    ASSERT_FALSE(held.empty());
    s.lookupRows(DBQuery("zq_items").whereIn("key", {"zb1001", "zb2002"}));
    ASSERT_EQ(s.rowList()->count(), 2u);

    CMySqlite::MyClose();
    EXPECT_EQ(global_pDB, nullptr);
    EXPECT_EQ(s.lookupValue(playerByKey("qy0008"), "p_cname"), held);
    // The list form differs from the single value: it starts empty even when no query can run, so
    // the two rows from before are gone while the held name stays.
    EXPECT_EQ(s.lookupRows(DBQuery("zq_items").whereIn("key", {"zb1001"}))->count(), 0u);

    // A working copy that cannot be opened: the failure is logged, the handle is kept and
    // every lookup on it finds nothing.
    eng::FileUtils::shared().setWritableRoot(m_tmp + "/missing/deeper");
    // Cleared so that the messages checked below come from this opening alone.
    eng::LogCapture::shared().clear();
    global_pDB = CMySqlite::MyOpen();
    EXPECT_TRUE(eng::LogCapture::shared().contains("pathStr == " + m_tmp + "/missing/deeper/Basketball.balldb"));
    EXPECT_TRUE(eng::LogCapture::shared().contains("打开数据库失败，错误码:14 ，错误原因:unable to open database file"));
    EXPECT_FALSE(eng::LogCapture::shared().contains("打开数据库成功"));
    // sqlite3_open usually hands back a handle even when it fails, here with code 14, so a
    // non-null pointer does not mean the database can be read.
    ASSERT_NE(global_pDB, nullptr);
    EXPECT_EQ(s.lookupValue(playerByKey("qy0008"), "p_cname"), held);
    EXPECT_EQ(s.lookupFirstColumn(DBQuery("zq_level").column("need_experience").where("level", 1)), held);
    EXPECT_EQ(s.lookupRows(DBQuery("zq_items").whereIn("key", {"zb1001"}))->count(), 0u);
    // Nothing was ever merged into this state, so a lookup that finds nothing leaves the
    // dictionary at its initial 0.
    EXPECT_EQ(s.lookupMerged(DBQuery("zq_items").where("key", "zb1001"))->count(), 0u);
    EXPECT_EQ(DBLookup::run(global_pDB, playerByKey("qy0001"), nullptr), 0);
}

TEST(DBValueCut, LongValuesAreCutAtACharacterBoundary) {
    std::string zhong = "中";  // three bytes
    std::string chinese;
    for (int i = 0; i < 400; ++i) chinese += zhong;
    // At most 1023 bytes are kept. With "a" in front, 340 characters end at 1 + 1020 = 1021 and
    // one more would reach 1024; with "ab" they end at 1022. In the last case the broken sequence
    // E4 B8 starts right after byte 1022: its first byte would still fit, but it is dropped rather
    // than kept without the second.
    struct Case {
        std::string in;
        size_t outBytes;
    } cases[] = {
        {"", 0},
        {"short", 5},
        {std::string(1023, 'a'), 1023},
        {std::string(1024, 'a'), 1023},
        {std::string(5000, 'a'), 1023},
        {chinese, 1023},        // 341 whole characters
        {"a" + chinese, 1021},  // the 342nd character would be split
        {"ab" + chinese, 1022},
        {std::string("a\0b", 3), 3},
        // Lone continuation bytes are characters of their own, as every reader counts them.
        {std::string(1021, 'a') + "\x80\x80\x80\x80", 1023},
        {std::string(1022, 'a') + "\xE4\xB8" "b", 1022},
    };
    for (const Case& c : cases) {
        // The length is passed along with the pointer, so a NUL inside the text does not end it
        // and "a\0b" keeps all three bytes.
        std::string out(DBLookup::cutView(c.in.data(), c.in.size()));
        EXPECT_EQ(out.size(), c.outBytes) << c.in.size();
        // The result has to be an exact prefix of the input: the cut removes the tail and alters
        // nothing before it.
        EXPECT_EQ(c.in.compare(0, out.size(), out), 0);
    }
}

TEST_F(GameTest, LongDatabaseValuesArriveCut) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((m_writable + "/long.db").c_str(), &db), SQLITE_OK);
    // The precision in SQLite's printf repeats the character, which gives a value of 3000 times x
    // without spelling it out here.
    sqlite3_exec(db, "CREATE TABLE t(\"key\" TEXT, v TEXT); INSERT INTO t VALUES('k', printf('%.*c', 3000, 'x'));",
                 nullptr, nullptr, nullptr);
    global_pDB = db;
    DBLookupState& s = DBLookupState::named("Long");
    EXPECT_EQ(s.lookupValue(DBQuery("t").where("key", "k"), "v"), std::string(DBLookup::kMaxValueBytes, 'x'));
    // Has to run before the second row goes in: a query without a condition ends on the last row,
    // which would then be the short one.
    EXPECT_EQ(text(s.lookupMerged(DBQuery("t")), "v").size(), DBLookup::kMaxValueBytes);
    // In a row list too, beside a short value holding a NUL byte.
    sqlite3_exec(db, "INSERT INTO t VALUES('n', CAST(x'610062' AS TEXT));", nullptr, nullptr, nullptr);
    // x'610062' is the bytes of a, NUL and b, stored as text. The checks below take k first and n
    // second, the order in which they were inserted, and the expected string needs its explicit
    // length 3 because it would otherwise stop at the NUL.
    eng::Array* rows = s.lookupRows(DBQuery("t").whereIn("key", {"k", "n"}));
    ASSERT_EQ(rows->count(), 2u);
    EXPECT_EQ(text(static_cast<eng::Dictionary*>(rows->objectAtIndex(0)), "v"), std::string(DBLookup::kMaxValueBytes, 'x'));
    EXPECT_EQ(text(static_cast<eng::Dictionary*>(rows->objectAtIndex(1)), "v"), std::string("a\0b", 3));
    global_pDB = nullptr;
    DBLookup::closeDatabase(db);
}
