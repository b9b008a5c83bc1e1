#pragma once
// The payment-method scene: Alipay orders the remembered tier and pays with the Alipay and
// Lewan order keys, the phone card opens its form, the third way only clicks; closing it
// builds a new main city.
#include "MySocket.h"
#include "RechargeSystem/RechargeModel.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include <string>

namespace eng {
class Scene;
}

class MultiRechargeSystem : public ScreenLayer, public MySocketDelegate {
public:
    static constexpr const char* kLayoutFile = "RechargeSystemRes/MultiRechargeSystem.ccbi";
    static constexpr const char* kSheet = "RechargeSystemRes/chongzhi.plist";
    static constexpr int kMessageZ = 9;

    static MultiRechargeSystem* create();
    static MultiRechargeSystem* ShowMultiRechargeSystemPage();
    // A new scene holding the page, fitted to the window.
    static eng::Scene* ShowMultiRechargeSystem();
    MultiRechargeSystem();
    ~MultiRechargeSystem() override;

    void CloseMenuAction(eng::Ref* sender);
    void selectMenuAction1(eng::Ref* sender);
    void selectMenuAction2(eng::Ref* sender);
    void selectMenuAction3(eng::Ref* sender);
    void keyBackClicked() override { CloseMenuAction(nullptr); }

    void tcpGetOrder();
    void callSocketFinished(eng::Array* lines) override;
    void callSocketNoReply() override;
    void connectWithAlipay();

    const std::string& orderId() const { return m_orderId; }
    const ReplyHandler& reply() const { return m_reply; }

private:
    bool m_leaving = false;
    std::string m_orderId;
    ScreenReplyUi m_ui;
    ReplyHandler m_reply;
};

ENG_LAYOUT_LOADER(MultiRechargeSystemLoader, MultiRechargeSystem, eng::LayerLoader);
