/*
 * Builds a match player's head tile from the battle string. ShowplayerHeadLayer makes the tile
 * from its layout, initInfo then picks the background, portrait, badge and position icon, and
 * setBloodValue redraws the stamina bar later. Call initInfo once and before setBloodValue: it
 * records the bar's full size, and a second call would add a second portrait and icon.
 */
#include "BattlePage/PlayerHeadBox.h"

#include "BattlePage/PlayByPlay.h"
#include "CardPictures.h"
#include "DBLookup.h"
#include "MainCityLayer/card/CardRecords.h"
#include "MainCityLayer/upgradeprestige/CardHead.h"
#include "TextUtils.h"
#include <vector>

using namespace eng;

CBP_playerHead* CBP_playerHead::create() { return createNode<CBP_playerHead>(); }

CBP_playerHead* CBP_playerHead::ShowplayerHeadLayer() {
    return showScreen<CBP_playerHead, CBP_playerHeadLoader>("PlayerHeadBox", kLayout);
}

CBP_playerHead::CBP_playerHead() : ScreenLayer(ScreenKind::Dialog), m_bloodSize(0, 0) {
    addMember("headbg", headbg);
    addMember("blood", blood);
    addMember("weizhiright", weizhiright);
    addMember("weizhileft", weizhileft);
    addMember("pinzhi", pinzhi);
}

// A tile takes no touches.
void CBP_playerHead::onNodeLoaded(Node*, NodeLoader*) {}

void CBP_playerHead::hadeBlood() {
    if (blood) blood->setVisible(true);
}

void CBP_playerHead::initInfo(String* player, int side, bool showStamina) {
    if (showStamina) hadeBlood();
    if (blood) m_bloodSize = blood->getContentSize();
    std::vector<std::string> f;
    if (player) myCutString(player->getString(), '|', f);
    // Padding to seven fields keeps f[0] to f[6] valid for a short or null string; the missing
    // ones read as empty or 0.
    f.resize(std::max<std::size_t>(f.size(), 7));
    // Bands and grades outside their ranges keep the layout's pictures.
    showFrame(headbg, cardFrameSmall(pbp::readNumber(f[6])));
    DBQuery q("zq_basketballer");
    q.column("p_images").where("key", f[0]);
    // A key the table lacks shows the portrait this class looked up last.
    const std::string image = DBLookupState::of<CBP_playerHead>().lookupValue(q, "p_images") + ".png";
    // Without this frame the tile has no portrait and m_portrait stays null.
    if (SpriteFrameCache::shared().hasFrame(image)) {
        m_portrait = Sprite::createWithSpriteFrameName(image);
        if (headbg) m_portrait->setPosition(headbg->getPosition());
        m_portrait->setScale(0.5f);
        addChild(m_portrait);
    }
    showFrame(pinzhi, smallGradeBadge(pbp::readNumber(f[5])));
    const std::string icon = "public_" + f[4] + ".png";
    if (!f[4].empty() && SpriteFrameCache::shared().hasFrame(icon)) {
        m_positionIcon = Sprite::createWithSpriteFrameName(icon);
        // Any side other than kLeftSide goes to the right.
        Node* place = side == kLeftSide ? static_cast<Node*>(weizhileft) : weizhiright;
        if (place) m_positionIcon->setPosition(place->getPosition());
        addChild(m_positionIcon);
    }
    // The badge is raised to 2 because the portrait was added after it and would cover it.
    if (pinzhi) reorderChild(pinzhi, 2);
}

// A percentage outside 0-100 draws the nearest end of the bar.
void CBP_playerHead::setBloodValue(float percent) {
    shortenBar(blood, m_bloodSize, percent < 0 ? 0 : percent > 100 ? 100 : percent);
}
