/*
 * Casts at each step, so a null or unsuitable object gives no number instead of failing.
 */
#include "ReplyInt.h"

std::optional<int> replyInt(eng::Ref* dictionary, const std::string& key) {
    auto* d = dynamic_cast<eng::Dictionary*>(dictionary);
    auto* leaf = d ? dynamic_cast<eng::String*>(d->objectForKey(key)) : nullptr;
    if (!leaf) return std::nullopt;
    return eng::readInt(leaf->getString());
}
