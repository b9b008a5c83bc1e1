/*
 * Small text helpers for pages: a reply leaf as text, a label set when present, one integer put
 * through a printf format.
 */
#include "PageTexts.h"
#include <cstdio>

namespace pagetext {

std::string leaf(eng::Dictionary* d, const char* key) {
    const eng::String* v = d ? d->valueForKey(key) : nullptr;
    return v ? v->getString() : std::string();
}

void setLabel(eng::LabelTTF* label, const std::string& text) {
    if (label) label->setString(text);
}

std::string format(const char* fmt, int value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, value);
    return buf;
}

}  // namespace pagetext
