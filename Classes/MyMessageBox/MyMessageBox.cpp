/*
 * Shows a message either as a box with buttons or as a toast that removes itself. Loading resets
 * the delegate flag and places the tutorial arrow; the init method then stores kind and text and
 * hides what that kind does not need. Buttons close the box first and call the delegate
 * afterwards, while a toast ends through a timed action and calls no delegate.
 */
#include "MyMessageBox.h"
#include "Actions.h"
#include "GuideKit.h"
#include "PlayerState.h"
#include "TutorialSteps.h"

using namespace eng;

MyMessageBox* MyMessageBox::create() { return createNode<MyMessageBox>(); }

MyMessageBox* MyMessageBox::ShowMyMessageBox() {
    return showScreen<MyMessageBox, MyMessageBoxLayerLoader>("MyMessageBox", kLayoutFile);
}

MyMessageBox::MyMessageBox() : ScreenLayer(ScreenKind::Dialog) {
    addMember("messageLabel", m_pMessageLabel);
    addMember("sureMenu", m_pSureMenu);
    addMember("cancelMenu", m_pCancelMenu);
    addMember("middleSureMenu", m_pMiddleSureMenu);
    addMember("grayBackGroundSprite", m_pGrayBackGroundSprite);
    addMember("beginnerGuideSprite1", m_pBeginnerGuideSprite1);
    addMember("remindbox", m_pRemindBox);
    addMember("remind", m_pRemind);
    addMenuSelector("sureMenuAction", ENG_MENU(MyMessageBox::sureMenuAction));
    addMenuSelector("cancelMenuAction", ENG_MENU(MyMessageBox::cancelMenuAction));
    addMenuSelector("middleSureMenuAction", ENG_MENU(MyMessageBox::middleSureMenuAction));
}

MyMessageBox::~MyMessageBox() = default;

void MyMessageBox::onLayoutLoaded() {
    m_delegateFlag = 0;
    if (m_pBeginnerGuideSprite1) m_pBeginnerGuideSprite1->setVisible(false);
    // Tested once, at load, so a tutorial step that changes later neither adds nor removes the
    // arrow. The marker sprite is hidden but supplies the position: at (200, 100) the arrow goes
    // to (165, 160).
    if (tutorial::within(tutorial::kFirstScout, tutorial::kFirstUpgrade)) {
        const Point at = m_pBeginnerGuideSprite1 ? m_pBeginnerGuideSprite1->getPosition() : Point();
        guide::showArrow(this, at + Point(kGuideArrowDx, kGuideArrowDy), kOverlayZ);
    }
}

void MyMessageBox::initWithMessageStringAndKindOfFlag(int kind, String* text) {
    initWithMessageStringAndKindOfFlag(kind, text ? text->getString() : std::string());
}

void MyMessageBox::initWithMessageStringAndKindOfFlag(int kind, const std::string& text) {
    // Stored before the switch, so the getters report the request even for a kind that changes
    // nothing.
    m_kind = kind;
    m_text = text;
    // The cases only hide buttons and never show them again, so a box takes one kind: 1 followed
    // by 2 would leave it without a button.
    switch (kind) {
    case 1:
        if (m_pSureMenu) m_pSureMenu->setVisible(false);
        if (m_pCancelMenu) m_pCancelMenu->setVisible(false);
        if (m_pMessageLabel) m_pMessageLabel->setString(text);
        break;
    case 2:
        if (m_pMiddleSureMenu) m_pMiddleSureMenu->setVisible(false);
        if (m_pMessageLabel) m_pMessageLabel->setString(text);
        break;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        showToast(kind, text);
        break;
    default:
        break;
    }
}

void MyMessageBox::showToast(int kind, const std::string& text) {
    for (Node* n : std::initializer_list<Node*>{m_pRemind, m_pRemindBox, m_pSureMenu, m_pCancelMenu, m_pMiddleSureMenu})
        if (n) n->setVisible(false);
    // The text moves to the toast's own label, so the box's label is emptied.
    if (m_pMessageLabel) m_pMessageLabel->setString("");
    if (m_pGrayBackGroundSprite) m_pGrayBackGroundSprite->setVisible(false);

    // Kinds 3 to 7 map to panels 0 to 4; kind 5, for example, loads "alertPanel_2.ccbi".
    OwnedLayout toast = readOwnedLayout("alertPanel_" + std::to_string(kind - 3) + ".ccbi", this);
    // If the layout cannot be read only the picture is skipped: the timer below still starts, so
    // the emptied box does not stay on screen.
    if (toast.root) {
        toast.root->setPosition(m_pGrayBackGroundSprite ? m_pGrayBackGroundSprite->getPosition() : Point());
        addChild(toast.root, kOverlayZ);
        // The cast gives null when the tagged child is missing or is no label; the toast then
        // plays with its own text.
        if (auto* label = dynamic_cast<LabelTTF*>(toast.root->getChildByTag(kToastTextTag))) label->setString(text);
        toast.play("play");
    }
    // The box's own actions stop when it is removed, so the pending end never outlives it.
    runAction(Sequence::create(DelayTime::create(kNoticeSeconds), CallFunc::create([this] { removeNotice(); })));
}

void MyMessageBox::removeNotice() {
    playClickSound();
    removeScreen();
}

// Any argument sets the flag, 0 included; only loading the layout clears it.
void MyMessageBox::changeDelegateFlag(int) { m_delegateFlag = 1; }

// Each button takes what it needs before the box goes: removing it may be its last
// reference, and the delegate may open another box at once.
void MyMessageBox::middleSureMenuAction(Ref*) {
    RefGuard self(this);
    MyMessageBoxDelegate* delegate = m_pDelegate;
    bool notify = m_delegateFlag == 1;
    closeScreen();
    if (notify && delegate) delegate->afterFinishMessageBox();
}

void MyMessageBox::sureMenuAction(Ref*) {
    RefGuard self(this);
    MyMessageBoxDelegate* delegate = m_pDelegate;
    closeScreen();
    // OK reaches the delegate whatever the flag says, unlike the centred OK and cancel, which need
    // it to be 1.
    if (delegate) delegate->afterFinishMessageBox();
}

void MyMessageBox::cancelMenuAction(Ref*) {
    RefGuard self(this);
    MyMessageBoxDelegate* delegate = m_pDelegate;
    bool notify = m_delegateFlag == 1;
    closeScreen();
    if (notify && delegate) delegate->afterFinishCancelBox();
}
