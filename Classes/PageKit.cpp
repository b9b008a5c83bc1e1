/*
 * Small helpers that tolerate missing things: reply leaves become text or numbers, and nodes,
 * labels and buttons are changed only when present. Both number() overloads fall back to the
 * caller's value, whereas wholePart() gives nullopt, so a caller can tell a bad text from a real
 * 0.
 */
#include "PageKit.h"
#include "ReadInt.h"
#include <cstdio>

namespace kit {

std::string leaf(eng::Dictionary* d, const char* key) {
    const eng::String* v = d ? d->valueForKey(key) : nullptr;
    return v ? v->getString() : std::string();
}

int number(const std::string& text, int otherwise) { return eng::readInt(text).value_or(otherwise); }

int number(eng::Dictionary* d, const char* key, int otherwise) {
    return eng::intLeaf(d, key, otherwise).value_or(otherwise);
}

std::optional<int> wholePart(const std::string& text) {
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos) return eng::readInt(text);
    if (dot + 1 == text.size()) return std::nullopt;
    // "12.7" has its dot at 2, the "7" passes and readInt gets "12". ".5" passes too but leaves
    // readInt an empty text, hence nullopt.
    for (std::size_t i = dot + 1; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    return eng::readInt(text.substr(0, dot));
}

void setLabel(eng::LabelTTF* label, const std::string& text) {
    if (label) label->setString(text);
}

void setShown(eng::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

void setEnabled(eng::MenuItem* item, bool enabled) {
    if (item) item->setEnabled(enabled);
}

eng::ScrollView* scrollList(const eng::Size& view, eng::Node* container, eng::ScrollDirection direction) {
    eng::ScrollView* scroll = eng::ScrollView::create(view);
    scroll->setAnchorPoint(eng::Point(0, 0));
    scroll->setContentOffset(eng::Point(0, 0), false);
    scroll->setContainer(container);
    scroll->setDirection(direction);
    scroll->setTouchEnabled(true);
    return scroll;
}

void hideAndStop(eng::Node* node) {
    if (!node) return;
    node->setVisible(false);
    node->stopAllActions();
}

std::string format(const char* fmt, int value) {
    char buf[64];
    // A longer result is cut to 63 characters plus the terminator. fmt must take exactly one int.
    std::snprintf(buf, sizeof buf, fmt, value);
    return buf;
}

}  // namespace kit
