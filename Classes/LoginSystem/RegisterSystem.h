#pragma once
// The registration screen: a new account from an account name and a password typed twice.
// The three texts are checked on the device, "r" is sent, and a successful reply is taken
// like a login; the fresh account then goes through team creation on the server it picks.
#include "EditBox.h"
#include "MySocket.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include "Sprite.h"
#include <string>

class RegisterSystem : public ScreenLayer, public eng::EditBoxDelegate, public MySocketDelegate {
public:
    static constexpr const char* kLayoutFile = "RegisterSystem.ccbi";
    static constexpr const char* kLogoFile = "dkLogo.ccbi";
    static constexpr int kAccountTag = 1000;
    static constexpr int kPasswordTag = 1001;
    static constexpr int kRepeatTag = 1002;
    static constexpr int kMaxChars = 16;
    static constexpr const char* kBoxPicture = "balllogin/editbox2.png";
    static constexpr float kAccountFontSize = 8;
    static constexpr float kPasswordFontSize = 25;
    static constexpr float kPlaceholderFontSize = 5;
    static constexpr int kLogoZ = 9;
    static constexpr const char* kAccountPattern = "[_a-zA-Z0-9]{6,16}";
    static constexpr const char* kPasswordPattern = "[a-zA-Z0-9]{6,16}";

    static RegisterSystem* create();
    // A new scene holding the screen read from its layout, fitted to the window.
    static eng::Scene* ShowRegisterSystem();
    RegisterSystem();
    ~RegisterSystem() override;

    // Only from tutorial step 7 on, and then as the back button.
    // Touches stay as the layout set them; the keypad is turned on.
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void keyBackClicked() override;
    void keyMenuClicked() override;
    void callSocketFinished(eng::Array* lines) override;
    void callSocketNoReply() override;
    void editBoxTextChanged(eng::EditBox* box, const std::string& text) override;

    void LoginMenuAction(eng::Ref* sender);
    void BackMenuAction(eng::Ref* sender);
    void AnnouncementMenuAction(eng::Ref* sender);
    // After a successful registration: the server list, where any server leads to team
    // creation until the application starts again.
    void GoToTheEnterGameSystem();
    void ResolveTheSocketAction(float dt);
    void close();

    ReplyHandler& replies() { return m_reply; }

protected:
    void onLayoutLoaded() override;

private:
    // The message of the first local check that fails; empty when all pass.
    std::string firstFailedCheck() const;

    std::string m_account;
    std::string m_password;
    std::string m_repeat;
    eng::Sprite* m_pNameSprite = nullptr;
    eng::Sprite* m_pPasswordSprite = nullptr;
    eng::Sprite* m_pRePasswordSprite = nullptr;
    ScreenReplyUi m_ui;
    ReplyHandler m_reply;
    std::string m_sentDigest;  // the "p" of the last "r"
    int m_replies = 0;
};

ENG_LAYOUT_LOADER(RegisterSystemLoader, RegisterSystem, eng::LayerLoader);
