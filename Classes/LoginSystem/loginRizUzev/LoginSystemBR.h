#pragma once
// The RizUzev channel's login screen: the version check, the channel SDK's login, the channel
// login "ltwo" with the SDK's user id, and 0.3 s after the login reply the server list in its
// place, without a tap.
#include "Label.h"
#include "LoginSystem/ChannelLoginScreen.h"
#include "MenuItem.h"

class LoginSystemBR : public ChannelLoginScreen {
public:
    static constexpr const char* kLayoutFile = "LoginSystem/LoginSystemBR.ccbi";
    static constexpr const char* kMusic = "backgoundMusic.ogg";
    // The SDK's report of a failed login: never an id.
    static constexpr const char* kLoginFailedText = "User login failed";
    static constexpr float kSdkPollSeconds = 0.5f;
    static constexpr float kResolveSeconds = 0.1f;
    static constexpr float kJumpDelaySeconds = 0.3f;
    static constexpr size_t kMaxUserIdBytes = 109;

    static LoginSystemBR* create();
    static eng::Scene* ShowLoginSystemBR();

    LoginSystemBR();

    void UpdateGame();
    void OnTimerCheckLogin(float dt);
    // The server list replaces the running scene.
    void ServerSelectJumpAction();
    void LoginMenuAction(eng::Ref* sender);
    void AnnouncementMenuAction(eng::Ref* sender);

protected:
    void onLayoutLoaded() override;

private:
    eng::MenuItem* m_pLoginMenu = nullptr;
    eng::LabelTTF* m_pBanbenLabel = nullptr;
};

ENG_LAYOUT_LOADER(LoginSystemBRLoader, LoginSystemBR, eng::LayerLoader);
