/*
 * Shows a team's combat power and leads to the pages that explain its parts. One of the two
 * Use...Key methods sets whose team is asked for, the "suf" reply is copied into m_quarters and
 * m_summary, and the labels are drawn from those copies. The detail pages are filled from the same
 * copies and hold this page as their delegate, so their closing sends the request again with the
 * same key. The layout must be loaded before a reply arrives, since that is when the two
 * containers are made.
 */
#include "FightingSystem/FightingSystem.h"
#include "FightingSystem/FightingTexts.h"
#include "Log.h"
#include "PageKit.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include "Sprite.h"
#include "Pages.h"
#include <algorithm>

using namespace eng;
using kit::format;
using kit::leaf;
using kit::setLabel;
namespace texts = fighting::texts;

namespace {

// What the page keeps of the reply's "p".
const char* const kSummaryKeys[] = {"zzdl", "qyik", "qytf", "ysc", "qydj", "taz", "qyz"};

}  // namespace

FightingSystem* FightingSystem::create() { return createNode<FightingSystem>(); }

FightingSystem* FightingSystem::ShowFightingSystem() {
    return showScreen<FightingSystem, FightingSystemLoader>("FightingSystem", kLayoutFile);
}

// A page: it posts the timer restart when it leaves, in both modes.
FightingSystem::FightingSystem()
    : ScreenLayer(ScreenKind::Page), m_ui(this, kPageZ), m_reply(this, &m_ui, ReplyHandler::Form::SharedFlag) {
    SpriteFrameCache::shared().addSpriteFramesWithFile(kSheet);
    setOwnSpriteSheets({kSheet});
    setLayerDepthFlag(&global_bIsFirstLayerOpen);
    holdFlagWhileAlive(&global_bIsZhandouliLayerOpen);

    addMember("totalFightingLabel", m_totalLabel);
    addMember("teamFightingLabel", m_teamLabel);
    addMember("firstNodeDataLabel", m_quarterLabels[0]);
    addMember("secondNodeDataLabel", m_quarterLabels[1]);
    addMember("thirdNodeDataLabel", m_quarterLabels[2]);
    addMember("forthNodeDataLabel", m_quarterLabels[3]);
    addMember("playerFightingDataLabel", m_playerLabel);
    addMember("tacticFightingDataLabel", m_tacticLabel);
    // Layout names count from 1 and the array from 0: FightingMenu1 lands in m_menus[0].
    for (int i = 0; i < kButtons; ++i) addMember(("FightingMenu" + std::to_string(i + 1)).c_str(), m_menus[i]);
    addMenuSelector("CloseAction", ENG_MENU(FightingSystem::CloseAction));
    addMenuSelector("firstNodeAction", ENG_MENU(FightingSystem::firstNodeAction));
    addMenuSelector("secondNodeAction", ENG_MENU(FightingSystem::secondNodeAction));
    addMenuSelector("thirdNodeAction", ENG_MENU(FightingSystem::thirdNodeAction));
    addMenuSelector("forthNodeAction", ENG_MENU(FightingSystem::forthNodeAction));
    addMenuSelector("PlayerFightingAction", ENG_MENU(FightingSystem::PlayerFightingAction));
    addMenuSelector("tacticFightingAction", ENG_MENU(FightingSystem::tacticFightingAction));

    m_reply.notices(texts::notices())
        .noReplyText(texts::kBusy)
        // Every failure number shows a box; the others have no text of their own.
        .failureTexts("suff", texts::kStrengthFailures, texts::kBusy)
        .expectDictionary("suf", [this](Dictionary* p, Dictionary* element) { onStrength(p, element); });
}

FightingSystem::~FightingSystem() {
    // Both stay null if the layout never loaded.
    if (m_summary) m_summary->release();
    if (m_quarters) m_quarters->release();
}

// The retain keeps each container for the page's lifetime; later replies empty and refill them
// instead of replacing them.
void FightingSystem::onLayoutLoaded() {
    m_quarters = Array::create();
    m_quarters->retain();
    m_summary = Dictionary::create();
    m_summary->retain();
}

// The request waits a tenth of a second, and the busy sign covers that gap. initData takes the
// sign down again just before it sends.
void FightingSystem::UseMyPlayerKey(const std::string& key) {
    m_viewedKey = key;
    scheduleOnce(ENG_SCHEDULE(FightingSystem::initData), 0.1f);
    m_ui.startBusy();
}

// Sends at once, unlike the own-team mode, and switches off the six detail buttons. A button the
// layout lacks is null and skipped.
void FightingSystem::UseOtherPlayerKey(const std::string& key) {
    m_viewedKey = key;
    getFightingSystemAction();
    for (MenuItem* m : m_menus)
        if (m) m->setEnabled(false);
}

void FightingSystem::initData(float) {
    m_ui.stopBusy();
    getFightingSystemAction();
}

void FightingSystem::getFightingSystemAction() { m_reply.send(GameRequest("ml", "suf").add("ouk", m_viewedKey)); }

void FightingSystem::callSocketFinished(Array* lines) { m_reply.callSocketFinished(lines); }
void FightingSystem::callSocketNoReply() { m_reply.callSocketNoReply(); }

// Copies what the page needs out of the reply. If "n" is missing or no array, the quarter list
// ends up empty; elements that are no dictionaries are passed over, so later quarters move up.
void FightingSystem::onStrength(Dictionary* p, Dictionary* element) {
    m_quarters->removeAllObjects();
    // The page has four quarter labels: more entries are not kept.
    if (auto* n = dynamic_cast<Array*>(element->objectForKey("n")))
        for (size_t i = 0; i < n->count() && m_quarters->count() < kQuarters; ++i)
            if (auto* e = dynamic_cast<Dictionary*>(n->objectAtIndex(i))) m_quarters->addObject(e);
    m_summary->removeAllObjects();
    for (const char* key : kSummaryKeys) m_summary->setObject(String::create(leaf(p, key)), key);
    FightingInitorUpdate();
}

// Adds the total up from the quarters, while the team label shows the server's own "zzdl". A "zzd"
// that is no number counts as 0. With the clamp, four quarters reach at most 2,000,000,000, below
// the int limit of 2,147,483,647.
void FightingSystem::FightingInitorUpdate() {
    m_total = 0;
    for (size_t k = 0; k < m_quarters->count(); ++k) {
        const int read = eng::intLeaf(m_quarters->objectAtIndex(k), "zzd", std::nullopt).value_or(0);
        const int z = std::clamp(read, -kMaxQuarterPower, kMaxQuarterPower);
        setLabel(m_quarterLabels[k], "+" + std::to_string(z));
        m_total += z;
    }
    setLabel(m_totalLabel, std::to_string(m_total));
    setLabel(m_teamLabel, leaf(m_summary, "zzdl"));
    setLabel(m_playerLabel, "+" + leaf(m_summary, "qyz"));
    setLabel(m_tacticLabel, "+" + leaf(m_summary, "taz"));
}

// Quarters are numbered from 1: n = 3 needs at least three entries and reads index 2.
void FightingSystem::nodeAction(int n) {
    playClickSound();
    // Before the first reply (or after a short one) the quarter has nothing to show.
    auto* entry = m_quarters && static_cast<size_t>(n) <= m_quarters->count()
                      ? dynamic_cast<Dictionary*>(m_quarters->objectAtIndex(n - 1))
                      : nullptr;
    if (!entry) return;
    NodeFightingSystem* page = NodeFightingSystem::ShowNodeFightingSystem();
    if (!page) return;
    page->NodeFightingSystemInit(entry, n);
    // The detail page uses this number to find its own quarter in later replies and to open the
    // lineup page at it.
    page->m_quarter = n;
    page->m_delegate = this;
    // Passes false because the click sound was already played above; the two share buttons play
    // none themselves and use the default true.
    pages::open(page, detailOpener(false), kPageZ);
}

// The detail pages sit one level above this page and leave as their own.
pages::Opener FightingSystem::detailOpener(bool click) {
    return pages::Opener{this, &global_bIsSecondLayerOpen, true, 0, click};
}

void FightingSystem::PlayerFightingAction(Ref*) {
    PlayerFightingAddSystem* page = PlayerFightingAddSystem::ShowPlayerFightingAddSystem();
    if (page) {
        page->PlayerFightingSystemInitOrUpdate(m_summary);
        page->m_delegate = this;
    }
    pages::open(page, detailOpener(), kPageZ);
}

void FightingSystem::tacticFightingAction(Ref*) {
    TacitFightingAddSystem* page = TacitFightingAddSystem::ShowTacitFightingAddSystem();
    if (page) page->m_delegate = this;
    pages::open(page, detailOpener(), kPageZ);
}

void FightingSystem::CloseAction(Ref*) {
    playClickSound();
    close();
}

void FightingSystem::close() {
    leaveScreen();
}

// The cast does the check: a null page or one of another type gives null, and nothing is sent.
void strength::showOwnClub(ScreenLayer* page, const std::string& userKey) {
    if (auto* own = dynamic_cast<FightingSystem*>(page)) own->UseMyPlayerKey(userKey);
}
