#pragma once
// The modal message box: a question with one or two buttons (kinds 1 and 2) or a notice that
// closes itself after 1.5 s (kinds 3 to 7, each its own toast picture). During tutorial
// steps 2 to 5 it also points at its button with the guide arrow.
//
//   MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
//   box->initWithMessageStringAndKindOfFlag(2, "确定要出售吗？");
//   box->m_pDelegate = this;        // optional
//   box->changeDelegateFlag(1);     // optional: also hear the centred OK and cancel
//   addChild(box, 100);
#include "ScreenLayer.h"
#include "Label.h"
#include "MenuItem.h"
#include "Sprite.h"
#include <string>

class MyMessageBoxDelegate {
public:
    virtual ~MyMessageBoxDelegate() = default;
    // OK was pressed.
    virtual void afterFinishMessageBox() {}
    // Cancel was pressed.
    virtual void afterFinishCancelBox() {}
};

class MyMessageBox : public ScreenLayer {
public:
    static constexpr const char* kLayoutFile = "MyMessageBox.ccbi";
    static constexpr float kNoticeSeconds = 1.5f;
    // The guide arrow sits this far from the guide marker.
    static constexpr float kGuideArrowDx = -35;
    static constexpr float kGuideArrowDy = 60;
    static constexpr int kOverlayZ = 9;
    // The toast's text label.
    static constexpr int kToastTextTag = 1;

    static MyMessageBox* create();
    static MyMessageBox* ShowMyMessageBox();
    MyMessageBox();
    ~MyMessageBox() override;

    // Kind 1: the text and the centred OK. Kind 2: the text, OK and cancel. Kinds 3 to 7:
    // toast "alertPanel_<kind - 3>.ccbi" showing the text, gone after 1.5 s. Any other kind
    // leaves the box as loaded. A null text counts as empty.
    void initWithMessageStringAndKindOfFlag(int kind, eng::String* text);
    void initWithMessageStringAndKindOfFlag(int kind, const std::string& text);
    // Lets the centred OK and cancel reach the delegate too (the argument is not used).
    void changeDelegateFlag(int flag);
    int getDelegateFlag() const { return m_delegateFlag; }
    // What the last initWithMessageStringAndKindOfFlag asked for (0 and empty before).
    int getKind() const { return m_kind; }
    const std::string& getMessageText() const { return m_text; }

    void sureMenuAction(eng::Ref* sender);
    void cancelMenuAction(eng::Ref* sender);
    void middleSureMenuAction(eng::Ref* sender);

    // Receiver of the buttons; not owned, null until the caller sets it.
    MyMessageBoxDelegate* m_pDelegate = nullptr;

protected:
    void onLayoutLoaded() override;

private:
    void showToast(int kind, const std::string& text);
    // The self-closing notice's end: the click (music on) and the box gone.
    void removeNotice();

    int m_delegateFlag = 0;
    int m_kind = 0;
    std::string m_text;
    eng::LabelTTF* m_pMessageLabel = nullptr;
    eng::MenuItem* m_pSureMenu = nullptr;
    eng::MenuItem* m_pCancelMenu = nullptr;
    eng::MenuItem* m_pMiddleSureMenu = nullptr;
    eng::Sprite* m_pGrayBackGroundSprite = nullptr;
    eng::Sprite* m_pBeginnerGuideSprite1 = nullptr;
    eng::Sprite* m_pRemindBox = nullptr;
    eng::LabelTTF* m_pRemind = nullptr;
};

ENG_LAYOUT_LOADER(MyMessageBoxLayerLoader, MyMessageBox, eng::LayerLoader);
