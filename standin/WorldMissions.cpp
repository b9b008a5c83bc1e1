// Missions and gift codes. A mission is achieved by what the club has done (its matches, its
// players' levels and stars, its strengthened and worn equipment, its tactics, friends, career
// cities and club level, the time online since it last entered the game, stamina below full);
// its reward, read from the mission's own reward line, is credited once. A gift code grants
// its silver, gold, experience, items and cards once per club.
#include "World.h"

#include <algorithm>
#include <ctime>

namespace standin {

namespace {

// The online missions and the seconds each needs.
const std::pair<const char*, long long> kOnline[] = {{"FL1501", 600},  {"FL1502", 1200}, {"FL1503", 1800},
                                                     {"FL1504", 2400}, {"FL1505", 3000}, {"FL1506", 3600}};

// What a reward line grants: the number after "<what>×", at most a million.
int amountAfter(const std::string& content, const std::string& what) {
    const std::string mark = what + "×";
    const std::size_t at = content.find(mark);
    if (at == std::string::npos) return 0;
    long long n = 0;
    for (std::size_t i = at + mark.size(); i < content.size() && content[i] >= '0' && content[i] <= '9'; ++i) {
        n = n * 10 + (content[i] - '0');
        if (n > 1000000) return 1000000;
    }
    return static_cast<int>(n);
}

}  // namespace

bool World::missionAchievedLocked(const Club& club, const std::string& key, long long now) const {
    for (const auto& [online, seconds] : kOnline)
        if (key == online) return now - club.onlineSince >= seconds;
    auto anyPlayer = [&](auto pred) { return std::any_of(club.roster.begin(), club.roster.end(), pred); };
    auto anyPiece = [&](auto pred) { return std::any_of(club.equipment.begin(), club.equipment.end(), pred); };
    const auto friends = friends_.find(club.accountId);
    if (key == "FL0001") return true;
    if (key == "FL0002") return club.roster.size() >= Club::kStarters;
    if (key == "FL0003") return anyPlayer([](const RosterPlayer& p) { return p.level > 1; });
    if (key == "FL0004")
        return anyPlayer([&](const RosterPlayer& p) {
            auto card = cards_.find(p.cardKey);
            return card != cards_.end() && p.stars > std::clamp(card->second.stars, 1, 5);
        });
    if (key == "FL0005") return anyPiece([](const Equipment& e) { return e.level > 0; });
    if (key == "FL0007") return friends != friends_.end() && !friends->second.empty();
    if (key == "FL0008")
        return std::any_of(club.tactics.begin(), club.tactics.end(), [](const auto& t) { return t.second > 1; });
    if (key == "FL0009") return anyPiece([](const Equipment& e) { return !e.playerKey.empty(); });
    if (key == "FL00010") return club.ladder.matches > 0;
    if (key == "FL1003") return club.stamina < club.staminaMax;
    if (key == "FL2000") return club.matchesPlayed > 0;
    if (key == "FL2001") return club.career.cleared >= 1;
    if (key == "FL2002") return club.career.cleared >= 2;
    if (key == "FL3011") return club.level >= 10;
    if (key == "FL3012") return club.level >= 20;
    // The card draw and the first recharge are not played in this world.
    return false;
}

std::optional<std::vector<std::pair<std::string, World::MissionState>>> World::missionsOf(int accountId) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return std::nullopt;
    const long long now = clock_ ? clock_() : static_cast<long long>(std::time(nullptr));
    std::vector<std::pair<std::string, MissionState>> out;
    for (const MissionRow& m : missions_) {
        MissionState state = MissionState::Open;
        if (it->second.missionsClaimed.count(m.key)) state = MissionState::Claimed;
        else if (missionAchievedLocked(it->second, m.key, now)) state = MissionState::Achieved;
        out.emplace_back(m.key, state);
    }
    return out;
}

World::ClaimResult World::claimMission(int accountId, const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return ClaimResult::NoClub;
    Club& club = it->second;
    auto row = std::find_if(missions_.begin(), missions_.end(), [&](const MissionRow& m) { return m.key == key; });
    if (row == missions_.end()) return ClaimResult::NoMission;
    if (club.missionsClaimed.count(key)) return ClaimResult::AlreadyClaimed;
    const long long now = clock_ ? clock_() : static_cast<long long>(std::time(nullptr));
    if (!missionAchievedLocked(club, key, now)) return ClaimResult::NotAchieved;
    club.missionsClaimed.insert(key);
    // Held below what a figure of the header can show.
    constexpr int kMost = 2000000000;
    club.silver = static_cast<int>(std::min<long long>(kMost, 0LL + club.silver + amountAfter(row->content, "银币")));
    club.gold = static_cast<int>(std::min<long long>(kMost, 0LL + club.gold + amountAfter(row->content, "金币")));
    club.stamina = std::min(club.staminaMax, club.stamina + amountAfter(row->content, "体力"));
    log_.add("mission " + key + " claimed by account " + std::to_string(accountId));
    return ClaimResult::Ok;
}

void World::seedGiftCodesLocked() {
    // A code for everyone, a single-use card code, one already used and one expired.
    GiftCode welcome;
    welcome.code = "BMWELCOME2026";
    welcome.silver = 1000;
    welcome.experience = 500;
    welcome.items = {{"zb1001", 2}};
    GiftCode cards;
    cards.code = "BMCARDS01";
    cards.gold = 20;
    cards.cards = {{"dj0003", 1}, {"kp0047", 1}};
    cards.singleUse = true;
    GiftCode used;
    used.code = "BMUSED01";
    used.silver = 100;
    used.singleUse = true;
    used.usedUp = true;
    GiftCode expired;
    expired.code = "BMOLD2025";
    expired.silver = 100;
    expired.expiresAt = 1735689600;  // 2025-01-01
    for (const GiftCode& c : {welcome, cards, used, expired}) giftCodes_.emplace(c.code, c);
}

void World::addGiftCode(const GiftCode& code) {
    std::lock_guard<std::mutex> lock(mutex_);
    giftCodes_[code.code] = code;
}

World::RedeemResult World::redeemGiftCode(int accountId, const std::string& code, GiftCode* got) {
    MatchAward award;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto club = clubs_.find(accountId);
        if (club == clubs_.end()) return RedeemResult::NoClub;
        auto it = giftCodes_.find(code);
        if (it == giftCodes_.end()) return RedeemResult::NoCode;
        GiftCode& g = it->second;
        if (club->second.giftCodesRedeemed.count(code)) return RedeemResult::AlreadyRedeemed;
        if (g.usedUp) return RedeemResult::UsedUp;
        const long long now = clock_ ? clock_() : static_cast<long long>(std::time(nullptr));
        if (g.expiresAt && now >= g.expiresAt) return RedeemResult::Expired;
        club->second.giftCodesRedeemed.insert(code);
        if (g.singleUse) g.usedUp = true;
        club->second.gold = static_cast<int>(std::min<long long>(2000000000, 0LL + club->second.gold + g.gold));
        award.silver = g.silver;
        award.experience = g.experience;
        for (const auto& [key, count] : g.items) award.itemKeys.insert(award.itemKeys.end(), std::clamp(count, 0, 50), key);
        for (const auto& [key, count] : g.cards) award.cardKeys.insert(award.cardKeys.end(), std::clamp(count, 0, 50), key);
        if (got) *got = g;
        log_.add("gift code " + code + " redeemed by account " + std::to_string(accountId));
    }
    awardMatch(accountId, award);
    return RedeemResult::Ok;
}

}  // namespace standin
