/*
 * Sells goods for ladder points and keeps the buttons in step with what the player can afford. The
 * price list and points are parked in two static strings before the screen exists, and
 * onNodeLoaded parses them into m_prices and m_points. A buy click records the good and sends the
 * request; the reply goes through m_reply to onBought, which updates points and silver and tells
 * the delegate. After each change of m_points, InitIntegralShop has to run, or the buttons would
 * show the old balance.
 */
#include "tianti/tiantiIntegralShop.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include "tianti/PointsShopTexts.h"
#include <algorithm>
#include <climits>

using namespace eng;
namespace texts = ladder::shoptexts;

namespace {

// The two texts handed over before the layout loads: kept by the class until the next shop.
void keep(String*& slot, const std::string& value) {
    // The slot owns one reference: the retain below is paired with this release on the next call,
    // so replacing the text does not leak the old one.
    if (slot) slot->release();
    slot = String::create(value);
    slot->retain();
}

}  // namespace

// Null until the first ShowCtiantiIntegralShop; onNodeLoaded reads a null slot as an empty string.
String* CtiantiIntegralShop::m_IntegralCCString = nullptr;
String* CtiantiIntegralShop::m_UserIntegralCCString = nullptr;

CtiantiIntegralShop* CtiantiIntegralShop::create() { return createNode<CtiantiIntegralShop>(); }

CtiantiIntegralShop* CtiantiIntegralShop::ShowCtiantiIntegralShop(String* prices, int points) {
    keep(m_IntegralCCString, prices ? prices->getString() : std::string());
    keep(m_UserIntegralCCString, std::to_string(points));
    return showScreen<CtiantiIntegralShop, CtiantiIntegralShopLoader>("tiantishop", kLayoutFile);
}

CtiantiIntegralShop::CtiantiIntegralShop()
    : ScreenLayer(ScreenKind::Dialog), m_reply(this, &m_ui, ReplyHandler::Form::Immediate) {
    static const char* const kBuyNames[ladder::kGoods] = {"BuyCommodityBtn[0]", "BuyCommodityBtn[1]", "BuyCommodityBtn[2]",
                                                          "BuyCommodityBtn[3]", "BuyCommodityBtn[4]", "BuyCommodityBtn[5]",
                                                          "BuyCommodityBtn[6]", "BuyCommodityBtn[7]"};
    static const char* const kCostNames[ladder::kGoods] = {"CostIntegral[0]", "CostIntegral[1]", "CostIntegral[2]",
                                                           "CostIntegral[3]", "CostIntegral[4]", "CostIntegral[5]",
                                                           "CostIntegral[6]", "CostIntegral[7]"};
    // Index i stands for good i + 1 throughout: m_buy slot 0, price 0 and BuyCommodityAction0 all
    // belong to good 1, which is sent as "pid" 1.
    for (int i = 0; i < ladder::kGoods; ++i) {
        addMember(kBuyNames[i], m_pBuy[i]);
        addMember(kCostNames[i], m_pCost[i]);
    }
    addMenuSelector("CloseMenuAction", ENG_MENU(CtiantiIntegralShop::CloseMenuAction));
    addMenuSelector("BuyCommodityAction0", ENG_MENU(CtiantiIntegralShop::BuyCommodityAction0));
    addMenuSelector("BuyCommodityAction1", ENG_MENU(CtiantiIntegralShop::BuyCommodityAction1));
    addMenuSelector("BuyCommodityAction2", ENG_MENU(CtiantiIntegralShop::BuyCommodityAction2));
    addMenuSelector("BuyCommodityAction3", ENG_MENU(CtiantiIntegralShop::BuyCommodityAction3));
    addMenuSelector("BuyCommodityAction4", ENG_MENU(CtiantiIntegralShop::BuyCommodityAction4));
    addMenuSelector("BuyCommodityAction5", ENG_MENU(CtiantiIntegralShop::BuyCommodityAction5));
    addMenuSelector("BuyCommodityAction6", ENG_MENU(CtiantiIntegralShop::BuyCommodityAction6));
    addMenuSelector("BuyCommodityAction7", ENG_MENU(CtiantiIntegralShop::BuyCommodityAction7));
    m_reply.notices(texts::notices())
        .noReplyText(texts::kBusy)
        .defaultFailureText(std::string())
        .failureTexts("ehjcf", texts::kBuyFailures, texts::kUnknown)
        .expectDictionary("ehjc", [this](Dictionary* p, Dictionary*) { onBought(p); });
}

// Loaded nodes other than the panel itself are ignored. The touch flag is read before the base
// call and written back after it, so nothing the base sets for touch survives.
void CtiantiIntegralShop::onNodeLoaded(Node* node, NodeLoader* loader) {
    if (node != this) return;
    const bool touch = isTouchEnabled();
    ScreenLayer::onNodeLoaded(node, loader);
    setTouchEnabled(touch);
    m_prices = ladder::pricesOf(m_IntegralCCString ? m_IntegralCCString->getString() : std::string());
    m_points = std::clamp(
        intLeaf(m_UserIntegralCCString ? m_UserIntegralCCString->getString() : std::string()).value_or(0), 0,
        ladder::kMaxFigure);
    InitIntegralShop();
}

// The points are clamped first, so the static text and the buttons work from the same figure; -5
// is kept as 0.
void CtiantiIntegralShop::IntegralUpdate(int points) {
    m_points = std::clamp(points, 0, ladder::kMaxFigure);
    keep(m_UserIntegralCCString, std::to_string(m_points));
    InitIntegralShop();
}

void CtiantiIntegralShop::InitIntegralShop() {
    for (int i = 0; i < ladder::kGoods; ++i) {
        const std::optional<int>& price = m_prices[static_cast<std::size_t>(i)];
        if (m_pBuy[i]) m_pBuy[i]->setEnabled(ladder::canBuy(price, m_points));
        // A good without a price gets an empty label, which also wipes any text the layout put
        // there.
        if (m_pCost[i]) m_pCost[i]->setString(price ? std::to_string(*price) : std::string());
    }
}

// The panel does not hide itself; what closing means is left to the delegate, and without one the
// click does nothing.
void CtiantiIntegralShop::CloseMenuAction(Ref*) {
    if (m_pDelegate) m_pDelegate->callBackMatch();
}

void CtiantiIntegralShop::buy(int good) {
    // Set before the send, because the reply is handled inside it and onBought reads m_chosen to
    // find the silver. With the two lines swapped, the previous good's silver would be credited.
    m_chosen = good;
    m_reply.send(GameRequest("ml", "ehjc").userKeyHere().add("pid", std::to_string(good)));
}

void CtiantiIntegralShop::callSocketFinished(Array* lines) { m_reply.callSocketFinished(lines); }
void CtiantiIntegralShop::callSocketNoReply() { m_reply.callSocketNoReply(); }

void CtiantiIntegralShop::onBought(Dictionary* p) {
    // A reply without a readable "jf" leaves the points as they were.
    if (std::optional<int> jf = intLeaf(p, "jf", std::nullopt)) m_points = std::clamp(*jf, 0, ladder::kMaxFigure);
    showMessage(texts::kBought);
    // Added as long long so that the sum cannot overflow an int before it is capped: 2147483000
    // held plus 1000 is 2147484000, stored as 2147483647.
    const long long silver =
        static_cast<long long>(intLeaf(global_SilverCoins).value_or(0)) + ladder::silverOf(m_chosen);
    global_SilverCoins = std::to_string(std::min<long long>(silver, INT_MAX));
    if (m_pDelegate) m_pDelegate->ChangeJiFen(String::create(std::to_string(m_points)));
    InitIntegralShop();
}

void CtiantiIntegralShop::showMessage(const std::string& text) {
    MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
    if (!box) return;
    box->initWithMessageStringAndKindOfFlag(1, text);
    addChild(box);
}
