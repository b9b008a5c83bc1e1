// The lucky turntable's commands: the event's state ("gali") and one spin ("dly").
#include "GameServer.h"

#include <string>

namespace standin {

namespace {

// Called once Ok is ruled out. Results without a case of their own share code 2, so a new one gets
// that code until it is listed.
int failureOf(World::TurntableResult r) {
    switch (r) {
    case World::TurntableResult::NoGold: return 3;
    case World::TurntableResult::Over: return 4;
    case World::TurntableResult::NoSpins: return 5;
    default: return 2;
    }
}

}  // namespace

// The view is read only after Ok; any other result becomes a failure code.
Reply GameServer::onTurntable(const Request&, const World::Account& account) {
    World::TurntableView view;
    const World::TurntableResult r = world_.turntableOf(account.id, &view);
    if (r != World::TurntableResult::Ok) return Reply::failure("gali", failureOf(r));
    return Reply::element("gali", Json{{"hour", view.hoursLeft}, {"lc", view.spinsLeft}, {"hg", view.price},
                                       {"if", view.freeUsed ? 1 : 0}});
}

Reply GameServer::onTurntableSpin(const Request&, const World::Account& account) {
    World::TurntablePrize prize;
    const World::TurntableResult r = world_.spinTurntable(account.id, &prize);
    if (r != World::TurntableResult::Ok) return Reply::failure("dly", failureOf(r));
    // The slot is always sent, plus exactly one prize key. A card wins over gold and gold over
    // silver, so a prize with neither card nor gold is sent as silver, even if that is 0. Two
    // cards of key "x" read "x-2".
    Json p{{"no", prize.slot}};
    if (!prize.cardKey.empty()) p["pk"] = prize.cardKey + "-" + std::to_string(prize.count);
    else if (prize.gold > 0) p["t"] = prize.gold;
    else p["g"] = prize.silver;
    return Reply::element("dly", p);
}

}  // namespace standin
