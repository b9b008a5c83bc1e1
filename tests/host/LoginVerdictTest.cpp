// The version check's verdict reaching the host: the game started as the host starts it, the
// stand-in account server answering "vn", and the host's update method called by the JVM.
#include "JvmHost.h"
#include "AccountServer.h"
#include "FileUtils.h"
#include "GLView.h"
#include "Log.h"
#include "MyPurchase.h"
#include "MySqlite.h"
#include "PlayerState.h"
#include "PluginTestControl.h"
#include "RequestEnvelope.h"
#include "TestHost.h"
#include "UserDefault.h"
#include "World.h"
#include "EntryPoints.h"
#include <cstdlib>

using namespace hosttest;

namespace {

std::string packageDir() {
    std::string db = BM_GAME_DB;
    return db.substr(0, db.rfind('/'));
}

// The host's renderer: loads the game's library once per process and creates its surface.
bool rendererCall(const char* method, const char* sig, jvalue* args) {
    JNIEnv* env = Jvm::env();
    jclass cls = env->FindClass("org/courtside/game/GameRenderer");
    if (!cls) {
        env->ExceptionClear();
        return false;
    }
    jmethodID m = env->GetStaticMethodID(cls, method, sig);
    if (m) env->CallStaticVoidMethodA(cls, m, args);
    // The outcome is taken before the exception is cleared, since clearing would erase the sign of
    // failure. A missing method counts as a failure too, and no exception reaches the caller.
    bool ok = m && !env->ExceptionCheck();
    env->ExceptionClear();
    env->DeleteLocalRef(cls);
    return ok;
}

bool loadGame() {
    // A static local is initialised once, so a failed load is remembered as well: later tests stop
    // at the same ASSERT without trying again.
    static bool loaded = [] {
        jvalue path;
        path.l = Jvm::env()->NewStringUTF(BM_GAME_JNI_LIBRARY);
        bool ok = rendererCall("loadLibrary", "(Ljava/lang/String;)V", &path);
        Jvm::env()->DeleteLocalRef(path.l);
        return ok;
    }();
    return loaded;
}

class LoginVerdictTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_TRUE(loadGame());
        eng::GLView::destroy();
        MyPurchase::purgePurchase();
        plugin::PluginTestControl::reset();
        resetPlayerState();
        char tmpl[] = "/tmp/login_verdict_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_tmp = tmpl;
        eng::FileUtils::shared().setPackageRoot(packageDir());
        eng::FileUtils::shared().setWritableRoot(m_tmp + "/writable");
        standin::AccountServer::Options options;
        options.kit.echoLog = false;
        m_server = std::make_unique<standin::AccountServer>(m_world, options);
        ASSERT_TRUE(m_server->start());
        eng::UserDefault::shared().setStringForKey(kAccountServerHostSetting, "127.0.0.1");
        eng::UserDefault::shared().setStringForKey(kAccountServerPortSetting, std::to_string(m_server->port()));
    }

    void TearDown() override {
        gameentry::appShutdown();
        MyPurchase::purgePurchase();
        plugin::PluginTestControl::reset();
        CMySqlite::MyClose();
        m_server->stop();
        HostTest::TearDown();
        resetPlayerState();
        std::string cmd = "rm -rf '" + m_tmp + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "could not remove " << m_tmp;
    }

    // Declared before m_server, which is built on it, so that it is destroyed after the server.
    standin::World m_world{false};
    std::unique_ptr<standin::AccountServer> m_server;
    std::string m_tmp;
};

TEST_F(LoginVerdictTest, ARequiredUpdateCallsTheHostsUpdateWithTrueAndNoSdkLogin) {
    m_server->setVersionVerdict(standin::AccountServer::kVerdictUpdateRequired);
    jvalue size[2];
    size[0].i = 960;
    size[1].i = 640;
    ASSERT_TRUE(rendererCall("surfaceCreated", "(II)V", size));
    // The first scene (0.1 s), the splash (3.5 s), the verdict handled 0.1 s after "vn".
    eng::TestHost::advanceFrames(6 + 210 + 6 + 2);
    // An ASSERT, because the next line indexes the first request.
    ASSERT_EQ(m_server->kit().requests().size(), 1u);
    EXPECT_EQ(m_server->kit().requests()[0].command, "vn");
    EXPECT_EQ(Recorder::take(), (std::vector<HostCall>{HostCall("GameActivity.updateVerion", {"I:1"})}));
    // The update call alone would not show that the game held back, so the plug-in's records are
    // searched for a login too.
    for (const auto& c : plugin::PluginTestControl::callNames("UserQH360")) EXPECT_NE(c, "login");
}

TEST_F(LoginVerdictTest, AnOptionalUpdateCallsItWithFalse) {
    m_server->setVersionVerdict(standin::AccountServer::kVerdictUpdateOptional);
    jvalue size[2];
    size[0].i = 960;
    size[1].i = 640;
    ASSERT_TRUE(rendererCall("surfaceCreated", "(II)V", size));
    // At 60 frames a second, 6, 210 and 6 frames are 0.1, 3.5 and 0.1 seconds. The last 2 go
    // beyond those times, making 224 frames.
    eng::TestHost::advanceFrames(6 + 210 + 6 + 2);
    EXPECT_EQ(Recorder::take(), (std::vector<HostCall>{HostCall("GameActivity.updateVerion", {"I:0"})}));
}

}  // namespace
