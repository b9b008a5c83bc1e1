/*
 * Implements the items a menu can press: a plain one, and ones that show swapped images, a text
 * node or a cycle of sub-items. activate() runs the callback or the target's selector, while
 * selected(), unselected() and setEnabled() set flags in MenuItem; subclasses that override these
 * call the base first and then refresh what they show. Image and label items keep their nodes as
 * children and take their size from them, and containsWorldPoint() tests touches against that
 * size. The toggle retains its sub-items but has just the shown one as a child.
 */
#include "MenuItem.h"

namespace eng {

// ---- MenuItem

MenuItem* MenuItem::create() { return createNode<MenuItem>(); }

MenuItem* MenuItem::create(Ref* target, SEL_MenuHandler selector) {
    MenuItem* m = create();
    m->setTarget(target, selector);
    return m;
}

MenuItem* MenuItem::create(std::function<void(Ref*)> callback) {
    MenuItem* m = create();
    m->setCallback(std::move(callback));
    return m;
}

MenuItem::MenuItem() { m_anchor = Point(0.5f, 0.5f); }
MenuItem::~MenuItem() = default;

// Setting a target drops the callback, and setCallback() drops the target, so activate() has at
// most one handler to run.
void MenuItem::setTarget(Ref* target, SEL_MenuHandler selector) {
    m_callback = nullptr;
    m_target = target;
    m_selector = selector;
}

void MenuItem::setCallback(std::function<void(Ref*)> callback) {
    m_target = nullptr;
    m_selector = nullptr;
    m_callback = std::move(callback);
}

void MenuItem::activate() {
    if (!m_enabled) return;
    // The handler may tear down the whole screen, this item and its target included.
    RefGuard keepSelf(this);
    if (m_callback) {
        // A copy is called, so a handler that sets a new callback on this item does not destroy
        // the function while it is running.
        auto fn = m_callback;
        fn(this);
    } else if (m_target && m_selector) {
        // The local pointer stays the same for the guard and the call, even if the handler gives
        // the item another target.
        Ref* target = m_target;
        RefGuard keepTarget(target);
        (target->*m_selector)(this);
    }
}

void MenuItem::selected() { m_selected = true; }
void MenuItem::unselected() { m_selected = false; }
void MenuItem::setEnabled(bool on) { m_enabled = on; }

bool MenuItem::containsWorldPoint(const Point& world) const {
    // In the item's own space the box starts at (0, 0) and has the plain content size, so no
    // position or scale needs to be worked in here.
    Point local = convertToNodeSpace(world);
    return Rect(0, 0, m_contentSize.width, m_contentSize.height).containsPoint(local);
}

// The menu hands num back to cb when the long press fires, so one callback object can tell several
// buttons apart.
void MenuItem::setLongEnterButton(MenuItem_MyCallBack* cb, int num) {
    m_myCallback = cb;
    m_buttonNum = num;
    m_isLongEnter = true;
}

// Shares m_myCallback and m_buttonNum with setLongEnterButton(); if both are called on one item,
// the later callback and number serve both kinds.
void MenuItem::setLongEnterProgressButton(MenuItem_MyCallBack* cb, int num) {
    m_myCallback = cb;
    m_buttonNum = num;
    m_isLongEnterProgress = true;
}

// ---- MenuItemSprite

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
    auto* m = createNode<MenuItemSprite>();
    m->setNormalImage(normal);
    m->setSelectedImage(selected);
    m->setDisabledImage(disabled);
    return m;
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                       SEL_MenuHandler sel) {
    MenuItemSprite* m = create(normal, selected, disabled);
    m->setTarget(target, sel);
    return m;
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Ref* target, SEL_MenuHandler sel) {
    return create(normal, selected, nullptr, target, sel);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       std::function<void(Ref*)> cb) {
    MenuItemSprite* m = create(normal, selected, disabled);
    m->setCallback(std::move(cb));
    return m;
}

// Swaps one image child. slot refers to the caller's member, so the change lands in m_normal,
// m_selectedImage or m_disabled directly; a null n just empties it.
void MenuItemSprite::replaceImage(Node*& slot, Node* n) {
    if (n == slot) return;
    if (slot) removeChild(slot, true);
    slot = nullptr;
    if (!n) return;
    // Images sit in the item's own box, lower-left at its origin.
    n->setAnchorPoint(Point(0, 0));
    n->setPosition(Point(0, 0));
    addChild(n);
    // The slot is filled only when the node really became a child. Otherwise it stays null and
    // getShownImage() treats that image as absent.
    if (n->getParent() != this) return;
    slot = n;
}

void MenuItemSprite::setNormalImage(Node* n) {
    replaceImage(m_normal, n);
    // Only the normal image sets the size, so the touch box does not change while another image is
    // shown. Clearing the normal image keeps the last size.
    if (m_normal) setContentSize(m_normal->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* n) {
    replaceImage(m_selectedImage, n);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* n) {
    replaceImage(m_disabled, n);
    updateImagesVisibility();
}

// A disabled item without a disabled image shows the normal one, even if it is also selected; an
// enabled, pressed item without a selected image does the same. The result is null when the
// fallback itself is absent.
Node* MenuItemSprite::getShownImage() const {
    if (!m_enabled && m_disabled) return m_disabled;
    if (m_enabled && m_selected && m_selectedImage) return m_selectedImage;
    return m_normal;
}

// Has to follow each change of a flag or a slot, because the images keep the visibility they were
// last given.
void MenuItemSprite::updateImagesVisibility() {
    Node* shown = getShownImage();
    for (Node* n : {m_normal, m_selectedImage, m_disabled})
        if (n) n->setVisible(n == shown);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    updateImagesVisibility();
}

void MenuItemSprite::setOpacity(unsigned char o) {
    m_opacity = o;
    // Hidden images get the value too, so a later switch of state does not change the opacity.
    // replaceImage() does not apply it to an image set afterwards.
    for (Node* n : {m_normal, m_selectedImage, m_disabled}) setOpacityOf(n, o);
}

void MenuItemSprite::setColor(const Color3B& c) {
    m_color = c;
    for (Node* n : {m_normal, m_selectedImage, m_disabled}) setColorOf(n, c);
}

// ---- MenuItemImage

MenuItemImage* MenuItemImage::create() { return createNode<MenuItemImage>(); }

MenuItemImage* MenuItemImage::fromSprites(Sprite* normal, Sprite* selected, Sprite* disabled) {
    MenuItemImage* m = create();
    m->setNormalImage(normal);
    m->setSelectedImage(selected);
    m->setDisabledImage(disabled);
    return m;
}

static Sprite* spriteFromImage(const std::string& name) {
    // An empty name means no image for that state, and the null passes through to the matching
    // setter.
    return name.empty() ? nullptr : Sprite::create(name);
}

static Sprite* spriteFromFrame(const std::string& name) {
    return name.empty() ? nullptr : Sprite::createWithSpriteFrameName(name);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled) {
    return fromSprites(spriteFromImage(normal), spriteFromImage(selected), spriteFromImage(disabled));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, Ref* target,
                                     SEL_MenuHandler sel) {
    return create(normal, selected, std::string(), target, sel);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Ref* target, SEL_MenuHandler sel) {
    MenuItemImage* m = create(normal, selected, disabled);
    m->setTarget(target, sel);
    return m;
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, std::function<void(Ref*)> cb) {
    MenuItemImage* m = create(normal, selected, disabled);
    m->setCallback(std::move(cb));
    return m;
}

MenuItemImage* MenuItemImage::createWithFrameNames(const std::string& normal, const std::string& selected,
                                                   const std::string& disabled) {
    return fromSprites(spriteFromFrame(normal), spriteFromFrame(selected), spriteFromFrame(disabled));
}

MenuItemImage* MenuItemImage::createWithFrameNames(const std::string& normal, const std::string& selected,
                                                   const std::string& disabled, Ref* target,
                                                   SEL_MenuHandler sel) {
    MenuItemImage* m = createWithFrameNames(normal, selected, disabled);
    m->setTarget(target, sel);
    return m;
}

// A null frame clears the image; any other frame gets a new sprite, which replaces the old child.
void MenuItemImage::setNormalSpriteFrame(SpriteFrame* f) { setNormalImage(f ? Sprite::createWithSpriteFrame(f) : nullptr); }
void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* f) {
    setSelectedImage(f ? Sprite::createWithSpriteFrame(f) : nullptr);
}
void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* f) {
    setDisabledImage(f ? Sprite::createWithSpriteFrame(f) : nullptr);
}

// ---- MenuItemLabel

MenuItemLabel* MenuItemLabel::create(Node* label) {
    auto* m = createNode<MenuItemLabel>();
    m->setLabel(label);
    return m;
}

MenuItemLabel* MenuItemLabel::create(Node* label, Ref* target, SEL_MenuHandler sel) {
    MenuItemLabel* m = create(label);
    m->setTarget(target, sel);
    return m;
}

MenuItemLabel* MenuItemLabel::create(Node* label, std::function<void(Ref*)> cb) {
    MenuItemLabel* m = create(label);
    m->setCallback(std::move(cb));
    return m;
}

void MenuItemLabel::setLabel(Node* label) {
    if (label == m_label) return;
    // The check only logs. A node that is not text is still attached, but setString() then does
    // nothing and getString() returns an empty string.
    logAssert(!label || dynamic_cast<LabelProtocol*>(label) != nullptr, "menu item label is not a text node");
    if (m_label) removeChild(m_label, true);
    m_label = nullptr;
    if (!label) return;
    label->setAnchorPoint(Point(0, 0));
    label->setPosition(Point(0, 0));
    addChild(label);
    if (label->getParent() != this) return;
    m_label = label;
    // The item adopts the label's own colour and opacity before applyColor() runs. A red label put
    // into a disabled item is drawn in the disabled colour, and red is remembered for when the
    // item is enabled.
    if (auto* p = dynamic_cast<RGBAProtocol*>(label)) {
        m_color = p->getColor();
        m_opacity = p->getOpacity();
    }
    setContentSize(label->getContentSize());
    applyColor();
}

void MenuItemLabel::setString(const std::string& s) {
    if (auto* l = dynamic_cast<LabelProtocol*>(m_label)) {
        l->setString(s);
        // The size follows the new text, so the touch box keeps matching what is drawn.
        setContentSize(m_label->getContentSize());
    }
}

const std::string& MenuItemLabel::getString() const {
    // A static string lets the method return a valid reference when there is no text node.
    static const std::string empty;
    auto* l = dynamic_cast<LabelProtocol*>(m_label);
    return l ? l->getString() : empty;
}

void MenuItemLabel::applyColor() { setColorOf(m_label, m_enabled ? m_color : m_disabledColor); }

void MenuItemLabel::setDisabledColor(const Color3B& c) {
    m_disabledColor = c;
    applyColor();
}

void MenuItemLabel::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    // Runs after the base call because applyColor() picks the colour by the new m_enabled.
    applyColor();
}

void MenuItemLabel::setOpacity(unsigned char o) {
    m_opacity = o;
    setOpacityOf(m_label, o);
}

void MenuItemLabel::setColor(const Color3B& c) {
    // Remembered as the enabled colour; a disabled label keeps showing the disabled one.
    m_color = c;
    applyColor();
}

// ---- MenuItemToggle

MenuItemToggle* MenuItemToggle::create() { return createNode<MenuItemToggle>(); }

MenuItemToggle* MenuItemToggle::create(const std::vector<MenuItem*>& items) {
    MenuItemToggle* t = create();
    for (MenuItem* i : items) t->addSubItem(i);
    return t;
}

MenuItemToggle* MenuItemToggle::create(Ref* target, SEL_MenuHandler sel, const std::vector<MenuItem*>& items) {
    MenuItemToggle* t = create(items);
    t->setTarget(target, sel);
    return t;
}

MenuItemToggle* MenuItemToggle::create(std::function<void(Ref*)> cb, const std::vector<MenuItem*>& items) {
    MenuItemToggle* t = create(items);
    t->setCallback(std::move(cb));
    return t;
}

MenuItemToggle::~MenuItemToggle() {
    // Gives back the reference that addSubItem() took on each entry.
    for (MenuItem* i : m_subItems) i->release();
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    // This reference keeps a sub-item alive while it is not shown and so is not a child.
    item->retain();
    m_subItems.push_back(item);
    // The first sub-item is shown at once, which also gives the toggle its size.
    if (m_subItems.size() == 1) setSelectedIndex(0);
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return m_index < m_subItems.size() ? m_subItems[m_index] : nullptr;
}

// An index past the end is ignored and the current choice stays.
void MenuItemToggle::setSelectedIndex(unsigned int index) {
    if (index >= m_subItems.size()) return;
    MenuItem* next = m_subItems[index];
    m_index = index;
    // The same item may be listed at two indexes; then m_index moves but the child needs no swap.
    if (next == m_shown) return;
    // A toggle can change while it is pressed, so the pressed look is taken off the old sub-item
    // and put on the new one below.
    bool wasSelected = m_shown && m_shown->isSelected();
    if (m_shown) {
        if (wasSelected) m_shown->unselected();
        // Removed without cleanup, because the sub-item stays in m_subItems and can be shown
        // again.
        removeChild(m_shown, false);
    }
    m_shown = next;
    addChild(next);
    // A 100 by 40 sub-item anchored at its middle makes the toggle 100 by 40 and is placed at (50,
    // 20), which fills that box.
    setContentSize(next->getContentSize());
    // The shown sub-item covers the toggle's own box, whatever its anchor.
    next->setPosition(next->getAnchorPointInPoints());
    if (wasSelected) next->selected();
}

void MenuItemToggle::activate() {
    // The index advances before the handler runs, so the handler sees the new choice. With three
    // sub-items, index 2 goes to (2 + 1) % 3 = 0. The empty check avoids a division by zero, and a
    // disabled toggle neither advances nor calls its handler.
    if (m_enabled && !m_subItems.empty())
        setSelectedIndex((m_index + 1) % static_cast<unsigned int>(m_subItems.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (m_shown) m_shown->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (m_shown) m_shown->unselected();
}

void MenuItemToggle::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    // Hidden sub-items are updated as well, so the next one shown already matches the toggle. One
    // added later keeps its own setting until the next call.
    for (MenuItem* i : m_subItems) i->setEnabled(on);
}

void MenuItemToggle::setOpacity(unsigned char o) {
    m_opacity = o;
    for (MenuItem* i : m_subItems) setOpacityOf(i, o);
}

void MenuItemToggle::setColor(const Color3B& c) {
    m_color = c;
    for (MenuItem* i : m_subItems) setColorOf(i, c);
}

} // namespace eng
