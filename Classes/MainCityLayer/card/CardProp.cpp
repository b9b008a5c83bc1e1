/*
 * Runs the card bag page from its first request to its closing. Requests go out through
 * GameRequest; reply lines are handed to m_reply, and the scheduled resolveReplies later runs the
 * handler registered in setUpReplies. A handler changes the card lists, after which paginate
 * renews the slot codes and buildCurrentPage turns the codes of m_page into tiles. That order
 * matters, because a code is only an index into the list of the open tab. Sale mode keeps its
 * selection apart from the tiles, so it outlives page turns and tab changes.
 */
#include "MainCityLayer/card/CardProp.h"
#include "MainCityLayer/card/CardTexts.h"
#include "PageKit.h"
#include "Actions.h"
#include "Director.h"
#include "GuideKit.h"
#include "Log.h"
#include "LoginSystem/LoginScreenParts.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include "SetLineupSystem/LineupModel.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include "TutorialSteps.h"

using namespace eng;
using namespace cardpages;

namespace {

// Elements that are not CCardPropSub are skipped.
template <class Fn>
void eachTile(Array* tiles, Fn fn) {
    for (Ref* r : *tiles)
        if (auto* t = dynamic_cast<CCardPropSub*>(r)) fn(t);
}

}  // namespace

CCardProp* CCardProp::create() { return createNode<CCardProp>(); }

CCardProp* CCardProp::ShowCardPropPage() { return showScreen<CCardProp, CCardPropLoader>("CardPropNew", kLayoutFile); }

CCardProp::CCardProp() : ScreenLayer(ScreenKind::Page), m_ui(this, 0), m_reply(this, &m_ui, ReplyHandler::Form::OwnFlag) {
    addMember("scrollviewNull", m_pScrollNull);
    addMember("testChildSprite", m_pTemplate);
    addMember("playerbutton", m_pPlayerButton);
    addMember("coachButton", m_pCoachButton);
    addMember("player", m_pPlayerLight);
    addMember("coach", m_pCoachLight);
    addMember("selectSellPlayerButton", m_pSaleButton);
    addMember("sellButton", m_pSellButton);
    addMember("back", m_pBack);
    addMember("pagenull", m_pPageNull);
    addMember("selctNumLabel", m_pSelectLabel);
    addMember("selctNumFrame", m_pSelectFrame);
    addMember("selctNum", m_pSelectNum);
    addMember("holdLabel", m_pHoldLabel);
    addMember("holdcardFrame", m_pHoldFrame);
    addMember("holdcard", m_pHold);
    addMember("coin", m_pCoin);
    addMember("coinNum", m_pCoinNum);
    addMember("leftArrow", m_pLeftArrow);
    addMember("rightArrow", m_pRightArrow);
    addMember("arrow0", m_pArrow[0]);
    addMember("arrow1", m_pArrow[1]);
    addMember("arrow2", m_pArrow[2]);
    addMember("haveno", m_pHaveno);
    addMenuSelector("back", ENG_MENU(CCardProp::back));
    addMenuSelector("selectSellPlayerButton", ENG_MENU(CCardProp::selectSellPlayerButton));
    addMenuSelector("sellButton", ENG_MENU(CCardProp::sellButton));
    addMenuSelector("coach", ENG_MENU(CCardProp::coach));
    addMenuSelector("playerbutton", ENG_MENU(CCardProp::playerbutton));
    setLayerDepthFlag(&global_bIsFirstLayerOpen);

    // The page holds its own reference to both arrays for its whole life; the destructor gives
    // them back.
    m_entries = Array::create();
    m_entries->retain();
    m_tiles = Array::create();
    m_tiles->retain();
    setUpReplies();
}

CCardProp::~CCardProp() {
    // The two tutorial pointers stay null unless an arrow or a panel was shown, hence the test
    // before each release.
    for (Ref* r : std::initializer_list<Ref*>{m_entries, m_tiles, m_pTutorial, m_pTutorialReader})
        if (r) r->release();
    releaseSocketDelegate(this);
}

void CCardProp::setUpReplies() {
    // Each pair of keys below is a request's success and failure reply. Handlers capture this, and
    // m_reply is a member, so they last as long as the page does.
    m_reply.notices(cardtexts::notices());
    m_reply.expect("upp", [this](Ref*, Dictionary* element) { onCardList(element); })
        .failureTexts("uppf", cardtexts::kListFailures)
        .expectDictionary("sep", [this](Dictionary* p, Dictionary*) { onSold(p); })
        .failureTexts("sepf", cardtexts::kSaleFailures)
        .expectDictionary("abv", [this](Dictionary* p, Dictionary*) { onSeatBought(p); })
        .onFailure("abvf",
                   [this](int m, Dictionary*) {
                       // A code missing from the table shows no message, but the exchange still
                       // ends, so the busy indicator does not stay up.
                       auto text = cardtexts::kSeatFailures.find(m);
                       if (text != cardtexts::kSeatFailures.end()) m_ui.showMessage(text->second);
                       endSeatExchange();
                   })
        .expectDictionary("nwm",
                          [](Dictionary* p, Dictionary*) {
                              // The server's answer to the step reported by callMessageBox. A
                              // value that is no number leaves the flag at its old step.
                              if (auto step = eng::intLeaf(p->objectForKey("nh"))) beginnerGuideFlag = *step;
                          })
        .failureTexts("nwmf", cardtexts::kTutorialFailures)
        // No reply: the busy text, and the indicator and the seat exchange end.
        .noReplyText(cardtexts::kBusy)
        .onNoReply([this] { endSeatExchange(); });
}

void CCardProp::onLayoutLoaded() {
    // Cleared on loading, so changeDelegateData must be called after the layout is loaded for
    // closeScreen to tell the opener.
    m_notify = false;
    for (Sprite* a : m_pArrow) kit::setShown(a, false);
    kit::setShown(m_pHaveno, false);
    // This button is the page's way into sale mode, so hiding it keeps the bag to viewing and
    // using cards.
    if (global_bIsZhanRongLayerOpen) kit::setShown(m_pSaleButton, false);
    kit::setShown(m_pSellButton, false);
    kit::setShown(m_pSelectLabel, false);
    m_tab = kPlayerTab;
    kit::setShown(m_pTemplate, false);

    // The layout's placeholder supplies the size and position of the scroll view built here;
    // without it the size falls back to a default Size.
    const Size view = m_pScrollNull ? m_pScrollNull->getContentSize() : Size();
    m_pContainer = Layer::create();
    m_pScroll = kit::scrollList(view, m_pContainer, ScrollDirection::Horizontal);
    if (m_pScrollNull) m_pScroll->setPosition(m_pScrollNull->getPosition());
    m_pContainer->setContentSize(view);
    m_pContainer->setPosition(Point(0, 0));
    m_pScroll->setContentSize(m_pContainer->getContentSize());
    addChild(m_pScroll);
}

// ---- start and replies ----

void CCardProp::initInfo(int path, int, String*, Array*) {
    // Forgets a purchase offered earlier, so BuySomething does nothing until offerBenchSeat names
    // one again.
    m_pending.clear();
    m_enterPath = path;
    // The list request waits one tick, and startTick takes itself off the schedule, so it runs
    // once. The busy indicator covers that wait.
    schedule(ENG_SCHEDULE(CCardProp::startTick), kTick);
    m_ui.startBusy();
    schedule(ENG_SCHEDULE(CCardProp::resolveReplies), kTick);
    m_selectionLimit = kSaleLimit;
}

// Must unschedule itself, or the list would be asked for again on later ticks.
void CCardProp::startTick(float) {
    m_ui.stopBusy();
    unschedule(ENG_SCHEDULE(CCardProp::startTick));
    sendCardList();
}

void CCardProp::sendCardList() {
    // One list request at a time; resolveReplies clears the flag once a reply, or its absence, has
    // been handled.
    if (m_listBusy) return;
    m_listBusy = true;
    GameRequest("ml", "upp").userKeyHere().add("dy", "").add("zy", "").add("sc", "").add("lx", "0").send(this);
}

// Nothing is applied to the page here: the handlers run from resolveReplies, on the page's own
// tick.
void CCardProp::callSocketFinished(Array* lines) { m_reply.callSocketFinished(lines); }

void CCardProp::callSocketNoReply() { m_reply.callSocketNoReply(); }

void CCardProp::resolveReplies(float) {
    if (!m_reply.replyPending()) return;
    // A handler may lead to the page being closed, and the lines after resolve still write
    // members, so the page is held until the method returns.
    RefGuard self(this);
    m_reply.resolve();
    // Both flags fall whichever reply came, failures included, so a refused sale can be sent
    // again.
    m_listBusy = false;
    m_saleBusy = false;
    m_ui.stopBusy();
}

void CCardProp::onCardList(Dictionary* element) {
    m_entries->removeAllObjects();
    if (auto* n = dynamic_cast<Array*>(element->objectForKey("n"))) {
        // The server's repeat counts size the list: bounded. The bound counts cards: every
        // card (up to kMaxEntries of them) is in, and repeats only fill the room left.
        std::vector<std::pair<Dictionary*, int>> cards;
        for (Ref* r : *n) {
            auto* entry = dynamic_cast<Dictionary*>(r);
            // The cap is tested before adding, so cards never outgrows kMaxEntries and the
            // subtraction for room below cannot wrap around.
            if (!entry || cards.size() >= kMaxEntries) continue;
            // A count that is no number becomes 0, and entries with 0 or less are dropped. A count
            // of 250 becomes 100.
            const int repeat = std::min(eng::intLeaf(entry->valueForKey("c")->getString()).value_or(0), kMaxRepeat);
            if (repeat > 0) cards.emplace_back(entry, repeat);
        }
        // Example: 1990 cards with a repeat of 3 leave room for 10. The first five take 2 extra
        // copies each, the others none, and the list ends at exactly 2000 with every card present.
        size_t room = kMaxEntries - cards.size();
        for (const auto& [entry, repeat] : cards) {
            const size_t extra = std::min(static_cast<size_t>(repeat - 1), room);
            room -= extra;
            // Runs extra + 1 times: the card itself, then its extra copies. The copies are the
            // same Dictionary, so they also share one id.
            for (size_t i = 0; i <= extra; ++i) m_entries->addObject(entry);
        }
    }
    // Back to the first page before cardSetup builds it, since an old page number means nothing in
    // the new list.
    m_page = 0;
    m_pageCount = 0;
    cardSetup();
    // The poll stops with the list; each later request has to schedule it again.
    unschedule(ENG_SCHEDULE(CCardProp::resolveReplies));
    if (!tutorial::lineupBag()) return;
    // During this tutorial step swiping, leaving, selling and the coach tab are switched off, so
    // using the first card is the way forward.
    if (m_pScroll) m_pScroll->setTouchEnabled(false);
    kit::setEnabled(m_pBack, false);
    kit::setEnabled(m_pSaleButton, false);
    kit::setEnabled(m_pCoachButton, false);
    showTutorialArrow(m_pArrow[1], 10, 100);
}

void CCardProp::onSold(Dictionary* p) {
    // A leaf that is no number leaves the value as it was.
    if (auto full = eng::intLeaf(p->objectForKey("isbs"))) mm_isMatch = *full;
    m_ui.showMessage("恭喜您出售成功!");
    // One removal for each selected entry: with three copies of an id held and two of them
    // selected, one stays.
    for (const sPlayerCard& c : m_selectedPlayers) removeFirstById(m_playerCards, c.id);
    for (const sExpCard& c : m_selectedCoaches) removeFirstById(m_coachCards, c.id);
    // Cleared before the page is rebuilt, because buildCurrentPage ticks whatever these two lists
    // still hold.
    m_selectedPlayers.clear();
    m_selectedCoaches.clear();
    paginate();
    if (tabCount() > 0) {
        buildCurrentPage();
    } else {
        removeTiles();
        showHaveno(emptyText());
    }
    m_selectionCount = 0;
    // Has to follow paginate, which writes the page text into this same label.
    kit::setLabel(m_pSelectNum, "0");
    m_totalPrice = 0;
    kit::setLabel(m_pCoinNum, "0");
}

void CCardProp::onSeatBought(Dictionary* p) {
    // These two globals are what offerBenchSeat reads next time, for the price of the following
    // seat and for whether one is offered.
    if (auto seats = eng::intLeaf(p->objectForKey("ubv"))) tibuweiNum = *seats;
    if (auto locked = eng::intLeaf(p->objectForKey("ubvc"))) lockPlayerNum = *locked;
    m_ui.showMessage("您购买了一个席位 ");
    endSeatExchange();
}

// The common end of a seat purchase, whether bought, refused or unanswered, so the indicator and
// the poll stop in all three cases.
void CCardProp::endSeatExchange() {
    m_socketFlag = false;
    m_ui.stopBusy();
    unschedule(ENG_SCHEDULE(CCardProp::resolveReplies));
}

// ---- the lists and pages ----

void CCardProp::setDetailInfo() { ::setDetailInfo(m_entries, m_playerCards, m_coachCards); }

void CCardProp::cardSetup() {
    setDetailInfo();
    // Sorting comes before paginate: the slot codes are positions in the sorted lists, and a later
    // sort would make them point at other cards.
    sortCoachCards(m_coachCards);
    sortPlayerCards(m_playerCards);
    paginate();
    if (!m_playerCards.empty()) buildCurrentPage();
    else showHaveno(cardtexts::kNoPlayers);
}

size_t CCardProp::tabCount() const { return m_tab == kCoachTab ? m_coachCards.size() : m_playerCards.size(); }

const char* CCardProp::emptyText() const { return m_tab == kCoachTab ? cardtexts::kNoCoaches : cardtexts::kNoPlayers; }

void CCardProp::showHaveno(const char* text) {
    if (!m_pHaveno) return;
    m_pHaveno->setString(text);
    m_pHaveno->setVisible(true);
}

void CCardProp::showArrows(bool on) {
    for (Sprite* a : {m_pLeftArrow, m_pRightArrow}) {
        if (!a) continue;
        // Stops the old blink first; otherwise each call would add another endless fade to the
        // same arrow. One blink takes a second, half out and half in.
        a->stopAllActions();
        a->setVisible(on);
        if (on) a->runAction(RepeatForever::create(Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.5f))));
    }
}

// Call it after any change in the number of cards. It renews the count, labels, arrows and slot
// codes but leaves the tiles alone, so callers follow it with buildCurrentPage.
void CCardProp::paginate() {
    const size_t n = tabCount();
    if (n == 0) showHaveno(emptyText());
    m_pageCount = cardpages::pageCount(n);
    m_pageLists.clear();
    // With a single page left, an old page number would point past it.
    if (m_pageCount == 1) m_page = 0;
    kit::setLabel(m_pSelectNum, pageText(m_page + 1, m_pageCount));
    // Counts the cards of both tabs, not just the open one.
    kit::setLabel(m_pHold, kit::format("%d/80", static_cast<int>(m_playerCards.size() + m_coachCards.size())));
    showArrows(m_pageCount >= 2);
    m_pageLists = pageLists(static_cast<Tab>(m_tab), n);
}

// Clears the children and the array together, so tapTile and the button switches do not reach
// tiles that have left the page.
void CCardProp::removeTiles() {
    if (m_pContainer) m_pContainer->removeAllChildrenWithCleanup(true);
    m_tiles->removeAllObjects();
}

// Replaces the tiles with those of m_page. It relies on m_pageLists matching the open tab, and
// reapplies what the old tiles showed: sale mode, the tutorial's button locks and the ticks.
void CCardProp::buildCurrentPage() {
    removeTiles();
    // In sale mode this label holds the number of selected cards, so it is left alone.
    if (!m_saleMode) kit::setLabel(m_pSelectNum, pageText(m_page + 1, m_pageCount));
    if (m_pageLists.empty()) return;
    // A sale can remove the last pages: with m_page at 2 and 12 cards left there are two lists, so
    // the page becomes 1.
    if (m_page >= static_cast<int>(m_pageLists.size())) m_page = static_cast<int>(m_pageLists.size()) - 1;
    const Size tile = m_pTemplate ? m_pTemplate->getContentSize() : Size();
    const float top = m_pContainer->getContentSize().height;
    const std::vector<std::string>& slots = m_pageLists[m_page];
    for (size_t i = 0; i < slots.size(); ++i) {
        std::string kind;
        size_t k = 0;
        if (!parseSlot(slots[i], &kind, &k)) continue;
        const bool player = kind == "plc";
        // An index beyond its list is skipped rather than read.
        if ((player && k >= m_playerCards.size()) || (!player && k >= m_coachCards.size())) continue;
        CCardPropSub* t = CCardPropSub::ShowCardPropSubPage();
        if (!t) continue;
        t->setEnterPath(m_enterPath, m_pickMode);
        if (player) t->initPlayerCardInfo(m_playerCards[k]);
        else t->initExpCardInfo(m_coachCards[k]);
        // Tiles are new on each build, so sale mode has to be given to each of them again.
        if (m_saleMode) {
            t->setSelectMode();
            t->setPriceText();
        }
        t->m_pDelegate = this;
        // Two columns filled row by row, going down from the top. Slot 5 is column 1, row 2: x = 6
        // + 1.002 widths, y = top - 1.1 - 2.3 = 3.4 heights below the top.
        t->setPosition(Point(6 + static_cast<float>(i % 2) * 1.002f * tile.width,
                             top - 1.1f * tile.height - static_cast<float>(i / 2) * 1.15f * tile.height));
        m_pContainer->addChild(t);
        // In the bag step only the first tile keeps its use button; in the drag step none does.
        if ((tutorial::lineupBag() && i > 0) || tutorial::lineupDrag()) t->setUseButtonDisable();
        m_tiles->addObject(t);
    }
    // Cards chosen for sale show ticked wherever they come back into view.
    std::vector<bool> matched(m_tiles->count(), false);
    // Ticks the first tile not yet taken with this id and type. Copies share an id, so without
    // matched two selected copies would both land on the same tile and the second would look
    // unselected. A card on another page finds no tile, and nothing happens.
    auto tick = [&](const std::string& id, int kind) {
        for (size_t i = 0; i < m_tiles->count(); ++i) {
            auto* t = static_cast<CCardPropSub*>(m_tiles->objectAtIndex(i));
            if (matched[i] || t->getType() != kind || t->getID() != id) continue;
            t->setSelectedState();
            matched[i] = true;
            return;
        }
    };
    for (const sPlayerCard& c : m_selectedPlayers) tick(c.id, CCardPropSub::kPlayerCard);
    for (const sExpCard& c : m_selectedCoaches) tick(c.id, CCardPropSub::kExpCard);
}

// Shows a tab from its first page. The selection is not touched, so cards picked in one tab stay
// picked while the other is open.
void CCardProp::openTab(Tab tab) {
    m_tab = tab;
    removeTiles();
    kit::setShown(m_pPlayerLight, tab == kPlayerTab);
    kit::setShown(m_pCoachLight, tab == kCoachTab);
    const size_t n = tabCount();
    m_pageCount = cardpages::pageCount(n);
    m_page = 0;
    m_pageLists.clear();
    showArrows(m_pageCount >= 2);
    // Outside sale mode only, for the label then shows the selection count.
    if (!m_saleMode) kit::setLabel(m_pSelectNum, pageText(1, m_pageCount));
    if (n > 0) kit::setShown(m_pHaveno, false);
    else showHaveno(emptyText());
    m_pageLists = pageLists(tab, n);
    if (n > 0) buildCurrentPage();
}

void CCardProp::playerbutton(Ref*) {
    // Pressing the tab already open does nothing, except in sale mode, where it returns to the
    // first page.
    if (m_tab != kCoachTab && !m_saleMode) return;
    playClickSound();
    openTab(kPlayerTab);
}

void CCardProp::coach(Ref*) {
    if (m_tab != kPlayerTab && !m_saleMode) return;
    playClickSound();
    openTab(kCoachTab);
}

// ---- touches ----


bool CCardProp::onTouchBegan(Touch* touch, Event*) {
    // A touch while the closing panel of the tutorial is up sends the panel off and moves on to
    // the drag step. The touch then goes on as an ordinary one.
    if (m_panelUp) {
        eng::log("Guide is %d", beginnerGuideFlag);
        if (tutorial::lineupSteps()) {
            if (m_pTutorialReader) m_pTutorialReader->getAnimationManager()->runAnimationsForSequenceNamed("exit");
            afterBeginnerGuideSystemFinish();
            m_panelUp = false;
        }
    }
    m_tap = true;
    m_touchStart = touch->getLocation();
    return true;
}

void CCardProp::onTouchMoved(Touch* touch, Event*) {
    // Once cleared, the flag stays cleared until the next touch begins, so dragging back to the
    // start does not count as a tap.
    if (std::fabs(touch->getLocation().x - m_touchStart.x) > kTapSlack) m_tap = false;
}

void CCardProp::onTouchEnded(Touch* touch, Event*) {
    RefGuard self(this);
    const Point end = touch->getLocation();
    // Six cards or fewer make one page, and the wrap-around would only lead back to it.
    if (!tutorial::lineupSteps() && tabCount() > static_cast<size_t>(kPerPage) && m_pScroll) {
        const int next = pageAfterSwipe(m_page, m_pageCount, end.x - m_touchStart.x, m_pScroll->getContentOffset().x);
        if (next >= 0) changePage(next, end.x < m_touchStart.x ? kSlideOffset : -kSlideOffset);
    }
    // A page turn needs more than 120 of travel while a tap allows about 106.67, so a swipe
    // reported through onTouchMoved does not also select a card.
    if (m_saleMode && m_tap) tapTile(end);
}

void CCardProp::changePage(int page, float slideOffset) {
    m_page = page;
    // Set at once, without animation, so the new tiles start out from the shifted position.
    m_pScroll->setContentOffset(Point(slideOffset, m_pScroll->getContentOffset().y), false);
    buildCurrentPage();
}

void CCardProp::tapTile(const Point& at) {
    const Size size = m_pTemplate ? m_pTemplate->getContentSize() : Size();
    // convertToNodeSpaceAR measures from the sprite's anchor point, so the area is laid around
    // zero, which fits a centred anchor.
    const Rect area(-size.width / 2, -size.height / 2, size.width, size.height);
    for (Ref* r : *m_tiles) {
        auto* t = static_cast<CCardPropSub*>(r);
        Sprite* bg = t->getBackGroundSprite();
        if (!bg || !area.containsPoint(bg->convertToNodeSpaceAR(at))) continue;
        playClickSound();
        const bool player = t->getType() == CCardPropSub::kPlayerCard;
        // A tap on a ticked tile takes it back. Count, selected list, total and tile state change
        // together; buildCurrentPage and the sale request depend on them agreeing.
        if (t->getIsSelected()) {
            --m_selectionCount;
            kit::setLabel(m_pSelectNum, std::to_string(m_selectionCount));
            long long price = 0;
            if (player) {
                // Read the same way as when it was added, with 0 for no number, so the total comes
                // back exactly: 300 + 450 = 750, less 300 leaves 450.
                price = eng::intLeaf(t->getPlayerCardInfo().price).value_or(0);
                removeFirstById(m_selectedPlayers, t->getID());
            } else {
                price = eng::intLeaf(t->getExpCardInfo().price).value_or(0);
                removeFirstById(m_selectedCoaches, t->getID());
            }
            m_totalPrice -= price;
            kit::setLabel(m_pCoinNum, std::to_string(m_totalPrice));
            t->setNormalState();
        } else if (m_selectionCount == m_selectionLimit) {
            // The limit stops further picks but not taking cards back, as that case is tested
            // first. The box gets no delegate, so closing it does not run afterFinishMessageBox.
            showBox(kit::format("选中不得超过%d人!", m_selectionCount), false);
        } else {
            ++m_selectionCount;
            kit::setLabel(m_pSelectNum, std::to_string(m_selectionCount));
            long long price = 0;
            if (player) {
                m_selectedPlayers.push_back(t->getPlayerCardInfo());
                price = eng::intLeaf(t->getPlayerCardInfo().price).value_or(0);
            } else {
                m_selectedCoaches.push_back(t->getExpCardInfo());
                price = eng::intLeaf(t->getExpCardInfo().price).value_or(0);
            }
            t->setSelectedState();
            m_totalPrice += price;
            kit::setLabel(m_pCoinNum, std::to_string(m_totalPrice));
        }
        // At most one tile answers a tap.
        return;
    }
}

// ---- sale ----

void CCardProp::selectSellPlayerButton(Ref*) {
    playClickSound();
    // No method here clears this again, so sale mode lasts as long as the page.
    m_saleMode = true;
    kit::setShown(m_pSaleButton, false);
    kit::setShown(m_pSellButton, true);
    kit::setShown(m_pSelectLabel, true);
    if (m_pPageNull) {
        // The label that showed the page number now shows the number selected, and moves to the
        // place the layout keeps for it.
        if (m_pSelectFrame) m_pSelectFrame->setPosition(m_pPageNull->getPosition());
        if (m_pSelectNum) m_pSelectNum->setPosition(m_pPageNull->getPosition());
    }
    kit::setLabel(m_pSelectNum, "0");
    for (Node* n : std::initializer_list<Node*>{m_pHoldLabel, m_pHoldFrame, m_pHold}) kit::setShown(n, false);
    kit::setShown(m_pCoin, true);
    kit::setShown(m_pCoinNum, true);
    m_tiles->removeAllObjects();
    // Rebuilds the open tab so that its tiles get select mode and prices; m_saleMode must already
    // be set.
    openTab(static_cast<Tab>(m_tab));
}

void CCardProp::sellButton(Ref*) {
    // An empty selection sends nothing, and a second press waits until the first sale is answered.
    if (m_selectionCount == 0 || m_saleBusy) return;
    playClickSound();
    m_saleBusy = true;
    // The selection is kept until onSold, so a refused sale leaves the ticks and the total as they
    // were.
    GameRequest("ml", "sep").userKeyHere().add("rk", saleIds(m_selectedPlayers, m_selectedCoaches)).send(this);
    // The list reply took the poll off the schedule; without this line the sale's reply would not
    // be read.
    schedule(ENG_SCHEDULE(CCardProp::resolveReplies), kTick);
}

// ---- using a card, bench seats ----

void CCardProp::setSubPageUseButtonUnEnabled() {
    eachTile(m_tiles, [](CCardPropSub* t) { t->setUseButtonUnEnabled(); });
}

void CCardProp::setSubPageUseButtonEnabled() {
    eachTile(m_tiles, [](CCardPropSub* t) { t->setUseButtonEnabled(); });
}

void CCardProp::showBox(const std::string& text, bool withDelegate) {
    MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
    if (!box) return;
    box->initWithMessageStringAndKindOfFlag(1, text);
    // Only a box with this delegate reports back to afterFinishMessageBox, which turns the use
    // buttons on again.
    if (withDelegate) {
        box->m_pDelegate = this;
        box->changeDelegateFlag(1);
        addChild(box, kBoxZ);
    } else {
        addChild(box);
    }
}

// Told by a tile how using its card went. A null text means the player is on the bench, kBuyBench
// means a seat must be bought first, and other text is a failure to show.
void CCardProp::callMessageBox(const std::string& name, const char* text) {
    // Kept for afterFinishMessageBox, which puts the name in the tutorial panel.
    m_lastName = name;
    if (!text) {
        if (tutorial::lineupBag()) {
            removeTutorialNode();
            GameRequest("ml", "nwm").add("nh", "4").send(this);
            // The step's reply must be read for the tutorial to move on.
            schedule(ENG_SCHEDULE(CCardProp::resolveReplies), kTick);
        }
        showBox("球员 " + name + " 已进入替补席! ", true);
    } else if (std::string(text) == CCardPropSub::kBuyBench) {
        offerBenchSeat();
    } else if (tutorial::lineupBag()) {
        // Makes afterFinishMessageBox end the game once the box is closed, instead of showing the
        // next panel.
        m_networkLost = true;
        removeTutorialNode();
        showBox(" 您的网络已中断，请重新登陆!  ", true);
    } else {
        showBox(text, true);
    }
}

void CCardProp::callUpDatePage(const std::string& id) {
    setSubPageUseButtonEnabled();
    removeFirstById(m_playerCards, id);
    paginate();
    if (!tutorial::lineupBag()) buildCurrentPage();
    // Comes last, because buildCurrentPage has just made new tiles whose buttons must be off too.
    // They come on again when the message box closes.
    setSubPageUseButtonUnEnabled();
}

void CCardProp::offerBenchSeat() {
    eng::log("购买替补席位 ");
    playClickSound();
    const std::optional<int> seat = lineup::seatPrice(costForLockPlayerSeat, tibuweiNum);
    // No price for the next seat is no seat to offer.
    if (lockPlayerNum != 0 && seat) {
        const int price = *seat;
        // BuySomething acts only on this value, so it is set before the prompt can answer.
        m_pending = CCardPropSub::kBuyBench;
        MessageBuy* prompt = MessageBuy::ShowMessageBuy();
        if (!prompt) return;
        char text[256];
        // Bounded by the buffer: a longer text is cut at 255 bytes.
        std::snprintf(text, sizeof text, cardtexts::kSeatQuestion, tibuweiNum, price);
        prompt->initWithMessageStringAndKindOfFlag(MessageBuy::kBenchSeat, text, std::to_string(price));
        prompt->m_pDelegate = this;
        addChild(prompt);
    } else {
        MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
        if (box) {
            box->initWithMessageStringAndKindOfFlag(4, cardtexts::kNoBenchSeat);
            addChild(box);
        }
        // This box has no delegate, so nothing would turn the buttons on after it closes.
        setSubPageUseButtonEnabled();
    }
}

void CCardProp::BuySomething() {
    if (m_pending != CCardPropSub::kBuyBench) return;
    GameRequest("ml", "abv").send(this);
    // Stays up until endSeatExchange, which the success, the failure and the missing reply all
    // reach.
    m_ui.startBusy();
    schedule(ENG_SCHEDULE(CCardProp::resolveReplies), kTick);
    kit::setEnabled(m_pBack, true);
    setSubPageUseButtonEnabled();
}

void CCardProp::afterFinishMessageBox() {
    if (tutorial::lineupSteps()) {
        if (m_networkLost) {
            Director::shared()->end();
            return;
        }
        removeTutorialNode();
        OwnedLayout panel =
            guide::showPanel(this, cardtexts::kOnBenchBefore + m_lastName + cardtexts::kOnBenchAfter, kGuidePanelZ);
        if (panel.root) {
            // The page keeps its own reference to the panel and its reader, since onTouchBegan
            // plays the exit later. The new reader is retained before the old one is released.
            m_pTutorial = panel.root;
            m_pTutorial->retain();
            panel.reader->retain();
            if (m_pTutorialReader) m_pTutorialReader->release();
            m_pTutorialReader = panel.reader;
            // Arms the next touch to dismiss the panel.
            m_panelUp = true;
        }
        kit::setEnabled(m_pBack, true);
    }
    setSubPageUseButtonEnabled();
}

// The rebuild replaces the tiles, so button states set on the old ones go with them.
void CCardProp::afterFinishCancelBox() { buildCurrentPage(); }

// ---- tutorial ----

void CCardProp::showTutorialArrow(Sprite* marker, float dx, float dy) {
    if (!marker) return;
    // The marker only supplies a position; the arrow drawn by the guide takes its place, shifted
    // by dx and dy.
    marker->setVisible(false);
    reorderChild(marker, kOverlayZ);
    Node* arrow = guide::showArrow(this, Point(marker->getPosition().x + dx, marker->getPosition().y + dy), kOverlayZ);
    if (!arrow) return;
    // A panel still running its "exit" stays on the page; the arrow is the tutorial node now.
    if (m_pTutorial) m_pTutorial->release();
    m_pTutorial = arrow;
    m_pTutorial->retain();
}

void CCardProp::removeTutorialNode() {
    if (!m_pTutorial) return;
    m_pTutorial->removeFromParentAndCleanup(true);
    m_pTutorial->release();
    // With the pointer null, a second call does nothing; callMessageBox and afterFinishMessageBox
    // can both ask for the removal in one step.
    m_pTutorial = nullptr;
}

void CCardProp::afterBeginnerGuideSystemFinish() {
    if (!tutorial::lineupDrag()) return;
    for (Sprite* a : m_pArrow) kit::setShown(a, false);
    showTutorialArrow(m_pArrow[2], -5, 70);
    // Built again so that each tile's use button is off, as the drag step requires.
    buildCurrentPage();
}

// ---- closing ----

void CCardProp::back(Ref*) { closeScreen(); }

void CCardProp::closeScreen() {
    RefGuard self(this);
    // The opener is told while the page is still open, and the guard keeps the page alive should
    // that call let go of it.
    if (m_notify && m_pDelegate) m_pDelegate->afterCCardPropDelegateFinish();
    ScreenLayer::closeScreen();
}

void cardbag::showInventory(ScreenLayer* page) {
    // A page of another type is ignored.
    if (auto* bag = dynamic_cast<CCardProp*>(page)) bag->initInfo(CCardPropSub::kInventoryPath, 0, nullptr, nullptr);
}
