#include "ReplyInt.h"
#include <climits>

std::optional<int> replyInt(const std::string& text) {
    size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
    if (i == text.size() || text.size() > 11) return std::nullopt;
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        v = v * 10 + (text[i] - '0');
    }
    if (text[0] == '-') v = -v;
    if (v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
}

std::optional<int> replyInt(eng::Ref* dictionary, const std::string& key) {
    auto* d = dynamic_cast<eng::Dictionary*>(dictionary);
    auto* leaf = d ? dynamic_cast<eng::String*>(d->objectForKey(key)) : nullptr;
    if (!leaf) return std::nullopt;
    return replyInt(leaf->getString());
}
