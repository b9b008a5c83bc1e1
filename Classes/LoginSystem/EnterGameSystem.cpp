/*
 * Shows the current server's name and lets the player enter the game there or pick another server.
 * The constructor binds the layout's names to members and handlers and registers the reply steps,
 * so they are in place before any request goes out. After "zh" is sent, the socket callbacks pass
 * the outcome to m_reply, and ResolveTheSocketAction has it resolve the reply with those steps.
 */
#include "LoginSystem/EnterGameSystem.h"
#include "LoginSystem/EnterGameProtocol.h"
#include "LoginSystem/EnterGameTexts.h"
#include "LoginSystem/SelectPlayerStarSystem.h"
#include "LoginSystem/ServerSelectSystem.h"
#include "PlayerState.h"
#include "SceneFit.h"

using namespace eng;

EnterGameSystem* EnterGameSystem::create() { return createNode<EnterGameSystem>(); }

Scene* EnterGameSystem::ShowEnterGameSystem() {
    return sceneWithFittedScreen(showScreen<EnterGameSystem, EnterGameSystemLoader>("EnterGameSystem", kLayoutFile));
}

EnterGameSystem::EnterGameSystem()
    : ScreenLayer(ScreenKind::Dialog), m_ui(this, 0), m_reply(this, &m_ui, ReplyHandler::Form::SharedFlag) {
    addMember("serverLabel", m_pServerLabel);
    addMenuSelector("AnnouncementMenuAction", ENG_MENU(EnterGameSystem::AnnouncementMenuAction));
    addMenuSelector("LoginMenuAction", ENG_MENU(EnterGameSystem::LoginMenuAction));
    addMenuSelector("ServerSelectAction", ENG_MENU(EnterGameSystem::ServerSelectAction));

    m_reply.resolverName("ResolveTheSocketAction").noReplyText(entergame::texts::kBusy);
    m_reply.notices(entergame::texts::notices());
    expectEnterGame(m_reply, &m_ui, entergame::texts::kBusy);
}

EnterGameSystem::~EnterGameSystem() {
    // The client keeps its last delegate: don't leave it pointing here.
    MySocket* client = MySocket::sharedDirector();
    // Cleared only while it still points here, since another screen may have registered itself in
    // the meantime. The cast gives the address of the MySocketDelegate part, which can differ from
    // that of the whole object.
    if (client->m_pDelegate == static_cast<MySocketDelegate*>(this)) client->m_pDelegate = nullptr;
}

void EnterGameSystem::onLayoutLoaded() {
    // No touch or back key of its own: only its buttons.
    setTouchEnabled(false);
    // Shown as it is now; a later change of server does not reach this label.
    if (m_pServerLabel) m_pServerLabel->setString(global_serverName);
}

void EnterGameSystem::LoginMenuAction(Ref*) {
    eng::log("EnterGameSystem: enter");
    // Without ifLogined no request is sent: team creation opens directly, the same screen that a
    // "zhf" 1 leads to.
    if (ifLogined) LoginAction();
    else replaceSceneWithTileFade(SelectPlayerStarSystem::ShowSelectPlayerStarSystem());
}

void EnterGameSystem::ServerSelectAction(Ref*) {
    eng::log("EnterGameSystem: server list");
    replaceSceneWithTileFade(ServerSelectSystem::ShowServerSelectSystem());
}

void EnterGameSystem::AnnouncementMenuAction(Ref*) {
    eng::log("EnterGameSystem: announcement");
    playClickSound();
}

void EnterGameSystem::LoginAction() {
    enterGameRequest().send(this);
    m_reply.sent();
}

void EnterGameSystem::callSocketFinished(Array* lines) { m_reply.callSocketFinished(lines); }

void EnterGameSystem::callSocketNoReply() { m_reply.callSocketNoReply(); }

void EnterGameSystem::ResolveTheSocketAction(float) { m_reply.resolve(); }
