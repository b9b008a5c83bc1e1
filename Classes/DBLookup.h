#pragma once
// Reading the game database. Screens describe a SELECT with DBQuery (names only from the
// code, each checked and quoted; every value bound to its own parameter) and read the
// result through their class's DBLookupState in one of four forms: a single value, the
// first column, rows as dictionaries, or one merged dictionary. Everything is text.
#include "Containers.h"
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class DBQuery {
public:
    // Table (and optional alias) after FROM. Names must be plain identifiers: a letter or
    // '_' first, then letters, digits, '_' or '.'. Anything else makes the query invalid:
    // it runs nothing and the mistake is logged as a failed assertion.
    explicit DBQuery(const std::string& table, const std::string& alias = std::string());

    // A result column; none selected means every column. "alias.column" (or "table.column")
    // qualifies the column when the prefix names a table or alias of this query, so
    // "bbr.p_quality_No." is column "p_quality_No." of alias "bbr". Each selected column is
    // named in the result by its bare column name, or by `as`.
    DBQuery& column(const std::string& ref, const std::string& as = std::string());
    DBQuery& columns(std::initializer_list<const char*> refs);
    // JOIN table AS alias ON leftRef = rightRef.
    DBQuery& join(const std::string& table, const std::string& alias, const std::string& leftRef,
                  const std::string& rightRef);
    // Conditions, joined by AND: column = value, or column IN (one parameter per value).
    DBQuery& where(const std::string& ref, const std::string& value);
    DBQuery& where(const std::string& ref, long long value);
    DBQuery& whereIn(const std::string& ref, const std::vector<std::string>& values);

    bool isValid() const;
    // An empty IN list matches no row; such a query is not run at all.
    bool matchesNothing() const { return m_emptyIn; }
    // The statement text: identifiers quoted, a '?' per value.
    const std::string& sql() const;
    const std::vector<std::string>& values() const { return m_values; }

private:
    struct Column { std::string ref, as; };
    struct Join { std::string table, alias, left, right; };
    struct Cond { std::string ref; size_t count; bool in; };
    void build() const;
    bool appendRef(std::string& out, const std::string& ref, std::string* bare) const;
    bool isQualifier(const std::string& name) const;

    std::string m_table, m_alias;
    std::vector<Column> m_columns;
    std::vector<Join> m_joins;
    std::vector<Cond> m_conds;
    std::vector<std::string> m_values;
    bool m_emptyIn = false;
    mutable bool m_built = false;
    mutable bool m_valid = false;
    mutable std::string m_sql;
};

// One result row, valid only inside the row step.
class DBRow {
public:
    explicit DBRow(sqlite3_stmt* stmt);
    int columnCount() const { return m_count; }
    const char* name(int i) const;
    // The column's text; NULL gives the empty text; longer values are cut (DBLookup::cutView).
    std::string value(int i) const;
    // The same text in SQLite's own buffer: valid until the row step returns.
    std::string_view text(int i) const;
    // Index of the first column with this name, or -1.
    int indexOf(const std::string& name) const;

private:
    sqlite3_stmt* m_stmt;
    int m_count;
};

class DBLookup {
public:
    // Values are at most this many bytes, as the game has always kept them.
    static constexpr size_t kMaxValueBytes = 1023;
    using RowStep = std::function<void(const DBRow&)>;

    // Runs the query on db and hands every row to step in the order SQLite returns them;
    // returns the number of rows. A null, unopened or closed handle, an invalid query or an
    // SQLite error finds nothing (0, or the rows read before the error). SQLite's error
    // texts are not kept. A row step may run further lookups, also the same query.
    static int run(sqlite3* db, const DBQuery& q, const RowStep& step);
    // Prepares the query's statement into the cache without running it (a later run of the
    // same text reuses it); false when it could not be prepared or the cache is off.
    static bool prepare(sqlite3* db, const DBQuery& q);

    // Prepared statements are kept per handle and statement text and reused; these drop
    // them. closeDatabase also closes the handle (deferred by SQLite while a statement of
    // it is still being stepped).
    static void forgetDatabase(sqlite3* db);
    static void closeDatabase(sqlite3* db);
    // Off: every run prepares and finalizes its statement (for comparison in benchmarks).
    static void setStatementCacheEnabled(bool on);
    static long prepareCount();
    static size_t cachedStatementCount();

    // A value longer than kMaxValueBytes is cut to at most that many bytes without splitting
    // a UTF-8 character (eng::utf8CutAtMost). Embedded NUL bytes are kept.
    static std::string_view cutView(const char* text, size_t bytes);
};

// The lookup state of one screen class, shared by all its instances and independent of
// every other class's state. Lookups run on global_pDB.
class DBLookupState {
public:
    template <class Owner>
    static DBLookupState& of() {
        static DBLookupState& s = named(typeid(Owner).name());
        return s;
    }
    static DBLookupState& named(const std::string& owner);
    // Puts every class's state back to empty (tests).
    static void resetAll();

    DBLookupState() = default;
    ~DBLookupState();
    DBLookupState(const DBLookupState&) = delete;
    DBLookupState& operator=(const DBLookupState&) = delete;

    // Single value: keyColumn becomes the class's key column; the value of that column in
    // the last returned row becomes the last value. No row, or no such column: the last
    // value stays what it was.
    const std::string& lookupValue(const DBQuery& q, const std::string& keyColumn);
    // First column: column 1 of the last returned row becomes the last value (same rule).
    const std::string& lookupFirstColumn(const DBQuery& q);
    const std::string& keyColumn() const { return m_keyColumn; }
    const std::string& lastValue() const { return m_lastValue.getString(); }
    const eng::String& lastValueString() const { return m_lastValue; }

    // Rows as dictionaries (column name -> engine string). lookupRows empties the row list
    // first, appendRows does not; both add one dictionary per row in database order.
    eng::Array* lookupRows(const DBQuery& q);
    eng::Array* appendRows(const DBQuery& q);
    eng::Array* rowList();
    void clearRowList();

    // Merged dictionary: every column of every row is set in the row dictionary, so each
    // name holds its value from the last row that had it; other keys keep their values.
    eng::Dictionary* lookupMerged(const DBQuery& q);
    eng::Dictionary* rowDictionary();
    void clearRowDictionary();

    // The class's own row step, for screens that walk columns themselves.
    int forEachRow(const DBQuery& q, const DBLookup::RowStep& step);

    void reset();

private:
    std::string m_keyColumn;
    eng::String m_lastValue;
    eng::Array* m_rows = nullptr;
    eng::Dictionary* m_dict = nullptr;
};
