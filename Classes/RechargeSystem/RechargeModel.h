#pragma once
// The eight price tiers every recharge page sells, the payment information handed to the
// channel SDK for an order, and the phone-card query. No engine in here.
#include <map>
#include <string>

namespace recharge {

struct Tier {
    const char* productId;
    int price;  // yuan
    const char* productName;
    const char* productDesc;
};

constexpr int kButtons = 8;
// The tier of buy button 1-8 (buttons 7 and 8 are the two smallest), null for any other.
const Tier* tierOfButton(int button);
// The tier of a price in yuan, null when no tier has it.
const Tier* tierOfPrice(int price);

using PaymentInfo = std::map<std::string, std::string>;

// Path of the payment notification on the maker's web server.
constexpr const char* kNotifyPath = "/QiHoo/QiHooPayNotifyDK.ashx";
// Path of the phone-card payment service on the same server.
constexpr const char* kPhoneCardPath = "/PhoneAPI/SZFPay/SZFPayResponse.ashx";

// The 360 channel's payment information: the tier's keys only when `price` is a tier's.
PaymentInfo payment360(int price, const std::string& orderId, const std::string& notifyUri);
// The Alipay and Lewan order keys, with the tier's keys when `price` is a tier's.
PaymentInfo paymentAlipay(int price, const std::string& orderId);

// Operators of a phone recharge card.
enum CardType { kChinaMobile = 0, kChinaUnicom = 1, kChinaTelecom = 2 };
constexpr int kCardFieldMaxChars = 40;
// The phone-card service query: `base` (scheme and host, trailing slashes dropped) and the path,
// then pMoney, oid, cMoney, cSNum, cPwd, cType, every value percent-encoded.
std::string phoneCardQuery(const std::string& base, const std::string& cardNumber, const std::string& password,
                           int cardType);
// RFC 3986 percent-encoding: everything but letters, digits and "-._~".
std::string percentEncoded(const std::string& text);
// base without trailing slashes, then path.
std::string webAddress(std::string base, const char* path);

}  // namespace recharge
