/*
 * Drives the strengthening of a single equipment piece, from the list entry that fills the page to
 * the reply that raises its level. initInfo must run before the buttons are of use, since it sets
 * the piece id, the level and both prices. Each strengthen button then checks the price against
 * the shared balance and sends one request, and onStrengthened writes the new balances back to the
 * globals and redraws. The page remembers that a step was tried, and on leaving it tells the
 * delegate to update the equipment page.
 */
#include "Equipment/StrenghenPage.h"
#include "ActionsEase.h"
#include "ActionsInterval.h"
#include "Equipment/EquipmentItems.h"
#include "Equipment/EquipmentTexts.h"
#include "Log.h"
#include "PageKit.h"
#include "Pages.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include <algorithm>

using namespace eng;
namespace texts = equipment::texts;

namespace {

// A balance as the player state holds it; no number is nothing to pay with.
int balance(const std::string& text) { return std::clamp(kit::number(text, 0), 0, equipment::kMaxFigure); }

}  // namespace

CStrenghenPage* CStrenghenPage::create() { return createNode<CStrenghenPage>(); }

CStrenghenPage* CStrenghenPage::ShowStrenghenPage() {
    return showScreen<CStrenghenPage, CStrenghenPageLoader>("strengthenPage", kLayoutFile);
}

CStrenghenPage::CStrenghenPage()
    : ScreenLayer(ScreenKind::Page), m_ui(this), m_reply(this, &m_ui, ReplyHandler::Form::OwnFlag) {
    // Opened over the bag or the roster page, which keep the timer's notice for themselves.
    setPostsTimerRestart(false);
    SpriteFrameCache::shared().addSpriteFramesWithFile(kSheet);
    addMember("changeEquipmentMenu", m_pChange);
    addMember("mygoldLabel", m_pGold);
    addMember("mysilverLabel", m_pSilver);
    addMember("successSprite", m_pSuccess);
    addMember("successBKSprite", m_pBanner);
    addMember("place1", m_pPlace1);
    addMember("place2", m_pPlace2);
    addMember("beginEquipName", m_pBeginName);
    addMember("afterEquipName", m_pAfterName);
    addMember("xinxiBKSprite", m_pInfoBackground);
    addMember("leftLabel1", m_pLeft1);
    addMember("rightLabel1", m_pRight1);
    static const char* const kBackgrounds[6] = {"bkSprite1", "bkSprite2", "bkSprite3", "bkSprite4", "bkSprite5", "bkSprite6"};
    static const char* const kNames[6] = {"midLeftLabel1", "midLeftLabel2", "midLeftLabel3",
                                          "midLeftLabel4", "midLeftLabel5", "midLeftLabel6"};
    static const char* const kValues[6] = {"midRightLabel1", "midRightLabel2", "midRightLabel3",
                                           "midRightLabel4", "midRightLabel5", "midRightLabel6"};
    // Each name table has six entries, so kBonusRows must not go above six without longer tables
    // and member arrays.
    for (int i = 0; i < equipment::kBonusRows; ++i) {
        addMember(kBackgrounds[i], m_rowBackgrounds[i]);
        addMember(kNames[i], m_rowNames[i]);
        addMember(kValues[i], m_rowValues[i]);
    }
    addMember("equipLevelLabel", m_pLevelLabel);
    addMember("zhandouliLabel", m_pPowerLabel);
    addMember("useSilverLabel", m_pSilverCostLabel);
    addMember("useGoldLabel", m_pGoldCostLabel);
    addMember("EquipSprite", m_pEquipSprite);
    addMenuSelector("back", ENG_MENU(CStrenghenPage::onBackCliked));
    addMenuSelector("chongzhiAction", ENG_MENU(CStrenghenPage::onChargeButtonCliked));
    addMenuSelector("PutongStrengthenAction", ENG_MENU(CStrenghenPage::onNormalStrenghenButtonCliked));
    addMenuSelector("LuckStrengthenAction", ENG_MENU(CStrenghenPage::onLucklyStrenghenButtonCliked));
    addMenuSelector("changeEquipmentAction", ENG_MENU(CStrenghenPage::onChangeEquipmentButtonCliked));
    addMenuSelector("BlackMarkEquipmentAction", ENG_MENU(CStrenghenPage::onBlackMarkEquipmentButtonCliked));
    // Success arrives as "stu" and goes to onStrengthened, while "stuf" carries a failure number
    // looked up in the table. The default failure text is empty, for numbers the table lacks.
    m_reply.notices(texts::strengthenNotices())
        .defaultFailureText(std::string())
        .failureTexts("stuf", texts::kStrengthenFailures)
        .noReplyText(texts::kStrengthenBusy)
        .expectDictionary("stu", [this](Dictionary* p, Dictionary*) { onStrengthened(p); });
}

CStrenghenPage::~CStrenghenPage() {
    // Pairs with the retain in initInfo; the entry is null if the page was never filled.
    if (m_entry) m_entry->release();
}

// The flag must fall here, because strengthen sends nothing while it is set: left up, it would
// block every later try on this page.
void CStrenghenPage::Ui::stopBusy() {
    m_page->m_busy = false;
    ScreenReplyUi::stopBusy();
}

// Everything that depends on a piece or a reply starts hidden. showBonusRows only turns rows on,
// so this is where they are turned off.
void CStrenghenPage::onLayoutLoaded() {
    for (int i = 0; i < equipment::kBonusRows; ++i) {
        kit::setShown(m_rowNames[i], false);
        kit::setShown(m_rowValues[i], false);
        kit::setShown(m_rowBackgrounds[i], false);
    }
    for (Node* n : std::initializer_list<Node*>{m_pLeft1, m_pRight1, m_pInfoBackground}) kit::setShown(n, false);
    kit::setLabel(m_pGold, global_GoldCoins);
    kit::setLabel(m_pSilver, global_SilverCoins);
}

void CStrenghenPage::initInfo(Dictionary* entry, bool fromBag) {
    // Retain comes before release so that passing the entry already held cannot free it in
    // between.
    if (entry) entry->retain();
    if (m_entry) m_entry->release();
    m_entry = entry;
    if (fromBag && m_pChange) m_pChange->setEnabled(false);
    m_itemKey = kit::leaf(entry, "ik");
    const std::string image = m_itemKey + ".png";
    // The layout's EquipSprite only marks the spot: the real picture is a new sprite placed at its
    // position and enlarged by half. A piece without a picture is logged and the rest of the page
    // still fills.
    if (equipment::hasPicture(m_itemKey, equipment::itemName(m_itemKey))) {
        Sprite* picture = Sprite::createWithSpriteFrameName(image);
        if (m_pEquipSprite) picture->setPosition(m_pEquipSprite->getPosition());
        picture->setScale(1.5f);
        addChild(picture);
    } else {
        log("strengthen: no picture %s", image.c_str());
    }
    m_pieceId = kit::leaf(entry, "id");
    kit::setLabel(m_pBeginName, equipment::itemName(m_itemKey));
    m_level = std::clamp(kit::number(entry, "qh", 0), 0, equipment::kMaxFigure);
    // Kept one ahead of the level shown: a piece at +4 has 5 here, and a success moves both up by
    // one.
    m_nextLevel = m_level + 1;
    kit::setLabel(m_pLevelLabel, kit::format("+%d", m_level));
    showCosts();
    // Also the baseline for the next success, which shows the gain against this figure.
    m_power = std::clamp(kit::number(entry, "zdl", 0), -equipment::kMaxFigure, equipment::kMaxFigure);
    kit::setLabel(m_pPowerLabel, kit::format("+%d", m_power));
    showBonusRows(texts::withText(texts::kBonusName, kit::leaf(entry, "adl")),
                  equipment::bonusPieces(kit::leaf(entry, "ssv")));
}

// The price is looked up by the level the piece has now, so with m_nextLevel at 5 both lookups use
// 4. The results are kept as well as shown, because strengthen checks the balance against them;
// call this again after m_nextLevel changes.
void CStrenghenPage::showCosts() {
    m_silverCost = equipment::strengthenCost(m_nextLevel - 1, global_zby);
    m_goldCost = equipment::strengthenCost(m_nextLevel - 1, global_zbj);
    kit::setLabel(m_pSilverCostLabel, kit::format(texts::kSilverCost, m_silverCost));
    kit::setLabel(m_pGoldCostLabel, kit::format(texts::kGoldCost, m_goldCost));
}

// Six rows at most: pieces past the sixth are not shown.
void CStrenghenPage::showBonusRows(const std::string& bonusName, const std::vector<std::string>& pieces) {
    if (pieces.size() > static_cast<size_t>(equipment::kBonusRows))
        log("strengthen: %zu bonus pieces, the first %d shown", pieces.size(), equipment::kBonusRows);
    // Three pieces fill three rows, eight fill six.
    const int rows = std::min<int>(static_cast<int>(pieces.size()), equipment::kBonusRows);
    for (int i = 0; i < rows; ++i) {
        kit::setLabel(m_rowNames[i], bonusName);
        kit::setLabel(m_rowValues[i], texts::withText(texts::kBonusValue, pieces[i]));
        kit::setShown(m_rowNames[i], true);
        kit::setShown(m_rowValues[i], true);
        kit::setShown(m_rowBackgrounds[i], true);
    }
}

void CStrenghenPage::onNormalStrenghenButtonCliked(Ref*) { strengthen(false); }
void CStrenghenPage::onLucklyStrenghenButtonCliked(Ref*) { strengthen(true); }

// Clears the last result, checks the balance, then sends. The check uses the price and balance
// known to the page, so a shortage is told without asking the server.
void CStrenghenPage::strengthen(bool lucky) {
    playClickSound();
    // A drop still running is stopped before the banner goes back to its start, otherwise the
    // action would keep moving it away from there.
    if (m_pBanner && m_pPlace1) {
        m_pBanner->stopAllActions();
        m_pBanner->setPosition(m_pPlace1->getPosition());
    }
    for (Node* n : std::initializer_list<Node*>{m_pLeft1, m_pRight1, m_pInfoBackground}) kit::setShown(n, false);
    const int have = balance(lucky ? global_GoldCoins : global_SilverCoins);
    if (!equipment::balancePays(have, lucky ? m_goldCost : m_silverCost)) {
        m_ui.showMessage(lucky ? texts::kNoGold : texts::kNoSilver);
        return;
    }
    // Set before the reply is known, so a player who leaves while the request is out still gets
    // the equipment page updated. A failed try updates it too.
    m_changed = true;
    // The request's "ct": "2" pays with gold, "1" with silver.
    m_type = lucky ? "2" : "1";
    // One request at a time: a second tap before the reply resets the banner and the result line
    // but sends nothing.
    if (m_busy) return;
    m_busy = true;
    m_reply.send(GameRequest("ml", "stu").userKeyHere().add("id", m_pieceId).add("ct", m_type));
}

void CStrenghenPage::onStrengthened(Dictionary* p) {
    // The new level is counted here, not read from the reply: with 4 and 5 held, the page moves to
    // 5 and 6. The cap keeps the addition from growing without end.
    m_level = m_nextLevel;
    m_nextLevel = std::min(m_nextLevel + 1, equipment::kMaxFigure);
    // The balances as the server gives them; a figure that is no number keeps the old one.
    const std::string gold = kit::leaf(p, "dq"), silver = kit::leaf(p, "g");
    if (kit::wholePart(gold)) global_GoldCoins = gold;
    if (kit::wholePart(silver)) global_SilverCoins = silver;
    kit::setLabel(m_pGold, global_GoldCoins);
    kit::setLabel(m_pSilver, global_SilverCoins);
    const std::string adl = kit::leaf(p, "adl");
    // Without "adl" the bonus rows stay as they were and the result line stays hidden, as
    // strengthen left it. With it, the line shows the last piece of "ssv", even when that piece is
    // past the sixth row.
    if (!adl.empty()) {
        const std::string bonusName = texts::withText(texts::kBonusName, adl);
        const std::vector<std::string> pieces = equipment::bonusPieces(kit::leaf(p, "ssv"));
        kit::setLabel(m_pLeft1, bonusName);
        showBonusRows(bonusName, pieces);
        // No pieces: the bonus line shows no percentage.
        kit::setLabel(m_pRight1, pieces.empty() ? std::string() : texts::withText(texts::kBonusValue, pieces.back()));
        for (Node* n : std::initializer_list<Node*>{m_pLeft1, m_pRight1, m_pInfoBackground}) kit::setShown(n, true);
    }
    // Has to follow the level change above, or the old step's prices would be shown and checked.
    showCosts();
    kit::setLabel(m_pLevelLabel, kit::format("+%d", m_level));
    // A reply with no usable "zdl" falls back to the old power, which makes the gain 0. Going from
    // 120 to 135 shows +135 and a gain of +15, so m_power may be replaced only after the
    // difference is taken.
    const int power = std::clamp(kit::number(p, "zdl", m_power), -equipment::kMaxFigure, equipment::kMaxFigure);
    kit::setLabel(m_pPowerLabel, kit::format("+%d", power));
    kit::setLabel(m_pAfterName, kit::format(texts::kPowerWon, power - m_power));
    m_power = power;
    if (m_pBanner && m_pPlace2)
        m_pBanner->runAction(EaseBounceOut::create(MoveTo::create(kBannerSeconds, m_pPlace2->getPosition())));
}

void CStrenghenPage::onChangeEquipmentButtonCliked(Ref*) {
    playClickSound();
    // Keeps the page alive to the end of the method, since the delegate calls and close may drop
    // other references to it. The change request goes out first, then the update, then the page
    // closes.
    RefGuard self(this);
    if (m_pDelegate) m_pDelegate->callChangeEquipment(equipment::slotIndex(m_itemKey));
    if (m_changed && m_pDelegate) m_pDelegate->callUpdateEquipmentPage();
    close();
}

void CStrenghenPage::onBackCliked(Ref*) {
    playClickSound();
    // The same hold as for the change button; closeScreen comes through here too, so that way out
    // also reports a change.
    RefGuard self(this);
    if (m_changed && m_pDelegate) m_pDelegate->callUpdateEquipmentPage();
    close();
}

// Opens a page from the page table by name with this page as its parent, so the strengthening page
// stays underneath.
void CStrenghenPage::openOver(const char* pageName) {
    pages::Opener by;
    by.parent = this;
    pages::open(pageName, by);
}

void CStrenghenPage::onBlackMarkEquipmentButtonCliked(Ref*) {
    playClickSound();
    openOver("DarkMarket");
}

void CStrenghenPage::onChargeButtonCliked(Ref*) {
    playClickSound();
    openOver("RechargeSystem360");
}
