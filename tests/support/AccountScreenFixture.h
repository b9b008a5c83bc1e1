#pragma once
// The account screens and team creation on the login fixture (the stand-in servers in this
// process, the stored settings pointing at them), with what these screens' tests add: the
// current server and login an earlier screen would have left, the boxes typed into as a
// player would, the message boxes read back, and a check that no log line holds a login
// value, a password or a digest the test handed out.
#include "EditBox.h"
#include "LoginFixture.h"
#include "LoginSystem/StoredLogin.h"
#include <string>
#include <vector>

class AccountScreenTest : public LoginTest {
protected:
    // The first two entries of the fixture's server list.
    static constexpr const char* kServerOneName = "篮球一区";
    static constexpr const char* kServerOneKey = "s1";
    static constexpr const char* kServerTwoName = "篮球二区";
    static constexpr size_t kServers = 3;

    void SetUp() override {
        LoginTest::SetUp();
        eng::UserDefault& store = eng::UserDefault::shared();
        store.setStringForKey(kGameServerHostSetting, "127.0.0.1");
        store.setStringForKey(kGameServerPortSetting, std::to_string(m_game->port()));
    }

    void TearDown() override {
        EXPECT_EQ(eng::TestHost::missingResources(), 0)
            << gametest::joined(eng::LogCapture::shared().missingNames());
        std::vector<std::string> bad;
        for (const auto& l : eng::TestHost::logLines()) {
            bool allowed = false;
            for (const auto& a : m_allowedLines) allowed = allowed || l.find(a) != std::string::npos;
            if (!allowed && gametest::isFaultLine(l)) bad.push_back(l);
            for (const auto& secret : m_secrets)
                if (!secret.empty() && l.find(secret) != std::string::npos) bad.push_back("a secret in: " + l);
        }
        EXPECT_TRUE(bad.empty()) << gametest::joined(bad);
        // Checked here, with the lines the test expected let through.
        eng::LogCapture::shared().clear();
        LoginTest::TearDown();
    }

    // A text no log line may hold.
    void keepSecret(const std::string& s) { m_secrets.push_back(s); }
    // A line the test expects, though it reads like an error.
    void allowLogLine(const std::string& fragment) { m_allowedLines.push_back(fragment); }

    // An account that has logged in to the account server and has no club yet: the login
    // values, the account and the current server as the login screens leave them.
    int loginWithoutClub(const std::string& name = "player01") {
        int id = 0;
        const std::string digest = accountPasswordDigest("secret01");
        EXPECT_EQ(m_world->registerAccount(name, digest, standin::AccountServer::kOwnAccounts, &id),
                  standin::World::RegisterResult::Ok);
        auto login = m_world->openSession(id);
        EXPECT_TRUE(login.has_value());
        if (!login) return id;
        global_sin.setString(login->sin);
        global_ln.setString(login->ln);
        global_LoginName = name;
        global_serverKey = kServerOneKey;
        global_serverName = kServerOneName;
        keepSecret(login->sin);
        keepSecret(login->ln);
        keepSecret(digest);
        return id;
    }

    // Runs the scene and lets one frame pass.
    static void run(eng::Scene* scene) {
        ASSERT_NE(scene, nullptr);
        eng::Director::shared()->runWithScene(scene);
        eng::TestHost::advanceFrames(1);
    }
    // Lets the resolver's next tick take the reply.
    static void resolve() { eng::TestHost::advanceSeconds(0.1); }
    // Until a tile fade that was started has ended.
    static void fadeOver() { eng::TestHost::advanceSeconds(0.6); }

    // The first screen of that kind in the running scene.
    template <class T>
    static T* onStage() {
        auto all = eng::TestHost::findAllOfKind<T>();
        return all.empty() ? nullptr : all.front();
    }
    // The screens the running scene holds, bottom to top.
    static std::vector<std::string> scenes() { return eng::TestHost::layersOnTop(); }

    // The texts of the message boxes on the stage, bottom to top; each is of kind 1.
    static std::vector<std::string> messages() {
        std::vector<std::string> out;
        for (MyMessageBox* box : eng::TestHost::findAllOfKind<MyMessageBox>()) {
            EXPECT_EQ(box->getKind(), 1);
            EXPECT_EQ(box->m_pDelegate, nullptr);
            out.push_back(box->getMessageText());
        }
        return out;
    }
    // Closes every message box through its OK button.
    static void closeMessages() {
        for (MyMessageBox* box : eng::TestHost::findAllOfKind<MyMessageBox>())
            eng::TestHost::tapNode(eng::TestHost::findByName("middleSureMenu", box));
    }
    static bool busyShown() { return !eng::TestHost::findAllOfKind<LoadingBarSystem>().empty(); }

    // After a reply the screen resolved: the texts shown, each box on the screen itself at z 0,
    // and the wait over (no busy indicator, the shared flag down, no resolver tick left).
    template <class Screen>
    static void expectReplyEnded(Screen* s, const std::vector<std::string>& shown) {
        EXPECT_EQ(messages(), shown);
        for (MyMessageBox* b : eng::TestHost::findAllOfKind<MyMessageBox>()) {
            EXPECT_EQ(b->getParent(), s);
            EXPECT_EQ(b->getZOrder(), 0);
        }
        EXPECT_FALSE(busyShown());
        EXPECT_FALSE(m_socketFlag);
        EXPECT_FALSE(s->replies().isResolverScheduled());
    }

    static eng::EditBox* box(int tag) {
        return dynamic_cast<eng::EditBox*>(eng::TestHost::findByTag(tag));
    }
    // Opens the box with a tap, deletes what it holds and types the text, as a player would.
    static void retype(eng::EditBox* b, const std::string& text) {
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(eng::TestHost::tapNode(b));
        ASSERT_TRUE(b->isEditing());
        while (eng::EditBox::deleteBackward()) {
        }
        if (!text.empty()) eng::EditBox::typeText(text);
        eng::EditBox::pressReturn();
    }
    static void tapNamed(const std::string& name) {
        eng::Node* n = eng::TestHost::findByName(name);
        ASSERT_NE(n, nullptr) << name;
        ASSERT_TRUE(eng::TestHost::tapNode(n)) << name;
    }
    static int clicks() {
        int n = 0;
        for (const auto& e : eng::TestHost::effectsPlayed()) n += e == ScreenLayer::kClickSound;
        return n;
    }

    std::vector<standin::Request> gameRequests(const std::string& command) const {
        return m_game->kit().requestsFor(command);
    }
    std::vector<standin::Request> accountRequests(const std::string& command) const {
        return m_account->kit().requestsFor(command);
    }

    std::vector<std::string> m_secrets;
    std::vector<std::string> m_allowedLines;
};
