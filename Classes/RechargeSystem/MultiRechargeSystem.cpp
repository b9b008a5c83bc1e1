/*
 * Offers the ways to pay for the price held in global_nChargeMoney. The first orders the tier of
 * that price, stores the order id from the reply in m_orderId and hands price and id to the SDK;
 * the second replaces the scene with the phone-card form. Closing builds a new main city, and
 * m_leaving marks that a scene change has begun.
 */
#include "RechargeSystem/MultiRechargeSystem.h"
#include "Log.h"
#include "MyPurchase.h"
#include "Pages.h"
#include "PlayerState.h"
#include "RechargeSystem/RechargeFlow.h"
#include "RechargeSystem/RechargeOrder.h"
#include "SceneFit.h"
#include "Sprite.h"

using namespace eng;

MultiRechargeSystem* MultiRechargeSystem::create() { return createNode<MultiRechargeSystem>(); }

MultiRechargeSystem* MultiRechargeSystem::ShowMultiRechargeSystemPage() {
    return showScreen<MultiRechargeSystem, MultiRechargeSystemLoader>("MultiRechargeSystem", kLayoutFile);
}

Scene* MultiRechargeSystem::ShowMultiRechargeSystem() {
    MultiRechargeSystem* page = ShowMultiRechargeSystemPage();
    if (!page) {
        log("recharge: its layout %s could not be read; not opened", kLayoutFile);
        return nullptr;
    }
    return sceneWithFittedScreen(page);
}

MultiRechargeSystem::MultiRechargeSystem()
    : ScreenLayer(ScreenKind::Page), m_ui(this, kMessageZ), m_reply(this, &m_ui, ReplyHandler::Form::OwnFlag) {
    // A scene of its own: nobody under it waits for the timer's notice.
    setPostsTimerRestart(false);
    setLayerDepthFlag(&global_bIsSecondLayerOpen);
    addMenuSelector("CloseMenuAction", ENG_MENU(MultiRechargeSystem::CloseMenuAction));
    addMenuSelector("selectMenuAction1", ENG_MENU(MultiRechargeSystem::selectMenuAction1));
    addMenuSelector("selectMenuAction2", ENG_MENU(MultiRechargeSystem::selectMenuAction2));
    addMenuSelector("selectMenuAction3", ENG_MENU(MultiRechargeSystem::selectMenuAction3));
    // Kept until the scene is destroyed: the phone-card form's boxes use its frame.
    SpriteFrameCache::shared().addSpriteFramesWithFile(kSheet);
    // The id is stored before the call because connectWithAlipay takes no argument and reads it
    // from m_orderId.
    recharge::expectOrderReply(m_reply, recharge::kPaymentMethodTexts, [this](const std::string& id) {
        m_orderId = id;
        connectWithAlipay();
    });
}

// Pairs with the load in the constructor, so the sheet's frames are tied to the life of this page.
MultiRechargeSystem::~MultiRechargeSystem() { SpriteFrameCache::shared().removeSpriteFramesFromFile(kSheet); }

void MultiRechargeSystem::CloseMenuAction(Ref*) {
    // Reached from the close button and from the back key; once a change of scene has begun, both
    // do nothing.
    if (m_leaving) return;
    playClickSound();
    lowerLayerDepthFlag();
    Scene* city = pages::scene("MainCityLayer");
    if (!city) return;
    // Set only when there is a scene to go to: after a null city the page still answers, and a
    // later tap can try again.
    m_leaving = true;
    recharge::replaceSceneWithFade(city);
}

void MultiRechargeSystem::selectMenuAction1(Ref*) {
    playClickSound();
    tcpGetOrder();
}

void MultiRechargeSystem::selectMenuAction2(Ref*) {
    if (m_leaving) return;
    playClickSound();
    // The form is built while this page still exists, so its edit boxes find their frame in the
    // cache. As with closing, a null form leaves m_leaving false.
    Scene* form = recharge::showPhoneCardForm();
    if (!form) return;
    m_leaving = true;
    recharge::replaceSceneWithFade(form);
}

void MultiRechargeSystem::selectMenuAction3(Ref*) { playClickSound(); }

void MultiRechargeSystem::tcpGetOrder() {
    // The global holds a price, not a button number: 60 finds TEVO_tier60_0, while 0 matches no
    // tier and ends in the log without a request.
    const recharge::Tier* tier = recharge::tierOfPrice(global_nChargeMoney);
    if (!tier) {
        log("recharge: no tier of %d yuan to order", global_nChargeMoney);
        return;
    }
    recharge::paymentOrder(tier->productId, "4").send(this);
    m_reply.sent();
}

void MultiRechargeSystem::callSocketFinished(Array* lines) {
    // What remains after the array lines are dropped goes to the handler. A null reply, or one of
    // array lines alone, takes the no-reply path.
    if (Array* kept = recharge::objectLines(lines)) m_reply.callSocketFinished(kept);
    else m_reply.callSocketNoReply();
}

void MultiRechargeSystem::callSocketNoReply() { m_reply.callSocketNoReply(); }

void MultiRechargeSystem::connectWithAlipay() {
    // Reads the same global that tcpGetOrder used to find the product, so it must keep its value
    // between the order and the reply; otherwise the price handed over would not be the one
    // ordered.
    MyPurchase::sharedPurchase()->payByMode(recharge::paymentAlipay(global_nChargeMoney, m_orderId));
}

Scene* recharge::showPaymentMethodScene() { return MultiRechargeSystem::ShowMultiRechargeSystem(); }
