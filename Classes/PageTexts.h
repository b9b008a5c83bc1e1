#pragma once
// Small text steps the tactics and strength pages share: a reply leaf as text, a label set
// when it is bound, one integer formatted.
#include "Containers.h"
#include "Label.h"
#include <string>

namespace pagetext {

// The leaf's text; "" when the dictionary or the leaf is missing or the leaf is no text.
std::string leaf(eng::Dictionary* d, const char* key);
// Sets the text of a bound label; an unbound one is left alone.
void setLabel(eng::LabelTTF* label, const std::string& text);
// printf of one integer ("+%d%%", "Lv. %d").
std::string format(const char* fmt, int value);

}  // namespace pagetext
