// The career road's commands: the road's state ("gci"), career points for a gift ("gcb"),
// a cleared city's reward ("rctg") and stamina bought with gold ("aut"). The career matches
// themselves are "pms" (MatchDesk), whose wins move the road on in the world.
#include "GameServer.h"

#include <cstdio>
#include <string>

namespace standin {

// Reports how far a club has come on the career road and pays out what it earned there. The state
// command just reads the club, while the other three let the world decide and make the change,
// then turn its result into a failure number or a short reply. Cities whose reward was taken
// appear in the state reply, so a client sees the effect of a city reward by asking for the state
// again.
Reply GameServer::onCareerInfo(const Request&, const World::Account& account) {
    auto club = world_.clubOf(account.id);
    if (!club) return Reply::failure("gci", kBusy);
    const World::Career& c = club->career;
    std::string taken;
    for (int city : c.rewardsTaken) {
        // Room for "sy", up to five digits and the closing zero. A longer number would be cut
        // short by snprintf, not written past the end.
        char key[8];
        // The number is padded to four digits: city 7 becomes "sy0007".
        std::snprintf(key, sizeof key, "sy%04d", city);
        // The dash goes before every key but the first, so cities 1 and 12 give "sy0001-sy0012".
        // With no reward taken the text stays empty.
        taken += (taken.empty() ? "" : "-") + std::string(key);
    }
    return Reply::element("gci", Json{{"ul", std::to_string(club->level)},
                                      {"tl", std::to_string(club->stamina)},
                                      {"tgnpc", taken},
                                      {"gk", std::to_string(c.cleared)},
                                      {"ulq", std::to_string(c.stage)},
                                      {"ds", std::to_string(c.points)}});
}

Reply GameServer::onCareerGift(const Request&, const World::Account& account) {
    switch (world_.exchangeCareerPoints(account.id)) {
    case World::GiftResult::Ok: break;
    case World::GiftResult::NoClub: return Reply::failure("gcb", kBusy);
    case World::GiftResult::NotEnoughPoints: return Reply::failure("gcb", kCareerNoPoints);
    }
    // Read after the exchange, so "syds" holds the points the club has left and not those it came
    // with.
    auto club = world_.clubOf(account.id);
    return Reply::element("gcb", Json{{"ik", ""},
                                      {"pk", ""},
                                      {"t", ""},
                                      {"e", std::to_string(World::kGiftExperience)},
                                      {"g", std::to_string(World::kGiftSilver)},
                                      {"syds", std::to_string(club->career.points)}});
}

Reply GameServer::onCityReward(const Request& request, const World::Account& account) {
    // The city goes to the world as the text the client sent; nothing is checked here, and a city
    // the world does not accept comes back as BadCity.
    switch (world_.takeCityReward(account.id, request.text("gk"))) {
    case World::CityRewardResult::Ok: break;
    case World::CityRewardResult::NoClub: return Reply::failure("rctg", kBusy);
    case World::CityRewardResult::BadCity: return Reply::failure("rctg", kCityUnknown);
    case World::CityRewardResult::NotCleared: return Reply::failure("rctg", kCityNotCleared);
    case World::CityRewardResult::AlreadyTaken: return Reply::failure("rctg", kCityRewardTaken);
    }
    // The amount is the world's constant and not a figure returned by the call above, so it must
    // stay in step with what the world really pays.
    return Reply::element("rctg", Json{{"t", std::to_string(World::kCityRewardGold)}});
}

Reply GameServer::onStaminaRefill(const Request&, const World::Account& account) {
    // Filled by the refill and sent in the success reply alone; the failures return before it is
    // read.
    int cost = 0;
    switch (world_.refillStamina(account.id, &cost)) {
    case World::RefillResult::Ok: break;
    case World::RefillResult::NoClub: return Reply::failure("aut", kBusy);
    case World::RefillResult::NotEnoughGold: return Reply::failure("aut", kRefillNoGold);
    case World::RefillResult::AlreadyFull: return Reply::failure("aut", kRefillFull);
    }
    return Reply::element("aut", Json{{"cg", std::to_string(cost)}});
}

}  // namespace standin
