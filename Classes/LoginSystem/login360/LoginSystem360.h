#pragma once
// The 360 channel's login screen, the live entry of the login: music and the logo, the
// version check, the channel SDK's login, the channel login "l" with its result, and the
// server list of the reply, whose entry 0 becomes the current server. From there the login
// button enters the game on the current server and the server button opens the server list.
#include "Label.h"
#include "LoginSystem/ChannelLoginScreen.h"
#include "MenuItem.h"
#include <string>

class LoginSystem360 : public ChannelLoginScreen {
public:
    static constexpr const char* kLayoutFile = "LoginSystem360.ccbi";
    static constexpr const char* kLogoFile = "dkLogo.ccbi";
    static constexpr const char* kMusic = "backgoundMusic.ogg";
    static constexpr float kSdkPollSeconds = 0.5f;
    static constexpr float kResolveSeconds = 0.1f;
    static constexpr int kLogoZ = 9;
    // The longest channel account id the screen sends.
    static constexpr size_t kMaxAccountBytes = 109;

    static LoginSystem360* create();
    // A new scene holding the screen read from its layout and fitted to the window.
    static eng::Scene* ShowLoginSystem360();

    LoginSystem360();

    // Sends the version check "vn" to the account server.
    void UpdateGame();
    // Every 0.5 s: waits for the SDK's login result and sends the channel login "l".
    void OnTimerCheck360Login(float dt);
    // 0.1 s after each send, once: handles the reply.
    void ResolveTheSocketAction(float dt);

    void LoginMenuAction(eng::Ref* sender);
    void ServerSelectAction(eng::Ref* sender);
    void ZhuxiaoMenuAction(eng::Ref* sender);

    const std::string& loginAccount() const { return m_loginAccount; }

protected:
    void onLayoutLoaded() override;

private:
    // What follows every send: the busy indicator (unless shown) and one resolver tick.
    void afterSend();
    // The channel login got no reply, was refused or named no servers.
    void waitForSdkLoginAgain();

    // A verdict 0 came in this screen's life: the SDK login was started.
    bool m_versionPassed = false;
    // "l" is out and its reply has not yet named the servers.
    bool m_loginSent = false;
    eng::LabelTTF* m_pServerLabel = nullptr;
    eng::MenuItem* m_pZhuxiaoMenu = nullptr;
    eng::MenuItem* m_pServerMenu = nullptr;
    eng::MenuItem* m_pLoginMenu = nullptr;
};

ENG_LAYOUT_LOADER(LoginSystem360Loader, LoginSystem360, eng::LayerLoader);
