// The game server's session gate over the wire, and the enter-game / club-creation skeleton.
#include <gtest/gtest.h>

#include "GameServer.h"
#include "StandinTestUtil.h"

namespace {

using namespace standin;
using namespace standin_test;

class GameServerTest : public ::testing::Test {
protected:
    static GameServer::Options options() {
        GameServer::Options o;
        o.kit.echoLog = false;
        return o;
    }

    void SetUp() override {
        ASSERT_EQ(world.registerAccount("alice", "da", "account", &alice), World::RegisterResult::Ok);
        ASSERT_EQ(world.registerAccount("bob", "db", "account", &bob), World::RegisterResult::Ok);
        a = *world.openSession(alice);
        b = *world.openSession(bob);
        ASSERT_EQ(world.createClub(bob, "Bob FC", "team_2.png"), World::ClubResult::Ok);
        ukB = world.clubOf(bob)->userKey;
        server.kit().scriptAlways("ping", Reply::element("ping", object({{"ok", "1"}})));
        ASSERT_TRUE(server.start()) << server.kit().error();
    }

    // A game request in the client's member order: "k", "c", own keys, "uk", "sin", "ln";
    // an empty value leaves its key out.
    static Json request(const std::string& command, std::vector<std::pair<std::string, Json>> own,
                        const std::string& uk, const std::string& sin, const std::string& ln) {
        std::vector<std::pair<std::string, Json>> members{{"k", "ml"}, {"c", command}};
        for (auto& m : own) members.push_back(std::move(m));
        if (!uk.empty()) members.emplace_back("uk", uk);
        if (!sin.empty()) members.emplace_back("sin", sin);
        if (!ln.empty()) members.emplace_back("ln", ln);
        return object(std::move(members));
    }

    std::string send(const Json& r) { return roundTrip(server.port(), wire(r)).data; }

    // Alice creates her club and returns its key, as the client would learn it.
    std::string createAliceClub() {
        std::string reply = send(request("cq", {{"ai", "alice"}, {"n", "Alice FC"}, {"ti", "team_7.png"}}, "", a.sin, a.ln));
        Json line = Json::parse(replyLines(reply).at(0));
        EXPECT_EQ(line.at(0).at("c"), "zh");
        return line.at(0).at("p").at("uk").get<std::string>();
    }

    World world{false};
    GameServer server{world, options()};
    int alice = 0, bob = 0;
    World::Login a, b;
    std::string ukB;
};

const std::string kRestart = "{\"c\":\"restart\"}\r\n";
const std::string kPing = "[{\"c\":\"ping\",\"p\":{\"ok\":\"1\"}}]\r\n";

TEST_F(GameServerTest, EveryRequestIsCheckedOnItsWholeSession) {
    struct Case {
        const char* name;
        std::string uk, sin, ln;
        std::string reply;
    };
    const Case cases[] = {
        {"right session", ukB, b.sin, b.ln, kPing},
        {"wrong sin", ukB, a.sin, b.ln, kRestart},
        {"wrong ln", ukB, b.sin, a.ln, kRestart},
        {"another account's uk", ukB, a.sin, a.ln, kRestart},
        {"a made-up uk", "0123456789abcdef", b.sin, b.ln, kRestart},
        {"no uk", "", b.sin, b.ln, kRestart},
        {"no sin", ukB, "", b.ln, kRestart},
        {"no ln", ukB, b.sin, "", kRestart},
        {"uk alone", ukB, "", "", kRestart},
        {"nothing", "", "", "", kRestart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(send(request("ping", {}, c.uk, c.sin, c.ln)), c.reply);
    }
    auto records = server.kit().requestsFor("ping");
    ASSERT_EQ(records.size(), std::size(cases));
    EXPECT_EQ(records[0].route, Route::Script);
    EXPECT_EQ(records[1].route, Route::Guard);
}

TEST_F(GameServerTest, ASupersededLoginIsToldItLoggedInElsewhere) {
    World::Login again = *world.openSession(bob);
    EXPECT_EQ(send(request("ping", {}, ukB, b.sin, b.ln)), "{\"c\":\"tonly\"}\r\n");
    EXPECT_EQ(send(request("ping", {}, ukB, again.sin, again.ln)), kPing);
    world.forgetSessions();
    EXPECT_EQ(send(request("ping", {}, ukB, again.sin, again.ln)), kRestart);
}

TEST_F(GameServerTest, CommandsSentBeforeTheKeyIsKnownNeedOnlyTheLogin) {
    // "zh", "cq" and "gun" travel without "uk".
    EXPECT_EQ(send(request("zh", {{"ai", "alice"}, {"sk", "s1"}, {"ty", 1}}, "", a.sin, a.ln)),
              "[{\"c\":\"zhf\",\"p\":{\"m\":\"1\"}}]\r\n");
    EXPECT_EQ(send(request("zh", {{"ai", "alice"}}, "", a.sin, b.ln)), kRestart);
    EXPECT_EQ(send(request("zh", {{"ai", "alice"}}, "", "", "")), kRestart);
    // The account named must be the one that logged in.
    EXPECT_EQ(send(request("zh", {{"ai", "bob"}}, "", a.sin, a.ln)), kRestart);
    EXPECT_EQ(server.authOf("gun"), GameServer::Auth::LoginOnly);
    EXPECT_EQ(server.authOf("ping"), GameServer::Auth::Session);

    Json gun = Json::parse(send(request("gun", {}, "", a.sin, a.ln)));
    ASSERT_EQ(gun.at(0).at("c"), "gun");
    EXPECT_EQ(gun.at(0).at("p").at("un").get<std::string>().rfind("经理", 0), 0u);
}

TEST_F(GameServerTest, CreatingAClubIssuesTheKeyThatEnterGameHandsBack) {
    const std::string uk = createAliceClub();
    EXPECT_FALSE(uk.empty());
    EXPECT_NE(uk, ukB);

    Json zh = Json::parse(send(request("zh", {{"ai", "alice"}}, "", a.sin, a.ln)));
    EXPECT_EQ(zh, Json::parse("[{\"c\":\"zh\",\"p\":{\"uk\":\"" + uk +
                              "\",\"un\":\"Alice FC\",\"utb\":\"team_7.png\"}}]"));
    EXPECT_EQ(send(request("ping", {}, uk, a.sin, a.ln)), kPing);
    EXPECT_EQ(send(request("ping", {}, uk, b.sin, b.ln)), kRestart);  // Bob can't use Alice's key
}

TEST_F(GameServerTest, ClubCreationFailures) {
    createAliceClub();
    int carol = 0;
    ASSERT_EQ(world.registerAccount("carol", "dc", "account", &carol), World::RegisterResult::Ok);
    World::Login c = *world.openSession(carol);
    struct Case {
        const char* name;
        const World::Login& login;
        std::string account, club;
        int code;
    };
    const Case cases[] = {
        {"already has one", a, "alice", "Other FC", GameServer::kClubExists},
        {"name taken", c, "carol", "Bob FC", GameServer::kClubNameTaken},
        {"name too long", c, "carol", "一二三四五六七八九十百", GameServer::kClubNameTooLong},
        {"name empty", c, "carol", "", GameServer::kClubNameEmpty},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(send(request("cq", {{"ai", k.account}, {"n", k.club}, {"ti", "team_1.png"}}, "", k.login.sin,
                               k.login.ln)),
                  "[{\"c\":\"cqf\",\"p\":{\"m\":\"" + std::to_string(k.code) + "\"}}]\r\n");
    }
    EXPECT_FALSE(world.clubOf(carol));
}

TEST_F(GameServerTest, ARefusedRequestLeavesTheOneShotScriptForTheNext) {
    server.kit().scriptOnce("zh", Reply::failure("zh", 2));
    EXPECT_EQ(send(request("zh", {}, "", a.sin, "forged")), kRestart);
    EXPECT_EQ(send(request("zh", {}, "", a.sin, a.ln)), "[{\"c\":\"zhf\",\"p\":{\"m\":\"2\"}}]\r\n");
    EXPECT_EQ(send(request("zh", {}, "", a.sin, a.ln)), "[{\"c\":\"zhf\",\"p\":{\"m\":\"1\"}}]\r\n");  // handler
}

TEST_F(GameServerTest, UnknownCommandsAreCheckedFirst) {
    EXPECT_EQ(send(request("nope", {}, ukB, b.sin, b.ln)), "{\"c\":\"perr\"}\r\n");
    EXPECT_TRUE(server.kit().log().contains("unknown command 'nope'"));
    EXPECT_EQ(send(request("nope", {}, "", "", "")), kRestart);
}

TEST_F(GameServerTest, TheCheckCanBeTurnedOffAndCommandsDeclared) {
    server.setCheckSessions(false);
    EXPECT_EQ(send(request("ping", {}, "", "", "")), kPing);
    // Handlers still need a real login to know whose club it is.
    EXPECT_EQ(send(request("zh", {}, "", "", "")), kRestart);
    server.setCheckSessions(true);

    server.setAuth("ping", GameServer::Auth::LoginOnly);
    EXPECT_EQ(send(request("ping", {}, "", a.sin, a.ln)), kPing);
}

}  // namespace
