// The world chat's own poll and post and the friend lists, over the wire: what one club does
// shows in the other's next reply.
#include <gtest/gtest.h>

#include "ClubServerFixture.h"

namespace {

using namespace standin;
using namespace standin_test;

// Every test starts with two fresh clubs, Alice FC and Bob FC, and plays them against each other.
// A request is sent as one club and its effect is read back through the other's reply or directly
// from world.
class SocialServerTest : public ClubServerTest {
protected:
    void SetUp() override {
        ClubServerTest::SetUp();
        alice = join("alice", "Alice FC");
        bob = join("bob", "Bob FC");
    }

    // {"k", "c", "uk", own keys, "sin", "ln"} as the friend pages send them.
    Json ask(const Member& m, const std::string& k, const std::string& c, std::vector<std::pair<std::string, Json>> own) {
        // The order of members is kept on purpose: the command's own keys go between uk and the
        // two login values.
        std::vector<std::pair<std::string, Json>> members{{"k", k}, {"c", c}, {"uk", m.key}};
        for (auto& o : own) members.push_back(std::move(o));
        members.emplace_back("sin", m.login.sin);
        members.emplace_back("ln", m.login.ln);
        std::vector<std::string> lines = replyLines(roundTrip(server.port(), wire(object(std::move(members)))).data);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void. The test therefore carries on after a failure, and the next line must
        // cope with no reply by returning a null Json.
        EXPECT_EQ(lines.size(), 1u);
        return lines.empty() ? Json() : Json::parse(lines[0]);
    }
    Json friends(const Member& m, const std::string& page = "1") { return ask(m, "ml", "gfl", {{"pn", page}}); }

    Member alice, bob;
};

TEST_F(SocialServerTest, APostReachesTheOtherClubsNextPollAfterItsCursor) {
    Json rc = ask(bob, "sl", "rc", {{"cv", "0"}, {"r", ""}, {"s", ""}});
    EXPECT_EQ(rc, Json::parse(R"([{"c":"rc","p":{"cv":"0"},"n":[]}])"));
    EXPECT_EQ(ask(alice, "sl", "sc", {{"t", "1"}, {"i", "你好"}, {"cv", "0"}, {"r", ""}, {"s", ""}})[0]["c"], "sc");
    rc = ask(bob, "sl", "rc", {{"cv", "0"}, {"r", ""}, {"s", ""}});
    ASSERT_EQ(rc[0]["n"].size(), 1u);
    EXPECT_EQ(rc[0]["n"][0], Json::parse(R"({"k":")" + alice.key + R"(","n":"Alice FC","i":"你好","mt":"0"})"));
    // The cursor handed back is the id of the last post delivered, so one post moves it from 0 to
    // 1 and the next poll sends that value.
    EXPECT_EQ(rc[0]["p"]["cv"], "1");
    // At the new cursor nothing is new; a bad cursor counts as none.
    EXPECT_TRUE(ask(bob, "sl", "rc", {{"cv", "1"}, {"r", ""}, {"s", ""}})[0]["n"].empty());
    EXPECT_EQ(ask(bob, "sl", "rc", {{"cv", "x"}, {"r", ""}, {"s", ""}})[0]["n"].size(), 1u);
    // Thirty characters, never bytes; more, or nothing, is refused and not posted.
    std::string thirty;
    // This character takes three bytes in UTF-8, so the text is 30 characters but 90 bytes. A
    // limit counted in bytes would refuse it.
    for (int i = 0; i < 30; ++i) thirty += "篮";
    EXPECT_EQ(ask(alice, "sl", "sc", {{"i", thirty}})[0]["c"], "sc");
    EXPECT_EQ(failureOf(ask(alice, "sl", "sc", {{"i", thirty + "a"}})), "scf3");
    EXPECT_EQ(failureOf(ask(alice, "sl", "sc", {{"i", ""}})), "scf2");
    // Only the greeting and the thirty-character text were accepted, so the last id is 2. A
    // refused post that used up an id would show here.
    EXPECT_EQ(world.lastChatId(), 2);
}

TEST_F(SocialServerTest, FriendshipsAreStoredOnBothClubs) {
    Json found = ask(alice, "ml", "qubn", {{"un", "Bob FC"}});
    EXPECT_EQ(found, Json::parse(R"([{"c":"qubn","p":{"utb":"team_3.png","un":"Bob FC","ul":"1","uk":")" + bob.key + R"("}}])"));
    EXPECT_EQ(ask(alice, "ml", "afs", {{"fn", "Bob FC"}})[0]["c"], "afs");
    Json theirs = friends(bob);
    // Bob never asked for anything, yet Alice is on his list: one afs writes both sides. With one
    // friend there is one page, and fsx is the limit of twenty.
    EXPECT_EQ(theirs[0]["p"], Json::parse(R"({"psc":"1","fsc":"1","fsx":"20","n":[{"utb":"team_3.png","un":"Alice FC","ul":"1","uk":")" +
                                          alice.key + R"("}]})"));
    EXPECT_EQ(friends(alice)[0]["p"]["n"][0]["un"], "Bob FC");
    // Deleting from one side ends it on both.
    EXPECT_EQ(ask(bob, "ml", "dfs", {{"fk", alice.key}})[0]["c"], "dfs");
    EXPECT_EQ(friends(alice)[0]["p"]["fsc"], "0");
    // The friendship is already gone, so repeating the deletion is refused instead of succeeding
    // quietly.
    EXPECT_EQ(failureOf(ask(bob, "ml", "dfs", {{"fk", alice.key}})), "dfsf3");
}

TEST_F(SocialServerTest, TheFailureNumbersTheClientNames) {
    // This friendship has to exist first: the two Bob FC cases below expect number 5, the answer
    // for a club that is already a friend.
    ask(alice, "ml", "afs", {{"fn", "Bob FC"}});
    // A failure is the command's name, an f and a number. The search and the add share numbers: 3
    // for a name that finds no club, 5 for an existing friend, 6 for the asker's own club. With
    // one friend only page 1 exists, so pages 2, 0 and x all give gflf3.
    struct Case {
        const char* command;
        const char* key;
        std::string value;
        std::string failure;
    } cases[] = {
        {"qubn", "un", "Nobody FC", "qubnf3"}, {"afs", "fn", "", "afsf3"},
        {"qubn", "un", "Bob FC", "qubnf5"},    {"afs", "fn", "Bob FC", "afsf5"},
        {"qubn", "un", "Alice FC", "qubnf6"},  {"afs", "fn", "Alice FC", "afsf6"},
        {"gfl", "pn", "2", "gflf3"},           {"gfl", "pn", "0", "gflf3"},
        {"gfl", "pn", "x", "gflf3"},           {"dfs", "fk", "k-none", "dfsf3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.value);
        EXPECT_EQ(failureOf(ask(alice, "ml", c.command, {{c.key, c.value}})), c.failure);
    }
    // A full list on either side refuses.
    for (std::size_t i = 0; i + 1 < World::kMaxFriends; ++i) {
        // Bob already takes one of the twenty places, so the loop stops one short and adds
        // nineteen clubs. They go in through world, each from its own side, which fills Alice's
        // list too.
        Member m = join("m" + std::to_string(i), "Club " + std::to_string(i));
        ASSERT_EQ(world.addFriend(m.account, "Alice FC"), World::FriendResult::Ok);
    }
    Member last = join("last", "Last FC");
    EXPECT_EQ(failureOf(ask(alice, "ml", "afs", {{"fn", "Last FC"}})), "afsf4");
    // Last FC has no friends, so this refusal can only come from the full list of the club it
    // looked up.
    EXPECT_EQ(failureOf(ask(last, "ml", "qubn", {{"un", "Alice FC"}})), "qubnf4");
    // Twenty friends are four pages of six: the last has two.
    Json page = friends(alice, "4");
    EXPECT_EQ(page[0]["p"]["psc"], "4");
    EXPECT_EQ(page[0]["p"]["fsc"], "20");
    EXPECT_EQ(page[0]["p"]["n"].size(), 2u);
}

TEST_F(SocialServerTest, EveryCommandChecksTheSession) {
    Member stranger = bob;
    // Key and sin stay Bob's real ones; only ln is wrong, so that alone must be enough to be
    // turned away.
    stranger.login.ln = "forged";
    for (const char* command : {"rc", "sc", "gfl", "qubn", "afs", "dfs"}) {
        SCOPED_TRACE(command);
        // The commands are sent without their own keys, so getting restart, and not a numbered
        // failure, shows that the session is checked before the arguments. The answer is a bare
        // object, not the usual array.
        EXPECT_EQ(ask(stranger, "ml", command, {}), Json::parse(R"({"c":"restart"})"));
    }
}

}  // namespace
