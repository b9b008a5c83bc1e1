/*
 * Runs the shop hub page. The constructor ties layout nodes, buttons and server replies to this
 * class. A purchase button records what is being bought in m_pending and shows a question; its OK
 * comes back through afterFinishMessageBox, which sends the matching request, and the reply
 * handlers then update the shared globals that the next question reads. The remaining buttons open
 * other pages, and during the first scouting step of the tutorial the lottery button is the one
 * left enabled.
 */
#include "SuperMarketSystem/SuperMarketSystem.h"
#include "GuideKit.h"
#include "PageKit.h"
#include "Pages.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include "SuperMarketSystem/SuperMarketTexts.h"
#include "SuperMarketSystem/SuperMarketFlow.h"
#include "TutorialSteps.h"
#include <algorithm>
#include <cstdio>

using namespace eng;

namespace {

constexpr int kGuideSpriteZ = 4;

void enable(MenuItem* m, bool on) {
    if (m) m->setEnabled(on);
}

// The format must hold %s first and %d second. Text beyond the 512-byte buffer is cut off, not
// overrun.
std::string question(const char* fmt, const std::string& s, int n) {
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, s.c_str(), n);
    return buf;
}

std::string question(const char* fmt, int a, int b) {
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

}  // namespace

namespace market {

ScreenLayer* show() { return SuperMarketSystem::ShowSuperMarketSystem(); }

}  // namespace market

SuperMarketSystem* SuperMarketSystem::create() { return createNode<SuperMarketSystem>(); }

SuperMarketSystem* SuperMarketSystem::ShowSuperMarketSystem() {
    return showScreen<SuperMarketSystem, SuperMarketSystemLoader>("SuperMarketSystem", kLayoutFile);
}

// m_ui is declared before m_reply, so it is built first and destroyed last, and the pointer handed
// over here stays valid for as long as m_reply lives.
SuperMarketSystem::SuperMarketSystem() : ScreenLayer(ScreenKind::Page), m_reply(this, &m_ui) {
    addMember("closeMenu", m_close);
    addMember("RechargeMenu", m_recharge);
    addMember("FirstTenMenu", m_firstTen);
    addMember("lingjiangMenu", m_lingjiang);
    addMember("BuyPhysicalMenu", m_buyPhysical);
    addMember("BuyBenchMenu", m_buyBench);
    addMember("LuckyDrawMenu", m_luckyDraw);
    addMember("beginnerGuideSprite1", m_guideSprite1);
    addMember("beginnerGuideSprite2", m_guideSprite2);
    addMenuSelector("closeMenuAction", ENG_MENU(SuperMarketSystem::closeMenuAction));
    addMenuSelector("RechargeMenuAction", ENG_MENU(SuperMarketSystem::RechargeMenuAction));
    addMenuSelector("BuyPhysicalAction", ENG_MENU(SuperMarketSystem::BuyPhysicalAction));
    addMenuSelector("LuckyDrawAction", ENG_MENU(SuperMarketSystem::LuckyDrawAction));
    addMenuSelector("BuyBenchAction", ENG_MENU(SuperMarketSystem::BuyBenchAction));
    addMenuSelector("FirstTenAction", ENG_MENU(SuperMarketSystem::FirstTenAction));
    addMenuSelector("lingjiangAction", ENG_MENU(SuperMarketSystem::lingjiangAction));
    setLayerDepthFlag(&global_bIsFirstLayerOpen);
    SpriteFrameCache::shared().addSpriteFramesWithFile(kSheet);
    setOwnSpriteSheets({kSheet});

    auto failed = [this](int number, Dictionary*) { showBox(1, market::failureText(number)); };
    // "tonly" ends the exchange too: a busy indicator left up would hold the page for good.
    m_reply.notices(noticesWith(market::kPerrText, market::kRestartText, market::kElsewhereText))
        .noReplyText(market::kBusyText)
        .onFailure("autf", failed)
        .onFailure("abvf", failed)
        .expectDictionary("aut",
                          [this](Dictionary* p, Dictionary*) {
                              // "cg" becomes the price quoted in the next stamina question. A
                              // reply without it keeps the old price, and a negative one is held
                              // to 0.
                              if (std::optional<int> cg = intLeaf(p, "cg", std::nullopt))
                                  costForTili = std::clamp(*cg, 0, market::kMaxFigure);
                              global_UserCurentPhysicalStrength = "100";
                              showBox(1, market::kStaminaRefilledText);
                          })
        .expectDictionary("abv", [this](Dictionary* p, Dictionary*) {
            // The next seat is priced from this count, so it has to follow the purchase: after a
            // reply of 6, BuyBenchAction looks for the entry of seat 7.
            if (std::optional<int> owned = intLeaf(p, "ubv", std::nullopt))
                tibuweiNum = std::clamp(*owned, 0, market::kMaxFigure);
            // Zero here makes BuyBenchAction refuse at once, without asking or sending.
            if (std::optional<int> locked = intLeaf(p, "ubvc", std::nullopt))
                lockPlayerNum = std::clamp(*locked, 0, market::kMaxFigure);
            showBox(1, market::kSeatBoughtText);
        });
}

void SuperMarketSystem::onLayoutLoaded() {
    enable(m_lingjiang, getShouchongFlag);
    for (Sprite* s : {m_guideSprite1, m_guideSprite2}) {
        if (!s) continue;
        s->setVisible(false);
        reorderChild(s, kGuideSpriteZ);
    }
    // Comes after the lingjiang button was set from its flag, because the tutorial has to override
    // that and leave the lottery as the only way on.
    if (!tutorial::firstScout()) return;
    for (MenuItem* m : {m_close, m_buyPhysical, m_buyBench, m_recharge, m_firstTen, m_lingjiang}) enable(m, false);
    showGuideArrow(m_luckyDraw);
}

void SuperMarketSystem::showGuideArrow(MenuItem* at) {
    // The old arrow goes first, so that m_arrow does not lose track of one still on screen.
    hideGuideArrow();
    m_arrow = guide::showArrowAt(this, at, kOverlayZ);
}

void SuperMarketSystem::hideGuideArrow() {
    if (!m_arrow) return;
    m_arrow->removeFromParent();
    // Removal may free the node, so the pointer must not outlive it; null also makes a second call
    // harmless.
    m_arrow = nullptr;
}

// ---- links ----

void SuperMarketSystem::openRecharge() {
    playClickSound();
    pages::open("RechargeSystem360", pages::Opener{this, &global_bIsSecondLayerOpen, true, 0, false});
}

void SuperMarketSystem::RechargeMenuAction(Ref*) { openRecharge(); }
void SuperMarketSystem::FirstTenAction(Ref*) { openRecharge(); }

void SuperMarketSystem::lingjiangAction(Ref*) {
    playClickSound();
    pages::open("WealClubSystem", pages::Opener{this, nullptr, true, 0, false});
}

void SuperMarketSystem::LuckyDrawAction(Ref*) {
    playClickSound();
    ScreenLayer* lottery = pages::open(lottery::show(), pages::Opener{this, &global_bIsSecondLayerOpen, true, 0, false},
                                       kOverlayZ);
    // Outside the tutorial step the lottery gets no delegate from here, so
    // afterLuckyMallSystemFinish is reached only by a lottery opened during that step.
    if (!tutorial::firstScout()) return;
    hideGuideArrow();
    lottery::setDelegate(lottery, this);
    // Enabled now because the arrow will point at it once the lottery closes; onLayoutLoaded had
    // disabled it.
    enable(m_close, true);
    enable(m_luckyDraw, false);
    kit::hideAndStop(m_guideSprite1);
}

void SuperMarketSystem::afterLuckyMallSystemFinish() {
    if (tutorial::lineupBag()) showGuideArrow(m_close);
}

// ---- purchases ----

void SuperMarketSystem::BuyPhysicalAction(Ref*) {
    playClickSound();
    // Unreadable text counts as 0, so when neither figure can be read 0 is not below 0 and the
    // player is told the stamina is full.
    if (!market::staminaBelowMaximum(global_UserCurentPhysicalStrength, global_UserTotaolPhysicalStrength)) {
        showBox(1, market::kStaminaFullText);
        return;
    }
    showBox(2, question(market::kStaminaQuestion, global_UserCurentPhysicalStrength, costForTili));
    m_pending = market::Pending::Stamina;
}

void SuperMarketSystem::BuyBenchAction(Ref*) {
    playClickSound();
    // Stays set even when a check below refuses. That sends nothing, since the refusal boxes are
    // of kind 1 and are not given this page as their delegate.
    m_pending = market::Pending::BenchSeat;
    if (lockPlayerNum == 0) {
        showBox(1, market::kNoSeatLeftText);
        return;
    }
    // With 5 seats owned this looks for the entry starting "6-" and quotes its cost.
    const std::optional<int> price = market::seatPrice(costForLockPlayerSeat, tibuweiNum);
    if (!price) {
        // The price list has no entry for the next seat: asking without a price would mislead.
        showBox(1, market::kBusyText);
        return;
    }
    showBox(2, question(market::kSeatQuestion, tibuweiNum, *price));
}

// Called when a question is confirmed. m_pending is not cleared afterwards; each purchase button
// sets it again for its own question.
void SuperMarketSystem::afterFinishMessageBox() {
    switch (m_pending) {
    case market::Pending::Stamina: m_reply.send(GameRequest("ml", "aut")); break;
    case market::Pending::BenchSeat: m_reply.send(GameRequest("ml", "abv")); break;
    case market::Pending::None: break;
    }
}

// Kind 2 is a question and reports its answer to this page; kind 1 is a plain notice. If the box
// cannot be created the text is dropped, and with a question the purchase goes no further.
void SuperMarketSystem::showBox(int kind, const std::string& text) {
    MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
    if (!box) return;
    box->initWithMessageStringAndKindOfFlag(kind, text);
    if (kind == 2) box->m_pDelegate = this;
    addChild(box, kOverlayZ);
}

void SuperMarketSystem::closeMenuAction(Ref*) { closeScreen(); }
