// The play driver's event lines, watched on the real frame loop.
#include "StageWatcher.h"
#include "TestHost.h"
#include "Log.h"
#include "Transition.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace eng;
using Lines = std::vector<std::string>;

namespace {

// These classes add nothing to their bases. The tests need them only as distinct class names,
// since a reported line carries the class name unless a name rule is set.
class TitleScene : public Scene {};
class HallScene : public Scene {};
class MenuScreen : public Layer {};
class PopupScreen : public Layer {};

class StageWatcherTest : public ::testing::Test {
protected:
    // The watcher goes in after the reset and TearDown takes it out before the next one, so it is
    // not installed while the host is being reset.
    void SetUp() override {
        LogCapture::shared().setEcho(false);
        TestHost::reset();
        watcher.install();
    }
    void TearDown() override {
        watcher.uninstall();
        TestHost::reset();
    }
    // The lines since the last call.
    Lines take() {
        // Swapping leaves `lines` empty, so an expectation covers only what was reported since the
        // previous take(). A test that wants to ignore its setup calls take() and drops the
        // result.
        Lines out;
        out.swap(lines);
        return out;
    }
    // Builds a scene of class S with one child per L. The comma fold adds them left to right, and
    // the expected "open:" lines rely on that order. With no L the scene stays empty.
    template <class S, class... L>
    static S* sceneWith() {
        auto* s = createNode<S>();
        (s->addChild(createNode<L>()), ...);
        return s;
    }

    // Declared before `watcher`, whose sink writes into it: members are destroyed in reverse
    // order, so the list outlives the sink.
    Lines lines;
    play::StageWatcher watcher{[this](const std::string& l) { lines.push_back(l); }};
};

TEST_F(StageWatcherTest, FirstSceneThenItsScreensOnceEach) {
    Director::shared()->runWithScene(sceneWith<TitleScene, MenuScreen>());
    TestHost::advanceFrames(1);
    EXPECT_EQ(take(), (Lines{"scene: TitleScene", "open: MenuScreen"}));
    TestHost::advanceFrames(10);
    EXPECT_EQ(take(), Lines{});
}

TEST_F(StageWatcherTest, ScreenOnTopReportedWhenAddedAndAgainAfterReopening) {
    Scene* s = sceneWith<TitleScene, MenuScreen>();
    Director::shared()->runWithScene(s);
    TestHost::advanceFrames(1);
    take();

    auto* popup = createNode<PopupScreen>();
    // Keeps the popup alive while it has no parent, so the same node can be added again below.
    RefGuard keep(popup);
    s->addChild(popup, 10);
    TestHost::advanceFrames(1);
    EXPECT_EQ(take(), Lines{"open: PopupScreen"});

    popup->removeFromParentAndCleanup(false);
    // This frame lets the watcher see the stage without the popup. It compares one look with the
    // next by node and class, so without a look in between the reopened popup would seem never to
    // have left.
    TestHost::advanceFrames(1);
    EXPECT_EQ(take(), Lines{});

    s->addChild(popup, 10);
    TestHost::advanceFrames(1);
    EXPECT_EQ(take(), Lines{"open: PopupScreen"});

    // Nested nodes are parts of a screen, not screens.
    popup->addChild(createNode<MenuScreen>());
    TestHost::advanceFrames(1);
    EXPECT_EQ(take(), Lines{});
}

TEST_F(StageWatcherTest, ReplacedSceneReportedWithItsScreens) {
    Director::shared()->runWithScene(sceneWith<TitleScene>());
    TestHost::advanceFrames(1);
    take();
    Director::shared()->replaceScene(sceneWith<HallScene, MenuScreen, PopupScreen>());
    // Two frames are needed: the look comes before a pending scene change, so the first frame
    // still sees TitleScene and the second reports HallScene.
    TestHost::advanceFrames(2);
    EXPECT_EQ(take(), (Lines{"scene: HallScene", "open: MenuScreen", "open: PopupScreen"}));
}

TEST_F(StageWatcherTest, TransitionReportsTheIncomingSceneOnce) {
    Director::shared()->runWithScene(sceneWith<TitleScene, MenuScreen>());
    TestHost::advanceFrames(1);
    take();
    Director::shared()->replaceScene(TileFadeTransition::create(0.5f, sceneWith<HallScene, MenuScreen>()));
    // One second outlasts the half-second transition. The transition scene must leave no line of
    // its own, and HallScene must not be reported again when it takes over.
    TestHost::advanceSeconds(1.0);
    ASSERT_EQ(Director::shared()->getRunningScene()->className(), "HallScene");
    EXPECT_EQ(take(), (Lines{"scene: HallScene", "open: MenuScreen"}));
}

} // namespace

namespace {
class CityScreen : public Layer {};
}  // namespace

TEST_F(StageWatcherTest, APlainSceneIsNamedAfterItsScreenAndPagesOverItCountWhenAsked) {
    auto* scene = Scene::create();
    auto* city = createNode<CityScreen>();
    scene->addChild(city);
    Director::shared()->runWithScene(scene);
    TestHost::advanceFrames(1);
    // The city screen gives the plain scene its name, so it gets no "open:" line of its own.
    EXPECT_EQ(take(), (Lines{"scene: CityScreen"}));
    // Without a rule, what the screen holds is its own business.
    city->addChild(createNode<PopupScreen>());
    TestHost::advanceFrames(1);
    EXPECT_EQ(take(), Lines{});
    watcher.setInnerScreens([](const Node* n) { return dynamic_cast<const PopupScreen*>(n) != nullptr; });
    auto* page = createNode<PopupScreen>();
    city->addChild(page);
    city->addChild(createNode<MenuScreen>());
    TestHost::advanceFrames(1);
    // Two lines: one for the popup added before the rule was set, which counts from now on, and
    // one for `page`. The MenuScreen fails the rule.
    EXPECT_EQ(take(), (Lines{"open: PopupScreen", "open: PopupScreen"}));
    // A screen opened from a page, and one from that, count as well; a plain child does not.
    auto* inner = createNode<PopupScreen>();
    page->addChild(inner);
    page->addChild(createNode<MenuScreen>());
    inner->addChild(createNode<PopupScreen>());
    TestHost::advanceFrames(1);
    EXPECT_EQ(take(), (Lines{"open: PopupScreen", "open: PopupScreen"}));
    // Takes `inner` and the popup inside it along. Closing screens is not reported, so no line
    // follows.
    page->removeFromParent();
    TestHost::advanceFrames(1);
    EXPECT_EQ(take(), Lines{});
}

TEST_F(StageWatcherTest, AScreenNameRuleNamesScenesAndOpenedScreens) {
    watcher.setScreenName([](const Node* n) { return n->getName().empty() ? n->className() : n->getName(); });
    watcher.setInnerScreens([](const Node* n) { return dynamic_cast<const PopupScreen*>(n) != nullptr; });
    auto* scene = Scene::create();
    auto* city = createNode<CityScreen>();
    city->setName("TheCity");
    scene->addChild(city);
    Director::shared()->runWithScene(scene);
    TestHost::advanceFrames(1);
    auto* page = createNode<PopupScreen>();
    page->setName("CareerRoad");
    city->addChild(page);
    city->addChild(createNode<PopupScreen>());
    TestHost::advanceFrames(1);
    // Nothing was taken earlier, so the scene's line is still here. The unnamed popup falls back
    // to its class name.
    EXPECT_EQ(take(), (Lines{"scene: TheCity", "open: CareerRoad", "open: PopupScreen"}));
}

TEST_F(StageWatcherTest, TheScreenOnTopIsTheOneOpenedLastThatIsStillThere) {
    watcher.setInnerScreens([](const Node* n) { return dynamic_cast<const PopupScreen*>(n) != nullptr; });
    watcher.setScreenName([](const Node* n) { return n->getName().empty() ? n->className() : n->getName(); });
    EXPECT_EQ(watcher.topScreen(), "");
    auto* scene = Scene::create();
    auto* city = createNode<CityScreen>();
    scene->addChild(city);
    Director::shared()->runWithScene(scene);
    TestHost::advanceFrames(1);
    EXPECT_EQ(watcher.topScreen(), "CityScreen");
    // A page over the city, a page over that one, then a box on the scene itself: the box is
    // what was opened last, though the pages lie deeper.
    auto* page = createNode<PopupScreen>();
    page->setName("Map");
    city->addChild(page);
    TestHost::advanceFrames(1);
    auto* inner = createNode<PopupScreen>();
    inner->setName("Replay");
    page->addChild(inner);
    TestHost::advanceFrames(1);
    EXPECT_EQ(watcher.topScreen(), "Replay");
    auto* box = createNode<MenuScreen>();
    scene->addChild(box);
    TestHost::advanceFrames(1);
    // The box counts although the rule accepts only PopupScreen, because it is a direct child of
    // the scene. Opening order is Map, Replay, MenuScreen, so removing the box brings back Replay.
    EXPECT_EQ(watcher.topScreen(), "MenuScreen");
    box->removeFromParent();
    TestHost::advanceFrames(1);
    EXPECT_EQ(watcher.topScreen(), "Replay");
    inner->removeFromParent();
    page->removeFromParent();
    TestHost::advanceFrames(1);
    // With both pages gone in the same frame, no opened screen is left and the scene's own name is
    // the answer.
    EXPECT_EQ(watcher.topScreen(), "CityScreen");
    // Only topScreen() is checked here; the reported lines are dropped.
    take();
}
