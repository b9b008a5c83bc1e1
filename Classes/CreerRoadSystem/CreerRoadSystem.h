#pragma once
// The career road's city map: a horizontally scrolling strip of the 30 city cards, the
// cleared ones marked, the next one lit and the later ones locked. A tap on a reachable city
// opens its stage page (CreerRoadSub) on top; a button exchanges career points for a gift
// ("gcb"). The road's state comes from "gci", sent on opening and whenever the stage page
// reports back. The numbers are CreerRoadRules.
#include "CreerRoadSystem/CreerRoadSub.h"
#include "Label.h"
#include "Layer.h"
#include "MenuItem.h"
#include "MySocket.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include "ScrollView.h"
#include "Sprite.h"
#include <string>
#include <vector>

class CreerRoadSystem : public ScreenLayer,
                        public MySocketDelegate,
                        public CreerRoadSubDelegate,
                        public CScrollView_CallBack {
public:
    static constexpr const char* kLayoutFile = "CreerRoadSystem.ccbi";
    static constexpr const char* kGuideArrowFile = "guideArrow.ccbi";
    static constexpr const char* kCardFrame = "career_big_challenge_bg1.png";
    static constexpr const char* kHighlightFrame = "career_big_challenge_bg.png";
    static constexpr int kPageZ = 9;
    static constexpr int kSubPageZ = 4;
    // A touch that moves this far sideways is a drag.
    static constexpr float kDragDistance = 10;

    static CreerRoadSystem* create();
    static CreerRoadSystem* ShowCreerRoadSystem();
    CreerRoadSystem();
    ~CreerRoadSystem() override;

    void CreerRoadSystemInit();
    void showSubPage();
    // CreerRoadSubDelegate.
    void afterCreerRoadSubFinish() override;
    void afterNextDelegate(int n) override;
    void afterGetRewardDelegate(int n) override;
    void CScrollView_MoveEnd() override;
    void afterBeginnerGuideSystemFinish();

    void EnterTheGameAction(eng::Ref* sender);
    void GetTheGiftAction(eng::Ref* sender);
    void BackMenuAction(eng::Ref* sender);
    void closeScreen() override { BackMenuAction(nullptr); }
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void callSocketFinished(eng::Array* lines) override;
    void callSocketNoReply() override;
    void getTheCreerRoadAction();

    // What tests read.
    int clearedCities() const { return m_cleared; }
    int currentStage() const { return m_currentStage; }
    int zoneToOpen() const { return m_zone; }
    int litIndex() const { return m_lit; }
    const std::string& roomKey() const { return m_roomKey; }
    bool browsing() const { return m_browse; }
    bool dragged() const { return m_drag; }
    const std::vector<eng::Sprite*>& cards() const { return m_cards; }
    const std::vector<eng::Sprite*>& highlights() const { return m_highlights; }
    eng::ScrollView* scrollView() const { return m_scrollView; }
    eng::Node* guideArrow() const { return m_guideArrow.node(); }
    CreerRoadSub* subPage() const;
    bool isBusyShown() const { return m_ui.isBusyShown(); }
    // The city names read from the database, in city order.
    static const std::vector<std::string>& cityNames();

protected:
    void onLayoutLoaded() override;
    bool backKeyAllowed() override;

private:
    void setUpReplies();
    void initData(float dt);
    void onCareer(eng::Dictionary* p);
    void onGift(eng::Dictionary* p);
    void onTutorialReported(eng::Dictionary* p);
    void setLightBright();
    void adjust();
    void scrollTo(float x, float seconds);
    void openCity(int zone, const std::string& roomKey);
    void showMessage(const std::string& text);

    ScreenReplyUi m_ui;
    ReplyHandler m_reply;

    int m_cleared = 0;
    int m_currentStage = 0;
    int m_zone = 0;
    int m_lit = 0;
    std::string m_roomKey = "sy0001";
    bool m_browse = false;
    bool m_drag = true;
    eng::Point m_touchStart;
    std::vector<eng::Sprite*> m_cards;
    std::vector<eng::Sprite*> m_highlights;
    eng::ScrollView* m_scrollView = nullptr;
    eng::Point m_layoutPosition;
    float m_layoutWidth = 0;
    CareerGuideArrow m_guideArrow;

    eng::MenuItem* m_closeMenu = nullptr;
    eng::MenuItem* m_lingjiangMenu = nullptr;
    eng::LayerColor* m_scrollLayer = nullptr;
    eng::Sprite* m_downSprite = nullptr;
    eng::Sprite* m_huoqiuSprite = nullptr;
    eng::Sprite* m_guideSprite1 = nullptr;
    eng::Sprite* m_guideSprite2 = nullptr;
};

ENG_LAYOUT_LOADER(CreerRoadSystemLoader, CreerRoadSystem, eng::LayerLoader);
