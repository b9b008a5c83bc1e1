// A raw-socket client of our own (not the game's), a temp folder and a fixture database for the
// stand-in server tests.
#pragma once

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "ServerKit.h"

namespace standin_test {

using standin::Json;
using standin::Millis;

// What the client saw of one exchange.
struct Seen {
    std::string data;
    bool connected = false;
    bool closed = false;    // orderly end of stream
    bool reset = false;     // the connection was reset
    bool timedOut = false;  // our own time-out ran out with the connection still open
};

class RawClient {
public:
    RawClient() = default;
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;
    ~RawClient() { close(); }

    bool connect(std::uint16_t port) {
        close();
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return false;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }

    bool send(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    void shutdownWrite() { ::shutdown(fd_, SHUT_WR); }

    // Reads until the server closes or resets, or until the time-out.
    Seen readAll(Millis timeout = Millis{5000}) {
        Seen seen;
        seen.connected = fd_ >= 0;
        auto deadline = std::chrono::steady_clock::now() + timeout;
        char buffer[4096];
        for (;;) {
            auto left = std::chrono::duration_cast<Millis>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                seen.timedOut = true;
                return seen;
            }
            pollfd p{fd_, POLLIN, 0};
            int ready = ::poll(&p, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) continue;
            ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n > 0) {
                seen.data.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0) {
                seen.closed = true;
                return seen;
            } else if (errno != EINTR) {
                seen.reset = errno == ECONNRESET;
                return seen;
            }
        }
    }

    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// One whole exchange: connect, send, read until the server is done.
inline Seen roundTrip(std::uint16_t port, const std::string& bytes, Millis timeout = Millis{5000}) {
    RawClient client;
    if (!client.connect(port)) return Seen{};
    client.send(bytes);
    return client.readAll(timeout);
}

// An object with members in the given order.
inline Json object(std::vector<std::pair<std::string, Json>> members) {
    Json o = Json::object();
    for (auto& [key, value] : members) o[key] = std::move(value);
    return o;
}

// A request line as the client puts it on the wire.
inline std::string wire(const Json& request) { return "[" + standin::compact(request) + "]\n"; }

// The lines of a reply, split at CR and LF with empty ones dropped (as the client reads them).
inline std::vector<std::string> replyLines(const std::string& data) {
    std::vector<std::string> lines;
    std::string current;
    for (char c : data) {
        if (c == '\r' || c == '\n') {
            if (!current.empty()) lines.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) lines.push_back(current);
    return lines;
}

inline std::size_t openDescriptors() {
    std::size_t count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.') ++count;
        ::closedir(dir);
    }
    return count;
}

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "standin-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Runs SQL into a new database file; fails the test on an SQL error.
inline void makeDatabase(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The rows of a query on a database file, every value as text ("" for NULL).
inline std::vector<std::vector<std::string>> query(const std::string& path, const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path;
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
    } else {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const unsigned char* t = sqlite3_column_text(stmt, i);
                row.push_back(t ? reinterpret_cast<const char*>(t) : "");
            }
            rows.push_back(std::move(row));
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

inline std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == separator) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

// A tiny player table shaped like the game's (more columns than the servers read).
inline const char* kFixturePlayers =
    "CREATE TABLE zq_basketballer (\"key\" TEXT, p_cname TEXT, p_images TEXT, "
    "\"p_quality_No.\" INTEGER, p_suggestlocation TEXT);"
    "INSERT INTO zq_basketballer VALUES ('1001', '姚明', 'p1001.png', 15, 'C');"
    "INSERT INTO zq_basketballer VALUES ('1002', '易建联', 'p1002.png', '12', 'PF');"
    "INSERT INTO zq_basketballer VALUES ('1003', 'Smith', 'p1003.png', 3, 'PG');";

}  // namespace standin_test
