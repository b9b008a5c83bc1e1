// The registration screen: the three local checks in their order through the real boxes, the
// stored login on every edit (the digest, never the password), "r" on the wire, the reply
// taken like a login with team creation ahead, the server's refusals, the back button and
// the back key.
#include "AccountScreenFixture.h"
#include "LoginSystem/RegisterSystem.h"

using namespace eng;
using standin::Json;
using standin::Reply;

namespace {

// Builds the exact text expected on the wire, with fixed key order, every unused field present but
// empty, and the closing newline. The test compares it with the raw request, so a reordered or
// missing key fails. Pass the digest as p, never the typed password.
std::string registerLine(const std::string& u, const std::string& p) {
    return "[{\"c\":\"r\",\"u\":\"" + u + "\",\"p\":\"" + p +
           "\",\"r\":\"\",\"e\":\"\",\"t\":\"\",\"n\":\"\",\"i\":\"\",\"mac\":\"\",\"ty\":4,\"cc\":\"CN\"}]\n";
}

}  // namespace

class RegisterSystemTest : public AccountScreenTest {
protected:
    // Returns the layer found on stage after the scene has run, which may be null, so the tests
    // assert it before going on.
    RegisterSystem* open() {
        run(RegisterSystem::ShowRegisterSystem());
        return onStage<RegisterSystem>();
    }
    // Replaces the text of all three boxes, so it can be called again on the same screen. The
    // password and its digest both go to keepSecret, since either could turn up where it does not
    // belong.
    void fill(const std::string& account, const std::string& password, const std::string& repeat) {
        retype(box(RegisterSystem::kAccountTag), account);
        retype(box(RegisterSystem::kPasswordTag), password);
        retype(box(RegisterSystem::kRepeatTag), repeat);
        keepSecret(password);
        keepSecret(accountPasswordDigest(password));
    }
    // Looks up shared() on every call instead of holding a reference, so it also serves the reads
    // after purge().
    static std::string stored(const char* key) { return UserDefault::shared().getStringForKey(key); }
};

TEST_F(RegisterSystemTest, TheChecksRunInOrderAndTheFirstFailureStopsTheRequest) {
    RegisterSystem* s = open();
    ASSERT_NE(s, nullptr);
    // The texts are compared whole, so the two trailing spaces are part of what is expected.
    const std::string mismatch = "两次输入的密码不一致  ";
    const std::string badAccount = "帐号错误,请您输入6-16位的数字和字母  ";
    const std::string badPassword = "密码错误,请您输入6-16位的数字和字母  ";
    struct Case {
        const char* account;
        const char* password;
        const char* repeat;
        std::string shown;  // empty: every check passes
    };
    const std::vector<Case> cases = {
        {"ab", "abc123", "abc124", mismatch},  // the repeat is checked first
        {"abcdef", "abc123", "ABC123", mismatch},
        {"abcdef", "abc123", "", mismatch},
        {"abcde", "abc123", "abc123", badAccount},
        {"", "", "", badAccount},
        {"a@b.cd", "abc123", "abc123", badAccount},
        {"abc.def", "abc123", "abc123", badAccount},
        {"球员一号球员", "abc123", "abc123", badAccount},
        {"abc def", "abc123", "abc123", badAccount},
        {"abcdef", "abc12", "abc12", badPassword},
        {"abcdef", "", "", badPassword},
        {"abcdef", "abc_12", "abc_12", badPassword},
        {"abcdef", "密码密码密码", "密码密码密码", badPassword},
        {"abc_12", "abc123", "abc123", ""},
        {"ABCdef_0123456789", "abcDEF0123456789xyz", "abcDEF0123456789xyz", ""},  // cut to 16 as typed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.account) + " / " + c.password + " / " + c.repeat);
        // Scripted for every row, before it is known whether a request goes out. A refusal keeps
        // this screen on stage for the next row, where a success would move on to the server list.
        m_account->kit().scriptOnce("r", standin::AccountServer::registerFailure(1));
        // The request log grows over the rows, so each row compares with its own starting count.
        const size_t sent = accountRequests("r").size();
        fill(c.account, c.password, c.repeat);
        tapNamed("LoginMenu");
        if (c.shown.empty()) {
            EXPECT_EQ(accountRequests("r").size(), sent + 1);
            resolve();
            EXPECT_EQ(messages(), std::vector<std::string>{"注册失败或用户名重复  "});
        } else {
            EXPECT_EQ(accountRequests("r").size(), sent);
            EXPECT_EQ(messages(), std::vector<std::string>{c.shown});
            // Nothing was sent, so the scripted reply is still waiting; left there, it could
            // answer a later row's request.
            m_account->kit().clearScript("r");
        }
        for (MyMessageBox* b : TestHost::findAllOfKind<MyMessageBox>()) {
            EXPECT_EQ(b->getParent(), s);
            EXPECT_EQ(b->getZOrder(), 0);
        }
        EXPECT_FALSE(busyShown());
        // The texts stay as typed (up to the box's 16 characters).
        EXPECT_EQ(box(RegisterSystem::kAccountTag)->getText(), EditBox::utf8Prefix(c.account, 16));
        EXPECT_EQ(box(RegisterSystem::kPasswordTag)->getText(), EditBox::utf8Prefix(c.password, 16));
        // messages() is compared as a full list, so a box left open would show up in the next row.
        closeMessages();
    }
    // The button itself is silent.
    global_isMusicFlag = true;
    // The boxes still hold the last row, which passes every check, so this tap sends a request.
    // The reply is not resolved, which leaves only the button's own sound to count.
    SoundEngine::shared().clearRecord();
    tapNamed("LoginMenu");
    EXPECT_EQ(clicks(), 0);
}

TEST_F(RegisterSystemTest, EveryEditRemembersTheAccountAndTheDigestAtOnce) {
    RegisterSystem* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(box(RegisterSystem::kAccountTag)->displayedText(), "请输入帐号  ");
    EXPECT_EQ(box(RegisterSystem::kPasswordTag)->displayedText(), "请输入密码  ");
    EXPECT_EQ(box(RegisterSystem::kRepeatTag)->displayedText(), "再次输入密码  ");
    // Opening the screen alone stores nothing; the flag rises with the first edit.
    EXPECT_FALSE(UserDefault::shared().getBoolForKey(kLoginStoredSetting));

    retype(box(RegisterSystem::kAccountTag), "newuser");
    EXPECT_TRUE(UserDefault::shared().getBoolForKey(kLoginStoredSetting));
    EXPECT_EQ(stored(kLoginNameSetting), "newuser");
    // A name alone raises the flag while the digest still reads as empty, so the flag does not
    // promise that both halves are there.
    EXPECT_EQ(stored(kLoginDigestSetting), "");
    retype(box(RegisterSystem::kPasswordTag), "pass1234");
    keepSecret("pass1234");
    EXPECT_EQ(stored(kLoginDigestSetting), accountPasswordDigest("pass1234"));
    // The repeat box stores the same two values.
    retype(box(RegisterSystem::kRepeatTag), "other999");
    // An edit in the repeat box stores the digest of the password box again, not one of
    // "other999".
    EXPECT_EQ(stored(kLoginDigestSetting), accountPasswordDigest("pass1234"));
    EXPECT_EQ(stored(kLoginNameSetting), "newuser");
    // Goes through all stored keys, so a plain password saved under an unexpected name is caught
    // too.
    for (const std::string& key : UserDefault::shared().keys()) {
        EXPECT_NE(UserDefault::shared().getStringForKey(key), "pass1234") << key;
        EXPECT_NE(UserDefault::shared().getStringForKey(key), "other999") << key;
    }
    // Flushed: a restart finds them.
    UserDefault::purge();
    EXPECT_TRUE(UserDefault::shared().getBoolForKey(kLoginStoredSetting));
    EXPECT_EQ(stored(kLoginNameSetting), "newuser");
    EXPECT_EQ(stored(kLoginDigestSetting), accountPasswordDigest("pass1234"));
    EXPECT_TRUE(accountRequests("r").empty());

    // The boxes: masked passwords, sixteen characters, white text.
    for (int tag : {RegisterSystem::kAccountTag, RegisterSystem::kPasswordTag, RegisterSystem::kRepeatTag}) {
        SCOPED_TRACE(tag);
        EditBox* b = box(tag);
        EXPECT_EQ(b->getMaxLength(), 16);
        EXPECT_EQ(b->isPasswordInput(), tag != RegisterSystem::kAccountTag);
        EXPECT_EQ(b->getFontSize(), tag == RegisterSystem::kAccountTag ? 8 : 25);
        EXPECT_EQ(b->getPlaceholderFontSize(), 5);
        EXPECT_EQ(b->getFontColor(), Color3B(255, 255, 255));
        EXPECT_EQ(b->getReturnType(), KeyboardReturnType::Done);
    }
    for (const char* name : {"nameSprite", "passwordSprite", "rePasswordSprite"}) {
        Node* placeholder = TestHost::findByName(name, s);
        ASSERT_NE(placeholder, nullptr) << name;
        EXPECT_FALSE(placeholder->isVisible());
    }
}

TEST_F(RegisterSystemTest, EachEditWritesTheStoredSettingsOnce) {
    ASSERT_NE(open(), nullptr);
    EditBox* account = box(RegisterSystem::kAccountTag);
    // typeText, deleteBackward and pressReturn name no box and act on the one being edited, so the
    // tap has to come first.
    ASSERT_TRUE(TestHost::tapNode(account));
    ASSERT_TRUE(account->isEditing());
    UserDefault& store = UserDefault::shared();
    // A key typed, then one taken back: one write of the file each.
    int before = store.flushCount();
    // One character is one edit. The flush count is taken again before each step, so writes made
    // earlier do not matter.
    EditBox::typeText("a");
    EXPECT_EQ(store.flushCount() - before, 1);
    before = store.flushCount();
    EditBox::typeText("b");
    EXPECT_EQ(store.flushCount() - before, 1);
    before = store.flushCount();
    ASSERT_TRUE(EditBox::deleteBackward());
    EXPECT_EQ(store.flushCount() - before, 1);
    EditBox::pressReturn();
    EXPECT_EQ(stored(kLoginNameSetting), "a");
    EXPECT_FALSE(store.hasUnflushedChanges());
}

TEST_F(RegisterSystemTest, AGoodFormRegistersAndOpensTheServerListWithTeamCreationAhead) {
    // Starts as true so that the false checked at the end must come from the accepted
    // registration.
    ifLogined = true;
    RegisterSystem* s = open();
    ASSERT_NE(s, nullptr);
    fill("abc_12", "pass1234", "pass1234");
    const std::string digest = accountPasswordDigest("pass1234");
    global_isMusicFlag = true;
    SoundEngine::shared().clearRecord();
    tapNamed("LoginMenu");
    auto r = accountRequests("r");
    // Stops the test here on a wrong count, because r[0] is read next.
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].raw, registerLine("abc_12", digest));
    EXPECT_EQ(global_LoginName, "abc_12");
    EXPECT_TRUE(busyShown());

    resolve();
    EXPECT_FALSE(busyShown());
    auto account = m_world->account("abc_12");
    ASSERT_TRUE(account.has_value());
    EXPECT_EQ(account->passwordDigest, digest);
    // The two login values taken from the reply must lead back to the account just created, not
    // merely be filled in.
    EXPECT_EQ(m_world->accountOfLogin(global_sin.getString(), global_ln.getString())->id, account->id);
    keepSecret(global_sin.getString());
    keepSecret(global_ln.getString());
    ASSERT_NE(m_servArray, nullptr);
    EXPECT_EQ(m_servArray->count(), kServers);
    ASSERT_NE(m_servUdpArray, nullptr);
    EXPECT_EQ(global_serverKey, kServerOneKey);
    EXPECT_EQ(UserDefault::shared().getStringForKey(kGameServerPortSetting), std::to_string(m_game->port()));
    EXPECT_EQ(stored(kLoginNameSetting), "abc_12");
    EXPECT_EQ(stored(kLoginDigestSetting), digest);
    EXPECT_FALSE(ifLogined);
    // The button is silent, so the single click belongs to the handling of the accepted reply.
    EXPECT_EQ(clicks(), 1);
    // The scene change runs through a fade, so the stage and the released sheet are checked only
    // after it.
    fadeOver();
    EXPECT_EQ(scenes(), std::vector<std::string>{"ServerSelectSystem"});
    EXPECT_FALSE(SpriteFrameCache::shared().isSheetLoaded("landing.plist"));
}

TEST_F(RegisterSystemTest, TheServersRefusalsShowTheirTexts) {
    // Put straight into the server's world, so the first case is refused by the server's own
    // duplicate check. The digest plays no part in that.
    ASSERT_EQ(m_world->registerAccount("taken_1", md5Hex("x"), "account"), standin::World::RegisterResult::Ok);
    ifLogined = true;
    RegisterSystem* s = open();
    ASSERT_NE(s, nullptr);
    struct Case {
        const char* what;
        // Empty means no script: the server answers by its own rules.
        std::optional<Reply> scripted;
        std::vector<std::string> shown;
    };
    // Codes 1 and 2 have their own texts, while 3 and a reply with no code at all share the
    // general error. Login refusals are included because a registration is answered like a login,
    // and they must read the same as an object or inside an array.
    const std::vector<Case> cases = {
        {"name taken", std::nullopt, {"注册失败或用户名重复  "}},
        {"bad name", Reply(standin::AccountServer::registerFailure(2)),
         {"不能用字母、数字、下划线、@、.以外的作为账号  "}},
        {"too long", Reply(standin::AccountServer::registerFailure(3)), {"  系统错误    "}},
        {"no code", Reply::line(Json{{"c", "risf"}}), {"  系统错误    "}},
        {"login refused", Reply(standin::AccountServer::loginFailure(1)), {"用户名或密码错误  "}},
        {"login refused in an array", Reply::failure("lis", 1), {"用户名或密码错误  "}},
        {"perr", Reply::notice("perr"), {"  网络繁忙,请重试    "}},
        {"restart", Reply::notice("restart"), {"  服务器已重新启动,本次通信失败,请重新登陆    "}},
        {"tonly is not for this screen", Reply::notice("tonly"), {}},
    };
    // Filled once for all cases: a refusal leaves the boxes as they are, so each later tap sends
    // the same valid form.
    fill("taken_1", "pass1234", "pass1234");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.scripted) m_account->kit().scriptOnce("r", *c.scripted);
        tapNamed("LoginMenu");
        EXPECT_TRUE(busyShown());
        resolve();
        EXPECT_EQ(messages(), c.shown);
        EXPECT_FALSE(busyShown());
        // The resolver must stop after each refusal, and the next tap has to start it again.
        EXPECT_FALSE(s->replies().isResolverScheduled());
        EXPECT_EQ(onStage<RegisterSystem>(), s);
        // Still true, because only an accepted login clears it.
        EXPECT_TRUE(ifLogined);
        EXPECT_EQ(box(RegisterSystem::kAccountTag)->getText(), "taken_1");
        closeMessages();
    }
}

// Without a reply (closed at once, or reset) there is nothing to wait for: no indicator, no
// message, and the next tap registers.
TEST_F(RegisterSystemTest, ARegistrationWithoutAReplyShowsNothingAndTheNextTapSendsAgain) {
    ifLogined = true;
    RegisterSystem* s = open();
    ASSERT_NE(s, nullptr);
    fill("abc_12", "pass1234", "pass1234");
    const struct {
        const char* what;
        Reply reply;
    } silent[] = {{"closed at once", Reply::none()}, {"reset", Reply::reset()}};
    for (const auto& c : silent) {
        SCOPED_TRACE(c.what);
        m_account->kit().scriptOnce("r", c.reply);
        const size_t before = accountRequests("r").size();
        tapNamed("LoginMenu");
        EXPECT_EQ(accountRequests("r").size(), before + 1);
        // Checked before resolve(): with no reply to come the indicator is already gone, whereas a
        // refusal keeps it up until the reply is handled.
        EXPECT_FALSE(busyShown());
        resolve();
        EXPECT_TRUE(messages().empty());
        EXPECT_FALSE(s->replies().isResolverScheduled());
        EXPECT_EQ(onStage<RegisterSystem>(), s);
    }
    // No script is left and the name is still free, so the server accepts this one. The cleared
    // ifLogined below shows that the login went through.
    tapNamed("LoginMenu");
    EXPECT_TRUE(busyShown());
    resolve();
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(ifLogined);
}

TEST_F(RegisterSystemTest, TheBackButtonAndFromStepSevenTheBackKeyReturnToTheLoginScreen) {
    RegisterSystem* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isKeypadEnabled());
    EXPECT_FALSE(s->isTouchEnabled());
    // 6 is the last step at which the back key is ignored, and 7 below is the first at which it
    // works. The menu key is pressed along with it and must do nothing either.
    for (int step : {0, 6}) {
        beginnerGuideFlag = step;
        TestHost::pressBack();
        TestHost::pressMenu();
        fadeOver();
        EXPECT_EQ(scenes(), std::vector<std::string>{"RegisterSystem"});
    }
    // The announcement button does nothing the player sees.
    tapNamed("AnnouncementMenu");
    fadeOver();
    EXPECT_EQ(scenes(), std::vector<std::string>{"RegisterSystem"});
    EXPECT_TRUE(messages().empty());

    beginnerGuideFlag = 7;
    TestHost::pressBack();
    fadeOver();
    EXPECT_EQ(scenes(), std::vector<std::string>{"LoginSystem"});

    // The back key has already left for the login screen, so the button needs the screen opened
    // afresh.
    open();
    global_isMusicFlag = true;
    SoundEngine::shared().clearRecord();
    tapNamed("BackMenu");
    fadeOver();
    EXPECT_EQ(scenes(), std::vector<std::string>{"LoginSystem"});
    EXPECT_EQ(clicks(), 0);
    EXPECT_TRUE(accountRequests("r").empty());
}
