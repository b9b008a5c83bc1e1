#pragma once
// The enter-game screen: the current server's name and three buttons: enter the game there
// ("zh", or team creation for an account registered in this run), choose another server,
// and the announcements.
#include "Label.h"
#include "MySocket.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"

class EnterGameSystem : public ScreenLayer, public MySocketDelegate {
public:
    static constexpr const char* kLayoutFile = "EnterGameSystem.ccbi";

    static EnterGameSystem* create();
    // A new scene holding the screen read from its layout, fitted to the window.
    static eng::Scene* ShowEnterGameSystem();
    EnterGameSystem();
    ~EnterGameSystem() override;

    void callSocketFinished(eng::Array* lines) override;

    void callSocketNoReply() override;

    void LoginMenuAction(eng::Ref* sender);
    void ServerSelectAction(eng::Ref* sender);
    void AnnouncementMenuAction(eng::Ref* sender);
    // "zh" to the current server.
    void LoginAction();
    void ResolveTheSocketAction(float dt);

    ReplyHandler& replies() { return m_reply; }

protected:
    void onLayoutLoaded() override;

private:
    eng::LabelTTF* m_pServerLabel = nullptr;
    ScreenReplyUi m_ui;
    ReplyHandler m_reply;
};

ENG_LAYOUT_LOADER(EnterGameSystemLoader, EnterGameSystem, eng::LayerLoader);
