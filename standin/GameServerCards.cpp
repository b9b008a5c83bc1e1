// The card bag's commands: the card list, using a card, selling cards, buying a bench seat,
// and the tutorial step the card inventory reports.
#include "GameServer.h"

#include <cstdlib>

namespace standin {

namespace {

// Runs the card bag's commands against the world and reports the outcome. A handler passes the
// request's text on, turns the world's result into a failure number, and on success builds the
// reply, reading the club again where the reply needs figures from after the change. bagEntry is
// the common form of a bag card: the card list uses it here, and the feed and promotion
// suggestions use it too, so a change to its fields reaches all three replies.
std::string number(int n) { return std::to_string(n); }
std::string flag(bool on) { return on ? "1" : "0"; }

}  // namespace

// A bag card as the card lists give it.
Json GameServer::bagEntry(const World::BagCard& b) const {
    // The look-up can come back empty. The card test stands first in the condition below so that
    // the type is not read then, and price, level, power and stars all fall back to 0.
    auto card = world_.card(b.cardKey);
    const bool player = card && card->type == 1;
    Json entry = Json::object();
    entry["pk"] = b.cardKey;
    entry["id"] = b.id;
    // A card that is not a player reports level 0, whatever level the bag entry holds.
    entry["dj"] = number(player ? b.level : 0);
    entry["jg"] = number(card ? card->price : 0);
    int power = 0;
    if (player) {
        // playerPower rates a roster player, so a temporary one is filled from the card and the
        // bag entry. It is not added to the club.
        World::RosterPlayer r;
        r.cardKey = b.cardKey;
        r.playerKey = card->playerKey;
        r.stars = card->stars;
        r.level = b.level;
        power = world_.playerPower(r);
    }
    entry["zdl"] = number(power);
    entry["ys"] = number(player ? card->stars : 0);
    entry["c"] = "1";
    return entry;
}

// One entry per card of the bag, in the order the club got them, each counted once ("c").
Reply GameServer::onCardList(const Request&, const World::Account& account) {
    auto club = world_.clubOf(account.id);
    if (!club) return Reply::failure("upp", kBusy);
    // An empty bag is no failure: "n" is then an empty array.
    Json n = Json::array();
    for (const World::BagCard& b : club->bag) n.push_back(bagEntry(b));
    Json element = Json::object();
    element["c"] = "upp";
    element["p"] = Json::object();
    element["n"] = n;
    return Reply::line(Json::array({element}));
}

Reply GameServer::onUseCard(const Request& request, const World::Account& account) {
    // Handed to the world to be filled, and read in the Ok case alone.
    std::string playerKey;
    switch (world_.useCard(account.id, request.text("id"), &playerKey)) {
    case World::UseResult::Ok: return Reply::element("upr", Json{{"bk", playerKey}});
    case World::UseResult::NoClub: return Reply::failure("upr", kBusy);
    case World::UseResult::NoCard: return Reply::failure("upr", kUseNoCard);
    case World::UseResult::NotUsable: return Reply::failure("upr", kUseNotUsable);
    case World::UseResult::BenchFull: return Reply::failure("upr", kUseBenchFull);
    case World::UseResult::SamePlayer: return Reply::failure("upr", kUseSamePlayer);
    }
    // Reached when the result matches none of the cases above, so a result added to the world
    // without a case here ends as this notice.
    return Reply::notice("perr");
}

// "rk": instance ids joined by "|"; all of them are sold or none.
Reply GameServer::onSellCards(const Request& request, const World::Account& account) {
    std::vector<std::string> ids;
    std::string id;
    // The extra bar at the end closes the last id, so no separate step is needed after the loop:
    // "a|b" is read as "a|b|" and b is stored at the final bar.
    for (char c : request.text("rk") + "|") {
        if (c != '|') {
            id += c;
            continue;
        }
        // Empty pieces are dropped, so "|a||b" gives a and b. Repeated ids are kept and reach the
        // world as they are.
        if (!id.empty()) ids.push_back(id);
        id.clear();
    }
    // The size of the sale is checked before the world is asked, so an empty or oversized list
    // changes nothing.
    if (ids.empty() || ids.size() > kMaxSale) return Reply::failure("sep", kBusy);
    if (world_.sellCards(account.id, ids) != World::SaleResult::Ok) return Reply::failure("sep", kBusy);
    // The club is read after the sale, and the flag is "0" if there is no club to judge.
    auto club = world_.clubOf(account.id);
    return Reply::element("sep", Json{{"isbs", flag(club && World::rosterOverLimit(*club))}});
}

Reply GameServer::onBuyBenchSeat(const Request&, const World::Account& account) {
    switch (world_.buyBenchSeat(account.id)) {
    case World::SeatResult::Ok: break;
    case World::SeatResult::NoClub: return Reply::failure("abv", kBusy);
    case World::SeatResult::NotEnoughGold: return Reply::failure("abv", kSeatNoGold);
    case World::SeatResult::NoSeatLeft: return Reply::failure("abv", kSeatNoneLeft);
    }
    auto club = world_.clubOf(account.id);
    return Reply::element("abv", Json{{"ubv", number(club->benchSeats)}, {"ubvc", number(club->lockedSeats)}});
}

Reply GameServer::onDrawCards(const Request& request, const World::Account& account) {
    // Filled by the draw. The reply makes one entry per key in the same order, so a card drawn
    // twice is listed twice.
    std::vector<std::string> keys;
    switch (world_.drawCards(account.id, request.text("ty"), &keys)) {
    case World::DrawResult::Ok: break;
    case World::DrawResult::NoClub: return Reply::failure("pdw", kBusy);
    case World::DrawResult::BadKind: return Reply::failure("pdw", kDrawBadKind);
    case World::DrawResult::NotEnoughGold: return Reply::failure("pdw", kDrawNoGold);
    case World::DrawResult::BagFull: return Reply::failure("pdw", kDrawBagFull);
    case World::DrawResult::NoFreeDraw: return Reply::failure("pdw", kDrawNoFreeLeft);
    }
    Json cards = Json::array();
    for (const std::string& key : keys) cards.push_back(Json{{"pk", key}});
    auto club = world_.clubOf(account.id);
    return Reply::element("pdw", Json{{"ug", number(club->gold)}, {"n", std::move(cards)}});
}

// The tutorial moves on to the step the client names, never back and never past its end.
Reply GameServer::onTutorialStep(const Request& request, const World::Account& account) {
    const std::string text = request.text("nh");
    // At most three characters, all digits, so the conversion below sees no sign or space and
    // stays within 0 to 999: "007" passes as 7, while "-1" and "1000" are refused.
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return Reply::failure("nwm", kBusy);
    const int step = std::atoi(text.c_str());
    if (step < 1 || step > kLastTutorialStep) return Reply::failure("nwm", kBusy);
    // Set inside the edit so that the reply gives the stored step, not the requested one. It stays
    // 0 if the edit is not carried out.
    int now = 0;
    world_.editClub(account.id, [&](World::Club& club) {
        // With step 5 stored, a request for 3 leaves 5 and the reply says 5; a request for 8
        // stores 8. A late or repeated request therefore succeeds without moving the club back.
        if (step > club.tutorialStep) club.tutorialStep = step;
        now = club.tutorialStep;
    });
    return Reply::element("nwm", Json{{"nh", number(now)}});
}

}  // namespace standin
