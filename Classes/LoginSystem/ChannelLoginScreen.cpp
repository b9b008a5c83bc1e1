/*
 * Sends a channel account's login and passes the socket client's reply, or its absence, to the
 * reply handler, while version verdicts go to the shared update step.
 */
#include "LoginSystem/ChannelLoginScreen.h"
#include "LoginSystem/LoginScreenParts.h"
#include "Sprite.h"

ChannelLoginScreen::ChannelLoginScreen()
    : ScreenLayer(ScreenKind::Dialog), m_ui(this, kMessageZ), m_reply(this, &m_ui, ReplyHandler::Form::SharedFlag) {
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile("landing.plist");
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile("public1.plist");
}

ChannelLoginScreen::~ChannelLoginScreen() { releaseSocketDelegate(this); }

void ChannelLoginScreen::callSocketFinished(eng::Array* lines) { m_reply.callSocketFinished(lines); }

void ChannelLoginScreen::callSocketNoReply() { m_reply.callSocketNoReply(); }

void ChannelLoginScreen::OnSocketMainSystem(int verdict) { startUpdateOrLog(verdict); }

void ChannelLoginScreen::sendChannelLogin(const AccountLogin& login) {
    m_ui.startBusy();
    // Account and digest are stored before the send, so they already belong to this login whenever
    // its reply is handled.
    m_loginAccount = login.account;
    m_loginDigest = login.digest;
    sendAccountLogin(login, this);
}
