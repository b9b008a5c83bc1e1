/*
 * Asks the server for the tactics list, keeps its entries and writes them into eight labels found
 * by tactic key. The path is onLayoutLoaded, the "gti" request, the reply handler, onList and then
 * tacticFightingSystemInitOrUpdate; the return from the upgrade page enters it again at the
 * request. Both socket callbacks only forward to m_reply, which picks the handler. The entry list
 * must exist before a reply can be taken in.
 */
#include "FightingSystem/TacitFightingAddSystem.h"
#include "FightingSystem/FightingTexts.h"
#include "TacticalUpgradeSystem/TacticalUpgradeSystem.h"
#include "PageKit.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include "Pages.h"

using namespace eng;
using kit::leaf;
using kit::setLabel;
namespace texts = fighting::texts;

namespace {

// Label 1 to 8 by tactic key.
const char* const kKeys[TacitFightingAddSystem::kLabels] = {"JGZS01", "FSZS01", "JGZS02", "FSZS02",
                                                            "JGZS03", "FSZS03", "JGZS04", "FSZS04"};

}  // namespace

TacitFightingAddSystem* TacitFightingAddSystem::create() { return createNode<TacitFightingAddSystem>(); }

TacitFightingAddSystem* TacitFightingAddSystem::ShowTacitFightingAddSystem() {
    return showScreen<TacitFightingAddSystem, TacitFightingAddSystemLoader>("TacitFightingAddSystem", kLayoutFile);
}

// Modal over the strength page; it posts nothing when it leaves.
TacitFightingAddSystem::TacitFightingAddSystem()
    : ScreenLayer(ScreenKind::Dialog), m_ui(this, kPageZ), m_reply(this, &m_ui, ReplyHandler::Form::Immediate) {
    setHandlesBackKey(true);
    setLayerDepthFlag(&global_bIsSecondLayerOpen);
    addMember("headerLabel", m_header);
    for (int i = 0; i < kLabels; ++i) addMember(("Label" + std::to_string(i + 1)).c_str(), m_labels[i]);
    addMenuSelector("CloseAction", ENG_MENU(TacitFightingAddSystem::CloseAction));
    addMenuSelector("tacticSystemAction", ENG_MENU(TacitFightingAddSystem::tacticSystemAction));

    // The callback captures this, which holds because m_reply is a member and goes with the page.
    // m_ui is declared before m_reply and so outlives it, as the handler is given its address.
    m_reply.notices(texts::tacticNotices())
        .noReplyText(std::string())
        .defaultFailureText(std::string())
        .failureTexts("gtif", texts::kTacticFailures)
        .expectDictionary("gti", [this](Dictionary* p, Dictionary*) { onList(p); });
}

TacitFightingAddSystem::~TacitFightingAddSystem() {
    // The list is null when the page goes before its layout has loaded.
    if (m_entries) m_entries->release();
}

void TacitFightingAddSystem::onLayoutLoaded() {
    // The created array is retained here and released in the destructor. It comes before the
    // request because onList uses it without a null check.
    m_entries = Array::create();
    m_entries->retain();
    getTacticFightingAddSystemAction();
}

void TacitFightingAddSystem::getTacticFightingAddSystemAction() { m_reply.send(GameRequest("ml", "gti")); }

void TacitFightingAddSystem::callSocketFinished(Array* lines) { m_reply.callSocketFinished(lines); }
void TacitFightingAddSystem::callSocketNoReply() { m_reply.callSocketNoReply(); }

void TacitFightingAddSystem::onList(Dictionary* p) {
    setLabel(m_header, leaf(p, "zzdl"));
    // The old entries go first, so a reply without an array under "n" leaves the list empty and
    // every label at "0". Elements that are not dictionaries are skipped.
    m_entries->removeAllObjects();
    if (auto* n = dynamic_cast<Array*>(p->objectForKey("n")))
        for (size_t i = 0; i < n->count(); ++i)
            if (auto* e = dynamic_cast<Dictionary*>(n->objectAtIndex(i))) m_entries->addObject(e);
    tacticFightingSystemInitOrUpdate();
}

void TacitFightingAddSystem::tacticFightingSystemInitOrUpdate() {
    // Resetting first keeps figures of an earlier reply from staying on. An entry with "tk" FSZS01
    // and "zdl" 35 then matches k = 1 and puts "+35" into Label2. Before the layout has loaded
    // there is no list, and only the reset is done.
    for (LabelTTF* l : m_labels) setLabel(l, "0");
    // Keys the list does not name keep "0"; a key named twice shows its later entry.
    for (size_t i = 0; m_entries && i < m_entries->count(); ++i) {
        auto* e = dynamic_cast<Dictionary*>(m_entries->objectAtIndex(i));
        const std::string key = leaf(e, "tk");
        // An unknown key matches no label and is passed over.
        for (int k = 0; k < kLabels; ++k)
            if (key == kKeys[k]) setLabel(m_labels[k], "+" + leaf(e, "zdl"));
    }
}

void TacitFightingAddSystem::tacticSystemAction(Ref*) {
    TacticalUpgradeSystem* page = TacticalUpgradeSystem::ShowTacticalUpgradeSystem();
    if (page) {
        // Set before the page opens; the delegate is what brings its closing back to
        // afterTacticalUpgradeSystemFinish.
        page->m_delegate = this;
        page->m_mode = TacticalUpgradeSystem::kModeCallsBack;
    }
    pages::open(page, pages::Opener{this, &global_bIsThirdLayerOpen, true, 2, true}, kPageZ);
}

void TacitFightingAddSystem::afterTacticalUpgradeSystemFinish() {
    playClickSound();
    // The figures on show stay until the new reply reaches onList.
    getTacticFightingAddSystemAction();
}

void TacitFightingAddSystem::CloseAction(Ref*) {
    playClickSound();
    // The guard and the copied delegate let the callback run after the page has left, without
    // reading a member by then. The delegate hears of it last.
    RefGuard self(this);
    TacitFightingAddSystemDelegate* d = m_delegate;
    leaveScreen();
    if (d) d->afterTacitFightingAddSystemFinish();
}

void TacitFightingAddSystem::close() { removeScreen(); }
