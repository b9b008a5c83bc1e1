// The black market of each club: its five goods drawn from the card and equipment tables,
// the sold marks, the free refreshes of the day and the paid ones, the automatic refresh at
// midnight, and a purchase charged at the good's price.
#include "World.h"

#include <algorithm>
#include <ctime>
#include <numeric>

namespace standin {

namespace {

constexpr int kPlayerCard = 24;
constexpr int kExperienceCard = 21;
constexpr int kEquipment = 22;
constexpr int kSilver = 1;
constexpr int kGold = 2;
// The attribute an equipment's second offer names, by body slot 1-5.
const char* const kAttributes[5] = {"投篮", "防守", "传球", "速度", "弹跳"};

// Wraps the index round the list, which must not be empty because the size is the divisor.
// marketGoodsLocked returns early on an empty list for this reason.
template <class T>
const T& pick(const std::vector<T>& list, long index) {
    return list[static_cast<std::size_t>(index) % list.size()];
}

}  // namespace

// There is no timer: the day turns when a club next touches its market, so each public method
// calls this before reading the goods. A negative day marks a market not yet opened, whose first
// visit keeps the starting round. Several days away still advance the round by one.
void World::marketDayLocked(Club& club) const {
    const long long t = clock_ ? clock_() : static_cast<long long>(std::time(nullptr));
    // With a day of 86400 seconds, t = 200000 falls on day 2.
    const long day = static_cast<long>(t / kMarketDaySeconds);
    if (club.market.day == day) return;
    // A new day: new goods, nothing sold, the free refreshes back.
    if (club.market.day >= 0) ++club.market.round;
    club.market.day = day;
    club.market.sold.fill(false);
    club.market.freeLeft = kMarketFreeRefreshes;
}

// The goods follow entirely from the round and the tables, so a purchase can rebuild the list that
// was shown. Only the sold marks are kept per slot.
std::vector<World::MarketGood> World::marketGoodsLocked(const Club& club) const {
    std::vector<std::string> players, coaches, items;
    for (const auto& [key, c] : cards_) {
        // The player test lets playerGood use at() without throwing.
        if (c.type == 1 && players_.count(c.playerKey)) players.push_back(key);
        if (c.type == 2 && c.colour >= 1 && c.colour <= 5) coaches.push_back(key);
    }
    // The body slot later indexes kAttributes, so items outside 1 to 5 must stay out.
    for (const auto& [key, item] : items_)
        if (item.bodyType >= 1 && item.bodyType <= 5) items.push_back(key);
    std::vector<MarketGood> goods;
    // All three lists are needed to fill the slots; with one empty there are no goods, and a
    // purchase answers Changed.
    if (players.empty() || coaches.empty() || items.empty()) return goods;
    const long r = club.market.round;

    auto playerGood = [&](const std::string& key, int currency) {
        const Card& c = cards_.at(key);
        const Player& p = players_.at(c.playerKey);
        MarketGood g;
        g.key = key;
        g.type = kPlayerCard;
        g.currency = currency;
        const int stars = std::clamp(c.stars, 1, 5);
        // Three stars cost 120 gold or 6000 silver.
        g.price = currency == kGold ? 40 * stars : 2000 * stars;
        g.extra = std::to_string(std::accumulate(p.ratings.begin(), p.ratings.end(), 0) * 10);
        return g;
    };
    auto itemGood = [&](const std::string& key, int currency, bool attribute) {
        const ItemKind& item = items_.at(key);
        MarketGood g;
        g.key = key;
        g.type = kEquipment;
        g.currency = currency;
        g.price = currency == kGold ? 30 * item.quality : item.salePrice * 10;
        g.extra = std::to_string(item.addZdl);
        // An item of body slot 2, quality 3 and addZdl 50 gives "50-防守-6".
        if (attribute) g.extra += std::string("-") + kAttributes[item.bodyType - 1] + "-" + std::to_string(2 * item.quality);
        return g;
    };

    // The push order is the slot order that sold marks and purchases rely on. Steps 2r and 2r + 1
    // give the two player offers neighbouring cards: with five cards, round 2 picks positions 4
    // and 0.
    goods.push_back(playerGood(pick(players, 2 * r), kGold));
    const Card& coach = cards_.at(pick(coaches, r));
    MarketGood trainer;
    trainer.key = coach.key;
    trainer.type = kExperienceCard;
    trainer.currency = kGold;
    trainer.price = 60 * coach.colour;
    trainer.extra = "coach" + std::to_string(coach.colour) + "-" + std::to_string(coach.experience);
    goods.push_back(trainer);
    goods.push_back(playerGood(pick(players, 2 * r + 1), kSilver));
    goods.push_back(itemGood(pick(items, 2 * r), kSilver, false));
    goods.push_back(itemGood(pick(items, 2 * r + 1), kGold, true));
    for (std::size_t i = 0; i < goods.size(); ++i) goods[i].sold = club.market.sold[i];
    return goods;
}

// Not const, since looking at the market may turn its day.
std::optional<World::MarketView> World::blackMarketOf(int accountId) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return std::nullopt;
    Club& club = it->second;
    marketDayLocked(club);
    MarketView v;
    v.goods = marketGoodsLocked(club);
    const long long t = clock_ ? clock_() : static_cast<long long>(std::time(nullptr));
    // At the exact start of a day this is a full day, not zero; at t = 200000 with 86400 seconds
    // it is 59200.
    v.secondsToRefresh = kMarketDaySeconds - t % kMarketDaySeconds;
    v.freeLeft = club.market.freeLeft;
    return v;
}

World::MarketRefreshResult World::refreshBlackMarket(int accountId) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return MarketRefreshResult::NoClub;
    Club& club = it->second;
    // Turning the day first means the refresh draws on today's free count, not on what was left
    // from an earlier day.
    marketDayLocked(club);
    MarketRefreshResult result = MarketRefreshResult::Free;
    if (club.market.freeLeft > 0) {
        --club.market.freeLeft;
    } else {
        if (club.gold < kMarketRefreshGold) return MarketRefreshResult::NotEnoughGold;
        club.gold -= kMarketRefreshGold;
        result = MarketRefreshResult::Paid;
    }
    ++club.market.round;
    // Sold marks go by slot, so they are cleared together with every change of round.
    club.market.sold.fill(false);
    return result;
}

// The key says which good the buyer saw. If a refresh or a new day has since put another good in
// that slot, the answer is Changed and nothing is charged.
World::MarketBuyResult World::buyFromBlackMarket(int accountId, int slot, const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clubs_.find(accountId);
    if (it == clubs_.end()) return MarketBuyResult::NoClub;
    Club& club = it->second;
    if (slot < 1 || slot > kMarketGoods) return MarketBuyResult::BadSlot;
    marketDayLocked(club);
    const std::vector<MarketGood> goods = marketGoodsLocked(club);
    const std::size_t i = static_cast<std::size_t>(slot - 1);
    if (i >= goods.size() || goods[i].key != key) return MarketBuyResult::Changed;
    const MarketGood& g = goods[i];
    if (g.sold) return MarketBuyResult::Sold;
    // A reference to the chosen purse, so the check and the charge below act on the same balance.
    int& money = g.currency == kGold ? club.gold : club.silver;
    if (money < g.price) return g.currency == kGold ? MarketBuyResult::NotEnoughGold : MarketBuyResult::NotEnoughSilver;
    money -= g.price;
    club.market.sold[i] = true;
    // Equipment goes to its own list with its own id sequence and body slot; player and coach
    // cards both go to the bag at level 1.
    if (g.type == kEquipment) {
        club.equipment.push_back({std::to_string(nextEquipmentId(club)), key, "", items_.at(key).bodyType, 0});
    } else {
        club.bag.push_back({std::to_string(club.nextCardId++), key, 1});
    }
    return MarketBuyResult::Ok;
}

}  // namespace standin
