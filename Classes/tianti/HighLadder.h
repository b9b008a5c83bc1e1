#pragma once
// The ladder screen, a scene of its own: the club's standing ("qttm": rank, points, prestige,
// the prestige title and its bonus, challenges left), the ranking list of the clubs around it
// (CTeamInfo rows, placed by the club's rank), a challenge through the match pages (battle
// type 16), more challenges for gold ("bttc"), the daily reward ("rter") and the points shop
// inside the page. Every ladder match is followed by a reload. Its close builds a new main
// city. The numbers and texts are LadderRules.
#include "BattlePage/BattleFlow.h"
#include "Label.h"
#include "MainCityLayer/Friend/CFriendSubInfo.h"
#include "MenuItem.h"
#include "MessageBuy/MessageBuy.h"
#include "MySocket.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include "ScrollView.h"
#include "Sprite.h"
#include "tianti/LadderFlow.h"
#include <string>
#include <vector>

class CtiantiIntegralShop;
class CTeamInfo;

class CHighLadder : public ScreenLayer,
                    public MySocketDelegate,
                    public CPreBattlePageDelegate,
                    public CBattlePageDelegate,
                    public CGameRewardDelegate,
                    public CTeamInfoDelegate,
                    public CIntergralShopDelegate,
                    public CFriendSubInfoDelegate,
                    public MessageBuyDelegate {
public:
    static constexpr const char* kLayoutFile = "tianti/tianti.ccbi";
    static constexpr const char* kTouchTargetFrame = "TT_blue_bg.png";
    static constexpr int kTouchTargetTag = 100;
    static constexpr int kTopZ = 9;

    static CHighLadder* create();
    // A new scene holding the page fitted to the window.
    static eng::Scene* ShowCHighLadder();
    // The page alone, as the scene holds it.
    static CHighLadder* ShowCHighLadderPage();
    CHighLadder();
    ~CHighLadder() override;

    // Selectors.
    void CloseMenuAction(eng::Ref* sender);
    void GoShop(eng::Ref* sender);
    void RewardDay(eng::Ref* sender);
    void AddZhandouCount(eng::Ref* sender) { (void)sender; }
    void closeScreen() override { CloseMenuAction(nullptr); }

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onExit() override;

    void callSocketFinished(eng::Array* lines) override;
    void callSocketNoReply() override;
    void callStartGame(const std::string& userKey, const std::string& rank) override;
    void callBattlePage(eng::Dictionary* preMatch) override;
    void callRewardPage(eng::Dictionary* reward, eng::Dictionary* statistics, std::vector<std::string>& home,
                        std::vector<std::string>& away) override;
    void callRewardPageClosed(bool won, const std::string& link) override;
    void callDeleteFriendFinished(const std::string& key, const std::string& name) override;
    void callPlayerPage(const std::string& key, const std::string& name) override;
    void callZhandouliPage(const std::string& key, const std::string& name) override;
    void BuySomething() override;
    void callBackMatch() override;
    void ChangeJiFen(eng::String* points) override;
    void ChangeTiaoZhan(eng::String*, eng::String*, eng::String*) {}

    // What tests read.
    int prestige() const { return m_prestige; }
    int points() const { return m_points; }
    int challengesLeft() const { return m_challenges; }
    int ownRank() const { return m_ownRank; }
    int ownIndex() const { return m_ownIndex; }
    int touchedIndex() const { return m_touchedIndex; }
    const std::string& touchedRank() const { return m_touchedRank; }
    const std::string& opponentKey() const { return m_opponentKey; }
    bool isBusy() const { return m_busy; }
    bool isBusyShown() const { return m_ui.isBusyShown(); }
    eng::ScrollView* scrollView() const { return m_scrollView; }
    eng::Node* container() const { return m_container; }
    CtiantiIntegralShop* shop() const { return m_shop; }
    // The rows of the list, in list order.
    const std::vector<CTeamInfo*>& rows() const { return m_rowNodes; }
    eng::Array* rowEntries() const { return m_rows; }

protected:
    void onLayoutLoaded() override;
    bool backKeyAllowed() override;

private:
    void setUpReplies();
    void initData(float dt);
    void loadData(float dt);
    void send(const char* command, int challenges = 0);
    void onStanding(eng::Dictionary* p, eng::Dictionary* element);
    void onReward(eng::Dictionary* p);
    void onChallengesBought(eng::Dictionary* p);
    void onBuyFailure(int number);
    void initTianTi();
    void initShop(eng::String* prices);
    void setInfo(eng::Array* entries);
    void clearList();
    void CheckTeamInfo(const std::string& key, const std::string& name);
    void toggleShop();
    void showBox(const std::string& text, int kind);
    std::string nameOf(const char* table, const char* column, const std::string& key);

    class Ui : public ScreenReplyUi {
    public:
        explicit Ui(CHighLadder* page) : ScreenReplyUi(page, kTopZ), m_page(page) {}
        // The reply is handled: the page may send again.
        void stopBusy() override {
            m_page->m_busy = false;
            ScreenReplyUi::stopBusy();
        }
    private:
        CHighLadder* m_page;
    };
    Ui m_ui{this};
    ReplyHandler m_reply;

    int m_prestige = 0;
    int m_points = 0;
    int m_challenges = 0;
    int m_ownRank = 0;
    bool m_busy = false;
    std::string m_opponentKey;
    std::string m_touchedRank;
    eng::Point m_touchStart;
    eng::Array* m_rows = nullptr;
    std::vector<CTeamInfo*> m_rowNodes;
    int m_touchedIndex = -1;
    int m_ownIndex = -1;
    eng::ScrollView* m_scrollView = nullptr;
    eng::Layer* m_container = nullptr;
    CtiantiIntegralShop* m_shop = nullptr;

    eng::Scale9Sprite* m_pViewSize = nullptr;
    eng::Sprite* m_pRowSize = nullptr;
    eng::Sprite* m_pTeamLogo = nullptr;
    eng::Sprite* m_pTitlePicture = nullptr;
    eng::Sprite* m_pListHeader = nullptr;
    eng::LabelTTF* m_pTitleName = nullptr;
    eng::LabelTTF* m_pTitleName2 = nullptr;
    eng::LabelTTF* m_pTeamName = nullptr;
    eng::LabelTTF* m_pRank = nullptr;
    eng::LabelTTF* m_pPoints = nullptr;
    eng::LabelTTF* m_pPrestige = nullptr;
    eng::LabelTTF* m_pChallenges = nullptr;
    eng::LabelTTF* m_pBonus[5] = {};
    eng::MenuItem* m_pBack = nullptr;
    eng::MenuItem* m_pShopButton = nullptr;
    eng::MenuItem* m_pRewardButton = nullptr;
    eng::MenuItem* m_pCountButton = nullptr;
};

ENG_LAYOUT_LOADER(CHighLadderLoader, CHighLadder, eng::LayerLoader);
