#pragma once
// What the two channel login screens (360 and RizUzev) have alike: a dialog screen with its
// message boxes above the logo, its reply handler on the shared flag, the sprite sheets of
// the login, and the channel login it sends, remembered for the server list's digest.
#include "LoginSystem/AccountProtocol.h"
#include "MyMessageBox/MyMessageBox.h"
#include "MySocket.h"
#include "ReplyHandler.h"
#include "ScreenLayer.h"
#include "ScreenReplyUi.h"
#include <string>

class ChannelLoginScreen : public ScreenLayer, public MySocketDelegate, public MyMessageBoxDelegate {
public:
    // Message boxes go above the logo and the busy indicator.
    static constexpr int kMessageZ = 10;

    ~ChannelLoginScreen() override;

    // The reply lines, kept for the screen's resolver (the shared flag is raised).
    void callSocketFinished(eng::Array* lines) override;
    void callSocketNoReply() override;
    // The version verdicts other than 0: 1 and 2 start the host's update.
    void OnSocketMainSystem(int verdict);

    bool isBusyShown() const { return m_ui.isBusyShown(); }

protected:
    ChannelLoginScreen();

    // The busy indicator, then the login sent; its account and digest are kept.
    void sendChannelLogin(const AccountLogin& login);

    ScreenReplyUi m_ui;
    ReplyHandler m_reply;
    std::string m_loginAccount;
    std::string m_loginDigest;
};
