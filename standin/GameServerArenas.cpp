// The sports hall ("sgi", "rsi", "gsr") and the training centre ("tgi", "rgi"). Their
// matches are "sms" and "tms" (MatchDesk), which charge the price and a try in the world.
#include "GameServer.h"

#include <string>

namespace standin {

namespace {

using Kind = World::ArenaKind;

// Joins amount and currency code with a dash, so a price of 50 in currency 2 goes out as "50-2".
std::string price(const World::ArenaOffer& o) { return std::to_string(o.price) + "-" + std::to_string(o.currency); }

// Builds one row per offer, in the order the view holds them, with every value sent as a string.
// The world is needed to look up each opponent's badge and name by key.
Json hallOpponents(const World& world, const World::ArenaView& v) {
    Json n = Json::array();
    for (const World::ArenaOffer& o : v.offers) {
        // The lookup may find nothing. The row is still sent then, with empty badge and name, so
        // the list keeps one entry per offer.
        auto npc = world.npcByKey(o.key);
        n.push_back(Json{{"sk", o.key},
                         {"nt", "1"},
                         {"xm", npc ? npc->badge : ""},
                         {"xn", npc ? npc->name : ""},
                         {"in", price(o)},
                         {"wdj", o.giftKey},
                         {"wdjc", std::to_string(o.giftCount)},
                         {"is", o.closed ? "1" : "0"}});
    }
    return n;
}

// Unlike the hall's rows, these need no world lookup: the offer's key goes out as it is. The gift
// is display text, so 500 silver reads "银币x500", and the closed flag is "isd" here, not "is".
Json trainingOpponents(const World::ArenaView& v) {
    Json n = Json::array();
    for (const World::ArenaOffer& o : v.offers)
        n.push_back(Json{{"nk", o.key},
                         {"yq", price(o)},
                         {"slj", "银币x" + std::to_string(o.giftSilver)},
                         {"isd", o.closed ? "1" : "0"}});
    return n;
}

Reply withList(const std::string& command, Json p, Json n) {
    return Reply::elements({Json{{"c", command}, {"p", std::move(p)}, {"n", std::move(n)}}});
}

// "rsi" and "rgi": the new five and the countdown as the refresh left it.
Reply refreshReply(World& world, const std::string& command, Kind kind, int accountId) {
    // The refresh changes the world first. A free and a paid one continue to the same reply, while
    // the two failures return before any list is built.
    switch (world.refreshArena(accountId, kind)) {
    case World::ArenaRefreshResult::Free:
    case World::ArenaRefreshResult::Paid: break;
    case World::ArenaRefreshResult::NoClub: return Reply::failure(command, GameServer::kBusy);
    case World::ArenaRefreshResult::NotEnoughGold: return Reply::failure(command, GameServer::kArenaNoGold);
    }
    // Read after the refresh, so the offers, countdown and next price are the new ones.
    auto v = world.arenaOf(accountId, kind);
    Json n = kind == Kind::Hall ? hallOpponents(world, *v) : trainingOpponents(*v);
    return withList(command, Json{{"rt", std::to_string(v->secondsToFree)}, {"qz", std::to_string(v->refreshGold)}},
                    std::move(n));
}

}  // namespace

Reply GameServer::onHallInfo(const Request&, const World::Account& account) {
    auto club = world_.clubOf(account.id);
    auto v = world_.arenaOf(account.id, Kind::Hall);
    // Both are needed: the view for the offers and counters, the club for its level and roster
    // check.
    if (!club || !v) return Reply::failure("sgi", kBusy);
    // Tries used so far, derived from those left. "djc" below sends at least 1, even before the
    // first match.
    const int played = World::kArenaTries - v->arena.triesLeft;
    // "ph" falls by 10 per club level and 5 per try used, but never below 1: level 20 with 3 tries
    // used gives 1000 - 200 - 15 = 785.
    Json p{{"sj", std::to_string(v->secondsToFree)},
           {"isbs", World::rosterOverLimit(*club) ? "1" : "0"},
           {"qz", std::to_string(v->refreshGold)},
           {"tl", std::to_string(v->staminaCost)},
           {"cc", std::to_string(v->arena.triesLeft)},
           {"si", std::to_string(v->arena.rewardState)},
           {"djc", std::to_string(played > 0 ? played : 1)},
           {"dj", World::kHallRewardKey},
           {"ph", std::to_string(std::max(1, 1000 - 10 * club->level - 5 * played))}};
    return withList("sgi", std::move(p), hallOpponents(world_, *v));
}

Reply GameServer::onHallRefresh(const Request&, const World::Account& account) {
    return refreshReply(world_, "rsi", Kind::Hall, account.id);
}

Reply GameServer::onHallReward(const Request&, const World::Account& account) {
    std::string key;
    int count = 0;
    // The world fills key and count through the pointers, and they are sent on Ok alone. No club
    // and no match played share the busy code; a reward already collected has its own.
    switch (world_.collectHallReward(account.id, &key, &count)) {
    case World::HallRewardResult::Ok: break;
    case World::HallRewardResult::NoClub:
    case World::HallRewardResult::NotPlayed: return Reply::failure("gsr", kBusy);
    case World::HallRewardResult::Taken: return Reply::failure("gsr", kHallRewardTaken);
    }
    return Reply::element("gsr", Json{{"pk", key}, {"pc", std::to_string(count)}});
}

Reply GameServer::onTrainingInfo(const Request&, const World::Account& account) {
    auto v = world_.arenaOf(account.id, Kind::Training);
    if (!v) return Reply::failure("tgi", kBusy);
    // The first three values are fixed text, the same for every club, each holding three parts
    // split by "|". The rest comes from the account's view.
    Json p{{"rmz", "灌篮高手|飞翔之队|篮下王者"},
           {"jly", "3200|2800|1500"},
           {"rhy", "4800|3900|2100"},
           {"rt", std::to_string(v->secondsToFree)},
           {"qz", std::to_string(v->refreshGold)},
           {"tl", std::to_string(v->staminaCost)},
           {"cc", std::to_string(v->arena.triesLeft)}};
    return withList("tgi", std::move(p), trainingOpponents(*v));
}

Reply GameServer::onTrainingRefresh(const Request&, const World::Account& account) {
    return refreshReply(world_, "rgi", Kind::Training, account.id);
}

}  // namespace standin
