// The recharge rewards ("qscz", "rucz") and the seven-day gifts ("qsd", "rugp"), from the
// world's record of what the club paid in, the days it came in and what it has taken.
#include "GameServer.h"

#include <string>

namespace standin {

namespace {

// "1-0-1-0-0-0", "1|1|3|4|4|4|4": figures joined as the pages read them.
template <class Range, class Figure>
std::string joined(const Range& range, const char* separator, Figure figure) {
    std::string out;
    for (const auto& v : range) out += (out.empty() ? "" : separator) + std::to_string(figure(v));
    return out;
}

// A pack number 1-6 of the request; 0 for anything else.
int packOf(const Request& request) {
    const std::string v = request.text("hd");
    return v.size() == 1 && v[0] >= '1' && v[0] <= '6' ? v[0] - '0' : 0;
}

}  // namespace

// qsczf 1 no club.
Reply GameServer::onRechargeRewards(const Request&, const World::Account& account) {
    const std::optional<World::RechargeView> v = world_.rechargeOf(account.id);
    if (!v) return Reply::failure("qscz", 1);
    return Reply::element("qscz", Json{{"kf", std::to_string(v->hoursLeft)},
                                       {"uiy", std::to_string(v->recharged)},
                                       {"uic", joined(v->taken, "-", [](bool t) { return t ? 1 : 0; })}});
}

// ruczf 1 no club, 2 no such pack or not reached yet, 3 taken, 4 the event is over.
Reply GameServer::onTakeRechargePack(const Request& request, const World::Account& account) {
    switch (world_.takeRechargePack(account.id, packOf(request))) {
    case World::PackResult::Ok: break;
    case World::PackResult::NoClub: return Reply::failure("rucz", 1);
    case World::PackResult::NoSuchPack:
    case World::PackResult::NotReached: return Reply::failure("rucz", 2);
    case World::PackResult::Taken: return Reply::failure("rucz", 3);
    case World::PackResult::EventOver: return Reply::failure("rucz", 4);
    }
    const std::optional<World::RechargeView> v = world_.rechargeOf(account.id);
    return Reply::element("rucz", Json{{"uic", joined(v->taken, "-", [](bool t) { return t ? 1 : 0; })}});
}

// qsdf 1 no club.
Reply GameServer::onSevenDays(const Request&, const World::Account& account) {
    const std::optional<World::SevenDaysView> v = world_.sevenDaysOf(account.id);
    if (!v) return Reply::failure("qsd", 1);
    std::string cards;
    for (const char* key : World::kGiftDayCards) cards += (cards.empty() ? "" : "|") + std::string(key);
    return Reply::element("qsd", Json{{"dy", std::to_string(v->day)},
                                      {"qk", cards},
                                      {"zt", joined(v->states, "|", [](World::DayState s) { return static_cast<int>(s); })}});
}

// rugpf 1 no club, 3 today's gift is taken (or there is none today).
Reply GameServer::onTakeDayGift(const Request&, const World::Account& account) {
    switch (world_.takeDayGift(account.id)) {
    case World::DayGiftResult::Ok: return Reply::element("rugp", Json::object());
    case World::DayGiftResult::NoClub: return Reply::failure("rugp", 1);
    case World::DayGiftResult::Taken: return Reply::failure("rugp", 3);
    }
    return Reply::failure("rugp", kBusy);
}

}  // namespace standin
