// The message box read from the package's layouts and driven through real taps: which
// button reaches which callback, the self-closing notices, the guide arrow, a delegate
// that opens the next box, and the busy indicator.
#include "DialogFixture.h"
#include "LoadingBarSystem.h"
#include "MyMessageBox/MyMessageBox.h"
#include <functional>

using namespace eng;

namespace {

// Records which callbacks ran, and in what order. onOk runs after "ok" is stored and still inside
// the box's callback, so a test can act while the box is handling the tap.
struct BoxSpy : MyMessageBoxDelegate {
    std::vector<std::string> calls;
    std::function<void()> onOk;
    void afterFinishMessageBox() override {
        calls.push_back("ok");
        if (onOk) onOk();
    }
    void afterFinishCancelBox() override { calls.push_back("cancel"); }
};

// Searches without a starting node, so it counts the boxes open at that moment whichever parent
// they were added to.
std::vector<MyMessageBox*> boxesOnStage() { return TestHost::findAllOfKind<MyMessageBox>(); }

}  // namespace

class MyMessageBoxTest : public DialogTest {
protected:
    // Sets a box up in a fixed order: load, fill in by kind, attach the delegate, set the flag,
    // then add it to the parent. Without a parent it goes under m_caller. A failed load is
    // reported with EXPECT and returns nullptr, because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    MyMessageBox* openBox(int kind, const std::string& text, MyMessageBoxDelegate* delegate = nullptr,
                          bool changeFlag = false, Node* parent = nullptr) {
        MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
        EXPECT_NE(box, nullptr);
        if (!box) return nullptr;
        box->initWithMessageStringAndKindOfFlag(kind, String::create(text));
        box->m_pDelegate = delegate;
        // The 0 is not the value that ends up stored: after this call getDelegateFlag() reads 1,
        // and it reads 0 when the call is left out, as the first test checks.
        if (changeFlag) box->changeDelegateFlag(0);
        (parent ? parent : m_caller)->addChild(box, 100);
        return box;
    }
};

TEST_F(MyMessageBoxTest, EachButtonClosesTheBoxAndReachesTheDelegateByItsRule) {
    // One row per combination: the kind of box, whether a delegate is attached, whether the flag
    // is set, the button tapped and the callbacks expected from that tap.
    struct Case {
        int kind;
        bool delegate;
        bool flag;
        const char* button;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {1, false, false, "middleSureMenu", {}},
        {1, true, false, "middleSureMenu", {}},  // the centred OK needs the flag
        {1, true, true, "middleSureMenu", {"ok"}},
        {1, false, true, "middleSureMenu", {}},
        {2, true, false, "sureMenu", {"ok"}},  // OK calls whatever the flag holds
        {2, true, true, "sureMenu", {"ok"}},
        {2, false, true, "sureMenu", {}},
        {2, true, false, "cancelMenu", {}},  // cancel needs the flag
        {2, true, true, "cancelMenu", {"cancel"}},
        {2, false, true, "cancelMenu", {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " delegate " + std::to_string(c.delegate) + " flag " +
                     std::to_string(c.flag) + " " + c.button);
        // Alternates music by row, so the first, third and fifth rows expect one click and the
        // rows between them expect none. Adding or moving a row changes which rows run with music.
        global_isMusicFlag = (n++ % 2) == 0;
        // The record has to start empty for each row, since the click check below expects exactly
        // 1 or 0.
        SoundEngine::shared().clearRecord();
        // The box is handed a pointer to this local spy, so it must be closed before the row ends;
        // the empty-stage check after the tap confirms that.
        BoxSpy spy;
        MyMessageBox* box = openBox(c.kind, "球队名称已存在", c.delegate ? &spy : nullptr, c.flag);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getDelegateFlag(), c.flag ? 1 : 0);
        TestHost::advanceFrames(1);

        EXPECT_TRUE(TestHost::isShown(named(box, "remindbox")));
        EXPECT_TRUE(TestHost::isShown(named(box, "remind")));
        EXPECT_EQ(TestHost::textOf(named(box, "messageLabel")), "球队名称已存在");
        EXPECT_EQ(TestHost::isShown(named(box, "middleSureMenu")), c.kind == 1);
        EXPECT_EQ(TestHost::isShown(named(box, "sureMenu")), c.kind == 2);
        EXPECT_EQ(TestHost::isShown(named(box, "cancelMenu")), c.kind == 2);
        EXPECT_FALSE(TestHost::isShown(named(box, "beginnerGuideSprite1")));

        tapNamed(box, c.button);
        // No frame is advanced between the tap and this check, so the box has to leave the stage
        // during the tap itself.
        EXPECT_TRUE(boxesOnStage().empty());
        EXPECT_EQ(spy.calls, c.calls);
        EXPECT_EQ(clicks(), global_isMusicFlag ? 1 : 0);
        EXPECT_EQ(m_caller->taps, 0);
        EXPECT_TRUE(TestHost::notificationsPosted().empty());
        TestHost::advanceFrames(1);
    }
}

TEST_F(MyMessageBoxTest, HiddenButtonsCannotBeTapped) {
    BoxSpy spy;
    MyMessageBox* box = openBox(1, "只有确定", &spy, true);
    // Kind 1 hides these two buttons, yet the nodes still exist and keep a position. Tapping there
    // shows that hiding also stops them from reacting.
    Point okPlace = TestHost::screenCentre(named(box, "sureMenu"));
    Point cancelPlace = TestHost::screenCentre(named(box, "cancelMenu"));
    TestHost::tap(okPlace);
    TestHost::tap(cancelPlace);
    EXPECT_EQ(boxesOnStage().size(), 1u);
    // The delegate and flag are both set, so a hidden button that still reacted would show up here
    // as "ok" or "cancel".
    EXPECT_TRUE(spy.calls.empty());
    EXPECT_EQ(m_caller->taps, 0);  // the box swallowed them

    // The first box is still open and has to go, otherwise the count of one below would also
    // include it.
    box = boxesOnStage().front();
    box->removeFromParentAndCleanup(true);
    MyMessageBox* two = openBox(2, "两个按钮", &spy, true);
    TestHost::tap(TestHost::screenCentre(named(two, "middleSureMenu")));
    EXPECT_EQ(boxesOnStage().size(), 1u);
    EXPECT_TRUE(spy.calls.empty());
}

TEST_F(MyMessageBoxTest, NoticesCloseThemselvesAtOneAndAHalfSecondsWithTheClickOnlyWithMusic) {
    // Kinds 3 to 7 are the notices without buttons. Each runs with music on and off, giving ten
    // boxes in turn.
    for (int kind = 3; kind <= 7; ++kind) {
        for (bool music : {true, false}) {
            SCOPED_TRACE("kind " + std::to_string(kind) + (music ? " music on" : " music off"));
            global_isMusicFlag = music;
            SoundEngine::shared().clearRecord();
            BoxSpy spy;
            // Delegate and flag are both set, the combination under which every button calls back,
            // so the empty call list at the end shows that closing by timer calls neither
            // callback.
            MyMessageBox* box = openBox(kind, "体力+10", &spy, true);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->getKind(), kind);
            EXPECT_EQ(box->getMessageText(), "体力+10");  // kept for whoever reports what was shown

            for (const char* hidden : {"remind", "remindbox", "sureMenu", "cancelMenu", "middleSureMenu",
                                       "grayBackGroundSprite"})
                EXPECT_FALSE(named(box, hidden)->isVisible()) << hidden;
            EXPECT_EQ(TestHost::textOf(named(box, "messageLabel")), "");
            Node* toast = named(box, "alertPanel");
            ASSERT_NE(toast, nullptr);
            EXPECT_EQ(toast->getParent(), box);
            EXPECT_EQ(toast->getZOrder(), MyMessageBox::kOverlayZ);
            // The gray background is hidden for a notice but still supplies the position for the
            // panel.
            EXPECT_EQ(toast->getPosition(), named(box, "grayBackGroundSprite")->getPosition());
            Node* tagged = toast->getChildByTag(MyMessageBox::kToastTextTag);
            ASSERT_NE(tagged, nullptr);
            if (auto* label = dynamic_cast<LabelTTF*>(tagged)) EXPECT_EQ(label->getString(), "体力+10");
            else EXPECT_EQ(kind, 7);  // its tag 1 is a picture, which keeps no text

            // Frames are counted to pin the exact moment: at 60 frames a second, 1.5 seconds is 90
            // frames. After 89 the box must still be there with no click, and the next frame must
            // close it.
            TestHost::advanceFrames(89);
            ASSERT_EQ(boxesOnStage().size(), 1u);
            EXPECT_EQ(clicks(), 0);
            TestHost::advanceFrames(1);
            EXPECT_TRUE(boxesOnStage().empty());
            EXPECT_EQ(clicks(), music ? 1 : 0);
            EXPECT_TRUE(spy.calls.empty());
            TestHost::advanceFrames(1);
        }
    }
}

TEST_F(MyMessageBoxTest, TheNoticeRunsItsPlayTimeline) {
    MyMessageBox* box = openBox(3, "已发送");
    Node* toast = named(box, "alertPanel");
    ASSERT_NE(toast, nullptr);
    // The first key of "play" holds at once; the pop ends at a quarter second.
    EXPECT_FLOAT_EQ(toast->getScale(), 0.5f);
    // The panel grows from half size to full size in this time, 15 frames at 60 a second.
    TestHost::advanceSeconds(0.25);
    EXPECT_FLOAT_EQ(toast->getScale(), 1.0f);
}

TEST_F(MyMessageBoxTest, AnUnknownKindLeavesTheBoxAsLoaded) {
    // 0 and 8 lie just outside the handled kinds 1 to 7, and -1 covers negative values.
    for (int kind : {0, 8, -1}) {
        SCOPED_TRACE(kind);
        MyMessageBox* box = openBox(kind, "不会显示");
        for (const char* shown : {"remind", "remindbox", "sureMenu", "cancelMenu", "middleSureMenu",
                                  "grayBackGroundSprite"})
            EXPECT_TRUE(TestHost::isShown(named(box, shown))) << shown;
        EXPECT_EQ(TestHost::textOf(named(box, "messageLabel")), "");
        EXPECT_EQ(named(box, "alertPanel"), nullptr);
        // Longer than the 1.5 seconds of a notice, so a closing timer started by mistake would
        // have fired by now.
        TestHost::advanceSeconds(2);
        EXPECT_EQ(boxesOnStage().size(), 1u);
        // Nothing closes this box by itself, and if it stayed the next round would count two.
        box->removeFromParentAndCleanup(true);
    }
}

TEST_F(MyMessageBoxTest, TheGuideArrowPointsAtTheMarkerDuringTutorialStepsTwoToFive) {
    // 2 and 5 are the ends of the range that shows the arrow, while 1 and 6 are their neighbours
    // outside it. Each step is tried on a box with a button and on a notice.
    for (int step : {0, 1, 2, 3, 5, 6, 7}) {
        for (int kind : {1, 4}) {
            SCOPED_TRACE("step " + std::to_string(step) + " kind " + std::to_string(kind));
            // Set before the box is opened, because the arrow is looked up straight after opening.
            beginnerGuideFlag = step;
            MyMessageBox* box = openBox(kind, "点击这里");
            Node* arrow = named(box, "guideArrow");
            Node* marker = named(box, "beginnerGuideSprite1");
            // The marker stays hidden even when the arrow is shown; it only lends its position.
            EXPECT_FALSE(marker->isVisible());
            if (step >= 2 && step <= 5) {
                ASSERT_NE(arrow, nullptr);
                EXPECT_EQ(arrow->getParent(), box);
                EXPECT_EQ(arrow->getZOrder(), MyMessageBox::kOverlayZ);
                // The offset is fixed: a marker at (400, 200) would put the arrow at (365, 260).
                EXPECT_EQ(arrow->getPosition(), marker->getPosition() + Point(-35, 60));
                EXPECT_TRUE(TestHost::isShown(arrow));
            } else {
                EXPECT_EQ(arrow, nullptr);
            }
            box->removeFromParentAndCleanup(true);
            TestHost::advanceFrames(1);
        }
    }
}

TEST_F(MyMessageBoxTest, ADelegateMayOpenTheNextBoxFromInsideItsCallback) {
    global_isMusicFlag = true;
    BoxSpy first, second;
    // The second box goes under m_caller rather than under the first box, so it does not leave the
    // stage together with it.
    first.onOk = [&] { openBox(1, "第二个", &second, true); };
    // The flag is left unset here, which is enough because OK on a kind 2 box calls the delegate
    // either way.
    openBox(2, "第一个", &first);
    TestHost::advanceFrames(1);

    tapNamed(m_scene, "sureMenu");
    // Exactly one box means both that the first has left and that its closing did not take the new
    // one along.
    ASSERT_EQ(boxesOnStage().size(), 1u);
    MyMessageBox* next = boxesOnStage().front();
    EXPECT_EQ(TestHost::textOf(named(next, "messageLabel")), "第二个");
    EXPECT_EQ(first.calls, std::vector<std::string>{"ok"});
    TestHost::advanceFrames(2);  // the first box is gone for good by now

    tapNamed(next, "middleSureMenu");
    EXPECT_TRUE(boxesOnStage().empty());
    EXPECT_EQ(second.calls, std::vector<std::string>{"ok"});
    // One click for each of the two OK taps, as music is on throughout.
    EXPECT_EQ(clicks(), 2);
    EXPECT_EQ(m_caller->taps, 0);
}

TEST_F(MyMessageBoxTest, TheBoxKeepsTouchesFromTheScreenBelowUntilItCloses) {
    openBox(1, "请稍候");
    TestHost::tap(Point(100, 600));
    TestHost::drag(Point(100, 100), Point(800, 500), 4);
    EXPECT_EQ(m_caller->taps, 0);
    tapNamed(m_scene, "middleSureMenu");
    // The same point as the first tap. That it now counts proves the earlier zero came from the
    // box blocking it and not from a tap that missed the screen.
    TestHost::tap(Point(100, 600));
    EXPECT_EQ(m_caller->taps, 1);
}

TEST_F(MyMessageBoxTest, AWrongKindOfMemberIsLoggedAndLeftUnset) {
    // The wrong member type below is meant to log an assertion, so this test does not expect a
    // clean log.
    m_expectCleanLog = false;
    std::string path = m_tmp + "/WrongKindBox.ccbi";
    // messageLabel is given as a Sprite where the box expects a label, while remind has a fitting
    // type. That is why exactly one assertion is expected, naming the class and the member.
    gametest::writeBytes(path, R"({"root": {"class": "MyMessageBox", "kind": "Layer", "children": [
        {"class": "Sprite", "name": "messageLabel"},
        {"class": "LabelTTF", "name": "remind", "text": "提示"}]}})");
    MyMessageBox* box = showScreen<MyMessageBox, MyMessageBoxLayerLoader>("MyMessageBox", path);
    ASSERT_NE(box, nullptr);
    auto asserts = LogCapture::shared().assertions();
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_NE(asserts[0].find("MyMessageBox"), std::string::npos);
    EXPECT_NE(asserts[0].find("messageLabel"), std::string::npos);
    // The box carries on without the label (and without the members the file lacks).
    box->initWithMessageStringAndKindOfFlag(2, "没有标签也不会出错");
    // Filling the same box again as a notice gives it the closing timer, so it can be seen to run
    // to its end with members unset.
    box->initWithMessageStringAndKindOfFlag(3, "没有背景也不会出错");
    m_caller->addChild(box);
    TestHost::advanceSeconds(1.5);
    EXPECT_TRUE(boxesOnStage().empty());
}

class LoadingBarTest : public DialogTest {};

TEST_F(LoadingBarTest, ShownAndHiddenRepeatedlyItBlocksTheScreenOnlyWhileShown) {
    auto* bar = new LoadingBarSystem();  // the screen keeps it for its lifetime
    EXPECT_TRUE(bar->isTouchEnabled());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_FALSE(bar->isShown());
        // Starting already creates the picture, before the bar is added to the screen.
        bar->StartLoadingBar();
        m_caller->addChild(bar, 9);
        EXPECT_TRUE(bar->isShown());
        Node* picture = named(bar, "dataLoading");
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getPosition(), Point(480, 320));
        EXPECT_EQ(picture->getZOrder(), LoadingBarSystem::kPictureZ);
        EXPECT_EQ(bar->getChildrenCount(), 1u);

        TestHost::tap(Point(480, 320));
        TestHost::tap(Point(20, 20));
        TestHost::advanceSeconds(1);  // a reply takes its time; the picture stays
        EXPECT_TRUE(TestHost::isShown(picture));
        // Each earlier round let one tap through after stopping, so in round 2 the count is
        // already 2 and must not grow while the bar is shown.
        EXPECT_EQ(m_caller->taps, round);

        bar->StopLoadingBar();
        EXPECT_FALSE(bar->isShown());
        EXPECT_EQ(bar->getChildrenCount(), 0u);
        TestHost::tap(Point(20, 20));
        EXPECT_EQ(m_caller->taps, round + 1);
    }
    bar->StopLoadingBar();  // when not shown: nothing happens
    EXPECT_FALSE(bar->isShown());
    // Gives back the reference that came from new, which the test held through all the rounds.
    bar->release();
}

TEST_F(LoadingBarTest, StartingTwiceKeepsOnePicture) {
    auto* bar = new LoadingBarSystem();
    bar->StartLoadingBar();
    bar->StartLoadingBar();
    EXPECT_EQ(bar->getChildrenCount(), 1u);
    bar->release();
}

TEST_F(LoadingBarTest, TheBusyPictureAnimates) {
    auto* bar = new LoadingBarSystem();
    bar->StartLoadingBar();
    m_caller->addChild(bar, 9);
    // The sprites are collected once and read twice, so the two lists compare the same nodes. One
    // changed frame name is enough to pass, and having no sprites at all would fail because two
    // empty lists are equal.
    std::vector<Sprite*> sprites = TestHost::findAllOfKind<Sprite>(bar);
    std::vector<std::string> before;
    for (Sprite* s : sprites) before.push_back(s->getDisplayName());
    TestHost::advanceSeconds(0.2);
    std::vector<std::string> after;
    for (Sprite* s : sprites) after.push_back(s->getDisplayName());
    EXPECT_NE(before, after);
    bar->StopLoadingBar();
    bar->release();
}
