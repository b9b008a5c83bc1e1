// The account login screen against the real account server: the remembered login and what
// is stored of it (never the password), "vn" and "l" on the wire, the three success lines
// into the player state and the stored settings, every failure text, and a screen that
// takes neither touches nor the back key.
#include "AccountScreenFixture.h"
#include "LoginSystem/LoginSystem.h"
#include "LoginSystem/RegisterSystem.h"
#include "LoginSystem/SelectPlayerStarSystem.h"
#include "Scale9Sprite.h"

using namespace eng;
using standin::Json;
using standin::Reply;

namespace {

// Drives the login screen as a player would and checks both ends: the raw request lines the
// account server received, and the messages, globals and stored settings the screen leaves behind.
// A test first prepares the server's accounts and the stored login, then opens the screen, edits
// the boxes and taps a button. Tapping sends the request, and resolve() then lets the reply take
// effect, so checks between the two see the waiting state. A finished login is checked before
// fadeOver(), which brings the next scene.
std::string bullets(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += EditBox::kPasswordBullet;
    return s;
}

// Where every node of a tree stands and how it looks, to tell a running timeline.
std::string poseOf(Node* root) {
    std::string out;
    // The predicate accepts every node, so movement in a nested child changes the string too.
    for (Node* n : TestHost::findAll([](Node*) { return true; }, root)) {
        out += std::to_string(n->getPositionX()) + "," + std::to_string(n->getPositionY()) + "," +
               std::to_string(n->getScaleX()) + "," + std::to_string(n->getRotation());
        // Opacity is added only for nodes that have one, so a pure fade also counts as a running
        // timeline.
        if (auto* c = dynamic_cast<RGBAProtocol*>(n)) out += "," + std::to_string(c->getOpacity());
        out += ";";
    }
    return out;
}

// The whole line is compared as text, so field order, the empty mac and the closing newline all
// matter. Nothing is escaped: names with quotes or backslashes would not give valid JSON.
std::string loginLine(const std::string& u, const std::string& p) {
    return "[{\"c\":\"l\",\"u\":\"" + u + "\",\"p\":\"" + p + "\",\"mac\":\"\",\"ty\":1,\"cc\":\"CN\"}]\n";
}

}  // namespace

// Sets up the two sides separately: registerAccount() touches only the server, remember() only the
// local settings. A test can therefore remember a login the server does not know, or register one
// the screen has never seen.
class AccountLoginTest : public AccountScreenTest {
protected:
    // An account of our own on the account server.
    void registerAccount(const std::string& name, const std::string& password) {
        const std::string digest = accountPasswordDigest(password);
        // A failed ASSERT leaves only this helper, not the calling test, which would go on without
        // the account.
        ASSERT_EQ(m_world->registerAccount(name, digest, standin::AccountServer::kOwnAccounts),
                  standin::World::RegisterResult::Ok);
        keepSecret(password);
        keepSecret(digest);
    }
    // Has to run before open(), because the screen fills its boxes from these settings when it
    // loads. All three values are needed: without the flag the name and digest are ignored.
    void remember(const std::string& name, const std::string& digest) {
        keepSecret(digest);
        UserDefault& store = UserDefault::shared();
        store.setBoolForKey(kLoginStoredSetting, true);
        store.setStringForKey(kLoginNameSetting, name);
        store.setStringForKey(kLoginDigestSetting, digest);
        store.flush();
    }
    LoginSystem* open() {
        run(LoginSystem::ShowLoginSystem());
        // Taking this reply here means that the next resolve() in a test deals with the request
        // the test itself caused.
        resolve();  // the version check's reply
        return onStage<LoginSystem>();
    }
    static std::string stored(const char* key) { return UserDefault::shared().getStringForKey(key); }
    // No stored value is the clear password.
    void expectNotStored(const std::string& password) {
        // Goes through all keys instead of just the login ones, so a password saved under an
        // unexpected key fails as well.
        for (const std::string& key : UserDefault::shared().keys())
            EXPECT_NE(UserDefault::shared().getStringForKey(key), password) << key;
    }
    // Call it after resolve(). The digest is the value expected in the settings, which differs
    // from the one sent when the password is empty: then it is "".
    void expectLoggedInOnServerOne(const std::string& name, const std::string& digest) {
        ASSERT_NE(m_servArray, nullptr);
        ASSERT_NE(m_servUdpArray, nullptr);
        EXPECT_EQ(m_servArray->count(), kServers);
        EXPECT_EQ(m_servUdpArray->count(), kServers);
        EXPECT_EQ(global_serverName, kServerOneName);
        EXPECT_EQ(global_serverKey, kServerOneKey);
        EXPECT_EQ(global_serverIP, "127.0.0.1");
        // The port is asked of the running game server, since it is not a fixed number.
        EXPECT_EQ(global_serverPort, std::to_string(m_game->port()));
        auto account = m_world->account(name);
        ASSERT_TRUE(account.has_value());
        // The session pair is looked up on the server and must lead to this very account; merely
        // being filled in is not enough.
        EXPECT_EQ(m_world->accountOfLogin(global_sin.getString(), global_ln.getString())->id, account->id);
        keepSecret(global_sin.getString());
        keepSecret(global_ln.getString());
        UserDefault::purge();  // what was flushed is what a restart finds
        // Fetched only after the purge, so the checks do not read through a reference taken before
        // it.
        UserDefault& store = UserDefault::shared();
        EXPECT_TRUE(store.getBoolForKey(kLoginStoredSetting));
        EXPECT_EQ(store.getStringForKey(kGameServerHostSetting), "127.0.0.1");
        EXPECT_EQ(store.getStringForKey(kGameServerPortSetting), std::to_string(m_game->port()));
        EXPECT_EQ(store.getStringForKey(kLoginNameSetting), name);
        EXPECT_EQ(store.getStringForKey(kLoginDigestSetting), digest);
        EXPECT_EQ(global_LoginName, name);
    }
};

TEST_F(AccountLoginTest, WithoutARememberedLoginTheBoxesStartEmptyAndEditsStoreNothing) {
    // Values of an earlier run count only with the flag.
    UserDefault::shared().setStringForKey(kLoginNameSetting, "old_user");
    // A well-formed digest, so that only the missing flag can be the reason it is not used.
    // remember() would set that flag and is avoided here.
    UserDefault::shared().setStringForKey(kLoginDigestSetting, md5Hex("x"));
    global_isMusicFlag = false;
    LoginSystem* s = open();
    ASSERT_NE(s, nullptr);

    EditBox* name = box(LoginSystem::kAccountTag);
    EditBox* password = box(LoginSystem::kPasswordTag);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(name->getText(), "");
    // The prompt is only displayed; getText() stays empty, so it can never be sent as an account
    // name. The two spaces at its end are part of the expected text.
    EXPECT_EQ(name->displayedText(), "请输入帐号  ");
    EXPECT_EQ(password->getText(), "");
    EXPECT_EQ(password->displayedText(), "请输入密码  ");

    // Each box sits on its hidden placeholder, on its own picture.
    struct Box {
        EditBox* box;
        const char* placeholder;
        const char* picture;
        bool masked;
    };
    for (const Box& b : {Box{name, "nameSprite", "balllogin/editbox1.png", false},
                         Box{password, "passwordSprite", "balllogin/editbox2.png", true}}) {
        SCOPED_TRACE(b.placeholder);
        Node* placeholder = TestHost::findByName(b.placeholder, s);
        ASSERT_NE(placeholder, nullptr);
        EXPECT_FALSE(placeholder->isVisible());
        EXPECT_EQ(b.box->getPosition(), placeholder->getPosition());
        EXPECT_EQ(b.box->getContentSize(), placeholder->getContentSize());
        auto* background = dynamic_cast<Scale9Sprite*>(b.box->getBackground());
        ASSERT_NE(background, nullptr);
        ASSERT_NE(background->getTexture(), nullptr);
        EXPECT_EQ(background->getTexture()->getName(), b.picture);
        // The limit holds for typing. A remembered digest of 32 characters is still put into the
        // password box whole.
        EXPECT_EQ(b.box->getMaxLength(), 16);
        EXPECT_EQ(b.box->getFontSize(), 10);
        EXPECT_EQ(b.box->getPlaceholderFontSize(), 10);
        EXPECT_EQ(b.box->getFontColor(), Color3B(255, 255, 255));
        EXPECT_EQ(b.box->getReturnType(), KeyboardReturnType::Done);
        EXPECT_EQ(b.box->isPasswordInput(), b.masked);
    }

    // The version check went out at load, without the busy indicator, and verdict 0 asks
    // for nothing more.
    auto vn = accountRequests("vn");
    ASSERT_EQ(vn.size(), 1u);
    EXPECT_EQ(vn[0].raw, "[{\"c\":\"vn\",\"ty\":3,\"tc\":1,\"tq\":2,\"tr\":2}]\n");
    EXPECT_FALSE(busyShown());
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(s->replies().isResolverScheduled());
    // Counts requests of every kind, so nothing besides the version check went out.
    EXPECT_EQ(m_account->kit().requests().size(), 1u);

    // The music plays although the player switched it off; the logo runs its timeline.
    EXPECT_TRUE(SoundEngine::shared().isBackgroundMusicPlaying());
    EXPECT_EQ(SoundEngine::shared().currentBackgroundMusic(), "backgoundMusic.ogg");
    EXPECT_TRUE(SoundEngine::shared().isBackgroundMusicLooping());
    // The logo is the screen's one child at depth 9 (the busy indicator is not up).
    Node* logo = nullptr;
    for (Node* c : s->getChildren())
        if (c->getZOrder() == 9) {
            // Fails on a second child at this depth, so the checks below cannot pick the wrong
            // node.
            EXPECT_EQ(logo, nullptr);
            logo = c;
        }
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->getPosition(), Point(640, 510));
    EXPECT_FLOAT_EQ(logo->getScale(), 0.8f);
    EXPECT_EQ(logo->getZOrder(), 9);
    const std::string still = poseOf(logo);
    TestHost::advanceSeconds(0.5);
    EXPECT_NE(poseOf(logo), still);

    // The key list alone would miss a new value under an existing key, which is why the old name
    // is checked as well after typing.
    const std::vector<std::string> before = UserDefault::shared().keys();
    retype(name, "player01");
    retype(password, "secret01");
    EXPECT_EQ(UserDefault::shared().keys(), before);
    EXPECT_EQ(stored(kLoginNameSetting), "old_user");
    EXPECT_EQ(s->account(), "player01");

    // Neither touches nor the back key belong to the screen.
    EXPECT_FALSE(s->isTouchEnabled());
    EXPECT_FALSE(s->isKeypadEnabled());
    beginnerGuideFlag = 7;
    TestHost::pressBack();
    TestHost::tap(Point(100, 500));
    // Gives a scene change started by the key or the tap time to show up before the stage is
    // checked.
    TestHost::advanceSeconds(0.6);
    EXPECT_EQ(scenes(), std::vector<std::string>{"LoginSystem"});
    EXPECT_EQ(m_account->kit().requests().size(), 1u);
}

TEST_F(AccountLoginTest, ARememberedLoginIsPrefilledAndSendsTheStoredDigestUnchanged) {
    registerAccount("player01", "secret01");
    const std::string digest = accountPasswordDigest("secret01");
    remember("player01", digest);
    LoginSystem* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(box(LoginSystem::kAccountTag)->getText(), "player01");
    // The digest itself fills the box, one bullet for each of its 32 digits.
    EXPECT_EQ(box(LoginSystem::kPasswordTag)->displayedText(), bullets(32));
    // This state is what makes the login send the box's text as it is. Without it the digest would
    // be hashed a second time and the server would refuse it.
    EXPECT_TRUE(s->passwordFromStore());

    global_isMusicFlag = true;
    // Drops the sounds made while the screen opened, so that clicks() counts this tap alone.
    SoundEngine::shared().clearRecord();
    tapNamed("LoginMenu");
    EXPECT_EQ(clicks(), 1);
    auto l = accountRequests("l");
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].raw, loginLine("player01", digest));
    // Already set by the tap, before any reply has been handled.
    EXPECT_EQ(global_LoginName, "player01");
    EXPECT_TRUE(busyShown());

    resolve();
    EXPECT_FALSE(busyShown());
    // Checked before the fade: the reply itself fills the globals and settings, not the arrival of
    // the next scene.
    expectLoggedInOnServerOne("player01", digest);
    fadeOver();
    EXPECT_EQ(scenes(), std::vector<std::string>{"ServerSelectSystem"});
    // Leaving the stage let go of the login screen's own sheet.
    EXPECT_FALSE(SpriteFrameCache::shared().isSheetLoaded("landing.plist"));
}

TEST_F(AccountLoginTest, EditingThePrefilledPasswordSendsTheDigestOfTheNewText) {
    const std::string old = accountPasswordDigest("secret01");
    // Only player02 is registered below, so the first login as player01 is bound to be refused,
    // whatever digest it sends.
    remember("player01", old);
    registerAccount("player02", "fresh002");
    LoginSystem* s = open();
    ASSERT_NE(s, nullptr);

    // The 32 digits are more than the box lets the player type, so nothing can be added,
    // but one character can be taken away: the box then holds the rest of the old digest.
    ASSERT_TRUE(TestHost::tapNode(box(LoginSystem::kPasswordTag)));
    EXPECT_EQ(EditBox::typeText("x"), 0u);
    EXPECT_TRUE(s->passwordFromStore());
    ASSERT_TRUE(EditBox::deleteBackward());
    EditBox::pressReturn();
    // With 31 characters left the text is no longer a digest and is treated like a typed password:
    // it is hashed with the salt, and that new digest is both stored and sent.
    const std::string edited = old.substr(0, 31);
    EXPECT_FALSE(s->passwordFromStore());
    // Stored once the edit ends, before any login is tried.
    EXPECT_EQ(stored(kLoginDigestSetting), accountPasswordDigest(edited));
    tapNamed("LoginMenu");
    EXPECT_EQ(accountRequests("l").back().raw, loginLine("player01", accountPasswordDigest(edited)));
    resolve();
    EXPECT_EQ(messages(), std::vector<std::string>{"用户名或密码错误  "});
    closeMessages();

    // Each edit of either box is remembered while the flag is set: the account as typed,
    // the password only as its digest, an empty one as nothing.
    retype(box(LoginSystem::kAccountTag), "player02");
    EXPECT_EQ(stored(kLoginNameSetting), "player02");
    retype(box(LoginSystem::kPasswordTag), "");
    EXPECT_EQ(stored(kLoginDigestSetting), "");
    retype(box(LoginSystem::kPasswordTag), "fresh002");
    EXPECT_EQ(stored(kLoginDigestSetting), accountPasswordDigest("fresh002"));
    expectNotStored("fresh002");
    // Without a login in between, the name must survive the purge, so edits are flushed on their
    // own.
    UserDefault::purge();
    EXPECT_EQ(stored(kLoginNameSetting), "player02");

    tapNamed("LoginMenu");
    // The refused login is still in the list of requests, so the newest one has to be taken.
    EXPECT_EQ(accountRequests("l").back().raw, loginLine("player02", accountPasswordDigest("fresh002")));
    resolve();
    EXPECT_TRUE(messages().empty());
    expectLoggedInOnServerOne("player02", accountPasswordDigest("fresh002"));
    expectNotStored("fresh002");
}

// The screen does not check for blanks itself: the request goes out and the refusal comes from the
// server.
TEST_F(AccountLoginTest, EmptyBoxesAreSentAsTheyAre) {
    LoginSystem* s = open();
    ASSERT_NE(s, nullptr);
    keepSecret(md5Hex(accountSalt()));
    tapNamed("LoginMenu");
    // The digest of the salt alone.
    EXPECT_EQ(accountRequests("l").back().raw, loginLine("", md5Hex(accountSalt())));
    EXPECT_EQ(global_LoginName, "");
    resolve();
    EXPECT_EQ(messages(), std::vector<std::string>{"用户名或密码错误  "});
    EXPECT_FALSE(busyShown());
    closeMessages();

    // An account the server takes with that digest: the empty password is remembered as
    // nothing.
    ASSERT_EQ(m_world->registerAccount("player09", md5Hex(accountSalt()), standin::AccountServer::kOwnAccounts),
              standin::World::RegisterResult::Ok);
    // The password box has not been touched and is still empty, so this login again sends the
    // digest of the salt.
    retype(box(LoginSystem::kAccountTag), "player09");
    tapNamed("LoginMenu");
    resolve();
    EXPECT_TRUE(messages().empty());
    // remember() was not called in this test, so the flag that is found set here comes from the
    // successful login.
    expectLoggedInOnServerOne("player09", "");
}

TEST_F(AccountLoginTest, EveryFailureShowsItsTextAndLeavesTheTextsAsTyped) {
    registerAccount("player01", "secret01");
    LoginSystem* s = open();
    ASSERT_NE(s, nullptr);
    retype(box(LoginSystem::kAccountTag), "player01");
    retype(box(LoginSystem::kPasswordTag), "wrong001");
    keepSecret("wrong001");
    keepSecret(accountPasswordDigest("wrong001"));

    const std::string busy = "  网络繁忙,请您重试...    ";
    struct Case {
        const char* what;
        std::optional<Reply> scripted;  // none: the real server's answer
        std::vector<std::string> shown;
    };
    // A reply to "l" may carry a line of another command, and the text follows that line's command
    // and code: "vn" 1 and "zh" 2 show the busy text, "vn" 2 and "zh" 3 show nothing.
    const std::vector<Case> cases = {
        {"wrong password", std::nullopt, {"用户名或密码错误  "}},
        {"unknown account", Reply(standin::AccountServer::loginFailure(1)), {"用户名或密码错误  "}},
        {"refusal inside an array", Reply::failure("lis", 4), {"用户名或密码错误  "}},
        {"busy version check", Reply::failure("vn", 1), {busy}},
        {"other version failure", Reply::failure("vn", 2), {}},
        {"enter-game busy", Reply::failure("zh", 2), {busy}},
        {"enter-game other", Reply::failure("zh", 3), {}},
        {"perr", Reply::notice("perr"), {"  网络繁忙,请重试    "}},
        {"restart", Reply::notice("restart"), {"  服务器已重新启动,本次通信失败,请重新登陆    "}},
        {"tonly is not for this screen", Reply::notice("tonly"), {}},
        {"an unknown line", Reply::line(Json{{"c", "xyz"}}), {}},
    };
    // All cases share one screen, so each must leave it ready for the next tap. A leftover busy
    // indicator or changed text would fail here or in the following round.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The script serves a single request. The case without one reaches the real server, which
        // refuses "wrong001".
        if (c.scripted) m_account->kit().scriptOnce("l", *c.scripted);
        tapNamed("LoginMenu");
        EXPECT_TRUE(busyShown());
        resolve();
        expectReplyEnded(s, c.shown);
        EXPECT_EQ(box(LoginSystem::kAccountTag)->getText(), "player01");
        EXPECT_EQ(box(LoginSystem::kPasswordTag)->getText(), "wrong001");
        // Compares the pointer: the same screen must still be up, not a new one of its type.
        EXPECT_EQ(onStage<LoginSystem>(), s);
        // No failure may leave a session behind.
        EXPECT_EQ(global_sin.getString(), "");
        // Otherwise this text would still be listed among the messages of the next case.
        closeMessages();
    }
    // Exactly one request per case: no failure makes the screen try again by itself.
    EXPECT_EQ(accountRequests("l").size(), cases.size());

    // "No team" in a reply here leads to team creation.
    m_account->kit().scriptOnce("l", Reply::failure("zh", 1));
    // Comes last because this reply replaces the login screen; s must not be used after the fade.
    tapNamed("LoginMenu");
    resolve();
    fadeOver();
    EXPECT_EQ(scenes(), std::vector<std::string>{"SelectPlayerStarSystem"});
}

TEST_F(AccountLoginTest, TheVersionCheckAnswersOnlyWithItsOwnTexts) {
    struct Case {
        const char* what;
        Reply reply;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"current", standin::AccountServer::versionReply(0), {}},
        {"a verdict nobody knows", standin::AccountServer::versionReply(3), {}},
        {"busy", standin::AccountServer::versionFailure(1), {"  网络繁忙,请您重试...    "}},
        {"another failure", standin::AccountServer::versionFailure(2), {}},
        {"perr", Reply::notice("perr"), {"  网络繁忙,请重试    "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The check is sent while the screen loads, so the reply has to be scripted before run().
        // open() would resolve it too early to look at the busy indicator first.
        m_account->kit().scriptOnce("vn", c.reply);
        run(LoginSystem::ShowLoginSystem());
        EXPECT_FALSE(busyShown());
        resolve();
        // Texts are not closed between cases. Each round starts a new screen, so the list holds
        // only what that screen shows.
        EXPECT_EQ(messages(), c.shown);
        EXPECT_FALSE(busyShown());
        EXPECT_FALSE(onStage<LoginSystem>()->replies().isResolverScheduled());
        TestHost::advanceSeconds(0.6);
        EXPECT_EQ(scenes(), std::vector<std::string>{"LoginSystem"});
        // The verdict must not set off a login by itself.
        EXPECT_TRUE(accountRequests("l").empty());
    }
}

TEST_F(AccountLoginTest, WithoutAnAnswerTheScreenStaysUsable) {
    LoginSystem* s = open();
    ASSERT_NE(s, nullptr);
    allowLogLine("socket:");
    m_account->kit().scriptOnce("l", Reply::none());
    tapNamed("LoginMenu");
    // Checked before resolve(): a lost connection ends the wait within the tap, whereas an
    // answered request keeps the indicator up until its reply is handled.
    EXPECT_FALSE(busyShown());
    EXPECT_FALSE(s->replies().isResolverScheduled());
    resolve();
    EXPECT_TRUE(messages().empty());
    // The next try is answered as usual.
    tapNamed("LoginMenu");
    // The script was used up by the first try, so the real server now refuses the empty boxes.
    resolve();
    EXPECT_EQ(messages(), std::vector<std::string>{"用户名或密码错误  "});
}

TEST_F(AccountLoginTest, TheRegisterButtonOpensRegistration) {
    for (bool music : {false, true}) {
        SCOPED_TRACE(music ? "music on" : "music off");
        global_isMusicFlag = music;
        open();
        // Comes after open(), so sounds from loading are not counted as clicks.
        SoundEngine::shared().clearRecord();
        tapNamed("NewMenu");
        // The click obeys the player's switch, unlike the background music, which this screen
        // plays regardless.
        EXPECT_EQ(clicks(), music ? 1 : 0);
        fadeOver();
        // The list has one entry, so registration replaces the login screen instead of lying on
        // top of it.
        EXPECT_EQ(scenes(), std::vector<std::string>{"RegisterSystem"});
    }
    EXPECT_TRUE(accountRequests("l").empty());
}
