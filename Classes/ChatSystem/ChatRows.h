#pragma once
// What one chat row says and how it is coloured, and the list rules of the chat screen,
// without the engine's nodes: the screen turns each label into a text label placed right
// after the ones before it.
#include "Containers.h"
#include "Geometry.h"
#include <string>
#include <vector>

struct ChatRowLabel {
    std::string text;
    eng::Color3B colour;
    bool wrapped = false;  // the message text, wrapped to the row's text width
};

namespace chatrows {
constexpr float kTextWidth = 800;
const eng::Color3B kOwnName{255, 0, 0};
const eng::Color3B kOtherName{0, 143, 254};
const eng::Color3B kText{78, 78, 78};
const eng::Color3B kHighlight{49, 148, 0};
const eng::Color3B kAlert{255, 0, 0};
}  // namespace chatrows

// The labels of a message record, left to right ("k", "n", "i", "mt" read as strings; a
// missing key reads as empty). "mt" 0: the sender ("我 " for the own key) and "说:<i>";
// 1: four notice parts; 2: three parts and "<p3><p4>级<p5>" in the colour of grade p4; any
// other type: no labels. A notice shorter than its parts shows the parts it has.
std::vector<ChatRowLabel> chatRowLabels(const eng::Dictionary* record, const std::string& ownKey);
// The colour of a type-2 notice's grade part.
eng::Color3B chatGradeColour(const std::string& grade);
// Empty or one to three spaces: nothing is sent.
bool isBlankChatText(const std::string& text);
// Removes the oldest entries until at most `cap` are left.
void trimOldest(eng::Array* list, size_t cap);
