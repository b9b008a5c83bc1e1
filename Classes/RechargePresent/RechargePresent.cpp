/*
 * Shows a recharge event and claims its packs. Loading the layout sends "qscz", whose reply sets
 * the hours, the total and the claimed flags; a claim ("rucz") brings back new flags alone. Both
 * replies end in RechargeBtnInit, which redraws the page from those members and can run
 * repeatedly. m_asked carries the pack number from the button to the congratulation, since
 * onClaimed takes it from there and not from the reply.
 */
#include "RechargePresent/RechargePresent.h"
#include "PageKit.h"
#include "Pages.h"
#include "PlayerState.h"
#include "RechargePresent/RechargePresentFlow.h"
#include "RechargePresent/RechargePresentTexts.h"
#include "RequestEnvelope.h"
#include <algorithm>
#include <cstdio>

using namespace eng;
namespace texts = recharge::texts;

ScreenLayer* recharge::showRechargePresent() { return RechargePresent::ShowRechargePresent(); }

RechargePresent* RechargePresent::create() { return createNode<RechargePresent>(); }

RechargePresent* RechargePresent::ShowRechargePresent() {
    return showScreen<RechargePresent, RechargePresentLoader>("RechargePresent", kLayoutFile);
}

RechargePresent::RechargePresent()
    : ScreenLayer(ScreenKind::Page), m_ui(this, 0), m_reply(this, &m_ui, ReplyHandler::Form::Immediate) {
    // The layout numbers packs from 1 and the arrays from 0: "TTFGeted_Present_1" is bound to
    // m_pGeted[0].
    static const char* const kGeted[recharge::kPacks] = {"TTFGeted_Present_1", "TTFGeted_Present_2",
                                                         "TTFGeted_Present_3", "TTFGeted_Present_4",
                                                         "TTFGeted_Present_5", "TTFGeted_Present_6"};
    static const char* const kReward[recharge::kPacks] = {"Btn_Present_Reward_1", "Btn_Present_Reward_2",
                                                          "Btn_Present_Reward_3", "Btn_Present_Reward_4",
                                                          "Btn_Present_Reward_5", "Btn_Present_Reward_6"};
    addMember("Present_Progress", m_pProgress);
    addMember("Present_Remain_Time", m_pRemainTime);
    addMember("Present_Count_Recharge", m_pCountRecharge);
    for (int i = 0; i < recharge::kPacks; ++i) {
        addMember(kGeted[i], m_pGeted[static_cast<std::size_t>(i)]);
        addMember(kReward[i], m_pReward[static_cast<std::size_t>(i)]);
    }
    addMenuSelector("Present_Reward_1", ENG_MENU(RechargePresent::Present_Reward_1));
    addMenuSelector("Present_Reward_2", ENG_MENU(RechargePresent::Present_Reward_2));
    addMenuSelector("Present_Reward_3", ENG_MENU(RechargePresent::Present_Reward_3));
    addMenuSelector("Present_Reward_4", ENG_MENU(RechargePresent::Present_Reward_4));
    addMenuSelector("Present_Reward_5", ENG_MENU(RechargePresent::Present_Reward_5));
    addMenuSelector("Present_Reward_6", ENG_MENU(RechargePresent::Present_Reward_6));
    addMenuSelector("Present_Recharge", ENG_MENU(RechargePresent::Present_Recharge));
    addMenuSelector("Present_Back_Main_Scene", ENG_MENU(RechargePresent::Present_Back_Main_Scene));
    setLayerDepthFlag(&global_bIsFirstLayerOpen);
    // Loaded in the constructor, so the frames are in the shared cache before onLayoutLoaded and
    // the first drawing.
    SpriteFrameCache::shared().addSpriteFramesWithFile(kSheet);
    setOwnSpriteSheets({kSheet});
    // Every failure number shows the same text; this page hears "gbbif" where others hear "tonly".
    m_reply.notices({{"perr", texts::kPerr}, {"restart", texts::kRestart}, {"gbbif", texts::kBusy}})
        .noReplyText(texts::kBusy)
        .failureTexts("qsczf", {}, texts::kBusy)
        .failureTexts("ruczf", {}, texts::kBusy)
        .expectDictionary("qscz", [this](Dictionary* p, Dictionary*) { onCount(p); })
        .expectDictionary("rucz", [this](Dictionary* p, Dictionary*) { onClaimed(p); });
}

void RechargePresent::onLayoutLoaded() {
    // The layout's picture stays hidden; RechargeBtnInit takes its frame, position and anchor for
    // the real bar.
    kit::setShown(m_pProgress, false);
    SendRechargeCountSocket();
}

void RechargePresent::SendRechargeCountSocket() { m_reply.send(GameRequest("ml", "qscz").userKeyHere()); }

void RechargePresent::AskForPresent(int pack) {
    // Refused before m_asked changes, so a bad number neither sends a request nor disturbs the
    // remembered pack.
    if (pack < 1 || pack > recharge::kPacks) return;
    // Must come before the send: the reply is handled inside it, and onClaimed reads m_asked.
    m_asked = pack;
    m_reply.send(GameRequest("ml", "rucz").userKeyHere().add("hd", std::to_string(pack)));
}

void RechargePresent::callSocketFinished(Array* lines) { m_reply.callSocketFinished(lines); }
void RechargePresent::callSocketNoReply() { m_reply.callSocketNoReply(); }

void RechargePresent::onCount(Dictionary* p) {
    // The figures are held to 0..kMaxFigure before the labels, the goal and the bar are worked out
    // from them.
    m_hours = std::clamp(kit::number(p, "kf"), 0, recharge::kMaxFigure);
    m_total = std::clamp(kit::number(p, "uiy"), 0, recharge::kMaxFigure);
    // Kept as the server's text; claimedOf splits it into flags at each drawing.
    m_claimed = kit::leaf(p, "uic");
    RechargeBtnInit();
}

void RechargePresent::onClaimed(Dictionary* p) {
    // The hours and the total keep the values of the last "qscz" reply.
    m_claimed = kit::leaf(p, "uic");
    RechargeBtnInit();
    global_playerNewFlag = 1;
    // The check keeps the index inside the table; pack 1 uses entry 0.
    if (m_asked >= 1 && m_asked <= recharge::kPacks)
        m_ui.showMessage(texts::kCongratulations[static_cast<std::size_t>(m_asked - 1)]);
}

void RechargePresent::RechargeBtnInit() {
    kit::setLabel(m_pRemainTime, kit::format(texts::kRemainingHours, m_hours));

    // The packs reached show their buttons; the others stay as the layout has them (hidden).
    const int reached = recharge::packsReached(m_total);
    for (int i = 0; i < reached; ++i) kit::setShown(m_pReward[static_cast<std::size_t>(i)], true);
    const int goal = recharge::nextGoal(m_total);

    const std::array<bool, recharge::kPacks> claimed = recharge::claimedOf(m_claimed);
    // Has to follow the loop that shows the reached packs, because it hides some of those buttons
    // again. With three packs reached and the first claimed, buttons 2 and 3 stay and pack 1 shows
    // its claimed label.
    for (std::size_t i = 0; i < claimed.size(); ++i) {
        if (!claimed[i]) continue;
        kit::setShown(m_pReward[i], false);
        kit::setShown(m_pGeted[i], true);
    }

    // Created at the first drawing only; later replies just move the percentage, so no second bar
    // is stacked on top.
    if (!m_pBar && m_pProgress) {
        auto* picture = Sprite::createWithSpriteFrame(m_pProgress->displayFrame());
        m_pBar = ProgressTimer::create(picture);
        m_pBar->setType(ProgressTimer::Type::Bar);
        // Midpoint x 0 with a change rate of (1, 0) makes the bar grow from its left edge to the
        // right at full height.
        m_pBar->setMidpoint(Point(0, 0.5f));
        m_pBar->setBarChangeRate(Point(1, 0));
        m_pBar->setPosition(m_pProgress->getPosition());
        m_pBar->setAnchorPoint(m_pProgress->getAnchorPoint());
        addChild(m_pBar, kDrawnZ);
    }
    if (m_pBar) m_pBar->setPercentage(static_cast<float>(recharge::percentOf(m_total, goal)));

    char counter[64];
    // snprintf cuts a longer text to the buffer and still ends it with a zero.
    std::snprintf(counter, sizeof counter, texts::kCounter, m_total, goal);
    kit::setLabel(m_pCountRecharge, counter);
    // A second label at the same place, anchored at its right edge, so longer figures extend to
    // the left. Like the bar, it is made once and afterwards only given new text.
    if (!m_pCounter && m_pCountRecharge) {
        m_pCounter = LabelTTF::create("", kCounterFont, kCounterFontSize);
        m_pCounter->setAnchorPoint(Point(1, 0.5f));
        m_pCounter->setPosition(m_pCountRecharge->getPosition());
        addChild(m_pCounter, kDrawnZ);
    }
    kit::setLabel(m_pCounter, counter);
}

void RechargePresent::Present_Recharge(Ref*) {
    // The purchase page gets the second-layer flag, one of those backKeyAllowed tests, so this
    // page ignores the back key while that flag is set.
    pages::Opener by;
    by.parent = this;
    by.depthFlag = &global_bIsSecondLayerOpen;
    by.ownLeaving = true;
    by.click = true;
    pages::open("RechargeSystem360", by);
}

void RechargePresent::Present_Back_Main_Scene(Ref*) { closeScreen(); }

void RechargePresent::closeScreen() {
    leaveScreen();
}

// The first-layer flag is not tested because this page registered it as its own in the
// constructor.
bool RechargePresent::backKeyAllowed() {
    return !global_bIsSecondLayerOpen && !global_bIsThirdLayerOpen && !global_bIsFourthLayerOpen &&
           !global_bIsFifthLayerOpen;
}
