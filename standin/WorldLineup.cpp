// The world's lineups: each club's four quarters and the tactics it owns.
#include "World.h"

#include <set>

namespace standin {

// Decides which players and tactics a club uses in each quarter. saveLineup accepts a lineup only
// if its tactics and players pass for every quarter, and lineupOf later returns it, or one built
// from the starters when the stored one has gaps. The lookup by account id takes mutex_; the
// overload for a Club works on the object it is given and takes no lock.
bool World::isAttackTactic(const std::string& key) {
    return key == "JGZS01" || key == "JGZS02" || key == "JGZS03" || key == "JGZS04";
}

bool World::isDefenceTactic(const std::string& key) {
    return key == "FSZS01" || key == "FSZS02" || key == "FSZS03" || key == "FSZS04";
}

World::Lineup World::defaultLineup(const Club& club) {
    Lineup lineup;
    for (QuarterLineup& q : lineup)
        for (std::size_t i = 0; i < Club::kStarters && i < club.roster.size(); ++i) q.court[i] = club.roster[i].playerKey;
    return lineup;
}

namespace {

// One empty place in one quarter makes the whole lineup count as unset, so lineupOf replaces all
// quarters and not just the gap.
bool hasLineup(const World::Lineup& lineup) {
    for (const auto& q : lineup)
        for (const auto& key : q.court)
            if (key.empty()) return false;
    return true;
}

}  // namespace

std::optional<World::Lineup> World::lineupOf(int accountId) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return std::nullopt;
    return lineupOf(it->second);
}

World::Lineup World::lineupOf(const Club& club) {
    return hasLineup(club.lineup) ? club.lineup : defaultLineup(club);
}

World::LineupResult World::saveLineup(int accountId, const Lineup& lineup) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return LineupResult::NoClub;
    Club& club = it->second;
    std::set<std::string> roster;
    for (const RosterPlayer& r : club.roster) roster.insert(r.playerKey);
    for (const QuarterLineup& q : lineup) {
        // An attack tactic must be known and owned by the club, while a defence tactic only has to
        // be known.
        if (!isAttackTactic(q.attack) || !club.tactics.count(q.attack)) return LineupResult::BadTactic;
        if (!isDefenceTactic(q.defence)) return LineupResult::BadTactic;
        // Starts afresh for each quarter: a player may appear in several quarters but not twice in
        // the same one.
        std::set<std::string> seen;
        for (const std::string& key : q.court)
            if (!roster.count(key) || !seen.insert(key).second) return LineupResult::BadPlayers;
    }
    // Stored only after every quarter has passed, so a refused lineup leaves the old one in place.
    club.lineup = lineup;
    return LineupResult::Ok;
}

}  // namespace standin
