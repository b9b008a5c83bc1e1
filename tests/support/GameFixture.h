#pragma once
// Game tests start with the player state and every lookup state empty, a fresh writable
// folder under a temp directory, and the package root where the build put the game
// database. Nothing is left open afterwards.
#include "DBLookup.h"
#include "JsonTree.h"  // OrderedJson for building replies
#include "FileUtils.h"
#include "Log.h"
#include "MySqlite.h"
#include "PlayerState.h"
#include "TestHost.h"
#include <sqlite3.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace gametest {

inline std::string packageDir() {
    std::string db = BM_GAME_DB;
    return db.substr(0, db.rfind('/'));
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Rows of a literal SQL text, straight through SQLite: the oracle the lookups are held to.
inline std::vector<std::vector<std::string>> rawRows(sqlite3* db, const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3_exec(
        db, sql.c_str(),
        [](void* p, int n, char** v, char**) {
            auto* out = static_cast<std::vector<std::vector<std::string>>*>(p);
            out->emplace_back();
            for (int i = 0; i < n; ++i) out->back().push_back(v[i] ? v[i] : "");
            return 0;
        },
        &rows, nullptr);
    return rows;
}

inline std::vector<std::string> rawColumn(sqlite3* db, const std::string& sql) {
    std::vector<std::string> out;
    for (auto& r : rawRows(db, sql)) out.push_back(r.empty() ? "" : r[0]);
    return out;
}

}  // namespace gametest

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::LogCapture::shared().setEcho(false);
        eng::TestHost::reset();
        resetPlayerState();
        DBLookupState::resetAll();
        char tmpl[] = "/tmp/game_test_XXXXXX";
        m_tmp = mkdtemp(tmpl);
        m_writable = m_tmp + "/writable";
        eng::FileUtils::shared().setPackageRoot(gametest::packageDir());
        eng::FileUtils::shared().setWritableRoot(m_writable);
    }

    void TearDown() override {
        CMySqlite::MyClose();
        DBLookupState::resetAll();
        resetPlayerState();
        eng::TestHost::reset();
        std::string cmd = "rm -rf '" + m_tmp + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "could not remove " << m_tmp;
    }

    // What a launch does: copy the packaged database and open the working copy.
    void openGameDatabase() {
        copyData(GAME_DATABASE_NAME);
        global_pDB = CMySqlite::MyOpen();
        ASSERT_NE(global_pDB, nullptr);
    }

    std::string m_tmp;
    std::string m_writable;
};
