// The quit box, the buy-more prompt and the guide overlay, read from the package and
// driven through real taps.
#include "BeginnerGuideSystem/BeginnerGuideSystem.h"
#include "DialogFixture.h"
#include "MessageBuy/MessageBuy.h"
#include "QuitBox/QuitBox.h"

using namespace eng;

namespace {

// Drives three modal overlays the way a player does. Each test builds a box, usually hooks a
// recording delegate to it, hangs it on the fixture's caller layer and then sends taps, touches or
// keys through the test host. The result is read from two sides: whether the box is still on the
// stage, and which calls the delegate received. The caller layer counts the taps that get through
// to it, and that count has to stay at zero while a box is up. The delegates are stack objects, so
// a box must be gone before its delegate's scope ends.
struct QuitSpy : QuitBoxDelegate {
    std::vector<std::string> calls;
    void ChangeAccount() override { calls.push_back("ChangeAccount"); }
    void Quit() override { calls.push_back("Quit"); }
    void QuitCancel() override { calls.push_back("QuitCancel"); }
};

// Both callbacks write to one list, so a wrong call, a second call or a wrong order all fail the
// same equality check.
struct BuySpy : MessageBuyDelegate {
    std::vector<std::string> calls;
    void BuySomething() override { calls.push_back("BuySomething"); }
    void afterFinishMessageBox() override { calls.push_back("afterFinishMessageBox"); }
};

// A counter instead of a flag, so that a finish reported twice shows up as 2.
struct GuideSpy : BeginnerGuideSystemDelegate {
    int finished = 0;
    void afterBeginnerGuideSystemFinish() override { ++finished; }
};

// The tests call this right after a tap, with no frame in between, so a box has to leave the stage
// during the tap itself.
template <class T>
size_t countOnStage() {
    return TestHost::findAllOfKind<T>().size();
}

}  // namespace

class QuitBoxTest : public DialogTest {};

// The second half of the table repeats the three buttons with no delegate set: the box must still
// close, and the spy, never hooked up, must stay empty.
TEST_F(QuitBoxTest, EachButtonClosesTheBoxThenTellsTheDelegate) {
    struct Case {
        const char* button;
        bool delegate;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"changeaccountBtn", true, {"ChangeAccount"}}, {"quitBtn", true, {"Quit"}},
        {"quitcancelBtn", true, {"QuitCancel"}},       {"changeaccountBtn", false, {}},
        {"quitBtn", false, {}},                        {"quitcancelBtn", false, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.delegate ? " with delegate" : " without delegate"));
        // Music alternates by case, starting with on. With three buttons per half, each button
        // gets both settings: "quitBtn" is case 1 (off) with a delegate and case 4 (on) without.
        global_isMusicFlag = (n++ % 2) == 0;
        // Emptied per case, because the click check below expects exactly one or none.
        SoundEngine::shared().clearRecord();
        QuitSpy spy;
        QuitBox* box = QuitBox::ShowQuitBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getDelegateFlag(), 0);
        if (c.delegate) box->m_pDelegate = &spy;
        m_caller->addChild(box, 99);
        EXPECT_FALSE(TestHost::textOf(named(box, "remind")).empty());

        TestHost::tap(Point(40, 600));  // outside the box: swallowed, nothing happens
        EXPECT_EQ(countOnStage<QuitBox>(), 1u);
        tapNamed(box, c.button);
        EXPECT_EQ(countOnStage<QuitBox>(), 0u);
        EXPECT_EQ(spy.calls, c.calls);
        EXPECT_EQ(clicks(), global_isMusicFlag ? 1 : 0);
        // Covers both taps above: neither the one outside the box nor the one on the button may
        // fall through to the layer below.
        EXPECT_EQ(m_caller->taps, 0);
        EXPECT_TRUE(TestHost::notificationsPosted().empty());  // a dialog restarts no timer
        // The frame runs while the spy is still in scope, so work put off by the close would still
        // find a live delegate.
        TestHost::advanceFrames(1);
    }
}

TEST_F(QuitBoxTest, IgnoresTheBackKeyAndNeverTimesOut) {
    beginnerGuideFlag = 10;
    QuitBox* box = QuitBox::ShowQuitBox();
    // Raises the flag from 0 to 1 first, so the box is shown to ignore the keys with the flag up
    // as well.
    box->changeDelegateFlag();
    EXPECT_EQ(box->getDelegateFlag(), 1);
    m_caller->addChild(box, 99);
    TestHost::pressBack();
    TestHost::pressMenu();
    TestHost::advanceSeconds(30);
    EXPECT_EQ(countOnStage<QuitBox>(), 1u);
}

class MessageBuyTest : public DialogTest {
protected:
    // Fills the prompt before it goes on the stage and accepts a null spy for the cases without a
    // delegate. It checks with EXPECT and returns null by hand, because gtest's ASSERT macros only
    // work in functions returning void.
    MessageBuy* openPrompt(int kind, BuySpy* spy) {
        MessageBuy* p = MessageBuy::ShowMessageBuy();
        EXPECT_NE(p, nullptr);
        if (!p) return nullptr;
        p->initWithMessageStringAndKindOfFlag(kind, String::create("是否花费金币购买？"), String::create("20"));
        p->m_pDelegate = spy;
        m_caller->addChild(p, 9);
        return p;
    }
};

TEST_F(MessageBuyTest, EachKindShowsItsTitleAndOnlyItsBuyButton) {
    struct Case {
        int kind;
        const char* title;
        const char* kept;
    };
    const std::vector<Case> cases = {
        {1, "挑战次数不足", "buyfiveBtn"},
        {2, "替补位置不足", "sureMenu"},
        {3, "体力不足", "buypowerBtn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        BuySpy spy;
        MessageBuy* p = openPrompt(c.kind, &spy);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getKind(), c.kind);
        EXPECT_EQ(TestHost::textOf(named(p, "remind")), c.title);
        EXPECT_EQ(TestHost::textOf(named(p, "messageLabel")), "是否花费金币购买？");
        EXPECT_EQ(TestHost::textOf(named(p, "goldLabel")), "20");
        EXPECT_TRUE(TestHost::isShown(named(p, "cancelMenu")));
        // All three buy buttons are looked at for every kind, so a kind that leaves a second
        // button behind fails. For kind 3 only "buypowerBtn" may be shown and enabled.
        for (const char* button : {"sureMenu", "buyfiveBtn", "buypowerBtn"}) {
            auto* item = dynamic_cast<MenuItem*>(named(p, button));
            ASSERT_NE(item, nullptr) << button;
            bool kept = std::string(button) == c.kept;
            // Shown and enabled are separate states of a menu item, so both are checked.
            EXPECT_EQ(TestHost::isShown(item), kept) << button;
            EXPECT_EQ(item->isEnabled(), kept) << button;
        }
        // No button is tapped here, so the prompt is removed by hand before the spy it points to
        // goes out of scope.
        p->removeFromParentAndCleanup(true);
        TestHost::advanceFrames(1);
    }
}

// A cancel is reported for kind 2 alone; kinds 1 and 3 close without a word. Without a delegate
// the prompt still closes.
TEST_F(MessageBuyTest, EveryBuyButtonEndsInBuySomethingAndOnlyABenchSeatCancelIsHeard) {
    struct Case {
        int kind;
        const char* button;
        bool delegate;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {1, "buyfiveBtn", true, {"BuySomething"}},
        {2, "sureMenu", true, {"BuySomething"}},
        {3, "buypowerBtn", true, {"BuySomething"}},
        {1, "cancelMenu", true, {}},
        {2, "cancelMenu", true, {"afterFinishMessageBox"}},
        {3, "cancelMenu", true, {}},
        {2, "sureMenu", false, {}},
        {2, "cancelMenu", false, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " " + c.button + (c.delegate ? "" : " no delegate"));
        global_isMusicFlag = (n++ % 2) == 1;
        SoundEngine::shared().clearRecord();
        BuySpy spy;
        openPrompt(c.kind, c.delegate ? &spy : nullptr);
        // Searches from the scene because the prompt's pointer was not kept, which relies on the
        // previous case having left no prompt behind.
        tapNamed(m_scene, c.button);
        EXPECT_EQ(countOnStage<MessageBuy>(), 0u);
        EXPECT_EQ(spy.calls, c.calls);
        EXPECT_EQ(clicks(), global_isMusicFlag ? 1 : 0);
        EXPECT_EQ(m_caller->taps, 0);
        TestHost::advanceFrames(1);
    }
}

// Kind 5 matches no branch, so even the message and the price "20" handed to the initialiser are
// not taken over: the labels keep "" and "0", and all four buttons stay.
TEST_F(MessageBuyTest, AnUnknownKindChangesNothingOnThePrompt) {
    BuySpy spy;
    MessageBuy* p = openPrompt(5, &spy);
    for (const char* button : {"sureMenu", "buyfiveBtn", "buypowerBtn", "cancelMenu"})
        EXPECT_TRUE(TestHost::isShown(named(p, button))) << button;
    EXPECT_EQ(TestHost::textOf(named(p, "remind")), "提示");
    EXPECT_EQ(TestHost::textOf(named(p, "messageLabel")), "");
    EXPECT_EQ(TestHost::textOf(named(p, "goldLabel")), "0");
    EXPECT_EQ(p->getDelegateFlag(), 0);
    p->changeDelegateFlag();
    EXPECT_EQ(p->getDelegateFlag(), 1);  // read by nobody: cancel still needs kind 2
    tapNamed(p, "cancelMenu");
    EXPECT_TRUE(spy.calls.empty());
}

class BeginnerGuideTest : public DialogTest {};

// Eight samples 0.4 s apart cover 3.2 s, which is two full cycles of a 0.8 s fade in and a 0.8 s
// fade out. Half of 255 is 127.5, read back as 127.
TEST_F(BeginnerGuideTest, TheTapMarkerFadesInAndOutEveryPointEightSecondsForAsLongAsItIsUp) {
    BeginnerGuideSystem* g = BeginnerGuideSystem::ShowBeginnerGuideSystem();
    ASSERT_NE(g, nullptr);
    g->beginnerGuideSysytemInit("新手引导", "点击任意位置继续");
    EXPECT_EQ(TestHost::textOf(named(g, "titleLabel")), "新手引导");
    EXPECT_EQ(TestHost::textOf(named(g, "messageLabel")), "点击任意位置继续");
    m_caller->addChild(g, 50);
    auto* marker = dynamic_cast<Sprite*>(named(g, "clickSprite"));
    ASSERT_NE(marker, nullptr);
    std::vector<int> seen;
    for (int i = 0; i < 8; ++i) {
        TestHost::advanceSeconds(0.4);
        seen.push_back(marker->getOpacity());
    }
    // Half-way in, opaque, half-way out, clear; and again.
    EXPECT_EQ(seen, (std::vector<int>{127, 255, 127, 0, 127, 255, 127, 0}));
}

TEST_F(BeginnerGuideTest, ATouchEndingAnywhereClosesItThenTellsTheDelegate) {
    for (bool withDelegate : {true, false}) {
        SCOPED_TRACE(withDelegate);
        GuideSpy spy;
        BeginnerGuideSystem* g = BeginnerGuideSystem::ShowBeginnerGuideSystem();
        if (withDelegate) g->m_pDelegate = &spy;
        m_caller->addChild(g, 50);
        // The finger goes down in one place and lifts in another, which shows that the release
        // alone closes the guide and that its position does not matter.
        TestHost::touchDown(Point(900, 600));
        TestHost::touchMove(Point(300, 100));
        EXPECT_EQ(countOnStage<BeginnerGuideSystem>(), 1u);
        TestHost::touchUp(Point(300, 100));
        EXPECT_EQ(countOnStage<BeginnerGuideSystem>(), 0u);
        EXPECT_EQ(spy.finished, withDelegate ? 1 : 0);
        EXPECT_EQ(m_caller->taps, 0);
        EXPECT_TRUE(TestHost::effectsPlayed().empty());
        TestHost::advanceFrames(1);
    }
}
