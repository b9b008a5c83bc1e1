// Cost of one frame of the engine loop: the main city as the player sees it (its layout, its
// frame animations and timers running, its one-second refresh answered by the stand-in game
// server on loopback), and synthetic scenes of N nodes, 40 % of them (at most 200 at N = 500)
// running actions and 10 % carrying timers.
#include "Actions.h"
#include "Director.h"
#include "FileUtils.h"
#include "GLView.h"
#include "BenchGameServer.h"
#include "Log.h"
#include "MainCityFixtureClub.h"
#include "MainCityLayer/MainCityLayer.h"
#include "MySqlite.h"
#include "NotificationCenter.h"
#include "ScreenLayer.h"
#include "RequestEnvelope.h"
#include "TestHost.h"
#include "UserDefault.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace eng;

namespace {

class Ticker : public Node {
public:
    void tick(float) { ++ticks; }
    long ticks = 0;
};

Scene* buildScene(int nodes, int actions, int timers) {
    Director::shared()->reset();
    GLView::shared()->setFrameSize(960, 640);
    Director::shared()->setOpenGLView(GLView::shared());
    Scene* scene = Scene::create();
    Director::shared()->runWithScene(scene);
    Node* parent = scene;
    for (int i = 0; i < nodes; ++i) {
        auto* n = createNode<Ticker>();
        n->setContentSize(Size(20, 20));
        n->setPosition(Point(static_cast<float>(i % 960), static_cast<float>(i % 640)));
        // A shallow tree: groups of 10 under a common parent, as screens are built.
        if (i % 10 == 0) {
            scene->addChild(n);
            parent = n;
        } else {
            parent->addChild(n);
        }
        if (i < actions) {
            auto* move = MoveBy::create(1.0f, Point(30, 0));
            n->runAction(RepeatForever::create(Sequence::create(move, move->reverse(), nullptr)));
        }
        if (i < timers) n->schedule(ENG_SCHEDULE(Ticker::tick), 0.1f);
    }
    Director::shared()->mainLoop();
    return scene;
}

void BM_Frame500Nodes200Actions50Timers(benchmark::State& state) {
    LogCapture::shared().setEcho(false);
    buildScene(500, 200, 50);
    for (auto _ : state) Director::shared()->mainLoop();
    Director::shared()->reset();
}
BENCHMARK(BM_Frame500Nodes200Actions50Timers)->Unit(benchmark::kMicrosecond);

void BM_FrameByNodeCount(benchmark::State& state) {
    LogCapture::shared().setEcho(false);
    int n = static_cast<int>(state.range(0));
    buildScene(n, n * 2 / 5, n / 10);
    for (auto _ : state) Director::shared()->mainLoop();
    state.SetComplexityN(n);
    Director::shared()->reset();
}
BENCHMARK(BM_FrameByNodeCount)->RangeMultiplier(2)->Range(100, 2000)->Arg(2000)->Complexity()->Unit(benchmark::kMicrosecond);

// The main city over the packaged layout and database, refreshing against the stand-in.
void BM_FrameMainCity(benchmark::State& state) {
    LogCapture::shared().setEcho(false);
    TestHost::reset();
    char tmpl[] = "/tmp/frame_bench_XXXXXX";
    const std::string dir = ::mkdtemp(tmpl);
    const std::string db = BM_GAME_DB;
    FileUtils::shared().setPackageRoot(db.substr(0, db.rfind('/')));
    FileUtils::shared().setWritableRoot(dir);
    copyData(GAME_DATABASE_NAME);
    global_pDB = CMySqlite::MyOpen();
    BenchGameServer game;
    if (!game.start()) {
        state.SkipWithError("the stand-in game server did not start");
        return;
    }
    standin::GameServer& server = game.server();
    UserDefault::shared().setStringForKey(kGameServerHostSetting, "127.0.0.1");
    UserDefault::shared().setStringForKey(kGameServerPortSetting, std::to_string(server.port()));
    global_UserKey.setString("uk-7");
    global_sin.setString("S1");
    global_ln.setString("L1");
    global_UserName = "灌篮高手";
    setFixtureClub();
    Director::shared()->runWithScene(MainCityLayer::ShowMainCityLayer());
    TestHost::advanceSeconds(6);  // past the delayed start-up work: the city as it idles
    // As after a page closed: the refresh is on (a profile refresh, then the announcements).
    NotificationCenter::shared().postNotification(ScreenLayer::kTimerRestartNotification);
    size_t nodes = TestHost::findAll([](Node*) { return true; }).size();
    for (auto _ : state) TestHost::advanceFrames(1);
    state.counters["nodes"] = static_cast<double>(nodes);
    // Requests the city sent while measured: its refresh runs on the clock.
    state.counters["requests"] = static_cast<double>(server.kit().requests().size());
    if (TestHost::missingResources() != 0) state.SkipWithError("the main city lacks resources");
    TestHost::reset();
    AutoreleasePool::shared().drain();
    server.stop();
    CMySqlite::MyClose();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FrameMainCity)->Unit(benchmark::kMicrosecond);

}  // namespace
