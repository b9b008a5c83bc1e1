// The lineup page's touches: picking a player up, the picture following the finger, where a
// released player lands, and the taps on players and seats.
#include "CardPictures.h"
#include "PageDepths.h"
#include "PageKit.h"
#include "Director.h"
#include "Log.h"
#include "MainCityLayer/PlayerUpgrade/DevelopmentPages.h"
#include "MainCityLayer/card/CardProp.h"
#include "PlayerSystem/PlayerInformation.h"
#include "PlayerState.h"
#include "SetLineupSystem/SetLineupSystem.h"
#include "SetLineupSystem/SetLineupTexts.h"
#include <cmath>
#include "TutorialSteps.h"
#include "Pages.h"

using namespace eng;

namespace {

// A missing key reads as empty text and, unlike operator[], adds nothing to the entry.
std::string get(const lineup::Entry& e, const char* key) {
    auto it = e.find(key);
    return it == e.end() ? std::string() : it->second;
}

bool holds(Sprite* s, const Point& world) {
    // The touch point is turned into the sprite's own space, so the test still holds when the
    // strip has scrolled. A null sprite is never hit.
    return s && SetLineupSystem::ScrollViewRect(s).containsPoint(s->convertToNodeSpace(world));
}

}  // namespace

// Decides what the finger has picked up and leaves it in m_dragState: -1 for nothing, 11 to 15 for
// court places 0 to 4, 16 for a bench player, whose index goes to m_benchIndex. onTouchMoved and
// onTouchEnded act on that value.
bool SetLineupSystem::onTouchBegan(Touch* touch, Event*) {
    // A touch while the tutorial panel is up dismisses it and then goes on as a normal touch, so
    // the same finger can pick up a player.
    if (tutorial::lineupDrag() && m_guidePanelShown) {
        if (m_guidePanelReader && m_guidePanelReader->getAnimationManager())
            m_guidePanelReader->getAnimationManager()->runAnimationsForSequenceNamed("exit");
        m_guidePanelShown = false;
        removeGuideOverlay();
        afterBeginnerGuideSystemFinish();
    }
    // Stays true until a drop swaps two players; addPlayerInformation opens no popup once it is
    // false.
    m_tapPending = true;
    m_dragState = -1;
    const Point p = touch->getLocation();
    m_touchBeginPoint = p;
    const auto& court = m_model.court(m_model.m_curQuarter);
    for (int i = 0; i < lineup::kCourt; ++i)
        if (holds(m_head[i], p)) {
            // The head at index 2, PG, gives 13, and onTouchMoved subtracts 11 to get the index
            // back.
            m_dragState = 11 + i;
            // A court list with fewer entries than places still lets the head be picked up; just
            // the lighting is skipped.
            if (i < static_cast<int>(court.size())) lightSuitedPositions(get(court[i], "playerkey"));
            return true;
        }
    const auto& bench = m_model.bench(m_model.m_curQuarter);
    // Bench entry i belongs to strip cell i, and the shorter of the two lists ends the loop. Cells
    // beyond the bench are not picked up here; tapAt deals with the open and locked ones.
    for (size_t i = 0; i < bench.size() && i < m_stripCells.size(); ++i) {
        if (!holds(m_stripCells[i], p)) continue;
        const lineup::Entry& e = bench[i];
        lightSuitedPositions(get(e, "tibukey"));
        m_benchIndex = static_cast<int>(i);
        setStarsAndPlate(m_positionBKSpriteMove, m_starMove.data(), lineup::toInt(get(e, "tibuColor")));
        m_dragState = 16;
        // The moving picture is prepared here but not shown, so a plain tap does not flash it.
        // onTouchMoved makes it visible.
        if (m_scorllMoveSprite) {
            reorderChild(m_scorllMoveSprite, 5);
            // Cell positions are relative to the strip, and the picture belongs to the page: a
            // cell at (120, 40) with the strip's origin at (60, 20) puts it at (180, 60).
            m_scorllMoveSprite->setPosition(m_stripCells[i]->getPosition() + m_stripOrigin);
        }
        if (m_levelLabelMove) m_levelLabelMove->setString("Lv." + get(e, "playerLevel"));
        Dictionary* row = playerRow(get(e, "tibukey"));
        // Without this test an empty image name would ask for a frame called ".png".
        if (!kit::leaf(row, "p_images").empty()) showFrame(m_movePlayerSprite, kit::leaf(row, "p_images") + ".png");
        if (const char* f = qualityFrame(lineup::toInt(kit::leaf(row, "p_quality_No.")))) showFrame(m_scorllMoveSprite, f);
        if (m_positionLabelMove) m_positionLabelMove->setString(kit::leaf(row, "p_suggestlocation"));
    }
    return true;
}

namespace {
// Right more than the tap distance, and not more than that upwards: the strip scrolls.
bool isStripScroll(const Point& p, const Point& begin, float distance) {
    // With a distance of 15 and a start at (100, 50), moving to (130, 55) is a scroll, since 30 >
    // 15 and 5 < 15. Moving to (130, 90) is a drag, because 40 is not below 15, and so is any move
    // to the left.
    return p.x - begin.x > distance && p.y - begin.y < distance;
}
}  // namespace

void SetLineupSystem::onTouchMoved(Touch* touch, Event*) {
    if (tutorial::lineupBag() || tutorial::firstUpgrade()) return;
    const Point p = touch->getLocation();
    const Size win = Director::shared()->getWinSize();
    // Sprites are placed in layout units, so the touch point is converted for them. The scroll
    // test below uses the unconverted point, as m_touchBeginPoint is unconverted too.
    const auto [x, y] = lineup::toLayoutSpace(p.x, p.y, win.width, win.height);
    if (m_dragState >= 11 && m_dragState <= 15) {
        Sprite* head = m_head[m_dragState - 11];
        if (!head) return;
        reorderChild(head, 4);
        head->setPosition(Point(x, y));
    } else if (m_dragState == 16 && m_scorllMoveSprite) {
        // Judged anew on each move, so the picture disappears while the gesture looks like a
        // scroll and comes back when it turns into a drag.
        if (isStripScroll(p, m_touchBeginPoint, kTapDistance)) {
            m_scorllMoveSprite->setVisible(false);
        } else {
            m_scorllMoveSprite->setVisible(true);
            m_scorllMoveSprite->setPosition(Point(x, y));
        }
    }
}

void SetLineupSystem::onTouchEnded(Touch* touch, Event*) {
    for (Sprite* s : m_light)
        if (s) {
            s->setVisible(false);
            s->stopAllActions();
        }
    hideComparison();
    const Point end = touch->getLocation();
    // Where the end point falls on each head as it stands now, before a drop moves it.
    std::array<Point, lineup::kCourt> inHeads;
    for (int i = 0; i < lineup::kCourt; ++i)
        if (m_head[i]) inHeads[i] = m_head[i]->convertToNodeSpace(end);
    if (m_dragState >= 11 && m_dragState <= 15) {
        releaseCourtPlayer(m_dragState - 11);
    } else if (m_dragState == 16) {
        // A scroll must not drop the player, even if the hidden picture's last position lies over
        // a court place.
        if (isStripScroll(end, m_touchBeginPoint, kTapDistance)) {
            if (m_scorllMoveSprite) m_scorllMoveSprite->setVisible(false);
        } else {
            releaseBenchPlayer();
        }
    }
    // Distance is measured sideways alone, so a straight upward drag also gets here. If that drag
    // swapped players, m_tapPending is already false and no popup follows.
    if (m_tapsEnabled && std::fabs(end.x - m_touchBeginPoint.x) < kTapDistance) tapAt(end, inHeads);
    if (m_scorllMoveSprite) {
        m_scorllMoveSprite->setVisible(false);
        m_scorllMoveSprite->setPosition(Point(0, 0));
    }
    setUpPlayerReturn();
}

// ---- drops ----

void SetLineupSystem::releaseBenchPlayer() {
    if (tutorial::lineupDrag() && m_guideDropPending) showGuidePanel();
    if (!m_scorllMoveSprite) return;
    // The drop goes by the picture, not the finger: a place is hit when its home point lies inside
    // the dragged picture's box. If several are, the first in the order C, PF, PG, SF, SG is used.
    const Rect box = AtlasRect(m_scorllMoveSprite);
    for (int k = 0; k < lineup::kCourt; ++k) {
        if (!box.containsPoint(m_courtHome[k])) continue;
        // A swap the model refuses ends the drop with nothing marked as changed.
        if (!m_model.swapBenchToCourt(m_benchIndex, k)) return;
        m_tapPending = false;
        m_dragState = 0;
        m_lineupChanged = true;
        m_scorllMoveSprite->setVisible(false);
        afterMove();
        return;
    }
}

// Tries the other court places first and then the bench cells, with the box of the head where it
// was let go.
void SetLineupSystem::releaseCourtPlayer(int n) {
    if (tutorial::lineupDrag() && m_guideDropPending) showGuidePanel();
    Sprite* held = m_head[n];
    if (!held) return;
    const Rect box = AtlasRect(held);
    for (int k = 0; k < lineup::kCourt; ++k) {
        // The head's own home is passed over, otherwise a short drag would count as a swap with
        // itself.
        if (k == n || !box.containsPoint(m_courtHome[k])) continue;
        if (m_model.swapCourtToCourt(n, k)) {
            m_tapPending = false;
            m_lineupChanged = true;
            afterMove();
        }
        // The first place hit settles the drop even when the model refuses the swap; the bench is
        // not tried after it.
        return;
    }
    // The bench cells' targets stand where the cells stood before any scroll.
    const float baseY = m_stripView ? m_stripView->getPosition().y : 0;
    const float baseX = m_stripView ? m_stripView->getPosition().x : 0;
    const size_t benchSize = m_model.bench(m_model.m_curQuarter).size();
    for (size_t i = 0; i < benchSize && i < m_stripCells.size(); ++i) {
        Sprite* cell = m_stripCells[i];
        // A cell at x 120 and 100 high, in a strip at (60, 20), has its target at (180, 70).
        const Point target(cell->getPosition().x + baseX, baseY + cell->getContentSize().height / 2);
        if (!AtlasRect(held).containsPoint(target)) continue;
        if (m_model.swapCourtToBench(n, static_cast<int>(i))) {
            m_tapPending = false;
            m_lineupChanged = true;
            afterMove();
        }
    }
}

void SetLineupSystem::afterMove() {
    // Zero from TacticsBest means no proposal and leaves the chosen tactic alone. Otherwise a swap
    // also switches the tactic, before the court and strip are redrawn.
    if (int best = m_model.TacticsBest()) tactic(best);
    updateSelectNodeAndUpdateTactical(m_model.m_curQuarter);
    setUpPlayerReturn();
}

// ---- taps ----

// One tap opens one page: the card bag, the seat question or a player's popup.
void SetLineupSystem::tapAt(const Point& end, const std::array<Point, lineup::kCourt>& inHeads) {
    for (Sprite* cell : m_openCells)
        if (holds(cell, end)) {
            openCardBag();
            return;
        }
    // Buying a seat is closed off during the bag step of the tutorial, while an open cell can
    // still be tapped.
    if (!tutorial::lineupBag())
        for (Sprite* cell : m_lockedCells)
            if (holds(cell, end)) {
                askSeatPurchase();
                return;
            }
    tapPlayer(end, inHeads);
}

// Heads are tested with the points taken before the drop, as the drop may have moved them; bench
// cells are tested with the end point itself. Court and bench entries name the key and the colour
// differently: "playerkey" and "backGroundColor" against "tibukey" and "tibuColor".
void SetLineupSystem::tapPlayer(const Point& end, const std::array<Point, lineup::kCourt>& inHeads) {
    const auto& court = m_model.court(m_model.m_curQuarter);
    for (int i = 0; i < lineup::kCourt && i < static_cast<int>(court.size()); ++i) {
        if (!m_head[i] || !ScrollViewRect(m_head[i]).containsPoint(inHeads[i])) continue;
        const lineup::Entry& e = court[i];
        addPlayerInformation(get(e, "playerkey"), get(e, "ys"), get(e, "djz"), get(e, "backGroundColor"),
                             get(e, "playerLevel"), get(e, "zdl"), false);
        return;
    }
    const auto& bench = m_model.bench(m_model.m_curQuarter);
    for (size_t i = 0; i < bench.size() && i < m_stripCells.size(); ++i) {
        if (!holds(m_stripCells[i], end)) continue;
        const lineup::Entry& e = bench[i];
        addPlayerInformation(get(e, "tibukey"), get(e, "ys"), get(e, "djz"), get(e, "tibuColor"),
                             get(e, "playerLevel"), get(e, "zdl"), true);
        return;
    }
}

void SetLineupSystem::addPlayerInformation(const std::string& key, const std::string& ys, const std::string& djz,
                                           const std::string& colour, const std::string& level,
                                           const std::string& zdl, bool onBench) {
    // The depth is taken whether or not the popup follows.
    pages::raise(depth::lineupPlayerCard());
    // No popup opens in the bag step, nor when this touch has already swapped players.
    if (tutorial::lineupBag() || !m_tapPending) return;
    // The popup is told below whether the lineup has unsaved changes, and a changed tactic counts
    // as one.
    if (!m_lineupChanged && m_model.tacticChanged()) m_lineupChanged = true;
    PlayerInformation* popup = PlayerInformation::ShowPlayerInformation();
    if (!popup) return;
    // The popup takes these values in another order than this function does. All six are strings,
    // so the compiler would not notice two of them exchanged.
    popup->PlayerInformationInit(key, colour, level, zdl, djz, ys);
    popup->m_pDelegate = this;
    popup->ifChangePlayerPosition(m_lineupChanged);
    if (!onBench) popup->SetChubeiMenuVisibelIsFalse();
    pages::open(popup, pages::Opener{this, nullptr, true}, kPageZ);
}

void SetLineupSystem::addPlayerUpgradeSystem(Dictionary* player) {
    // The log shows 0 for a null player, which is then passed on to the page as it is.
    eng::log("playerDiccount==%d", player ? static_cast<int>(player->count()) : 0);
    CPlayerUpgrade* page = CPlayerUpgrade::ShowPlayerUpgradePage();
    if (!page) return;
    page->m_pDelegate = this;
    showDevelopmentPage(page, player);
}

void SetLineupSystem::addPlayerPromoteStepSystem(Dictionary* player) {
    CPlayerPromoteStep* page = CPlayerPromoteStep::ShowPlayerPromoteStepPage();
    if (!page) return;
    page->m_pDelegate = this;
    showDevelopmentPage(page, player);
}

// The player handed over; the page tells this one when it closes (a reload).
template <class Page>
void SetLineupSystem::showDevelopmentPage(Page* page, Dictionary* player) {
    // Serves both development pages, as each has initInfo and setLineUpPageUseDelegate. The page
    // gets its player and its delegate mode before it is opened.
    page->initInfo(player);
    page->setLineUpPageUseDelegate();
    pages::open(page, pages::Opener{this, &global_bIsSecondLayerOpen}, kPageZ);
}

void SetLineupSystem::openCardBag() {
    bool* const bagDepth = depth::lineupCardBag();
    // The guide has done its work once the bag is tapped, so the arrow comes down before the bag
    // is shown.
    if (tutorial::lineupBag()) {
        if (m_guideSprite[1]) {
            m_guideSprite[1]->setVisible(false);
            m_guideSprite[1]->stopAllActions();
        }
        removeGuideOverlay();
        if (m_stripView) m_stripView->setTouchEnabled(false);
    }
    CCardProp* bag = CCardProp::ShowCardPropPage();
    if (!bag) return;
    bag->initInfo(6, 0, nullptr, nullptr);
    // When the bag closes, afterCCardPropDelegateFinish loads the lineup again, so this page shows
    // the server's state and not the one from before.
    bag->m_pDelegate = this;
    bag->changeDelegateData();
    pages::open(bag, pages::Opener{this, bagDepth}, kPageZ);
}

void SetLineupSystem::askSeatPurchase() {
    // No price for the next seat is no seat to offer (its cell shows no price either).
    const std::optional<int> price = lineup::seatPrice(costForLockPlayerSeat, tibuweiNum);
    if (!price) return;
    char buf[256];
    // The text takes the seats held first and the price second, both as %d; a reworded text must
    // keep that order. Anything beyond the buffer is cut off.
    std::snprintf(buf, sizeof buf, lineup::texts::kSeatQuestion, tibuweiNum, *price);
    MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
    if (!box) return;
    box->initWithMessageStringAndKindOfFlag(2, buf);
    box->m_pDelegate = this;
    addChild(box, kPageZ);
    // A yes now reaches afterFinishMessageBox with 2, which sends "abv"; the seat counts change in
    // onSeatBought when the reply comes, not here.
    m_boxPurpose = 2;
}
