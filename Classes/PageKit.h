#pragma once
// The page kit: the small steps every page takes with its replies and its layout, written
// once. Numbers are read the one strict way (eng::readInt / eng::intLeaf: an optional '-' and
// decimal digits that fit an int); "12x", " 7", "" and "2147483648" are no number.
#include "Containers.h"
#include "Label.h"
#include "MenuItem.h"
#include "Node.h"
#include "ScrollView.h"
#include <optional>
#include <string>

namespace kit {

// The leaf's text; "" when the dictionary or the leaf is missing or the leaf is no text.
std::string leaf(eng::Dictionary* d, const char* key);

// A text the game counts with (a reply leaf, a part of a joined list, a stored figure):
// `otherwise` when it is no number.
int number(const std::string& text, int otherwise = 0);
// The leaf under `key` read as number(); a missing dictionary or leaf is `otherwise` too.
int number(eng::Dictionary* d, const char* key, int otherwise = 0);
// The whole part of a decimal figure ("12.7" is 12, "-6" is -6); nullopt when the text is no
// decimal ("12x", ".5", "1e3").
std::optional<int> wholePart(const std::string& text);

// Sets the text of a bound label; an unbound one is left alone.
void setLabel(eng::LabelTTF* label, const std::string& text);
// Shows or hides a bound node; an unbound one is left alone.
void setShown(eng::Node* node, bool shown);
// Enables or disables a bound button; an unbound one is left alone.
void setEnabled(eng::MenuItem* item, bool enabled);
// Hides a bound node and stops what it runs (a blinking guide finger, a badge's loop).
void hideAndStop(eng::Node* node);
// A scrolling list: a scroll view of `view`'s size anchored at its corner, its offset at the
// origin, scrolling `container` one way, touch on (autoreleased, not yet added).
eng::ScrollView* scrollList(const eng::Size& view, eng::Node* container,
                            eng::ScrollDirection direction = eng::ScrollDirection::Vertical);
// printf of one integer ("+%d%%", "Lv. %d").
std::string format(const char* fmt, int value);

}  // namespace kit
