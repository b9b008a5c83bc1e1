#include "LoginSystem/RegisterSystem.h"
#include "LoginSystem/AccountLogin.h"
#include "LoginSystem/LoginScenes.h"
#include "LoginSystem/LoginSystem.h"
#include "PlayerState.h"
#include "RequestEnvelope.h"
#include "Scale9Sprite.h"
#include "TextUtils.h"
#include "UserDefault.h"

using namespace eng;

RegisterSystem* RegisterSystem::create() { return createNode<RegisterSystem>(); }

Scene* RegisterSystem::ShowRegisterSystem() {
    return login::sceneWith(showScreen<RegisterSystem, RegisterSystemLoader>("RegisterSystem", kLayoutFile));
}

RegisterSystem::RegisterSystem()
    : ScreenLayer(ScreenKind::Dialog), m_ui(this, 0), m_reply(this, &m_ui, ReplyHandler::Form::SharedFlag) {
    SpriteFrameCache::shared().addSpriteFramesWithFile("landing.plist");
    setOwnSpriteSheets({"landing.plist"});
    addMember("nameSprite", m_pNameSprite);
    addMember("passwordSprite", m_pPasswordSprite);
    addMember("rePasswordSprite", m_pRePasswordSprite);
    addMenuSelector("AnnouncementMenuAction", ENG_MENU(RegisterSystem::AnnouncementMenuAction));
    addMenuSelector("BackMenuAction", ENG_MENU(RegisterSystem::BackMenuAction));
    addMenuSelector("LoginMenuAction", ENG_MENU(RegisterSystem::LoginMenuAction));
    // The back key is this screen's own (keyBackClicked).
    setHandlesBackKey(true);

    m_reply.resolverName("ResolveTheSocketAction");
    m_reply.objectLinesAnswer(true)
        .notices({{"perr", "  网络繁忙,请重试    "}, {"restart", "  服务器已重新启动,本次通信失败,请重新登陆    "}})
        .expect("usid", [](Ref*, Dictionary* line) { takeLoginValues(line); })
        .expect("serv", [this](Ref*, Dictionary* line) { takeServerList(line, m_account, m_sentDigest); })
        .expect("servudp",
                [this](Ref*, Dictionary* line) {
                    takeUdpList(line);
                    GoToTheEnterGameSystem();
                })
        .failureTexts("risf", {{1, "注册失败或用户名重复  "}, {2, "不能用字母、数字、下划线、@、.以外的作为账号  "}},
                      "  系统错误    ")
        .failureTexts("lisf", {}, "用户名或密码错误  ");
}

RegisterSystem::~RegisterSystem() = default;

void RegisterSystem::onNodeLoaded(Node* node, NodeLoader* loader) {
    const bool layoutTouches = isTouchEnabled();
    ScreenLayer::onNodeLoaded(node, loader);
    if (node == this) setTouchEnabled(layoutTouches);
}

void RegisterSystem::onLayoutLoaded() {
    for (Sprite* s : {m_pNameSprite, m_pPasswordSprite, m_pRePasswordSprite})
        if (s) s->setVisible(false);

    OwnedLayout logo = readOwnedLayout(kLogoFile, this);
    if (logo.root) {
        logo.root->setPosition(Point(640, 510));
        logo.root->setScale(0.8f);
        addChild(logo.root, kLogoZ);
        logo.play("play");
    }

    EditBox* account = makeBox(m_pNameSprite, kAccountTag, "请输入帐号  ");
    account->setFontSize(8);
    EditBox* password = makeBox(m_pPasswordSprite, kPasswordTag, "请输入密码  ");
    password->setInputFlag(EditBoxInputFlag::Password);
    EditBox* repeat = makeBox(m_pRePasswordSprite, kRepeatTag, "再次输入密码  ");
    repeat->setInputFlag(EditBoxInputFlag::Password);
}

EditBox* RegisterSystem::makeBox(Sprite* placeholder, int tag, const char* placeholderText) {
    Size size = placeholder ? placeholder->getContentSize() : Size(300, 50);
    EditBox* box = EditBox::create(size, Scale9Sprite::create("balllogin/editbox2.png"));
    box->setFontSize(25);
    box->setPlaceholderFontSize(5);
    box->setMaxLength(kMaxChars);
    box->setReturnType(KeyboardReturnType::Done);
    box->setFontColor(Color3B(255, 255, 255));
    box->setPlaceHolder(placeholderText);
    if (placeholder) box->setPosition(placeholder->getPosition());
    box->setDelegate(this);
    box->setTag(tag);
    addChild(box);
    return box;
}

void RegisterSystem::editBoxTextChanged(EditBox* box, const std::string& text) {
    switch (box->getTag()) {
    case kAccountTag: m_account = text; break;
    case kPasswordTag: m_password = text; break;
    case kRepeatTag: m_repeat = text; break;
    default: return;
    }
    // Every edit remembers the account and the digest of the current password, never the
    // password itself.
    UserDefault& store = UserDefault::shared();
    store.setBoolForKey(kStoredLoginFlag, true);
    store.flush();
    store.setStringForKey(kStoredLoginDigest, storedPasswordDigest(m_password));
    store.setStringForKey(kStoredLoginName, m_account);
    store.flush();
}

std::string RegisterSystem::firstFailedCheck() const {
    if (m_repeat != m_password) return "两次输入的密码不一致  ";
    if (!ValidateUserNikName(m_account, kAccountPattern)) return "帐号错误,请您输入6-16位的数字和字母  ";
    if (!ValidateUserNikName(m_password, kPasswordPattern)) return "密码错误,请您输入6-16位的数字和字母  ";
    return std::string();
}

void RegisterSystem::LoginMenuAction(Ref*) {
    const std::string failed = firstFailedCheck();
    if (!failed.empty()) {
        m_ui.showMessage(failed);
        return;
    }
    m_sentDigest = accountPasswordDigest(m_password);
    global_LoginName = m_account;
    const int before = m_replies;
    AccountRequest("r")
        .add("u", m_account)
        .add("p", m_sentDigest)
        .add("r", "")
        .add("e", "")
        .add("t", "")
        .add("n", "")
        .add("i", "")
        .add("mac", "")
        .addNumber("ty", 4)
        .add("cc", "CN")
        .send(this);
    // Without a reply there is nothing to wait for: the player may try again.
    if (m_replies == before) {
        eng::log("RegisterSystem: no reply");
        return;
    }
    m_reply.sent();
}

void RegisterSystem::BackMenuAction(Ref*) { login::fadeToScene(LoginSystem::ShowLoginSystem()); }

void RegisterSystem::AnnouncementMenuAction(Ref*) { eng::log("RegisterSystem: announcement"); }

void RegisterSystem::keyBackClicked() {
    if (beginnerGuideFlag < 7) return;
    BackMenuAction(this);
}

void RegisterSystem::keyMenuClicked() {}

void RegisterSystem::GoToTheEnterGameSystem() {
    playClickSound();
    ifLogined = false;
    login::fadeToServerList();
}

void RegisterSystem::callSocketFinished(Array* lines) {
    ++m_replies;
    m_reply.callSocketFinished(lines);
}

void RegisterSystem::ResolveTheSocketAction(float) { m_reply.resolve(); }

void RegisterSystem::close() { removeScreen(); }
