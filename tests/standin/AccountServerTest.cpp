// The account server over the wire: version verdict, registration, both login forms, and the
// login lines that hand out the session values and the server list.
#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

#include "AccountServer.h"
#include "StandinTestUtil.h"

namespace {

using namespace standin;
using namespace standin_test;

// Each test gets its own fixture object, so accounts, sessions, request log and server list start
// fresh. Requests go through a socket to the running server, while the checks also read the World
// object it works on, which lets a test compare what a reply claims with what was really stored.
class AccountServerTest : public ::testing::Test {
protected:
    static AccountServer::Options options() {
        AccountServer::Options o;
        o.kit.echoLog = false;
        return o;
    }

    void SetUp() override {
        // The list is set before the server starts. The first number of an entry comes back in the
        // "serv" line and the second in the "servudp" line, so the exact texts expected further
        // down depend on these values and on their order.
        server.setServers({{"一服", "s1", "127.0.0.1", 4001, 5001}, {"二服", "s2", "127.0.0.1", 4002, 5002}});
        // A fatal failure in SetUp makes the test body be skipped, so no test talks to a server
        // that did not start; the server's own error text goes into the message.
        ASSERT_TRUE(server.start()) << server.kit().error();
    }

    // Sends one request on its own connection and parses each reply line. The server is expected
    // to close the connection after answering, which is what makes the collected data the whole
    // reply. Tests that compare exact bytes call roundTrip directly, because parsing loses key
    // order and line endings.
    std::vector<Json> ask(const Json& request) {
        Seen seen = roundTrip(server.port(), wire(request));
        EXPECT_TRUE(seen.closed);
        std::vector<Json> lines;
        for (const std::string& l : replyLines(seen.data)) lines.push_back(Json::parse(l));
        return lines;
    }

    // Only the name and the digest vary; the other fields are sent empty or fixed. The two channel
    // login forms are built from this same body by replacing "c" alone.
    static Json registration(const std::string& name, const std::string& digest) {
        return object({{"c", "r"}, {"u", name}, {"p", digest}, {"r", ""}, {"e", ""}, {"t", ""}, {"n", ""},
                       {"i", ""}, {"mac", ""}, {"ty", 4}, {"cc", "CN"}});
    }
    // Shares "c":"l" with the channel form. It differs by having "ty" 1 instead of 4 and by
    // leaving out "r", "e", "t", "n" and "i", so the command alone does not tell the two logins
    // apart.
    static Json accountLogin(const std::string& name, const std::string& digest) {
        return object({{"c", "l"}, {"u", name}, {"p", digest}, {"mac", ""}, {"ty", 1}, {"cc", "CN"}});
    }
    static Json channelLogin(const std::string& name, const std::string& digest) {
        Json r = registration(name, digest);
        r["c"] = "l";
        return r;
    }

    // Checks the three login lines and returns the session values they carry.
    World::Login expectLoggedIn(const std::vector<Json>& lines, const std::string& account) {
        World::Login login;
        EXPECT_EQ(lines.size(), 3u);
        // ASSERT macros cannot be used in a function that returns a value, so the count is checked
        // again by hand. Without this return the indexing below would run past the end of a
        // shorter reply, such as a one-line refusal.
        if (lines.size() != 3) return login;
        EXPECT_EQ(lines[0].at("c"), "usid");
        EXPECT_EQ(lines[1].at("c"), "serv");
        EXPECT_EQ(lines[2].at("c"), "servudp");
        login.sin = lines[0].at("sin").get<std::string>();
        login.ln = lines[0].at("ln").get<std::string>();
        // Looks the pair up in the world, so a reply with well-formed values that belong to
        // nobody, or to another account, fails here.
        auto owner = world.accountOfLogin(login.sin, login.ln);
        EXPECT_TRUE(owner);
        if (owner) {
            EXPECT_EQ(owner->name, account);
        }
        return login;
    }

    // The world must be declared before the server, which is constructed from it. Members are
    // destroyed in reverse order, so the server also goes away first.
    World world{false};
    AccountServer server{world, options()};
};

TEST_F(AccountServerTest, VersionVerdictIsConfigurable) {
    const Json vn = object({{"c", "vn"}, {"ty", 3}, {"tc", 1}, {"tq", 2}, {"tr", 2}});
    // No verdict has been set yet, so this pins the default: 0, the same answer as
    // kVerdictCurrent.
    EXPECT_EQ(roundTrip(server.port(), wire(vn)).data, "{\"c\":\"v\",\"n\":0}\r\n");
    const struct {
        const char* name;
        int verdict;
        const char* line;
    } cases[] = {
        {"update required", AccountServer::kVerdictUpdateRequired, "{\"c\":\"v\",\"n\":1}\r\n"},
        {"update optional", AccountServer::kVerdictUpdateOptional, "{\"c\":\"v\",\"n\":2}\r\n"},
        {"none", AccountServer::kVerdictCurrent, "{\"c\":\"v\",\"n\":0}\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.setVersionVerdict(c.verdict);
        EXPECT_EQ(roundTrip(server.port(), wire(vn)).data, c.line);
    }
    // A script still wins over the verdict.
    server.kit().scriptOnce("vn", AccountServer::versionFailure(AccountServer::kVersionBusy));
    EXPECT_EQ(roundTrip(server.port(), wire(vn)).data, "[{\"c\":\"vnf\",\"p\":{\"m\":\"1\"}}]\r\n");
    // One request before the loop, three inside it and the scripted one make five: a request
    // answered by a script is recorded as well.
    ASSERT_EQ(server.kit().requests().size(), 5u);
    // The raw text is kept as it arrived. Requests are wrapped in an array and end in a bare
    // newline, while the verdict replies are a plain object ending in CR LF.
    EXPECT_EQ(server.kit().requests()[0].raw, "[{\"c\":\"vn\",\"ty\":3,\"tc\":1,\"tq\":2,\"tr\":2}]\n");
}

// Needs no fixture, since parseVerdict is called without a server. Words must match in lower case,
// and a number must fill the whole text: "3" passes although no word stands for it, while "1x", a
// negative number and one too large for an int are refused.
TEST(AccountServerVerdicts, NamesAndNumbers) {
    const struct {
        const char* text;
        // An empty optional keeps refused text apart from verdict 0, which is a valid result.
        std::optional<int> verdict;
    } cases[] = {
        {"none", 0}, {"current", 0}, {"required", 1}, {"optional", 2}, {"0", 0}, {"3", 3},
        {"", std::nullopt}, {"-1", std::nullopt}, {"Required", std::nullopt}, {"1x", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AccountServer::parseVerdict(c.text), c.verdict);
    }
}

TEST_F(AccountServerTest, RegistrationLogsInAndHandsOutTheServerList) {
    const std::string digest = "0cc175b9c0f1b6a831c399e269772661";
    Seen seen = roundTrip(server.port(), wire(registration("bob", digest)));
    std::vector<std::string> lines = replyLines(seen.data);
    ASSERT_EQ(lines.size(), 3u);
    World::Login login = expectLoggedIn(
        {Json::parse(lines[0]), Json::parse(lines[1]), Json::parse(lines[2])}, "bob");
    // Exact text of the list lines, and the session line's key order.
    EXPECT_EQ(lines[0], "{\"c\":\"usid\",\"ln\":\"" + login.ln + "\",\"sin\":\"" + login.sin + "\"}");
    // The port goes out as a string, not a number, and the server names as plain UTF-8 without
    // escapes. The keys keep the order n, k, ip, p.
    EXPECT_EQ(lines[1],
              "{\"c\":\"serv\",\"n\":[{\"n\":\"一服\",\"k\":\"s1\",\"ip\":\"127.0.0.1\",\"p\":\"4001\"},"
              "{\"n\":\"二服\",\"k\":\"s2\",\"ip\":\"127.0.0.1\",\"p\":\"4002\"}]}");
    // These entries carry nothing but a port, so only their position ties them to the "serv" line:
    // 5001 belongs to s1 because both come first.
    EXPECT_EQ(lines[2], "{\"c\":\"servudp\",\"n\":[{\"p\":\"5001\"},{\"p\":\"5002\"}]}");
    EXPECT_EQ(seen.data.substr(seen.data.size() - 2), "\r\n");

    auto account = world.account("bob");
    ASSERT_TRUE(account);
    EXPECT_EQ(account->passwordDigest, digest);
    EXPECT_EQ(account->channel, AccountServer::kOwnAccounts);
    // Neither the password digest nor the session value may show up in the log, even though both
    // have just crossed the wire.
    EXPECT_FALSE(server.kit().log().contains(digest));
    EXPECT_FALSE(server.kit().log().contains(login.sin));
}

TEST_F(AccountServerTest, RegistrationFailures) {
    // Takes the name "bob" for the first case below. Its digest "d" differs from the "d2" used in
    // the loop, so the check after the loop can tell whether a refused registration overwrote the
    // account.
    ask(registration("bob", "d"));
    struct Case {
        const char* name;
        std::string account;
        std::string line;
    };
    const Case cases[] = {
        {"taken", "bob", "{\"c\":\"risf\",\"m\":\"1\"}"},
        {"bad characters", "bob smith", "{\"c\":\"risf\",\"m\":\"2\"}"},
        {"not ASCII", "张三abc", "{\"c\":\"risf\",\"m\":\"2\"}"},
        {"empty", "", "{\"c\":\"risf\",\"m\":\"2\"}"},
        {"seventeen characters", "abcdefghijklmnopq", "{\"c\":\"risf\",\"m\":\"3\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(roundTrip(server.port(), wire(registration(c.account, "d2"))).data, c.line + "\r\n");
    }
    EXPECT_EQ(world.account("bob")->passwordDigest, "d");
    EXPECT_FALSE(world.account("abcdefghijklmnopq"));
    // Sixteen is the most the client can type, and it is taken.
    expectLoggedIn(ask(registration("abcdefghijklmnop", "d3")), "abcdefghijklmnop");
    // The characters the refusal names are ours to take.
    expectLoggedIn(ask(registration("bob_1@x.cn", "d4")), "bob_1@x.cn");
}

TEST_F(AccountServerTest, AccountLoginChecksTheDigest) {
    ask(registration("bob", "right"));
    // Kept until the end of the test, when the later successful logins must have replaced this
    // session.
    World::Login first = expectLoggedIn(ask(accountLogin("bob", "right")), "bob");
    const std::string unknown = "{\"c\":\"lisf\",\"m\":\"1\"}\r\n";
    const std::string wrong = "{\"c\":\"lisf\",\"m\":\"2\"}\r\n";
    EXPECT_EQ(roundTrip(server.port(), wire(accountLogin("bob", "wrong"))).data, wrong);
    // Digests are compared with case respected. An empty digest counts as a wrong one too, not as
    // a missing check.
    EXPECT_EQ(roundTrip(server.port(), wire(accountLogin("bob", "RIGHT"))).data, wrong);
    EXPECT_EQ(roundTrip(server.port(), wire(accountLogin("bob", ""))).data, wrong);
    EXPECT_EQ(roundTrip(server.port(), wire(accountLogin("nobody", "right"))).data, unknown);
    EXPECT_EQ(roundTrip(server.port(), wire(accountLogin("", ""))).data, unknown);
    // A login of our own accounts in the channel form still needs the password.
    EXPECT_EQ(roundTrip(server.port(), wire(channelLogin("bob", "wrong"))).data, wrong);
    expectLoggedIn(ask(channelLogin("bob", "right")), "bob");

    World::Login second = expectLoggedIn(ask(accountLogin("bob", "right")), "bob");
    // The older session is reported as superseded and is still recognised by its values, while the
    // newest login of the account is the valid one.
    EXPECT_EQ(world.loginState(first.sin, first.ln), World::SessionState::Superseded);
    EXPECT_EQ(world.loginState(second.sin, second.ln), World::SessionState::Valid);
}

TEST_F(AccountServerTest, TheChannelVouchesForItsUsers) {
    // Nothing registered this name beforehand: the first login in the channel form creates the
    // account and marks it as the channel's.
    World::Login first = expectLoggedIn(ask(channelLogin("360user", "token-digest-1")), "360user");
    EXPECT_EQ(world.account("360user")->channel, AccountServer::kChannel);
    // The channel's digest changes between logins; the channel account is let in again.
    World::Login second = expectLoggedIn(ask(channelLogin("360user", "token-digest-2")), "360user");
    EXPECT_NE(first.sin, second.sin);
    // But not through the account form, which is for our own accounts.
    EXPECT_EQ(roundTrip(server.port(), wire(accountLogin("360user", "token-digest-2"))).data,
              "{\"c\":\"lisf\",\"m\":\"3\"}\r\n");
    // Channel ids are the channel's: any printable text is taken, control characters are not.
    expectLoggedIn(ask(channelLogin("用户 4711", "t")), "用户 4711");
    EXPECT_EQ(roundTrip(server.port(), wire(channelLogin("bad\tid", "t"))).data,
              "{\"c\":\"lisf\",\"m\":\"4\"}\r\n");
    // The refusal must come before the account is created, or a bad id would leave an entry
    // behind.
    EXPECT_FALSE(world.account("bad\tid"));
}

// Like the other channel, the first login creates the account, but here the digest sent with it is
// stored and later logins must repeat it.
TEST_F(AccountServerTest, TheRizUzevChannelKeepsItsFirstDigest) {
    auto ltwo = [](const std::string& name, const std::string& digest) {
        Json r = registration(name, digest);
        r["c"] = "ltwo";
        return r;
    };
    const std::string digest = "9e107d9d372bb6826bd81d3542a419d6";
    World::Login first = expectLoggedIn(ask(ltwo("RizUzev_8812", digest)), "RizUzev_8812");
    EXPECT_EQ(world.account("RizUzev_8812")->channel, AccountServer::kRizUzevChannel);
    World::Login again = expectLoggedIn(ask(ltwo("RizUzev_8812", digest)), "RizUzev_8812");
    EXPECT_EQ(world.loginState(first.sin, first.ln), World::SessionState::Superseded);
    EXPECT_EQ(world.loginState(again.sin, again.ln), World::SessionState::Valid);

    // A name of that shape registered with us is not the channel's.
    ask(registration("RizUzev_77", digest));
    struct Case {
        const char* name;
        Json request;
        int code;
    };
    // Apart from the first case all use the stored digest, so the refusal comes from the name or
    // from the form used. A name needs the prefix and something after it.
    const Case cases[] = {
        {"another digest", ltwo("RizUzev_8812", "e42175afdba0a017bb775391ee912e0e"), AccountServer::kLoginWrongPassword},
        {"no prefix", ltwo("8812", digest), AccountServer::kLoginBadName},
        {"prefix alone", ltwo("RizUzev_", digest), AccountServer::kLoginBadName},
        {"an account of ours", ltwo("RizUzev_77", digest), AccountServer::kLoginOtherDoor},
        {"through the account form", accountLogin("RizUzev_8812", digest), AccountServer::kLoginOtherDoor},
        {"through the 360 form", channelLogin("RizUzev_8812", digest), AccountServer::kLoginOtherDoor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(roundTrip(server.port(), wire(c.request)).data,
                  "{\"c\":\"lisf\",\"m\":\"" + std::to_string(c.code) + "\"}\r\n");
    }
    // A successful login would have superseded this session, as happened to the first one above,
    // so its still being valid shows that none of the refusals opened a new one.
    EXPECT_EQ(world.loginState(again.sin, again.ln), World::SessionState::Valid);  // no new login
    EXPECT_FALSE(world.account("8812"));
}

TEST_F(AccountServerTest, AnEmptyServerListIsStillThreeLines) {
    // The list can be replaced while the server runs. Both list lines must then carry an empty
    // array instead of being dropped, since expectLoggedIn counts three lines.
    server.setServers({});
    auto lines = ask(registration("bob", "d"));
    expectLoggedIn(lines, "bob");
    EXPECT_EQ(lines[1].at("n"), Json::array());
    EXPECT_EQ(lines[2].at("n"), Json::array());
}

TEST_F(AccountServerTest, UnknownCommandsAnswerPerr) {
    EXPECT_EQ(roundTrip(server.port(), wire(object({{"c", "zz"}}))).data, "{\"c\":\"perr\"}\r\n");
    EXPECT_TRUE(server.kit().log().contains("unknown command 'zz'"));
}

}  // namespace

namespace {

// Adds a channel account with a club to the running account server. Orders and payment notices go
// over the wire, and their effect is read from the world: gold from the club, the paid total from
// the recharge record.
class PaymentOrderTest : public AccountServerTest {
protected:
    void SetUp() override {
        AccountServerTest::SetUp();
        // Registered straight in the world, which also fills in accountId. The club created next
        // is required, because gold() dereferences it.
        ASSERT_EQ(world.registerChannelAccount("360_77", "x", AccountServer::kChannel, &accountId),
                  World::RegisterResult::Ok);
        ASSERT_EQ(world.createClub(accountId, "灌篮高手", "team_1.png"), World::ClubResult::Ok);
    }
    static Json order(const std::string& login, const std::string& product, const std::string& key) {
        return object({{"c", "ao"}, {"u", login}, {"m", "灌篮高手"}, {"i", product}, {"t", "4"}, {"d", "4"},
                       {"b", "1"}, {"k", key}, {"mac", ""}});
    }
    // Returns an empty string if the reply is not exactly one line or has no "r", so a broken
    // reply shows up as a failed comparison.
    std::string notice(const std::string& id) {
        auto lines = ask(object({{"c", "qhpn"}, {"i", id}}));
        return lines.size() == 1 ? lines[0].value("r", "") : "";
    }
    int gold() const { return world.clubOf(accountId)->gold; }
    int accountId = 0;
};

TEST_F(PaymentOrderTest, FailuresNameTheirCauseAtTheTopLevel) {
    struct Case {
        const char* login;
        const char* product;
        const char* key;
        int code;
    } cases[] = {{"360_77", "TEVO_tier7_0", "s1", 1},
                 {"360_77", "", "s2", 1},
                 {"nobody", "TEVO_tier10_0", "s1", 2},
                 {"360_77", "TEVO_tier10_0", "s9", 3},
                 {"360_77", "TEVO_tier10_0", "", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto lines = ask(order(c.login, c.product, c.key));
        ASSERT_EQ(lines.size(), 1u);
        // Here "m" is a number, unlike the login and registration refusals, which send it as a
        // string.
        EXPECT_EQ(lines[0], object({{"c", "aof"}, {"m", c.code}}));
    }
}

TEST_F(PaymentOrderTest, APaidOrderCreditsItsTiersGoldOnce) {
    const int before = gold();
    struct Case {
        const char* product;
        int yuan;
        int gold;
    } cases[] = {{"TEVO_tier1_0", 1, 10},     {"TEVO_tier5_0", 5, 50},       {"TEVO_tier10_0", 10, 105},
                 {"TEVO_tier30_0", 30, 330},  {"TEVO_tier60_0", 60, 675},    {"TEVO_tier100_0", 100, 1150},
                 {"TEVO_tier200_0", 200, 2400}, {"TEVO_tier500_0", 500, 6200}};
    // Running totals over all tiers, because the same club and account are used throughout. After
    // the third case credited is 10 + 50 + 105 = 165 and paidIn is 1 + 5 + 10 = 16.
    int credited = 0, paidIn = 0;
    std::vector<std::string> ids;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        auto lines = ask(order("360_77", c.product, "s2"));
        ASSERT_EQ(lines.size(), 1u);
        ASSERT_EQ(lines[0].at("c"), "ao");
        const std::string id = lines[0].at("i").get<std::string>();
        EXPECT_GT(id.size(), 19u) << "longer than an old client's field";
        EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 0);
        ids.push_back(id);
        EXPECT_EQ(gold(), before + credited) << "ordering credits nothing";
        EXPECT_EQ(notice(id), "ok");
        credited += c.gold;
        paidIn += c.yuan;
        EXPECT_EQ(gold(), before + credited);
        EXPECT_EQ(world.rechargeOf(accountId)->recharged, paidIn) << "the recharge rewards count it";
        // A repeated notice for the same order is answered differently and must change neither the
        // gold nor the paid total.
        EXPECT_EQ(notice(id), "paid");
        EXPECT_EQ(gold(), before + credited);
        EXPECT_EQ(world.rechargeOf(accountId)->recharged, paidIn);
    }
    EXPECT_EQ(notice("QH-no-such-order"), "unknown");
    EXPECT_EQ(notice(ids[0].substr(0, 19)), "unknown") << "a cut id is another order";
}

}  // namespace
