/*
 * Shows drawn cards one at a time and reports how the player left. drawresult::show builds the
 * view, hands it the cards and sets the delegate. Each page change goes through showCard, which
 * looks the card up in the database and lets setContentNodeData draw the result from a dictionary
 * shared by the class. The arrows only move m_index and switch each other on and off. All three
 * exits meet in leave. At one tutorial step the back button starts disabled and is enabled again
 * from the touch handler.
 */
#include "PlayerSystem/PlayerContentSystem.h"
#include "Actions.h"
#include "CardPictures.h"
#include "DBLookup.h"
#include "MainCityLayer/card/CardRecords.h"
#include "PageKit.h"
#include "PlayerState.h"
#include "TutorialSteps.h"

using namespace eng;

namespace {

// Each label and the column it shows.
struct StatLabel {
    const char* name;
    const char* column;
};
// The first nine entries run parallel to m_stats, and both loops over them stop at 9. The name
// comes last because it has its own label, so a new rating must go before it and the loop bounds
// must grow with it.
constexpr StatLabel kStatLabels[10] = {
    {"salaryLabel", "p_basepay"},   {"defenLabel", "p_defencapability"}, {"toulanLabel", "p_toulan"},
    {"wendingLabel", "p_wending"},  {"chuanqiuLabel", "p_chuanqiu"},     {"suduLabel", "p_sudu"},
    {"tantiaoLabel", "p_tantiao"},  {"peiheLabel", "p_peihe"},           {"qiangduanLabel", "p_qiangduan"},
    {"nameLabel", "p_cname"},
};
constexpr const char* kStarNames[5] = {"startSprite1", "startSprite2", "startSprite3", "startSprite4", "startSprite5"};
constexpr const char* kPanelText = "获得球员!\n恭喜你,你得到了一个强力的球员, \n赶快派他上场吧! ";
constexpr int kGuideZ = 9;

DBLookupState& lookups() { return DBLookupState::of<PlayerContentSystem>(); }

// Accepts null, so a button the layout did not bind is skipped.
void enable(MenuItem* m, bool on) {
    if (m) m->setEnabled(on);
}

}  // namespace

namespace drawresult {

// The delegate is kept as a plain pointer and called when the view closes, so it must outlive the
// view. It can be set after the first card is drawn because drawing does not use it.
ScreenLayer* show(Array* cards, PlayerContentSystemDelegate* delegate) {
    PlayerContentSystem* view = PlayerContentSystem::ShowPlayerContentSystem();
    if (!view) return nullptr;
    view->PlayerContentSystemInit(cards);
    view->m_pDelegate = delegate;
    return view;
}

}  // namespace drawresult

PlayerContentSystem* PlayerContentSystem::create() { return createNode<PlayerContentSystem>(); }

PlayerContentSystem* PlayerContentSystem::ShowPlayerContentSystem() {
    return showScreen<PlayerContentSystem, PlayerContentSystemLoader>("PlayerContentSystem", kLayoutFile);
}

PlayerContentSystem::PlayerContentSystem() : ScreenLayer(ScreenKind::Page) {
    addMember("backGroundSprite", m_backGround);
    addMember("playerAvartSprite", m_avatar);
    addMember("tianfuSprite", m_badge);
    addMember("positionBKSprite", m_starFrame);
    // The names tie the members to nodes of the layout file, so a rename has to be made in both
    // places.
    for (int i = 0; i < 5; ++i) addMember(kStarNames[i], m_stars[i]);
    for (int i = 0; i < 9; ++i) addMember(kStatLabels[i].name, m_stats[i]);
    addMember("nameLabel", m_name);
    addMember("positionLabel", m_position);
    addMember("LevelLabel", m_level);
    addMember("backMenu", m_back);
    addMember("leftMenu", m_left);
    addMember("rightMenu", m_right);
    addMember("oneTimeMenu", m_oneTime);
    addMember("tenTimeMenu", m_tenTime);
    addMember("beginnerGuideSprite1", m_guideSprite);
    addMenuSelector("backMenuAction", ENG_MENU(PlayerContentSystem::backMenuAction));
    addMenuSelector("rightMenuAction", ENG_MENU(PlayerContentSystem::rightMenuAction));
    addMenuSelector("leftMenuAction", ENG_MENU(PlayerContentSystem::leftMenuAction));
    addMenuSelector("oneTimeMenuAction", ENG_MENU(PlayerContentSystem::oneTimeMenuAction));
    addMenuSelector("tenTimeMenuAction", ENG_MENU(PlayerContentSystem::tenTimeMenuAction));
    // It posts nothing when it leaves; the lottery under it keeps the city's timer notice.
    setPostsTimerRestart(false);
    m_cards = Array::create();
    // This retain is paired with the release in the destructor. The same array is emptied and
    // refilled for each new set of cards.
    m_cards->retain();
}

PlayerContentSystem::~PlayerContentSystem() {
    if (m_cards) m_cards->release();
}

Dictionary* PlayerContentSystem::details() { return lookups().rowDictionary(); }

void PlayerContentSystem::onLayoutLoaded() {
    kit::setShown(m_guideSprite, false);
    m_index = 0;
    if (m_avatar) {
        m_avatar->setScale(1.1f);
        // The shift is relative to the layout's position, so running this twice on one node would
        // move it by 20.
        m_avatar->setPosition(m_avatar->getPosition() + Point(0, -10));
    }
    // Outside this tutorial step the view is ready here. Within it, the back button is locked
    // before the panel appears, and the callback in onTouchBegan unlocks it.
    if (!tutorial::lineupBag()) return;
    enable(m_back, false);
    m_guide.showPanel(this, kPanelText, kGuideZ);
}

// Copies the list, so the caller may change its own afterwards. The first card has nothing to its
// left, and a single card hides the right arrow as well.
void PlayerContentSystem::PlayerContentSystemInit(Array* cards) {
    m_cards->removeAllObjects();
    if (cards) m_cards->addObjectsFromArray(cards);
    m_index = 0;
    showCard(0);
    kit::setShown(m_left, false);
    if (m_cards->count() == 1) kit::setShown(m_right, false);
}

// The card's "pk" is a key of zq_prop, not of the player table. The join follows that row's
// p_use_string to the player in zq_basketballer.
void PlayerContentSystem::showCard(std::size_t index) {
    auto* card = dynamic_cast<Dictionary*>(m_cards->objectAtIndex(index));
    const std::string key = kit::leaf(card, "pk");
    DBQuery q("zq_prop", "pr");
    q.join("zq_basketballer", "bbr", "pr.p_use_string", "bbr.key")
        .column("pr.p_baller_quality", "p_baller_quality")
        .columns({"bbr.p_cname", "bbr.p_images", "bbr.p_suggestlocation", "bbr.p_quality_No.", "bbr.p_basepay",
                  "bbr.p_defencapability", "bbr.p_wending", "bbr.p_toulan", "bbr.p_chuanqiu", "bbr.p_peihe",
                  "bbr.p_sudu", "bbr.p_qiangduan", "bbr.p_tantiao"})
        .where("pr.key", key);
    lookups().lookupMerged(q);
    setContentNodeData();
}

// Reads only the shared dictionary, so the lookup must have run just before. The level is a fixed
// text, not a value from the row.
void PlayerContentSystem::setContentNodeData() {
    Dictionary* d = details();
    const std::string images = kit::leaf(d, "p_images");
    if (!images.empty()) showFrame(m_avatar, images + ".png");
    kit::setLabel(m_level, "Lv.1");
    kit::setLabel(m_position, kit::leaf(d, "p_suggestlocation"));
    // Two different qualities are in play: this one, from the player row, picks the badge and the
    // card frame, while p_baller_quality, from the prop row, gives the stars.
    const int quality = kit::number(d, "p_quality_No.");
    if (quality >= 1 && quality <= 15) {
        showFrame(m_badge, largeGradeBadge(quality));
        showFrame(m_backGround, cardFrameLarge(colourOfQuality(quality)));
    }
    for (int i = 0; i < 9; ++i) kit::setLabel(m_stats[i], kit::leaf(d, kStatLabels[i].column));
    kit::setLabel(m_name, kit::leaf(d, "p_cname"));
    // The card shown before may have hidden some stars. With 2 stars, indexes 2 to 4 are hidden
    // again; a number outside 1-5 leaves all five visible.
    for (Sprite* s : m_stars) kit::setShown(s, true);
    const int stars = kit::number(d, "p_baller_quality");
    if (stars >= 1 && stars <= 5) {
        for (int i = stars; i < 5; ++i) kit::setShown(m_stars[i], false);
        showFrame(m_starFrame, starFrameLarge(stars));
    }
}

void PlayerContentSystem::rightMenuAction(Ref*) {
    kit::setShown(m_left, true);
    // With kLastIndex 9, stepping from 7 gives 8 and keeps the arrow, while stepping from 8 gives
    // 9, which is above 8, and hides it.
    if (++m_index > kLastIndex - 1) {
        m_index = kLastIndex;
        kit::setShown(m_right, false);
    }
    showCard(static_cast<std::size_t>(m_index));
}

void PlayerContentSystem::leftMenuAction(Ref*) {
    kit::setShown(m_right, true);
    // Stepping from 1 gives 0 and hides the left arrow; the right one is shown again on every step
    // back.
    if (--m_index <= 0) {
        m_index = 0;
        kit::setShown(m_left, false);
    }
    showCard(static_cast<std::size_t>(m_index));
}

void PlayerContentSystem::backMenuAction(Ref*) { leave(Exit::Back); }
void PlayerContentSystem::oneTimeMenuAction(Ref*) { leave(Exit::DrawOne); }
void PlayerContentSystem::tenTimeMenuAction(Ref*) { leave(Exit::DrawTen); }

void PlayerContentSystem::leave(Exit how) {
    // Closed first, then the lottery told: it may start a new draw at once.
    RefGuard self(this);
    // The delegate is read before removal, and the guard keeps the view alive until this method
    // returns.
    PlayerContentSystemDelegate* d = m_pDelegate;
    removeScreen();
    if (!d) return;
    switch (how) {
    case Exit::Back: d->afterPlayerContentSystemFinish(); break;
    case Exit::DrawOne: d->DrawOneTimeDelegate(); break;
    case Exit::DrawTen: d->DrawTenTimeDelegate(); break;
    }
}

bool PlayerContentSystem::onTouchBegan(Touch* touch, Event* event) {
    // Each touch goes to the guide first, which gets one callback to point at the back button and
    // one to enable it. The base class still handles the touch and decides the result.
    m_guide.touched(this, m_guideSprite, [this] { touchGuideAction(); }, [this] { enable(m_back, true); });
    return ScreenLayer::onTouchBegan(touch, event);
}

void PlayerContentSystem::touchGuideAction() {
    m_guide.pointAt(this, m_back, kGuideZ);
}

void PlayerContentSystem::afterBeginnerGuideSystemFinish() {
    if (!tutorial::lineupBag() || !m_guideSprite) return;
    m_guideSprite->setVisible(true);
    // One blink every half second, repeated without end.
    m_guideSprite->runAction(RepeatForever::create(Blink::create(0.5f, 1)));
}
