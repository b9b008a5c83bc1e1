// The account server's side of the client: MD5, the request lines, the login result's steps
// and the version verdict.
#include "GameFixture.h"
#include "JsonUtils.h"
#include "LoginSystem/AccountProtocol.h"
#include "MySocket.h"
#include "PlayerState.h"
#include "UserDefault.h"

namespace {

// The value is written out as text and parsed again, so the tests hand the client containers built
// by its own JSON code. The parsed document is a temporary that ends with the return statement, so
// callers work with the array alone.
eng::Array* arrayOf(const OrderedJson& j) { return getJSONArray(JsonDocument::parse(j.dump()).root()); }
eng::Dictionary* dictionaryOf(const OrderedJson& j) { return getJSONDictionary(JsonDocument::parse(j.dump()).root()); }

// Builds a server list in which every field but the name follows from the position, counted from
// 1: the second name gets key "s2" and port "2302". Ports are text, as the settings checks below
// expect.
OrderedJson servers(std::initializer_list<const char*> names) {
    // Started as an explicit array, so a list without names still comes out as an empty array and
    // not as null.
    OrderedJson list = OrderedJson::array();
    int i = 0;
    for (const char* n : names) {
        ++i;
        list.push_back({{"n", n}, {"k", "s" + std::to_string(i)}, {"ip", "10.0.0." + std::to_string(i)},
                        {"p", std::to_string(2300 + i)}});
    }
    return list;
}

}  // namespace

class AccountProtocolTest : public GameTest {};

// The texts also cover the padding. The 62 byte text fits one 64 byte block, but the end marker
// and length push it into a second, and the 80 byte text fills more than one block by itself.
TEST_F(AccountProtocolTest, Md5MatchesTheRfc1321TestSuite) {
    struct Case {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) EXPECT_EQ(md5Hex(c.text), c.digest) << '"' << c.text << '"';
    // The bytes as they are: past a NUL, and UTF-8 text byte for byte.
    EXPECT_EQ(md5Hex(std::string("a\0b", 3)), "70350f6027bce3713f6b76473084309b");
    // Two characters of three bytes each, so the digest is over six bytes and depends on this
    // source being compiled as UTF-8.
    EXPECT_EQ(md5Hex("篮球"), "ea2eed1fb5e122c77dfe68eec3616839");
}

// The whole line is compared as text, so moving a key, dropping an empty field or turning a number
// into a string fails the case even where the JSON would mean the same.
TEST_F(AccountProtocolTest, EachRequestHasItsKeysInOrderWithTheFixedValues) {
    // The salt goes after the password. This digest holds only while no account salt is stored in
    // the settings, since a stored one replaces the default.
    const std::string a = md5Hex("pw" + std::string(kDefaultAccountSalt));
    struct Case {
        const char* what;
        AccountRequest request;
        std::string content;
    } cases[] = {
        {"version check", versionCheckRequest(), R"([{"c":"vn","ty":3,"tc":1,"tq":2,"tr":2}])"},
        {"channel login", channelLoginRequest("360_1001", "tok").request,
         R"([{"c":"l","u":"360_1001","p":")" + md5Hex("tok") +
             R"(","r":"","e":"","t":"","n":"","i":"","mac":"","ty":4,"cc":"CN"}])"},
        {"account login", accountLoginRequest("player", "pw").request,
         R"([{"c":"l","u":"player","p":")" + a + R"(","mac":"","ty":1,"cc":"CN"}])"},
        {"registration", registerRequest("player", "pw").request,
         R"([{"c":"r","u":"player","p":")" + a + R"(","r":"","e":"","t":"","n":"","i":"","mac":"","ty":4,"cc":"CN"}])"},
        {"RizUzev login", rizUzevLoginRequest("12345").request,
         R"([{"c":"ltwo","u":"RizUzev_12345","p":")" + md5Hex("12345" + std::string(kDefaultChannelIdSalt)) +
             R"(","r":"","e":"","t":"","n":"","i":"","mac":"","ty":4,"cc":"CN"}])"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.request.content(), c.content) << c.what;

    // The login object carries the account and the digest beside the request. The account has the
    // prefix, while the digest is taken over the bare id.
    AccountLogin rz = rizUzevLoginRequest("12345");
    EXPECT_EQ(rz.account, "RizUzev_12345");
    EXPECT_EQ(rz.digest, md5Hex("12345" + std::string(kDefaultChannelIdSalt)));
    // The table above builds its digests from these same constants and would follow a change to
    // them, so their lengths are pinned separately.
    EXPECT_EQ(std::string(kDefaultAccountSalt).size(), 8u);
    EXPECT_EQ(std::string(kDefaultChannelIdSalt).size(), 7u);
}

// The salts are read when a request is built: values stored just before the call already shape its
// digest, with no restart or reload between.
TEST_F(AccountProtocolTest, TheSaltsAreStoredSettings) {
    eng::UserDefault::shared().setStringForKey(kAccountSaltSetting, "abcdefgh");
    eng::UserDefault::shared().setStringForKey(kChannelIdSaltSetting, "qrstuvw");
    EXPECT_EQ(accountLoginRequest("player", "pw").digest, md5Hex("pwabcdefgh"));
    EXPECT_EQ(registerRequest("player", "pw").digest, md5Hex("pwabcdefgh"));
    EXPECT_EQ(rizUzevLoginRequest("9").digest, md5Hex("9qrstuvw"));
    // The channel login's token takes no salt.
    EXPECT_EQ(channelLoginRequest("a", "tok").digest, md5Hex("tok"));
}

// The port is one where no server is expected to listen, so the connection fails. The login name
// must be set all the same, because it comes from the request and not from a reply.
TEST_F(AccountProtocolTest, SendingALoginNamesItsAccountWhetherOrNotAnyoneAnswers) {
    eng::UserDefault::shared().setStringForKey(kAccountServerHostSetting, "127.0.0.1");
    eng::UserDefault::shared().setStringForKey(kAccountServerPortSetting, "1");
    // Counts callbacks, so the test can tell that a failed connection was not reported as a
    // finished exchange.
    struct Nobody : MySocketDelegate {
        int calls = 0;
        void callSocketFinished(eng::Array*) override { ++calls; }
    } nobody;
    sendAccountLogin(rizUzevLoginRequest("777"), &nobody);
    EXPECT_EQ(global_LoginName, "RizUzev_777");
    EXPECT_EQ(nobody.calls, 0);
    // The socket object is shared and outlives this test, while the delegate is a local. Without
    // the reset it would keep a pointer into a dead stack frame.
    MySocket::sharedDirector()->m_pDelegate = nullptr;
}

// Follows one list into three places: the retained array, the globals for the current server and
// the stored settings.
TEST_F(AccountProtocolTest, TheServerListMakesEntryZeroCurrentAndStoresTheLogin) {
    global_LoginName = "360_1001";
    ASSERT_TRUE(applyServerList(arrayOf(servers({"一区", "二区"})), "digest-1"));
    ASSERT_NE(m_servArray, nullptr);
    EXPECT_EQ(m_servArray->count(), 2u);
    EXPECT_EQ(global_serverName, "一区");
    EXPECT_EQ(global_serverKey, "s1");
    EXPECT_EQ(global_serverIP, "10.0.0.1");
    EXPECT_EQ(global_serverPort, "2301");
    eng::UserDefault& settings = eng::UserDefault::shared();
    // Checked before the values are read, because reading them back would also succeed if they had
    // been set but not yet written out.
    EXPECT_FALSE(settings.hasUnflushedChanges());
    EXPECT_TRUE(settings.getBoolForKey(kLoginStoredSetting));
    EXPECT_EQ(settings.getStringForKey(kGameServerHostSetting), "10.0.0.1");
    EXPECT_EQ(settings.getStringForKey(kGameServerPortSetting), "2301");
    EXPECT_EQ(settings.getStringForKey(kLoginNameSetting), "360_1001");
    EXPECT_EQ(settings.getStringForKey(kLoginDigestSetting), "digest-1");

    // A second login replaces the list (releasing the first) and entry 0 is current again,
    // whatever had been picked since.
    eng::Array* first = m_servArray;
    // The test's own reference keeps the first list alive after it is replaced; without it the
    // count below would be read from a freed object.
    first->retain();
    // Empties the pool so that no pending autorelease is counted. What remains is the client's
    // reference and the test's, and replacing the list must bring that down to 1.
    eng::AutoreleasePool::shared().drain();
    // Both the global and the stored host are moved away from entry 0, so the checks below show
    // that the second login writes each of them again.
    global_serverName = "picked";
    settings.setStringForKey(kGameServerHostSetting, "10.9.9.9");
    ASSERT_TRUE(applyServerList(arrayOf(servers({"新一区"})), "digest-2"));
    EXPECT_NE(m_servArray, first);
    EXPECT_EQ(first->retainCount(), 1u);
    first->release();
    EXPECT_EQ(global_serverName, "新一区");
    EXPECT_EQ(settings.getStringForKey(kGameServerHostSetting), "10.0.0.1");
    EXPECT_EQ(settings.getStringForKey(kLoginDigestSetting), "digest-2");
}

// A refusal has to come before anything is written. A good list is applied first, and after each
// bad one the array pointer, the server name and the digest must still be the old ones.
TEST_F(AccountProtocolTest, AListTheClientCannotUseChangesNothing) {
    ASSERT_TRUE(applyServerList(arrayOf(servers({"一区"})), "d"));
    eng::Array* kept = m_servArray;
    struct Case {
        const char* what;
        eng::Array* list;
    } cases[] = {
        {"missing", nullptr},
        {"empty", arrayOf(OrderedJson::array())},
        {"not entries", arrayOf(OrderedJson::array({"一区"}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The digest passed here differs from the stored "d", so a login stored in spite of the
        // refusal would show.
        EXPECT_FALSE(applyServerList(c.list, "other"));
        EXPECT_EQ(m_servArray, kept);
        EXPECT_EQ(global_serverName, "一区");
        EXPECT_EQ(eng::UserDefault::shared().getStringForKey(kLoginDigestSetting), "d");
    }
    // An entry without some keys gives empty values.
    ASSERT_TRUE(applyServerList(arrayOf(OrderedJson::array({{{"n", "只有名字"}}})), "d"));
    EXPECT_EQ(global_serverName, "只有名字");
    EXPECT_EQ(global_serverKey, "");
    EXPECT_EQ(global_serverIP, "");

    // The UDP list follows the same rule for a missing list, and an entry that holds nothing but a
    // port is enough for it to be accepted.
    EXPECT_FALSE(applyUdpList(nullptr));
    EXPECT_EQ(m_servUdpArray, nullptr);
    ASSERT_TRUE(applyUdpList(arrayOf(OrderedJson::array({{{"p", "9001"}}}))));
    EXPECT_EQ(m_servUdpArray->count(), 1u);
}

TEST_F(AccountProtocolTest, TheLoginValuesComeFromTheUsidLine) {
    applyLoginValues(dictionaryOf({{"c", "usid"}, {"ln", "L-9"}, {"sin", "S-9"}}));
    EXPECT_EQ(global_ln.getString(), "L-9");
    EXPECT_EQ(global_sin.getString(), "S-9");
    // The reply's list is taken from its "n" key. A value of another type there gives null, which
    // applyServerList refuses as a missing list.
    EXPECT_EQ(replyList(dictionaryOf({{"c", "serv"}, {"n", servers({"一区"})}}))->count(), 1u);
    EXPECT_EQ(replyList(dictionaryOf({{"c", "serv"}, {"n", "x"}})), nullptr);
}

// Verdicts on both sides of 1 and 2 are tried. The log is compared as a whole, so a verdict that
// asks for no update must also leave no line.
TEST_F(AccountProtocolTest, OnlyVerdictsOneAndTwoAskTheHostForAnUpdate) {
    struct Case {
        int verdict;
        bool asks;
        const char* line;
    } cases[] = {
        {0, false, nullptr},
        {1, true, "version check: update required"},
        {2, true, "version check: update offered"},
        {3, false, nullptr},
        {-1, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verdict);
        // The capture is shared and keeps growing, so without this a case would also see the lines
        // of the cases before it.
        eng::LogCapture::shared().clear();
        EXPECT_EQ(startHostUpdateForVerdict(c.verdict), c.asks);
        std::vector<std::string> expected;
        // A null line means silence and leaves the expected list empty; it must not reach the
        // string constructor.
        if (c.line) expected.push_back(c.line);
        EXPECT_EQ(eng::TestHost::logLines(), expected);
    }
}
