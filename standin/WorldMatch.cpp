// What a match gives the club: silver, experience with its level-ups, cards and items.
#include "World.h"

#include <algorithm>

namespace standin {

// Checks item keys, looks up level needs and pays an award into a club. awardMatch is the central
// step: under mutex_ it adds silver and experience, works off completed levels, then puts the
// known cards in the bag and the valid items in the equipment with new ids.
bool World::isItemKey(const std::string& itemKey) {
    // "zb", the quality 1-5, "00", the body slot 1-5.
    return itemKey.size() == 6 && itemKey.compare(0, 2, "zb") == 0 && itemKey[2] >= '1' && itemKey[2] <= '5' &&
           itemKey.compare(3, 2, "00") == 0 && itemKey[5] >= '1' && itemKey[5] <= '5';
}

std::optional<int> World::levelNeed(int level) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = levelNeeds_.find(level);
    if (it == levelNeeds_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> World::playerCardKeys() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [key, c] : cards_)
        if (c.type == 1 && players_.count(c.playerKey)) out.push_back(key);
    return out;
}

bool World::awardMatch(int accountId, const MatchAward& award) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return false;
    Club& club = it->second;
    // Negative amounts count as 0, so an award cannot take anything away.
    club.silver += std::max(award.silver, 0);
    club.experience += std::max(award.experience, 0);
    // The experience counts within the level: completing one starts the next from what is over.
    for (auto need = levelNeeds_.find(club.level); need != levelNeeds_.end() && club.experience >= need->second;
         need = levelNeeds_.find(club.level)) {
        // With 280 experience at level 3 and needs of 100 and 150, the club reaches level 5 with
        // 30 left over. A level without a row ends the loop.
        club.experience -= need->second;
        club.level += 1;
    }
    for (const std::string& key : award.cardKeys)
        if (cards_.count(key)) club.bag.push_back({std::to_string(club.nextCardId++), key, 1});
    // Worked out once and then counted up, so several items in one award get different ids.
    int nextItem = nextEquipmentId(club);
    for (const std::string& key : award.itemKeys)
        if (isItemKey(key)) club.equipment.push_back({std::to_string(nextItem++), key, "", key[5] - '0', 0});
    return true;
}

// Takes the highest id plus one, so gaps are not refilled: ids 1 and 4 give 5, and an empty list
// gives 1.
int World::nextEquipmentId(const Club& club) {
    int next = 1;
    for (const Equipment& e : club.equipment) next = std::max(next, std::atoi(e.id.c_str()) + 1);
    return next;
}

}  // namespace standin
