/*
 * Builds the order request and sets up a ReplyHandler for its answers. A page registers its texts
 * and callback once through expectOrderReply, sends paymentOrder, and filters the lines that
 * arrive through objectLines before the handler sees them.
 */
#include "RechargeSystem/RechargeOrder.h"
#include "Containers.h"
#include "Log.h"
#include "PageKit.h"
#include "PlayerState.h"

namespace recharge {

AccountRequest paymentOrder(const std::string& productId, const char* b) {
    return AccountRequest("ao")
        .add("u", global_LoginName)
        .add("m", global_UserName)
        .add("i", productId)
        .add("t", "4")
        .add("d", "4")
        .add("b", b)
        .add("k", global_serverKey)
        .add("mac", "");
}

void expectOrderReply(ReplyHandler& reply, const OrderTexts& texts, std::function<void(const std::string&)> onOrder) {
    // Failure code n shows texts.failures[n - 1]. The callback below keeps its own copy of
    // onOrder, since it runs on a later reply, when this function's parameter is gone.
    reply.objectLinesAnswer(true)
        .notices(noticesWith(texts.perr, texts.restart, texts.tonly))
        .defaultFailureText(std::string())
        .failureTexts("aof", {{1, texts.failures[0]},
                              {2, texts.failures[1]},
                              {3, texts.failures[2]},
                              {4, texts.failures[3]},
                              {5, texts.failures[4]}})
        .expect("ao", [onOrder](eng::Ref*, eng::Dictionary* element) {
            const std::string id = kit::leaf(element, "i");
            // Exactly 64 characters still pass. An empty or longer id is logged by its length
            // alone, and onOrder is not called, so no payment starts.
            if (id.empty() || id.size() > kMaxOrderIdChars) {
                eng::log("recharge: an order id of %zu characters is not paid", id.size());
                return;
            }
            onOrder(id);
        });
}

eng::Array* objectLines(eng::Array* lines) {
    if (!lines) return nullptr;
    eng::Array* kept = eng::Array::create();
    for (size_t i = 0; i < lines->count(); ++i) {
        auto* line = dynamic_cast<eng::String*>(lines->objectAtIndex(i));
        // The cast gives null for an element that is not a String, and such elements are skipped
        // like empty lines. Of one line starting with '{' and one with '[', only the first is
        // kept.
        if (!line || line->getString().empty() || line->getString()[0] == '[') continue;
        kept->addObject(line);
    }
    return kept->count() ? kept : nullptr;
}

}  // namespace recharge
