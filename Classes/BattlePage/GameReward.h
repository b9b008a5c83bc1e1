#pragma once
// The window that closes every match: the final score, the experience and level gained with
// two bars, an outcome animation by the points difference, and one card reward: the reply's
// reward cards lie face down and the player turns one over (after a win the first OK turns a
// random one). After a loss it offers buttons into the lineup and development pages. OK
// reports through CGameRewardDelegate::callRewardPageClosed and removes the window. It sends
// no request; the rewards are what the match command's reply says the club was given.
#include "BattlePage/BattleFlow.h"
#include "Layer.h"
#include "Equipment/EquipmentFlow.h"
#include "MainCityLayer/DevelopmentDelegates.h"
#include "MenuItem.h"
#include "MySocket.h"
#include "Pages.h"
#include "ScreenLayer.h"
#include "Sprite.h"
#include <array>
#include <string>
#include <vector>

class CCardHead;
namespace eng {
class LayoutAnimationManager;
}

// The window keeps the equipment card's and the strengthen page's empty defaults.

class CGameReward : public ScreenLayer,
                    public MySocketDelegate,
                    public CEquipmentSystemSubLayerDelegate,
                    public CStrenghenPageDelegate {
public:
    static constexpr const char* kLayout = "resultWindow2.ccbi";
    static constexpr const char* kSheet = "ccbResources/resultWindowRes.plist";
    static constexpr int kFirstCardTag = 10;
    static constexpr int kCards = 10;
    static constexpr int kItemLayerTag = 151;
    static constexpr int kRewardZ = 11;
    static constexpr int kPageZ = 9;

    static CGameReward* create();
    // Reads the window; initInfo follows in the same frame.
    static CGameReward* ShowGameRewardLayer();
    CGameReward();
    ~CGameReward() override;

    void initInfo(eng::Dictionary* reward);
    // The statistics the competitions hand over; the window keeps none of it.
    void setSkillAnylsisKingInfo(eng::Dictionary* statistics) { (void)statistics; }
    void setSkillAnylsisPlayerInfo(std::vector<std::string>& home, std::vector<std::string>& away) {
        (void)home, (void)away;
    }
    void onSkillAnalysisCliked(eng::Ref* sender);

    void onEnter() override;
    void onExit() override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

    void onOKCliked(eng::Ref* sender);
    void onPrometeStepButtonCliked(eng::Ref* sender);
    void onPlayerUpgradeButtonCliked(eng::Ref* sender);
    void onZhenRongButtonCliked(eng::Ref* sender);
    void onEpuitUpgradeCliked(eng::Ref* sender);
    void onZhanShuUpgradeCliked(eng::Ref* sender);
    void tanSuoQiuYuanAction(eng::Ref* sender);

    void updateGame(float dt);
    void showBeginGuide(float dt);

    CGameRewardDelegate* m_delegate = nullptr;

    // Read by tests.
    bool okActive() const { return m_bOkActive; }
    bool won() const { return m_bWon; }
    bool cardTurned() const { return m_bCardTurned; }
    int turnedIndex() const { return m_turnedIndex; }
    int rewardKind() const { return m_rewardKind; }
    int pendingPlayers() const { return m_pendingPlayers; }
    int pendingItems() const { return m_pendingItems; }
    int guideStage() const { return m_guideStage; }
    eng::Node* guideArrow() const { return m_guideArrow; }
    CCardHead* rewardHead() const { return m_rewardHead; }
    const std::vector<std::string>& playerRewards() const { return m_playerRewards; }
    const std::vector<std::string>& itemRewards() const { return m_itemRewards; }
    const std::string& outcome() const { return m_outcome; }

private:
    void onLayoutLoaded() override;
    void showWinReward();
    void showLoseLayer();
    // Turns card `index` (0-9) over to show the next reward; `byTouch` lets the guide move on.
    void turnCard(int index, bool byTouch);
    void FanKa();
    void FanKaAction(eng::Node* card);
    void showCard();
    eng::Node* itemRewardLayer(const std::string& itemKey, const eng::Point& at);
    // A loss button's page added over the window.
    // Who opens a page over the window: its depth flag, whether the page leaves as its own,
    // the match mark; the click first.
    pages::Opener opener(int depthFlag, bool ownLeaving, int winMatchMark = 0);
    static bool inTutorial();

    eng::MenuItem* OK = nullptr;
    std::string m_itemKeys, m_playerKeys;
    bool m_bWon = false;
    std::vector<std::string> m_statsHome, m_statsAway;  // nothing fills them
    eng::MenuItem *prometeStepButton = nullptr, *playerUpgradeButton = nullptr, *zhenRongButton = nullptr;
    eng::MenuItem *epuitUpgrade = nullptr, *zhanShuUpgrade = nullptr, *tanSuoQiuYuanActionButton = nullptr;
    eng::Node* m_guideArrow = nullptr;
    eng::Ref* m_guideReader = nullptr;
    int m_guideStage = 0;
    int m_pendingPlayers = 0, m_pendingItems = 0;
    std::array<int, kCards> m_cardTurned{};
    bool m_bCardTurned = false;
    bool m_bOkActive = false;
    std::vector<std::string> m_playerRewards, m_itemRewards;
    std::array<eng::Node*, kCards> m_cards{};
    CCardHead* m_rewardHead = nullptr;
    int m_turnedIndex = 0;
    int m_rewardKind = 0;
    eng::LayoutAnimationManager* m_timelines = nullptr;  // its reader's, until initInfo
    std::string m_outcome;
};

ENG_LAYOUT_LOADER(CGameRewardLoader, CGameReward, eng::LayerLoader);
