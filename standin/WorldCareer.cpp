// The career road of each club: the cities beaten, the stage reached in the next one, the
// city rewards collected and the career points.
#include "World.h"

#include <algorithm>

namespace standin {

// Tracks a club's way through the career cities and pays out what it earns there. A room key and
// an NPC's room number become a city and a stage, which are compared with the club's Career:
// cities up to `cleared` are beaten, and `stage` counts the wins in the city after them.
// careerStageOpen answers before a match, careerMatchPlayed records the win afterwards, and the
// reward, exchange and refill methods then change the club's purse or stamina. The state lives in
// clubs_ under mutex_, and the checks come before the changes, so a refusal leaves the club as it
// was.
int World::careerCityOf(const std::string& roomKey) {
    if (roomKey.size() != 6 || roomKey.compare(0, 2, "sy") != 0) return 0;
    if (roomKey.find_first_not_of("0123456789", 2) != std::string::npos) return 0;
    // Just four digits are left here, so stoi can neither fail nor overflow: "sy0003" gives 3,
    // while "sy0000" gives 0, the same answer as a bad key.
    const int city = std::stoi(roomKey.substr(2));
    return city >= 1 && city <= kCareerCities ? city : 0;
}

std::optional<World::Career> World::careerOf(int accountId) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return std::nullopt;
    return it->second.career;
}

namespace {

// The city and the 0-based stage of a career NPC club; city 0 for any other club.
std::pair<int, int> placeOf(const World::NpcClub& npc) {
    const int city = World::careerCityOf(npc.roomKey);
    if (!city || npc.roomNo < 1 || npc.roomNo > World::kCareerStages) return {0, 0};
    return {city, npc.roomNo - 1};
}

}  // namespace

bool World::careerStageOpen(int accountId, const std::string& npcKey) const {
    auto npc = npcByKey(npcKey);
    // careerOf takes mutex_ itself, so this method must not hold it.
    auto career = careerOf(accountId);
    if (!npc || !career) return false;
    const auto [city, stage] = placeOf(*npc);
    if (!city) return false;
    // With cleared = 2 and stage = 3, cities 1 and 2 are open throughout, city 3 is open for
    // stages 0 to 3, and city 4 is shut.
    return city <= career->cleared || (city == career->cleared + 1 && stage <= career->stage);
}

void World::careerMatchPlayed(int accountId, const std::string& npcKey, bool won) {
    auto npc = npcByKey(npcKey);
    if (!npc || !won) return;
    const auto [city, stage] = placeOf(*npc);
    if (!city) return;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return;
    Career& c = it->second.career;
    // A win earns a point even in a city already beaten; only the next test decides about
    // progress.
    ++c.points;
    // Progress moves only on the exact stage the club stands at, so a replayed stage cannot
    // advance it twice.
    if (city != c.cleared + 1 || stage != c.stage) return;
    if (++c.stage == kCareerStages) {
        ++c.cleared;
        c.stage = 0;
    }
}

World::CityRewardResult World::takeCityReward(int accountId, const std::string& roomKey) {
    const int city = careerCityOf(roomKey);
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return CityRewardResult::NoClub;
    if (!city) return CityRewardResult::BadCity;
    Club& club = it->second;
    if (city > club.career.cleared) return CityRewardResult::NotCleared;
    std::vector<int>& taken = club.career.rewardsTaken;
    if (std::find(taken.begin(), taken.end(), city) != taken.end()) return CityRewardResult::AlreadyTaken;
    taken.push_back(city);
    club.gold += kCityRewardGold;
    return CityRewardResult::Ok;
}

World::GiftResult World::exchangeCareerPoints(int accountId) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return GiftResult::NoClub;
    Club& club = it->second;
    if (club.career.points < kPointsPerGift) return GiftResult::NotEnoughPoints;
    club.career.points -= kPointsPerGift;
    club.silver += kGiftSilver;
    club.experience += kGiftExperience;
    return GiftResult::Ok;
}

World::RefillResult World::refillStamina(int accountId, int* cost) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return RefillResult::NoClub;
    Club& club = it->second;
    const int price = tuning_.staminaRefillGold;
    // The price is reported before the refusals, so the caller can show it even when stamina is
    // full or gold is short. Without a club, *cost stays untouched.
    if (cost) *cost = price;
    if (club.stamina >= club.staminaMax) return RefillResult::AlreadyFull;
    if (club.gold < price) return RefillResult::NotEnoughGold;
    club.gold -= price;
    club.stamina = club.staminaMax;
    return RefillResult::Ok;
}

}  // namespace standin
