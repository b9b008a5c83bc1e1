/*
 * Shows one city's stages as a two-column scrolling grid of slots: the opponents first, then the
 * city reward and the way to the next city. CreerRoadSubInit builds the grid and can run again on
 * the same page, but needs the scroll view that onLayoutLoaded makes. A tap goes through
 * onTouchEnded and tapSlot; an opponent leads to the pre-battle page, the battle page and the
 * reward window, each with this page as its delegate, and the closing of the last decides whether
 * the grid is rebuilt one stage further. Server answers come back through the handlers set on
 * m_reply.
 */
#include "CreerRoadSystem/CreerRoadSub.h"
#include "BattlePage/BattlePage.h"
#include "BattlePage/GameReward.h"
#include "BattlePage/PreBattlePage.h"
#include "CreerRoadSystem/CreerRoadRules.h"
#include "CreerRoadSystem/CreerRoadSubTexts.h"
#include "ActionsInterval.h"
#include "DBLookup.h"
#include "Log.h"
#include "MainCityLayer/PlayerUpgrade/DevelopmentPages.h"
#include "MainCityLayer/card/CardProp.h"
#include "PageKit.h"
#include "PlayerState.h"
#include "ProfileRefresh.h"
#include "RequestEnvelope.h"
#include <cmath>
#include "TutorialSteps.h"
#include "Pages.h"

using namespace eng;
namespace texts = career::subtexts;

namespace {

const char* const kFont = "Helvetica-Bold";
const Color3B kGray(166, 166, 166);
const Color3B kYellow(255, 255, 0);
const Color3B kWhite(255, 255, 255);

LabelTTF* label(Node* parent, const std::string& s, float size, const Point& at, const Color3B& colour, int z = 0) {
    LabelTTF* l = LabelTTF::create(s, kFont, size);
    l->setAnchorPoint(Point(0, 0.5f));
    l->setPosition(at);
    l->setColor(colour);
    parent->addChild(l, z);
    return l;
}

Sprite* picture(Node* parent, const std::string& frame, const Point& at, int z = 0) {
    Sprite* s = Sprite::createWithSpriteFrameName(frame);
    s->setPosition(at);
    parent->addChild(s, z);
    return s;
}

// Shows a whole package image in place of the sprite's frame.
void showWholeImage(Sprite* s, const std::string& image) {
    Texture2D* t = TextureCache::shared().addImage(image);
    if (!t) return;
    // Changing the texture alone would leave the rectangle of the old sheet frame, so the
    // rectangle is set to the full image as well.
    s->setTexture(t);
    s->setTextureRect(Rect(0, 0, t->getContentSize().width, t->getContentSize().height));
}

}  // namespace

CreerRoadSub* CreerRoadSub::create() { return createNode<CreerRoadSub>(); }

CreerRoadSub* CreerRoadSub::ShowCreerRoadSub() {
    return showScreen<CreerRoadSub, CreerRoadSubLoader>("CreerRoadSub", kLayoutFile);
}

CreerRoadSub::CreerRoadSub() : ScreenLayer(ScreenKind::Page), m_reply(this, &m_ui, ReplyHandler::Form::Immediate) {
    // Opened over the city map, which tells the city's timer when it leaves.
    setPostsTimerRestart(false);
    SpriteFrameCache::shared().addSpriteFramesWithFile(kSheet);
    setOwnSpriteSheets({kSheet});
    setLayerDepthFlag(&global_bIsSecondLayerOpen);
    // Binds nodes of the layout to these pointers by name. A node may be absent, so later code
    // tests each pointer before using it.
    addMember("TestSprite", m_testSprite);
    addMember("huoqiuSprite", m_huoqiuSprite);
    addMember("beginnerGuideSprite1", m_guideSprite1);
    addMember("beginnerGuideSprite2", m_guideSprite2);
    addMember("closeMenu", m_closeMenu);
    addMenuSelector("BackMenuAction", ENG_MENU(CreerRoadSub::BackMenuAction));
    setUpReplies();
}

CreerRoadSub::~CreerRoadSub() {
    // Gives back the retain onLayoutLoaded took on the scroll view and the one addSlot took on
    // each slot.
    if (m_scrollView) m_scrollView->release();
    for (Sprite* s : m_slots) s->release();
}

void CreerRoadSub::setUpReplies() {
    m_reply.notices(texts::notices())
        .noReplyText(texts::kBusy)
        .defaultFailureText(std::string())
        .failureTexts("gcif", texts::kCareerFailures, texts::kBusy)
        .onFailure("nwmf",
                   [this](int, Dictionary*) {
                       // The player is told and may leave: the next visit reports the step again.
                       m_tutorialReportOut = false;
                       showMessage(texts::kBusy);
                       openWayBack();
                   })
        .onNoReply([this] {
            // Other requests can go unanswered too; the way back is opened here just for a
            // tutorial report, because the close menu stays disabled until that report is settled.
            if (!m_tutorialReportOut) return;
            m_tutorialReportOut = false;
            openWayBack();
        })
        .failureTexts("rctgf", texts::kCityRewardFailures, texts::kBusy)
        .onFailure("autf",
                   [this](int number, Dictionary*) {
                       // Number 3 asks a question instead of stating a failure: kind 2 makes this
                       // page the box's delegate, and afterFinishMessageBox then opens the
                       // recharge page.
                       if (number == 3) {
                           showMessage(texts::kRefillNoGold, 2, 18);
                           return;
                       }
                       auto t = texts::kRefillFailures.find(number);
                       if (t != texts::kRefillFailures.end()) showMessage(t->second);
                   })
        .expectDictionary("aut", [this](Dictionary* p, Dictionary*) { onStaminaBought(p); })
        .expectDictionary("gci", [](Dictionary* p, Dictionary*) {
            if (p->objectForKey("ul")) global_UserLevel = kit::leaf(p, "ul");
        })
        .expectDictionary("nwm", [this](Dictionary* p, Dictionary*) { onTutorialReported(p); })
        .expectDictionary("abo", [this](Dictionary* p, Dictionary*) { onProfile(p); })
        .expectDictionary("rctg", [this](Dictionary* p, Dictionary*) { onCityReward(p); });
}

void CreerRoadSub::onLayoutLoaded() {
    m_tutorialMatchDone = false;
    m_playingCurrent = false;
    m_scrollView = ScrollView::create(Size(kViewWidth, kViewHeight));
    m_scrollView->retain();
    addChild(m_scrollView);
    for (Sprite* s : {m_guideSprite1, m_guideSprite2})
        if (s) s->setVisible(false);
    if (m_guideSprite1) reorderChild(m_guideSprite1, 9);
    if (m_testSprite) m_testSprite->setVisible(false);
    if (tutorial::guidedMatch()) {
        // During a guided match the player can't leave by the menu; openWayBack enables it again
        // once the match has been reported or the report has failed.
        if (m_closeMenu) m_closeMenu->setEnabled(false);
        if (m_guideSprite1) {
            if (tutorial::secondMatch()) m_guideSprite1->setPosition(Point(680, 435));
            m_guideSprite1->setVisible(false);
            // The guide sprite stays hidden and serves as a position for the arrow: in the second
            // match 680, 435 becomes 700, 485.
            m_guideArrow.show(this, m_guideSprite1->getPosition() + Point(20, 50));
        }
    }
}

bool CreerRoadSub::backKeyAllowed() { return !global_bIsBattling; }

void CareerGuideArrow::show(Node* page, const Point& at) {
    // Takes down an arrow already showing, so there is one at most and its retain is given back
    // before m_arrow is overwritten. If the layout can't be read, no arrow is left.
    hide();
    OwnedLayout arrow = readOwnedLayout(CreerRoadSub::kGuideArrowFile, nullptr);
    if (!arrow.root) return;
    m_arrow = arrow.root;
    m_arrow->retain();
    m_arrow->setPosition(at);
    page->addChild(m_arrow, 9);
    arrow.play("play");
}

void CareerGuideArrow::hide() {
    if (!m_arrow) return;
    // removeFromParent drops the page's reference; the retain from show keeps the node alive until
    // the release here. The pointer is then cleared, so a second hide does nothing.
    m_arrow->removeFromParent();
    m_arrow->release();
    m_arrow = nullptr;
}

void CreerRoadSub::showMessage(const std::string& s, int kind, int z) {
    MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
    if (!box) return;
    box->initWithMessageStringAndKindOfFlag(kind, s);
    if (kind == 2) box->m_pDelegate = this;
    if (z) addChild(box, z);
    else addChild(box);
}

int CreerRoadSub::thisCity() const { return career::cityOfKey(m_roomKey); }

// ---- the strip ----

void CreerRoadSub::CreerRoadSubInit(int showZone, const std::string& roomKey) {
    DBLookupState& db = DBLookupState::of<CreerRoadSub>();
    db.clearRowDictionary();
    db.clearRowList();
    m_roomKey = roomKey;
    const int rows = db.appendRows(DBQuery("zq_npc")
                                       .columns({"key", "npc_name", "npc_level", "npc_badge", "npc_needtili"})
                                       .where("npc_room_key", roomKey))
                         ->count();
    // The slot count has to come first, since the zone is held inside it. With ten rows and no
    // tutorial step there are 12 slots, and zone -1 gives stage 11.
    m_slotCount = career::slotCount(static_cast<int>(rows), beginnerGuideFlag);
    m_currentStage = career::currentStageFor(showZone, m_slotCount);

    // A rebuild starts from empty lists. m_slots and m_kinds share one index, and the m_npc lists
    // share it for the opponents, so entries left over in one list would pair a slot with another
    // slot's data.
    for (Sprite* s : m_slots) s->release();
    m_slots.clear();
    m_kinds.clear();
    m_npcKeys.clear();
    m_npcLevels.clear();
    m_npcStamina.clear();
    Layer* container = Layer::create();
    container->setTag(kTag);
    container->setPosition(Point(25, 0));
    container->setContentSize(Size(kViewWidth, kViewHeight));
    const Size cell = m_testSprite ? m_testSprite->getContentSize() : Size(455, 95);
    const float W = cell.width, H = cell.height;
    // Rounds up, so an odd last slot still gets a row: 5 slots take 3 rows. r counts down from R
    // because y grows upward and the first slots belong at the top.
    const int R = (m_slotCount + 1) / 2;
    int c = 0, r = R;
    auto place = [&](int z, SlotKind kind, float flyFrom, float seconds) {
        Sprite* slot = addSlot(container, z, c * W + W / 1.8f, r * H - H / 2, flyFrom, seconds);
        m_kinds.push_back(kind);
        if (c == 1) {
            c = 0;
            --r;
        } else {
            c = 1;
        }
        return slot;
    };
    // Stops at m_slotCount - 3, leaving the last two places to the reward and next-city slots: 12
    // slots give opponents 0 to 9.
    for (int i = 0; i <= m_slotCount - 3; ++i) {
        Dictionary* row = db.lookupMerged(DBQuery("zq_npc")
                                              .columns({"key", "npc_name", "npc_level", "npc_badge", "npc_needtili",
                                                        "npc_quality"})
                                              .where("npc_room_key", roomKey)
                                              .where("npc_roomno", i + 1));
        // Even slots fly in from the left and odd ones from the right, further out for later
        // slots: slot 2 starts 480 to the left, slot 3 starts 720 to the right, and both take 0.2
        // s. Slot 0 starts in place.
        const float away = 240.0f * static_cast<float>(i) * (i % 2 ? 1 : -1);
        Sprite* slot = place(1, SlotKind::Npc, away, 0.1f + 0.1f * static_cast<float>(i / 2));
        m_npcKeys.push_back(kit::leaf(row, "key"));
        m_npcLevels.push_back(kit::leaf(row, "npc_level"));
        m_npcStamina.push_back(kit::leaf(row, "npc_needtili"));
        fillNpcSlot(slot, i, row);
    }
    // A guided match builds no fixed slots while m_slotCount still includes them, so m_slots can
    // be shorter than m_slotCount; onTouchEnded therefore bounds its loop by the size of m_slots.
    if (!tutorial::guidedMatch()) {
        fillRewardSlot(place(4, SlotKind::Reward, -240.0f * career::kRewardSlot, 0.6f));
        fillNextCitySlot(place(4, SlotKind::NextCity, 240.0f * career::kNextCitySlot, 0.6f));
    }

    container->setPosition(Point(0, 0));
    container->setContentSize(Size(kViewWidth, R * H));
    m_scrollView->setContainer(container);
    m_scrollView->setContentSize(Size(kViewWidth, R * H));
    m_scrollView->setBounceable(!tutorial::guidedMatch());
    m_scrollView->setViewSize(Size(kViewWidth, kViewHeight));
    m_scrollView->setDirection(ScrollDirection::Vertical);
    m_scrollView->setPosition(Point(25, 0));
    m_scrollView->setAnchorPoint(Point(0, 0));
    // Offset 0 shows the bottom of the grid. For stages 0 to 5, the first three rows, the view is
    // moved to the top rows instead.
    if (m_currentStage <= 5) m_scrollView->setContentOffset(Point(0, -(R * H - kViewHeight)));

    // onCityReward leaves its text here just before this page is replaced, so the next grid built
    // shows it once and empties it.
    if (!global_strRewardFlag.getString().empty()) {
        showMessage(global_strRewardFlag.getString());
        global_strRewardFlag.setString("");
    }
}

Sprite* CreerRoadSub::addSlot(Node* container, int z, float x, float y, float flyFrom, float seconds) {
    Sprite* slot = Sprite::createWithSpriteFrameName("career_challenge_small_bg.png");
    slot->setPosition(Point(x + flyFrom, y));
    container->addChild(slot, z, kSlotTag);
    slot->runAction(MoveTo::create(seconds, Point(x, y)));
    // The extra reference keeps the pointers in m_slots valid whatever the container does with its
    // children; the next CreerRoadSubInit or the destructor releases it.
    slot->retain();
    m_slots.push_back(slot);
    return slot;
}

void CreerRoadSub::fillNpcSlot(Sprite* slot, int i, Dictionary* row) {
    const Size s = slot->getContentSize();
    const float w = s.width, h = s.height;
    Sprite* badge = picture(slot, kit::leaf(row, "npc_badge"), Point(w / 5, h / 2.3f));
    const std::string frame = career::qualityFrame(kit::leaf(row, "npc_quality"));
    if (!frame.empty()) picture(slot, frame, Point(0.8f * w, h / 1.6f))->setScale(1.5f);
    LabelTTF* name = label(slot, kit::leaf(row, "npc_name"), 22, Point(w / 3, h / 1.6f), kWhite);
    LabelTTF* stamina = label(slot, "需要体力:" + kit::leaf(row, "npc_needtili"), 16, Point(w / 3, h / 2.5f), kYellow, 4);
    LabelTTF* level = label(slot, "需要等级:Lv. " + kit::leaf(row, "npc_level"), 16, Point(w / 3, h / 4), kYellow, 4);
    // With m_currentStage 2, slots 0 and 1 get the "go" picture, slot 2 keeps this one, and slots
    // from 3 on are grayed and locked.
    const char* state = "career_small_challenge_yellow.png";
    if (i > m_currentStage) {
        state = "career_small_challenge_gray.png";
        badge->setOpacity(100);
        for (LabelTTF* l : {name, stamina, level}) l->setColor(kGray);
        picture(slot, "career_lock_small.png", Point(w / 2, h / 2.3f));
    } else if (i < m_currentStage) {
        state = "career_small_go_yellow.png";
    }
    picture(slot, state, Point(w / 1.3f, h / 3));
}

void CreerRoadSub::fillRewardSlot(Sprite* slot) {
    const Size s = slot->getContentSize();
    const float w = s.width, h = s.height;
    picture(slot, "F_jinbi_3.png", Point(w / 5, h / 2.3f));
    LabelTTF* caption = label(slot, "通关奖励50金币 ", 22, Point(w / 3, h / 1.6f), kYellow);
    caption->setTag(kRewardLabelTag);
    Sprite* state = Sprite::createWithSpriteFrameName("career_tongjiang_yellow.png");
    state->setAnchorPoint(Point(0.5f, 0.5f));
    state->setPosition(Point(0.75f * w, 0.32f * h));
    slot->addChild(state, 4, kRewardPictureTag);
    // Read again on each build from the claimed list, to which onCityReward adds this city, so a
    // claimed reward still shows as claimed after a rebuild.
    m_rewardClaimed = career::rewardClaimed(global_GetFinishReward.getString(), m_roomKey);
    if (m_currentStage <= 9) {
        picture(slot, "career_lockjin.png", Point(0.2f * w, h / 2.3f));
        slot->reorderChild(caption, 4);
        showWholeImage(state, "balllogin/tongjiang2.png");
    } else if (m_rewardClaimed) {
        picture(slot, "career_graylight_small.png", Point(w / 2, h / 2.3f));
        if (SpriteFrame* f = SpriteFrameCache::shared().spriteFrameByName("career_yilingqu.png")) state->setDisplayFrame(f);
    }
}

void CreerRoadSub::fillNextCitySlot(Sprite* slot) {
    const Size s = slot->getContentSize();
    const float w = s.width, h = s.height;
    Sprite* next = picture(slot, "career_xiayicengci_yellow.png", Point(0.25f * w, 0.45f * h));
    next->setAnchorPoint(Point(0, 0.5f));
    if (m_currentStage <= 9) {
        picture(slot, "career_lock_small.png", Point(w / 2, h / 2.3f));
        showWholeImage(next, "balllogin/xiayichengshi.png");
    }
}

// ---- touches ----

bool CreerRoadSub::onTouchBegan(Touch* touch, Event*) {
    m_touchStart = touch->getLocation();
    return true;
}

void CreerRoadSub::onTouchEnded(Touch* touch, Event*) {
    if (tutorial::firstScout() || m_tutorialMatchDone) return;
    const Point end = touch->getLocation();
    // A drag ends here too: 5 or more units of vertical travel count as scrolling and not as a
    // tap.
    if (std::fabs(end.y - m_touchStart.y) >= 5) return;
    // With 12 slots, reaching the reward at 10 also opens the next city at 11, so the player may
    // go on without claiming the reward.
    if (m_currentStage == career::kRewardSlot) m_currentStage = career::kNextCitySlot;
    if (tutorial::firstMatch()) m_currentStage = 0;
    // Slots past the current stage are never tested, which keeps locked ones dead to taps: at
    // stage 4, slots 0 to 4 respond.
    const int last = std::min(m_currentStage, static_cast<int>(m_slots.size()) - 1);
    for (int i = 0; i <= last; ++i) {
        Sprite* slot = m_slots[static_cast<std::size_t>(i)];
        const Point p = slot->convertToNodeSpaceAR(end);
        const Size size = slot->getTextureRect().size;
        if (std::fabs(p.x) > size.width / 2 || std::fabs(p.y) > size.height / 2) continue;
        tapSlot(i);
        return;
    }
}

void CreerRoadSub::tapSlot(int i) {
    if ((tutorial::firstMatch() && i == 0) || (tutorial::secondMatch() && i == 1)) m_guideArrow.hide();
    switch (m_kinds[static_cast<std::size_t>(i)]) {
    case SlotKind::Reward:
        if (!m_rewardClaimed) GetFinishReward();
        return;
    case SlotKind::NextCity: {
        // The map replaces this page from inside these calls: nothing of it is used after them.
        CreerRoadSubDelegate* d = m_delegate;
        const int n = thisCity();
        // The road ends with its last city: there is no next one to open.
        if (!d || n >= career::kCities) return;
        d->afterCreerRoadSubFinish();
        // City numbers start at 1 and the map's indices at 0, so this city's number is the index
        // of the next one: "sy0003" passes 3, the fourth city.
        d->afterNextDelegate(n);
        return;
    }
    case SlotKind::Npc: break;
    }
    const std::size_t k = static_cast<std::size_t>(i);
    // Opponent slots are placed first, so the slot index is also the index into the m_npc lists.
    // The key is stored here because startMatch and callBattlePage pass it on.
    m_npcKey = m_npcKeys[k];
    // The checks run in order and the first that fails ends the tap: mm_isMatch, then stamina,
    // then level. Stamina 35 for a stage that needs 40 brings up the purchase prompt, and
    // BuySomething sends the request.
    if (mm_isMatch == 1) {
        if (OverflowPlayerSystem* popup = OverflowPlayerSystem::ShowOverflowPlayerSystem()) {
            popup->m_pDelegate = this;
            addChild(popup);
        }
        return;
    }
    if (kit::number(global_UserCurentPhysicalStrength) < kit::number(m_npcStamina[k])) {
        if (MessageBuy* prompt = MessageBuy::ShowMessageBuy()) {
            prompt->initWithMessageStringAndKindOfFlag(MessageBuy::kStamina, texts::kNoStamina, "50");
            prompt->m_pDelegate = this;
            addChild(prompt, 9);
        }
        return;
    }
    if (kit::number(global_UserLevel) < kit::number(m_npcLevels[k])) {
        showMessage(texts::kLevelTooLow);
        return;
    }
    // The second guided match is played in slot 1, so slot 0 is refused.
    if (tutorial::secondMatch() && i == 0) return;
    if (m_guideSprite1) {
        m_guideSprite1->stopAllActions();
        m_guideSprite1->setVisible(false);
    }
    if (tutorial::firstMatch()) m_guideArrow.hide();
    startMatch(i);
}

void CreerRoadSub::startMatch(int i) {
    CPreBattlePage* page = CPreBattlePage::ShowPreBattlePage();
    if (!page) return;
    page->initInfo(kBattleCareerRoad, m_npcKey, "1");
    page->m_delegate = this;
    addChild(page, 9);
    // callRewardPageClosed rebuilds the grid one stage on when a won match carries this mark; a
    // match in an earlier slot doesn't set it.
    if (i == m_currentStage) m_playingCurrent = true;
}

// ---- the match chain ----

void CreerRoadSub::callBattlePage(Dictionary* preMatch) {
    CBattlePage* page = CBattlePage::ShowBattlePage();
    if (!page) return;
    page->initInfo(preMatch, m_npcKey);
    page->m_delegate = this;
    addChild(page, 9);
}

void CreerRoadSub::callRewardPage(Dictionary* reward, Dictionary* statistics, std::vector<std::string>& home,
                                  std::vector<std::string>& away) {
    (void)statistics, (void)home, (void)away;
    CGameReward* window = CGameReward::ShowGameRewardLayer();
    if (!window) return;
    window->initInfo(reward);
    pages::open(window, pages::Opener{this, &global_bIsThirdLayerOpen, true}, 1);
    window->m_delegate = this;
}

void CreerRoadSub::callRewardPageClosed(bool won, const std::string&) {
    if (tutorial::guidedMatch()) {
        pages::recordMatchMark(pages::kMarkFromCity);
        if (tutorial::secondMatch()) {
            m_tutorialMatchDone = true;
            lastBeginnerGuideFlag = true;
        }
        // Set before the request goes out, so that whatever follows finds it: onNoReply does
        // nothing without it, and both the "nwm" and "nwmf" handlers clear it.
        m_tutorialReportOut = true;
        m_reply.send(GameRequest("ml", "nwm").add("nh", tutorial::firstMatch() ? "2" : "7"));
        return;
    }
    if (won && m_playingCurrent) {
        m_playingCurrent = false;
        // Stage 9 of 12 slots leads to 10, the reward. A result equal to m_slotCount would lie
        // past the last slot and is taken back by one.
        int next = m_currentStage + 1;
        if (next == m_slotCount) --next;
        CreerRoadSubInit(next, m_roomKey);
    } else {
        m_playingCurrent = false;
        pages::recordMatchMark(pages::kMarkFromSubPage);
    }
    m_reply.send(GameRequest("ml", "abo").add("ouk", global_UserKey.getString()));
}

// ---- what the popups lead to ----

void CreerRoadSub::addPlayerUpgradeSystem() {
    pages::open("CPlayerUpgrade", pages::Opener{this, &global_bIsThirdLayerOpen});
}

void CreerRoadSub::addPlayerPromoteStepSystem() {
    CCardProp* bag = CCardProp::ShowCardPropPage();
    if (bag) bag->initInfo(6, 0, nullptr, nullptr);
    pages::open(bag, pages::Opener{this, &global_bIsThirdLayerOpen}, 9);
}

void CreerRoadSub::BuySomething() { m_reply.send(GameRequest("ml", "aut")); }

void CreerRoadSub::afterFinishMessageBox() {
    // The recharge page leaves as its own.
    pages::open("RechargeSystem", pages::Opener{this, &global_bIsSecondLayerOpen, true, 0, true});
}

void CreerRoadSub::afterBeginnerGuideSystemFinish() {
    if (!tutorial::firstMatch()) return;
    if (m_closeMenu) m_closeMenu->setEnabled(false);
    if (m_guideSprite1) {
        m_guideSprite1->setVisible(false);
        m_guideArrow.show(this, m_guideSprite1->getPosition());
    }
}

void CreerRoadSub::GetFinishReward() {
    m_reply.send(GameRequest("ml", "rctg").userKeyHere().add("gk", m_roomKey));
}

// ---- replies ----

void CreerRoadSub::callSocketFinished(Array* lines) { m_reply.callSocketFinished(lines); }
void CreerRoadSub::callSocketNoReply() { m_reply.callSocketNoReply(); }

void CreerRoadSub::onStaminaBought(Dictionary* p) {
    if (std::optional<int> cost = eng::intLeaf(p, "cg", std::nullopt)) costForTili = *cost;
    global_UserCurentPhysicalStrength = "100";
    showMessage(texts::kStaminaBought, 5);
}

void CreerRoadSub::onTutorialReported(Dictionary* p) {
    m_tutorialReportOut = false;
    // The way back is opened before beginnerGuideFlag takes the new step, so a tutorial test that
    // reads the flag still finds the guided match and puts the arrow on the close menu.
    openWayBack();
    if (std::optional<int> step = eng::intLeaf(p, "nh", std::nullopt)) beginnerGuideFlag = *step;
}

void CreerRoadSub::openWayBack() {
    if (m_closeMenu) m_closeMenu->setEnabled(true);
    if (tutorial::guidedMatch()) {
        if (m_guideSprite2) m_guideSprite2->setVisible(false);
        if (m_closeMenu) m_guideArrow.show(this, m_closeMenu->getPosition());
    }
}

void CreerRoadSub::onProfile(Dictionary* p) { applyProfileRefresh(p); }

void CreerRoadSub::onCityReward(Dictionary* p) {
    const int gold = eng::intLeaf(p, "t", std::nullopt).value_or(0);
    global_strRewardFlag.setString(texts::kCityRewardBefore + std::to_string(gold) + texts::kCityRewardAfter);
    m_rewardClaimed = true;
    const int n = thisCity();
    // Adds the key in the form rewardClaimed looks for, a "-" and then the whole key, as in
    // "-sy0003".
    global_GetFinishReward.setString(global_GetFinishReward.getString() + "-" + career::cityKey(n));
    // The map replaces this page from inside these calls.
    CreerRoadSubDelegate* d = m_delegate;
    if (!d) return;
    d->afterCreerRoadSubFinish();
    d->afterGetRewardDelegate(n - 1);
}

// ---- leaving ----

void CreerRoadSub::BackMenuAction(Ref*) {
    // The delegate call may drop the last reference to this page while leaveScreen still has to
    // run on it; the guard keeps the page alive until the method returns.
    RefGuard self(this);
    if (tutorial::firstMatch()) m_guideArrow.hide();
    if ((tutorial::firstScout() || tutorial::lastPanel()) && m_guideSprite2) m_guideSprite2->stopAllActions();
    if (m_delegate) m_delegate->afterCreerRoadSubFinish();
    leaveScreen();
}

