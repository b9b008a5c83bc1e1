// The lineup page's commands: the club's four quarters as the world keeps them ("slp") and a
// changed lineup saved back ("ulp"). Bench seats ("abv") and tutorial steps ("nwm") are the
// card bag's (GameServerCards.cpp).
#include "GameServer.h"


namespace standin {

namespace {

// Translates lineups between the world's form and the bar-joined text of the lineup page. Loading
// goes from the club through lineupPayload, which writes each quarter as parallel lists for the
// players on court and for the rest of the roster. Saving goes the other way: parseQuarter checks
// the shape of the four texts, and the world then judges the tactics and players. Nothing is
// stored unless all four quarters parse and the world accepts them.
std::string number(int n) { return std::to_string(n); }

// Empty parts keep their place, so the nth entry still belongs to the nth player when several
// lists are read side by side. An empty list gives an empty text.
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "|" : "") + parts[i];
    return out;
}

// "JGZS01|FSZS01-k1|k2|k3|k4|k5": false when it is not of that shape.
bool parseQuarter(const std::string& text, World::QuarterLineup& q) {
    const auto dash = text.find('-');
    const auto bar = text.find('|');
    // Both marks are the first of their kind in the text, and the bar must come before the dash,
    // or the lengths below would not make sense.
    if (dash == std::string::npos || bar == std::string::npos || bar > dash) return false;
    // The quarter is filled while the text is read, so after a false result it may be half
    // written; the caller then drops the whole lineup.
    q.attack = text.substr(0, bar);
    // In "JGZS01|FSZS01-k1|..." the bar is at 6 and the dash at 13, so this takes 13 - 6 - 1 = 6
    // characters from position 7: "FSZS01".
    q.defence = text.substr(bar + 1, dash - bar - 1);
    std::string rest = text.substr(dash + 1);
    std::size_t from = 0;
    for (std::size_t i = 0; i < q.court.size(); ++i) {
        const auto at = rest.find('|', from);
        // A bar must be missing at the last place and nowhere else. With five places, four keys
        // fail because the fourth has no bar after it, and six fail because the fifth still has
        // one.
        if ((at == std::string::npos) != (i + 1 == q.court.size())) return false;
        q.court[i] = rest.substr(from, at == std::string::npos ? std::string::npos : at - from);
        // After the last key there is no bar and this wraps round to 0, but the loop ends there
        // and the value is not used.
        from = at + 1;
    }
    return true;
}

}  // namespace

Reply GameServer::onLoadLineup(const Request&, const World::Account& account) {
    auto club = world_.clubOf(account.id);
    if (!club) return Reply::failure("slp", kLineupNoClub);
    return Reply::element("slp", lineupPayload(*club));
}

Json GameServer::lineupPayload(const World::Club& clubData) const {
    const World::Club* club = &clubData;
    const World::Lineup lineupData = World::lineupOf(clubData);
    const World::Lineup* lineup = &lineupData;
    const World::Tuning t = world_.tuning();

    std::vector<std::string> tacticKeys, tacticLevels;
    // Keys and levels are added in the same pass, so "zsk" and "zsl" match entry by entry.
    for (const auto& [key, level] : club->tactics) {
        tacticKeys.push_back(key);
        tacticLevels.push_back(number(level));
    }
    Json quarters = Json::array();
    for (const World::QuarterLineup& q : *lineup) {
        // Fresh columns for every quarter, since the split between court and bench differs from
        // one to the next. A player is added to all seven columns of one set, which keeps the
        // lists parallel.
        std::vector<std::string> c[7], b[7];  // key, colour, level, power, ys, djz, base power
        // The order on court is the lineup's, not the roster's. A key without a roster player adds
        // nothing, so the lists can be shorter than the court.
        for (const std::string& key : q.court)
            for (const World::RosterPlayer& r : club->roster)
                if (r.playerKey == key) {
                    // The same power goes into columns 3 and 6, so "bzd" and "ityj" are equal
                    // here, as are "bzdl" and "tbityj" for the bench.
                    const int power = world_.playerPower(r);
                    for (auto [i, v] : {std::pair{0, key}, {1, number(r.stars)}, {2, number(r.level)},
                                        {3, number(power)}, {4, std::string("0")}, {5, std::string("0")},
                                        {6, number(power)}})
                        c[i].push_back(v);
                    // One match per key is enough; going on could add a second entry for the same
                    // place.
                    break;
                }
        // The players who are not on court in this quarter follow in roster order, so one who sits
        // out here may stand on court in another quarter.
        for (const World::RosterPlayer& r : club->roster) {
            bool onCourt = false;
            for (const std::string& key : q.court) onCourt = onCourt || key == r.playerKey;
            if (onCourt) continue;
            const int power = world_.playerPower(r);
            for (auto [i, v] : {std::pair{0, r.playerKey}, {1, number(r.stars)}, {2, number(r.level)},
                                {3, number(power)}, {4, std::string("0")}, {5, std::string("0")},
                                {6, number(power)}})
                b[i].push_back(v);
        }
        Json e = Json::object();
        e["tkjg"] = q.attack;
        e["tkfs"] = q.defence;
        e["bkc"] = joined(c[0]);
        e["bkcc"] = joined(c[1]);
        e["bkl"] = joined(c[2]);
        e["bzd"] = joined(c[3]);
        // The columns are not sent in the order of their index: column 6 comes before 4 and 5. The
        // index decides which list a field gets.
        e["ityj"] = joined(c[6]);
        e["bys"] = joined(c[4]);
        e["bno"] = joined(c[5]);
        e["bkt"] = joined(b[0]);
        e["bktc"] = joined(b[1]);
        e["bktl"] = joined(b[2]);
        e["tbityj"] = joined(b[6]);
        e["bzdl"] = joined(b[3]);
        e["tys"] = joined(b[4]);
        e["tno"] = joined(b[5]);
        quarters.push_back(e);
    }
    Json p = Json::object();
    p["kc"] = number(club->benchSeats);
    // This and the next figure come from the world's tuning and not from the club.
    p["syjs"] = number(t.offPositionLoss);
    p["blqy"] = number(t.staminaFloor);
    p["zsk"] = joined(tacticKeys);
    p["zsl"] = joined(tacticLevels);
    p["n"] = quarters;
    return p;
}

Reply GameServer::onSaveLineup(const Request& request, const World::Account& account) {
    World::Lineup lineup;
    // The order of these keys is the order of the quarters, since the same index picks the key and
    // the quarter it fills.
    const char* const keys[] = {"fp", "sp", "tp", "fop"};
    for (std::size_t q = 0; q < lineup.size(); ++q)
        if (!parseQuarter(request.text(keys[q]), lineup[q])) return Reply::failure("ulp", kLineupInvalid);
    // The world is asked once, with all four quarters together. Unknown tactics and wrong players
    // get the same number as a text of the wrong shape.
    switch (world_.saveLineup(account.id, lineup)) {
    case World::LineupResult::Ok: break;
    case World::LineupResult::NoClub: return Reply::failure("ulp", kLineupNoClub);
    case World::LineupResult::BadTactic:
    case World::LineupResult::BadPlayers: return Reply::failure("ulp", kLineupInvalid);
    }
    // Logged after the world has accepted the lineup, so refused attempts leave no such entry.
    kit_.log().add("lineup saved for account " + std::to_string(account.id));
    return Reply::element("ulp", Json{{"cg", "1"}});
}

}  // namespace standin
