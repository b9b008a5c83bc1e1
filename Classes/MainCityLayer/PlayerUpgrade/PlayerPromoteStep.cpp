/*
 * Runs the promotion page from choosing a target to the end of the absorb animation. A target
 * arrives through initInfo or the card picker, and materials arrive from the picker or the "sxbr"
 * reply; picker and reply both end in callSendSecltList, which branches on m_pickerMode.
 * PlayerPromoteStep then sends m_targetKey with the keys in m_bk and m_id, and the "adbr" reply
 * starts onPromoted, fadeTick, flyToAfter and resetAfterPromotion in that order. The figures
 * previewed by fillFigures stay in the labels and in m_powerAfter until updateFigures turns them
 * into the current ones, so that step relies on the labels still being filled.
 */
#include "MainCityLayer/PlayerUpgrade/PlayerPromoteStep.h"
#include "DBLookup.h"
#include "LoginSystem/LoginScreenParts.h"
#include "MainCityLayer/PlayerUpgrade/BeSwallowedPage.h"
#include "MainCityLayer/PlayerUpgrade/DevelopmentPageParts.h"
#include "MainCityLayer/PlayerUpgrade/DevelopmentTexts.h"
#include "MainCityLayer/PlayerUpgrade/DevelopmentRules.h"
#include "MainCityLayer/upgradeprestige/CardHead.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"

using namespace eng;
using devparts::enabled;
using devparts::kRatings;
using devparts::leaf;
using devparts::number;
using devparts::shown;
using devparts::text;
namespace texts = development::texts;

namespace {



// A shown figure, "+13" read as 13.
long long shownNumber(LabelTTF* l) {
    // A label the layout did not supply counts as 0, so sums built from two labels still work.
    if (!l) return 0;
    std::string s = l->getString();
    // The sign is dropped before parsing; text that yields no number, such as a blanked label,
    // ends up as 0.
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    return intLeaf(s).value_or(0);
}

// Groups qualities in threes: 1 to 3 give 0, 4 to 6 give 1, 7 to 9 give 2. Integer division
// truncates toward zero, so a quality of 0 also gives 0.
int band(int quality) { return (quality - 1) / 3; }

}  // namespace

CPlayerPromoteStep* CPlayerPromoteStep::create() { return createNode<CPlayerPromoteStep>(); }

CPlayerPromoteStep* CPlayerPromoteStep::ShowPlayerPromoteStepPage() {
    return showScreen<CPlayerPromoteStep, CPlayerPromoteStepLayerLoader>("promoteStep", kLayoutFile);
}

// Ties layout names to members and menu names to handlers, which has to be in place before the
// layout is read. m_reply is given the address of m_ui, so m_ui must be constructed first; the
// declaration order in the class ensures that.
CPlayerPromoteStep::CPlayerPromoteStep()
    : ScreenLayer(ScreenKind::Page), m_ui(this, kBoxZ), m_reply(this, &m_ui, ReplyHandler::Form::OwnFlag) {
    addMember("smallHeadButton1", m_pSlot[0]);
    addMember("smallHeadButton2", m_pSlot[1]);
    addMember("plus1", m_pPlus[0]);
    addMember("plus2", m_pPlus[1]);
    addMember("bigHeadButton1", m_pBigHead1);
    addMember("bigHeadButton2", m_pBigHead2);
    addMember("selectBeSwallowedPlayer", m_pFilter);
    addMember("selectPromoteStepPlayer", m_pChoose);
    addMember("playerPromoteStep1", m_pPromote);
    addMember("back", m_pBack);
    // Even i is the current figure and odd i the gain beside it: i = 5 binds rating 2, gain
    // column.
    for (int i = 0; i < 16; ++i) addMember(devparts::ratingLabelName(i / 2, i % 2 == 1).c_str(), m_pRating[i / 2][i % 2]);
    addMember("dengji", m_pLevel);
    addMember("dengji2", m_pLevel2);
    addMember("dengjiyellow2", m_pCapAfter);
    addMember("shenjia1", m_pSalary);
    addMember("shenjia2", m_pSalaryAfter);
    addMember("bigGift1", m_pBadge1);
    addMember("bigGift2", m_pBadge2);
    addMember("spriteSelctPlayer", m_pSelectHint);
    addMember("arrow1", m_pArrow[0]);
    addMember("arrow2", m_pArrow[1]);
    addMember("arrow3", m_pArrow[2]);
    addMember("zhandouli1", m_pPowerAt);
    addMember("zhandouli2", m_pGainAt);
    addMember("zhandouliLabel", m_pPowerLabel);
    addMember("greenPlus", m_pGreenPlus);
    addMenuSelector("selectPromoteStepPlayer", ENG_MENU(CPlayerPromoteStep::selectPromoteStepPlayer));
    addMenuSelector("selectBeSwallowedPlayer", ENG_MENU(CPlayerPromoteStep::selectBeSwallowedPlayer));
    addMenuSelector("PlayerPromoteStep", ENG_MENU(CPlayerPromoteStep::PlayerPromoteStep));
    addMenuSelector("back", ENG_MENU(CPlayerPromoteStep::back));
    setLayerDepthFlag(&global_bIsFirstLayerOpen);
    setOwnSpriteSheets(devparts::kSheets);
    setUpReplies();
}

// The page registered itself as a socket delegate, so it withdraws before its memory goes away.
CPlayerPromoteStep::~CPlayerPromoteStep() { releaseSocketDelegate(this); }

// Routes replies by their command name: "adbr" is a completed promotion, "adbrf" a refused one
// with its texts, "sxbr" the server's pick of materials. The last two callbacks undo the locks:
// one clears m_filterOut alone, the other reopens the page through restoreTouch.
void CPlayerPromoteStep::setUpReplies() {
    devparts::expectTutorialStep(m_reply, this, kBoxZ);
    m_reply.notices(texts::promoteNotices());
    m_reply.expect("adbr", [this](Ref*, Dictionary*) { onPromoted(); });
    devparts::expectSendAndChoice(
        m_reply, this, {"adbrf", &texts::kPromoteFailures, kBoxZ, "sxbr", kBoxZ},
        [this](Ref*, Dictionary* element) { onSuggestion(element); }, [this] { m_filterOut = false; },
        [this] { restoreTouch(); });
}

// Hands restoreTouch to the shared helper so that it can lift the locks taken before sending.
void CPlayerPromoteStep::callSocketFinished(Array* lines) {
    devparts::finished(m_reply, lines, [this] { restoreTouch(); });
}

void CPlayerPromoteStep::callSocketNoReply() { m_reply.callSocketNoReply(); }

void CPlayerPromoteStep::sendRequest(const GameRequest& request) { devparts::send(this, m_reply, request); }

// Undoes what PlayerPromoteStep and selectBeSwallowedPlayer locked. Both request flags must be
// cleared here, because a flag left set would make its button return early from then on.
void CPlayerPromoteStep::restoreTouch() {
    m_touchEnabled = true;
    enabled(m_pFilter, true);
    m_promoteOut = m_filterOut = false;
}

// Puts the page in its state without a target: digits exist but are hidden, and promotion and
// filter are disabled. The lights are created now and later found by tag when the animation needs
// them.
void CPlayerPromoteStep::onLayoutLoaded() {
    shown(devparts::showDigits(this, devparts::kPowerTag, "0", m_pPowerAt), false);
    shown(devparts::showDigits(this, devparts::kPowerGainTag, "0", m_pGainAt), false);
    for (Node* n : std::initializer_list<Node*>{m_pGreenPlus, m_pArrow[0], m_pArrow[1], m_pArrow[2], m_pPlus[0], m_pPlus[1],
                                                m_pBadge1, m_pBadge2})
        shown(n, false);
    // Stays disabled until callSendSecltList receives materials.
    enabled(m_pPromote, false);
    enabled(m_pFilter, false);
    for (Sprite* p : m_pPlus) devparts::pulse(p, 1.5f);
    for (int i = 0; i < 8; ++i) devparts::pulse(rating(i, true), 2);
    devparts::pulse(m_pCapAfter, 2);
    devparts::pulse(m_pSalaryAfter, 2);
    devparts::breathe(m_pSelectHint, 1.5f);
    for (int i = 0; i < kSlots; ++i)
        if (m_pSlot[i]) devparts::addLight(this, "beSwalloedLight0.png", kSlotLightTag + i, m_pSlot[i]->getPosition());
    if (m_pBigHead1) devparts::addLight(this, "beSwalloedLight0.png", kBigHeadLightTag, m_pBigHead1->getPosition());
    if (m_pBigHead2) {
        // Subtracting size times anchor from the position gives the lower left corner, and half
        // the size added to it gives the centre whatever the anchor is. With width 100, anchor 0
        // and x 200, the corner is at 200 and the centre at 250.
        const Size s = m_pBigHead2->getContentSize();
        const Point corner = m_pBigHead2->getPosition() - Point(s.width * m_pBigHead2->getAnchorPoint().x,
                                                                s.height * m_pBigHead2->getAnchorPoint().y);
        devparts::addLight(this, "upGradeLight0.png", kPromotionLightTag, corner + Point(s.width / 2, s.height / 2));
    }
}

// ---- the target and its figures ----

void CPlayerPromoteStep::initInfo(Dictionary* player) {
    // A null player leaves the page without a target, so the big head has to be used to choose
    // one.
    if (!player) return;
    m_targetSet = true;
    m_targetKey = leaf(player, "bk");
    showAsTarget(player, false);
}

// Switches the page from empty frames to a chosen player: the choose button gives way to the
// filter button, and two big heads show him before and after. The picked flag is passed on to
// fillFigures, which computes gains differently for a player from the picker.
void CPlayerPromoteStep::showAsTarget(Dictionary* player, bool picked) {
    shown(m_pChoose, false);
    enabled(m_pChoose, false);
    shown(m_pFilter, true);
    enabled(m_pFilter, true);
    shown(m_pBigHead1, false);
    shown(m_pBigHead2, false);
    for (Node* n : std::initializer_list<Node*>{m_pBadge1, m_pBadge2, m_pPlus[0], m_pPlus[1]}) shown(n, true);
    fillFigures(player, picked);
    for (int which = 0; which < 2; ++which) {
        Sprite* at = which == 0 ? m_pBigHead1 : m_pBigHead2;
        CCardHead* head = CCardHead::ShowHeadPageBig();
        if (!head) continue;
        head->initPlayerInfo(player, false);
        // The second head previews the result, so it alone gets the extra star.
        if (which == 1) head->setPromoteStar();
        // The head sits 5 percent of the frame width to the left of the frame's position: 10 units
        // for a frame 200 wide.
        if (at) head->setPosition(Point(at->getPosition().x - 0.05f * at->getContentSize().width, at->getPosition().y));
        const int tag = which == 0 ? kHeadBeforeTag : kHeadAfterTag;
        // Heads are found by tag later, so the previous one must go first or two nodes would share
        // the tag.
        removeChildByTag(tag, true);
        addChild(head, 0, tag);
    }
    SpriteFrame* badge = SpriteFrameCache::shared().spriteFrameByName(largeGradeBadge(number(player, "pz")));
    for (Sprite* b : {m_pBadge1, m_pBadge2})
        if (b && badge) b->setDisplayFrame(badge);
}

// Fills the current figures from the player and derives the gains. For a picked player the rating
// gains come from his base row in the database; for one handed over by the opener they come from
// the ratings in the dictionary itself.
void CPlayerPromoteStep::fillFigures(Dictionary* player, bool picked) {
    Dictionary* base = nullptr;
    if (picked) {
        DBQuery q("zq_basketballer");
        q.where("key", leaf(player, "bk"));
        Array* rows = DBLookupState::of<CPlayerPromoteStep>().lookupRows(q);
        // No matching row leaves base null, and the gains are then computed from whatever number
        // gives for a null dictionary.
        base = rows->count() > 0 ? dynamic_cast<Dictionary*>(rows->objectAtIndex(0)) : nullptr;
    }
    for (int i = 0; i < 8; ++i) {
        text(rating(i, false), leaf(player, kRatings[i].key));
        const int value = picked ? number(base, kRatings[i].column) : number(player, kRatings[i].key);
        // The plus sign is part of the stored text; shownNumber strips it when updateFigures adds
        // the gain.
        text(rating(i, true), "+" + std::to_string(development::ratingGain(value, global_nJJJC)));
    }
    const int stars = number(player, "ysc");
    const int level = number(player, "dj");
    // Written as level over the cap for the present stars, so level 20 with a cap of 20 reads
    // "20/20".
    text(m_pLevel, std::to_string(level) + "/" + std::to_string(development::promotionCapNow(stars)));
    text(m_pLevel2, leaf(player, "dj"));
    text(m_pCapAfter, "->" + std::to_string(development::promotionCapAfter(stars)));
    const int salary = number(player, "gz");
    text(m_pSalary, std::to_string(salary));
    text(m_pSalaryAfter, std::to_string(development::salaryAfter(salary, global_fJJXS)));
    const int d = intLeaf(global_badi.getString()).value_or(0);
    m_power = number(player, "zzd");
    // The picked variant also takes the player's "ys" value; the other one works from the stars
    // and the two global settings.
    m_powerGain = picked ? development::pickedPromotionPowerGain(stars, d, global_baci.getString(), number(player, "ys"))
                         : development::promotionPowerGain(stars, d, global_baci.getString());
    // Kept for updateFigures, which shows it as the current power once the promotion has gone
    // through: 1000 with a gain of 50 gives 1050.
    m_powerAfter = m_power + m_powerGain;
    devparts::showDigits(this, devparts::kPowerTag, std::to_string(m_power), m_pPowerAt);
    devparts::pulse(devparts::showDigits(this, devparts::kPowerGainTag, std::to_string(m_powerGain), m_pGainAt), 2);
    shown(m_pGreenPlus, true);
}

// Turns the preview into the present state using the label texts as its source. A rating of "80"
// with "+13" becomes "93" and the gain is blanked, so running it twice adds nothing more. It must
// therefore run before the labels are cleared.
void CPlayerPromoteStep::updateFigures() {
    for (int i = 0; i < 8; ++i) {
        text(rating(i, false), std::to_string(shownNumber(rating(i, false)) + shownNumber(rating(i, true))));
        text(rating(i, true), "");
    }
    text(m_pLevel, "");
    text(m_pSalary, "");
    devparts::showDigits(this, devparts::kPowerTag, std::to_string(m_powerAfter), m_pPowerAt);
    shown(getChildByTag(devparts::kPowerGainTag), false);
    shown(m_pGreenPlus, false);
}

// Empties both slots. Heads carry their slot index as tag, which is why tags 0 and 1 are removed.
// m_bk and m_id are left to the caller; with m_materials empty, PlayerPromoteStep returns before
// sending them.
void CPlayerPromoteStep::dropMaterials() {
    for (int i = 0; i < kSlots; ++i) {
        removeChildByTag(i, true);
        shown(m_pSlot[i], true);
        shown(m_pPlus[i], true);
    }
    m_materials.clear();
}

// ---- the picker ----

bool* CPlayerPromoteStep::pickerDepthFlag(int mode) const {
    // Picks the global flag to raise for the picker from the screens open beneath it. The first
    // match wins, so the order of the tests matters, and null means that no flag is raised.
    const bool players = mode == CBeSwallowedPage::kPlayerMode;
    if (postsTimerRestart()) return &global_bIsSecondLayerOpen;
    if (global_bIsPlayerLayerOpen) return &global_bIsThirdLayerOpen;
    if (global_bIsZhandouliLayerOpen) return &global_bIsFifthLayerOpen;
    if (global_bIsTrainingOrSportHallLayerOpen) {
        // Within this branch, choosing materials takes the fourth flag at once, while choosing a
        // player also depends on the two further layers.
        if (!players) return &global_bIsFourthLayerOpen;
        if (!global_bIsGameRewardLayerOpen) return nullptr;
        return global_bIsZhanRongLayerOpen ? &global_bIsFifthLayerOpen : &global_bIsFourthLayerOpen;
    }
    if (global_bIsCreerRoadLayerOpen && global_bIsGameRewardLayerOpen)
        return players && global_bIsZhanRongLayerOpen ? nullptr : &global_bIsFifthLayerOpen;
    return nullptr;
}

void CPlayerPromoteStep::openPicker(int mode) {
    // Must be recorded before the picker answers, since callSendSecltList has no other way to tell
    // a target from materials.
    m_pickerMode = mode;
    if (bool* flag = pickerDepthFlag(mode)) *flag = true;
    CBeSwallowedPage* picker = CBeSwallowedPage::ShowCardPropPage();
    if (!picker) return;
    Array* list = nullptr;
    // Choosing a player passes a list even when it is empty; choosing materials passes null when
    // nothing has been chosen so far.
    if (mode == CBeSwallowedPage::kPlayerMode || !m_materials.empty()) {
        list = Array::create();
        for (const std::string& k : m_materials) list->addObject(String::create(k));
    }
    picker->initInfo(CBeSwallowedPage::kPromotionPath, mode, m_targetKey.empty() ? nullptr : String::create(m_targetKey),
                     list);
    addChild(picker, kPickerZ);
    // The picker hands its result back through callSendSecltList of this object.
    picker->m_pDelegate = this;
}

void CPlayerPromoteStep::selectPromoteStepPlayer(Ref*) {
    playClickSound();
    openPicker(CBeSwallowedPage::kPlayerMode);
}

void CPlayerPromoteStep::onTouchEnded(Touch* touch, Event*) {
    if (!m_touchEnabled) return;
    // Holds a reference while the picker is opened, so the page outlives this handler.
    RefGuard self(this);
    const Point at = touch->getLocation();
    if (devparts::inside(m_pBigHead1, at)) {
        playClickSound();
        openPicker(CBeSwallowedPage::kPlayerMode);
        return;
    }
    // The big head may be tapped at any time, but the material slots react only once a target is
    // set.
    if (!m_targetSet) return;
    for (Sprite* slot : m_pSlot) {
        if (!devparts::inside(slot, at)) continue;
        playClickSound();
        openPicker(CBeSwallowedPage::kMaterialsMode);
        return;
    }
}

void CPlayerPromoteStep::callSendSecltList(std::vector<Dictionary*>& players, std::vector<sPlayerCard>& playerCards,
                                           std::vector<sExpCard>&) {
    // A target was chosen. The old heads and effect are removed and the empty frames shown first,
    // so that an empty answer leaves a blank page and a valid one is drawn by showAsTarget.
    if (m_pickerMode == CBeSwallowedPage::kPlayerMode) {
        removeChildByTag(kHeadBeforeTag, true);
        removeChildByTag(kHeadAfterTag, true);
        removeChildByTag(kEffectTag, true);
        shown(m_pBadge1, false);
        shown(m_pBadge2, false);
        shown(m_pBigHead1, true);
        shown(m_pBigHead2, true);
        enabled(m_pPromote, false);
        if (players.empty() || !players.front()) {
            m_targetKey.clear();
            for (int i = 0; i < 8; ++i) text(rating(i, false), "");
            for (LabelTTF* l : {m_pLevel, m_pLevel2, m_pCapAfter, m_pSalary, m_pSalaryAfter}) text(l, "");
            return;
        }
        Dictionary* player = players.front();
        const int quality = number(player, "pz"), stars = number(player, "ysc");
        // Materials depend on the colour band and stars of the target. Going from quality 4 to 6
        // with equal stars keeps them, since both are in band 1; going from 3 to 4, or to another
        // star count, drops them together with the keys to be sent.
        if (band(quality) != band(m_targetQuality) || stars != m_targetStars) {
            dropMaterials();
            m_bk.fill(std::string());
            m_id.fill(std::string());
        }
        m_targetQuality = quality;
        m_targetStars = stars;
        m_targetKey = leaf(player, "bk");
        m_targetSet = true;
        showAsTarget(player, true);
        return;
    }
    // Materials were chosen. The new choice replaces the old one completely, so keys and slots are
    // cleared before it is looked at.
    m_bk.fill(std::string());
    m_id.fill(std::string());
    dropMaterials();
    if (players.empty() && playerCards.empty()) {
        for (int i = 0; i < 8; ++i) text(rating(i, true), "");
        return;
    }
    enabled(m_pPromote, true);
    // Removed before a new one is loaded, so repeated choices do not stack effects under one tag.
    removeChildByTag(kEffectTag, true);
    OwnedLayout effect = readOwnedLayout(kEffectFile, this);
    if (effect.root) {
        if (m_pPromote) effect.root->setPosition(m_pPromote->getPosition());
        addChild(effect.root, 0, kEffectTag);
        effect.play("play");
    }
    int slot = 0, nextBk = 0, nextId = 0;
    // Fills the next slot. The key is remembered even when no head could be made, and the slot
    // index becomes the head's tag, which dropMaterials and fadeTick rely on.
    auto place = [&](const std::string& key, CCardHead* head) {
        shown(m_pSlot[slot], false);
        shown(m_pPlus[slot], false);
        m_materials.push_back(key);
        if (head && m_pSlot[slot]) {
            const Size s = m_pSlot[0] ? m_pSlot[0]->getContentSize() : Size();
            head->setScale(1.2f);
            head->setPosition(m_pSlot[slot]->getPosition() + Point(0.05f * s.width, 0.05f * s.height));
            addChild(head, 0, slot);
        }
        ++slot;
    };
    for (Dictionary* d : players) {
        // A third entry is left out, and a null entry ends the loop.
        if (slot >= kSlots || !d) break;
        // Roster keys go to m_bk and card ids to m_id, each packed from index 0. One player and
        // one card fill slots 0 and 1 but are stored as m_bk[0] and m_id[0].
        m_bk[nextBk++] = leaf(d, "bk");
        CCardHead* head = CCardHead::ShowHeadPage();
        if (head) head->initPlayerInfo(d, false);
        place(leaf(d, "bk"), head);
    }
    for (const sPlayerCard& c : playerCards) {
        if (slot >= kSlots) break;
        m_id[nextId++] = c.id;
        CCardHead* head = CCardHead::ShowHeadPage();
        if (head) head->initPlayerCardInfo(c, false);
        place(c.id, head);
    }
}

// ---- the server's choice and the promotion ----

void CPlayerPromoteStep::selectBeSwallowedPlayer(Ref*) {
    // The old materials go even if a request is already out; m_filterOut then stops a second one
    // from being sent.
    dropMaterials();
    if (m_filterOut) return;
    m_filterOut = true;
    sendRequest(GameRequest("ml", "sxbr").userKeyHere().add("bk", m_targetKey));
}

// Takes the server's pick and feeds it through the same path as a picker answer. Anything but
// exactly two entries counts as no pair and shows a box.
void CPlayerPromoteStep::onSuggestion(Dictionary* element) {
    m_filterOut = false;
    auto* n = dynamic_cast<Array*>(element->objectForKey("n"));
    if (!n || n->count() != kSlots) {
        devparts::showBox(this, 1, texts::kNoPair, kBoxZ);
        return;
    }
    std::vector<Dictionary*> none;
    std::vector<sPlayerCard> cards;
    std::vector<sExpCard> coaches;
    setDetailInfo(n, cards, coaches);
    // Set by hand because no picker was opened; otherwise callSendSecltList could take the cards
    // for a choice of target.
    m_pickerMode = CBeSwallowedPage::kMaterialsMode;
    callSendSecltList(none, cards, coaches);
}

void CPlayerPromoteStep::PlayerPromoteStep(Ref*) {
    playClickSound();
    // Without materials the box asks for what is missing: the player to promote if there is no
    // target, the ones to absorb if there is.
    if (m_materials.empty()) {
        devparts::showBox(this, 1, m_targetSet ? texts::kPickAbsorbed : texts::kPickPromoted, kBoxZ);
        return;
    }
    // A second tap before the reply must not send the promotion again. Touches and the filter stay
    // locked until restoreTouch or resetAfterPromotion.
    if (m_promoteOut) return;
    m_promoteOut = true;
    m_touchEnabled = false;
    enabled(m_pFilter, false);
    GameRequest r("ml", "adbr");
    // Both key pairs are sent whatever the mix; unused places hold empty strings.
    r.userKeyHere().add("bk", m_targetKey).add("bk1", m_bk[0]).add("bk2", m_bk[1]).add("id1", m_id[0]).add("id2", m_id[1]);
    sendRequest(r);
    // No busy indicator for this one: only the handler's resolver.
    m_ui.stopBusy();
}

// Starts the absorb animation: lights play over the used slots and the old head, while the empty
// frames fade in beneath the heads that fadeTick fades out.
void CPlayerPromoteStep::onPromoted() {
    m_promoteOut = false;
    enabled(m_pPromote, false);
    removeChildByTag(kEffectTag, true);
    shown(m_pSelectHint, false);
    for (size_t i = 0; i < m_materials.size() && i < kSlots; ++i) {
        if (Node* light = getChildByTag(kSlotLightTag + static_cast<int>(i))) {
            if (m_pSlot[i]) light->setPosition(m_pSlot[i]->getPosition() + Point(0, -20));
            light->setVisible(true);
            light->runAction(Sequence::create(devparts::frameRun("beSwalloedLight%d.png", 25, 1.0f / 24),
                                              devparts::frameRun("moveLight%d.png", 19, 1.0f / 24)));
        }
        if (m_pSlot[i]) {
            // FadeIn starts from transparent, so the frame is set to opacity 0 before being made
            // visible, or it would flash.
            m_pSlot[i]->setOpacity(0);
            m_pSlot[i]->setVisible(true);
            m_pSlot[i]->runAction(FadeIn::create(5));
        }
    }
    if (Node* light = getChildByTag(kBigHeadLightTag)) {
        if (m_pBigHead1) light->setPosition(m_pBigHead1->getPosition() + Point(20, 0));
        light->setVisible(true);
        light->runAction(Sequence::create(devparts::frameRun("beSwalloedLight%d.png", 25, 1.0f / 24),
                                          devparts::frameRun("moveLight%d.png", 19, 1.0f / 48)));
    }
    if (m_pBigHead1) {
        m_pBigHead1->setOpacity(0);
        m_pBigHead1->setVisible(true);
        m_pBigHead1->runAction(FadeIn::create(5));
    }
    // The first step runs at once and brings m_fade to 10; the timer does the rest.
    m_fade = 0;
    fadeTick(0);
    if (m_fade <= 253) schedule(ENG_SCHEDULE(CPlayerPromoteStep::fadeTick), 0.035f);
}

// Adds 10 per call and sets opacity to 255 minus the sum, running from 245 down to 5 at m_fade
// 250. The call that reaches 260 stops the timer instead, so the value cast to a byte stays in
// range.
void CPlayerPromoteStep::fadeTick(float) {
    m_fade += 10;
    if (m_fade <= 253) {
        const unsigned char opacity = static_cast<unsigned char>(255 - m_fade);
        // Tags 0 and 1 are the material heads; a slot without a head gives null and is skipped.
        for (int tag : {0, 1, kHeadBeforeTag})
            if (auto* head = dynamic_cast<CCardHead*>(getChildByTag(tag))) head->setCardHeadOpacity(opacity);
        return;
    }
    unschedule(ENG_SCHEDULE(CPlayerPromoteStep::fadeTick));
    for (int i = 0; i < kSlots; ++i) {
        removeChildByTag(i, true);
        shown(m_pSlot[i], true);
        shown(m_pPlus[i], true);
    }
    // Started after the timer is stopped, so that the flight begins once.
    flyToAfter();
}

// Moves the three lights to the upgraded head. The delay equals the flight time of 5/24 second, so
// the lights disappear on arrival and the promotion light takes over; a second later the page is
// reset.
void CPlayerPromoteStep::flyToAfter() {
    const Point to = m_pBigHead2 ? m_pBigHead2->getPosition() : Point();
    for (int tag : {kSlotLightTag, kSlotLightTag + 1, kBigHeadLightTag})
        if (Node* light = getChildByTag(tag)) light->runAction(MoveTo::create(5.0f / 24, to));
    runAction(Sequence::create(DelayTime::create(5.0f / 24), CallFunc::create([this] {
                                   for (int tag : {kSlotLightTag, kSlotLightTag + 1, kBigHeadLightTag})
                                       shown(getChildByTag(tag), false);
                                   if (Node* light = getChildByTag(kPromotionLightTag)) {
                                       light->setVisible(true);
                                       light->runAction(devparts::frameRun("upGradeLight%d.png", 23, 1.0f / 24));
                                   }
                               }),
                               DelayTime::create(1.0f), CallFunc::create([this] { resetAfterPromotion(); })));
}

// Ends the promotion and readies the page for another target. The head showing the new star stays
// visible with its badge, while target key, materials and request keys are cleared.
void CPlayerPromoteStep::resetAfterPromotion() {
    RefGuard self(this);
    shown(getChildByTag(kPromotionLightTag), false);
    m_touchEnabled = true;
    shown(m_pFilter, false);
    shown(m_pChoose, true);
    enabled(m_pChoose, true);
    m_materials.clear();
    m_targetKey.clear();
    // Stopping a pulse leaves the label at whatever opacity it had reached, so both labels are
    // made fully visible again.
    for (LabelTTF* l : {m_pCapAfter, m_pSalaryAfter}) {
        if (!l) continue;
        l->stopAllActions();
        l->setOpacity(255);
        l->setVisible(true);
    }
    if (Node* gain = getChildByTag(devparts::kPowerGainTag)) gain->stopAllActions();
    text(m_pLevel, "");
    text(m_pSalary, "");
    shown(m_pBadge1, false);
    shown(m_pPlus[0], false);
    shown(m_pPlus[1], false);
    m_bk.fill(std::string());
    m_id.fill(std::string());
    // Still needs the rating and gain texts from fillFigures, so nothing above may blank them.
    updateFigures();
    devparts::showBox(this, 1, "恭喜您升星成功!", kBoxZ);
    removeChildByTag(kHeadBeforeTag, true);
    shown(m_pSelectHint, true);
    // From here the slots ignore taps until a player is chosen again.
    m_targetSet = false;
}

// ---- closing ----

void CPlayerPromoteStep::back(Ref*) { closeScreen(); }

void CPlayerPromoteStep::closeScreen() {
    // Keeps the page alive until the base class has finished closing it.
    RefGuard self(this);
    // At most one opener is told, with the player page taking precedence, and it is told before
    // the screen closes.
    if (m_playerPageMark && m_pDelegate) m_pDelegate->callBackToPlayerPage();
    else if (m_lineupMark && m_pDelegate) m_pDelegate->callBackToSetLineUpPage();
    ScreenLayer::closeScreen();
}
