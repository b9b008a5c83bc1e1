// Actions on real nodes in a running scene, stepped frame by frame: sampled values of every
// kind, the exact frames calls fire on, composition, copies and reverses, time scale, nodes
// off the stage, and actions stopped or removed from inside their own calls.
#include "EngineFixture.h"
#include "Actions.h"
#include "Sprite.h"
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

using namespace eng;

namespace {

// Runs actions on nodes of a live scene and checks positions, visibility, call frames and object
// counts after an exact number of steps. Nearly every test follows one path: put a sprite on the
// stage, run an action, advance the host by whole frames, then read the node or the recorded
// calls. Sixty frames make one second at time scale 1, so durations turn directly into the frame
// numbers expected. Tables drive the broad checks of values, copies, reverses and stops from
// inside calls. Several tests compare the count of live objects before and after, which only works
// if pooled objects have been let go of by a passing frame.
class Counter : public Node {
public:
    void hit() { frames.push_back(Director::shared()->frameCount()); }
    void hitN(Node* n) { nodes.push_back(n); }
    // The node goes into the same list as in hitN, so a sequence that calls both on one sprite
    // leaves that sprite in the list twice.
    void hitND(Node* n, void* d) {
        nodes.push_back(n);
        data.push_back(d);
    }
    std::vector<unsigned long> frames;
    std::vector<Node*> nodes;
    std::vector<void*> data;
};

// Tests compare this with plain numbers such as 6 or 30, which relies on the count standing at 0
// when a test body starts and on the first advanced frame being number 1.
unsigned long frameNow() { return Director::shared()->frameCount(); }

}  // namespace

class ActionsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = stage();
    }
    // Puts the sprite on the stage at once, because actions of a node that is not on the stage do
    // not advance. The scene holds it, so a test that removes it must not use the pointer
    // afterwards without a reference of its own.
    Sprite* sprite(const Point& at = Point()) {
        auto* s = Sprite::create();
        s->setPosition(at);
        scene->addChild(s);
        return s;
    }
    // A call that records the frame it fires on.
    CallFunc* record(std::vector<unsigned long>& into) {
        // The vector is captured by reference and must outlive the action. Calls due within the
        // same frame add the same number again, which lets tests count them.
        return CallFunc::create([&into] { into.push_back(frameNow()); });
    }
    Scene* scene = nullptr;
};

// ---- sampled values

namespace {

struct Sampled {
    const char* what;
    // Sets the starting state and may be null when a new sprite's defaults will do. It has to run
    // before the action is started, since relative and absolute kinds alike work from the state
    // they find.
    std::function<void(Sprite*)> prepare;
    // A factory and not a ready action, so that the action is created just before it is run; one
    // created with the table would have to survive the frames of the rows before it.
    std::function<Action*()> make;
    std::function<double(Sprite*)> read;
    // The sampling loop advances by the difference to the previous entry, so an entry out of order
    // would ask for a negative number of frames.
    std::vector<std::pair<int, double>> atFrame;  // frames after the action was run, ascending
};

double posX(Sprite* s) { return s->getPositionX(); }
double posY(Sprite* s) { return s->getPositionY(); }
double opacity(Sprite* s) { return s->getOpacity(); }

// Covers 100 units in one second, so x reads as the eased progress in percent. At half time EaseIn
// 2 gives 0.5² = 25, EaseOut 2 gives the square root of 0.5 = 70.7107, and EaseInOut 2 at a
// quarter gives half of 0.5² = 12.5. EaseBounceIn mirrors EaseBounceOut: 100 - 76.5625 = 23.4375.
ActionInterval* move100() { return MoveTo::create(1.0f, Point(100, 0)); }

// Both control points lie at height 100 and both ends at 0. Half way the weights are 1/8, 3/8, 3/8
// and 1/8, so y is 2 * 3/8 * 100 = 75 and x is 3/8 * 100 + 1/8 * 100 = 50.
BezierConfig arch() {
    BezierConfig c;
    c.controlPoint1 = Point(0, 100);
    c.controlPoint2 = Point(100, 100);
    c.endPosition = Point(100, 0);
    return c;
}

const std::vector<Sampled>& sampledTable() {
    // Rotation to an angle takes the shorter way but finishes on the number asked for: 0 to 270
    // passes -45 and then reads 270, not -90. Opacity and colour are cut to whole numbers, so half
    // of 255 reads 127. Colours stop at 255: blue starts at 250 and would be 260 at the end.
    static const std::vector<Sampled> table = {
        {"MoveTo x", nullptr, [] { return MoveTo::create(1.0f, Point(60, 0)); }, posX,
         {{15, 15}, {30, 30}, {60, 60}, {70, 60}}},
        {"MoveBy y", [](Sprite* s) { s->setPosition(5, 5); }, [] { return MoveBy::create(1.0f, Point(10, -20)); },
         posY, {{30, -5}, {60, -15}}},
        {"JumpBy y (peak half way)", nullptr, [] { return JumpBy::create(1.0f, Point(100, 0), 50, 1); }, posY,
         {{15, 37.5}, {30, 50}, {60, 0}}},
        {"JumpBy x", nullptr, [] { return JumpBy::create(1.0f, Point(100, 0), 50, 1); }, posX, {{30, 50}, {60, 100}}},
        {"JumpTo y, two jumps", nullptr, [] { return JumpTo::create(1.0f, Point(100, 20), 30, 2); }, posY,
         {{15, 35}, {30, 10}, {45, 45}, {60, 20}}},
        {"BezierTo x", nullptr, [] { return BezierTo::create(1.0f, arch()); }, posX, {{30, 50}, {60, 100}}},
        {"BezierTo y", nullptr, [] { return BezierTo::create(1.0f, arch()); }, posY, {{30, 75}, {60, 0}}},
        {"BezierBy y from (10, 10)", [](Sprite* s) { s->setPosition(10, 10); },
         [] { return BezierBy::create(1.0f, arch()); }, posY, {{30, 85}, {60, 10}}},
        {"CardinalSplineTo x", nullptr,
         [] { return CardinalSplineTo::create(2.0f, {Point(0, 0), Point(100, 0), Point(100, 100)}, 0); }, posX,
         {{30, 50}, {60, 100}, {120, 100}}},
        {"CardinalSplineTo y", nullptr,
         [] { return CardinalSplineTo::create(2.0f, {Point(0, 0), Point(100, 0), Point(100, 100)}, 0); }, posY,
         {{30, -6.25}, {60, 0}, {120, 100}}},
        {"ScaleBy ×3 from 2", [](Sprite* s) { s->setScale(2); }, [] { return ScaleBy::create(1.0f, 3); },
         [](Sprite* s) { return s->getScale(); }, {{30, 4}, {60, 6}}},
        {"ScaleBy x/y: y", nullptr, [] { return ScaleBy::create(1.0f, 2, 0.5f); },
         [](Sprite* s) { return s->getScaleY(); }, {{30, 0.75}, {60, 0.5}}},
        {"ScaleTo mirror: x", nullptr, [] { return ScaleTo::create(1.0f, -1, 1); },
         [](Sprite* s) { return s->getScaleX(); }, {{30, 0}, {60, -1}}},
        {"ScaleTo mirror: y untouched", nullptr, [] { return ScaleTo::create(1.0f, -1, 1); },
         [](Sprite* s) { return s->getScaleY(); }, {{30, 1}, {60, 1}}},
        {"RotateTo 10 → 350 through 0", [](Sprite* s) { s->setRotation(10); },
         [] { return RotateTo::create(1.0f, 350); }, [](Sprite* s) { return s->getRotation(); },
         {{30, 0}, {60, 350}}},
        {"RotateTo 0 → 270 backwards", nullptr, [] { return RotateTo::create(1.0f, 270); },
         [](Sprite* s) { return s->getRotation(); }, {{30, -45}, {60, 270}}},
        {"RotateTo 370 → 0", [](Sprite* s) { s->setRotation(370); }, [] { return RotateTo::create(1.0f, 0); },
         [](Sprite* s) { return s->getRotation(); }, {{30, 365}, {60, 0}}},
        {"RotateBy 90 from 30", [](Sprite* s) { s->setRotation(30); }, [] { return RotateBy::create(1.0f, 90); },
         [](Sprite* s) { return s->getRotation(); }, {{30, 75}, {60, 120}}},
        {"FadeTo 55 from 255", nullptr, [] { return FadeTo::create(1.0f, 55); }, opacity, {{30, 155}, {60, 55}}},
        {"FadeIn starts transparent", nullptr, [] { return FadeIn::create(1.0f); }, opacity,
         {{6, 25}, {30, 127}, {60, 255}}},
        {"FadeOut", [](Sprite* s) { s->setOpacity(10); }, [] { return FadeOut::create(1.0f); }, opacity,
         {{30, 127}, {60, 0}}},
        {"FadeInOut 2 s", nullptr, [] { return FadeInOut::create(2.0f); }, opacity,
         {{1, 252}, {30, 191}, {60, 127}, {90, 191}, {120, 255}}},
        {"TintTo blue: red", nullptr, [] { return TintTo::create(1.0f, 0, 0, 255); },
         [](Sprite* s) { return s->getColor().r; }, {{30, 127}, {60, 0}}},
        {"TintBy: red", [](Sprite* s) { s->setColor(Color3B(200, 100, 250)); },
         [] { return TintBy::create(1.0f, -100, 50, 10); }, [](Sprite* s) { return s->getColor().r; },
         {{30, 150}, {60, 100}}},
        {"TintBy: green", [](Sprite* s) { s->setColor(Color3B(200, 100, 250)); },
         [] { return TintBy::create(1.0f, -100, 50, 10); }, [](Sprite* s) { return s->getColor().g; },
         {{30, 125}, {60, 150}}},
        {"TintBy: blue stops at 255", [](Sprite* s) { s->setColor(Color3B(200, 100, 250)); },
         [] { return TintBy::create(1.0f, -100, 50, 10); }, [](Sprite* s) { return s->getColor().b; },
         {{30, 255}, {60, 255}}},
        {"OrbitCamera flip: z angle", nullptr, [] { return OrbitCamera::create(0.3f, 1, 0, 0, -90, 0, 0); },
         [](Sprite* s) { return s->getCamera().angleZ; }, {{9, -45}, {18, -90}}},
        {"OrbitCamera: radius", nullptr, [] { return OrbitCamera::create(1.0f, 1, 2, 0, 0, 10, 20); },
         [](Sprite* s) { return s->getCamera().radius; }, {{30, 2}, {60, 3}}},
        {"OrbitCamera: x angle", nullptr, [] { return OrbitCamera::create(1.0f, 1, 2, 0, 0, 10, 20); },
         [](Sprite* s) { return s->getCamera().angleX; }, {{30, 20}, {60, 30}}},
        {"EaseIn 2", nullptr, [] { return EaseIn::create(move100(), 2); }, posX, {{30, 25}, {60, 100}}},
        {"EaseOut 2", nullptr, [] { return EaseOut::create(move100(), 2); }, posX, {{30, 70.7107}, {60, 100}}},
        {"EaseInOut 2", nullptr, [] { return EaseInOut::create(move100(), 2); }, posX,
         {{15, 12.5}, {30, 50}, {45, 87.5}, {60, 100}}},
        {"EaseBounceOut", nullptr, [] { return EaseBounceOut::create(move100()); }, posX,
         {{30, 76.5625}, {60, 100}}},
        {"EaseBounceIn", nullptr, [] { return EaseBounceIn::create(move100()); }, posX, {{30, 23.4375}, {60, 100}}},
        {"EaseSineIn", nullptr, [] { return EaseSineIn::create(move100()); }, posX, {{30, 29.2893}, {60, 100}}},
        {"EaseSineOut", nullptr, [] { return EaseSineOut::create(move100()); }, posX, {{30, 70.7107}, {60, 100}}},
        {"EaseSineInOut", nullptr, [] { return EaseSineInOut::create(move100()); }, posX, {{30, 50}, {60, 100}}},
    };
    return table;
}

}  // namespace

TEST_F(ActionsTest, SampledValuesOfEveryIntervalKind) {
    for (const Sampled& c : sampledTable()) {
        Sprite* s = sprite();
        // Preparation comes before runAction so that the action starts from the prepared state;
        // RotateTo, for example, needs the 10 or 370 degrees already set to choose its way.
        if (c.prepare) c.prepare(s);
        s->runAction(c.make());
        int at = 0;
        for (const auto& [frame, expected] : c.atFrame) {
            TestHost::advanceFrames(frame - at);
            at = frame;
            // The tolerance suits expected values written to four decimals, such as 70.7107. The
            // truncated opacities are whole numbers, so for them it amounts to an exact match.
            EXPECT_NEAR(c.read(s), expected, 1e-3) << c.what << " at frame " << frame;
        }
        s->removeFromParentAndCleanup(true);
    }
}

TEST_F(ActionsTest, FadeInOutCurveAndTruncation) {
    // The values follow 255 * max(t, 1 - t), cut to a whole number: 0.25 gives 191.25 and so 191,
    // 0.51 gives 130.05 and so 130. The pair 0.5 and 0.5001 checks that nothing jumps where
    // falling turns into rising.
    const std::pair<double, int> cases[] = {{0.0, 255}, {0.25, 191}, {0.5, 127}, {0.5001, 127},
                                            {0.51, 130}, {0.75, 191}, {1.0, 255}};
    for (const auto& [t, o] : cases) EXPECT_EQ(FadeInOut::opacityAt(t), o) << "t = " << t;
    // A copy keeps the duration, and runs again from the start on another target.
    auto* a = FadeInOut::create(2.0f);
    FadeInOut* b = a->clone();
    EXPECT_EQ(b->durationTicks(), 2 * kTicksPerSecond);
    Sprite* s = sprite();
    s->runAction(b);
    TestHost::advanceFrames(60);
    // Sixty of 120 frames is the lowest point of the curve, 127.5 cut to 127, so the copy has
    // started from its own beginning.
    EXPECT_EQ(s->getOpacity(), 127);
}

TEST_F(ActionsTest, OpacityAndColourActionsLeaveOtherNodesAlone) {
    auto* plain = Node::create();
    scene->addChild(plain);
    plain->setPosition(3, 4);
    // A plain Node has no opacity or colour to change. The actions must still use up their 0.5 s
    // and end, so that a sequence built around them would keep its timing.
    plain->runAction(Spawn::create({FadeTo::create(0.5f, 0), FadeIn::create(0.5f), FadeOut::create(0.5f),
                                    FadeInOut::create(0.5f), TintTo::create(0.5f, 1, 2, 3),
                                    TintBy::create(0.5f, 10, 10, 10)}));
    TestHost::advanceFrames(31);
    EXPECT_EQ(plain->numberOfRunningActions(), 0u);
    EXPECT_EQ(plain->getPosition(), Point(3, 4));
    EXPECT_TRUE(plain->isVisible());
}

TEST_F(ActionsTest, BlinkVisibilityFramesAndRestore) {
    Sprite* s = sprite();
    s->runAction(Blink::create(1.0f, 2));
    // Hidden in the first half of each 0.5 s blink, shown in the second; back as it was at the end.
    const std::pair<int, bool> seen[] = {{1, false},  {15, false}, {16, true}, {29, true},
                                         {30, false}, {45, false}, {46, true}, {59, true}, {60, true}};
    int at = 0;
    for (const auto& [frame, visible] : seen) {
        TestHost::advanceFrames(frame - at);
        at = frame;
        EXPECT_EQ(s->isVisible(), visible) << "frame " << frame;
    }
    EXPECT_EQ(s->numberOfRunningActions(), 0u);

    // Stopped half way, a hidden node is hidden again; a shown one is shown.
    Sprite* hidden = sprite();
    hidden->setVisible(false);
    hidden->runAction(Blink::create(1.0f, 2))->setTag(3);
    // Frame 20 lies in the shown half of the first blink, so even a node that began hidden is
    // visible here. That makes the change back to hidden on stopping observable.
    TestHost::advanceFrames(20);
    EXPECT_TRUE(hidden->isVisible());
    hidden->stopActionByTag(3);
    EXPECT_FALSE(hidden->isVisible());

    Sprite* shown = sprite();
    shown->runAction(Blink::create(1.0f, 2));
    // Frame 5 is in the hidden half, so stopping all actions has to restore visibility and cannot
    // pass by chance.
    TestHost::advanceFrames(5);
    EXPECT_FALSE(shown->isVisible());
    shown->stopAllActions();
    EXPECT_TRUE(shown->isVisible());
}

TEST_F(ActionsTest, MoveToLandsExactlyAndKeepsOutsidePositionChanges) {
    Sprite* s = sprite(Point(1000, 12));
    // Twenty seconds are 1200 frames. The endpoint is absolute, so each repetition takes its
    // distance from wherever the node stands when that repetition begins.
    s->runAction(RepeatForever::create(MoveTo::create(20.0f, Point(-1200, 12))));
    TestHost::advanceFrames(1200);
    EXPECT_EQ(s->getPositionX(), -1200.0f);  // exact, not merely near
    // The game puts the arrived label back on the right; the running move keeps that and the
    // next repetition starts from it.
    TestHost::advanceFrames(10);
    // The second repetition began at its own end point, so its distance is zero and it adds
    // nothing for its 1200 frames. That is why the position set from outside below stays untouched
    // until it is over.
    EXPECT_EQ(s->getPositionX(), -1200.0f);
    s->setPositionX(1000);
    TestHost::advanceFrames(5);
    EXPECT_EQ(s->getPositionX(), 1000.0f);
    // 1200 + 10 + 5 + 1185 = 2400 frames, the exact end of the second repetition. The third then
    // starts from 1000, and 600 frames later it is half way over 2200 units: 1000 - 1100 = -100.
    TestHost::advanceFrames(1185);  // the second repetition (already at its end point) is over
    EXPECT_EQ(s->getPositionX(), 1000.0f);
    TestHost::advanceFrames(600);
    EXPECT_NEAR(s->getPositionX(), -100.0f, 1e-3);
    TestHost::advanceFrames(600);
    EXPECT_EQ(s->getPositionX(), -1200.0f);
    EXPECT_EQ(s->getPositionY(), 12.0f);

    // Two moves at once add up.
    Sprite* t = sprite();
    // Each move adds its own change to the current position and does not write start plus
    // progress. If either did the latter, the two would overwrite each other; together they must
    // reach (10, 20).
    t->runAction(MoveBy::create(1.0f, Point(10, 0)));
    t->runAction(MoveBy::create(0.5f, Point(0, 20)));
    TestHost::advanceFrames(60);
    EXPECT_NEAR(t->getPositionX(), 10, 1e-4);
    EXPECT_NEAR(t->getPositionY(), 20, 1e-4);
}

// ---- calls and composition

TEST_F(ActionsTest, CallsFireOnTheFrameTheyAreDue) {
    Sprite* s = sprite();
    auto* c = createNode<Counter>();
    scene->addChild(c);
    std::vector<unsigned long> after01, after05, atStart;
    int payload = 7;
    s->runAction(Sequence::create(DelayTime::create(0.1f), record(after01)));
    // The call at the head has no wait before it and fires on frame 1. Move and delay then take 15
    // frames each, and the four calls behind them fire together on frame 30, because instant
    // actions use up no time in a sequence.
    s->runAction(Sequence::create(record(atStart), MoveBy::create(0.25f, Point(10, 0)), DelayTime::create(0.25f),
                                  record(after05), CallFunc::create(c, ENG_CALLFUNC(Counter::hit)),
                                  CallFuncN::create(c, ENG_CALLFUNCN(Counter::hitN)),
                                  CallFuncND::create(c, ENG_CALLFUNCND(Counter::hitND), &payload)));
    Node* seen = nullptr;
    s->runAction(Sequence::create(DelayTime::create(0.2f), CallFuncN::create([&](Node* n) { seen = n; })));
    // The delay of 0.1 s is six frames. Stopping at five shows the call is not early, and the
    // single step after it shows it is not late.
    TestHost::advanceFrames(5);
    EXPECT_TRUE(after01.empty());
    TestHost::advanceFrames(1);
    EXPECT_EQ(after01, std::vector<unsigned long>{6});
    EXPECT_EQ(atStart, std::vector<unsigned long>{1});
    TestHost::advanceFrames(23);
    EXPECT_TRUE(after05.empty());
    EXPECT_EQ(seen, s);
    TestHost::advanceFrames(1);
    EXPECT_EQ(after05, std::vector<unsigned long>{30});
    EXPECT_EQ(c->frames, std::vector<unsigned long>{30});
    // The sprite appears twice, once from hitN and once from hitND. The node handed over is the
    // one the action runs on, not the counter whose method is called.
    EXPECT_EQ(c->nodes, (std::vector<Node*>{s, s}));
    EXPECT_EQ(c->data, std::vector<void*>{&payload});
    EXPECT_EQ(s->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatCountsAndRepeatForeverCarriesTheOverflow) {
    Sprite* s = sprite();
    std::vector<unsigned long> thrice, instant, every24th;
    s->runAction(Repeat::create(Sequence::create(DelayTime::create(0.2f), record(thrice)), 3));
    // Three repeats of something without duration all happen in the first frame, which is why
    // frame 1 is recorded three times.
    s->runAction(Repeat::create(record(instant), 3));
    // 1/24 s is two and a half frames: only a carried remainder gives 24 cycles a second.
    auto* forever = RepeatForever::create(Sequence::create(DelayTime::create(1.0f / 24), record(every24th)));
    s->runAction(forever);
    Sprite* walker = sprite();
    walker->runAction(Repeat::create(MoveBy::create(0.5f, Point(10, 0)), 3));

    TestHost::advanceFrames(1);
    EXPECT_EQ(instant, (std::vector<unsigned long>{1, 1, 1}));
    TestHost::advanceFrames(59);
    EXPECT_EQ(thrice, (std::vector<unsigned long>{12, 24, 36}));
    EXPECT_EQ(every24th.size(), 24u);
    // Cycles end at 2.5, 5, 7.5 frames and so on, and each call fires on the first whole frame at
    // or after that: 3, 5, 8. Without the carried half frame each cycle would take 3 frames and a
    // second would hold 20 calls, not 24.
    EXPECT_EQ(every24th[0], 3u);
    EXPECT_EQ(every24th[1], 5u);
    EXPECT_EQ(every24th.back(), 60u);
    EXPECT_EQ(forever->completedCycles(), 24u);
    // After 60 frames two of the three 30-frame moves are complete. Each repeat adds to the
    // position the one before reached, so the walker is at 20 and gets to 30 at frame 90.
    EXPECT_NEAR(walker->getPositionX(), 20, 1e-4);
    TestHost::advanceFrames(30);
    EXPECT_NEAR(walker->getPositionX(), 30, 1e-4);
    EXPECT_EQ(walker->numberOfRunningActions(), 0u);
    TestHost::advanceFrames(540);  // 10.5 s in all
    // 60 + 30 + 540 = 630 frames, and 630 / 2.5 = 252 calls, so no remainder has been lost over
    // ten seconds.
    EXPECT_EQ(every24th.size(), 252u);
    EXPECT_EQ(thrice.size(), 3u);
    EXPECT_EQ(s->numberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, SpawnEndsWithItsLongestChildAndReversesAligned) {
    Sprite* s = sprite();
    std::vector<unsigned long> done;
    s->runAction(Sequence::create(
        Spawn::create(MoveBy::create(1.0f, Point(60, 0)), RotateBy::create(2.0f, 90), FadeTo::create(0.5f, 0)),
        record(done)));
    // After one second the move and the fade are finished and must hold their end values, while
    // the two-second turn is half done at 45 degrees. The sequence goes on only after the longest
    // child, at frame 120.
    TestHost::advanceFrames(60);
    EXPECT_NEAR(s->getPositionX(), 60, 1e-4);
    EXPECT_NEAR(s->getRotation(), 45, 1e-4);
    EXPECT_EQ(s->getOpacity(), 0);
    TestHost::advanceFrames(59);
    EXPECT_TRUE(done.empty());
    TestHost::advanceFrames(1);
    EXPECT_EQ(done, std::vector<unsigned long>{120});
    EXPECT_NEAR(s->getRotation(), 90, 1e-4);

    // Reversed, the short child runs at the end, so it finishes where the original began.
    Sprite* r = sprite();
    // The turn is half as long as the move. Forward, both start together and the turn waits at its
    // end; in the reverse the wait has to come first, so turning back takes place from frame 90 to
    // frame 120.
    auto* spawn = Spawn::create(MoveBy::create(1.0f, Point(60, 0)), RotateBy::create(0.5f, 90));
    r->runAction(Sequence::create(spawn, spawn->reverse()));
    TestHost::advanceFrames(90);  // 0.5 s into the reverse: the move is half back, no turn yet
    EXPECT_NEAR(r->getPositionX(), 30, 1e-4);
    EXPECT_NEAR(r->getRotation(), 90, 1e-4);
    TestHost::advanceFrames(15);
    EXPECT_NEAR(r->getRotation(), 45, 1e-4);
    TestHost::advanceFrames(15);
    EXPECT_NEAR(r->getPositionX(), 0, 1e-4);
    EXPECT_NEAR(r->getRotation(), 0, 1e-4);
}

TEST_F(ActionsTest, CopiesAreFreshAndIndependent) {
    Sprite* a = sprite();
    Sprite* b = sprite();
    auto* move = MoveBy::create(1.0f, Point(60, 0));
    // Held by the test because the move ends at frame 60, when the sprite's side lets go of it,
    // while the test made a copy from it in between and releases it only afterwards.
    move->retain();
    a->runAction(move);
    TestHost::advanceFrames(30);
    // A copy of a running action starts from nothing on its own target.
    MoveBy* copy = move->clone();
    EXPECT_NE(copy, move);
    EXPECT_EQ(copy->durationTicks(), move->durationTicks());
    b->runAction(copy);
    TestHost::advanceFrames(30);
    EXPECT_NEAR(a->getPositionX(), 60, 1e-4);
    EXPECT_NEAR(b->getPositionX(), 30, 1e-4);
    move->release();

    // One retained blink wrapped for two targets: each wrapper blinks on its own copy.
    auto* blink = Blink::create(0.5f, 1);
    blink->retain();
    Sprite* c = sprite();
    Sprite* d = sprite();
    // The same blink object goes into both wrappers, ten frames apart. If they shared its running
    // state, starting the second would restart the first and both sprites would blink in step.
    c->runAction(RepeatForever::create(blink));
    TestHost::advanceFrames(10);
    d->runAction(RepeatForever::create(blink));
    TestHost::advanceFrames(6);  // c at 16 frames: shown; d at 6: hidden
    EXPECT_TRUE(c->isVisible());
    EXPECT_FALSE(d->isVisible());
    TestHost::advanceFrames(19);  // c 5 frames into its second blink: hidden; d at 25: shown
    EXPECT_FALSE(c->isVisible());
    EXPECT_TRUE(d->isVisible());
    blink->release();

    // A sequence run on two nodes calls once for each.
    int calls = 0;
    // Both copies of the lambda refer to the same counter, so the total of 2 shows that each
    // sequence made its call once.
    auto* seq = Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }));
    a->runAction(seq);
    b->runAction(seq->clone());
    TestHost::advanceFrames(6);
    EXPECT_EQ(calls, 2);
}

// A copy runs like its original: the same class, the same duration, and the same state of
// its target midway and at the end.
TEST_F(ActionsTest, EveryKindsCopyRunsLikeTheOriginal) {
    auto* anim = Animation::create();
    anim->setDelayPerUnit(0.1f);
    // The name labels failures, and the pointers are plain: nothing in the list holds a reference.
    // They are therefore guarded further down before the first frame is advanced.
    const std::vector<std::pair<const char*, Action*>> kinds = {
        {"Sequence", Sequence::create(DelayTime::create(0.1f), Hide::create())},
        {"Spawn", Spawn::create(FadeTo::create(0.1f, 9), ScaleTo::create(0.3f, 2))},
        {"Repeat", Repeat::create(RotateBy::create(0.1f, 30), 3)},
        {"RepeatForever", RepeatForever::create(RotateBy::create(0.1f, 30))},
        {"DelayTime", DelayTime::create(0.3f)},
        {"CallFunc", CallFunc::create([] {})},
        {"CallFuncN", CallFuncN::create([](Node*) {})},
        {"CallFuncND", CallFuncND::create([](Node*, void*) {}, nullptr)},
        {"Show", Show::create()},
        {"Hide", Hide::create()},
        {"ToggleVisibility", ToggleVisibility::create()},
        {"Place", Place::create(Point(1, 2))},
        {"FlipX", FlipX::create(true)},
        {"FlipY", FlipY::create(true)},
        {"RemoveSelf", RemoveSelf::create()},
        {"MoveTo", MoveTo::create(0.3f, Point(30, 40))},
        {"MoveBy", MoveBy::create(0.3f, Point(30, 40))},
        {"JumpTo", JumpTo::create(0.3f, Point(30, 40), 15, 2)},
        {"JumpBy", JumpBy::create(0.3f, Point(30, 40), 15, 2)},
        {"BezierTo", BezierTo::create(0.3f, BezierConfig())},
        {"BezierBy", BezierBy::create(0.3f, BezierConfig())},
        {"CardinalSplineTo", CardinalSplineTo::create(0.3f, {Point(), Point(30, 40), Point(60, 0)}, 0.5f)},
        {"CardinalSplineBy", CardinalSplineBy::create(0.3f, {Point(), Point(30, 40), Point(60, 0)}, 0.5f)},
        {"CatmullRomTo", CatmullRomTo::create(0.3f, {Point(), Point(30, 40), Point(60, 0)})},
        {"CatmullRomBy", CatmullRomBy::create(0.3f, {Point(), Point(30, 40), Point(60, 0)})},
        {"ScaleTo", ScaleTo::create(0.3f, 2)},
        {"ScaleBy", ScaleBy::create(0.3f, 2)},
        {"RotateTo", RotateTo::create(0.3f, 2)},
        {"RotateBy", RotateBy::create(0.3f, 2)},
        {"FadeIn", FadeIn::create(0.3f)},
        {"FadeOut", FadeOut::create(0.3f)},
        {"FadeTo", FadeTo::create(0.3f, 9)},
        {"FadeInOut", FadeInOut::create(0.3f)},
        {"TintTo", TintTo::create(0.3f, 1, 2, 3)},
        {"TintBy", TintBy::create(0.3f, 1, 2, 3)},
        {"Blink", Blink::create(0.3f, 2)},
        {"OrbitCamera", OrbitCamera::create(0.3f, 1, 0, 0, 90, 0, 0)},
        {"EaseIn", EaseIn::create(MoveBy::create(0.3f, Point(30, 0)), 2)},
        {"EaseOut", EaseOut::create(MoveBy::create(0.3f, Point(30, 0)), 2)},
        {"EaseInOut", EaseInOut::create(MoveBy::create(0.3f, Point(30, 0)), 2)},
        {"EaseBounceIn", EaseBounceIn::create(MoveBy::create(0.3f, Point(30, 0)))},
        {"EaseBounceOut", EaseBounceOut::create(MoveBy::create(0.3f, Point(30, 0)))},
        {"EaseBounceInOut", EaseBounceInOut::create(MoveBy::create(0.3f, Point(30, 0)))},
        {"EaseSineIn", EaseSineIn::create(MoveBy::create(0.3f, Point(30, 0)))},
        {"EaseSineOut", EaseSineOut::create(MoveBy::create(0.3f, Point(30, 0)))},
        {"EaseSineInOut", EaseSineInOut::create(MoveBy::create(0.3f, Point(30, 0)))},
        {"Animate", Animate::create(anim)},
    };
    struct State {
        Point position;
        float scaleX, scaleY, rotation;
        unsigned char opacity;
        Color3B color;
        bool visible, flipX, onStage;
        // Compares floats exactly. Original and copy start from equal states and go through the
        // same steps on the same frames, so even their rounding must agree.
        bool operator==(const State& o) const {
            return position == o.position && scaleX == o.scaleX && scaleY == o.scaleY && rotation == o.rotation &&
                   opacity == o.opacity && color == o.color && visible == o.visible && flipX == o.flipX &&
                   onStage == o.onStage;
        }
    };
    auto state = [](Sprite* s) {
        return State{s->getPosition(), s->getScaleX(), s->getScaleY(), s->getRotation(), s->getOpacity(),
                     s->getColor(), s->isVisible(), s->isFlipX(), s->getParent() != nullptr};
    };
    // Kept through the frames the earlier ones run for.
    for (const auto& k : kinds) ASSERT_NE(k.second, nullptr) << k.first;
    std::vector<std::unique_ptr<RefGuard>> keep;
    // Advancing frames lets the pool release what nobody holds. Without these guards the later
    // entries would be deleted while the earlier ones are still being run.
    for (const auto& k : kinds) keep.push_back(std::make_unique<RefGuard>(k.second));
    for (const auto& [name, a] : kinds) {
        SCOPED_TRACE(name);
        Action* c = a->clone();
        ASSERT_NE(c, nullptr);
        EXPECT_NE(c, a);
        // Looks at the dynamic class, so a kind that inherited clone from its parent and returned
        // a parent object is caught even though the pointer types match.
        EXPECT_EQ(typeid(*c), typeid(*a));
        // Not every action has a finite duration, so the cast may give null. Original and copy
        // must agree on that before their durations are compared.
        auto* fa = dynamic_cast<FiniteTimeAction*>(a);
        auto* fc = dynamic_cast<FiniteTimeAction*>(c);
        EXPECT_EQ(fa != nullptr, fc != nullptr);
        if (fa && fc) {
            EXPECT_EQ(fc->durationTicks(), fa->durationTicks());
        }
        Sprite* original = sprite(Point(10, 20));
        Sprite* copy = sprite(Point(10, 20));
        // RemoveSelf takes its sprite out of the scene during the run. The guards keep both
        // sprites alive so that their state can still be read afterwards.
        RefGuard keepOriginal(original), keepCopy(copy);
        original->runAction(a);
        copy->runAction(c);
        // Seven frames fall inside the 18 frames of a 0.3 s action, while a 0.1 s one has just
        // ended. The 20 after that bring the total to 27, past the end of the finite kinds.
        TestHost::advanceFrames(7);
        EXPECT_TRUE(state(copy) == state(original)) << "midway";
        TestHost::advanceFrames(20);
        EXPECT_TRUE(state(copy) == state(original)) << "at the end";
        // RepeatForever never ends by itself, so it is stopped here before the next kind takes its
        // turn.
        original->stopAllActions();
        copy->stopAllActions();
        original->removeFromParent();
        copy->removeFromParent();
    }
}

TEST_F(ActionsTest, ReversesBringTheTargetBack) {
    // One reversible action per entry, made fresh for the run. Each takes 0.5 s in all, so one
    // pair of 30-frame steps fits every entry: there and back.
    struct Case {
        const char* what;
        std::function<ActionInterval*()> make;
    };
    BezierConfig loop;
    loop.controlPoint1 = Point(0, 50);
    loop.controlPoint2 = Point(80, 50);
    loop.endPosition = Point(80, -10);
    const std::vector<Case> cases = {
        {"MoveBy", [] { return MoveBy::create(0.5f, Point(30, -20)); }},
        {"JumpBy", [] { return JumpBy::create(0.5f, Point(40, 10), 25, 3); }},
        {"BezierBy", [&] { return BezierBy::create(0.5f, loop); }},
        {"CardinalSplineBy",
         [] { return CardinalSplineBy::create(0.5f, {Point(0, 0), Point(20, 30), Point(50, 5)}, 0.2f); }},
        {"ScaleBy", [] { return ScaleBy::create(0.5f, 2, -0.5f); }},
        {"RotateBy", [] { return RotateBy::create(0.5f, 200); }},
        {"TintBy", [] { return TintBy::create(0.5f, -40, 20, -60); }},
        {"OrbitCamera", [] { return OrbitCamera::create(0.5f, 1, 1, 0, -90, 0, 30); }},
        {"Sequence", [] { return Sequence::create(MoveBy::create(0.25f, Point(5, 0)), RotateBy::create(0.25f, 9)); }},
        {"Repeat", [] { return Repeat::create(MoveBy::create(0.25f, Point(0, 7)), 2); }},
        {"EaseIn", [] { return EaseIn::create(MoveBy::create(0.5f, Point(12, 0)), 3); }},
        {"EaseBounceOut", [] { return EaseBounceOut::create(MoveBy::create(0.5f, Point(12, 0))); }},
    };
    for (const Case& c : cases) {
        Sprite* s = sprite(Point(100, 100));
        // The mid grey leaves room both ways: TintBy takes it to 60, 120 and 40. If a channel hit
        // 0 or 255 on the way out, the reverse would subtract the full amount and not come back to
        // 100.
        s->setColor(Color3B(100, 100, 100));
        ActionInterval* a = c.make();
        // The reverse is built before the action has ever run, so it must follow from the action's
        // parameters alone and not from a recorded start.
        auto* back = dynamic_cast<ActionInterval*>(a->reverse());
        ASSERT_NE(back, nullptr) << c.what;
        s->runAction(Sequence::create(a, back));
        TestHost::advanceFrames(30);
        // Guards against an empty success: an action that did nothing would also end where it
        // started, so at half time at least one property has to differ.
        const bool moved = s->getPosition() != Point(100, 100) || s->getScaleX() != 1 || s->getRotation() != 0 ||
                           s->getColor() != Color3B(100, 100, 100) || s->getCamera().angleZ != 0;
        EXPECT_TRUE(moved) << c.what;
        TestHost::advanceFrames(30);
        EXPECT_NEAR(s->getPositionX(), 100, 1e-3) << c.what;
        EXPECT_NEAR(s->getPositionY(), 100, 1e-3) << c.what;
        EXPECT_NEAR(s->getScaleX(), 1, 1e-5) << c.what;
        // ScaleBy went to 2 and -0.5, and its reverse multiplies by 0.5 and -2, so both axes, the
        // mirrored one included, return to 1.
        EXPECT_NEAR(s->getScaleY(), 1, 1e-5) << c.what;
        EXPECT_NEAR(s->getRotation(), 0, 1e-3) << c.what;
        EXPECT_EQ(s->getColor(), Color3B(100, 100, 100)) << c.what;
        EXPECT_NEAR(s->getCamera().radius, 1, 1e-5) << c.what;
        EXPECT_NEAR(s->getCamera().angleZ, 0, 1e-4) << c.what;
        EXPECT_NEAR(s->getCamera().angleX, 0, 1e-4) << c.what;
        s->removeFromParentAndCleanup(true);
    }

    // The reversed Bézier walks the same curve: its middle is the original's middle.
    Sprite* s = sprite();
    // Frame 30 is the middle of the way there and frame 90 the middle of the way back. The curve
    // is not symmetric, so the points match only if the reverse swaps the control points as well
    // as the ends.
    auto* there = BezierBy::create(1.0f, loop);
    s->runAction(Sequence::create(there, there->reverse()));
    TestHost::advanceFrames(30);
    Point mid = s->getPosition();
    TestHost::advanceFrames(60);
    EXPECT_NEAR(s->getPositionX(), mid.x, 1e-3);
    EXPECT_NEAR(s->getPositionY(), mid.y, 1e-3);

    // Absolute actions have no reverse, nor does a sequence holding one.
    EXPECT_EQ(MoveTo::create(1, Point())->reverse(), nullptr);
    EXPECT_EQ(Sequence::create(MoveBy::create(1, Point()), MoveTo::create(1, Point()))->reverse(), nullptr);
    EXPECT_STREQ(FadeIn::create(1)->reverse()->kind(), "FadeOut");
    EXPECT_STREQ(Show::create()->reverse()->kind(), "Hide");
}

TEST_F(ActionsTest, InstantActionsOnTheirFrame) {
    Sprite* s = sprite();
    // Each delay is three frames. Hide takes effect on frame 3; on frame 6 the remaining actions
    // all run in order, so Show makes the sprite visible and the toggle hides it again within the
    // same frame.
    s->runAction(Sequence::create(DelayTime::create(0.05f), Hide::create(), DelayTime::create(0.05f), Show::create(),
                                  ToggleVisibility::create(), Place::create(Point(7, 8)), FlipX::create(true)));
    TestHost::advanceFrames(2);
    EXPECT_TRUE(s->isVisible());
    TestHost::advanceFrames(1);
    EXPECT_FALSE(s->isVisible());
    TestHost::advanceFrames(3);
    EXPECT_FALSE(s->isVisible());  // shown and toggled on the same frame
    EXPECT_EQ(s->getPosition(), Point(7, 8));
    EXPECT_TRUE(s->isFlipX());
}

// ---- time scale

class ActionsTimeScaleTest : public EngineTest, public ::testing::WithParamInterface<int> {};

TEST_P(ActionsTimeScaleTest, EverythingTakesProportionallyFewerFrames) {
    const int scale = GetParam();
    Scene* scene = stage();
    // The scale is set before any action is started, so the whole run is measured at one speed.
    Scheduler::shared().setTimeScale(static_cast<float>(scale));
    auto* s = Sprite::create();
    scene->addChild(s);
    std::vector<unsigned long> calls, ticks;
    s->runAction(MoveTo::create(1.0f, Point(60, 0)));
    s->runAction(Sequence::create(DelayTime::create(0.4f), CallFunc::create([&] { calls.push_back(frameNow()); })));
    s->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.2f), CallFunc::create([&] { ticks.push_back(frameNow()); }))));
    s->runAction(Blink::create(1.0f, 2));
    // 0.2 s of action time is 12, 6 or 3 frames.
    const int end = 60 / scale, tenth2 = 12 / scale;
    TestHost::advanceFrames(tenth2);
    EXPECT_NEAR(s->getPositionX(), 12, 1e-4);
    EXPECT_FALSE(s->isVisible());  // first half of the first blink
    EXPECT_EQ(ticks, std::vector<unsigned long>{static_cast<unsigned long>(tenth2)});
    TestHost::advanceFrames(tenth2);
    EXPECT_NEAR(s->getPositionX(), 24, 1e-4);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(calls, std::vector<unsigned long>{static_cast<unsigned long>(2 * tenth2)});
    // Stops one frame before the end: at scale 4 that is 15 - 6 - 1 = 8 more frames. The move may
    // not have arrived yet, and the next single frame has to bring it exactly to 60.
    TestHost::advanceFrames(end - 2 * tenth2 - 1);
    EXPECT_LT(s->getPositionX(), 60);
    TestHost::advanceFrames(1);
    EXPECT_EQ(s->getPositionX(), 60);
    EXPECT_TRUE(s->isVisible());
    // The repeating sequence fits five 0.2 s cycles into the second, the last on the very frame
    // the move ends. It is also the one action left running afterwards.
    EXPECT_EQ(ticks.size(), 5u);
    EXPECT_EQ(ticks.back(), static_cast<unsigned long>(end));
    EXPECT_EQ(s->numberOfRunningActions(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Scales, ActionsTimeScaleTest, ::testing::Values(1, 2, 4));

// ---- the stage, tags and removal

TEST_F(ActionsTest, ActionsOfANodeOffStageWaitUntilItEnters) {
    auto* n = Sprite::create();
    // Off the stage no parent holds the sprite, and the pool lets go of it when a frame passes, so
    // the test keeps its own reference until the end.
    n->retain();
    std::vector<unsigned long> calls;
    n->runAction(MoveTo::create(1.0f, Point(60, 0)));
    n->runAction(Sequence::create(DelayTime::create(0.1f), record(calls)));
    TestHost::advanceFrames(30);
    EXPECT_EQ(n->getPositionX(), 0);
    EXPECT_TRUE(calls.empty());
    scene->addChild(n);
    TestHost::advanceFrames(30);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-4);
    // Thirty frames of waiting plus the six of the delay give 36. Had time off the stage counted,
    // the call would have fired on the first frame after entering.
    EXPECT_EQ(calls, std::vector<unsigned long>{36});
    // Leaving pauses, coming back resumes; removal with cleanup stops.
    n->removeFromParentAndCleanup(false);
    TestHost::advanceFrames(20);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-4);
    scene->addChild(n);
    // Fifteen more frames from 30 give 45, so the 20 frames spent off the stage neither moved the
    // sprite nor were made up for on return.
    TestHost::advanceFrames(15);
    EXPECT_NEAR(n->getPositionX(), 45, 1e-4);
    n->removeFromParentAndCleanup(true);
    // Coming back after a removal with cleanup resumes nothing, so the position must stay at 45
    // however many frames follow.
    scene->addChild(n);
    TestHost::advanceFrames(15);
    EXPECT_NEAR(n->getPositionX(), 45, 1e-4);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    n->release();
}

TEST_F(ActionsTest, TagsListingAndStopByTag) {
    Sprite* s = sprite();
    s->runAction(Sequence::create(DelayTime::create(1), Show::create()))->setTag(1);
    Action* spin = s->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    spin->setTag(2);
    s->runAction(Blink::create(1, 1))->setTag(3);
    std::vector<std::string> kinds;
    for (Action* a : s->runningActions()) kinds.push_back(a->kind());
    // Actions are listed in the order they were run, so this comparison depends on order and not
    // just on content.
    EXPECT_EQ(kinds, (std::vector<std::string>{"Sequence", "RepeatForever", "Blink"}));
    EXPECT_EQ(s->getActionByTag(2), spin);
    // Ten frames into a 60-frame blink is still its hidden half, so the stop by tag below has a
    // changed visibility to put back.
    TestHost::advanceFrames(10);
    EXPECT_FALSE(s->isVisible());
    s->stopActionByTag(3);  // the blink puts the sprite back as it was
    EXPECT_TRUE(s->isVisible());
    s->stopActionByTag(2);
    EXPECT_EQ(s->getActionByTag(2), nullptr);
    float r = s->getRotation();
    // The angle read just before must not change over ten frames, which shows the spin was really
    // stopped and did not merely lose its tag. The sequence with tag 1 is the one still running.
    TestHost::advanceFrames(10);
    EXPECT_EQ(s->getRotation(), r);
    EXPECT_EQ(s->numberOfRunningActions(), 1u);
    s->stopAllActions();
    EXPECT_EQ(s->numberOfRunningActions(), 0u);
    EXPECT_EQ(ActionManager::shared().totalActions(), 0u);
}

TEST_F(ActionsTest, RemoveSelfInsideASequence) {
    // Taken after the stage exists, so the scene is in the count and only the objects made in this
    // test have to disappear.
    const long before = Ref::liveObjects();
    auto* n = Sprite::create();
    scene->addChild(n);
    auto* sibling = sprite();
    int after = 0;
    // RemoveSelf comes in the middle on purpose: it destroys the node whose sequence is being
    // stepped, and the call behind it must then be dropped and not run on a node that has gone.
    n->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { ++after; })));
    n->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    sibling->runAction(MoveBy::create(1.0f, Point(60, 0)));
    TestHost::advanceFrames(5);
    EXPECT_EQ(n->getParent(), scene);
    TestHost::advanceFrames(1);
    // Gone with its actions; the call after it did not run; the sibling moved on this frame too.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(after, 0);
    // Six of 60 frames at 60 units a second make 6. If removing a node in mid-step made the loop
    // skip the next one, this would read 5.
    EXPECT_NEAR(sibling->getPositionX(), 6, 1e-4);
    EXPECT_EQ(ActionManager::shared().totalActions(), 1u);
    sibling->removeFromParentAndCleanup(true);
    EXPECT_EQ(Ref::liveObjects(), before);
}

// Run under the sanitizers: each way of stopping from inside a call must leave nothing dangling.
TEST_F(ActionsTest, StoppingFromInsideItsOwnCall) {
    struct Case {
        const char* what;
        // Gets the node and the running sequence itself, so an entry can stop by pointer or by tag
        // while that sequence is in the middle of a call.
        std::function<void(Node* n, Action* self)> inCall;
        bool laterCallRuns;
        // The endless spin with tag 8 counts too. Stopping just the sequence leaves the spin, 1;
        // stopping the spin leaves the sequence in its final move, also 1; stopping itself and
        // starting a new move gives 2.
        unsigned int runningAfter;  // the node's actions once the frame is over
    };
    const std::vector<Case> cases = {
        {"stopAction on its own sequence", [](Node* n, Action* self) { n->stopAction(self); }, false, 1},
        {"stopActionByTag of its own tag", [](Node* n, Action*) { n->stopActionByTag(7); }, false, 1},
        {"stopAllActions", [](Node* n, Action*) { n->stopAllActions(); }, false, 0},
        {"stop the other action only", [](Node* n, Action*) { n->stopActionByTag(8); }, true, 1},
        {"stop itself and run another",
         [](Node* n, Action* self) {
             // The new action is added while the old one is still inside its call, so the node's
             // list changes in both directions during one step.
             n->stopAction(self);
             n->runAction(MoveBy::create(1, Point(1, 0)));
         },
         false, 2},
        {"stopAllActions then remove the node", [](Node* n, Action*) {
             n->stopAllActions();
             n->removeFromParentAndCleanup(true);
         },
         false, 0},
    };
    for (const Case& c : cases) {
        const long before = Ref::liveObjects();
        auto* n = Sprite::create();
        scene->addChild(n);
        // The last entry removes the node from the scene inside the call. The extra reference
        // keeps it readable for the checks and for the second removal below.
        n->retain();
        Action* self = nullptr;
        int later = 0;
        // The lambda captures self by reference, since the pointer is known only once runAction
        // returns. The delay guarantees that this has happened before the call fires on frame 6.
        self = n->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { c.inCall(n, self); }),
                                             CallFunc::create([&] { ++later; }), MoveBy::create(1, Point(5, 5))));
        self->setTag(7);
        n->runAction(RepeatForever::create(RotateBy::create(1, 90)))->setTag(8);
        TestHost::advanceFrames(6);
        EXPECT_EQ(later, c.laterCallRuns ? 1 : 0) << c.what;
        EXPECT_EQ(n->numberOfRunningActions(), c.runningAfter) << c.what;
        // Three further frames step the manager after the change, so an entry left behind for a
        // stopped action would be touched here.
        TestHost::advanceFrames(3);
        n->removeFromParentAndCleanup(true);
        n->release();
        // One more frame lets the pool drop its references before the count is compared, entry by
        // entry, so a leak is reported under the name of its case.
        TestHost::advanceFrames(1);
        EXPECT_EQ(Ref::liveObjects(), before) << c.what;
    }

    // The same from inside a repeated sequence, stopping the repeat around it.
    auto* n = sprite();
    int calls = 0;
    n->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.05f), CallFuncN::create([&](Node* t) {
                                                            ++calls;
                                                            t->stopAllActions();
                                                        }))));
    // Thirty frames would hold ten cycles of three frames each. A single call shows that the stop
    // reached the outer repeat and not just the sequence inside it.
    TestHost::advanceFrames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallThatRemovesOtherNodesWithActions) {
    const long before = Ref::liveObjects();
    Sprite* earlier = sprite();  // its actions are stepped before the caller's this frame
    Sprite* caller = sprite();
    Sprite* later = sprite();  // and these after
    // Actions are started in the order earlier, later, caller, while the sprites were created as
    // earlier, caller, later; the keeper has no action until the call gives it one.
    earlier->runAction(MoveBy::create(1, Point(60, 0)));
    Sprite* keeper = sprite();
    later->runAction(RepeatForever::create(Blink::create(0.5f, 1)));
    caller->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
        earlier->removeFromParentAndCleanup(true);
        later->removeFromParentAndCleanup(true);  // deleted here: nothing may step it again
        keeper->runAction(MoveBy::create(0.1f, Point(0, 6)));
    })));
    TestHost::advanceFrames(6);
    EXPECT_EQ(scene->getChildrenCount(), 2u);
    // The move was started while frame 6 was being stepped. It must not be stepped in that same
    // frame, or it would be at 1 already; six full frames later it reaches 6.
    EXPECT_EQ(keeper->getPositionY(), 0);  // an action run during the frame starts on the next
    TestHost::advanceFrames(6);
    EXPECT_NEAR(keeper->getPositionY(), 6, 1e-4);
    // The caller's sequence ended with its call and the keeper's move is complete, so anything
    // still counted would belong to one of the two deleted sprites.
    EXPECT_EQ(ActionManager::shared().totalActions(), 0u);
    scene->removeAllChildren();
    EXPECT_EQ(Ref::liveObjects(), before);
}

TEST_F(ActionsTest, NodeDeletedWhileItsActionsRun) {
    const long before = Ref::liveObjects();
    auto* s = Sprite::create();
    // Held by the test because the actions are started before the sprite is on the stage, and so
    // that the release further down decides when it is deleted.
    s->retain();
    s->runAction(Blink::create(1, 3));
    s->runAction(Sequence::create(FadeOut::create(1), RemoveSelf::create()));
    scene->addChild(s);
    TestHost::advanceFrames(10);
    s->removeFromParentAndCleanup(false);  // paused, not stopped
    s->release();                          // deleted with its actions still held
    // Read directly after the release, with no frame between, so deleting the node has to clear
    // its paused actions at once. The frames that follow then step a manager with nothing left of
    // it.
    EXPECT_EQ(ActionManager::shared().totalActions(), 0u);
    TestHost::advanceFrames(2);
    EXPECT_EQ(Ref::liveObjects(), before);
}

TEST_F(ActionsTest, CallTargetStaysAliveWhileTheActionHoldsIt) {
    const long before = Ref::liveObjects();
    // The counter never joins the scene, so nothing but the pool and the call refers to it. After
    // the pool has let go, a retain count of 1 is the reference held by the call.
    auto* c = createNode<Counter>();
    Sprite* s = sprite();
    s->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create(c, ENG_CALLFUNC(Counter::hit))));
    TestHost::advanceFrames(3);  // the pool has let go of the counter: only the call holds it
    EXPECT_EQ(c->retainCount(), 1u);
    TestHost::advanceFrames(3);
    // The call has fired on frame 6 and the sequence is over. Removing the sprite and passing one
    // frame must leave no trace of the counter either, so the reference taken by the call has been
    // given back.
    s->removeFromParentAndCleanup(true);
    TestHost::advanceFrames(1);
    EXPECT_EQ(Ref::liveObjects(), before);
}
