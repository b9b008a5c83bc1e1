#pragma once
// The stand-in game server for benchmarks: on loopback, its world seeded from the built game
// database, sessions not checked (the benchmarks send fixed session values).
#include "GameServer.h"
#include "World.h"
#include <memory>

class BenchGameServer {
public:
    // False when the database did not load or the server did not start.
    bool start() {
        if (!m_world.loadDatabase(BM_GAME_DB)) return false;
        standin::GameServer::Options options;
        options.kit.echoLog = false;
        options.checkSessions = false;
        m_server = std::make_unique<standin::GameServer>(m_world, options);
        return m_server->start();
    }
    standin::GameServer& server() { return *m_server; }

private:
    standin::World m_world{false};
    std::unique_ptr<standin::GameServer> m_server;
};
