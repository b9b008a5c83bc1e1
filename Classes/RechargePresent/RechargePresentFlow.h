#pragma once
// What openers see of the recharge-rewards page: its Show step.
class ScreenLayer;

namespace recharge {
// RechargePresent::ShowRechargePresent: the page, not yet added (null when its layout could
// not be read).
ScreenLayer* showRechargePresent();
}  // namespace recharge
