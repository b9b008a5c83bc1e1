// The lineup page's requests and their replies: the load "slp", the save "ulp", the bench
// seat "abv" and the tutorial report "nwm".
#include "DBLookup.h"
#include "Log.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include "SetLineupSystem/SetLineupSystem.h"
#include "SetLineupSystem/SetLineupTexts.h"
#include <algorithm>
#include "TutorialSteps.h"

using namespace eng;
namespace texts = lineup::texts;

namespace {

// The text leaves of a reply object; any other leaf reads as empty.
lineup::TextMap textLeaves(Dictionary* d) {
    lineup::TextMap out;
    if (!d) return out;
    for (const std::string& key : d->keys()) out[key] = d->valueForKey(key)->getString();
    return out;
}

// The result keeps the order of "n" and at most kQuarters entries. An element that is not a
// dictionary still adds an empty map, so the quarters after it keep their index: for {dictionary,
// string, dictionary} the second quarter is empty and the third stays third. A null p gives an
// empty reply.
lineup::LoadReply loadReplyOf(Dictionary* p) {
    lineup::LoadReply r;
    r.p = textLeaves(p);
    auto* n = p ? dynamic_cast<Array*>(p->objectForKey("n")) : nullptr;
    if (n)
        for (size_t i = 0; i < n->count() && r.quarters.size() < lineup::kQuarters; ++i)
            r.quarters.push_back(textLeaves(dynamic_cast<Dictionary*>(n->objectAtIndex(i))));
    return r;
}

}  // namespace

Dictionary* SetLineupSystem::playerRow(const std::string& key) {
    DBLookupState& db = DBLookupState::of<SetLineupSystem>();
    return db.lookupMerged(DBQuery("zq_basketballer").where("key", key));
}

// The constructor calls this once. The handlers capture this, which works because m_reply is a
// member of the same page. Failures of "slp" and "abv" need just a text, while a refused save must
// also put the page's flags back, so "ulpf" has a handler of its own.
void SetLineupSystem::setUpReplies() {
    m_reply.notices(texts::notices())
        .noReplyText(texts::kBusy)
        .defaultFailureText(std::string())
        .failureTexts("slpf", texts::kLoadFailures)
        .onFailure("ulpf",
                   [this](int number, Dictionary*) {
                       // A number missing from the table shows no message, but saveRefused runs
                       // either way, so the moves still count as unsaved.
                       auto t = texts::kSaveFailures.find(number);
                       if (t != texts::kSaveFailures.end()) m_ui.showMessage(t->second);
                       saveRefused();
                   })
        .onNoReply([this] {
            // This handler is not told which request went unanswered. m_saveOut tells a lost save
            // from a lost load or seat purchase, which must not mark the lineup as changed.
            if (m_saveOut) saveRefused();
        })
        .failureTexts("abvf", texts::kSeatFailures)
        .expect("ulp", [this](Ref*, Dictionary*) { onSaved(); })
        .expectDictionary("slp", [this](Dictionary* p, Dictionary*) { onLoaded(p); })
        .expectDictionary("abv", [this](Dictionary* p, Dictionary*) { onSeatBought(p); })
        .expectDictionary("nwm", [this](Dictionary* p, Dictionary*) { onTutorialReported(p); });
}

void SetLineupSystem::callSocketFinished(Array* lines) { m_reply.callSocketFinished(lines); }

void SetLineupSystem::send(const GameRequest& request) { m_reply.send(request); }

void SetLineupSystem::getLineupDataAction() {
    // This also runs when a page opened from here closes, so the guide can start again.
    // startStepFourGuide removes the earlier overlay first.
    if (tutorial::lineupDrag()) startStepFourGuide();
    send(GameRequest("ml", "slp"));
}

void SetLineupSystem::SaveTheLineupAction() {
    // Cleared before the server has answered. If the save is refused or gets no reply, saveRefused
    // sets it again.
    m_lineupChanged = false;
    playClickSound();
    if (tutorial::lineupDrag()) {
        if (m_guideSprite[1]) {
            m_guideSprite[1]->setVisible(false);
            m_guideSprite[1]->stopAllActions();
        }
        removeGuideOverlay();
        if (m_stripView) m_stripView->setTouchEnabled(false);
    }
    const auto quarters = m_model.saveStrings();
    // Set before sending, so that a missing reply is already known to belong to the save.
    m_saveOut = true;
    send(GameRequest("ml", "ulp")
             .add("fp", quarters[0])
             .add("sp", quarters[1])
             .add("tp", quarters[2])
             .add("fop", quarters[3]));
}

// The number says what is being confirmed. onSaved sets 1 and calls this directly without a box,
// askSeatPurchase sets 2 and askSaveAgain sets kBoxSaveAgain. Code that adds a box with this
// delegate needs a purpose of its own, or the last one set is carried out.
void SetLineupSystem::afterFinishMessageBox() {
    if (m_boxPurpose == 1) send(GameRequest("ml", "nwm").add("nh", "5"));
    else if (m_boxPurpose == 2) send(GameRequest("ml", "abv"));
    else if (m_boxPurpose == kBoxSaveAgain) SaveTheLineupAction();
}

// The moves are not saved: they stay changed, and the next close asks before it leaves.
void SetLineupSystem::saveRefused() {
    m_saveOut = false;
    m_saveRefused = true;
    // SaveTheLineupAction cleared this flag, and LineupCloseAction leaves at once while it is
    // false. Together with m_saveRefused it leads the next close to askSaveAgain.
    m_lineupChanged = true;
}

void SetLineupSystem::askSaveAgain() {
    MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
    // Without a box the page stays open and both flags keep their values, so the next press of the
    // close button asks again.
    if (!box) return;
    box->initWithMessageStringAndKindOfFlag(2, lineup::texts::kSaveFailed);
    box->m_pDelegate = this;
    box->changeDelegateFlag(1);  // cancel leaves without saving (afterFinishCancelBox)
    addChild(box, kPageZ);
    m_boxPurpose = kBoxSaveAgain;
}

// In the drag tutorial the page stays open after the save: "nwm" goes out first and
// onTutorialReported closes the page. Otherwise it closes here.
void SetLineupSystem::onSaved() {
    m_saveOut = false;
    m_saveRefused = false;
    if (tutorial::lineupDrag()) {
        m_boxPurpose = 1;
        afterFinishMessageBox();
        return;
    }
    close();
}

void SetLineupSystem::onSeatBought(Dictionary* p) {
    // Counts that size the strip: held to what it can show; no number keeps the old value.
    if (std::optional<int> v = eng::intLeaf(p, "ubv", std::nullopt)) tibuweiNum = std::clamp(*v, 0, kMaxStripCells);
    // With kMaxStripCells at 40, a count of 55 becomes 40 and -3 becomes 0.
    if (std::optional<int> v = eng::intLeaf(p, "ubvc", std::nullopt)) lockPlayerNum = std::clamp(*v, 0, kMaxStripCells);
    LineUpInit();
    // The page goes back to the first quarter, whichever one was open when the seat was bought.
    firstNodeAction(nullptr);
    MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
    if (!box) return;
    box->initWithMessageStringAndKindOfFlag(1, lineup::texts::kSeatBought);
    addChild(box, kPageZ);
}

// A reply without a number in "nh" leaves beginnerGuideFlag as it was, and the page closes all the
// same.
void SetLineupSystem::onTutorialReported(Dictionary* p) {
    if (std::optional<int> step = eng::intLeaf(p, "nh", std::nullopt)) beginnerGuideFlag = *step;
    close();
}

void SetLineupSystem::onLoaded(Dictionary* p) {
    for (Sprite* head : m_head)
        if (head) head->setVisible(true);
    lineup::Lookups lookups;
    lookups.player = [this](const std::string& key) -> std::optional<lineup::PlayerRow> {
        DBLookupState& db = DBLookupState::of<SetLineupSystem>();
        // The row count tells a player who is not in the table (nullopt) from one whose columns
        // are empty or zero. If several rows match, the last one read is kept.
        int rows = 0;
        lineup::PlayerRow row;
        db.forEachRow(DBQuery("zq_basketballer").columns({"p_suggestlocation", "p_xhtl", "p_zztl"}).where("key", key),
                      [&](const DBRow& r) {
                          ++rows;
                          row.suggestPositions = r.value(0);
                          row.staminaCost = lineup::toInt(r.value(1));
                          row.staminaRecovery = lineup::toInt(r.value(2));
                      });
        if (!rows) return std::nullopt;
        return row;
    };
    lookups.tactic = [](const std::string& key) -> std::optional<lineup::TacticRow> {
        int rows = 0;
        lineup::TacticRow row;
        DBLookupState::of<SetLineupSystem>().forEachRow(
            DBQuery("zq_tactics").columns({"t_add_zdl", "t_addcoefficient"}).where("key", key), [&](const DBRow& r) {
                ++rows;
                row.addZdl = lineup::toInt(r.value(0));
                row.addCoefficient = lineup::toInt(r.value(1));
            });
        if (!rows) return std::nullopt;
        return row;
    };
    // The strip is sized from these counts: held to what the page can show.
    const int locked = std::clamp(lockPlayerNum, 0, kMaxStripCells);
    // The model gets its database access through the two lookups, so both must be filled in before
    // this call. The strip size is held to the same limit as the locked count once the model has
    // set it.
    m_model.load(loadReplyOf(p), lookups, locked);
    m_model.m_stripSize = std::clamp(m_model.m_stripSize, 0, kMaxStripCells);
    // onLayoutLoaded hid and disabled all four tactics; the owned ones are switched on here.
    for (int n = 0; n < 4; ++n)
        if (m_model.m_tacticOwned[n]) {
            if (m_tacticalSprite[n]) m_tacticalSprite[n]->setVisible(true);
            if (m_tacticalMenu[n]) m_tacticalMenu[n]->setEnabled(true);
        }
    m_model.AlternateReorder();
    LineUpInit();
    // m_curNode is the quarter the opener asked for, and 0 means none was asked for, which shows
    // the first. The tabs do not change it, so a reload goes by the opener's choice too.
    switch (m_curNode) {
    case 2: secondNodeAction(nullptr); break;
    case 3: thirdNodeAction(nullptr); break;
    case 4: fourthNodeAction(nullptr); break;
    case 0:
    case 1: firstNodeAction(nullptr); break;
    default: break;
    }
    // The first tab call after the layout loads skips the reordering and the numbers, so this
    // function does both itself, the reordering before the tab and the numbers after it.
    m_model.NowCapacityCalculate();
    showCapacity();
}
