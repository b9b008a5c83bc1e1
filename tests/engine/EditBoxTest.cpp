// Edit box: opened by a real tap, typed into through the host keyboard functions; maximum
// length in characters, whole-character deletes, password and placeholder display, the
// delegate's order and the touch priority.
#include "EngineFixture.h"
#include "EditBox.h"
#include "TouchHelpers.h"
#include <string>
#include <vector>

using namespace eng;

namespace {

// Shared by the spies, so that the order of events between two boxes can be compared too; the name
// in front tells whose event it is.
std::vector<std::string> g_events;

class Spy : public EditBoxDelegate {
public:
    explicit Spy(std::string n) : name(std::move(n)) {}
    void editBoxEditingDidBegin(EditBox*) override { g_events.push_back(name + " began"); }
    void editBoxEditingDidEnd(EditBox*) override { g_events.push_back(name + " ended"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override {
        g_events.push_back(name + " changed " + text);
    }
    // Logs first, then may take the box off the page from inside its own delegate call, at a point
    // where "ended" and "hidden" would normally still follow.
    void editBoxReturn(EditBox* box) override {
        g_events.push_back(name + " return");
        if (removeOnReturn) box->removeFromParent();
    }
    void editBoxKeyboardDidHide(EditBox*) override { g_events.push_back(name + " hidden"); }
    std::string name;
    bool removeOnReturn = false;
};

class Page : public SwallowingScreen {
public:
    static Page* make() { return createNode<Page>(); }
    // Counts the touches that got past the boxes. The page claims each touch offered to it, so a
    // count of 0 after a tap on a box means that the box kept the touch.
    bool onTouchBegan(Touch*, Event*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

}  // namespace

class EditBoxTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_events.clear();
        page = Page::make();
        stage()->addChild(page);
        background = Node::create();
        box = addBox(Point(480, 320), &spy, background);
    }

    // 200x40, centred on `at`.
    EditBox* addBox(const Point& at, Spy* delegate, Node* bg = nullptr) {
        auto* b = EditBox::create(Size(200, 40), bg);
        b->setPosition(at);
        b->setDelegate(delegate);
        page->addChild(b);
        return b;
    }

    Spy spy{"a"};
    Page* page = nullptr;
    Node* background = nullptr;
    EditBox* box = nullptr;
};

// Opening a second box closes the first: "a ended" comes before "b began", and what is typed
// afterwards goes to the box opened last.
TEST_F(EditBoxTest, ATapOpensEditingOnOneBoxAtATime) {
    EXPECT_EQ(background->getContentSize(), Size(200, 40));
    EXPECT_EQ(background->getParent(), box);
    Spy spyB("b");
    EditBox* other = addBox(Point(480, 200), &spyB);

    EXPECT_EQ(EditBox::typeText("x"), 0u);  // no box open
    ASSERT_TRUE(TestHost::tapNode(box));
    EXPECT_EQ(EditBox::activeBox(), box);
    EXPECT_EQ(page->touches, 0);  // the box took the touch
    EXPECT_EQ(EditBox::typeText("ab"), 2u);
    TestHost::tapNode(other);
    EXPECT_EQ(EditBox::activeBox(), other);
    EditBox::typeText("c");
    EXPECT_EQ(box->getText(), "ab");
    EXPECT_EQ(other->getText(), "c");
    // Switching boxes keeps the keyboard up: no "hidden".
    EXPECT_EQ(g_events, (std::vector<std::string>{"a began", "a changed ab", "a ended", "b began", "b changed c"}));

    // Elsewhere on the page: the open box stays open.
    TestHost::tap(Point(100, 100));
    EXPECT_EQ(page->touches, 1);
    EXPECT_EQ(EditBox::activeBox(), other);

    // Hidden, disabled, or left by the finger before it lifts: not opened.
    box->setVisible(false);
    // A hidden box does not claim the touch, so it falls through to the page, which counts its
    // second.
    TestHost::tap(TestHost::screenCentre(box));
    EXPECT_EQ(EditBox::activeBox(), other);
    EXPECT_EQ(page->touches, 2);
    box->setVisible(true);
    box->setEnabled(false);
    TestHost::tap(TestHost::screenCentre(box));
    EXPECT_EQ(EditBox::activeBox(), other);
    box->setEnabled(true);
    // The touch starts on the box but ends at y 500, well outside the box's span of 300 to 340, so
    // lifting there opens nothing.
    TestHost::drag(TestHost::screenCentre(box), Point(480, 500), 2);
    EXPECT_EQ(EditBox::activeBox(), other);
}

// Each case types its pieces one after another into an emptied box. A piece that does not fit
// whole is cut between characters: with a maximum of 4, "ab" leaves room for two, so 日本語 gives 日本.
// The ball is 4 bytes but one character, and a maximum of 0 means no limit.
TEST_F(EditBoxTest, MaxLengthCountsCharactersNotBytes) {
    struct Case {
        int max;
        std::vector<std::string> typed;
        std::string expected;
    } cases[] = {
        {6, {"你好世界abc"}, "你好世界ab"},
        {6, {"abc", "defgh"}, "abcdef"},
        {4, {"ab", "日本語"}, "ab日本"},
        {3, {"a", "🏀🏀🏀"}, "a🏀🏀"},
        {2, {"é", "ñü"}, "éñ"},
        {0, {"没有上限", "的文字"}, "没有上限的文字"},
    };
    for (const Case& c : cases) {
        box->setText("");
        box->setMaxLength(c.max);
        box->beginEditing();
        for (const std::string& t : c.typed) EditBox::typeText(t);
        EXPECT_EQ(box->getText(), c.expected) << c.max << " " << c.typed.back();
        EXPECT_EQ(EditBox::utf8Length(box->getText()), EditBox::utf8Length(c.expected));
    }
    // A full box takes nothing and reports no change.
    box->setText("");
    box->setMaxLength(2);
    // The box is still open from the loop above, so these two characters fill it to its maximum of
    // 2.
    EditBox::typeText("你好");
    g_events.clear();
    EXPECT_EQ(EditBox::typeText("吗"), 0u);
    EXPECT_TRUE(g_events.empty());
    // Text set by code is kept whole and is not a change.
    box->setText("早上好世界");
    // Five characters stay although the maximum is still 2: the limit applies to typing, not to
    // setText.
    EXPECT_EQ(box->getText(), "早上好世界");
    EXPECT_TRUE(g_events.empty());
}

// The text is 3 + 3 + 1 + 4 = 11 bytes, and four deletes empty it. Deleting single bytes would
// leave broken UTF-8 in between and take eleven.
TEST_F(EditBoxTest, DeleteBackwardRemovesOneWholeCharacter) {
    box->beginEditing();
    EditBox::typeText("你好a🏀");
    std::vector<std::string> after;
    while (EditBox::deleteBackward()) after.push_back(box->getText());
    EXPECT_EQ(after, (std::vector<std::string>{"你好a", "你好", "你", ""}));
    g_events.clear();
    EXPECT_FALSE(EditBox::deleteBackward());
    EXPECT_TRUE(g_events.empty());
}

TEST_F(EditBoxTest, PasswordAndPlaceholderDisplay) {
    box->setPlaceHolder("卡号: ");
    EXPECT_EQ(box->displayedText(), "卡号: ");
    EXPECT_TRUE(box->isShowingPlaceholder());
    box->setInputFlag(EditBoxInputFlag::Password);
    // The password flag masks typed text, not the placeholder.
    EXPECT_EQ(box->displayedText(), "卡号: ");
    box->beginEditing();
    EditBox::typeText("ab你好");
    const std::string bullet = EditBox::kPasswordBullet;
    // One bullet for each character, not for each byte: "ab你好" is 8 bytes but 4 characters.
    // getText still gives the real text.
    EXPECT_EQ(box->displayedText(), bullet + bullet + bullet + bullet);
    EXPECT_EQ(box->getText(), "ab你好");
    EXPECT_EQ(TestHost::textOf(box), "ab你好");
    box->setInputFlag(EditBoxInputFlag::Sensitive);
    EXPECT_EQ(box->displayedText(), "ab你好");
    // The label interface sets the same text that typing changes, and emptying it brings the
    // placeholder back.
    static_cast<LabelProtocol*>(box)->setString("");
    EXPECT_EQ(box->displayedText(), "卡号: ");
}

TEST_F(EditBoxTest, DelegateHearsBeganChangesReturnThenEnded) {
    box->setReturnType(KeyboardReturnType::Send);
    TestHost::tapNode(box);
    EditBox::typeText("h");
    EditBox::typeText("i");
    EditBox::deleteBackward();
    EXPECT_TRUE(EditBox::pressReturn());
    EXPECT_EQ(EditBox::activeBox(), nullptr);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a began", "a changed h", "a changed hi", "a changed h",
                                                  "a return", "a ended", "a hidden"}));
    EXPECT_FALSE(EditBox::pressReturn());
    // Closing the keyboard ends editing without a return.
    TestHost::tapNode(box);
    g_events.clear();
    EXPECT_TRUE(EditBox::hideKeyboard());
    EXPECT_EQ(g_events, (std::vector<std::string>{"a ended", "a hidden"}));
}

TEST_F(EditBoxTest, InputModesKeepTheirOwnCharacters) {
    struct Case {
        EditBoxInputMode mode;
        // Numeric drops the point and the minus too, and Decimal keeps just the first point, so
        // "1.2.5x" gives "1.25". In the last case the cut-off sequence becomes U+FFFD, which is no
        // digit, so "12" is left. Its literal is split in two so that the 2 is not read as part of
        // the hex escape.
        std::string typed, expected;
    } cases[] = {
        {EditBoxInputMode::Any, "a\nb", "a\nb"},
        {EditBoxInputMode::SingleLine, "a\nb\r", "ab"},
        {EditBoxInputMode::EmailAddress, "x@y.cn\n", "x@y.cn"},
        {EditBoxInputMode::Numeric, "1a2.3-", "123"},
        {EditBoxInputMode::Decimal, "1.2.5x", "1.25"},
        {EditBoxInputMode::PhoneNumber, "+86 (10) 5-x", "+86 (10) 5-"},
        // Ill-formed parts are typed as U+FFFD, as a label shows them.
        {EditBoxInputMode::SingleLine, std::string("ok\xff\xc3", 4), "ok\uFFFD\uFFFD"},
        {EditBoxInputMode::Numeric, std::string("1\xE4\xB8" "2", 4), "12"},
    };
    box->beginEditing();
    for (const Case& c : cases) {
        box->setText("");
        box->setInputMode(c.mode);
        EditBox::typeText(c.typed);
        EXPECT_EQ(box->getText(), c.expected) << static_cast<int>(c.mode);
    }
}

TEST_F(EditBoxTest, TouchPriorityDecidesAgainstALaterOverlay) {
    // A message box added later at -128 swallows before the box.
    auto* overlay = Page::make();
    page->addChild(overlay);
    TestHost::tapNode(box);
    EXPECT_EQ(EditBox::activeBox(), nullptr);
    EXPECT_EQ(overlay->touches, 1);
    EXPECT_EQ(box->getTouchPriority(), EditBox::kDefaultTouchPriority);
    // The lower number is asked first, so -129 puts the box ahead of the overlay, whose count
    // stays at 1.
    box->setTouchPriority(-129);
    TestHost::tapNode(box);
    EXPECT_EQ(EditBox::activeBox(), box);
    EXPECT_EQ(overlay->touches, 1);
}

TEST_F(EditBoxTest, ClosingTheBoxWhileEditingIsSafe) {
    spy.removeOnReturn = true;
    TestHost::tapNode(box);
    EditBox::typeText("bye");
    EXPECT_TRUE(EditBox::pressReturn());
    EXPECT_TRUE(page->getChildren().empty());
    EXPECT_EQ(EditBox::activeBox(), nullptr);
    // The removed box may be deleted by now, so what follows works on a new one.
    TestHost::advanceFrames(1);

    // Leaving the stage closes editing quietly.
    Spy spyB("b");
    EditBox* b = addBox(Point(480, 200), &spyB);
    TestHost::tapNode(b);
    g_events.clear();
    b->removeFromParent();
    EXPECT_EQ(EditBox::activeBox(), nullptr);
    // A return and hideKeyboard both report "ended" and "hidden"; leaving the stage tells the
    // delegate nothing.
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(EditBox::typeText("x"), 0u);
    EXPECT_FALSE(EditBox::deleteBackward());
}
