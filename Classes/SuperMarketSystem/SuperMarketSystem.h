#pragma once
// The shop hub: stamina refilled for gold ("aut"), the next bench seat bought ("abv"), each
// after a question the player confirms, and the ways to the card lottery, the gold purchase
// and the welfare club. At the guide's first scout it only leads to the lottery, and when the
// lottery closes on the next step it points at its own close button.
#include "LuckyDrawSystem/LuckyDrawFlow.h"
#include "MenuItem.h"
#include "MyMessageBox/MyMessageBox.h"
#include "MySocket.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include "Sprite.h"
#include "SuperMarketSystem/SuperMarketRules.h"

class SuperMarketSystem : public ScreenLayer,
                          public LuckyMallSystemDelegate,
                          public MyMessageBoxDelegate,
                          public MySocketDelegate {
public:
    static constexpr const char* kLayoutFile = "SuperMarketSystem.ccbi";
    static constexpr const char* kSheet = "market.plist";
    static constexpr int kOverlayZ = 9;

    static SuperMarketSystem* create();
    static SuperMarketSystem* ShowSuperMarketSystem();
    SuperMarketSystem();

    void closeMenuAction(eng::Ref* sender);
    void RechargeMenuAction(eng::Ref* sender);
    void BuyPhysicalAction(eng::Ref* sender);
    void LuckyDrawAction(eng::Ref* sender);
    void BuyBenchAction(eng::Ref* sender);
    void FirstTenAction(eng::Ref* sender);
    void lingjiangAction(eng::Ref* sender);

    void afterLuckyMallSystemFinish() override;
    void afterFinishMessageBox() override;
    void callSocketFinished(eng::Array* lines) override { m_reply.callSocketFinished(lines); }
    void callSocketNoReply() override { m_reply.callSocketNoReply(); }

    market::Pending pending() const { return m_pending; }
    bool isBusyShown() const { return m_ui.isBusyShown(); }
    bool isResolverScheduled() const { return m_reply.isResolverScheduled(); }
    eng::Node* guideArrow() const { return m_arrow; }

protected:
    void onLayoutLoaded() override;

private:
    void showGuideArrow(eng::MenuItem* at);
    void hideGuideArrow();
    void showBox(int kind, const std::string& text);
    void openRecharge();

    ScreenReplyUi m_ui{this, kOverlayZ};
    ReplyHandler m_reply;
    market::Pending m_pending = market::Pending::None;
    eng::Node* m_arrow = nullptr;

    eng::MenuItem* m_close = nullptr;
    eng::MenuItem* m_recharge = nullptr;
    eng::MenuItem* m_firstTen = nullptr;
    eng::MenuItem* m_lingjiang = nullptr;
    eng::MenuItem* m_buyPhysical = nullptr;
    eng::MenuItem* m_buyBench = nullptr;
    eng::MenuItem* m_luckyDraw = nullptr;
    eng::Sprite* m_guideSprite1 = nullptr;
    eng::Sprite* m_guideSprite2 = nullptr;
};

ENG_LAYOUT_LOADER(SuperMarketSystemLoader, SuperMarketSystem, eng::LayerLoader);
