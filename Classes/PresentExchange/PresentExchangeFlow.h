#pragma once
// What openers see of the gift-code dialog: its delegate, told once when it closes, and the
// opener's one call. It is opened by its page-table name, "PresentExchange".
#include <string>

class ScreenLayer;

class PresentExchangeDelegate {
public:
    virtual ~PresentExchangeDelegate() = default;
    // "-1" when the dialog closed without an exchange, else the reward text to show.
    virtual void afterPresentExchangeDelegate(const std::string& message) { (void)message; }
};

namespace giftcode {
constexpr const char* kPageName = "PresentExchange";
// The dialog tells `delegate` (not owned) when it closes; any other page is left alone.
void tellOnClose(ScreenLayer* page, PresentExchangeDelegate* delegate);
}  // namespace giftcode
