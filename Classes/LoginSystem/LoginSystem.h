#pragma once
// The account login screen: an account and a password typed on the device instead of the
// channel SDK's login. It checks the client's version in the background, remembers the last
// login in the stored settings (the account and the digest the server takes, never the
// password), opens registration, and after a successful login the server list.
#include "EditBox.h"
#include "MyMessageBox/MyMessageBox.h"
#include "MySocket.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include "Sprite.h"
#include <string>

// The login screen's dialogs: the version check goes out without the busy indicator.
class LoginReplyUi : public ScreenReplyUi {
public:
    using ScreenReplyUi::ScreenReplyUi;
    // The next startBusy does nothing.
    void quietNextSend() { m_quiet = true; }
    void startBusy() override {
        if (m_quiet) m_quiet = false;
        else ScreenReplyUi::startBusy();
    }

private:
    bool m_quiet = false;
};

class LoginSystem : public ScreenLayer,
                    public eng::EditBoxDelegate,
                    public MySocketDelegate,
                    public MyMessageBoxDelegate {
public:
    static constexpr const char* kLayoutFile = "LoginSystem.ccbi";
    static constexpr const char* kLogoFile = "dkLogo.ccbi";
    static constexpr const char* kMusic = "backgoundMusic.ogg";
    static constexpr int kAccountTag = 1000;
    static constexpr int kPasswordTag = 1001;
    static constexpr int kMaxChars = 16;
    static constexpr float kFontSize = 10;
    static constexpr const char* kAccountBoxPicture = "balllogin/editbox1.png";
    static constexpr const char* kPasswordBoxPicture = "balllogin/editbox2.png";
    static constexpr int kLogoZ = 9;

    static LoginSystem* create();
    // A new scene holding the screen read from its layout, fitted to the window.
    static eng::Scene* ShowLoginSystem();
    LoginSystem();
    ~LoginSystem() override;

    void callSocketFinished(eng::Array* lines) override;

    void callSocketNoReply() override;
    void afterFinishMessageBox() override;
    void editBoxTextChanged(eng::EditBox* box, const std::string& text) override;

    // "vn", in the background: no busy indicator.
    void UpdateGame();
    void LoginMenuAction(eng::Ref* sender);
    void NewMenuAction(eng::Ref* sender);
    // The version verdict: 1 and 2 start the host's update (with true and false).
    bool OnSocketMainSystem(int verdict);
    void ResolveTheSocketAction(float dt);
    void close();

    const std::string& account() const { return m_account; }
    bool passwordFromStore() const { return m_passwordFromStore; }
    ReplyHandler& replies() { return m_reply; }

protected:
    void onLayoutLoaded() override;

private:
    void sendAndWait(int repliesBefore, bool quiet);

    LoginReplyUi m_ui;
    ReplyHandler m_reply;
    std::string m_account;
    std::string m_password;
    eng::Sprite* m_pNameSprite = nullptr;
    eng::Sprite* m_pPasswordSprite = nullptr;
    bool m_passwordFromStore = false;
    // The stored digest while the box still shows it.
    std::string m_storedDigest;
    int m_replies = 0;
};

ENG_LAYOUT_LOADER(LoginSystemLoader, LoginSystem, eng::LayerLoader);
