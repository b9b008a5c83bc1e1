#include "World.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include <sqlite3.h>

namespace standin {

namespace {

// Old logins are kept so that they can be answered "logged in elsewhere"; past this many
// entries the superseded ones are dropped (they then read as unknown).
constexpr std::size_t kMaxSessions = 10000;

}  // namespace

std::string randomHex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error(std::string("/dev/urandom: ") + std::strerror(errno));
    std::size_t got = 0;
    while (got < bytes) {
        ssize_t n = ::read(fd, &raw[got], bytes - got);
        if (n < 0 && errno == EINTR) continue;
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
    for (unsigned char c : raw) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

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

struct Db {
    sqlite3* handle = nullptr;
    ~Db() {
        if (handle) sqlite3_close(handle);
    }
};

// 1: the table is there, 0: it is not, -1: the file could not be read as a database.
int tableState(sqlite3* db, const char* table) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", -1,
                           &stmt, nullptr) != SQLITE_OK)
        return -1;
    sqlite3_bind_text(stmt, 1, table, -1, SQLITE_STATIC);
    int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    return rc == SQLITE_ROW ? 1 : rc == SQLITE_DONE ? 0 : -1;
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

bool World::loadDatabase(const std::string& path) {
    Db db;
    if (sqlite3_open_v2(path.c_str(), &db.handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        log_.add("cannot open the game database " + path + ": " +
                 (db.handle ? sqlite3_errmsg(db.handle) : "out of memory"));
        return false;
    }

    std::map<std::string, Player> players;
    int playersTable = tableState(db.handle, "zq_basketballer");
    if (playersTable < 0) {
        log_.add("cannot read the game database " + path + ": " + sqlite3_errmsg(db.handle));
        return false;
    }
    if (playersTable == 0) {
        log_.add("game database " + path + ": no table zq_basketballer; no players loaded");
    } else {
        sqlite3_stmt* stmt = nullptr;
        // Brackets, not double quotes: a double-quoted name that matches no column would be
        // read as a string literal, and a missing column would go unnoticed.
        const char* sql = "SELECT [key], [p_cname], [p_quality_No.] FROM zq_basketballer";
        if (sqlite3_prepare_v2(db.handle, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            log_.add(std::string("game database: zq_basketballer unreadable: ") +
                     sqlite3_errmsg(db.handle));
        } else {
            int rc;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                Player p;
                p.key = columnText(stmt, 0);
                p.name = columnText(stmt, 1);
                p.quality = sqlite3_column_int(stmt, 2);
                if (!p.key.empty()) players[p.key] = std::move(p);
            }
            if (rc != SQLITE_DONE)
                log_.add(std::string("game database: reading zq_basketballer stopped: ") +
                         sqlite3_errmsg(db.handle));
            sqlite3_finalize(stmt);
        }
    }

    std::size_t count = players.size();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        players_ = std::move(players);
    }
    log_.add("game database " + path + ": " + std::to_string(count) + " players");
    return true;
}

std::size_t World::playerCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return players_.size();
}

std::optional<World::Player> World::player(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = players_.find(key);
    if (it == players_.end()) return std::nullopt;
    return it->second;
}

// ---------------------------------------------------------------------------------------------
// Accounts

bool World::isValidAccountName(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '@' || c == '.';
        if (!ok) return false;
    }
    return true;
}

World::RegisterResult World::registerAccount(const std::string& name, const std::string& digest,
                                             const std::string& channel, int* id) {
    if (!isValidAccountName(name)) return RegisterResult::BadName;
    std::lock_guard<std::mutex> lock(mutex_);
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

std::optional<World::Account> World::account(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = accountByName_.find(name);
    if (it == accountByName_.end()) return std::nullopt;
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
    auto a = account(name);
    if (!a || a->passwordDigest != digest) return std::nullopt;
    return a;
}

// ---------------------------------------------------------------------------------------------
// Sessions

std::optional<World::Login> World::openSession(int accountId) {
    Login login;
    login.accountId = accountId;
    login.sin = randomHex(16);
    login.ln = randomHex(16);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!accounts_.count(accountId)) return std::nullopt;
    for (auto& [sin, entry] : sessions_)
        if (entry.accountId == accountId) entry.superseded = true;
    if (sessions_.size() >= kMaxSessions)
        for (auto it = sessions_.begin(); it != sessions_.end();)
            it = it->second.superseded ? sessions_.erase(it) : std::next(it);
    sessions_[login.sin] = SessionEntry{accountId, login.ln, false};
    return login;
}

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
    return accounts_.at(accountId);
}

void World::forgetSessions() {
    std::lock_guard<std::mutex> lock(mutex_);
    sessions_.clear();
}

// ---------------------------------------------------------------------------------------------
// Clubs

World::ClubResult World::createClub(int accountId, const std::string& name, const std::string& logo) {
    if (name.empty()) return ClubResult::NameEmpty;
    if (utf8Length(name) > kMaxClubNameChars) return ClubResult::NameTooLong;
    std::string key = randomHex(8);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!accounts_.count(accountId)) return ClubResult::NoAccount;
    if (clubs_.count(accountId)) return ClubResult::AlreadyHasClub;
    for (const auto& [id, club] : clubs_)
        if (club.name == name) return ClubResult::NameTaken;
    Club club;
    club.accountId = accountId;
    club.userKey = key;
    club.name = name;
    club.logo = logo;
    clubs_[accountId] = std::move(club);
    return ClubResult::Ok;
}

std::optional<World::Club> World::clubOf(int accountId) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return std::nullopt;
    return it->second;
}

bool World::clubNameTaken(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [id, club] : clubs_)
        if (club.name == name) return true;
    return false;
}

}  // namespace standin
