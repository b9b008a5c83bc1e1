#pragma once
// One line of the ladder's ranking list: a club's rank drawn from the number map, its badge,
// name, level and strength, its five starters as ladder portraits and, for a club that may
// be challenged, what beating it brings and the challenge button. The own club's line is
// marked and has no button. Filled once; it takes no touches itself.
#include "Containers.h"
#include "Label.h"
#include "MenuItem.h"
#include "ScreenLayer.h"
#include "Sprite.h"
#include "tianti/LadderFlow.h"
#include <string>

class CTeamInfo : public ScreenLayer {
public:
    static constexpr const char* kLayoutFile = "tianti/TeamInfo.ccbi";
    static constexpr const char* kOwnBackground = "TT_yellow_bg.png";
    static constexpr const char* kNumberMap = "tianti/TT_NUMBER.png";
    static constexpr unsigned kDigitWidth = 25, kDigitHeight = 31;

    static CTeamInfo* create();
    static CTeamInfo* ShowTeamInfoPage();
    CTeamInfo();

    // row: one "n" entry of the ladder reply; heads: the database rows ("key",
    // "p_quality_No.", "p_images") of its starters that have one, in the order of "bi".
    void initInfo(eng::Dictionary* row, eng::Array* heads);
    // No challenge and no gains.
    void setTopThreeState();
    void onChallengeButtonCliked(eng::Ref* sender);
    // Rows take no touches; their button is a menu of the layout.
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    const std::string& userKey() const { return m_userKey; }
    const std::string& teamName() const { return m_teamName; }
    const std::string& rank() const { return m_rank; }

    CTeamInfoDelegate* m_pDelegate = nullptr;

private:
    std::string m_userKey, m_teamName, m_rank;
    eng::Sprite* m_pBackground = nullptr;
    eng::Scale9Sprite* m_pRankNum = nullptr;
    eng::Scale9Sprite* m_pTeamLogo = nullptr;
    eng::LabelTTF* m_pTeamName = nullptr;
    eng::LabelTTF* m_pTeamLevel = nullptr;
    eng::LabelTTF* m_pStrength = nullptr;
    eng::LabelTTF* m_pPoints = nullptr;
    eng::LabelTTF* m_pPrestige = nullptr;
    eng::Sprite* m_pPrestigeBackground = nullptr;
    eng::LabelTTF* m_pOwnMark = nullptr;
    eng::MenuItem* m_pChallenge = nullptr;
    eng::Scale9Sprite* m_pPlayers[5] = {};
};

ENG_LAYOUT_LOADER(CTeamInfoLayerLoader, CTeamInfo, eng::LayerLoader);
