#pragma once
// The gift-code dialog's rules, with no engine in them: which typed text becomes the code and
// how a redemption's rewards read as one line.
#include <string>
#include <vector>

namespace giftcode {

// A typed text of more bytes than this is not taken as the code.
constexpr std::size_t kMaxCodeBytes = 29;
// Entries read from one "ik" or "pk" list at most, and the largest count shown.
constexpr std::size_t kMaxEntries = 32;
constexpr int kMaxCount = 9999;

// The code after the edit box's text changed to `typed`.
std::string acceptedCode(const std::string& previous, const std::string& typed);

struct Entry {
    std::string key;
    int count = 0;
};
// "key-count|key-count": entries without a count that is a number are left out.
std::vector<Entry> entries(const std::string& list);

bool isExperienceCard(const std::string& key);
// By p_baller_no 1-15 and p_baller_quality 1-5; other values: empty.
std::string talentText(int grade);
std::string starText(int stars);

struct Card {
    std::string key, name;
    int grade = 0, stars = 0;
    int count = 0;
};
struct Reward {
    int silver = 0, gold = 0, experience = 0;
    std::vector<std::pair<std::string, int>> equipment;  // i_name, count
    std::vector<Card> cards;
};
// "恭喜您获得 ", the amounts above 0, each piece of equipment, each card, in that order.
std::string rewardText(const Reward& r);

}  // namespace giftcode
