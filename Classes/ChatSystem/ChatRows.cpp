/*
 * Turns a chat record into coloured pieces of text for the chat table to lay out, and holds the
 * small rules for blank input and list length.
 */
#include "ChatSystem/ChatRows.h"
#include "TextUtils.h"

using namespace eng;
using namespace chatrows;

// Any grade outside the A and B families, an empty one included, gets the orange.
Color3B chatGradeColour(const std::string& grade) {
    if (grade == "B" || grade == "B+" || grade == "B-") return Color3B(0, 143, 254);
    if (grade == "A" || grade == "A+" || grade == "A-") return Color3B(207, 1, 231);
    return Color3B(255, 132, 0);
}

std::vector<ChatRowLabel> chatRowLabels(const Dictionary* record, const std::string& ownKey) {
    std::vector<ChatRowLabel> out;
    if (!record) return out;
    auto value = [&](const char* key) { return record->valueForKey(key)->getString(); };
    const std::optional<int> type = eng::readInt(value("mt"));
    if (!type) return out;
    if (*type == 0) {
        // A record without "k" is not taken for the player's own, even if ownKey is empty too.
        const bool own = record->objectForKey("k") && value("k") == ownKey;
        out.push_back({own ? "我 " : value("n"), own ? kOwnName : kOtherName, false});
        out.push_back({"说:" + value("i"), kText, true});
        return out;
    }
    if (*type != 1 && *type != 2) return out;
    const std::vector<std::string> parts = split(value("i"), "$");
    const Color3B leading[] = {kText, kHighlight, kText, kAlert};
    const size_t plain = *type == 1 ? 4 : 3;
    for (size_t p = 0; p < plain && p < parts.size(); ++p) out.push_back({parts[p], leading[p], false});
    if (*type == 2 && parts.size() > 3) {
        // Parts past the end read as empty, so a cut notice still gets its last label.
        // "a$b$c$d$A+$e" gives the labels a, b, c and then "dA+级e" in the colour of "A+".
        auto part = [&](size_t p) { return p < parts.size() ? parts[p] : std::string(); };
        out.push_back({part(3) + part(4) + "级" + part(5), chatGradeColour(part(4)), false});
    }
    return out;
}

bool isBlankChatText(const std::string& text) {
    return text.empty() || text == " " || text == "  " || text == "   ";
}

void trimOldest(Array* list, size_t cap) {
    if (!list) return;
    while (list->count() > cap) list->removeObjectAtIndex(0);
}
