/*
 * Shows one server page of friends at a time and asks for it again whenever the page or the list
 * changes. m_page picks the page, sendFriendList() requests it, and applyList() takes the counts
 * from the reply and passes the records to layOutPage(). Swipes, deletions and additions all come
 * back to sendFriendList(), so m_page has to be set before that call. m_tiles lists the tiles that
 * also sit in m_container, and the two are filled and cleared together.
 */
#include "MainCityLayer/Friend/CFriend.h"
#include "ActionsInterval.h"
#include "MainCityLayer/Friend/FriendPaging.h"
#include "MainCityLayer/Friend/FriendTexts.h"
#include "FightingSystem/FightingSystem.h"
#include "PlayerState.h"
#include "PlayerSystem/PlayerSystem.h"
#include "RequestEnvelope.h"
#include <algorithm>
#include "Pages.h"

using namespace eng;
using namespace friendpaging;

CFriend* CFriend::create() { return createNode<CFriend>(); }

CFriend* CFriend::ShowFriendPage() { return showScreen<CFriend, CFriendLayerLoader>("Friendpage", kLayoutFile); }

CFriend::CFriend()
    : ScreenLayer(ScreenKind::Page), m_ui(this, kMessageZ, true, &m_busy), m_reply(this, &m_ui, ReplyHandler::Form::OwnFlag) {
    setPostsTimerRestart(false);
    setLayerDepthFlag(&global_bIsFirstLayerOpen);
    addMember("friendNum", m_pFriendNum);
    addMember("haveno", m_pHaveno);
    addMember("pageNum", m_pPageNum);
    addMember("leftArrow", m_pLeftArrow);
    addMember("rightArrow", m_pRightArrow);
    addMember("testChildSprite", m_pTestChildSprite);
    addMember("scrollviewNull", m_pScrollviewNull);
    addMenuSelector("addFriend", ENG_MENU(CFriend::addFriend));
    addMenuSelector("back", ENG_MENU(CFriend::back));
    friendsheet::take();
    holdFlagWhileAlive(&global_bIsFriendLayerOpen);
    m_tiles = Array::create();
    // Keeps the array for the page's whole life; the destructor's release() balances it.
    m_tiles->retain();

    m_reply.expectDictionary("gfl", [this](Dictionary* p, Dictionary*) { applyList(p); })
        .failureTexts("gflf", friends::texts::kListFailures)
        .notices(friends::texts::notices());
}

CFriend::~CFriend() {
    m_tiles->release();
    friendsheet::giveBack();
}

void CFriend::onLayoutLoaded() {
    // These stay hidden until a reply decides what to show. m_pTestChildSprite is never shown:
    // layOutPage() only reads its size.
    for (Node* n : std::initializer_list<Node*>{m_pLeftArrow, m_pRightArrow, m_pHaveno, m_pTestChildSprite})
        if (n) n->setVisible(false);
    const Size view = m_pScrollviewNull ? m_pScrollviewNull->getContentSize() : Size(800, 400);
    m_container = Layer::create();
    m_container->setContentSize(view);
    m_container->setPosition(Point(0, 0));
    m_list = ScrollView::create(view, m_container);
    m_list->setDirection(ScrollDirection::Horizontal);
    m_list->setTouchEnabled(true);
    if (m_pScrollviewNull) {
        // The marker's box, whatever its anchor.
        const Point at = m_pScrollviewNull->getPosition();
        const Point anchor = m_pScrollviewNull->getAnchorPoint();
        // Turns the marker's anchored position into its lower left corner: an 800 by 400 marker at
        // (480, 320) with anchor (0.5, 0.5) gives (80, 120).
        m_list->setPosition(Point(at.x - anchor.x * view.width, at.y - anchor.y * view.height));
    }
    m_list->setContentOffset(Point(0, 0));
    addChild(m_list);
    // The busy sign covers the short wait of kStartDelay, after which the first request goes out.
    m_ui.startBusy();
    scheduleOnce("friendListStart", [this](float) {
        m_ui.stopBusy();
        sendFriendList();
    }, kStartDelay);
}

// m_page counts from 0 and the server's "pn" from 1, so the first page is sent as "1". While a
// reply is awaited no second request is made, but the reply handler is still told to go on.
void CFriend::sendFriendList() {
    if (!m_busy) {
        m_busy = true;
        GameRequest request("ml", "gfl");
        request.userKeyHere().add("pn", std::to_string(m_page + 1));
        request.send(&m_reply);
    }
    m_reply.sent();
}

void CFriend::callSocketFinished(Array* lines) { m_reply.callSocketFinished(lines); }

// A count missing from the reply keeps its earlier value, and those present go through bounded()
// before they are stored. With no friends the "haveno" label is shown and no records are laid out.
void CFriend::applyList(Dictionary* p) {
    if (std::optional<int> v = eng::intLeaf(p, "psc", std::nullopt)) m_pageCount = bounded(*v, kMaxPages);
    if (std::optional<int> v = eng::intLeaf(p, "fsc", std::nullopt)) m_friendCount = bounded(*v, kMaxCount);
    if (std::optional<int> v = eng::intLeaf(p, "fsx", std::nullopt)) m_maxFriends = bounded(*v, kMaxCount);
    if (m_pFriendNum) m_pFriendNum->setString(std::to_string(m_friendCount) + "/" + std::to_string(m_maxFriends));
    // No pages at all is shown as "1/1" rather than "1/0".
    if (m_pPageNum)
        m_pPageNum->setString(std::to_string(m_page + 1) + "/" + std::to_string(m_pageCount == 0 ? 1 : m_pageCount));
    if (m_friendCount < 1) {
        if (m_pHaveno) m_pHaveno->setVisible(true);
        return;
    }
    if (m_pHaveno) m_pHaveno->setVisible(false);
    // If "n" is absent or not an array the cast gives null, which layOutPage() takes as an empty
    // page.
    layOutPage(dynamic_cast<Array*>(p->objectForKey("n")));
}

// Both holders are emptied together, because callDeleteFriendFinished() relies on the count of
// m_tiles to know what is on screen.
void CFriend::clearTiles() {
    if (m_container) m_container->removeAllChildrenWithCleanup(true);
    m_tiles->removeAllObjects();
}

// Replaces the whole page and never adds to it. At most kMaxTiles records are used, however many
// the reply holds, and the loop ends early if a tile cannot be made.
void CFriend::layOutPage(Array* records) {
    clearTiles();
    const Size tile = m_pTestChildSprite ? m_pTestChildSprite->getContentSize() : Size(300, 100);
    const float height = m_container ? m_container->getContentSize().height : 0;
    const size_t n = records ? std::min(records->count(), kMaxTiles) : 0;
    for (size_t i = 0; i < n; ++i) {
        CFriendSub* sub = CFriendSub::ShowFriendSubPage();
        if (!sub) break;
        sub->initInfo(dynamic_cast<Dictionary*>(records->objectAtIndex(i)));
        // Routes the tile's magnifier to callFriendSubInfoPage() below.
        sub->m_pDelegate = this;
        sub->setPosition(tilePosition(i, tile, height));
        if (m_container) m_container->addChild(sub);
        m_tiles->addObject(sub);
    }
    // With a single page there is nothing to turn to, so the arrows stay hidden.
    showArrows(m_pageCount >= 2);
}

void CFriend::showArrows(bool on) {
    for (Sprite* arrow : {m_pLeftArrow, m_pRightArrow}) {
        if (!arrow) continue;
        // Each reload comes through here, so the old blink is stopped first; otherwise the endless
        // actions would pile up on the arrow. One blink takes 0.5 seconds out and 0.5 seconds in.
        arrow->stopAllActions();
        arrow->setVisible(on);
        if (on)
            arrow->runAction(RepeatForever::create(
                Sequence::create({FadeOut::create(kBlinkSeconds), FadeIn::create(kBlinkSeconds)})));
    }
}

// ---- swipes ----

bool CFriend::onTouchBegan(Touch* touch, Event*) {
    // Kept for onTouchEnded(), which needs both ends of the swipe to tell its direction.
    m_touchStart = touch->getLocation();
    return true;
}

void CFriend::onTouchEnded(Touch* touch, Event*) {
    if (!m_list) return;
    const Point end = touch->getLocation();
    const Point offset = m_list->getContentOffset();
    // A negative result means that the touch does not turn the page, and nothing changes.
    const int next = pageAfterSwipe(m_page, m_pageCount, m_touchStart.x, end.x, offset.x);
    if (next < 0) return;
    // A finger moving left goes forward: from x 500 to x 200 is forward, and the list is set to
    // +kSlideOffset; the opposite swipe sets it to -kSlideOffset.
    const bool forward = end.x < m_touchStart.x;
    m_page = next;
    m_list->setContentOffset(Point(forward ? kSlideOffset : -kSlideOffset, offset.y), false);
    sendFriendList();
}

// ---- buttons and popups ----

void CFriend::addFriend(Ref*) {
    CAddNewFriend* popup = CAddNewFriend::ShowAddNewFriendPage();
    if (!popup) return;
    // Lets the popup report a successful add to callAddFriendFinished().
    popup->m_pDelegate = this;
    pages::open(popup, pages::Opener{this, &global_bIsSecondLayerOpen, true}, 0);
}

void CFriend::back(Ref*) { closeScreen(); }

void CFriend::closeScreen() {
    leaveScreen();
}

void CFriend::callFriendSubInfoPage(const std::string& key, const std::string& name) {
    CFriendSubInfo* popup = CFriendSubInfo::ShowFriendSubInfoPage();
    if (!popup) return;
    // The key and name are set before the popup opens, since its buttons hand them back unchanged
    // to the callbacks below.
    popup->initFriendKey(key, name);
    popup->m_pDelegate = this;
    // Its delete button goes to the server first; the list then reloads what the server has.
    popup->setDeletesOnServer(true);
    pages::open(popup, pages::Opener{this, &global_bIsSecondLayerOpen, true}, 0);
}

void CFriend::callPlayerPage(const std::string& key, const std::string& name) {
    PlayerSystem* page = PlayerSystem::ShowPlayerSystem();
    if (page) page->UserOtherPlayerKey(key, name);
    pages::open(page, pages::Opener{this, &global_bIsSecondLayerOpen, true}, 0);
}

void CFriend::callZhandouliPage(const std::string& key, const std::string&) {
    FightingSystem* page = FightingSystem::ShowFightingSystem();
    if (page) page->UseOtherPlayerKey(key);
    pages::open(page, pages::Opener{this, &global_bIsSecondLayerOpen, true}, 0);
}

// With server pages the list is requested again instead of being patched. If the deleted friend
// was the only tile, the page before is asked for: m_page 2 becomes 1, sent as "2". If that was
// also the only page, the "haveno" label appears and no request is made. Without a page count,
// just the tile with this key is removed.
void CFriend::callDeleteFriendFinished(const std::string& key, const std::string&) {
    if (m_pageCount > 0) {
        if (m_tiles->count() == 1) {
            m_page = std::max(0, m_page - 1);
            clearTiles();
            if (m_pageCount == 1) {
                if (m_pHaveno) m_pHaveno->setVisible(true);
                return;
            }
        }
        sendFriendList();
        return;
    }
    for (Ref* r : *m_tiles) {
        auto* tile = static_cast<CFriendSub*>(r);
        if (tile->getFriendKey() != key) continue;
        // Holds the tile after the array lets go of it, because close() is still to be called on
        // it.
        RefGuard keep(tile);
        m_tiles->removeObject(tile);
        tile->close();
        // Leaving at once matters: the array has just changed under the loop that walks it.
        return;
    }
}

void CFriend::callAddFriendFinished() {
    // An addition starts again from the first page, whichever page was open.
    m_page = 0;
    sendFriendList();
}
