// The tactics and team strength commands: the club's tactics ("gti"), one tactic up a level
// ("utt") and a club's strength ("suf", any club's, read-only). The strength is the lineup
// page's own computation run on what "slp" sends of the club, so the two pages agree.
#include "GameServer.h"
#include "SetLineupSystem/LineupModel.h"

namespace standin {

namespace {

std::string number(int n) { return std::to_string(n); }

lineup::TextMap textLeaves(const Json& object) {
    lineup::TextMap out;
    if (!object.is_object()) return out;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.value().is_string()) out[it.key()] = it.value().get<std::string>();
    return out;
}

lineup::LoadReply loadReplyOf(const Json& p) {
    lineup::LoadReply reply;
    reply.p = textLeaves(p);
    if (p.contains("n") && p["n"].is_array())
        for (const Json& q : p["n"]) reply.quarters.push_back(textLeaves(q));
    return reply;
}

std::string joined(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
    return out;
}

// The sum of the five starters' power with the quarter's tactic, quarter q (1 to 4).
int quarterPower(const lineup::LineupModel& m, int q) {
    int sum = 0;
    for (int pos = 0; pos < lineup::kCourt; ++pos) sum += m.m_tacticPowerByPosition[pos][q - 1];
    return sum;
}

// The attack tactics' shares and the defence tactics' ("jzdl", "fzdl").
std::pair<int, int> attackAndDefence(const std::map<std::string, int>& shares) {
    std::pair<int, int> out{0, 0};
    for (const auto& [key, share] : shares) (World::isAttackTactic(key) ? out.first : out.second) += share;
    return out;
}

}  // namespace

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

int GameServer::Strength::players() const {
    int sum = 0;
    for (const QuarterStrength& q : quarters) sum += q.level + q.ratings + q.talent + q.equipment;
    return sum;
}

GameServer::Strength GameServer::strengthOf(const World::Club& club) const {
    lineup::Lookups lookups;
    lookups.player = [this](const std::string& key) -> std::optional<lineup::PlayerRow> {
        auto player = world_.player(key);
        if (!player) return std::nullopt;
        return lineup::PlayerRow{joined(player->positions, "/"), player->drain, player->recovery};
    };
    lookups.tactic = [this](const std::string& key) -> std::optional<lineup::TacticRow> {
        auto tactic = world_.tactic(key);
        if (!tactic) return std::nullopt;
        return lineup::TacticRow{tactic->addZdl, tactic->addCoefficient};
    };
    const Json payload = lineupPayload(club);
    lineup::LoadReply reply = loadReplyOf(payload);
    lineup::LineupModel played;
    played.load(reply, lookups, 0);
    // The same lineup with no off-position loss: the difference is that loss.
    reply.p["syjs"] = "0";
    lineup::LineupModel onPosition;
    onPosition.load(reply, lookups, 0);

    Strength s;
    for (const auto& [key, level] : club.tactics) s.tacticShare[key] = 0;
    const World::Lineup lineup = World::lineupOf(club);
    for (int q = 1; q <= lineup::kQuarters; ++q) {
        QuarterStrength& out = s.quarters[q - 1];
        for (const std::string& key : lineup[q - 1].court)
            for (const World::RosterPlayer& r : club.roster) {
                if (r.playerKey != key) continue;
                int ratings = 0;
                if (auto player = world_.player(key))
                    for (int v : player->ratings) ratings += v;
                out.ratings += ratings;
                out.level += world_.playerPower(r) - ratings;
                const int record = onPosition.recordOf(key);
                if (record >= 0) {
                    const lineup::PlayerDetailInfo& info = onPosition.m_playerInfo[record];
                    out.tactic += info.tacticPower[q - 1] - info.power[q - 1];
                }
                break;
            }
        out.power = quarterPower(played, q);
        out.position = out.power - quarterPower(onPosition, q);
        out.stamina = quarterPower(onPosition, q) - (out.level + out.ratings + out.talent + out.equipment + out.tactic);
        auto share = s.tacticShare.find(lineup[q - 1].attack);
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
        const int share = strength.tacticShare.count(t.key) ? strength.tacticShare.at(t.key) : 0;
        list.push_back(Json{{"tk", t.key},
                            {"tl", number(t.level)},
                            {"td", number(static_cast<int>(t.state))},
                            {"xs", number(t.silverPerLevel)},
                            {"zdl", number(share)}});
    }
    const auto [attack, defence] = attackAndDefence(strength.tacticShare);
    Json p = Json::object();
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
    switch (world_.upgradeTactic(account.id, key, &upgraded, &silver)) {
    case World::UpgradeResult::Ok: break;
    case World::UpgradeResult::NoClub: return Reply::failure("utt", 1);
    case World::UpgradeResult::NotOwned: return Reply::failure("utt", kTacticNotOwned);
    case World::UpgradeResult::NoHigherLevel: return Reply::failure("utt", kTacticNoHigherLevel);
    case World::UpgradeResult::NotEnoughSilver: return Reply::failure("utt", kTacticNoSilver);
    }
    kit_.log().add("tactic " + key + " up to level " + number(upgraded.level) + " for account " +
                   number(account.id));
    auto club = world_.clubOf(account.id);
    const Strength strength = strengthOf(*club);
    const auto [attack, defence] = attackAndDefence(strength.tacticShare);
    Json p = Json::object();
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
    return Reply::elements({Json{{"c", "suf"}, {"p", p}, {"n", quarters}}});
}

}  // namespace standin
