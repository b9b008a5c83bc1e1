// Cost of one frame of the engine loop: a scene of N nodes, 40 % of them (at most 200 at N = 500)
// running actions and 10 % carrying timers.
#include "Actions.h"
#include "Director.h"
#include "GLView.h"
#include "Log.h"
#include <benchmark/benchmark.h>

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

}  // namespace
