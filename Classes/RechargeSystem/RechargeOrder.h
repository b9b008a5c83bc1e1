#pragma once
// The payment order "ao" every recharge page sends to the account server, and the handling of
// its reply: {"c":"ao","i":order id} or {"c":"aof","m":code}, one object line.
#include "RechargeSystem/RechargeTexts.h"
#include "ReplyHandler.h"
#include "RequestEnvelope.h"
#include <functional>
#include <string>

namespace eng {
class Array;
}

namespace recharge {

// Longer ids are refused rather than cut: a cut id would be paid against no order.
constexpr std::size_t kMaxOrderIdChars = 64;

// "b" is "1" from the gold purchase and "4" from the other senders. The order names the
// account and the game server; it carries no session values.
AccountRequest paymentOrder(const std::string& productId, const char* b);

// The handler answers object lines: "ao" hands its whole order id to `onOrder`; "aof" 1-5 and
// the notices show the page's texts; any other code shows nothing.
void expectOrderReply(ReplyHandler& reply, const OrderTexts& texts, std::function<void(const std::string&)> onOrder);

// The reply's lines without its array lines, which carry no order; null when none is left.
eng::Array* objectLines(eng::Array* lines);

}  // namespace recharge
