/*
 * Binds the layout's numbered nodes to five slots, requests the opponents shortly after loading
 * and fills the page from the reply. A "tgi" reply passes through PaimingInit, which stores the
 * tries, the stamina figures and the refresh price, then through TrainingCenterInitOrUpdate, which
 * rebuilds m_opponents and the slots; a refresh reply repeats the second step. The invite buttons
 * share EnterTheGame, which checks the stored figures before starting a match. When the reward
 * page closes, stamina is charged and the list is requested again.
 */
#include "TrainingCenterSystem/TrainingCenterSystem.h"
#include "DBLookup.h"
#include "PageKit.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include "TrainingCenterSystem/TrainingCenterTexts.h"
#include <cstdio>

using namespace eng;

namespace {

const Color3B kRed(255, 0, 0);

}  // namespace

TrainingCenterSystem* TrainingCenterSystem::create() { return createNode<TrainingCenterSystem>(); }

TrainingCenterSystem* TrainingCenterSystem::ShowTrainingCenterSystem() {
    return showScreen<TrainingCenterSystem, TrainingCenterSystemLoader>("TrainingCenterSystem", kLayoutFile);
}

TrainingCenterSystem::TrainingCenterSystem() : ArenaPage(kSheet, trainingtext::kPerr) {
    // Layout names count from 1 and the array from 0: i = 0 binds "teamLogoSprite1" to m_slots[0],
    // which InviteMenuAction1 later addresses as slot 0.
    for (int i = 0; i < training::kSlots; ++i) {
        const std::string n = std::to_string(i + 1);
        Slot& s = m_slots[static_cast<std::size_t>(i)];
        addMember(("teamLogoSprite" + n).c_str(), s.badge);
        addMember(("teamNameLabel" + n).c_str(), s.name);
        addMember(("startSprite" + n).c_str(), s.strip);
        addMember(("InvitationCostLabel" + n).c_str(), s.price);
        addMember(("InvitationCostSprite" + n).c_str(), s.currency);
        addMember(("victoryGiftLabel" + n).c_str(), s.gift);
        addMember(("victoryGiftSprite" + n).c_str(), s.giftIcon);
        addMember(("InviteMenu" + n).c_str(), s.invite);
    }
    for (int i = 0; i < training::kYesterday; ++i) {
        const std::string n = std::to_string(i + 1);
        const std::size_t k = static_cast<std::size_t>(i);
        addMember(("yesterdayTeamNameLabel" + n).c_str(), m_yesterdayNames[k]);
        addMember(("yesterdaySpendGoldLabel" + n).c_str(), m_yesterdaySpent[k]);
        addMember(("yesterdayReciveGoldLabel" + n).c_str(), m_yesterdayReceived[k]);
    }
    addMember("refreshMenu", m_refreshMenu);
    addMember("timeLabel", m_timeLabel);
    addMember("trainingCenterMessageLabel1", m_staminaLabel);
    addMember("trainingCenterMessageLabel2", m_triesLabel);
    addMenuSelector("InviteMenuAction1", ENG_MENU(TrainingCenterSystem::InviteMenuAction1));
    addMenuSelector("InviteMenuAction2", ENG_MENU(TrainingCenterSystem::InviteMenuAction2));
    addMenuSelector("InviteMenuAction3", ENG_MENU(TrainingCenterSystem::InviteMenuAction3));
    addMenuSelector("InviteMenuAction4", ENG_MENU(TrainingCenterSystem::InviteMenuAction4));
    addMenuSelector("InviteMenuAction5", ENG_MENU(TrainingCenterSystem::InviteMenuAction5));
    addMenuSelector("refreshMenuAction", ENG_MENU(TrainingCenterSystem::refreshMenuAction));
    addMenuSelector("trainingCloseMenuAction", ENG_MENU(TrainingCenterSystem::trainingCloseMenuAction));

    using namespace trainingtext;
    m_reply.notices(noticesWith(kPerr, kRestart, kElsewhere))
        .noReplyText(kBusy)
        .onFailure("tgif",
                   [this](int, Dictionary*) {
                       disableButtons();
                       m_ui.showMessage(kBusy);
                   })
        .failureTexts("rgif", {{1, kBusy}, {2, kBusy}, {3, kRefreshNoGold}}, kBusy)
        .expectDictionary("tgi",
                          [this](Dictionary* p, Dictionary* e) {
                              PaimingInit(p);
                              TrainingCenterInitOrUpdate(e);
                          })
        .expectDictionary("rgi", [this](Dictionary* p, Dictionary* e) { onRefresh(p, e); });
}

void TrainingCenterSystem::onLayoutLoaded() {
    // The full width is taken here, before a slot is cut to its level, so that later cuts are
    // computed from it and not from an already shortened strip. The first slot's width serves all
    // five.
    if (m_slots[0].strip) m_stripWidth = m_slots[0].strip->getContentSize().width;
    for (Slot& s : m_slots)
        if (s.giftIcon) s.giftIcon->setEnabled(false);
    // The first request waits 0.1 seconds behind the busy indicator, which initData takes down
    // before it sends.
    scheduleOnce(ENG_SCHEDULE(TrainingCenterSystem::initData), 0.1f);
    m_ui.startBusy();
}

void TrainingCenterSystem::initData(float) {
    m_ui.stopBusy();
    GetTrainingCenterAction();
}

void TrainingCenterSystem::GetTrainingCenterAction() { m_reply.send(GameRequest("ml", "tgi")); }

void TrainingCenterSystem::disableButtons() {
    // An invite button opens again when changeTraningCenterContent next fills its slot.
    for (Slot& s : m_slots)
        if (s.invite) s.invite->setEnabled(false);
    if (m_refreshMenu) m_refreshMenu->setEnabled(false);
}

// ---- replies ----

void TrainingCenterSystem::PaimingInit(Dictionary* p) {
    const std::pair<const char*, std::array<LabelTTF*, training::kYesterday>*> lists[] = {
        {"rmz", &m_yesterdayNames}, {"jly", &m_yesterdaySpent}, {"rhy", &m_yesterdayReceived}};
    // yesterdayList returns three parts or none, so i stays inside the three-label arrays. "A|B|C"
    // fills labels 0 to 2; "A|B" comes back empty and the labels keep their text.
    for (const auto& [key, labels] : lists) {
        const std::vector<std::string> parts = training::yesterdayList(kit::leaf(p, key));
        for (std::size_t i = 0; i < parts.size(); ++i) kit::setLabel((*labels)[i], parts[i]);
    }
    startCountdown(arena::readSeconds(kit::leaf(p, "rt")).value_or(0));
    m_refreshPrice = kit::number(p, "qz");
    kit::setLabel(m_staminaLabel, arena::withText(trainingtext::kStamina, kit::leaf(p, "tl")));
    m_staminaCost = kit::number(p, "tl");
    // The global stamina is copied when the reply arrives. EnterTheGame's check and the charge
    // after the match both use this copy, so they start from the same figure.
    m_staminaAtLoad = kit::number(global_UserCurentPhysicalStrength);
    for (LabelTTF* l : {m_staminaLabel, m_triesLabel})
        if (l) l->setColor(kRed);
    kit::setLabel(m_triesLabel, arena::withText(trainingtext::kTries, kit::leaf(p, "cc")));
    m_trainingsLeft = kit::number(p, "cc");
}

// PaimingInit is not run for a refresh, so m_staminaCost, m_staminaAtLoad and m_trainingsLeft keep
// the values of the last "tgi" reply.
void TrainingCenterSystem::onRefresh(Dictionary* p, Dictionary* element) {
    takeRefresh(p);
    TrainingCenterInitOrUpdate(element);
}

void TrainingCenterSystem::TrainingCenterInitOrUpdate(Dictionary* element) {
    // A slot number is also an index into m_opponents, so the old entries must go before the slots
    // are refilled. If "n" is missing or not an array, the list stays empty and the loop at the
    // end closes all five invite buttons.
    m_opponents.clear();
    auto* n = dynamic_cast<Array*>(element->objectForKey("n"));
    // Five slots: a longer list is cut, a shorter one leaves its slots closed.
    for (std::size_t i = 0; n && i < n->count() && m_opponents.size() < training::kSlots; ++i)
        if (auto* e = dynamic_cast<Dictionary*>(n->objectAtIndex(i))) {
            // The slot is the new entry's index, not i: an element that is not a dictionary is
            // skipped without using up a slot. If the second of three elements is skipped, the
            // third fills slot 1.
            m_opponents.push_back({kit::leaf(e, "nk"), kit::leaf(e, "yq")});
            changeTraningCenterContent(static_cast<int>(m_opponents.size()) - 1, e);
        }
    // With three opponents this closes the invite buttons of slots 3 and 4.
    for (std::size_t i = m_opponents.size(); i < training::kSlots; ++i)
        if (m_slots[i].invite) m_slots[i].invite->setEnabled(false);
}

void TrainingCenterSystem::changeTraningCenterContent(int slot, Dictionary* e) {
    Slot& s = m_slots[static_cast<std::size_t>(slot)];
    // A club the database lacks shows no name, no badge and the shortest strip, not the
    // club looked up before it.
    DBLookupState& db = DBLookupState::of<TrainingCenterSystem>();
    db.clearRowDictionary();
    Dictionary* row = db.lookupMerged(
        DBQuery("zq_npc").columns({"npc_name", "npc_level", "npc_badge"}).where("key", kit::leaf(e, "nk")));
    const std::string badge = kit::leaf(row, "npc_badge");
    SpriteFrame* frame = badge.empty() ? nullptr : SpriteFrameCache::shared().spriteFrameByName(badge);
    if (s.badge) {
        if (frame) {
            s.badge->setTexture(frame->getTexture());
            s.badge->setTextureRect(frame->getRect());
        }
        // An empty badge name or a frame the cache does not find hides the sprite, so the picture
        // of the slot's previous club does not stay visible.
        s.badge->setVisible(frame != nullptr);
        s.badge->setScale(0.7f);
    }
    kit::setLabel(s.name, kit::leaf(row, "npc_name"));
    if (s.strip) {
        const float h = s.strip->getContentSize().height;
        s.strip->setTextureRect(Rect(0, 0, m_stripWidth, h));
        const int parts = training::stripParts(kit::number(row, "npc_level"));
        // Level 50 gives three parts, so a strip 200 wide is cut to 3 * 200 / 5 = 120. The cast
        // comes first, which keeps the division in floating point.
        s.strip->setTextureRect(Rect(0, 0, static_cast<float>(parts) * m_stripWidth / 5, h));
    }
    const arena::Price price = arena::priceOf(kit::leaf(e, "yq"));
    kit::setLabel(s.price, price.text);
    if (s.currency) s.currency->setEnabled(price.currency != arena::kSilver);
    kit::setLabel(s.gift, kit::leaf(e, "slj"));
    // Only an "isd" of 1 closes the button. Any other value opens it, even if disableButtons or a
    // shorter list had closed it.
    if (s.invite) s.invite->setEnabled(kit::number(e, "isd") != 1);
}

// ---- buttons ----

void TrainingCenterSystem::refreshMenuAction(Ref*) {
    playClickSound();
    // The "rgi" request is not sent from this method but from afterFinishMessageBox. The text
    // passed here has a %d for the price.
    refreshPressed(trainingtext::kAskRefresh);
}

void TrainingCenterSystem::afterFinishMessageBox() { m_reply.send(GameRequest("ml", "rgi")); }

void TrainingCenterSystem::EnterTheGame(int slot) {
    // The array may hold fewer than five opponents, so the slot is checked before it is used as an
    // index: with three opponents, slot 3 only clicks.
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_opponents.size()) {
        playClickSound();
        return;
    }
    const Opponent& o = m_opponents[static_cast<std::size_t>(slot)];
    using namespace trainingtext;
    const arena::Verdict v = checkChallenge(m_trainingsLeft, m_staminaAtLoad, m_staminaCost, o.price,
                                            {kNoTries, kNoStamina, kNoGold, kNoSilver});
    // Gold and Silver are the only verdicts that lead to a match; any other ends the tap here.
    if (v != arena::Verdict::Gold && v != arena::Verdict::Silver) return;
    // The price is the server's to charge; no balance changes here.
    m_opponentKey = o.key;
    // o refers into m_opponents, which the next list reply clears, so the match is given the
    // page's own m_opponentKey.
    startMatch(kBattleTraining, m_opponentKey, "1");
}

void TrainingCenterSystem::callRewardPageClosed(bool, const std::string&) {
    // The result is ignored, so a win and a loss are charged alike. The charge comes before the
    // request because the reply makes PaimingInit overwrite both stamina figures.
    chargeStamina(m_staminaAtLoad, m_staminaCost);
    GetTrainingCenterAction();
}
