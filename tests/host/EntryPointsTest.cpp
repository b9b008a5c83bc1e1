// Start-up as the host drives it: the JVM loads the game's shared library (its load hook runs),
// then the GL renderer's native method starts the application; a second call is a regained GL
// context. Each test is a fresh process start with its own writable folder.
#include "JvmHost.h"
#include "EntryPoints.h"
#include "AppDelegate.h"
#include "HelloWorldScene.h"
#include "JniHelper.h"
#include "MyPurchase.h"
#include "MySqlite.h"
#include "PlayerState.h"
#include "PluginJniHelper.h"
#include "PluginTestControl.h"
#include "FileUtils.h"
#include "GLView.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "Sprite.h"
#include "TestHost.h"
#include "Transition.h"
#include <sqlite3.h>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace hosttest;
using plugin::ParamMap;
using plugin::PluginTestControl;

namespace {

const char* const kRenderer = "org/courtside/game/GameRenderer";

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Calls a static void method of the renderer class; false when it threw (cleared).
template <class... A>
bool callRenderer(const char* method, const char* sig, A... args) {
    JNIEnv* env = Jvm::env();
    jclass cls = env->FindClass(kRenderer);
    if (!cls) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        return false;
    }
    jmethodID m = env->GetStaticMethodID(cls, method, sig);
    bool ok = m != nullptr;
    if (ok) env->CallStaticVoidMethod(cls, m, args...);
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        ok = false;
    }
    env->DeleteLocalRef(cls);
    return ok;
}

// What the JVM's load of the library did, seen once per process (a library loads only once).
struct LoadOutcome {
    bool loaded = false;
    JavaVM* bridgeVm = nullptr;
    JavaVM* pluginVm = nullptr;
};

const LoadOutcome& loadGameLibrary() {
    static LoadOutcome outcome;
    static bool tried = false;
    if (tried) return outcome;
    tried = true;
    // The harness handed the VM to the bridge when it made the JVM; start from none, as the
    // device does.
    hostbridge::JniHelper::setJavaVM(nullptr);
    plugin::PluginJniHelper::setJavaVM(nullptr);
    JNIEnv* env = Jvm::env();
    jstring path = env->NewStringUTF(BM_GAME_JNI_LIBRARY);
    outcome.loaded = callRenderer("loadLibrary", "(Ljava/lang/String;)V", path);
    env->DeleteLocalRef(path);
    outcome.bridgeVm = hostbridge::JniHelper::getJavaVM();
    outcome.pluginVm = plugin::PluginJniHelper::getJavaVM();
    // Whatever happened, later tests need the bridge.
    hostbridge::JniHelper::setJavaVM(Jvm::vm());
    return outcome;
}

// Which of the watched objects have been destroyed.
std::vector<const eng::Ref*> g_watched;
std::vector<const eng::Ref*> g_destroyed;
void noteDestroyed(eng::Ref* r) {
    for (const eng::Ref* w : g_watched)
        if (w == r) g_destroyed.push_back(r);
}

std::string packageDir() {
    std::string db = BM_GAME_DB;
    return db.substr(0, db.rfind('/'));
}

class StartupTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_TRUE(loadGameLibrary().loaded);
        // A process that has not started yet: no GL view, no application, nothing loaded.
        eng::GLView::destroy();
        eng::GLHooks::reset();
        MyPurchase::purgePurchase();
        PluginTestControl::reset();
        resetPlayerState();
        char tmpl[] = "/tmp/startup_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_tmp = tmpl;
        m_writable = m_tmp + "/writable";
        eng::FileUtils::shared().setPackageRoot(packageDir());
        eng::FileUtils::shared().setWritableRoot(m_writable);
        m_workingCopy = m_writable + "/" + GAME_DATABASE_NAME;
    }

    void TearDown() override {
        gameentry::appShutdown();
        MyPurchase::purgePurchase();
        PluginTestControl::reset();
        CMySqlite::MyClose();
        HostTest::TearDown();
        resetPlayerState();
        std::string cmd = "rm -rf '" + m_tmp + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "could not remove " << m_tmp;
    }

    // The host's renderer creating its surface.
    void surfaceCreated(int w, int h) {
        ASSERT_TRUE(callRenderer("surfaceCreated", "(II)V", static_cast<jint>(w), static_cast<jint>(h)));
    }

    static const std::vector<std::string>& log() { return eng::LogCapture::shared().lines(); }

    static long firstLineStartingWith(const std::string& prefix) {
        const auto& l = log();
        for (size_t i = 0; i < l.size(); ++i)
            if (l[i].rfind(prefix, 0) == 0) return static_cast<long>(i);
        return -1;
    }

    static int linesStartingWith(const std::string& prefix) {
        int n = 0;
        for (const auto& l : log()) n += l.rfind(prefix, 0) == 0;
        return n;
    }

    // The running scene's layers by class name.
    static std::vector<std::string> layers() { return eng::TestHost::layersOnTop(); }

    std::string m_tmp, m_writable, m_workingCopy;
};

TEST_F(StartupTest, TheLoadHookHandsTheVmToBothBridgesAndAsksForJni14) {
    const LoadOutcome& load = loadGameLibrary();
    EXPECT_EQ(load.bridgeVm, Jvm::vm());
    EXPECT_EQ(load.pluginVm, Jvm::vm());

    plugin::PluginJniHelper::setJavaVM(nullptr);
    EXPECT_EQ(JNI_OnLoad(Jvm::vm(), nullptr), JNI_VERSION_1_4);
    EXPECT_EQ(hostbridge::JniHelper::getJavaVM(), Jvm::vm());
    EXPECT_EQ(plugin::PluginJniHelper::getJavaVM(), Jvm::vm());
    EXPECT_EQ(eng::Application::shared(), nullptr);  // loading starts nothing
}

TEST_F(StartupTest, FirstStartCopiesAndOpensTheDatabaseLoadsThePluginsAndRunsTheFirstScene) {
    const std::string package = readBytes(BM_GAME_DB);
    ASSERT_GT(package.size(), 4096u);
    // An older working copy, longer than the packaged one, so a copy that does not truncate shows.
    writeBytes(m_workingCopy, std::string(package.size() + 4096, 'o'));
    // Values a previous life of the process could have left.
    m_bIfHaveLogin = false;
    ifLogined = false;
    m_socketFlag = true;
    m_chatFlag = 17;
    zaixianTime = 300;
    global_equipmentNewFlag = global_playerNewFlag = global_missionNewFlag = 1;
    eng::Array* oldServers = eng::Array::create();
    oldServers->retain();
    setRetainedArray(m_servArray, oldServers);
    setRetainedArray(m_servUdpArray, eng::Array::create());
    const unsigned int serversHeld = oldServers->retainCount();
    eng::LogCapture::shared().clear();

    surfaceCreated(1280, 720);

    // The application and the GL view.
    ASSERT_NE(dynamic_cast<AppDelegate*>(eng::Application::shared()), nullptr);
    ASSERT_TRUE(eng::GLView::exists());
    EXPECT_EQ(eng::GLView::shared()->getFrameSize(), eng::Size(1280, 720));
    eng::Director* director = eng::Director::shared();
    EXPECT_EQ(director->getOpenGLView(), eng::GLView::shared());
    EXPECT_EQ(director->getWinSize(), eng::Size(1280, 720));
    EXPECT_EQ(eng::secondsToTicks(director->getAnimationInterval()), eng::kTicksPerFrame);
    EXPECT_EQ(eng::GLHooks::invalidated + eng::GLHooks::shadersReloaded + eng::GLHooks::primitivesInited +
                  eng::GLHooks::stateRestored,
              0);
    EXPECT_EQ(eng::NotificationCenter::shared().postCount("event_come_to_foreground"), 0);

    // The database: copied over the old copy, then opened into global_pDB.
    EXPECT_EQ(readBytes(m_workingCopy), package);
    ASSERT_NE(global_pDB, nullptr);
    EXPECT_EQ(global_pDB, CMySqlite::m_pDB);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(global_pDB, "SELECT count(*) FROM zq_basketballer", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_GT(sqlite3_column_int(st, 0), 0);
    sqlite3_finalize(st);

    // The plug-ins with their developer info.
    const ParamMap* user = PluginTestControl::developerInfo("UserQH360");
    const ParamMap* iap = PluginTestControl::developerInfo("IAPOnlineQH360");
    ASSERT_TRUE(user && iap);
    EXPECT_EQ(*user, (ParamMap{{"QHAppName", "HelloPlugins"},
                               {"QHExchangeRate", "1"},
                               {"LoginUrl", "https://login.courtside.example/QiHoo/QiHooLogin.ashx?code="}}));
    EXPECT_EQ(*iap, (ParamMap{{"QHAppName", "HelloPlugins"}, {"QHExchangeRate", "1"}}));
    EXPECT_NE(MyPurchase::sharedPurchase()->getUserQH360(), nullptr);
    EXPECT_NE(MyPurchase::sharedPurchase()->getIAPQH360(), nullptr);

    // In the launch's order: copy, plug-ins, open.
    long copied = firstLineStartingWith("db fclose");
    long pluginsBegin = firstLineStartingWith("load PLUGIN_IAP_QH360 begin");
    long pluginsEnd = firstLineStartingWith("load PLUGIN_IAP_QH360 end");
    long opened = firstLineStartingWith("打开数据库成功");
    ASSERT_GE(copied, 0);
    EXPECT_LT(copied, pluginsBegin);
    EXPECT_LT(pluginsBegin, pluginsEnd);
    EXPECT_LT(pluginsEnd, opened);

    // The first scene, before any frame: one HelloWorld layer, the player state reset.
    EXPECT_EQ(director->frameCount(), 0u);
    EXPECT_EQ(layers(), (std::vector<std::string>{"HelloWorld"}));
    EXPECT_TRUE(m_bIfHaveLogin);
    EXPECT_TRUE(ifLogined);
    EXPECT_FALSE(m_socketFlag);
    EXPECT_EQ(m_chatFlag, 0);
    EXPECT_EQ(zaixianTime, 0);
    EXPECT_EQ(global_equipmentNewFlag, 0);
    EXPECT_EQ(global_playerNewFlag, 0);
    EXPECT_EQ(global_missionNewFlag, 0);
    EXPECT_EQ(m_servArray, nullptr);
    EXPECT_EQ(m_servUdpArray, nullptr);
    EXPECT_EQ(oldServers->retainCount(), serversHeld - 1);  // the global's hold was given back
    oldServers->release();
    ASSERT_NE(m_chatSystemArray, nullptr);
    EXPECT_EQ(m_chatSystemArray->count(), 0u);
    EXPECT_TRUE(eng::TestHost::findAllOfKind<eng::Sprite>().empty());  // it shows nothing
}

TEST_F(StartupTest, TheLoadingSceneRunsOnFrameSixWithoutATransition) {
    surfaceCreated(960, 640);
    eng::Array* chat = m_chatSystemArray;
    ASSERT_NE(chat, nullptr);
    eng::Scene* first = eng::Director::shared()->getRunningScene();
    ASSERT_EQ(eng::TestHost::findAllOfKind<HelloWorld>().size(), 1u);
    HelloWorld* layer = eng::TestHost::findAllOfKind<HelloWorld>()[0];
    g_watched = {first, layer};
    first->tellDestroyListeners();
    layer->tellDestroyListeners();
    g_destroyed.clear();
    eng::Ref::addDestroyListener(noteDestroyed);

    eng::TestHost::advanceFrames(5);
    EXPECT_TRUE(g_destroyed.empty());
    EXPECT_EQ(eng::Director::shared()->getRunningScene(), first);
    EXPECT_EQ(layers(), (std::vector<std::string>{"HelloWorld"}));

    eng::TestHost::advanceFrames(1);
    eng::Scene* running = eng::Director::shared()->getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_NE(running, first);
    EXPECT_EQ(dynamic_cast<eng::TransitionScene*>(running), nullptr);
    EXPECT_EQ(layers(), (std::vector<std::string>{"CLoading360"}));
    // The first scene and its layer are gone.
    EXPECT_EQ(g_destroyed.size(), 2u);
    eng::Ref::removeDestroyListener(noteDestroyed);
    g_watched.clear();
    // The chat list outlives the first scene, still empty, for the main city and the chat.
    EXPECT_EQ(m_chatSystemArray, chat);
    EXPECT_EQ(chat->count(), 0u);

    eng::TestHost::advanceFrames(60);
    EXPECT_EQ(eng::Director::shared()->getRunningScene(), running);
}

TEST_F(StartupTest, ASecondSurfaceOnlyRebuildsTheGlStateAndTellsTheGame) {
    surfaceCreated(960, 640);
    eng::TestHost::advanceFrames(6);
    eng::Application* app = eng::Application::shared();
    eng::Scene* running = eng::Director::shared()->getRunningScene();
    sqlite3* db = global_pDB;
    eng::Texture2D* court = eng::TextureCache::shared().addTexture("court_regain.png", eng::Size(960, 640));
    ASSERT_NE(court, nullptr);
    unsigned int reloadsBefore = eng::TextureCache::shared().reloadCount();
    size_t pluginCalls = PluginTestControl::calls().size();
    global_strLoginID = "kept";
    m_chatFlag = 5;

    // The GL state is rebuilt in order, the notification comes before the defaults are restored.
    std::vector<int> atPost;
    eng::NotificationCenter::shared().addObserver(nullptr, "event_come_to_foreground", [&](eng::Ref*) {
        atPost = {eng::GLHooks::invalidated, eng::GLHooks::shadersReloaded, eng::GLHooks::primitivesInited,
                  static_cast<int>(eng::TextureCache::shared().reloadCount() - reloadsBefore),
                  eng::GLHooks::stateRestored};
    });
    eng::LogCapture::shared().clear();

    surfaceCreated(1280, 720);

    EXPECT_EQ(atPost, (std::vector<int>{1, 1, 1, 1, 0}));
    EXPECT_EQ(eng::GLHooks::stateRestored, 1);
    EXPECT_EQ(eng::NotificationCenter::shared().postCount("event_come_to_foreground"), 1);
    EXPECT_EQ(court->reloads(), 1u);
    // Nothing of the game is touched.
    EXPECT_EQ(eng::Application::shared(), app);
    EXPECT_EQ(eng::Director::shared()->getRunningScene(), running);
    EXPECT_EQ(eng::GLView::shared()->getFrameSize(), eng::Size(960, 640));
    EXPECT_EQ(global_pDB, db);
    EXPECT_EQ(PluginTestControl::calls().size(), pluginCalls);
    EXPECT_EQ(global_strLoginID, "kept");
    EXPECT_EQ(m_chatFlag, 5);
    EXPECT_EQ(linesStartingWith("db "), 0);       // no copy
    EXPECT_EQ(linesStartingWith("pathStr =="), 0);  // no open
    EXPECT_EQ(linesStartingWith("load PLUGIN"), 0);
    eng::TestHost::advanceFrames(1);
    EXPECT_EQ(layers(), (std::vector<std::string>{"CLoading360"}));
}

TEST_F(StartupTest, BackgroundStopsTheFrameLoopAndPausesTheMusicForegroundResumesBoth) {
    surfaceCreated(960, 640);
    eng::SoundEngine& sound = eng::SoundEngine::shared();
    sound.playBackgroundMusic("login_bg.ogg", true);
    eng::TestHost::advanceFrames(3);
    sound.clearRecord();
    eng::Application* app = eng::Application::shared();

    app->applicationDidEnterBackground();
    EXPECT_FALSE(eng::Director::shared()->isAnimating());
    EXPECT_EQ(sound.musicState(), eng::SoundEngine::MusicState::Paused);
    // No frame runs, so the first scene does not hand over however long the host waits.
    eng::TestHost::advanceFrames(120);
    EXPECT_EQ(eng::Director::shared()->frameCount(), 3u);
    EXPECT_EQ(layers(), (std::vector<std::string>{"HelloWorld"}));

    app->applicationWillEnterForeground();
    EXPECT_TRUE(eng::Director::shared()->isAnimating());
    EXPECT_EQ(sound.musicState(), eng::SoundEngine::MusicState::Playing);
    EXPECT_EQ(sound.currentBackgroundMusic(), "login_bg.ogg");
    std::vector<std::string> calls;
    for (const auto& c : sound.calls()) calls.push_back(c.call);
    EXPECT_EQ(calls, (std::vector<std::string>{"pauseBackgroundMusic", "resumeBackgroundMusic"}));
    // The 0.1 s count goes on where it stopped.
    eng::TestHost::advanceFrames(2);
    EXPECT_EQ(layers(), (std::vector<std::string>{"HelloWorld"}));
    eng::TestHost::advanceFrames(1);
    EXPECT_EQ(layers(), (std::vector<std::string>{"CLoading360"}));
}

TEST_F(StartupTest, DestroyingTheApplicationClosesTheDatabaseAndEndsTheSoundEngine) {
    surfaceCreated(960, 640);
    eng::SoundEngine::shared().playBackgroundMusic("login_bg.ogg", true);
    ASSERT_NE(global_pDB, nullptr);
    // A read takes the game's lock on its working copy and keeps it.
    ASSERT_EQ(sqlite3_exec(global_pDB, "SELECT count(*) FROM zq_basketballer", nullptr, nullptr, nullptr), SQLITE_OK);
    auto otherWriterCanLock = [&] {
        sqlite3* other = nullptr;
        sqlite3_open(m_workingCopy.c_str(), &other);
        bool ok = sqlite3_exec(other, "BEGIN EXCLUSIVE; ROLLBACK;", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(other);
        return ok;
    };
    EXPECT_FALSE(otherWriterCanLock());

    gameentry::appShutdown();
    EXPECT_EQ(eng::Application::shared(), nullptr);
    EXPECT_EQ(global_pDB, nullptr);
    EXPECT_EQ(CMySqlite::m_pDB, nullptr);
    EXPECT_TRUE(otherWriterCanLock());  // the handle is closed
    EXPECT_EQ(eng::SoundEngine::shared().calls().back().call, "end");
    EXPECT_EQ(eng::SoundEngine::shared().musicState(), eng::SoundEngine::MusicState::Stopped);
    gameentry::appShutdown();  // nothing left to destroy
}

TEST_F(StartupTest, AStartWithoutThePackagedDatabaseOrPluginsStillReachesTheLoadingScene) {
    writeBytes(m_workingCopy, "left by an older install");
    eng::FileUtils::shared().setPackageRoot(m_tmp + "/empty_package");
    PluginTestControl::setInstalled({});
    surfaceCreated(960, 640);

    EXPECT_EQ(linesStartingWith("db copy failed: cannot read"), 1);
    EXPECT_EQ(readBytes(m_workingCopy), "left by an older install");
    EXPECT_EQ(MyPurchase::sharedPurchase()->getUserQH360(), nullptr);
    EXPECT_EQ(MyPurchase::sharedPurchase()->getIAPQH360(), nullptr);
    ASSERT_NE(m_chatSystemArray, nullptr);
    eng::TestHost::advanceFrames(6);
    EXPECT_EQ(layers(), (std::vector<std::string>{"CLoading360"}));
}

} // namespace
