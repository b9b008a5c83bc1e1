/*
 * Runs the channel's login as a chain of replies and a polling timer. Loading the layout sends the
 * version check and starts the poll, and a verdict of 0 opens the SDK's login. The poll picks the
 * id out of global_strLoginID, sends it and stops; the login values in the reply then schedule the
 * jump to the server list. m_bIfHaveLogin is true while the login has still to go out, the reverse
 * of its name, and steers the poll, the verdict and the login button.
 */
#include "LoginSystem/loginRizUzev/LoginSystemBR.h"
#include "Log.h"
#include "LoginSystem/AccountProtocol.h"
#include "LoginSystem/EnterGameProtocol.h"
#include "LoginSystem/LoginScreenParts.h"
#include "LoginSystem/ServerSelectSystem.h"
#include "LoginSystem/loginRizUzev/LoginSystemBRTexts.h"
#include "MyPurchase.h"
#include "PlayerState.h"
#include "SceneFit.h"
#include "SoundEngine.h"
#include "Sprite.h"

using namespace eng;
namespace texts = loginbr::texts;

LoginSystemBR* LoginSystemBR::create() { return createNode<LoginSystemBR>(); }

Scene* LoginSystemBR::ShowLoginSystemBR() {
    return sceneWithFittedScreen(showScreen<LoginSystemBR, LoginSystemBRLoader>("LoginSystemBR", kLayoutFile));
}

LoginSystemBR::LoginSystemBR() {
    addMember("banbenLabel", m_pBanbenLabel);
    addMember("LoginMenu", m_pLoginMenu);
    addMenuSelector("AnnouncementMenuAction", ENG_MENU(LoginSystemBR::AnnouncementMenuAction));
    addMenuSelector("LoginMenuAction", ENG_MENU(LoginSystemBR::LoginMenuAction));

    m_reply.noReplyText(texts::kReplies.versionBusy);
    expectAccountReplies(m_reply, texts::kReplies);
    expectVersionReplies(m_reply, texts::kReplies, [this](int verdict) {
        if (verdict == 0) {
            // Once the login went out the id poll has stopped: nothing would take the
            // indicator down again, and the login needs no second SDK login.
            if (!m_bIfHaveLogin) {
                eng::log("version check: verdict 0 after the login, nothing to do");
                return;
            }
            m_ui.startBusy();
            MyPurchase::sharedPurchase()->loginByMode();
        } else {
            OnSocketMainSystem(verdict);
        }
    })
        .expect("usid",
                [this](Ref*, Dictionary* line) {
                    m_ui.startBusy();
                    applyLoginValues(line);
                    // Delayed instead of called here: the scene is not replaced from inside the
                    // reply handler, and a "serv" line after this one can still be applied.
                    scheduleOnce("ServerSelectJumpAction", [this](float) { ServerSelectJumpAction(); },
                                 kJumpDelaySeconds);
                })
        .expect("serv", [this](Ref*, Dictionary* line) { applyServerList(replyList(line), m_loginDigest); })
        .expect("servudp", [](Ref*, Dictionary* line) { applyUdpList(replyList(line)); });
    expectEnterGame(m_reply, &m_ui, texts::kEnterGameBusy);
}

void LoginSystemBR::onLayoutLoaded() {
    if (m_pBanbenLabel) m_pBanbenLabel->setString("");
    SoundEngine::shared().playBackgroundMusic(kMusic, true);
    if (m_bIfHaveLogin) {
        UpdateGame();
        schedule(ENG_SCHEDULE(LoginSystemBR::OnTimerCheckLogin), kSdkPollSeconds);
    }
}

void LoginSystemBR::UpdateGame() {
    versionCheckRequest().send(this);
    m_reply.sent();
}

void LoginSystemBR::OnTimerCheckLogin(float) {
    // Never logged: the id is the channel account's login data.
    const std::string id = global_strLoginID;
    // The poll goes on after either value, so the failure text is passed over until an id replaces
    // it.
    if (id.empty() || id == kLoginFailedText) {
        m_ui.stopBusy();
        return;
    }
    if (id.size() > kMaxUserIdBytes) {
        eng::log("login: the SDK's user id is %zu bytes long, not taken", id.size());
        global_strLoginID.clear();
        m_ui.stopBusy();
        return;
    }
    // Flag and timer are cleared before the send, or the next tick would send the same id again.
    m_bIfHaveLogin = false;
    unschedule(ENG_SCHEDULE(LoginSystemBR::OnTimerCheckLogin));
    sendChannelLogin(rizUzevLoginRequest(id));
    m_reply.sent();
}

void LoginSystemBR::ServerSelectJumpAction() {
    replaceSceneWithTileFade(ServerSelectSystem::ShowServerSelectSystem());
}

void LoginSystemBR::LoginMenuAction(Ref*) {
    playClickSound();
    // No login has gone out yet, so the button opens the SDK's login instead of entering the game
    // without an account.
    if (m_bIfHaveLogin) {
        MyPurchase::sharedPurchase()->loginByMode();
        return;
    }
    enterGameRequest().send(this);
    m_reply.sent();
}

void LoginSystemBR::AnnouncementMenuAction(Ref*) { playClickSound(); }
