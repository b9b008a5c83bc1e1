// Player development: feeding a player bench players and cards (level-up), promoting him to
// one more star, and the materials the server picks for either.
#include "World.h"

#include <algorithm>
#include <map>
#include <set>

namespace standin {

namespace {

// Raises roster players by consuming other players and cards, and picks materials for doing so.
// feedPlayer turns materials into experience and levels up to the cap set by the stars; at that
// cap promotePlayer trades two materials of the target's quality band for one more star, which
// lifts the cap. Both validate everything first, change the target next, and call takeMaterials
// last. The suggestion methods only read the bag, and addPromotionCandidate gives a club a player
// ready for promotion along with two matching cards.
int starCap(int stars) {
    switch (stars) {
    case 1: return 20;
    case 2: return 40;
    case 3: return 60;
    case 4: return 85;
    default: return 99;
    }
}

constexpr int kTopLevel = 99;

// Groups qualities in threes: 1 to 3 give band 0, 4 to 6 give band 1. A quality of 0 or less gives
// -1, which matches only another -1.
int band(int quality) { return quality >= 1 ? (quality - 1) / 3 : -1; }

// The position carries meaning as well: indexes below Club::kStarters are the starters, the rest
// the bench. Returns -1 when the key is not on the roster.
std::ptrdiff_t indexIn(const World::Club& club, const std::string& key) {
    for (std::size_t i = 0; i < club.roster.size(); ++i)
        if (club.roster[i].playerKey == key) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

// The fed players leave the roster (their items go to the equipment bag), the fed cards the bag.
void takeMaterials(World::Club& club, const std::set<std::string>& players, const std::set<std::string>& cards) {
    // Erasing moves the later players forward, so roster indexes and references taken before this
    // call must not be used after it.
    club.roster.erase(std::remove_if(club.roster.begin(), club.roster.end(),
                                     [&](const World::RosterPlayer& p) { return players.count(p.playerKey) > 0; }),
                      club.roster.end());
    // An item survives its wearer: only the link to the player is cleared.
    for (World::Equipment& e : club.equipment)
        if (players.count(e.playerKey)) e.playerKey.clear();
    club.bag.erase(std::remove_if(club.bag.begin(), club.bag.end(),
                                  [&](const World::BagCard& c) { return cards.count(c.id) > 0; }),
                   club.bag.end());
}

}  // namespace

// An empty result means the table has no row for that level. feedPlayer reads the same table
// directly, because it already holds mutex_ and calling this would lock it twice.
std::optional<int> World::playerLevelNeed(int level) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = playerLevelNeeds_.find(level);
    if (it == playerLevelNeeds_.end()) return std::nullopt;
    return it->second;
}

// The player's own quality wins over the one on the card, which serves only when the player is
// unknown. Returns 0 for an unknown card or one that is not of type 1.
int World::cardQuality(const std::string& cardKey) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto c = cards_.find(cardKey);
    if (c == cards_.end() || c->second.type != 1) return 0;
    auto p = players_.find(c->second.playerKey);
    return p == players_.end() ? c->second.quality : p->second.quality;
}

// The materials are checked and valued in full before silver, level or roster change, so every
// refusal leaves the club untouched.
World::FeedResult World::feedPlayer(int accountId, const std::string& target, const std::vector<std::string>& playerKeys,
                                    const std::vector<std::string>& cardIds) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return FeedResult::NoClub;
    Club& club = it->second;
    auto rosterIndex = [&](const std::string& key) { return indexIn(club, key); };
    const std::ptrdiff_t t = rosterIndex(target);
    if (t < 0) return FeedResult::NoPlayer;
    if (club.roster[t].level >= kTopLevel) return FeedResult::TopLevel;
    if (playerKeys.empty() && cardIds.empty()) return FeedResult::NoMaterial;
    // The limit of six covers players and cards together.
    if (playerKeys.size() + cardIds.size() > 6) return FeedResult::NoMaterial;

    long long gain = 0;
    std::set<std::string> fedPlayers;
    for (const std::string& key : playerKeys) {
        if (key == target) return FeedResult::SamePlayer;
        const std::ptrdiff_t i = rosterIndex(key);
        // insert fails on a key listed twice, so one player cannot be valued twice.
        if (i < 0 || !fedPlayers.insert(key).second) return FeedResult::NoPlayer;
        if (static_cast<std::size_t>(i) < Club::kStarters) return FeedResult::NotBench;
        const RosterPlayer& r = club.roster[i];
        auto p = players_.find(key);
        // A roster player is also worth the experience of a card that bears his key. If several
        // cards do, the last one visited counts; if none does, this part is 0.
        int propExperience = 0;
        for (const auto& [k, c] : cards_)
            if (c.playerKey == key) propExperience = c.experience;
        // Quality 4, level 10 and a card experience of 200 give (4 + 10) * 500 + 200 = 7200.
        gain += (static_cast<long long>(p == players_.end() ? 0 : p->second.quality) + r.level) * 500 + propExperience;
    }
    // A roster already below the starting number is turned away here, even when only cards are
    // fed.
    if (club.roster.size() - fedPlayers.size() < Club::kStarters) return FeedResult::TooFew;
    std::set<std::string> fedCards;
    for (const std::string& id : cardIds) {
        auto b = std::find_if(club.bag.begin(), club.bag.end(), [&](const BagCard& c) { return c.id == id; });
        // A repeated card id gets the same answer as a missing one, so a single card cannot count
        // twice.
        if (b == club.bag.end() || !fedCards.insert(id).second) return FeedResult::NoCard;
        auto c = cards_.find(b->cardKey);
        if (c == cards_.end()) return FeedResult::NoCard;
        // A player card is valued like a roster player, by quality and its own level in the bag; a
        // card of another type gives just its flat experience.
        if (c->second.type == 1) {
            auto p = players_.find(c->second.playerKey);
            gain += (static_cast<long long>(p == players_.end() ? c->second.quality : p->second.quality) + b->level) * 500 +
                    c->second.experience;
        } else {
            gain += c->second.experience;
        }
    }
    RosterPlayer& r = club.roster[t];
    // The price uses the level before feeding and grows with each material: base 100, 20 per
    // level, level 10 and three materials cost (100 + 200) * 3 = 900. The 64-bit arithmetic keeps
    // the product from overflowing before it is compared with the silver.
    const long long cost = (static_cast<long long>(tuning_.levelUpSilverBase) +
                            static_cast<long long>(tuning_.levelUpSilverPerLevel) * r.level) *
                           static_cast<long long>(fedPlayers.size() + fedCards.size());
    if (cost > club.silver) return FeedResult::NoSilver;

    club.silver -= static_cast<int>(cost);
    const int cap = starCap(r.stars);
    long long experience = r.experience + gain;
    // Each level consumes its need and the rest carries on. With 2100 experience at level 5 and
    // needs of 1000 and 1500, the player reaches level 6, keeps 1100 and stops there.
    while (r.level < cap) {
        auto need = playerLevelNeeds_.find(r.level);
        // A level without a row in the table ends the climb as well, and the experience is kept.
        if (need == playerLevelNeeds_.end() || experience < need->second) break;
        experience -= need->second;
        ++r.level;
    }
    // A player on his cap gathers nothing more until his next star.
    r.experience = r.level >= cap ? 0 : static_cast<int>(std::min<long long>(experience, 1 << 30));
    // This must come last: it can move the roster's elements, after which r and t may point at
    // another player.
    takeMaterials(club, fedPlayers, fedCards);
    return FeedResult::Ok;
}

// Adds one star and leaves level and experience alone. The higher star count raises starCap, so
// feedPlayer can carry the player on, for example from level 40 towards 60 after the step from two
// to three stars.
World::PromoteResult World::promotePlayer(int accountId, const std::string& target,
                                          const std::vector<std::string>& playerKeys,
                                          const std::vector<std::string>& cardIds) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return PromoteResult::NoClub;
    Club& club = it->second;
    auto rosterIndex = [&](const std::string& key) { return indexIn(club, key); };
    const std::ptrdiff_t t = rosterIndex(target);
    if (t < 0) return PromoteResult::NoPlayer;
    const RosterPlayer& r = club.roster[t];
    if (r.stars >= 5) return PromoteResult::TopStars;
    // The level must equal the cap of the present stars: a two-star player at level 39 is refused,
    // at level 40 he is accepted.
    if (r.level != starCap(r.stars)) return PromoteResult::NotAtCap;
    if (playerKeys.size() + cardIds.size() != 2) return PromoteResult::NotTwo;
    auto pt = players_.find(r.playerKey);
    // A target without a player record lands in band -1, so only materials that also land there
    // fit him.
    const int targetBand = band(pt == players_.end() ? 0 : pt->second.quality);

    std::set<std::string> fedPlayers;
    for (const std::string& key : playerKeys) {
        if (key == target) return PromoteResult::SamePlayer;
        const std::ptrdiff_t i = rosterIndex(key);
        if (i < 0 || !fedPlayers.insert(key).second) return PromoteResult::NoPlayer;
        if (static_cast<std::size_t>(i) < Club::kStarters) return PromoteResult::NotBench;
        auto p = players_.find(key);
        if (band(p == players_.end() ? 0 : p->second.quality) != targetBand) return PromoteResult::OtherBand;
    }
    if (club.roster.size() - fedPlayers.size() < Club::kStarters) return PromoteResult::TooFew;
    std::set<std::string> fedCards;
    for (const std::string& id : cardIds) {
        auto b = std::find_if(club.bag.begin(), club.bag.end(), [&](const BagCard& c) { return c.id == id; });
        if (b == club.bag.end() || !fedCards.insert(id).second) return PromoteResult::NoCard;
        auto c = cards_.find(b->cardKey);
        // Only player cards count towards a star; feedPlayer accepts other types too.
        if (c == cards_.end() || c->second.type != 1) return PromoteResult::NoCard;
        auto p = players_.find(c->second.playerKey);
        if (band(p == players_.end() ? c->second.quality : p->second.quality) != targetBand) return PromoteResult::OtherBand;
    }
    // The star is added while t still points at the target; takeMaterials may shift the roster.
    ++club.roster[t].stars;
    takeMaterials(club, fedPlayers, fedCards);
    return PromoteResult::Ok;
}

// An empty optional means that the club or the target was not found; an empty list means that the
// bag holds nothing suitable.
std::optional<std::vector<World::BagCard>> World::feedSuggestion(int accountId, const std::string& target,
                                                                std::size_t limit) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return std::nullopt;
    const Club& club = it->second;
    if (std::none_of(club.roster.begin(), club.roster.end(), [&](const RosterPlayer& r) { return r.playerKey == target; }))
        return std::nullopt;
    // Coach cards first, then player cards by grade, lowest first; the bag order within.
    std::vector<std::pair<int, const BagCard*>> ranked;
    for (const BagCard& b : club.bag) {
        auto c = cards_.find(b.cardKey);
        if (c == cards_.end() || (c->second.type != 1 && c->second.type != 2)) continue;
        // Type 2 ranks 0 and a player card 1 plus the quality on the card, so quality 3 ranks 4.
        // The pointers stay valid because mutex_ is held and the bag is not changed here.
        ranked.push_back({c->second.type == 2 ? 0 : 1 + c->second.quality, &b});
    }
    // A stable sort is needed to keep the bag order among cards of equal rank.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<BagCard> out;
    for (const auto& [rank, b] : ranked) {
        if (out.size() == limit) break;
        out.push_back(*b);
    }
    return out;
}

// Goes through the bag in order and applies the same type and band tests to cards as
// promotePlayer. It stops at the limit, so a limit of 0 gives an empty list.
std::optional<std::vector<World::BagCard>> World::promotionSuggestion(int accountId, const std::string& target,
                                                                     std::size_t limit) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return std::nullopt;
    const Club& club = it->second;
    auto r = std::find_if(club.roster.begin(), club.roster.end(), [&](const RosterPlayer& p) { return p.playerKey == target; });
    if (r == club.roster.end()) return std::nullopt;
    auto pt = players_.find(r->playerKey);
    const int targetBand = band(pt == players_.end() ? 0 : pt->second.quality);
    std::vector<BagCard> out;
    for (const BagCard& b : club.bag) {
        if (out.size() == limit) break;
        auto c = cards_.find(b.cardKey);
        if (c == cards_.end() || c->second.type != 1) continue;
        auto p = players_.find(c->second.playerKey);
        if (band(p == players_.end() ? c->second.quality : p->second.quality) == targetBand) out.push_back(b);
    }
    return out;
}

// Works through methods such as playerCardKeys and cardQuality, which take mutex_ themselves, so
// it must be called without that lock. Nothing happens if the club is missing or no band has
// enough cards.
void World::addPromotionCandidate(int accountId) {
    auto club = clubOf(accountId);
    if (!club) return;
    // Players on the roster or on a card in the bag are left out, so the club is not given someone
    // it already holds.
    std::set<std::string> held;
    for (const auto& r : club->roster) held.insert(r.playerKey);
    for (const auto& b : club->bag)
        if (auto c = card(b.cardKey)) held.insert(c->playerKey);
    std::map<int, std::vector<std::string>> byBand;
    for (const std::string& key : playerCardKeys()) {
        auto c = card(key);
        const int quality = cardQuality(key);
        // This is the same grouping as band(), with unknown qualities dropped first.
        if (c && quality > 0 && !held.count(c->playerKey)) byBand[(quality - 1) / 3].push_back(key);
    }
    for (const auto& [band, keys] : byBand) {
        // Three cards are needed: one becomes the roster player, two become his materials. The map
        // runs from the lowest band up, and the first band with enough cards ends the search.
        if (keys.size() < 3) continue;
        const std::string playerKey = card(keys[0])->playerKey;
        editClub(accountId, [&](Club& c) {
            RosterPlayer r;
            r.cardKey = keys[0];
            r.playerKey = playerKey;
            r.stars = 1;
            // Level 20 is the cap for one star, so promotePlayer finds him at his cap at once.
            r.level = 20;
            c.roster.push_back(r);
        });
        giveCard(accountId, keys[1]);
        giveCard(accountId, keys[2]);
        return;
    }
}

}  // namespace standin
