#pragma once
// The welfare club: the player's missions as tiles in a two-column scrolling grid, achieved
// ones first; tapping a tile claims its reward ("att"), which the server grants, then the
// list comes again ("patt"). The online-time missions and the stamina gift are checked here
// before anything is asked. At tutorial step 2 only the first mission is listed, and its
// claim moves the guide to step 3.
#include "BeginnerGuideSystem/BeginnerGuideSystem.h"
#include "Layer.h"
#include "MenuItem.h"
#include "MyMessageBox/MyMessageBox.h"
#include "MySocket.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include "ScrollView.h"
#include "Sprite.h"
#include "WealClubSystem/WealClubRules.h"
#include <string>
#include <vector>

class WealClubSystem : public ScreenLayer,
                       public MySocketDelegate,
                       public BeginnerGuideSystemDelegate,
                       public MyMessageBoxDelegate {
public:
    static constexpr const char* kLayoutFile = "WealClubSystem.ccbi";
    static constexpr const char* kSheet = "weal.plist";
    static constexpr int kPageZ = 9;
    static constexpr float kGridX = 25, kGridWidth = 910, kViewHeight = 560;

    static WealClubSystem* create();
    static WealClubSystem* ShowWealClubSystem();
    WealClubSystem();

    // The click (music on), the layer flag cleared, the page gone; the back key from step 7.
    void CloseMenuAction(eng::Ref* sender) { closeScreen(); }

    void GetWealClubSystemAction();
    void FinishTheMissionWithKey(const std::string& key);
    void ChangeBeginnerFlag();
    void WealClubSystemInitOrUpdate();
    void callSocketFinished(eng::Array* lines) override;
    void callSocketNoReply() override;
    void afterBeginnerGuideSystemFinish() override {}
    void afterFinishMessageBox() override {}

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

    // The row of zq_missions read last (a key without a row keeps the previous one's).
    static void loadRecord(const std::string& key);
    static std::string m_GetInfoString, m_GetContentString, m_GetkeyWordsString, m_GetImageString,
        m_GetRemarkworld;

    // What tests read.
    const std::vector<weal::Mission>& sortedMissions() const { return m_sorted; }
    const std::vector<eng::Sprite*>& tiles() const { return m_tiles; }
    eng::ScrollView* scrollView() const { return m_scroll; }
    eng::Layer* gridLayer() const { return m_grid; }
    const std::string& missionKey() const { return m_missionKey; }
    bool isBusyShown() const { return m_ui.isBusyShown(); }

protected:
    void onLayoutLoaded() override;

private:
    void initData(float dt);
    void onList(eng::Dictionary* p);
    void onClaimed();
    void onClaimFailed(int number);
    void addTile(const weal::Mission& m, std::size_t index, std::size_t rowCount, const eng::Size& cell);
    void showBox(int kind, const std::string& text, bool toPage = false);

    eng::Sprite* m_pTestSprite = nullptr;
    eng::Sprite* m_pTestSprite5 = nullptr;
    eng::Sprite* m_pGuide1 = nullptr;
    eng::Sprite* m_pGuide2 = nullptr;
    eng::MenuItem* m_pCloseMenu = nullptr;
    eng::ScrollView* m_scroll = nullptr;
    eng::Layer* m_grid = nullptr;
    std::vector<weal::Mission> m_sorted;
    std::vector<eng::Sprite*> m_tiles;       // held by the grid layer
    std::vector<std::string> m_tileKeys;
    std::vector<eng::Sprite*> m_plainIcons;  // held by their tiles
    eng::Point m_touchStart;
    std::string m_missionKey;
    ScreenReplyUi m_ui;
    ReplyHandler m_reply;
};

ENG_LAYOUT_LOADER(WealClubSystemLoader, WealClubSystem, eng::LayerLoader);
