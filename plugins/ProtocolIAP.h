#pragma once
// In-app purchase plug-in: pay for a product, results through a pay-result listener.
#include "PluginProtocol.h"

namespace plugin {

enum PayResultCode : int {
    kPaySuccess = 0,
    kPayFail = 1,
    kPayCancel = 2,
    kPayTimeout = 3,
};

class PayResultListener {
public:
    virtual ~PayResultListener() = default;
    // `info` is the product information the payment was made with.
    virtual void onPayResult(int code, const char* msg, const ParamMap& info) = 0;
};

class ProtocolIAP : public PluginProtocol {
public:
    explicit ProtocolIAP(std::string name) : PluginProtocol(std::move(name)) {}
    PluginKind getPluginKind() const override { return PluginKind::IAP; }

    virtual void payForProduct(const ParamMap& productInfo);

    void setResultListener(PayResultListener* listener);
    PayResultListener* getResultListener() const { return m_listener; }

private:
    PayResultListener* m_listener = nullptr;
};

} // namespace plugin
