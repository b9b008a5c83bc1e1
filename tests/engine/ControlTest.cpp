// Controls and control buttons through the real touch path: the event sequence a finger
// produces, the button's look per state, priorities and a handler that closes the screen.
#include "EngineFixture.h"
#include "Control.h"
#include "Sprite.h"
#include "TouchHelpers.h"
#include <string>
#include <vector>

using namespace eng;

namespace {

// Shared by the screens, the button handlers and the layer below, so one sequence shows who took a
// touch and in what order. Being global it outlives a test, hence the clear in SetUp.
std::vector<std::string> g_log;

// Matches one event value at a time: a combination of flags would come out as "?" and fail the
// comparison with the expected log.
std::string eventName(unsigned int ev) {
    switch (ev) {
        case ControlEvent::TouchDown: return "down";
        case ControlEvent::TouchDragInside: return "dragInside";
        case ControlEvent::TouchDragOutside: return "dragOutside";
        case ControlEvent::TouchDragEnter: return "dragEnter";
        case ControlEvent::TouchDragExit: return "dragExit";
        case ControlEvent::TouchUpInside: return "upInside";
        case ControlEvent::TouchUpOutside: return "upOutside";
        case ControlEvent::TouchCancel: return "cancel";
        case ControlEvent::ValueChanged: return "valueChanged";
    }
    return "?";
}

// A screen swallowing at -128 that listens to its buttons; "close" removes it.
class Screen : public SwallowingScreen {
public:
    // Reached only when no control took the touch first, so the label in the log means the button
    // was passed over. Returning true claims the touch.
    bool onTouchBegan(Touch*, Event*) override {
        g_log.push_back(label);
        return true;
    }
    void onEvent(Ref* sender, unsigned int ev) {
        EXPECT_NE(dynamic_cast<Control*>(sender), nullptr);
        g_log.push_back(eventName(ev));
    }
    // Runs while the button, a descendant of this screen, is still sending its event. Reading the
    // label after the removal makes the test depend on the sender keeping the screen alive until
    // the handler returns.
    void onClose(Ref*, unsigned int) {
        removeFromParentAndCleanup(true);
        g_log.push_back("closed:" + label);  // this screen must still be valid here
    }
    std::string label = "screen";
};

// The button covers 430..530 × 295..345.
enum Where { In, In2, Out, Out2 };

// Two points on each side of the edge let a move stay inside (In to In2) or outside (Out to Out2)
// without crossing it, which separates the drag events from enter and exit.
Point pointOf(Where w) {
    switch (w) {
        case In: return Point(480, 320);
        case In2: return Point(520, 340);
        case Out: return Point(600, 320);
        case Out2: return Point(480, 100);
    }
    return Point();
}

struct Step {
    TouchOp op;  // Down, Move, Up or Cancel
    Where at;
};

// The expected list is the whole log, so it also names the screen when the button must not take
// the touch.
struct EventCase {
    const char* name;
    std::vector<Step> steps;
    bool enabled, parentVisible;
    std::vector<std::string> expected;
};

}  // namespace

class ControlTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_log.clear();
        scene = stage();
        // Added before the screen and therefore under it: it logs only what the screen does not
        // swallow.
        scene->addChild(createNode<BelowLayer>(g_log));
        screen = createNode<Screen>();
        scene->addChild(screen);
    }
    // The position is in the parent's space, so the points of pointOf hit the button only under a
    // parent that is not moved or scaled.
    ControlButton* addButton(Node* parent) {
        ControlButton* b = ControlButton::create(box(100, 50));
        b->setPosition(Point(480, 320));
        b->addTargetWithActionForControlEvents(screen, ENG_CONTROL(Screen::onEvent), ControlEvent::AllEvents);
        parent->addChild(b);
        return b;
    }
    Scene* scene = nullptr;
    // Not retained: the tree owns the screen, and once onClose has removed it this pointer must
    // not be used.
    Screen* screen = nullptr;
};

class ControlEventTest : public ControlTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(ControlEventTest, FingerPathGivesTheEventSequence) {
    const EventCase& c = GetParam();
    Node* holder = Node::create();
    screen->addChild(holder);
    ControlButton* b = addButton(holder);
    b->setEnabled(c.enabled);
    // Hides the parent, not the button, so the case proves that ancestors are checked too.
    holder->setVisible(c.parentVisible);
    for (const Step& s : c.steps) {
        Point p = pointOf(s.at);
        deliverTouch(s.op, p);
        // Highlighted exactly while a taken touch is down inside.
        bool down = s.op == Down || s.op == Move;
        bool inside = s.at == In || s.at == In2;
        // The first log entry tells who owns the touch. In DownOutsideIsLeftToTheScreen it is
        // "screen", so moving to In must not highlight. In OutAndBackIn the steps give true, true,
        // false, false, true, false.
        bool taken = c.enabled && c.parentVisible && g_log.size() > 0 && g_log.front() == "down";
        EXPECT_EQ(b->isHighlighted(), taken && down && inside) << "after step to " << p.x << "," << p.y;
    }
    EXPECT_EQ(g_log, c.expected);
}

// Crossing the edge gives dragExit or dragEnter in place of the plain drag event, not in addition
// to it. The names become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, ControlEventTest,
    ::testing::Values(
        EventCase{"TapInside", {{Down, In}, {Up, In}}, true, true, {"down", "upInside"}},
        EventCase{"ReleaseOutside", {{Down, In}, {Move, Out}, {Up, Out}}, true, true,
                  {"down", "dragExit", "upOutside"}},
        EventCase{"OutAndBackIn",
                  {{Down, In}, {Move, In2}, {Move, Out}, {Move, Out2}, {Move, In}, {Up, In}},
                  true,
                  true,
                  {"down", "dragInside", "dragExit", "dragOutside", "dragEnter", "upInside"}},
        EventCase{"Cancelled", {{Down, In}, {Move, Out}, {Cancel, Out}}, true, true, {"down", "dragExit", "cancel"}},
        EventCase{"DownOutsideIsLeftToTheScreen", {{Down, Out}, {Move, In}, {Up, In}}, true, true, {"screen"}},
        EventCase{"DisabledIsLeftToTheScreen", {{Down, In}, {Up, In}}, false, true, {"screen"}},
        EventCase{"HiddenAncestorIsLeftToTheScreen", {{Down, In}, {Up, In}}, true, false, {"screen"}}),
    [](const ::testing::TestParamInfo<EventCase>& i) { return std::string(i.param.name); });

TEST_F(ControlTest, ButtonShowsTheTitleColourAndBackgroundOfItsState) {
    const Color3B white(255, 255, 255), yellow(255, 255, 0), grey(100, 100, 100);
    auto* title = TextNode::make("Go");
    Node* normalBg = box(100, 50);
    Node* pressedBg = box(100, 50);
    Node* offBg = box(100, 50);
    ControlButton* b = ControlButton::create(title, normalBg);
    b->setTitleForState("Going", ControlState::Highlighted);
    b->setTitleColorForState(white, ControlState::Normal);
    b->setTitleColorForState(yellow, ControlState::Highlighted);
    b->setTitleColorForState(grey, ControlState::Disabled);
    b->setBackgroundForState(pressedBg, ControlState::Highlighted);
    b->setBackgroundForState(offBg, ControlState::Disabled);
    b->setPosition(Point(480, 320));
    screen->addChild(b);
    // Checks that the given background is the only visible one of the three, and that the single
    // title node has taken on the state's text and colour.
    auto shows = [&](Node* bg, const char* text, const Color3B& colour) {
        EXPECT_EQ(b->getCurrentBackground(), bg);
        for (Node* n : {normalBg, pressedBg, offBg}) EXPECT_EQ(n->isVisible(), n == bg);
        EXPECT_EQ(title->getString(), text);
        EXPECT_EQ(title->getColor(), colour);
    };
    EXPECT_EQ(b->getContentSize(), Size(100, 50));
    shows(normalBg, "Go", white);

    TestHost::touchDown(pointOf(In));
    EXPECT_EQ(b->getState(), ControlState::Highlighted);
    shows(pressedBg, "Going", yellow);
    // The finger is still down here: leaving the button is enough to bring back the normal look.
    TestHost::touchMove(pointOf(Out));
    shows(normalBg, "Go", white);
    TestHost::touchUp(pointOf(Out));

    // Disabled has its own background and colour; its title falls back to the normal one.
    b->setEnabled(false);
    EXPECT_EQ(b->getState(), ControlState::Disabled);
    shows(offBg, "Go", grey);
    TestHost::tap(pointOf(In));
    // This button has no targets, so its own touches log nothing; the one entry comes from the tap
    // it refused while disabled.
    EXPECT_EQ(g_log, (std::vector<std::string>{"screen"}));
    b->setEnabled(true);
    shows(normalBg, "Go", white);

    // A preferred size stretches stretchable backgrounds; a sprite keeps its size.
    auto* sprite = Sprite::create();
    sprite->setContentSize(Size(60, 30));
    b->setBackgroundForState(sprite, ControlState::Selected);
    EXPECT_EQ(pressedBg->getParent(), b);
    b->setPreferredSize(Size(200, 80));
    EXPECT_EQ(b->getContentSize(), Size(200, 80));
    EXPECT_EQ(normalBg->getContentSize(), Size(200, 80));
    EXPECT_EQ(sprite->getContentSize(), Size(60, 30));
    EXPECT_EQ(normalBg->getPosition(), Point(100, 40));
    // At 200 × 80 around (480, 320) the button covers 380..580 × 280..360, while 100 × 50 ended at
    // 530 and 345. A miss would add a second "screen" to the log.
    TestHost::tap(Point(570, 355));  // inside only at the preferred size
    EXPECT_EQ(g_log.size(), 1u);
    EXPECT_EQ(b->getState(), ControlState::Normal);
    // Without a preferred size the button fits its background and title.
    b->setPreferredSize(Size());
    b->setTitleForState("A title wider than the background", ControlState::Normal);
    // The larger extent wins on each axis: the title gives the width of 330, and 80 is the height
    // the background was stretched to above.
    EXPECT_EQ(b->getContentSize(), Size(330, 80));
}

TEST_F(ControlTest, ButtonIsAskedBeforeItsScreenAndPriorityCanBeRaised) {
    ControlButton* b = addButton(screen);
    TestHost::tap(pointOf(In));
    EXPECT_EQ(g_log, (std::vector<std::string>{"down", "upInside"}));
    // A screen opened on top takes the touch first...
    auto* top = createNode<Screen>();
    // Tells the two screens apart in the log.
    top->label = "top";
    scene->addChild(top);
    g_log.clear();
    TestHost::tap(pointOf(In));
    EXPECT_EQ(g_log, (std::vector<std::string>{"top"}));
    // ...unless the button asks to come before it.
    b->setHandlerPriority(-200);
    g_log.clear();
    TestHost::tap(pointOf(In));
    EXPECT_EQ(g_log, (std::vector<std::string>{"down", "upInside"}));
}

TEST_F(ControlTest, ActionThatClosesTheScreenAndRemovedTargets) {
    // Counted with the screen already present but before the button and its background exist, so
    // closing must end one below this number.
    long before = Ref::liveObjects();
    ControlButton* b = addButton(screen);
    b->addTargetWithActionForControlEvents(screen, ENG_CONTROL(Screen::onClose), ControlEvent::TouchUpInside);
    // The AllEvents registration counts under each single event, here next to onClose. Actions run
    // in the order added, which is why "upInside" precedes "closed:screen" below.
    EXPECT_EQ(b->actionCount(ControlEvent::TouchUpInside), 2u);
    // Removing one action of a target keeps its others.
    b->removeTargetWithActionForControlEvents(screen, ENG_CONTROL(Screen::onEvent), ControlEvent::TouchDown);
    EXPECT_EQ(b->actionCount(ControlEvent::TouchDown), 0u);
    EXPECT_EQ(b->actionCount(ControlEvent::TouchUpInside), 2u);
    // Needed before the tap: a reference left over from creation would keep the screen alive
    // through onClose and hide a premature release.
    TestHost::advanceFrames(1);  // only the tree holds the screen now
    TestHost::tap(pointOf(In));
    EXPECT_EQ(g_log, (std::vector<std::string>{"upInside", "closed:screen"}));
    EXPECT_EQ(Ref::liveObjects(), before - 1);  // the screen, its button and background are gone; Below stays
    // The same point now reaches the layer below, which shows that neither the removed button nor
    // its screen still receives touches.
    TestHost::tap(pointOf(In));
    EXPECT_EQ(g_log.back(), "below");
}
