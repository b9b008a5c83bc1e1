#pragma once
// The tier page the career road opens when the gold runs short: a tap remembers the price
// and replaces the running scene with the payment-method scene. Nothing is sent from here.
#include "MenuItem.h"
#include "ScreenLayer.h"

class RechargeSystem : public ScreenLayer {
public:
    static constexpr const char* kLayoutFile = "RechargeSystem.ccbi";
    static constexpr const char* kSheet = "Recharge.plist";

    static RechargeSystem* create();
    static RechargeSystem* ShowRechargeSystem();
    RechargeSystem();

    void buyMenuAction1(eng::Ref*) { choose(1); }
    void buyMenuAction2(eng::Ref*) { choose(2); }
    void buyMenuAction3(eng::Ref*) { choose(3); }
    void buyMenuAction4(eng::Ref*) { choose(4); }
    void buyMenuAction5(eng::Ref*) { choose(5); }
    void buyMenuAction6(eng::Ref*) { choose(6); }
    void buyMenuAction7(eng::Ref*) { choose(7); }
    void buyMenuAction8(eng::Ref*) { choose(8); }
    void CloseMenuAction(eng::Ref*) { closeScreen(); }

private:
    void choose(int button);
    bool m_chosen = false;
    eng::MenuItem* closeMenu = nullptr;
};

ENG_LAYOUT_LOADER(RechargeSystemLoader, RechargeSystem, eng::LayerLoader);
