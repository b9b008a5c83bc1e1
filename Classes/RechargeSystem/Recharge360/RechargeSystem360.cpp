/*
 * Completes the shared order page for the 360 channel with its texts, the sender flag "1" and
 * payment keys that include a notification address.
 */
#include "RechargeSystem/Recharge360/RechargeSystem360.h"
#include "MyPurchase.h"
#include "RechargeSystem/RechargeFlow.h"
#include "UserDefault.h"

RechargeSystem360* RechargeSystem360::create() { return eng::createNode<RechargeSystem360>(); }

RechargeSystem360* RechargeSystem360::ShowRechargeSystem360() {
    return showScreen<RechargeSystem360, RechargeSystem360Loader>(kLayoutClass, kLayoutFile);
}

RechargeSystem360::RechargeSystem360() : GoldOrderPage(recharge::kGoldPurchaseTexts, "1") {}

std::string RechargeSystem360::notifyUri() {
    // The setting is read on each call, so a changed host applies to the next payment. webAddress
    // drops its trailing slashes, as the path brings its own.
    return recharge::webAddress(
        eng::UserDefault::shared().getStringForKey(MyPurchase::kWebHostKey, MyPurchase::kDefaultWebHost),
        recharge::kNotifyPath);
}

recharge::PaymentInfo RechargeSystem360::paymentInfo(int price, const std::string& orderId) const {
    return recharge::payment360(price, orderId, notifyUri());
}

ScreenLayer* recharge::showGoldPurchase() { return RechargeSystem360::ShowRechargeSystem360(); }
