// Cost of one frame of the engine loop: the main city as the player sees it (its layout, its
// frame animations and timers running, its one-second refresh answered by the stand-in game
// server on loopback), and synthetic scenes of N nodes, 40 % of them (at most 200 at N = 500)
// running actions and 10 % carrying timers.
#include "Actions.h"
#include "Director.h"
#include "GLView.h"
#include "BenchCity.h"
#include "Log.h"
#include "MainCityLayer/MainCityLayer.h"
#include "MySocket.h"
#include "NotificationCenter.h"
#include "ScreenLayer.h"
#include "TestHost.h"
#include <benchmark/benchmark.h>
#include <chrono>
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

// The main city over the packaged layout and database, refreshing against the stand-in, as
// it idles after a page closed (a profile refresh each second, then the announcements).
bool idlingCity(benchmark::State& state, BenchCity& world) {
    if (!world.start()) {
        state.SkipWithError("the stand-in game server did not start");
        return false;
    }
    Director::shared()->runWithScene(MainCityLayer::ShowMainCityLayer());
    TestHost::advanceSeconds(6);  // past the delayed start-up work
    NotificationCenter::shared().postNotification(ScreenLayer::kTimerRestartNotification);
    return true;
}

// A frame of the idling city; most carry no exchange.
void BM_FrameMainCity(benchmark::State& state) {
    BenchCity world;
    if (!idlingCity(state, world)) return;
    size_t nodes = TestHost::findAll([](Node*) { return true; }).size();
    world.server().kit().clearRecords();
    for (auto _ : state) TestHost::advanceFrames(1);
    state.counters["nodes"] = static_cast<double>(nodes);
    // Requests the city sent while measured: its refresh runs on the clock.
    state.counters["requests"] = static_cast<double>(world.server().kit().requests().size());
    if (TestHost::missingResources() != 0) state.SkipWithError("the main city lacks resources");
}
BENCHMARK(BM_FrameMainCity)->Unit(benchmark::kMicrosecond);

// The frame of the idling city that carries its profile refresh: one exchange with the stand-in
// on loopback, its reply read and applied, within the frame. Each sample, the city's timer is
// restarted as when a page closes; the frames before the refresh are not timed.
void BM_FrameMainCityExchange(benchmark::State& state) {
    BenchCity world;
    if (!idlingCity(state, world)) return;
    static size_t sent = 0;
    MySocket::setRequestObserver([](const std::string&) { ++sent; });
    for (auto _ : state) {
        NotificationCenter::shared().postNotification(ScreenLayer::kTimerRestartNotification);
        double seconds = -1;
        for (int frame = 0; frame < 300 && seconds < 0; ++frame) {
            const size_t before = sent;
            auto t0 = std::chrono::steady_clock::now();
            TestHost::advanceFrames(1);
            auto t1 = std::chrono::steady_clock::now();
            if (sent == before + 1) seconds = std::chrono::duration<double>(t1 - t0).count();
        }
        if (seconds < 0) {
            state.SkipWithError("no frame carried a single exchange within 5 s");
            break;
        }
        state.SetIterationTime(seconds);
    }
    MySocket::setRequestObserver({});
}
BENCHMARK(BM_FrameMainCityExchange)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);

}  // namespace
