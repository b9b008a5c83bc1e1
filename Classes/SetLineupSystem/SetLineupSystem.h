#pragma once
// The lineup page: for each of the four quarters the five starters on court and the bench
// strip below them, the quarter's attack tactic and the quarter's and the match's combat
// power. Players are dragged between court and bench (or between court places); closing
// saves a changed lineup with "ulp". The data and the numbers are LineupModel; this class
// draws them (SetLineupDrawing.cpp), talks to the game server (SetLineupReplies.cpp) and
// handles the touches (SetLineupTouches.cpp).
#include "SetLineupSystem/SetLineupFlow.h"
#include "Label.h"
#include "MainCityLayer/DevelopmentDelegates.h"
#include "MainCityLayer/card/CardPropFlow.h"
#include "Layer.h"
#include "MenuItem.h"
#include "MyMessageBox/MyMessageBox.h"
#include "MySocket.h"
#include "PlayerSystem/PlayerInformationFlow.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include "ScrollView.h"
#include "SetLineupSystem/LineupModel.h"
#include "Sprite.h"
#include <array>
#include <string>



class SetLineupSystem : public ScreenLayer,
                        public MySocketDelegate,
                        public MyMessageBoxDelegate,
                        public PlayerInformationDelegate,
                        public CCardPropDelegate,
                        public CPlayerUpgradeDelegate,
                        public CPlayerPromoteStepDelegate {
public:
    static constexpr const char* kLayoutFile = "setLineUp/SetLineupSystem.ccbi";
    static constexpr const char* kSheet = "lineup.plist";
    static constexpr const char* kGuideArrowFile = "guideArrow.ccbi";
    static constexpr const char* kDragArrowFile = "dragArrow.ccbi";
    static constexpr const char* kGuidePanelFile = "guideMsgPanel.ccbi";
    static constexpr const char* kPriceDigits = "MainCityLayer/upgradeprestige/zdl_number0.png";
    static constexpr const char* kGainDigits = "MainCityLayer/upgradeprestige/zdl_number1.png";
    static constexpr int kPageZ = 9;
    // A touch that ends this close (sideways) to where it began is a tap too.
    static constexpr float kTapDistance = 15;
    // The strip never holds more cells than this, whatever the server counts.
    static constexpr int kMaxStripCells = 40;

    static SetLineupSystem* create();
    static SetLineupSystem* ShowSetLineupSystem();
    SetLineupSystem();
    ~SetLineupSystem() override;

    // The opener's quarter to show first.
    void jumpToTheSubNodeWithNodeIndex(int quarter);
    SetLineupSystemDelegate* m_delegate = nullptr;
    bool m_delegateEnabled = false;

    // Buttons.
    void LineupCloseAction(eng::Ref* sender);
    void firstNodeAction(eng::Ref* sender);
    void secondNodeAction(eng::Ref* sender);
    void thirdNodeAction(eng::Ref* sender);
    void fourthNodeAction(eng::Ref* sender);
    void TacticalAction1(eng::Ref* sender);
    void TacticalAction2(eng::Ref* sender);
    void TacticalAction3(eng::Ref* sender);
    void TacticalAction4(eng::Ref* sender);
    void close();
    // The back key (from tutorial step 7 on) is the close button: a changed lineup is saved.
    void closeScreen() override { LineupCloseAction(nullptr); }

    // Requests.
    void getLineupDataAction();
    void SaveTheLineupAction();
    void callSocketFinished(eng::Array* lines) override;
    void afterFinishMessageBox() override;
    void afterFinishCancelBox() override;
    // The pages this one opens report back: the lineup is loaded again.
    void afterPlayerInformationFinish() override { getLineupDataAction(); }
    void afterCCardPropDelegateFinish() override { getLineupDataAction(); }
    void callBackToSetLineUpPage() override { getLineupDataAction(); }
    // The popup's level-up and promotion buttons open those pages over this one.
    void addPlayerUpgradeSystem(eng::Dictionary* player) override;
    void addPlayerPromoteStepSystem(eng::Dictionary* player) override;
    void afterBeginnerGuideSystemFinish();

    // Touches.
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onExit() override;
    // A tapped player's popup (the values as the lineup holds them).
    void addPlayerInformation(const std::string& key, const std::string& ys, const std::string& djz,
                              const std::string& colour, const std::string& level, const std::string& zdl,
                              bool onBench);

    // Drawing.
    void LineUpInit();
    void changScrollViewSprite(int quarter);
    void changUpPlayerSprite(int quarter);
    void updateSelectNodeAndUpdateTactical(int quarter);
    void showCapacity();
    void setUpPlayerReturn();

    // Hit boxes: the sprite's own box in its node space, and its box around its position in
    // its parent's space.
    static eng::Rect ScrollViewRect(eng::Sprite* sprite);
    static eng::Rect AtlasRect(eng::Sprite* sprite);

    // What tests read.
    lineup::LineupModel& model() { return m_model; }
    int curQuarter() const { return m_model.m_curQuarter; }
    bool lineupChanged() const { return m_lineupChanged; }
    int dragState() const { return m_dragState; }
    eng::ScrollView* stripView() const { return m_stripView; }
    const std::vector<eng::Sprite*>& stripCells() const { return m_stripCells; }
    const std::vector<eng::Sprite*>& openCells() const { return m_openCells; }
    const std::vector<eng::Sprite*>& lockedCells() const { return m_lockedCells; }
    eng::Sprite* courtHead(int i) const { return m_head[i]; }
    eng::Point courtHome(int i) const { return m_courtHome[i]; }
    eng::Node* guideOverlay() const { return m_guideOverlay; }
    bool isBusyShown() const { return m_ui.isBusyShown(); }
    const ReplyHandler& replies() const { return m_reply; }

protected:
    void onLayoutLoaded() override;
    // The popup, the card bag or a development page over this one takes the key alone.
    bool backKeyAllowed() override { return !hasBackKeyPageOver(); }

private:
    void initData(float dt);
    void quarterTab(int n);
    void tactic(int n);
    void setAllTacticsOff();
    void setUpReplies();
    void send(const GameRequest& request);
    void onLoaded(eng::Dictionary* p);
    void onSaved();
    void onSeatBought(eng::Dictionary* p);
    void onTutorialReported(eng::Dictionary* p);
    void startStepFourGuide();
    void removeGuideOverlay();
    void showGuidePanel();
    // Drawing helpers.
    void drawDigits(int value, eng::Sprite* const* pictures, int count, const char* format);
    void drawPlate(eng::Sprite* plate, int digits);
    void setStarsAndPlate(eng::Sprite* plate, eng::Sprite* const* stars, int band);
    void drawCourtHead(int i, const lineup::Entry& e);
    void drawBenchCell(eng::Sprite* cell, const lineup::Entry& e);
    void compareOver(const std::string& key, int code);
    void lightSuitedPositions(const std::string& key);
    void hideComparison();
    eng::Dictionary* playerRow(const std::string& key);
    // Touch helpers.
    void releaseBenchPlayer();
    void releaseCourtPlayer(int court);
    void afterMove();
    void tapAt(const eng::Point& end, const std::array<eng::Point, lineup::kCourt>& inHeads);
    void tapPlayer(const eng::Point& end, const std::array<eng::Point, lineup::kCourt>& inHeads);
    void openCardBag();
    template <class Page>
    void showDevelopmentPage(Page* page, eng::Dictionary* player);
    void askSeatPurchase();
    void saveRefused();
    void askSaveAgain();

    lineup::LineupModel m_model;
    ScreenReplyUi m_ui;
    ReplyHandler m_reply;

    bool m_skipFirstRecompute = true;
    bool m_guideDropPending = true;
    bool m_guidePanelShown = false;
    bool m_lineupChanged = false;
    bool m_tapsEnabled = true;
    bool m_tapPending = false;
    int m_curNode = 0;
    int m_boxPurpose = 0;
    static constexpr int kBoxSaveAgain = 3;
    // A save is out; the last one was refused or got no reply.
    bool m_saveOut = false;
    bool m_saveRefused = false;
    int m_dragState = -1;
    int m_benchIndex = 0;
    eng::Point m_touchBeginPoint;
    eng::Point m_stripOrigin;
    float m_stripViewWidth = 0;
    std::array<eng::Point, lineup::kCourt> m_courtHome;

    eng::ScrollView* m_stripView = nullptr;
    std::vector<eng::Sprite*> m_stripCells;
    std::vector<eng::Sprite*> m_openCells;
    std::vector<eng::Sprite*> m_lockedCells;
    eng::Node* m_guideOverlay = nullptr;
    eng::LayoutReader* m_guidePanelReader = nullptr;

    // Bound nodes.
    eng::LayerColor* m_scrollLayer = nullptr;
    eng::Sprite* m_scorllMoveSprite = nullptr;
    eng::Sprite* m_movePlayerSprite = nullptr;
    eng::Sprite* m_positionBKSpriteMove = nullptr;
    eng::LabelTTF* m_levelLabelMove = nullptr;
    eng::LabelTTF* m_positionLabelMove = nullptr;
    std::array<eng::Sprite*, 5> m_starMove{};
    std::array<eng::Sprite*, 4> m_tacticalSprite{};
    std::array<eng::MenuItem*, 4> m_tacticalMenu{};
    std::array<eng::Sprite*, 4> m_greenSprite{};
    std::array<eng::LabelTTF*, 4> m_jgLabel{};
    std::array<eng::Sprite*, 4> m_nodeBackGround{};
    std::array<eng::Sprite*, 4> m_nodeDark{};
    // Court places, C, PF, PG, SF, SG.
    std::array<eng::Sprite*, 5> m_head{};
    std::array<eng::Sprite*, 5> m_headPlayer{};
    std::array<eng::Sprite*, 5> m_headBar{};
    std::array<eng::Sprite*, 5> m_light{};
    std::array<eng::Sprite*, 5> m_upBK{};
    std::array<eng::Sprite*, 5> m_positionBK{};
    std::array<eng::LabelTTF*, 5> m_positionLabel{};
    std::array<eng::LabelTTF*, 5> m_levelLabel{};
    std::array<std::array<eng::Sprite*, 5>, 5> m_stars{};
    std::array<eng::Sprite*, 5> m_plusSign{};
    std::array<std::array<eng::Sprite*, 6>, 5> m_plusNum{};
    eng::MenuItem* m_closeMenu = nullptr;
    std::array<eng::Sprite*, 3> m_guideSprite{};
    eng::Sprite* m_totalFrame = nullptr;
    eng::Sprite* m_nowFrame = nullptr;
    std::array<eng::Sprite*, 7> m_totalNum{};
    std::array<eng::Sprite*, 7> m_nowNum{};
};

ENG_LAYOUT_LOADER(SetLineupSystemLoader, SetLineupSystem, eng::LayerLoader);
