/*
 * Lets the user pick club players and cards: in player mode the one player to develop, in
 * materials mode what that player will absorb. initInfo sets path and mode and asks for the
 * roster; the replies fill m_raw, buildLists sorts it into lists, paginate cuts those into slot
 * tags and showPage builds the tiles of one page. A touch turns the page or goes through tapAt to
 * change the picked lists, which handBack passes to the delegate before closing. Own players must
 * stay at the front of m_raw, counted by m_ownInRaw, until the lists are built.
 */
#include "MainCityLayer/PlayerUpgrade/BeSwallowedPage.h"
#include "TutorialSteps.h"
#include "Actions.h"
#include "LoginSystem/LoginScreenParts.h"
#include "MainCityLayer/card/CardPages.h"
#include "MainCityLayer/PlayerUpgrade/DevelopmentTexts.h"
#include "GuideKit.h"
#include "PageKit.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace eng;
namespace texts = development::texts;

namespace {

constexpr int kOverlayZ = 9;
constexpr int kGuidePanelZ = 18;

using kit::leaf;
int number(Dictionary* d, const char* key) { return kit::number(leaf(d, key)); }
int number(const std::string& text) { return kit::number(text); }

// Qualities fall into bands of three: 1 to 3 give 0, 4 to 6 give 1, 7 to 9 give 2. A quality of 0
// also gives 0, since integer division truncates toward zero.
int band(int quality) { return (quality - 1) / 3; }


// The first of pz, ysc and dj that differs decides, and the predicate is true when the second
// player has the larger value. With equal pz and ysc of 3 against 4 it returns true without
// reading dj. Players equal in all three give false.
void sortOwnPlayers(std::vector<Dictionary*>& players) {
    cardpages::exchangeSort(players, [](Dictionary* a, Dictionary* b) {
        for (const char* key : {"pz", "ysc", "dj"}) {
            const int x = number(a, key), y = number(b, key);
            if (y != x) return y > x;
        }
        return false;
    });
}

// The result points into the vector and holds only until the vector next changes; buildLists
// copies the card at once. Cards that share an id all resolve to the first of them.
template <class Card>
Card* findById(std::vector<Card>& cards, const std::string& id) {
    for (Card& c : cards)
        if (c.id == id) return &c;
    return nullptr;
}

Dictionary* findByKey(const std::vector<Dictionary*>& players, const std::string& key) {
    for (Dictionary* d : players)
        if (leaf(d, "bk") == key) return d;
    return nullptr;
}

// Removes only the first match and reports whether there was one, so that unpick lowers
// m_pickedOwn only when an entry really went.
bool eraseByKey(std::vector<Dictionary*>& players, const std::string& key) {
    for (auto it = players.begin(); it != players.end(); ++it) {
        if (leaf(*it, "bk") != key) continue;
        players.erase(it);
        return true;
    }
    return false;
}

}  // namespace

CBeSwallowedPage* CBeSwallowedPage::create() { return createNode<CBeSwallowedPage>(); }

CBeSwallowedPage* CBeSwallowedPage::ShowCardPropPage() {
    return showScreen<CBeSwallowedPage, CBeSwallowedPageLoader>("CardProp", kLayoutFile);
}

CBeSwallowedPage::CBeSwallowedPage()
    : ScreenLayer(ScreenKind::Page), m_ui(this, 0), m_reply(this, &m_ui, ReplyHandler::Form::OwnFlag) {
    addMember("scrollviewNull", m_pScrollNull);
    addMember("testChildSprite", m_pTemplate);
    addMember("arrow0", m_pArrow[0]);
    addMember("arrow1", m_pArrow[1]);
    addMember("arrow2", m_pArrow[2]);
    addMember("OK", m_pOK);
    addMember("back", m_pBack);
    addMember("pagenull", m_pPageNull);
    addMember("selctNumLabel", m_pSelectLabel);
    addMember("selctNumFrame", m_pSelectFrame);
    addMember("selctNum", m_pSelectNum);
    addMember("holdLabel", m_pHoldLabel);
    addMember("holdcardFrame", m_pHoldFrame);
    addMember("holdcard", m_pHold);
    addMember("leftArrow", m_pLeftArrow);
    addMember("rightArrow", m_pRightArrow);
    addMember("haveno", m_pHaveno);
    addMenuSelector("back", ENG_MENU(CBeSwallowedPage::back));
    addMenuSelector("OK", ENG_MENU(CBeSwallowedPage::OK));
    // Its opener stays on screen: leaving tells the main city's timer nothing.
    setPostsTimerRestart(false);
    // The page holds its own reference to both arrays for its whole life; the destructor gives
    // them back.
    m_raw = Array::create();
    m_raw->retain();
    m_tiles = Array::create();
    m_tiles->retain();
    setUpReplies();
}

CBeSwallowedPage::~CBeSwallowedPage() {
    m_raw->release();
    m_tiles->release();
    releaseSocketDelegate(this);
}

// Ties each reply to its handler: gbbi brings the roster, upp the cards. When no reply comes,
// m_cardsAsked is cleared, or onOwnPlayers would go on treating the card request as pending and
// not send another.
void CBeSwallowedPage::setUpReplies() {
    m_reply.notices(texts::pickerNotices());
    m_reply.expectDictionary("gbbi", [this](Dictionary* p, Dictionary* element) { onOwnPlayers(p, element); })
        .failureTexts("gbbif", texts::kOwnPlayersFailures)
        .expect("upp", [this](Ref*, Dictionary* element) { onCards(element); })
        .failureTexts("uppf", texts::kCardsFailures)
        .noReplyText(texts::kBusy)
        .onNoReply([this] { m_cardsAsked = false; });
}

void CBeSwallowedPage::onLayoutLoaded() {
    for (Node* a : m_pArrow) kit::setShown(a, false);
    kit::setShown(m_pHaveno, false);
    kit::setShown(m_pTemplate, false);
    const Size view = m_pScrollNull ? m_pScrollNull->getContentSize() : Size();
    m_pContainer = Layer::create();
    m_pScroll = kit::scrollList(view, m_pContainer, ScrollDirection::Horizontal);
    if (m_pScrollNull) m_pScroll->setPosition(m_pScrollNull->getPosition());
    // Container and view get the same size, so the offset below works out to 0. Further entries
    // are reached by rebuilding the tiles in showPage, not by a taller container.
    m_pContainer->setContentSize(view);
    m_pScroll->setContentSize(view);
    // The container's top edge is the view's.
    m_pScroll->setContentOffset(Point(0, view.height - m_pContainer->getContentSize().height), false);
    addChild(m_pScroll);
}

// ---- start and replies ----

void CBeSwallowedPage::initInfo(int path, int mode, String* developmentKey, Array* chosen) {
    m_enterPath = path;
    if (mode == kMaterialsMode) {
        kit::setShown(m_pSelectLabel, true);
        if (m_pPageNull) {
            if (m_pSelectFrame) m_pSelectFrame->setPosition(m_pPageNull->getPosition());
            if (m_pSelectNum) m_pSelectNum->setPosition(m_pPageNull->getPosition());
        }
        setCounter("0");
    } else {
        kit::setShown(m_pSelectLabel, false);
        setCounter("1/1");
    }
    // In the guided first upgrade OK and back are switched off; tapAt switches OK on again once a
    // material is tapped. Player mode shows the arrow at once, while materials mode opens a panel
    // first and gets its arrow from afterBeginnerGuideSystemFinish.
    if (tutorial::firstUpgrade() && path == kLevelUpPath) {
        if (m_pScroll) m_pScroll->setTouchEnabled(false);
        kit::setEnabled(m_pOK, false);
        kit::setEnabled(m_pBack, false);
        if (mode == kPlayerMode) {
            guideArrowAt(m_pArrow[1], 10, 100);
        } else {
            guide::showPanel(this, texts::kGuideCoachesFirst, kGuidePanelZ);
        }
    }
    // With another path the page keeps only the path and the display set above: no mode is stored
    // and no roster is requested.
    if (path != kLevelUpPath && path != kPromotionPath) return;
    m_pickMode = mode;
    if (developmentKey) {
        m_devKey = developmentKey->getString();
        m_hasDevKey = true;
    }
    // The same argument has two meanings. In materials mode it names earlier picks to restore, in
    // player mode the own players that must not be offered. Both are only stored here and applied
    // by buildLists once the replies are in.
    std::vector<std::string>& into = mode == kMaterialsMode ? m_chosen : m_excluded;
    into.clear();
    if (chosen)
        for (Ref* r : *chosen)
            if (auto* s = dynamic_cast<String*>(r)) into.push_back(s->getString());
    m_maxPicks = path == kLevelUpPath ? kLevelUpPicks : kPromotionPicks;
    // A repeated call updates the settings above but does not ask again. A second roster reply
    // would append the same players to m_raw once more.
    if (m_rosterAsked) return;
    m_rosterAsked = true;
    m_reply.send(GameRequest("ml", "gbbi").userKeyHere().add("ouk", global_UserKey.getString()));
}

void CBeSwallowedPage::callSocketFinished(Array* lines) { m_reply.callSocketFinished(lines); }

void CBeSwallowedPage::callSocketNoReply() { m_reply.callSocketNoReply(); }

void CBeSwallowedPage::onOwnPlayers(Dictionary* p, Dictionary* element) {
    // jjxs arrives in thousandths, so 1500 is stored as 1.5, while jjjc is taken as it is. If
    // either is missing, its global keeps the old value.
    if (auto jjxs = intLeaf(p->objectForKey("jjxs"))) global_fJJXS = static_cast<float>(*jjxs) / 1000.0f;
    if (auto jjjc = intLeaf(p->objectForKey("jjjc"))) global_nJJJC = *jjjc;
    size_t added = 0;
    if (auto* n = dynamic_cast<Array*>(element->objectForKey("n"))) {
        for (Ref* r : *n) {
            auto* player = dynamic_cast<Dictionary*>(r);
            if (!player || m_raw->count() >= kMaxEntries) continue;
            m_raw->addObject(player);
            ++added;
        }
    }
    // Both counts start equal and then part: buildLists lowers m_ownInRaw as it removes players,
    // while m_ownCount keeps the size of the received roster for the rule on how many players must
    // remain.
    m_ownCount = m_ownInRaw = added;
    if (!materials()) {
        buildLists();
        return;
    }
    // The cards must be added behind the own players just stored, so onCards is told not to empty
    // m_raw. Player mode needs no cards and has already built its lists.
    m_keepRaw = true;
    if (m_cardsAsked) return;
    m_cardsAsked = true;
    m_reply.send(GameRequest("ml", "upp").userKeyHere().add("dy", "").add("zy", "").add("sc", "").add("lx", "0"));
}

void CBeSwallowedPage::onCards(Dictionary* element) {
    m_cardsAsked = false;
    // Without the keep flag, what is in m_raw is replaced, and m_ownInRaw goes to 0 with it so
    // that buildLists does not take cards for own players. The flag serves for one reply only.
    if (m_raw->count() > 0 && !m_keepRaw) {
        m_raw->removeAllObjects();
        m_ownInRaw = 0;
    }
    m_keepRaw = false;
    if (auto* n = dynamic_cast<Array*>(element->objectForKey("n"))) {
        for (Ref* r : *n) {
            auto* entry = dynamic_cast<Dictionary*>(r);
            if (!entry) continue;
            // An entry with a c of 3 is added three times, giving three slots that can be picked
            // one by one. All three share one dictionary. Both the repeats and the total are
            // capped, and a c of 0 adds nothing.
            const int repeat = std::min(number(entry, "c"), kMaxRepeat);
            for (int i = 0; i < repeat && m_raw->count() < kMaxEntries; ++i) m_raw->addObject(entry);
        }
    }
    buildLists();
}

// ---- the lists ----

size_t CBeSwallowedPage::offered() const {
    return m_expCards.size() + m_playerCards.size() + m_ownPlayers.size() + m_unusableCards.size() + m_unusableOwn.size();
}

void CBeSwallowedPage::buildLists() {
    // The leading own players: the target leaves them, and so do the players not to offer.
    for (size_t i = 0; i < m_ownInRaw;) {
        // Only the first m_ownInRaw entries are examined. The cards behind them have to pass
        // untouched.
        auto* d = dynamic_cast<Dictionary*>(m_raw->objectAtIndex(i));
        const std::string key = leaf(d, "bk");
        bool remove = false;
        if (materials() && m_hasDevKey && key == m_devKey) {
            // The player being developed cannot be its own material. Its quality is noted before
            // it is removed, because the promotion split below needs it.
            m_targetQuality = number(d, "pz");
            m_hasTarget = true;
            remove = true;
        } else if (!materials() && std::find(m_excluded.begin(), m_excluded.end(), key) != m_excluded.end()) {
            remove = true;
        } else if (!materials() && promotion() && number(d, "ysc") > 4) {
            // Five-star players cannot be promoted.
            remove = true;
        }
        // The index moves on only when the entry stays. After a removal the next entry slides into
        // the same index, and stepping on would skip it.
        if (!remove) {
            ++i;
            continue;
        }
        m_raw->removeObjectAtIndex(i);
        --m_ownInRaw;
    }
    // By now m_ownInRaw again equals the number of own players left at the front, which is what
    // this call needs to tell them from the cards.
    setDetailInfo(m_raw, m_ownInRaw, m_ownPlayers, m_playerCards, m_expCards);
    m_unusableCards.clear();
    m_unusableOwn.clear();
    if (promotion() && m_hasTarget) {
        // Promotion takes materials only from the target's own band. For a target with pz 5 the
        // band is 1, so entries of quality 4 to 6 stay, and one of 7 moves to the unusable lists,
        // where it is still shown but marked. m_hasTarget is set in materials mode alone, so
        // player mode is not split.
        const int target = band(m_targetQuality);
        for (auto it = m_playerCards.begin(); it != m_playerCards.end();) {
            if (band(number(it->quality)) == target) {
                ++it;
                continue;
            }
            m_unusableCards.push_back(*it);
            it = m_playerCards.erase(it);
        }
        for (auto it = m_ownPlayers.begin(); it != m_ownPlayers.end();) {
            if (band(number(*it, "pz")) == target) {
                ++it;
                continue;
            }
            m_unusableOwn.push_back(*it);
            it = m_ownPlayers.erase(it);
        }
    }
    cardpages::sortCoachCards(m_expCards);
    cardpages::sortPlayerCards(m_playerCards);
    cardpages::sortPlayerCards(m_unusableCards);
    sortOwnPlayers(m_ownPlayers);
    sortOwnPlayers(m_unusableOwn);

    // The selection is rebuilt from nothing, because the lists it was drawn from have just been
    // refilled.
    m_pickedOwnList.clear();
    m_pickedCards.clear();
    m_pickedExp.clear();
    m_picked = m_pickedOwn = 0;
    // In player mode the current player starts out selected. m_pickedOwn stays at 0, since it
    // counts only players that would be used up as materials.
    if (!materials() && m_hasDevKey) {
        if (Dictionary* d = findByKey(m_ownPlayers, m_devKey)) {
            m_pickedOwnList.push_back(d);
            m_picked = 1;
        }
    }
    // Earlier picks are looked up among coach cards, then player cards, then own players. An id
    // that is no longer offered is dropped and not counted. An id listed twice is picked twice.
    for (const std::string& s : m_chosen) {
        if (sExpCard* c = findById(m_expCards, s)) {
            m_pickedExp.push_back(*c);
        } else if (sPlayerCard* pc = findById(m_playerCards, s)) {
            m_pickedCards.push_back(*pc);
        } else if (Dictionary* d = findByKey(m_ownPlayers, s)) {
            m_pickedOwnList.push_back(d);
            ++m_pickedOwn;
        } else {
            continue;
        }
        ++m_picked;
    }
    setCounter(std::to_string(m_picked));
    paginate();
    if (offered() == 0) {
        if (m_pHaveno) {
            m_pHaveno->setString(texts::kNothingToAbsorb);
            m_pHaveno->setVisible(true);
        }
        return;
    }
    kit::setShown(m_pHaveno, false);
    showPage();
}

void CBeSwallowedPage::paginate() {
    const size_t n = offered();
    // Rounds up, so one entry beyond a full page opens another page, and no entries give 0 pages.
    m_pageCount = static_cast<int>((n + cardpages::kPerPage - 1) / cardpages::kPerPage);
    // If the list shrank and the current page is now just past the end, step back to the last one.
    if (m_page == m_pageCount && m_page != 0) --m_page;
    if (!materials()) setCounter(cardpages::pageText(m_page + 1, m_pageCount + 1));
    for (Sprite* a : {m_pLeftArrow, m_pRightArrow}) {
        if (!a) continue;
        // The old fade is stopped first, or every rebuild would add another endless one to the
        // same arrow.
        a->stopAllActions();
        a->setVisible(m_pageCount >= 2);
        if (m_pageCount >= 2)
            a->runAction(RepeatForever::create(Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.5f))));
    }
    if (m_pHold) m_pHold->setString(std::to_string(n));
    // A slot tag is a kind plus an index into that kind's list: "plc3" is the fourth player card.
    // The tags hold only while the lists keep their order, so paginate must run again after any
    // sorting or removal. Unusable entries are added last and so come after the usable ones.
    std::vector<std::string> tags;
    auto add = [&tags](const char* kind, size_t count) {
        for (size_t i = 0; i < count; ++i) tags.push_back(kind + std::to_string(i));
    };
    if (promotion()) {
        add("plc", m_playerCards.size());
        add("pla", m_ownPlayers.size());
        add("uPc", m_unusableCards.size());
        add("uPa", m_unusableOwn.size());
    } else {
        add("exp", m_expCards.size());
        add("plc", m_playerCards.size());
        add("pla", m_ownPlayers.size());
    }
    m_pages.clear();
    for (size_t i = 0; i < tags.size(); ++i) {
        if (i % cardpages::kPerPage == 0) m_pages.emplace_back();
        m_pages.back().push_back(tags[i]);
    }
}

void CBeSwallowedPage::removeTiles() {
    if (m_pContainer) m_pContainer->removeAllChildrenWithCleanup(true);
    m_tiles->removeAllObjects();
}

void CBeSwallowedPage::showPage() {
    removeTiles();
    // Also covers the case where no pages exist; the old tiles are already gone by then.
    if (m_page < 0 || m_page >= static_cast<int>(m_pages.size()) || !m_pContainer) return;
    const Size tile = m_pTemplate ? m_pTemplate->getContentSize() : Size();
    const float top = m_pContainer->getContentSize().height;
    const std::vector<std::string>& tags = m_pages[m_page];
    for (size_t i = 0; i < tags.size(); ++i) {
        std::string kind;
        size_t k = 0;
        // A slot that cannot be read or built is left out, but the others keep their places,
        // because the position comes from i and not from the number of tiles added.
        if (!cardpages::parseSlot(tags[i], &kind, &k)) continue;
        CCardPropSub* t = CCardPropSub::ShowCardPropSubPage();
        if (!t) continue;
        t->setEnterPath(m_enterPath, m_pickMode);
        const bool usable = kind == "plc" || kind == "pla";
        if (kind == "plc" && k < m_playerCards.size()) t->initPlayerCardInfo(m_playerCards[k]);
        else if (kind == "exp" && k < m_expCards.size()) t->initExpCardInfo(m_expCards[k]);
        else if (kind == "pla" && k < m_ownPlayers.size()) t->initPlayerInfo(m_ownPlayers[k]);
        else if (kind == "uPc" && k < m_unusableCards.size()) t->initPlayerCardInfo(m_unusableCards[k]);
        else if (kind == "uPa" && k < m_unusableOwn.size()) t->initPlayerInfo(m_unusableOwn[k]);
        else continue;
        // In promotion each tile is told whether it may be used. The pick methods rely on that
        // later through getIsTouchable.
        if (usable && promotion() && materials()) t->setPromoteEnableText();
        if (kind == "uPc" || kind == "uPa") t->setPromoteUnEnableText();
        if (!materials() && kind == "pla" && m_hasDevKey && t->getKey() == m_devKey) t->setSelectedState();
        // Two columns, filled row by row from the top. With a tile of 200 by 100 and a top of 400,
        // slot 3 is in column 1 and row 1: x is 8 + 200.4 = 208.4 and y is 400 - 130 - 115 = 155.
        t->setPosition(Point(8 + static_cast<float>(i % 2) * 1.002f * tile.width,
                             top - 1.3f * tile.height - static_cast<float>(i / 2) * 1.15f * tile.height));
        m_pContainer->addChild(t);
        m_tiles->addObject(t);
    }
    if (!materials()) setCounter(cardpages::pageText(m_page + 1, m_pageCount));
    else markPicks();
}

// Every pick is marked on the first unmarked tile that shows it.
void CBeSwallowedPage::markPicks() {
    // The flags keep copies apart: when two cards with the same id are picked, the second finds
    // the first tile taken and marks the next one. A pick whose tile is on another page marks
    // nothing here, yet stays in its list.
    std::vector<bool> marked(m_tiles->count(), false);
    auto mark = [&](int type, const std::string& id) {
        for (size_t i = 0; i < m_tiles->count(); ++i) {
            auto* t = static_cast<CCardPropSub*>(m_tiles->objectAtIndex(i));
            if (marked[i] || t->getType() != type) continue;
            if ((type == CCardPropSub::kPlayerRecord ? t->getKey() : t->getID()) != id) continue;
            t->setSelectedState();
            marked[i] = true;
            return;
        }
    };
    for (const sPlayerCard& c : m_pickedCards) mark(CCardPropSub::kPlayerCard, c.id);
    for (const sExpCard& c : m_pickedExp) mark(CCardPropSub::kExpCard, c.id);
    for (Dictionary* d : m_pickedOwnList) mark(CCardPropSub::kPlayerRecord, leaf(d, "bk"));
}

// ---- touches ----

bool CBeSwallowedPage::onTouchBegan(Touch* touch, Event*) {
    m_touchStart = touch->getLocation();
    m_tap = true;
    return true;
}

void CBeSwallowedPage::onTouchMoved(Touch* touch, Event*) {
    // Only sideways movement counts. Once beyond the slack the touch stays a swipe, even if the
    // finger comes back to where it started.
    if (std::fabs(touch->getLocation().x - m_touchStart.x) > cardpages::kTapSlack) m_tap = false;
}

void CBeSwallowedPage::onTouchEnded(Touch* touch, Event*) {
    // A tap can end in handBack, which removes this screen, so the page is kept alive until the
    // method returns.
    RefGuard self(this);
    const Point end = touch->getLocation();
    if (!tutorial::within(tutorial::kFirstUpgrade, tutorial::kSecondMatch) && m_pageCount > 1 && m_pScroll) {
        const int next =
            cardpages::pageAfterSwipe(m_page, m_pageCount, end.x - m_touchStart.x, m_pScroll->getContentOffset().x);
        // A negative result means the swipe turns no page. Otherwise m_page has to change before
        // showPage, which reads it, and the new tiles start shifted to the side that the finger
        // came from.
        if (next >= 0) {
            m_page = next;
            const float offset = end.x < m_touchStart.x ? cardpages::kSlideOffset : -cardpages::kSlideOffset;
            m_pScroll->setContentOffset(Point(offset, m_pScroll->getContentOffset().y), false);
            showPage();
        }
    }
    if ((m_enterPath == kLevelUpPath || m_enterPath == kPromotionPath) && m_tap) tapAt(end);
}

void CBeSwallowedPage::tapAt(const Point& at) {
    const Size size = m_pTemplate ? m_pTemplate->getContentSize() : Size();
    // The converted point is relative to the sprite's anchor, so the rectangle is centred on zero:
    // a tile of 200 by 100 covers -100 to 100 and -50 to 50.
    const Rect area(-size.width / 2, -size.height / 2, size.width, size.height);
    CCardPropSub* hit = nullptr;
    for (Ref* r : *m_tiles) {
        auto* t = static_cast<CCardPropSub*>(r);
        Sprite* bg = t->getBackGroundSprite();
        if (bg && area.containsPoint(bg->convertToNodeSpaceAR(at))) {
            hit = t;
            break;
        }
    }
    if (!hit) return;
    const bool guided = tutorial::firstUpgrade() && m_enterPath == kLevelUpPath;
    if (guided) {
        // The guide lets only the top-left tile through, and in materials mode one pick.
        const Point p = hit->getPosition();
        // The first column stands at x = 8, which passes the x limit; the y limit keeps out the
        // lower rows.
        if (p.x >= 100 || p.y <= 300 || (materials() && m_picked > 0)) return;
        if (m_pArrow[1]) {
            m_pArrow[1]->stopAllActions();
            m_pArrow[1]->setVisible(false);
        }
        guideArrowAt(m_pArrow[0], 0, 0);
        if (materials()) kit::setEnabled(m_pOK, true);
    }
    if (hit->getIsSelected()) {
        // Taking back a pick is not possible under the guide, nor for an own player in player
        // mode, where one player has to stay selected. Such taps are ignored.
        if (!guided && (materials() || hit->getType() != CCardPropSub::kPlayerRecord)) unpick(hit);
        return;
    }
    if (materials()) pickMaterial(hit);
    else pickInPlayerMode(hit);
}

// Removes a single entry, so other picked copies with the same id remain. The list, the tile and
// m_picked must change together, because the limit in pickMaterial is tested against m_picked.
void CBeSwallowedPage::unpick(CCardPropSub* tile) {
    playClickSound();
    switch (tile->getType()) {
    case CCardPropSub::kPlayerCard: cardpages::removeFirstById(m_pickedCards, tile->getID()); break;
    case CCardPropSub::kExpCard: cardpages::removeFirstById(m_pickedExp, tile->getID()); break;
    case CCardPropSub::kPlayerRecord:
        if (eraseByKey(m_pickedOwnList, tile->getKey())) --m_pickedOwn;
        break;
    default: break;
    }
    tile->setNormalState();
    --m_picked;
    if (materials()) setCounter(std::to_string(m_picked));
}

void CBeSwallowedPage::pickInPlayerMode(CCardPropSub* tile) {
    if (promotion() && !tile->getIsTouchable()) return;
    playClickSound();
    // Player mode holds one pick, so the preselected player and its mark are cleared before the
    // new one goes in.
    if (m_picked > 0) {
        m_pickedOwnList.clear();
        for (Ref* r : *m_tiles) static_cast<CCardPropSub*>(r)->setNormalState();
    }
    m_picked = 1;
    if (Dictionary* d = tile->getPlayerInfo()) m_pickedOwnList.push_back(d);
    tile->setSelectedState();
    // One tap completes the choice and closes the page, without a press on OK.
    handBack();
}

void CBeSwallowedPage::pickMaterial(CCardPropSub* tile) {
    if (promotion() && !tile->getIsTouchable()) return;
    // The limit is tested before anything is stored, so a refused tap leaves the lists, the tile
    // and the counter as they were.
    if (m_picked >= m_maxPicks) {
        showBox(kit::format("选中不得超过%d人!", m_maxPicks), 1, false);
        return;
    }
    playClickSound();
    switch (tile->getType()) {
    case CCardPropSub::kPlayerCard: m_pickedCards.push_back(tile->getPlayerCardInfo()); break;
    case CCardPropSub::kExpCard: m_pickedExp.push_back(tile->getExpCardInfo()); break;
    // The test looks at what would be left after this pick, counting the earlier own picks too.
    // Signed arithmetic lets the difference drop below zero instead of wrapping. On refusal the
    // method returns before the tile is marked.
    case CCardPropSub::kPlayerRecord:
        // The roster keeps five players, the one being developed among them.
        if (static_cast<long long>(m_ownCount) - (m_pickedOwn + 1) <= kKeptPlayers) {
            setCounter(std::to_string(m_picked));
            showBox(texts::kKeepFive, 1, false);
            return;
        }
        m_pickedOwnList.push_back(tile->getPlayerInfo());
        ++m_pickedOwn;
        break;
    default: return;
    }
    tile->setSelectedState();
    ++m_picked;
    setCounter(std::to_string(m_picked));
}

// ---- buttons ----

void CBeSwallowedPage::OK(Ref*) {
    RefGuard self(this);
    playClickSound();
    if (!materials()) {
        handBack();
        return;
    }
    if (promotion()) {
        // Promotion needs the full number of materials. With fewer the page stays open and a
        // notice appears, except during the guided second match, where nothing happens.
        if (m_picked >= m_maxPicks) handBack();
        else if (!tutorial::secondMatch()) showBox(texts::kPickTwo, 1, false);
        return;
    }
    // On the level-up path, materials that are costly to lose need a confirmation: a card above
    // kAskAboveQuality, an own player, or both, each with its own text. With neither, the picks
    // are handed back at once, even if there are none.
    bool highCard = false;
    for (const sPlayerCard& c : m_pickedCards) highCard = highCard || number(c.quality) > kAskAboveQuality;
    const bool players = !m_pickedOwnList.empty();
    if (!highCard && !players) {
        handBack();
        return;
    }
    if (tutorial::within(tutorial::kFirstUpgrade, tutorial::kSecondMatch)) return;
    const char* text = highCard && players ? texts::kAskHighAndLineup : players ? texts::kAskLineup : texts::kAskHigh;
    showBox(text, 2, true);
}

// Only the question opened by OK has this page as its delegate, so reaching this method means
// those picks may be handed back.
void CBeSwallowedPage::afterFinishMessageBox() { handBack(); }

void CBeSwallowedPage::back(Ref*) {
    RefGuard self(this);
    playClickSound();
    // Leaving player mode still reports the selected player to the delegate. Leaving materials
    // mode drops the changes and calls no one.
    if (!materials() && m_enterPath != 0) handBack();
    else removeScreen();
}

void CBeSwallowedPage::keyBackClicked() {
    if (tutorial::beforeLastPanel()) return;
    back(nullptr);
}

void CBeSwallowedPage::handBack() {
    RefGuard self(this);
    // Several routes lead here: a tap, OK, back and the message box. The flag makes sure the
    // delegate gets the result only once. It is called before removeScreen, while the page and its
    // lists are still in place.
    if (m_handedBack) return;
    m_handedBack = true;
    if (m_pDelegate) m_pDelegate->callSendSecltList(m_pickedOwnList, m_pickedCards, m_pickedExp);
    removeScreen();
}

void CBeSwallowedPage::showBox(const std::string& text, int kind, bool withDelegate) {
    MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
    if (!box) return;
    box->initWithMessageStringAndKindOfFlag(kind, text);
    if (withDelegate) box->m_pDelegate = this;
    addChild(box, kBoxZ);
}

void CBeSwallowedPage::callMessageBox(const std::string& text) { showBox(text, 1, false); }

void CBeSwallowedPage::setCounter(const std::string& text) {
    if (m_pSelectNum) m_pSelectNum->setString(text);
}

// ---- tutorial ----

void CBeSwallowedPage::guideArrowAt(Node* marker, float dx, float dy) {
    if (!marker) return;
    guide::showArrow(this, Point(marker->getPosition().x + dx, marker->getPosition().y + dy), kOverlayZ);
}

void CBeSwallowedPage::afterBeginnerGuideSystemFinish() {
    // The panel has been closed, so the guide goes on according to the path. Outside these
    // tutorial steps nothing is shown.
    if (!tutorial::within(tutorial::kFirstUpgrade, tutorial::kSecondMatch)) return;
    if (m_enterPath == kLevelUpPath) {
        guideArrowAt(m_pArrow[1], 10, 100);
        return;
    }
    if (m_enterPath != kPromotionPath) return;
    // onLayoutLoaded hid these markers, so they are made visible, raised above the tiles and set
    // to blink once a second without end.
    for (Node* a : {m_pArrow[1], m_pArrow[2]}) {
        if (!a) continue;
        a->setVisible(true);
        reorderChild(a, kOverlayZ);
        a->runAction(RepeatForever::create(Blink::create(1.0f, 1)));
    }
}
