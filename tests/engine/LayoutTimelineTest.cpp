// Layout timelines on the engine clock: sampled values, exact ends, chains, auto-play,
// kept readers, time scale, tweens, and what happens when the layout goes away.
#include "LayoutFixture.h"
#include <string>
#include <utility>
#include <vector>

using namespace eng;

namespace {

// Plays the sequences of two layout files on a stepped clock and checks what they do to the nodes
// and when they report their end. The usual path is readTimeline, which fills in the manager, the
// two sprites and the callback, then a run call, then advanceFrames. An ending is kept as a name
// with the director's frame count, so comparing the list checks order and timing together. At
// normal speed 60 frames make one second of timeline. The manager and sprite pointers are
// borrowed, so a test depends on whatever keeps the layout alive.
struct Ended {
    std::string name;
    unsigned long frame;
    bool operator==(const Ended& o) const { return name == o.name && frame == o.frame; }
};

// GoogleTest uses this to print a failed list comparison as "play@60" instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Ended& e) { return os << e.name << "@" << e.frame; }

// Keeps its own list, apart from the fixture's, so a test can compare what the delegate heard with
// what the callback heard.
class RecordingDelegate : public LayoutTimelineDelegate {
public:
    void onTimelineFinished(LayoutAnimationManager*, const std::string& name) override {
        ended.push_back({name, Director::shared()->frameCount()});
    }
    std::vector<Ended> ended;
};

} // namespace

class LayoutTimelineTest : public LayoutTest {
protected:
    void TearDown() override {
        // Balances the reference taken by readTimeline or by the test's own new. It stays null
        // when a test reads only with keepReader false.
        if (m_reader) m_reader->release();
        LayoutTest::TearDown();
    }
    // Reads timeline.ccbi onto the stage. A kept reader (released at the end of the test)
    // keeps its manager; otherwise the manager lives only while a sequence runs.
    Node* readTimeline(bool keepReader = true, bool onStage = true) {
        LayoutReader* reader = LayoutReader::create(NodeLoaderLibrary::newDefaultLibrary());
        Node* root = reader->readNodeGraphFromFile("timeline.ccbi");
        if (!root) return nullptr;
        if (onStage) {
            // A running scene is reused, so a second read in the same test adds its layout beside
            // the first instead of asking for a new stage.
            Scene* s = Director::shared()->getRunningScene();
            (s ? s : stage())->addChild(root);
        }
        // From here m_timelines, ball and star refer to the newest layout, even if m_reader still
        // holds an older one.
        m_timelines = reader->getAnimationManager();
        m_timelines->setTimelineFinishedCallback(
            [this](const std::string& name) { ended.push_back({name, Director::shared()->frameCount()}); });
        // The search starts at this root, so with two layouts on the stage it finds the new one's
        // sprites. A missing node or one of another type gives null.
        ball = dynamic_cast<Sprite*>(TestHost::findByName("ball", root));
        star = dynamic_cast<Sprite*>(TestHost::findByName("star", root));
        if (keepReader) {
            // This reference carries the reader past the end of the frame. The previously kept
            // reader is let go, since TearDown releases just one.
            reader->retain();
            if (m_reader) m_reader->release();
            m_reader = reader;
        }
        return root;
    }
    LayoutReader* m_reader = nullptr;
    // Not retained. After a read with keepReader false it must not be used once the sequence has
    // ended or the layout is cleaned up.
    LayoutAnimationManager* m_timelines = nullptr;
    Sprite* ball = nullptr;
    Sprite* star = nullptr;
    std::vector<Ended> ended;
};

TEST_F(LayoutTimelineTest, SampledValuesAtChosenFramesAndTheEndExactlyOnTime) {
    ASSERT_NE(readTimeline(), nullptr);
    ASSERT_TRUE(ball && star);
    EXPECT_FALSE(star->isVisible());
    m_timelines->runAnimationsForSequenceNamed("play");
    // The rows sit on both sides of each key, such as frames 14 and 15 or 29 and 30, to show that
    // steps happen on the exact frame. Position and colour move linearly: at frame 14, x is 100 ×
    // 14/30 = 46.67 and red is 255 − 240 × 14/60 = 199. Opacity is rounded to the nearest whole
    // number: 255 × (29/60)² = 59.6 gives 60. Sprite frame, visibility and scale jump without
    // values in between.
    struct Sample {
        int frame;
        Point position;
        int opacity;
        Color3B color;
        const char* spriteFrame;
        bool starVisible;
        float starScaleY;
    } samples[] = {
        // Time 0 is applied at once; the star keeps its layout state before its first key.
        {0, {0, 0}, 0, {255, 255, 255}, "f1.png", false, 1},
        {14, {46.666668f, 23.333334f}, 14, {199, 227, 255}, "f1.png", false, 1},
        {15, {50, 25}, 16, {195, 225, 255}, "f1.png", true, 1},  // opacity eases in: 255 × 0.25²
        {29, {96.666664f, 48.333332f}, 60, {139, 197, 255}, "f1.png", true, 1},
        {30, {100, 50}, 64, {135, 195, 255}, "f2.png", true, 3},
        {45, {100, 75}, 143, {75, 165, 255}, "f2.png", false, 3},
        {59, {100, 98.333336f}, 247, {19, 137, 255}, "f2.png", false, 3},
        {60, {100, 100}, 255, {15, 135, 255}, "f2.png", false, 3},
    };
    int at = 0;
    for (const Sample& s : samples) {
        // Frames in the table are absolute, so only the difference is advanced. Rows must stay in
        // rising order; the first one advances nothing and sees the state set by the run call
        // itself.
        TestHost::advanceFrames(s.frame - at);
        at = s.frame;
        SCOPED_TRACE(s.frame);
        EXPECT_FLOAT_EQ(ball->getPositionX(), s.position.x);
        EXPECT_FLOAT_EQ(ball->getPositionY(), s.position.y);
        EXPECT_EQ(ball->getOpacity(), s.opacity);
        EXPECT_EQ(ball->getColor(), s.color);
        EXPECT_EQ(ball->getDisplayName(), s.spriteFrame);
        EXPECT_EQ(star->isVisible(), s.starVisible);
        EXPECT_FLOAT_EQ(star->getScaleY(), s.starScaleY);
        // On frame 60 the last values are applied, the name is cleared and the end is reported,
        // all within the same frame.
        EXPECT_EQ(m_timelines->getRunningSequenceName(), s.frame < 60 ? "play" : "");
        EXPECT_EQ(ended.size(), s.frame < 60 ? 0u : 1u);
    }
    EXPECT_EQ(ended, (std::vector<Ended>{{"play", 60}}));
    TestHost::advanceFrames(30);
    // Half a second later there is no second report, and the ball keeps its final value.
    EXPECT_EQ(ended.size(), 1u);
    EXPECT_FLOAT_EQ(ball->getPositionY(), 100);
}

TEST_F(LayoutTimelineTest, KeptReaderRunsExitLaterAndARunningTimelineOutlivesItsReader) {
    ASSERT_NE(readTimeline(), nullptr);
    m_timelines->runAnimationsForSequenceNamed("play");
    TestHost::advanceFrames(90);
    EXPECT_EQ(ended, (std::vector<Ended>{{"play", 60}}));
    // Long after the read (the pool drained many times), on the next "touch".
    m_reader->getAnimationManager()->runAnimationsForSequenceNamed("exit");
    // The first key of "exit" equals the last one of "play", so the ball does not jump. It then
    // covers 200 units in 30 frames, which puts it at x 200 after 15.
    EXPECT_EQ(ball->getPosition(), Point(100, 100));
    TestHost::advanceFrames(15);
    EXPECT_FLOAT_EQ(ball->getPositionX(), 200);
    TestHost::advanceFrames(15);
    EXPECT_FLOAT_EQ(ball->getPositionX(), 300);
    // "exit" was started on frame 90 and lasts 30 frames, hence 120.
    EXPECT_EQ(ended, (std::vector<Ended>{{"play", 60}, {"exit", 120}}));

    // A reader dropped at the end of its frame: the timeline it started still runs and ends.
    ended.clear();
    // m_reader still holds the first reader, but nothing keeps the new one. The second "play"
    // starts on frame 120 and so ends on 180.
    ASSERT_NE(readTimeline(false), nullptr);
    m_timelines->runAnimationsForSequenceNamed("play");
    TestHost::advanceFrames(30);
    EXPECT_FLOAT_EQ(ball->getPositionY(), 50);
    TestHost::advanceFrames(30);
    EXPECT_EQ(ended, (std::vector<Ended>{{"play", 180}}));
}

TEST_F(LayoutTimelineTest, ChainedSequencesFollowOnTheFrameTheirPredecessorEnds) {
    ASSERT_NE(readTimeline(), nullptr);
    Node* twinkle = TestHost::findByName("twinkle");
    ASSERT_NE(twinkle, nullptr);
    m_timelines->runAnimationsForSequenceNamed("intro");
    TestHost::advanceFrames(30);
    // "intro" ends on frame 30 and its successor is already running on that frame, so a chain
    // loses no time between sequences.
    EXPECT_EQ(m_timelines->getRunningSequenceName(), "idle");
    TestHost::advanceFrames(7);
    EXPECT_FLOAT_EQ(twinkle->getRotation(), 21);  // a path names the star's child
    TestHost::advanceFrames(23);
    // "idle" follows itself: 15 frames long, it starts on 30 and ends on 45, then again on 60.
    // Each round is reported.
    EXPECT_EQ(ended, (std::vector<Ended>{{"intro", 30}, {"idle", 45}, {"idle", 60}}));
    // A looping chain would go on by itself. Stopping it clears the name and reports no ending, so
    // the count stays at 3.
    m_timelines->stopAnimations();
    TestHost::advanceFrames(30);
    EXPECT_EQ(ended.size(), 3u);
    EXPECT_EQ(m_timelines->getRunningSequenceName(), "");
}

TEST_F(LayoutTimelineTest, DelegateAndCallbackHearTheEndAndMayStartAnotherSequence) {
    ASSERT_NE(readTimeline(), nullptr);
    RecordingDelegate delegate;
    m_timelines->setDelegate(&delegate);
    // This replaces the callback set by readTimeline, so it has to record the ending itself before
    // it starts the next sequence.
    m_timelines->setTimelineFinishedCallback([this](const std::string& name) {
        ended.push_back({name, Director::shared()->frameCount()});
        if (name == "play") m_timelines->runAnimationsForSequenceNamed("exit");
    });
    m_timelines->runAnimationsForSequenceNamed("play");
    TestHost::advanceFrames(10);
    // Replacing a running sequence ends nothing.
    m_timelines->runAnimationsForSequenceNamed("play");
    TestHost::advanceFrames(60);
    // The sequence started from inside the callback survives the end of "play": clearing the old
    // name must not wipe the new one.
    EXPECT_EQ(m_timelines->getRunningSequenceName(), "exit");
    TestHost::advanceFrames(30);
    // "play" was restarted on frame 10, so it ends on 70 rather than 60, and "exit" ends 30 frames
    // later. The replaced run leaves no entry.
    EXPECT_EQ(delegate.ended, (std::vector<Ended>{{"play", 70}, {"exit", 100}}));
    EXPECT_EQ(ended, delegate.ended);
    EXPECT_FLOAT_EQ(ball->getPositionX(), 300);
}

TEST_F(LayoutTimelineTest, AutoPlayStartsOnRead) {
    // Made with new and stored in the member, so TearDown gives back the reference. The test needs
    // the reader beyond this frame to ask its manager.
    m_reader = new LayoutReader(NodeLoaderLibrary::newDefaultLibrary());
    LayoutReader* reader = m_reader;
    auto* sprite = dynamic_cast<Sprite*>(reader->readNodeGraphFromFile("autoplay.ccbi"));
    ASSERT_NE(sprite, nullptr);
    LayoutAnimationManager* timelines = reader->getAnimationManager();
    EXPECT_EQ(timelines->getAutoPlaySequenceName(), "blink");
    // The sequence is running as soon as the read returns, before the sprite has a parent.
    EXPECT_EQ(timelines->getRunningSequenceName(), "blink");
    stage()->addChild(sprite);
    TestHost::advanceFrames(15);
    EXPECT_EQ(sprite->getOpacity(), 128);
    TestHost::advanceFrames(15);
    EXPECT_EQ(sprite->getOpacity(), 0);
    EXPECT_EQ(timelines->getRunningSequenceName(), "");
}

TEST_F(LayoutTimelineTest, TimeScaleTwoRunsTwiceAsFast) {
    ASSERT_NE(readTimeline(), nullptr);
    // Doubles timeline time per frame: 15 frames cover half a second and reach the frame 30 values
    // of the sample table. Endings are still stamped with real frames, so "play" ends on 30.
    Scheduler::shared().setTimeScale(2.0f);
    m_timelines->runAnimationsForSequenceNamed("play");
    TestHost::advanceFrames(15);
    EXPECT_EQ(ball->getPosition(), Point(100, 50));
    EXPECT_EQ(ball->getDisplayName(), "f2.png");
    TestHost::advanceFrames(14);
    EXPECT_TRUE(ended.empty());
    TestHost::advanceFrames(1);
    EXPECT_EQ(ended, (std::vector<Ended>{{"play", 30}}));
}

TEST_F(LayoutTimelineTest, TimelineWaitsOffStageAndStopsWhenItsLayoutIsCleanedUp) {
    Node* root = readTimeline(false, false);
    ASSERT_NE(root, nullptr);
    // With no parent and no kept reader, this reference holds the layout until the scene takes it
    // over below.
    root->retain();
    m_timelines->runAnimationsForSequenceNamed("play");
    TestHost::advanceFrames(10);
    // Ten frames off stage use up no timeline time. After 15 frames on stage the ball is at (50,
    // 25), the same as frame 15 of a normal run.
    EXPECT_EQ(ball->getPosition(), Point(0, 0));
    Scene* s = stage();
    s->addChild(root);
    root->release();
    TestHost::advanceFrames(15);
    EXPECT_EQ(ball->getPosition(), Point(50, 25));

    // Taken while the layout still exists, so the difference at the end counts just what the
    // removal frees.
    long before = Ref::liveObjects();
    root->removeFromParentAndCleanup(true);
    // Has to be asked before the clock moves on, because the manager goes away with the layout.
    // Cleanup stops the sequence without reporting an end.
    EXPECT_EQ(m_timelines->getRunningSequenceName(), "");
    TestHost::advanceFrames(60);
    EXPECT_TRUE(ended.empty());
    // The layout's four nodes and its manager are gone.
    EXPECT_EQ(Ref::liveObjects(), before - 5);
}

TEST_F(LayoutTimelineTest, TweenMovesToTheFirstKeyBeforeTheSequence) {
    ASSERT_NE(readTimeline(), nullptr);
    ball->setPosition(Point(0, 0));
    // The 0.5 s tween takes 30 frames from the ball's present place to the first key at (100,
    // 100), so frame 15 gives (50, 50). The sequence's own 30 frames follow, and the end comes on
    // frame 60.
    m_timelines->runAnimationsForSequenceNamedTweenDuration("exit", 0.5f);
    EXPECT_EQ(m_timelines->getRunningSequenceName(), "exit");
    TestHost::advanceFrames(15);
    EXPECT_EQ(ball->getPosition(), Point(50, 50));
    TestHost::advanceFrames(15);
    EXPECT_EQ(ball->getPosition(), Point(100, 100));
    TestHost::advanceFrames(15);
    EXPECT_EQ(ball->getPosition(), Point(200, 100));
    TestHost::advanceFrames(15);
    EXPECT_EQ(ended, (std::vector<Ended>{{"exit", 60}}));
}

TEST_F(LayoutTimelineTest, UnknownSequenceIsAMissingResource) {
    ASSERT_NE(readTimeline(), nullptr);
    // An unknown name starts nothing and is logged as a missing resource with the layout file and
    // the sequence name. The manager can still be asked about its other sequences.
    m_timelines->runAnimationsForSequenceNamed("nope");
    EXPECT_EQ(m_timelines->getRunningSequenceName(), "");
    EXPECT_EQ(LogCapture::shared().missingNames(), (std::vector<std::string>{"timeline timeline.ccbi nope"}));
    EXPECT_EQ(m_timelines->getSequenceDuration("play"), 1.0f);
    EXPECT_EQ(m_timelines->getSequenceNames(), (std::vector<std::string>{"play", "exit", "intro", "idle"}));
}
