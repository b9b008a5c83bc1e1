/*
 * Fills one line of the ladder list from a reply entry. The constructor ties the layout's names to
 * member pointers, showScreen loads the layout, and initInfo then writes the texts and adds the
 * badge, rank number and portraits as new children at the places of layout nodes. It also stores
 * the user key and rank that the challenge button hands to the delegate, so it has to run before a
 * click carries anything. setTopThreeState belongs after initInfo, which shows a rival's gains
 * again.
 */
#include "tianti/TeamInfo.h"
#include "PageKit.h"
#include "MainCityLayer/upgradeprestige/CardHead.h"
#include "PlayerState.h"
#include "Scale9Sprite.h"
#include "tianti/LadderRules.h"
#include <algorithm>

using namespace eng;

namespace {

// A null node gives the default Point, so whatever is placed by it is still added, at that point.
Point placeOf(Node* n) { return n ? n->getPosition() : Point(); }

}  // namespace

CTeamInfo* CTeamInfo::create() { return createNode<CTeamInfo>(); }

CTeamInfo* CTeamInfo::ShowTeamInfoPage() { return showScreen<CTeamInfo, CTeamInfoLayerLoader>("TeamInfo", kLayoutFile); }

CTeamInfo::CTeamInfo() : ScreenLayer(ScreenKind::Dialog) {
    addMember("bk", m_pBackground);
    addMember("rankNum", m_pRankNum);
    addMember("teamlogo", m_pTeamLogo);
    addMember("teamName", m_pTeamName);
    addMember("teamLV", m_pTeamLevel);
    addMember("zhandouli", m_pStrength);
    addMember("jifen", m_pPoints);
    addMember("shengwang", m_pPrestige);
    addMember("shengwangbk", m_pPrestigeBackground);
    addMember("myteam", m_pOwnMark);
    addMember("challengeButton", m_pChallenge);
    addMember("player1", m_pPlayers[0]);
    addMember("player2", m_pPlayers[1]);
    addMember("player3", m_pPlayers[2]);
    addMember("player4", m_pPlayers[3]);
    addMember("player5", m_pPlayers[4]);
    addMenuSelector("challengeButton", ENG_MENU(CTeamInfo::onChallengeButtonCliked));
}

void CTeamInfo::onNodeLoaded(Node*, NodeLoader*) {}

void CTeamInfo::setTopThreeState() {
    // The element type is spelled out because the four pointers have different types, which
    // deduction would reject.
    for (Node* n : std::initializer_list<Node*>{m_pChallenge, m_pPoints, m_pPrestige, m_pPrestigeBackground})
        kit::setShown(n, false);
}

void CTeamInfo::onChallengeButtonCliked(Ref*) {
    if (m_pDelegate) m_pDelegate->callStartGame(m_userKey, m_rank);
}

void CTeamInfo::initInfo(Dictionary* row, Array* heads) {
    m_userKey = kit::leaf(row, "uk");
    // A rival's branch leaves the challenge button as it was; the own club's branch hides it
    // through setTopThreeState.
    if (m_userKey != global_UserKey.getString()) {
        kit::setShown(m_pPoints, true);
        kit::setShown(m_pPrestige, true);
        kit::setShown(m_pOwnMark, false);
        kit::setLabel(m_pPoints, "+" + kit::leaf(row, "jf") + "积分");
        kit::setLabel(m_pPrestige, "+" + kit::leaf(row, "sw") + "声望");
    } else {
        if (SpriteFrame* f = SpriteFrameCache::shared().spriteFrameByName(kOwnBackground); f && m_pBackground)
            m_pBackground->setDisplayFrame(f);
        kit::setShown(m_pOwnMark, true);
        if (m_pTeamLevel) m_pTeamLevel->setColor(Color3B(0, 0, 0));
        setTopThreeState();
    }
    // The badge is a frame of the sheets already loaded; a name the cache lacks draws nothing.
    const std::string badge = kit::leaf(row, "ub");
    if (SpriteFrameCache::shared().spriteFrameByName(badge)) {
        Sprite* logo = Sprite::createWithSpriteFrameName(badge);
        logo->setPosition(placeOf(m_pTeamLogo));
        logo->setScale(0.9f);
        addChild(logo);
    }
    kit::setLabel(m_pTeamLevel, "LV." + kit::leaf(row, "ul"));
    m_teamName = kit::leaf(row, "un");
    kit::setLabel(m_pTeamName, m_teamName);
    kit::setLabel(m_pStrength, kit::leaf(row, "zdl"));
    m_rank = kit::leaf(row, "pm");
    LabelAtlas* rank = LabelAtlas::create(m_rank, kNumberMap, kDigitWidth, kDigitHeight, '0');
    // Anchored at its left middle, the number grows to the right, so "7" and "128" start at the
    // same x.
    rank->setAnchorPoint(Point(0, 0.5f));
    rank->setPosition(placeOf(m_pRankNum));
    addChild(rank);

    // One portrait per head, in the order of "bi"; each shows the stars of its own starter.
    const std::vector<ladder::Starter> starters = ladder::startersOf(kit::leaf(row, "bi"));
    const unsigned count = heads ? std::min<unsigned>(heads->count(), ladder::kStartersPerRow) : 0;
    for (unsigned i = 0; i < count; ++i) {
        auto* head = dynamic_cast<Dictionary*>(heads->objectAtIndex(i));
        CCardHead* portrait = CCardHead::ShowHeadTianTiPage();
        if (!head || !portrait) continue;
        const std::string key = kit::leaf(head, "key");
        int stars = 0;
        // Matched by key, not by index, because heads lacks starters without a database row. If
        // the second of five is missing, heads[1] is the third starter: it takes place 1 with its
        // own stars, and the last place stays empty. Without a match the stars stay 0.
        for (const ladder::Starter& s : starters)
            if (s.key == key) {
                stars = s.stars;
                break;
            }
        // A value that yields no number counts as 0, and "-3" is raised to 0.
        const int quality = std::clamp(intLeaf(kit::leaf(head, "p_quality_No.")).value_or(0), 0, ladder::kMaxQuality);
        portrait->initTianTiHead(kit::leaf(head, "p_images"), quality, stars);
        portrait->setPosition(placeOf(m_pPlayers[i]));
        addChild(portrait);
    }
}
