// Frame animations from a real sheet in a temp package: the frame shown at each frame time,
// loops, restoring the sprite's own frame, the animation cache, and missing frame names.
#include "EngineFixture.h"
#include "Actions.h"
#include "FileUtils.h"
#include "Sprite.h"
#include "TempPackage.h"
#include <string>
#include <vector>

using namespace eng;

namespace {

// Plays frame animations cut from a five-picture sheet on real sprites and compares the picture
// shown with the one the elapsed ticks call for. The fixture writes the sheet and an image size
// list into a temporary package, loads the sheet into the shared frame cache and takes a stage.
// Tests then build animations from frame names, wrap them in Animate and step the host frame by
// frame. The frame, texture and animation caches outlive a single test, so teardown empties them
// of these entries before it closes the package.
const char* kSheet = R"({
  "texture": "runner.png",
  "textureSize": [80, 16],
  "frames": {
    "idle.png": {"rect": [64, 0, 16, 16], "rotated": false, "offset": [0, 0], "sourceSize": [16, 16]},
    "run0.png": {"rect": [0, 0, 16, 16], "rotated": false, "offset": [0, 0], "sourceSize": [16, 16]},
    "run1.png": {"rect": [16, 0, 16, 16], "rotated": false, "offset": [0, 0], "sourceSize": [16, 16]},
    "run2.png": {"rect": [32, 0, 16, 16], "rotated": false, "offset": [0, 0], "sourceSize": [16, 16]},
    "run3.png": {"rect": [48, 0, 16, 16], "rotated": false, "offset": [0, 0], "sourceSize": [16, 16]}
  }
})";

// Length of one picture in ticks. It equals two and a half loop frames, so pictures change after
// 2, 4, 7 and 9 whole frames and the tests have to compute in ticks, not in frames.
const Ticks kAnimFrame = kTicksPerSecond / 24;

std::string runFrame(long i) { return "run" + std::to_string(i) + ".png"; }

}  // namespace

class ActionsAnimateTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(m_package.open("animate-test"));
        ASSERT_TRUE(FileUtils::shared().writeFile(m_package.path("runner.plist"), kSheet));
        ASSERT_TRUE(FileUtils::shared().writeFile(m_package.path("images.json"), R"({"solo.png": [8, 8]})"));
        // The sheet must be on disk before this call, and the check on run3.png after it stops the
        // test early if the sheet did not load.
        SpriteFrameCache::shared().addSpriteFramesWithFile("runner.plist");
        ASSERT_TRUE(SpriteFrameCache::shared().hasFrame("run3.png"));
        scene = stage();
    }
    void TearDown() override {
        // The base teardown comes first and the shared caches are emptied after it. The last test
        // has already dropped the sheet by then, so the removal by file name also runs for a sheet
        // that is gone.
        EngineTest::TearDown();
        AnimationCache::shared().removeAllAnimations();
        SpriteFrameCache::shared().removeSpriteFramesFromFile("runner.plist");
        TextureCache::shared().removeTextureForKey("runner.png");
        TextureCache::shared().removeTextureForKey("solo.png");
        m_package.close();
    }
    // Starts on idle.png, which is not part of the run, so a sprite that got its own frame back
    // can be told from one showing any run picture.
    Sprite* idleSprite() {
        Sprite* s = Sprite::createWithSpriteFrameName("idle.png");
        scene->addChild(s);
        return s;
    }
    // Both ends of the number range count: 0 to 3 gives four pictures, which last 4/24 s or ten
    // frames at scale 1.
    Animation* runAnimation() { return Animation::createWithFrameNameFormat("run%d.png", 0, 3, 1.0f / 24); }

    Scene* scene = nullptr;
    TempPackage m_package;
};

TEST_F(ActionsAnimateTest, FrameIAtITimesTheDelayAtEveryTimeScale) {
    for (int scale : {1, 2, 4}) {
        Scheduler::shared().setTimeScale(static_cast<float>(scale));
        Sprite* s = idleSprite();
        Animation* anim = runAnimation();
        ASSERT_EQ(anim->frameCount(), 4u);
        EXPECT_EQ(anim->delayTicks(), kAnimFrame);
        s->runAction(Animate::create(anim));
        for (int f = 1; f <= 12; ++f) {
            TestHost::advanceFrames(1);
            const Ticks t = f * kTicksPerFrame * scale;
            // Whole delays elapsed give the index, held at 3 once the run is over. At scale 4,
            // frame 1 is 4 / 2.5 = 1.6 delays, so run1 shows and run0 is never seen; frame 2 is
            // 3.2 delays, so run3 shows.
            const long expected = t >= 4 * kAnimFrame ? 3 : static_cast<long>(t / kAnimFrame);
            EXPECT_EQ(s->getDisplayName(), runFrame(expected)) << "scale " << scale << ", frame " << f;
        }
        // Four frames of 1/24 s are ten frames of the loop at scale 1.
        EXPECT_EQ(s->numberOfRunningActions(), 0u);
        s->removeFromParentAndCleanup(true);
    }
    // At exactly 2/24 s (frame 5) the third picture shows, not the second.
    Scheduler::shared().setTimeScale(1);
    Sprite* s = idleSprite();
    s->runAction(Animate::create(runAnimation()));
    TestHost::advanceFrames(4);
    EXPECT_EQ(s->getDisplayName(), "run1.png");
    TestHost::advanceFrames(1);
    EXPECT_EQ(s->getDisplayName(), "run2.png");
}

TEST_F(ActionsAnimateTest, LoopsRepeatForeverAndRestoringTheOriginalFrame) {
    Sprite* looped = idleSprite();
    Animation* twice = runAnimation();
    twice->setLoops(2);
    looped->runAction(Animate::create(twice));

    Sprite* forever = idleSprite();
    forever->runAction(RepeatForever::create(Animate::create(runAnimation())));

    Sprite* restored = idleSprite();
    Animation* back = runAnimation();
    back->setRestoreOriginalFrame(true);
    restored->runAction(Animate::create(back));

    Sprite* stopped = idleSprite();
    // Shares one Animation with the sprite above but has its own Animate, so stopping this one at
    // frame 3 must not disturb the other, which plays on to frame 10.
    stopped->runAction(Animate::create(back))->setTag(122);

    for (int f = 1; f <= 30; ++f) {
        TestHost::advanceFrames(1);
        const long unit = f * kTicksPerFrame / kAnimFrame;
        EXPECT_EQ(forever->getDisplayName(), runFrame(unit % 4)) << "frame " << f;
        // Two loops end at frame 20. There unit is 8 and unit % 4 would ask for run0, while the
        // finished sprite stays on run3, so the comparison stops one frame earlier.
        if (f < 20) {
            EXPECT_EQ(looped->getDisplayName(), runFrame(unit % 4)) << "frame " << f;
        }
        if (f == 3) {
            EXPECT_EQ(stopped->getDisplayName(), "run1.png");
            stopped->stopActionByTag(122);
            EXPECT_EQ(stopped->getDisplayName(), "idle.png");
        }
        if (f == 9) {
            EXPECT_EQ(restored->getDisplayName(), "run3.png");
        }
        if (f == 10) {
            EXPECT_EQ(restored->getDisplayName(), "idle.png");
        }
    }
    EXPECT_EQ(looped->getDisplayName(), "run3.png");  // without the flag the last frame stays
    EXPECT_EQ(looped->numberOfRunningActions(), 0u);
}

TEST_F(ActionsAnimateTest, BuildingAnimationsSkipsWhatIsMissing) {
    Animation* named = Animation::createWithFrameNames({"run0.png", "nope.png", "run2.png"}, 0.1f);
    // An unknown name is left out and reported once, and the frames around it close up: two
    // pictures remain, not three with a gap.
    EXPECT_EQ(named->frameCount(), 2u);
    EXPECT_EQ(TestHost::missingResources(), 1);
    ASSERT_EQ(LogCapture::shared().missingNames().size(), 1u);
    EXPECT_NE(LogCapture::shared().missingNames()[0].find("nope.png"), std::string::npos);
    EXPECT_EQ(named->delayTicks(), kTicksPerSecond / 10);

    Array* arr = Array::create();
    arr->addObject(SpriteFrameCache::shared().spriteFrameByName("run3.png"));
    arr->addObject(String::create("not a frame"));
    arr->addObject(SpriteFrameCache::shared().spriteFrameByName("run1.png"));
    Animation* fromArray = Animation::createWithSpriteFrames(arr, 0.05f);
    ASSERT_EQ(fromArray->frameCount(), 2u);
    EXPECT_EQ(fromArray->getFrames()[0]->getName(), "run3.png");

    // A start above the end counts down: 3 to 1 gives run3, run2, run1, so index 2 is run1.
    Animation* counted = Animation::createWithFrameNameFormat("run%d.png", 3, 1, 0.05f);
    ASSERT_EQ(counted->frameCount(), 3u);
    EXPECT_EQ(counted->getFrames()[2]->getName(), "run1.png");

    Animation* images = Animation::create();
    images->addSpriteFrameWithFileName("solo.png");
    images->addSpriteFrameWithFileName("absent.png");
    ASSERT_EQ(images->frameCount(), 1u);
    // The 8 by 8 size comes from the entry for solo.png in images.json; absent.png has no entry
    // and raises the missing count from 1 to 2.
    EXPECT_EQ(images->getFrames()[0]->getRect(), Rect(0, 0, 8, 8));
    EXPECT_EQ(TestHost::missingResources(), 2);
    LogCapture::shared().clear();

    // A sprite deleted while it animates (and would get its frame back) goes quietly.
    Sprite* doomed = Sprite::createWithSpriteFrameName("idle.png");
    Animation* restoring = runAnimation();
    restoring->setRestoreOriginalFrame(true);
    doomed->runAction(Animate::create(restoring));
    TestHost::advanceFrames(1);  // never on the stage: released at the end of the frame

    // Animate on a node that is not a sprite does nothing and ends on time.
    auto* plain = Node::create();
    scene->addChild(plain);
    plain->runAction(Animate::create(runAnimation()));
    TestHost::advanceFrames(10);
    EXPECT_EQ(plain->numberOfRunningActions(), 0u);
}

TEST_F(ActionsAnimateTest, AnimationsOutliveTheFrameCacheAndLiveInTheAnimationCache) {
    const long before = Ref::liveObjects();
    AnimationCache::shared().addAnimation(runAnimation(), "run");
    // A frame has to pass so that the pool lets go of the new animation; from then on the cache is
    // what keeps it alive.
    TestHost::advanceFrames(1);
    Animation* kept = AnimationCache::shared().animationByName("run");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(AnimationCache::shared().animationByName("walk"), nullptr);
    EXPECT_EQ(TestHost::missingResources(), 0);

    // The animation holds its frames: dropping the sheet leaves it intact.
    SpriteFrameCache::shared().removeSpriteFramesFromFile("runner.plist");
    auto* s = Sprite::create();
    scene->addChild(s);
    // Reversed, the order is run3, run2, run1, run0. After five frames two delays have passed,
    // which is index 2 and so run1.
    s->runAction(Animate::create(kept)->reverse());
    TestHost::advanceFrames(1);
    EXPECT_EQ(s->getDisplayName(), "run3.png");
    TestHost::advanceFrames(4);
    EXPECT_EQ(s->getDisplayName(), "run1.png");

    // Replacing and removing release the old animation (and with it its frames).
    AnimationCache::shared().addAnimation(Animation::create(), "run");
    // Ten more frames finish the reversed run and let the pool drop its share of the empty
    // animation, so the removals below free their objects at once and the count can be read
    // without another step.
    TestHost::advanceFrames(10);
    s->removeFromParentAndCleanup(true);
    AnimationCache::shared().removeAnimationByName("run");
    EXPECT_EQ(AnimationCache::shared().count(), 0u);
    EXPECT_EQ(Ref::liveObjects(), before - 5);  // the five frames of the dropped sheet are gone too
}
