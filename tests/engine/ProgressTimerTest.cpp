// Progress bars: percentage limits, the part of the picture shown for a midpoint and change
// rate, and the progress actions sampled frame by frame (also at time scale 2).
#include "EngineFixture.h"
#include "FileUtils.h"
#include "ProgressTimer.h"
#include "TempPackage.h"
#include <cmath>
#include <limits>
#include <string>

using namespace eng;

namespace {

// Every test starts with a package of its own that declares one plain 200 × 20 image and one sheet
// frame. Nothing is drawn: the tests ask the timer which rectangle it would show and compare that
// with worked numbers.
class ProgressTimerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A fatal failure here ends SetUp and the test body is skipped, but TearDown still runs.
        ASSERT_TRUE(m_package.open("progress-test"));
        m_package.write("images.json", R"({"bar.png": [200, 20]})");
        // The frame starts at (10, 100) in the sheet and is neither rotated nor trimmed, so a
        // texture rectangle expected for it is the shown part shifted by those two numbers.
        m_package.write("hud.plist", R"({"texture": "hud.png", "textureSize": [512, 512], "frames": {
            "blood.png": {"rect": [10, 100, 200, 40], "rotated": false, "offset": [0, 0], "sourceSize": [200, 40]}}})");
        SpriteFrameCache::shared().addSpriteFramesWithFile("hud.plist");
    }
    void TearDown() override {
        EngineTest::TearDown();
        // Both caches are shared between tests, so they are emptied here; otherwise frames and
        // textures would outlive the package that described them.
        SpriteFrameCache::shared().removeAllSpriteFrames();
        TextureCache::shared().removeAllTextures();
        m_package.close();
    }
    // A bar over bar.png, on the stage, filling from the left as the game's bars do.
    ProgressTimer* barOnStage() {
        Scene* s = stage();
        ProgressTimer* p = ProgressTimer::create(Sprite::create("bar.png"));
        p->setType(ProgressTimer::Type::Bar);
        // With midpoint x at 0 the left edge stays fixed. The rate of 0 on y keeps the full height
        // at every percentage, so the midpoint's y has no effect.
        p->setMidpoint(Point(0, 0.5f));
        p->setBarChangeRate(Point(1, 0));
        s->addChild(p);
        return p;
    }

    TempPackage m_package;
};

// Compares field by field with a small tolerance, because the edges come from float fractions of
// the size; a failure also names the field that is off.
void expectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.origin.x, want.origin.x, 1e-3);
    EXPECT_NEAR(got.origin.y, want.origin.y, 1e-3);
    EXPECT_NEAR(got.size.width, want.size.width, 1e-3);
    EXPECT_NEAR(got.size.height, want.size.height, 1e-3);
}

}  // namespace

TEST_F(ProgressTimerTest, PercentageIsClampedToZeroToHundred) {
    ProgressTimer* p = ProgressTimer::create(Sprite::create("bar.png"));
    EXPECT_FLOAT_EQ(p->getPercentage(), 0);
    // NaN compares false with everything, so a clamp built from plain comparisons can let it
    // through; it has to end up as 0.
    const float cases[][2] = {{40, 40}, {-5, 0}, {150, 100}, {100, 100}, {0, 0}, {12.5f, 12.5f},
                              {std::numeric_limits<float>::quiet_NaN(), 0}};
    // One timer takes all the values in turn, so a rejected value can't pass by leaving the old
    // one in place: NaN follows 12.5 and must still read 0.
    for (const auto& c : cases) {
        p->setPercentage(c[0]);
        EXPECT_FLOAT_EQ(p->getPercentage(), c[1]) << c[0];
    }
}

TEST_F(ProgressTimerTest, ShownPartFollowsMidpointChangeRateAndDirection) {
    struct Case {
        const char* name;
        Point midpoint, rate;
        bool reverse;
        float percent;
        Rect shown;  // in the 200 × 20 bar
        ProgressTimer::Type type;
    };
    // On each axis the shown length is full × (1 - rate + rate × percent / 100), and it starts at
    // midpoint × (full - length). From the right at 30%: 200 × 0.3 = 60 wide, starting at 1 × 140.
    // Reversing mirrors the result, so 40% from the left becomes 80 wide starting at 120.
    const Case cases[] = {
        {"left 40%", {0, 0.5f}, {1, 0}, false, 40, Rect(0, 0, 80, 20), ProgressTimer::Type::Bar},
        {"left, midpoint at the top", {0, 1}, {1, 0}, false, 100, Rect(0, 0, 200, 20), ProgressTimer::Type::Bar},
        {"reversed: from the right", {0, 0.5f}, {1, 0}, true, 40, Rect(120, 0, 80, 20), ProgressTimer::Type::Bar},
        {"from the centre", {0.5f, 0.5f}, {1, 0}, false, 50, Rect(50, 0, 100, 20), ProgressTimer::Type::Bar},
        {"from the right", {1, 0.5f}, {1, 0}, false, 30, Rect(140, 0, 60, 20), ProgressTimer::Type::Bar},
        {"upwards", {0.5f, 0}, {0, 1}, false, 25, Rect(0, 0, 200, 5), ProgressTimer::Type::Bar},
        {"both axes", {0, 0}, {1, 1}, false, 50, Rect(0, 0, 100, 10), ProgressTimer::Type::Bar},
        {"empty", {0, 0.5f}, {1, 0}, false, 0, Rect(0, 0, 0, 20), ProgressTimer::Type::Bar},
        {"radial shown as a bar", {0, 0.5f}, {1, 0}, false, 40, Rect(0, 0, 80, 20), ProgressTimer::Type::Radial},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressTimer* p = ProgressTimer::create(Sprite::create("bar.png"));
        p->setType(c.type);
        p->setMidpoint(c.midpoint);
        p->setBarChangeRate(c.rate);
        p->setReverseProgress(c.reverse);
        p->setPercentage(c.percent);
        // The content size stays that of the whole picture whatever the percentage, so layout
        // doesn't shift as the bar fills.
        EXPECT_EQ(p->getContentSize(), Size(200, 20));
        expectRect(p->shownRect(), c.shown);
        // The texture is the whole image, rows top-down.
        Rect t = p->shownTextureRect();
        // Node y runs upwards and texture rows run downwards, so the top edge becomes the first
        // row: the upwards case ends at y 5 and starts at row 20 - 5 = 15.
        expectRect(t, Rect(c.shown.origin.x, 20 - c.shown.getMaxY(), c.shown.size.width, c.shown.size.height));
    }
}

TEST_F(ProgressTimerTest, ShownTexturePartOfASheetFrame) {
    Sprite* blood = Sprite::createWithSpriteFrameName("blood.png");
    ProgressTimer* p = ProgressTimer::create(blood);
    // The timer holds this very sprite, not a copy, which is why the later flip on it shows up in
    // the timer.
    EXPECT_EQ(p->getSprite(), blood);
    EXPECT_EQ(p->getContentSize(), Size(200, 40));
    p->setMidpoint(Point(0, 1));
    p->setBarChangeRate(Point(1, 0));
    p->setPercentage(40);
    expectRect(p->shownTextureRect(), Rect(10, 100, 80, 40));
    // The bottom quarter of the frame lies lowest in its rows.
    p->setMidpoint(Point(0.5f, 0));
    p->setBarChangeRate(Point(0, 1));
    p->setPercentage(25);
    expectRect(p->shownRect(), Rect(0, 0, 200, 10));
    // A quarter of 40 rows is 10, and the frame's last ten rows start at 100 + 40 - 10 = 130.
    expectRect(p->shownTextureRect(), Rect(10, 130, 200, 10));
    // A mirrored sprite shows the mirrored part of its texture.
    p->setMidpoint(Point(0, 0.5f));
    p->setBarChangeRate(Point(1, 0));
    p->setPercentage(40);
    blood->setFlipX(true);
    // The left 80 units on screen now come from the right end of the frame: 10 + 200 - 80 = 130.
    // The flip came after the percentage, so the rectangle has to follow the sprite's current
    // state.
    expectRect(p->shownTextureRect(), Rect(130, 100, 80, 40));
    // Opacity is the sprite's, so fading the bar fades the picture.
    p->setOpacity(90);
    EXPECT_EQ(blood->getOpacity(), 90);
    EXPECT_EQ(TestHost::missingResources(), 0);
}

TEST_F(ProgressTimerTest, WithoutASpriteItShowsNothingAndDoesNotCrash) {
    ProgressTimer* p = ProgressTimer::create(nullptr);
    ASSERT_NE(p, nullptr);
    // A null sprite is reported once, yet a usable timer still comes back.
    EXPECT_EQ(LogCapture::shared().assertions().size(), 1u);
    p->setPercentage(50);
    EXPECT_EQ(p->getContentSize(), Size(0, 0));
    EXPECT_EQ(p->shownTextureRect(), Rect());
    p->setOpacity(10);  // nothing to fade
}

TEST_F(ProgressTimerTest, ProgressToMovesFromTheCurrentPercentageFrameByFrame) {
    ProgressTimer* p = barOnStage();
    p->setPercentage(20);
    p->runAction(ProgressTo::create(1.0f, 100));
    EXPECT_FLOAT_EQ(p->getPercentage(), 20);  // the first step is on the next frame
    TestHost::advanceFrames(1);
    // A frame is 1/60 s, so one step covers 80 / 60 of the way from 20 to 100.
    EXPECT_FLOAT_EQ(p->getPercentage(), 20 + 80.0f / 60);
    TestHost::advanceFrames(14);  // 0.25 s
    EXPECT_FLOAT_EQ(p->getPercentage(), 40);
    expectRect(p->shownRect(), Rect(0, 0, 80, 20));
    // That makes 59 frames in all, one short of the full second, so the action must still be
    // running.
    TestHost::advanceFrames(44);
    EXPECT_EQ(p->numberOfRunningActions(), 1u);
    TestHost::advanceFrames(1);  // 1.0 s: lands exactly on the target
    EXPECT_FLOAT_EQ(p->getPercentage(), 100);
    EXPECT_EQ(p->numberOfRunningActions(), 0u);

    // Downwards from wherever the bar is now.
    p->runAction(ProgressTo::create(0.5f, 0));
    TestHost::advanceFrames(15);
    EXPECT_FLOAT_EQ(p->getPercentage(), 50);
    TestHost::advanceFrames(15);
    EXPECT_FLOAT_EQ(p->getPercentage(), 0);
}

TEST_F(ProgressTimerTest, ProgressFromToUnderTimeScaleTwo) {
    ProgressTimer* p = barOnStage();
    p->setPercentage(70);
    Scheduler::shared().setTimeScale(2.0f);
    p->runAction(ProgressFromTo::create(1.0f, 0, 100));
    // At scale 2 each frame advances the action by 1/30 s, so the one-second action takes 30
    // frames.
    TestHost::advanceFrames(1);
    EXPECT_FLOAT_EQ(p->getPercentage(), 100.0f / 30);  // from the start value, not the old 70
    TestHost::advanceFrames(14);  // 0.25 s of real time is 0.5 s of action time
    EXPECT_FLOAT_EQ(p->getPercentage(), 50);
    TestHost::advanceFrames(14);
    EXPECT_EQ(p->numberOfRunningActions(), 1u);
    TestHost::advanceFrames(1);
    EXPECT_FLOAT_EQ(p->getPercentage(), 100);
    EXPECT_EQ(p->numberOfRunningActions(), 0u);
}

TEST_F(ProgressTimerTest, ReverseCloneAndRestartOfTheActions) {
    ProgressTimer* p = barOnStage();
    ProgressFromTo* up = ProgressFromTo::create(0.5f, 10, 90);
    up->retain();  // kept past the frames below, to run it again
    auto* down = dynamic_cast<ProgressFromTo*>(up->reverse());
    ASSERT_NE(down, nullptr);
    EXPECT_FLOAT_EQ(down->getFrom(), 90);
    EXPECT_FLOAT_EQ(down->getTo(), 10);
    // Reversing swaps the two ends and keeps the duration.
    EXPECT_EQ(down->durationTicks(), up->durationTicks());
    p->runAction(down);
    TestHost::advanceFrames(15);
    EXPECT_FLOAT_EQ(p->getPercentage(), 50);
    TestHost::advanceFrames(15);
    EXPECT_FLOAT_EQ(p->getPercentage(), 10);

    // The same action run again starts over, as a repeat runs it.
    p->runAction(up);
    TestHost::advanceFrames(30);
    EXPECT_FLOAT_EQ(p->getPercentage(), 90);
    p->runAction(up);
    TestHost::advanceFrames(6);
    // Six frames are 0.1 s of 0.5 s, a fifth of the way from 10 to 90, which gives 26. Progress
    // left over from the first run would give a higher value.
    EXPECT_FLOAT_EQ(p->getPercentage(), 10 + 80 * 0.2f);

    // A clone has the parameters and none of the progress.
    auto* copy = static_cast<ProgressFromTo*>(up->clone());
    EXPECT_EQ(copy->elapsedTicks(), 0);
    EXPECT_EQ(copy->durationTicks(), up->durationTicks());
    // The original is still running; left alone, it would write its own percentage to the bar
    // alongside the copy.
    p->stopAllActions();
    p->runAction(copy);
    TestHost::advanceFrames(15);
    EXPECT_FLOAT_EQ(p->getPercentage(), 50);
    up->release();

    Action* to = ProgressTo::create(0.25f, 60);
    // This action knows only its target and starts from whatever the bar shows, so there is no
    // start value to go back to and the result is null.
    EXPECT_EQ(to->reverse(), nullptr);
    auto* toCopy = static_cast<ProgressTo*>(to->clone());
    EXPECT_FLOAT_EQ(toCopy->getTo(), 60);
    EXPECT_EQ(toCopy->durationTicks(), secondsToTicks(0.25));
}

TEST_F(ProgressTimerTest, ProgressActionOnAnotherKindOfNodeIsLoggedAndHarmless) {
    Scene* s = stage();
    Node* n = Node::create();
    s->addChild(n);
    n->runAction(ProgressTo::create(0.1f, 50));
    n->runAction(ProgressFromTo::create(0.1f, 0, 50));
    // Both reports, one per action, are there before any frame has run, so they come from starting
    // the actions and not from stepping them.
    EXPECT_EQ(LogCapture::shared().assertions().size(), 2u);
    // Six frames cover the 0.1 s duration, after which neither action may linger on the node.
    TestHost::advanceFrames(6);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}
