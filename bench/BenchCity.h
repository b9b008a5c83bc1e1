#pragma once
// The main city's world for benchmarks: a fresh writable folder with the packaged game
// database, the stand-in game server on loopback, the session values and the fixture club.
// The city itself is not put on: each benchmark opens what it measures.
#include "BenchGameServer.h"
#include "FileUtils.h"
#include "Log.h"
#include "MainCityFixtureClub.h"
#include "MySqlite.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include "TestHost.h"
#include "UserDefault.h"
#include <cstdlib>
#include <filesystem>
#include <string>

class BenchCity {
public:
    // False when the stand-in game server did not start.
    bool start() {
        eng::LogCapture::shared().setEcho(false);
        eng::TestHost::reset();
        char tmpl[] = "/tmp/bench_city_XXXXXX";
        const char* made = ::mkdtemp(tmpl);
        if (!made) return false;
        m_dir = made;
        const std::string db = BM_GAME_DB;
        eng::FileUtils::shared().setPackageRoot(db.substr(0, db.rfind('/')));
        eng::FileUtils::shared().setWritableRoot(m_dir);
        copyData(GAME_DATABASE_NAME);
        global_pDB = CMySqlite::MyOpen();
        if (!m_game.start()) return false;
        m_started = true;
        eng::UserDefault::shared().setStringForKey(kGameServerHostSetting, "127.0.0.1");
        eng::UserDefault::shared().setStringForKey(kGameServerPortSetting, std::to_string(server().port()));
        global_UserKey.setString("uk-7");
        global_sin.setString("S1");
        global_ln.setString("L1");
        global_UserName = "灌篮高手";
        setFixtureClub();
        return true;
    }
    ~BenchCity() {
        eng::TestHost::reset();
        eng::AutoreleasePool::shared().drain();
        if (m_started) server().stop();
        CMySqlite::MyClose();
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
    }
    standin::GameServer& server() { return m_game.server(); }

private:
    std::string m_dir;
    BenchGameServer m_game;
    bool m_started = false;
};
