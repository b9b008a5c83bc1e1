/*
 * Takes the player from stored or typed credentials to the server list. Once the layout is loaded,
 * the boxes are filled and the version check goes out; the login button then sends the account
 * with either the stored digest or the typed password. Both requests end in sendAndWait, which
 * starts the handler's wait only if a reply was handed over during the send. The steps registered
 * in the constructor then act on the reply: "usid" and "serv" store its values, and "servudp"
 * opens the server list.
 */
#include "LoginSystem/LoginSystem.h"
#include "LoginSystem/AccountProtocol.h"
#include "LoginSystem/EnterGameProtocol.h"
#include "LoginSystem/LoginScreenParts.h"
#include "LoginSystem/LoginSystemTexts.h"
#include "LoginSystem/RegisterSystem.h"
#include "LoginSystem/SelectPlayerStarSystem.h"
#include "LoginSystem/ServerSelectSystem.h"
#include "LoginSystem/StoredLogin.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include "EditBoxKit.h"
#include "SceneFit.h"
#include "SoundEngine.h"
#include "UserDefault.h"

using namespace eng;
namespace texts = login::texts;

LoginSystem* LoginSystem::create() { return createNode<LoginSystem>(); }

Scene* LoginSystem::ShowLoginSystem() {
    return sceneWithFittedScreen(showScreen<LoginSystem, LoginSystemLoader>("LoginSystem", kLayoutFile));
}

LoginSystem::LoginSystem()
    : ScreenLayer(ScreenKind::Dialog), m_ui(this, 0), m_reply(this, &m_ui, ReplyHandler::Form::SharedFlag) {
    SpriteFrameCache::shared().addSpriteFramesWithFile("landing.plist");
    SpriteFrameCache::shared().addSpriteFramesWithFile("public1.plist");
    SpriteFrameCache::shared().addSpriteFramesWithFile("ccbResources/dataLoadingRes.plist");
    setOwnSpriteSheets({"landing.plist"});
    addMember("nameSprite", m_pNameSprite);
    addMember("passwordSprite", m_pPasswordSprite);
    addMenuSelector("NewMenuAction", ENG_MENU(LoginSystem::NewMenuAction));
    addMenuSelector("LoginMenuAction", ENG_MENU(LoginSystem::LoginMenuAction));

    m_reply.resolverName("ResolveTheSocketAction").noReplyText(texts::kReplies.versionBusy);
    expectAccountReplies(m_reply, texts::kReplies);
    expectVersionReplies(m_reply, texts::kReplies, [this](int verdict) {
        // 0: this client is current; the player logs in when ready.
        if (verdict != 0) OnSocketMainSystem(verdict);
    })
        .expect("usid", [](Ref*, Dictionary* line) { applyLoginValues(line); })
        // An empty password is remembered as nothing, not as the digest of the salt.
        .expect("serv",
                [this](Ref*, Dictionary* line) {
                    // What is remembered must match the login just sent. While the box still shows
                    // the stored digest, m_password is empty, so digesting it here would lose the
                    // remembered login; the stored digest is passed on unchanged instead.
                    applyServerList(replyList(line),
                                    m_passwordFromStore ? m_storedDigest : storedPasswordDigest(m_password));
                })
        .expect("servudp",
                [](Ref*, Dictionary* line) {
                    applyUdpList(replyList(line));
                    // The screen is left only at this step, after the UDP list has been applied,
                    // so the server list opens with it in place.
                    replaceSceneWithTileFade(ServerSelectSystem::ShowServerSelectSystem());
                });
    expectEnterGameRefusal(m_reply, &m_ui, texts::kEnterGameBusy);
}

LoginSystem::~LoginSystem() {
    releaseSocketDelegate(this);
}

void LoginSystem::onLayoutLoaded() {
    // This screen takes neither touches nor the back key: its boxes and buttons do.
    setTouchEnabled(false);
    SoundEngine::shared().playBackgroundMusic(kMusic, true);

    addLoginLogo(this, kLogoFile, kLogoZ);

    if (m_pNameSprite) m_pNameSprite->setVisible(false);
    if (m_pPasswordSprite) m_pPasswordSprite->setVisible(false);

    UserDefault& store = UserDefault::shared();
    // Name and digest are read only when this flag is set; otherwise both stay empty and the boxes
    // show their placeholders.
    const bool remembered = store.getBoolForKey(kLoginStoredSetting, false);
    const std::string storedName = remembered ? store.getStringForKey(kLoginNameSetting) : std::string();
    std::string storedDigest = remembered ? store.getStringForKey(kLoginDigestSetting) : std::string();
    // Anything but a digest (an older client's value) is not sent as one.
    if (!isPasswordDigest(storedDigest)) storedDigest.clear();

    // A remembered login shows in the boxes instead of their placeholders.
    kit::EditBoxLook look;
    look.fontSize = kFontSize;
    look.placeholderFontSize = kFontSize;
    look.maxLength = kMaxChars;
    look.background = kAccountBoxPicture;
    EditBox* name = kit::addEditBox(this, m_pNameSprite, this, look,
                                    {kAccountTag, storedName.empty() ? texts::kAccountPlaceholder : ""});
    if (!storedName.empty()) {
        name->setText(storedName);
        m_account = storedName;
    }

    // The same look serves both boxes and only the picture changes, so the font sizes and the
    // length limit set above hold here too.
    look.background = kPasswordBoxPicture;
    EditBox* password = kit::addEditBox(this, m_pPasswordSprite, this, look,
                                        {kPasswordTag, storedDigest.empty() ? texts::kPasswordPlaceholder : "", true});
    if (!storedDigest.empty()) {
        // The box receives the digest itself as its text, and the flag records that this is not a
        // typed password. editBoxTextChanged resets both the flag and the digest, so they are set
        // after the text.
        password->setText(storedDigest);
        m_storedDigest = storedDigest;
        m_passwordFromStore = true;
    }

    UpdateGame();
}

void LoginSystem::editBoxTextChanged(EditBox* box, const std::string& text) {
    UserDefault& store = UserDefault::shared();
    const bool remembered = store.getBoolForKey(kLoginStoredSetting, false);
    if (box->getTag() == kAccountTag) {
        m_account = text;
        if (remembered) store.setStringForKey(kLoginNameSetting, text);
    } else {
        m_password = text;
        // The first edit of the password box ends the use of the stored digest. From then on the
        // login sends the typed text, even if the box is emptied again.
        m_passwordFromStore = false;
        m_storedDigest.clear();
        if (remembered) store.setStringForKey(kLoginDigestSetting, storedPasswordDigest(text));
    }
    if (remembered) store.flush();
}

void LoginSystem::UpdateGame() {
    // Taken before the send, because a reply is counted while the send runs. With m_replies at 0,
    // a reply makes it 1 and the wait begins; if it is still 0 afterwards, none came.
    const int before = m_replies;
    versionCheckRequest().send(this);
    sendAndWait(before, true);
}

void LoginSystem::LoginMenuAction(Ref*) {
    playClickSound();
    // Neither box is checked here: the server judges what was typed, empty texts included.
    const AccountLogin login = m_passwordFromStore ? accountLoginRequest(m_account, PasswordDigest{m_storedDigest})
                                                   : accountLoginRequest(m_account, m_password);
    const int before = m_replies;
    // The login is built completely before this point, so an edit of the boxes after the press
    // does not change what is sent.
    sendAccountLogin(login, this);
    sendAndWait(before, false);
}

// Waits for the reply the client handed over. Without one (no connection, a time-out) there
// is nothing to wait for: the screen stays usable for another try.
void LoginSystem::sendAndWait(int repliesBefore, bool quiet) {
    if (m_replies == repliesBefore) {
        eng::log("LoginSystem: no reply");
        return;
    }
    // Raised only once a reply is known to be there, and before the handler is told of the send.
    // Raised ahead of the return above, it would stay set after a failed version check and swallow
    // the busy indicator of the next login.
    if (quiet) m_ui.quietNextSend();
    m_reply.sent();
}

void LoginSystem::NewMenuAction(Ref*) {
    playClickSound();
    replaceSceneWithTileFade(RegisterSystem::ShowRegisterSystem());
}

bool LoginSystem::OnSocketMainSystem(int verdict) {
    // The result is dropped, so a verdict that starts no update passes without a log line here,
    // and the caller gets true either way.
    startHostUpdateForVerdict(verdict);
    return true;
}

void LoginSystem::callSocketFinished(Array* lines) {
    // Only a delivered reply is counted. callSocketNoReply leaves the number alone, which is how
    // sendAndWait recognises a failed send.
    ++m_replies;
    m_reply.callSocketFinished(lines);
}

void LoginSystem::callSocketNoReply() { m_reply.callSocketNoReply(); }

void LoginSystem::afterFinishMessageBox() { eng::log("LoginSystem: message box closed"); }

void LoginSystem::ResolveTheSocketAction(float) { m_reply.resolve(); }

void LoginSystem::close() { removeScreen(); }
