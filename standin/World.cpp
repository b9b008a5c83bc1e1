/*
 * Keeps the state of a game server in memory: static tables read from a SQLite file, accounts,
 * logins, clubs and chat. loadDatabase fills the static maps, and createClub later draws on them
 * to deal a new club its roster. An account comes first, openSession then gives it a login, and a
 * session check with a user key succeeds only once that account has a club. One plain mutex guards
 * the shared maps; methods ending in Locked expect the caller to hold it, and lookups hand out
 * copies that stay usable after it is released.
 */
#include "World.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <tuple>

#include <fcntl.h>
#include <unistd.h>

#include <sqlite3.h>

namespace standin {

namespace {

// Old logins are kept so that they can be answered "logged in elsewhere"; past this many
// entries the superseded ones are dropped (they then read as unknown).
constexpr std::size_t kMaxSessions = 10000;

}  // namespace

// Fills a buffer from the kernel's random source and writes each byte as two hex digits, so 16
// bytes give a text of 32 characters. Throws std::runtime_error when the source cannot be opened
// or read, so no caller goes on with a partly filled key.
std::string randomHex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error(std::string("/dev/urandom: ") + std::strerror(errno));
    std::size_t got = 0;
    while (got < bytes) {
        ssize_t n = ::read(fd, &raw[got], bytes - got);
        // A signal may interrupt the read before any byte arrives; that is no failure, so the same
        // read is tried again.
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as a failure too: got would not advance and the loop would never end.
        if (n <= 0) {
            ::close(fd);
            throw std::runtime_error("/dev/urandom: short read");
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes * 2);
    // The bytes must be unsigned: a negative char shifted right would index before the start of
    // digits. The byte 0xAF becomes "af".
    for (unsigned char c : raw) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx), which is one per code
// point. "官方" takes six bytes and counts as 2. The text is not checked for being well formed.
std::size_t utf8Length(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

World::World(bool echoLog) : log_("world", echoLog) {}

// ---------------------------------------------------------------------------------------------
// Static data

namespace {

// Closes the database on each way out of loadDatabase. SQLite can hand back a handle even when
// opening fails, and that one needs closing as well. Statements have to be finalized before this
// runs, or sqlite3_close refuses to close.
struct Db {
    sqlite3* handle = nullptr;
    ~Db() {
        if (handle) sqlite3_close(handle);
    }
};

// 1: the table is there, 0: it is not, -1: the file could not be read as a database.
int tableState(sqlite3* db, const char* table) {
    // SQLite reads the file's header and schema only when it first needs them, so a file that is
    // no database usually opens without error and fails at this prepare.
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", -1,
                           &stmt, nullptr) != SQLITE_OK)
        return -1;
    // SQLITE_STATIC makes no copy of the name, which is fine here because the statement is
    // finalized before the function returns.
    sqlite3_bind_text(stmt, 1, table, -1, SQLITE_STATIC);
    int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    return rc == SQLITE_ROW ? 1 : rc == SQLITE_DONE ? 0 : -1;
}

// Copies the text out, since SQLite's pointer is good only until the next step or finalize. A NULL
// column reads as "", which leadingInt then turns into 0.
std::string columnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

std::set<std::string> columnsOf(sqlite3* db, const std::string& table) {
    std::set<std::string> columns;
    sqlite3_stmt* stmt = nullptr;
    std::string sql = "PRAGMA table_info([" + table + "])";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return columns;
    while (sqlite3_step(stmt) == SQLITE_ROW) columns.insert(columnText(stmt, 1));
    sqlite3_finalize(stmt);
    return columns;
}

using Row = std::map<std::string, std::string>;

// Every row of a table as column name to text. Required columns must all be there; an optional
// column that is missing reads as "". The log says what was missing; rows are read only when
// the table is readable.
void readTable(sqlite3* db, LogBook& log, const std::string& table,
               const std::vector<std::string>& required, const std::vector<std::string>& optional,
               const std::string& what, const std::function<void(const Row&)>& take) {
    // A missing table and an unreadable one are treated alike: one log entry, no rows, and the
    // caller's container stays empty.
    int state = tableState(db, table.c_str());
    if (state <= 0) {
        log.add("game database: no table " + table + "; no " + what + " loaded");
        return;
    }
    std::set<std::string> present = columnsOf(db, table);
    std::vector<std::string> columns;
    for (const std::string& c : required) {
        if (!present.count(c)) {
            log.add("game database: " + table + " unreadable: no column " + c);
            return;
        }
        columns.push_back(c);
    }
    // Only optional columns that exist go into the query, because naming an absent one would make
    // the whole statement fail.
    for (const std::string& c : optional)
        if (present.count(c)) columns.push_back(c);
    // Brackets, not double quotes: a double-quoted name that matches no column would be read
    // as a string literal, and a missing column would go unnoticed.
    std::string sql = "SELECT ";
    // Builds, for example, SELECT [key], [p_type] FROM [zq_prop]. The order of columns is also the
    // order of the result fields, which the row loop below relies on.
    for (std::size_t i = 0; i < columns.size(); ++i) sql += (i ? ", [" : "[") + columns[i] + "]";
    sql += " FROM [" + table + "]";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        log.add("game database: " + table + " unreadable: " + sqlite3_errmsg(db));
        return;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        Row row;
        // Presetting the optional names means row.at() finds each listed column, even one the
        // table lacks.
        for (const std::string& c : optional) row[c] = "";
        for (std::size_t i = 0; i < columns.size(); ++i) row[columns[i]] = columnText(stmt, static_cast<int>(i));
        take(row);
    }
    // Rows handed over before the error stay with the caller, so a table can end up partly loaded
    // with only this log entry to tell.
    if (rc != SQLITE_DONE)
        log.add("game database: reading " + table + " stopped: " + sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
}

// The leading decimal integer of a text, 0 when there is none.
int leadingInt(const std::string& text) {
    char* end = nullptr;
    long n = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str()) return 0;
    // Limits the value before it is narrowed to int; strtol itself stops at the ends of long, so a
    // longer number ends here too. "12abc" gives 12 and "99999999999" gives 1000000000.
    if (n > 1000000000L) return 1000000000;
    if (n < -1000000000L) return -1000000000;
    return static_cast<int>(n);
}

// Empty parts are dropped, so "C//PF/" gives C and PF, and an empty text gives no parts at all. A
// part's index is therefore not its field number when fields are blank.
std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == separator) {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// The order fixes which slot of Player::ratings each column fills. Reordering the names leaves the
// sum in playerPowerLocked unchanged but moves the single ratings.
const char* const kRatingColumns[8] = {"p_defencapability", "p_peihe",     "p_wending",  "p_sudu",
                                       "p_toulan",          "p_qiangduan", "p_chuanqiu", "p_tantiao"};

}  // namespace

// Reads all tables into local containers and swaps them in at the end, so a failed load leaves the
// earlier data as it was. It returns false only when the file cannot be opened or read as a
// database; a missing table or column is logged and the load goes on.
bool World::loadDatabase(const std::string& path) {
    Db db;
    // Read-only mode also keeps SQLite from creating an empty database when the path does not
    // exist.
    if (sqlite3_open_v2(path.c_str(), &db.handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        log_.add("cannot open the game database " + path + ": " +
                 (db.handle ? sqlite3_errmsg(db.handle) : "out of memory"));
        return false;
    }
    // Only -1 stops the load. An absent table gives 0 and is left to readTable, which logs it and
    // goes on.
    if (tableState(db.handle, "zq_basketballer") < 0) {
        log_.add("cannot read the game database " + path + ": " + sqlite3_errmsg(db.handle));
        return false;
    }

    std::map<std::string, Player> players;
    std::vector<std::string> playerOptional = {"p_suggestlocation", "p_basepay", "p_xhtl", "p_zztl"};
    // The ratings are optional columns, so a table without one of them still loads and that rating
    // becomes 0.
    for (const char* c : kRatingColumns) playerOptional.push_back(c);
    readTable(db.handle, log_, "zq_basketballer", {"key", "p_cname", "p_quality_No."}, playerOptional,
              "players", [&](const Row& row) {
                  Player p;
                  p.key = row.at("key");
                  p.name = row.at("p_cname");
                  p.quality = leadingInt(row.at("p_quality_No."));
                  // "C/PF" becomes the two entries C and PF. The first is the one
                  // startingRosterLocked uses to place the player.
                  p.positions = splitAt(row.at("p_suggestlocation"), '/');
                  p.basePay = leadingInt(row.at("p_basepay"));
                  for (std::size_t i = 0; i < 8; ++i) p.ratings[i] = leadingInt(row.at(kRatingColumns[i]));
                  p.drain = leadingInt(row.at("p_xhtl"));
                  p.recovery = leadingInt(row.at("p_zztl"));
                  // std::move is only a cast, so p.key is still intact when it picks the map
                  // entry; the assignment empties p afterwards. A later row with the same key
                  // replaces the earlier one.
                  if (!p.key.empty()) players[p.key] = std::move(p);
              });

    std::map<std::string, Card> cards;
    readTable(db.handle, log_, "zq_prop", {"key", "p_type"},
              {"p_name", "p_level", "p_baller_quality", "p_baller_no", "p_baller_experience", "p_use_string", "p_price"},
              "cards", [&](const Row& row) {
                  Card c;
                  c.key = row.at("key");
                  c.name = row.at("p_name");
                  c.type = leadingInt(row.at("p_type"));
                  c.colour = leadingInt(row.at("p_level"));
                  c.stars = leadingInt(row.at("p_baller_quality"));
                  c.quality = leadingInt(row.at("p_baller_no"));
                  c.experience = leadingInt(row.at("p_baller_experience"));
                  c.price = leadingInt(row.at("p_price"));
                  // The link from a card to its player: startingRosterLocked looks this text up in
                  // players_ and passes over cards that match nobody.
                  c.playerKey = row.at("p_use_string");
                  if (!c.key.empty()) cards[c.key] = std::move(c);
              });

    std::map<std::string, NpcClub> npcs;
    readTable(db.handle, log_, "zq_npc", {"key", "npc_name"}, {"npc_level", "npc_badge", "npc_needtili", "npc_quality", "npc_room_key", "npc_roomno"},
              "NPC clubs", [&](const Row& row) {
        NpcClub n;
        n.key = row.at("key");
        n.name = row.at("npc_name");
        n.level = leadingInt(row.at("npc_level"));
        n.badge = row.at("npc_badge");
        n.staminaCost = leadingInt(row.at("npc_needtili"));
        for (const std::string& q : splitAt(row.at("npc_quality"), '|')) n.qualities.push_back(leadingInt(q));
        n.roomKey = row.at("npc_room_key");
        n.roomNo = leadingInt(row.at("npc_roomno"));
        // Stored by name rather than by key, because createClub and npcNamed search by name. Of
        // two rows with the same name the later one stays.
        if (!n.name.empty()) npcs[n.name] = std::move(n);
    });

    std::map<std::string, Tactic> tactics;
    readTable(db.handle, log_, "zq_tactics", {"key"}, {"t_tacticsname", "t_add_zdl", "t_addcoefficient"}, "tactics",
              [&](const Row& row) {
                  Tactic t;
                  t.key = row.at("key");
                  t.name = row.at("t_tacticsname");
                  t.addZdl = leadingInt(row.at("t_add_zdl"));
                  t.addCoefficient = leadingInt(row.at("t_addcoefficient"));
                  if (!t.key.empty()) tactics[t.key] = std::move(t);
              });

    std::map<std::string, ItemKind> items;
    readTable(db.handle, log_, "zq_items", {"key"}, {"i_body_type", "i_sale_much", "i_add_zdl", "i_self_level"}, "items",
              [&](const Row& row) {
                  ItemKind k;
                  k.bodyType = leadingInt(row.at("i_body_type"));
                  k.salePrice = leadingInt(row.at("i_sale_much"));
                  k.addZdl = leadingInt(row.at("i_add_zdl"));
                  k.quality = leadingInt(row.at("i_self_level"));
                  // The key is not copied into the ItemKind; it lives only as the key of the map.
                  if (!row.at("key").empty()) items[row.at("key")] = k;
              });

    std::map<int, int> levelNeeds;
    readTable(db.handle, log_, "zq_level", {"level", "need_experience"}, {}, "club levels", [&](const Row& row) {
        const int level = leadingInt(row.at("level")), need = leadingInt(row.at("need_experience"));
        // leadingInt gives 0 for text that is not a number, so this test also drops unreadable
        // rows, not just zero or negative levels.
        if (level > 0 && need > 0) levelNeeds[level] = need;
    });

    std::map<int, int> playerLevelNeeds;
    readTable(db.handle, log_, "playerlevel", {"level", "need_experience"}, {}, "player levels", [&](const Row& row) {
        const int level = leadingInt(row.at("level")), need = leadingInt(row.at("need_experience"));
        if (level > 0 && need > 0) playerLevelNeeds[level] = need;
    });

    std::vector<MissionRow> missions;
    readTable(db.handle, log_, "zq_missions", {"key"}, {"m_content"}, "missions", [&](const Row& row) {
        // Kept in a vector, in the order the query returns them; unlike in the maps above, rows
        // with equal keys all stay.
        if (!row.at("key").empty()) missions.push_back({row.at("key"), row.at("m_content")});
    });

    // Built before the containers are moved from, since their sizes could not be relied on
    // afterwards.
    std::string summary = "game database " + path + ": " + std::to_string(players.size()) + " players, " +
                          std::to_string(cards.size()) + " cards, " + std::to_string(npcs.size()) + " NPC clubs, " +
                          std::to_string(tactics.size()) + " tactics";
    {
        // One lock covers all the moves, so no reader sees new players beside old cards. The gift
        // codes are seeded under the same lock, after the tables are in place.
        std::lock_guard<std::mutex> lock(mutex_);
        players_ = std::move(players);
        cards_ = std::move(cards);
        npcs_ = std::move(npcs);
        tactics_ = std::move(tactics);
        items_ = std::move(items);
        levelNeeds_ = std::move(levelNeeds);
        playerLevelNeeds_ = std::move(playerLevelNeeds);
        missions_ = std::move(missions);
        seedGiftCodesLocked();
    }
    log_.add(summary);
    return true;
}

std::size_t World::playerCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return players_.size();
}

// Returns a copy, so the caller may keep using it after the lock is gone or after another load
// replaces the map.
std::optional<World::Player> World::player(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = players_.find(key);
    if (it == players_.end()) return std::nullopt;
    return it->second;
}

std::size_t World::cardCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return cards_.size();
}

std::optional<World::Card> World::card(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = cards_.find(key);
    if (it == cards_.end()) return std::nullopt;
    return it->second;
}

std::size_t World::npcCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return npcs_.size();
}

std::optional<World::NpcClub> World::npcNamed(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = npcs_.find(name);
    if (it == npcs_.end()) return std::nullopt;
    return it->second;
}

// The map is ordered by name, so this walks through it. If several clubs share a key, the one
// whose name sorts first is returned.
std::optional<World::NpcClub> World::npcByKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& entry : npcs_)
        if (entry.second.key == key) return entry.second;
    return std::nullopt;
}

std::vector<World::Player> World::playersOfQuality(int quality) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Player> out;
    for (const auto& entry : players_)
        if (entry.second.quality == quality) out.push_back(entry.second);
    return out;
}

// Per court position, how strongly each rating grows per level, in the growth order: defence,
// shooting, teamwork, steals, stability, passing, speed, jumping. A star multiplies it.
std::array<std::string, 5> World::Tuning::defaultGrowth() {
    struct Weights {
        const char* position;
        int w[8];
    };
    static const Weights kWeights[] = {
        {"C", {3, 1, 1, 1, 2, 1, 1, 3}},  {"PF", {3, 2, 1, 1, 2, 1, 1, 2}}, {"PG", {1, 2, 2, 2, 1, 3, 3, 1}},
        {"SF", {2, 2, 2, 2, 2, 1, 2, 2}}, {"SG", {1, 3, 1, 2, 1, 2, 3, 1}},
    };
    std::array<std::string, 5> growth;
    // Entry 0 is for one star and entry 4 for five. For two stars the text starts
    // "C,6,2,2,2,4,2,2,6|PF,6,4", each weight being doubled.
    for (int stars = 1; stars <= 5; ++stars) {
        std::string& text = growth[stars - 1];
        for (const Weights& entry : kWeights) {
            if (!text.empty()) text += '|';
            text += entry.position;
            for (int w : entry.w) text += "," + std::to_string(w * stars);
        }
    }
    return growth;
}

World::Tuning World::tuning() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tuning_;
}

void World::setTuning(Tuning tuning) {
    std::lock_guard<std::mutex> lock(mutex_);
    tuning_ = std::move(tuning);
}

// ---------------------------------------------------------------------------------------------
// Accounts

bool World::isValidAccountName(const std::string& name) {
    // Accepts ASCII letters, digits, '_', '@' and '.', using plain ranges so that the result does
    // not depend on the locale.
    if (name.empty()) return false;
    for (unsigned char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '@' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// Looser than isValidAccountName: spaces and UTF-8 text pass, and only control characters are
// refused. The limit is in bytes, not characters. With a signed char the bytes of non-ASCII
// letters would be negative and fail the test below 0x20.
bool World::isValidChannelName(const std::string& name) {
    if (name.empty() || name.size() > kMaxChannelNameBytes) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

// Needs mutex_ held and the name already checked by the caller. It writes both maps together, name
// to id and id to account, because account(name) follows one into the other. A duplicate uses up
// no id and leaves *id untouched.
World::RegisterResult World::addAccountLocked(const std::string& name, const std::string& digest,
                                              const std::string& channel, int* id) {
    if (accountByName_.count(name)) return RegisterResult::Duplicate;
    Account a;
    a.id = nextAccountId_++;
    a.name = name;
    a.passwordDigest = digest;
    a.channel = channel;
    accountByName_[name] = a.id;
    accounts_[a.id] = a;
    if (id) *id = a.id;
    return RegisterResult::Ok;
}

World::RegisterResult World::registerAccount(const std::string& name, const std::string& digest,
                                             const std::string& channel, int* id) {
    if (!isValidAccountName(name)) return RegisterResult::BadName;
    std::lock_guard<std::mutex> lock(mutex_);
    return addAccountLocked(name, digest, channel, id);
}

World::RegisterResult World::registerChannelAccount(const std::string& name, const std::string& digest,
                                                    const std::string& channel, int* id) {
    // Only the name rule differs from registerAccount. Both kinds share the same maps, so a name
    // taken by one is a Duplicate for the other.
    if (!isValidChannelName(name)) return RegisterResult::BadName;
    std::lock_guard<std::mutex> lock(mutex_);
    return addAccountLocked(name, digest, channel, id);
}

std::optional<World::Account> World::account(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = accountByName_.find(name);
    if (it == accountByName_.end()) return std::nullopt;
    // at() relies on addAccountLocked having entered the id in both maps.
    return accounts_.at(it->second);
}

std::optional<World::Account> World::account(int id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = accounts_.find(id);
    if (it == accounts_.end()) return std::nullopt;
    return it->second;
}

std::optional<World::Account> World::authenticate(const std::string& name,
                                                  const std::string& digest) const {
    // account() takes the lock itself, so none is held here. An unknown name and a wrong digest
    // give the same empty result.
    auto a = account(name);
    if (!a || a->passwordDigest != digest) return std::nullopt;
    return a;
}

// ---------------------------------------------------------------------------------------------
// Sessions

std::optional<World::Login> World::openSession(int accountId) {
    // Makes the new login the account's only valid one. The random texts are drawn before the lock
    // is taken, so other threads do not wait for the device.
    Login login;
    login.accountId = accountId;
    login.sin = randomHex(16);
    login.ln = randomHex(16);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!accounts_.count(accountId)) return std::nullopt;
    // Older logins are marked rather than erased, which lets loginStateLocked answer Superseded
    // instead of Unknown. This must come before the new entry is added, or that one would be
    // marked as well.
    for (auto& [sin, entry] : sessions_)
        if (entry.accountId == accountId) entry.superseded = true;
    // Only superseded entries go, including those marked just above. Valid logins stay, so the map
    // may still be at or over the limit afterwards. erase returns the next iterator, which keeps
    // the walk valid.
    if (sessions_.size() >= kMaxSessions)
        for (auto it = sessions_.begin(); it != sessions_.end();)
            it = it->second.superseded ? sessions_.erase(it) : std::next(it);
    sessions_[login.sin] = SessionEntry{accountId, login.ln, false};
    // An account that has no club yet has nothing to stamp. A clock that has been set takes the
    // place of the system time.
    if (auto club = clubs_.find(accountId); club != clubs_.end())
        club->second.onlineSince = clock_ ? clock_() : static_cast<long long>(std::time(nullptr));
    return login;
}

// Needs mutex_ held. Both texts must match the same entry. *accountId is written for a superseded
// login too, and is left alone when the answer is Unknown.
World::SessionState World::loginStateLocked(const std::string& sin, const std::string& ln,
                                            int* accountId) const {
    if (sin.empty() || ln.empty()) return SessionState::Unknown;
    auto it = sessions_.find(sin);
    if (it == sessions_.end() || it->second.ln != ln) return SessionState::Unknown;
    if (accountId) *accountId = it->second.accountId;
    return it->second.superseded ? SessionState::Superseded : SessionState::Valid;
}

World::SessionState World::loginState(const std::string& sin, const std::string& ln) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return loginStateLocked(sin, ln, nullptr);
}

bool World::checkLogin(const std::string& sin, const std::string& ln) const {
    return loginState(sin, ln) == SessionState::Valid;
}

// Besides the login, uk must be the user key of the club owned by that login's account, so an
// account without a club always reads as Unknown. A superseded login is reported as such only when
// the key fits.
World::SessionState World::sessionState(const std::string& uk, const std::string& sin,
                                        const std::string& ln) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int accountId = 0;
    SessionState state = loginStateLocked(sin, ln, &accountId);
    if (state == SessionState::Unknown || uk.empty()) return SessionState::Unknown;
    auto club = clubs_.find(accountId);
    if (club == clubs_.end() || club->second.userKey != uk) return SessionState::Unknown;
    return state;
}

bool World::checkSession(const std::string& uk, const std::string& sin, const std::string& ln) const {
    return sessionState(uk, sin, ln) == SessionState::Valid;
}

std::optional<World::Account> World::accountOfLogin(const std::string& sin, const std::string& ln) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int accountId = 0;
    if (loginStateLocked(sin, ln, &accountId) != SessionState::Valid) return std::nullopt;
    // Relies on openSession, which creates logins only for accounts that exist.
    return accounts_.at(accountId);
}

// After this an old login reads as Unknown, not Superseded. Accounts and clubs are not touched.
void World::forgetSessions() {
    std::lock_guard<std::mutex> lock(mutex_);
    sessions_.clear();
}

// ---------------------------------------------------------------------------------------------
// Clubs

namespace {

// Words a club name may not contain (compared as bytes, ASCII letters without case).
const char* const kBannedWords[] = {"管理员", "客服", "官方", "系统", "admin", "操你", "fuck"};

// Changes only the bytes A to Z, so the bytes of UTF-8 characters stay as they are and the Chinese
// words still match.
std::string asciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// True for an empty text as well, since all_of holds for an empty range; createClub relies on that
// for NameEmpty.
bool blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// The index here is the slot in the starting roster, and clubPower counts the first kStarters
// entries as the players on court.
const char* const kCourtOrder[World::Club::kStarters] = {"C", "PF", "PG", "SF", "SG"};

}  // namespace

// Accepts "team_" plus a number from 1 to kBadges plus ".png". The size test demands at least one
// character between the two, which keeps substr's length and number[0] valid below.
bool World::isValidBadge(const std::string& logo) {
    const std::string prefix = "team_", suffix = ".png";
    if (logo.size() <= prefix.size() + suffix.size() || logo.compare(0, prefix.size(), prefix) != 0 ||
        logo.compare(logo.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    std::string number = logo.substr(prefix.size(), logo.size() - prefix.size() - suffix.size());
    // Refusing a leading zero leaves one spelling per badge: "team_7.png" passes and "team_07.png"
    // does not. Two digits at most also keep atoi within range.
    if (number.size() > 2 || number[0] == '0' || number.find_first_not_of("0123456789") != std::string::npos)
        return false;
    int n = std::atoi(number.c_str());
    return n >= 1 && n <= kBadges;
}

// Control characters count as banned too. The words are searched for anywhere in the name, so
// "Administrator" is refused because it contains "admin".
bool World::isBannedName(const std::string& name) {
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return true;
    const std::string lower = asciiLower(name);
    for (const char* word : kBannedWords)
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

// The starting roster: the cheapest player cards (fewest stars, then lowest grade), one for
// each court position by the player's usual position, then two more for the bench. Without
// cards the players themselves are dealt, their stars taken from their grade.
std::vector<World::RosterPlayer> World::startingRosterLocked() const {
    struct Candidate {
        int stars, quality;
        std::string cardKey, playerKey, position;
    };
    std::vector<Candidate> candidates;
    for (const auto& [key, c] : cards_) {
        if (c.type != 1) continue;
        auto p = players_.find(c.playerKey);
        if (p == players_.end()) continue;
        // The stars come from the card, held to 1 to 5, but the grade comes from the player. A
        // player with no listed position gets "" and can only be used to fill a gap or the bench.
        candidates.push_back({std::clamp(c.stars, 1, 5), p->second.quality, key, p->first,
                              p->second.positions.empty() ? "" : p->second.positions[0]});
    }
    // Three grades make one star: grades 1 to 3 give 1, 4 to 6 give 2, and 13 or more give 5. A
    // grade of 0 still gives 1. The empty card key marks a player dealt without a card.
    if (candidates.empty())
        for (const auto& [key, p] : players_)
            candidates.push_back({std::clamp((p.quality - 1) / 3 + 1, 1, 5), p.quality, "", key,
                                  p.positions.empty() ? "" : p.positions[0]});
    // The two keys at the end break ties, so the same data gives the same roster every time
    // although std::sort is not stable.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return std::tie(a.stars, a.quality, a.cardKey, a.playerKey) <
               std::tie(b.stars, b.quality, b.cardKey, b.playerKey);
    });

    // Tracks players, not cards: several cards may name the same player, and he may join the
    // roster only once.
    std::set<std::string> used;
    auto take = [&](const Candidate& c) {
        used.insert(c.playerKey);
        RosterPlayer r;
        r.cardKey = c.cardKey;
        r.playerKey = c.playerKey;
        r.stars = c.stars;
        return r;
    };
    // The empty optional marks a slot still open, so all positions are matched before any gap is
    // filled. Filling at once could use up a player whom a later slot needs.
    std::vector<std::optional<RosterPlayer>> starters(Club::kStarters);
    for (std::size_t slot = 0; slot < Club::kStarters; ++slot)
        for (const Candidate& c : candidates)
            if (c.position == kCourtOrder[slot] && !used.count(c.playerKey)) {
                // The candidates are sorted, so the first match is the cheapest one for this
                // position.
                starters[slot] = take(c);
                break;
            }
    // A position nobody plays is filled by whoever is left.
    for (auto& s : starters)
        if (!s)
            for (const Candidate& c : candidates)
                if (!used.count(c.playerKey)) {
                    s = take(c);
                    break;
                }
    // A slot is still empty only when there are fewer different players than starters; it is then
    // skipped and the roster is shorter.
    std::vector<RosterPlayer> roster;
    for (auto& s : starters)
        if (s) roster.push_back(*s);
    const std::size_t bench = 2;
    // The walk starts again at the cheapest and stops at kStarters plus two. With too few players
    // the bench stays smaller, which is no error.
    for (const Candidate& c : candidates) {
        if (roster.size() >= Club::kStarters + bench) break;
        if (!used.count(c.playerKey)) roster.push_back(take(c));
    }
    return roster;
}

// The order of the tests decides which result a caller sees when several apply: a blank name reads
// as NameEmpty before the badge is looked at. Nothing is stored until all have passed.
World::ClubResult World::createClub(int accountId, const std::string& name, const std::string& logo) {
    std::string key = randomHex(8);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!accounts_.count(accountId)) return ClubResult::NoAccount;
    if (clubs_.count(accountId)) return ClubResult::AlreadyHasClub;
    if (blank(name)) return ClubResult::NameEmpty;
    if (utf8Length(name) > kMaxClubNameChars) return ClubResult::NameTooLong;
    if (isBannedName(name)) return ClubResult::NameBanned;
    if (!isValidBadge(logo)) return ClubResult::BadBadge;
    // NPC clubs and player clubs share one set of names, compared byte for byte, so names
    // differing only in case are different.
    if (npcs_.count(name)) return ClubResult::NameTaken;
    for (const auto& [id, club] : clubs_)
        if (club.name == name) return ClubResult::NameTaken;
    // The club is completed as a local and then moved into the map. The three dealing helpers read
    // or fill it under the lock already held.
    Club club;
    club.accountId = accountId;
    club.userKey = key;
    club.name = name;
    club.logo = logo;
    club.roster = startingRosterLocked();
    dealStartingBagLocked(club);
    dealStartingEquipmentLocked(club);
    clubs_[accountId] = std::move(club);
    return ClubResult::Ok;
}

std::optional<World::Club> World::clubOf(int accountId) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return std::nullopt;
    return it->second;
}

// Runs change on the stored club itself while mutex_ is held. The callback must not call a World
// method that takes the lock, or the thread would wait for itself, and it must not keep the
// reference after it returns.
bool World::editClub(int accountId, const std::function<void(Club&)>& change) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return false;
    change(it->second);
    return true;
}

// Ids rise by one per line and are not reused when old lines are dropped, so readers can use the
// last id they saw as a bookmark.
int World::postChat(const std::string& senderKey, const std::string& senderName, const std::string& text,
                    int type) {
    std::lock_guard<std::mutex> lock(mutex_);
    ChatLine line;
    line.id = ++lastChatId_;
    line.senderKey = senderKey;
    line.senderName = senderName;
    line.text = text;
    line.type = type;
    chat_.push_back(std::move(line));
    // Drops the oldest lines from the front so that at most kChatKept remain.
    if (chat_.size() > kChatKept) chat_.erase(chat_.begin(), chat_.begin() + (chat_.size() - kChatKept));
    return lastChatId_;
}

// Gives an account the lines posted since its last call. The mark starts at 0 for an account not
// seen before, so its first call considers every line still kept.
std::vector<World::ChatLine> World::takeUndeliveredChat(int accountId) {
    std::lock_guard<std::mutex> lock(mutex_);
    int& handed = chatHanded_[accountId];
    std::vector<ChatLine> out;
    for (const auto& line : chat_)
        if (line.id > handed) out.push_back(line);
    // Keeps the newest lines when there are too many. The mark below still moves to the last id,
    // so the lines cut here are not delivered by a later call.
    if (out.size() > kChatPerReply) out.erase(out.begin(), out.end() - kChatPerReply);
    handed = lastChatId_;
    return out;
}

// Here the caller says where to start, so lines already delivered can be fetched again with a
// lower cursor.
std::vector<World::ChatLine> World::chatAfter(int accountId, int cursor) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<ChatLine> out;
    for (const auto& line : chat_)
        if (line.id > cursor) out.push_back(line);
    if (out.size() > kChatPerReply) out.erase(out.begin(), out.end() - kChatPerReply);
    int& handed = chatHanded_[accountId];
    // Moves the account's mark forward, never back, so takeUndeliveredChat does not repeat what
    // was returned here.
    handed = std::max(handed, lastChatId_);
    return out;
}

int World::lastChatId() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastChatId_;
}

// The answer may be out of date once the lock is released, so createClub makes the same test again
// under its own lock.
bool World::clubNameTaken(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (npcs_.count(name)) return true;
    for (const auto& [id, club] : clubs_)
        if (club.name == name) return true;
    return false;
}

// Sets a club to a fixed advanced state, raising the roster it already has to level 10 as well. It
// takes no lock and changes only the club passed in, so it can run inside editClub.
void World::establish(Club& club) {
    club.level = 10;
    club.experience = 1200;
    club.gold = 1000;
    club.silver = 100000;
    club.vipLevel = 1;
    club.tutorialStep = 8;
    club.benchSeats = 5;
    club.lockedSeats = 2;
    club.sevenDayGift = false;
    for (RosterPlayer& p : club.roster) p.level = 10;
}

// ---------------------------------------------------------------------------------------------
// Derived numbers

int World::playerPowerLocked(const RosterPlayer& player) const {
    // mutex_ must be held, since both players_ and tuning_ are read. A player not in the table
    // counts as 0, without the base or level part.
    auto p = players_.find(player.playerKey);
    if (p == players_.end()) return 0;
    int ratings = 0;
    for (int r : p->second.ratings) ratings += r;
    // The level's power is the one the level-up page adds: base + (L / 10 + per level) * L * 2.
    const int level = player.level;
    // level / 10 is an integer division. At level 25 with powerPerLevel 3 the level part is (2 +
    // 3) * 25 * 2 = 250.
    return ratings + tuning_.powerBase + (level / 10 + tuning_.powerPerLevel) * level * 2;
}

int World::playerPower(const RosterPlayer& player) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return playerPowerLocked(player);
}

// Adds up the starters only. It takes the lock once and calls the Locked helper, because
// playerPower would lock the same mutex again and hang.
int World::clubPower(const Club& club) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int power = 0;
    for (std::size_t i = 0; i < club.roster.size() && i < Club::kStarters; ++i)
        power += playerPowerLocked(club.roster[i]);
    return power;
}

// Unlike clubPower, this counts the bench too. A player missing from the table adds nothing.
int World::clubSalary(const Club& club) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int salary = 0;
    for (const RosterPlayer& r : club.roster) {
        auto p = players_.find(r.playerKey);
        if (p != players_.end()) salary += p->second.basePay;
    }
    return salary;
}

int World::salaryCap(const Club& club) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Level 1 gets just the base; level 10 gets the base plus nine steps.
    return tuning_.salaryCapBase + tuning_.salaryCapPerLevel * (club.level - 1);
}

}  // namespace standin
