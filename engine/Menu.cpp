/*
 * Turns a touch on the menu into selecting, long-pressing or activating one of its items.
 * onTouchBegan picks the item and moves m_state to Tracking; the later touch handlers act only in
 * that state, and a release, a cancel or onExit brings it back to Waiting. For long-press items a
 * scheduled tick runs beside the touch and calls m_myCallback, and m_tickCount then tells the
 * other handlers whether the press has fired. The rest builds menus, lays items out in a line and
 * passes opacity and colour to the children.
 */
#include "Menu.h"
#include "Director.h"

namespace eng {

Menu* Menu::create() { return createNode<Menu>(); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    Menu* m = create();
    for (MenuItem* i : items) m->addChild(i);
    return m;
}

Menu* Menu::createWithItem(MenuItem* item) { return create({item}); }

Menu* Menu::createWithArray(Array* items) {
    Menu* m = create();
    // A null array gives an empty menu, and entries that are not menu items are skipped.
    if (items)
        for (Ref* r : *items)
            if (auto* i = dynamic_cast<MenuItem*>(r)) m->addChild(i);
    return m;
}

Menu::Menu() {
    m_touchPriority = kMenuHandlerPriority;
    m_swallows = true;
}

Menu::~Menu() {
    if (m_selectedItem) m_selectedItem->release();
}

bool Menu::init() {
    if (!Layer::init()) return false;
    // The origin sits at the window centre, as code-made menus expect.
    Size win = Director::shared()->getWinSize();
    setPosition(Point(win.width / 2, win.height / 2));
    setTouchEnabled(true);
    return true;
}

void Menu::setHandlerPriority(int priority) {
    m_touchPriority = priority;
    if (TouchDispatcher::shared().isRegistered(this)) TouchDispatcher::shared().setPriority(priority, this);
}

std::vector<MenuItem*> Menu::items() const {
    std::vector<MenuItem*> out;
    for (Node* c : m_children)
        if (auto* i = dynamic_cast<MenuItem*>(c)) out.push_back(i);
    return out;
}

// Hidden and disabled items are passed over, so a touch on one can reach an item drawn beneath it.
MenuItem* Menu::itemForTouch(const Point& world) const {
    // Children are kept in drawing order, so the topmost comes last.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(world)) return item;
    }
    return nullptr;
}

void Menu::setSelectedItem(MenuItem* item) {
    if (item == m_selectedItem) return;
    // The menu holds one reference on the selected item, given back here on a change or in the
    // destructor.
    if (item) item->retain();
    if (m_selectedItem) m_selectedItem->release();
    m_selectedItem = item;
}

MenuItem* Menu::liveSelectedItem() const {
    // An item taken out of the menu while pressed no longer counts.
    return m_selectedItem && m_selectedItem->getParent() == this ? m_selectedItem : nullptr;
}

bool Menu::isLongPressItem(const MenuItem* item) const {
    return item && (item->getIsLongEnterButton() || item->getIsLongEnterProgressButton());
}

// Leaves m_myCallback set, because onTouchMoved and onTouchEnded call callDeltHelpbox() after
// this.
void Menu::stopLongPress() {
    m_pressed = false;
    m_tickCount = 0;
    unschedule(ENG_SCHEDULE(Menu::longPressTick));
}

void Menu::callLongPress() {
    if (!m_myCallback) return;
    // If the callback object is also a Ref, the guard holds it until the call returns.
    RefGuard keep(dynamic_cast<Ref*>(m_myCallback));
    m_myCallback->MenuItem_CallBack(m_buttonNum);
}

void Menu::callDeltHelpbox() {
    if (!m_myCallback) return;
    RefGuard keep(dynamic_cast<Ref*>(m_myCallback));
    m_myCallback->MenuItem_CallBackDeltHelpbox();
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // A touch that begins while another is tracked is refused, so the menu follows one at a time.
    if (m_state != Waiting || !m_visible || !m_enabled || hasInvisibleAncestor()) return false;
    MenuItem* item = itemForTouch(touch->getLocation());
    if (!item) return false;
    if (isLongPressItem(item)) {
        m_myCallback = item->getMyCallback();
        m_buttonNum = item->getButtonNum();
        m_tickLong = item->getIsLongEnterButton();
        m_tickRepeat = item->getIsLongEnterProgressButton();
        m_pressed = true;
        m_tickCount = 0;
        // A fresh ticker, so each press counts its 0.2 s from the touch.
        unschedule(ENG_SCHEDULE(Menu::longPressTick));
        schedule(ENG_SCHEDULE(Menu::longPressTick), kLongPressTick);
    }
    m_state = Tracking;
    setSelectedItem(item);
    item->selected();
    return true;
}

void Menu::longPressTick(float) {
    if (!m_pressed) return;
    ++m_tickCount;
    // At 0.2 s a tick, tick 10 comes after about 2 s. The ticker stops there, so m_tickCount stays
    // at 10, which the touch handlers read as "already fired".
    if (m_tickLong && m_tickCount == kLongPressFireTick) {
        unschedule(ENG_SCHEDULE(Menu::longPressTick));
        callLongPress();
    }
    if (m_tickRepeat) {
        // Ticks 1 to 40 each call back, so a held repeat button reports for about 8 s; the 40th
        // call still happens after the ticker is removed.
        if (m_tickCount >= kRepeatLastTick) unschedule(ENG_SCHEDULE(Menu::longPressTick));
        callLongPress();
    }
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (m_state != Tracking) return;
    MenuItem* prev = liveSelectedItem();
    MenuItem* cur = itemForTouch(touch->getLocation());
    // Nothing changes while the touch stays on one item. Sliding off onto empty space gives a null
    // cur, which deselects but keeps tracking, so sliding onto another item selects that one.
    if (cur == prev) return;
    RefGuard keepPrev(prev);
    RefGuard keepCur(cur);
    if (m_pressed && m_tickCount != kLongPressFireTick) stopLongPress();
    if (prev && prev->getIsLongEnterButton() && m_myCallback) {
        callDeltHelpbox();
        // The callback may have taken the menu off the stage, which ends the tracking.
        if (m_state != Tracking) return;
    }
    if (prev) prev->unselected();
    // The callback above may have removed cur from the menu, so its parent is checked again before
    // it is selected.
    setSelectedItem(cur && cur->getParent() == this ? cur : nullptr);
    if (m_selectedItem) m_selectedItem->selected();
}

void Menu::onTouchEnded(Touch*, Event*) {
    if (m_state != Tracking) return;
    MenuItem* item = liveSelectedItem();
    if (!item) {
        setSelectedItem(nullptr);
        m_state = Waiting;
        return;
    }
    // setSelectedItem(nullptr) drops the menu's own reference, so this guard keeps the item alive
    // through the calls below.
    RefGuard keep(item);
    setSelectedItem(nullptr);
    if (isLongPressItem(item) && m_pressed && m_tickCount == kLongPressFireTick) {
        // The long press already fired: the release only closes what it opened, no tap.
        stopLongPress();
        item->unselected();
        m_state = Waiting;
        if (m_myCallback && item->getIsLongEnterButton()) callDeltHelpbox();
        return;
    }
    if (isLongPressItem(item) && m_pressed) stopLongPress();
    item->unselected();
    item->activate();
    m_state = Waiting;
}

void Menu::onTouchCancelled(Touch*, Event*) {
    if (m_state != Tracking) return;
    MenuItem* item = liveSelectedItem();
    if (isLongPressItem(item) && m_pressed && m_tickCount != kLongPressFireTick) stopLongPress();
    if (item) item->unselected();
    setSelectedItem(nullptr);
    m_state = Waiting;
}

void Menu::onExit() {
    // Leaving the stage drops the touch (no ended or cancelled will come).
    if (m_state == Tracking) {
        if (m_selectedItem) m_selectedItem->unselected();
        setSelectedItem(nullptr);
        m_state = Waiting;
    }
    if (m_pressed) stopLongPress();
    Layer::onExit();
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    std::vector<MenuItem*> list = items();
    // Starting at minus one padding leaves gaps only between items. Heights 40 and 20 with padding
    // 5 give 65, so y starts at 32.5; with middle anchors the items land at 12.5 and -22.5.
    float height = -padding;
    for (MenuItem* i : list) height += i->getContentSize().height * i->getScaleY() + padding;
    float y = height / 2;
    for (MenuItem* i : list) {
        float h = i->getContentSize().height * i->getScaleY();
        i->setPosition(Point(0, y - h + i->getAnchorPoint().y * h));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    std::vector<MenuItem*> list = items();
    float width = -padding;
    for (MenuItem* i : list) width += i->getContentSize().width * i->getScaleX() + padding;
    // Widths 30 and 50 with padding 10 total 90, so x starts at -45 and middle-anchored items land
    // at -30 and 20.
    float x = -width / 2;
    for (MenuItem* i : list) {
        float w = i->getContentSize().width * i->getScaleX();
        i->setPosition(Point(x + i->getAnchorPoint().x * w, 0));
        x += w + padding;
    }
}

void Menu::setOpacity(unsigned char o) {
    m_opacity = o;
    for (Node* c : m_children) setOpacityOf(c, o);
}

void Menu::setColor(const Color3B& c) {
    m_color = c;
    for (Node* n : m_children) setColorOf(n, c);
}

} // namespace eng
