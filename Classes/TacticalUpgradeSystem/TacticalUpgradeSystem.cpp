/*
 * Shows the level, bonuses and upgrade price of four tactics and sends upgrades for them. Shortly
 * after the layout loads it asks for the list ("gti"); onList keeps the entries in m_entries, and
 * TacticalInitData hands each recognised one to fill, which adds texts from the local table. A
 * tactic's button selects its entry and, if its state allows, sends "utt"; onUpgraded writes the
 * new level into that stored entry and redraws by the same path. The table texts pass through two
 * static strings, so loadRecord has to run just before fill reads them.
 */
#include "TacticalUpgradeSystem/TacticalUpgradeSystem.h"
#include "DBLookup.h"
#include "Log.h"
#include "PageDepths.h"
#include "PageKit.h"
#include "Pages.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include "SetLineupSystem/LineupModel.h"
#include "TacticalUpgradeSystem/TacticalUpgradeTexts.h"
#include <algorithm>

using namespace eng;
using kit::format;
using kit::leaf;
using kit::setLabel;
namespace texts = tactics::texts;

namespace {

const Color3B kRed(255, 0, 0);

// Per tactic (1 to 4): its nodes' names, the favoured positions top to bottom as the bars
// and the position labels name them, and the notice of a successful upgrade.
struct TacticNames {
    // Compared with the "tk" of a server entry and with m_selectedKey, so it must match the
    // server's spelling exactly.
    const char* key;
    const char* description;
    const char* bars[3];
    const char* positions[3];
    const char* upgraded;
};
// Tactic n sits at index n - 1, the same index as its nodes in m_tactic; the two arrays must keep
// the same order.
const TacticNames kNames[TacticalUpgradeSystem::kTactics] = {
    {"JGZS01", "laoying", {"laoying_C", "laoying_PF", "laoying_SG"},
     {"assaultLabel_C1", "assaultLabel_PF1", "assaultLabel_SG1"}, texts::kEagleUpgraded},
    {"JGZS02", "sanjiao", {"sanjiao_C", "sanjiao_PG", "sanjiao_SG"},
     {"assaultLabel_C2", "assaultLabel_SG2", "assaultLabel_PG2"}, texts::kTriangleUpgraded},
    {"JGZS03", "waixian", {"waixian_SF", "waixian_PG", "waixian_SG"},
     {"assaultLabel_SG3", "assaultLabel_SF3", "assaultLabel_PG3"}, texts::kOutsideUpgraded},
    {"JGZS04", "neixian", {"neixian_C", "neixian_PF", "neixian_SF"},
     {"assaultLabel_SF4", "assaultLabel_PF4", "assaultLabel_C4"}, texts::kInsideUpgraded},
};

// Builds a numbered node name: "assaultSprite" and 3 give "assaultSprite3".
std::string name(const char* stem, int n) { return stem + std::to_string(n); }

}  // namespace

// Static because the row callback in loadRecord captures nothing and can write only to such
// storage. The values therefore outlast a single lookup and even the page.
std::string TacticalUpgradeSystem::m_GetInfo;
std::string TacticalUpgradeSystem::m_GetDBString;

TacticalUpgradeSystem* TacticalUpgradeSystem::create() { return createNode<TacticalUpgradeSystem>(); }

TacticalUpgradeSystem* TacticalUpgradeSystem::ShowTacticalUpgradeSystem() {
    return showScreen<TacticalUpgradeSystem, TacticalUpgradeSystemLoader>("TacticalUpgradeSystem", kLayoutFile);
}

TacticalUpgradeSystem::TacticalUpgradeSystem()
    : ScreenLayer(ScreenKind::Page), m_ui(this, kPageZ), m_reply(this, &m_ui, ReplyHandler::Form::SharedFlag) {
    SpriteFrameCache::shared().addSpriteFramesWithFile(kSheet);
    setOwnSpriteSheets({kSheet});
    setLayerDepthFlag(&global_bIsFirstLayerOpen);
    m_socketFlag = false;

    // Bound in the layout's order.
    addMember("defendLabel_PF1", m_defendLabelPF1);
    addMember("defendLabel_SF2", m_defendLabelSF2);
    addMember("blackBackGoundSprite", m_blackBackGround);
    for (int n = 1; n <= kTactics; ++n) addMember(name("assaultSprite", n).c_str(), m_tactic[n - 1].picture);
    for (int n = 1; n <= kTactics; ++n) addMember(name("assaultMenu", n).c_str(), m_tactic[n - 1].button);
    addMember("silverLabel", m_silverLabel);
    for (int n = 1; n <= kTactics; ++n) addMember(name("assaultLevelLabel", n).c_str(), m_tactic[n - 1].level);
    for (int n : {1, 2, 4, 3}) addMember(kNames[n - 1].description, m_tactic[n - 1].description);
    for (int n = 1; n <= kTactics; ++n)
        for (int i = 0; i < 3; ++i) addMember(kNames[n - 1].positions[i], m_tactic[n - 1].positions[i]);
    const char* const rows[3] = {"up", "middle", "down"};
    // Each row name yields two sets of four labels. For i = 0 and n = 2, "upDataLabelLeft2" goes
    // to current[0] and "upDataADDLabelRight2" to bonus[0] of the second tactic.
    for (int i = 0; i < 3; ++i) {
        for (int n = 1; n <= kTactics; ++n)
            addMember(name((std::string(rows[i]) + "DataLabelLeft").c_str(), n).c_str(), m_tactic[n - 1].current[i]);
        for (int n = 1; n <= kTactics; ++n)
            addMember(name((std::string(rows[i]) + "DataADDLabelRight").c_str(), n).c_str(), m_tactic[n - 1].bonus[i]);
    }
    for (int n = 1; n <= kTactics; ++n) addMember(name("spendSilverLabel", n).c_str(), m_tactic[n - 1].cost);
    for (int n : {1, 2, 3, 4})
        for (int i = 0; i < 3; ++i) addMember(kNames[n - 1].bars[i], m_tactic[n - 1].bars[i]);

    addMenuSelector("tacticalUpgradeClose", ENG_MENU(TacticalUpgradeSystem::tacticalUpgradeClose));
    addMenuSelector("assaultMenuAction1", ENG_MENU(TacticalUpgradeSystem::assaultMenuAction1));
    addMenuSelector("assaultMenuAction2", ENG_MENU(TacticalUpgradeSystem::assaultMenuAction2));
    addMenuSelector("assaultMenuAction3", ENG_MENU(TacticalUpgradeSystem::assaultMenuAction3));
    addMenuSelector("assaultMenuAction4", ENG_MENU(TacticalUpgradeSystem::assaultMenuAction4));

    m_reply.notices(texts::notices())
        .noReplyText(texts::kBusy)
        .defaultFailureText(std::string())
        .failureTexts("uttf", texts::kUpgradeFailures)
        .failureTexts("gtif", texts::kListFailures)
        .expectDictionary("gti", [this](Dictionary* p, Dictionary*) { onList(p); })
        .expectDictionary("utt", [this](Dictionary* p, Dictionary*) { onUpgraded(p); });
}

TacticalUpgradeSystem::~TacticalUpgradeSystem() {
    // Gives back the reference taken in onLayoutLoaded; the pointer is null if no layout was ever
    // loaded.
    if (m_entries) m_entries->release();
}

void TacticalUpgradeSystem::onLayoutLoaded() {
    m_mode = 1;
    // An array from an earlier load is released before the pointer is replaced, otherwise its
    // reference would leak.
    if (m_entries) m_entries->release();
    m_entries = Array::create();
    // The list is read by later callbacks, long after this call returns, so the page needs its own
    // reference.
    m_entries->retain();
    for (TacticNodes& t : m_tactic) {
        // Each button stays disabled until fill has an entry for its tactic, so a tactic the
        // server does not list cannot be pressed.
        if (t.button) t.button->setEnabled(false);
        for (LabelTTF* l : t.positions) setLabel(l, "");
    }
    // The request waits a tenth of a second. The busy indicator started below covers that gap, and
    // initData takes it down before sending.
    scheduleOnce(ENG_SCHEDULE(TacticalUpgradeSystem::initData), 0.1f);
    m_ui.startBusy();
}

void TacticalUpgradeSystem::initData(float) {
    m_ui.stopBusy();
    TacticalUpgradeAction();
}

void TacticalUpgradeSystem::send(const GameRequest& request) { m_reply.send(request); }

void TacticalUpgradeSystem::TacticalUpgradeAction() { send(GameRequest("ml", "gti")); }

// Relies on m_selectedKey, which assaultMenuAction sets before it leads here.
void TacticalUpgradeSystem::UpgradeTacticsAction() {
    send(GameRequest("ml", "utt").beforeCommand("sk", m_selectedKey));
}

void TacticalUpgradeSystem::callSocketFinished(Array* lines) { m_reply.callSocketFinished(lines); }
void TacticalUpgradeSystem::callSocketNoReply() { m_reply.callSocketNoReply(); }

void TacticalUpgradeSystem::onList(Dictionary* p) {
    setLabel(m_silverLabel, leaf(p, "ug"));
    // Emptied first so that a reload replaces the list instead of adding to it. If "n" is missing
    // or no array, the list stays empty and the redraw changes no tactic.
    m_entries->removeAllObjects();
    if (auto* n = dynamic_cast<Array*>(p->objectForKey("n")))
        for (size_t i = 0; i < n->count(); ++i)
            if (auto* e = dynamic_cast<Dictionary*>(n->objectAtIndex(i))) m_entries->addObject(e);
    TacticalInitData();
}

void TacticalUpgradeSystem::onUpgraded(Dictionary* p) {
    // The notice goes by the key that was pressed, whereas the entry to update further down is
    // found by the "tk" in the reply.
    for (const TacticNames& t : kNames)
        if (m_selectedKey == t.key) showBox(5, t.upgraded);
    const std::string silver = leaf(p, "ug");
    setLabel(m_silverLabel, silver);
    // Must be set before the redraw below, because fill compares each price with this global to
    // decide on red.
    global_SilverCoins = silver;
    // The new level and state; the old silver per level stays.
    const std::string key = leaf(p, "tk");
    for (size_t i = 0; i < m_entries->count(); ++i) {
        auto* e = dynamic_cast<Dictionary*>(m_entries->objectAtIndex(i));
        if (!e || leaf(e, "tk") != key) continue;
        // Only level and state are overwritten, so the price follows from the kept "xs": at 300
        // per level, going from level 4 to 5 moves it from 1200 to 1500.
        e->setObject(String::create(leaf(p, "tl")), "tl");
        e->setObject(String::create(leaf(p, "td")), "td");
    }
    TacticalInitData();
}

void TacticalUpgradeSystem::loadRecord(const std::string& key) {
    // The columns in the table's order: the bonus is whichever of the two bonus columns comes
    // later, and the visit ends after the per-level column. No row keeps the last row's texts.
    DBLookupState::of<TacticalUpgradeSystem>().forEachRow(DBQuery("zq_tactics").where("key", key), [](const DBRow& r) {
        for (int i = 0; i < r.columnCount(); ++i) {
            // A column name may be null, and building a std::string from null is undefined, so it
            // becomes an empty string that matches no branch.
            const std::string column = r.name(i) ? r.name(i) : "";
            if (column == "t_intro") m_GetInfo = r.value(i);
            else if (column == "t_addattributevalue" || column == "t_add_zdl") m_GetDBString = r.value(i);
            else if (column == "t_addcoefficient") break;
        }
    });
}

void TacticalUpgradeSystem::TacticalInitData() {
    if (!m_entries) return;
    for (size_t i = 0; i < m_entries->count(); ++i) {
        auto* e = dynamic_cast<Dictionary*>(m_entries->objectAtIndex(i));
        if (!e) continue;
        const int n = lineup::attackTacticNumber(leaf(e, "tk"));
        // Zero marks a key that is not one of these tactics. The check is needed because fill uses
        // n - 1 as an index.
        if (n) fill(n, e);
    }
}

// Draws one entry on the nodes of tactic n, which must be 1 to kTactics. It runs again after every
// list or upgrade reply, so whatever it does not reset, such as a red colour, carries over from
// the previous run.
void TacticalUpgradeSystem::fill(int n, Dictionary* entry) {
    TacticNodes& t = m_tactic[n - 1];
    if (n > 1 && t.picture) t.picture->setVisible(true);
    // A missing or unreadable state counts as 0, the value upgradeMenuAction treats as free to
    // upgrade.
    const int td = eng::intLeaf(entry, "td", std::nullopt).value_or(0);
    if (t.button) t.button->setEnabled(true);
    setLabel(t.level, "Lv. " + leaf(entry, "tl"));
    if (td == 2 && t.level) t.level->setColor(kRed);
    loadRecord(leaf(entry, "tk"));
    // Held to the level table where it is read: the bonus and the price are a real level's.
    const int tl = std::clamp(eng::intLeaf(entry, "tl", std::nullopt).value_or(0), 0, kMaxLevel);
    const int v = lineup::toInt(m_GetDBString);
    for (Sprite* bar : t.bars)
        if (bar) bar->setScaleX(static_cast<float>(tl) / kMaxLevel);
    setLabel(t.description, m_GetInfo);
    for (LabelTTF* l : t.positions)
        if (l) l->setVisible(false);
    // All three rows show the same figure, two more than the level: level 3 reads "+5%".
    for (LabelTTF* l : t.current) setLabel(l, format("+%d%%", tl + 2));
    for (LabelTTF* l : t.bonus) setLabel(l, format("+%d%%", v));
    const long long xs = eng::intLeaf(entry, "xs", std::nullopt).value_or(0);
    // Multiplied as long long, so a large "xs" cannot overflow. Level 3 at 200 per level costs
    // 600; without "xs" the cost is 0.
    const long long cost = static_cast<long long>(tl) * xs;
    // Red when the club cannot pay what the label shows; it stays red.
    if (lineup::toInt(global_SilverCoins) < cost && t.cost) t.cost->setColor(kRed);
    setLabel(t.cost, std::to_string(cost));
    // Has to stay last: it overrides the label text and the enabled button set earlier in this
    // method.
    if (tl == kMaxLevel) {
        setLabel(t.level, "Lv.max");
        if (t.level) t.level->setColor(kRed);
        if (t.button) t.button->setEnabled(false);
    }
}

// Shared by the four button handlers; n picks a row of kNames unchecked, so it must be 1 to
// kTactics. The search stops at the first entry with that key, and without one the press only
// plays its sound.
void TacticalUpgradeSystem::assaultMenuAction(int n) {
    eng::log("战术升级按钮 %d", n);
    playClickSound();
    Dictionary* entry = nullptr;
    for (size_t i = 0; m_entries && i < m_entries->count() && !entry; ++i) {
        auto* e = dynamic_cast<Dictionary*>(m_entries->objectAtIndex(i));
        if (e && leaf(e, "tk") == kNames[n - 1].key) entry = e;
    }
    if (!entry) return;
    pages::raise(depth::tacticUpgrade());
    m_selectedKey = leaf(entry, "tk");
    upgradeMenuAction(entry);
}

void TacticalUpgradeSystem::upgradeMenuAction(Dictionary* entry) {
    const int td = eng::intLeaf(entry, "td", std::nullopt).value_or(0);
    eng::log("升级按钮 ");
    eng::log("td=%d", td);
    // Only state 0 sends the upgrade. Other states show their text from kRefusals, and one not
    // listed there does nothing visible.
    if (td == 0) {
        UpgradeTacticsAction();
        return;
    }
    auto refusal = texts::kRefusals.find(td);
    if (refusal != texts::kRefusals.end()) showBox(1, refusal->second);
}

void TacticalUpgradeSystem::showBox(int kind, const std::string& s) {
    MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
    if (!box) return;
    box->initWithMessageStringAndKindOfFlag(kind, s);
    addChild(box, kPageZ);
}

void TacticalUpgradeSystem::tacticalUpgradeClose(Ref*) {
    eng::log("战术升级关闭 ");
    playClickSound();
    close();
}

void TacticalUpgradeSystem::close() {
    // Leaving the screen can drop the last reference to this page, so the guard keeps it alive to
    // the end of the method.
    RefGuard self(this);
    // Mode and delegate are copied while the page is still in place, and the delegate is called
    // only after leaving, so the opener can act with this page already closed.
    const int mode = m_mode;
    TacticalUpgradeSystemDelegate* d = m_delegate;
    leaveScreen();
    if (mode == kModeCallsBack && d) d->afterTacticalUpgradeSystemFinish();
}

void TacticalUpgradeSystem::afterUpgradeTacticsLayerFinish(const std::string& key) {
    eng::log("升级回掉函数被执行 key=%s", key.c_str());
    // Asks for the whole list again, so levels, states and silver all come fresh from the server.
    TacticalUpgradeAction();
}

void TacticalUpgradeSystem::onExit() {
    // Opened from another page: that page's timer is not the main city's.
    if (pages::takeSubPageMark()) setPostsTimerRestart(false);
    ScreenLayer::onExit();
}

// A rectangle centred on the origin, sized by the sprite's texture area and ignoring its scale and
// position: 100 by 40 gives (-50, -20, 100, 40).
Rect TacticalUpgradeSystem::AtlasRect(Sprite* sprite) {
    const Size s = sprite->getTextureRect().size;
    return Rect(-s.width / 2, -s.height / 2, s.width, s.height);
}
