// The roster page's commands: the roster of a club ("gbbi", any club by its key, read-only for
// another's), its worn equipment ("uit") and taking a player off ("bcp").
#include "GameServer.h"

namespace standin {

namespace {

std::string number(int n) { return std::to_string(n); }

// The competition numbers the roster reply hands down with it.
constexpr int kCompetitionFactor = 1000;  // "jjxs", a thousandth each
constexpr int kCompetitionBase = 0;       // "jjjc"

}  // namespace

// "ouk" names the club shown: the own one or any other by its key.
std::optional<World::Club> GameServer::shownClub(const Request& request, const World::Account& account) const {
    const std::string key = request.text("ouk");
    auto own = world_.clubOf(account.id);
    if (own && (key.empty() || key == own->userKey)) return own;
    return world_.clubWithKey(key);
}

Reply GameServer::onRoster(const Request& request, const World::Account& account) {
    auto club = shownClub(request, account);
    if (!club) return Reply::failure("gbbi", kRosterNoClub);
    Json n = Json::array();
    for (std::size_t i = 0; i < club->roster.size(); ++i) {
        const World::RosterPlayer& r = club->roster[i];
        auto p = world_.player(r.playerKey);
        Json e = Json::object();
        e["bk"] = r.playerKey;
        e["dj"] = number(r.level);
        e["ysc"] = number(r.stars);
        e["pz"] = number(p ? p->quality : 0);
        e["wz"] = p && !p->positions.empty() ? p->positions.front() : "";
        e["cs"] = i < World::Club::kStarters ? "1" : "0";  // the starters are marked
        e["gz"] = number(p ? p->basePay : 0);
        e["zzd"] = number(world_.playerPower(r));
        static const char* const kRatings[8] = {"dfc", "ph", "wd", "psd", "ptl", "pqd", "pcq", "tt"};
        for (int k = 0; k < 8; ++k) e[kRatings[k]] = number(p ? p->ratings[k] : 0);
        e["jy"] = number(r.experience);
        n.push_back(e);
    }
    Json element = Json::object();
    element["c"] = "gbbi";
    element["p"] = Json{{"jjxs", number(kCompetitionFactor)},
                        {"jjjc", number(kCompetitionBase)},
                        {"ubv", number(club->benchSeats)},
                        {"ubvc", number(club->lockedSeats)}};
    element["n"] = n;
    return Reply::line(Json::array({element}));
}

// The items worn by the shown club's players ("pk" "chuan": worn ones only).
Reply GameServer::onEquipmentList(const Request& request, const World::Account& account) {
    auto club = shownClub(request, account);
    if (!club) return Reply::failure("uit", kEquipmentBusy);
    const int silver = world_.tuning().strengthenSilver;
    Json n = Json::array();
    for (const World::Equipment& e : club->equipment) {
        if (e.playerKey.empty()) continue;
        n.push_back(Json{{"id", e.id},
                         {"pk", e.playerKey},
                         {"wz", number(e.slot)},
                         {"qh", number(e.level)},
                         {"ik", e.itemKey},
                         {"zdl", number(10 * (e.level + 1))},
                         {"adl", number(5 * e.level)},
                         {"ssv", number(silver * (e.level + 1))}});
    }
    Json element = Json::object();
    element["c"] = "uit";
    element["p"] = Json::object();
    element["n"] = n;
    return Reply::line(Json::array({element}));
}

Reply GameServer::onTakeOff(const Request& request, const World::Account& account) {
    switch (world_.takeOffPlayer(account.id, request.text("bk"))) {
    case World::TakeOffResult::Ok: return Reply::element("bcp", Json::object());
    case World::TakeOffResult::NoClub: return Reply::failure("bcp", kBusy);
    case World::TakeOffResult::NoPlayer: return Reply::failure("bcp", kTakeOffUnknown);
    case World::TakeOffResult::TooFew: return Reply::failure("bcp", kTakeOffTooFew);
    }
    return Reply::notice("perr");
}

}  // namespace standin
