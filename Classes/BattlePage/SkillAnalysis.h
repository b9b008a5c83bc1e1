#pragma once
// The box score of a finished match: both teams' names, logos and final score, up to seven
// "king" badges (most valuable player and the leaders in points, three-pointers, rebounds,
// assists, steals and blocks) with the player's card head, and a scrolling table of one
// team's players, switched between home and away, with that side's totals underneath.
// Filled from the match reply's statistics (setSkillInfo) and the two lists of players who
// took part (setRewardPlayers). Rows are CSkillAnalysisSub / CSkillAnalysisSubDark (light and
// dark stripes), badges CSkillKing. It sends no request.
#include "Label.h"
#include "MySocket.h"
#include "Scale9Sprite.h"
#include "ScreenLayer.h"
#include "ScrollView.h"
#include "Sprite.h"
#include <array>
#include <string>
#include <vector>

class DBLookupState;

// One row of the table: a player's position, name and seven counts. No touches.
class CSkillAnalysisRow : public ScreenLayer {
public:
    // "key-points-fieldGoals-threes-rebounds-assists-steals-blocks"; the index is not used.
    void initInfo(const std::string& row, int index);
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

protected:
    CSkillAnalysisRow();
    // Each row class keeps its own last looked-up name.
    virtual DBLookupState& lookups() = 0;

private:
    eng::LabelTTF *weizhi = nullptr, *name = nullptr;
    std::array<eng::LabelTTF*, 7> counts{};  // defen, toulan, sanfen, lanban, zhugong, qiangduan, gaimao
};

class CSkillAnalysisSub : public CSkillAnalysisRow {
public:
    static constexpr const char* kLayout = "BattlePage/skillAnylsisSub.ccbi";
    static CSkillAnalysisSub* create();
    static CSkillAnalysisSub* ShowSkillAnalysisSubPage();

protected:
    DBLookupState& lookups() override;
};

class CSkillAnalysisSubDark : public CSkillAnalysisRow {
public:
    static constexpr const char* kLayout = "BattlePage/skillAnylsisSubDark.ccbi";
    static CSkillAnalysisSubDark* create();
    static CSkillAnalysisSubDark* ShowSkillAnalysisSubDarkPage();

protected:
    DBLookupState& lookups() override;
};

// One king badge: background, icon by kind, the player's small card head. No touches.
class CSkillKing : public ScreenLayer {
public:
    static constexpr const char* kLayout = "BattlePage/SkillKing.ccbi";
    static CSkillKing* create();
    static CSkillKing* ShowSkillKingPage();
    CSkillKing();
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onExit() override;
    // kind: "mvp", "dfw", ...; side "b" is the away team.
    void setInfo(const std::string& kind, const std::string& player, const std::string& side);

private:
    eng::Sprite *BK = nullptr, *king = nullptr;
    eng::Node* head = nullptr;
};

class CSkillAnalysis : public ScreenLayer, public MySocketDelegate {
public:
    static constexpr const char* kLayout = "BattlePage/statistics.ccbi";
    static constexpr const char* kSheet = "BattlePage/statistics.plist";
    static constexpr const char* kDigits = "BattlePage/public_number.png";
    static constexpr int kKings = 7;

    static CSkillAnalysis* create();
    static CSkillAnalysis* ShowSkillAnalysisPage();
    CSkillAnalysis();

    void onExit() override;
    void setSkillInfo(eng::Dictionary* statistics);
    void setRewardPlayers(const std::vector<std::string>& home, const std::vector<std::string>& away);
    void setHomeSkill();
    void setAwaySkill();

    void onBackCliked(eng::Ref* sender);
    void onHomeButtonCliked(eng::Ref* sender);
    void onAwayButtonCliked(eng::Ref* sender);
    void close();

    // Read by tests.
    bool homeShown() const { return m_bHomeShown; }
    const std::vector<std::string>& kings() const { return m_kings; }
    eng::Node* tableLayer() const { return m_tableLayer; }
    eng::ScrollView* tableView() const { return m_tableView; }
    const std::array<int, 7>& homeTotals() const { return m_homeTotals; }
    const std::array<int, 7>& awayTotals() const { return m_awayTotals; }

private:
    void onLayoutLoaded() override;
    void fillTable(const std::string& rows, std::array<int, 7>& totals);

    eng::LabelTTF *homeTeamName = nullptr, *awayTeamName = nullptr;
    eng::Scale9Sprite *homeTeamLogo = nullptr, *awayTeamLogo = nullptr;
    eng::Scale9Sprite *homeTeamScore = nullptr, *awayTeamScore = nullptr;
    std::array<eng::Sprite*, kKings> kingPlace{};  // head1 .. head7
    eng::Scale9Sprite* scrollviewNull = nullptr;
    eng::Sprite *testChildSprite = nullptr, *testChildSpriteDark = nullptr;
    std::array<eng::LabelTTF*, 7> sums{};  // defenSum .. gaimaoSum

    std::string m_homeRows, m_awayRows;
    std::vector<std::string> m_kings;
    eng::Layer* m_tableLayer = nullptr;
    eng::ScrollView* m_tableView = nullptr;
    bool m_bHomeShown = false;
    std::array<int, 7> m_homeTotals{}, m_awayTotals{};
};

ENG_LAYOUT_LOADER(CSkillAnalysisLoader, CSkillAnalysis, eng::LayerLoader);
ENG_LAYOUT_LOADER(CSkillAnalysisSubLoader, CSkillAnalysisSub, eng::LayerLoader);
ENG_LAYOUT_LOADER(CSkillAnalysisSubDarkLoader, CSkillAnalysisSubDark, eng::LayerLoader);
ENG_LAYOUT_LOADER(CSkillKingLoader, CSkillKing, eng::LayerLoader);
