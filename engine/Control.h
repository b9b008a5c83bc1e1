#pragma once
// Controls: nodes that take touches themselves and report what the finger did as control
// events to (target, action) pairs. A control is placed by its anchor like an ordinary node
// and is as big as its content, not the window.
#include "Layer.h"
#include "TestHost.h"
#include <map>
#include <string>
#include <vector>

namespace eng {

namespace ControlEvent {
enum : unsigned int {
    TouchDown = 1u << 0,         // a touch went down inside the control
    TouchDragInside = 1u << 1,   // a drag moved within the control
    TouchDragOutside = 1u << 2,  // a drag moved outside the control
    TouchDragEnter = 1u << 3,    // a drag came back into the control
    TouchDragExit = 1u << 4,     // a drag left the control
    TouchUpInside = 1u << 5,     // the finger lifted inside the control
    TouchUpOutside = 1u << 6,    // the finger lifted outside the control
    TouchCancel = 1u << 7,       // the system took the touch away
    ValueChanged = 1u << 8,      // a value control changed its value
};
constexpr unsigned int kCount = 9;
constexpr unsigned int AllEvents = (1u << kCount) - 1;
}  // namespace ControlEvent

enum class ControlState : unsigned int {
    Normal = 1u << 0,
    Highlighted = 1u << 1,
    Disabled = 1u << 2,
    Selected = 1u << 3,
};

class Control : public Layer, public RGBAValues {
public:
    static constexpr int kDefaultPriority = -128;

    static Control* create();
    Control();
    ~Control() override;
    bool init() override;

    virtual void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    virtual void setSelected(bool on);
    bool isSelected() const { return m_selected; }
    virtual void setHighlighted(bool on);
    bool isHighlighted() const { return m_highlighted; }
    // Disabled, else highlighted, else selected, else normal.
    ControlState getState() const;

    // Changes the handler's priority, also while registered.
    void setHandlerPriority(int priority);
    int getHandlerPriority() const { return m_touchPriority; }

    // The action is called with this control and the single event that fired. The target is
    // not retained, except for the duration of a call.
    void addTargetWithActionForControlEvents(Ref* target, SEL_ControlHandler action, unsigned int events);
    // A null action removes every action of the target for those events.
    void removeTargetWithActionForControlEvents(Ref* target, SEL_ControlHandler action, unsigned int events);
    // Calls the actions of each event in the mask, in the order of the event bits.
    void sendActionsForControlEvents(unsigned int events);
    size_t actionCount(unsigned int event) const;

    // Whether the touch lies in the control's content box, however it is transformed.
    bool isTouchInside(Touch* touch) const;
    bool containsWorldPoint(const Point& world) const;
    Point getTouchLocation(Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }
    // True when this control and every ancestor are visible.
    bool hasVisibleParents() const { return !hasInvisibleAncestor(); }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void onExit() override;

    // Opacity and colour go to every child that has them.
    void setOpacity(unsigned char o) override;
    void setColor(const Color3B& c) override;

    // Brings the look in line with the state.
    virtual void needsLayout() {}

protected:
    struct Invocation {
        Ref* target;
        SEL_ControlHandler action;
    };
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_pushed = false;
    std::vector<Invocation> m_invocations[ControlEvent::kCount];
};

// A push button: a background node and a title per state, a preferred size, and the usual
// touch events (highlighted while the finger is down inside).
class ControlButton : public Control {
public:
    static ControlButton* create();
    // The title node must implement LabelProtocol; either may be null.
    static ControlButton* create(Node* titleLabel, Node* background);
    static ControlButton* create(const std::string& title, Node* titleLabel, Node* background);
    static ControlButton* create(Node* background);
    ~ControlButton() override;

    void setTitleForState(const std::string& title, ControlState state);
    // The state's title, or the normal one when the state has none.
    std::string getTitleForState(ControlState state) const;
    void setTitleColorForState(const Color3B& c, ControlState state);
    Color3B getTitleColorForState(ControlState state) const;
    // Any node, usually a sprite or a nine-slice node; the normal one stands in for others.
    void setBackgroundForState(Node* background, ControlState state);
    Node* getBackgroundForState(ControlState state) const;
    // The title node showing the current title and colour.
    void setTitleLabel(Node* label);
    Node* getTitleLabel() const { return m_titleLabel; }

    std::string getCurrentTitle() const { return getTitleForState(getState()); }
    Color3B getCurrentTitleColor() const { return getTitleColorForState(getState()); }
    Node* getCurrentBackground() const { return getBackgroundForState(getState()); }

    // A zero size means "as big as the background".
    void setPreferredSize(const Size& s);
    const Size& getPreferredSize() const { return m_preferredSize; }
    void setZoomOnTouchDown(bool on) { m_zoomOnTouchDown = on; }
    bool getZoomOnTouchDown() const { return m_zoomOnTouchDown; }

    void needsLayout() override;

private:
    static unsigned int key(ControlState s) { return static_cast<unsigned int>(s); }
    bool isUsedBackground(Node* n) const;

    std::map<unsigned int, std::string> m_titles;
    std::map<unsigned int, Color3B> m_titleColors;
    std::map<unsigned int, Node*> m_backgrounds;  // retained
    Node* m_titleLabel = nullptr;
    Size m_preferredSize;
    bool m_zoomOnTouchDown = true;
};

} // namespace eng
