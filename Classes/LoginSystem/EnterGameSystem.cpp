#include "LoginSystem/EnterGameSystem.h"
#include "LoginSystem/EnterGameProfile.h"
#include "LoginSystem/LoginScenes.h"
#include "LoginSystem/SelectPlayerStarSystem.h"
#include "MainCityLayer/MainCityLayer.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"

using namespace eng;

EnterGameSystem* EnterGameSystem::create() { return createNode<EnterGameSystem>(); }

Scene* EnterGameSystem::ShowEnterGameSystem() {
    return login::sceneWith(showScreen<EnterGameSystem, EnterGameSystemLoader>("EnterGameSystem", kLayoutFile));
}

EnterGameSystem::EnterGameSystem()
    : ScreenLayer(ScreenKind::Dialog), m_ui(this, 0), m_reply(this, &m_ui, ReplyHandler::Form::SharedFlag) {
    addMember("serverLabel", m_pServerLabel);
    addMenuSelector("AnnouncementMenuAction", ENG_MENU(EnterGameSystem::AnnouncementMenuAction));
    addMenuSelector("LoginMenuAction", ENG_MENU(EnterGameSystem::LoginMenuAction));
    addMenuSelector("ServerSelectAction", ENG_MENU(EnterGameSystem::ServerSelectAction));

    m_reply.resolverName("ResolveTheSocketAction");
    m_reply
        .notices({{"perr", "  网络繁忙,请重试    "},
                  {"restart", "  服务器已重新启动,本次通信失败,请重新登陆    "},
                  {"tonly", "  您的账号已在别的地点登陆    "}})
        .expectDictionary("zh",
                          [](Dictionary* p, Dictionary*) {
                              applyEnterGameProfile(p);
                              login::fadeToScene(MainCityLayer::ShowMainCityLayer());
                          })
        .onFailure("zhf", [this](int code, Dictionary*) {
            if (code == 1) login::fadeToScene(SelectPlayerStarSystem::ShowSelectPlayerStarSystem());
            else if (code == 2) m_ui.showMessage("  网络繁忙,请您重试...    ");
        });
}

EnterGameSystem::~EnterGameSystem() = default;

void EnterGameSystem::onLayoutLoaded() {
    // No touch or back key of its own: only its buttons.
    setTouchEnabled(false);
    // Shown as it is now; a later change of server does not reach this label.
    if (m_pServerLabel) m_pServerLabel->setString(global_serverName);
}

void EnterGameSystem::LoginMenuAction(Ref*) {
    eng::log("EnterGameSystem: enter");
    if (ifLogined) LoginAction();
    else login::fadeToScene(SelectPlayerStarSystem::ShowSelectPlayerStarSystem());
}

void EnterGameSystem::ServerSelectAction(Ref*) {
    eng::log("EnterGameSystem: server list");
    login::fadeToServerList();
}

void EnterGameSystem::AnnouncementMenuAction(Ref*) {
    eng::log("EnterGameSystem: announcement");
    playClickSound();
}

void EnterGameSystem::LoginAction() {
    GameRequest("ml", "zh")
        .withoutUserKey()
        .add("ai", global_LoginName)
        .add("sk", global_serverKey)
        .addNumber("ty", 1)
        .add("oid", "")
        .add("mac", "")
        .send(this);
    m_reply.sent();
}

void EnterGameSystem::callSocketFinished(Array* lines) { m_reply.callSocketFinished(lines); }

void EnterGameSystem::ResolveTheSocketAction(float) { m_reply.resolve(); }
