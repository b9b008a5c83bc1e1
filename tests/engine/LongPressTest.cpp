// Long-press and repeating menu items, driven frame by frame through the real touch path.
// Every case is a script of touches at given frames and the calls it must produce.
#include "EngineFixture.h"
#include "Menu.h"
#include "TouchHelpers.h"
#include <string>
#include <vector>

using namespace eng;

namespace {

// A screen that swallows every touch at -128 and receives the long presses, as the main city does.
class HelpScreen : public SwallowingScreen, public MenuItem_MyCallBack {
public:
    void MenuItem_CallBack(int num) override {
        log->push_back("cb" + std::to_string(num) + "@" +
                       std::to_string(Director::shared()->frameCount() - downFrame));
        if (closeOnLongPress) {
            removeFromParentAndCleanup(true);
            log->push_back(closedNote);  // still valid until the call returns
        }
    }
    void MenuItem_CallBackDeltHelpbox() override { log->push_back("delt"); }

    std::vector<std::string>* log = nullptr;  // owned by the test, which may outlive the screen
    unsigned long downFrame = 0;
    bool closeOnLongPress = false;
    std::string closedNote = "closed";
};

enum Where { OnLong, OnLongEdge, OnRepeat, OnPlain, Off };
using Step = TouchStep<Where>;

struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> calls;
};

Point pointOf(Where w) {
    switch (w) {
        case OnLong: return Point(250, 230);
        case OnLongEdge: return Point(205, 205);
        case OnRepeat: return Point(450, 230);
        case OnPlain: return Point(650, 230);
        case Off: return Point(800, 500);
    }
    return Point();
}

// The calls a repeating button (number 3) makes on ticks first..last.
std::vector<std::string> repeatCalls(int first, int last) {
    std::vector<std::string> out;
    for (int t = first; t <= last; ++t) out.push_back("cb3@" + std::to_string(t * 12));
    return out;
}

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"ReleasedAt1_9sIsATap", {{Down, OnLong, 0}, {Up, OnLong, 114}, {Wait, Off, 300}}, {"tap:long"}},
        // Input comes before timers in a frame: a release on frame 120 beats the tenth tick.
        {"ReleasedOnFrame120IsATap", {{Down, OnLong, 0}, {Up, OnLong, 120}, {Wait, Off, 300}}, {"tap:long"}},
        {"HeldFiresOnceOnFrame120AndReleaseClosesWithoutTap",
         {{Down, OnLong, 0}, {Up, OnLong, 121}, {Wait, Off, 400}},
         {"cb7@120", "delt"}},
        {"HeldLongAfterFiringStillOneCall", {{Down, OnLong, 0}, {Up, OnLong, 500}}, {"cb7@120", "delt"}},
        {"MovingWithinTheButtonKeepsThePress",
         {{Down, OnLong, 0}, {Move, OnLongEdge, 30}, {Move, OnLong, 60}, {Up, OnLong, 130}},
         {"cb7@120", "delt"}},
        {"SlideOffBeforeFiring", {{Down, OnLong, 0}, {Move, Off, 60}, {Wait, Off, 300}, {Up, Off, 301}}, {"delt"}},
        {"SlideOffAfterFiring", {{Down, OnLong, 0}, {Move, Off, 150}, {Up, Off, 160}}, {"cb7@120", "delt"}},
        {"SlideOntoAPlainButtonTapsIt",
         {{Down, OnLong, 0}, {Move, OnPlain, 30}, {Up, OnPlain, 200}},
         {"delt", "tap:plain"}},
        {"CancelBeforeFiringStopsTheTicker", {{Down, OnLong, 0}, {Cancel, OnLong, 60}, {Wait, Off, 300}}, {}},
        {"CancelAfterFiringCallsNothingMore", {{Down, OnLong, 0}, {Cancel, OnLong, 130}, {Wait, Off, 300}},
         {"cb7@120"}},
        // A cancel after firing leaves the count at 10; the next press must count from zero again.
        {"PressAfterACancelledFiredPressFiresAgain",
         {{Down, OnLong, 0}, {Cancel, OnLong, 130}, {Down, OnLong, 200}, {Up, OnLong, 121}},
         {"cb7@120", "cb7@120", "delt"}},
        {"RepeatHeldTenSecondsCalls40TimesThenTaps",
         {{Down, OnRepeat, 0}, {Up, OnRepeat, 600}},
         concat(repeatCalls(1, 40), {"tap:repeat"})},
        {"RepeatReleasedAfterTick10DoesNotTap", {{Down, OnRepeat, 0}, {Up, OnRepeat, 125}}, repeatCalls(1, 10)},
        {"RepeatReleasedAt1sTaps", {{Down, OnRepeat, 0}, {Up, OnRepeat, 60}},
         concat(repeatCalls(1, 4), {"tap:repeat"})},
        {"RepeatSlideOffStopsWithoutHelpboxCall",
         {{Down, OnRepeat, 0}, {Move, Off, 30}, {Wait, Off, 300}, {Up, Off, 301}},
         repeatCalls(1, 2)},
        {"PlainButtonNeverTicks", {{Down, OnPlain, 0}, {Up, OnPlain, 300}}, {"tap:plain"}},
    };
    return table;
}

}  // namespace

class LongPressTest : public EngineTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Scene* s = stage();
        screen = createNode<HelpScreen>();
        screen->log = &log;
        s->addChild(screen);
        auto tapper = [this](const char* name) {
            return [this, name](Ref*) { log.push_back(std::string("tap:") + name); };
        };
        longItem = MenuItem::create(tapper("long"));
        longItem->setLongEnterButton(screen, 7);
        auto* repeatItem = MenuItem::create(tapper("repeat"));
        repeatItem->setLongEnterProgressButton(screen, 3);
        auto* plainItem = MenuItem::create(tapper("plain"));
        float x = 200;
        for (MenuItem* i : {longItem, repeatItem, plainItem}) {
            i->setContentSize(Size(100, 60));
            i->setAnchorPoint(Point(0, 0));
            i->setPosition(Point(x, 200));
            x += 200;
        }
        menu = Menu::create({longItem, repeatItem, plainItem});
        menu->setPosition(Point(0, 0));
        screen->addChild(menu);
    }

    // Delivers each step on its frame, counted from the latest touch-down.
    void play(const std::vector<Step>& steps) { playTouchScript(steps, pointOf, screen->downFrame); }

    std::vector<std::string> log;
    HelpScreen* screen = nullptr;
    Menu* menu = nullptr;
    MenuItem* longItem = nullptr;
};

TEST_P(LongPressTest, Script) {
    play(GetParam().steps);
    TestHost::advanceFrames(60);
    EXPECT_EQ(log, GetParam().calls);
    // Whatever happened, the press is over and the menu takes the next touch.
    EXPECT_EQ(menu->getState(), Menu::Waiting);
    EXPECT_FALSE(menu->isScheduled(ENG_SCHEDULE(Menu::longPressTick)));
    EXPECT_FALSE(longItem->isSelected());
}

INSTANTIATE_TEST_SUITE_P(Table, LongPressTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST_F(LongPressTest, ScreenClosedByItsLongPressCallback) {
    long before = Ref::liveObjects();
    screen->closeOnLongPress = true;
    play({{Down, OnLong, 0}, {Wait, Off, 120}});
    EXPECT_EQ(log, (std::vector<std::string>{"cb7@120", "closed"}));
    EXPECT_EQ(TouchDispatcher::shared().handlerCount(), 0u);
    TestHost::touchUp(pointOf(OnLong));
    TestHost::advanceFrames(1);
    EXPECT_EQ(log.size(), 2u);
    // The screen, its menu and its three items are gone.
    EXPECT_EQ(Ref::liveObjects(), before - 5);
    EXPECT_EQ(Scheduler::shared().timerCount(), 0u);
}
