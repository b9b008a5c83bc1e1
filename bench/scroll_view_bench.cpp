// Cost of one frame while a finger drags a list: the touch move, the scroll, the cells that
// come and go, and the rest of the frame loop.
#include "Log.h"
#include "Sprite.h"
#include "TableView.h"
#include "TestHost.h"
#include <benchmark/benchmark.h>

using namespace eng;

namespace {

constexpr unsigned int kCells = 200;
constexpr float kRow = 70;
constexpr float kStep = 20;  // finger travel per frame: a row comes and goes every few frames

class Rows : public TableViewDataSource {
public:
    Size cellSizeForTable(TableView*) override { return Size(300, kRow); }
    TableViewCell* tableCellAtIndex(TableView* t, unsigned int idx) override {
        ++asked;
        TableViewCell* c = t->dequeueCell();
        if (!c) {
            c = TableViewCell::create();
            // A background and two text stand-ins, as a game row has.
            for (int i = 0; i < 3; ++i) c->addChild(Sprite::create(), 0, i);
        }
        c->getChildByTag(1)->setPosition(Point(10.0f + static_cast<float>(idx % 7), 35));
        return c;
    }
    unsigned int numberOfCellsInTableView(TableView*) override { return kCells; }
    long asked = 0;
};

Scene* freshStage() {
    LogCapture::shared().setEcho(false);
    TestHost::reset();
    Scene* s = Scene::create();
    Director::shared()->runWithScene(s);
    auto* page = Layer::create();
    page->setTouchPriority(-128);
    page->setSwallowsTouches(true);
    page->setTouchEnabled(true);
    s->addChild(page);
    return s;
}

// Moves the finger up and down over the whole list, one step a frame.
void dragFrames(benchmark::State& state, float travel) {
    TouchDispatcher& touches = TouchDispatcher::shared();
    Point p(250, 275);
    touches.touchBegan(0, p);
    Director::shared()->mainLoop();
    float dir = kStep, moved = 0;
    for (auto _ : state) {
        moved += dir;
        if (moved >= travel || moved <= 0) dir = -dir;
        touches.touchMoved(0, Point(p.x, p.y + moved));
        Director::shared()->mainLoop();
    }
    touches.touchEnded(0, Point(p.x, p.y + moved));
    state.SetItemsProcessed(state.iterations());
}

void BM_TableViewDragFrame(benchmark::State& state) {
    Scene* s = freshStage();
    Rows rows;
    TableView* table = TableView::create(&rows, Size(300, 350));
    table->setPosition(Point(100, 100));
    s->getChildren().front()->addChild(table);
    Director::shared()->mainLoop();
    dragFrames(state, kCells * kRow - 350);
    // Cells handed out per frame: shows the drag really scrolls through the list.
    state.counters["cells_per_frame"] = benchmark::Counter(static_cast<double>(rows.asked) /
                                                           static_cast<double>(state.iterations()));
    TestHost::reset();
}
BENCHMARK(BM_TableViewDragFrame);

// A plain scroll view whose container holds all 200 rows.
void BM_ScrollViewDragFrame(benchmark::State& state) {
    Scene* s = freshStage();
    ScrollView* view = ScrollView::create(Size(300, 350));
    view->setDirection(ScrollDirection::Vertical);
    view->setContentSize(Size(300, kCells * kRow));
    for (unsigned int i = 0; i < kCells; ++i) {
        auto* row = Sprite::create();
        row->setContentSize(Size(300, kRow));
        row->setPosition(Point(150, kRow * (static_cast<float>(i) + 0.5f)));
        view->getContainer()->addChild(row);
    }
    view->setContentOffset(view->minContainerOffset());
    view->setPosition(Point(100, 100));
    s->getChildren().front()->addChild(view);
    Director::shared()->mainLoop();
    dragFrames(state, kCells * kRow - 350);
    TestHost::reset();
}
BENCHMARK(BM_ScrollViewDragFrame);

}  // namespace
