/*
 * Runs the page that feeds up to six materials to one player to raise his level. showTarget takes
 * in the player, callSendSecltList the target or materials from the picker or the "scbr" reply,
 * and runPreview computes the outcome into m_preview. A tap on update checks that result and sends
 * "udbb"; the reply starts a chain of timed steps, and restart finally makes the previewed level
 * and power the current ones. The chosen keys in m_chosen must survive until then, because the
 * steps use their number to find heads and lights. The tutorial reuses the same path but locks
 * buttons and shows panels along the way.
 */
#include "MainCityLayer/PlayerUpgrade/PlayerUpgrade.h"
#include "TutorialSteps.h"
#include "DBLookup.h"
#include "GuideKit.h"
#include "LoginSystem/LoginScreenParts.h"
#include "MainCityLayer/PlayerUpgrade/BeSwallowedPage.h"
#include "MainCityLayer/PlayerUpgrade/DevelopmentPageParts.h"
#include "MainCityLayer/PlayerUpgrade/DevelopmentTexts.h"
#include "MainCityLayer/upgradeprestige/CardHead.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include <cstdio>

using namespace eng;
using devparts::enabled;
using devparts::kRatings;
using devparts::leaf;
using devparts::number;
using devparts::shown;
using devparts::text;
namespace texts = development::texts;

namespace {

// The panel lies above the arrow, so the text is not covered by it.
constexpr int kGuidePanelZ = 18;
constexpr int kGuideArrowZ = 9;


// Overload for plain text next to the devparts one that reads a dictionary field; text without a
// number gives 0.
int number(const std::string& text) { return intLeaf(text).value_or(0); }

std::string levelText(const char* fmt, const std::string& level) {
    // snprintf cuts longer text to fit, so the buffer cannot overflow.
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, level.c_str());
    return buf;
}

// Chooses the growth setting by star count. Besides five stars, the default also takes 0 and
// whatever else is not listed.
const std::string& growthString(int stars) {
    switch (stars) {
    case 1: return global_swhite;
    case 2: return global_sgreen;
    case 3: return global_sblue;
    case 4: return global_spurple;
    default: return global_sorange;
    }
}

// The first column of the last row, or none when no row comes back (no stale value of an
// earlier lookup).
std::optional<int> lastNumber(const DBQuery& q) {
    std::optional<int> out;
    DBLookup::run(global_pDB, q, [&out](const DBRow& row) { out = intLeaf(row.value(0), std::nullopt); });
    return out;
}

// What a roster player gives when fed besides his grade and level: his card's base experience.
int propExperienceOf(const std::string& playerKey) {
    DBQuery q("zq_prop");
    // The card is found by the player's key in p_use_string; a player without such a row
    // contributes 0 base experience.
    q.column("p_baller_experience").where("p_use_string", playerKey);
    return lastNumber(q).value_or(0);
}

// Experience needed at a level, or none when the table has no row for it. The preview calls this
// for the levels it looks at.
std::optional<int> needOf(int level) {
    DBQuery q("playerlevel");
    q.column("need_experience").where("level", std::to_string(level));
    return lastNumber(q);
}

}  // namespace

CPlayerUpgrade* CPlayerUpgrade::create() { return createNode<CPlayerUpgrade>(); }

CPlayerUpgrade* CPlayerUpgrade::ShowPlayerUpgradePage() {
    return showScreen<CPlayerUpgrade, CPlayerUpgradeLayerLoader>("upgrade", kLayoutFile);
}

// Ties layout names to members and menu names to handlers before the layout is read. m_reply is
// handed the address of m_ui here, so m_ui has to be constructed before it.
CPlayerUpgrade::CPlayerUpgrade()
    : ScreenLayer(ScreenKind::Page), m_ui(this, kBoxZ), m_reply(this, &m_ui, ReplyHandler::Form::OwnFlag) {
    addMember("bigHeadButton", m_pBigHead);
    static const char* const kSlotNames[kSlots] = {"smallHeadButton1", "smallHeadButton2", "smallHeadButton3",
                                                    "smallHeadButton4", "smallHeadButton5", "smallHeadButton6"};
    static const char* const kPlusNames[kSlots] = {"plus1", "plus2", "plus3", "plus4", "plus5", "plus6"};
    for (int i = 0; i < kSlots; ++i) {
        addMember(kSlotNames[i], m_pSlot[i]);
        addMember(kPlusNames[i], m_pPlus[i]);
    }
    // Sixteen labels for eight ratings: i = 6 binds rating 3, current figure, and i = 7 its gain.
    for (int i = 0; i < 16; ++i) addMember(devparts::ratingLabelName(i / 2, i % 2 == 1).c_str(), m_pRating[i / 2][i % 2]);
    addMember("selectUpdatePlayer", m_pSelectUpdate);
    addMember("selectBeSwallowedPlayer", m_pFilter);
    addMember("update", m_pUpdate);
    addMember("back", m_pBack);
    addMember("level1", m_pLevel1);
    addMember("level2", m_pLevel2);
    addMember("jingyan", m_pExperience);
    addMember("silvercoin", m_pSilver);
    addMember("shengYuSilvercoin", m_pBalance);
    addMember("levelLabel", m_pLevelLabel);
    addMember("zhandouliLabel", m_pPowerLabel);
    addMember("zhandouli1", m_pPowerAt);
    addMember("zhandouli2", m_pGainAt);
    addMember("greenPlus", m_pGreenPlus);
    addMember("bigGift", m_pBadge);
    addMember("bloodFrame", m_pBloodFrame);
    addMember("blood", m_pBlood);
    addMember("addblood", m_pAddBlood);
    addMember("spriteSelctPlayer", m_pSelectHint);
    addMember("arrow1", m_pArrow[0]);
    addMember("arrow2", m_pArrow[1]);
    addMember("arrow3", m_pArrow[2]);
    addMenuSelector("selectUpdatePlayer", ENG_MENU(CPlayerUpgrade::OnSelectUpdatePlayerCliked));
    addMenuSelector("selectBeSwallowedPlayer", ENG_MENU(CPlayerUpgrade::OnFilterBeSwallowedPlayerCliked));
    addMenuSelector("update", ENG_MENU(CPlayerUpgrade::OnPlayerUpgradeCliked));
    addMenuSelector("back", ENG_MENU(CPlayerUpgrade::OnBackCliked));
    setLayerDepthFlag(&global_bIsFirstLayerOpen);
    setOwnSpriteSheets(devparts::kSheets);
    setUpReplies();
}

CPlayerUpgrade::~CPlayerUpgrade() {
    // Gives back the references taken in showTarget, onLayoutLoaded and showPanel; a pointer still
    // null was never retained.
    for (Ref* r : std::initializer_list<Ref*>{m_target, m_pBar, m_pPanel, m_pPanelReader})
        if (r) r->release();
    releaseSocketDelegate(this);
}

// Routes replies by command name: "udbb" must carry a dictionary and completes a feed, "udbbf" is
// a refusal with its texts, "scbr" brings the server's pick. The closing callbacks release the
// filter lock alone or, through restoreTaps, the locks of the whole page.
void CPlayerUpgrade::setUpReplies() {
    devparts::expectTutorialStep(m_reply, this, 0);
    m_reply.notices(texts::upgradeNotices());
    m_reply.expectDictionary("udbb", [this](Dictionary* p, Dictionary*) { onFed(p); });
    devparts::expectSendAndChoice(
        m_reply, this, {"udbbf", &texts::kFeedFailures, kBoxZ, "scbr", 0},
        [this](Ref*, Dictionary* element) { onSuggestion(element); }, [this] { m_filterOut = false; },
        [this] { restoreTaps(); });
}

void CPlayerUpgrade::callSocketFinished(Array* lines) {
    devparts::finished(m_reply, lines, [this] { restoreTaps(); });
}

void CPlayerUpgrade::callSocketNoReply() { m_reply.callSocketNoReply(); }

void CPlayerUpgrade::sendRequest(const GameRequest& request) { devparts::send(this, m_reply, request); }

// Lifts the locks set by sendFeed and by the filter button. It runs after a failed request and,
// outside the tutorial, from restart when the animation is over.
void CPlayerUpgrade::restoreTaps() {
    m_headsTappable = true;
    enabled(m_pFilter, true);
    m_feedOut = m_filterOut = false;
}

// Puts the page in its state without a target and records sizes and colours that later steps
// change, so they can be restored. Lights and digits are created once here and afterwards found by
// tag.
void CPlayerUpgrade::onLayoutLoaded() {
    enabled(m_pUpdate, false);
    devparts::showDigits(this, devparts::kPowerTag, "0", m_pPowerAt);
    devparts::showDigits(this, devparts::kPowerGainTag, "0", m_pGainAt);
    shown(m_pGreenPlus, false);
    text(m_pBalance, global_SilverCoins);
    for (Sprite* a : m_pArrow) shown(a, false);
    // runPreview turns the cost red when silver is short and needs the layout's own colour to turn
    // it back.
    if (m_pSilver) m_silverColour = m_pSilver->getColor();
    if (tutorial::firstUpgrade()) {
        // During the first tutorial upgrade the heads do not react, which leaves the select button
        // as the way to choose a player.
        m_headsTappable = false;
        enabled(m_pBack, false);
        enabled(m_pUpdate, false);
        removeChildByTag(kEffectTag, true);
        showPanel(texts::kGuideChoose, 0);
    }
    if (m_pBlood) {
        Sprite* bar = Sprite::createWithSpriteFrame(m_pBlood->displayFrame());
        // A bar for the animation, cut from the same picture as the static one. Midpoint x 0 with
        // change rate (1, 0) makes it grow from left to right at full height.
        m_pBar = ProgressTimer::create(bar);
        // The page keeps its own reference beside the parent's; the destructor releases it.
        m_pBar->retain();
        m_pBar->setType(ProgressTimer::Type::Bar);
        m_pBar->setAnchorPoint(Point(0, 0.5f));
        m_pBar->setMidpoint(Point(0, 1));
        m_pBar->setBarChangeRate(Point(1, 0));
        m_pBar->setPercentage(100);
        m_pBar->setPosition(m_pBlood->getPosition());
        m_pBar->setVisible(false);
        addChild(m_pBar, 3, kBarTag);
        // Taken before runPreview shortens the texture rectangle, since fractions are measured
        // against the full width.
        m_bloodSize = m_pBlood->getContentSize();
        m_bloodRect = m_pBlood->getTextureRect();
    }
    if (m_pAddBlood) {
        m_addSize = m_pAddBlood->getContentSize();
        m_addRect = m_pAddBlood->getTextureRect();
    }
    for (Node* n : std::initializer_list<Node*>{m_pBlood, m_pAddBlood, m_pBloodFrame, m_pLevelLabel, m_pLevel1,
                                                m_pLevel2, m_pPowerLabel, m_pBadge})
        shown(n, false);
    shown(getChildByTag(devparts::kPowerTag), false);
    shown(getChildByTag(devparts::kPowerGainTag), false);
    enabled(m_pFilter, false);
    for (int i = 0; i < kSlots; ++i)
        if (m_pSlot[i]) devparts::addLight(this, "beSwalloedLight0.png", kLightTag + i, m_pSlot[i]->getPosition());
    if (m_pBigHead) {
        // Position minus size times anchor is the lower left corner, and half the size further is
        // the centre. With height 80, anchor 0.5 and y 100, the corner is at 60 and the centre at
        // 100 again.
        const Size s = m_pBigHead->getContentSize();
        const Point corner = m_pBigHead->getPosition() -
                             Point(s.width * m_pBigHead->getAnchorPoint().x, s.height * m_pBigHead->getAnchorPoint().y);
        devparts::addLight(this, "upGradeLight0.png", kLevelLightTag, corner + Point(s.width / 2, s.height / 2));
    }
    devparts::pulse(m_pLevel2, 2);
    for (int i = 0; i < 8; ++i) devparts::pulse(m_pRating[i][1], 2);
    devparts::pulse(m_pAddBlood, 2);
    for (Sprite* p : m_pPlus) {
        devparts::breathe(p, 1.5f);
        shown(p, false);
    }
    devparts::breathe(m_pSelectHint, 1.5f);
}

// ---- the target ----

LabelTTF* CPlayerUpgrade::ratingLabel(int i, bool gain) const { return m_pRating[i][gain ? 1 : 0]; }

void CPlayerUpgrade::setRatingLabel(int i, bool gain, const std::string& s) { text(ratingLabel(i, gain), s); }

// The true flag marks a player handed over by the opening page, whose ratings showTarget raises by
// level times growth before showing them.
void CPlayerUpgrade::initInfo(Dictionary* player) { showTarget(player, true); }

void CPlayerUpgrade::showTarget(Dictionary* player, bool fromOpener) {
    // A null player changes nothing, so an earlier target stays as it was.
    if (!player) return;
    // The new player is retained before the old one is released, because both may be the same
    // object and releasing first could destroy it.
    player->retain();
    if (m_target) m_target->release();
    m_target = player;
    m_targetChosen = true;
    m_targetKey = leaf(player, "bk");
    for (Node* n : std::initializer_list<Node*>{m_pLevelLabel, m_pLevel1, m_pPowerLabel, getChildByTag(devparts::kPowerTag)})
        shown(n, true);
    enabled(m_pSelectUpdate, false);
    shown(m_pSelectUpdate, false);
    enabled(m_pFilter, true);
    shown(m_pFilter, true);
    shown(m_pBigHead, false);
    shown(m_pBadge, true);
    for (Sprite* p : m_pPlus) shown(p, true);
    m_stars = number(player, "ysc");
    m_position = leaf(player, "wz");
    // Growth per level depends on the stars and the position, so both must be read before this;
    // the ratings below and the gains in runPreview use the result.
    if (auto g = development::growthFor(growthString(m_stars), m_position)) m_growth = *g;
    // Both start equal. runPreview moves m_targetLevel ahead, and m_level follows when restart
    // runs.
    m_level = m_targetLevel = number(player, "dj");
    for (int i = 0; i < 8; ++i) {
        const long long value = number(player, kRatings[i].key);
        // A player from the opener is shown with his level growth added: value 50 at level 10 with
        // growth 3 gives 80. One from the picker is shown with the value as it stands.
        const long long shownValue = fromOpener ? value + static_cast<long long>(m_level) * m_growth[kRatings[i].growthField] : value;
        setRatingLabel(i, false, std::to_string(shownValue));
    }
    text(m_pLevel1, levelText(fromOpener ? "LV %s" : "LV.%s", leaf(player, "dj")));
    m_power = number(player, "zzd");
    devparts::showDigits(this, devparts::kPowerTag, std::to_string(m_power), m_pPowerAt);
    if (CCardHead* head = CCardHead::ShowHeadPageBig()) {
        head->initPlayerInfo(player, false);
        if (m_pBigHead)
            head->setPosition(Point(m_pBigHead->getPosition().x - 0.05f * m_pBigHead->getContentSize().width,
                                    m_pBigHead->getPosition().y));
        // One big head at a time may hold the tag, since the level animation looks it up to change
        // the level on it.
        removeChildByTag(kBigHeadTag, true);
        addChild(head, 0, kBigHeadTag);
    }
    if (m_pBadge) {
        if (SpriteFrame* f = SpriteFrameCache::shared().spriteFrameByName(largeGradeBadge(number(player, "pz"))))
            m_pBadge->setDisplayFrame(f);
    }
    // Start value for the next preview; bigHeadUpgradeAnimate replaces it with what is left over
    // after a feed.
    m_experience = number(player, "jy");
}

// Clears what is drawn of the target. m_target, m_targetKey and m_level are untouched, so the
// caller decides whether he is still chosen.
void CPlayerUpgrade::cleanBigPicInfo() {
    removeChildByTag(kBigHeadTag, true);
    for (int i = 0; i < 8; ++i) setRatingLabel(i, false, "");
    shown(m_pBadge, false);
    shown(m_pBigHead, true);
    for (Node* n : std::initializer_list<Node*>{m_pLevelLabel, m_pLevel1, m_pPowerLabel, getChildByTag(devparts::kPowerTag)})
        shown(n, false);
}

// Clears the drawn materials and their gain. The loop runs over m_chosen, so callers that empty
// that list must do so after this call, or the heads would stay on the page; headfadeout keeps the
// list because flyto still needs it.
void CPlayerUpgrade::cleanSmallPicInfo() {
    m_gain = 0;
    for (int i = 0; i < 8; ++i) setRatingLabel(i, true, "");
    text(m_pExperience, "");
    text(m_pSilver, "");
    shown(m_pLevel2, false);
    shown(getChildByTag(devparts::kPowerGainTag), false);
    shown(m_pGreenPlus, false);
    for (size_t i = 0; i < m_chosen.size() && i < kSlots; ++i) {
        // Material heads carry their slot index as tag.
        removeChildByTag(static_cast<int>(i), true);
        shown(m_pPlus[i], true);
        shown(m_pSlot[i], true);
    }
}

// ---- the picker ----

bool* CPlayerUpgrade::pickerDepthFlag() const {
    // Picks the global flag for the picker by the screens open beneath it. Several of them can be
    // open at once and the first match decides, so the order is part of the rule; null means no
    // flag is raised.
    if (postsTimerRestart()) return &global_bIsSecondLayerOpen;
    if (global_bIsPlayerLayerOpen) return &global_bIsThirdLayerOpen;
    if (global_bIsZhandouliLayerOpen) return &global_bIsFifthLayerOpen;
    if (global_bIsTrainingOrSportHallLayerOpen) {
        if (!global_bIsGameRewardLayerOpen) return &global_bIsThirdLayerOpen;
        return global_bIsZhanRongLayerOpen ? &global_bIsFifthLayerOpen : &global_bIsFourthLayerOpen;
    }
    if (global_bIsCreerRoadLayerOpen) {
        if (!global_bIsGameRewardLayerOpen) return &global_bIsFourthLayerOpen;
        return global_bIsZhanRongLayerOpen ? nullptr : &global_bIsFifthLayerOpen;
    }
    if (global_bIsLucklyDrawLayerOpen) return &global_bIsFourthLayerOpen;
    return nullptr;
}

void CPlayerUpgrade::openPicker(int mode) {
    // Recorded first, because callSendSecltList uses it to tell a target from materials.
    m_pickerMode = mode;
    if (bool* flag = pickerDepthFlag()) *flag = true;
    CBeSwallowedPage* picker = CBeSwallowedPage::ShowCardPropPage();
    if (!picker) return;
    Array* chosen = nullptr;
    // A player choice passes a list even if it is empty, a material choice passes null when
    // nothing is chosen yet.
    if (mode == CBeSwallowedPage::kPlayerMode || !m_chosen.empty()) {
        chosen = Array::create();
        for (const std::string& k : m_chosen) chosen->addObject(String::create(k));
    }
    picker->initInfo(CBeSwallowedPage::kLevelUpPath, mode, m_targetKey.empty() ? nullptr : String::create(m_targetKey),
                     chosen);
    // The depth differs by mode, so a picker for the target and one for materials need not lie at
    // the same height.
    addChild(picker, mode == CBeSwallowedPage::kPlayerMode ? kPlayerPickerZ : kMaterialPickerZ);
    picker->m_pDelegate = this;
}

void CPlayerUpgrade::OnBigHeadButtonCliked() {
    m_pickerMode = CBeSwallowedPage::kPlayerMode;
    // The old target disappears from the page before the picker opens and is drawn again by
    // showTarget from the picker's answer.
    cleanBigPicInfo();
    openPicker(CBeSwallowedPage::kPlayerMode);
}

void CPlayerUpgrade::OnSmallHeadButtonCliked() { openPicker(CBeSwallowedPage::kMaterialsMode); }

void CPlayerUpgrade::OnSelectUpdatePlayerCliked(Ref*) {
    playClickSound();
    // In the tutorial the pointer to this button has done its work and is removed, and update
    // stays locked until materials are in.
    if (tutorial::firstUpgrade()) {
        if (m_pArrow[0]) {
            m_pArrow[0]->stopAllActions();
            m_pArrow[0]->setVisible(false);
        }
        removeTutorialOverlay();
        enabled(m_pUpdate, false);
    }
    OnBigHeadButtonCliked();
}

// A touch first dismisses an open tutorial panel, and the stage of the tutorial decides which
// buttons open next. The return value is true in either case, since the engine delivers
// onTouchEnded only for a touch that was claimed.
bool CPlayerUpgrade::onTouchBegan(Touch*, Event*) {
    if (m_panelShown) {
        if (m_pPanelReader) m_pPanelReader->getAnimationManager()->runAnimationsForSequenceNamed("exit");
        m_panelShown = false;
        if (tutorial::firstUpgrade()) {
            // The third panel dismissed during the first upgrade is the one that unlocks the
            // update button.
            if (++m_tutorialTaps == 3) {
                enabled(m_pSelectUpdate, false);
                enabled(m_pUpdate, true);
            }
            afterBeginnerGuideSystemFinish();
        } else if (tutorial::secondMatch()) {
            afterBeginnerGuideSystemFinish();
            enabled(m_pSelectUpdate, false);
            enabled(m_pUpdate, false);
        } else if (tutorial::lastPanel()) {
            enabled(m_pSelectUpdate, false);
            enabled(m_pUpdate, true);
        }
    }
    return true;
}

void CPlayerUpgrade::onTouchEnded(Touch* touch, Event*) {
    if (!m_headsTappable) return;
    // Holds a reference while the handlers below open the picker, so the page outlives this call.
    RefGuard self(this);
    const Point at = touch->getLocation();
    if (devparts::inside(m_pBigHead, at)) {
        playClickSound();
        OnBigHeadButtonCliked();
        return;
    }
    // Material slots react only when there is a player to feed; the big head needs no such
    // condition.
    if (!m_targetChosen) return;
    for (Sprite* slot : m_pSlot) {
        if (!devparts::inside(slot, at)) continue;
        playClickSound();
        OnSmallHeadButtonCliked();
        return;
    }
}

// ---- the choice ----

void CPlayerUpgrade::callSendSecltList(std::vector<Dictionary*>& players, std::vector<sPlayerCard>& playerCards,
                                       std::vector<sExpCard>& expCards) {
    // Receives the answer for either mode. A new target keeps the chosen materials and their
    // m_gain, so the preview is simply computed again for him; a new set of materials replaces the
    // previous one entirely.
    m_levelsGained = 0;
    if (m_pickerMode == CBeSwallowedPage::kPlayerMode) {
        if (tutorial::firstUpgrade()) showPanel("  再选择提供经验的球员或教练!", 0);
        cleanBigPicInfo();
        if (players.empty() || !players.front()) {
            m_targetKey.clear();
        } else if (number(players.front(), "dj") > 98) {
            // Level 99 and above is refused as a target, while 98 is still accepted. The page
            // returns to its state without a target and the materials are dropped too.
            devparts::showBox(this, 1, "此球员已达等级上限,不可以升级!", kBoxZ);
            // Clears by the length of m_chosen, so it comes before the list is emptied.
            cleanSmallPicInfo();
            m_chosen.clear();
            for (Node* n : std::initializer_list<Node*>{m_pAddBlood, m_pBlood, m_pBloodFrame}) shown(n, false);
            m_targetChosen = false;
            shown(m_pSelectUpdate, true);
            shown(m_pFilter, false);
            for (Sprite* p : m_pPlus) shown(p, false);
            return;
        } else {
            showTarget(players.front(), false);
        }
        // Passing true for an empty answer keeps runPreview from writing rating gains.
        runPreview(players.empty());
        return;
    }
    m_rosterMaterials = m_cardMaterials = 0;
    m_gain = 0;
    if (tutorial::firstUpgrade()) {
        showPanel(texts::kGuideGone, 1);
        enabled(m_pFilter, false);
        enabled(m_pUpdate, false);
    }
    // The request keys are rebuilt from index 0 below, so leftovers of a longer earlier choice
    // must not remain behind the new ones.
    m_bk.fill(std::string());
    m_pk.fill(std::string());
    if (!m_chosen.empty()) {
        cleanSmallPicInfo();
        m_chosen.clear();
    }
    const bool empty = players.empty() && playerCards.empty() && expCards.empty();
    // An empty choice locks the update button and removes its effect, then the preview is run with
    // zero gain to hide the bar and the level.
    if (empty) {
        for (int i = 0; i < 8; ++i) setRatingLabel(i, true, "");
        enabled(m_pUpdate, false);
        removeChildByTag(kEffectTag, true);
        runPreview(true);
        return;
    }
    // In the tutorial the button stays locked here and is opened by dismissing a panel in
    // onTouchBegan.
    enabled(m_pUpdate, !inTutorial());
    removeChildByTag(kEffectTag, true);
    OwnedLayout effect = readOwnedLayout(kEffectFile, this);
    if (effect.root) {
        if (m_pUpdate) effect.root->setPosition(m_pUpdate->getPosition());
        addChild(effect.root, 0, kEffectTag);
        effect.play("play");
    }
    for (Node* n : std::initializer_list<Node*>{m_pLevelLabel, m_pLevel1, m_pPowerLabel, getChildByTag(devparts::kPowerTag)})
        shown(n, true);
    // Slots are filled across the three kinds in turn, but the keys are split: roster players go
    // to m_bk, both kinds of card share m_pk. Two players, one player card and two experience
    // cards take slots 0 to 4, m_bk[0] and [1], and m_pk[0] to [2].
    int slot = 0, nextBk = 0, nextPk = 0;
    // Six slots: a longer choice fills them and the rest is left out.
    for (Dictionary* d : players) {
        if (slot >= kSlots || !d) break;
        const std::string key = leaf(d, "bk");
        m_bk[nextBk++] = key;
        CCardHead* head = CCardHead::ShowHeadPage();
        if (head) head->initPlayerInfo(d, false);
        ++m_rosterMaterials;
        // Roster players need a database lookup for their base experience, whereas a card carries
        // its own value.
        addMaterial(slot++, key, head, development::playerExperience(number(d, "pz"), number(d, "dj"), propExperienceOf(key)));
    }
    for (const sPlayerCard& c : playerCards) {
        if (slot >= kSlots) break;
        m_pk[nextPk++] = c.id;
        CCardHead* head = CCardHead::ShowHeadPage();
        if (head) head->initPlayerCardInfo(c, false);
        ++m_cardMaterials;
        addMaterial(slot++, c.id, head,
                    development::playerExperience(number(c.quality), number(c.level), number(c.experience)));
    }
    for (const sExpCard& c : expCards) {
        if (slot >= kSlots) break;
        m_pk[nextPk++] = c.id;
        CCardHead* head = CCardHead::ShowHeadPage();
        if (head) head->initExpCardInfo(c);
        ++m_cardMaterials;
        addMaterial(slot++, c.id, head, development::expCardExperience(number(c.experience)));
    }
    // Runs after the loops because it needs the full sum in m_gain and both material counts.
    runPreview(false);
}

// Places one material. The key is stored and its experience counted even when no head could be
// created, so m_chosen has an entry per filled slot and index i in it belongs to slot i.
void CPlayerUpgrade::addMaterial(int slot, const std::string& key, Node* head, long long experience) {
    shown(m_pPlus[slot], false);
    shown(m_pSlot[slot], false);
    m_chosen.push_back(key);
    if (head && m_pSlot[slot]) {
        // The offset is measured on the first slot for the whole row, so the heads are shifted
        // equally: 5 units for a slot 100 wide.
        const Size s = m_pSlot[0] ? m_pSlot[0]->getContentSize() : Size();
        head->setScale(1.2f);
        head->setPosition(m_pSlot[slot]->getPosition() + Point(0.05f * s.width, 0.05f * s.height));
        addChild(head, 0, slot);
    }
    m_gain += experience;
}

// Collects target, materials and global settings, lets previewLevelUp compute the outcome and
// draws it. The result is kept in m_preview, which the update button, the animation and restart
// read later, so it has to be run again after a change of target or materials.
void CPlayerUpgrade::runPreview(bool choiceEmpty) {
    development::LevelUpInput in;
    in.stars = m_stars;
    in.level = m_level;
    in.experience = static_cast<int>(m_experience);
    in.power = static_cast<int>(m_power);
    in.gain = m_gain;
    in.materials = m_rosterMaterials + m_cardMaterials;
    in.silverBase = global_sjjc;
    in.silverPerLevel = global_xhyb;
    in.powerPerLevel = number(global_badl.getString());
    in.silver = number(global_SilverCoins);
    in.need = needOf;
    const development::LevelUpPreview p = development::previewLevelUp(in);
    m_preview = p;

    text(m_pExperience, m_gain == 0 ? std::string() : std::to_string(m_gain));
    // Hidden first and shown again below as the result calls for, so nothing of the previous
    // preview remains.
    for (Node* n : std::initializer_list<Node*>{m_pBloodFrame, m_pBlood, m_pAddBlood, m_pLevel2,
                                                getChildByTag(devparts::kPowerGainTag)})
        shown(n, false);
    m_targetLevel = p.targetLevel;
    if (p.found) {
        text(m_pLevel2, "LV." + std::to_string(p.targetLevel));
        shown(m_pLevel2, true);
        LabelAtlas* gain = devparts::showDigits(this, devparts::kPowerGainTag, std::to_string(p.powerGain), m_pGainAt);
        devparts::pulse(gain, 2);
        shown(m_pGreenPlus, true);
        if (m_pSilver) {
            // A cost of 0 is shown as blank. OnPlayerUpgradeCliked reads the cost back from this
            // label, so the text must stay a plain number.
            m_pSilver->setString(p.cost == 0 ? std::string() : std::to_string(p.cost));
            m_pSilver->setColor(p.costOverBalance ? Color3B(255, 0, 0) : m_silverColour);
        }
        if (p.barShown && m_pBlood && m_pBloodFrame) {
            shown(m_pBloodFrame, true);
            shown(m_pBlood, true);
            if (p.barFull) {
                m_pBlood->setTextureRect(Rect(m_bloodRect.origin.x, m_bloodRect.origin.y, m_bloodSize.width, m_bloodSize.height));
            } else {
                // The plain bar covers the share already held. With barStart 0.5 and a width of
                // 200 it is cut to 100.
                m_pBlood->setTextureRect(
                    Rect(m_bloodRect.origin.x, m_bloodRect.origin.y, p.barStart * m_bloodSize.width, m_bloodSize.height));
                if (m_pAddBlood) {
                    m_pAddBlood->setVisible(true);
                    // The added part takes the right-hand end of its texture and is placed where
                    // the plain bar stops. With barAdded 0.3 and a width of 200 the cut starts 140
                    // into the picture and is 60 wide.
                    m_pAddBlood->setTextureRect(Rect((1 - p.barAdded) * m_addSize.width + m_addRect.origin.x,
                                                     m_addRect.origin.y, p.barAdded * m_addSize.width, m_bloodSize.height));
                    m_pAddBlood->setPosition(
                        Point(m_pBlood->getPosition().x + p.barStart * m_bloodSize.width, m_pBlood->getPosition().y));
                }
            }
        }
    }
    m_levelsGained = p.levelsGained;
    // Gains are blanked when the preview has none to show, and left as they are when it has but
    // the choice was empty.
    if (!p.gainsShown) {
        for (int i = 0; i < 8; ++i) setRatingLabel(i, true, "");
    } else if (!choiceEmpty) {
        // Whole levels count: 2.6 levels gained with a growth of 3 show "+6".
        for (int i = 0; i < 8; ++i)
            setRatingLabel(i, true, "+" + std::to_string(static_cast<long long>(m_levelsGained) * m_growth[kRatings[i].growthField]));
    }
}

// ---- the server's choice ----

void CPlayerUpgrade::OnFilterBeSwallowedPlayerCliked(Ref*) {
    // The present materials are cleared before the server is asked, heads first and then the list
    // that tells how many there are.
    cleanSmallPicInfo();
    m_chosen.clear();
    if (tutorial::firstUpgrade()) {
        removeTutorialOverlay();
        enabled(m_pUpdate, false);
    }
    // One request at a time; the flag is cleared by the reply or by the failure callbacks.
    if (m_filterOut) return;
    m_filterOut = true;
    sendRequest(GameRequest("ml", "scbr").userKeyHere().add("zdl", m_targetKey));
}

// Cuts the server's pick to the slots available, turns it into cards and passes it on as if the
// picker had returned it. A missing or empty list shows a box and leaves the slots empty.
void CPlayerUpgrade::onSuggestion(Dictionary* element) {
    m_filterOut = false;
    auto* n = dynamic_cast<Array*>(element->objectForKey("n"));
    if (!n || n->count() == 0) {
        devparts::showBox(this, 1, " 没有筛选到符合要求的球员 ", 0);
        return;
    }
    // The page has six slots: more cards than that are left out.
    Array* cards = Array::create();
    for (Ref* r : *n) {
        if (cards->count() == kSlots) break;
        cards->addObject(r);
    }
    std::vector<Dictionary*> none;
    std::vector<sPlayerCard> playerCards;
    std::vector<sExpCard> expCards;
    setDetailInfo(cards, playerCards, expCards);
    // No picker was opened, so the mode is set here to send the cards down the materials branch.
    m_pickerMode = CBeSwallowedPage::kMaterialsMode;
    callSendSecltList(none, playerCards, expCards);
}

// ---- the feed ----

void CPlayerUpgrade::OnPlayerUpgradeCliked(Ref*) {
    playClickSound();
    if (tutorial::firstUpgrade()) {
        if (m_pArrow[1]) {
            m_pArrow[1]->stopAllActions();
            m_pArrow[1]->setVisible(false);
        }
        removeTutorialOverlay();
    }
    if (m_chosen.empty()) {
        devparts::showBox(this, 1, m_targetKey.empty() ? texts::kPickTarget : texts::kPickFood, kBoxZ);
        return;
    }
    // Reachable with materials in place, because an empty answer for the target clears his key but
    // keeps the slots.
    if (m_targetKey.empty()) {
        devparts::showBox(this, 1, "请选择要升级的球员!", kBoxZ);
        return;
    }
    // The cost is taken from the label runPreview wrote; a blank label means 0.
    const long long cost = m_pSilver ? intLeaf(m_pSilver->getString()).value_or(0) : 0;
    // Exactly enough silver passes: a cost of 500 with 500 in hand is sent.
    if (cost > number(global_SilverCoins)) {
        devparts::showBox(this, 1, "您当前银币不足!", kBoxZ);
        return;
    }
    if (m_preview.atCap) {
        MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
        if (!box) return;
        box->initWithMessageStringAndKindOfFlag(2, texts::kAtCap);
        // The answer comes back through afterFinishMessageBox, which then sends the feed.
        box->m_pDelegate = this;
        addChild(box);
        return;
    }
    sendFeed();
}

void CPlayerUpgrade::sendFeed() {
    // Guards against a second feed while one is awaited. Head taps and the filter stay locked
    // until restoreTaps.
    if (m_feedOut) return;
    m_headsTappable = false;
    enabled(m_pFilter, false);
    m_feedOut = true;
    GameRequest r("ml", "udbb");
    r.userKeyHere().add("bk", m_targetKey);
    static const char* const kBk[kSlots] = {"bk1", "bk2", "bk3", "bk4", "bk5", "bk6"};
    static const char* const kPk[kSlots] = {"pk1", "pk2", "pk3", "pk4", "pk5", "pk6"};
    // The request carries all twelve fields whatever was chosen; unused ones hold empty strings.
    for (int i = 0; i < kSlots; ++i) r.add(kBk[i], m_bk[i]);
    for (int i = 0; i < kSlots; ++i) r.add(kPk[i], m_pk[i]);
    sendRequest(r);
}

// Shared by two boxes: the cap question, which leads to the feed, and the level-up message of the
// tutorial, which leads to the closing panel and unlocks the back button.
void CPlayerUpgrade::afterFinishMessageBox() {
    if (inTutorial()) {
        showPanel(texts::kGuideDone, 2);
        enabled(m_pBack, true);
    }
    if (m_preview.atCap) {
        // Cleared before sending, so a later box that ends here does not send the feed again.
        m_preview.atCap = false;
        sendFeed();
    }
}

// Takes the new silver balance and the "isbs" value when the reply has them, then starts the
// animation. Level and power are not read from the reply; restart takes them from the preview.
void CPlayerUpgrade::onFed(Dictionary* p) {
    m_feedOut = false;
    enabled(m_pUpdate, false);
    removeChildByTag(kEffectTag, true);
    if (auto full = intLeaf(p->objectForKey("isbs"))) mm_isMatch = *full;
    if (auto silver = intLeaf(p->objectForKey("ug"))) {
        global_SilverCoins = std::to_string(*silver);
        text(m_pBalance, global_SilverCoins);
    }
    smallHeadBlueAnimate();
}

// ---- the animation ----

void CPlayerUpgrade::smallHeadBlueAnimate() {
    for (Node* n : std::initializer_list<Node*>{m_pBlood, m_pAddBlood, m_pBloodFrame}) shown(n, false);
    for (size_t i = 0; i < m_chosen.size() && i < kSlots; ++i) {
        if (Node* light = getChildByTag(kLightTag + static_cast<int>(i))) {
            if (m_pSlot[i]) light->setPosition(m_pSlot[i]->getPosition() + Point(0, -20));
            light->setVisible(true);
            light->runAction(Sequence::create(devparts::frameRun("beSwalloedLight%d.png", 25, 1.0f / 24),
                                              devparts::frameRun("moveLight%d.png", 19, 1.0f / 48)));
        }
        if (m_pSlot[i]) {
            // Made transparent before it becomes visible, as the fade-in would otherwise begin
            // with a flash.
            m_pSlot[i]->setOpacity(0);
            m_pSlot[i]->setVisible(true);
            m_pSlot[i]->runAction(FadeIn::create(5));
        }
    }
    m_fade = 0;
    schedule(ENG_SCHEDULE(CPlayerUpgrade::headfadeout), 0.035f);
}

// Lowers the heads' opacity by 10 per tick, from 245 to 5. The 26th tick reaches 260, which is
// past the limit, so it stops the timer and moves on; at 0.035 second per tick this takes about
// 0.9 second.
void CPlayerUpgrade::headfadeout(float) {
    m_fade += 10;
    if (m_fade <= 253) {
        for (size_t i = 0; i < m_chosen.size() && i < kSlots; ++i)
            if (auto* head = dynamic_cast<CCardHead*>(getChildByTag(static_cast<int>(i))))
                head->setCardHeadOpacity(static_cast<unsigned char>(255 - m_fade));
        return;
    }
    unschedule(ENG_SCHEDULE(CPlayerUpgrade::headfadeout));
    // Removes the heads but keeps m_chosen, whose length flyto uses to find the lights.
    cleanSmallPicInfo();
    flyto();
}

// Sends the lights to the big head. The delay matches their flight time of 5/24 second, so the
// next step begins as they arrive.
void CPlayerUpgrade::flyto() {
    const Point target = m_pBigHead ? m_pBigHead->getPosition() : Point();
    for (size_t i = 0; i < m_chosen.size() && i < kSlots; ++i)
        if (Node* light = getChildByTag(kLightTag + static_cast<int>(i))) light->runAction(MoveTo::create(5.0f / 24, target));
    runAction(Sequence::create(DelayTime::create(5.0f / 24), CallFunc::create([this] { bigHeadUpgradeAnimate(); })));
}

void CPlayerUpgrade::bigHeadUpgradeAnimate() {
    for (int i = 0; i < kSlots; ++i) shown(getChildByTag(kLightTag + i), false);
    Node* light = getChildByTag(kLevelLightTag);
    shown(light, true);
    // Less than one level gained: the bar runs once and the closing step follows after 1.3
    // seconds, without counting levels.
    if (m_levelsGained < 1) {
        if (m_pBlood) {
            m_pBlood->setTextureRect(
                Rect(m_bloodRect.origin.x, m_bloodRect.origin.y, m_levelsGained * m_bloodSize.width, m_bloodSize.height));
            m_pBlood->setVisible(false);
        }
        shown(m_pBloodFrame, true);
        if (m_pBar) {
            m_pBar->setVisible(true);
            m_pBar->runAction(ProgressFromTo::create(1.0f, 0, 100));
        }
        // Raised to 1 after the branch was chosen; the closing step resets it through restart.
        m_levelsGained = 1.0f;
        runAction(Sequence::create(DelayTime::create(1.3f), CallFunc::create([this] { hadeUpgradeAnimate(); })));
    } else {
        if (m_pBlood) {
            m_pBlood->setTextureRect(Rect(m_bloodRect.origin.x, m_bloodRect.origin.y, m_bloodSize.width, m_bloodSize.height));
            m_pBlood->setVisible(false);
        }
        shown(m_pBloodFrame, true);
        const int levels = static_cast<int>(m_levelsGained);
        if (m_pBar) {
            m_pBar->setVisible(true);
            // One run of the bar lasts 0.5 second, the same as the tick of setPlayerLVchange
            // below, so each full bar goes with one level: three levels take 1.5 seconds.
            m_pBar->runAction(Repeat::create(ProgressFromTo::create(0.5f, 0, 100), static_cast<unsigned int>(levels)));
        }
        m_step = 0;
        schedule(ENG_SCHEDULE(CPlayerUpgrade::setPlayerLVchange), 0.5f);
    }
    // The rest after the last level becomes the starting experience for the next preview.
    m_experience = m_preview.leftover;
    // The light plays once per whole level, and at least once.
    if (light)
        light->runAction(devparts::frameRun("upGradeLight%d.png", 23, 1.0f / 48,
                                            static_cast<unsigned int>(std::max(1, static_cast<int>(m_levelsGained)))));
}

// Counts the shown level up by one per tick and raises ratings and power with it. m_level keeps
// its value from before the feed, so the text is m_level plus m_step: from level 10 with three
// levels it reads LV.11, LV.12, LV.13.
void CPlayerUpgrade::setPlayerLVchange(float) {
    const int levels = std::max(1, static_cast<int>(m_levelsGained));
    // A player who already stood at his star cap before the feed has nothing to count, so the
    // closing step follows at once with m_step still 0.
    if (development::atStarCap(m_stars, m_level)) {
        unschedule(ENG_SCHEDULE(CPlayerUpgrade::setPlayerLVchange));
        hadeUpgradeAnimate();
        return;
    }
    ++m_step;
    const std::string lv = "LV." + std::to_string(m_level + m_step);
    if (auto* head = dynamic_cast<CCardHead*>(getChildByTag(kBigHeadTag))) head->setLV(lv.c_str());
    text(m_pLevel1, lv);
    for (int i = 0; i < 8; ++i) {
        LabelTTF* l = ratingLabel(i, false);
        if (!l) continue;
        // The sum is read from the label itself, so the ratings from showTarget must still be in
        // it.
        l->setString(std::to_string(static_cast<long long>(number(l->getString())) + m_growth[kRatings[i].growthField]));
    }
    // Each tick adds an equal share of the gain. A remainder lost in the division does not last,
    // since restart sets the power to the previewed total.
    m_power += m_preview.powerGain / levels;
    devparts::showDigits(this, devparts::kPowerTag, std::to_string(m_power), m_pPowerAt);
    if (m_step >= levels) {
        unschedule(ENG_SCHEDULE(CPlayerUpgrade::setPlayerLVchange));
        hadeUpgradeAnimate();
    }
}

// Closing step: hides the animation, commits the result and tells the player. In the tutorial the
// progress is also reported with "nwm", and the box calls back so that the last panel can appear.
void CPlayerUpgrade::hadeUpgradeAnimate() {
    RefGuard self(this);
    shown(getChildByTag(kLevelLightTag), false);
    shown(m_pBloodFrame, false);
    shown(m_pBar, false);
    restart();
    if (tutorial::firstUpgrade()) sendRequest(GameRequest("ml", "nwm").add("nh", "6").userKeyHere());
    // Evaluated after restart, so m_level is the new level here. A player at his cap for whom no
    // level was counted gets no level-up message.
    if (development::atStarCap(m_stars, m_level) && m_step == 0) return;
    MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
    if (!box) return;
    box->initWithMessageStringAndKindOfFlag(1, development::texts::kLevelledUp);
    if (inTutorial()) {
        box->m_pDelegate = this;
        box->changeDelegateFlag(1);
    }
    addChild(box, kBoxZ);
}

// Makes the preview the present state. Level and power come from it, and the materials are
// forgotten, so the next tap on update asks for new ones.
void CPlayerUpgrade::restart() {
    m_levelsGained = 0;
    for (Node* n : std::initializer_list<Node*>{m_pBlood, m_pAddBlood, m_pBloodFrame}) shown(n, false);
    m_chosen.clear();
    m_level = m_targetLevel;
    m_power = m_preview.newPower;
    devparts::showDigits(this, devparts::kPowerTag, std::to_string(m_power), m_pPowerAt);
    // In the tutorial the heads and the filter stay locked after the feed.
    if (!inTutorial()) restoreTaps();
}

// ---- tutorial ----

bool CPlayerUpgrade::inTutorial() const { return tutorial::within(tutorial::kFirstUpgrade, tutorial::kSecondMatch); }

// Shows a tutorial text and notes which marker the following arrow should point to. If no panel
// could be made, the index is set but the previous panel is kept.
void CPlayerUpgrade::showPanel(const std::string& panelText, int index) {
    m_tutorialIndex = index;
    OwnedLayout panel = guide::showPanel(this, panelText, kGuidePanelZ);
    if (!panel.root) return;
    // The new panel and its reader are retained before the old pair is released, and the reader is
    // needed later to play the exit animation.
    panel.root->retain();
    panel.reader->retain();
    if (m_pPanel) m_pPanel->release();
    if (m_pPanelReader) m_pPanelReader->release();
    m_pPanel = panel.root;
    m_pPanelReader = panel.reader;
    m_panelShown = true;
}

void CPlayerUpgrade::removeTutorialOverlay() {
    if (!m_pOverlay) return;
    m_pOverlay->removeFromParentAndCleanup(true);
    // The page holds no reference of its own to the overlay, so the pointer must not outlive the
    // removal.
    m_pOverlay = nullptr;
}

void CPlayerUpgrade::afterBeginnerGuideSystemFinish() {
    // The index selects one of the three markers, so values outside 0 to 2 are turned away before
    // it is used.
    if (!inTutorial() || m_tutorialIndex < 0 || m_tutorialIndex > 2) return;
    // The marker sprite serves as a position and is itself hidden. For a marker at (100, 200) the
    // arrow goes to (100, 138), or to (107, 265) for the last one.
    Sprite* marker = m_pArrow[m_tutorialIndex];
    if (!marker) return;
    marker->setVisible(false);
    reorderChild(marker, 9);
    const Point p = marker->getPosition();
    removeTutorialOverlay();
    m_pOverlay = guide::showArrow(this, m_tutorialIndex == 2 ? Point(p.x + 7, p.y + 65) : Point(p.x, p.y - 62), kGuideArrowZ);
}

// ---- closing ----

void CPlayerUpgrade::OnBackCliked(Ref*) { closeScreen(); }

void CPlayerUpgrade::closeScreen() {
    // Keeps the page alive until the base class has finished closing it.
    RefGuard self(this);
    // Tells at most one opener, the player page first, before the screen goes away.
    if (m_playerPageMark && m_pDelegate) m_pDelegate->callBackToPlayerPage();
    else if (m_lineupMark && m_pDelegate) m_pDelegate->callBackToSetLineUpPage();
    ScreenLayer::closeScreen();
}
