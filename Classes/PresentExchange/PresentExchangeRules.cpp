/*
 * Turns text into gift-code data and back: it filters the typed code, parses "key-count" lists
 * into entries and writes the rewards as one line. Malformed pieces and grades outside the tables
 * are dropped without an error.
 */
#include "PresentExchange/PresentExchangeRules.h"
#include "PageKit.h"
#include "TextUtils.h"
#include <algorithm>

namespace giftcode {

std::string acceptedCode(const std::string& previous, const std::string& typed) {
    // The limit is in bytes: at three bytes for a common Chinese character in UTF-8, nine fit (27)
    // and ten (30) do not.
    return typed.size() > kMaxCodeBytes ? previous : typed;
}

std::vector<Entry> entries(const std::string& list) {
    std::vector<Entry> out;
    if (list.empty()) return out;
    for (const std::string& piece : split(list, "|")) {
        // Counts accepted entries, so skipped pieces use up no room.
        if (out.size() == kMaxEntries) break;
        const std::size_t dash = piece.find('-');
        if (dash == std::string::npos) continue;
        // The fallback -1 lets one check drop both non-numbers and negative counts.
        // "a-12000|b|c-0" gives a with 9999 and c with 0.
        const int count = kit::number(piece.substr(dash + 1), -1);
        if (count < 0) continue;
        out.push_back({piece.substr(0, dash), std::min(count, kMaxCount)});
    }
    return out;
}

bool isExperienceCard(const std::string& key) {
    for (const char* k : {"dj0001", "dj0002", "dj0003", "dj0004", "dj0005"})
        if (key == k) return true;
    return false;
}

std::string talentText(int grade) {
    static const char* const kTalent[] = {"D-天赋 ", "D天赋 ", "D+天赋 ", "C-天赋 ", "C天赋 ",
                                          "C+天赋 ", "B-天赋 ", "B天赋 ", "B+天赋 ", "A-天赋 ",
                                          "A天赋 ", "A+天赋 ", "S-天赋 ", "S天赋 ", "S+天赋 "};
    return grade >= 1 && grade <= 15 ? kTalent[grade - 1] : "";
}

std::string starText(int stars) {
    static const char* const kStars[] = {"一星级 ", "二星级 ", "三星级 ", "四星级 ", "五星级 "};
    return stars >= 1 && stars <= 5 ? kStars[stars - 1] : "";
}

std::string rewardText(const Reward& r) {
    // With nothing granted, this opening is the whole result.
    std::string out = "恭喜您获得 ";
    if (r.silver > 0) out += kit::format(" %d银币 ", r.silver);
    if (r.gold > 0) out += kit::format(" %d金币 ", r.gold);
    if (r.experience > 0) out += kit::format(" %d经验 ", r.experience);
    for (const auto& [name, count] : r.equipment) out += name + std::to_string(count) + "个 ";
    for (const Card& c : r.cards) {
        // Experience cards are listed without talent and stars, and counted with a different word.
        if (isExperienceCard(c.key)) out += c.name + std::to_string(c.count) + "张 ";
        else out += talentText(c.grade) + starText(c.stars) + c.name + std::to_string(c.count) + "名 ";
    }
    return out;
}

}  // namespace giftcode
