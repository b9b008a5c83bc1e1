#pragma once
// A game server on a world loaded from the game database, and clubs that join it: the
// fixture of the tests that play several clubs' commands over the wire.
#include <gtest/gtest.h>

#include "GameServer.h"
#include "StandinTestUtil.h"

#include <string>
#include <utility>
#include <vector>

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

    // One command of the member's, its extra keys between "c" and the session's, and the one
    // line of its reply (null when there is not exactly one).
    Json ask(const Member& m, const std::string& kind, const std::string& c,
             std::vector<std::pair<std::string, Json>> extra = {}) {
        std::vector<std::pair<std::string, Json>> members{{"k", kind}, {"c", c}};
        for (auto& o : extra) members.push_back(std::move(o));
        members.emplace_back("uk", m.key);
        members.emplace_back("sin", m.login.sin);
        members.emplace_back("ln", m.login.ln);
        std::vector<std::string> lines = replyLines(roundTrip(server.port(), wire(object(std::move(members)))).data);
        EXPECT_EQ(lines.size(), 1u);
        return lines.size() == 1 ? Json::parse(lines[0]) : Json();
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
