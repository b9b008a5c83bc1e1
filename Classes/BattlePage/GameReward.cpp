/*
 * Shows a finished match's result and gives out one reward card. initInfo takes the reply's
 * dictionary, adds the experience, picks the outcome timeline, fills score, labels and bars, and
 * then prepares either the reward lists or the loss buttons. A timer later sets m_bOkActive, which
 * gates both OK and the cards. A touch, or the first OK after a win, goes through turnCard, whose
 * animation ends in showCard; m_bCardTurned then blocks a second card and lets OK close the
 * window. In the tutorial m_guideStage moves an arrow from the cards to OK.
 */
#include "BattlePage/GameReward.h"
#include "PageKit.h"

#include "Actions.h"
#include "BattlePage/GameRewardModel.h"
#include "BattlePage/PlayByPlay.h"
#include "BattlePage/SkillAnalysis.h"
#include "BeginnerGuideSystem/BeginnerGuideSystem.h"
#include "CardPictures.h"
#include "Clock.h"
#include "DBLookup.h"
#include "LayoutAnimation.h"
#include "LuckyDrawSystem/LuckyDrawFlow.h"
#include "Equipment/EquipmentFlow.h"
#include "MainCityLayer/card/CardRecords.h"
#include "MainCityLayer/upgradeprestige/CardHead.h"
#include "Pages.h"
#include "PlayerState.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include "TutorialSteps.h"

using namespace eng;

namespace {

// Depth flags of the pages a loss button opens over the window.
enum DepthFlag { kNoFlag, kFlagA, kFlagB };

Sprite* frameSprite(const std::string& frame) {
    return SpriteFrameCache::shared().hasFrame(frame) ? Sprite::createWithSpriteFrameName(frame) : nullptr;
}

}  // namespace

CGameReward* CGameReward::create() { return createNode<CGameReward>(); }

// The timelines belong to the layout's reader and are not retained here, so the caller must run
// initInfo before the frame ends, while the pointer is still valid.
CGameReward* CGameReward::ShowGameRewardLayer() {
    // initInfo starts the outcome's timeline in the same frame; a running timeline keeps
    // itself alive.
    LayoutAnimationManager* timelines = nullptr;
    CGameReward* window = showScreen<CGameReward, CGameRewardLoader>("GameReward", kLayout, &timelines);
    if (window) window->m_timelines = timelines;
    return window;
}

CGameReward::CGameReward() : ScreenLayer(ScreenKind::Dialog) {
    SpriteFrameCache::shared().addSpriteFramesWithFile(kSheet);
    holdFlagWhileAlive(&global_bIsGameRewardLayerOpen);
    addMember("OK", OK);
    addMember("prometeStepButton", prometeStepButton);
    addMember("playerUpgradeButton", playerUpgradeButton);
    addMember("zhenRongButton", zhenRongButton);
    addMember("epuitUpgrade", epuitUpgrade);
    addMember("zhanShuUpgrade", zhanShuUpgrade);
    addMember("tanSuoQiuYuanAction", tanSuoQiuYuanActionButton);
    addMenuSelector("OK", ENG_MENU(CGameReward::onOKCliked));
    addMenuSelector("prometeStepButton", ENG_MENU(CGameReward::onPrometeStepButtonCliked));
    addMenuSelector("playerUpgradeButton", ENG_MENU(CGameReward::onPlayerUpgradeButtonCliked));
    addMenuSelector("zhenRongButton", ENG_MENU(CGameReward::onZhenRongButtonCliked));
    addMenuSelector("epuitUpgrade", ENG_MENU(CGameReward::onEpuitUpgradeCliked));
    addMenuSelector("zhanShuUpgrade", ENG_MENU(CGameReward::onZhanShuUpgradeCliked));
    addMenuSelector("tanSuoQiuYuanAction", ENG_MENU(CGameReward::tanSuoQiuYuanAction));
}

CGameReward::~CGameReward() {
    if (m_guideReader) m_guideReader->release();
}

bool CGameReward::inTutorial() { return tutorial::guidedMatch(); }

// The buttons start hidden and only showLoseLayer brings them back, so after a win none of them
// can be seen.
void CGameReward::onLayoutLoaded() {
    for (MenuItem* b : {prometeStepButton, playerUpgradeButton, zhenRongButton, epuitUpgrade, zhanShuUpgrade,
                        tanSuoQiuYuanActionButton})
        if (b) b->setVisible(false);
}

void CGameReward::onEnter() { ScreenLayer::onEnter(); }

void CGameReward::onExit() {
    SpriteFrameCache::shared().removeSpriteFramesFromFile("zb.plist");
    SpriteFrameCache::shared().removeSpriteFramesFromFile("BattlePage/prompt.plist");
    ScreenLayer::onExit();
}

// Must run once per result: below the top level every call adds the gain to global_UserExperience
// again.
void CGameReward::initInfo(Dictionary* info) {
    m_bCardTurned = false;
    const int level = pbp::readNumber(global_UserLevel);
    // Whole figures of int, none below 0: their sum needs no more than a double holds exactly.
    const double gained = std::max(0, pbp::readNumber(kit::leaf(info, "e")));
    const double old = std::max(0, pbp::readNumber(global_UserExperience));
    int need = 0;
    if (level < reward::kTopLevel) {
        DBQuery q("zq_level");
        q.column("need_experience").where("level", static_cast<long long>(level));
        // A level the table lacks has no need (not the last one looked up): no bar, no level-up.
        DBLookup::run(global_pDB, q, [&](const DBRow& row) { need = pbp::readNumber(row.value(0)); });
    }
    const reward::Experience x = reward::gainExperience(level, old, gained, need);
    // The cast keeps the text a plain whole number that the next match can read back. A level-up
    // does not take the level's need off the total.
    if (x.counted) global_UserExperience = std::to_string(static_cast<long long>(x.total));
    // The level itself comes with the next profile refresh.
    scheduleOnce(ENG_SCHEDULE(CGameReward::updateGame), x.levelUp ? 4.0f : 2.0f);

    const std::string df = kit::leaf(info, "df");
    // The search starts at the second character, so a dash in first place is not taken for the
    // separator. "98-102" gives home 98 and away 102; without a separator both sides count as 0.
    const std::size_t dash = df.find('-', 1);
    auto score = [](const std::string& t) { return std::clamp(pbp::readNumber(t), 0, pbp::kMaxFigure); };
    const int home = dash == std::string::npos ? 0 : score(df.substr(0, dash));
    const int away = dash == std::string::npos ? 0 : score(df.substr(dash + 1));
    m_bWon = pbp::readNumber(kit::leaf(info, "r")) != 0;
    // There is no timeline when result and score disagree, such as a win with a difference of 0;
    // nothing plays then and m_outcome keeps its value.
    if (const char* t = reward::outcomeTimeline(m_bWon, home - away, x.levelUp)) {
        m_outcome = t;
        if (m_timelines) m_timelines->runAnimationsForSequenceNamed(t);
    }
    m_timelines = nullptr;  // gone with the reader at the end of the frame
    m_itemKeys = kit::leaf(info, "ik");
    m_playerKeys = kit::leaf(info, "pk");
    // Three digits a side: a score past 999 shows its last three.
    auto three = [](int score) { return score < 0 ? 0 : score % 1000; };
    // Tags 1 to 3 take the home digits and 4 to 6 the away digits, highest first. A score of 98
    // shows 0, 9, 8: leading zeros stay.
    for (auto [score, firstTag] : {std::pair{three(home), 1}, std::pair{three(away), 4}}) {
        const int digits[3] = {score / 100, score % 100 / 10, score % 10};
        for (int i = 0; i < 3; ++i)
            showFrame(dynamic_cast<Sprite*>(getChildByTag(firstTag + i)), "SZ5-" + std::to_string(digits[i]) + ".png");
    }
    char gains[32];
    if (auto* l = dynamic_cast<LabelTTF*>(getChildByTag(7))) {
        std::snprintf(gains, sizeof gains, "+%d", pbp::readNumber(kit::leaf(info, "e")));
        l->setString(gains);
    }
    if (auto* l = dynamic_cast<LabelTTF*>(getChildByTag(8))) {
        std::snprintf(gains, sizeof gains, "+%d", pbp::readNumber(kit::leaf(info, "g")));
        l->setString(gains);
    }
    if (auto* l = dynamic_cast<LabelTTF*>(getChildByTag(9)))
        l->setString(x.levelUp ? std::to_string(level + 1) : global_UserLevel);
    // At the top level this block is skipped: no bars, no reward lists and no loss buttons, so
    // both pending counts stay 0.
    if (x.counted) {
        if (x.bars) {
            if (Node* bar = getChildByTag(20)) bar->setScaleX(x.barBefore);
            if (Node* bar = getChildByTag(21)) bar->setScaleX(x.barAfter);
        }
        // A level-up brings the reward cards even after a lost match; the loss buttons then stay
        // hidden.
        if (x.levelUp || m_bWon) showWinReward();
        else showLoseLayer();
    }
    if (inTutorial()) {
        m_guideStage = 1;
        scheduleOnce(ENG_SCHEDULE(CGameReward::showBeginGuide), x.levelUp ? 4.0f : 2.0f);
    }
}

void CGameReward::updateGame(float) {
    unschedule(ENG_SCHEDULE(CGameReward::updateGame));
    m_bOkActive = true;
}

// The pending counts start at the list sizes and later serve turnCard as indexes from the back, so
// lists and counts must change together.
void CGameReward::showWinReward() {
    m_playerRewards = reward::expandRewards(m_playerKeys);
    m_itemRewards = reward::expandRewards(m_itemKeys);
    if (!m_playerRewards.empty()) global_playerNewFlag = 1;
    if (!m_itemRewards.empty()) global_equipmentNewFlag = 1;
    m_pendingPlayers = static_cast<int>(m_playerRewards.size());
    m_pendingItems = static_cast<int>(m_itemRewards.size());
}

// In the tutorial the guide starts instead of the buttons. This path fills no reward list, so
// showBeginGuide finds nothing pending and points the arrow at OK.
void CGameReward::showLoseLayer() {
    if (inTutorial()) {
        m_guideStage = 1;
        scheduleOnce(ENG_SCHEDULE(CGameReward::showBeginGuide), 2.0f);
        return;
    }
    const int level = pbp::readNumber(global_UserLevel);
    // At level 16, for example, zhenRongButton, playerUpgradeButton, zhanShuUpgrade and
    // tanSuoQiuYuanActionButton appear, while epuitUpgrade waits for level 21 and
    // prometeStepButton for 26.
    const std::pair<MenuItem*, bool> shown[] = {
        {zhenRongButton, level >= 0},   {playerUpgradeButton, level > 10}, {zhanShuUpgrade, level > 15},
        {epuitUpgrade, level > 20},     {prometeStepButton, level > 25},   {tanSuoQiuYuanActionButton, true}};
    for (auto [button, visible] : shown)
        if (button && visible) button->setVisible(true);
}

void CGameReward::showBeginGuide(float) {
    unschedule(ENG_SCHEDULE(CGameReward::showBeginGuide));
    if (m_guideArrow) {
        m_guideArrow->removeFromParent();
        m_guideArrow = nullptr;
    }
    // With nothing to turn over the arrow goes straight to OK: the window has no other way out.
    if (m_guideStage == 1 && m_pendingPlayers + m_pendingItems == 0) m_guideStage = 2;
    OwnedLayout arrow = readOwnedLayout("guideArrow.ccbi", this);
    if (!arrow.root) return;
    if (m_guideReader) m_guideReader->release();
    m_guideReader = arrow.reader;
    // Retained so that the reader outlives this call while its arrow is on screen; the next arrow
    // or the destructor releases it.
    if (m_guideReader) m_guideReader->retain();
    arrow.root->setVisible(true);
    m_guideArrow = arrow.root;
    if (inTutorial()) {
        // Stage 1 locks OK so that the player has to turn a card first; stage 2 unlocks it and
        // points there.
        if (m_guideStage == 1) {
            arrow.root->setPosition(Point(240, 250));
            if (OK) OK->setEnabled(false);
        } else {
            if (OK) {
                arrow.root->setPosition(OK->getParent() ? OK->getParent()->convertToWorldSpace(OK->getPosition())
                                                        : OK->getPosition());
                OK->setEnabled(true);
            }
        }
    }
    addChild(arrow.root, 18);
    arrow.play("play");
}

void CGameReward::onTouchEnded(Touch* touch, Event*) {
    if (!m_bOkActive || m_pendingPlayers + m_pendingItems <= 0 || m_bCardTurned) return;
    const Point p = convertToNodeSpace(touch->getLocation());
    // The cards have tags 10 to 19 and the tutorial accepts only tag 10. The bars follow at 20, so
    // more cards would run into them.
    const int last = inTutorial() ? kFirstCardTag : kFirstCardTag + kCards - 1;
    for (int tag = kFirstCardTag; tag <= last; ++tag) {
        Node* card = getChildByTag(tag);
        if (!card) continue;
        const Size s = card->getContentSize();
        const Point c = card->getPosition();
        // The position counts as the card's middle: a card 60 wide at x 100 takes touches from 70
        // to 130, edges included.
        if (p.x >= c.x - s.width / 2 && p.x <= c.x + s.width / 2 && p.y >= c.y - s.height / 2 && p.y <= c.y + s.height / 2) {
            turnCard(tag - kFirstCardTag, true);
            return;
        }
    }
}

Node* CGameReward::itemRewardLayer(const std::string& itemKey, const Point& at) {
    Layer* layer = Layer::create();
    const int quality = reward::itemQuality(itemKey);
    if (quality > 0)
        if (Sprite* frame = frameSprite(propertyFrame(quality))) {
            frame->setPosition(at);
            layer->addChild(frame);
        }
    DBQuery q("zq_items");
    q.column("i_image").where("key", itemKey);
    // A key the table lacks shows the last picture looked up, as every lookup of the window does.
    if (Sprite* picture = frameSprite(DBLookupState::of<CGameReward>().lookupValue(q, "i_image"))) {
        picture->setPosition(at);
        layer->addChild(picture);
    }
    return layer;
}

// Needs at least one pending reward, which both callers check first: with none left, the player
// branch would index before its list.
void CGameReward::turnCard(int index, bool byTouch) {
    if (index < 0 || index >= kCards) return;
    m_turnedIndex = index;
    if (m_cardTurned[static_cast<std::size_t>(index)]) return;
    Node* card = getChildByTag(kFirstCardTag + index);
    if (!card) return;
    m_cards[static_cast<std::size_t>(index)] = card;
    const Point at = card->getPosition();
    // Items go before players, and each list is used from its end: with 2 items and 3 players
    // waiting, the card shows m_itemRewards[1].
    if (m_pendingItems > 0) {
        m_rewardKind = 0;
        Node* layer = itemRewardLayer(m_itemRewards[static_cast<std::size_t>(m_pendingItems - 1)], at);
        layer->setVisible(false);
        // The tag is how showCard finds this hidden layer again once the animation is over.
        addChild(layer, kRewardZ, kItemLayerTag);
        m_pendingItems -= 1;
    } else {
        m_rewardKind = 1;
        m_rewardHead = CCardHead::ShowHeadPage();
        if (m_rewardHead) {
            m_rewardHead->initRewardCardHead(m_playerRewards[static_cast<std::size_t>(m_pendingPlayers - 1)]);
            addChild(m_rewardHead, kRewardZ);
            const Size s = m_rewardHead->getContentSize();
            m_rewardHead->setPosition(Point(at.x - s.width / 2, at.y - s.height / 2));
            m_rewardHead->setVisible(false);
        }
        m_pendingPlayers -= 1;
    }
    // In the guide any turned card moves the arrow on to OK (a card of an item as well: the
    // window must be left somehow).
    if (byTouch && inTutorial()) {
        m_guideStage = 2;
        showBeginGuide(0);
    }
    // The card is hidden rather than removed, because FanKaAction still reads its position to
    // place the two turning sprites there.
    card->setVisible(false);
    m_cardTurned[static_cast<std::size_t>(index)] = 1;
    m_bCardTurned = true;
    FanKaAction(card);
}

// The back turns for 0.3 seconds and hides; the front stays hidden through its own 0.6 seconds,
// then appears, and showCard uncovers the reward. The reward's depth of 11 puts it above the back
// at 10 and the front at 9.
void CGameReward::FanKaAction(Node* card) {
    const Point at = card->getPosition();
    Sprite* back = frameSprite("cardBg.png");
    Sprite* front = frameSprite("cardFG.png");
    // showCard otherwise hangs on the front's action, so without both sprites the reward has to be
    // uncovered directly.
    if (!back || !front) {
        showCard();
        return;
    }
    back->setPosition(at);
    addChild(back, 10);
    back->runAction(Sequence::create({OrbitCamera::create(0.3f, 1, 0, 0, -90, 0, 0), Hide::create()}));
    front->setPosition(at);
    front->setVisible(false);
    addChild(front, 9);
    front->runAction(Sequence::create({OrbitCamera::create(0.6f, 1, 0, 0, -180, 0, 0), Show::create(),
                                       CallFunc::create(this, ENG_CALLFUNC(CGameReward::showCard))}));
}

void CGameReward::showCard() {
    if (m_rewardKind == 1) {
        if (m_rewardHead) m_rewardHead->setVisible(true);
    } else if (Node* item = getChildByTag(kItemLayerTag)) {
        item->setVisible(true);
    }
}

// Chooses for a player who won and pressed OK without turning a card. With no reward waiting it
// only sets m_bCardTurned, so that the next OK closes the window.
void CGameReward::FanKa() {
    m_bCardTurned = true;
    if (m_pendingPlayers + m_pendingItems <= 0) return;
    srand48(static_cast<long>(WallClock::now()));
    // Nine of the ten cards can be drawn.
    const int k = static_cast<int>(lrand48() % 9);
    m_bCardTurned = false;  // the turn below sets it again
    turnCard(k, false);
    // Set even if turnCard found no card to turn, so the next OK closes the window then too.
    m_bCardTurned = true;
}

void CGameReward::onOKCliked(Ref*) {
    if (!m_bOkActive) return;
    // After a win the first OK only turns a card. After a loss OK closes at once, even if a
    // level-up left cards to turn.
    if (!m_bCardTurned && m_bWon) {
        FanKa();
        return;
    }
    playClickSound();
    if (m_delegate) m_delegate->callRewardPageClosed(m_bWon, "");
    removeScreen();
}

// With neither hall nor career road open, kFlagA leaves the flag null, while kFlagB falls back to
// the fourth layer's. The training hall is tested first and wins if both are open.
pages::Opener CGameReward::opener(int depthFlag, bool ownLeaving, int winMatchMark) {
    // The depth the page is opened at: the training hall's pages sit one level above the career
    // road's.
    bool* flag = nullptr;
    if (depthFlag == kFlagA) {
        if (global_bIsTrainingOrSportHallLayerOpen) flag = &global_bIsThirdLayerOpen;
        else if (global_bIsCreerRoadLayerOpen) flag = &global_bIsFourthLayerOpen;
    } else if (depthFlag == kFlagB) {
        flag = global_bIsTrainingOrSportHallLayerOpen ? &global_bIsThirdLayerOpen : &global_bIsFourthLayerOpen;
    }
    return pages::Opener{this, flag, ownLeaving, winMatchMark, true};
}

void CGameReward::onZhenRongButtonCliked(Ref*) { pages::open("SetLineupSystem", opener(kFlagA, true, 2)); }

void CGameReward::onPlayerUpgradeButtonCliked(Ref*) { pages::open("CPlayerUpgrade", opener(kFlagB, false)); }

void CGameReward::onZhanShuUpgradeCliked(Ref*) { pages::open("TacticalUpgradeSystem", opener(kFlagA, true)); }

void CGameReward::onEpuitUpgradeCliked(Ref*) {
    pages::open(equipment::showBag({}), opener(kFlagA, false), kPageZ);
}

void CGameReward::onPrometeStepButtonCliked(Ref*) { pages::open("CPlayerPromoteStep", opener(kFlagB, false)); }

void CGameReward::tanSuoQiuYuanAction(Ref*) {
    ScreenLayer* page = lottery::show();
    lottery::setLayerBack(page, 1);
    // With kNoFlag the opener carries a null flag, whatever is open below the window.
    pages::open(page, opener(kNoFlag, true), 0);
}

void CGameReward::onSkillAnalysisCliked(Ref*) {
    playClickSound();
    CSkillAnalysis* page = CSkillAnalysis::ShowSkillAnalysisPage();
    if (!page) return;
    page->setRewardPlayers(m_statsHome, m_statsAway);
    addChild(page);
}
