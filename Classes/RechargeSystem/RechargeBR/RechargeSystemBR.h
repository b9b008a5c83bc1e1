#pragma once
// The gold purchase for the RizUzev channel: the same tiers, the order sent with "b" "4" and
// paid with the Alipay and Lewan order keys.
#include "RechargeSystem/GoldOrderPage.h"

class RechargeSystemBR : public GoldOrderPage {
public:
    static RechargeSystemBR* create();
    static RechargeSystemBR* ShowRechargeSystemBR();
    RechargeSystemBR();

protected:
    recharge::PaymentInfo paymentInfo(int price, const std::string& orderId) const override;
};

ENG_LAYOUT_LOADER(RechargeSystemBRLoader, RechargeSystemBR, eng::LayerLoader);
