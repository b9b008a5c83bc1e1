// The tactics and team strength commands: the club's tactics ("gti"), one tactic up a level
// ("utt") and a club's strength ("suf", any club's, read-only). The strength follows the same
// rules as the lineup page, on the lineup "slp" sends of the club, so the two pages agree.
#include "GameServer.h"
#include "TeamStrength.h"

namespace standin {

namespace {

// The replies in this file carry their figures as strings, and this keeps the conversion short.
std::string number(int n) { return std::to_string(n); }

// The separator goes before each part but the first: {"C", "PF"} with "/" gives "C/PF", and an
// empty list gives an empty string.
std::string joined(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
    return out;
}

// The attack tactics' shares and the defence tactics' ("jzdl", "fzdl").
std::pair<int, int> attackAndDefence(const std::map<std::string, int>& shares) {
    // Whatever isAttackTactic refuses counts as defence, so the two figures together always equal
    // the sum of the shares. Shares of 30 and 20 for attack tactics and 10 for another give {50,
    // 10}.
    std::pair<int, int> out{0, 0};
    for (const auto& [key, share] : shares) (World::isAttackTactic(key) ? out.first : out.second) += share;
    return out;
}

}  // namespace

// The club as the strength rules see it: its roster, its tactics, and each quarter's court as
// "slp" lists it (the saved keys still on the roster, in court order).
strength::Side GameServer::strengthSide(const World::Club& club) const {
    // The loss and the floor are copied into the side, so a caller can change them there and
    // compute again without touching the world's tuning; strengthOf does so.
    const World::Tuning t = world_.tuning();
    strength::Side side;
    side.offPositionLoss = t.offPositionLoss;
    side.staminaFloor = t.staminaFloor;
    for (const World::RosterPlayer& r : club.roster) {
        strength::Player p;
        p.key = r.playerKey;
        // The power is set before the catalogue lookup: a player without a catalogue row stays on
        // the side with this power and keeps the defaults for positions and stamina.
        p.basePower = world_.playerPower(r);
        if (auto row = world_.player(r.playerKey)) {
            p.suggestPositions = joined(row->positions, "/");
            p.staminaCost = row->drain;
            p.staminaRecovery = row->recovery;
        }
        side.players.push_back(p);
    }
    for (const auto& [key, level] : club.tactics) {
        // The two zeros stand when the tactic has no row of its own; it is still listed with its
        // level.
        strength::OwnedTactic owned{key, level, 0, 0};
        if (auto row = world_.tactic(key)) {
            owned.addZdl = row->addZdl;
            owned.addCoefficient = row->addCoefficient;
        }
        side.tactics.push_back(owned);
    }
    // The outer loop below follows the court and not the roster, which keeps the court order. A
    // saved key no longer on the roster adds nothing, so a court can be shorter than the saved
    // one.
    const World::Lineup lineup = World::lineupOf(club);
    for (int q = 0; q < strength::kQuarters; ++q) {
        side.quarters[q].attack = lineup[q].attack;
        for (const std::string& key : lineup[q].court)
            for (const World::RosterPlayer& r : club.roster)
                if (r.playerKey == key) {
                    // Stopping at the first match adds the player once per court place, even if
                    // the roster held the key twice.
                    side.quarters[q].court.push_back(key);
                    break;
                }
    }
    return side;
}

// Each quarter's power already has its tactics and losses in it, so this equals players() plus
// tactics() plus the position and stamina figures of all quarters.
int GameServer::Strength::total() const {
    int sum = 0;
    for (const QuarterStrength& q : quarters) sum += q.power;
    return sum;
}

int GameServer::Strength::tactics() const {
    int sum = 0;
    for (const QuarterStrength& q : quarters) sum += q.tactic;
    return sum;
}

// Leaves out the tactic, position and stamina figures: this is what the players bring before
// tactics and losses.
int GameServer::Strength::players() const {
    int sum = 0;
    for (const QuarterStrength& q : quarters) sum += q.level + q.ratings + q.talent + q.equipment;
    return sum;
}

// Splits each quarter's power into parts by computing the same side twice, with and without the
// off-position loss, and taking differences. Nothing is saved; each call works from the club it is
// given.
GameServer::Strength GameServer::strengthOf(const World::Club& club) const {
    strength::Side side = strengthSide(club);
    // Must run before the loss is set to zero below, since both runs share the one side object.
    const auto played = strength::compute(side);
    // The same lineup with no off-position loss: the difference is that loss.
    side.offPositionLoss = 0;
    const auto onPosition = strength::compute(side);

    Strength s;
    // Each owned tactic starts at 0, so one that is never played still has an entry, and the
    // lookup at the end of the loop finds owned tactics only.
    for (const auto& [key, level] : club.tactics) s.tacticShare[key] = 0;
    for (int q = 0; q < strength::kQuarters; ++q) {
        QuarterStrength& out = s.quarters[q];
        for (const std::string& key : side.quarters[q].court)
            for (const World::RosterPlayer& r : club.roster) {
                if (r.playerKey != key) continue;
                // The power is split in two: a player of power 130 whose ratings sum to 100 adds
                // 100 to the ratings and 30 to the level. Without a catalogue row the ratings stay
                // 0 and the whole power counts as level.
                int ratings = 0;
                if (auto player = world_.player(key))
                    for (int v : player->ratings) ratings += v;
                out.ratings += ratings;
                out.level += world_.playerPower(r) - ratings;
                break;
            }
        // Taken from the run without the off-position loss, so that loss shows up in the position
        // figure alone.
        for (const strength::Spot& spot : onPosition[q].spots) out.tactic += spot.tacticPower - spot.power;
        // With 480 played and 500 on position, the position figure is -20. If the parts add up to
        // 530, the stamina figure is 500 - 530 = -30. Stamina is the remainder, so it must come
        // after all the other parts, and the figures always add up to the power.
        out.power = played[q].total();
        out.position = out.power - onPosition[q].total();
        out.stamina = onPosition[q].total() - (out.level + out.ratings + out.talent + out.equipment + out.tactic);
        // The quarter's whole tactic power goes to its attack tactic, and a tactic used in several
        // quarters collects from each. One the club doesn't own is skipped, so the shares can add
        // up to less than tactics().
        auto share = s.tacticShare.find(side.quarters[q].attack);
        if (share != s.tacticShare.end()) share->second += out.tactic;
    }
    return s;
}

Reply GameServer::onTactics(const Request&, const World::Account& account) {
    auto club = world_.clubOf(account.id);
    if (!club) return Reply::failure("gti", 1);
    const Strength strength = strengthOf(*club);
    Json list = Json::array();
    for (const World::OwnedTactic& t : world_.tacticsOf(*club)) {
        // The world's list may hold a tactic that has no share entry; it is sent with 0.
        const int share = strength.tacticShare.count(t.key) ? strength.tacticShare.at(t.key) : 0;
        list.push_back(Json{{"tk", t.key},
                            {"tl", number(t.level)},
                            {"td", number(static_cast<int>(t.state))},
                            {"xs", number(t.silverPerLevel)},
                            {"zdl", number(share)}});
    }
    const auto [attack, defence] = attackAndDefence(strength.tacticShare);
    Json p = Json::object();
    // Here "zzdl" is the sum of the tactic shares, while in the "suf" reply the same key carries
    // the club's whole power.
    p["ug"] = number(club->silver);
    p["n"] = list;
    p["zzdl"] = number(attack + defence);
    p["jzdl"] = number(attack);
    p["fzdl"] = number(defence);
    return Reply::element("gti", p);
}

Reply GameServer::onUpgradeTactic(const Request& request, const World::Account& account) {
    const std::string key = request.text("sk");
    World::OwnedTactic upgraded;
    int silver = 0;
    // Every result but Ok returns from the switch, so the two out values are read only after a
    // successful upgrade.
    switch (world_.upgradeTactic(account.id, key, &upgraded, &silver)) {
    case World::UpgradeResult::Ok: break;
    case World::UpgradeResult::NoClub: return Reply::failure("utt", 1);
    case World::UpgradeResult::NotOwned: return Reply::failure("utt", kTacticNotOwned);
    case World::UpgradeResult::NoHigherLevel: return Reply::failure("utt", kTacticNoHigherLevel);
    case World::UpgradeResult::NotEnoughSilver: return Reply::failure("utt", kTacticNoSilver);
    }
    kit_.log().add("tactic " + key + " up to level " + number(upgraded.level) + " for account " +
                   number(account.id));
    // Read after the upgrade, so the shares below are computed at the new level. The dereference
    // relies on NoClub having returned above.
    auto club = world_.clubOf(account.id);
    const Strength strength = strengthOf(*club);
    const auto [attack, defence] = attackAndDefence(strength.tacticShare);
    Json p = Json::object();
    // The silver is the figure the upgrade handed back, not one read from the club again.
    p["ug"] = number(silver);
    p["tk"] = key;
    p["tl"] = number(upgraded.level);
    p["td"] = number(static_cast<int>(upgraded.state));
    p["xs"] = number(upgraded.silverPerLevel);
    p["jzdl"] = number(attack);
    p["fzdl"] = number(defence);
    return Reply::element("utt", p);
}

Reply GameServer::onStrength(const Request& request, const World::Account&) {
    // Any club may be looked at; the requester is the session's, "ouk" only names what to show.
    auto club = world_.clubWithKey(request.text("ouk"));
    if (!club) return Reply::failure("suf", kStrengthNoClub);
    const Strength s = strengthOf(*club);
    Json quarters = Json::array();
    // Numbers the quarters from 1, in the order they are stored.
    int dx = 0;
    for (const QuarterStrength& q : s.quarters)
        quarters.push_back(Json{{"dx", number(++dx)},
                                {"zzd", number(q.power)},
                                {"dj", number(q.level)},
                                {"ys", number(q.ratings)},
                                {"tf", number(q.talent)},
                                {"zb", number(q.equipment)},
                                {"zsz", number(q.tactic)},
                                {"wz", number(q.position)},
                                {"tl", number(q.stamina)}});
    // The four sums are the parts of players(), so "qyz" equals "qydj" + "ysc" + "qytf" + "qyik".
    // A new part has to be added in both places.
    int level = 0, ratings = 0, talent = 0, equipment = 0;
    for (const QuarterStrength& q : s.quarters) {
        level += q.level;
        ratings += q.ratings;
        talent += q.talent;
        equipment += q.equipment;
    }
    Json p = Json::object();
    p["zzdl"] = number(s.total());
    p["qyz"] = number(s.players());
    p["taz"] = number(s.tactics());
    p["qydj"] = number(level);
    p["ysc"] = number(ratings);
    p["qytf"] = number(talent);
    p["qyik"] = number(equipment);
    // The quarters sit beside "p" in the element, whereas "gti" puts its list inside "p".
    return Reply::elements({Json{{"c", "suf"}, {"p", p}, {"n", quarters}}});
}

}  // namespace standin
