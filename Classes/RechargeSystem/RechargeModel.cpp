/*
 * Holds the tier table and composes the strings that leave the game: the SDK's key-value maps and
 * the phone-card address. Pages find a tier by button or by price, and both payment builders look
 * the tier up again by price to add its keys.
 */
#include "RechargeSystem/RechargeModel.h"

namespace recharge {

namespace {

// Row order is button order: button 3 takes entry 2, the 60-yuan tier, so moving a row changes
// what a button buys. Prices must stay unique, as tierOfPrice returns the first match.
const Tier kTiers[kButtons] = {
    {"TEVO_tier10_0", 10, "105金币", "购买10元 获得100金币 赠送5金币"},
    {"TEVO_tier30_0", 30, "330金币", "购买30元 获得300金币 赠送30金币"},
    {"TEVO_tier60_0", 60, "675金币", "购买60元 获得600金币 赠送75金币"},
    {"TEVO_tier100_0", 100, "1150币", "购买100元 获得1000金币 赠送150金币"},
    {"TEVO_tier200_0", 200, "2400金币", "购买200元 获得2000金币 赠送400金币"},
    {"TEVO_tier500_0", 500, "6200金币", "购买500元 获得5000金币 赠送1200金币"},
    {"TEVO_tier1_0", 1, "10金币", "购买1元 获得10金币"},
    {"TEVO_tier5_0", 5, "50金币", "购买5元 获得50金币"},
};

void addTierKeys(PaymentInfo& info, int price) {
    const Tier* t = tierOfPrice(price);
    // An unknown price adds nothing; the caller's map then holds only the order's own keys.
    if (!t) return;
    info["productName"] = t->productName;
    info["productPrice"] = std::to_string(t->price);
    info["productDesc"] = t->productDesc;
}

}  // namespace

const Tier* tierOfButton(int button) { return button >= 1 && button <= kButtons ? &kTiers[button - 1] : nullptr; }

const Tier* tierOfPrice(int price) {
    for (const Tier& t : kTiers)
        if (t.price == price) return &t;
    return nullptr;
}

PaymentInfo payment360(int price, const std::string& orderId, const std::string& notifyUri) {
    PaymentInfo info;
    addTierKeys(info, price);
    // The product id is the price in decimal, "30" for 30 yuan, and is left out when no tier has
    // that price.
    if (tierOfPrice(price)) info["QHProductID"] = std::to_string(price);
    info["QHNotifyUri"] = notifyUri;
    info["QHUserName"] = "1";
    info["QHAppUserID"] = "1";
    info["QHAppOrderID"] = orderId;
    return info;
}

PaymentInfo paymentAlipay(int price, const std::string& orderId) {
    PaymentInfo info;
    addTierKeys(info, price);
    info["AlipayOutTradeNo"] = orderId;
    info["LewanOrderID"] = orderId;
    return info;
}

std::string percentEncoded(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned matters: as a negative char, the byte 0xE5 would make c >> 4 index before kHex.
    // Bytes are encoded singly, so 0xE5 gives %E5 and a space %20.
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string webAddress(std::string base, const char* path) {
    while (!base.empty() && base.back() == '/') base.pop_back();
    // base was taken by value, so trimming it leaves the caller's string alone. An empty base, or
    // one of slashes only, yields just the path.
    return base + path;
}

// The two typed fields are encoded because they may hold reserved characters: a password a&b goes
// out as a%26b, where a bare & would start a new parameter. The other values are plain numbers.
std::string phoneCardQuery(const std::string& base, const std::string& cardNumber, const std::string& password,
                           int cardType) {
    // The amount and the order are fixed: the service has no rule for others yet.
    return webAddress(base, kPhoneCardPath) + "?pMoney=1&oid=222232&cMoney=30&cSNum=" + percentEncoded(cardNumber) +
           "&cPwd=" + percentEncoded(password) + "&cType=" + std::to_string(cardType);
}

}  // namespace recharge
