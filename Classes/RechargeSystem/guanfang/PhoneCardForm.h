#pragma once
// The phone-card form: the card's operator, number and password, checked and composed into the
// phone-card service's query. The form sends nothing; closing it builds a new payment-method
// scene. Nothing of the card is ever logged.
#include "EditBox.h"
#include "MySocket.h"
#include "ScreenLayer.h"
#include "Sprite.h"
#include <string>

namespace eng {
class Scene;
}

class SpecificRechargeSystem : public ScreenLayer, public MySocketDelegate, public eng::EditBoxDelegate {
public:
    static constexpr const char* kLayoutFile = "RechargeSystemRes/PhoneCardForm.ccbi";
    static constexpr const char* kBoxFrame = "shurukuang.png";
    static constexpr int kNumberTag = 1111;
    static constexpr int kPasswordTag = 2222;
    static constexpr int kMessageZ = 9;

    static SpecificRechargeSystem* create();
    static SpecificRechargeSystem* ShowSpecificRechargeSystemPage();
    static eng::Scene* ShowSpecificRechargeSystem();
    SpecificRechargeSystem();

    void CloseMenuAction(eng::Ref* sender);
    void yidongAction(eng::Ref*) { chooseOperator(0); }
    void liantongAction(eng::Ref*) { chooseOperator(1); }
    void dianxinAction(eng::Ref*) { chooseOperator(2); }
    void sureMenuAction(eng::Ref* sender);
    void keyBackClicked() override { CloseMenuAction(nullptr); }

    void editBoxTextChanged(eng::EditBox* box, const std::string& text) override;

    int cardType() const { return m_cardType; }
    bool isSelected(int type) const { return type >= 0 && type < 3 && m_selected[type]; }
    // The query the last confirmation composed, "" before one.
    const std::string& composedQuery() const { return m_query; }

protected:
    void onLayoutLoaded() override;

private:
    void chooseOperator(int type);

    int m_cardType = 0;
    bool m_selected[3] = {false, false, false};
    bool m_leaving = false;
    std::string m_cardNumber;
    std::string m_password;
    std::string m_query;
    eng::Sprite* m_ticks[3] = {nullptr, nullptr, nullptr};
    eng::Sprite* kahaoSprite = nullptr;
    eng::Sprite* mimaSprite = nullptr;
};

ENG_LAYOUT_LOADER(SpecificRechargeSystemLoader, SpecificRechargeSystem, eng::LayerLoader);
