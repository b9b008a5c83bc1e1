// The servers' side of the game: accounts, login sessions, clubs, and the static data read from
// the game database. Shared by the account and the game server; every method is thread-safe.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ServerKit.h"

namespace standin {

// n random bytes from /dev/urandom, as 2n lowercase hexadecimal digits.
std::string randomHex(std::size_t bytes);

class World {
public:
    struct Account {
        int id = 0;
        std::string name;
        std::string passwordDigest;  // exactly as the client sends it
        std::string channel;         // which door the account came in by
    };

    struct Club {
        int accountId = 0;
        std::string userKey;  // "uk": the club's key, handed out on entering the game
        std::string name;
        std::string logo;
    };

    struct Player {  // one row of the player catalogue
        std::string key;
        std::string name;
        int quality = 0;
    };

    struct Login {  // the values a login hands out
        int accountId = 0;
        std::string sin;
        std::string ln;
    };

    enum class SessionState {
        Valid,
        Unknown,     // never issued, mismatched, or forgotten by a restart
        Superseded,  // the account has logged in again since
    };

    enum class RegisterResult { Ok, Duplicate, BadName };
    enum class ClubResult { Ok, NoAccount, AlreadyHasClub, NameEmpty, NameTooLong, NameTaken };

    static constexpr std::size_t kMaxClubNameChars = 10;

    explicit World(bool echoLog = true);

    // Static data. Reads only what the servers use; a missing table or column is logged and
    // leaves that part empty. False when the file cannot be opened.
    bool loadDatabase(const std::string& path);
    std::size_t playerCount() const;
    std::optional<Player> player(const std::string& key) const;
    LogBook& log() { return log_; }

    // Accounts.
    static bool isValidAccountName(const std::string& name);
    RegisterResult registerAccount(const std::string& name, const std::string& digest,
                                   const std::string& channel, int* id = nullptr);
    std::optional<Account> account(const std::string& name) const;
    std::optional<Account> account(int id) const;
    // The account when the name is known and the digest matches exactly.
    std::optional<Account> authenticate(const std::string& name, const std::string& digest) const;

    // Sessions. A new login supersedes the account's earlier ones.
    std::optional<Login> openSession(int accountId);
    SessionState loginState(const std::string& sin, const std::string& ln) const;
    bool checkLogin(const std::string& sin, const std::string& ln) const;
    // Valid only when sin and ln are one live login and uk is the key of that account's club.
    SessionState sessionState(const std::string& uk, const std::string& sin, const std::string& ln) const;
    bool checkSession(const std::string& uk, const std::string& sin, const std::string& ln) const;
    std::optional<Account> accountOfLogin(const std::string& sin, const std::string& ln) const;
    // As after a server restart: every login is forgotten.
    void forgetSessions();

    // Clubs: one per account.
    ClubResult createClub(int accountId, const std::string& name, const std::string& logo);
    std::optional<Club> clubOf(int accountId) const;
    bool clubNameTaken(const std::string& name) const;

private:
    struct SessionEntry {
        int accountId = 0;
        std::string ln;
        bool superseded = false;
    };

    SessionState loginStateLocked(const std::string& sin, const std::string& ln,
                                  int* accountId) const;

    mutable std::mutex mutex_;
    LogBook log_;
    std::map<std::string, Player> players_;
    std::map<int, Account> accounts_;
    std::map<std::string, int> accountByName_;
    std::map<std::string, SessionEntry> sessions_;  // by "sin"
    std::map<int, Club> clubs_;                     // by account
    int nextAccountId_ = 1;
};

// Number of UTF-8 code points (what the client counts as characters).
std::size_t utf8Length(const std::string& text);

}  // namespace standin
