// Scroll view: drags through the real touch path, bounce, the per-frame deceleration, the move
// back into bounds, the scroll-end callback, and its place in the touch order.
#include "EngineFixture.h"
#include "ScrollView.h"
#include "TouchHelpers.h"
#include <cmath>
#include <string>
#include <vector>

using namespace eng;

namespace {

// A screen that swallows at -128, as the game's pages do; it records what it saw.
class Page : public SwallowingScreen {
public:
    static Page* make() { return createNode<Page>(); }
    bool onTouchBegan(Touch*, Event*) override {
        events.push_back("began");
        return true;
    }
    void onTouchMoved(Touch*, Event*) override {
        events.push_back("moved");
        if (watched) offsetsSeen.push_back(watched->getContentOffset());
    }
    void onTouchEnded(Touch*, Event*) override { events.push_back("ended"); }
    std::vector<std::string> events;
    std::vector<Point> offsetsSeen;
    ScrollView* watched = nullptr;
};

class EndSpy : public CScrollView_CallBack {
public:
    // Becomes the view's scroll-end callback and records its offsets.
    void watch(ScrollView* v) {
        view = v;
        v->m_pCallback = this;
    }
    void CScrollView_MoveEnd() override {
        ++calls;
        frames.push_back(Director::shared()->frameCount());
        if (view) offsets.push_back(view->getContentOffset());
        if (removeOnEnd && view) view->removeFromParentAndCleanup(true);
    }
    int calls = 0;
    std::vector<unsigned long> frames;
    std::vector<Point> offsets;
    ScrollView* view = nullptr;
    bool removeOnEnd = false;
};

class ScrollSpy : public ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    int scrolls = 0;
};

unsigned long frame() { return Director::shared()->frameCount(); }

// Down at `from`, `moves` moves of `step` each, up where the last move ended: one frame each.
void fling(const Point& from, const Point& step, int moves) {
    TestHost::touchDown(from);
    for (int i = 1; i <= moves; ++i) TestHost::touchMove(from + step * static_cast<float>(i));
    TestHost::touchUp(from + step * static_cast<float>(moves));
    TestHost::advanceFrames(1);  // the first deceleration step
}

}  // namespace

class ScrollViewTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = stage();
        page = Page::make();
        scene->addChild(page);
    }

    // A 400x300 view at (100, 100) on the page.
    ScrollView* addView(const Size& content, ScrollDirection dir, bool bounce = true) {
        auto* v = ScrollView::create(Size(400, 300));
        v->setDirection(dir);
        v->setBounceable(bounce);
        v->setContentSize(content);
        v->setPosition(Point(100, 100));
        page->addChild(v);
        return v;
    }

    Scene* scene = nullptr;
    Page* page = nullptr;
    const Point inside{300, 250};
};

TEST_F(ScrollViewTest, DragFollowsTheFingerAlongTheAllowedDirections) {
    struct Case {
        ScrollDirection dir;
        Point expected;
    } cases[] = {
        {ScrollDirection::Horizontal, Point(-300, -300)},
        {ScrollDirection::Vertical, Point(-200, -250)},
        {ScrollDirection::Both, Point(-300, -250)},
    };
    for (const Case& c : cases) {
        auto* v = addView(Size(1200, 900), c.dir);
        v->setContentOffset(Point(-200, -300));
        TestHost::touchDown(inside);
        TestHost::touchMove(inside + Point(-60, 30));
        TestHost::touchMove(inside + Point(-100, 50));
        EXPECT_EQ(v->getContentOffset(), c.expected) << static_cast<int>(c.dir);
        EXPECT_TRUE(v->isDragging());
        TestHost::touchUp(inside + Point(-100, 50));
        v->removeFromParent();
    }
}

TEST_F(ScrollViewTest, BounceLetsEqualSizedContentMoveAndBringsItBack) {
    auto* v = addView(Size(400, 300), ScrollDirection::Horizontal);
    EndSpy spy;
    spy.watch(v);
    TestHost::touchDown(inside);
    TestHost::touchMove(inside + Point(-65, 0));
    TestHost::touchMove(inside + Point(-130, 0));
    EXPECT_EQ(v->getContentOffset(), Point(-130, 0));
    TestHost::touchUp(inside + Point(-130, 0));
    // The first deceleration step, on the frame after the release, is already past the edge:
    // the fling stops there and the content slides back over the next 9 frames.
    TestHost::advanceFrames(1);
    EXPECT_FALSE(v->isDecelerating());
    EXPECT_EQ(spy.calls, 1);
    ASSERT_EQ(spy.offsets.size(), 1u);
    EXPECT_FLOAT_EQ(spy.offsets[0].x, -130 - 65 * 0.95f);
    EXPECT_TRUE(v->isAnimatingOffset());
    TestHost::advanceFrames(8);
    EXPECT_TRUE(v->isAnimatingOffset());
    TestHost::advanceFrames(1);
    EXPECT_EQ(v->getContentOffset(), Point(0, 0));
    EXPECT_FALSE(v->isAnimatingOffset());
    EXPECT_EQ(spy.calls, 1);

    // Without bounce the drag is held at the bounds: nothing moves.
    v->setBounceable(false);
    fling(inside, Point(-65, 0), 2);
    EXPECT_EQ(v->getContentOffset(), Point(0, 0));
    EXPECT_FALSE(v->isDecelerating());
    EXPECT_EQ(spy.calls, 2);

    // Larger content without bounce: clamped at the far edge.
    v->setContentSize(Size(1000, 300));
    v->setContentOffset(Point(-550, 0));
    TestHost::drag(inside, inside + Point(-200, 0), 4);
    EXPECT_EQ(v->getContentOffset(), Point(-600, 0));
}

TEST_F(ScrollViewTest, FlingDeceleratesByFivePercentAFrameUntilOnePointAFrame) {
    auto* v = addView(Size(20000, 300), ScrollDirection::Horizontal);
    EndSpy spy;
    spy.watch(v);
    v->setContentOffset(Point(-10000, 0));
    TestHost::touchDown(inside);
    for (int i = 1; i <= 3; ++i) TestHost::touchMove(inside + Point(-40.0f * i, 0));
    ASSERT_EQ(v->getContentOffset(), Point(-10120, 0));

    // Step k moves the content by the last move's 40 points times 0.95^k; step 1 runs on the
    // frame after the release.
    double expected = -10120;
    float prev = v->getContentOffset().x;
    TestHost::touchUp(inside + Point(-120, 0));
    for (int k = 1; k <= 3; ++k) {
        TestHost::advanceFrames(1);
        ASSERT_TRUE(v->isDecelerating());
        float x = v->getContentOffset().x;
        EXPECT_NEAR(x - prev, -40 * std::pow(0.95, k), 1e-3) << "step " << k;
        EXPECT_NEAR(v->getScrollSpeed().x, -40 * std::pow(0.95, k), 1e-3);
        prev = x;
    }
    for (int k = 1; k <= 72; ++k) expected -= 40 * std::pow(0.95, k);
    // 40 * 0.95^71 is just above one point, 40 * 0.95^72 just below: it ends on step 72.
    TestHost::advanceFrames(68);
    EXPECT_TRUE(v->isDecelerating());
    EXPECT_EQ(spy.calls, 0);
    TestHost::advanceFrames(1);
    EXPECT_FALSE(v->isDecelerating());
    EXPECT_EQ(spy.calls, 1);
    EXPECT_NEAR(v->getContentOffset().x, expected, 0.05);
    // In bounds: no move back, and nothing more happens.
    Point settled = v->getContentOffset();
    TestHost::advanceFrames(30);
    EXPECT_FALSE(v->isAnimatingOffset());
    EXPECT_EQ(v->getContentOffset(), settled);
    EXPECT_EQ(spy.calls, 1);
}

TEST_F(ScrollViewTest, FlingPastAnEdgeStopsThereAndMovesBackInsideTheBounds) {
    auto* v = addView(Size(1200, 300), ScrollDirection::Horizontal);
    EndSpy spy;
    spy.watch(v);
    EXPECT_EQ(v->minContainerOffset(), Point(-800, 0));
    v->setContentOffset(Point(-700, 0));
    fling(inside, Point(-30, 0), 3);
    // -790 - 28.5: past the edge on the first step; the callback comes with the content still out.
    EXPECT_FALSE(v->isDecelerating());
    ASSERT_EQ(spy.calls, 1);
    EXPECT_EQ(spy.frames[0], frame());
    EXPECT_FLOAT_EQ(spy.offsets[0].x, -818.5f);
    EXPECT_TRUE(v->isAnimatingOffset());
    TestHost::advanceFrames(8);
    EXPECT_GT(v->getContentOffset().x, -818.5f);
    EXPECT_LT(v->getContentOffset().x, -800.0f);
    TestHost::advanceFrames(1);  // 0.15 s = 9 frames after the step that stopped the fling
    EXPECT_EQ(v->getContentOffset(), Point(-800, 0));
    EXPECT_FALSE(v->isAnimatingOffset());
    EXPECT_EQ(spy.calls, 1);

    // Without bounce the content reaches the edge exactly and stops there.
    v->setBounceable(false);
    v->setContentOffset(Point(-700, 0));
    fling(inside, Point(-30, 0), 3);
    EXPECT_FALSE(v->isDecelerating());
    EXPECT_EQ(spy.calls, 2);
    EXPECT_EQ(v->getContentOffset(), Point(-800, 0));
    EXPECT_FALSE(v->isAnimatingOffset());
}

TEST_F(ScrollViewTest, TheSameFlingWithoutACallbackEndsAtTheSameOffsetOnTheSameFrame) {
    struct Run {
        std::vector<Point> offsets;  // one per frame after the release
        int stoppedAt = -1;          // frames after the release
        int calls = 0;
    };
    auto run = [&](bool withCallback) {
        auto* v = addView(Size(1200, 300), ScrollDirection::Horizontal);
        EndSpy spy;
        if (withCallback) v->m_pCallback = &spy;
        v->setContentOffset(Point(-300, 0));
        fling(inside, Point(-25, 0), 4);
        Run r;
        for (int f = 1; f <= 60; ++f) {
            TestHost::advanceFrames(1);
            r.offsets.push_back(v->getContentOffset());
            if (r.stoppedAt < 0 && !v->isDecelerating()) r.stoppedAt = f;
        }
        r.calls = spy.calls;
        v->removeFromParent();
        return r;
    };
    Run with = run(true), without = run(false);
    EXPECT_EQ(with.calls, 1);
    EXPECT_EQ(without.calls, 0);
    EXPECT_GT(with.stoppedAt, 1);
    EXPECT_EQ(with.stoppedAt, without.stoppedAt);
    EXPECT_EQ(with.offsets, without.offsets);
    EXPECT_EQ(with.offsets.back(), Point(-800, 0));
}

TEST_F(ScrollViewTest, ANewTouchDuringADecelerationStopsItAndCallsBack) {
    auto* v = addView(Size(20000, 300), ScrollDirection::Horizontal);
    EndSpy spy;
    v->m_pCallback = &spy;
    v->setContentOffset(Point(-10000, 0));
    fling(inside, Point(-40, 0), 3);
    TestHost::advanceFrames(5);
    ASSERT_TRUE(v->isDecelerating());
    // A touch outside the view leaves the fling alone.
    TestHost::touchDown(Point(50, 50));
    TestHost::touchUp(Point(50, 50));
    EXPECT_TRUE(v->isDecelerating());
    EXPECT_EQ(spy.calls, 0);

    TestHost::touchDown(inside);
    EXPECT_FALSE(v->isDecelerating());
    EXPECT_EQ(spy.calls, 1);
    Point held = v->getContentOffset();
    TestHost::advanceFrames(10);
    EXPECT_EQ(v->getContentOffset(), held);
    // The new drag is a fling of its own, with its own single call at its end.
    TestHost::touchMove(inside + Point(-20, 0));
    TestHost::touchUp(inside + Point(-20, 0));
    TestHost::advanceFrames(120);
    EXPECT_FALSE(v->isDecelerating());
    EXPECT_EQ(spy.calls, 2);
    // A tap is no fling: no call.
    TestHost::tap(inside);
    TestHost::advanceFrames(5);
    EXPECT_EQ(spy.calls, 2);
}

TEST_F(ScrollViewTest, SeesEachTouchBeforeItsPageAndLetsThePageHaveItToo) {
    auto* v = addView(Size(1200, 300), ScrollDirection::Horizontal);
    page->watched = v;
    std::vector<TouchDelegate*> order = TouchDispatcher::shared().handlersInOrder();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], static_cast<TouchDelegate*>(v));
    EXPECT_EQ(order[1], static_cast<TouchDelegate*>(page));

    TestHost::drag(inside, inside + Point(-60, 0), 3);
    EXPECT_EQ(page->events, (std::vector<std::string>{"began", "moved", "moved", "moved", "ended"}));
    // When the page hears of a move the view has already followed it.
    EXPECT_EQ(page->offsetsSeen, (std::vector<Point>{Point(-20, 0), Point(-40, 0), Point(-60, 0)}));

    TestHost::advanceFrames(100);  // let the fling run out

    // Outside the view: the page only.
    v->setContentOffset(Point(-100, 0));
    page->events.clear();
    TestHost::drag(Point(50, 50), Point(10, 50), 2);
    EXPECT_EQ(v->getContentOffset(), Point(-100, 0));
    EXPECT_EQ(page->events.size(), 4u);

    // Inside a hidden parent the view takes no touch.
    auto* holder = Node::create();
    page->addChild(holder);
    v->retain();
    v->removeFromParentAndCleanup(false);
    holder->addChild(v);
    v->release();
    holder->setVisible(false);
    TestHost::drag(inside, inside + Point(-60, 0), 3);
    EXPECT_EQ(v->getContentOffset(), Point(-100, 0));
    holder->setVisible(true);
    v->setTouchEnabled(false);
    TestHost::drag(inside, inside + Point(-60, 0), 3);
    EXPECT_EQ(v->getContentOffset(), Point(-100, 0));
    v->setTouchEnabled(true);
    TestHost::touchDown(inside);
    TestHost::touchMove(inside + Point(-60, 0));
    EXPECT_EQ(v->getContentOffset(), Point(-160, 0));
    TestHost::touchUp(inside + Point(-60, 0));
}

TEST_F(ScrollViewTest, DragsAreMeasuredInTheViewsOwnSpaceUnderAScaledCanvas) {
    auto* canvas = Node::create();
    canvas->setScale(1.125f);
    scene->addChild(canvas);
    auto* v = ScrollView::create(Size(400, 300));
    v->setDirection(ScrollDirection::Horizontal);
    v->setContentSize(Size(1200, 300));
    v->setPosition(Point(100, 100));
    canvas->addChild(v);
    Rect r = v->getViewRect();
    EXPECT_FLOAT_EQ(r.getMinX(), 112.5f);
    EXPECT_FLOAT_EQ(r.getMaxX(), 562.5f);
    // Just inside the scaled right edge, which the unscaled view would not reach.
    TestHost::touchDown(Point(560, 200));
    TestHost::touchMove(Point(560 - 112.5f, 200));
    EXPECT_FLOAT_EQ(v->getContentOffset().x, -100.0f);
    TestHost::touchUp(Point(560 - 112.5f, 200));
}

TEST_F(ScrollViewTest, HidingOrLeavingTheStageMidFlingIsSafe) {
    auto* v = addView(Size(20000, 300), ScrollDirection::Horizontal);
    EndSpy spy;
    spy.watch(v);
    v->setContentOffset(Point(-10000, 0));

    // Hidden: the fling runs out as usual.
    fling(inside, Point(-40, 0), 3);
    TestHost::advanceFrames(3);
    v->setVisible(false);
    TestHost::advanceFrames(100);
    EXPECT_EQ(spy.calls, 1);
    v->setVisible(true);

    // Taken off the stage: the fling ends quietly, and stays ended.
    v->setContentOffset(Point(-19000, 0));
    fling(inside, Point(-40, 0), 3);
    TestHost::advanceFrames(3);
    ASSERT_TRUE(v->isDecelerating());
    v->retain();
    v->removeFromParentAndCleanup(false);
    EXPECT_FALSE(v->isDecelerating());
    Point left = v->getContentOffset();
    TestHost::advanceFrames(100);
    EXPECT_EQ(v->getContentOffset(), left);
    EXPECT_EQ(spy.calls, 1);
    page->addChild(v);
    // Taken off while sliding back: put inside the bounds at once.
    v->setContentOffset(Point(300, 0));
    TestHost::tap(inside);
    TestHost::advanceFrames(2);
    ASSERT_TRUE(v->isAnimatingOffset());
    v->removeFromParentAndCleanup(false);
    EXPECT_FALSE(v->isAnimatingOffset());
    EXPECT_EQ(v->getContentOffset(), Point(0, 0));
    page->addChild(v);
    v->release();
    v->setContentOffset(Point(-10000, 0));
    fling(inside, Point(-40, 0), 3);
    TestHost::advanceFrames(100);
    EXPECT_EQ(spy.calls, 2);

    // Removed and deleted mid-fling.
    fling(inside, Point(-40, 0), 3);
    TestHost::advanceFrames(2);
    long before = Ref::liveObjects();
    v->removeFromParent();
    EXPECT_LT(Ref::liveObjects(), before);
    TestHost::advanceFrames(100);
    EXPECT_EQ(spy.calls, 2);
}

TEST_F(ScrollViewTest, ACallbackThatRemovesTheViewIsCalledOnce) {
    auto* v = addView(Size(1200, 300), ScrollDirection::Horizontal);
    EndSpy spy;
    spy.view = v;
    spy.removeOnEnd = true;
    v->m_pCallback = &spy;
    v->setContentOffset(Point(-700, 0));
    fling(inside, Point(-30, 0), 3);
    TestHost::advanceFrames(30);
    EXPECT_EQ(spy.calls, 1);
    EXPECT_TRUE(page->getChildren().empty());
}

TEST_F(ScrollViewTest, AnimatedOffsetsRunOnTheClockAndAFingerTakesOver) {
    auto* v = addView(Size(1200, 300), ScrollDirection::Horizontal);
    ScrollSpy scrolls;
    v->setDelegate(&scrolls);
    v->setContentOffset(Point(-300, 0), true);
    EXPECT_EQ(v->getContentOffset(), Point(0, 0));
    TestHost::advanceFrames(8);
    EXPECT_TRUE(v->isAnimatingOffset());
    EXPECT_NE(v->getContentOffset(), Point(-300, 0));
    TestHost::advanceFrames(1);
    EXPECT_EQ(v->getContentOffset(), Point(-300, 0));
    EXPECT_EQ(scrolls.scrolls, 9);

    v->setContentOffsetInDuration(Point(-500, 0), 0.4f);
    TestHost::advanceFrames(23);
    EXPECT_NE(v->getContentOffset(), Point(-500, 0));
    TestHost::advanceFrames(1);
    EXPECT_EQ(v->getContentOffset(), Point(-500, 0));

    // Grabbing the content stops the animation; a plain touch does not.
    v->setContentOffset(Point(-100, 0), true);
    TestHost::touchDown(inside);
    EXPECT_TRUE(v->isAnimatingOffset());
    TestHost::touchMove(inside + Point(-10, 0));
    EXPECT_FALSE(v->isAnimatingOffset());
    Point grabbed = v->getContentOffset();
    TestHost::touchMove(inside + Point(-30, 0));
    EXPECT_EQ(v->getContentOffset(), grabbed + Point(-20, 0));
    TestHost::touchUp(inside + Point(-30, 0));

    // An explicit offset: kept as given with bounce, held in the bounds without.
    v->setContentOffset(Point(500, 0));
    EXPECT_EQ(v->getContentOffset(), Point(500, 0));
    v->setBounceable(false);
    v->setContentOffset(Point(500, 0));
    EXPECT_EQ(v->getContentOffset(), Point(0, 0));
}

TEST_F(ScrollViewTest, BoundsKeepSmallContentAtTheTopLeft) {
    struct Case {
        Size content;
        Point min, max;
    } cases[] = {
        {Size(1200, 900), Point(-800, -600), Point(0, 0)},
        {Size(400, 300), Point(0, 0), Point(0, 0)},
        {Size(200, 100), Point(0, 200), Point(0, 200)},
        {Size(1200, 100), Point(-800, 200), Point(0, 200)},
    };
    auto* v = addView(Size(400, 300), ScrollDirection::Both);
    for (const Case& c : cases) {
        v->setContentSize(c.content);
        EXPECT_EQ(v->minContainerOffset(), c.min) << c.content.width << "x" << c.content.height;
        EXPECT_EQ(v->maxContainerOffset(), c.max) << c.content.width << "x" << c.content.height;
    }
    // A drag of small content ends with it back at the top-left.
    v->setContentSize(Size(200, 100));
    v->setContentOffset(Point(0, 200));
    TestHost::drag(inside, inside + Point(30, -40), 2);
    TestHost::advanceFrames(30);
    EXPECT_EQ(v->getContentOffset(), Point(0, 200));

    // Only the scrolling axis is put back: a horizontal strip keeps the height the screen chose.
    auto* strip = addView(Size(1200, 100), ScrollDirection::Horizontal);
    strip->setContentOffset(Point(50, 0));
    TestHost::tap(inside);
    TestHost::advanceFrames(10);
    EXPECT_EQ(strip->getContentOffset(), Point(0, 0));
}

TEST_F(ScrollViewTest, ANewContainerStartsAtTheOriginAndReplacesTheOld) {
    auto* v = addView(Size(1200, 300), ScrollDirection::Horizontal);
    Node* first = v->getContainer();
    v->setContentOffset(Point(-200, 0));
    auto* strip = LayerColor::create(Color4B(0, 0, 0, 0), 2000, 300);
    strip->setPosition(Point(25, 65));
    page->addChild(strip);  // a layout-made layer, still on its page
    v->setContainer(strip);
    EXPECT_EQ(strip->getParent(), v);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(v->getContentOffset(), Point(0, 0));
    EXPECT_EQ(v->getContentSize(), Size(2000, 300));
    // Its lower-left corner is at the view's lower-left corner.
    Point corner = strip->convertToWorldSpace(Point(0, 0));
    EXPECT_EQ(corner, Point(100, 100));
    TestHost::touchDown(inside);
    TestHost::touchMove(inside + Point(-50, 0));
    EXPECT_EQ(strip->getPosition(), Point(-50, 0));
    TestHost::touchUp(inside + Point(-50, 0));
}
