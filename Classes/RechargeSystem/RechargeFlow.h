#pragma once
// What other pages see of the recharge pages: their Show functions.
class ScreenLayer;
namespace eng {
class Scene;
}

namespace recharge {

// The gold purchase through the 360 channel, a page over its opener.
ScreenLayer* showGoldPurchase();
// Its variant for the RizUzev channel.
ScreenLayer* showChannelGoldPurchase();
// The tier page: a tap remembers the price and goes on to the payment-method scene.
ScreenLayer* showTierPage();
// The payment-method scene and the phone-card form, each a new scene fitted to the window.
eng::Scene* showPaymentMethodScene();
eng::Scene* showPhoneCardForm();

// How these scenes replace the running one: a 0.5 s tile fade towards the top right.
constexpr float kSceneFadeSeconds = 0.5f;
void replaceSceneWithFade(eng::Scene* next);

}  // namespace recharge
