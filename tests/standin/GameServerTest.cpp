// The game server over the wire: the session gate, entering the game with the club's profile,
// the random club name and club creation, on the world dealt from the game database.
#include <algorithm>
#include <cstdlib>
#include <set>

#include <gtest/gtest.h>

#include "GameServer.h"
#include "StandinTestUtil.h"

namespace {

using namespace standin;
using namespace standin_test;

// The profile's keys in the order the client reads them.
const std::vector<std::string> kProfileKeys = {
    "uk",   "un",     "utc",  "ug",   "utb",  "utw",  "uw",      "ul",     "uvl",    "ue",
    "qdtl", "qdtlsx", "bkey", "bcol", "blevel", "zdl", "unt",    "isbs",   "qtlc",   "btl",
    "ubv",  "ubvc",   "wzkf", "qtcj", "qtczlb", "sjjc", "xhyb",  "zby",    "zbj",    "mrsc",
    "sorange", "swhite", "sgreen", "sblue", "spurple", "babs", "badl", "badi", "baci"};

// The profile carries its numbers as text. A value that is not a string throws, and text without a
// leading number gives 0, so a check for more than 0 also catches malformed values.
int toInt(const Json& value) { return std::atoi(value.get<std::string>().c_str()); }

// Runs a real server on its own port over a world loaded from the game database. Alice has a login
// but no club, and Bob has both, so the tests can take either side of club creation. Requests
// travel as bytes over a connection, and the tests compare the raw reply or its parsed line, then
// look into the world for the effect.
class GameServerTest : public ::testing::Test {
protected:
    static GameServer::Options options() {
        GameServer::Options o;
        // Only the echo is turned off. The log itself is still kept, and several tests search it.
        o.kit.echoLog = false;
        return o;
    }

    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test works on an empty
        // world.
        ASSERT_TRUE(world.loadDatabase(BM_GAME_DB));
        ASSERT_GT(world.cardCount(), 0u);
        ASSERT_EQ(world.registerAccount("alice", "da", "account", &alice), World::RegisterResult::Ok);
        ASSERT_EQ(world.registerAccount("bob", "db", "account", &bob), World::RegisterResult::Ok);
        a = *world.openSession(alice);
        b = *world.openSession(bob);
        // Created directly in the world, so the tests of entering the game do not depend on the
        // "cq" command.
        ASSERT_EQ(world.createClub(bob, "Bob FC", "team_2.png"), World::ClubResult::Ok);
        ukB = world.clubOf(bob)->userKey;
        // "ping" has a fixed answer and no club logic, so receiving it means just that the request
        // passed the session check.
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
    // "zh", "cq" and "gun" exactly as the client builds them.
    static Json zh(const std::string& account, const World::Login& login, const std::string& sk = "1") {
        return object({{"k", "ml"}, {"c", "zh"}, {"ai", account}, {"sk", sk}, {"ty", 1}, {"oid", ""},
                       {"mac", ""}, {"sin", login.sin}, {"ln", login.ln}});
    }
    static Json cq(const std::string& account, const std::string& club, const std::string& badge,
                   const World::Login& login, const std::string& sk = "1") {
        std::vector<std::pair<std::string, Json>> m{{"k", "ml"}, {"c", "cq"}, {"ai", account}, {"n", club}, {"ti", badge}};
        // These keys are part of the request even though they are empty, unlike in request(),
        // which leaves empty keys out.
        for (const char* empty : {"fbk", "bk1", "bk2", "bk3", "bk4", "bk5", "tbk1", "tbk2"}) m.emplace_back(empty, "");
        // The temporary list lives until the loop ends, so its members may be moved out of it.
        for (auto& rest : std::vector<std::pair<std::string, Json>>{
                 {"sk", sk}, {"ty", 1}, {"oid", ""}, {"mac", ""}, {"sin", login.sin}, {"ln", login.ln}})
            m.push_back(std::move(rest));
        return object(std::move(m));
    }
    static Json gun(const World::Login& login) {
        return object({{"k", "ml"}, {"c", "gun"}, {"sin", login.sin}, {"ln", login.ln}});
    }

    // Returns the reply byte for byte, line ending included, for tests that compare the exact
    // text.
    std::string send(const Json& r) { return roundTrip(server.port(), wire(r)).data; }
    // For replies that must be a single line. Another number of lines fails the test, but the call
    // still returns, with a null value if there was no line.
    Json sendJson(const Json& r) {
        std::vector<std::string> lines = replyLines(send(r));
        EXPECT_EQ(lines.size(), 1u);
        return lines.empty() ? Json() : Json::parse(lines[0]);
    }
    // The profile of a "zh" element line; fails the test on anything else.
    static Json profileOf(const Json& line) {
        // gtest's ASSERT macros cannot be used in a function that returns a value, so the shape is
        // expected here and the next line leaves early with an empty profile.
        EXPECT_TRUE(line.is_array() && line.size() == 1) << line;
        if (!line.is_array() || line.empty()) return Json::object();
        EXPECT_EQ(line[0].value("c", ""), "zh") << line;
        return line[0].value("p", Json::object());
    }

    // Alice creates her club and returns its key, as the client would learn it.
    std::string createAliceClub() {
        return profileOf(sendJson(cq("alice", "Alice FC", "team_7.png", a))).value("uk", "");
    }

    // The server works on this world by reference. Members are destroyed in reverse order, so the
    // world must stay declared before the server.
    World world{false};
    GameServer server{world, options()};
    int alice = 0, bob = 0;
    World::Login a, b;
    std::string ukB;
};

// A session refusal is a bare object, while an answered command comes as an array of elements.
// Comparing whole lines keeps the two forms apart.
const std::string kRestart = "{\"c\":\"restart\"}\r\n";
const std::string kPing = "[{\"c\":\"ping\",\"p\":{\"ok\":\"1\"}}]\r\n";

// A failure is named after its command with an "f" added, and its number travels as text:
// failure("zh", 1) is [{"c":"zhf","p":{"m":"1"}}] and the line ending.
std::string failure(const std::string& command, int code) {
    return "[{\"c\":\"" + command + "f\",\"p\":{\"m\":\"" + std::to_string(code) + "\"}}]\r\n";
}

// ---------------------------------------------------------------------------------------------
// Sessions

TEST_F(GameServerTest, EveryRequestIsCheckedOnItsWholeSession) {
    struct Case {
        const char* name;
        std::string uk, sin, ln;
        std::string reply;
    };
    // Only the first row is right; the others replace or drop one or more of the three values. In
    // the fourth row the login is valid in itself but belongs to Alice, so the key and the login
    // must fit each other as well.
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
    // Refused requests are recorded too, one for each case. The route tells whether the script
    // answered or the session check turned the request away.
    ASSERT_EQ(records.size(), std::size(cases));
    EXPECT_EQ(records[0].route, Route::Script);
    EXPECT_EQ(records[1].route, Route::Guard);
}

TEST_F(GameServerTest, ASupersededLoginIsToldItLoggedInElsewhere) {
    // A second login for the same account replaces the first. The old pair is still recognised as
    // superseded and so gets "tonly", not "restart".
    World::Login again = *world.openSession(bob);
    EXPECT_EQ(send(request("ping", {}, ukB, b.sin, b.ln)), "{\"c\":\"tonly\"}\r\n");
    EXPECT_EQ(send(request("ping", {}, ukB, again.sin, again.ln)), kPing);
    // Once the sessions are forgotten, even the newest login is unknown and has to start again.
    world.forgetSessions();
    EXPECT_EQ(send(request("ping", {}, ukB, again.sin, again.ln)), kRestart);
}

TEST_F(GameServerTest, TheLoginCommandsAreCheckedOnTheirLogin) {
    // "zh", "cq" and "gun" travel without "uk": the login alone must be right.
    const World::Login forged{alice, a.sin, b.ln};
    const World::Login none{alice, "", ""};
    // Both values are genuine but under each other's key, so a check that only asks whether they
    // are known would wrongly pass.
    const World::Login swapped{alice, a.ln, a.sin};
    for (const World::Login* login : {&forged, &none, &swapped}) {
        SCOPED_TRACE(login->sin + "/" + login->ln);
        EXPECT_EQ(send(zh("alice", *login)), kRestart);
        EXPECT_EQ(send(cq("alice", "Alice FC", "team_7.png", *login)), kRestart);
        EXPECT_EQ(send(gun(*login)), kRestart);
    }
    // The account named must be the one that logged in.
    EXPECT_EQ(send(zh("bob", a)), kRestart);
    EXPECT_EQ(send(cq("bob", "Alice FC", "team_7.png", a)), kRestart);
    // The refused "cq" requests never reached club creation.
    EXPECT_FALSE(world.clubOf(alice));

    // From here on the first login is superseded, and all three commands must say so. The new
    // login gets through to the handler, whose answer is that there is no club yet.
    World::Login again = *world.openSession(alice);
    for (const Json& r : {zh("alice", a), cq("alice", "Alice FC", "team_7.png", a), gun(a)})
        EXPECT_EQ(send(r), "{\"c\":\"tonly\"}\r\n") << r;
    EXPECT_EQ(send(zh("alice", again)), failure("zh", GameServer::kEnterNoClub));
    // "gun" is tied to a login only, as an account without a club has no key to send. "ping",
    // which the fixture merely scripts, needs the whole session.
    EXPECT_EQ(server.authOf("gun"), GameServer::Auth::LoginOnly);
    EXPECT_EQ(server.authOf("ping"), GameServer::Auth::Session);
}

TEST_F(GameServerTest, ARefusedRequestLeavesTheOneShotScriptForTheNext) {
    // The forged request must not use up the script. The next valid one gets the scripted 2, and
    // the one after that gets the handler's own 1.
    server.kit().scriptOnce("zh", Reply::failure("zh", 2));
    EXPECT_EQ(send(request("zh", {}, "", a.sin, "forged")), kRestart);
    EXPECT_EQ(send(request("zh", {}, "", a.sin, a.ln)), failure("zh", 2));
    EXPECT_EQ(send(request("zh", {}, "", a.sin, a.ln)), failure("zh", 1));  // handler
}

TEST_F(GameServerTest, UnknownCommandsAreCheckedFirst) {
    EXPECT_EQ(send(request("nope", {}, ukB, b.sin, b.ln)), "{\"c\":\"perr\"}\r\n");
    EXPECT_TRUE(server.kit().log().contains("unknown command 'nope'"));
    // The same unknown command without a session gives "restart", so the session is checked before
    // the command is looked up.
    EXPECT_EQ(send(request("nope", {}, "", "", "")), kRestart);
}

TEST_F(GameServerTest, TheCheckCanBeTurnedOffAndCommandsDeclared) {
    server.setCheckSessions(false);
    EXPECT_EQ(send(request("ping", {}, "", "", "")), kPing);
    // Handlers still need a real login to know whose club it is.
    EXPECT_EQ(send(request("zh", {}, "", "", "")), kRestart);
    // The check has to be on again, or the "ping" below would pass whatever its declared level.
    server.setCheckSessions(true);

    server.setAuth("ping", GameServer::Auth::LoginOnly);
    EXPECT_EQ(send(request("ping", {}, "", a.sin, a.ln)), kPing);
}

// ---------------------------------------------------------------------------------------------
// Entering the game

TEST_F(GameServerTest, AnAccountWithoutAClubIsSentToCreateOne) {
    // Written out in full instead of through failure(), which also pins the number behind
    // kEnterNoClub to 1.
    EXPECT_EQ(send(zh("alice", a)), "[{\"c\":\"zhf\",\"p\":{\"m\":\"1\"}}]\r\n");
    // An empty account name is the login's own account.
    EXPECT_EQ(send(zh("", a)), failure("zh", GameServer::kEnterNoClub));
    EXPECT_EQ(profileOf(sendJson(zh("", b))).value("un", ""), "Bob FC");
}

TEST_F(GameServerTest, TheProfileHasEveryKeyInTheClientsOrderAsText) {
    const std::string line = replyLines(send(zh("bob", b))).at(0);
    Json p = profileOf(Json::parse(line));
    std::vector<std::string> keys;
    // The walk follows the order of the members in the line, so the comparison below covers the
    // order of the keys as well as their presence.
    for (auto it = p.begin(); it != p.end(); ++it) {
        keys.push_back(it.key());
        EXPECT_TRUE(it.value().is_string()) << it.key();
    }
    EXPECT_EQ(keys, kProfileKeys);
    // rfind with position 0 asks whether the line starts with this text. It looks at the raw
    // reply, so the result does not depend on how the parser orders keys.
    EXPECT_EQ(line.rfind("[{\"c\":\"zh\",\"p\":{\"uk\":\"" + ukB + "\",\"un\":\"Bob FC\",", 0), 0u) << line;
}

TEST_F(GameServerTest, ANewClubsProfile) {
    Json p = profileOf(sendJson(zh("bob", b)));
    const World::Club club = *world.clubOf(bob);
    EXPECT_EQ(p.value("uk", ""), ukB);
    EXPECT_EQ(p.value("utb", ""), "team_2.png");
    // In "wzkf" each locked seat stands with its price. With 3 open seats and 4 locked ones, the
    // list runs from seat 4 to seat 7.
    const struct {
        const char* key;
        const char* value;
    } fixed[] = {
        {"utc", "100"}, {"ug", "5000"}, {"ul", "1"}, {"uvl", "0"}, {"ue", "0"}, {"qdtl", "100"},
        {"qdtlsx", "100"}, {"blevel", "1-1-1-1-1"}, {"unt", "1"}, {"isbs", "0"}, {"qtlc", "1"},
        {"btl", "20"}, {"ubv", "3"}, {"ubvc", "4"}, {"wzkf", "4-150|5-200|6-300|7-400"},
        {"qtcj", "0"}, {"qtczlb", "0"}, {"mrsc", "1"}, {"uw", "3000"},
    };
    // The default "?" makes a missing key differ from one that is present but empty.
    for (const auto& f : fixed) EXPECT_EQ(p.value(f.key, "?"), f.value) << f.key;

    // The five starters are real players, one for each court position by the player's usual
    // position, each the fewest-star card there is for that position.
    std::vector<std::string> starters = split(p.value("bkey", ""), '|');
    std::vector<std::string> colours = split(p.value("bcol", ""), '-');
    ASSERT_EQ(starters.size(), 5u);
    ASSERT_EQ(colours.size(), 5u);
    // The starters are expected in this order, which is also the order of the entries in the
    // growth strings.
    const char* const court[] = {"C", "PF", "PG", "SF", "SG"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(court[i]);
        // A player may have several positions separated by '/', and the first one is his usual
        // position.
        auto rows = query(BM_GAME_DB, "SELECT p_suggestlocation FROM zq_basketballer WHERE key = '" + starters[i] + "'");
        ASSERT_EQ(rows.size(), 1u) << starters[i];
        EXPECT_EQ(split(rows[0][0], '/')[0], court[i]);
        // Matches the position alone or at the start of the list: 'C/%' finds "C/PF" but not
        // "PF/C". The quality is cast to a number so that min does not compare it as text.
        auto fewest = query(BM_GAME_DB,
                            "SELECT min(CAST(c.p_baller_quality AS INTEGER)) FROM zq_prop c JOIN zq_basketballer b "
                            "ON b.key = c.p_use_string WHERE c.p_type = '1' AND (b.p_suggestlocation = '" +
                                std::string(court[i]) + "' OR b.p_suggestlocation LIKE '" + court[i] + "/%')");
        EXPECT_EQ(colours[i], fewest.at(0).at(0));
        // The card dealt is one of that player's cards, with those stars.
        auto card = world.card(club.roster[i].cardKey);
        // The card is dereferenced below, so a roster entry that names an unknown card must stop
        // the test here.
        ASSERT_TRUE(card);
        EXPECT_EQ(card->playerKey, starters[i]);
        EXPECT_EQ(std::to_string(card->stars), colours[i]);
    }
    // A set drops duplicates, so five entries mean five different players.
    EXPECT_EQ(std::set<std::string>(starters.begin(), starters.end()).size(), 5u);
    ASSERT_EQ(club.roster.size(), 7u);  // two on the bench

    // Salary: the base pay of the whole roster; power: the starters' ratings and level power.
    int salary = 0;
    // The salary counts all seven players, while the power further down counts the five starters
    // only.
    for (const World::RosterPlayer& r : club.roster)
        salary += std::atoi(query(BM_GAME_DB, "SELECT p_basepay FROM zq_basketballer WHERE key = '" + r.playerKey + "'")
                                .at(0).at(0).c_str());
    EXPECT_EQ(toInt(p["utw"]), salary);
    const int base = toInt(p["babs"]), perLevel = toInt(p["badl"]);
    int power = 0;
    for (const std::string& key : starters) {
        auto row = query(BM_GAME_DB, "SELECT p_defencapability + p_peihe + p_wending + p_sudu + p_toulan + "
                                     "p_qiangduan + p_chuanqiu + p_tantiao FROM zq_basketballer WHERE key = '" + key + "'");
        // The level part is (level / 10 + per level) x level x 2, with level 1 filled in. 1 / 10
        // is an integer division and gives 0, so a new starter adds twice the per-level value to
        // his eight ratings and the base.
        power += std::atoi(row.at(0).at(0).c_str()) + base + (1 / 10 + perLevel) * 1 * 2;
    }
    EXPECT_EQ(toInt(p["zdl"]), power);
}

TEST_F(GameServerTest, TheTuningValuesHaveTheFormsThePagesSplit) {
    Json p = profileOf(sendJson(zh("bob", b)));
    for (const char* key : {"sjjc", "xhyb", "zby", "zbj", "babs", "badl", "badi"})
        EXPECT_GT(toInt(p[key]), 0) << key;
    // baci: "stars-factor" for 1 to 5 stars.
    std::vector<std::string> pairs = split(p.value("baci", ""), '|');
    ASSERT_EQ(pairs.size(), 5u);
    for (int stars = 1; stars <= 5; ++stars) {
        std::vector<std::string> pair = split(pairs[stars - 1], '-');
        ASSERT_EQ(pair.size(), 2u);
        EXPECT_EQ(pair[0], std::to_string(stars));
        EXPECT_GT(std::atoi(pair[1].c_str()), 0);
    }
    // The growth strings: one entry for each position, its eight growths rising with the stars.
    const char* const growthKeys[] = {"swhite", "sgreen", "sblue", "spurple", "sorange"};
    // Holds the one-star rows as the base for the other passes, so the pass for one star must come
    // first. A growth of 3 there has to be 12 in "spurple", the four-star string.
    std::vector<std::vector<std::string>> white;
    for (int stars = 1; stars <= 5; ++stars) {
        SCOPED_TRACE(growthKeys[stars - 1]);
        std::vector<std::string> entries = split(p.value(growthKeys[stars - 1], ""), '|');
        ASSERT_EQ(entries.size(), 5u);
        for (std::size_t e = 0; e < entries.size(); ++e) {
            std::vector<std::string> fields = split(entries[e], ',');
            // The position comes first and its eight growths follow, at the indexes 1 to 8.
            ASSERT_EQ(fields.size(), 9u) << entries[e];
            const char* const court[] = {"C", "PF", "PG", "SF", "SG"};
            EXPECT_EQ(fields[0], court[e]);
            if (stars == 1) white.push_back(fields);
            for (int g = 1; g <= 8; ++g)
                EXPECT_EQ(std::atoi(fields[g].c_str()), stars * std::atoi(white[e][g].c_str())) << entries[e];
        }
    }
}

TEST_F(GameServerTest, TheProfileFollowsTheClub) {
    world.editClub(bob, [](World::Club& c) {
        World::establish(c);
        // Five starters and one bench seat make room for six, so with seven players "isbs" has to
        // report a full bench.
        c.benchSeats = 1;  // seven players, six seats
        c.lockedSeats = 0;
        c.freeDraw = false;
    });
    Json p = profileOf(sendJson(zh("bob", b)));
    EXPECT_EQ(p.value("unt", ""), "8");
    EXPECT_EQ(p.value("ul", ""), "10");
    EXPECT_EQ(p.value("uw", ""), "4800");
    EXPECT_EQ(p.value("blevel", ""), "10-10-10-10-10");
    EXPECT_EQ(p.value("isbs", ""), "1");
    EXPECT_EQ(p.value("ubv", ""), "1");
    EXPECT_EQ(p.value("ubvc", ""), "0");
    // With no seat left to unlock the price list is empty, but its key stays in the profile.
    EXPECT_EQ(p.value("wzkf", ""), "");
    EXPECT_EQ(p.value("mrsc", ""), "0");
    EXPECT_EQ(p.value("qtlc", ""), "0");
    // Ten levels more on each starter: (10 / 10 + 10) * 10 * 2 - (0 + 10) * 1 * 2 = 200 each.
    Json fresh = profileOf(sendJson(cq("alice", "Alice FC", "team_7.png", a)));
    // Alice's new club serves as the level 1 baseline. The ratings and base cancel out only if
    // both clubs' starters have the same total, which leaves 5 x 200 = 1000 from the levels.
    EXPECT_EQ(toInt(p["zdl"]) - toInt(fresh["zdl"]), 5 * 200);
}

TEST_F(GameServerTest, OnlyItsOwnServerKeysAreServed) {
    server.setServerKeys({"1", "2"});
    EXPECT_EQ(profileOf(sendJson(zh("bob", b, "2"))).value("un", ""), "Bob FC");
    EXPECT_EQ(send(zh("bob", b, "3")), failure("zh", GameServer::kEnterWrongServer));
    // Once keys are set, an empty one is refused like any wrong one.
    EXPECT_EQ(send(zh("bob", b, "")), failure("zh", GameServer::kEnterWrongServer));
    EXPECT_EQ(send(cq("alice", "Alice FC", "team_7.png", a, "9")), failure("cq", GameServer::kClubWrongServer));
    EXPECT_FALSE(world.clubOf(alice));
    // An empty list turns the check off, and then any server key is accepted.
    server.setServerKeys({});
    EXPECT_EQ(profileOf(sendJson(zh("bob", b, "anything"))).value("un", ""), "Bob FC");
}

// ---------------------------------------------------------------------------------------------
// Random names and club creation

TEST_F(GameServerTest, ARandomNameIsAFreeChineseNameFromTheList) {
    const std::vector<std::string> names = GameServer::defaultClubNames();
    std::set<std::string> seen;
    // Asking does not reserve a name, so the same one may come back. Thirty tries only have to
    // bring more than one different name.
    for (int i = 0; i < 30; ++i) {
        Json line = sendJson(gun(a));
        ASSERT_EQ(line.at(0).at("c"), "gun");
        std::string name = line.at(0).at("p").at("un").get<std::string>();
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
        EXPECT_LE(utf8Length(name), World::kMaxClubNameChars);
        // The common Chinese characters start at U+4E00, whose UTF-8 form begins with the byte E4.
        // The cast matters because a plain char may be signed, and the byte would then compare as
        // negative.
        EXPECT_GE(static_cast<unsigned char>(name[0]), 0xE4u) << name;  // a CJK character first
        seen.insert(name);
    }
    EXPECT_GT(seen.size(), 1u);
    EXPECT_EQ(names.size(), 256u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    // Club creation refuses an NPC club's name as taken, so such a name in the list could be
    // offered but never used.
    for (const std::string& n : names) EXPECT_FALSE(world.npcNamed(n)) << n;
}

TEST_F(GameServerTest, ANameTakenIsNotOfferedAgain) {
    GameServer::Options o = options();
    o.clubNames = {"雷霆战狼", "Bob FC"};
    // A second server on the same world: Alice's login is valid here too, and Bob's club already
    // takes one of the two names, which leaves a single one to offer.
    GameServer small(world, o);
    ASSERT_TRUE(small.start());
    auto ask = [&](const Json& r) { return roundTrip(small.port(), wire(r)).data; };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ask(gun(a)), "[{\"c\":\"gun\",\"p\":{\"un\":\"雷霆战狼\"}}]\r\n");
    ASSERT_EQ(world.createClub(alice, "雷霆战狼", "team_1.png"), World::ClubResult::Ok);
    // With both names taken the answer is a failure and not a name that creation would then
    // refuse.
    EXPECT_EQ(ask(gun(a)), failure("gun", GameServer::kBusy));
}

TEST_F(GameServerTest, ANewAccountNamesItsClubCreatesItAndEntersTheGame) {
    EXPECT_EQ(send(zh("alice", a)), failure("zh", GameServer::kEnterNoClub));
    const std::string name = sendJson(gun(a)).at(0).at("p").at("un").get<std::string>();
    Json created = profileOf(sendJson(cq("alice", name, "team_53.png", a)));
    const std::string uk = created.value("uk", "");
    // The key is made by the server and learned only from this reply, so the test checks its
    // length and that it is not Bob's, not a fixed value.
    EXPECT_EQ(uk.size(), 16u);
    EXPECT_NE(uk, ukB);
    EXPECT_EQ(created.value("un", ""), name);
    EXPECT_EQ(created.value("utb", ""), "team_53.png");
    EXPECT_EQ(created.value("unt", ""), "1");

    // Entering the game now answers the same profile, and the key opens the other commands.
    Json entered = profileOf(sendJson(zh("alice", a)));
    EXPECT_EQ(entered, created);
    EXPECT_EQ(send(request("ping", {}, uk, a.sin, a.ln)), kPing);
    EXPECT_EQ(send(request("ping", {}, uk, b.sin, b.ln)), kRestart);  // Bob can't use Alice's key
    EXPECT_TRUE(server.kit().log().contains("club created for account"));
    // The key is one of the values that open a session, so the log may report the creation but
    // must not contain the key.
    EXPECT_FALSE(server.kit().log().contains(uk));
}

TEST_F(GameServerTest, ClubCreationFailures) {
    createAliceClub();
    int carol = 0;
    ASSERT_EQ(world.registerAccount("carol", "dc", "account", &carol), World::RegisterResult::Ok);
    World::Login c = *world.openSession(carol);
    struct Case {
        const char* name;
        // A reference to one of the logins, which outlive the table.
        const World::Login& login;
        std::string account, club, badge;
        int code;
    };
    // The second row shows that an existing club is reported before the name is looked at. An
    // empty account is refused here, while "zh" takes it as the login's own. Name length counts
    // characters and not bytes, and badges run from team_1.png to team_53.png without leading
    // zeros.
    const Case cases[] = {
        {"already has one", a, "alice", "Other FC", "team_1.png", GameServer::kClubExists},
        {"already has one, whatever the name", a, "alice", "", "team_1.png", GameServer::kClubExists},
        {"name taken", c, "carol", "Bob FC", "team_1.png", GameServer::kClubNameTaken},
        {"name of an NPC club", c, "carol", "北京猛龙", "team_1.png", GameServer::kClubNameTaken},
        {"eleven characters", c, "carol", "一二三四五六七八九十百", "team_1.png", GameServer::kClubNameTooLong},
        {"name empty", c, "carol", "", "team_1.png", GameServer::kClubNameEmpty},
        {"name blank", c, "carol", "   ", "team_1.png", GameServer::kClubNameEmpty},
        {"account empty", c, "", "Carol FC", "team_1.png", GameServer::kClubNameEmpty},
        {"banned word", c, "carol", "官方球队", "team_1.png", GameServer::kClubNameBanned},
        {"banned word, any case", c, "carol", "FC Admin", "team_1.png", GameServer::kClubNameBanned},
        {"control character", c, "carol", "Carol\tFC", "team_1.png", GameServer::kClubNameBanned},
        {"badge 0", c, "carol", "Carol FC", "team_0.png", GameServer::kClubBadBadge},
        {"badge 54", c, "carol", "Carol FC", "team_54.png", GameServer::kClubBadBadge},
        {"badge 07", c, "carol", "Carol FC", "team_07.png", GameServer::kClubBadBadge},
        {"badge number alone", c, "carol", "Carol FC", "7", GameServer::kClubBadBadge},
        {"no badge", c, "carol", "Carol FC", "", GameServer::kClubBadBadge},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(send(cq(k.account, k.club, k.badge, k.login)), failure("cq", k.code));
    }
    // None of the refusals left a club behind, which is also what lets the creation below succeed
    // for the same account.
    EXPECT_FALSE(world.clubOf(carol));
    EXPECT_EQ(world.clubOf(alice)->name, "Alice FC");
    // Ten characters and the last badge are fine.
    EXPECT_EQ(profileOf(sendJson(cq("carol", "一二三四五六七八九十", "team_53.png", c))).value("un", ""),
              "一二三四五六七八九十");
}

TEST_F(GameServerTest, AClubMadeWithoutTheDatabaseHasAnEmptyRoster) {
    // No database is loaded into this world, so there are no cards to deal. The club is still
    // created and its profile keeps every key, with empty lists and zero sums.
    World bare(false);
    int id = 0;
    ASSERT_EQ(bare.registerAccount("dave", "dd", "account", &id), World::RegisterResult::Ok);
    World::Login d = *bare.openSession(id);
    GameServer other(bare, options());
    ASSERT_TRUE(other.start());
    Json p = profileOf(Json::parse(replyLines(roundTrip(other.port(), wire(cq("dave", "Dave FC", "team_4.png", d))).data).at(0)));
    EXPECT_EQ(p.size(), kProfileKeys.size());
    EXPECT_EQ(p.value("bkey", "?"), "");
    EXPECT_EQ(p.value("bcol", "?"), "");
    EXPECT_EQ(p.value("zdl", "?"), "0");
    EXPECT_EQ(p.value("utw", "?"), "0");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The main city's refresh

TEST_F(GameServerTest, TheProfileRefreshFollowsTheWorld) {
    // Sends the same request each time and returns the payload, so each call shows the world as it
    // stands at that moment.
    auto refresh = [&] {
        Json line = sendJson(request("abo", {{"ouk", ukB}}, ukB, b.sin, b.ln));
        EXPECT_TRUE(line.is_array() && line.size() == 1) << line;
        EXPECT_EQ(line[0].value("c", ""), "abo");
        return line[0].value("p", Json::object());
    };
    Json p = refresh();
    std::vector<std::string> keys;
    for (auto it = p.begin(); it != p.end(); ++it) {
        keys.push_back(it.key());
        EXPECT_TRUE(it.value().is_string()) << it.key();
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"utc", "ug", "gzze", "gzm", "ul", "uvl", "ue", "utl", "zdl", "isbs",
                                              "renwu", "ubv", "ubvc", "uvg", "bkey", "bcol", "blevel", "bqno",
                                              "cbqno"}));
    // Power and starters appear in both replies and must agree, as the client may take them from
    // either.
    Json entered = profileOf(sendJson(zh("bob", b)));
    EXPECT_EQ(p["bkey"], entered["bkey"]);
    EXPECT_EQ(p["zdl"], entered["zdl"]);
    // One quality per starter, and the bench's after them, as the catalogue has them.
    auto club = *world.clubOf(bob);
    std::string starters;
    // Joins the five qualities with '-', and the dash goes before every entry but the first.
    for (std::size_t i = 0; i < World::Club::kStarters; ++i)
        starters += (i ? "-" : "") + std::to_string(world.player(club.roster[i].playerKey)->quality);
    EXPECT_EQ(p.value("bqno", ""), starters);
    // The bench's list is empty exactly when the roster has no one beyond the starters.
    EXPECT_EQ(p.value("cbqno", "").empty(), club.roster.size() <= World::Club::kStarters);

    world.editClub(bob, [](World::Club& c) {
        c.gold = 777;
        c.stamina = 42;
        c.level = 12;
    });
    // The edit shows up in the same session, without entering the game again.
    p = refresh();
    EXPECT_EQ(p.value("utc", ""), "777");
    EXPECT_EQ(p.value("utl", ""), "42");
    EXPECT_EQ(p.value("ul", ""), "12");
}

// World chat rides in front of the refresh and announcement replies: each line once per
// club, the newest 30 at most, never as an empty "rc".
TEST_F(GameServerTest, ChatLinesRideOnTheRefreshAndTheAnnouncements) {
    const Json abo = request("abo", {{"ouk", ukB}}, ukB, b.sin, b.ln);
    const Json ggn = request("ggn", {{"p", "4"}, {"b", "0"}}, ukB, b.sin, b.ln);
    world.postChat("k-alice", "Alice FC", "你好");
    world.postChat("", "系统", "a$b$c$d", 1);
    // The first reply brings both waiting lines in a single "rc" element, placed before the
    // command's own. "cv" is the number of lines posted so far, and "mt" is the last argument of
    // postChat, 0 when left out.
    Json line = sendJson(abo);
    ASSERT_TRUE(line.is_array() && line.size() == 2) << line;
    EXPECT_EQ(line[0], Json::parse(R"({"c":"rc","p":{"cv":"2"},"n":[
        {"k":"k-alice","n":"Alice FC","i":"你好","mt":"0"},{"k":"","n":"系统","i":"a$b$c$d","mt":"1"}]})"));
    EXPECT_EQ(line[1].value("c", ""), "abo");

    // The lines already went out with "abo", so "ggn" has none to carry: both commands share one
    // record of what the club has seen.
    line = sendJson(ggn);
    ASSERT_EQ(line.size(), 1u) << "nothing new: no rc at all";
    EXPECT_EQ(line[0].value("c", ""), "ggn");

    for (int i = 0; i < 35; ++i) world.postChat("k-alice", "Alice FC", "line " + std::to_string(i));
    line = sendJson(ggn);
    ASSERT_EQ(line.size(), 2u);
    const Json& n = line[0]["n"];
    ASSERT_EQ(n.size(), World::kChatPerReply);
    EXPECT_EQ(n.front().value("i", ""), "line 5");
    EXPECT_EQ(n.back().value("i", ""), "line 34");
    EXPECT_EQ(line[0]["p"].value("cv", ""), "37");
    EXPECT_EQ(sendJson(abo).size(), 1u);
}

TEST_F(GameServerTest, TheAnnouncementsStandBesideTheCommand) {
    server.setAnnouncements({{"A", "B"}, {"C", "D"}});
    Json line = sendJson(request("ggn", {{"p", "4"}, {"b", "0"}}, ukB, b.sin, b.ln));
    // The first text of each pair becomes "hl" and the second "id". This reply has no "p" member
    // at all.
    EXPECT_EQ(line, Json::parse(R"([{"c":"ggn","n":[{"hl":"A","id":"B"},{"hl":"C","id":"D"}]}])"));
    // Both are session commands: another club's key is refused.
    EXPECT_EQ(send(request("ggn", {{"p", "4"}, {"b", "0"}}, "not-bobs", b.sin, b.ln)), kRestart);
}

namespace {

// ---------------------------------------------------------------------------------------------
// The card bag

class CardBagTest : public GameServerTest {
protected:
    // Sends every command with Bob's valid session, so a refusal seen by these tests comes from
    // the command and not from the session check.
    Json call(const std::string& command, std::vector<std::pair<std::string, Json>> own = {}) {
        return sendJson(request(command, std::move(own), ukB, b.sin, b.ln));
    }
    // Returns the ids of single cards in the bag, not their card keys, in bag order. Type 1 is a
    // player card and type 2 a coach card.
    std::vector<std::string> bagIds(int type) {
        std::vector<std::string> out;
        const World::Club club = *world.clubOf(bob);
        for (const auto& c : club.bag)
            if (world.card(c.cardKey)->type == type) out.push_back(c.id);
        return out;
    }
    // "<c><m>" of a failure line, e.g. "uprf3".
    static std::string failed(const Json& line) {
        // A line that is no element list gives an empty text. A success without "m" gives its name
        // and "null", as in "uprnull", so it can never pass for a numbered failure.
        if (!line.is_array() || line.empty() || !line[0].is_object()) return "";
        const Json m = line[0].value("p", Json::object()).value("m", Json());
        return line[0].value("c", "") + (m.is_string() ? m.get<std::string>() : m.dump());
    }
};

}  // namespace

TEST_F(CardBagTest, TheListShowsTheBagAndFollowsEveryChange) {
    Json line = call("upp", {{"dy", ""}, {"zy", ""}, {"sc", ""}, {"lx", "0"}});
    ASSERT_TRUE(line.is_array() && line.size() == 1) << line;
    EXPECT_EQ(line[0].value("c", ""), "upp");
    const Json& n = line[0]["n"];
    // A copy from before any change, used further down to count what has gone.
    const auto club = *world.clubOf(bob);
    ASSERT_EQ(n.size(), club.bag.size());
    ASSERT_GE(club.bag.size(), 7u);
    for (std::size_t i = 0; i < n.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<std::string> keys;
        for (auto it = n[i].begin(); it != n[i].end(); ++it) {
            keys.push_back(it.key());
            EXPECT_TRUE(it.value().is_string());
        }
        EXPECT_EQ(keys, (std::vector<std::string>{"pk", "id", "dj", "jg", "zdl", "ys", "c"}));
        EXPECT_EQ(n[i].value("id", ""), club.bag[i].id);
        EXPECT_EQ(n[i].value("c", ""), "1");
        auto card = *world.card(club.bag[i].cardKey);
        EXPECT_EQ(toInt(n[i]["jg"]), card.price);
        // The star check covers player cards only.
        if (card.type == 1) {
            EXPECT_EQ(toInt(n[i]["ys"]), card.stars);
        }
        // No card of a player who is already on the roster.
        for (const auto& r : club.roster) EXPECT_NE(card.playerKey, r.playerKey);
    }

    // Used: off the list and onto the bench.
    const std::string used = bagIds(1).front();
    Json upr = call("upr", {{"w", "0"}, {"d", ""}, {"id", used}});
    ASSERT_EQ(upr[0].value("c", ""), "upr") << upr;
    // The reply names the player, and he joins at the end of the roster.
    EXPECT_EQ(upr[0]["p"].value("bk", ""), world.clubOf(bob)->roster.back().playerKey);
    // Sold: off the list, its price in silver.
    const std::string sold = bagIds(2).front();
    // Read after the card was used and before the sale, so the difference is the sale price alone.
    const int silver = world.clubOf(bob)->silver;
    Json sep = call("sep", {{"rk", sold}});
    ASSERT_EQ(sep[0].value("c", ""), "sep") << sep;
    EXPECT_EQ(sep[0]["p"].value("isbs", ""), "0");
    EXPECT_EQ(world.clubOf(bob)->silver, silver + world.card("dj0001")->price);
    Json again = call("upp");
    std::set<std::string> ids;
    for (const auto& e : again[0]["n"]) ids.insert(e.value("id", ""));
    // One card used and one sold. This second list was asked for without the filter keys and still
    // shows the whole bag.
    EXPECT_EQ(ids.size(), club.bag.size() - 2);
    EXPECT_FALSE(ids.count(used));
    EXPECT_FALSE(ids.count(sold));
    // The refresh shows the bench and the silver.
    Json abo = call("abo", {{"ouk", ukB}});
    EXPECT_EQ(toInt(abo[0]["p"]["ug"]), silver + world.card("dj0001")->price);
}

TEST_F(CardBagTest, UseRefusals) {
    EXPECT_EQ(failed(call("upr", {{"id", "999"}})), "uprf3");
    EXPECT_EQ(failed(call("upr", {{"id", bagIds(2).front()}})), "uprf4");
    // A second copy of a starter's card: it can lie in the bag, but its player is already on the
    // roster.
    const std::string twin = world.giveCard(bob, world.clubOf(bob)->roster[0].cardKey);
    EXPECT_EQ(failed(call("upr", {{"id", twin}})), "uprf7");
    // Sets the seats to exactly the bench players there are, for example 7 - 5 = 2, so the next
    // one finds no place.
    world.editClub(bob, [](World::Club& c) { c.benchSeats = static_cast<int>(c.roster.size()) - 5; });
    EXPECT_EQ(failed(call("upr", {{"id", bagIds(1).front()}})), "uprf6");
    EXPECT_EQ(world.clubOf(bob)->roster.size(), World::Club::kStarters + static_cast<std::size_t>(world.clubOf(bob)->benchSeats));
}

TEST_F(CardBagTest, ASaleIsAllOrNothing) {
    const auto ids = bagIds(1);
    const auto before = *world.clubOf(bob);
    // An unknown id, the same card twice, nothing, only a separator, and eleven ids with the first
    // one repeated. Most of them begin with a card that could be sold, so an unchanged bag and
    // balance show that nothing is sold before the whole list is checked.
    for (const std::string& rk : {ids[0] + "|999", ids[0] + "|" + ids[0], std::string(), std::string("|"),
                                  ids[0] + "|" + ids[1] + "|" + ids[2] + "|" + ids[3] + "|" + ids[4] + "|" + ids[5] +
                                      "|" + ids[6] + "|" + bagIds(2)[0] + "|" + bagIds(2)[1] + "|" + ids[7] + "|" + ids[0]}) {
        SCOPED_TRACE(rk);
        EXPECT_EQ(failed(call("sep", {{"rk", rk}})), "sepf2");
        EXPECT_EQ(world.clubOf(bob)->bag.size(), before.bag.size());
        EXPECT_EQ(world.clubOf(bob)->silver, before.silver);
    }
    // Sells cards named in the refused lists, which shows that they stayed available.
    Json ok = call("sep", {{"rk", ids[0] + "|" + ids[1]}});
    EXPECT_EQ(ok[0].value("c", ""), "sep") << ok;
    EXPECT_EQ(world.clubOf(bob)->bag.size(), before.bag.size() - 2);
}

TEST_F(CardBagTest, BenchSeatsCostGoldUntilNoneIsLeft) {
    world.editClub(bob, [](World::Club& c) {
        c.gold = 200;
        c.benchSeats = 3;
        c.lockedSeats = 2;
    });
    const auto prices = world.tuning().seatPrices;
    Json bought = call("abv");
    ASSERT_EQ(bought[0].value("c", ""), "abv") << bought;
    EXPECT_EQ(bought[0]["p"], Json::parse(R"({"ubv":"4","ubvc":"1"})"));
    // Prices are kept by seat number. With three seats open the next is seat 4, so its price is
    // charged.
    EXPECT_EQ(world.clubOf(bob)->gold, 200 - prices.at(4));
    // One seat is still locked here, so the refusal can only be about gold. The edit after it
    // turns this round, with plenty of gold and no seat left.
    world.editClub(bob, [](World::Club& c) { c.gold = 0; });
    EXPECT_EQ(failed(call("abv")), "abvf3");
    world.editClub(bob, [](World::Club& c) {
        c.gold = 100000;
        c.lockedSeats = 0;
    });
    EXPECT_EQ(failed(call("abv")), "abvf4");
    EXPECT_EQ(world.clubOf(bob)->benchSeats, 4);
}

TEST_F(CardBagTest, TheTutorialStepOnlyMovesOn) {
    world.editClub(bob, [](World::Club& c) { c.tutorialStep = 3; });
    EXPECT_EQ(call("nwm", {{"nh", "4"}})[0]["p"], Json::parse(R"({"nh":"4"})"));
    // A lower step is not an error: the reply gives the step that stands, and the club keeps 4.
    EXPECT_EQ(call("nwm", {{"nh", "2"}})[0]["p"], Json::parse(R"({"nh":"4"})"));
    // Only whole numbers from 1 to 20 are accepted. The list has both neighbours of that range, a
    // number with a letter after it, and one too large for a 32-bit integer.
    for (const char* bad : {"", "x", "-1", "0", "21", "4a", "99999999999"}) EXPECT_EQ(failed(call("nwm", {{"nh", bad}})), "nwmf2") << bad;
    EXPECT_EQ(world.clubOf(bob)->tutorialStep, 4);
    // The step is also what the profile reports as "unt" when the club enters the game again.
    EXPECT_EQ(toInt(profileOf(sendJson(zh("bob", b)))["unt"]), 4);
}
