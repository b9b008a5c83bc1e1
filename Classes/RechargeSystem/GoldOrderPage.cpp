/*
 * Turns a tap on a buy button into an order request and, once an order id comes back, into a
 * payment call on the channel SDK. buy notes the tier's price in m_nPayMoney and sends; the reply
 * goes through objectLines to m_reply, whose order callback ends in pay. Subclasses supply the
 * texts, the sender flag and paymentInfo.
 */
#include "RechargeSystem/GoldOrderPage.h"
#include "MyPurchase.h"
#include "PlayerState.h"
#include "RechargeSystem/RechargeOrder.h"

using namespace eng;

GoldOrderPage::GoldOrderPage(const recharge::OrderTexts& texts, const char* senderFlag)
    : ScreenLayer(ScreenKind::Page), m_senderFlag(senderFlag), m_ui(this, kMessageZ), m_reply(this, &m_ui) {
    addMember("closeMenu", closeMenu);
    addMenuSelector("CloseMenuAction", ENG_MENU(GoldOrderPage::CloseMenuAction));
    addMenuSelector("buyMenuAction1", ENG_MENU(GoldOrderPage::buyMenuAction1));
    addMenuSelector("buyMenuAction2", ENG_MENU(GoldOrderPage::buyMenuAction2));
    addMenuSelector("buyMenuAction3", ENG_MENU(GoldOrderPage::buyMenuAction3));
    addMenuSelector("buyMenuAction4", ENG_MENU(GoldOrderPage::buyMenuAction4));
    addMenuSelector("buyMenuAction5", ENG_MENU(GoldOrderPage::buyMenuAction5));
    addMenuSelector("buyMenuAction6", ENG_MENU(GoldOrderPage::buyMenuAction6));
    addMenuSelector("buyMenuAction7", ENG_MENU(GoldOrderPage::buyMenuAction7));
    addMenuSelector("buyMenuAction8", ENG_MENU(GoldOrderPage::buyMenuAction8));
    setLayerDepthFlag(&global_bIsSecondLayerOpen);
    setOwnSpriteSheets({kSheet});
    // Only registered here: paymentInfo is pure virtual in this class, so pay must not run before
    // the subclass is constructed. It runs when a reply arrives.
    recharge::expectOrderReply(m_reply, texts, [this](const std::string& id) { pay(id); });
}

void GoldOrderPage::buy(int button) {
    const recharge::Tier* tier = recharge::tierOfButton(button);
    if (!tier) return;
    playClickSound();
    // Before the send: the reply may be handled before this returns.
    m_nPayMoney = tier->price;
    sendRechargeSocketAction(tier->productId);
}

void GoldOrderPage::sendRechargeSocketAction(const std::string& productId) {
    recharge::paymentOrder(productId, m_senderFlag).send(this);
    m_reply.sent();
}

void GoldOrderPage::callSocketFinished(Array* lines) {
    // Array lines carry no order; a reply of nothing else ends like no reply at all, so the
    // busy indicator does not stay up for good.
    if (Array* kept = recharge::objectLines(lines)) m_reply.callSocketFinished(kept);
    else m_reply.callSocketNoReply();
}

void GoldOrderPage::callSocketNoReply() { m_reply.callSocketNoReply(); }

void GoldOrderPage::pay(const std::string& orderId) {
    // The price is copied and the field cleared before the SDK call, so payMoney() already reads 0
    // while payByMode runs.
    const int price = m_nPayMoney;
    m_nPayMoney = 0;
    MyPurchase::sharedPurchase()->payByMode(paymentInfo(price, orderId));
}
