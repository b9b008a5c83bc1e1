// The black market ("ubm", "rub", "bub"): the club's five goods as '|'-lists, the sold marks
// as five digits, the free refreshes and the seconds to the automatic refresh.
#include "GameServer.h"

#include <string>

namespace standin {

namespace {

// Builds the market replies from the world's view of an account's market and turns buying and
// refreshing results into reply numbers. The list and a successful refresh both end in listOf,
// which writes parallel lists: the nth entry of each describes the same good. A refresh changes
// the world first and reads the view afterwards, so the reply shows the new goods. Buying sends no
// list back, just an empty element or a failure number.
Json listOf(const World::MarketView& v) {
    std::string sk, st, ct, cc, jyk, ig;
    for (std::size_t i = 0; i < v.goods.size(); ++i) {
        const World::MarketGood& g = v.goods[i];
        // Empty before the first good and a bar before the later ones, so prices 50 and 80 become
        // "50|80" with no bar at either end.
        const std::string sep = i ? "|" : "";
        sk += sep + g.key;
        st += sep + std::to_string(g.type);
        ct += sep + std::to_string(g.currency);
        cc += sep + std::to_string(g.price);
        jyk += sep + g.extra;
        // One digit per good with no separator, in the order of the other lists: of three goods
        // with the second sold this gives "010".
        ig += g.sold ? "1" : "0";
    }
    // With no goods at all, "ig" is sent as "0" while the five bar-joined lists stay empty.
    return Json{{"js", std::to_string(v.secondsToRefresh)},
                {"mc", std::to_string(v.freeLeft)},
                {"sx", std::to_string(v.refreshGold)},
                {"ig", ig.empty() ? "0" : ig},
                {"sk", sk},
                {"st", st},
                {"ct", ct},
                {"cc", cc},
                {"jyk", jyk}};
}

}  // namespace

Reply GameServer::onBlackMarket(const Request&, const World::Account& account) {
    auto v = world_.blackMarketOf(account.id);
    if (!v) return Reply::failure("ubm", kBusy);
    return Reply::element("ubm", listOf(*v));
}

Reply GameServer::onBlackMarketRefresh(const Request&, const World::Account& account) {
    switch (world_.refreshBlackMarket(account.id)) {
    // A free and a paid refresh share one reply; which of the two it was is not told to the
    // client.
    case World::MarketRefreshResult::Free:
    case World::MarketRefreshResult::Paid: break;
    case World::MarketRefreshResult::NoClub: return Reply::failure("rub", kBusy);
    case World::MarketRefreshResult::NotEnoughGold: return Reply::failure("rub", kMarketRefreshNoGold);
    }
    auto v = world_.blackMarketOf(account.id);
    if (!v) return Reply::failure("rub", kBusy);
    return Reply::element("rub", listOf(*v));
}

Reply GameServer::onBlackMarketBuy(const Request& request, const World::Account& account) {
    const std::string pid = request.text("pid");
    // Just a single character from '1' to '5' becomes a slot: "3" gives 3, while "", "0", "6" and
    // "12" give 0. The 0 is not refused here but handed to the world, whose result picks the
    // failure number.
    const int slot = pid.size() == 1 && pid[0] >= '1' && pid[0] <= '5' ? pid[0] - '0' : 0;
    // The key from the request goes along with the slot number, and a Changed result has its own
    // failure number, apart from that for a bad slot.
    switch (world_.buyFromBlackMarket(account.id, slot, request.text("sk"))) {
    case World::MarketBuyResult::Ok: return Reply::element("bub", Json::object());
    case World::MarketBuyResult::NoClub: return Reply::failure("bub", kBusy);
    case World::MarketBuyResult::BadSlot: return Reply::failure("bub", kMarketNoGood);
    case World::MarketBuyResult::Changed: return Reply::failure("bub", kMarketChanged);
    case World::MarketBuyResult::Sold: return Reply::failure("bub", kMarketSold);
    case World::MarketBuyResult::NotEnoughSilver: return Reply::failure("bub", kMarketNoSilver);
    case World::MarketBuyResult::NotEnoughGold: return Reply::failure("bub", kMarketNoGold);
    }
    return Reply::failure("bub", kBusy);
}

}  // namespace standin
