/*
 * Builds SELECT statements from checked names and bound values, runs them through a cache of
 * prepared SQLite statements, and keeps results for named owners. A DBQuery gathers its parts and
 * writes its SQL when first asked. DBLookup::run then leases a statement, binds the values in
 * order and hands the rows one by one to a callback. DBLookupState builds on that run and turns
 * rows into a last value, a list of dictionaries or one merged dictionary. The statement cache and
 * the owner states are shared by the whole process and nothing here locks them, so calls must not
 * overlap across threads.
 */
#include "DBLookup.h"
#include "Log.h"
#include "PlayerState.h"
#include "Utf8.h"
#include <sqlite3.h>
#include <climits>
#include <cstring>
#include <list>
#include <memory>
#include <unordered_map>

// ---------------------------------------------------------------------------------------
// DBQuery

namespace {

// Counts '_' as a letter and compares plain ranges, so the locale has no influence.
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// Letters, digits, '_' and '.', not starting with a digit or '.': safe inside double quotes.
bool isPlainIdentifier(const std::string& s) {
    if (s.empty() || !isAsciiLetter(s[0])) return false;
    for (char c : s)
        if (!(isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '.')) return false;
    return true;
}

// Does no escaping. Callers must first pass the name through isPlainIdentifier, which lets no
// quote character through.
void appendQuoted(std::string& out, const std::string& name) {
    out += '"';
    out += name;
    out += '"';
}

}  // namespace

DBQuery::DBQuery(const std::string& table, const std::string& alias) : m_table(table), m_alias(alias) {}

DBQuery& DBQuery::column(const std::string& ref, const std::string& as) {
    m_columns.push_back({ref, as});
    // A change after the SQL was written makes the next sql() or isValid() write it again.
    m_built = false;
    return *this;
}

DBQuery& DBQuery::columns(std::initializer_list<const char*> refs) {
    // A null entry becomes an empty name, which build() refuses, so the whole query turns invalid
    // instead of losing a column.
    for (const char* r : refs) column(r ? r : "");
    return *this;
}

DBQuery& DBQuery::join(const std::string& table, const std::string& alias, const std::string& leftRef,
                       const std::string& rightRef) {
    m_joins.push_back({table, alias, leftRef, rightRef});
    m_built = false;
    return *this;
}

// The condition and its value must be added together, because placeholders and values are matched
// purely by position. A where() followed by a whereIn() of three values gives four placeholders
// and four values, in that order.
DBQuery& DBQuery::where(const std::string& ref, const std::string& value) {
    m_conds.push_back({ref, 1, false});
    m_values.push_back(value);
    m_built = false;
    return *this;
}

// The number is bound as text, so matching an integer relies on SQLite converting it for a column
// with numeric affinity.
DBQuery& DBQuery::where(const std::string& ref, long long value) { return where(ref, std::to_string(value)); }

DBQuery& DBQuery::whereIn(const std::string& ref, const std::vector<std::string>& values) {
    m_conds.push_back({ref, values.size(), true});
    m_values.insert(m_values.end(), values.begin(), values.end());
    // Conditions are joined by AND, so one empty list means that no row can match, whatever the
    // others say.
    if (values.empty()) m_emptyIn = true;
    m_built = false;
    return *this;
}

// An alias is compared only when there is one; otherwise an empty qualifier, as in ".name", would
// match a table without an alias.
bool DBQuery::isQualifier(const std::string& name) const {
    if (name == m_table || (!m_alias.empty() && name == m_alias)) return true;
    for (const Join& j : m_joins)
        if (name == j.table || (!j.alias.empty() && name == j.alias)) return true;
    return false;
}

// Splits at the first dot only if the part before it is a table or alias of this query. With table
// a, "a.b" becomes "a"."b"; without such a table it is one column whose name contains a dot. The
// part after the dot goes to bare, for use as the result name.
bool DBQuery::appendRef(std::string& out, const std::string& ref, std::string* bare) const {
    size_t dot = ref.find('.');
    if (dot != std::string::npos && dot + 1 < ref.size() && isQualifier(ref.substr(0, dot))) {
        std::string q = ref.substr(0, dot), col = ref.substr(dot + 1);
        if (!isPlainIdentifier(q) || !isPlainIdentifier(col)) return false;
        appendQuoted(out, q);
        out += '.';
        appendQuoted(out, col);
        if (bare) *bare = col;
        return true;
    }
    if (!isPlainIdentifier(ref)) return false;
    appendQuoted(out, ref);
    if (bare) *bare = ref;
    return true;
}

// Writes the SQL once for the current parts. m_valid turns true only at the very end, so any
// refused name leaves an empty, invalid query that is not tried again until a part changes.
void DBQuery::build() const {
    m_built = true;
    m_valid = false;
    std::string s = "SELECT ";
    auto fail = [&](const std::string& name) {
        eng::logAssert(false, ("database query refused, not a plain name: " + name).c_str());
        m_sql.clear();
    };
    if (m_columns.empty()) {
        s += '*';
    } else {
        for (size_t i = 0; i < m_columns.size(); ++i) {
            if (i) s += ", ";
            std::string bareName;
            if (!appendRef(s, m_columns[i].ref, &bareName)) return fail(m_columns[i].ref);
            // Without a given name the column is returned under its bare name, so "h.name" is
            // found as "name". SQLite promises a result column's name only when AS is present.
            const std::string& as = m_columns[i].as.empty() ? bareName : m_columns[i].as;
            if (!isPlainIdentifier(as)) return fail(as);
            s += " AS ";
            appendQuoted(s, as);
        }
    }
    s += " FROM ";
    if (!isPlainIdentifier(m_table)) return fail(m_table);
    appendQuoted(s, m_table);
    if (!m_alias.empty()) {
        if (!isPlainIdentifier(m_alias)) return fail(m_alias);
        s += " AS ";
        appendQuoted(s, m_alias);
    }
    for (const Join& j : m_joins) {
        if (!isPlainIdentifier(j.table)) return fail(j.table);
        s += " JOIN ";
        appendQuoted(s, j.table);
        if (!j.alias.empty()) {
            if (!isPlainIdentifier(j.alias)) return fail(j.alias);
            s += " AS ";
            appendQuoted(s, j.alias);
        }
        s += " ON ";
        if (!appendRef(s, j.left, nullptr)) return fail(j.left);
        s += " = ";
        if (!appendRef(s, j.right, nullptr)) return fail(j.right);
    }
    // Conditions are written in the order they were added, which keeps the placeholders in step
    // with the values.
    for (size_t i = 0; i < m_conds.size(); ++i) {
        s += i ? " AND " : " WHERE ";
        if (!appendRef(s, m_conds[i].ref, nullptr)) return fail(m_conds[i].ref);
        if (!m_conds[i].in) {
            s += " = ?";
            continue;
        }
        s += " IN (";
        // A count of 3 gives "?,?,?".
        for (size_t k = 0; k < m_conds[i].count; ++k) s += k ? ",?" : "?";
        s += ')';
    }
    m_sql = std::move(s);
    m_valid = true;
}

bool DBQuery::isValid() const {
    if (!m_built) build();
    return m_valid;
}

const std::string& DBQuery::sql() const {
    if (!m_built) build();
    return m_sql;
}

// ---------------------------------------------------------------------------------------
// DBRow

DBRow::DBRow(sqlite3_stmt* stmt) : m_stmt(stmt), m_count(stmt ? sqlite3_column_count(stmt) : 0) {}

const char* DBRow::name(int i) const {
    const char* n = (i >= 0 && i < m_count) ? sqlite3_column_name(m_stmt, i) : nullptr;
    return n ? n : "";
}

std::string DBRow::value(int i) const { return std::string(text(i)); }

// The view points into SQLite's memory and lasts only until the next step or reset, so a caller
// that keeps the text must copy it, as value() does. NULL and an index out of range both read as
// empty.
std::string_view DBRow::text(int i) const {
    if (i < 0 || i >= m_count) return {};
    const unsigned char* t = sqlite3_column_text(m_stmt, i);
    if (!t) return {};
    // The byte count is asked for after the text, so that it is the length of the UTF-8 form just
    // fetched.
    return DBLookup::cutView(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(m_stmt, i)));
}

int DBRow::indexOf(const std::string& name) const {
    for (int i = 0; i < m_count; ++i)
        if (name == this->name(i)) return i;
    return -1;
}

// ---------------------------------------------------------------------------------------
// DBLookup: the statement cache and the run loop

namespace {

// More distinct statements than this per handle and the idle ones are dropped.
constexpr size_t kMaxCachedPerHandle = 256;

// While busy is set, a lease is using the statement and nobody else may finalize or reuse it.
struct CachedStatement {
    sqlite3_stmt* stmt = nullptr;
    bool busy = false;
    bool orphan = false;  // its handle was forgotten while it ran: finalize when done
};

struct StatementCache {
    ~StatementCache() {
        for (auto& kv : byHandle)
            for (auto& st : kv.second) sqlite3_finalize(st.second->stmt);
    }
    // Entries are held by pointer so that a lease's bare pointer stays valid when the map grows or
    // the entry moves to the orphans.
    std::unordered_map<sqlite3*, std::unordered_map<std::string, std::unique_ptr<CachedStatement>>> byHandle;
    std::list<std::unique_ptr<CachedStatement>> orphans;
    bool enabled = true;
    long prepares = 0;
};

StatementCache& cache() {
    static StatementCache c;
    return c;
}

sqlite3_stmt* prepare(sqlite3* db, const std::string& sql, bool persistent) {
    sqlite3_stmt* stmt = nullptr;
    // Counts attempts, including those that fail below.
    ++cache().prepares;
    if (sql.size() > static_cast<size_t>(INT_MAX)) return nullptr;
    int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                                persistent ? SQLITE_PREPARE_PERSISTENT : 0, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return stmt;
}

// Skips busy statements because a lease still steps through them, so a map can stay above the
// limit if many run at once.
void dropIdle(std::unordered_map<std::string, std::unique_ptr<CachedStatement>>& stmts) {
    for (auto it = stmts.begin(); it != stmts.end();) {
        if (it->second->busy) {
            ++it;
            continue;
        }
        sqlite3_finalize(it->second->stmt);
        it = stmts.erase(it);
    }
}

// A statement for one run: the cached one when it is free, else one of its own.
class Lease {
public:
    Lease(sqlite3* db, const std::string& sql) {
        StatementCache& c = cache();
        // With no m_entry set, the statement belongs to this lease alone and the destructor
        // finalizes it.
        if (!c.enabled) {
            m_stmt = prepare(db, sql, false);
            return;
        }
        auto& stmts = c.byHandle[db];
        auto it = stmts.find(sql);
        if (it != stmts.end()) {
            if (!it->second->busy) {
                m_entry = it->second.get();
                m_entry->busy = true;
                m_stmt = m_entry->stmt;
                return;
            }
            // The same query from inside its own row step.
            m_stmt = prepare(db, sql, false);
            return;
        }
        m_stmt = prepare(db, sql, true);
        if (!m_stmt) {
            // The lookup above created an empty map for the handle; a failed prepare must not
            // leave it behind.
            if (stmts.empty()) c.byHandle.erase(db);
            return;
        }
        // Checked before the insert: with 256 stored and one of them busy, 255 are dropped and the
        // new one makes two.
        if (stmts.size() >= kMaxCachedPerHandle) dropIdle(stmts);
        auto entry = std::make_unique<CachedStatement>();
        entry->stmt = m_stmt;
        entry->busy = true;
        m_entry = entry.get();
        stmts.emplace(sql, std::move(entry));
    }
    ~Lease() {
        if (!m_stmt) return;
        // The bindings point at the query's own strings, so a cached statement must be cleared
        // before that query goes away.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        if (!m_entry) {
            sqlite3_finalize(m_stmt);
            return;
        }
        m_entry->busy = false;
        // The handle was forgotten during the run, so this lease is the last user and has to
        // finalize the statement and drop its entry.
        if (m_entry->orphan) {
            auto& orphans = cache().orphans;
            for (auto it = orphans.begin(); it != orphans.end(); ++it) {
                if (it->get() != m_entry) continue;
                sqlite3_finalize(m_entry->stmt);
                orphans.erase(it);
                break;
            }
        }
    }
    // A copy would release the same statement twice.
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    sqlite3_stmt* stmt() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
    // Null when the statement is not in the cache.
    CachedStatement* m_entry = nullptr;
};

}  // namespace

// Returns the number of rows handed to step. No database, a refused query, a failed prepare and a
// failed bind all give 0, the same as no match. Each exit after the lease returns the statement
// through its destructor.
int DBLookup::run(sqlite3* db, const DBQuery& q, const RowStep& step) {
    if (!db || q.matchesNothing() || !q.isValid()) return 0;
    Lease lease(db, q.sql());
    sqlite3_stmt* stmt = lease.stmt();
    if (!stmt) return 0;
    const std::vector<std::string>& values = q.values();
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i].size() > static_cast<size_t>(INT_MAX)) return 0;
        // The query outlives the run, so SQLite may point at the value bytes.
        if (sqlite3_bind_text(stmt, static_cast<int>(i) + 1, values[i].data(), static_cast<int>(values[i].size()),
                              SQLITE_STATIC) != SQLITE_OK)
            return 0;
    }
    int rows = 0;
    DBRow row(stmt);
    // An error ends the loop just as the last row does, and the rows already delivered still
    // count.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        // An empty callback just counts. The callback may run queries itself, even this same one,
        // which then gets a statement of its own.
        if (step) step(row);
    }
    return rows;
}

// Warms the cache: the lease ends at once and leaves the statement idle for the next run. With the
// cache off nothing would be kept, hence false.
bool DBLookup::prepare(sqlite3* db, const DBQuery& q) {
    if (!db || q.matchesNothing() || !q.isValid() || !cache().enabled) return false;
    Lease lease(db, q.sql());
    return lease.stmt() != nullptr;
}

// Drops the statements kept for a handle. Idle ones are finalized now; running ones move to the
// orphans, because erasing the map would otherwise destroy entries their leases still point to.
void DBLookup::forgetDatabase(sqlite3* db) {
    StatementCache& c = cache();
    auto it = c.byHandle.find(db);
    if (it == c.byHandle.end()) return;
    for (auto& kv : it->second) {
        if (kv.second->busy) {
            kv.second->orphan = true;
            c.orphans.push_back(std::move(kv.second));
        } else {
            sqlite3_finalize(kv.second->stmt);
        }
    }
    c.byHandle.erase(it);
}

void DBLookup::closeDatabase(sqlite3* db) {
    if (!db) return;
    // Has to come before the close: a later database could get the same address and would then
    // find statements of the old one. sqlite3_close_v2 waits for statements still running, so an
    // orphan can finish.
    forgetDatabase(db);
    sqlite3_close_v2(db);
}

void DBLookup::setStatementCacheEnabled(bool on) {
    StatementCache& c = cache();
    if (!on) {
        // Statements in use stay in the map, and become idle there when their lease ends.
        for (auto& kv : c.byHandle) dropIdle(kv.second);
    }
    c.enabled = on;
}

long DBLookup::prepareCount() { return cache().prepares; }

// Orphans are not included.
size_t DBLookup::cachedStatementCount() {
    size_t n = 0;
    for (auto& kv : cache().byHandle) n += kv.second.size();
    return n;
}

std::string_view DBLookup::cutView(const char* text, size_t bytes) {
    if (!text) return {};
    if (bytes <= kMaxValueBytes) return std::string_view(text, bytes);
    return std::string_view(text, eng::utf8CutAtMost(std::string_view(text, bytes), kMaxValueBytes));
}

// ---------------------------------------------------------------------------------------
// DBLookupState

namespace {

// Row values go straight into their container, without a trip through the autorelease pool.
void setText(eng::Dictionary* d, const DBRow& row, int i) {
    auto* s = new eng::String(row.value(i));
    d->setObject(s, row.name(i));
    // The dictionary holds its own reference, so giving up this one leaves it the sole owner.
    s->release();
}

std::map<std::string, std::unique_ptr<DBLookupState>>& states() {
    static std::map<std::string, std::unique_ptr<DBLookupState>> s;
    return s;
}

}  // namespace

// Creates the state on first use. Callers with the same owner name share one last value, row list
// and dictionary, so one caller's lookup changes what another sees. The object itself survives
// resetAll, which empties it.
DBLookupState& DBLookupState::named(const std::string& owner) {
    auto& s = states()[owner];
    if (!s) s = std::make_unique<DBLookupState>();
    return *s;
}

void DBLookupState::resetAll() {
    for (auto& kv : states()) kv.second->reset();
}

DBLookupState::~DBLookupState() { reset(); }

// Gives up the list and dictionary instead of emptying them, so a caller that still needs one must
// hold its own reference. The next use creates new ones.
void DBLookupState::reset() {
    m_keyColumn.clear();
    m_lastValue.setString(std::string());
    if (m_rows) m_rows->release();
    if (m_dict) m_dict->release();
    m_rows = nullptr;
    m_dict = nullptr;
}

// Reads the column named keyColumn from the rows; with several rows the last one wins. With no row
// the previous value is returned, so a caller that must notice a miss calls reset() first. The
// reference shows the new value after the next lookup.
const std::string& DBLookupState::lookupValue(const DBQuery& q, const std::string& keyColumn) {
    m_keyColumn = keyColumn;
    DBLookup::run(global_pDB, q, [this](const DBRow& row) {
        int i = row.indexOf(m_keyColumn);
        if (i >= 0) m_lastValue.setString(row.value(i));
    });
    return m_lastValue.getString();
}

// Works like lookupValue, old value on a miss included, but goes by position and needs no column
// name.
const std::string& DBLookupState::lookupFirstColumn(const DBQuery& q) {
    DBLookup::run(global_pDB, q, [this](const DBRow& row) {
        if (row.columnCount() > 0) m_lastValue.setString(row.value(0));
    });
    return m_lastValue.getString();
}

eng::Array* DBLookupState::rowList() {
    if (!m_rows) {
        m_rows = eng::Array::create();
        m_rows->retain();
    }
    return m_rows;
}

void DBLookupState::clearRowList() {
    if (m_rows) m_rows->removeAllObjects();
}

// Empties and refills the same array, so a result returned earlier changes with it.
eng::Array* DBLookupState::lookupRows(const DBQuery& q) {
    clearRowList();
    return appendRows(q);
}

eng::Array* DBLookupState::appendRows(const DBQuery& q) {
    eng::Array* rows = rowList();
    // Every row's texts go into one block the row dictionaries share, their column names
    // once at its start; each row's leaves are made when a page first reads that row.
    auto* texts = new eng::TextBlock();
    std::string& t = texts->text;
    // Offsets are stored because t may move in memory while it grows. Columns key and name with
    // rows (1, ab) and (2, c) give the text "keyname1ab2c" and the ends 3, 7, 8, 10, 11, 12.
    std::vector<size_t> ends;  // where each name, then each row's values, end in t
    size_t columns = 0;
    const int count = DBLookup::run(global_pDB, q, [&](const DBRow& row) {
        if (ends.empty()) {
            columns = static_cast<size_t>(row.columnCount());
            for (size_t i = 0; i < columns; ++i) {
                t += row.name(static_cast<int>(i));
                ends.push_back(t.size());
            }
        }
        for (size_t i = 0; i < columns; ++i) {
            t += row.text(static_cast<int>(i));
            ends.push_back(t.size());
        }
    });
    // Views into t are taken only now that the run is over and the text no longer grows. The names
    // are shared by all rows, so the keys are filled once.
    std::vector<eng::Dictionary::Pending> members(columns);
    size_t at = 0;
    for (size_t i = 0; i < columns; ++i) {
        members[i].key = std::string_view(t.data() + at, ends[i] - at);
        at = ends[i];
    }
    // e and at run on across rows, starting just after the names. In the example above, row 0
    // starts at offset 7 with the end 8, which gives "1". With no rows, nothing is appended.
    for (size_t r = 0, e = columns; r < static_cast<size_t>(count); ++r) {
        for (size_t i = 0; i < columns; ++i, ++e) {
            members[i].value = nullptr;
            members[i].text = std::string_view(t.data() + at, ends[e] - at);
            at = ends[e];
        }
        auto* d = new eng::Dictionary();
        d->adoptMembers(members.data(), members.data() + members.size(), texts);
        rows->addObject(d);
        d->release();
    }
    // Gives up the creator's reference, so the block lives on with the dictionaries that share it.
    texts->release();
    return rows;
}

eng::Dictionary* DBLookupState::rowDictionary() {
    if (!m_dict) {
        m_dict = eng::Dictionary::create();
        m_dict->retain();
    }
    return m_dict;
}

void DBLookupState::clearRowDictionary() {
    if (m_dict) m_dict->removeAllObjects();
}

// Does not clear first: keys from earlier lookups remain unless a new row has the same column, and
// among several rows the last one wins. Call clearRowDictionary() before it for a fresh result.
eng::Dictionary* DBLookupState::lookupMerged(const DBQuery& q) {
    eng::Dictionary* d = rowDictionary();
    DBLookup::run(global_pDB, q, [d](const DBRow& row) {
        for (int i = 0; i < row.columnCount(); ++i) setText(d, row, i);
    });
    return d;
}

// Leaves the stored value, list and dictionary untouched.
int DBLookupState::forEachRow(const DBQuery& q, const DBLookup::RowStep& step) {
    return DBLookup::run(global_pDB, q, step);
}
