#pragma once
// The gold purchase as its two channels share it: eight buy buttons, each asking the account
// server for a payment order and handing the order to the channel SDK. The page credits no
// gold: the channel tells the maker's server, and the next profile refresh brings the balance.
#include "MenuItem.h"
#include "MySocket.h"
#include "RechargeSystem/RechargeModel.h"
#include "RechargeSystem/RechargeTexts.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include <string>

class GoldOrderPage : public ScreenLayer, public MySocketDelegate {
public:
    static constexpr const char* kLayoutFile = "RechargeSystem.ccbi";
    static constexpr const char* kLayoutClass = "RechargeSystem";
    static constexpr const char* kSheet = "Recharge.plist";
    static constexpr int kMessageZ = 9;

    void buyMenuAction1(eng::Ref*) { buy(1); }
    void buyMenuAction2(eng::Ref*) { buy(2); }
    void buyMenuAction3(eng::Ref*) { buy(3); }
    void buyMenuAction4(eng::Ref*) { buy(4); }
    void buyMenuAction5(eng::Ref*) { buy(5); }
    void buyMenuAction6(eng::Ref*) { buy(6); }
    void buyMenuAction7(eng::Ref*) { buy(7); }
    void buyMenuAction8(eng::Ref*) { buy(8); }
    void CloseMenuAction(eng::Ref*) { closeScreen(); }

    void sendRechargeSocketAction(const std::string& productId);
    void callSocketFinished(eng::Array* lines) override;
    void callSocketNoReply() override;

    // The price of the tier whose order is out, 0 when none is.
    int payMoney() const { return m_nPayMoney; }
    const ReplyHandler& reply() const { return m_reply; }

protected:
    GoldOrderPage(const recharge::OrderTexts& texts, const char* senderFlag);
    // The channel's payment information for the tier of `price` and the order.
    virtual recharge::PaymentInfo paymentInfo(int price, const std::string& orderId) const = 0;

private:
    void buy(int button);
    void pay(const std::string& orderId);

    const char* m_senderFlag;
    ScreenReplyUi m_ui;
    ReplyHandler m_reply;
    int m_nPayMoney = 0;
    eng::MenuItem* closeMenu = nullptr;
};
