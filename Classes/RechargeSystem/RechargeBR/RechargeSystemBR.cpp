/*
 * Completes the shared order page for its channel with other texts, the sender flag "4" and the
 * Alipay and Lewan keys; these carry no notification address, so paymentInfo needs just the price
 * and order id.
 */
#include "RechargeSystem/RechargeBR/RechargeSystemBR.h"
#include "RechargeSystem/RechargeFlow.h"

RechargeSystemBR* RechargeSystemBR::create() { return eng::createNode<RechargeSystemBR>(); }

RechargeSystemBR* RechargeSystemBR::ShowRechargeSystemBR() {
    return showScreen<RechargeSystemBR, RechargeSystemBRLoader>(kLayoutClass, kLayoutFile);
}

RechargeSystemBR::RechargeSystemBR() : GoldOrderPage(recharge::kChannelPurchaseTexts, "4") {}

recharge::PaymentInfo RechargeSystemBR::paymentInfo(int price, const std::string& orderId) const {
    return recharge::paymentAlipay(price, orderId);
}

ScreenLayer* recharge::showChannelGoldPurchase() { return RechargeSystemBR::ShowRechargeSystemBR(); }
