/*
 * Takes a match from the tap to its reward: checkChallenge refuses or allows it, startMatch opens
 * the pre-match page, and the delegate callbacks open the replay and the result window, with this
 * page as the delegate of all three. Beside that runs the refresh countdown, whose remaining
 * seconds decide whether a refresh is free or asked about first. refreshPressed leaves a flag that
 * takeRefresh reads when the reply comes, so the two belong together in that order.
 */
#include "ArenaPage.h"
#include "BattlePage/BattlePage.h"
#include "BattlePage/GameReward.h"
#include "BattlePage/PreBattlePage.h"
#include "MainCityLayer/card/CardProp.h"
#include "PageKit.h"
#include "Pages.h"
#include "Scheduler.h"
#include "Sprite.h"

using namespace eng;

// m_reply is given the address of m_ui, so m_ui has to stay declared before it in the class:
// members are built in declaration order.
ArenaPage::ArenaPage(const char* sheet, const char* perrText)
    : ScreenLayer(ScreenKind::Page), m_ui(this, perrText), m_reply(this, &m_ui, ReplyHandler::Form::SharedFlag) {
    SpriteFrameCache::shared().addSpriteFramesWithFile(sheet);
    setOwnSpriteSheets({sheet});
    setLayerDepthFlag(&global_bIsFirstLayerOpen);
    // The pages opened from here choose their own depth flags by it.
    holdFlagWhileAlive(&global_bIsTrainingOrSportHallLayerOpen);
}

ArenaPage::~ArenaPage() = default;

// The match is on the whole text, so a notice worded differently from perrText leaves the buttons
// as they are.
void ArenaPage::Ui::showMessage(const std::string& text) {
    ScreenReplyUi::showMessage(text);
    if (text == m_perrText) m_page->disableButtons();
}

void ArenaPage::showBox(const std::string& text, int kind) {
    MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
    if (!box) return;
    box->initWithMessageStringAndKindOfFlag(kind, text);
    if (kind == 2) box->m_pDelegate = this;
    addChild(box);
}

void ArenaPage::showRosterFull() {
    OverflowPlayerSystem* popup = OverflowPlayerSystem::ShowOverflowPlayerSystem();
    if (!popup) return;
    popup->m_pDelegate = this;
    addChild(popup);
}

// ---- the match chain ----

void ArenaPage::startMatch(int type, const std::string& key, const std::string& typeText) {
    CPreBattlePage* page = CPreBattlePage::ShowPreBattlePage();
    if (!page) return;
    addChild(page, kMatchZ);
    page->initInfo(type, key, typeText);
    page->m_delegate = this;
}

void ArenaPage::callBattlePage(Dictionary* preMatch) {
    CBattlePage* page = CBattlePage::ShowBattlePage();
    if (!page) return;
    // startMatch does not store its key, so m_opponentKey must have been set by the page before
    // the replay opens.
    page->initInfo(preMatch, m_opponentKey);
    addChild(page, kMatchZ);
    page->m_delegate = this;
}

void ArenaPage::callRewardPage(Dictionary* reward, Dictionary* statistics, std::vector<std::string>& home,
                               std::vector<std::string>& away) {
    CGameReward* window = CGameReward::ShowGameRewardLayer();
    if (!window) return;
    window->initInfo(reward);
    window->setSkillAnylsisKingInfo(statistics);
    window->setSkillAnylsisPlayerInfo(home, away);
    window->m_delegate = this;
    pages::open(window, pages::Opener{this, &global_bIsSecondLayerOpen, true}, kRewardZ);
}

// ---- the roster-full popup's ways out ----

void ArenaPage::addPlayerUpgradeSystem() {
    pages::open("CPlayerUpgrade", pages::Opener{this, &global_bIsSecondLayerOpen});
}

void ArenaPage::addPlayerPromoteStepSystem() {
    if (CCardProp* bag = CCardProp::ShowCardPropPage()) {
        bag->initInfo(6, 0, nullptr, nullptr);
        pages::open(bag, pages::Opener{this, &global_bIsSecondLayerOpen}, kMatchZ);
    }
}

// ---- the countdown ----

void ArenaPage::startCountdown(double seconds) {
    m_countdown = seconds;
    restartTick();
}

void ArenaPage::restartTick() {
    // A tick that has stopped itself needs scheduling anew, and one still running is dropped first
    // so that the next comes a full second from now.
    unschedule(ENG_SCHEDULE(ArenaPage::countdownTick));
    schedule(ENG_SCHEDULE(ArenaPage::countdownTick), 1.0f);
}

bool ArenaPage::countdownTicking() const {
    return Scheduler::shared().isScheduled(ENG_SCHEDULE(ArenaPage::countdownTick), const_cast<ArenaPage*>(this));
}

// From 2 the label reads 00:00:02, 00:00:01 and 00:00:00; the third tick stops and leaves
// m_countdown at -1, which refreshPressed takes as run out.
void ArenaPage::countdownTick(float) {
    const arena::Tick t = arena::tick(m_countdown);
    if (t.stop) unschedule(ENG_SCHEDULE(ArenaPage::countdownTick));
    if (m_timeLabel) m_timeLabel->setString(t.text);
}

void ArenaPage::refreshPressed(const char* askFormat) {
    if (m_countdown > 0) {
        m_freeRefresh = false;
        showBox(kit::format(askFormat, m_refreshPrice), 2);
        return;
    }
    // The flag is set before the call, which is the same handler that OK on the question reaches,
    // so the free and the paid refresh share one path.
    m_freeRefresh = true;
    afterFinishMessageBox();
}

void ArenaPage::takeRefresh(Dictionary* p) {
    if (m_freeRefresh) {
        // The flag is used up here, so a later paid refresh keeps its running countdown. An
        // unreadable "rt" counts as 0, which makes the next refresh free.
        m_freeRefresh = false;
        m_countdown = arena::readSeconds(kit::leaf(p, "rt")).value_or(0);
    }
    m_refreshPrice = kit::number(p, "qz");
    restartTick();
}

// ---- before and after a match ----

arena::Verdict ArenaPage::checkChallenge(int triesLeft, int staminaAtLoad, int staminaCost, const std::string& price,
                                         const RefusalTexts& t) {
    playClickSound();
    arena::Standing s;
    s.triesLeft = triesLeft;
    s.stamina = staminaAtLoad;
    s.staminaCost = staminaCost;
    s.rosterFull = mm_isMatch == 1;
    s.gold = kit::number(global_GoldCoins);
    s.silver = kit::number(global_SilverCoins);
    const arena::Verdict v = arena::verdict(s, arena::priceOf(price));
    switch (v) {
    case arena::Verdict::NoTries: showBox(t.noTries); break;
    case arena::Verdict::NoStamina: showBox(t.noStamina); break;
    case arena::Verdict::RosterFull: showRosterFull(); break;
    case arena::Verdict::NoGold: showBox(t.noGold); break;
    case arena::Verdict::NoSilver: showBox(t.noSilver); break;
    case arena::Verdict::Gold:
    case arena::Verdict::Silver:
    case arena::Verdict::Nothing: break;
    }
    return v;
}

// Counts from the stamina at load and not from the global, so a second call with the same numbers
// changes nothing: 50 and 10 give "40" both times.
void ArenaPage::chargeStamina(int staminaAtLoad, int staminaCost) {
    // Both are ints: the difference is computed wide.
    global_UserCurentPhysicalStrength =
        std::to_string(static_cast<long long>(staminaAtLoad) - static_cast<long long>(staminaCost));
}
