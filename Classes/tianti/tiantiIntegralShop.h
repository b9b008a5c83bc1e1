#pragma once
// The ladder's points shop: eight goods for ladder points, a panel inside the ladder screen,
// made once from its first standing reply (which carries the prices) and then only shown and
// hidden. A buy button is enabled while the points cover its price; a purchase ("ehjc") is
// answered inside the send and brings the new points; goods 7 and 8 also add silver.
#include "Containers.h"
#include "Label.h"
#include "MenuItem.h"
#include "MyMessageBox/MyMessageBox.h"
#include "MySocket.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "tianti/LadderFlow.h"
#include "tianti/LadderRules.h"
#include <array>
#include <optional>
#include <string>

class CtiantiIntegralShop : public ScreenLayer, public MySocketDelegate, public MyMessageBoxDelegate {
public:
    static constexpr const char* kLayoutFile = "tianti/tianti2.ccbi";

    static CtiantiIntegralShop* create();
    // The price list ("sc") and the points, read while the layout loads.
    static CtiantiIntegralShop* ShowCtiantiIntegralShop(eng::String* prices, int points);
    CtiantiIntegralShop();

    // The points the ladder hands over each time it shows the shop; then a refresh.
    void IntegralUpdate(int points);
    // Buttons enabled exactly where the points cover the price; the prices shown.
    void InitIntegralShop();

    void CloseMenuAction(eng::Ref* sender);
    void BuyCommodityAction0(eng::Ref* sender) { buy(1); }
    void BuyCommodityAction1(eng::Ref* sender) { buy(2); }
    void BuyCommodityAction2(eng::Ref* sender) { buy(3); }
    void BuyCommodityAction3(eng::Ref* sender) { buy(4); }
    void BuyCommodityAction4(eng::Ref* sender) { buy(5); }
    void BuyCommodityAction5(eng::Ref* sender) { buy(6); }
    void BuyCommodityAction6(eng::Ref* sender) { buy(7); }
    void BuyCommodityAction7(eng::Ref* sender) { buy(8); }

    void callSocketFinished(eng::Array* lines) override;
    void callSocketNoReply() override;
    // Touch as its layout says: a hidden panel must not take the ladder's touches.
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    int points() const { return m_points; }
    int chosenGood() const { return m_chosen; }
    const std::array<std::optional<int>, ladder::kGoods>& prices() const { return m_prices; }

    CIntergralShopDelegate* m_pDelegate = nullptr;
    static eng::String* m_IntegralCCString;
    static eng::String* m_UserIntegralCCString;

private:
    void buy(int good);
    void onBought(eng::Dictionary* p);
    void showMessage(const std::string& text);

    class Ui : public ReplyUi {
    public:
        explicit Ui(CtiantiIntegralShop* shop) : m_shop(shop) {}
        void showMessage(const std::string& text) override { m_shop->showMessage(text); }
    private:
        CtiantiIntegralShop* m_shop;
    };
    Ui m_ui{this};
    ReplyHandler m_reply;
    std::array<std::optional<int>, ladder::kGoods> m_prices{};
    int m_points = 0;
    int m_chosen = -1;
    eng::MenuItem* m_pBuy[ladder::kGoods] = {};
    eng::LabelTTF* m_pCost[ladder::kGoods] = {};
};

ENG_LAYOUT_LOADER(CtiantiIntegralShopLoader, CtiantiIntegralShop, eng::LayerLoader);
