#pragma once
// The chat and friend screens against the stand-in game server on loopback, with real logins
// of the world: the player's club and others, each able to send as a second client.
#include "LoginFixture.h"
#include "MainCityFixtureClub.h"
#include "MainCityLayer/MainCityLayer.h"
#include "PlayerState.h"
#include <string>
#include <vector>

class SocialTest : public LoginTest {
protected:
    struct Club {
        int account = 0;
        std::string key, name, sin, ln;
    };

    void SetUp() override {
        LoginTest::SetUp();
        openGameDatabase();
        eng::UserDefault::shared().setStringForKey(kGameServerHostSetting, "127.0.0.1");
        eng::UserDefault::shared().setStringForKey(kGameServerPortSetting, std::to_string(m_game->port()));
        setFixtureClub();
        global_isMusicFlag = false;
        m_me = addClub("灌篮高手");
        loginAs(m_me);
    }

    Club addClub(const std::string& name, const std::string& badge = "team_2.png") {
        Club c;
        c.name = name;
        EXPECT_EQ(m_world->registerChannelAccount("ch-" + std::to_string(++m_accounts), "x",
                                                  standin::AccountServer::kChannel, &c.account),
                  standin::World::RegisterResult::Ok);
        EXPECT_EQ(m_world->createClub(c.account, name, badge), standin::World::ClubResult::Ok);
        auto login = m_world->openSession(c.account);
        if (login) {
            c.sin = login->sin;
            c.ln = login->ln;
        }
        auto club = m_world->clubOf(c.account);
        if (club) c.key = club->userKey;
        return c;
    }

    static void loginAs(const Club& c) {
        global_UserKey.setString(c.key);
        global_sin.setString(c.sin);
        global_ln.setString(c.ln);
        global_UserName = c.name;
    }

    // A second client of the same world: the request goes out with the other club's login,
    // and its reply lines come back here.
    std::vector<std::string> sendAs(const Club& c, const GameRequest& request) {
        struct Sink : MySocketDelegate {
            std::vector<std::string> lines;
            void callSocketFinished(eng::Array* a) override {
                for (eng::Ref* r : *a)
                    if (auto* s = dynamic_cast<eng::String*>(r)) lines.push_back(s->getString());
            }
        } sink;
        loginAs(c);
        request.send(&sink);
        loginAs(m_me);
        return sink.lines;
    }

    MainCityLayer* openCity() {
        eng::Director::shared()->runWithScene(MainCityLayer::ShowMainCityLayer());
        eng::TestHost::advanceFrames(1);
        return logintest::running<MainCityLayer>();
    }


    // The exact request line the client sends: {"k", "c", own keys, then the login}.
    std::string wire(const std::string& k, const std::string& c, const std::string& ownKeys) const {
        return "[{\"k\":\"" + k + "\",\"c\":\"" + c + "\"" + ownKeys + ",\"sin\":\"" + m_me.sin + "\",\"ln\":\"" +
               m_me.ln + "\"}]";
    }
    std::string uk() const { return ",\"uk\":\"" + m_me.key + "\""; }

    // Runs the clock until the check holds, at most `seconds` of it.
    static bool within(double seconds, const std::function<bool()>& check) {
        for (int f = 0; f < logintest::frames(seconds); ++f) {
            if (check()) return true;
            eng::TestHost::advanceFrames(1);
        }
        return check();
    }

    Club m_me;
    int m_accounts = 0;
};
