// The ladder: one order of the clubs that play it (best first), each club's points,
// prestige and challenges of the day, the daily reward and the points shop.
#include "World.h"

#include <algorithm>
#include <ctime>

namespace standin {

// Keeps the ladder as one vector of account ids, ladder_, where a club's rank is its position plus
// one. lookAtLadder seeds the rivals and puts a club at the end; ladderChallengeOpen then tells
// whether a match may start, and ladderMatchPlayed spends the challenge, pays the gain and may
// swap two places. Points go to the shop, and rank sets the daily reward. Challenges renew when a
// club is first touched on a new day. Methods ending in Locked expect the caller to hold mutex_.
const std::array<int, 8> World::kLadderPrices = {100, 150, 200, 300, 400, 500, 50, 200};

namespace {

// What the shop's goods 1-6 are: items of rising quality.
const char* const kShopItems[6] = {"zb2001", "zb2002", "zb3003", "zb3004", "zb4001", "zb5002"};
// Goods 7 and 8 are plain silver: 10000 for 50 points and 50000 for 200 points.
const int kShopSilver[2] = {10000, 50000};

}  // namespace

// A day of 0 or more replaces the clock; a negative one hands control back to it.
void World::setLadderDay(long day) {
    std::lock_guard<std::mutex> lock(mutex_);
    ladderDay_ = day;
}

long World::ladderDayLocked() const {
    // Dividing the seconds since the epoch by 86400 gives a day number that changes at midnight
    // UTC.
    return ladderDay_ >= 0 ? ladderDay_ : static_cast<long>(std::time(nullptr) / 86400);
}

void World::refreshLadderDayLocked(Club& club) const {
    const long today = ladderDayLocked();
    if (club.ladder.day == today) return;
    club.ladder.day = today;
    // Tops up to the daily number without adding to it, so a larger stock of bought challenges
    // survives. If the daily number were 5, a club with 2 would get 5 and one with 8 would keep 8.
    club.ladder.challenges = std::max(club.ladder.challenges, kLadderChallenges);
}

// Ranks start at 1, and 0 means not on the ladder. Callers must test for 0 before using rank - 1
// as an index.
int World::ladderRankLocked(int accountId) const {
    auto it = std::find(ladder_.begin(), ladder_.end(), accountId);
    return it == ladder_.end() ? 0 : static_cast<int>(it - ladder_.begin()) + 1;
}

// The server's own clubs, seeded once, before any player's club joins.
void World::seedLadderRivals() {
    // Held until the end, so a second caller waits here and then finds ladderSeeded_ set. mutex_
    // is taken only for the flag and the final insert, always after this lock, so callers must not
    // hold mutex_.
    std::lock_guard<std::mutex> seeding(ladderSeedMutex_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (ladderSeeded_) return;
    }
    std::vector<int> rivals;
    for (int r = 1; r <= kLadderRivals; ++r) {
        const std::string n = (r < 10 ? "0" : "") + std::to_string(r);
        int id = 0;
        if (registerAccount("ladder_rival_" + n, randomHex(16), "ladder", &id) != RegisterResult::Ok) continue;
        if (createClub(id, "天梯劲旅" + n, "team_" + std::to_string(r) + ".png") != ClubResult::Ok) continue;
        editClub(id, [r](Club& c) {
            establish(c);
            // Rival 1 is the strongest and the last one stands at exactly kLadderLevel, which
            // matches the order in which they enter the ladder.
            c.level = kLadderLevel + kLadderRivals - r;
            for (RosterPlayer& p : c.roster) p.level = c.level;
            c.ladder.joined = true;
        });
        rivals.push_back(id);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the rivals that were set up get a place, at the front and in order, so a failed one
    // leaves no gap in the ranks.
    ladder_.insert(ladder_.begin(), rivals.begin(), rivals.end());
    ladderSeeded_ = true;
}

World::LadderResult World::lookAtLadder(int accountId, int* rank, Ladder* ladder) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = clubs_.find(accountId);
        if (it == clubs_.end()) return LadderResult::NoClub;
        // The level matters only for joining: a club that has joined keeps its access. Testing it
        // before the seeding also means that a refused club does not set the rivals up.
        if (!it->second.ladder.joined && it->second.level < kLadderLevel) return LadderResult::LevelTooLow;
    }
    seedLadderRivals();
    std::lock_guard<std::mutex> lock(mutex_);
    // The lock was released for the seeding, so the club is looked up afresh instead of reusing
    // the earlier iterator.
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return LadderResult::NoClub;
    Club& club = it->second;
    // A newcomer starts at the bottom, and repeated visits do not add a second entry.
    if (!ladderRankLocked(accountId)) ladder_.push_back(accountId);
    club.ladder.joined = true;
    refreshLadderDayLocked(club);
    if (rank) *rank = ladderRankLocked(accountId);
    if (ladder) *ladder = club.ladder;
    return LadderResult::Ok;
}

// Rank 1 is worth 29 points and 12 prestige, rank 10 is worth 20 and 7. The prestige stops falling
// at rank 20 with 2, the points at rank 25 with 5.
World::LadderGain World::ladderGainAt(int rank) {
    LadderGain g;
    g.points = std::max(5, 30 - rank);
    g.prestige = std::max(2, 12 - rank / 2);
    return g;
}

std::vector<World::LadderEntry> World::ladderAround(int accountId) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const int own = ladderRankLocked(accountId);
    std::vector<int> ranks;
    if (own == 0) return {};
    const int size = static_cast<int>(ladder_.size());
    const int shown = static_cast<int>(kLadderShown);
    if (own <= 3) {
        for (int r = 1; r <= std::min(shown, size); ++r) ranks.push_back(r);
    } else if (own <= shown) {
        // The own club comes right after the top three and is left out further down. With own = 7
        // and eight ranks shown, the order is 1, 2, 3, 7, 4, 5, 6, 8.
        for (int r = 1; r <= 3; ++r) ranks.push_back(r);
        ranks.push_back(own);
        for (int r = 4; r <= std::min(shown, size); ++r)
            if (r != own) ranks.push_back(r);
    } else {
        ranks = {1, 2, 3, own};
        // Own rank 20 gives 1, 2, 3, 20 and then 19 down to 15. These five stay clear of the top
        // three only while kLadderShown is at least 8.
        for (int r = own - 1; r >= own - 5; --r) ranks.push_back(r);
    }
    std::vector<LadderEntry> out;
    for (int r : ranks) {
        auto it = clubs_.find(ladder_[static_cast<std::size_t>(r - 1)]);
        // A missing club is skipped, but the others keep their true rank numbers.
        if (it == clubs_.end()) continue;
        out.push_back(LadderEntry{it->second, r, ladderGainAt(r)});
    }
    return out;
}

int World::ladderRankOf(const std::string& userKey) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [id, club] : clubs_)
        if (club.userKey == userKey) return ladderRankLocked(id);
    return 0;
}

World::LadderResult World::ladderChallengeOpen(int accountId, const std::string& opponentKey) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return LadderResult::NoClub;
    if (!ladderRankLocked(accountId)) return LadderResult::NotOnLadder;
    int opponent = 0;
    // The club itself is excluded, so challenging one's own key is answered with NotOnLadder.
    for (const auto& [id, club] : clubs_)
        if (club.userKey == opponentKey && id != accountId) opponent = id;
    if (!opponent || !ladderRankLocked(opponent)) return LadderResult::NotOnLadder;
    const Ladder& l = it->second.ladder;
    // This method is const and cannot renew the day, so it works out the number that
    // refreshLadderDayLocked would set.
    const int left = l.day == ladderDayLocked() ? l.challenges : std::max(l.challenges, kLadderChallenges);
    return left > 0 ? LadderResult::Ok : LadderResult::NoChallenges;
}

World::LadderGain World::ladderMatchPlayed(int accountId, const std::string& opponentKey, bool won) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return {};
    int opponent = 0;
    for (const auto& [id, club] : clubs_)
        if (club.userKey == opponentKey && id != accountId) opponent = id;
    const int own = ladderRankLocked(accountId), theirs = ladderRankLocked(opponent);
    // If either side is off the ladder, the match costs no challenge and is not counted.
    if (!own || !theirs) return {};
    Club& club = it->second;
    refreshLadderDayLocked(club);
    club.ladder.challenges = std::max(0, club.ladder.challenges - 1);
    ++club.ladder.matches;
    // A loss still brings 2 points, but no prestige.
    LadderGain gain{2, 0};
    if (won) {
        // The gain follows the opponent's rank before any swap. If rank 12 beats rank 5, it gets
        // 25 points and 10 prestige and the two trade places, while the clubs between them stay
        // put. Beating a lower club pays but moves nobody.
        gain = ladderGainAt(theirs);
        if (theirs < own) std::swap(ladder_[static_cast<std::size_t>(own - 1)], ladder_[static_cast<std::size_t>(theirs - 1)]);
    }
    club.ladder.points += gain.points;
    club.ladder.prestige += gain.prestige;
    return gain;
}

World::LadderResult World::buyChallenges(int accountId, int count, int* gold) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return LadderResult::NoClub;
    if (count < 1 || count > kMaxChallengesBought) return LadderResult::BadCount;
    Club& club = it->second;
    // Renewing comes before adding; otherwise the top-up on the next visit could swallow the
    // bought challenges.
    refreshLadderDayLocked(club);
    const int cost = count * kChallengeGold;
    if (club.gold < cost) return LadderResult::NoGold;
    club.gold -= cost;
    club.ladder.challenges += count;
    if (gold) *gold = club.gold;
    return LadderResult::Ok;
}

// Works in two steps: under the lock it checks the claim, marks the day and adds the gold; after
// releasing it, awardMatch hands out the rest. awardMatch locks mutex_ itself, so calling it
// inside the first block would lock twice.
World::LadderResult World::takeLadderReward(int accountId, LadderReward* reward) {
    LadderReward r;
    std::vector<std::string> cards;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = clubs_.find(accountId);
        if (it == clubs_.end()) return LadderResult::NoClub;
        Club& club = it->second;
        const int rank = ladderRankLocked(accountId);
        if (!rank && club.level < kLadderLevel) return LadderResult::LevelTooLow;
        // Rank alone is not enough: the club must have played at least one ladder match.
        if (!rank || club.ladder.matches == 0) return LadderResult::Nothing;
        const long today = ladderDayLocked();
        if (club.ladder.rewardDay == today) return LadderResult::AlreadyTaken;
        // Marked before the lock is released, so a second claim on the same day is refused even
        // while the first is still being paid.
        club.ladder.rewardDay = today;
        r.gold = rank == 1 ? 100 : rank <= 3 ? 50 : rank <= 10 ? 20 : 0;
        // The silver falls by 100 per rank from 10000 and settles at 1000 from rank 91 on.
        r.silver = std::max(1000, 10000 - 100 * (rank - 1));
        r.experience = 50;
        if (rank <= 3) r.itemKey = "zb4001";
        if (rank == 1)
            for (const auto& [key, card] : cards_)
                if (card.type == 1) {
                    r.cardKey = key;
                    break;
                }
        // Gold is added here because awardMatch pays out silver, experience, cards and items only.
        club.gold += r.gold;
    }
    MatchAward award;
    award.silver = r.silver;
    award.experience = r.experience;
    if (!r.itemKey.empty()) award.itemKeys.push_back(r.itemKey);
    if (!r.cardKey.empty()) award.cardKeys.push_back(r.cardKey);
    awardMatch(accountId, award);
    if (reward) *reward = r;
    return LadderResult::Ok;
}

World::LadderResult World::buyLadderGood(int accountId, int good, int* pointsLeft) {
    MatchAward award;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = clubs_.find(accountId);
        if (it == clubs_.end()) return LadderResult::NoClub;
        if (good < 1 || good > static_cast<int>(kLadderPrices.size())) return LadderResult::BadGood;
        Club& club = it->second;
        const int price = kLadderPrices[static_cast<std::size_t>(good - 1)];
        if (club.ladder.points < price) return LadderResult::NoPoints;
        club.ladder.points -= price;
        // Goods 1 to 6 are items and wait for awardMatch after the lock is released; goods 7 and 8
        // pay their silver right here.
        if (good <= 6) award.itemKeys.push_back(kShopItems[good - 1]);
        else club.silver += kShopSilver[good - 7];
        if (pointsLeft) *pointsLeft = club.ladder.points;
    }
    if (!award.itemKeys.empty()) awardMatch(accountId, award);
    return LadderResult::Ok;
}

}  // namespace standin
