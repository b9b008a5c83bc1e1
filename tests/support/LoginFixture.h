#pragma once
// Login screens run against the stand-in account and game servers in this process, on
// ephemeral loopback ports, with the stored settings pointing at the account server; the 360
// plug-ins are loaded as at launch. The stand-ins keep the exact bytes of every request.
// Every test ends with no missing resource and no error line in the log.
#include "DialogFixture.h"
#include "AccountServer.h"
#include "GameServer.h"
#include "HelloWorldScene.h"
#include "LoadingBarSystem.h"
#include "LoginSystem/AccountProtocol.h"
#include "MyMessageBox/MyMessageBox.h"
#include "MyPurchase.h"
#include "MySocket.h"
#include "PlayerState.h"
#include "PluginTestControl.h"
#include "ProtocolUser.h"
#include "RequestEnvelope.h"
#include "Transition.h"
#include "UserDefault.h"
#include "World.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace logintest {

constexpr const char* kUserPlugin = "UserQH360";

// The frames of a number of seconds.
inline int frames(double seconds) { return static_cast<int>(seconds * 60 + 0.5); }

// The first layer of the running scene once no transition runs, as a T.
template <class T>
T* running() {
    eng::Scene* s = eng::Director::shared()->getRunningScene();
    if (!s || dynamic_cast<eng::TransitionScene*>(s) || s->getChildren().empty()) return nullptr;
    return dynamic_cast<T*>(s->getChildren().front());
}

// Texts of the message boxes on the stage, bottom to top.
inline std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (MyMessageBox* b : eng::TestHost::findAllOfKind<MyMessageBox>()) out.push_back(b->getMessageText());
    return out;
}

// Advances the clock frame by frame until `done` holds, for at most `maxSeconds`: false when
// it never did (a broken timer fails the test instead of hanging it).
inline bool advanceUntil(const std::function<bool()>& done, double maxSeconds) {
    for (int i = 0, n = frames(maxSeconds); i < n; ++i) {
        if (done()) return true;
        eng::TestHost::advanceFrames(1);
    }
    return done();
}

inline std::vector<std::string> commands(const std::vector<standin::Request>& requests) {
    std::vector<std::string> out;
    for (const auto& r : requests) out.push_back(r.command);
    return out;
}

inline bool sdkLoginStarted() {
    for (const auto& c : plugin::PluginTestControl::callNames(kUserPlugin))
        if (c == "login") return true;
    return false;
}

inline int sdkLoginsStarted() {
    int n = 0;
    for (const auto& c : plugin::PluginTestControl::callNames(kUserPlugin)) n += c == "login";
    return n;
}

}  // namespace logintest

class LoginTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        gametest::clearPackageCaches();
        MyPurchase::purgePurchase();
        plugin::PluginTestControl::reset();
        MyPurchase::sharedPurchase()->loadPlugin();

        m_world = std::make_unique<standin::World>(false);
        ASSERT_TRUE(m_world->loadDatabase(BM_GAME_DB));
        standin::GameServer::Options game;
        game.kit.echoLog = false;
        m_game = std::make_unique<standin::GameServer>(*m_world, game);
        standin::AccountServer::Options account;
        account.kit.echoLog = false;
        m_account = std::make_unique<standin::AccountServer>(*m_world, account);
        ASSERT_TRUE(m_game->start());
        ASSERT_TRUE(m_account->start());
        m_account->setServers({{"篮球一区", "s1", "127.0.0.1", m_game->port(), 9001},
                               {"篮球二区", "s2", "127.0.0.1", m_game->port(), 9002},
                               {"篮球三区", "s3", "127.0.0.1", m_game->port(), 9003}});
        eng::UserDefault::shared().setStringForKey(kAccountServerHostSetting, "127.0.0.1");
        eng::UserDefault::shared().setStringForKey(kAccountServerPortSetting, std::to_string(m_account->port()));
        eng::LogCapture::shared().clear();
    }

    // A fresh start of the game for the next case of a table: no scene, an empty player
    // state, and both servers with no records and no scripts.
    void restart() {
        eng::Director::shared()->reset();
        eng::AutoreleasePool::shared().drain();
        resetPlayerState();
        m_account->kit().clearRecords();
        m_account->kit().clearScripts();
        m_game->kit().clearRecords();
        m_game->kit().clearScripts();
        eng::LogCapture::shared().clear();
    }

    void TearDown() override {
        EXPECT_EQ(eng::TestHost::missingResources(), 0)
            << gametest::joined(eng::LogCapture::shared().missingNames());
        std::vector<std::string> bad;
        for (const auto& l : eng::TestHost::logLines())
            if (gametest::isFaultLine(l)) bad.push_back(l);
        EXPECT_TRUE(bad.empty()) << gametest::joined(bad);
        eng::Director::shared()->reset();
        eng::AutoreleasePool::shared().drain();
        m_account->stop();
        m_game->stop();
        MyPurchase::purgePurchase();
        plugin::PluginTestControl::reset();
        GameTest::TearDown();
        gametest::clearPackageCaches();
    }

    // A channel account with a club, as an earlier session of the game left it.
    void seedClubAccount(const std::string& id, const std::string& club = "灌篮高手", int* seeded = nullptr) {
        int local = 0;
        int& accountId = seeded ? *seeded : local;
        ASSERT_EQ(m_world->registerChannelAccount(id, "x", standin::AccountServer::kChannel, &accountId),
                  standin::World::RegisterResult::Ok);
        ASSERT_EQ(m_world->createClub(accountId, club, "team_1.png"), standin::World::ClubResult::Ok);
    }

    // The 360 plug-in's answer to the next SDK login.
    static void sdkAnswers(int code, const std::string& msg) {
        plugin::PluginTestControl::queueLoginResult(logintest::kUserPlugin, code, msg);
    }

    std::vector<standin::Request> accountRequests() const { return m_account->kit().requests(); }
    std::vector<standin::Request> gameRequests() const { return m_game->kit().requests(); }
    // The game server's requests of one command, in the order they came.
    std::vector<standin::Request> sent(const std::string& command) const { return m_game->kit().requestsFor(command); }
    // The session globals as entering the game leaves them, for this account's club.
    void enterAs(int accountId) {
        auto login = m_world->openSession(accountId);
        ASSERT_TRUE(login);
        global_UserKey.setString(m_world->clubOf(accountId)->userKey);
        global_sin.setString(login->sin);
        global_ln.setString(login->ln);
    }
    // The login part of a request line as the client writes it.
    static std::string session() {
        return "\"uk\":\"" + global_UserKey.getString() + "\",\"sin\":\"" + global_sin.getString() + "\",\"ln\":\"" +
               global_ln.getString() + "\"";
    }

    // The stored game-server address points at the stand-in (as a server choice leaves it).
    void storeGameServerAddress() {
        eng::UserDefault::shared().setStringForKey(kGameServerHostSetting, "127.0.0.1");
        eng::UserDefault::shared().setStringForKey(kGameServerPortSetting, std::to_string(m_game->port()));
    }

    // Scripted answers skip the game server's session check.
    void scriptGame(const std::string& command, standin::Reply reply) {
        m_game->setCheckSessions(false);
        m_game->kit().scriptOnce(command, std::move(reply));
    }

    static std::string setting(const char* key) { return eng::UserDefault::shared().getStringForKey(key); }
    static bool isTransitioning() {
        return dynamic_cast<eng::TransitionScene*>(eng::Director::shared()->getRunningScene()) != nullptr;
    }

    std::unique_ptr<standin::World> m_world;
    std::unique_ptr<standin::GameServer> m_game;
    std::unique_ptr<standin::AccountServer> m_account;
};
