#pragma once
// The main city: the hub the player lands on after entering the game. It shows the club
// header and the starting five, opens every other page over itself, and while it is on the
// stage a one-second timer refreshes the profile ("abo") after each return from a page and
// the announcements ("ggn") every 100 s online.
#include "Label.h"
#include "MainCityLayer/card/CardPropFlow.h"
#include "MainCityLayer/HelpBox.h"
#include "PresentExchange/PresentExchangeFlow.h"
#include "Animation.h"
#include "BeginnerGuideSystem/BeginnerGuideSystem.h"
#include "LayoutReader.h"
#include "MenuItem.h"
#include "MyMessageBox/MyMessageBox.h"
#include "QuitBox/QuitBox.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include "Sprite.h"
#include <functional>
#include <string>
#include <vector>

class MainCityLayer : public ScreenLayer,
                      public MySocketDelegate,
                      public BeginnerGuideSystemDelegate,
                      public MyMessageBoxDelegate,
                      public PresentExchangeDelegate,
                      public QuitBoxDelegate,
                      public eng::MenuItem_MyCallBack {
public:
    static constexpr const char* kLayoutFile = "MainCityLayer.ccbi";
    static constexpr const char* kMusic = "backgoundMusic.ogg";
    static constexpr int kPageZ = 9;
    static constexpr int kQuitBoxZ = 99;
    static constexpr size_t kChatListCap = 30;
    static constexpr int kHelpBoxTag = 1001;
    static constexpr int kHelpBoxZ = 9;
    static constexpr float kHelpParkX = 1400, kHelpParkY = 900;
    static constexpr const char* kGuidePanelFile = "guideMsgPanel.ccbi";
    static constexpr const char* kGuideArrowFile = "guideArrow.ccbi";
    static constexpr int kGuidePanelZ = 9;
    static constexpr int kGuideArrowZ = 18;

    static MainCityLayer* create();
    // A new scene holding one main-city layer; the caller makes it the running scene.
    static eng::Scene* ShowMainCityLayer();
    MainCityLayer();
    ~MainCityLayer() override;

    void onExit() override;
    void keyBackClicked() override;
    void keyMenuClicked() override;
    // Header help: the box explains stamina, silver or gold while the finger is on it.
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

    // Long-press help of the 19 numbered buttons.
    void MenuItem_CallBack(int buttonNum) override;
    void MenuItem_CallBackDeltHelpbox() override;
    void initHelpBox();
    CHelpBox* helpBox() const { return m_pHelpBox; }

    // The layout's selectors; all but the chat bubble, the music and the ladder are rows of
    // the button table (MainCityLayer.cpp).
    void chatControlMenuAction(eng::Ref* sender);
    void chatSystemMenuAction(eng::Ref* sender);
    void LoginGiftAction(eng::Ref* sender);
    void MusicKaiguanAction(eng::Ref* sender);
    void CareerRoadSystemAction(eng::Ref* sender);
    void TrainingCenterSystemAction(eng::Ref* sender);
    void SportHallSystemAction(eng::Ref* sender);
    void WealClubSystemAction(eng::Ref* sender);
    void MallSystemAction(eng::Ref* sender);
    void LineUpSystemAction(eng::Ref* sender);
    void PlayerSystemAction(eng::Ref* sender);
    void UnusedPlayerSystemAction(eng::Ref* sender);
    void PlayerLevelUpSystemAction(eng::Ref* sender);
    void PromotedSystemAction(eng::Ref* sender);
    void EquipmentSystemAction(eng::Ref* sender);
    void TacticsSystemAction(eng::Ref* sender);
    void FriendSystemAction(eng::Ref* sender);
    void zhandouliAction(eng::Ref* sender);
    void TribuneAction(eng::Ref* sender);
    void TribuneAction2(eng::Ref* sender);
    void shouchongAction(eng::Ref* sender);
    void LuckpanAction(eng::Ref* sender);
    void freeBackAction(eng::Ref* sender);
    void PresentExchangeAction(eng::Ref* sender);

    // QuitBoxDelegate.
    void ChangeAccount() override;
    void Quit() override;
    void QuitCancel() override;
    // MyMessageBoxDelegate.
    void afterFinishMessageBox() override;
    void afterFinishCancelBox() override;
    // PresentExchangeDelegate.
    void afterPresentExchangeDelegate(const std::string& message) override;
    // MySocketDelegate: the timer's replies, handed to the reply handler (which the timer's
    // sends make the client's delegate).
    void callSocketFinished(eng::Array* lines) override;
    void callSocketNoReply() override;

    // Timer.
    void initData(float dt);
    void StartTheTimeUpdate();
    void StopTheTimeUpdate();
    void ReStartTheTimeUpdate(eng::Ref* sender);
    void mainCityRefreshTimeUpdate(float dt);

    // Sheets loaded one per 0.1 s tick after the city is built (none at present: every sheet
    // the city needs is loaded as it is made).
    static std::vector<std::string> initPlistPath();
    void loadImg(float dt);

    void SomeMainInformationInitOrUpdate();
    void PlayerLineInitOrUpdate();
    void SetALLMenuTouchISTrue();
    void SetALLMenuTouchISFalse();
    // The beginner guide at the current step: a message panel waiting for a touch, or the
    // arrow over the one button the step enables.
    void beginnerGuideSystemAction();
    void touchGuideAction();
    void SetGuideEnable();
    // BeginnerGuideSystemDelegate: the guide overlay closed.
    void afterBeginnerGuideSystemFinish() override;
    eng::Node* guideArrow() const { return m_pGuideArrow; }
    // The last panel shown (it stays a child once it has left the screen), or null.
    eng::Node* guidePanel() const { return m_pGuidePanel; }
    bool guidePanelShown() const { return m_bGuidePanelShown; }

    // Which announcement the scroll shows next: a non-negative draw taken modulo the list's
    // length. By default seeded with the time at each draw; null puts the default back.
    static void setAnnouncementDraw(std::function<long()> draw);

    bool refreshEnabled() const { return m_bRefreshEnabled; }
    int refreshCount() const { return m_nRefreshCount; }
    bool lineupBadgePending() const { return m_bLineupBadgePending; }
    eng::Array* announcements() const { return m_pAnnouncementArray; }
    eng::LabelAtlas* fightingLabel() const { return m_pFightingLabel; }
    eng::Node* missionSign() const { return m_pMissionSign; }
    eng::Node* playerSign() const { return m_pPlayerSign; }
    eng::Node* equipmentSign() const { return m_pEquipmentSign; }
    eng::Node* lineupSign() const { return m_pLineupSign; }
    eng::Node* luckySign() const { return m_pLuckySign; }

protected:
    void onLayoutLoaded() override;

private:
public:
    // The badge a button clears and the guide's marks it hides.
    enum class Badge { None, Mission, Player, Equipment, Lineup };
    enum class Guide { None, MatchHand, TeamHand, StartMatch, Scout, Lineup, Upgrade };

private:
    void addButtonSelectors();
    // A button of the table: its guide marks and badge, then its page opened from the city
    // (click when asked and music is on, the first-layer flag, the timer's sending stopped,
    // the page at z-order 9).
    void press(void (MainCityLayer::*handler)(eng::Ref*));
    void clearBadge(Badge badge);
    eng::MenuItem* guideButton(Guide g) const;
    void showGuidePanel(const char* text);
    void touchGuidePanel();
    // The button the guide points at and enables at this step; null from step 8 on.
    eng::MenuItem* guideTarget() const;
    // The steps that show a message panel before the arrow.
    static bool isPanelStep(int step);
    // An opener hides the arrow when its button is the step's target.
    void hideGuideArrowOver(eng::MenuItem* button);
    void blinkForever(eng::Node* node);
    void showBadgesOnReturn();
    void setUpReplies();
    void applyProfile(eng::Dictionary* p);
    void applyChat(eng::Ref* p, eng::Dictionary* element);
    void applyAnnouncements(eng::Dictionary* element);
    void sendProfileRefresh();
    void sendAnnouncementFetch();
    void showNotice(const std::string& text, int z);
    int clubLevel() const;
    eng::Node* addBadge(eng::Node* spot);
    void putIcon(eng::MenuItem* over, const char* file);
    void startAmbientAnimations();
    static std::function<long()>& announcementDraw();

    eng::Sprite* m_pTeamSprite = nullptr;
    eng::LabelTTF* m_pUserNameLabel = nullptr;
    eng::LabelTTF* m_pUserLevelLabel = nullptr;
    eng::Sprite* m_pGreenLevelSprite = nullptr;
    eng::LabelTTF* m_pPhysicalLabel = nullptr;
    eng::Sprite* m_pGreenPhysicalSprite = nullptr;
    eng::LabelTTF* m_pGoldLabel = nullptr;
    eng::LabelTTF* m_pSilverLabel = nullptr;
    eng::Sprite* m_pZhandouli = nullptr;
    eng::Sprite* m_pSilverCoin = nullptr;
    eng::Sprite* m_pGoldCoin = nullptr;
    eng::Sprite* m_pPlayerSprite[5] = {};
    eng::Sprite* m_pPlayerBKSprite[5] = {};
    eng::LabelTTF* m_pPlayerNameLabel[5] = {};
    eng::LabelTTF* m_pPlayerPositionLabel[5] = {};
    eng::LabelTTF* m_pPlayerLevelLabel[5] = {};
    eng::Sprite* m_pPlayerPositionBK[5] = {};
    eng::Sprite* m_pStars[5][5] = {};
    eng::MenuItem* m_pPlayerMenu[5] = {};
    eng::MenuItem* m_pMiddleMenu[5] = {};
    eng::MenuItem* m_pDownMenu[19] = {};
    eng::Sprite* m_pNewMissionSprite = nullptr;
    eng::Sprite* m_pNewPlayerSprite = nullptr;
    eng::Sprite* m_pNewEquipmentSprite = nullptr;
    eng::Sprite* m_pNewLineUpSprite = nullptr;
    eng::Sprite* m_pNewLuckySprite = nullptr;
    eng::LabelTTF* m_pAnnouncementLabel = nullptr;
    eng::Sprite* m_pChatMenuSprite = nullptr;
    eng::Sprite* m_pMusicMenuOff = nullptr;
    eng::Sprite* m_pGuideSprite1 = nullptr;
    eng::Sprite* m_pGuideSprite2 = nullptr;
    eng::Sprite* m_pAvatarSprite[5] = {};
    eng::Sprite* m_pAroundMatchSprite = nullptr;
    eng::Sprite* m_pSaoMatchSprite = nullptr;
    eng::Sprite* m_pCars[5] = {};
    eng::Sprite* m_pLights[7] = {};
    eng::Sprite* m_pLeftWave = nullptr;
    eng::Sprite* m_pRightWave = nullptr;

    eng::LabelAtlas* m_pFightingLabel = nullptr;
    eng::Node* m_pMissionSign = nullptr;
    eng::Node* m_pPlayerSign = nullptr;
    eng::Node* m_pEquipmentSign = nullptr;
    eng::Node* m_pLineupSign = nullptr;
    eng::Node* m_pLuckySign = nullptr;
    eng::Array* m_pAnnouncementArray = nullptr;
    eng::Animation* m_pMatchSweepAnimation = nullptr;
    eng::Animation* m_pAvatarShineAnimation = nullptr;

    CHelpBox* m_pHelpBox = nullptr;
    eng::Node* m_pGuideArrow = nullptr;
    eng::LayoutReader* m_pGuidePanelReader = nullptr;
    eng::Node* m_pGuidePanel = nullptr;
    bool m_bGuidePanelShown = false;
    eng::ActionInterval* m_pGuideBlink = nullptr;
    bool m_bHeaderHelpShown = false;
    bool m_bLineupBadgePending = false;
    bool m_bChatBubbleOff = false;
    bool m_bRefreshEnabled = false;
    int m_nRefreshCount = 0;
    std::vector<std::string> m_plistsToLoad;
    size_t m_nextPlist = 0;

    // The timer's replies are handled inside the send; only "tonly" shows a box (z-order 0).
    ScreenReplyUi m_ui;
    ReplyHandler m_reply;
};

ENG_LAYOUT_LOADER(MainCityLayerLoader, MainCityLayer, eng::LayerLoader);
