/*
 * Creates an account from three edit boxes and hands the player on to the server list. Each edit
 * updates the matching string and the stored login. The button callback checks those strings,
 * sends the request and leaves the reply to m_reply, whose handlers take the account values, the
 * server list and the UDP list; the last of these also changes scene. m_sentDigest has to be set
 * before sending because the server list handler reads it, and m_replies tells whether a reply
 * arrived during the send.
 */
#include "LoginSystem/RegisterSystem.h"
#include "LoginSystem/AccountProtocol.h"
#include "LoginSystem/EnterGameProtocol.h"
#include "LoginSystem/LoginScreenParts.h"
#include "LoginSystem/LoginSystem.h"
#include "LoginSystem/RegisterSystemTexts.h"
#include "LoginSystem/ServerSelectSystem.h"
#include "LoginSystem/StoredLogin.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include "EditBoxKit.h"
#include "SceneFit.h"
#include "TextUtils.h"
#include "UserDefault.h"
#include "TutorialSteps.h"

using namespace eng;
namespace texts = registration::texts;

RegisterSystem* RegisterSystem::create() { return createNode<RegisterSystem>(); }

Scene* RegisterSystem::ShowRegisterSystem() {
    return sceneWithFittedScreen(showScreen<RegisterSystem, RegisterSystemLoader>("RegisterSystem", kLayoutFile));
}

RegisterSystem::RegisterSystem()
    : ScreenLayer(ScreenKind::Dialog), m_ui(this, 0), m_reply(this, &m_ui, ReplyHandler::Form::SharedFlag) {
    SpriteFrameCache::shared().addSpriteFramesWithFile("landing.plist");
    setOwnSpriteSheets({"landing.plist"});
    // The quoted names are matched while the layout is read, so they must stay equal to the names
    // used there. A sprite the layout lacks leaves its pointer null, which is why onLayoutLoaded
    // tests each one.
    addMember("nameSprite", m_pNameSprite);
    addMember("passwordSprite", m_pPasswordSprite);
    addMember("rePasswordSprite", m_pRePasswordSprite);
    addMenuSelector("AnnouncementMenuAction", ENG_MENU(RegisterSystem::AnnouncementMenuAction));
    addMenuSelector("BackMenuAction", ENG_MENU(RegisterSystem::BackMenuAction));
    addMenuSelector("LoginMenuAction", ENG_MENU(RegisterSystem::LoginMenuAction));
    // The back key is this screen's own (keyBackClicked).
    setHandlesBackKey(true);

    // A registration without a reply is not waited for (LoginMenuAction): there is no
    // no-reply text to show.
    m_reply.resolverName("ResolveTheSocketAction").noReplyText(std::string());
    // "serv" on its own stores the list and stays on this screen; it is "servudp" that moves on.
    // The handler captures this, not the digest, so it reads m_sentDigest as it stands when the
    // reply is handled; here it is still empty.
    expectAccountReplies(m_reply, texts::kReplies)
        .expect("usid", [](Ref*, Dictionary* line) { applyLoginValues(line); })
        .expect("serv", [this](Ref*, Dictionary* line) { applyServerList(replyList(line), m_sentDigest); })
        .expect("servudp",
                [this](Ref*, Dictionary* line) {
                    applyUdpList(replyList(line));
                    GoToTheEnterGameSystem();
                })
        .failureTexts("risf", texts::kRefusals, texts::kRefusedOther);
}

RegisterSystem::~RegisterSystem() {
    releaseSocketDelegate(this);
}

void RegisterSystem::onNodeLoaded(Node* node, NodeLoader* loader) {
    // Read before the base call, which may change the flag, and put back afterwards for the screen
    // itself. Other nodes of the layout get the base handling alone.
    const bool layoutTouches = isTouchEnabled();
    ScreenLayer::onNodeLoaded(node, loader);
    if (node == this) setTouchEnabled(layoutTouches);
}

void RegisterSystem::onLayoutLoaded() {
    for (Sprite* s : {m_pNameSprite, m_pPasswordSprite, m_pRePasswordSprite})
        if (s) s->setVisible(false);

    addLoginLogo(this, kLogoFile, kLogoZ);

    kit::EditBoxLook look;
    look.background = kBoxPicture;
    look.placeholderFontSize = kPlaceholderFontSize;
    look.maxLength = kMaxChars;
    // One look object serves the three boxes, so the order counts: the account box is made at size
    // 8, then the size is raised to 25 for the two password boxes.
    look.fontSize = kAccountFontSize;
    kit::addEditBox(this, m_pNameSprite, this, look, {kAccountTag, texts::kAccountPlaceholder});
    look.fontSize = kPasswordFontSize;
    kit::addEditBox(this, m_pPasswordSprite, this, look, {kPasswordTag, texts::kPasswordPlaceholder, true});
    kit::addEditBox(this, m_pRePasswordSprite, this, look, {kRepeatTag, texts::kRepeatPlaceholder, true});
}

// The three boxes share this delegate and are told apart by tag. An unknown tag returns early, so
// it causes no write to the settings file.
void RegisterSystem::editBoxTextChanged(EditBox* box, const std::string& text) {
    switch (box->getTag()) {
    case kAccountTag: m_account = text; break;
    case kPasswordTag: m_password = text; break;
    case kRepeatTag: m_repeat = text; break;
    default: return;
    }
    // Every edit remembers the account and the digest of the current password, never the
    // password itself; one write of the file for the three (each write syncs it).
    UserDefault& store = UserDefault::shared();
    store.setBoolForKey(kLoginStoredSetting, true);
    store.setStringForKey(kLoginDigestSetting, storedPasswordDigest(m_password));
    store.setStringForKey(kLoginNameSetting, m_account);
    store.flush();
}

// The first failure wins. With account "abc" and "123456" typed twice, the passwords agree, but
// the account has 3 characters where its pattern asks for at least 6, so kBadAccount is returned
// before the password is examined. Three empty boxes give kBadAccount too, because two empty
// passwords are equal.
std::string RegisterSystem::firstFailedCheck() const {
    if (m_repeat != m_password) return texts::kPasswordsDiffer;
    if (!ValidateUserNikName(m_account, kAccountPattern)) return texts::kBadAccount;
    if (!ValidateUserNikName(m_password, kPasswordPattern)) return texts::kBadPassword;
    return std::string();
}

void RegisterSystem::LoginMenuAction(Ref*) {
    const std::string failed = firstFailedCheck();
    if (!failed.empty()) {
        m_ui.showMessage(failed);
        return;
    }
    const AccountLogin registration = registerRequest(m_account, m_password);
    // Set before sending, because the "serv" handler may run inside sendAccountLogin.
    m_sentDigest = registration.digest;
    // callSocketFinished raises this counter, so an equal value after the send means that no reply
    // was delivered during the call. callSocketNoReply does not count.
    const int before = m_replies;
    sendAccountLogin(registration, this);
    // Without a reply there is nothing to wait for: the player may try again.
    if (m_replies == before) {
        eng::log("RegisterSystem: no reply");
        return;
    }
    m_reply.sent();
}

void RegisterSystem::BackMenuAction(Ref*) { replaceSceneWithTileFade(LoginSystem::ShowLoginSystem()); }

void RegisterSystem::AnnouncementMenuAction(Ref*) { eng::log("RegisterSystem: announcement"); }

void RegisterSystem::keyBackClicked() {
    if (tutorial::beforeLastPanel()) return;
    BackMenuAction(this);
}

void RegisterSystem::keyMenuClicked() {}

// With ifLogined cleared, ServerSelectSystem::LoginCallBack opens team creation instead of sending
// the enter request.
void RegisterSystem::GoToTheEnterGameSystem() {
    playClickSound();
    ifLogined = false;
    replaceSceneWithTileFade(ServerSelectSystem::ShowServerSelectSystem());
}

// Counted before the lines are handled and whatever they contain, so a refusal is also a reply to
// LoginMenuAction.
void RegisterSystem::callSocketFinished(Array* lines) {
    ++m_replies;
    m_reply.callSocketFinished(lines);
}

void RegisterSystem::callSocketNoReply() { m_reply.callSocketNoReply(); }

void RegisterSystem::ResolveTheSocketAction(float) { m_reply.resolve(); }

void RegisterSystem::close() { removeScreen(); }
