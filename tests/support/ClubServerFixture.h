#pragma once
// A game server on a world loaded from the game database, and clubs that join it: the
// fixture of the tests that play several clubs' commands over the wire.
#include <gtest/gtest.h>

#include "GameServer.h"
#include "StandinTestUtil.h"

namespace standin_test {

class ClubServerTest : public ::testing::Test {
protected:
    struct Member {
        int account = 0;
        standin::World::Login login;
        std::string key, name;
    };

    void SetUp() override {
        ASSERT_TRUE(world.loadDatabase(BM_GAME_DB));
        server.kit().log().setEcho(false);
        ASSERT_TRUE(server.start()) << server.kit().error();
    }

    Member join(const std::string& account, const std::string& club) {
        Member m;
        EXPECT_EQ(world.registerAccount(account, "d", "account", &m.account), standin::World::RegisterResult::Ok);
        EXPECT_EQ(world.createClub(m.account, club, "team_3.png"), standin::World::ClubResult::Ok);
        m.login = *world.openSession(m.account);
        m.key = world.clubOf(m.account)->userKey;
        m.name = club;
        return m;
    }

    // "<c>f<m>" of a failure line, "" for anything else.
    static std::string failureOf(const standin::Json& line) {
        return line.is_array() && !line.empty() ? line[0].value("c", "") + line[0]["p"].value("m", "") : "";
    }

    static standin::GameServer::Options quietOptions() {
        standin::GameServer::Options o;
        o.kit.echoLog = false;
        return o;
    }

    standin::World world{false};
    standin::GameServer server{world, quietOptions()};
};

}  // namespace standin_test
