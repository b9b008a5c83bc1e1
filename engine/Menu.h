#pragma once
// A menu holds menu items as its children and takes touches for them: one swallowing handler
// at -128, so a screen's own menus are asked before the screen. It also runs the long press:
// an item marked as a long-press button reports a 2 s hold to its callback instead of
// tapping, and a repeating one reports every 0.2 s while held.
#include "Layer.h"
#include "MenuItem.h"
#include <initializer_list>

namespace eng {

constexpr int kMenuHandlerPriority = -128;

class Menu : public Layer, public RGBAValues {
public:
    enum State { Waiting, Tracking };
    // Ticks of the long-press ticker: a long press fires on tick 10, a repeat stops at 40.
    static constexpr float kLongPressTick = 0.2f;
    static constexpr int kLongPressFireTick = 10;
    static constexpr int kRepeatLastTick = 40;

    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithItem(MenuItem* item);
    static Menu* createWithArray(Array* items);
    Menu();
    ~Menu() override;
    bool init() override;

    void setEnabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }
    State getState() const { return m_state; }
    MenuItem* getSelectedItem() const { return m_selectedItem; }
    // Changes the handler's priority, also while registered.
    void setHandlerPriority(int priority);
    int getHandlerPriority() const { return m_touchPriority; }

    // The topmost visible, enabled item whose box contains the window point, or null.
    MenuItem* itemForTouch(const Point& world) const;
    std::vector<MenuItem*> items() const;

    // Stack the items around the menu's origin, in child order (first at the top / left).
    void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }
    void alignItemsHorizontallyWithPadding(float padding);

    // Long-press state, copied from the pressed item.
    bool isLongPressPressed() const { return m_pressed; }
    int getLongPressTickCount() const { return m_tickCount; }
    MenuItem_MyCallBack* getMyCallback() const { return m_myCallback; }
    int getButtonNum() const { return m_buttonNum; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    void onExit() override;

    // Opacity and colour go to every item that has them.
    void setOpacity(unsigned char o) override;
    void setColor(const Color3B& c) override;

    void longPressTick(float dt);

private:
    static constexpr float kDefaultPadding = 5.0f;
    void setSelectedItem(MenuItem* item);
    MenuItem* liveSelectedItem() const;
    void stopLongPress();
    bool isLongPressItem(const MenuItem* item) const;
    void callLongPress();
    void callDeltHelpbox();

    State m_state = Waiting;
    bool m_enabled = true;
    MenuItem* m_selectedItem = nullptr;  // retained while selected

    bool m_pressed = false;
    int m_tickCount = 0;
    MenuItem_MyCallBack* m_myCallback = nullptr;
    int m_buttonNum = 0;
    // Which kind of long press the ticker runs; taken from the item when it was pressed.
    bool m_tickLong = false;
    bool m_tickRepeat = false;
};

} // namespace eng
