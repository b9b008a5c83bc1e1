/*
 * Shows one quarter's combat power in detail and lets the player go on to the lineup page. The
 * opener fills it through NodeFightingSystemInit, then sets the quarter number and the delegate.
 * When the lineup page reports back, this page asks for the strength data again, picks its own
 * quarter out of the reply and runs the same fill once more. CloseAction tells the delegate, so
 * that the strength page can refresh as well.
 */
#include "FightingSystem/NodeFightingSystem.h"
#include "FightingSystem/FightingTexts.h"
#include "SetLineupSystem/SetLineupSystem.h"
#include "PageKit.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include "Pages.h"

using namespace eng;
using kit::leaf;
using kit::setLabel;
namespace texts = fighting::texts;

namespace {

// Label 1 to 7: the entry's key, and whether it shows as a whole number (else "+" and the
// text as sent).
struct Figure {
    const char* key;
    bool whole;
};
// The order is the label order: "wz" is fifth and so fills Label5, as a bare whole number. "12.7"
// would show as 12 there but as "+12.7" in Label1.
const Figure kFigures[NodeFightingSystem::kLabels] = {{"dj", false}, {"ys", false}, {"tf", false}, {"zb", false},
                                                      {"wz", true},  {"tl", true},  {"zsz", false}};

// The whole part ("12.7" shows 12; no number shows 0).
std::string whole(const std::string& text) { return std::to_string(kit::wholePart(text).value_or(0)); }

}  // namespace

NodeFightingSystem* NodeFightingSystem::create() { return createNode<NodeFightingSystem>(); }

NodeFightingSystem* NodeFightingSystem::ShowNodeFightingSystem() {
    return showScreen<NodeFightingSystem, NodeFightingSystemLoader>("NodeFightingSystem", kLayoutFile);
}

// Modal over the strength page; it posts nothing when it leaves.
NodeFightingSystem::NodeFightingSystem()
    : ScreenLayer(ScreenKind::Dialog), m_ui(this, kPageZ), m_reply(this, &m_ui, ReplyHandler::Form::Immediate) {
    setHandlesBackKey(true);
    setLayerDepthFlag(&global_bIsSecondLayerOpen);
    addMember("headerSprite", m_header);
    addMember("NodeFightingDataLabel", m_power);
    for (int i = 0; i < kLabels; ++i) addMember(("Label" + std::to_string(i + 1)).c_str(), m_labels[i]);
    addMenuSelector("CloseAction", ENG_MENU(NodeFightingSystem::CloseAction));
    addMenuSelector("setLineUpSystemAction", ENG_MENU(NodeFightingSystem::setLineUpSystemAction));

    // Uses expect and not expectDictionary, since only the element is needed: its "n" list holds
    // the quarters.
    m_reply.notices(texts::quarterNotices())
        .noReplyText(std::string())
        .failureTexts("suff", texts::kQuarterFailures, texts::kQuarterBusy)
        .expect("suf", [this](Ref*, Dictionary* element) { onStrength(element); });
}

// Serves both the opener and later replies, so it must be able to run repeatedly. A quarter
// outside 1 to 4 still fills the figures but leaves the header picture alone.
void NodeFightingSystem::NodeFightingSystemInit(Dictionary* entry, int quarter) {
    setLabel(m_power, leaf(entry, "zzd"));
    for (int i = 0; i < kLabels; ++i) {
        const std::string value = leaf(entry, kFigures[i].key);
        setLabel(m_labels[i], kFigures[i].whole ? whole(value) : "+" + value);
    }
    if (quarter < 1 || quarter > 4 || !m_header) return;
    // Quarter 2 asks for "Fighting_2section_head.png"; if no such frame is loaded, the header
    // keeps its picture.
    const std::string frame = "Fighting_" + std::to_string(quarter) + "section_head.png";
    if (SpriteFrame* f = SpriteFrameCache::shared().spriteFrameByName(frame)) m_header->setDisplayFrame(f);
}

void NodeFightingSystem::setLineUpSystemAction(Ref*) {
    SetLineupSystem* page = SetLineupSystem::ShowSetLineupSystem();
    if (page) {
        // Takes the lineup page to the quarter shown here. The delegate set next is what brings
        // the refresh in afterSetLineupSystemDelegate.
        page->jumpToTheSubNodeWithNodeIndex(m_quarter);
        page->m_delegate = this;
        page->m_delegateEnabled = true;
    }
    pages::open(page, pages::Opener{this, &global_bIsThirdLayerOpen, true, 2, true}, kPageZ);
}

void NodeFightingSystem::afterSetLineupSystemDelegate() {
    // Asks with the logged-in player's key, as the lineup just edited is the player's own.
    m_reply.send(GameRequest("ml", "suf").add("ouk", global_UserKey.getString()));
}

void NodeFightingSystem::callSocketFinished(Array* lines) { m_reply.callSocketFinished(lines); }
void NodeFightingSystem::callSocketNoReply() { m_reply.callSocketNoReply(); }

// Finds the quarter by its "dx" number, not by its place in the list. An entry without a readable
// "dx" counts as 0, which is none of the quarters 1 to 4. With no match the page keeps its old
// figures.
void NodeFightingSystem::onStrength(Dictionary* element) {
    auto* n = element ? dynamic_cast<Array*>(element->objectForKey("n")) : nullptr;
    for (size_t i = 0; n && i < n->count(); ++i) {
        auto* entry = dynamic_cast<Dictionary*>(n->objectAtIndex(i));
        if (entry && eng::intLeaf(entry, "dx", std::nullopt).value_or(0) == m_quarter) {
            NodeFightingSystemInit(entry, m_quarter);
            return;
        }
    }
}

void NodeFightingSystem::CloseAction(Ref*) {
    playClickSound();
    RefGuard self(this);
    // The delegate is copied and the page held before leaving, and the call comes last, so the
    // strength page asks again only once this page has been told to leave.
    NodeFightingSystemDelegate* d = m_delegate;
    leaveScreen();
    if (d) d->afterNodeFightingSystemFinish();
}

// Removes the page without telling the delegate, so the strength page does not ask again;
// CloseAction is the way out that does.
void NodeFightingSystem::close() { removeScreen(); }
