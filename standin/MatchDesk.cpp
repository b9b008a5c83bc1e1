/*
 * Turns two opponents into match sides, simulates the match from a seed, settles its costs and
 * gains, and keeps the outcome for later questions. A key leads through sideOf to either a club's
 * saved lineup or a team picked from the catalogue; preMatch shows both sides, and match plays
 * them. The last outcome of each account stays in memory, and quarterReport reads it, so a match
 * must come before a report. The seed counter and the stored outcomes are shared between requests
 * and guarded by one mutex, which is not held while a match is simulated.
 */
#include "MatchDesk.h"

#include <algorithm>

namespace standin {

namespace {

// The index is the court place: place i of a saved court and of a side's five plays position i
// here, so reordering this list changes everybody's position.
const char* const kCourtOrder[5] = {"C", "PF", "PG", "SF", "SG"};

// A key shorter than three characters simply compares unequal. Any key with this prefix is looked
// up among the NPC teams and never among the clubs.
bool isNpcKey(const std::string& key) { return key.compare(0, 3, "npc") == 0; }

// Three grades share a star: 1 to 3 give 1, 4 to 6 give 2, 13 to 15 give 5. The clamp holds grades
// outside that range to 1 or 5.
int starsOfQuality(int quality) { return std::clamp((quality - 1) / 3 + 1, 1, 5); }

// The position indexes kCourtOrder unchecked and must be 0 to 4. Stars, level and power come from
// the caller because they belong to the roster entry, not to the catalogue.
MatchPlayer fromCatalogue(const World::Player& p, int position, int stars, int level, int power) {
    MatchPlayer m;
    m.key = p.key;
    m.position = kCourtOrder[position];
    m.quality = p.quality;
    m.stars = stars;
    m.level = level;
    m.drain = p.drain;
    m.recovery = p.recovery;
    m.power = power;
    m.ratings = p.ratings;
    return m;
}

MatchSide sameEveryQuarter(const MatchQuarterSide& q) {
    MatchSide side;
    side.quarters.fill(q);
    return side;
}

// "key-points-fieldgoals-threes-rebounds-assists-steals-blocks" rows joined by "|".
std::string rows(const MatchOutcome& o, bool home) {
    // The row order is that of the outcome's statistics. A player with 12 points, 5 field goals, 2
    // threes, 4 rebounds, 3 assists, 1 steal and no block reads "key-12-5-2-4-3-1-0".
    std::string out;
    for (const MatchStatLine& s : o.stats) {
        if (s.home != home) continue;
        if (!out.empty()) out += "|";
        out += s.key;
        for (int n : {s.points, s.fieldGoals, s.threes, s.rebounds, s.assists, s.steals, s.blocks})
            out += "-" + std::to_string(n);
    }
    return out;
}

// The player ahead by the figure, "key-a" (home) or "key-b"; empty when nobody has any.
template <class F>
std::string king(const MatchOutcome& o, F figure) {
    // Only a strictly higher figure replaces the leader, so on a tie the earlier row stays. Both
    // teams compete in the one pass.
    const MatchStatLine* best = nullptr;
    for (const MatchStatLine& s : o.stats)
        if (figure(s) > 0 && (!best || figure(s) > figure(*best))) best = &s;
    return best ? best->key + (best->home ? "-a" : "-b") : std::string();
}

}  // namespace

// The next match takes exactly this seed and later ones count up from it, so setting it again
// repeats the sequence of seeds.
void MatchDesk::setSeed(std::uint64_t seed) {
    std::lock_guard<std::mutex> lock(mutex_);
    seed_ = seed;
}

// Each quarter plays the five and the tactics the club saved; a tactic plays at the level
// the club owns it at (level 1 when not owned: defence tactics are saved unowned).
MatchSide MatchDesk::clubSide(const World::Club& club) const {
    // A level stored below 1 is raised to 1 as well.
    auto levelOf = [&](const std::string& tactic) {
        auto it = club.tactics.find(tactic);
        return it == club.tactics.end() ? 1 : std::max(it->second, 1);
    };
    const World::Lineup lineup = World::lineupOf(club);
    MatchSide side;
    for (std::size_t q = 0; q < side.quarters.size(); ++q) {
        MatchQuarterSide& out = side.quarters[q];
        out.attackTactic = lineup[q].attack;
        out.attackLevel = levelOf(lineup[q].attack);
        out.defenceTactic = lineup[q].defence;
        out.defenceLevel = levelOf(lineup[q].defence);
        // A place whose player has left the roster or the catalogue keeps its default entry, so
        // the others stay in their own places and positions.
        for (std::size_t i = 0; i < out.five.size(); ++i) {
            auto r = std::find_if(club.roster.begin(), club.roster.end(),
                                  [&](const World::RosterPlayer& x) { return x.playerKey == lineup[q].court[i]; });
            if (r == club.roster.end()) continue;
            auto p = world_.player(r->playerKey);
            if (!p) continue;
            out.five[i] = fromCatalogue(*p, static_cast<int>(i), r->stars, r->level, world_.playerPower(*r));
        }
    }
    return side;
}

// Each grade of the team's list picks a catalogue player of that grade by the team's key, never
// the same player twice.
MatchSide MatchDesk::npcSide(const World::NpcClub& npc) const {
    MatchQuarterSide q;
    std::size_t hash = 2166136261u;  // FNV-1a: the same team on every platform
    for (unsigned char c : npc.key) hash = (hash ^ c) * 16777619u;
    std::vector<std::string> taken;
    for (std::size_t i = 0; i < q.five.size(); ++i) {
        // A team that lists fewer grades than five fills the remaining places from grade 1.
        const int quality = i < npc.qualities.size() ? npc.qualities[i] : 1;
        // The grade's players, then the nearest grades', until one is not on the team yet.
        std::vector<World::Player> pool;
        // For grade 5 the pool is grade 5; if everyone there is taken it is grades 4 and 6
        // together, then 3 and 7. Fifteen steps reach every grade from 1 to 15 whichever of them
        // the search starts at.
        for (int step = 0; step <= 15; ++step) {
            for (int q2 : {quality - step, quality + step}) {
                if (q2 < 1 || q2 > 15 || false) continue;
                for (World::Player& p : world_.playersOfQuality(q2))
                    if (std::find(taken.begin(), taken.end(), p.key) == taken.end()) pool.push_back(std::move(p));
                // At step 0 both grades are the same, and a second pass would put each player in
                // the pool twice.
                if (step == 0) break;
            }
            if (!pool.empty()) break;
        }
        // Reached only when no grade has a free player; the place then keeps its default entry.
        if (pool.empty()) continue;
        // The place shifts the pick, so places of equal grade don't all ask for the same index:
        // with a hash of 100, place 2 and a pool of 10, (100 + 14) % 10 picks index 4. The result
        // depends on the catalogue's order too.
        const std::size_t pick = (hash + i * 7) % pool.size();
        const World::Player& p = pool[pick];
        taken.push_back(p.key);
        // A roster entry made up for the moment, so that the NPC's power comes from the same
        // playerPower as a club player's.
        World::RosterPlayer r;
        r.playerKey = p.key;
        r.stars = starsOfQuality(p.quality);
        r.level = std::max(npc.level, 1);
        q.five[i] = fromCatalogue(p, static_cast<int>(i), r.stars, r.level, world_.playerPower(r));
    }
    return sameEveryQuarter(q);
}

// The one place that tells the two kinds of opponent apart when building a side. An unknown key of
// either kind gives nullopt, which callers turn into a failure.
std::optional<MatchSide> MatchDesk::sideOf(const std::string& key) const {
    if (isNpcKey(key)) {
        auto npc = world_.npcByKey(key);
        if (!npc) return std::nullopt;
        return npcSide(*npc);
    }
    auto club = world_.clubWithKey(key);
    if (!club) return std::nullopt;
    return clubSide(*club);
}

// Returns a copy made under the lock, so the caller can read it while another match replaces the
// stored one.
std::optional<MatchOutcome> MatchDesk::lastMatch(int accountId) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = matches_.find(accountId);
    if (it == matches_.end()) return std::nullopt;
    return it->second;
}

// Only a preview: it plays nothing, charges nothing and takes no seed. An account without a club,
// its own club as opponent and an unknown key all get the same answer.
Reply MatchDesk::preMatch(const Request& request, const World::Account& account) {
    auto club = world_.clubOf(account.id);
    const std::string opponentKey = request.text("nk");
    if (!club || opponentKey == club->userKey) return Reply::failure("grts", kBusy);
    auto away = sideOf(opponentKey);
    if (!away) return Reply::failure("grts", kBusy);
    const MatchSide home = clubSide(*club);
    // The side carries no name or logo, so the opponent is looked up again; the dereferences rely
    // on sideOf having found this key.
    std::string awayName, awayLogo;
    if (isNpcKey(opponentKey)) {
        auto npc = world_.npcByKey(opponentKey);
        awayName = npc->name;
        awayLogo = npc->badge;
    } else {
        auto other = world_.clubWithKey(opponentKey);
        awayName = other->name;
        awayLogo = other->logo;
    }
    // The home quarters use these words as keys and the opponent's put a "q" before them, so the
    // first quarter is "one" and "qone".
    static const char* const kWords[4] = {"one", "two", "three", "four"};
    Json p = Json::object();
    p["quk"] = opponentKey;
    p["un"] = club->name;
    p["qun"] = awayName;
    p["ut"] = club->logo;
    p["qut"] = awayLogo;
    for (int q = 0; q < 4; ++q) p[kWords[q]] = lineupString(home.quarters[q]);
    for (int q = 0; q < 4; ++q) p[std::string("q") + kWords[q]] = lineupString(away->quarters[q]);
    p["zzdl"] = std::to_string(home.power());
    p["tzdl"] = std::to_string(away->power());
    return Reply::element("grts", p);
}

// Each leader is found on its own, so one player can hold several titles. The keys are copied into
// the match reply as they stand.
Json MatchDesk::statistics(const MatchOutcome& o) {
    Json s = Json::object();
    s["tja"] = rows(o, true);
    s["tjb"] = rows(o, false);
    s["dfw"] = king(o, [](const MatchStatLine& l) { return l.points; });
    s["sfw"] = king(o, [](const MatchStatLine& l) { return l.threes; });
    s["lbw"] = king(o, [](const MatchStatLine& l) { return l.rebounds; });
    s["zgw"] = king(o, [](const MatchStatLine& l) { return l.assists; });
    s["qdw"] = king(o, [](const MatchStatLine& l) { return l.steals; });
    s["gmw"] = king(o, [](const MatchStatLine& l) { return l.blocks; });
    s["mvp"] = king(o, [](const MatchStatLine& l) { return l.rating(); });
    s["df"] = o.score();
    return s;
}

// All the refusals come before the seed is taken, so a refused match uses no seed, costs nothing
// and leaves the last outcome in place. After them the order is simulate, charge, award, record
// progress, store, reply.
Reply MatchDesk::match(const std::string& command, const Request& request, const World::Account& account) {
    auto club = world_.clubOf(account.id);
    if (!club) return Reply::failure(command, kBusy);
    const std::string opponentKey = request.text("ok");
    // The club's own key is treated like an unknown one, so a club can't play itself.
    auto away = opponentKey == club->userKey ? std::nullopt : sideOf(opponentKey);
    if (!away) return Reply::failure(command, kNoSuchOpponent);
    int cost = kClubStaminaCost;
    int opponentLevel = 1;
    if (isNpcKey(opponentKey)) {
        auto npc = world_.npcByKey(opponentKey);
        cost = npc->staminaCost;
        opponentLevel = npc->level;
    } else {
        opponentLevel = world_.clubWithKey(opponentKey)->level;
    }
    // A career match is played only against a stage the club has reached.
    if (command == "pms" && !world_.careerStageOpen(account.id, opponentKey))
        return Reply::failure(command, kNoSuchOpponent);
    // A ladder match is paid with a challenge of the day, not with stamina.
    if (command == "ttms") {
        // Zero also goes through the stamina check and the deduction below, so neither needs a
        // case for the ladder.
        cost = 0;
        const World::LadderResult open = world_.ladderChallengeOpen(account.id, opponentKey);
        if (open == World::LadderResult::NoChallenges) return Reply::failure(command, kNoChallenges);
        if (open != World::LadderResult::Ok) return Reply::failure(command, kNoSuchOpponent);
    }
    if (club->stamina < cost) return Reply::failure(command, kNoStamina);
    // The hall's and the centre's matches against a club they offer: a try left, the price in
    // hand. Another club is played as a friendly, with nothing charged.
    const bool inArena = command == "sms" || command == "tms";
    // For commands other than "sms" and "tms" this value means nothing; the check is then
    // NotOffered, and the arena is not used again.
    const World::ArenaKind arena = command == "sms" ? World::ArenaKind::Hall : World::ArenaKind::Training;
    const World::ArenaMatchCheck check = inArena ? world_.arenaMatchOpen(account.id, arena, opponentKey)
                                                 : World::ArenaMatchCheck::NotOffered;
    if (check != World::ArenaMatchCheck::Ok && check != World::ArenaMatchCheck::NotOffered)
        return Reply::failure(command, kNoSuchOpponent);

    std::uint64_t seed;
    {
        // Held just long enough to take a number, so matches running at the same time get
        // different seeds and don't wait for each other's simulation.
        std::lock_guard<std::mutex> lock(mutex_);
        seed = seed_++;
    }
    MatchOutcome outcome = simulateMatch(clubSide(*club), *away, seed);
    // The tutorial's career matches are won: the guide goes on from the win.
    for (int tries = 0; command == "pms" && club->tutorialStep < 7 && !outcome.homeWon() && tries < kTutorialTries;
         ++tries)
        outcome = simulateMatch(clubSide(*club), *away, seed + 1000003u * static_cast<std::uint64_t>(tries + 1));
    // Read after the tutorial's replays, so a replayed win counts as the result. It can still be
    // false there, because the replays stop after kTutorialTries.
    const bool won = outcome.homeWon();
    // Against level 12 a win brings 10 + 24 = 34 experience and 100 + 240 = 340 silver. A defeat
    // brings 4 and 30 whatever the level.
    const int experience = won ? 10 + 2 * opponentLevel : 4;
    const int silver = won ? 100 + 20 * opponentLevel : 30;
    // A win also brings one player card and one item, drawn by the match's seed; the item's
    // quality grows with the opponent's level.
    World::MatchAward award;
    award.experience = experience;
    award.silver = silver;
    if (won) {
        // An empty catalogue is skipped because the remainder by zero would be undefined; the item
        // is still awarded. The seed is the match's first one, even after a tutorial replay.
        const std::vector<std::string> cards = world_.playerCardKeys();
        if (!cards.empty()) award.cardKeys.push_back(cards[seed % cards.size()]);
        // Level 12 gives 1 + 1 = 2, and from level 40 on it stays at 5.
        const int quality = std::min(1 + opponentLevel / 10, 5);
        // Dividing by 7 first loosens the tie between the item and the card, which uses the plain
        // remainder. Seed 100 gives 14 % 5 + 1 = 5, so with quality 2 the key is "zb2005".
        const int slot = static_cast<int>(seed / 7 % 5) + 1;
        award.itemKeys.push_back("zb" + std::to_string(quality) + "00" + std::to_string(slot));
    }
    // The change is made on the club that editClub passes in; the local copy keeps the stamina
    // from before the match.
    world_.editClub(account.id, [&](World::Club& c) {
        c.stamina -= cost;
        c.matchesPlayed += 1;
    });
    world_.awardMatch(account.id, award);
    if (command == "pms") world_.careerMatchPlayed(account.id, opponentKey, won);
    World::LadderGain ladder;
    if (command == "ttms") ladder = world_.ladderMatchPlayed(account.id, opponentKey, won);
    // Only a match the arena offered is recorded there; one that was NotOffered passes by.
    if (check == World::ArenaMatchCheck::Ok) world_.arenaMatchPlayed(account.id, arena, opponentKey, won);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Replaces the account's previous outcome, so reports are about the latest match only.
        matches_[account.id] = outcome;
    }

    Json p = Json::object();
    // Only the first quarter's text is sent; quarterReport gives the other three on request.
    p["br"] = outcome.playByPlay[0];
    if (command == "ttms") {
        p["jf"] = std::to_string(ladder.points);
        p["sw"] = std::to_string(ladder.prestige);
    }
    p["e"] = std::to_string(experience);
    p["g"] = std::to_string(silver);
    p["r"] = won ? "1" : "0";
    // Every key counts once: two keys read "a-1|b-1", and after a defeat both lists are empty
    // strings.
    auto listed = [](const std::vector<std::string>& keys) {
        std::string out;
        for (const std::string& k : keys) out += (out.empty() ? "" : "|") + k + "-1";
        return out;
    };
    p["pk"] = listed(award.cardKeys);
    p["ik"] = listed(award.itemKeys);
    p["df"] = outcome.score();  // the statistics' "df" is the same score
    // Copied over the keys already set, so a new statistic must not reuse one of them unless, like
    // "df", it holds the same value.
    const Json stats = statistics(outcome);
    for (auto it = stats.begin(); it != stats.end(); ++it) p[it.key()] = it.value();
    return Reply::element(command, p);
}

Reply MatchDesk::quarterReport(const Request& request, const World::Account& account) {
    const std::string pd = request.text("pd");
    // Quarter 1 is refused because the match reply already carried it. The single-character test
    // also keeps out "10" and "02", and makes the digit arithmetic below valid.
    if (pd.size() != 1 || pd[0] < '2' || pd[0] > '4') return Reply::failure("qmr", kBusy);
    auto outcome = lastMatch(account.id);
    if (!outcome) return Reply::failure("qmr", kBusy);
    const int quarter = pd[0] - '0';
    Json p = Json::object();
    // The score is the one at the start of the quarter asked for, so the final score is not given
    // away: "3" sends the score after 2 quarters with the text at index 2.
    p["df"] = outcome->scoreAfter(quarter - 1);
    p["br"] = outcome->playByPlay[static_cast<std::size_t>(quarter - 1)];
    return Reply::element("qmr", p);
}

}  // namespace standin
