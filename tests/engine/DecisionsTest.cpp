// One test for each fixed engine rule: touch order, back-key delivery, layer geometry,
// timer frames, object lifetime and scene transitions.
#include "EngineFixture.h"
#include "Transition.h"
#include "Actions.h"
#include <string>
#include <vector>

using namespace eng;

namespace {

// The tests compare this log as a whole list, so a missing, extra or swapped call fails them. They
// clear it after steps whose lines are not under test.
std::vector<std::string> g_trace;

class TraceLayer : public Layer {
public:
    // The priority and the swallow flag are set before touch is turned on, because
    // registerWithTouchDispatcher reads m_prio and m_swallow when the layer registers; values set
    // later would miss that registration.
    static TraceLayer* make(const std::string& name, int priority, bool swallow) {
        auto* l = createNode<TraceLayer>();
        l->m_label = name;
        l->m_prio = priority;
        l->m_swallow = swallow;
        l->setTouchEnabled(true);
        return l;
    }
    void registerWithTouchDispatcher() override {
        TouchDispatcher::shared().addTargetedDelegate(this, m_prio, m_swallow);
    }
    // Returning true claims the touch. With the swallow flag given at registration it then stops
    // here; without it the next handler is asked too. The label is logged before the removal, so
    // "top" comes ahead of "exit:top".
    bool onTouchBegan(Touch*, Event*) override {
        g_trace.push_back(m_label);
        if (m_removeOnTouch) removeFromParentAndCleanup(true);
        return true;
    }
    void keyBackClicked() override {
        g_trace.push_back("back:" + m_label);
        if (m_removeSibling) m_removeSibling->removeFromParentAndCleanup(true);
        if (m_addOnBack) {
            getParent()->addChild(m_addOnBack);
            m_addOnBack->setKeypadEnabled(true);
            // Cleared so that a second back key does not add the same layer again.
            m_addOnBack = nullptr;
        }
    }
    // Logged before the base call, which takes the children on stage, so a parent's line comes
    // ahead of its children's: "enter:screen", then "enter:scroll".
    void onEnter() override {
        g_trace.push_back("enter:" + m_label);
        Layer::onEnter();
    }
    void onExit() override {
        g_trace.push_back("exit:" + m_label);
        Layer::onExit();
    }
    std::string m_label;
    int m_prio = 0;
    bool m_swallow = false;
    bool m_removeOnTouch = false;
    // A plain pointer with no hold on the layer, and not cleared after use, so the sibling must
    // still exist at each back key that reaches this layer.
    Layer* m_removeSibling = nullptr;
    Layer* m_addOnBack = nullptr;  // added to the parent, keypad on, at the next back key
};

class Counter : public Node {
public:
    void tick(float) { ++ticks; ticksAtFrame.push_back(Director::shared()->frameCount()); }
    void once(float) { ++onces; onceFrame = Director::shared()->frameCount(); }
    void selfStop(float) { ++ticks; unschedule(ENG_SCHEDULE(Counter::selfStop)); }
    int ticks = 0, onces = 0;
    unsigned long onceFrame = 0;
    std::vector<unsigned long> ticksAtFrame;
};

}  // namespace

class DecisionsTest : public EngineTest {
protected:
    // The base SetUp comes first, since its reset may take down layers that write "exit:" lines;
    // clearing afterwards leaves the log empty for the test.
    void SetUp() override {
        EngineTest::SetUp();
        g_trace.clear();
    }
};

// A lower priority number is asked first, so the layers at -128 come before low at 0. Among equals
// the latest registered leads: menu, scroll, screen. With menu gone, scroll logs the touch but
// does not swallow it, so it goes on to screen, which keeps it from low.
TEST_F(DecisionsTest, TouchOrderPriorityThenNewestFirstParentBeforeChildren) {
    Scene* s = stage();
    auto* screen = TraceLayer::make("screen", -128, true);
    auto* menu = TraceLayer::make("menu", -128, true);
    auto* scroll = TraceLayer::make("scroll", -128, false);
    auto* low = TraceLayer::make("low", 0, false);
    screen->addChild(scroll);
    screen->addChild(menu);
    s->addChild(low);
    s->addChild(screen);
    TestHost::tap(Point(10, 10));
    // The screen's own children registered after it, so they are asked first; the menu
    // swallows, so nothing after it (the screen, the layer below) sees the touch.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"enter:low", "enter:screen", "enter:scroll", "enter:menu",
                                                 "menu"}));
    g_trace.clear();
    menu->removeFromParentAndCleanup(true);
    TestHost::tap(Point(10, 10));
    EXPECT_EQ(g_trace, (std::vector<std::string>{"exit:menu", "scroll", "screen"}));
    // A screen added later is asked before the one below it.
    g_trace.clear();
    auto* top = TraceLayer::make("top", -128, true);
    s->addChild(top);
    TestHost::tap(Point(10, 10));
    EXPECT_EQ(g_trace, (std::vector<std::string>{"enter:top", "top"}));
}

// The layers go on stage as c, a, b but turn their keypad on as a, c, b, and the expected order
// follows the second. plain is on stage with its keypad left off, so it does not appear.
TEST_F(DecisionsTest, BackKeyReachesEveryKeypadLayerInEnableOrderAndSkipsRemoved) {
    Scene* s = stage();
    auto* a = TraceLayer::make("a", 0, false);
    auto* b = TraceLayer::make("b", 0, false);
    auto* c = TraceLayer::make("c", 0, false);
    auto* plain = TraceLayer::make("plain", 0, false);
    s->addChild(c);
    s->addChild(a);
    s->addChild(b);
    s->addChild(plain);
    a->setKeypadEnabled(true);
    c->setKeypadEnabled(true);
    b->setKeypadEnabled(true);
    g_trace.clear();
    TestHost::pressBack();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"back:a", "back:c", "back:b"}));
    // a removes b during the delivery: b is not asked.
    a->m_removeSibling = b;
    g_trace.clear();
    TestHost::pressBack();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"back:a", "exit:b", "back:c"}));
}

// Scaling about the centre (640, 360) takes a layer point p to position + centre + scale × (p −
// centre). For x = 0 that is 180 + 640 − 1.125 × 640 = 100, and for x = 960 it is 820 + 1.125 ×
// 320 = 1180. For y = 640 it is 405 + 1.125 × 280 = 720.
TEST_F(DecisionsTest, FitGeometryCentresTheCanvasAt1280x720) {
    TestHost::reset(1280, 720);
    Scene* s = stage();
    auto* layer = Layer::create();
    s->addChild(layer);
    EXPECT_EQ(layer->getContentSize(), Size(1280, 720));
    // The fit the game computes at this size: the scale pivots on the layer's centre and the
    // position places its unscaled lower-left corner, so the canvas spans x 100 to 1180.
    layer->setScale(1.125f);
    layer->setPosition(Point(180, 45));
    Point lo = layer->convertToWorldSpace(Point(0, 0));
    Point hi = layer->convertToWorldSpace(Point(960, 640));
    EXPECT_FLOAT_EQ(lo.x, 100);
    EXPECT_FLOAT_EQ(lo.y, 0);
    EXPECT_FLOAT_EQ(hi.x, 1180);
    EXPECT_FLOAT_EQ(hi.y, 720);
    // An ordinary node is placed by its anchor.
    auto* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(Point(0.5f, 0.5f));
    n->setPosition(Point(480, 320));
    layer->addChild(n);
    // The box is in the layer's own coordinates, so the layer's scale plays no part: 480 − 100 ×
    // 0.5 = 430 and 320 − 50 × 0.5 = 295.
    Rect box = n->boundingBox();
    EXPECT_FLOAT_EQ(box.getMinX(), 430);
    EXPECT_FLOAT_EQ(box.getMinY(), 295);
}

// A frame is 1/60 s, so 0.1 s is 6 frames and 0.2 s is 12. After 119 frames the repeating timer
// has fired 9 times, the last on frame 108, and the tenth falls on 120. Rounding errors that pile
// up from frame to frame could shift these numbers.
TEST_F(DecisionsTest, TimersFireOnExactFrames) {
    Scene* s = stage();
    auto* c = createNode<Counter>();
    s->addChild(c);
    c->scheduleOnce(ENG_SCHEDULE(Counter::once), 0.1f);
    c->schedule(ENG_SCHEDULE(Counter::tick), 0.2f);
    TestHost::advanceFrames(5);
    EXPECT_EQ(c->onces, 0);
    TestHost::advanceFrames(1);
    EXPECT_EQ(c->onces, 1);
    EXPECT_EQ(c->onceFrame, 6u);
    TestHost::advanceFrames(113);
    EXPECT_EQ(c->ticks, 9);
    TestHost::advanceFrames(1);  // frame 120 = 2.0 s
    EXPECT_EQ(c->ticks, 10);
    EXPECT_EQ(c->ticksAtFrame.back(), 120u);
    TestHost::advanceFrames(200);
    EXPECT_EQ(c->onces, 1);
    // Scheduling again changes the interval only.
    c->schedule(ENG_SCHEDULE(Counter::tick), 1.0f);
    // One timer in all: the one-shot left the scheduler after it fired, and scheduling tick again
    // changed the existing timer instead of adding a second.
    EXPECT_EQ(Scheduler::shared().timerCount(), 1u);
    EXPECT_FLOAT_EQ(Scheduler::shared().intervalOf(ENG_SCHEDULE(Counter::tick), c), 1.0f);
}

// At time scale 4 a frame carries 4/60 s, about 0.067 s, which spans more than six intervals of
// 0.01 s. The timer still fires once a frame, so 10 frames give 10 ticks, not 66.
TEST_F(DecisionsTest, AtMostOneFirePerFrameUnderTimeScaleAndUnscheduleInsideCallback) {
    Scene* s = stage();
    auto* c = createNode<Counter>();
    s->addChild(c);
    Scheduler::shared().setTimeScale(4.0f);
    c->schedule(ENG_SCHEDULE(Counter::tick), 0.01f);
    TestHost::advanceFrames(10);
    EXPECT_EQ(c->ticks, 10);
    c->unschedule(ENG_SCHEDULE(Counter::tick));
    // At time scale 4, 0.1 s of timer time passes in 1.5 frames: a 0.1 s one-shot fires on frame 2.
    c->scheduleOnce(ENG_SCHEDULE(Counter::once), 0.1f);
    TestHost::advanceFrames(1);
    EXPECT_EQ(c->onces, 0);
    TestHost::advanceFrames(1);
    EXPECT_EQ(c->onces, 1);
    c->ticks = 0;
    c->schedule(ENG_SCHEDULE(Counter::selfStop), 0.0f);
    TestHost::advanceFrames(5);
    EXPECT_EQ(c->ticks, 1);
}

// A timer runs only while its node is on stage. Leaving with cleanup false pauses it until the
// node returns; leaving with cleanup true drops it, so the second return brings no more ticks.
TEST_F(DecisionsTest, TimersWaitOffStageAndPauseWhenLeaving) {
    Scene* s = stage();
    auto* c = createNode<Counter>();
    // c has no parent during some of the frames below, and the pool lets go of it when the first
    // one ends, so the test keeps a hold of its own until the last line.
    c->retain();
    c->schedule(ENG_SCHEDULE(Counter::tick), 0.0f);
    TestHost::advanceFrames(3);
    EXPECT_EQ(c->ticks, 0);
    s->addChild(c);
    TestHost::advanceFrames(3);
    EXPECT_EQ(c->ticks, 3);
    c->removeFromParentAndCleanup(false);
    TestHost::advanceFrames(3);
    EXPECT_EQ(c->ticks, 3);
    s->addChild(c);
    TestHost::advanceFrames(1);
    EXPECT_EQ(c->ticks, 4);
    c->removeFromParentAndCleanup(true);
    s->addChild(c);
    TestHost::advanceFrames(2);
    EXPECT_EQ(c->ticks, 4);
    c->release();
}

TEST_F(DecisionsTest, DeletionAtZeroAndPoolDrainAtFrameEnd) {
    long before = Ref::liveObjects();
    auto* n = Node::create();  // autoreleased: alive until the frame ends
    EXPECT_EQ(Ref::liveObjects(), before + 1);
    EXPECT_EQ(AutoreleasePool::shared().size(), 1u);
    TestHost::advanceFrames(1);
    EXPECT_EQ(Ref::liveObjects(), before);
    auto* kept = Node::create();
    kept->retain();
    TestHost::advanceFrames(1);
    EXPECT_EQ(kept->retainCount(), 1u);
    kept->release();  // deleted at once
    EXPECT_EQ(Ref::liveObjects(), before);
    (void)n;
}

// top was added last, so it is asked first, and as it does not swallow, below must still be asked
// although the handlers changed during the dispatch. The count in before already includes the
// scene, which leaves below as the one extra object.
TEST_F(DecisionsTest, TapThatRemovesItsOwnLayerDuringDispatch) {
    Scene* s = stage();
    long before = Ref::liveObjects();
    auto* top = TraceLayer::make("top", -128, false);
    top->m_removeOnTouch = true;
    auto* below = TraceLayer::make("below", -128, true);
    s->addChild(below);
    s->addChild(top);
    // Ends a frame so that the pool lets go of the new layers; its hold would otherwise keep top
    // alive and make the live count one too high.
    TestHost::advanceFrames(1);
    g_trace.clear();
    TestHost::tap(Point(5, 5));
    // top is gone (deleted once the dispatcher let go), below still got the touch.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"top", "exit:top", "below"}));
    EXPECT_EQ(s->getChildrenCount(), 1u);
    EXPECT_EQ(Ref::liveObjects(), before + 1);
    EXPECT_EQ(TouchDispatcher::shared().handlerCount(), 1u);
}

// The 0.5 s are 30 frames, advanced as 1 + 28 + 1. The incoming scene enters on the first and the
// outgoing one leaves on the last, so in between both are on stage and a touch reaches neither.
TEST_F(DecisionsTest, TransitionEntersIncomingAtStartExitsOutgoingAtEnd) {
    auto* first = Scene::create();
    auto* a = TraceLayer::make("A", 0, true);
    first->addChild(a);
    Director::shared()->runWithScene(first);
    auto* second = Scene::create();
    auto* b = TraceLayer::make("B", 0, true);
    second->addChild(b);
    g_trace.clear();
    Director::shared()->replaceScene(TileFadeTransition::create(0.5f, second));
    TestHost::advanceFrames(1);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"enter:B"}));
    g_trace.clear();
    TestHost::tap(Point(5, 5));  // dropped during the transition
    EXPECT_TRUE(g_trace.empty());
    TestHost::advanceFrames(28);
    EXPECT_NE(Director::shared()->getRunningScene(), second);
    TestHost::advanceFrames(1);  // the 30th frame after the start: 0.5 s
    EXPECT_EQ(g_trace, (std::vector<std::string>{"exit:A"}));
    EXPECT_EQ(Director::shared()->getRunningScene(), second);
    g_trace.clear();
    TestHost::tap(Point(5, 5));
    EXPECT_EQ(g_trace, (std::vector<std::string>{"B"}));
}

namespace {
class TapStarter : public Layer {
public:
    bool init() override {
        Layer::init();
        setTouchEnabled(true);
        return true;
    }
    bool onTouchBegan(Touch*, Event*) override {
        tapFrame = Director::shared()->frameCount();
        scheduleOnce(ENG_SCHEDULE(TapStarter::timerFired), 0.1f);
        runAction(Sequence::create(DelayTime::create(0.1f),
                                   CallFunc::create([this] { actionFrame = Director::shared()->frameCount(); })));
        return true;
    }
    void timerFired(float) { timerFrame = Director::shared()->frameCount(); }
    unsigned long tapFrame = 0, timerFrame = 0, actionFrame = 0;
};
}  // namespace

// 0.1 s is 6 frames. Counted from the frame after the tap, the sixth is tapFrame + 6; if the tap's
// own frame counted, both would come at tapFrame + 5.
TEST_F(DecisionsTest, TimersAndActionsStartedFromInputCountFromTheNextFrame) {
    Scene* s = stage();
    auto* l = createNode<TapStarter>();
    s->addChild(l);
    TestHost::tap(Point(1, 1));
    TestHost::advanceFrames(10);
    EXPECT_EQ(l->timerFrame, l->tapFrame + 6);
    EXPECT_EQ(l->actionFrame, l->tapFrame + 6);
}

namespace {
class PoolTracer : public Ref {
public:
    ~PoolTracer() override { g_trace.push_back("pool"); }
};

// Records its ticks, and its per-frame update, under its own name.
class NamedTicker : public Node {
public:
    static NamedTicker* make(const std::string& name) {
        auto* n = createNode<NamedTicker>();
        n->m_name = name;
        return n;
    }
    void tick(float) { g_trace.push_back(m_name + ".tick"); }
    void tock(float) { g_trace.push_back(m_name + ".tock"); }
    void update(float) override { g_trace.push_back(m_name + ".update"); }
    std::string m_name;
};

// Kept outside the class because it is read after the object is deleted; aliveAfterRemoval is
// static for the same reason.
bool g_selfDeleted = false;
class SelfRemovingHandler : public Layer {
public:
    ~SelfRemovingHandler() override { g_selfDeleted = true; }
    bool init() override {
        Layer::init();
        setTouchEnabled(true);
        return true;
    }
    bool onTouchBegan(Touch*, Event*) override {
        removeFromParentAndCleanup(true);
        // Still inside the call: the dispatcher's hold keeps this object alive.
        aliveAfterRemoval = !g_selfDeleted;
        return true;
    }
    static bool aliveAfterRemoval;
};
bool SelfRemovingHandler::aliveAfterRemoval = false;
}  // namespace

TEST_F(DecisionsTest, OneFrameRunsInputThenTimersThenActionsThenPluginResultsThenThePool) {
    Scene* s = stage();
    auto* n = NamedTicker::make("n");
    s->addChild(n);
    // Both due on frame 6.
    n->scheduleOnce(ENG_SCHEDULE(NamedTicker::tick), 0.1f);
    n->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([] { g_trace.push_back("action"); })));
    Director::shared()->addFrameHook("plugin results", [] { g_trace.push_back("hook"); });
    TestHost::advanceFrames(5);
    g_trace.clear();
    // The tracer is made in the input step, the first of the frame, yet its line comes last: its
    // one hold belongs to the pool, which lets go after the hooks.
    Director::shared()->queueInput([] {
        g_trace.push_back("input");
        (new PoolTracer())->autorelease();
    });
    TestHost::advanceFrames(1);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"input", "n.tick", "action", "hook", "pool"}));
    Director::shared()->removeFrameHook("plugin results");
}

TEST_F(DecisionsTest, TimersAndUpdatesRunInTheOrderTheyWereScheduled) {
    Scene* s = stage();
    auto* a = NamedTicker::make("a");
    auto* b = NamedTicker::make("b");
    auto* c = NamedTicker::make("c");
    for (Node* x : {static_cast<Node*>(a), static_cast<Node*>(b), static_cast<Node*>(c)}) s->addChild(x);
    // Neither the order the nodes were made in, nor by node, nor by name.
    c->schedule(ENG_SCHEDULE(NamedTicker::tick), 0.0f);
    a->schedule(ENG_SCHEDULE(NamedTicker::tock), 0.0f);
    b->scheduleUpdate();
    a->schedule(ENG_SCHEDULE(NamedTicker::tick), 0.0f);
    c->schedule(ENG_SCHEDULE(NamedTicker::tock), 0.0f);
    // One list serves both frames: the order must hold from frame to frame, and update takes its
    // place among the timers by when it was scheduled.
    const std::vector<std::string> once{"c.tick", "a.tock", "b.update", "a.tick", "c.tock"};
    TestHost::advanceFrames(1);
    EXPECT_EQ(g_trace, once);
    g_trace.clear();
    TestHost::advanceFrames(1);
    EXPECT_EQ(g_trace, once);
}

// Interval and frame time grow by the same scale, so the firing frames stay the same. By frame 2
// two frames' time has built up against 1.5; the 0.5 left over makes frame 3 due as well, and the
// pattern repeats every 3 frames.
TEST_F(DecisionsTest, AnIntervalOfOneAndAHalfFramesKeepsItsRemainderAtEveryTimeScale) {
    // The match replay runs its timers at time scales 2 and 4.
    for (float scale : {1.0f, 2.0f, 4.0f}) {
        SCOPED_TRACE(scale);
        // Starts the frame count again from 0, which the absolute frame numbers 2, 3, 5, 6 depend
        // on.
        TestHost::reset();
        Scene* s = stage();
        auto* c = createNode<Counter>();
        s->addChild(c);
        Scheduler::shared().setTimeScale(scale);
        // 1.5 frames of timer time at this scale.
        c->schedule(ENG_SCHEDULE(Counter::tick), 0.025f * scale);
        TestHost::advanceFrames(60);
        // Fires on frames 2, 3, 5, 6, ...: 40 in 60 frames. Dropping the remainder at each
        // fire would give one every second frame, 30.
        EXPECT_EQ(c->ticks, 40);
        ASSERT_GE(c->ticksAtFrame.size(), 4u);
        EXPECT_EQ(std::vector<unsigned long>(c->ticksAtFrame.begin(), c->ticksAtFrame.begin() + 4),
                  (std::vector<unsigned long>{2, 3, 5, 6}));
    }
}

TEST_F(DecisionsTest, TheTouchDispatcherHoldsItsHandlerThroughTheCall) {
    Scene* s = stage();
    g_selfDeleted = false;
    SelfRemovingHandler::aliveAfterRemoval = false;
    s->addChild(createNode<SelfRemovingHandler>());
    // The pool's hold on the new layer has to be gone before the tap, or the layer would outlive
    // its removal even without the dispatcher's hold.
    TestHost::advanceFrames(1);
    TestHost::tap(Point(5, 5));
    EXPECT_TRUE(SelfRemovingHandler::aliveAfterRemoval);
    EXPECT_TRUE(g_selfDeleted);  // let go once the call returned
}

TEST_F(DecisionsTest, ALayerAddedDuringABackKeyDeliveryWaitsForTheNextKey) {
    Scene* s = stage();
    auto* a = TraceLayer::make("a", 0, false);
    auto* b = TraceLayer::make("b", 0, false);
    // late has no parent yet, so the pool's hold is what keeps it alive until the key is pressed;
    // a frame advanced before that would delete it.
    auto* late = TraceLayer::make("late", 0, false);
    s->addChild(a);
    s->addChild(b);
    a->setKeypadEnabled(true);
    b->setKeypadEnabled(true);
    // a opens a page with the back key while the key is being delivered.
    a->m_addOnBack = late;
    g_trace.clear();
    TestHost::pressBack();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"back:a", "enter:late", "back:b"}));
    g_trace.clear();
    TestHost::pressBack();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"back:a", "back:b", "back:late"}));
}
