/*
 * Shows one tactic's current level beside the next and takes an upgrade through a confirmation to
 * the server. All data enters by UpgradeTacticalInit: an entry given from outside and the server's
 * "utt" reply pass through the same fill, which joins the entry with the tactic's row from
 * zq_tactics. The layout has to be loaded first, since that creates the row dictionary. The
 * buttons then work from the kept entry and key, and the delegate gets the key before the dialog
 * goes.
 */
#include "TacticalUpgradeSystem/UpgradeTacticsLayer.h"
#include "TacticalUpgradeSystem/TacticalUpgradeSystem.h"
#include "ActionsInterval.h"
#include "DBLookup.h"
#include "Log.h"
#include "PageKit.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include "SetLineupSystem/LineupModel.h"
#include "TacticalUpgradeSystem/TacticalUpgradeTexts.h"
#include "TextUtils.h"
#include <algorithm>

using namespace eng;
using kit::format;
using kit::leaf;
using kit::setLabel;
namespace texts = tactics::texts;

namespace {

struct KeyLook {
    const char* key;
    const char* frame;
    const char* caption;
};
const KeyLook kLooks[] = {
    {"JGZS01", "tactics_assault_1.png", "进攻属性增强 "}, {"JGZS02", "tactics_assault_2.png", "进攻属性增强 "},
    {"JGZS03", "tactics_assault_3.png", "进攻属性增强 "}, {"JGZS04", "tactics_assault_4.png", "进攻属性增强 "},
    {"FSZS01", "tactics_defend_1.png", "防守属性增强 "},  {"FSZS02", "tactics_defend_2.png", "防守属性增强 "},
    {"FSZS03", "tactics_defend_3.png", "防守属性增强 "},  {"FSZS04", "tactics_defend_4.png", "防守属性增强 "},
};

void showFrame(Sprite* sprite, const char* frame) {
    if (!sprite) return;
    if (SpriteFrame* f = SpriteFrameCache::shared().spriteFrameByName(frame)) sprite->setDisplayFrame(f);
}

// One blink a second without end; stop the label's actions before calling this again, or they pile
// up.
void blink(LabelTTF* label) {
    if (label) label->runAction(RepeatForever::create(Blink::create(UpgradeTacticsLayer::kBlinkSeconds, 1)));
}

}  // namespace

// Borrowed, not retained: it points at the row dictionary of the dialog laid out last, which owns
// it.
Dictionary* UpgradeTacticsLayer::m_GetDBDictionary = nullptr;

UpgradeTacticsLayer* UpgradeTacticsLayer::create() { return createNode<UpgradeTacticsLayer>(); }

UpgradeTacticsLayer* UpgradeTacticsLayer::ShowUpgradeTacticsLayer() {
    return showScreen<UpgradeTacticsLayer, UpgradeTacticsLayerLoader>("UpgradeTacticsLayer", kLayoutFile);
}

// A dialog that closes on the back key and tells nobody's timer when it leaves.
UpgradeTacticsLayer::UpgradeTacticsLayer()
    : ScreenLayer(ScreenKind::Dialog), m_ui(this, kBoxZ), m_reply(this, &m_ui, ReplyHandler::Form::SharedFlag) {
    setHandlesBackKey(true);
    addMember("leftMiddleName", m_leftMiddleName);
    addMember("rightMiddleName", m_rightMiddleName);
    addMember("blackBackGoundSprite", m_blackBackGround);
    addMember("leftTacticsSprite", m_leftTactics);
    addMember("rightTacticsSprite", m_rightTactics);
    addMember("leftDownSprite", m_downSprites[0]);
    addMember("rightDownSprite1", m_downSprites[1]);
    addMember("rightDownSprite2", m_downSprites[2]);
    addMember("rightDownSprite3", m_downSprites[3]);
    addMember("upgradeMenu", m_upgradeMenu);
    addMember("leftNameLabel", m_leftName);
    addMember("rightNameLabel", m_rightName);
    addMember("leftLevelLabel", m_leftLevel);
    addMember("rightLevelLabel", m_rightLevel);
    addMember("leftPositionUpLabel", m_rows[0].leftPosition);
    addMember("leftPositionMiddleLabel", m_rows[1].leftPosition);
    addMember("leftPositionDownLabel", m_rows[2].leftPosition);
    addMember("upDataLabelLeft", m_rows[0].leftBonus);
    addMember("middleDataLabelLeft", m_rows[1].leftBonus);
    addMember("downDataLabelLeft", m_rows[2].leftBonus);
    addMember("rightPositionUpLabel", m_rows[0].rightPosition);
    addMember("rightPositionMiddleLabel", m_rows[1].rightPosition);
    addMember("rightPositionDownLabel", m_rows[2].rightPosition);
    addMember("upDataLabelRight", m_rows[0].rightBonus);
    addMember("middleDataLabelRight", m_rows[1].rightBonus);
    addMember("downDataLabelRight", m_rows[2].rightBonus);
    addMember("upDataADDLabelRight", m_rows[0].added);
    addMember("middleDataADDLabelRight", m_rows[1].added);
    addMember("downDataADDLabelRight", m_rows[2].added);
    addMember("leftPropertyLabel1", m_leftProperty);
    addMember("leftPropertyDataLabel1", m_leftPropertyData);
    addMember("rightPropertyLabel1", m_rightProperty);
    addMember("rightPropertyDataLabel1", m_rightPropertyData);
    addMember("rightPropertyDataADDLabel1", m_rightPropertyDataAdd);
    addMember("spendSilverLabel", m_spendSilver);
    addMenuSelector("upgradeMenuAction", ENG_MENU(UpgradeTacticsLayer::upgradeMenuAction));
    addMenuSelector("upgradeReturnAction", ENG_MENU(UpgradeTacticsLayer::upgradeReturnAction));

    // A "utt" reply carries a tactic entry and refills the dialog, so level, price and "td" are
    // renewed together; failures under "uttf" are looked up in the dialog's own table.
    m_reply.notices(texts::dialogNotices())
        .noReplyText(texts::kBusy)
        .defaultFailureText(std::string())
        .failureTexts("uttf", texts::kDialogUpgradeFailures)
        .expectDictionary("utt", [this](Dictionary* p, Dictionary*) { UpgradeTacticalInit(p); });
}

UpgradeTacticsLayer::~UpgradeTacticsLayer() {
    // Cleared only while it is this dialog's row, so destroying an older dialog does not take away
    // the row of a newer one.
    if (m_GetDBDictionary == m_row) m_GetDBDictionary = nullptr;
    if (m_row) m_row->release();
    if (m_entry) m_entry->release();
}

// Creates the row dictionary that loadRecord fills; until then UpgradeTacticalInit returns at
// once. The retain holds the dictionary past the current frame, and the destructor gives it back.
void UpgradeTacticsLayer::onLayoutLoaded() {
    if (m_blackBackGround) m_blackBackGround->setOpacity(240);
    if (m_row) m_row->release();
    m_row = Dictionary::create();
    m_row->retain();
    m_GetDBDictionary = m_row;
}

std::string UpgradeTacticsLayer::column(const char* name) const { return leaf(m_row, name); }

void UpgradeTacticsLayer::loadRecord(const std::string& key) {
    DBQuery query = DBQuery("zq_tactics")
                        .columns({"t_tacticsname", "t_addlocation", "t_addattributevalue", "t_add_zdl",
                                  "reverse_tactics_name"})
                        .where("key", key);
    eng::log("sqlString=%s", query.sql().c_str());
    // A key without a row keeps the row read before.
    DBLookupState::of<UpgradeTacticsLayer>().forEachRow(query, [this](const DBRow& r) {
        // Cleared inside the callback, so only once a row has been found; if the query gave
        // several, the last would remain.
        m_row->removeAllObjects();
        for (int i = 0; i < r.columnCount(); ++i) {
            const std::string name = r.name(i) ? r.name(i) : "";
            eng::log("name==%s", name.c_str());
            m_row->setObject(String::create(r.value(i)), name);
        }
    });
}

void UpgradeTacticsLayer::UpgradeTacticalInit(Dictionary* entry) {
    if (!entry || !m_row) return;
    // The copy is made and retained before the old entry is released, so a caller may pass the
    // very entry this dialog already holds.
    Dictionary* copy = Dictionary::create();
    for (const std::string& k : entry->keys()) copy->setObject(entry->objectForKey(k), k);
    copy->retain();
    if (m_entry) m_entry->release();
    m_entry = copy;
    m_tacticKey = leaf(m_entry, "tk");

    // A key outside the table keeps the pictures and captions already shown.
    for (const KeyLook& look : kLooks) {
        if (m_tacticKey != look.key) continue;
        showFrame(m_leftTactics, look.frame);
        showFrame(m_rightTactics, look.frame);
        setLabel(m_leftMiddleName, look.caption);
        setLabel(m_rightMiddleName, look.caption);
    }
    loadRecord(m_tacticKey);
    setLabel(m_leftName, column("t_tacticsname"));
    setLabel(m_rightName, column("t_tacticsname"));
    // Held to the level table where it is read: the next level, the price and the bonus are
    // a real level's.
    const int tl = std::clamp(eng::intLeaf(m_entry, "tl", std::nullopt).value_or(0), 0, TacticalUpgradeSystem::kMaxLevel);
    setLabel(m_leftLevel, format("Lv. %d", tl));
    setLabel(m_rightLevel, format("Lv. %d", tl + 1));
    // "xs" times the level plus 2: 100 at level 5 gives 700. It is widened before multiplying, as
    // 30000000 at level 99 gives 3030000000, more than a 32-bit int holds.
    const long long cost = static_cast<long long>(eng::intLeaf(m_entry, "xs", std::nullopt).value_or(0)) * (tl + 2);
    // Red when the club cannot pay what the label shows; it stays red.
    if (lineup::toInt(global_SilverCoins) < cost && m_spendSilver) m_spendSilver->setColor(Color3B(255, 0, 0));
    setLabel(m_spendSilver, std::to_string(cost));

    const std::string location = column("t_addlocation");
    eng::log("locationString=%s", location.c_str());
    std::vector<std::string> positions;
    // This overload adds nothing for a trailing '-', so "A-B-" gives two positions; an empty text
    // gives none.
    myCutString(location, '-', positions);
    const int a = lineup::toInt(column("t_addattributevalue"));
    const int z = lineup::toInt(column("t_add_zdl"));
    // Grows by a for each level above the first: with a = 3, level 1 gives 0 and level 5 gives 12.
    // Both sides show this figure, and the blinking label beside the right one shows t_add_zdl.
    const int v = (tl - 1) * a;
    // Any count other than two or three leaves the rows as they are. With two, the third pass
    // meets i == positions.size(), blanks the last row's labels and hides all four lower sprites.
    if (positions.size() == 2 || positions.size() == 3) {
        for (size_t i = 0; i < 3; ++i) {
            Row& row = m_rows[i];
            if (i == positions.size()) {
                for (LabelTTF* l : {row.leftPosition, row.leftBonus, row.rightPosition, row.rightBonus, row.added})
                    setLabel(l, "");
                for (Sprite* s : m_downSprites)
                    if (s) s->setVisible(false);
                continue;
            }
            setLabel(row.leftBonus, format("+%d%%", v));
            setLabel(row.rightBonus, format("+%d%%", v));
            setLabel(row.added, format("+%d%%", z));
            setLabel(row.leftPosition, positions[i]);
            setLabel(row.rightPosition, positions[i]);
            // On a refill the blink of the previous fill is still running; stopping it keeps a
            // single one on the label.
            if (row.added) row.added->stopAllActions();
            blink(row.added);
        }
    }
    const std::string counter = column("reverse_tactics_name") + ":全属性 ";
    setLabel(m_leftProperty, counter);
    setLabel(m_rightProperty, counter);
}

// A missing "td" counts as 0 and leads to the confirmation. Codes 1 to 3 show their refusal in a
// box that is not given this dialog as its delegate, and other codes do nothing.
void UpgradeTacticsLayer::upgradeMenuAction(Ref*) {
    const int td = eng::intLeaf(m_entry, "td", std::nullopt).value_or(0);
    eng::log("升级按钮 ");
    eng::log("m_DBChar==%s", m_tacticKey.c_str());
    eng::log("td=%d", td);
    if (td == 0) {
        showBox(2, texts::kConfirm, true);
        return;
    }
    auto refusal = texts::kRefusals.find(td);
    if (refusal != texts::kRefusals.end()) showBox(1, refusal->second, false);
}

// Called by the confirmation box through its delegate. The key goes out as "sk", and the reply
// returns through callSocketFinished to the "utt" handler set in the constructor.
void UpgradeTacticsLayer::afterFinishMessageBox() {
    m_reply.send(GameRequest("ml", "utt").beforeCommand("sk", m_tacticKey));
}

void UpgradeTacticsLayer::callSocketFinished(Array* lines) { m_reply.callSocketFinished(lines); }
void UpgradeTacticsLayer::callSocketNoReply() { m_reply.callSocketNoReply(); }

void UpgradeTacticsLayer::showBox(int kind, const std::string& s, bool withDelegate) {
    MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
    if (!box) return;
    box->initWithMessageStringAndKindOfFlag(kind, s);
    if (withDelegate) box->m_pDelegate = this;
    addChild(box, kBoxZ);
}

void UpgradeTacticsLayer::upgradeReturnAction(Ref*) {
    eng::log("关闭 ");
    // The delegate may drop the dialog while it handles the call; the guard keeps this object, and
    // the key passed by reference, alive until close() has run.
    RefGuard self(this);
    if (m_delegate) m_delegate->afterUpgradeTacticsLayerFinish(m_tacticKey);
    close();
}

void UpgradeTacticsLayer::close() { removeScreen(); }
