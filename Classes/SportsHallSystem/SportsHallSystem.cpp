/*
 * Runs a challenge page with five opponents, their prices and gifts, a collectable reward, and the
 * club's stamina, tries and rank. The layout is bound in the constructor, the first "sgi" request
 * follows 0.1 s after loading, and onHall draws the whole page from its reply. Screen rows and
 * m_opponents share one index, which is how a pressed row finds its opponent. Questions put to the
 * player are answered in afterFinishMessageBox, where m_pendingAction tells a refresh (1) from a
 * match (2). When the reward page closes, stamina is charged and the hall is requested again.
 */
#include "SportsHallSystem/SportsHallSystem.h"
#include "DBLookup.h"
#include "PageKit.h"
#include "PlayerState.h"
#include "ReadInt.h"
#include "RequestEnvelope.h"
#include "SportsHallSystem/SportsHallTexts.h"
#include <cstdio>

using namespace eng;

namespace {

const Color3B kRed(255, 0, 0);

// A missing sprite or an unknown frame name changes nothing, so the sprite keeps the picture it
// had.
void setFrame(Sprite* s, const std::string& frame) {
    if (!s) return;
    if (SpriteFrame* f = SpriteFrameCache::shared().spriteFrameByName(frame)) s->setDisplayFrame(f);
}

}  // namespace

SportsHallSystem* SportsHallSystem::create() { return createNode<SportsHallSystem>(); }

SportsHallSystem* SportsHallSystem::ShowSportsHallSystem() {
    return showScreen<SportsHallSystem, SportsHallSystemLoader>("SportsHallSystem", kLayoutFile);
}

SportsHallSystem::SportsHallSystem() : ArenaPage(kSheet, halltext::kPerr) {
    for (int i = 0; i < hall::kRows; ++i) {
        // Layout names count from 1, so m_rows[0] takes "teamLogoSprite1". The reward uses
        // "sprite6", following on from the five gift sprites.
        const std::string n = std::to_string(i + 1);
        Row& r = m_rows[static_cast<std::size_t>(i)];
        addMember(("teamLogoSprite" + n).c_str(), r.logo);
        addMember(("teamNameLabel" + n).c_str(), r.name);
        addMember(("teamRankLabel" + n).c_str(), r.price);
        addMember(("coinsSprite" + n).c_str(), r.coins);
        addMember(("victoryGiftSprite" + n).c_str(), r.giftFrame);
        addMember(("sprite" + n).c_str(), r.gift);
        addMember(("victoryGiftLabel" + n).c_str(), r.giftCount);
        addMember(("InviteMenu" + n).c_str(), r.invite);
    }
    addMember("sprite6", m_rewardPicture);
    addMember("reciveGiftSprite", m_rewardFrame);
    addMember("reciveGiftLabel", m_rewardLabel);
    addMember("ReceiveMenu", m_receiveMenu);
    addMember("refreshMenu", m_refreshMenu);
    addMember("sportCloseMenu", m_closeMenu);
    addMember("rankBKSprite", m_rankBack);
    addMember("leftDownSprite", m_leftDown);
    addMember("sportHallMessageLabel1", m_staminaLabel);
    addMember("sportHallMessageLabel2", m_triesLabel);
    addMember("timeLabel", m_timeLabel);
    addMenuSelector("InviteMenuAction1", ENG_MENU(SportsHallSystem::InviteMenuAction1));
    addMenuSelector("InviteMenuAction2", ENG_MENU(SportsHallSystem::InviteMenuAction2));
    addMenuSelector("InviteMenuAction3", ENG_MENU(SportsHallSystem::InviteMenuAction3));
    addMenuSelector("InviteMenuAction4", ENG_MENU(SportsHallSystem::InviteMenuAction4));
    addMenuSelector("InviteMenuAction5", ENG_MENU(SportsHallSystem::InviteMenuAction5));
    addMenuSelector("ReceiveMenuAction", ENG_MENU(SportsHallSystem::ReceiveMenuAction));
    addMenuSelector("refreshMenuAction", ENG_MENU(SportsHallSystem::refreshMenuAction));
    addMenuSelector("sportCloseMenuAction", ENG_MENU(SportsHallSystem::sportCloseMenuAction));

    using namespace halltext;
    m_reply.notices(noticesWith(kPerr, kRestart, kElsewhere))
        .noReplyText(kBusy)
        .onFailure("sgif",
                   [this](int, Dictionary*) {
                       disableButtons();
                       m_ui.showMessage(kLoadBusy);
                   })
        .failureTexts("rsif", {{1, kBusy}, {2, kBusy}, {3, kRefreshNoGold}}, kBusy)
        .failureTexts("gsrf", {{1, kBusy}, {2, kBusy}, {3, kTaken}}, kBusy)
        .expectDictionary("sgi", [this](Dictionary* p, Dictionary* e) { onHall(p, e); })
        .expectDictionary("rsi", [this](Dictionary* p, Dictionary* e) { onRefresh(p, e); })
        .expectDictionary("gsr", [this](Dictionary* p, Dictionary*) { onReward(p); });
}

void SportsHallSystem::onLayoutLoaded() {
    // Created empty, even when the layout has no rank background, because onHall sets its text
    // without a check. The glyphs are 42 by 55 and the character map starts at '0'.
    m_rankLabel = LabelAtlas::create("", kRankImage, 42, 55, '0');
    if (m_rankBack) {
        // Anchored at its middle and placed at the background's centre, so a rank of one digit and
        // one of three are both centred.
        m_rankLabel->setAnchorPoint(Point(0.5f, 0.5f));
        const Size s = m_rankBack->getContentSize();
        m_rankLabel->setPosition(Point(s.width / 2, s.height / 2));
        m_rankBack->addChild(m_rankLabel);
    }
    // With 0, a box confirmed before any question was asked starts nothing.
    m_pendingAction = 0;
    m_refreshPrice = 0;
    m_ui.startBusy();
    scheduleOnce(ENG_SCHEDULE(SportsHallSystem::initData), 0.1f);
}

void SportsHallSystem::initData(float) {
    m_ui.stopBusy();
    getSportHallAction();
}

void SportsHallSystem::getSportHallAction() { m_reply.send(GameRequest("ml", "sgi")); }
void SportsHallSystem::sendRefresh() { m_reply.send(GameRequest("ml", "rsi")); }

// Closes the refresh button too, not just the five challenge buttons; the receive button stays
// usable, since a reward can be collected with no tries left.
void SportsHallSystem::disableChallenges() {
    for (Row& r : m_rows)
        if (r.invite) r.invite->setEnabled(false);
    if (m_refreshMenu) m_refreshMenu->setEnabled(false);
}

void SportsHallSystem::disableButtons() {
    disableChallenges();
    if (m_receiveMenu) m_receiveMenu->setEnabled(false);
}

// ---- the rows ----

// sportInitOrUpdate: the opponent list becomes "n" and fills rows 1 to 5.
void SportsHallSystem::sportInitOrUpdate(Dictionary* element) {
    // Emptied first, so the opponents of the previous reply cannot be challenged through the new
    // rows.
    m_opponents.clear();
    auto* n = dynamic_cast<Array*>(element->objectForKey("n"));
    // The page has five rows; a longer list is cut, a shorter one leaves its rows closed.
    for (std::size_t i = 0; n && i < n->count() && m_opponents.size() < hall::kRows; ++i)
        if (auto* e = dynamic_cast<Dictionary*>(n->objectAtIndex(i))) {
            // The row number comes from the list's size after the push, not from i. If the second
            // of three entries is no dictionary, the first and third fill rows 0 and 1, and
            // m_opponents[1] still matches what row 1 shows.
            m_opponents.push_back({kit::leaf(e, "sk"), kit::leaf(e, "nt"), kit::leaf(e, "in")});
            changeSportContent(static_cast<int>(m_opponents.size()) - 1, e);
        }
    // With three opponents, the buttons at indexes 3 and 4 are closed. Their old labels and
    // pictures are not cleared.
    for (std::size_t i = m_opponents.size(); i < hall::kRows; ++i)
        if (m_rows[i].invite) m_rows[i].invite->setEnabled(false);
}

void SportsHallSystem::changeSportContent(int row, Dictionary* e) {
    Row& r = m_rows[static_cast<std::size_t>(row)];
    setFrame(r.logo, kit::leaf(e, "xm"));
    if (r.logo) r.logo->setScale(0.7f);
    kit::setLabel(r.name, kit::leaf(e, "xn"));
    // The "in" text carries both amount and currency: one parse supplies the label and chooses
    // between the silver and gold coin. The raw text is also kept in m_opponents for the check
    // made on pressing.
    const arena::Price price = arena::priceOf(kit::leaf(e, "in"));
    kit::setLabel(r.price, price.text);
    setFrame(r.coins, price.currency == arena::kSilver ? "public_silver.png" : "public_gold.png");
    selectDBWithKey(kit::leaf(e, "wdj"), r.giftFrame, r.gift, false);
    kit::setLabel(r.giftCount, arena::withText(halltext::kCount, kit::leaf(e, "wdjc")));
    // A value of 1 closes the button and anything else opens it, whatever the number of tries.
    // That is why onHall looks at the tries after the rows are filled.
    if (r.invite) r.invite->setEnabled(kit::number(e, "is") != 1);
}

// Serves both the row gifts and the reward. With reward set it also controls the receive button
// and, for an empty key, the reward label, which row gifts must leave alone.
void SportsHallSystem::selectDBWithKey(const std::string& key, Sprite* frame, Sprite* picture, bool reward) {
    // Shown first because an earlier call with an empty key may have hidden them.
    kit::setShown(frame, true);
    kit::setShown(picture, true);
    if (key.empty()) {
        kit::setShown(frame, false);
        kit::setShown(picture, false);
        if (reward) {
            kit::setLabel(m_rewardLabel, "");
            kit::setShown(m_receiveMenu, false);
        }
        return;
    }
    if (reward) kit::setShown(m_receiveMenu, true);
    DBLookupState& db = DBLookupState::of<SportsHallSystem>();
    const std::string& level = db.lookupValue(
        DBQuery("zq_prop").columns({"p_level", "p_initiative", "p_img", "p_baller_quality"}).where("key", key), "p_level");
    // A level outside 1 to 5 gives null, and the frame keeps its present picture.
    if (const char* f = hall::giftFrame(kit::number(level))) setFrame(frame, f);
    if (picture) {
        // The position is saved and put back around the change of picture, so the gift stays where
        // the layout or an earlier step placed it.
        const Point at = picture->getPosition();
        setFrame(picture, key + ".png");
        picture->setPosition(at);
    }
}

// ---- replies ----

void SportsHallSystem::onHall(Dictionary* p, Dictionary* element) {
    // Has to come before the check on tries: filling the rows can enable their buttons, which
    // would undo disableChallenges.
    sportInitOrUpdate(element);
    // An unreadable time counts as 0 seconds.
    startCountdown(arena::readSeconds(kit::leaf(p, "sj")).value_or(0));
    mm_isMatch = kit::number(p, "isbs");
    m_refreshPrice = kit::number(p, "qz");
    const std::string tl = kit::leaf(p, "tl"), cc = kit::leaf(p, "cc");
    kit::setLabel(m_staminaLabel, arena::withText(halltext::kStamina, tl));
    // The same "tl" text is the label's number and the cost passed to checkChallenge and
    // chargeStamina.
    m_staminaCost = kit::number(tl);
    // A copy taken at this reply. EnterTheGame checks against it rather than the global, so it is
    // as fresh as the last "sgi" answer.
    m_stamina = kit::number(global_UserCurentPhysicalStrength);
    kit::setLabel(m_triesLabel, arena::withText(halltext::kTries, cc));
    m_challengesLeft = kit::number(cc);
    for (LabelTTF* l : {m_staminaLabel, m_triesLabel})
        if (l) l->setColor(kRed);
    if (m_challengesLeft <= 0) disableChallenges();
    // 0 collectable, 1 collected, 2 no match played yet.
    const int state = kit::number(p, "si", 2);
    if (state != 2) {
        // The label is set before the lookup, because selectDBWithKey blanks it when the reward
        // key is empty; the other order would leave a count beside a hidden gift.
        kit::setLabel(m_rewardLabel, arena::withText(halltext::kCount, kit::leaf(p, "djc")));
        selectDBWithKey(kit::leaf(p, "dj"), m_rewardFrame, m_rewardPicture, true);
    }
    // The rank's digits only: the character map has no other glyphs.
    const std::optional<int> rank = eng::readInt(kit::leaf(p, "ph"));
    // A rank that is missing, unreadable or negative leaves the label empty; a minus sign would
    // have no glyph.
    m_rankLabel->setString(rank && *rank >= 0 ? std::to_string(*rank) : "");
    // Comes after selectDBWithKey, which shows the receive button for any non-empty key. A
    // collected reward stays visible with its button closed.
    if (state == 1) {
        if (m_receiveMenu) m_receiveMenu->setEnabled(false);
        kit::setShown(m_rewardFrame, true);
    } else if (state == 2) {
        kit::setShown(m_receiveMenu, false);
        kit::setShown(m_rewardPicture, false);
        kit::setShown(m_rewardFrame, false);
        kit::setLabel(m_rewardLabel, halltext::kPlayFirst);
    }
}

// The new opponents come in this same reply, so the rows are refilled without another "sgi"
// request.
void SportsHallSystem::onRefresh(Dictionary* p, Dictionary* element) {
    takeRefresh(p);
    sportInitOrUpdate(element);
}

void SportsHallSystem::onReward(Dictionary* p) {
    // Closed as soon as the reward is granted, so it cannot be requested twice from this page
    // state.
    if (m_receiveMenu) m_receiveMenu->setEnabled(false);
    DBLookupState& db = DBLookupState::of<SportsHallSystem>();
    const std::string& name =
        db.lookupValue(DBQuery("zq_prop").columns({"p_name"}).where("key", kit::leaf(p, "pk")), "p_name");
    char buf[512];
    // kGot has to take an int and then a string, in this order. snprintf stops at 511 bytes plus
    // the terminator, so a long name is cut instead of overrunning buf.
    std::snprintf(buf, sizeof buf, halltext::kGot, kit::number(p, "pc"), name.c_str());
    showBox(buf);
}

// ---- buttons ----

void SportsHallSystem::ReceiveMenuAction(Ref*) {
    playClickSound();
    m_reply.send(GameRequest("ml", "gsr"));
}

void SportsHallSystem::refreshMenuAction(Ref*) {
    playClickSound();
    // Set before refreshPressed, so an OK that reaches afterFinishMessageBox is taken as the
    // answer to the refresh question.
    m_pendingAction = 1;
    refreshPressed(halltext::kAskRefresh);
}

// The callback does not say which box was confirmed, so the meaning of OK rests on
// m_pendingAction, and 0 does nothing.
void SportsHallSystem::afterFinishMessageBox() {
    if (m_pendingAction == 1) sendRefresh();
    else if (m_pendingAction == 2) startMatch(kBattleSportsHall, m_opponentKey, m_opponentType);
}

// row counts from 0. A row beyond the current opponents just clicks: with three opponents, row 3
// ends here, before m_opponents is indexed.
void SportsHallSystem::EnterTheGame(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= m_opponents.size()) {
        playClickSound();
        return;
    }
    const Opponent& o = m_opponents[static_cast<std::size_t>(row)];
    using namespace halltext;
    const arena::Verdict v =
        checkChallenge(m_challengesLeft, m_stamina, m_staminaCost, o.price, {kNoTries, kNoStamina, kNoGold, kNoSilver});
    // Gold and Silver mean the challenge may go on in that currency. Other verdicts end here, and
    // the four texts handed to checkChallenge cover those refusals.
    if (v != arena::Verdict::Gold && v != arena::Verdict::Silver) return;
    // The silver start takes the club's own type too, not one left from an earlier club.
    m_opponentKey = o.key;
    // Copied into members because a gold match starts later, from the box's OK, and o refers into
    // m_opponents, which the next hall or refresh reply empties.
    m_opponentType = o.type;
    // Silver starts the match at once, while gold is spent after the player agrees.
    if (v == arena::Verdict::Silver) {
        startMatch(kBattleSportsHall, m_opponentKey, m_opponentType);
        return;
    }
    m_pendingAction = 2;
    showBox(kAskGold, 2);
}

void SportsHallSystem::callRewardPageClosed(bool, const std::string&) {
    // Charged before the new request, because onHall overwrites both m_stamina and m_staminaCost
    // with the values of its reply.
    chargeStamina(m_stamina, m_staminaCost);
    getSportHallAction();
    // Reads the count the latest onHall stored; if no new reply has been taken, that is still the
    // one from before the match.
    if (m_challengesLeft == 0) disableChallenges();
}
