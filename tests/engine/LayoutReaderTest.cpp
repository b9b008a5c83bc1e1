// The layout reader: custom classes, member and handler binding, owners, nested files,
// relative placement, the loaded-listener order and what a broken package logs.
#include "LayoutFixture.h"
#include <cstring>
#include <string>
#include <vector>

using namespace eng;

namespace {

// Shared order log: TestBox and Probe append to it when they are created, offered a member or told
// they are loaded, so one vector shows how the reader interleaves those steps. It is global and
// outlives a test, which is why SetUp clears it.
std::vector<std::string> g_trace;

// A node kind with a handler, as menu items and control buttons will have: it keeps what
// the reader resolved so the test can fire it.
class TestButton : public Node {
public:
    static TestButton* create() { return createNode<TestButton>(); }
    LayoutMenuHandler menu;
    LayoutControlHandler control;
};

class TestButtonLoader : public NodeLoader {
public:
    // The loader is returned autoreleased, so whoever wants to keep it past the current pool has
    // to hold a reference of its own.
    static TestButtonLoader* loader() {
        auto* l = new TestButtonLoader();
        l->autorelease();
        return l;
    }
    const char* kindName() const override { return "TestButton"; }
    Node* createNode(Node*, LayoutReader*) override { return TestButton::create(); }
    void applyProperties(Node* node, LayoutProperties& props) override {
        auto* b = static_cast<TestButton*>(node);
        // A button takes one handler or the other. With "controlEvents" present only the control
        // handler is resolved and menu stays empty; otherwise it is the reverse. That is why the
        // slider's name ends up in askedControl and not in askedMenu.
        if (props.has("controlEvents")) b->control = props.controlHandler();
        else b->menu = props.menuHandler();
        // This override replaces the base version, so the same properties are passed on by hand;
        // without the call the base loader would never see them.
        NodeLoader::applyProperties(node, props);
    }
};

// A screen in the usual pattern: a layer that binds members and selectors by name.
class TestBox : public Layer,
                public LayoutSelectorResolver,
                public LayoutMemberAssigner,
                public LayoutNodeLoadedListener {
public:
    static TestBox* create() {
        // Traced before the object is built, so the entry comes ahead of anything the reader does
        // with the new box.
        g_trace.push_back("new TestBox");
        return createNode<TestBox>();
    }
    // bindMember retains the node it stores, so each field it can fill is paired with one
    // releaseMember here. A field added to onAssignMember needs a line here as well. Fields that
    // were never bound are still null when they are passed.
    ~TestBox() override {
        releaseMember(m_background);
        releaseMember(m_wrong);
        releaseMember(m_icon);
        releaseMember(m_inner);
        releaseMember(m_rootNode);
    }
    SEL_MenuHandler onResolveMenuSelector(Ref* target, const char* name) override {
        // Recorded before the target is checked, so the list also shows names the box refuses to
        // answer.
        askedMenu.push_back(name);
        // Null means "not resolved here". The check keeps the box from answering for a name that
        // is meant for another object, such as a separate owner.
        if (target != this) return nullptr;
        if (std::strcmp(name, "okAction") == 0) return ENG_MENU(TestBox::okAction);
        return nullptr;
    }
    SEL_ControlHandler onResolveControlSelector(Ref* target, const char* name) override {
        askedControl.push_back(name);
        if (target == this && std::strcmp(name, "valueChanged") == 0) return ENG_CONTROL(TestBox::valueChanged);
        return nullptr;
    }
    bool onAssignMember(Ref* target, const char* name, Node* node) override {
        // Traced before any check, so an offer the box turns down still appears: "notBound" shows
        // up in the trace although no field takes it.
        g_trace.push_back(std::string("assign ") + name);
        if (target != this) return false;
        // Each call pairs the offered name with the one name its field stands for. The chain stops
        // at the first call that returns true, so the fields after it are left alone, and false at
        // the end tells the reader that the box did not take the node.
        return bindMember(target, name, node, "background", m_background) ||
               bindMember(target, name, node, "wrongKind", m_wrong) ||
               bindMember(target, name, node, "innerIcon", m_icon) ||
               bindMember(target, name, node, "inner", m_inner) ||
               bindMember(target, name, node, "rootNode", m_rootNode);
    }
    void onNodeLoaded(Node*, NodeLoader*) override {
        g_trace.push_back("loaded TestBox");
        // The pointers are sampled inside the callback, so a member bound later could not hide a
        // wrong order. m_wrong is left out because its node fails the kind check, and m_rootNode
        // because the box file offers no such name.
        membersSetWhenLoaded = m_background && m_icon && m_inner;
    }
    bool onTouchBegan(Touch*, Event*) override {
        ++touches;
        // Returning true claims the touch; the counter lets a test see that a tap really reached
        // the layer.
        return true;
    }
    void okAction(Ref* sender) { taps.push_back(sender); }
    // Both handlers add to taps, so a test can compare the senders in call order whichever kind of
    // handler fired; only this one also records the event.
    void valueChanged(Ref* sender, unsigned int event) {
        taps.push_back(sender);
        events.push_back(event);
    }

    Sprite* m_background = nullptr;
    // Typed as Sprite, while the node the box file calls "wrongKind" is of another kind, so this
    // field stays null and the mismatch is logged.
    Sprite* m_wrong = nullptr;
    Sprite* m_icon = nullptr;
    Node* m_inner = nullptr;
    Node* m_rootNode = nullptr;
    std::vector<std::string> askedMenu, askedControl;
    // Plain addresses for comparison; the senders are not retained, so they must not be
    // dereferenced once the tree is gone.
    std::vector<Ref*> taps;
    std::vector<unsigned int> events;
    bool membersSetWhenLoaded = false;
    int touches = 0;
};

// LayerLoader as the base is what makes layer properties such as touchEnabled known for the box;
// on a plain Node the reader logs that property as unknown.
ENG_LAYOUT_LOADER(TestBoxLoader, TestBox, eng::LayerLoader);

class Probe : public Node, public LayoutNodeLoadedListener {
public:
    static Probe* create() {
        // The node has no name yet at this point, so all probes leave the same entry here; only
        // the "loaded" entry tells them apart.
        g_trace.push_back("new Probe");
        return createNode<Probe>();
    }
    void onNodeLoaded(Node* node, NodeLoader*) override { g_trace.push_back("loaded " + node->getName()); }
};

// An owner that is not part of the tree (a page reading an overlay for itself).
class Page : public Layer, public LayoutSelectorResolver, public LayoutMemberAssigner {
public:
    static Page* create() { return createNode<Page>(); }
    ~Page() override { releaseMember(m_sprite); }
    SEL_MenuHandler onResolveMenuSelector(Ref* target, const char* name) override {
        // Like the box, the page records a request before it judges the target, so the list proves
        // which names were never put to it.
        asked.push_back(name);
        return target == this && std::strcmp(name, "pageAction") == 0 ? ENG_MENU(Page::pageAction) : nullptr;
    }
    bool onAssignMember(Ref* target, const char* name, Node* node) override {
        assigned.push_back(name);
        // The && stops before bindMember when the target is not the page, so a node meant for the
        // root can neither be stored nor retained here.
        return target == this && bindMember(target, name, node, "ownerSprite", m_sprite);
    }
    void pageAction(Ref*) { ++actions; }
    Sprite* m_sprite = nullptr;
    std::vector<std::string> asked, assigned;
    int actions = 0;
};

} // namespace

class LayoutReaderTest : public LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        g_trace.clear();
    }
    // Each call builds a fresh library: the engine's default kinds plus three test classes. The
    // registered strings are the names that a layout's "class" entry has to match.
    static NodeLoaderLibrary* screenLibrary() {
        NodeLoaderLibrary* lib = NodeLoaderLibrary::newDefaultLibrary();
        lib->registerNodeLoader("TestBox", TestBoxLoader::loader());
        // Probe has no properties of its own, so the loader template is enough and no loader class
        // has to be written for it.
        lib->registerNodeLoader("Probe", LayoutClassLoader<Probe, NodeLoader>::loader());
        lib->registerNodeLoader("TestButton", TestButtonLoader::loader());
        return lib;
    }
    // Reads the box the way a screen's Show function does: no owner, so the root binds.
    TestBox* showBox(LayoutReader** readerOut = nullptr) {
        LayoutReader* reader = LayoutReader::create(screenLibrary());
        // Registered before the read, because handlers are resolved while properties are applied.
        // If it came later, "lambdaAction" would be asked of the box, which does not know it.
        reader->setMenuHandler("lambdaAction", [this](Ref* sender) { lambdaSenders.push_back(sender); });
        if (readerOut) *readerOut = reader;
        // The cast gives null both when the read fails and when the root is not a TestBox, so
        // callers assert on the result before using it.
        return dynamic_cast<TestBox*>(reader->readNodeGraphFromFile("box/TestBox.ccbi"));
    }
    std::vector<Ref*> lambdaSenders;
};

// The probes show the nesting: probeB is created and offered after probeA is, yet hears "loaded"
// first, because it sits inside probeA. probeC has no "assign" entry, so it is created and loaded
// without being offered to the box.
TEST_F(LayoutReaderTest, CustomRootIsMadeFirstAndHearsLoadedLastAfterEveryMember) {
    TestBox* box = showBox();
    ASSERT_NE(box, nullptr);
    // Made before its children; members offered in file order (the nested file's members to
    // the same target, then the file node itself); listeners after their subtree.
    EXPECT_EQ(g_trace, (std::vector<std::string>{
                           "new TestBox", "assign background", "assign wrongKind", "assign notBound",
                           "assign okButton", "assign strayButton", "assign lambdaButton", "assign slider",
                           "new Probe", "assign probeA", "new Probe", "assign probeB", "loaded probeB",
                           "loaded probeA", "new Probe", "loaded probeC", "assign innerRoot",
                           "assign innerIcon", "assign inner", "loaded TestBox"}));
    EXPECT_TRUE(box->membersSetWhenLoaded);
    // The box file contains an unknown selector and a member of the wrong kind. Both are logged,
    // but neither counts as a missing resource.
    EXPECT_EQ(TestHost::missingResources(), 0);
}

TEST_F(LayoutReaderTest, MembersBindByNameWithAKindCheck) {
    TestBox* box = showBox();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->m_background, nullptr);
    EXPECT_EQ(box->m_background->getDisplayName(), "bg.png");
    EXPECT_EQ(box->m_background->getParent(), box);
    EXPECT_EQ(box->m_background->getPosition(), Point(480, 320));
    // A node of the wrong kind: one assertion line naming the screen and the member, and null.
    EXPECT_EQ(box->m_wrong, nullptr);
    auto asserts = LogCapture::shared().assertions();
    // Exactly one line is expected: the mismatch is reported once, and names that no field takes,
    // such as "notBound", add nothing.
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_NE(asserts[0].find("TestBox"), std::string::npos);
    EXPECT_NE(asserts[0].find("\"wrongKind\""), std::string::npos);
    EXPECT_NE(asserts[0].find("Sprite"), std::string::npos);
    // Names the screen does not bind are still in the tree, by name and tag.
    Node* stray = TestHost::findByName("notBound", box);
    ASSERT_NE(stray, nullptr);
    EXPECT_EQ(box->getChildByTag(3), stray);
    // Bound members are retained by the screen.
    Sprite* bg = box->m_background;
    // The count is taken while both the tree and the box hold the sprite. removeChild drops the
    // tree's reference alone, so the count falls by one and the box's reference keeps bg valid for
    // the last check.
    unsigned int held = bg->retainCount();
    box->removeChild(bg);
    EXPECT_EQ(bg->retainCount(), held - 1);
}

TEST_F(LayoutReaderTest, SelectorsResolveThroughTheTargetAndUnknownOnesToNothing) {
    TestBox* box = showBox();
    ASSERT_NE(box, nullptr);
    auto* ok = dynamic_cast<TestButton*>(TestHost::findByName("okButton", box));
    auto* stray = dynamic_cast<TestButton*>(TestHost::findByName("strayButton", box));
    auto* lambda = dynamic_cast<TestButton*>(TestHost::findByName("lambdaButton", box));
    auto* slider = dynamic_cast<TestButton*>(TestHost::findByName("slider", box));
    ASSERT_TRUE(ok && stray && lambda && slider);
    // The function table answers first: the screen is never asked for "lambdaAction".
    EXPECT_EQ(box->askedMenu, (std::vector<std::string>{"okAction", "noSuchAction"}));
    // The slider is the one button with "controlEvents", so it alone goes through the control
    // resolver.
    EXPECT_EQ(box->askedControl, (std::vector<std::string>{"valueChanged"}));

    ASSERT_TRUE(ok->menu);
    // With no owner given, the root itself is the target for handlers.
    EXPECT_EQ(ok->menu.target, box);
    ok->menu.invoke(ok);
    EXPECT_EQ(box->taps, (std::vector<Ref*>{ok}));

    // An unresolved handler tests as false, and invoking it must be harmless, so a button can fire
    // without checking first.
    EXPECT_FALSE(stray->menu);
    stray->menu.invoke(stray);  // nothing happens
    EXPECT_EQ(box->taps.size(), 1u);
    EXPECT_TRUE(LogCapture::shared().contains("\"noSuchAction\""));

    ASSERT_TRUE(lambda->menu);
    lambda->menu.invoke(lambda);
    EXPECT_EQ(lambdaSenders, (std::vector<Ref*>{lambda}));

    ASSERT_TRUE(slider->control);
    // The event mask from the layout is stored with the handler, while invoke is given the actual
    // event, which arrives as the second argument of valueChanged.
    EXPECT_EQ(slider->control.events, 4096u);
    slider->control.invoke(slider, 4096u);
    EXPECT_EQ(box->events, (std::vector<unsigned int>{4096u}));
}

TEST_F(LayoutReaderTest, LayoutEnablesTheRootLayersTouchesAndKeys) {
    Scene* s = stage();
    TestBox* box = showBox();
    ASSERT_NE(box, nullptr);
    // The flags are already set before the box joins a scene; the tap below then shows that
    // entering the scene puts the touch flag into effect.
    EXPECT_TRUE(box->isTouchEnabled());
    EXPECT_TRUE(box->isKeypadEnabled());
    s->addChild(box);
    TestHost::tap(Point(10, 10));
    EXPECT_EQ(box->touches, 1);
}

TEST_F(LayoutReaderTest, OwnerGetsMembersAndHandlersUnlessTheNodeSaysRootOrNone) {
    Page* page = Page::create();
    LayoutReader* reader = LayoutReader::create(screenLibrary(), page);
    auto* root = dynamic_cast<TestBox*>(reader->readNodeGraphFromFile("owner.ccbi"));
    ASSERT_NE(root, nullptr);
    // "rootButton" is offered to the page although its click goes to the root: the target for the
    // member and the target for the handler are chosen separately for each node.
    EXPECT_EQ(page->assigned, (std::vector<std::string>{"ownerSprite", "ownerButton", "rootButton"}));
    ASSERT_NE(page->m_sprite, nullptr);
    EXPECT_EQ(page->m_sprite->getDisplayName(), "f1.png");
    EXPECT_EQ(root->m_rootNode, TestHost::findByName("rootNode", root));
    // The box traces every offer, even one for another target, so a missing entry here, together
    // with the page's list above, shows that the node was offered to neither.
    EXPECT_EQ(std::find(g_trace.begin(), g_trace.end(), "assign nobody"), g_trace.end());
    EXPECT_EQ(page->asked, (std::vector<std::string>{"pageAction"}));
    EXPECT_EQ(root->askedMenu, (std::vector<std::string>{"okAction"}));
    auto* ownerButton = dynamic_cast<TestButton*>(TestHost::findByName("ownerButton", root));
    auto* rootButton = dynamic_cast<TestButton*>(TestHost::findByName("rootButton", root));
    ASSERT_TRUE(ownerButton && rootButton);
    ownerButton->menu.invoke(ownerButton);
    rootButton->menu.invoke(rootButton);
    EXPECT_EQ(page->actions, 1);
    EXPECT_EQ(root->taps, (std::vector<Ref*>{rootButton}));

    // Reading again rebinds: the first sprite is released by the owner.
    Sprite* first = page->m_sprite;
    // The extra reference keeps the first sprite alive while the owner lets go of it, so its count
    // can still be read. It is part of "before", hence the expected drop of exactly one, and it is
    // given back at the end.
    first->retain();
    unsigned int before = first->retainCount();
    // This reader is created without an owner; the page is passed with the read instead, and
    // binding works the same way.
    ASSERT_NE(LayoutReader::create(screenLibrary())->readNodeGraphFromFile("owner.ccbi", page), nullptr);
    EXPECT_NE(page->m_sprite, first);
    EXPECT_EQ(first->retainCount(), before - 1);
    first->release();
}

TEST_F(LayoutReaderTest, NestedFileBecomesTheNodeAndKeepsItsTagsAndTimelines) {
    LayoutReader* reader = nullptr;
    TestBox* box = showBox(&reader);
    ASSERT_NE(box, nullptr);
    // The tag is looked up on the box itself, so the nested file's root is a direct child with no
    // wrapper node in between.
    Node* inner = box->getChildByTag(9);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner, box->m_inner);
    // The outer node's name and placement win over the nested file's own.
    EXPECT_EQ(inner->getName(), "inner");
    EXPECT_EQ(inner->getPosition(), Point(100, 80));
    EXPECT_EQ(inner->getContentSize(), Size(200, 100));
    Node* icon = inner->getChildByTag(1);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon, box->m_icon);
    EXPECT_EQ(box->m_icon->getDisplayName(), "icon.png");

    // The nested file's timelines run on its own manager.
    LayoutAnimationManager* nestedTimelines = reader->getAnimationManagerForNode(inner);
    ASSERT_NE(nestedTimelines, nullptr);
    // Sequence names are kept per file: "play" is known to the nested manager and not to the outer
    // one, so the caller has to ask for the manager of the right node.
    EXPECT_NE(nestedTimelines, reader->getAnimationManager());
    EXPECT_FALSE(reader->getAnimationManager()->hasSequence("play"));
    stage()->addChild(box);
    nestedTimelines->runAnimationsForSequenceNamed("play");
    TestHost::advanceFrames(15);
    EXPECT_FLOAT_EQ(icon->getRotation(), 45);
}

TEST_F(LayoutReaderTest, PositionsAndSizesRelativeToTheParent) {
    LayoutReader* reader = LayoutReader::create(NodeLoaderLibrary::newDefaultLibrary());
    Node* root = reader->readNodeGraphFromFile("relative.ccbi");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getPosition(), Point(480, 320));  // half the 960×640 window
    // An empty brace in the table is a default value and is still compared, so a row that gives
    // only a position also checks that the size was left alone, and the other way round.
    struct Case {
        const char* name;
        Point position;
        Size size;
    } cases[] = {
        {"percent", {100, 100}, {}},      {"inset", {390, 180}, {}},   {"topLeft", {10, 180}, {}},
        {"bottomRight", {390, 20}, {}},   {"points", {7, 8}, {}},      {"half", {}, {200, 50}},
        {"inHalf", {200, 50}, {}},        {"fill", {}, {380, 190}},
    };
    // The figures fit a parent of 400×200. For "topLeft" an offset of (10, 20) gives y = 200 - 20
    // = 180; for "bottomRight" it gives x = 400 - 10 = 390. "fill" is 20 narrower and 10 lower
    // than the parent: 380×190.
    for (const Case& c : cases) {
        Node* n = TestHost::findByName(c.name, root);
        ASSERT_NE(n, nullptr) << c.name;
        EXPECT_EQ(n->getPosition(), c.position) << c.name;
        EXPECT_EQ(n->getContentSize(), c.size) << c.name;
    }
    // A caller may give the root's parent size.
    Node* placed = reader->readNodeGraphFromFile("relative.ccbi", nullptr, Size(100, 50));
    ASSERT_NE(placed, nullptr);
    // The given size replaces the window in the same half-way rule: 100 / 2 = 50 and 50 / 2 = 25.
    EXPECT_EQ(placed->getPosition(), Point(50, 25));
}

TEST_F(LayoutReaderTest, EngineKindsTakeTheirOwnProperties) {
    LayoutReader* reader = LayoutReader::create(NodeLoaderLibrary::newDefaultLibrary());
    auto* root = dynamic_cast<Layer*>(reader->readNodeGraphFromFile("kinds.ccbi"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTouchPriority(), -128);
    EXPECT_TRUE(root->isTouchEnabled());

    auto* shade = dynamic_cast<LayerColor*>(TestHost::findByName("shade", root));
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(shade->getOpacity(), 128);
    EXPECT_EQ(shade->getContentSize(), Size(300, 200));

    auto* picture = dynamic_cast<Sprite*>(TestHost::findByName("picture", root));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getDisplayName(), "icon.png");
    EXPECT_EQ(picture->getTextureRect(), Rect(0, 0, 16, 8));
    EXPECT_TRUE(picture->isFlipX());
    EXPECT_EQ(picture->getAnchorPoint(), Point(0, 1));
    EXPECT_FLOAT_EQ(picture->getScaleX(), 2);
    EXPECT_FLOAT_EQ(picture->getScaleY(), 3);
    EXPECT_FLOAT_EQ(picture->getRotation(), 90);
    EXPECT_EQ(root->getChildren().front(), picture);  // z -1 sorts it first

    auto* framed = dynamic_cast<Sprite*>(TestHost::findByName("framed", root));
    ASSERT_NE(framed, nullptr);
    EXPECT_EQ(framed->getDisplayName(), "f2.png");
    EXPECT_EQ(framed->getContentSize(), Size(40, 40));
    EXPECT_EQ(framed->getColor(), Color3B(1, 2, 3));
    EXPECT_FALSE(framed->isVisible());
    EXPECT_TRUE(framed->isIgnoreAnchorPointForPosition());

    auto* sparks = dynamic_cast<ParticlePlaceholder*>(TestHost::findByName("sparks", root));
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->getPlistFile(), "fx/spark.plist");
    // An effect file the package lacks is a missing resource, like any other.
    EXPECT_EQ(LogCapture::shared().missingNames(), (std::vector<std::string>{"particle fx/smoke.plist"}));

    // Members may be bound through an interface kind; the node is still retained.
    RGBAProtocol* tint = nullptr;
    unsigned int held = framed->retainCount();
    EXPECT_TRUE(bindMember(root, "framed", framed, "framed", tint));
    // RGBAProtocol is one of several bases of Sprite, so its address may differ from the sprite's
    // own. The cast compares the same base part on both sides.
    EXPECT_EQ(tint, static_cast<RGBAProtocol*>(framed));
    EXPECT_EQ(framed->retainCount(), held + 1);
    // Takes back the reference bindMember added, which brings the count to where it started.
    releaseMember(tint);
    EXPECT_EQ(framed->retainCount(), held);
}

TEST_F(LayoutReaderTest, MissingFilesAreLoggedAndCounted) {
    LayoutReader* reader = LayoutReader::create(NodeLoaderLibrary::newDefaultLibrary());
    EXPECT_EQ(reader->readNodeGraphFromFile("nope.ccbi"), nullptr);
    EXPECT_EQ(TestHost::missingResources(), 1);
    EXPECT_EQ(LogCapture::shared().missingNames(), (std::vector<std::string>{"layout nope.ccbi"}));
    // Timelines asked of a reader whose read failed are missing too, and nothing breaks.
    reader->getAnimationManager()->runAnimationsForSequenceNamed("play");
    EXPECT_EQ(TestHost::missingResources(), 2);

    // A missing nested file: the rest of the layout is read.
    LogCapture::shared().clear();
    Node* root = reader->readNodeGraphFromFile("missingNested.ccbi");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(LogCapture::shared().missingNames(), (std::vector<std::string>{"layout gone.ccbi"}));
    ASSERT_EQ(root->getChildrenCount(), 2u);
    EXPECT_EQ(root->getChildren()[0]->getName(), "before");
    EXPECT_EQ(root->getChildren()[1]->getName(), "after");

    // A file that is not a layout counts as missing.
    LogCapture::shared().clear();
    // The text stops in the middle of an object, so it cannot be parsed. The file exists, yet it
    // is reported in the same way as one that does not.
    writeFile("broken.ccbi", "{\"root\": {\"class\": ");
    EXPECT_EQ(reader->readNodeGraphFromFile("broken.ccbi"), nullptr);
    EXPECT_EQ(LogCapture::shared().missingNames(), (std::vector<std::string>{"layout broken.ccbi"}));
}

TEST_F(LayoutReaderTest, DesignerMistakesAreLoggedAndTheRestIsRead) {
    struct Case {
        const char* file;
        const char* expectedLine;
    } cases[] = {
        {R"({"root": {"class": "Sprite", "colour": [1, 2, 3]}})", "unknown property \"colour\" for Sprite"},
        {R"({"root": {"class": "Node", "touchEnabled": true}})", "unknown property \"touchEnabled\" for Node"},
        {R"({"root": {"visible": "yes"}})", "\"visible\" should be true or false"},
        {R"({"root": {"opacity": 300, "class": "Sprite"}})", "\"opacity\" should be a number from 0 to 255"},
        {R"({"root": {"position": {"x": 1, "y": 2, "relative": "middle"}}})", "unknown \"relative\" mode \"middle\""},
        {R"({"root": {"class": "Missing", "kind": "Sprite"}})", "class \"Missing\" is not registered; made as Sprite"},
        {R"({"root": {"class": "Missing"}})", "class \"Missing\" is not registered"},
        {R"({"root": {"children": [{"file": "case.ccbi"}]}})", "layout case.ccbi includes itself"},
        {R"({"root": {"name": "a"}, "sequences": [{"name": "s", "duration": 1, "tracks": [{"node": "b", "property": "position", "keyframes": []}]}]})",
         "no node \"b\""},
        {R"({"root": {"name": "a"}, "sequences": [{"name": "s", "duration": 1, "tracks": [{"node": "a", "property": "opacity", "keyframes": []}]}]})",
         "the node has no opacity"},
        {R"({"root": {"name": "a"}, "sequences": [{"name": "s", "duration": 1, "chained": "t"}]})",
         "chained to unknown \"t\""},
        {R"({"root": {}, "sequence": []})", "unknown key \"sequence\""},
    };
    LayoutReader* reader = LayoutReader::create(NodeLoaderLibrary::newDefaultLibrary());
    for (const Case& c : cases) {
        // Emptied for each case, so a line logged by an earlier case cannot satisfy this one.
        LogCapture::shared().clear();
        // The name matters: one case nests "case.ccbi" in order to include itself.
        writeFile("case.ccbi", c.file);
        // Every case reuses one file name, so the cached copy is dropped and the read cannot
        // return the previous case's content.
        LayoutReader::purgeCachedFiles();
        // Even an unregistered class with no fallback kind, or a file that includes itself, still
        // yields a root node.
        EXPECT_NE(reader->readNodeGraphFromFile("case.ccbi"), nullptr) << c.file;
        EXPECT_TRUE(LogCapture::shared().contains(c.expectedLine)) << c.file;
        EXPECT_EQ(TestHost::missingResources(), 0) << c.file;
    }
    // The fallback kind is really made.
    writeFile("fallback.ccbi", R"({"root": {"class": "Missing", "kind": "Sprite"}})");
    EXPECT_NE(dynamic_cast<Sprite*>(reader->readNodeGraphFromFile("fallback.ccbi")), nullptr);
}

TEST_F(LayoutReaderTest, ChangedFileIsReadAgain) {
    LayoutReader* reader = LayoutReader::create(NodeLoaderLibrary::newDefaultLibrary());
    writeFile("changing.ccbi", R"({"root": {"tag": 1}})");
    ASSERT_NE(reader->readNodeGraphFromFile("changing.ccbi"), nullptr);
    // There is no purge between the two writes, so the reader has to notice the change by itself.
    // The new text is also one character longer than the old.
    writeFile("changing.ccbi", R"({"root": {"tag": 22}})");
    Node* again = reader->readNodeGraphFromFile("changing.ccbi");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getTag(), 22);
}

TEST_F(LayoutReaderTest, PreloadedFileIsCachedUntilItChangesAndBrokenOnesAreNot) {
    // The cache is shared by all readers and outlives a test, so it is emptied first; otherwise a
    // file left by another test could already count as cached.
    LayoutReader::purgeCachedFiles();
    writeFile("ahead.ccbi", R"({"root": {"tag": 1}})");
    writeFile("broken.ccbi", "{\"root\": ");
    struct Case {
        const char* file;
        bool preloaded;
    } cases[] = {{"ahead.ccbi", true}, {"broken.ccbi", false}, {"absent.ccbi", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_FALSE(LayoutReader::isFileCached(c.file));
        EXPECT_EQ(LayoutReader::preloadFile(c.file), c.preloaded);
        // A failed preload leaves no entry behind, so a broken or absent file is tried again the
        // next time it is asked for.
        EXPECT_EQ(LayoutReader::isFileCached(c.file), c.preloaded);
    }
    // The file read afterwards is the preloaded one while it stands; a change is read anew.
    LayoutReader* reader = LayoutReader::create(NodeLoaderLibrary::newDefaultLibrary());
    Node* root = reader->readNodeGraphFromFile("ahead.ccbi");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTag(), 1);
    writeFile("ahead.ccbi", R"({"root": {"tag": 333}})");
    // The entry stops counting as cached as soon as the file has changed, before anything reads it
    // again.
    EXPECT_FALSE(LayoutReader::isFileCached("ahead.ccbi"));
    root = reader->readNodeGraphFromFile("ahead.ccbi");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTag(), 333);
}

TEST_F(LayoutReaderTest, ReadTreeIsFreedWithItsReaderAndScreen) {
    long before = Ref::liveObjects();
    {
        TestBox* box = showBox();
        ASSERT_NE(box, nullptr);
        stage()->addChild(box);
        TestHost::advanceFrames(1);
        // Takes the box out of the scene, which drops the scene's reference; the references still
        // waiting in the autorelease pool go when the next frame is run.
        box->removeFromParentAndCleanup(true);
    }
    TestHost::advanceFrames(1);
    // Lets go of the scene as well, which was created after the first count and would otherwise
    // show up as a leak.
    Director::shared()->reset();
    // Only the sheet's frames and textures, loaded by the read, stay (in their caches).
    long cached = static_cast<long>(SpriteFrameCache::shared().frameCount()) + 2;
    EXPECT_EQ(Ref::liveObjects(), before + cached);
}
