// The roster page's commands: the roster of a club ("gbbi", any club by its key, read-only for
// another's), its worn equipment ("uit") and taking a player off ("bcp").
#include "GameServer.h"

namespace standin {

namespace {

// Shows a club's roster and equipment and carries out the changes to them. The two reading
// commands choose their club through shownClub, so they can show another club. The changing
// commands go by the account's own id and do not look at "ouk", which keeps them off other clubs.
// The world makes each change, and the handler turns its result into a failure number or a short
// reply.
std::string number(int n) { return std::to_string(n); }

// The competition numbers the roster reply hands down with it.
constexpr int kCompetitionFactor = 1000;  // "jjxs", a thousandth each
constexpr int kCompetitionBase = 0;       // "jjjc"

}  // namespace

// "ouk" names the club shown: the own one or any other by its key.
std::optional<World::Club> GameServer::shownClub(const Request& request, const World::Account& account) const {
    // May be empty, which means the account's own club.
    const std::string key = request.text("ouk");
    auto own = world_.clubOf(account.id);
    // The own club is returned straight away for an empty key or its own key. Without an own club
    // even an empty key goes on to the look-up below, and its result decides.
    if (own && (key.empty() || key == own->userKey)) return own;
    return world_.clubWithKey(key);
}

Reply GameServer::onRoster(const Request& request, const World::Account& account) {
    auto club = shownClub(request, account);
    if (!club) return Reply::failure("gbbi", kRosterNoClub);
    Json n = Json::array();
    // Counted by index because the place in the roster decides who is marked as a starter; sorting
    // the entries for the reply would mark the wrong players.
    for (std::size_t i = 0; i < club->roster.size(); ++i) {
        const World::RosterPlayer& r = club->roster[i];
        // The player's record may be missing. Quality, pay and ratings are then 0 and the position
        // is empty, while level, stars and experience still come from the roster entry.
        auto p = world_.player(r.playerKey);
        Json e = Json::object();
        e["bk"] = r.playerKey;
        e["dj"] = number(r.level);
        e["ysc"] = number(r.stars);
        e["pz"] = number(p ? p->quality : 0);
        // A player with several positions is shown with the first one alone.
        e["wz"] = p && !p->positions.empty() ? p->positions.front() : "";
        e["cs"] = i < World::Club::kStarters ? "1" : "0";  // the starters are marked
        e["gz"] = number(p ? p->basePay : 0);
        e["zzd"] = number(world_.playerPower(r));
        // The names stand in the order of the player's ratings, since one index reads both. Moving
        // a name here without moving the rating would send the figure under the wrong key.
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

// The shown club's equipment: "pk" "chuan" lists the worn pieces only (the roster page),
// anything else the whole bag, a piece nobody wears with "pk" "none".
Reply GameServer::onEquipmentList(const Request& request, const World::Account& account) {
    auto club = shownClub(request, account);
    if (!club) return Reply::failure("uit", kEquipmentBusy);
    // In the request "pk" is a filter, while in the reply it names the wearer. Any text but this
    // one, including an empty one, asks for the whole bag.
    const bool wornOnly = request.text("pk") == "chuan";
    Json n = Json::array();
    for (const World::Equipment& e : club->equipment) {
        // An empty player key marks a piece that nobody wears, and it is skipped before the reply
        // entry is built.
        if (wornOnly && e.playerKey.empty()) continue;
        n.push_back(Json{{"id", e.id},
                         {"pk", e.playerKey.empty() ? std::string("none") : e.playerKey},
                         {"wz", number(e.slot)},
                         {"qh", number(e.level)},
                         {"ik", e.itemKey},
                         {"zdl", number(world_.piecePower(e))},
                         {"adl", World::pieceBonusName(e)},
                         {"ssv", World::pieceBonusSteps(e)}});
    }
    Json element = Json::object();
    element["c"] = "uit";
    element["p"] = Json::object();
    element["n"] = n;
    return Reply::line(Json::array({element}));
}

Reply GameServer::onSellEquipment(const Request& request, const World::Account& account) {
    // Set by the sale and sent in the Ok case alone.
    int silver = 0;
    switch (world_.sellEquipment(account.id, request.text("id"), &silver)) {
    case World::EquipmentResult::Ok: return Reply::element("seui", Json{{"ug", number(silver)}});
    case World::EquipmentResult::NoPiece: return Reply::failure("seui", kNoSuchPiece);
    // Every result without a case of its own lands here, including a missing club, so a new result
    // that needs its own number must be given a case above.
    default: return Reply::failure("seui", kEquipmentBusy);
    }
}

Reply GameServer::onWearEquipment(const Request& request, const World::Account& account) {
    // The order of the three texts matters: they are "id", "ib" and "pk" as the request names
    // them, and nothing about them is checked before the world sees them.
    switch (world_.wearEquipment(account.id, request.text("id"), request.text("ib"), request.text("pk"))) {
    case World::EquipmentResult::Ok: return Reply::element("wui", Json::object());
    case World::EquipmentResult::WrongSlot: return Reply::failure("wui", kWearWrongSlot);
    case World::EquipmentResult::ClubLevelTooLow: return Reply::failure("wui", kWearClubLevel);
    default: return Reply::failure("wui", kWearUnknown);
    }
}

Reply GameServer::onStrengthenEquipment(const Request& request, const World::Account& account) {
    const std::string type = request.text("ct");
    // Tested before anything is spent, because the call below only asks whether the type is "2":
    // without this line, "3" or an empty text would be handled like "1".
    if (type != "1" && type != "2") return Reply::failure("stu", kEquipmentBusy);
    // Filled by the strengthening, so that the bonus and power in the reply are worked out from
    // the piece the world hands back.
    World::Equipment piece;
    switch (world_.strengthenEquipment(account.id, request.text("id"), type == "2", &piece)) {
    case World::EquipmentResult::Ok: break;
    case World::EquipmentResult::MaxLevel: return Reply::failure("stu", kStrengthenMax);
    case World::EquipmentResult::NotEnoughSilver: return Reply::failure("stu", kStrengthenNoSilver);
    case World::EquipmentResult::NotEnoughGold: return Reply::failure("stu", kStrengthenNoGold);
    case World::EquipmentResult::NoPiece: return Reply::failure("stu", 1);
    default: return Reply::failure("stu", kEquipmentBusy);
    }
    // Read after the cost was taken, so gold and silver are what the club has left. Both are sent,
    // whichever way was chosen, and are 0 if no club is found.
    auto club = world_.clubOf(account.id);
    return Reply::element("stu", Json{{"dq", number(club ? club->gold : 0)},
                                      {"g", number(club ? club->silver : 0)},
                                      {"adl", World::pieceBonusName(piece)},
                                      {"ssv", World::pieceBonusSteps(piece)},
                                      {"zdl", number(world_.piecePower(piece))}});
}

Reply GameServer::onTakeOff(const Request& request, const World::Account& account) {
    // The world decides whether the player may go, and TooFew refuses the request with a number of
    // its own.
    switch (world_.takeOffPlayer(account.id, request.text("bk"))) {
    case World::TakeOffResult::Ok: return Reply::element("bcp", Json::object());
    case World::TakeOffResult::NoClub: return Reply::failure("bcp", kBusy);
    case World::TakeOffResult::NoPlayer: return Reply::failure("bcp", kTakeOffUnknown);
    case World::TakeOffResult::TooFew: return Reply::failure("bcp", kTakeOffTooFew);
    }
    // An unlisted result ends in this notice and not in a "bcp" failure.
    return Reply::notice("perr");
}

}  // namespace standin
