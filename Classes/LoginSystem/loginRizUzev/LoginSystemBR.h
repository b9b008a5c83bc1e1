#pragma once
// The RizUzev channel's login screen: the version check, the channel SDK's login, the channel
// login "ltwo" with the SDK's user id, and 0.3 s after the login reply the server list in its
// place, without a tap.
#include "Label.h"
#include "MenuItem.h"
#include "MyMessageBox/MyMessageBox.h"
#include "MySocket.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include <string>

class LoginSystemBR : public ScreenLayer, public MySocketDelegate, public MyMessageBoxDelegate {
public:
    static constexpr const char* kLayoutFile = "LoginSystem/LoginSystemBR.ccbi";
    static constexpr const char* kMusic = "backgoundMusic.ogg";
    // The SDK's report of a failed login: never an id.
    static constexpr const char* kLoginFailedText = "User login failed";
    static constexpr float kSdkPollSeconds = 0.5f;
    static constexpr float kResolveSeconds = 0.1f;
    static constexpr float kJumpDelaySeconds = 0.3f;
    static constexpr int kMessageZ = 10;
    static constexpr size_t kMaxUserIdBytes = 109;

    static LoginSystemBR* create();
    static eng::Scene* ShowLoginSystemBR();

    LoginSystemBR();
    ~LoginSystemBR() override;

    void callSocketFinished(eng::Array* lines) override;

    void UpdateGame();
    void OnTimerCheckLogin(float dt);
    void OnSocketMainSystem(int verdict);
    // The server list replaces the running scene.
    void ServerSelectJumpAction();
    void LoginMenuAction(eng::Ref* sender);
    void AnnouncementMenuAction(eng::Ref* sender);

    bool isBusyShown() const { return m_ui.isBusyShown(); }

protected:
    void onLayoutLoaded() override;

private:
    ScreenReplyUi m_ui;
    ReplyHandler m_reply;
    std::string m_loginAccount;
    std::string m_loginDigest;
    eng::MenuItem* m_pLoginMenu = nullptr;
    eng::LabelTTF* m_pBanbenLabel = nullptr;
};

ENG_LAYOUT_LOADER(LoginSystemBRLoader, LoginSystemBR, eng::LayerLoader);
