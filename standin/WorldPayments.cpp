// Payment orders of the account server and the channel's notification that pays them.
#include "World.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace standin {

namespace {

struct Product {
    const char* id;
    int yuan;
    int gold;
};

// The price and gold of each tier: ten gold per yuan and the bonus of the larger tiers.
const Product kProducts[] = {{"TEVO_tier1_0", 1, 10},       {"TEVO_tier5_0", 5, 50},       {"TEVO_tier10_0", 10, 105},
                             {"TEVO_tier30_0", 30, 330},    {"TEVO_tier60_0", 60, 675},    {"TEVO_tier100_0", 100, 1150},
                             {"TEVO_tier200_0", 200, 2400}, {"TEVO_tier500_0", 500, 6200}};

int yuanOfProduct(const std::string& productId) {
    for (const Product& p : kProducts)
        if (productId == p.id) return p.yuan;
    return 0;
}

}  // namespace

int World::goldOfProduct(const std::string& productId) {
    for (const Product& p : kProducts)
        if (productId == p.id) return p.gold;
    return 0;
}

World::OrderResult World::openPaymentOrder(const std::string& loginName, const std::string& productId,
                                           std::string* id) {
    const int gold = goldOfProduct(productId);
    if (gold == 0) return OrderResult::UnknownProduct;
    std::lock_guard<std::mutex> lock(mutex_);
    auto account = accountByName_.find(loginName);
    if (account == accountByName_.end()) return OrderResult::UnknownAccount;
    // Longer than the 19 characters an old client kept, so a cut id shows at once.
    char text[40];
    std::snprintf(text, sizeof text, "QH%022lld", nextOrder_++);
    PaymentOrder order;
    order.id = text;
    order.accountId = account->second;
    order.productId = productId;
    order.gold = gold;
    orders_[order.id] = order;
    if (id) *id = order.id;
    return OrderResult::Ok;
}

World::PaymentResult World::payOrder(const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto order = orders_.find(id);
    if (order == orders_.end()) return PaymentResult::UnknownOrder;
    if (order->second.paid) return PaymentResult::AlreadyPaid;
    auto club = clubs_.find(order->second.accountId);
    if (club == clubs_.end()) return PaymentResult::NoClub;
    order->second.paid = true;
    const long long gold = static_cast<long long>(club->second.gold) + order->second.gold;
    club->second.gold = gold > INT_MAX ? INT_MAX : static_cast<int>(gold);
    // The recharge rewards count what was paid in.
    int& total = club->second.rewards.recharged;
    total = static_cast<int>(std::min<long long>(static_cast<long long>(total) + yuanOfProduct(order->second.productId), INT_MAX));
    return PaymentResult::Credited;
}

std::optional<World::PaymentOrder> World::paymentOrder(const std::string& id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto order = orders_.find(id);
    if (order == orders_.end()) return std::nullopt;
    return order->second;
}

}  // namespace standin
