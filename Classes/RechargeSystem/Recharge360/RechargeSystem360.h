#pragma once
// The gold purchase through the 360 channel: the order is paid with the 360 keys, the
// notification going to the maker's web server.
#include "RechargeSystem/GoldOrderPage.h"

class RechargeSystem360 : public GoldOrderPage {
public:
    static RechargeSystem360* create();
    static RechargeSystem360* ShowRechargeSystem360();
    RechargeSystem360();

    // The notification address: the web host setting and the notification path.
    static std::string notifyUri();

protected:
    recharge::PaymentInfo paymentInfo(int price, const std::string& orderId) const override;
};

ENG_LAYOUT_LOADER(RechargeSystem360Loader, RechargeSystem360, eng::LayerLoader);
