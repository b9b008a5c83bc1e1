#pragma once
// The stage page of one career city: its ten NPC clubs in order, the city reward and the
// passage to the next city, as slots in a two-column vertical strip. A tap on the current
// or a beaten club starts a career match (battle type 14) after the roster, stamina and
// level checks; a win on the current stage moves the city on; every match that is not a
// tutorial match refreshes the profile ("abo"). The city map opens it and is its delegate.
#include "BattlePage/BattleFlow.h"
#include "Label.h"
#include "Layer.h"
#include "MenuItem.h"
#include "MessageBuy/MessageBuy.h"
#include "MyMessageBox/MyMessageBox.h"
#include "MySocket.h"
#include "OverflowPlayerSystem/OverflowPlayerSystem.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "ScrollView.h"
#include "Sprite.h"
#include <string>
#include <vector>

// The tutorial's blinking arrow, shown on one of the career pages at a time.
class CareerGuideArrow {
public:
    ~CareerGuideArrow() { hide(); }
    // Replaces the arrow shown by a new one at the point, over the page (z-order 9).
    void show(eng::Node* page, const eng::Point& at);
    void hide();
    eng::Node* node() const { return m_arrow; }

private:
    eng::Node* m_arrow = nullptr;
};

class CreerRoadSubDelegate {
public:
    virtual ~CreerRoadSubDelegate() = default;
    virtual void afterCreerRoadSubFinish() {}
    // n: the number of the city the page shows.
    virtual void afterNextDelegate(int n) { (void)n; }
    // n: the 0-based index of the city whose reward was collected.
    virtual void afterGetRewardDelegate(int n) { (void)n; }
};

class CreerRoadSub : public ScreenLayer,
                     public MySocketDelegate,
                     public CPreBattlePageDelegate,
                     public CBattlePageDelegate,
                     public CGameRewardDelegate,
                     public OverflowPlayerSystemDelegate,
                     public MessageBuyDelegate,
                     public MyMessageBoxDelegate {
public:
    static constexpr const char* kLayoutFile = "CreerRoadSub.ccbi";
    static constexpr const char* kSheet = "huoqiu1.plist";
    static constexpr const char* kGuideArrowFile = "guideArrow.ccbi";
    static constexpr int kTag = 20;
    static constexpr int kSlotTag = 21;
    static constexpr int kRewardPictureTag = 22;
    static constexpr int kRewardLabelTag = 23;
    static constexpr float kViewWidth = 910, kViewHeight = 570;

    static CreerRoadSub* create();
    static CreerRoadSub* ShowCreerRoadSub();
    CreerRoadSub();
    ~CreerRoadSub() override;

    void CreerRoadSubInit(int showZone, const std::string& roomKey);
    CreerRoadSubDelegate* m_delegate = nullptr;

    void BackMenuAction(eng::Ref* sender);
    void closeScreen() override { BackMenuAction(nullptr); }
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

    void callSocketFinished(eng::Array* lines) override;
    void callSocketNoReply() override;
    // The match chain.
    void callBattlePage(eng::Dictionary* preMatch) override;
    void callRewardPage(eng::Dictionary* reward, eng::Dictionary* statistics, std::vector<std::string>& home,
                        std::vector<std::string>& away) override;
    void callRewardPageClosed(bool won, const std::string& link) override;
    // The roster-full popup's two ways out.
    void addPlayerUpgradeSystem() override;
    void addPlayerPromoteStepSystem() override;
    // The stamina prompt's buy button, and OK of the recharge question.
    void BuySomething() override;
    void afterFinishMessageBox() override;
    void afterBeginnerGuideSystemFinish();
    void GetFinishReward();

    // What tests read.
    int currentStage() const { return m_currentStage; }
    int slotCount() const { return m_slotCount; }
    const std::string& roomKey() const { return m_roomKey; }
    const std::string& npcKey() const { return m_npcKey; }
    bool rewardClaimed() const { return m_rewardClaimed; }
    bool playingCurrent() const { return m_playingCurrent; }
    const std::vector<eng::Sprite*>& slots() const { return m_slots; }
    eng::ScrollView* scrollView() const { return m_scrollView; }
    eng::Node* guideArrow() const { return m_guideArrow.node(); }

protected:
    void onLayoutLoaded() override;
    bool backKeyAllowed() override;

private:
    enum class SlotKind { Npc, Reward, NextCity };
    void setUpReplies();
    eng::Sprite* addSlot(eng::Node* container, int z, float x, float y, float flyFrom, float seconds);
    void fillNpcSlot(eng::Sprite* slot, int i, eng::Dictionary* row);
    void fillRewardSlot(eng::Sprite* slot);
    void fillNextCitySlot(eng::Sprite* slot);
    void tapSlot(int i);
    void startMatch(int i);
    void showMessage(const std::string& text, int kind = 1, int z = 0);
    void onTutorialReported(eng::Dictionary* p);
    // The close button the tutorial held, enabled and pointed at.
    void openWayBack();
    void onProfile(eng::Dictionary* p);
    void onCityReward(eng::Dictionary* p);
    void onStaminaBought(eng::Dictionary* p);
    int thisCity() const;

    class Ui : public ReplyUi {
    public:
        explicit Ui(CreerRoadSub* page) : m_page(page) {}
        void showMessage(const std::string& text) override { m_page->showMessage(text); }
    private:
        CreerRoadSub* m_page;
    };
    Ui m_ui{this};
    ReplyHandler m_reply;

    std::string m_roomKey;
    std::string m_npcKey;
    int m_currentStage = 0;
    int m_slotCount = 0;
    std::vector<eng::Sprite*> m_slots;
    std::vector<SlotKind> m_kinds;
    std::vector<std::string> m_npcKeys, m_npcLevels, m_npcStamina;
    bool m_rewardClaimed = false;
    bool m_playingCurrent = false;
    bool m_tutorialMatchDone = false;
    bool m_tutorialReportOut = false;
    eng::Point m_touchStart;
    eng::ScrollView* m_scrollView = nullptr;
    CareerGuideArrow m_guideArrow;

    eng::Sprite* m_testSprite = nullptr;
    eng::Sprite* m_huoqiuSprite = nullptr;
    eng::Sprite* m_guideSprite1 = nullptr;
    eng::Sprite* m_guideSprite2 = nullptr;
    eng::MenuItem* m_closeMenu = nullptr;
};

ENG_LAYOUT_LOADER(CreerRoadSubLoader, CreerRoadSub, eng::LayerLoader);
