// Menus and menu items through the real touch path: which item a touch hits, when a menu
// claims a touch, selection while the finger moves, activation, toggles, text and image items.
#include "EngineFixture.h"
#include "FileUtils.h"
#include "Menu.h"
#include "TouchHelpers.h"
#include "TempPackage.h"
#include <string>
#include <vector>

using namespace eng;

namespace {

// Sends touches through the dispatcher to menus and checks who took them, by reading the names
// that handlers append to this shared log. MenuTest puts a layer beneath everything that logs
// "below", so a touch no menu or screen claims leaves a trace too. The tests build items with
// button, place them through menuAtOrigin and then tap, or press, move and release step by step.
// Since the log is global, SetUp has to empty it before a test begins.
std::vector<std::string> g_log;

// A screen: swallows every touch at -128; its close button removes it.
class Screen : public SwallowingScreen {
public:
    // Returning true claims the touch, so the layer beneath does not log it.
    bool onTouchBegan(Touch*, Event*) override {
        g_log.push_back("screen");
        return true;
    }
    // Removes the screen while its own menu is still delivering the tap, then goes on using both
    // the item and the screen.
    void onClose(Ref* sender) {
        g_log.push_back("close");
        removeFromParentAndCleanup(true);
        // Still valid here: the item and this screen are kept until the handler returns.
        g_log.push_back(dynamic_cast<MenuItem*>(sender)->isEnabled() ? m_after : "?");
    }
    // A member rather than a literal, so that logging it after the removal really reads from the
    // screen object.
    std::string m_after = "after";
};

// An item whose lower-left corner is at (x, y) in its menu, logging its name when activated.
MenuItemSprite* button(const std::string& name, float x, float y, float w = 100, float h = 100) {
    // Three separate boxes serve as the normal, selected and disabled images, so a test can tell
    // by pointer which is shown.
    auto* i = MenuItemSprite::create(box(w, h), box(w, h), box(w, h),
                                     [name](Ref*) { g_log.push_back(name); });
    i->setName(name);
    i->setAnchorPoint(Point(0, 0));
    i->setPosition(Point(x, y));
    return i;
}

}  // namespace

class MenuTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Entries from an earlier test would otherwise break the exact comparisons of the whole
        // log.
        g_log.clear();
        scene = stage();
        scene->addChild(createNode<BelowLayer>(g_log));
    }
    // A menu whose origin is the window's lower-left corner.
    Menu* menuAtOrigin(std::initializer_list<MenuItem*> items, Node* parent = nullptr) {
        Menu* m = Menu::create(items);
        // A menu's origin is the window centre by default. Moving it to zero lets item positions
        // be read as window coordinates, provided the parent sits at the origin too.
        m->setPosition(Point(0, 0));
        (parent ? parent : scene)->addChild(m);
        return m;
    }
    Scene* scene = nullptr;
};

// One touch on two overlapping items, with the switches that decide which of them may take it.
struct HitCase {
    const char* name;
    Point touch;
    bool disableTop, hideTop;
    // Zero leaves the items in the order they were added; 1 lifts "bottom" over "top".
    int bottomZ;
    const char* expected;
};

class MenuHitTest : public MenuTest, public ::testing::WithParamInterface<HitCase> {};

// "bottom" covers 100..200, "top" (added later) covers 150..250 on both axes.
TEST_P(MenuHitTest, TopmostVisibleEnabledItemUnderTheTouch) {
    const HitCase& c = GetParam();
    MenuItemSprite* bottom = button("bottom", 100, 100);
    MenuItemSprite* top = button("top", 150, 150);
    menuAtOrigin({bottom, top});
    if (c.bottomZ) bottom->setZOrder(c.bottomZ);
    top->setEnabled(!c.disableTop);
    top->setVisible(!c.hideTop);
    // One tap must leave exactly one entry, so the check also fails if both items, or an item and
    // the layer, react.
    TestHost::tap(c.touch);
    EXPECT_EQ(g_log, (std::vector<std::string>{c.expected}));
}

// Point (175, 175) lies in both items and (240, 240) only in "top". The corner (100, 100) still
// counts as inside "bottom", while (99.5, 150) is half a unit too far left and reaches the layer.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuHitTest,
    ::testing::Values(HitCase{"OverlapGoesToTheTopmost", {175, 175}, false, false, 0, "top"},
                      HitCase{"DisabledTopLeavesItToTheOneBelow", {175, 175}, true, false, 0, "bottom"},
                      HitCase{"HiddenTopLeavesItToTheOneBelow", {175, 175}, false, true, 0, "bottom"},
                      HitCase{"HigherZBeatsLaterChild", {175, 175}, false, false, 1, "bottom"},
                      HitCase{"EdgeIsInside", {100, 100}, false, false, 0, "bottom"},
                      HitCase{"JustOutsideFallsThrough", {99.5f, 150}, false, false, 0, "below"},
                      HitCase{"DisabledAloneFallsThrough", {240, 240}, true, false, 0, "below"},
                      HitCase{"HiddenAloneFallsThrough", {240, 240}, false, true, 0, "below"}),
    [](const ::testing::TestParamInfo<HitCase>& i) { return std::string(i.param.name); });

// The three conditions for a menu to claim a touch. Each row after the first turns one of them off
// and expects the layer to get the touch.
struct ClaimCase {
    const char* name;
    bool menuEnabled, menuVisible, parentVisible;
    const char* expected;
};

class MenuClaimTest : public MenuTest, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(MenuClaimTest, ClaimsOnlyWhenEnabledAndShown) {
    const ClaimCase& c = GetParam();
    // An extra node between scene and menu, so that an ancestor can be hidden while the menu's own
    // flag stays visible.
    Node* holder = Node::create();
    scene->addChild(holder);
    Menu* m = menuAtOrigin({button("item", 100, 100)}, holder);
    m->setEnabled(c.menuEnabled);
    m->setVisible(c.menuVisible);
    holder->setVisible(c.parentVisible);
    TestHost::tap(Point(150, 150));
    EXPECT_EQ(g_log, (std::vector<std::string>{c.expected}));
    // A menu that declined must not be left tracking, and one that took the tap must be done with
    // it.
    EXPECT_EQ(m->getState(), Menu::Waiting);
}

INSTANTIATE_TEST_SUITE_P(Table, MenuClaimTest,
                         ::testing::Values(ClaimCase{"Shown", true, true, true, "item"},
                                           ClaimCase{"Disabled", false, true, true, "below"},
                                           ClaimCase{"Hidden", true, false, true, "below"},
                                           ClaimCase{"AncestorHidden", true, true, false, "below"}),
                         [](const ::testing::TestParamInfo<ClaimCase>& i) { return std::string(i.param.name); });

TEST_F(MenuTest, HitTestingFollowsRotationAndTheDefaultCentredOrigin) {
    // A code-made menu has its origin at the window centre.
    auto* bar = MenuItem::create([](Ref*) { g_log.push_back("bar"); });
    bar->setContentSize(Size(100, 20));
    // Turned by 45 degrees, the 100 × 20 bar has a bounding box reaching (100 + 20) / 2 × 0.707 =
    // 42.4 from its centre each way. The second tap, 40 right and 40 up, is inside that box but
    // about 56 away across the bar, whose half height is 10. A hit test on the box alone would
    // accept it.
    bar->setRotation(45);
    Menu* m = Menu::createWithItem(bar);
    scene->addChild(m);
    EXPECT_EQ(m->getPosition(), Point(480, 320));
    // The offset from the centre is (35, -35), about 49.5 along the bar and so just within its
    // half length of 50.
    TestHost::tap(Point(515, 285));  // along the bar, which points down-right
    // Inside the rotated bar's bounding box but off the bar itself.
    TestHost::tap(Point(520, 360));
    EXPECT_EQ(g_log, (std::vector<std::string>{"bar", "below"}));
}

TEST_F(MenuTest, SelectionFollowsTheFingerAndOnlyTheItemUnderItActivates) {
    MenuItemSprite* a = button("a", 100, 100);
    MenuItemSprite* b = button("b", 300, 100);
    Menu* m = menuAtOrigin({a, b});
    TestHost::touchDown(Point(150, 150));
    // The press alone selects the item and swaps its image; the handler waits for the release.
    EXPECT_EQ(m->getState(), Menu::Tracking);
    EXPECT_TRUE(a->isSelected());
    EXPECT_EQ(a->getShownImage(), a->getSelectedImage());
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    // A second finger is not taken while the menu tracks the first.
    TestHost::touchDown(Point(350, 150), 1);
    // The refused second finger goes on to the layer, hence "below". Its release over "b" neither
    // selects nor activates that item.
    EXPECT_EQ(g_log, (std::vector<std::string>{"below"}));
    TestHost::touchUp(Point(350, 150), 1);
    EXPECT_FALSE(b->isSelected());

    // Sliding from one item straight to another moves the selection in a single step: the old item
    // gets its normal image back and the new one is selected.
    TestHost::touchMove(Point(350, 150));
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(a->getShownImage(), a->getNormalImage());
    EXPECT_TRUE(b->isSelected());
    TestHost::touchMove(Point(600, 500));
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(m->getSelectedItem(), nullptr);
    // Released over empty space, the touch activates nothing. It still belongs to the menu, so the
    // layer logs nothing either.
    TestHost::touchUp(Point(600, 500));
    EXPECT_EQ(g_log, (std::vector<std::string>{"below"}));

    // Off and back on again: the item still taps.
    TestHost::touchDown(Point(150, 150));
    TestHost::touchMove(Point(600, 500));
    TestHost::touchMove(Point(120, 120));
    TestHost::touchUp(Point(120, 120));
    EXPECT_EQ(g_log, (std::vector<std::string>{"below", "a"}));
    EXPECT_EQ(m->getState(), Menu::Waiting);
    EXPECT_FALSE(a->isSelected());

    // Cancelled: nothing runs.
    TestHost::touchDown(Point(150, 150));
    TestHost::touchCancel(Point(150, 150));
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(m->getState(), Menu::Waiting);
    // Still the two earlier entries: a cancel clears selection and tracking like a release, but
    // without calling the handler.
    EXPECT_EQ(g_log.size(), 2u);

    a->setEnabled(false);
    EXPECT_EQ(a->getShownImage(), a->getDisabledImage());
    EXPECT_TRUE(a->getDisabledImage()->isVisible());
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    // Without a disabled image the item falls back to its normal one instead of showing nothing.
    b->setDisabledImage(nullptr);
    b->setEnabled(false);
    EXPECT_EQ(b->getShownImage(), b->getNormalImage());
}

TEST_F(MenuTest, MenuIsAskedBeforeItsSwallowingScreen) {
    auto* screen = createNode<Screen>();
    scene->addChild(screen);  // registers first
    menuAtOrigin({button("item", 100, 100)}, screen);
    TestHost::tap(Point(150, 150));
    // This tap misses the item, so the menu lets it pass and the screen takes it. No "below"
    // follows, because the screen swallows what it claims.
    TestHost::tap(Point(600, 500));
    EXPECT_EQ(g_log, (std::vector<std::string>{"item", "screen"}));
}

TEST_F(MenuTest, TapThatRemovesItsScreen) {
    // Counted before the screen is built, so returning to this number later proves that nothing of
    // it is left.
    long before = Ref::liveObjects();
    auto* screen = createNode<Screen>();
    scene->addChild(screen);
    auto* close = MenuItemSprite::create(box(80, 40), box(80, 40), screen, ENG_MENU(Screen::onClose));
    close->setPosition(Point(100, 100));
    close->setAnchorPoint(Point(0, 0));
    menuAtOrigin({close}, screen);
    // Read after the screen and its menu have both registered; the removal must take away these
    // two handlers and leave the layer's.
    size_t handlers = TouchDispatcher::shared().handlerCount();
    // Letting a frame pass drops the temporary references from creation. Otherwise they could keep
    // the screen alive during the tap and hide a missing retain in the menu.
    TestHost::advanceFrames(1);  // only the tree holds the screen now
    TestHost::tap(Point(120, 120));
    EXPECT_EQ(g_log, (std::vector<std::string>{"close", "after"}));
    EXPECT_EQ(TouchDispatcher::shared().handlerCount(), handlers - 2);
    // Screen, menu, item and its three images are gone once the frame ended.
    EXPECT_EQ(Ref::liveObjects(), before);
    // The same spot now reaches the layer, as no handler of the closed screen is there to claim
    // it.
    TestHost::tap(Point(120, 120));
    EXPECT_EQ(g_log.back(), "below");
}

TEST_F(MenuTest, ToggleAdvancesBeforeItsHandler) {
    std::vector<unsigned int> seen;
    // Declared before it is created so that the handler, which captures it by reference, can
    // compare it with the sender.
    MenuItemToggle* toggle = nullptr;
    toggle = MenuItemToggle::create([&](Ref* sender) {
        // The sender is the toggle itself, not the sub-item that was showing.
        EXPECT_EQ(sender, toggle);
        seen.push_back(toggle->getSelectedIndex());
    }, {button("off", 0, 0, 100, 40), button("on", 0, 0, 120, 40), button("auto", 0, 0, 140, 40)});
    toggle->setAnchorPoint(Point(0, 0));
    toggle->setPosition(Point(100, 100));
    menuAtOrigin({toggle});
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    // The toggle takes its size from the sub-item shown, so its touch area changes with the index:
    // x 100 to 200 at first, then 100 to 220.
    EXPECT_EQ(toggle->getContentSize(), Size(100, 40));

    // 210 is beyond the first sub-item's width but inside the second's.
    TestHost::tap(Point(150, 120));
    TestHost::tap(Point(210, 120));
    TestHost::tap(Point(150, 120));
    // The handler reads the index after the advance, so the first tap records 1 and the third
    // wraps round to 0.
    EXPECT_EQ(seen, (std::vector<unsigned int>{1, 2, 0}));
    // Sub-items that are not shown are kept out of the tree; getSubItems still lists them.
    EXPECT_EQ(toggle->getChildrenCount(), 1u);
    EXPECT_EQ(toggle->getSelectedItem()->getName(), "off");

    toggle->setSelectedIndex(2);
    EXPECT_EQ(toggle->getSelectedItem()->getName(), "auto");
    EXPECT_EQ(toggle->getChildren().front(), toggle->getSelectedItem());
    EXPECT_EQ(toggle->getContentSize(), Size(140, 40));
    // Setting the index in code swaps the sub-item and the size but does not call the handler.
    EXPECT_EQ(seen.size(), 3u);

    TestHost::touchDown(Point(150, 120));
    EXPECT_TRUE(toggle->getSelectedItem()->isSelected());
    TestHost::touchUp(Point(150, 120));
    // The release advances from 2 to 0, so the item pressed is no longer the one shown. It must
    // still lose its selection, or it would come back looking pressed.
    EXPECT_FALSE(toggle->getSubItems()[2]->isSelected());
    EXPECT_EQ(seen.back(), 0u);

    toggle->setEnabled(false);
    TestHost::tap(Point(150, 120));
    EXPECT_EQ(seen.size(), 4u);
    // Index 0 is showing, so this checks that disabling also reaches a sub-item outside the tree.
    EXPECT_FALSE(toggle->getSubItems()[1]->isEnabled());
}

TEST_F(MenuTest, LabelItemFollowsItsTextAndShowsTheDisabledColour) {
    const Color3B gold(255, 200, 0), grey(90, 90, 90), red(255, 0, 0);
    TextNode* text = TextNode::make("Play");
    text->setColor(gold);
    auto* item = MenuItemLabel::create(text, [](Ref*) { g_log.push_back("label"); });
    item->setAnchorPoint(Point(0, 0));
    item->setPosition(Point(100, 100));
    menuAtOrigin({item});
    // "Play" covers x 100 to 140 here. The later tap at 170 lands only if setString has also
    // resized the item.
    EXPECT_EQ(item->getContentSize(), Size(40, 20));
    item->setString("Continue");
    EXPECT_EQ(TestHost::textOf(item), "Continue");
    TestHost::tap(Point(170, 110));  // only inside the longer text
    EXPECT_EQ(g_log, (std::vector<std::string>{"label"}));

    item->setDisabledColor(grey);
    item->setEnabled(false);
    // The text node itself is recoloured, so the item has to remember the enabled colour
    // separately. A colour set while disabled changes what is remembered and not what is shown.
    EXPECT_EQ(text->getColor(), grey);
    item->setColor(red);  // remembered for when it is enabled again
    EXPECT_EQ(text->getColor(), grey);
    item->setEnabled(true);
    EXPECT_EQ(text->getColor(), red);
    item->setOpacity(100);
    EXPECT_EQ(text->getOpacity(), 100);
}

// Adds a temporary package with image sizes and a small frame sheet, so items can be built from
// file names and from frame names.
class MenuImageTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        ASSERT_TRUE(m_package.open("menu-test"));
        m_package.write("images.json", R"({"btn_n.png": [120, 50], "btn_s.png": [120, 50], "btn_d.png": [120, 50],
                                 "ui.png": [256, 256]})");
        m_package.write("ui.plist", R"({"texture": "ui.png", "textureSize": [256, 256], "frames": {
            "ok_n.png": {"rect": [0, 0, 90, 40], "rotated": false, "offset": [0, 0], "sourceSize": [90, 40]},
            "ok_s.png": {"rect": [0, 40, 90, 40], "rotated": false, "offset": [0, 0], "sourceSize": [90, 40]}}})");
        // Comes after the writes above, since the sheet is read from the package.
        SpriteFrameCache::shared().addSpriteFramesWithFile("ui.plist");
    }
    void TearDown() override {
        // The caches are shared by the whole process, so frames and textures are dropped here to
        // keep them out of later tests.
        SpriteFrameCache::shared().removeSpriteFramesFromFile("ui.plist");
        TextureCache::shared().removeAllTextures();
        m_package.close();
        MenuTest::TearDown();
    }

    static std::string shown(MenuItemSprite* item) {
        // The cast holds because the images in these tests are sprites, made from a file or a
        // frame.
        return static_cast<Sprite*>(item->getShownImage())->getDisplayName();
    }
    TempPackage m_package;
};

TEST_F(MenuImageTest, ImageItemsFromFilesAndFramesShowTheStateImage) {
    auto* files = MenuItemImage::create("btn_n.png", "btn_s.png", "btn_d.png", [](Ref*) { g_log.push_back("files"); });
    // Built without a disabled frame or a handler; the handler is set afterwards.
    auto* frames = MenuItemImage::createWithFrameNames("ok_n.png", "ok_s.png");
    frames->setCallback([](Ref*) { g_log.push_back("frames"); });
    // This menu stays at its default origin, so the items stand 200 to the left and right of the
    // window centre.
    files->setPosition(Point(-200, 0));
    frames->setPosition(Point(200, 0));
    Menu* m = Menu::create({files, frames});
    scene->addChild(m);
    // An item is as large as its normal image: 120 × 50 from the image list, 90 × 40 from the
    // frame's rect.
    EXPECT_EQ(files->getContentSize(), Size(120, 50));
    EXPECT_EQ(frames->getContentSize(), Size(90, 40));
    // Leaving out the disabled frame does not count as a missing resource.
    EXPECT_EQ(TestHost::missingResources(), 0);

    TestHost::touchDown(TestHost::screenCentre(files));
    EXPECT_EQ(shown(files), "btn_s.png");
    TestHost::touchUp(TestHost::screenCentre(files));
    EXPECT_EQ(shown(files), "btn_n.png");
    files->setEnabled(false);
    EXPECT_EQ(shown(files), "btn_d.png");
    TestHost::touchDown(TestHost::screenCentre(frames));
    EXPECT_EQ(shown(frames), "ok_s.png");
    TestHost::touchUp(TestHost::screenCentre(frames));
    frames->setEnabled(false);
    EXPECT_EQ(shown(frames), "ok_n.png");  // no disabled frame: the normal one stands in
    EXPECT_EQ(g_log, (std::vector<std::string>{"files", "frames"}));

    // The menu's opacity and colour reach every image.
    m->setOpacity(60);
    m->setColor(Color3B(1, 2, 3));
    // The list includes images that are hidden at this moment, so a later change of state shows
    // the same tint and opacity.
    for (Node* n : {files->getNormalImage(), files->getSelectedImage(), files->getDisabledImage(),
                    frames->getNormalImage()}) {
        EXPECT_EQ(static_cast<Sprite*>(n)->getOpacity(), 60);
        EXPECT_EQ(static_cast<Sprite*>(n)->getColor(), Color3B(1, 2, 3));
    }

    MenuItemImage::createWithFrameNames("nope.png", "");
    // The count was 0 above, so the unknown frame name is reported exactly once.
    EXPECT_EQ(TestHost::missingResources(), 1);
}

TEST_F(MenuTest, AlignedItemsAreTappedWhereTheyAre) {
    std::vector<MenuItemSprite*> list = {button("first", 0, 0, 100, 40), button("second", 0, 0, 100, 60),
                                         button("third", 0, 0, 100, 40)};
    Menu* m = Menu::create({list[0], list[1], list[2]});
    scene->addChild(m);
    // button sets a lower-left anchor; a centred one is put back before the items are aligned.
    for (MenuItemSprite* i : list) i->setAnchorPoint(Point(0.5f, 0.5f));
    // Heights 40 + 60 + 40 and two gaps of 10 make 160. Around the window's centre at y 320 that
    // spans 240 to 400.
    m->alignItemsVerticallyWithPadding(10);
    // 160 high in all, centred on the window's centre, first at the top.
    EXPECT_FLOAT_EQ(list[0]->worldBoundingBox().getMaxY(), 400);
    EXPECT_FLOAT_EQ(list[2]->worldBoundingBox().getMinY(), 240);
    // Tapped out of order, so the log shows that each item is found at its new place and not by
    // its position in the list.
    for (int i : {2, 0, 1}) TestHost::tapNode(list[i]);
    m->alignItemsHorizontally();
    // Three widths of 100 and two default gaps of 5 make 310, so the row starts 155 left of the
    // centre.
    EXPECT_FLOAT_EQ(list[0]->worldBoundingBox().getMinX(), 480 - 155);
    TestHost::tapNode(list[2]);
    EXPECT_EQ(g_log, (std::vector<std::string>{"third", "first", "second", "third"}));
}
