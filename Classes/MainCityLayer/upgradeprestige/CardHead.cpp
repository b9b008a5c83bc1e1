/*
 * Fills a small card portrait from a player dictionary, a card record, a prop key or a packed
 * battle text. A static Show call loads the layout; one fill then hides the parts it does not use,
 * turns the data into frame names and label texts, and draws the stars. Most fills also keep the
 * star count, which setPromoteStar builds on. The stamina bar is separate: setBloodValue scales
 * the size measured in onEnter, so it belongs after the portrait has entered.
 */
#include "MainCityLayer/upgradeprestige/CardHead.h"
#include "PageKit.h"
#include "DBLookup.h"
#include "TextUtils.h"
#include <vector>

using namespace eng;

// Shared by all portraits and read when initPlayerInfo runs, not when the layout loads. Fill a
// portrait before showing one of another size, or it takes its frames from the wrong set.
bool CCardHead::m_isBig = false;

namespace {

CCardHead* load(const char* file) { return showScreen<CCardHead, CCardHeadLayerLoader>("cardhead", file); }

}  // namespace

CCardHead* CCardHead::create() { return createNode<CCardHead>(); }

CCardHead* CCardHead::ShowHeadPage() {
    m_isBig = false;
    return load(kSmallLayout);
}

CCardHead* CCardHead::ShowHeadPageBig() {
    m_isBig = true;
    return load(kBigLayout);
}

CCardHead* CCardHead::ShowHeadTianTiPage() { return load(kLadderLayout); }

CCardHead::CCardHead() : ScreenLayer(ScreenKind::Dialog) {
    addMember("head", m_pHead);
    addMember("foguang", m_pFoguang);
    addMember("buttomFrame", m_pButtomFrame);
    addMember("weizhi", m_pWeizhi);
    addMember("weizhiFrame", m_pWeizhiFrame);
    addMember("suggestionweizhi", m_pSuggestion);
    addMember("level", m_pLevel);
    static const char* const kStarNames[kStars] = {"star1", "star2", "star3", "star4", "star5"};
    for (int i = 0; i < kStars; ++i) addMember(kStarNames[i], m_pStars[i]);
    addMember("blood", m_pBlood);
    addMember("bloodFrame", m_pBloodFrame);
}

void CCardHead::onNodeLoaded(Node*, NodeLoader*) {}

void CCardHead::onEnter() {
    if (m_pBlood) m_fullBlood = m_pBlood->getContentSize();
    ScreenLayer::onEnter();
}

int CCardHead::ringColour(int quality) { return quality == 0 ? 1 : colourOfQuality(quality); }

void CCardHead::showFrame(Sprite* sprite, const std::string& frame) {
    // A value outside its range names no picture: the sprite keeps what it shows.
    if (!sprite || frame.empty()) return;
    // A failed image lookup arrives as ".png", which passes the empty test above, so the cache
    // result must be tested too before the sprite is touched.
    if (SpriteFrame* f = SpriteFrameCache::shared().spriteFrameByName(frame)) sprite->setDisplayFrame(f);
}

std::string CCardHead::lookup(const char* table, const char* column, const std::string& key, const char* keyColumn) {
    DBQuery q(table);
    q.column(column).where(keyColumn, key);
    return DBLookupState::of<CCardHead>().lookupValue(q, column);
}

void CCardHead::hideAllStars() {
    for (Sprite* s : m_pStars) kit::setShown(s, false);
}

// Sets every star both ways, so earlier stars need no clearing: 3 shows indexes 0 to 2 and hides 3
// and 4. Zero or less hides all, five or more shows all.
void CCardHead::showStars(int n) {
    for (int i = 0; i < kStars; ++i)
        if (m_pStars[i]) m_pStars[i]->setVisible(i < n);
}

// Common start of most fills. showGrade turns the badge background back on afterwards, so it has
// to run after this.
void CCardHead::hideBadgeAndStamina() {
    hadeBlood();
    kit::setShown(m_pWeizhi, false);
    kit::setShown(m_pWeizhiFrame, false);
    hideAllStars();
}

void CCardHead::showGrade(int quality) {
    if (m_pWeizhiFrame) {
        showFrame(m_pWeizhiFrame, kGradeBackground);
        m_pWeizhiFrame->setVisible(true);
    }
    const std::string badge = smallGradeBadge(quality);
    // A quality without a badge name still leaves the background visible, as that was set above.
    if (badge.empty()) return;
    m_pGradeBadge = Sprite::createWithSpriteFrameName(badge);
    if (!m_pGradeBadge) return;
    // The label is hidden by now but still marks the spot: at (40, 12) it puts the badge at (42,
    // 12).
    const Point at = m_pWeizhi ? m_pWeizhi->getPosition() : Point();
    m_pGradeBadge->setPosition(Point(at.x + 2, at.y));
    // Nothing removes an earlier badge, so a second graded fill would lay another one on top.
    addChild(m_pGradeBadge);
}

// A null player reads as empty text for each key, so the level becomes "LV.". Quality and stars
// fall back to 0 when their text holds no number; quality 0 still gets ring colour 1. This is the
// one fill that picks large or small frames by m_isBig.
void CCardHead::initPlayerInfo(Dictionary* player, bool grade) {
    hideBadgeAndStamina();
    auto value = [player](const char* key) { return player ? player->valueForKey(key)->getString() : std::string(); };
    showFrame(m_pHead, lookup("zq_basketballer", "p_images", value("bk")) + ".png");
    kit::setLabel(m_pSuggestion, value("wz"));
    const int q = eng::intLeaf(value("pz")).value_or(0);
    if (grade) showGrade(q);
    showFrame(m_pFoguang, m_isBig ? cardFrameLarge(ringColour(q)) : cardFrameSmall(ringColour(q)));
    kit::setLabel(m_pLevel, "LV." + value("dj"));
    const int s = eng::intLeaf(value("ysc")).value_or(0);
    showFrame(m_pButtomFrame, m_isBig ? starFrameLarge(s) : positionFrame(s));
    showStars(s);
    m_starCount = s;
}

void CCardHead::initPlayerCardInfo(const sPlayerCard& card, bool grade) {
    hideBadgeAndStamina();
    kit::setLabel(m_pLevel, "LV." + card.level);
    showFrame(m_pHead, card.image + ".png");
    kit::setLabel(m_pSuggestion, card.position);
    if (grade) showGrade(eng::intLeaf(card.quality).value_or(0));
    // The record carries its colour separately from its quality, so it goes to the ring directly,
    // without ringColour. Quality serves only the badge here.
    showFrame(m_pFoguang, cardFrameSmall(eng::intLeaf(card.colour).value_or(0)));
    m_starCount = eng::intLeaf(card.stars).value_or(0);
    showFrame(m_pButtomFrame, positionFrame(m_starCount));
    showStars(m_starCount);
}

void CCardHead::initExpCardInfo(const sExpCard& card) {
    hideBadgeAndStamina();
    kit::setLabel(m_pLevel, "LV.1");
    kit::setLabel(m_pSuggestion, "EXP");
    showFrame(m_pHead, card.image + ".png");
    const int c = eng::intLeaf(card.colour).value_or(0);
    // One number drives the whole look: colour 3 gives ring 3, star frame 3 and three stars.
    m_starCount = c;
    showFrame(m_pFoguang, cardFrameSmall(c));
    showFrame(m_pButtomFrame, positionFrame(c));
    showStars(c);
}

// Leaves m_starCount alone, so starCount() does not report the stars drawn here.
void CCardHead::initTianTiHead(const std::string& image, int quality, int stars) {
    hadeBlood();
    hideAllStars();
    // The list type is spelled out because sprites and labels are mixed, and a plain braced list
    // of different pointer types would not compile.
    for (Node* n : std::initializer_list<Node*>{m_pButtomFrame, m_pWeizhi, m_pWeizhiFrame, m_pSuggestion, m_pLevel})
        kit::setShown(n, false);
    showFrame(m_pHead, image + ".png");
    showFrame(m_pFoguang, cardFrameSmall(ringColour(quality)));
    showStars(stars);
}

void CCardHead::initRewardCardHead(const std::string& key) {
    hideBadgeAndStamina();
    kit::setLabel(m_pLevel, "LV.1");
    if (isExpCardKey(key)) {
        kit::setLabel(m_pSuggestion, "EXP");
        showFrame(m_pHead, lookup("zq_prop", "p_img", key) + ".png");
        const int c = eng::intLeaf(lookup("zq_prop", "p_level", key)).value_or(0);
        m_starCount = c;
        showFrame(m_pFoguang, cardFrameSmall(c));
        showFrame(m_pButtomFrame, positionFrame(c));
    } else {
        // For a player card the prop row only points to the player: p_use_string is the key into
        // zq_basketballer for picture and position, while colour and stars still come from the
        // prop row.
        const std::string player = lookup("zq_prop", "p_use_string", key);
        showFrame(m_pHead, lookup("zq_basketballer", "p_images", player) + ".png");
        kit::setLabel(m_pSuggestion, lookup("zq_basketballer", "p_suggestlocation", player));
        showFrame(m_pFoguang, cardFrameSmall(eng::intLeaf(lookup("zq_prop", "p_level", key)).value_or(0)));
        m_starCount = eng::intLeaf(lookup("zq_prop", "p_baller_quality", key)).value_or(0);
        showFrame(m_pButtomFrame, positionFrame(m_starCount));
    }
    showStars(m_starCount);
}

// Reads field 0 as the player key, 4 as the m_pWeizhi text, 5 as quality, 6 as stars and 7 as
// level; fields 1 to 3 are not used. With 3, 4 and 25 in the last three, the ring follows quality
// 3, four stars show and the level reads "LV.25". The stars, and on request the stamina bar, are
// hidden even when the text is too short.
void CCardHead::initBattleHead(const std::string& text, bool hideStamina) {
    if (hideStamina) hadeBlood();
    hideAllStars();
    std::vector<std::string> f;
    myCutString(text, '|', f);
    // A text too short to hold the portrait's fields shows the layout's own look.
    if (f.size() < 8) return;
    kit::setLabel(m_pSuggestion, lookup("zq_basketballer", "p_suggestlocation", f[0]));
    if (m_pWeizhiFrame) m_pWeizhiFrame->setVisible(true);
    if (m_pWeizhi) m_pWeizhi->setVisible(true);
    kit::setLabel(m_pWeizhi, f[4]);
    showFrame(m_pHead, lookup("zq_basketballer", "p_images", f[0]) + ".png");
    showFrame(m_pFoguang, cardFrameSmall(ringColour(eng::intLeaf(f[5]).value_or(0))));
    kit::setLabel(m_pLevel, "LV." + f[7]);
    const int s = eng::intLeaf(f[6]).value_or(0);
    showFrame(m_pButtomFrame, positionFrame(s));
    showStars(s);
    m_starCount = s;
}

void CCardHead::setLV(const char* text) { kit::setLabel(m_pLevel, text ? text : ""); }

void CCardHead::hadeBlood() {
    kit::setShown(m_pBlood, false);
    kit::setShown(m_pBloodFrame, false);
}

// Works from the full size and not the current one, so repeated calls do not add up: 25 percent of
// a 120 wide bar is 30, whatever it showed before. The percent is not clamped; keeping it within 0
// to 100 is up to the caller.
void shortenBar(Sprite* bar, const Size& full, float percent) {
    if (!bar) return;
    const Rect r = bar->getTextureRect();
    bar->setTextureRect(Rect(r.origin.x, r.origin.y, percent / 100 * full.width, full.height));
}

void CCardHead::setBloodValue(float percent) { shortenBar(m_pBlood, m_fullBlood, percent); }

// Previews the next star without raising m_starCount: a count of 3 shows four stars, and calling
// again shows the same four.
void CCardHead::setPromoteStar() {
    showStars(m_starCount + 1);
    showFrame(m_pButtomFrame, starFrameLarge(m_starCount + 1));
}

void CCardHead::setCardHeadOpacity(int opacity) {
    // Only the low eight bits count, so 255 stays 255 while 256 wraps to 0.
    const auto o = static_cast<unsigned char>(opacity & 0xFF);
    for (Node* n : std::initializer_list<Node*>{m_pHead, m_pFoguang, m_pLevel, m_pButtomFrame, m_pSuggestion, m_pWeizhiFrame})
        setOpacityOf(n, o);
    for (Sprite* s : m_pStars) setOpacityOf(s, o);
}
