/*
 * Collects a phone card's number, password and operator and composes the service query into
 * m_query on confirmation. The edit boxes are set up once the layout is loaded, and typing reaches
 * m_cardNumber and m_password through editBoxTextChanged. Operator taps update m_selected, the
 * ticks and m_cardType, which sureMenuAction then reads. Closing goes to a new payment-method
 * scene.
 */
#include "RechargeSystem/guanfang/PhoneCardForm.h"
#include "Log.h"
#include "MyMessageBox/MyMessageBox.h"
#include "MyPurchase.h"
#include "PageKit.h"
#include "PlayerState.h"
#include "RechargeSystem/RechargeFlow.h"
#include "RechargeSystem/RechargeModel.h"
#include "RechargeSystem/RechargeTexts.h"
#include "EditBoxKit.h"
#include "SceneFit.h"
#include "UserDefault.h"

using namespace eng;

SpecificRechargeSystem* SpecificRechargeSystem::create() { return createNode<SpecificRechargeSystem>(); }

SpecificRechargeSystem* SpecificRechargeSystem::ShowSpecificRechargeSystemPage() {
    return showScreen<SpecificRechargeSystem, SpecificRechargeSystemLoader>("SpecificRechargeSystem", kLayoutFile);
}

Scene* SpecificRechargeSystem::ShowSpecificRechargeSystem() {
    SpecificRechargeSystem* page = ShowSpecificRechargeSystemPage();
    if (!page) {
        log("recharge: its layout %s could not be read; not opened", kLayoutFile);
        return nullptr;
    }
    return sceneWithFittedScreen(page);
}

SpecificRechargeSystem::SpecificRechargeSystem() : ScreenLayer(ScreenKind::Page) {
    setPostsTimerRestart(false);
    setLayerDepthFlag(&global_bIsSecondLayerOpen);
    // The slots must keep the order of CardType, 0 to 2: chooseOperator uses one index for the
    // tick, for m_selected and for the type sent in the query.
    addMember("yidongDHSprite", m_ticks[0]);
    addMember("liantongDHSprite", m_ticks[1]);
    addMember("dianxinDHSprite", m_ticks[2]);
    addMember("kahaoSprite", kahaoSprite);
    addMember("mimaSprite", mimaSprite);
    addMenuSelector("CloseMenuAction", ENG_MENU(SpecificRechargeSystem::CloseMenuAction));
    addMenuSelector("yidongAction", ENG_MENU(SpecificRechargeSystem::yidongAction));
    addMenuSelector("liantongAction", ENG_MENU(SpecificRechargeSystem::liantongAction));
    addMenuSelector("dianxinAction", ENG_MENU(SpecificRechargeSystem::dianxinAction));
    addMenuSelector("sureMenuAction", ENG_MENU(SpecificRechargeSystem::sureMenuAction));
}

// Work on the bound sprites waits for this call, because the constructor only registers the names
// they are bound under.
void SpecificRechargeSystem::onLayoutLoaded() {
    m_cardType = 0;
    for (Sprite* tick : m_ticks) kit::setShown(tick, false);
    // These two sprites only mark where the edit boxes go, so they are hidden and then passed to
    // addEditBox.
    kit::setShown(kahaoSprite, false);
    kit::setShown(mimaSprite, false);
    kit::EditBoxLook look;
    look.background = kBoxFrame;
    look.backgroundIsFrame = true;
    look.sizeWithoutMarker = Size(300, 60);
    look.maxLength = recharge::kCardFieldMaxChars;
    look.touchPriority = kTouchPriority;
    // The tag is what tells the two boxes apart in editBoxTextChanged.
    kit::addEditBox(this, kahaoSprite, this, look, {kNumberTag, recharge::kCardNumberPlaceholder});
    kit::addEditBox(this, mimaSprite, this, look, {kPasswordTag, recharge::kCardPasswordPlaceholder, true});
}

void SpecificRechargeSystem::editBoxTextChanged(EditBox* box, const std::string& text) {
    // Each change replaces the stored text whole. Any box not tagged kNumberTag, and a null one,
    // counts as the password, so a third field would need a branch of its own.
    if (box && box->getTag() == kNumberTag) m_cardNumber = text;
    else m_password = text;
}

void SpecificRechargeSystem::chooseOperator(int type) {
    playClickSound();
    // type indexes three-entry arrays unchecked, so it must be 0 to 2. It is stored even when the
    // tap clears the tick; sureMenuAction looks at m_selected before using it.
    m_cardType = type;
    // A tap on the ticked operator clears it. From nothing chosen, tapping 1 ticks 1, tapping 2
    // moves the tick to 2, and tapping 2 again leaves none.
    if (m_selected[type]) {
        m_selected[type] = false;
        kit::setShown(m_ticks[type], false);
        return;
    }
    for (int i = 0; i < 3; ++i) {
        m_selected[i] = i == type;
        kit::setShown(m_ticks[i], i == type);
    }
}

void SpecificRechargeSystem::sureMenuAction(Ref*) {
    playClickSound();
    // The flags are asked because m_cardType cannot say "none": its starting value 0 is also
    // kChinaMobile.
    if (!m_selected[0] && !m_selected[1] && !m_selected[2]) {
        MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
        if (!box) return;
        box->initWithMessageStringAndKindOfFlag(1, recharge::kChooseCardTypeText);
        addChild(box, kMessageZ);
        return;
    }
    // Composed only: the service's exchange is not part of the form.
    m_query = recharge::phoneCardQuery(
        UserDefault::shared().getStringForKey(MyPurchase::kWebHostKey, MyPurchase::kDefaultWebHost), m_cardNumber,
        m_password, m_cardType);
}

void SpecificRechargeSystem::CloseMenuAction(Ref*) {
    if (m_leaving) return;
    playClickSound();
    lowerLayerDepthFlag();
    Scene* next = recharge::showPaymentMethodScene();
    if (!next) return;
    // Set only once the next scene exists, so a failed build leaves the form open to another try,
    // while taps during the fade are ignored.
    m_leaving = true;
    recharge::replaceSceneWithFade(next);
}

Scene* recharge::showPhoneCardForm() { return SpecificRechargeSystem::ShowSpecificRechargeSystem(); }
