// The world's tactics: the tactics table, the levels each club owns and the silver a level
// costs.
#include "World.h"

namespace standin {

// Looks up tactics and raises the level of those a club owns, paid in silver. ownedTacticLocked
// judges whether a level can be raised, and both the listing and the upgrade use it, so they apply
// the same rules. It expects its caller to hold mutex_, which the public methods take.
std::optional<World::Tactic> World::tactic(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = tactics_.find(key);
    if (it == tactics_.end()) return std::nullopt;
    return it->second;
}

World::OwnedTactic World::ownedTacticLocked(const Club& club, const std::string& key, int level) const {
    OwnedTactic t;
    t.key = key;
    t.level = level;
    t.silverPerLevel = tuning_.tacticSilverPerLevel;
    // The first obstacle found is the one reported: the maximum, then the club's level, then the
    // silver.
    if (level >= tuning_.tacticMaxLevel) t.state = TacticState::AtMaximum;
    // A tactic never goes above the club's own level.
    else if (level >= club.level) t.state = TacticState::AboveClubLevel;
    else if (static_cast<long long>(club.silver) < static_cast<long long>(level) * t.silverPerLevel)
        t.state = TacticState::NotEnoughSilver;
    return t;
}

std::vector<World::OwnedTactic> World::tacticsOf(const Club& club) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<OwnedTactic> out;
    for (const auto& [key, level] : club.tactics) out.push_back(ownedTacticLocked(club, key, level));
    return out;
}

World::UpgradeResult World::upgradeTactic(int accountId, const std::string& key, OwnedTactic* upgraded,
                                          int* silver) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return UpgradeResult::NoClub;
    Club& club = it->second;
    auto owned = club.tactics.find(key);
    if (owned == club.tactics.end()) return UpgradeResult::NotOwned;
    // The state is worked out anew under the lock, so silver spent since the list was shown is
    // taken into account.
    switch (ownedTacticLocked(club, key, owned->second).state) {
    case TacticState::AtMaximum:
    case TacticState::AboveClubLevel: return UpgradeResult::NoHigherLevel;
    case TacticState::NotEnoughSilver: return UpgradeResult::NotEnoughSilver;
    case TacticState::CanUpgrade: break;
    }
    // The price uses the level before the raise: at 100 silver per level, going from 3 to 4 costs
    // 300. The check above compared the silver with this same product, so it cannot fall below
    // zero.
    club.silver -= owned->second * tuning_.tacticSilverPerLevel;
    ++owned->second;
    // Judged again after paying, so the caller sees the new level and whether the next one is
    // affordable.
    if (upgraded) *upgraded = ownedTacticLocked(club, key, owned->second);
    if (silver) *silver = club.silver;
    return UpgradeResult::Ok;
}

}  // namespace standin
