// The clubs' rosters beyond dealing them: the starting equipment and taking players off.
#include "World.h"

#include <algorithm>

namespace standin {

// A new club's first starter wears a white cap and a blue shirt; a green knee pad waits in
// the bag.
void World::dealStartingEquipmentLocked(Club& club) const {
    if (club.roster.empty()) return;
    const std::string& first = club.roster.front().playerKey;
    club.equipment.push_back({"1", "zb1001", first, 1, 0});
    club.equipment.push_back({"2", "zb3002", first, 2, 1});
    club.equipment.push_back({"3", "zb2004", "", 4, 0});
}

World::TakeOffResult World::takeOffPlayer(int accountId, const std::string& playerKey) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return TakeOffResult::NoClub;
    Club& club = it->second;
    auto player = std::find_if(club.roster.begin(), club.roster.end(),
                               [&](const RosterPlayer& r) { return r.playerKey == playerKey; });
    if (player == club.roster.end()) return TakeOffResult::NoPlayer;
    if (club.roster.size() <= Club::kStarters) return TakeOffResult::TooFew;
    if (!player->cardKey.empty())
        club.bag.push_back({std::to_string(club.nextCardId++), player->cardKey, player->level});
    for (Equipment& e : club.equipment)
        if (e.playerKey == playerKey) e.playerKey.clear();
    club.roster.erase(player);
    return TakeOffResult::Ok;
}

}  // namespace standin
