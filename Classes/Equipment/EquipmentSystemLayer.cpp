/*
 * Runs the equipment bag from opening to sale. Opening stores the mode, slot and player key, and a
 * short timer then sends the first list request. Its reply fills m_list, from which drawList
 * builds cards for the current tab. Cards report back through delegate calls that open the
 * strengthening page or sell dialog, and a finished sale or an update from the strengthening page
 * requests the list again. The bag handles touches itself and forwards taps to the cards. One
 * reply handler serves both request kinds, with a busy flag for each to stop repeats.
 */
#include "Equipment/EquipmentSystemLayer.h"
#include "Equipment/EquipmentCard.h"
#include "Equipment/EquipmentItems.h"
#include "Equipment/EquipmentSellConfigLayer.h"
#include "Equipment/EquipmentTexts.h"
#include "Equipment/StrenghenPage.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "PageKit.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include <algorithm>
#include <cmath>

using namespace eng;
namespace texts = equipment::texts;

namespace {

// A point in `node`'s anchor-relative space lies in the rectangle `from` to `size`.
bool inside(const Node* node, const Point& world, const Point& from, const Size& size) {
    if (!node) return false;
    // The converted point has its origin at the node's anchor, so `from` is given relative to that
    // anchor.
    const Point p = node->convertToNodeSpaceAR(world);
    return Rect(from.x, from.y, size.width, size.height).containsPoint(p);
}

// A sprite is hit in the rectangle of its size centred on its anchor.
bool hits(const Sprite* sprite, const Point& world) {
    if (!sprite) return false;
    const Size s = sprite->getContentSize();
    // For an 80 by 40 sprite the rectangle runs from -40 to 40 in x and from -20 to 20 in y.
    return inside(sprite, world, Point(-s.width / 2, -s.height / 2), s);
}

}  // namespace

// ---- the interface ----

ScreenLayer* equipment::showBag(const BagOpening& how) {
    CEquipmentSystemLayer* bag = CEquipmentSystemLayer::ShowEquipmentSystemLayer();
    if (!bag) return nullptr;
    // The layout is already loaded here, but the list is requested by a later timer, so mode and
    // slot are in place before the first cards are drawn.
    bag->initInfo(how.mode, how.slot, how.playerKey);
    bag->m_pDelegate = how.delegate;
    if (how.notifyOnClose) bag->setCallDelegete();
    return bag;
}

ScreenLayer* equipment::showGeneralBag() { return showBag(BagOpening{}); }

ScreenLayer* equipment::showStrengthen(Dictionary* entry, bool fromBag, CStrenghenPageDelegate* delegate) {
    CStrenghenPage* page = CStrenghenPage::ShowStrenghenPage();
    if (!page) return nullptr;
    page->initInfo(entry, fromBag);
    page->m_pDelegate = delegate;
    return page;
}

ScreenLayer* equipment::showStrengthenPage() { return CStrenghenPage::ShowStrenghenPage(); }

// ---- the page ----

CEquipmentSystemLayer* CEquipmentSystemLayer::create() { return createNode<CEquipmentSystemLayer>(); }

CEquipmentSystemLayer* CEquipmentSystemLayer::ShowEquipmentSystemLayer() {
    return showScreen<CEquipmentSystemLayer, CEquipmentSystemLayerLoader>("EquipmentSystemLayer", kLayoutFile);
}

CEquipmentSystemLayer::CEquipmentSystemLayer()
    : ScreenLayer(ScreenKind::Page), m_ui(this), m_reply(this, &m_ui, ReplyHandler::Form::OwnFlag) {
    // The sheet is loaded in the constructor, before the layout that is read afterwards.
    SpriteFrameCache::shared().addSpriteFramesWithFile(kSheet);
    setOwnSpriteSheets({kSheet});
    setLayerDepthFlag(&global_bIsFirstLayerOpen);
    m_list = Array::create();
    // Array::create returns an autoreleased object; this reference keeps it for the page's
    // lifetime and is dropped in the destructor.
    m_list->retain();
    addMember("haveno", m_pHaveNo);
    addMember("allEquipButton", m_pAllButton);
    addMember("allEquipWhite", m_pAllWhite);
    static const char* const kButtons[5] = {"button1", "button2", "button3", "button4", "button5"};
    static const char* const kWhites[5] = {"white1", "white2", "white3", "white4", "white5"};
    static const char* const kIconsWhite[5] = {"headwhite", "chotheswhite", "wrestwhite", "kneewhite", "shoeswhite"};
    static const char* const kIconsBlack[5] = {"headblack", "chothesblack", "wrestblack", "kneeblack", "shoesblack"};
    for (int i = 0; i < 5; ++i) {
        addMember(kButtons[i], m_tabButtons[i]);
        addMember(kWhites[i], m_tabWhites[i]);
        addMember(kIconsWhite[i], m_iconsWhite[i]);
        addMember(kIconsBlack[i], m_iconsBlack[i]);
    }
    addMember("testChildSprite", m_pUnit);
    addMember("scrollviewNull", m_pListArea);
    addMember("cover", m_pCover);
    addMember("leftArrow", m_pLeftArrow);
    addMember("rightArrow", m_pRightArrow);
    addMenuSelector("allEquipButton", ENG_MENU(CEquipmentSystemLayer::onAllEquipButtonCliked));
    addMenuSelector("button1", ENG_MENU(CEquipmentSystemLayer::onButton1Cliked));
    addMenuSelector("button2", ENG_MENU(CEquipmentSystemLayer::onButton2Cliked));
    addMenuSelector("button3", ENG_MENU(CEquipmentSystemLayer::onButton3Cliked));
    addMenuSelector("button4", ENG_MENU(CEquipmentSystemLayer::onButton4Cliked));
    addMenuSelector("button5", ENG_MENU(CEquipmentSystemLayer::onButton5Cliked));
    addMenuSelector("back", ENG_MENU(CEquipmentSystemLayer::onBackCliked));
    // "uit" answers the list request and "seui" the sale; "uitf" and "seuif" select the failure
    // texts for each.
    m_reply.interval(kReplySeconds)
        .notices(texts::bagNotices())
        .defaultFailureText(std::string())
        .failureTexts("uitf", texts::kListFailures)
        .failureTexts("seuif", texts::kSaleFailures)
        .noReplyText(texts::kBagBusy)
        .expect("uit", [this](Ref*, Dictionary* element) { onList(element); })
        .expectDictionary("seui", [this](Dictionary* p, Dictionary*) { onSold(p); });
}

CEquipmentSystemLayer::~CEquipmentSystemLayer() {
    m_list->release();
    // Both stay null if the layout was never loaded, since onLayoutLoaded creates them.
    if (m_container) m_container->release();
    if (m_scrollView) m_scrollView->release();
}

void CEquipmentSystemLayer::Ui::stopBusy() {
    // Both flags are cleared together whichever exchange ended. Were one left set, sendList or
    // callSellOK would go on returning early.
    m_page->m_listBusy = m_page->m_saleBusy = false;
    ScreenReplyUi::stopBusy();
}

void CEquipmentSystemLayer::initInfo(int mode, int tabIndex, const std::string& playerKey) {
    m_mode = mode;
    // A slot outside 0-4 becomes -1, the all tab, so m_tabIndex can index the five-element tab
    // arrays whenever it is not negative.
    m_tabIndex = tabIndex >= 0 && tabIndex < equipment::kSlots ? tabIndex : -1;
    if (mode == 1) {
        m_playerKey = playerKey.substr(0, kMaxPlayerKey);
        if (playerKey.size() > kMaxPlayerKey) log("equipment: a player key of %zu characters cut", playerKey.size());
    }
}

void CEquipmentSystemLayer::onLayoutLoaded() {
    if (m_pCover && m_pCover->getParent()) m_pCover->getParent()->reorderChild(m_pCover, 2);
    for (Node* n : std::initializer_list<Node*>{m_pHaveNo, m_pLeftArrow, m_pRightArrow, m_pUnit}) kit::setShown(n, false);
    const Size view = m_pListArea ? m_pListArea->getContentSize() : Size();
    m_container = Layer::create();
    // The page holds its own references to the container and scroll view, because drawList uses
    // them on every redraw.
    m_container->retain();
    m_scrollView = kit::scrollList(view, m_container);
    m_scrollView->retain();
    if (m_pListArea) m_scrollView->setPosition(m_pListArea->getPosition());
    addChild(m_scrollView);
    resetTabs();
    if (m_pAllButton) m_pAllButton->setEnabled(false);
    m_ui.startBusy();
    scheduleOnce("loadList", [this](float) {
        // This must come before sendList: stopBusy clears m_listBusy, which would otherwise drop
        // while the new request is still out.
        m_ui.stopBusy();
        sendList(kReplySeconds);
    }, kFirstLoadSeconds);
}

void CEquipmentSystemLayer::sendList(float interval) {
    // One list request at a time; a further call is dropped, not queued, until stopBusy clears the
    // flag.
    if (m_listBusy) return;
    m_listBusy = true;
    m_reply.interval(interval);
    m_reply.send(GameRequest("ml", "uit")
                     .userKeyHere()
                     .add("ouk", &global_UserKey)
                     .add("id", "0")
                     .add("pk", "")
                     .add("ik", ""));
}

// ---- tabs and the list ----

void CEquipmentSystemLayer::resetTabs() {
    // Puts all six tabs into the unselected look; drawList and showTab then mark the current one.
    for (int i = 0; i < 5; ++i) {
        kit::setShown(m_tabWhites[i], false);
        if (m_tabButtons[i]) m_tabButtons[i]->setEnabled(true);
        kit::setShown(m_iconsWhite[i], true);
        kit::setShown(m_iconsBlack[i], false);
    }
    if (m_pAllButton) m_pAllButton->setEnabled(true);
    kit::setShown(m_pAllWhite, false);
}

void CEquipmentSystemLayer::onAllEquipButtonCliked(Ref*) {
    // In the slot picker the tab is fixed, so taps on the tabs do nothing.
    if (m_mode != 3) return;
    m_tabIndex = -1;
    showTab(true);
}

void CEquipmentSystemLayer::onSlotTab(int index) {
    if (m_mode != 3) return;
    m_tabIndex = index;
    showTab(true);
}

void CEquipmentSystemLayer::showTab(bool withSound) {
    if (withSound) playClickSound();
    // The key is the body type text to match, one above the index: index 2 gives "3".
    m_tabKey = m_tabIndex < 0 ? std::string("all") : std::to_string(m_tabIndex + 1);
    // drawList resets every tab, so the icons and the all tab must be marked after it or the marks
    // would be lost.
    drawList();
    if (m_tabIndex >= 0) {
        kit::setShown(m_iconsBlack[m_tabIndex], true);
        kit::setShown(m_iconsWhite[m_tabIndex], false);
    } else {
        if (m_pAllButton) m_pAllButton->setEnabled(false);
        kit::setShown(m_pAllWhite, true);
    }
}

void CEquipmentSystemLayer::drawList() {
    resetTabs();
    kit::setShown(m_pHaveNo, false);
    if (m_tabIndex >= 0) {
        if (m_tabButtons[m_tabIndex]) m_tabButtons[m_tabIndex]->setEnabled(false);
        kit::setShown(m_tabWhites[m_tabIndex], true);
    }
    std::vector<Dictionary*> matching;
    for (Ref* r : *m_list) {
        auto* e = dynamic_cast<Dictionary*>(r);
        if (!e) continue;
        // A key with no row has no slot: it is listed under the all tab only.
        if (m_tabKey == "all" || equipment::itemBodyType(kit::leaf(e, "ik")) == m_tabKey) matching.push_back(e);
    }
    const Size unit = m_pUnit ? m_pUnit->getContentSize() : Size();
    const Size view = m_pListArea ? m_pListArea->getContentSize() : Size();
    // Two cards to a row, rounded up: 5 matches need 3 rows.
    const int rows = equipment::rowsFor(static_cast<int>(matching.size()));
    const float height = equipment::containerHeight(rows, unit.height);
    m_container->setContentSize(Size(view.width, height));
    // Aligns the container's top with the top of the view. With a view 300 high, a 315 list sits
    // at y -15 and a 105 list at y 195.
    m_container->setPosition(Point(0, view.height - height));
    m_scrollView->setContentSize(m_container->getContentSize());
    // The container owns the cards and m_cards only points at them, so the two are emptied
    // together and no pointer to a removed card remains.
    m_container->removeAllChildrenWithCleanup(true);
    m_cards.clear();
    for (size_t k = 0; k < matching.size(); ++k) {
        CEquipmentSystemSubLayer* card = CEquipmentSystemSubLayer::ShowPlayerPage();
        if (!card) break;
        // A card gets the player key only in the slot picker with a valid slot; otherwise the key
        // is empty.
        card->initInfo(matching[k], m_mode, m_mode == 1 && m_tabIndex >= 0 ? m_playerKey : std::string());
        card->m_pDelegate = this;
        card->setPosition(equipment::cardPosition(static_cast<int>(k), unit.width, unit.height, height));
        m_container->addChild(card);
        m_cards.push_back(card);
    }
    if (m_cards.empty()) {
        // Tells an empty bag from one that has pieces but shows none under this tab.
        kit::setLabel(m_pHaveNo, m_list->count() == 0 ? texts::kNoEquipment : texts::kNoneForSlot);
        kit::setShown(m_pHaveNo, true);
    }
}

// ---- replies ----

void CEquipmentSystemLayer::onList(Dictionary* element) {
    // The old entries go even if the reply has no "n" array, which leaves an empty list and the
    // no-equipment text.
    m_list->removeAllObjects();
    if (auto* n = element ? dynamic_cast<Array*>(element->objectForKey("n")) : nullptr) {
        for (Ref* r : *n) {
            if (m_list->count() == kMaxEntries) {
                log("equipment: entries past the first %u left out", kMaxEntries);
                break;
            }
            if (dynamic_cast<Dictionary*>(r)) m_list->addObject(r);
        }
    }
    // Redraws under the tab already selected, without a click sound because the player pressed
    // nothing.
    showTab(false);
}

void CEquipmentSystemLayer::onSold(Dictionary* p) {
    const std::string silver = kit::leaf(p, "ug");
    // The balance is replaced only if the reply's text reads as a number, so a missing or
    // malformed value keeps the old one.
    if (kit::wholePart(silver)) global_SilverCoins = silver;
    // The list again, its reply handled in this same pass.
    sendList(kReplySeconds);
    m_ui.showMessage(texts::kSold);
    if (m_reply.replyPending()) m_reply.resolve();
}

// ---- the cards and the pages over the bag ----

void CEquipmentSystemLayer::callStrenghtenPage(Dictionary* entry) {
    // `true` marks the page as opened from the bag. With the bag as its delegate, it can ask for a
    // new list through callUpdateEquipmentPage.
    ScreenLayer* page = equipment::showStrengthen(entry, true, this);
    if (page) addChild(page, kStrengthenZ);
}

void CEquipmentSystemLayer::callMessageBox(const std::string& text) { m_ui.showMessage(text); }

void CEquipmentSystemLayer::callPutOnFinished(const std::string& pieceId, const std::string& playerKey) {
    // A player wears one piece per slot. If card A was worn by this player and B has just been put
    // on, A's card returns to the not-worn state; B is skipped by its id.
    for (CEquipmentSystemSubLayer* card : m_cards)
        if (card->getZbID() != pieceId && card->getZbWearPlayerKey() == playerKey) card->setNotPutOnMode();
}

void CEquipmentSystemLayer::callEquipmentSellConfigPage(Dictionary* saleInfo) {
    CEquipmentSellConfigLayer* dialog = CEquipmentSellConfigLayer::ShowEquipmentSellConfigPage();
    if (!dialog) return;
    // Filled and given its delegate before it is added, so it never appears without its data.
    dialog->initInfo(saleInfo);
    dialog->m_pDelegate = this;
    addChild(dialog);
}

// Uses the longer interval, 1 second against the usual 0.1.
void CEquipmentSystemLayer::callUpdateEquipmentPage() { sendList(kRefetchSeconds); }

void CEquipmentSystemLayer::callSellOK(const std::string& pieceId) {
    // A second confirmation is ignored while a sale is out. The sold card stays until the
    // refetched list redraws the bag.
    if (m_saleBusy) return;
    m_saleBusy = true;
    m_reply.interval(kReplySeconds);
    m_reply.send(GameRequest("ml", "seui").userKeyHere().add("id", pieceId));
}

void CEquipmentSystemLayer::closeScreen() {
    playClickSound();
    // The delegate's call or leaveScreen may release the page, so it is held until both are done.
    RefGuard self(this);
    if (m_notifyOnClose && m_pDelegate) m_pDelegate->callEquipmentClose();
    leaveScreen();
}

// ---- touches over the cards ----

bool CEquipmentSystemLayer::inListArea(const Point& at) const {
    // The area is measured right and up from its anchor point, unlike the sprites, which are
    // measured around theirs.
    return m_pListArea && inside(m_pListArea, at, Point(0, 0), m_pListArea->getContentSize());
}

CEquipmentSystemSubLayer* CEquipmentSystemLayer::cardAt(const Point& at) const {
    for (CEquipmentSystemSubLayer* card : m_cards)
        if (hits(card->getEquipBGSprite(), at)) return card;
    return nullptr;
}

bool CEquipmentSystemLayer::onTouchBegan(Touch* touch, Event*) {
    const Point at = touch->getLocation();
    m_touchStart = at;
    m_tapValid = true;
    // The touch is claimed even outside the list; returning false would stop the moved and ended
    // events.
    if (!inListArea(at)) return true;
    if (CEquipmentSystemSubLayer* card = cardAt(at)) {
        // Only the look changes here. The action waits for onTouchEnded, as the touch may still
        // turn into a scroll.
        if (!card->sellDisabled() && hits(card->getSellButtonSprite(), at)) card->setSellButtonSelectedState();
        if (!card->strengthenDisabled() && hits(card->getStrenghenButtonSprite(), at)) card->setStrenghenButtonSelectedState();
        if (!card->putOnDisabled() && hits(card->getEquipButtonSprite(), at)) card->setEquipButtonSelectedState();
    }
    return true;
}

void CEquipmentSystemLayer::allButtonsNormal() {
    for (CEquipmentSystemSubLayer* card : m_cards) {
        // Disabled buttons are left alone, so their look is not overwritten by the normal one.
        if (!card->sellDisabled()) card->setSellButtonNormalState();
        if (!card->strengthenDisabled()) card->setStrenghenButtonNormalState();
        if (!card->putOnDisabled()) card->setEquipButtonNormalState();
    }
}

void CEquipmentSystemLayer::onTouchMoved(Touch* touch, Event*) {
    const Point at = touch->getLocation();
    if (!inListArea(at)) return;
    // From a start at y 200, moving to 210 is still a tap and 211 is not. Once cancelled, the tap
    // stays cancelled until the next touch begins, even if the finger returns.
    if (std::fabs(at.x - m_touchStart.x) > kTapSlop || std::fabs(at.y - m_touchStart.y) > kTapSlop) {
        m_tapValid = false;
        allButtonsNormal();
    }
}

void CEquipmentSystemLayer::onTouchEnded(Touch* touch, Event*) {
    const Point at = touch->getLocation();
    if (!inListArea(at) || !m_tapValid) return;
    // The card under the finger at release decides, which may differ by up to the slop from where
    // the touch began.
    CEquipmentSystemSubLayer* card = cardAt(at);
    if (!card) return;
    // A button's handler may lead to a redraw that removes the cards; the guard keeps this one
    // valid for the checks that follow.
    RefGuard keep(card);
    if (!card->sellDisabled() && hits(card->getSellButtonSprite(), at)) {
        card->setSellButtonNormalState();
        card->onSaleButtonCliked(nullptr);
    }
    if (!card->strengthenDisabled() && hits(card->getStrenghenButtonSprite(), at)) {
        card->setStrenghenButtonNormalState();
        card->onStrenghenButtonCliked(nullptr);
    }
    // Each button is tested on its own with its disabled state read afresh, so a change made by an
    // earlier handler counts here.
    if (!card->putOnDisabled() && hits(card->getEquipButtonSprite(), at)) {
        card->setEquipButtonNormalState();
        card->onEquipButtonCliked(nullptr);
    }
}
