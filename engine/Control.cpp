/*
 * Turns touches into control events and control state into a button's appearance. The touch
 * callbacks keep the pushed and highlighted flags and pass event bits to
 * sendActionsForControlEvents, which runs the target and action pairs listed under those bits. The
 * state setters end in needsLayout; the button's version asks getState which title, colour and
 * background to show, then sizes itself and centres its children. A state with no entry of its own
 * uses the Normal one.
 */
#include "Control.h"
#include "Sprite.h"
#include <algorithm>

namespace eng {

// ---- Control

Control* Control::create() { return createNode<Control>(); }

Control::Control() {
    m_touchPriority = kDefaultPriority;
    m_swallows = true;
    // Placed by its anchor, like an ordinary node.
    m_anchor = Point(0.5f, 0.5f);
    m_ignoreAnchor = false;
}

Control::~Control() = default;

// The content size starts empty, so the hit test covers no area until a size is set.
bool Control::init() {
    setContentSize(Size());
    setTouchEnabled(true);
    return true;
}

// Disabling during a touch leaves m_pushed set; the next onTouchMoved takes the highlight off and
// sends no drag event.
void Control::setEnabled(bool on) {
    m_enabled = on;
    needsLayout();
}

void Control::setSelected(bool on) {
    m_selected = on;
    needsLayout();
}

void Control::setHighlighted(bool on) {
    m_highlighted = on;
    needsLayout();
}

// The order of the tests is the precedence: a selected control that is being pressed reports
// Highlighted, and a disabled one reports Disabled whatever its other flags say.
ControlState Control::getState() const {
    if (!m_enabled) return ControlState::Disabled;
    if (m_highlighted) return ControlState::Highlighted;
    if (m_selected) return ControlState::Selected;
    return ControlState::Normal;
}

void Control::setHandlerPriority(int priority) {
    m_touchPriority = priority;
    if (TouchDispatcher::shared().isRegistered(this)) TouchDispatcher::shared().setPriority(priority, this);
}

// `events` is a mask and the pair is stored once under each set bit: mask 5 adds it to lists 0 and
// 2. Adding the same pair again changes nothing, so it runs once per event. Bits from kCount up
// are ignored.
void Control::addTargetWithActionForControlEvents(Ref* target, SEL_ControlHandler action, unsigned int events) {
    if (!target || !action) return;
    for (unsigned int i = 0; i < ControlEvent::kCount; ++i) {
        if (!(events & (1u << i))) continue;
        auto& list = m_invocations[i];
        bool present = std::any_of(list.begin(), list.end(),
                                   [&](const Invocation& v) { return v.target == target && v.action == action; });
        if (!present) list.push_back({target, action});
    }
}

// A null action matches every action of the target under the given events.
void Control::removeTargetWithActionForControlEvents(Ref* target, SEL_ControlHandler action, unsigned int events) {
    for (unsigned int i = 0; i < ControlEvent::kCount; ++i) {
        if (!(events & (1u << i))) continue;
        auto& list = m_invocations[i];
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const Invocation& v) {
                                      return v.target == target && (!action || v.action == action);
                                  }),
                   list.end());
    }
}

// Expects exactly one bit: a combined mask such as 3 equals no single bit and gives 0.
size_t Control::actionCount(unsigned int event) const {
    for (unsigned int i = 0; i < ControlEvent::kCount; ++i)
        if (event == (1u << i)) return m_invocations[i].size();
    return 0;
}

void Control::sendActionsForControlEvents(unsigned int events) {
    // An action may remove the control, or other actions: work from a copy, keep the control.
    RefGuard keepSelf(this);
    for (unsigned int i = 0; i < ControlEvent::kCount; ++i) {
        // The action receives the one bit it runs for, even when the caller passed several.
        unsigned int ev = 1u << i;
        if (!(events & ev)) continue;
        // Actions added during the round wait for the next send, because the loop walks the copy.
        std::vector<Invocation> list = m_invocations[i];
        for (const Invocation& v : list) {
            // Skip an action removed by an earlier one in this round.
            const auto& now = m_invocations[i];
            if (std::none_of(now.begin(), now.end(),
                             [&](const Invocation& o) { return o.target == v.target && o.action == v.action; }))
                continue;
            // The action may drop the last other reference to its own target, so the target is
            // held until the call returns.
            RefGuard keepTarget(v.target);
            (v.target->*v.action)(this, ev);
        }
    }
}

// The point is brought into the control's own space, where its box runs from 0,0 to the content
// size whatever its position or anchor.
bool Control::containsWorldPoint(const Point& world) const {
    Point local = convertToNodeSpace(world);
    return Rect(0, 0, m_contentSize.width, m_contentSize.height).containsPoint(local);
}

bool Control::isTouchInside(Touch* touch) const { return touch && containsWorldPoint(touch->getLocation()); }

// The flags are set before TouchDown goes out, so actions already see the highlighted state. No
// member is read after the send, since an action may have removed the control.
bool Control::onTouchBegan(Touch* touch, Event*) {
    if (!isTouchInside(touch) || !m_enabled || !m_visible || !hasVisibleParents()) return false;
    m_pushed = true;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEvent::TouchDown);
    return true;
}

void Control::onTouchMoved(Touch* touch, Event*) {
    if (!m_enabled || !m_pushed || m_selected) {
        if (m_highlighted) setHighlighted(false);
        return;
    }
    // m_highlighted remembers whether the last position was inside. A finger that slides out,
    // moves on outside, returns and moves again gives TouchDragExit, TouchDragOutside,
    // TouchDragEnter, TouchDragInside.
    bool inside = isTouchInside(touch);
    if (inside && !m_highlighted) {
        setHighlighted(true);
        sendActionsForControlEvents(ControlEvent::TouchDragEnter);
    } else if (inside) {
        sendActionsForControlEvents(ControlEvent::TouchDragInside);
    } else if (m_highlighted) {
        setHighlighted(false);
        sendActionsForControlEvents(ControlEvent::TouchDragExit);
    } else {
        sendActionsForControlEvents(ControlEvent::TouchDragOutside);
    }
}

void Control::onTouchEnded(Touch* touch, Event*) {
    m_pushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(isTouchInside(touch) ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Control::onTouchCancelled(Touch*, Event*) {
    m_pushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvent::TouchCancel);
}

// Unlike onTouchCancelled, this sends no event; it only resets the flags.
void Control::onExit() {
    // The touch goes with the handler; nothing will end it.
    if (m_pushed) {
        m_pushed = false;
        setHighlighted(false);
    }
    Layer::onExit();
}

void Control::setOpacity(unsigned char o) {
    m_opacity = o;
    for (Node* c : m_children) setOpacityOf(c, o);
}

// Reaches the children present now. On a button, the next needsLayout gives the title its state
// colour again.
void Control::setColor(const Color3B& c) {
    m_color = c;
    for (Node* n : m_children) setColorOf(n, c);
}

// ---- ControlButton

ControlButton* ControlButton::create() { return createNode<ControlButton>(); }

// The label's text and colour are stored as the Normal entries before setTitleLabel, whose layout
// writes the stored values back to the label. Without them the label would be given an empty title
// and the default colour.
ControlButton* ControlButton::create(Node* titleLabel, Node* background) {
    ControlButton* b = create();
    if (auto* l = dynamic_cast<LabelProtocol*>(titleLabel)) b->m_titles[key(ControlState::Normal)] = l->getString();
    if (auto* p = dynamic_cast<RGBAProtocol*>(titleLabel)) b->m_titleColors[key(ControlState::Normal)] = p->getColor();
    b->setTitleLabel(titleLabel);
    b->setBackgroundForState(background, ControlState::Normal);
    return b;
}

ControlButton* ControlButton::create(const std::string& title, Node* titleLabel, Node* background) {
    ControlButton* b = create(titleLabel, background);
    b->setTitleForState(title, ControlState::Normal);
    return b;
}

ControlButton* ControlButton::create(Node* background) { return create(nullptr, background); }

// The map holds one reference per state, so a node used for two states is released twice.
ControlButton::~ControlButton() {
    for (auto& kv : m_backgrounds) kv.second->release();
}

void ControlButton::setTitleForState(const std::string& title, ControlState state) {
    m_titles[key(state)] = title;
    needsLayout();
}

std::string ControlButton::getTitleForState(ControlState state) const {
    auto it = m_titles.find(key(state));
    if (it == m_titles.end()) it = m_titles.find(key(ControlState::Normal));
    return it == m_titles.end() ? std::string() : it->second;
}

void ControlButton::setTitleColorForState(const Color3B& c, ControlState state) {
    m_titleColors[key(state)] = c;
    needsLayout();
}

Color3B ControlButton::getTitleColorForState(ControlState state) const {
    auto it = m_titleColors.find(key(state));
    if (it == m_titleColors.end()) it = m_titleColors.find(key(ControlState::Normal));
    return it == m_titleColors.end() ? Color3B() : it->second;
}

bool ControlButton::isUsedBackground(Node* n) const {
    for (auto& kv : m_backgrounds)
        if (kv.second == n) return true;
    return false;
}

// Null clears the state's entry, after which the state shows the Normal background.
void ControlButton::setBackgroundForState(Node* background, ControlState state) {
    auto it = m_backgrounds.find(key(state));
    Node* old = it == m_backgrounds.end() ? nullptr : it->second;
    if (old == background) return;
    if (old) {
        // The entry goes first so that isUsedBackground sees only the other states: a node shared
        // by Normal and Highlighted stays a child when just one of them changes. The release comes
        // last because removeChild still needs the node.
        m_backgrounds.erase(it);
        if (!isUsedBackground(old)) removeChild(old, true);
        old->release();
    }
    if (background) {
        background->retain();
        m_backgrounds[key(state)] = background;
        // A node already serving another state is a child by now and must not be added twice.
        // Order -1 puts it behind the title, which is added at 1.
        if (background->getParent() != this) addChild(background, -1);
    }
    needsLayout();
}

Node* ControlButton::getBackgroundForState(ControlState state) const {
    auto it = m_backgrounds.find(key(state));
    if (it == m_backgrounds.end()) it = m_backgrounds.find(key(ControlState::Normal));
    return it == m_backgrounds.end() ? nullptr : it->second;
}

void ControlButton::setTitleLabel(Node* label) {
    if (label == m_titleLabel) return;
    logAssert(!label || dynamic_cast<LabelProtocol*>(label) != nullptr, "control button title is not a text node");
    if (m_titleLabel) removeChild(m_titleLabel, true);
    m_titleLabel = nullptr;
    if (label) {
        addChild(label, 1);
        // The label is remembered only if addChild really attached it, so later layouts work on an
        // actual child.
        if (label->getParent() == this) m_titleLabel = label;
    }
    needsLayout();
}

void ControlButton::setPreferredSize(const Size& s) {
    m_preferredSize = s;
    needsLayout();
}

void ControlButton::needsLayout() {
    ControlState state = getState();
    Node* bg = getBackgroundForState(state);
    // Compares nodes, not states, so a background shared by several states gets the same answer at
    // each of its entries.
    for (auto& kv : m_backgrounds) kv.second->setVisible(kv.second == bg);

    // The text is set before the size is worked out below, because the title's content size is
    // part of it.
    if (auto* l = dynamic_cast<LabelProtocol*>(m_titleLabel)) {
        std::string title = getTitleForState(state);
        if (l->getString() != title) l->setString(title);
    }
    if (auto* p = dynamic_cast<RGBAProtocol*>(m_titleLabel)) p->setColor(getTitleColorForState(state));

    Size size = m_preferredSize;
    // Both preferred sides must be positive, or neither counts. With 120x0 preferred, a 100x40
    // background and a 130x20 title, the button becomes 130x40 and its children are centred at
    // 65,20.
    if (size.width <= 0 || size.height <= 0) {
        size = Size();
        if (bg) size = bg->getContentSize();
        if (m_titleLabel) {
            const Size& t = m_titleLabel->getContentSize();
            size = Size(std::max(size.width, t.width), std::max(size.height, t.height));
        }
    } else {
        // Stretchable backgrounds take the preferred size; a plain sprite keeps its own.
        for (auto& kv : m_backgrounds)
            if (!dynamic_cast<Sprite*>(kv.second)) kv.second->setContentSize(size);
    }
    setContentSize(size);
    Point centre(size.width / 2, size.height / 2);
    for (auto& kv : m_backgrounds) {
        kv.second->setAnchorPoint(Point(0.5f, 0.5f));
        kv.second->setPosition(centre);
    }
    if (m_titleLabel) {
        m_titleLabel->setAnchorPoint(Point(0.5f, 0.5f));
        m_titleLabel->setPosition(centre);
    }
}

} // namespace eng
