#include "tianti/TeamInfo.h"
#include "MainCityLayer/upgradeprestige/CardHead.h"
#include "PlayerState.h"
#include "Scale9Sprite.h"
#include "tianti/LadderRules.h"
#include <algorithm>

using namespace eng;

namespace {

std::string text(Dictionary* d, const char* key) {
    auto* s = d ? dynamic_cast<String*>(d->objectForKey(key)) : nullptr;
    return s ? s->getString() : std::string();
}

void setText(LabelTTF* l, const std::string& s) {
    if (l) l->setString(s);
}

void show(Node* n, bool on) {
    if (n) n->setVisible(on);
}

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
    for (Node* n : std::initializer_list<Node*>{m_pChallenge, m_pPoints, m_pPrestige, m_pPrestigeBackground})
        show(n, false);
}

void CTeamInfo::onChallengeButtonCliked(Ref*) {
    if (m_pDelegate) m_pDelegate->callStartGame(m_userKey, m_rank);
}

void CTeamInfo::initInfo(Dictionary* row, Array* heads) {
    m_userKey = text(row, "uk");
    if (m_userKey != global_UserKey.getString()) {
        show(m_pPoints, true);
        show(m_pPrestige, true);
        show(m_pOwnMark, false);
        setText(m_pPoints, "+" + text(row, "jf") + "积分");
        setText(m_pPrestige, "+" + text(row, "sw") + "声望");
    } else {
        if (SpriteFrame* f = SpriteFrameCache::shared().spriteFrameByName(kOwnBackground); f && m_pBackground)
            m_pBackground->setDisplayFrame(f);
        show(m_pOwnMark, true);
        if (m_pTeamLevel) m_pTeamLevel->setColor(Color3B(0, 0, 0));
        setTopThreeState();
    }
    // The badge is a frame of the sheets already loaded; a name the cache lacks draws nothing.
    const std::string badge = text(row, "ub");
    if (SpriteFrameCache::shared().spriteFrameByName(badge)) {
        Sprite* logo = Sprite::createWithSpriteFrameName(badge);
        logo->setPosition(placeOf(m_pTeamLogo));
        logo->setScale(0.9f);
        addChild(logo);
    }
    setText(m_pTeamLevel, "LV." + text(row, "ul"));
    m_teamName = text(row, "un");
    setText(m_pTeamName, m_teamName);
    setText(m_pStrength, text(row, "zdl"));
    m_rank = text(row, "pm");
    LabelAtlas* rank = LabelAtlas::create(m_rank, kNumberMap, kDigitWidth, kDigitHeight, '0');
    rank->setAnchorPoint(Point(0, 0.5f));
    rank->setPosition(placeOf(m_pRankNum));
    addChild(rank);

    // One portrait per head, in the order of "bi"; each shows the stars of its own starter.
    const std::vector<ladder::Starter> starters = ladder::startersOf(text(row, "bi"));
    const unsigned count = heads ? std::min<unsigned>(heads->count(), ladder::kStartersPerRow) : 0;
    for (unsigned i = 0; i < count; ++i) {
        auto* head = dynamic_cast<Dictionary*>(heads->objectAtIndex(i));
        CCardHead* portrait = CCardHead::ShowHeadTianTiPage();
        if (!head || !portrait) continue;
        const std::string key = text(head, "key");
        int stars = 0;
        for (const ladder::Starter& s : starters)
            if (s.key == key) {
                stars = s.stars;
                break;
            }
        const int quality = std::clamp(intLeaf(text(head, "p_quality_No.")).value_or(0), 0, ladder::kMaxQuality);
        portrait->initTianTiHead(text(head, "p_images"), quality, stars);
        portrait->setPosition(placeOf(m_pPlayers[i]));
        addChild(portrait);
    }
}
