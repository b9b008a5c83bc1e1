#pragma once
// The server list: the game servers of the last login reply but its entry 0 (the current
// server, named by the label), one row each in a vertical list the player can drag. A tap on
// a row makes that server the current one, in the player state and in the stored settings,
// and enters the game on it; the enter button enters on the current server. An account just
// registered (ifLogined clear) goes to team creation instead.
#include "Label.h"
#include "MySocket.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include "ScrollView.h"
#include "Sprite.h"

class ServerSelectSystem : public ScreenLayer, public MySocketDelegate {
public:
    static constexpr const char* kLayoutFile = "ServerSelectSystem.ccbi";
    static constexpr const char* kLogoFile = "dkLogo.ccbi";
    static constexpr const char* kSheet = "landing.plist";
    static constexpr const char* kRowImage = "balllogin/severbox.png";
    static constexpr float kRowGap = 10;
    static constexpr float kRowFontSize = 22;
    static constexpr float kListWidth = 400;
    static constexpr float kListHeight = 240;
    static constexpr float kListX = 560;
    static constexpr float kListY = 70;
    // A touch that travels this far vertically is a drag, not a tap.
    static constexpr float kDragThreshold = 15;
    static constexpr int kLogoZ = 9;
    static constexpr int kMessageZ = 10;

    static ServerSelectSystem* create();
    // A new scene holding the screen read from its layout and fitted to the window.
    static eng::Scene* ShowServerSelectSystem();

    ServerSelectSystem();
    ~ServerSelectSystem() override;

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

    void callSocketFinished(eng::Array* lines) override;

    void callSocketNoReply() override;

    void AnnouncementMenuAction(eng::Ref* sender);
    // The enter button: the game on the current server.
    void ServerSelectMenuAction(eng::Ref* sender);
    void replaceToEnterGameView();
    // Enters the game, or opens team creation for an account just registered.
    void LoginCallBack();
    // Sends "zh" to the stored game-server address.
    void LoginAction();

    // A row's hit rectangle in its own space around its anchor point.
    static eng::Rect AtlasRect(eng::Sprite* row);

    // The row sprites, top to bottom (row r is server entry r + 1).
    eng::Array* rows() const { return m_rows; }
    eng::ScrollView* listView() const { return m_list; }
    bool isBusyShown() const { return m_ui.isBusyShown(); }

protected:
    void onLayoutLoaded() override;

private:
    void buildList();
    // Makes entry r + 1 the current server and enters the game on it.
    void pickRow(size_t r);

    eng::Point m_touchStart;
    eng::LabelTTF* m_pServerLabel = nullptr;
    eng::Sprite* m_pTestSprite = nullptr;
    eng::Array* m_rows = nullptr;
    eng::ScrollView* m_list = nullptr;
    ScreenReplyUi m_ui;
    ReplyHandler m_reply;
};

ENG_LAYOUT_LOADER(ServerSelectSystemLoader, ServerSelectSystem, eng::LayerLoader);
