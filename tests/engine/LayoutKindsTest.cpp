// The engine's node kinds read from layouts: each kind's properties, a screen whose
// layout-made menu items and buttons fire its handlers through the real touch path, long
// presses on a layout-made menu, a layout-made scroll view flung by touch, a timeline on a
// label and a sprite, and what a layout naming missing resources logs.
#include "LayoutFixture.h"
#include "Control.h"
#include "EditBox.h"
#include "Label.h"
#include "Menu.h"
#include "ProgressTimer.h"
#include "Scale9Sprite.h"
#include "ScrollView.h"
#include "TouchHelpers.h"
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace eng;

namespace {

// A screen in the game's pattern: a layer that swallows every touch at -128 (registered when
// it enters, so before its own menus and buttons), binds members and selectors by name, and
// hears long presses and the end of a fling.
class KindsScreen : public Layer,
                    public LayoutSelectorResolver,
                    public LayoutMemberAssigner,
                    public MenuItem_MyCallBack,
                    public CScrollView_CallBack {
public:
    static KindsScreen* create() { return createNode<KindsScreen>(); }
    // The four members released here are the same four that onAssignMember can bind. A member
    // added to one list has to be added to the other as well.
    ~KindsScreen() override {
        releaseMember(m_okItem);
        releaseMember(m_menu);
        releaseMember(m_button);
        releaseMember(m_title);
    }
    void registerWithTouchDispatcher() override { TouchDispatcher::shared().addTargetedDelegate(this, -128, true); }
    // Claims each touch that gets this far and counts it. The tests read the count to tell whether
    // a menu or button in front kept a touch (no change) or let it through (one more).
    bool onTouchBegan(Touch*, Event*) override {
        ++touches;
        return true;
    }

    // Answers only when the layout asks this screen itself, and gives nullptr for a name it does
    // not know. The test of the screen layout relies on that nullptr: it expects a log line saying
    // that nothing handles "noSuchAction".
    SEL_MenuHandler onResolveMenuSelector(Ref* target, const char* name) override {
        if (target != this) return nullptr;
        if (std::strcmp(name, "onOk") == 0) return ENG_MENU(KindsScreen::onOk);
        if (std::strcmp(name, "onTap") == 0) return ENG_MENU(KindsScreen::onTap);
        if (std::strcmp(name, "onToggle") == 0) return ENG_MENU(KindsScreen::onToggle);
        return nullptr;
    }
    SEL_ControlHandler onResolveControlSelector(Ref* target, const char* name) override {
        return target == this && std::strcmp(name, "onButton") == 0 ? ENG_CONTROL(KindsScreen::onButton) : nullptr;
    }
    // The || chain stops at the first bindMember that accepts the name, so a node fills at most
    // one member. When none of the four accepts it, the result is false.
    bool onAssignMember(Ref* target, const char* name, Node* node) override {
        return bindMember(target, name, node, "okItem", m_okItem) || bindMember(target, name, node, "menu", m_menu) ||
               bindMember(target, name, node, "button", m_button) || bindMember(target, name, node, "title", m_title);
    }

    void onOk(Ref* sender) { log.push_back("ok:" + nameOf(sender)); }
    void onTap(Ref* sender) { log.push_back("tap:" + nameOf(sender)); }
    // The cast is unchecked, so a layout may name "onToggle" only on a MenuItemToggle. What gets
    // logged is the item selected at the moment of the call: two taps in a row give
    // "toggle:soundOff" and then "toggle:soundOn".
    void onToggle(Ref* sender) {
        auto* t = static_cast<MenuItemToggle*>(sender);
        log.push_back("toggle:" + t->getSelectedItem()->getName());
    }
    // The event number goes in after the @, so a test can tell which event fired the handler as
    // well as which button did, for example "pressButton@" followed by the value of
    // ControlEvent::TouchDown.
    void onButton(Ref* sender, unsigned int event) { log.push_back(nameOf(sender) + "@" + std::to_string(event)); }

    // Logs the item's number and the frames passed since downFrame: "cb7@120" is number 7 reported
    // 120 frames after the press. The figure means something only after downFrame has been set for
    // the current press.
    void MenuItem_CallBack(int num) override {
        log.push_back("cb" + std::to_string(num) + "@" + std::to_string(Director::shared()->frameCount() - downFrame));
    }
    void MenuItem_CallBackDeltHelpbox() override { log.push_back("delt"); }
    // Keeps one entry per report, so the size of moveEnds shows both that a fling has ended and
    // that it was reported no more than once.
    void CScrollView_MoveEnd() override { moveEnds.push_back(Director::shared()->frameCount()); }

    // Gives "?" for a null sender or one that is not a Node, so a wrong sender shows up as a log
    // mismatch instead of a crash. It is static so that the tests' own lambdas can format their
    // senders the same way.
    static std::string nameOf(Ref* r) {
        auto* n = dynamic_cast<Node*>(r);
        return n ? n->getName() : "?";
    }

    // These four stay null until the reader hands over a node of the matching name through
    // onAssignMember, so a test checks them for null before use.
    MenuItemImage* m_okItem = nullptr;
    Menu* m_menu = nullptr;
    ControlButton* m_button = nullptr;
    LabelTTF* m_title = nullptr;
    // One list shared by the menu, control and long-press handlers, so comparing it with an
    // expected list checks the order of calls across them too.
    std::vector<std::string> log;
    std::vector<unsigned long> moveEnds;
    unsigned long downFrame = 0;
    int touches = 0;
};

ENG_LAYOUT_LOADER(KindsScreenLoader, KindsScreen, eng::LayerLoader);

// Gives nullptr both when no node has the name and when the node is of another kind, so one null
// check in the caller covers both mistakes.
template <class T>
T* find(Node* root, const char* name) {
    return dynamic_cast<T*>(TestHost::findByName(name, root));
}

// Picks the captured lines that contain "error" anywhere in their text. One test compares the list
// with an empty one, another prints it to explain a failure.
std::vector<std::string> errorLines() {
    std::vector<std::string> out;
    for (const std::string& l : LogCapture::shared().lines())
        if (l.find("error") != std::string::npos) out.push_back(l);
    return out;
}

} // namespace

class LayoutKindsTest : public LayoutTest {
protected:
    // The base fixture clears frames, textures and layout files but not bitmap fonts. Dropping
    // them here as well keeps a font loaded by an earlier test from standing in for a file this
    // test expects to be read or reported.
    void SetUp() override {
        LayoutTest::SetUp();
        BMFont::purgeCache();
    }
    void TearDown() override {
        LayoutTest::TearDown();
        BMFont::purgeCache();
    }
    // The KindsScreen class exists only in this test, so its loader has to be added to the default
    // ones before a layout can name it as a node class.
    LayoutReader* newReader() {
        NodeLoaderLibrary* lib = NodeLoaderLibrary::newDefaultLibrary();
        lib->registerNodeLoader("KindsScreen", KindsScreenLoader::loader());
        return LayoutReader::create(lib);
    }
    // Reads a screen layout as a Show function does (no owner: the root binds) onto the stage.
    KindsScreen* showScreen(const char* file, LayoutReader* reader = nullptr) {
        // A test passes its own reader when it has to set handlers on it before the file is read.
        // Otherwise a fresh one does.
        if (!reader) reader = newReader();
        auto* screen = dynamic_cast<KindsScreen*>(reader->readNodeGraphFromFile(file));
        // If the file fails to load or its root is another kind of node, the cast gives null,
        // nothing joins the stage and the caller gets null to assert on.
        if (screen) stage()->addChild(screen);
        return screen;
    }
};

TEST_F(LayoutKindsTest, EachKindTakesItsProperties) {
    Node* root = newReader()->readNodeGraphFromFile("kinds/all.ccbi");
    ASSERT_NE(root, nullptr);
    struct Case {
        const char* name;
        std::function<void(Node*)> check;
    };
    // Each name must belong to a node in kinds/all.ccbi. A failed ASSERT inside a check leaves
    // only that lambda, so the remaining rows still run and one broken kind does not hide the
    // others.
    const Case cases[] = {
        {"title", [](Node* n) {
             auto* l = dynamic_cast<LabelTTF*>(n);
             ASSERT_NE(l, nullptr);
             EXPECT_EQ(l->getString(), "Hello\nplayer");
             // Both lines come from the line break in the text and not from wrapping: at size 20 a
             // Latin letter is 10 wide, so "Hello" takes 50 and "player" 60 of the 200 available.
             EXPECT_EQ(l->lineCount(), 2u);
             EXPECT_EQ(l->getFontName(), "Arial");
             EXPECT_FLOAT_EQ(l->getFontSize(), 20);
             EXPECT_EQ(l->getDimensions(), Size(200, 0));
             EXPECT_FLOAT_EQ(l->getContentSize().width, 200);
             EXPECT_EQ(l->getHorizontalAlignment(), TextHAlignment::Center);
             EXPECT_EQ(l->getVerticalAlignment(), TextVAlignment::Bottom);
             EXPECT_EQ(l->getColor(), Color3B(151, 188, 56));
             EXPECT_EQ(l->getOpacity(), 200);
             EXPECT_EQ(l->getPosition(), Point(480, 600));
         }},
        {"score", [](Node* n) {
             auto* l = dynamic_cast<LabelBMFont*>(n);
             ASSERT_NE(l, nullptr);
             EXPECT_EQ(l->getString(), "120");
             ASSERT_NE(l->getFont(), nullptr);
             EXPECT_EQ(l->getFntFile(), "kinds/score.fnt");
             ASSERT_EQ(l->glyphs().size(), 3u);
             EXPECT_FLOAT_EQ(l->glyphs()[2].x, 36);  // advances 16 + 20
         }},
        {"number", [](Node* n) {
             auto* l = dynamic_cast<LabelAtlas*>(n);
             ASSERT_NE(l, nullptr);
             EXPECT_EQ(l->getString(), "305");
             EXPECT_EQ(l->getCharMapImage(), "digits.png");
             EXPECT_EQ(l->getStartChar(), static_cast<unsigned int>('0'));
             EXPECT_EQ(l->columns(), 10u);
             EXPECT_EQ(l->glyphIndexAt(0), 3);
             EXPECT_EQ(l->glyphIndexAt(2), 5);
             // Three characters in 126 points make each cell 42 wide, and the height is that of
             // one cell, 55.
             EXPECT_EQ(l->getContentSize(), Size(126, 55));
             // A LabelAtlas made in code anchors at (0, 0), as LabelTest checks, while one read
             // from this layout is anchored at its middle.
             EXPECT_EQ(l->getAnchorPoint(), Point(0.5f, 0.5f));
         }},
        {"letters", [](Node* n) {  // a start character given as a code
             auto* l = dynamic_cast<LabelAtlas*>(n);
             ASSERT_NE(l, nullptr);
             // Code 65 is 'A', so cell 0 shows 'A'. The first character maps to cell 2, which is
             // 'C', and the second to cell 0.
             EXPECT_EQ(l->getStartChar(), 65u);
             EXPECT_EQ(l->glyphIndexAt(0), 2);
             EXPECT_EQ(l->glyphIndexAt(1), 0);
         }},
        {"panel", [](Node* n) {
             auto* s = dynamic_cast<Scale9Sprite*>(n);
             ASSERT_NE(s, nullptr);
             EXPECT_EQ(s->getOriginalSize(), Size(60, 60));
             // The insets are the stretching middle: x from 20 to 40 and y from 15 to 45 of the 60
             // × 60 image. That leaves fixed corners of 20 × 15.
             EXPECT_EQ(s->getCapInsets(), Rect(20, 15, 20, 30));
             EXPECT_EQ(s->getPreferredSize(), Size(300, 200));
             // Corners keep their size while the middle stretches, so in the 300 × 200 panel the
             // top right one starts at 300 − 20 = 280 and 200 − 15 = 185.
             EXPECT_EQ(s->pieceRects()[Scale9Sprite::TopRight], Rect(280, 185, 20, 15));
         }},
        {"framePanel", [](Node* n) {  // from a frame; "size" is the preferred size, insets default
             auto* s = dynamic_cast<Scale9Sprite*>(n);
             ASSERT_NE(s, nullptr);
             ASSERT_NE(s->getSpriteFrame(), nullptr);
             EXPECT_EQ(s->getSpriteFrame()->getName(), "bg.png");
             EXPECT_EQ(s->getPreferredSize(), Size(400, 100));
             // The default insets are the middle third in each direction: 200 / 3 across and 40 of
             // 120 upwards, for a frame of 200 × 120.
             EXPECT_EQ(s->getCapInsets(), Rect(200.0f / 3, 40, 200.0f / 3, 40));
         }},
        {"bar", [](Node* n) {
             auto* p = dynamic_cast<ProgressTimer*>(n);
             ASSERT_NE(p, nullptr);
             ASSERT_NE(p->getSprite(), nullptr);
             EXPECT_EQ(p->getSprite()->getDisplayName(), "bar.png");
             EXPECT_EQ(p->getContentSize(), Size(200, 20));
             EXPECT_EQ(p->getType(), ProgressTimer::Type::Bar);
             EXPECT_EQ(p->getMidpoint(), Point(0, 0.5f));
             EXPECT_EQ(p->getBarChangeRate(), Point(1, 0));
             // 40 percent of the 200-wide bar is 80. The midpoint at x 0 would start the fill at
             // the left. With the direction reversed it covers 120 to 200 instead.
             EXPECT_FLOAT_EQ(p->getPercentage(), 40);
             EXPECT_TRUE(p->isReverseProgress());
             // Reversed: grows from the right.
             EXPECT_NEAR(p->shownRect().origin.x, 120, 1e-3);
             EXPECT_NEAR(p->shownRect().size.width, 80, 1e-3);
         }},
        {"menu", [](Node* n) {
             auto* m = dynamic_cast<Menu*>(n);
             ASSERT_NE(m, nullptr);
             // Being enabled and taking touches are separate switches: the layout turns off the
             // first, and the check below finds the second still on.
             EXPECT_FALSE(m->isEnabled());
             EXPECT_EQ(m->getPosition(), Point(10, 20));
             EXPECT_EQ(m->items().size(), 6u);
             EXPECT_TRUE(m->isTouchEnabled());
         }},
        {"plainMenu", [](Node* n) {  // not centred in the window as a code-made menu is
             ASSERT_NE(dynamic_cast<Menu*>(n), nullptr);
             EXPECT_EQ(n->getPosition(), Point(0, 0));
             EXPECT_EQ(Menu::create()->getPosition(), Point(480, 320));
         }},
        {"imageItem", [](Node* n) {
             auto* i = dynamic_cast<MenuItemImage*>(n);
             ASSERT_NE(i, nullptr);
             // Writes "-" for an absent image, so a missing one fails as a readable mismatch. The
             // unchecked cast relies on this item's images being plain sprites, unlike those of
             // "spriteItem".
             auto name = [](Node* s) { return s ? static_cast<Sprite*>(s)->getDisplayName() : std::string("-"); };
             EXPECT_EQ(name(i->getNormalImage()), "f1.png");
             EXPECT_EQ(name(i->getSelectedImage()), "f2.png");
             EXPECT_EQ(name(i->getDisabledImage()), "btn_off.png");
             EXPECT_FALSE(i->isEnabled());
             EXPECT_EQ(i->getShownImage(), i->getDisabledImage());
             EXPECT_EQ(i->getContentSize(), Size(40, 40));
         }},
        {"spriteItem", [](Node* n) {
             auto* i = dynamic_cast<MenuItemSprite*>(n);
             ASSERT_NE(i, nullptr);
             // The two images of one item may be of different kinds: here a nine-slice for the
             // normal state and a plain sprite for the selected one. The disabled image, which the
             // item does not have, stays null.
             auto* bg = dynamic_cast<Scale9Sprite*>(i->getNormalImage());
             ASSERT_NE(bg, nullptr);
             EXPECT_EQ(bg->getName(), "spriteItemBg");
             EXPECT_EQ(i->getContentSize(), Size(120, 50));
             ASSERT_NE(dynamic_cast<Sprite*>(i->getSelectedImage()), nullptr);
             EXPECT_EQ(static_cast<Sprite*>(i->getSelectedImage())->getDisplayName(), "f3.png");
             EXPECT_EQ(i->getDisabledImage(), nullptr);
         }},
        {"labelItem", [](Node* n) {
             auto* i = dynamic_cast<MenuItemLabel*>(n);
             ASSERT_NE(i, nullptr);
             EXPECT_EQ(i->getString(), "Back");
             auto* l = dynamic_cast<LabelTTF*>(i->getLabel());
             ASSERT_NE(l, nullptr);
             EXPECT_FLOAT_EQ(l->getFontSize(), 24);
             EXPECT_EQ(i->getDisabledColor(), Color3B(1, 2, 3));
             EXPECT_EQ(i->getContentSize(), l->getContentSize());
         }},
        {"fontItem", [](Node* n) {
             auto* i = dynamic_cast<MenuItemLabel*>(n);
             ASSERT_NE(i, nullptr);
             EXPECT_NE(dynamic_cast<LabelBMFont*>(i->getLabel()), nullptr);
             EXPECT_EQ(i->getString(), "0");
         }},
        {"toggle", [](Node* n) {
             auto* t = dynamic_cast<MenuItemToggle*>(n);
             ASSERT_NE(t, nullptr);
             ASSERT_EQ(t->getSubItems().size(), 2u);
             EXPECT_EQ(t->getSelectedIndex(), 1u);
             EXPECT_EQ(t->getSelectedItem()->getName(), "toggleOn");
             EXPECT_EQ(t->getContentSize(), Size(100, 60));
         }},
        {"hotSpot", [](Node* n) {
             ASSERT_NE(dynamic_cast<MenuItem*>(n), nullptr);
             EXPECT_EQ(n->getContentSize(), Size(80, 40));
         }},
        {"button", [](Node* n) {
             auto* b = dynamic_cast<ControlButton*>(n);
             ASSERT_NE(b, nullptr);
             EXPECT_FALSE(b->isEnabled());
             EXPECT_EQ(b->getTitleForState(ControlState::Normal), "Go");
             EXPECT_EQ(b->getTitleForState(ControlState::Highlighted), "Going");
             EXPECT_EQ(b->getTitleColorForState(ControlState::Normal), Color3B(10, 20, 30));
             // Disabled: the normal title in the disabled colour.
             auto* title = dynamic_cast<LabelTTF*>(b->getTitleLabel());
             ASSERT_NE(title, nullptr);
             EXPECT_EQ(title->getString(), "Go");
             EXPECT_EQ(title->getColor(), Color3B(90, 90, 90));
             EXPECT_EQ(title->getFontName(), "Arial");
             EXPECT_FLOAT_EQ(title->getFontSize(), 18);
             EXPECT_EQ(b->getPreferredSize(), Size(160, 60));
             EXPECT_EQ(b->getContentSize(), Size(160, 60));
             auto* bg = dynamic_cast<Scale9Sprite*>(b->getBackgroundForState(ControlState::Normal));
             ASSERT_NE(bg, nullptr);
             // A nine-slice background is stretched to the button's preferred size. Compare
             // "spriteButton" below, where the plain sprite stays 100 × 60 inside a 300 × 300
             // button.
             EXPECT_EQ(bg->getPreferredSize(), Size(160, 60));
             EXPECT_NE(b->getBackgroundForState(ControlState::Highlighted), bg);
             EXPECT_FALSE(b->getZoomOnTouchDown());
             EXPECT_EQ(b->getTouchPriority(), -200);
         }},
        {"spriteButton", [](Node* n) {  // "size" is the preferred size; a sprite keeps its own
             auto* b = dynamic_cast<ControlButton*>(n);
             ASSERT_NE(b, nullptr);
             EXPECT_EQ(b->getPreferredSize(), Size(300, 300));
             EXPECT_EQ(b->getContentSize(), Size(300, 300));
             EXPECT_EQ(b->getBackgroundForState(ControlState::Normal)->getContentSize(), Size(100, 60));
             EXPECT_EQ(b->getTitleLabel(), nullptr);
         }},
        {"scroll", [](Node* n) {
             auto* v = dynamic_cast<ScrollView*>(n);
             ASSERT_NE(v, nullptr);
             // "size" is the view; the content size is the container's.
             EXPECT_EQ(v->getViewSize(), Size(400, 300));
             // The qualified call goes past ScrollView's own getContentSize, which answers for the
             // container, and reads the size of the node itself. The two differ here: 400 × 300
             // against 400 × 900.
             EXPECT_EQ(v->Node::getContentSize(), Size(400, 300));
             EXPECT_EQ(v->getContentSize(), Size(400, 900));
             EXPECT_EQ(v->getContainer()->getContentSize(), Size(400, 900));
             EXPECT_EQ(v->getDirection(), ScrollDirection::Vertical);
             EXPECT_FALSE(v->isBounceable());
             // The view starts at the top of its content: 300 of view less 900 of content gives
             // −600. An offset of 0 would show the bottom instead.
             EXPECT_EQ(v->getContentOffset(), Point(0, -600));
             EXPECT_FALSE(v->isTouchEnabled());
             Node* row = TestHost::findByName("row", v);
             ASSERT_NE(row, nullptr);
             EXPECT_EQ(row->getParent(), v->getContainer());
             EXPECT_EQ(row->getPosition(), Point(0, 890));  // from the container's top
         }},
        {"plainScroll", [](Node* n) {  // the container defaults to the view size
             auto* v = dynamic_cast<ScrollView*>(n);
             ASSERT_NE(v, nullptr);
             EXPECT_EQ(v->getViewSize(), Size(200, 100));
             EXPECT_EQ(v->getContentSize(), Size(200, 100));
             EXPECT_EQ(v->getDirection(), ScrollDirection::Both);
             EXPECT_TRUE(v->isTouchEnabled());
         }},
        {"account", [](Node* n) {
             auto* e = dynamic_cast<EditBox*>(n);
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(e->getContentSize(), Size(300, 40));
             ASSERT_NE(dynamic_cast<Scale9Sprite*>(e->getBackground()), nullptr);
             EXPECT_EQ(e->getBackground()->getContentSize(), Size(300, 40));
             EXPECT_EQ(e->getText(), "abc");
             // Only the displayed text is masked, with one bullet for each of the three
             // characters. getText still returns "abc".
             EXPECT_EQ(e->displayedText(), std::string(EditBox::kPasswordBullet) + EditBox::kPasswordBullet +
                                               EditBox::kPasswordBullet);
             EXPECT_EQ(e->getPlaceHolder(), "Account");
             EXPECT_EQ(e->getMaxLength(), 16);
             EXPECT_EQ(e->getInputMode(), EditBoxInputMode::Numeric);
             EXPECT_EQ(e->getInputFlag(), EditBoxInputFlag::Password);
             EXPECT_EQ(e->getReturnType(), KeyboardReturnType::Done);
             EXPECT_EQ(e->getFontName(), "Arial");
             EXPECT_FLOAT_EQ(e->getFontSize(), 25);
             EXPECT_EQ(e->getFontColor(), Color3B(1, 2, 3));
             EXPECT_EQ(e->getPlaceholderFontName(), "Courier");
             EXPECT_FLOAT_EQ(e->getPlaceholderFontSize(), 5);
             EXPECT_EQ(e->getPlaceholderFontColor(), Color3B(4, 5, 6));
             EXPECT_EQ(e->getTouchPriority(), -130);
             EXPECT_FALSE(e->isEnabled());
         }},
        {"nick", [](Node* n) {  // without a size the box takes its background's
             auto* e = dynamic_cast<EditBox*>(n);
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(e->getContentSize(), Size(60, 60));
             EXPECT_EQ(e->getMaxLength(), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = TestHost::findByName(c.name, root);
        // Unlike a failure inside a check, a node that cannot be found ends the whole test here,
        // and the rows after it do not run.
        ASSERT_NE(n, nullptr);
        c.check(n);
    }
    // The layout is meant to be free of mistakes, so after all the kinds have been read there
    // should be no error line, no missing resource and no assertion.
    EXPECT_EQ(errorLines(), std::vector<std::string>{});
    EXPECT_EQ(TestHost::missingResources(), 0);
    EXPECT_TRUE(LogCapture::shared().assertions().empty());
}

TEST_F(LayoutKindsTest, ScreenHandlersFireFromLayoutMadeItemsThroughTheTouchPath) {
    LayoutReader* reader = newReader();
    std::vector<std::string> lambdaTaps;
    // This has to be set before the file is read, as selectors are matched up while the nodes are
    // made. The screen's own resolver does not know "lambdaAction", so the tap can reach only this
    // function.
    reader->setMenuHandler("lambdaAction", [&](Ref* s) { lambdaTaps.push_back(KindsScreen::nameOf(s)); });
    KindsScreen* screen = showScreen("kinds/screen.ccbi", reader);
    ASSERT_NE(screen, nullptr);
    // A selector that nobody handles is logged, yet the rest of the screen still loads, as the
    // checks that follow show.
    EXPECT_TRUE(LogCapture::shared().contains("nothing handles menu selector \"noSuchAction\""));
    // Members bound by name, of the engine's own kinds.
    ASSERT_NE(screen->m_okItem, nullptr);
    EXPECT_EQ(screen->m_okItem->getName(), "okItem");
    ASSERT_NE(screen->m_menu, nullptr);
    EXPECT_EQ(screen->m_okItem->getParent(), screen->m_menu);
    ASSERT_NE(screen->m_button, nullptr);
    ASSERT_NE(screen->m_title, nullptr);
    EXPECT_EQ(TestHost::textOf(screen->m_title), "Shop");

    struct Tap {
        const char* node;
        std::vector<std::string> log;  // the screen's log after the tap
        int screenTouches;             // the touches the screen itself has seen by then
    };
    // The taps run in order on one screen, so each row holds the whole log and touch count so far,
    // not just what its own tap adds. A row put in the middle changes the expected values of those
    // after it.
    const Tap taps[] = {
        {"okItem", {"ok:okItem"}, 0},
        {"strayItem", {"ok:okItem"}, 0},  // no handler: the tap does nothing, and the menu still takes it
        {"offItem", {"ok:okItem"}, 1},    // disabled: the menu lets the touch through to the screen
        {"labelItem", {"ok:okItem", "ok:labelItem"}, 1},
        {"toggle", {"ok:okItem", "ok:labelItem", "toggle:soundOff"}, 1},
        {"toggle", {"ok:okItem", "ok:labelItem", "toggle:soundOff", "toggle:soundOn"}, 1},
        {"spriteItem", {"ok:okItem", "ok:labelItem", "toggle:soundOff", "toggle:soundOn", "ok:spriteItem"}, 1},
    };
    for (const Tap& t : taps) {
        SCOPED_TRACE(t.node);
        ASSERT_TRUE(TestHost::tapNode(TestHost::findByName(t.node, screen)));
        EXPECT_EQ(screen->log, t.log);
        EXPECT_EQ(screen->touches, t.screenTouches);
    }
    ASSERT_TRUE(TestHost::tapNamed("lambdaItem"));
    EXPECT_EQ(lambdaTaps, std::vector<std::string>{"lambdaItem"});
    // The only touch the screen has seen is still the one on the disabled item. The tap on
    // "lambdaItem" was taken by its menu.
    EXPECT_EQ(screen->touches, 1);
}

TEST_F(LayoutKindsTest, ControlSelectorFiresOnTheLayoutsEventsOnly) {
    LayoutReader* reader = newReader();
    std::vector<std::string> fnPresses;
    reader->setControlHandler("fnPress", [&](Ref* s, unsigned int ev) {
        fnPresses.push_back(KindsScreen::nameOf(s) + "@" + std::to_string(ev));
    });
    KindsScreen* screen = showScreen("kinds/screen.ccbi", reader);
    ASSERT_NE(screen, nullptr);
    // The three centres are worked out once and reused for all the touches below, so the buttons
    // must stay where the layout put them.
    Point button = TestHost::screenCentre(TestHost::findByName("button", screen));
    Point press = TestHost::screenCentre(TestHost::findByName("pressButton", screen));
    Point fn = TestHost::screenCentre(TestHost::findByName("fnButton", screen));
    const std::string up = "button@" + std::to_string(ControlEvent::TouchUpInside);

    // Touch up inside only: nothing on the way down, once on release.
    TestHost::touchDown(button);
    EXPECT_EQ(screen->log, std::vector<std::string>{});
    TestHost::touchUp(button);
    EXPECT_EQ(screen->log, std::vector<std::string>{up});
    // Dragged out and released outside: nothing.
    TestHost::touchDown(button);
    TestHost::touchMove(Point(900, 620));
    TestHost::touchUp(Point(900, 620));
    // Released inside after leaving and coming back: a press again.
    TestHost::touchDown(button);
    TestHost::touchMove(Point(900, 620));
    TestHost::touchMove(button);
    TestHost::touchUp(button);
    // There are two entries for three presses: the first release, none for the one released
    // outside, and one for the press that came back in. Had the outside release fired, there would
    // be three.
    EXPECT_EQ(screen->log, (std::vector<std::string>{up, up}));

    // A button listening to touch down fires on the way down, and not again on release.
    TestHost::touchDown(press);
    EXPECT_EQ(screen->log.back(), "pressButton@" + std::to_string(ControlEvent::TouchDown));
    TestHost::touchUp(press);
    // Two entries from "button" and one from "pressButton". The function handler below writes to
    // its own list, so this count still holds at the end of the test.
    EXPECT_EQ(screen->log.size(), 3u);

    // A handler given to the reader as a function; without "controlEvents", touch up inside.
    TestHost::touchDown(fn);
    EXPECT_TRUE(fnPresses.empty());
    TestHost::touchUp(fn);
    EXPECT_EQ(fnPresses, std::vector<std::string>{"fnButton@" + std::to_string(ControlEvent::TouchUpInside)});
    // The buttons swallow: the screen behind them saw none of it.
    EXPECT_EQ(screen->touches, 0);

    // A disabled button takes no touches; the screen gets them.
    screen->m_button->setEnabled(false);
    TestHost::tap(button);
    EXPECT_EQ(screen->log.size(), 3u);
    EXPECT_EQ(screen->touches, 1);
}

// ---- long presses on a layout-made menu

namespace {

// Named places for the touch scripts to press. pointOf turns them into screen points, so the
// scripts read by item and not by coordinate.
enum Where { OnLong, OnRepeat, OnPlain, Off };
using Step = TouchStep<Where>;

// One scripted press and the exact log it should leave. The name also becomes part of the test's
// name, so it has to be unique in the table.
struct PressCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> calls;
};

// GoogleTest finds this through the type's namespace and prints the case by its name. Without it a
// failure would show the bytes of the struct.
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

// The first three points have to lie on their items in kinds/longpress.ccbi and Off has to miss
// them all, so moving an item in that layout means changing its point here.
Point pointOf(Where w) {
    switch (w) {
        case OnLong: return Point(250, 230);
        case OnRepeat: return Point(450, 230);
        case OnPlain: return Point(650, 230);
        case Off: return Point(800, 500);
    }
    return Point();
}

// The repeating item calls back every 12 frames, so 4 ticks give cb3@12, cb3@24, cb3@36 and
// cb3@48. The entry in "then", when not null, is what the release adds last.
std::vector<std::string> repeatCalls(int ticks, const char* then) {
    std::vector<std::string> out;
    for (int t = 1; t <= ticks; ++t) out.push_back("cb3@" + std::to_string(t * 12));
    if (then) out.push_back(then);
    return out;
}

// The number in a step is the frame counted from the press, at 60 frames a second. The long press
// fires at 120, that is 2 s: a release at 114 (1.9 s) is still a tap, while one at 121 comes after
// "cb7@120" and logs "delt" instead of a tap.
const std::vector<PressCase>& pressCases() {
    // Sliding off logs "delt" even when nothing has fired, but a cancelled touch never does. The
    // repeating item stops after 40 calls, at frame 480, although the press lasts until 600.
    // Released at frame 60 it has made 4 calls, not 5, because the release comes before the one
    // due in that frame. Either way its release still counts as a tap.
    static const std::vector<PressCase> table = {
        {"ReleasedAt1_9sIsATap", {{Down, OnLong, 0}, {Up, OnLong, 114}, {Wait, Off, 300}}, {"tap:longItem"}},
        {"Held2sFiresOnceAndReleaseClosesWithoutTap",
         {{Down, OnLong, 0}, {Up, OnLong, 121}, {Wait, Off, 400}},
         {"cb7@120", "delt"}},
        {"SlideOffBeforeFiring", {{Down, OnLong, 0}, {Move, Off, 60}, {Wait, Off, 300}, {Up, Off, 301}}, {"delt"}},
        {"CancelBeforeFiring", {{Down, OnLong, 0}, {Cancel, OnLong, 60}, {Wait, Off, 300}}, {}},
        {"CancelAfterFiring", {{Down, OnLong, 0}, {Cancel, OnLong, 130}, {Wait, Off, 300}}, {"cb7@120"}},
        {"RepeatHeldTenSecondsCalls40Times", {{Down, OnRepeat, 0}, {Up, OnRepeat, 600}},
         repeatCalls(40, "tap:repeatItem")},
        {"RepeatReleasedAt1sTaps", {{Down, OnRepeat, 0}, {Up, OnRepeat, 60}}, repeatCalls(4, "tap:repeatItem")},
        {"PlainItemNeverTicks", {{Down, OnPlain, 0}, {Up, OnPlain, 300}}, {"tap:plainItem"}},
    };
    return table;
}

} // namespace

// Builds on the layout fixture and takes one row of the table per test, so each script starts with
// a newly loaded screen and an empty log.
class LayoutLongPressTest : public LayoutKindsTest, public ::testing::WithParamInterface<PressCase> {
protected:
    void SetUp() override {
        LayoutKindsTest::SetUp();
        screen = showScreen("kinds/longpress.ccbi");
        // A failed ASSERT in SetUp keeps GoogleTest from running the test body, so the script can
        // use the screen, the menu and the item without checking them again.
        ASSERT_NE(screen, nullptr);
        // The layout makes plain items; the screen marks them after loading, as the main city does.
        longItem = find<MenuItem>(screen, "longItem");
        auto* repeatItem = find<MenuItem>(screen, "repeatItem");
        ASSERT_TRUE(longItem && repeatItem);
        // The numbers 7 and 3 come back through MenuItem_CallBack, which is how "cb7" and "cb3" in
        // the expected logs tell the two items apart. "plainItem" is left unmarked and so has no
        // callbacks.
        longItem->setLongEnterButton(screen, 7);
        repeatItem->setLongEnterProgressButton(screen, 3);
        menu = find<Menu>(screen, "menu");
        ASSERT_NE(menu, nullptr);
    }

    // Hands over the screen's downFrame, the frame that MenuItem_CallBack counts from, so the
    // numbers in the log line up with those in the script.
    void play(const std::vector<Step>& steps) { playTouchScript(steps, pointOf, screen->downFrame); }

    KindsScreen* screen = nullptr;
    Menu* menu = nullptr;
    MenuItem* longItem = nullptr;
};

TEST_P(LayoutLongPressTest, Script) {
    play(GetParam().steps);
    // A further second of frames after the last step gives a tick or callback that was wrongly
    // left running time to show up in the log.
    TestHost::advanceFrames(60);
    EXPECT_EQ(screen->log, GetParam().calls);
    // However the press ended, by tap, firing, sliding off or cancelling, the menu has to be back
    // at rest with its tick unscheduled. Otherwise the next press would start from a stale state.
    EXPECT_EQ(menu->getState(), Menu::Waiting);
    EXPECT_FALSE(menu->isScheduled(ENG_SCHEDULE(Menu::longPressTick)));
    EXPECT_FALSE(longItem->isSelected());
    EXPECT_EQ(screen->touches, 0);  // the menu swallowed every press on its items
}

// GoogleTest allows only letters, digits and underscores in these names, which is why 1.9 s is
// written as 1_9s.
INSTANTIATE_TEST_SUITE_P(Table, LayoutLongPressTest, ::testing::ValuesIn(pressCases()),
                         [](const ::testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

// ---- scroll view

TEST_F(LayoutKindsTest, LayoutMadeScrollViewFlungByTouchDeceleratesRelocatesAndReportsOnce) {
    KindsScreen* screen = showScreen("kinds/scroll.ccbi");
    ASSERT_NE(screen, nullptr);
    auto* list = find<ScrollView>(screen, "list");
    ASSERT_NE(list, nullptr);
    list->m_pCallback = screen;  // assigned after loading, as the pages do

    // The children live in the container, placed against its size.
    Node* container = list->getContainer();
    for (const char* name : {"first", "middle", "last"}) {
        Node* n = TestHost::findByName(name, screen);
        ASSERT_NE(n, nullptr) << name;
        EXPECT_EQ(n->getParent(), container) << name;
    }
    EXPECT_EQ(TestHost::findByName("first", screen)->getPosition(), Point(10, 1200));
    EXPECT_EQ(TestHost::findByName("middle", screen)->getPosition(), Point(200, 600));
    EXPECT_EQ(list->getContentOffset(), Point(0, -200));
    EXPECT_EQ(list->getViewRect(), Rect(100, 100, 400, 300));

    // Drag up 100 points in five frames and let go: the content keeps going, slowing every
    // frame, passes the top edge, and is brought back.
    TestHost::touchDown(Point(300, 200));
    // Five moves of 20 points take the finger from y 200 to 300. The content follows one for one,
    // from −200 to −100, and the fling starts from that pace of 20 a frame.
    for (int i = 1; i <= 5; ++i) TestHost::touchMove(Point(300, 200 + 20.0f * i));
    TestHost::touchUp(Point(300, 300));
    EXPECT_FLOAT_EQ(list->getContentOffset().y, -100);
    std::vector<float> offsets;
    // Runs until the end of the fling is reported, or for 30 frames at most so that a fling that
    // never ends cannot hang the test. In that case the check on moveEnds below fails.
    for (int f = 0; f < 30 && screen->moveEnds.empty(); ++f) {
        TestHost::advanceFrames(1);
        offsets.push_back(list->getContentOffset().y);
    }
    ASSERT_EQ(screen->moveEnds.size(), 1u);
    // Three samples are the fewest that give the loop below one pass. With fewer, the slowing
    // would go unchecked without any failure.
    ASSERT_GE(offsets.size(), 3u);
    // Stops one short of the end, because the last sample belongs to the frame in which the fling
    // finished, and its step need not follow the pattern.
    for (size_t i = 1; i + 1 < offsets.size(); ++i) {
        // Compares each step with the one before it. The first has no earlier sample, so it is
        // held against the 20 points a frame of the drag: the content must already be slower than
        // the finger was.
        float step = offsets[i] - offsets[i - 1], before = i > 1 ? offsets[i - 1] - offsets[i - 2] : 20.0f;
        EXPECT_GT(step, 0) << i;
        EXPECT_LT(step, before) << i;  // slowing down
    }
    EXPECT_GT(offsets.back(), 0);  // past the top edge when the fling ended
    EXPECT_FALSE(list->isDecelerating());
    // The end of the fling is reported while the content is still out of bounds. Bringing it back
    // is a separate animation, which starts once the deceleration is over.
    EXPECT_TRUE(list->isAnimatingOffset());
    TestHost::advanceFrames(60);
    EXPECT_EQ(list->getContentOffset(), Point(0, 0));
    EXPECT_FALSE(list->isAnimatingOffset());
    // Bringing the content back to 0 must not report a second end, so the count is checked again
    // after that animation.
    EXPECT_EQ(screen->moveEnds.size(), 1u);
    // The page under the view, swallowing at the same priority, still saw the touch: the view
    // does not swallow and was asked first.
    EXPECT_EQ(screen->touches, 1);
}

// ---- timelines on the new kinds

TEST_F(LayoutKindsTest, TimelineFadesALabelAndStepsASpritesFrame) {
    LayoutReader* reader = newReader();
    Node* root = reader->readNodeGraphFromFile("kinds/timeline.ccbi");
    ASSERT_NE(root, nullptr);
    stage()->addChild(root);
    auto* caption = find<LabelTTF>(root, "caption");
    auto* flag = find<Sprite>(root, "flag");
    ASSERT_TRUE(caption && flag);
    reader->getAnimationManager()->runAnimationsForSequenceNamed("play");
    // The opacity climbs from 0 to 240 in 60 frames, 4 a frame: 15 × 4 = 60 and 29 × 4 = 116. The
    // sprite does not blend but switches, still on f1.png at 29 and on f2.png at 30. The sample at
    // 90 checks that both hold their last values.
    struct Sample {
        int frame;
        int opacity;
        const char* spriteFrame;
    } samples[] = {{0, 0, "f1.png"}, {15, 60, "f1.png"}, {29, 116, "f1.png"}, {30, 120, "f2.png"},
                   {45, 180, "f3.png"}, {60, 240, "f3.png"}, {90, 240, "f3.png"}};
    int at = 0;
    for (const Sample& s : samples) {
        // The samples give frames from the start, so only the difference is advanced and the rows
        // must stay in rising order. The first advances by 0, which checks that starting the
        // sequence sets the first values at once.
        TestHost::advanceFrames(s.frame - at);
        at = s.frame;
        SCOPED_TRACE(s.frame);
        EXPECT_EQ(caption->getOpacity(), s.opacity);
        EXPECT_EQ(flag->getDisplayName(), s.spriteFrame);
    }
    EXPECT_EQ(caption->getString(), "Ready");
}

// ---- what a broken layout logs

TEST_F(LayoutKindsTest, MissingResourcesNamedByAnyKindAreCounted) {
    // Each row is one node and the names its resources are logged under, in the order they are
    // reported: for the edit box, the sheet before the frame that should have come from it.
    struct Case {
        const char* node;
        std::vector<std::string> missing;
    } cases[] = {
        {R"({"class": "MenuItemImage", "normalImage": "gone.png", "selectedImage": "btn.png"})", {"image gone.png"}},
        {R"({"class": "MenuItemImage", "normalFrame": "gone_frame.png"})", {"frame gone_frame.png"}},
        {R"({"class": "Scale9Sprite", "image": "gone9.png", "capInsets": [1, 1, 1, 1]})", {"image gone9.png"}},
        {R"({"class": "LabelBMFont", "fntFile": "gone.fnt", "text": "1"})", {"font gone.fnt"}},
        {R"({"class": "LabelAtlas", "charMapFile": "gone_digits.png", "itemWidth": 10, "itemHeight": 10, "text": "1"})",
         {"image gone_digits.png"}},
        {R"({"class": "ProgressTimer", "spriteFrame": "gone_bar.png"})", {"frame gone_bar.png"}},
        {R"({"class": "ControlButton", "background": {"class": "Sprite", "image": "gone_btn.png"}, "title": "x"})",
         {"image gone_btn.png"}},
        {R"({"class": "EditBox", "background": {"class": "Scale9Sprite", "plist": "gone.plist", "spriteFrame": "gone_edit.png"}})",
         {"sheet gone.plist", "frame gone_edit.png"}},
        {R"({"class": "Menu", "children": [{"class": "MenuItemSprite", "normal": {"class": "Sprite", "image": "gone_sprite.png"}}]})",
         {"image gone_sprite.png"}},
        {R"({"class": "MenuItemToggle", "items": [{"class": "MenuItemImage", "normalImage": "gone_on.png"}]})",
         {"image gone_on.png"}},
        {R"({"class": "ScrollView", "children": [{"class": "Sprite", "spriteFrame": "gone_row.png"}]})",
         {"frame gone_row.png"}},
    };
    LayoutReader* reader = newReader();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        // Empties the capture so that the names and the count checked below come from this case
        // alone.
        LogCapture::shared().clear();
        // The node is wrapped as the single child of a plain root. The closing "]}}" ends the list
        // of children, the root and the document.
        writeFile("case.ccbi", std::string(R"({"root": {"children": [)") + c.node + "]}}");
        // All the cases reuse the name case.ccbi. Without the purge the reader could go on using
        // the text it kept from the case before.
        LayoutReader::purgeCachedFiles();
        Node* root = reader->readNodeGraphFromFile("case.ccbi");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->getChildrenCount(), 1u);  // the node is still made
        EXPECT_EQ(LogCapture::shared().missingNames(), c.missing);
        EXPECT_EQ(TestHost::missingResources(), static_cast<int>(c.missing.size()));
        EXPECT_TRUE(LogCapture::shared().assertions().empty());
    }
}

TEST_F(LayoutKindsTest, DesignerMistakesInTheNewKindsAreLoggedAndTheRestIsRead) {
    // expectedLine is only part of the logged line, so a row holds the words that name the mistake
    // and leaves out whatever the log puts around them.
    struct Case {
        const char* node;
        const char* expectedLine;
    } cases[] = {
        {R"({"class": "LabelTTF", "hAlign": "middle"})", R"("hAlign" should be one of "left", "center", "right")"},
        {R"({"class": "LabelAtlas", "charMapFile": "digits.png", "text": "1"})", "needs \"charMapFile\" and cells"},
        {R"({"class": "LabelAtlas", "charMapFile": "digits.png", "itemWidth": 4, "itemHeight": 4, "startChar": "ab"})",
         "\"startChar\" should be a character code or a one-character string"},
        {R"({"class": "Scale9Sprite", "size": [10, 10]})", "a nine-slice sprite needs a \"spriteFrame\" or an \"image\""},
        {R"({"class": "Sprite", "spriteFrame": "f1.png", "image": "btn.png"})", "unknown property \"image\" for Sprite"},
        {R"({"class": "MenuItemImage", "normalFrame": "f1.png", "normalImage": "btn.png"})",
         "give \"normalFrame\" or \"normalImage\", not both"},
        {R"({"class": "Menu", "children": [{"class": "Sprite", "name": "deco", "spriteFrame": "f1.png"}]})",
         "child \"deco\" is not a menu item"},
        {R"({"class": "MenuItemToggle", "items": [{"class": "Sprite", "name": "notItem", "spriteFrame": "f1.png"}]})",
         "\"notItem\" is not"},
        {R"({"class": "MenuItemToggle", "selectedIndex": 2, "items": [{"class": "MenuItem"}]})",
         "\"selectedIndex\" 2 is not one of the items"},
        {R"({"class": "MenuItemLabel", "label": {"class": "Sprite", "spriteFrame": "f1.png"}})",
         "\"label\" should be a label kind"},
        {R"({"class": "ControlButton", "titleColour": [1, 2, 3]})", "unknown property \"titleColour\" for ControlButton"},
        {R"({"class": "ControlButton", "selector": "onButton", "controlEvents": 4096})", "\"controlEvents\" should be a mask"},
        {R"({"class": "ControlButton", "size": [1, 1], "preferredSize": [2, 2]})", "give \"preferredSize\" or \"size\""},
        {R"({"class": "ScrollView", "size": [1, 1], "viewSize": [2, 2]})", "give \"viewSize\" or \"size\", not both"},
        {R"({"class": "ScrollView", "direction": "diagonal"})", "\"direction\" should be one of"},
        {R"({"class": "EditBox", "inputFlag": "secret"})", "\"inputFlag\" should be one of"},
        {R"({"class": "ProgressTimer", "image": "bar.png", "type": "pie"})", "\"type\" should be one of"},
    };
    LayoutReader* reader = newReader();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        LogCapture::shared().clear();
        // This layout loads test_sheet.plist, unlike the one in the test above, so that frames
        // such as f1.png are found and the mistake in the row is the only thing wrong.
        writeFile("case.ccbi",
                  std::string(R"({"plists": ["test_sheet.plist"], "root": {"children": [)") + c.node + "]}}");
        LayoutReader::purgeCachedFiles();
        Node* root = reader->readNodeGraphFromFile("case.ccbi");
        ASSERT_NE(root, nullptr);
        // A mistake in a property costs only that property: the node is still made and added to
        // the root.
        EXPECT_EQ(root->getChildrenCount(), 1u);
        // On failure the error lines that were captured are printed, so a message whose wording
        // has changed can be seen at once.
        EXPECT_TRUE(LogCapture::shared().contains(c.expectedLine)) << testing::PrintToString(errorLines());
        // A designer mistake is counted apart from a missing resource, so it must leave this count
        // at zero.
        EXPECT_EQ(TestHost::missingResources(), 0);
    }
}
