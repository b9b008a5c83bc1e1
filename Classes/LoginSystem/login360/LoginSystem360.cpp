#include "LoginSystem/login360/LoginSystem360.h"
#include "Log.h"
#include "LoginSystem/EnterGameProtocol.h"
#include "LoginSystem/LoginScreenParts.h"
#include "LoginSystem/ServerSelectSystem.h"
#include "LoginSystem/login360/LoginSystem360Texts.h"
#include "MyPurchase.h"
#include "PlayerState.h"
#include "SceneFit.h"
#include "SoundEngine.h"
#include "Sprite.h"
#include "TextUtils.h"

using namespace eng;
namespace texts = login360::texts;

LoginSystem360* LoginSystem360::create() { return createNode<LoginSystem360>(); }

Scene* LoginSystem360::ShowLoginSystem360() {
    return sceneWithFittedScreen(showScreen<LoginSystem360, LoginSystem360Loader>("LoginSystem360", kLayoutFile));
}

LoginSystem360::LoginSystem360() {
    addMember("serverLabel", m_pServerLabel);
    addMember("zhuxiaoMenu", m_pZhuxiaoMenu);
    addMember("serverMenu", m_pServerMenu);
    addMember("LoginMenu", m_pLoginMenu);
    addMenuSelector("ZhuxiaoMenuAction", ENG_MENU(LoginSystem360::ZhuxiaoMenuAction));
    addMenuSelector("LoginMenuAction", ENG_MENU(LoginSystem360::LoginMenuAction));
    addMenuSelector("ServerSelectAction", ENG_MENU(LoginSystem360::ServerSelectAction));

    m_reply.noReplyText(texts::kReplies.versionBusy);
    // "tonly" is not this screen's notice: it is ignored like any unknown line.
    expectAccountReplies(m_reply, texts::kReplies);
    expectVersionReplies(m_reply, texts::kReplies, [this](int verdict) {
        if (verdict == 0) {
            m_versionPassed = true;
            MyPurchase::sharedPurchase()->loginByMode();
        } else {
            OnSocketMainSystem(verdict);
        }
    })
        .expect("usid", [](Ref*, Dictionary* line) { applyLoginValues(line); })
        .expect("serv",
                [this](Ref*, Dictionary* line) {
                    if (applyServerList(replyList(line), m_loginDigest)) m_loginSent = false;
                    if (m_pServerLabel) m_pServerLabel->setString(global_serverName);
                })
        .expect("servudp", [](Ref*, Dictionary* line) { applyUdpList(replyList(line)); });
    expectEnterGame(m_reply, &m_ui, texts::kEnterGameBusy);
}

void LoginSystem360::onLayoutLoaded() {
    SoundEngine::shared().playBackgroundMusic(kMusic, true);
    if (m_pZhuxiaoMenu) m_pZhuxiaoMenu->setVisible(false);

    addLoginLogo(this, kLogoFile, kLogoZ);

    UpdateGame();
    schedule(ENG_SCHEDULE(LoginSystem360::OnTimerCheck360Login), kSdkPollSeconds);
    if (m_pServerLabel) m_pServerLabel->setString(global_serverName);
}

void LoginSystem360::afterSend() {
    m_ui.startBusy();
    schedule(ENG_SCHEDULE(LoginSystem360::ResolveTheSocketAction), kResolveSeconds);
}

void LoginSystem360::UpdateGame() {
    versionCheckRequest().send(this);
    afterSend();
}

void LoginSystem360::OnTimerCheck360Login(float) {
    // Never logged: the result carries the channel account's login data.
    const std::vector<std::string> items = split(global_strLoginID, "&");
    if (items.empty() || items[0].empty()) return;
    if (items.size() < 3 || items[0].size() > kMaxAccountBytes) {
        // A cancelled or failed SDK login reports itself in free text: not a login.
        eng::log("login: the SDK's result (%zu bytes) is no login; waiting for another", global_strLoginID.size());
        global_strLoginID.clear();
        return;
    }
    m_bIfHaveLogin = false;
    unschedule(ENG_SCHEDULE(LoginSystem360::OnTimerCheck360Login));
    m_loginSent = true;
    sendChannelLogin(channelLoginRequest(items[0], items[2]));
    afterSend();
}

void LoginSystem360::waitForSdkLoginAgain() {
    // No server list came back: there is no session to enter with. The login button asks the
    // SDK again and this timer takes its next result.
    eng::log("login: the channel login did not complete; waiting for a new SDK login");
    m_loginSent = false;
    m_bIfHaveLogin = true;
    global_strLoginID.clear();
    schedule(ENG_SCHEDULE(LoginSystem360::OnTimerCheck360Login), kSdkPollSeconds);
}

void LoginSystem360::ResolveTheSocketAction(float) {
    // Once per send: the exchange has ended by the first tick.
    unschedule(ENG_SCHEDULE(LoginSystem360::ResolveTheSocketAction));
    // Keeps the screen while a handler replaces the scene.
    RefGuard self(this);
    if (m_reply.replyPending()) {
        // Lines, or an exchange that ended with none (the handler shows the busy text).
        m_reply.resolve();
    } else {
        // The request was never sent (the client was busy): nothing else would take the busy
        // indicator down.
        eng::log("login: no reply to handle");
        m_ui.stopBusy();
    }
    if (m_loginSent) waitForSdkLoginAgain();
}

void LoginSystem360::LoginMenuAction(Ref*) {
    playClickSound();
    if (m_bIfHaveLogin) {
        // No channel login has completed in this run: the button asks for one again (or for
        // the version check that has to come first) instead of entering with no account.
        if (m_versionPassed) MyPurchase::sharedPurchase()->loginByMode();
        else UpdateGame();
        return;
    }
    enterGameRequest().send(this);
    afterSend();
}

void LoginSystem360::ServerSelectAction(Ref*) {
    if (m_bIfHaveLogin || !m_servArray) return;
    replaceSceneWithTileFade(ServerSelectSystem::ShowServerSelectSystem());
}

void LoginSystem360::ZhuxiaoMenuAction(Ref*) { eng::log("LoginSystem360::ZhuxiaoMenuAction"); }
