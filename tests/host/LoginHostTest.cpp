// The account login screen's version verdict reaches the host: 1 and 2 start its update
// (forced or not), any other verdict calls nothing.
#include "JvmHost.h"
#include "AccountServer.h"
#include "FileUtils.h"
#include "LayoutReader.h"
#include "LoginSystem/LoginSystem.h"
#include "MySocket.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include "SoundEngine.h"
#include "Sprite.h"
#include "TestHost.h"
#include "UserDefault.h"
#include "World.h"
#include <cstdlib>
#include <memory>

using namespace hosttest;

namespace {

class LoginHostTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        resetPlayerState();
        char tmpl[] = "/tmp/login_host_test_XXXXXX";
        // mkdtemp fills in the template and returns a pointer into that local array, so the path
        // is copied into a string that outlives SetUp.
        m_tmp = mkdtemp(tmpl);
        const std::string db = BM_GAME_DB;
        // Cuts the database path at its last slash, leaving the directory that holds it.
        eng::FileUtils::shared().setPackageRoot(db.substr(0, db.rfind('/')));
        eng::FileUtils::shared().setWritableRoot(m_tmp);
        eng::SpriteFrameCache::shared().removeAllSpriteFrames();
        eng::TextureCache::shared().resetImageList();
        eng::SoundEngine::shared().resetSoundList();
        eng::LayoutReader::purgeCachedFiles();
        m_world = std::make_unique<standin::World>(false);
        standin::AccountServer::Options options;
        options.kit.echoLog = false;
        m_server = std::make_unique<standin::AccountServer>(*m_world, options);
        ASSERT_TRUE(m_server->start());
        eng::UserDefault::shared().setStringForKey(kAccountServerHostSetting, "127.0.0.1");
        eng::UserDefault::shared().setStringForKey(kAccountServerPortSetting, std::to_string(m_server->port()));
    }
    void TearDown() override {
        // Read before the reset, so that the count still belongs to this test.
        EXPECT_EQ(eng::TestHost::missingResources(), 0);
        eng::TestHost::reset();
        MySocket::sharedDirector()->m_pDelegate = nullptr;
        m_server->stop();
        resetPlayerState();
        std::system(("rm -rf '" + m_tmp + "'").c_str());
        HostTest::TearDown();
    }

    std::string m_tmp;
    // The server is built on this world. Members are destroyed in reverse order, so the world must
    // stay declared first.
    std::unique_ptr<standin::World> m_world;
    std::unique_ptr<standin::AccountServer> m_server;
};

TEST_F(LoginHostTest, OnlyVerdictsOneAndTwoStartTheHostsUpdate) {
    struct Case {
        int verdict;
        std::vector<HostCall> calls;
    };
    // The argument is the forced flag, not the verdict: 1 passes I:1 and 2 passes I:0.
    const Case cases[] = {
        {0, {}},
        {1, {{"GameActivity.updateVerion", {"I:1"}}}},
        {2, {{"GameActivity.updateVerion", {"I:0"}}}},
        {3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verdict);
        m_server->setVersionVerdict(c.verdict);
        Recorder::reset();
        eng::Director::shared()->runWithScene(LoginSystem::ShowLoginSystem());
        eng::TestHost::advanceFrames(1);
        EXPECT_TRUE(Recorder::take().empty());  // not before the reply is handled
        eng::TestHost::advanceSeconds(0.1);
        EXPECT_EQ(Recorder::take(), c.calls);
        // The screen stays, and nothing more is asked of the host or the server.
        eng::TestHost::advanceSeconds(1);
        EXPECT_TRUE(Recorder::take().empty());
        EXPECT_EQ(m_server->kit().requestsFor("vn").size(), 1u);
        EXPECT_TRUE(m_server->kit().requestsFor("l").empty());
        // Without this the next verdict would also count this round's "vn" request and the size
        // check of one would fail.
        m_server->kit().clearRecords();
    }
}

}  // namespace
