/*
 * Runs a draw as a chain of steps. A button resets the table, sends the request and, for a paid
 * draw, lowers the gold; the reply fills the card slots, deals the backs and turns them over, and
 * the last action opens the result view. The list m_drawn, the gold text m_goldBeforeDraw and two
 * flags carry a draw from step to step. A failure leaves the cards out, returns the gold and shows
 * the button bar again. The first-scout step of the guide runs through the same methods, locking
 * and freeing buttons on the way.
 */
#include "LuckyDrawSystem/LuckyMallSystem.h"
#include "Actions.h"
#include "CardPictures.h"
#include "DBLookup.h"
#include "GuideKit.h"
#include "LuckyDrawSystem/LuckyDrawTexts.h"
#include "MainCityLayer/card/CardProp.h"
#include "MainCityLayer/card/CardRecords.h"
#include "MyMessageBox/MyMessageBox.h"
#include "PageKit.h"
#include "Pages.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include "TutorialSteps.h"
#include <cstdlib>

using namespace eng;

namespace {

constexpr float kFadeInSeconds = 0.1f;
constexpr float kDealSeconds = 0.3f;
// Backs 0 and 1 start at once, 2 and 3 after 0.1 s, 8 and 9 after 0.4 s.
constexpr float kDealStagger = 0.1f;    // per pair of backs
// Paired as in the deal, so the last pair starts to fade 2 s after the first.
constexpr float kRevealStagger = 0.5f;  // per pair of backs
constexpr float kFadeOutSeconds = 1.0f;
constexpr float kTenCardsViewWait = 1.0f;  // after the last back has gone
constexpr float kStarSeconds = 0.2f;
constexpr float kOneCardViewWait = 2.5f;   // after the chosen back has gone
constexpr float kPortraitHeight = 0.9f;
constexpr int kBackZ = 4;
constexpr int kGroundZ = 13;
constexpr int kGuideSpriteZ = 4;

DBLookupState& lookups() { return DBLookupState::of<LuckyMallSystem>(); }

void enable(MenuItem* m, bool on) {
    if (m) m->setEnabled(on);
}

// Slots count from 0 and layout names from 1: "BKSprite" and slot 0 give "BKSprite1".
std::string slotName(const char* stem, int slot) { return stem + std::to_string(slot + 1); }

}  // namespace

namespace lottery {

ScreenLayer* show() { return LuckyMallSystem::ShowLuckyMallSystem(); }

// A null page or one of another type is left alone, since dynamic_cast gives null for both.
void setLayerBack(ScreenLayer* page, int back) {
    if (auto* lottery = dynamic_cast<LuckyMallSystem*>(page)) lottery->setLayerBack(back);
}

void setDelegate(ScreenLayer* page, LuckyMallSystemDelegate* delegate) {
    if (auto* lottery = dynamic_cast<LuckyMallSystem*>(page)) lottery->m_pDelegate = delegate;
}

}  // namespace lottery

LuckyMallSystem* LuckyMallSystem::create() { return createNode<LuckyMallSystem>(); }

LuckyMallSystem* LuckyMallSystem::ShowLuckyMallSystem() {
    return showScreen<LuckyMallSystem, LuckyMallSystemLoader>("LuckyMallSystem", kLayoutFile);
}

Array* LuckyMallSystem::rowList() { return lookups().rowList(); }

LuckyMallSystem::LuckyMallSystem() : ScreenLayer(ScreenKind::Page), m_reply(this, &m_ui) {
    addMember("downLayer", m_downLayer);
    addMember("luckGirlSprite", m_luckGirl);
    addMember("chujiMenu", m_chuji);
    addMember("zhongjiMenu", m_zhongji);
    addMember("DrawOneMenu", m_drawOne);
    addMember("DrawTenMenu", m_drawTen);
    addMember("BackMenu", m_back);
    // The star names carry two numbers, slot first: the last star of slot 0 is
    // "Player1StarSprite5".
    for (int i = 0; i < lottery::kSlots; ++i) {
        addMember(slotName("card_sprite", i).c_str(), m_cardBack[i]);
        addMember(slotName("cardBKSprite", i).c_str(), m_cardFrame[i]);
        addMember(slotName("playerSprite", i).c_str(), m_portrait[i]);
        addMember(slotName("BKSprite", i).c_str(), m_inner[i]);
        addMember(slotName("tianfuSprite", i).c_str(), m_badge[i]);
        for (int s = 0; s < 5; ++s)
            addMember(("Player" + std::to_string(i + 1) + "StarSprite" + std::to_string(s + 1)).c_str(), m_stars[i][s]);
    }
    addMember("starSprite", m_starSprite);
    addMember("userCoinsLabel", m_gold);
    addMember("beginnerGuideSprite1", m_guideSprite1);
    addMember("beginnerGuideSprite2", m_guideSprite2);
    addMember("goundBKSprite", m_ground);
    addMenuSelector("chujiMenuAction", ENG_MENU(LuckyMallSystem::chujiMenuAction));
    addMenuSelector("zhongjiMenuAction", ENG_MENU(LuckyMallSystem::zhongjiMenuAction));
    addMenuSelector("DrawOneMenuAction", ENG_MENU(LuckyMallSystem::DrawOneMenuAction));
    addMenuSelector("DrawTenMenuAction", ENG_MENU(LuckyMallSystem::DrawTenMenuAction));
    addMenuSelector("BackMenuAction", ENG_MENU(LuckyMallSystem::BackMenuAction));
    setLayerDepthFlag(&global_bIsFirstLayerOpen);
    SpriteFrameCache::shared().addSpriteFramesWithFile(kSheet);
    setOwnSpriteSheets({kSheet});

    m_reply.notices(noticesWith(lottery::kPerrText, lottery::kRestartText, lottery::kElsewhereText))
        .noReplyText(lottery::kPerrText)
        .expectDictionary("pdw", [this](Dictionary* p, Dictionary* e) { onDrawn(p, e); })
        .expectDictionary("nwm", [this](Dictionary* p, Dictionary*) { onTutorialStep(p); })
        .onFailure("pdwf", [this](int number, Dictionary*) { onDrawFailed(number); });
    m_drawn = Array::create();
    // The page holds its own reference until the destructor; replies refill this array and do not
    // replace it.
    m_drawn->retain();
    holdFlagWhileAlive(&global_bIsLucklyDrawLayerOpen);
}

LuckyMallSystem::~LuckyMallSystem() {
    if (m_drawn) m_drawn->release();
    if (m_blink) m_blink->release();
}

void LuckyMallSystem::onLayoutLoaded() {
    if (m_ground) reorderChild(m_ground, kGroundZ);
    // choukaflag is true while the free draw of the day is open.
    if (!choukaflag) enable(m_zhongji, false);
    // Read before any deal moves the backs, because each draw starts by putting them back here.
    // The height of back 0 serves for all ten.
    for (int i = 0; i < lottery::kSlots; ++i)
        if (m_cardBack[i]) m_homeX[i] = m_cardBack[i]->getPositionX();
    if (m_cardBack[0]) m_homeY = m_cardBack[0]->getPositionY();
    kit::setLabel(m_gold, global_GoldCoins);
    kit::setShown(m_starSprite, false);
    lookups().clearRowList();
    for (int i = 0; i < lottery::kSlots; ++i) {
        kit::setShown(m_cardFrame[i], false);
        cutPortrait(m_portrait[i], "TX0002.png");
    }
    for (Sprite* s : {m_guideSprite1, m_guideSprite2}) {
        if (!s) continue;
        s->setVisible(false);
        reorderChild(s, kGuideSpriteZ);
    }
    m_blink = Blink::create(0.5f, 1);
    // Retained because it is first run later, in afterBeginnerGuideSystemFinish; the destructor
    // releases it.
    m_blink->retain();
    // The rest belongs to the first-scout step. All five buttons are locked while the panel is up,
    // and a callback given to the guide in onTouchBegan frees m_drawOne again.
    if (!tutorial::firstScout()) return;
    for (MenuItem* m : {m_chuji, m_zhongji, m_drawOne, m_drawTen, m_back}) enable(m, false);
    m_guide.showPanel(this, lottery::kGuidePanelText, kOverlayZ);
}

void LuckyMallSystem::cutPortrait(Sprite* portrait, const std::string& frame) {
    if (!portrait) return;
    showFrame(portrait, frame);
    // Measured after the frame is shown, so that the cut applies to the new picture: a rectangle
    // 200 high becomes 180.
    Rect r = portrait->getTextureRect();
    r.size.height *= kPortraitHeight;
    portrait->setTextureRect(r);
}

// ---- the draw buttons ----

bool LuckyMallSystem::payAndDraw(const lottery::DrawKind& kind) {
    // Refused before anything is touched: the table, the bar and the stored gold stay as they are.
    if (!lottery::covers(global_GoldCoins, kind.price)) {
        showBox(lottery::kNoGoldText);
        return false;
    }
    // Kept as text so that a failed draw can restore it exactly. With 1000 gold and the one-card
    // draw at 280, this holds "1000" while global_GoldCoins goes down to "720".
    const std::string before = global_GoldCoins;
    m_freeDrawInFlight = false;
    LuckyDrawActionWithCardNum(kind.ty);
    // Lowered once the request is out; the label waits for the server's figure.
    m_goldBeforeDraw = before;
    // Tells drawEnded that there is gold to give back.
    m_drawPaid = true;
    global_GoldCoins = lottery::afterPaying(before, kind.price);
    return true;
}

void LuckyMallSystem::chujiMenuAction(Ref*) {
    playClickSound();
    payAndDraw(lottery::kBasicDraw);
}

void LuckyMallSystem::zhongjiMenuAction(Ref*) {
    playClickSound();
    // The free draw may be gone although the button is still enabled; the tap then disables it and
    // sends nothing.
    if (!choukaflag) {
        enable(m_zhongji, false);
        return;
    }
    // Spent before the request goes out. onDrawFailed opens it again after some failures, and
    // m_freeDrawInFlight tells it that the failed draw was this one.
    choukaflag = false;
    m_freeDrawInFlight = true;
    m_drawPaid = false;
    LuckyDrawActionWithCardNum(lottery::kFreeOfTheDay.ty);
}

void LuckyMallSystem::DrawOneMenuAction(Ref*) {
    playClickSound();
    // At this step the button sends the guide's own free draw and skips the gold check, so a
    // player without gold can still draw.
    if (tutorial::firstScout()) {
        m_freeDrawInFlight = false;
        m_drawPaid = false;
        LuckyDrawActionWithCardNum(lottery::kGuideDraw.ty);
        m_guide.clear();
        return;
    }
    payAndDraw(lottery::kOneDraw);
}

void LuckyMallSystem::DrawTenMenuAction(Ref*) {
    playClickSound();
    payAndDraw(lottery::kTenDraw);
}

// Every draw passes through here, paid or free. It hides the bar, which stays away until the draw
// has failed or its result view is finished, and sends the request last, when the table is ready.
void LuckyMallSystem::LuckyDrawActionWithCardNum(const char* ty) {
    if (tutorial::firstScout()) kit::hideAndStop(m_guideSprite1);
    for (Node* n : {static_cast<Node*>(m_luckGirl), static_cast<Node*>(m_starSprite), m_downLayer})
        kit::setShown(n, false);
    for (int i = 0; i < lottery::kSlots; ++i) {
        if (Sprite* back = m_cardBack[i]) {
            // Actions left from an earlier deal or reveal must stop first, or they would go on
            // moving and fading the back after this reset.
            back->stopAllActions();
            back->setPosition(Point(m_homeX[i], m_homeY));
            back->setOpacity(0);
            back->runAction(FadeIn::create(kFadeInSeconds));
        }
        kit::setShown(m_cardFrame[i], false);
    }
    m_reply.send(GameRequest("ml", "pdw").add("ty", ty));
}

// ---- the replies ----

void LuckyMallSystem::onDrawn(Dictionary* p, Dictionary* element) {
    // choukaflag was already cleared when a free draw was sent; the successful reply makes that
    // final by disabling the button.
    if (!choukaflag) enable(m_zhongji, false);
    global_playerNewFlag = 1;
    // The server's figure replaces the balance lowered locally; without one the lowered balance
    // stands.
    if (std::optional<int> gold = intLeaf(p, "ug", std::nullopt))
        global_GoldCoins = std::to_string(std::clamp(*gold, 0, lottery::kMaxGold));
    kit::setLabel(m_gold, global_GoldCoins);
    // The draw is settled: with both flags down, a later failure finds neither gold nor a free
    // draw to return.
    m_drawPaid = false;
    m_freeDrawInFlight = false;
    m_drawn->removeAllObjects();
    auto* cards = dynamic_cast<Array*>(p->objectForKey("n"));
    // A list in p wins; the element is asked when p has none.
    if (!cards && element) cards = dynamic_cast<Array*>(element->objectForKey("n"));
    // Only a one- or ten-card list is turned over; any other is dealt and left face down.
    if (cards && cards->count() <= static_cast<std::size_t>(lottery::kSlots)) m_drawn->addObjectsFromArray(cards);
    else if (cards) m_drawn->addObject(Dictionary::create());
    // The slots are filled while their frames are hidden and before the deal, because the deal's
    // last action shows the frames and uses m_chosenSlot.
    LuckyMallAfterActionInitOrUpdate();
    deal();
    // The first scout has been made, so the server is asked to move the guide on to kLineupBag.
    // beginnerGuideFlag changes later, when the "nwm" reply names the step.
    if (tutorial::firstScout()) {
        enable(m_drawOne, false);
        m_reply.send(GameRequest("ml", "nwm").add("nh", std::to_string(tutorial::kLineupBag)));
    }
}

void LuckyMallSystem::onTutorialStep(Dictionary* p) {
    // Locked since the guide's step began; it opens again even if the reply names no step.
    enable(m_back, true);
    if (std::optional<int> step = intLeaf(p, "nh", std::nullopt)) beginnerGuideFlag = *step;
}

// A number without a meaning of its own shows no message, but the draw is still wound up at the
// end.
void LuckyMallSystem::onDrawFailed(int number) {
    const lottery::Failure f = lottery::failureOf(number);
    switch (f) {
    case lottery::Failure::Busy: showBox(lottery::kBusyText); break;
    case lottery::Failure::NoGold: showBox(lottery::kServerNoGoldText); break;
    case lottery::Failure::NoFreeLeft: showBox(lottery::kNoFreeLeftText); break;
    case lottery::Failure::RosterFull:
        if (OverflowPlayerSystem* popup = OverflowPlayerSystem::ShowOverflowPlayerSystem()) {
            popup->m_pDelegate = this;
            addChild(popup, kOverlayZ);
        }
        break;
    case lottery::Failure::Silent: break;
    }
    // Has to come before drawEnded, which clears m_freeDrawInFlight. Numbers 1, 2 and 4 return the
    // free draw; after any other, choukaflag stays clear and the next tap on the button just
    // disables it.
    if (m_freeDrawInFlight && lottery::givesFreeDrawBack(f)) {
        choukaflag = true;
        enable(m_zhongji, true);
    }
    drawEnded();
}

// Winds up a draw that brought no cards. m_drawPaid is clear for a free draw, so an old
// m_goldBeforeDraw is not written over the current balance.
void LuckyMallSystem::drawEnded() {
    // Nothing was carried out: the gold lowered for the draw comes back.
    if (m_drawPaid) global_GoldCoins = m_goldBeforeDraw;
    m_drawPaid = false;
    m_freeDrawInFlight = false;
    kit::setShown(m_downLayer, true);
}

// ---- filling, dealing, turning over ----

void LuckyMallSystem::LuckyMallAfterActionInitOrUpdate() {
    // Cleared ahead of the count test, so that a list which is not turned over leaves no rows of
    // an earlier draw behind.
    lookups().clearRowList();
    const std::size_t count = m_drawn->count();
    // ShowThePlayerAction tests for the same two counts, so slots left unfilled here are not
    // turned over there.
    if (count != 1 && count != static_cast<std::size_t>(lottery::kSlots)) return;
    std::vector<std::string> keys;
    for (Ref* r : *m_drawn) keys.push_back(kit::leaf(dynamic_cast<Dictionary*>(r), "pk"));
    DBQuery q("zq_prop", "pr");
    // A card's zq_prop row leads to its player through p_use_string, so a single query brings
    // pictures, names and grades for up to ten keys.
    q.join("zq_basketballer", "bbr", "pr.p_use_string", "bbr.key")
        .column("pr.key", "key")
        .column("pr.p_baller_quality", "p_baller_quality")
        .columns({"bbr.p_cname", "bbr.p_images", "bbr.p_suggestlocation", "bbr.p_quality_No."})
        .whereIn("pr.key", keys);
    lookups().lookupRows(q);
    if (count == 1) {
        // The random slot decides which back opens, not what the player gets: the card is the one
        // in the reply.
        m_chosenSlot = lottery::singleCardSlot(lrand48());
        changePlayerSprite(m_chosenSlot, dynamic_cast<Dictionary*>(m_drawn->objectAtIndex(0)));
        return;
    }
    for (int i = 0; i < lottery::kSlots; ++i)
        changePlayerSprite(i, dynamic_cast<Dictionary*>(m_drawn->objectAtIndex(static_cast<std::size_t>(i))));
}

// Searches the rows by key instead of by position: the query promises no order, and a key drawn
// twice can share one row.
void LuckyMallSystem::changePlayerSprite(int slot, Dictionary* card) {
    const std::string key = kit::leaf(card, "pk");
    Dictionary* row = nullptr;
    for (Ref* r : *lookups().rowList()) {
        auto* d = dynamic_cast<Dictionary*>(r);
        if (kit::leaf(d, "key") == key) {
            row = d;
            break;
        }
    }
    // A key the database lacks leaves the slot as it was dealt.
    if (!row) return;
    cutPortrait(m_portrait[slot], kit::leaf(row, "p_images") + ".png");
    if (m_inner[slot]) m_inner[slot]->removeAllChildren();
    setStarSpriteNum(slot, lottery::starsShown(kit::leaf(row, "p_baller_quality")));
    const int quality = kit::number(row, "p_quality_No.");
    // Outside 1 to 15 the portrait and stars are already set, while the frame, the inner sprite
    // and the badge keep the pictures they had.
    if (quality < 1 || quality > 15) return;
    const int band = colourOfQuality(quality);
    showFrame(m_cardFrame[slot], lotteryBackground(band, false));
    showFrame(m_inner[slot], lotteryBackground(band, true));
    showFrame(m_badge[slot], largeGradeBadge(quality));
}

void LuckyMallSystem::setStarSpriteNum(int slot, int shown) {
    // With shown = 3, stars 0 to 2 appear and 3 and 4 are hidden; hiding matters because a slot
    // may still show five from an earlier draw.
    for (int s = 0; s < 5; ++s) kit::setShown(m_stars[slot][s], s < shown);
}

// Moves the backs from their home places onto the card frames, pair by pair. The reveal hangs on
// back 9 alone, so it runs once, 0.4 + 0.3 = 0.7 s after the start, when the last pair has
// arrived.
void LuckyMallSystem::deal() {
    for (int i = 0; i < lottery::kSlots; ++i) {
        Sprite* back = m_cardBack[i];
        if (!back) continue;
        // Without a frame to aim at, the back stays at its home x.
        const float x = m_cardFrame[i] ? m_cardFrame[i]->getPositionX() : m_homeX[i];
        std::vector<FiniteTimeAction*> steps;
        if (i / 2 > 0) steps.push_back(DelayTime::create(kDealStagger * static_cast<float>(i / 2)));
        steps.push_back(MoveTo::create(kDealSeconds, Point(x, m_homeY)));
        if (i == lottery::kSlots - 1) steps.push_back(CallFunc::create([this] { ShowThePlayerAction(); }));
        // Backs 0 and 1 have a single step, which runs as it is; the others chain theirs in a
        // Sequence.
        back->runAction(steps.size() == 1 ? static_cast<Action*>(steps[0]) : Sequence::create(steps));
    }
}

void LuckyMallSystem::ShowThePlayerAction() {
    for (int i = 0; i < lottery::kSlots; ++i) {
        // The frames appear while the backs still lie over them; fading a back out is what turns
        // its card over.
        kit::setShown(m_cardFrame[i], true);
        if (m_cardBack[i]) reorderChild(m_cardBack[i], kBackZ);
    }
    const std::size_t count = m_drawn->count();
    if (count == static_cast<std::size_t>(lottery::kSlots)) {
        for (int i = 0; i < lottery::kSlots; ++i) {
            Sprite* back = m_cardBack[i];
            if (!back) continue;
            std::vector<FiniteTimeAction*> steps;
            if (i / 2 > 0) steps.push_back(DelayTime::create(kRevealStagger * static_cast<float>(i / 2)));
            steps.push_back(FadeOut::create(kFadeOutSeconds));
            if (i == lottery::kSlots - 1) {
                // Back 9 starts to fade at 2 s and is gone at 3 s, so the result view opens at 4
                // s.
                steps.push_back(DelayTime::create(kTenCardsViewWait));
                steps.push_back(CallFunc::create([this] { addPlayerContentLayer(); }));
            }
            back->runAction(steps.size() == 1 ? static_cast<Action*>(steps[0]) : Sequence::create(steps));
        }
    } else if (count == 1) {
        // For a single card the star sprite shows for 0.2 s before the chosen back opens.
        kit::setShown(m_starSprite, true);
        runAction(Sequence::create(DelayTime::create(kStarSeconds), CallFunc::create([this] { LuckyRandomAction(); })));
    }
}

void LuckyMallSystem::LuckyRandomAction() {
    if (m_starSprite) {
        m_starSprite->setVisible(false);
        const float x = m_cardFrame[m_chosenSlot] ? m_cardFrame[m_chosenSlot]->getPositionX() : 0;
        m_starSprite->setPosition(Point(x, m_homeY));
    }
    // The result view opens 1 + 2.5 = 3.5 s from here either way: if the chosen back is missing,
    // the page runs the wait itself so that the chain does not break off.
    Sprite* back = m_cardBack[m_chosenSlot];
    FiniteTimeAction* open = CallFunc::create([this] { addPlayerContentLayer(); });
    if (back)
        back->runAction(Sequence::create(FadeOut::create(kFadeOutSeconds), DelayTime::create(kOneCardViewWait), open));
    else
        runAction(Sequence::create(DelayTime::create(kFadeOutSeconds + kOneCardViewWait), open));
}

// Both reveals end here. The bar is still hidden and returns in afterPlayerContentSystemFinish.
void LuckyMallSystem::addPlayerContentLayer() {
    if (ScreenLayer* view = drawresult::show(m_drawn, this)) addChild(view, kOverlayZ);
}

// ---- the result view and the roster-full popup ----

void LuckyMallSystem::afterPlayerContentSystemFinish() {
    // After the first scout the guide goes on from here, pointing at the back button.
    if (tutorial::lineupBag()) touchGuideAction();
    kit::setShown(m_downLayer, true);
}

void LuckyMallSystem::DrawOneTimeDelegate() {
    DrawOneMenuAction(nullptr);
    // Refused for gold: back to idle rather than a table with no bar.
    if (!m_reply.isResolverScheduled()) kit::setShown(m_downLayer, true);
}

void LuckyMallSystem::DrawTenTimeDelegate() {
    DrawTenMenuAction(nullptr);
    // A scheduled resolver means that a request went out, and the bar then waits for that draw to
    // end.
    if (!m_reply.isResolverScheduled()) kit::setShown(m_downLayer, true);
}

void LuckyMallSystem::addPlayerUpgradeSystem() {
    pages::open("CPlayerUpgrade", pages::Opener{this, &global_bIsThirdLayerOpen, false, 0, false});
}

void LuckyMallSystem::addPlayerPromoteStepSystem() {
    CCardProp* bag = CCardProp::ShowCardPropPage();
    if (bag) bag->initInfo(6, 0, nullptr, nullptr);
    pages::open(bag, pages::Opener{this, &global_bIsThirdLayerOpen, false, 0, false}, kOverlayZ);
}

// ---- the guide ----

bool LuckyMallSystem::onTouchBegan(Touch* touch, Event* event) {
    // The guide gets the touch first, with one callback that points at the next button and one
    // that frees m_drawOne. The base class then handles the touch whatever the guide did with it.
    m_guide.touched(this, m_guideSprite1, [this] { touchGuideAction(); }, [this] { enable(m_drawOne, true); });
    return ScreenLayer::onTouchBegan(touch, event);
}

// Serves two steps of the guide: the pointer goes to m_back at the line-up bag step and to
// m_drawOne otherwise.
void LuckyMallSystem::touchGuideAction() {
    m_guide.pointAt(this, tutorial::lineupBag() ? m_back : m_drawOne, kOverlayZ);
}

void LuckyMallSystem::afterBeginnerGuideSystemFinish() {
    if (!tutorial::firstScout()) return;
    // m_drawOne is left out because it is the button this step wants tapped.
    for (MenuItem* m : {m_back, m_drawTen, m_chuji, m_zhongji}) enable(m, false);
    if (m_guideSprite1 && m_blink) {
        m_guideSprite1->setVisible(true);
        // Repeats until the draw itself hides and stops the sprite in LuckyDrawActionWithCardNum.
        m_guideSprite1->runAction(RepeatForever::create(static_cast<ActionInterval*>(m_blink)));
    }
}

// ---- closing ----

void LuckyMallSystem::BackMenuAction(Ref*) { closeScreen(); }

// Closing may drop the last reference to the page, so the guard keeps it alive and the delegate is
// copied beforehand. The delegate hears of it last, when the page has already closed.
void LuckyMallSystem::closeScreen() {
    RefGuard self(this);
    LuckyMallSystemDelegate* d = m_pDelegate;
    ScreenLayer::closeScreen();
    if (tutorial::lineupBag() && d) d->afterLuckyMallSystemFinish();
}

void LuckyMallSystem::onExit() {
    // The city's timer runs again only once the guide is over.
    if (!tutorial::guideOver()) setPostsTimerRestart(false);
    ScreenLayer::onExit();
}

void LuckyMallSystem::showBox(const std::string& text) {
    MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
    // Without a box the message is dropped but the caller goes on, so a failed draw is still wound
    // up by drawEnded.
    if (!box) return;
    box->initWithMessageStringAndKindOfFlag(1, text);
    addChild(box, kOverlayZ);
}
