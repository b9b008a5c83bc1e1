/*
 * Runs a spin from button press to named prize. A press clears the lamps, locks the buttons and
 * sends "dly"; the reply is stored at once in the prize fields, but shown only when the animation
 * ends. A per-frame check starts lamp loops, m_state keeps them from overlapping, and after the
 * second one a slowing sweep ends in SetBtnEnable, which writes the prize text and unlocks the
 * buttons. The "gali" reply fills the counters and decides between the free and the paid button.
 */
#include "LuckyTrunTable/LuckyTurnTable.h"
#include "LuckyTrunTable/LuckyTurnTableFlow.h"
#include "LuckyTrunTable/LuckyTurnTableTexts.h"
#include "Actions.h"
#include "DBLookup.h"
#include "PageKit.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include <algorithm>

using namespace eng;
using namespace turntable;

namespace {

// CallFunc takes a method without arguments, hence one AnimationNum method per lamp and this table
// to pick it by index. The index isn't checked: it must lie in 0 to kSlots - 1.
SEL_CallFunc lampStep(int lamp) {
    static const SEL_CallFunc kSteps[kSlots] = {
        ENG_CALLFUNC(LuckyTurnTable::AnimationNum0), ENG_CALLFUNC(LuckyTurnTable::AnimationNum1),
        ENG_CALLFUNC(LuckyTurnTable::AnimationNum2), ENG_CALLFUNC(LuckyTurnTable::AnimationNum3),
        ENG_CALLFUNC(LuckyTurnTable::AnimationNum4), ENG_CALLFUNC(LuckyTurnTable::AnimationNum5),
        ENG_CALLFUNC(LuckyTurnTable::AnimationNum6), ENG_CALLFUNC(LuckyTurnTable::AnimationNum7),
        ENG_CALLFUNC(LuckyTurnTable::AnimationNum8), ENG_CALLFUNC(LuckyTurnTable::AnimationNum9)};
    return kSteps[lamp];
}

// Holds a number from the server between 0 and most, so -5 becomes 0 and the labels never show a
// negative or oversized value.
int bounded(Dictionary* p, const char* key, int most) { return std::clamp(kit::number(p, key, 0), 0, most); }

// The button fields start null and are filled by the layout, so a button it doesn't bind is passed
// over.
void setEnabled(MenuItem* item, bool on) {
    if (item) item->setEnabled(on);
}

}  // namespace

std::string LuckyTurnTable::s_lastPrize;
std::map<std::string, std::string> LuckyTurnTable::s_itemRow;

// Hands the page out as a plain ScreenLayer, so a caller can open it without knowing this class.
ScreenLayer* turntable::showLuckyTurnTable() { return LuckyTurnTable::ShowLuckyTurnTable(); }

LuckyTurnTable* LuckyTurnTable::create() { return createNode<LuckyTurnTable>(); }

LuckyTurnTable* LuckyTurnTable::ShowLuckyTurnTable() {
    return showScreen<LuckyTurnTable, LuckyTurnTableLoader>("LuckyTurnTable", kLayoutFile);
}

LuckyTurnTable::LuckyTurnTable()
    : ScreenLayer(ScreenKind::Page), m_ui(this, kMessageZ), m_reply(this, &m_ui, ReplyHandler::Form::Immediate) {
    SpriteFrameCache::shared().addSpriteFramesWithFile(kSheet);
    setOwnSpriteSheets({kSheet});
    setLayerDepthFlag(&global_bIsFirstLayerOpen);
    static const char* const kLightNames[kLights] = {
        "LuckyLightSpr0", "LuckyLightSpr1", "LuckyLightSpr2", "LuckyLightSpr3", "LuckyLightSpr4", "LuckyLightSpr5",
        "LuckyLightSpr6", "LuckyLightSpr7", "LuckyLightSpr8", "LuckyLightSpr9", "LuckyLightSpr10"};
    // Binds layout nodes to the fields by name. There are more lights than the lamp steps reach:
    // the loop and the sweep use only the first kSlots.
    for (int i = 0; i < kLights; ++i) addMember(kLightNames[i], m_pLights[i]);
    addMember("LuckyFreeBtn", m_pFreeBtn);
    addMember("LuckyChargeBtn", m_pChargeBtn);
    addMember("LuckyBacktoMainBtn", m_pBackBtn);
    addMember("LuckyRemainTimeTTF", m_pRemainTime);
    addMember("LuckyRemainCountTTF", m_pRemainCount);
    addMember("LuckyPresentPromptTTF", m_pPrompt);
    addMember("LuckyPresentContentTTF", m_pContent);
    addMember("LuckyChargeGoldTTF", m_pChargeGold);
    addMenuSelector("LuckyFreeAction", ENG_MENU(LuckyTurnTable::LuckyFreeAction));
    addMenuSelector("LuckyChargeAction", ENG_MENU(LuckyTurnTable::LuckyChargeAction));
    addMenuSelector("LuckyBacktoMainAction", ENG_MENU(LuckyTurnTable::LuckyBacktoMainAction));

    // Replies are routed by command: "galif" and "dlyf" are the refusals of "gali" and "dly". With
    // no reply the buttons must be restored here, since SelectForPresent locked them and no spin
    // handler will run.
    m_reply.notices({{"perr", kNoticePerr}, {"restart", kNoticeRestart}, {"gbbif", kNoticeGbbif}})
        .noReplyText(kBusyText)
        .onNoReply([this] { restoreButtons(); })
        .onFailure("galif", [this](int number, Dictionary*) { onStateRefused(number); })
        .onFailure("dlyf", [this](int number, Dictionary*) { onSpinRefused(number); })
        .expectDictionary("gali", [this](Dictionary* p, Dictionary*) { onState(p); })
        .expectDictionary("dly", [this](Dictionary* p, Dictionary*) { onSpin(p); });
}

void LuckyTurnTable::onLayoutLoaded() {
    // The row is static and would otherwise still hold the item won on an earlier page.
    s_itemRow.clear();
    send("gali");
}

// Sent with the page as the client's delegate, so every reply passes its flag first.
void LuckyTurnTable::send(const char* command) {
    GameRequest("ml", command).send(this);
    m_reply.sent();
}

void LuckyTurnTable::callSocketFinished(Array* lines) {
    // Whatever came back, the spin has its answer.
    m_replyArrived = true;
    m_reply.callSocketFinished(lines);
}

void LuckyTurnTable::callSocketNoReply() { m_reply.callSocketNoReply(); }

// ---- the event's state ----

void LuckyTurnTable::onState(Dictionary* p) {
    m_hours = bounded(p, "hour", kMaxHours);
    m_spinsLeft = bounded(p, "lc", kMaxSpins);
    m_price = bounded(p, "hg", kMaxPrice);
    m_freeUsed = kit::number(p, "if", 0) == 1;
    kit::setLabel(m_pChargeGold, kit::format(kPriceText, m_price));
    LuckyTurnTableInit();
}

void LuckyTurnTable::LuckyTurnTableInit() {
    kit::setLabel(m_pRemainTime, kit::format(kHoursText, m_hours));
    kit::setLabel(m_pRemainCount, kit::format(kSpinsText, m_spinsLeft));
    if (m_freeUsed) {
        kit::setShown(m_pChargeGold, true);
        kit::setShown(m_pFreeBtn, false);
        kit::setShown(m_pChargeBtn, true);
    } else {
        kit::setShown(m_pChargeGold, false);
        kit::setShown(m_pFreeBtn, true);
    }
    if (m_spinsLeft == 0) setEnabled(m_pChargeBtn, false);
}

// Numbers without a text of their own get kUnknownText.
void LuckyTurnTable::onStateRefused(int number) {
    setEnabled(m_pBackBtn, true);
    auto t = stateFailureTexts().find(number);
    m_ui.showMessage(t != stateFailureTexts().end() ? t->second : kUnknownText);
}

// ---- a spin ----

void LuckyTurnTable::SelectForPresent() {
    // All lights go out first because lightLamp hides only the lamp before the one it lights. If
    // the last prize was on lamp 6, it would stay lit in the new loop until lamp 7 came on.
    for (Sprite* light : m_pLights) kit::setShown(light, false);
    setEnabled(m_pChargeBtn, false);
    setEnabled(m_pBackBtn, false);
    // The send comes last because the answer can arrive inside it: a refusal re-enables the back
    // button, and locking afterwards would undo that.
    send("dly");
}

void LuckyTurnTable::onSpin(Dictionary* p) {
    // Scheduled once, with interval 0 for every frame, and left running between spins; m_state
    // decides whether a frame may start a loop.
    if (!m_loopScheduled) {
        schedule(ENG_SCHEDULE(LuckyTurnTable::SelectAction), 0.0f);
        m_loopScheduled = true;
    }
    // After an earlier spin or refusal the state is Stopped, which SelectAction ignores; Ready
    // lets the lamps run again. On the first spin NeverLooped passes as it is.
    if (m_state == Stopped) m_state = Ready;

    // The count is lowered locally, for free and paid spins alike, instead of being read from this
    // reply. Going from 1 to 0 disables the paid button, and restoreButtons then keeps it so.
    m_spinsLeft = std::max(m_spinsLeft - 1, 0);
    kit::setLabel(m_pRemainCount, kit::format(kSpinsText, m_spinsLeft));
    if (m_spinsLeft == 0) setEnabled(m_pChargeBtn, false);

    m_freeUsed = true;
    kit::setShown(m_pFreeBtn, false);
    kit::setShown(m_pChargeBtn, true);

    m_slot = kit::number(p, "no", -1);
    switch (prizeAt(m_slot)) {
    case Prize::Silver: m_silver = bounded(p, "g", kMaxAmount); break;
    case Prize::Gold: m_gold = bounded(p, "t", kMaxAmount); break;
    case Prize::Item: {
        s_lastPrize = kit::leaf(p, "pk");
        const ItemPrize item = splitPrize(s_lastPrize);
        m_itemKey = item.key;
        const int count = kit::number(item.count, -1);
        // A negative count, which is also the fallback, gives an empty text; others are capped at
        // kMaxCount.
        m_itemCount = count < 0 ? std::string() : std::to_string(std::min(count, kMaxCount));
        // Must come before the grade is read, as it fills s_itemRow; SetBtnEnable later takes the
        // item's name from the same row.
        readItemRow(m_itemKey);
        m_grade = kit::number(s_itemRow["p_level"], 0);
        break;
    }
    case Prize::None: break;
    }
}

void LuckyTurnTable::readItemRow(const std::string& key) {
    // Cleared first so that a key without a match leaves an empty row, not the previous item's
    // name and level.
    s_itemRow.clear();
    DBLookup::run(global_pDB, DBQuery("zq_prop").columns({"p_name", "p_level"}).where("key", key),
                  [](const DBRow& row) {
                      for (int i = 0; i < row.columnCount(); ++i) s_itemRow[row.name(i)] = row.value(i);
                  });
}

void LuckyTurnTable::onSpinRefused(int number) {
    // Stopped keeps the frame check idle until a successful spin sets Ready.
    m_state = Stopped;
    setEnabled(m_pBackBtn, true);
    auto t = spinFailureTexts().find(number);
    m_ui.showMessage(t != spinFailureTexts().end() ? t->second : kUnknownText);
}

// ---- the lamps ----

Node* LuckyTurnTable::lampRunner() { return m_pLights[0] ? static_cast<Node*>(m_pLights[0]) : this; }

void LuckyTurnTable::SelectAction(float) {
    // Called every frame, so it must return while a loop is running or the sweep is under way;
    // setting Looping below stops the next frame from starting a second sequence.
    if (m_state != NeverLooped && m_state != Ready) return;
    m_state = Looping;
    std::vector<FiniteTimeAction*> loop;
    for (int lamp = 0; lamp < kSlots; ++lamp) {
        // The wait stands only between lamps: lamp 0 lights at once, and a loop of ten lamps lasts
        // nine waits.
        if (lamp > 0) loop.push_back(DelayTime::create(kLoopWait));
        loop.push_back(CallFunc::create(this, lampStep(lamp)));
    }
    loop.push_back(CallFunc::create(this, ENG_CALLFUNC(LuckyTurnTable::SetActionGoOn)));
    // The sequence runs on the first lamp, or on the page if that lamp wasn't bound; the callbacks
    // go to the page either way.
    lampRunner()->runAction(Sequence::create(loop));
    ++m_loops;
}

void LuckyTurnTable::SetActionGoOn() {
    // Ready lets the next frame start another loop. After the first loop m_loops is 1 and the
    // lamps go round again; after the second it is 2 and the branch below ends the looping.
    if (m_state == Looping) m_state = Ready;
    // Two whole loops with the answer in hand, then the slow-down onto the prize.
    if (m_loops > 1 && m_replyArrived) {
        m_replyArrived = false;
        m_loops = 0;
        // Overrides the Ready set just above; otherwise the next frame would start a new loop on
        // top of the sweep.
        m_state = Stopped;
        SlowToSelectPresent();
    }
}

// Each step waits before it lights its lamp, so the step's own wait sets the slowing pace.
// SetBtnEnable is the last action, which keeps the prize unnamed until the final lamp is lit.
void LuckyTurnTable::SlowToSelectPresent() {
    const std::vector<SweepStep> steps = sweepTo(m_slot);
    if (steps.empty()) return;
    std::vector<FiniteTimeAction*> sweep;
    for (const SweepStep& s : steps) {
        sweep.push_back(DelayTime::create(s.wait));
        sweep.push_back(CallFunc::create(this, lampStep(s.lamp)));
    }
    sweep.push_back(CallFunc::create(this, ENG_CALLFUNC(LuckyTurnTable::SetBtnEnable)));
    lampRunner()->runAction(Sequence::create(sweep));
}

// Adding kSlots - 1 before the modulo finds the previous lamp without going negative: with ten
// slots, lamp 0 hides lamp 9 and lamp 4 hides lamp 3. Steps must therefore follow ring order, or
// an older lamp stays lit.
void LuckyTurnTable::lightLamp(int lamp) {
    kit::setShown(m_pLights[(lamp + kSlots - 1) % kSlots], false);
    kit::setShown(m_pLights[lamp], true);
}

// ---- the prize ----

void LuckyTurnTable::SetBtnEnable() {
    // Works from the slot and amounts onSpin stored, so these must not change while the lamps run.
    switch (prizeAt(m_slot)) {
    case Prize::Silver:
        kit::setLabel(m_pPrompt, kPrizePrompt);
        kit::setLabel(m_pContent, kit::format(kSilverPrize, m_silver));
        break;
    case Prize::Gold:
        kit::setLabel(m_pPrompt, kPrizePrompt);
        kit::setLabel(m_pContent, kit::format(kGoldPrize, m_gold));
        break;
    case Prize::Item: {
        kit::setLabel(m_pPrompt, kPrizePrompt);
        kit::setLabel(m_pContent, itemPrizeText(m_itemKey, m_grade, s_itemRow["p_name"], m_itemCount));
        // A player card: the main city's new-player badge.
        if (!isCoachCard(m_itemKey)) global_playerNewFlag = 1;
        break;
    }
    case Prize::None: break;
    }
    restoreButtons();
}

// Shared by a finished spin and a request without reply. It goes by m_freeUsed, which a lost first
// spin leaves false, so the free button is offered again; the paid button returns only while spins
// remain.
void LuckyTurnTable::restoreButtons() {
    setEnabled(m_pBackBtn, true);
    if (m_freeUsed) {
        kit::setShown(m_pChargeGold, true);
        if (m_spinsLeft > 0) setEnabled(m_pChargeBtn, true);
    } else {
        kit::setShown(m_pFreeBtn, true);
    }
}

// ---- closing ----

void LuckyTurnTable::LuckyBacktoMainAction(Ref*) { closeScreen(); }

void LuckyTurnTable::closeScreen() {
    leaveScreen();
}
