/*
 * Holds the text of an input field and decides which typed characters get into it. g_active names
 * the one box being edited: beginEditing and finishEditing move it, and the static keyboard
 * functions act on whichever box it points to. Typed text passes filterTyped, then the length
 * limit, and only then reaches m_text and the delegate. Delegate callbacks may release the box or
 * change its state, so the editing functions hold a RefGuard and update their state before calling
 * out.
 */
#include "EditBox.h"
#include "Utf8.h"

namespace eng {

namespace {

// Not retained; the destructor and onExit clear it so that it doesn't outlast its box.
EditBox* g_active = nullptr;

bool isDigit(const std::string& ch) { return ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9'; }

}  // namespace

size_t EditBox::utf8Length(const std::string& s) { return eng::utf8Length(s); }

std::string EditBox::utf8Prefix(const std::string& s, size_t n) { return s.substr(0, utf8PrefixBytes(s, n)); }

EditBox* EditBox::create(const Size& size, Node* background) {
    auto* b = new EditBox();
    if (!b->initWithSizeAndBackground(size, background)) {
        delete b;
        return nullptr;
    }
    b->autorelease();
    return b;
}

EditBox::EditBox() { m_anchor = Point(0.5f, 0.5f); }

EditBox::~EditBox() {
    TouchDispatcher::shared().removeDelegate(this);
    if (g_active == this) g_active = nullptr;
}

bool EditBox::initWithSizeAndBackground(const Size& size, Node* background) {
    if (background) {
        m_background = background;
        addChild(background, -1);
    }
    setContentSize(size);
    return true;
}

void EditBox::setContentSize(const Size& s) {
    Node::setContentSize(s);
    if (!m_background) return;
    m_background->setContentSize(s);
    Point pos;
    // Placing the background at its own anchor offset puts its lower-left corner on the box's
    // origin: sized 200×40 with anchor (0.5, 0.5), it goes to (100, 20). The size must be set
    // first, as the offset depends on it.
    if (!m_background->isIgnoreAnchorPointForPosition()) pos = m_background->getAnchorPointInPoints();
    m_background->setPosition(pos);
}

void EditBox::setText(const std::string& utf8) { m_text = utf8; }

std::string EditBox::displayedText() const {
    if (m_text.empty()) return m_placeholder;
    if (!isPasswordInput()) return m_text;
    std::string out;
    // Counts characters, not bytes, so "a你" shows two bullets although it takes four bytes.
    for (size_t i = utf8Length(m_text); i > 0; --i) out += kPasswordBullet;
    return out;
}

// An unset size becomes two thirds of the height: a box 30 high gets 20.
float EditBox::effectiveFontSize() const { return m_fontSize > 0 ? m_fontSize : m_contentSize.height * 2 / 3; }

void EditBox::setTouchPriority(int p) {
    m_touchPriority = p;
    // Off stage there is no registration to change; onEnter registers with the stored value.
    if (m_running) TouchDispatcher::shared().setPriority(p, this);
}

void EditBox::setEnabled(bool on) {
    m_enabled = on;
    if (!on && isEditing()) endEditing();
}

EditBox* EditBox::activeBox() { return g_active; }

void EditBox::beginEditing() {
    if (isEditing() || !m_enabled) return;
    RefGuard keep(this);
    if (EditBox* old = g_active) {
        RefGuard keepOld(old);
        // Passing false tells the old delegate that editing ended but not that the keyboard hid,
        // because it stays up for this box.
        old->finishEditing(false);
    }
    g_active = this;
    if (m_delegate) m_delegate->editBoxEditingDidBegin(this);
}

void EditBox::endEditing() { finishEditing(true); }

void EditBox::finishEditing(bool hideKeyboard) {
    if (g_active != this) return;
    RefGuard keep(this);
    // Cleared before the callbacks, so isEditing() is already false in them and a nested
    // endEditing() returns at the check above.
    g_active = nullptr;
    if (m_delegate) m_delegate->editBoxEditingDidEnd(this);
    // The delegate is read again here because the first callback may have replaced or cleared it.
    if (hideKeyboard && m_delegate) m_delegate->editBoxKeyboardDidHide(this);
}

std::string EditBox::filterTyped(const std::string& utf8) const {
    std::string out;
    // Starts from the stored text, so a decimal box allows one point across separate calls: with
    // "1" stored, typing "2.3.4" yields "2.34", and typing ".5" after that adds only "5".
    bool hasPoint = m_text.find('.') != std::string::npos;
    for (size_t i = 0; i < utf8.size();) {
        // An ill-formed part is stored as U+FFFD, as every other reader shows it.
        Utf8Step st = utf8StepAt(utf8, i);
        std::string ch = st.wellFormed ? utf8.substr(i, st.bytes) : utf8Encode(kReplacementCharacter);
        i += st.bytes;
        bool keep = true;
        if ((ch == "\n" || ch == "\r") && m_inputMode != EditBoxInputMode::Any) keep = false;
        switch (m_inputMode) {
        case EditBoxInputMode::Numeric:
            // The digit and phone modes overwrite keep, and their own sets also exclude line
            // breaks.
            keep = isDigit(ch);
            break;
        case EditBoxInputMode::Decimal:
            keep = isDigit(ch) || (ch == "." && !hasPoint);
            if (ch == "." && keep) hasPoint = true;
            break;
        case EditBoxInputMode::PhoneNumber:
            keep = isDigit(ch) || (ch.size() == 1 && std::string("+*#-() ").find(ch[0]) != std::string::npos);
            break;
        default:
            break;
        }
        if (keep) out += ch;
    }
    return out;
}

size_t EditBox::typeText(const std::string& utf8) {
    EditBox* b = g_active;
    if (!b) return 0;
    RefGuard keep(b);
    std::string add = b->filterTyped(utf8);
    size_t n = utf8Length(add);
    if (b->m_maxLength > 0) {
        size_t have = utf8Length(b->m_text);
        // With a limit of 5 and "abc" stored, room is 2, so typing "defg" adds "de". Text set by
        // code may already exceed the limit; room is then 0, which also keeps the unsigned
        // subtraction from wrapping.
        size_t room = have >= static_cast<size_t>(b->m_maxLength) ? 0 : b->m_maxLength - have;
        if (n > room) {
            add = utf8Prefix(add, room);
            n = room;
        }
    }
    if (n == 0) return 0;
    b->m_text += add;
    std::string text = b->m_text;  // the delegate may set the text while it reads this
    if (b->m_delegate) b->m_delegate->editBoxTextChanged(b, text);
    return n;
}

bool EditBox::deleteBackward() {
    EditBox* b = g_active;
    if (!b || b->m_text.empty()) return false;
    RefGuard keep(b);
    const std::string& s = b->m_text;
    size_t last = 0;
    // Steps forward by whole characters to find where the last one starts. For "a你", last ends at
    // 1 and the erase removes all three bytes of "你".
    for (size_t i = 0; i < s.size(); i += utf8StepAt(s, i).bytes) last = i;
    b->m_text.erase(last);
    std::string text = b->m_text;
    if (b->m_delegate) b->m_delegate->editBoxTextChanged(b, text);
    return true;
}

bool EditBox::pressReturn() {
    EditBox* b = g_active;
    if (!b) return false;
    RefGuard keep(b);
    if (b->m_delegate) b->m_delegate->editBoxReturn(b);
    // Does nothing if the return callback already ended editing or opened another box, so the new
    // box stays active.
    b->finishEditing(true);
    return true;
}

bool EditBox::hideKeyboard() {
    EditBox* b = g_active;
    if (!b) return false;
    b->finishEditing(true);
    return true;
}

bool EditBox::hit(const Point& world) const { return worldBoundingBox().containsPoint(world); }

bool EditBox::onTouchBegan(Touch* touch, Event*) {
    return m_enabled && m_running && isVisibleInTree() && hit(touch->getLocation());
}

void EditBox::onTouchEnded(Touch* touch, Event*) {
    // Opens when the finger is lifted on the box, as a button would.
    if (m_enabled && m_running && isVisibleInTree() && hit(touch->getLocation())) beginEditing();
}

void EditBox::onEnter() {
    // Registered before any child enters, like a layer.
    TouchDispatcher::shared().addTargetedDelegate(this, m_touchPriority, true);
    Node::onEnter();
}

void EditBox::onExit() {
    TouchDispatcher::shared().removeDelegate(this);
    if (g_active == this) g_active = nullptr;
    Node::onExit();
}

} // namespace eng
