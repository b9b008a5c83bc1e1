/*
 * Shows a prompt that sells one of three things for gold and reports the answer to a delegate. The
 * opener loads it, sets m_pDelegate and calls the init method, which leaves one buy button and
 * fills the texts. Each buy button ends in buy(), which closes the prompt before the delegate is
 * told; the stored kind decides whether cancelling is reported as well.
 */
#include "MessageBuy.h"

using namespace eng;

MessageBuy* MessageBuy::create() { return createNode<MessageBuy>(); }

MessageBuy* MessageBuy::ShowMessageBuy() {
    return showScreen<MessageBuy, MessageBuyLoader>("MessageBuyBox", kLayoutFile);
}

MessageBuy::MessageBuy() : ScreenLayer(ScreenKind::Dialog) {
    addMember("messageLabel", m_pMessageLabel);
    addMember("sureMenu", m_pSureMenu);
    addMember("cancelMenu", m_pCancelMenu);
    addMember("buypowerBtn", m_pBuyPowerBtn);
    addMember("buyfiveBtn", m_pBuyFiveBtn);
    addMember("goldLabel", m_pGoldLabel);
    addMember("remind", m_pRemind);
    addMember("remindbox", m_pRemindBox);
    addMember("grayBackGroundSprite", m_pGrayBackGroundSprite);
    addMenuSelector("sureMenuAction", ENG_MENU(MessageBuy::sureMenuAction));
    addMenuSelector("cancelMenuAction", ENG_MENU(MessageBuy::cancelMenuAction));
    addMenuSelector("buyfiveAction", ENG_MENU(MessageBuy::buyfiveAction));
    addMenuSelector("buypowerAction", ENG_MENU(MessageBuy::buypowerAction));
}

void MessageBuy::onLayoutLoaded() { m_delegateFlag = 0; }

const char* MessageBuy::titleForKind(int kind) {
    switch (kind) {
    case kChallenges: return "挑战次数不足";
    case kBenchSeat: return "替补位置不足";
    case kStamina: return "体力不足";
    default: return "";
    }
}

static void retire(MenuItem* item) {
    if (!item) return;
    item->setVisible(false);
    item->setEnabled(false);
}

// Null strings become empty ones here, so the other overload never has to test for them.
void MessageBuy::initWithMessageStringAndKindOfFlag(int kind, String* message, String* goldCost) {
    initWithMessageStringAndKindOfFlag(kind, message ? message->getString() : std::string(),
                                       goldCost ? goldCost->getString() : std::string());
}

void MessageBuy::initWithMessageStringAndKindOfFlag(int kind, const std::string& message, const std::string& goldCost) {
    m_kind = kind;
    switch (kind) {
    case kChallenges:
        retire(m_pSureMenu);
        retire(m_pBuyPowerBtn);
        break;
    case kBenchSeat:
        retire(m_pBuyFiveBtn);
        retire(m_pBuyPowerBtn);
        break;
    case kStamina:
        retire(m_pSureMenu);
        retire(m_pBuyFiveBtn);
        break;
    default:
        // m_kind already holds the unknown value, so getKind returns it although buttons and texts
        // stay as loaded.
        return;
    }
    if (m_pMessageLabel) m_pMessageLabel->setString(message);
    if (m_pRemind) m_pRemind->setString(titleForKind(kind));
    if (m_pGoldLabel) m_pGoldLabel->setString(goldCost);
}

void MessageBuy::buy() {
    // Closing may drop the last reference, so the guard keeps this object alive until the call
    // ends. The delegate is copied first and called last, when it can open another screen without
    // this one in the way.
    RefGuard self(this);
    MessageBuyDelegate* delegate = m_pDelegate;
    closeScreen();
    if (delegate) delegate->BuySomething();
}

void MessageBuy::sureMenuAction(Ref*) { buy(); }
void MessageBuy::buyfiveAction(Ref*) { buy(); }
void MessageBuy::buypowerAction(Ref*) { buy(); }

void MessageBuy::cancelMenuAction(Ref*) {
    RefGuard self(this);
    MessageBuyDelegate* delegate = m_pDelegate;
    // Read before closing, like the delegate. Kind 2 reports the cancel; kinds 1 and 3 just close.
    bool notify = m_kind == kBenchSeat;
    closeScreen();
    if (notify && delegate) delegate->afterFinishMessageBox();
}
