#pragma once
// Menu items: the buttons a Menu dispatches touches to. Every kind carries the long-press
// fields the menu's long-press handling reads.
#include "Node.h"
#include "Sprite.h"
#include "TestHost.h"
#include <functional>
#include <string>
#include <vector>

namespace eng {

// Receiver of long presses on menu items.
class MenuItem_MyCallBack {
public:
    virtual ~MenuItem_MyCallBack() = default;
    // A long press fired, or a repeat tick, for the button with that number.
    virtual void MenuItem_CallBack(int buttonNum) = 0;
    // The finger was lifted after a long press fired, or slid off a long-press button.
    virtual void MenuItem_CallBackDeltHelpbox() = 0;
};

class MenuItem : public Node {
public:
    static MenuItem* create();
    static MenuItem* create(Ref* target, SEL_MenuHandler selector);
    static MenuItem* create(std::function<void(Ref*)> callback);
    MenuItem();
    ~MenuItem() override;

    // The target is not retained (it is usually the screen holding the menu); it is kept
    // alive only while the handler runs.
    void setTarget(Ref* target, SEL_MenuHandler selector);
    void setCallback(std::function<void(Ref*)> callback);
    Ref* getTarget() const { return m_target; }
    SEL_MenuHandler getSelector() const { return m_selector; }
    bool hasHandler() const { return m_callback || (m_target && m_selector); }

    // Runs the handler with this item as the sender, when enabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return m_selected; }
    virtual void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }

    // The item's box in its parent's space.
    Rect rect() const { return boundingBox(); }
    // Whether a window point falls inside the item's content box, however it is transformed.
    bool containsWorldPoint(const Point& world) const;

    // Long press: the menu calls cb->MenuItem_CallBack(num) after a 2 s hold.
    void setLongEnterButton(MenuItem_MyCallBack* cb, int num);
    // Repeating long press: the menu calls cb->MenuItem_CallBack(num) every 0.2 s while held.
    void setLongEnterProgressButton(MenuItem_MyCallBack* cb, int num);
    bool getIsLongEnterButton() const { return m_isLongEnter; }
    bool getIsLongEnterProgressButton() const { return m_isLongEnterProgress; }
    int getButtonNum() const { return m_buttonNum; }
    MenuItem_MyCallBack* getMyCallback() const { return m_myCallback; }

protected:
    Ref* m_target = nullptr;
    SEL_MenuHandler m_selector = nullptr;
    std::function<void(Ref*)> m_callback;
    bool m_selected = false;
    bool m_enabled = true;

    bool m_isLongEnter = false;
    bool m_isLongEnterProgress = false;
    MenuItem_MyCallBack* m_myCallback = nullptr;
    int m_buttonNum = 0;
};

// An item drawn with image nodes: one for normal, selected and disabled. Any node works;
// usually sprites. Missing selected or disabled images fall back to the normal one.
class MenuItemSprite : public MenuItem, public RGBAValues {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Ref* target, SEL_MenuHandler sel);
    static MenuItemSprite* create(Node* normal, Node* selected, Ref* target, SEL_MenuHandler sel);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, std::function<void(Ref*)> cb);

    void setNormalImage(Node* n);
    void setSelectedImage(Node* n);
    void setDisabledImage(Node* n);
    Node* getNormalImage() const { return m_normal; }
    Node* getSelectedImage() const { return m_selectedImage; }
    Node* getDisabledImage() const { return m_disabled; }
    // The image now shown.
    Node* getShownImage() const;

    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;

    void setOpacity(unsigned char o) override;
    void setColor(const Color3B& c) override;

protected:
    void replaceImage(Node*& slot, Node* n);
    void updateImagesVisibility();

    Node* m_normal = nullptr;
    Node* m_selectedImage = nullptr;
    Node* m_disabled = nullptr;
};

// A sprite item made from package image names, or from sprite-frame names. An empty name
// means no image for that state.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create();
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled = std::string());
    static MenuItemImage* create(const std::string& normal, const std::string& selected, Ref* target,
                                 SEL_MenuHandler sel);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Ref* target, SEL_MenuHandler sel);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, std::function<void(Ref*)> cb);
    static MenuItemImage* createWithFrameNames(const std::string& normal, const std::string& selected,
                                               const std::string& disabled = std::string());
    static MenuItemImage* createWithFrameNames(const std::string& normal, const std::string& selected,
                                               const std::string& disabled, Ref* target, SEL_MenuHandler sel);

    void setNormalSpriteFrame(SpriteFrame* f);
    void setSelectedSpriteFrame(SpriteFrame* f);
    void setDisabledSpriteFrame(SpriteFrame* f);

private:
    static MenuItemImage* fromSprites(Sprite* normal, Sprite* selected, Sprite* disabled);
};

// An item around a text node (anything implementing LabelProtocol); the item's size follows
// the label's. While disabled the label shows the disabled colour.
class MenuItemLabel : public MenuItem, public RGBAValues, public LabelProtocol {
public:
    static MenuItemLabel* create(Node* label);
    static MenuItemLabel* create(Node* label, Ref* target, SEL_MenuHandler sel);
    static MenuItemLabel* create(Node* label, std::function<void(Ref*)> cb);

    void setLabel(Node* label);
    Node* getLabel() const { return m_label; }
    void setString(const std::string& s) override;
    const std::string& getString() const override;
    void setDisabledColor(const Color3B& c);
    const Color3B& getDisabledColor() const { return m_disabledColor; }

    void setEnabled(bool on) override;

    void setOpacity(unsigned char o) override;
    void setColor(const Color3B& c) override;

private:
    void applyColor();
    Node* m_label = nullptr;
    Color3B m_disabledColor = Color3B(126, 126, 126);
};

// Cycles through sub-items, showing one at a time. Activating advances the index first, so
// the handler sees the new index.
class MenuItemToggle : public MenuItem, public RGBAValues {
public:
    static MenuItemToggle* create();
    static MenuItemToggle* create(const std::vector<MenuItem*>& items);
    static MenuItemToggle* create(Ref* target, SEL_MenuHandler sel, const std::vector<MenuItem*>& items);
    static MenuItemToggle* create(std::function<void(Ref*)> cb, const std::vector<MenuItem*>& items);
    ~MenuItemToggle() override;

    void addSubItem(MenuItem* item);
    const std::vector<MenuItem*>& getSubItems() const { return m_subItems; }
    unsigned int getSelectedIndex() const { return m_index; }
    void setSelectedIndex(unsigned int index);
    MenuItem* getSelectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;

    void setOpacity(unsigned char o) override;
    void setColor(const Color3B& c) override;

private:
    std::vector<MenuItem*> m_subItems;
    unsigned int m_index = 0;
    MenuItem* m_shown = nullptr;
};

} // namespace eng
