/*
 * Lets the player pick a tier without ordering it: choose puts the price in global_nChargeMoney
 * and moves on to the payment-method scene, which reads it there to order and to pay. The fade
 * that the recharge scenes use to replace one another is defined here too.
 */
#include "RechargeSystem/RechargeSystem.h"
#include "Director.h"
#include "PlayerState.h"
#include "RechargeSystem/RechargeFlow.h"
#include "RechargeSystem/RechargeModel.h"
#include "Transition.h"

using namespace eng;

RechargeSystem* RechargeSystem::create() { return createNode<RechargeSystem>(); }

RechargeSystem* RechargeSystem::ShowRechargeSystem() {
    return showScreen<RechargeSystem, RechargeSystemLoader>("RechargeSystem", kLayoutFile);
}

RechargeSystem::RechargeSystem() : ScreenLayer(ScreenKind::Page) {
    addMember("closeMenu", closeMenu);
    // GoldOrderPage registers the same nine selector names for the same layout file, so a name
    // changed in the layout has to change in both classes.
    addMenuSelector("CloseMenuAction", ENG_MENU(RechargeSystem::CloseMenuAction));
    addMenuSelector("buyMenuAction1", ENG_MENU(RechargeSystem::buyMenuAction1));
    addMenuSelector("buyMenuAction2", ENG_MENU(RechargeSystem::buyMenuAction2));
    addMenuSelector("buyMenuAction3", ENG_MENU(RechargeSystem::buyMenuAction3));
    addMenuSelector("buyMenuAction4", ENG_MENU(RechargeSystem::buyMenuAction4));
    addMenuSelector("buyMenuAction5", ENG_MENU(RechargeSystem::buyMenuAction5));
    addMenuSelector("buyMenuAction6", ENG_MENU(RechargeSystem::buyMenuAction6));
    addMenuSelector("buyMenuAction7", ENG_MENU(RechargeSystem::buyMenuAction7));
    addMenuSelector("buyMenuAction8", ENG_MENU(RechargeSystem::buyMenuAction8));
    setOwnSpriteSheets({kSheet});
}

void RechargeSystem::choose(int button) {
    const recharge::Tier* tier = recharge::tierOfButton(button);
    // Once: a second tap while the fade runs changes nothing.
    if (!tier || m_chosen) return;
    playClickSound();
    // The global is the only way the price travels on, as showPaymentMethodScene takes no
    // argument; button 3 stores 60.
    global_nChargeMoney = tier->price;
    m_chosen = true;
    recharge::replaceSceneWithFade(recharge::showPaymentMethodScene());
}

ScreenLayer* recharge::showTierPage() { return RechargeSystem::ShowRechargeSystem(); }

void recharge::replaceSceneWithFade(Scene* next) {
    // Null comes from a Show function whose layout could not be read; the running scene then
    // stays. Scenes are replaced, not stacked, so going back means building the earlier scene
    // anew.
    if (!next) return;
    Director::shared()->replaceScene(TileFadeTransition::create(kSceneFadeSeconds, next));
}
