#include "MySqlite.h"
#include "DBLookup.h"
#include "FileUtils.h"
#include "Log.h"
#include "PlayerState.h"
#include <sqlite3.h>
#include <cstdio>
#include <string>

sqlite3* CMySqlite::m_pDB = nullptr;

CMySqlite::CMySqlite() { m_pDB = nullptr; }

CMySqlite::~CMySqlite() {}

sqlite3* CMySqlite::MyOpen() {
    std::string path = eng::FileUtils::shared().getWritablePath() + GAME_DATABASE_NAME;
    eng::log("pathStr == %s", path.c_str());
    if (m_pDB) MyClose();
    // SQLite's allocation counters take a process-wide lock on every allocation and the game
    // never reads them. Only possible before SQLite starts; refused (harmlessly) after.
    static const bool countersOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    (void)countersOff;
    // Only the game's thread uses the handle, so SQLite's per-call lock is not needed.
    int rc = sqlite3_open_v2(path.c_str(), &m_pDB, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc == SQLITE_OK) {
        // The game only reads: keeping the file lock for the whole run spares every query
        // taking the lock and re-checking the page cache. Other readers are not shut out.
        sqlite3_exec(m_pDB, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
        // The schema is read here, at start-up, rather than by the first page's first lookup.
        sqlite3_exec(m_pDB, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        eng::log("打开数据库成功");
    } else {
        eng::log("打开数据库失败，错误码:%d ，错误原因:%s", rc, m_pDB ? sqlite3_errmsg(m_pDB) : "out of memory");
    }
    return m_pDB;
}

void CMySqlite::MyClose() {
    if (!m_pDB) return;
    if (global_pDB == m_pDB) global_pDB = nullptr;
    DBLookup::closeDatabase(m_pDB);
    m_pDB = nullptr;
}

void copyData(const char* name) {
    if (!name) return;
    eng::FileUtils& fu = eng::FileUtils::shared();
    std::string strPath = fu.fullPathForFilename(name);
    eng::log("db strPath == %s", strPath.c_str());
    unsigned long len = 0;
    unsigned char* data = fu.getFileData(strPath, "rb", &len);
    std::string destPath = fu.getWritablePath() + name;
    eng::log("db destPath == %s", destPath.c_str());
    if (!data) {
        eng::log("db copy failed: cannot read %s", strPath.c_str());
        return;
    }
    std::string tmpPath = destPath + ".tmp";
    std::FILE* f = std::fopen(tmpPath.c_str(), "wb");
    bool ok = f != nullptr;
    if (ok) ok = std::fwrite(data, 1, len, f) == len;
    if (f) ok = (std::fclose(f) == 0) && ok;
    delete[] data;
    if (ok) ok = std::rename(tmpPath.c_str(), destPath.c_str()) == 0;
    if (!ok) {
        std::remove(tmpPath.c_str());
        eng::log("db copy failed: cannot write %s", destPath.c_str());
        return;
    }
    eng::log("db len == %lu", len);
    eng::log("db fclose");
}

int isFileExist(const char* name) {
    if (!name) return 0;
    std::string path = eng::FileUtils::shared().getWritablePath() + name;
    eng::log("isFileExist path == %s", path.c_str());
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return 0;
    std::fclose(f);
    return 1;
}
