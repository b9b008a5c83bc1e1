// The world: what it reads from the game database, and which session values belong together.
#include <set>

#include <gtest/gtest.h>

#include "StandinTestUtil.h"
#include "World.h"

namespace {

using namespace standin;
using namespace standin_test;

TEST(WorldDatabase, ReadsThePlayerCatalogue) {
    TempDir dir;
    makeDatabase(dir.file("game.db"), kFixturePlayers);
    World world(false);
    ASSERT_TRUE(world.loadDatabase(dir.file("game.db")));
    EXPECT_EQ(world.playerCount(), 3u);
    auto yao = world.player("1001");
    ASSERT_TRUE(yao);
    EXPECT_EQ(yao->name, "姚明");
    EXPECT_EQ(yao->quality, 15);
    EXPECT_EQ(world.player("1002")->quality, 12);  // stored as text, read as a number
    EXPECT_FALSE(world.player("9999"));
    EXPECT_TRUE(world.log().contains("3 players"));
}

TEST(WorldDatabase, CopesWithWhatIsMissing) {
    TempDir dir;
    makeDatabase(dir.file("empty.db"), "CREATE TABLE zq_level (level INTEGER, need_experience INTEGER);");
    makeDatabase(dir.file("narrow.db"), "CREATE TABLE zq_basketballer (\"key\" TEXT, p_cname TEXT);");
    {
        std::FILE* f = std::fopen(dir.file("garbage.db").c_str(), "w");
        ASSERT_TRUE(f);
        std::fputs("this is not a database, not even close, but it is long enough to be read", f);
        std::fclose(f);
    }
    struct Case {
        const char* file;
        bool opens;
        const char* logged;
    };
    const Case cases[] = {
        {"empty.db", true, "no table zq_basketballer"},
        {"narrow.db", true, "zq_basketballer unreadable"},
        {"absent.db", false, "cannot open"},
        {"garbage.db", false, "cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        World world(false);
        EXPECT_EQ(world.loadDatabase(dir.file(c.file)), c.opens);
        EXPECT_EQ(world.playerCount(), 0u);
        EXPECT_TRUE(world.log().contains(c.logged));
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("absent.db")));  // read-only: nothing created
}

TEST(WorldAccounts, RegistrationAndPasswordCheck) {
    World world(false);
    int id = 0;
    EXPECT_EQ(world.registerAccount("bob_1@x.cn", "d1", "account", &id), World::RegisterResult::Ok);
    EXPECT_GT(id, 0);
    EXPECT_EQ(world.registerAccount("bob_1@x.cn", "d2", "account"), World::RegisterResult::Duplicate);
    for (const char* bad : {"", "bob smith", "张三", "a-b", "a;b"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(world.registerAccount(bad, "d", "account"), World::RegisterResult::BadName);
    }
    EXPECT_TRUE(world.authenticate("bob_1@x.cn", "d1"));
    EXPECT_FALSE(world.authenticate("bob_1@x.cn", "d2"));
    EXPECT_FALSE(world.authenticate("bob_1@x.cn", "D1"));
    EXPECT_FALSE(world.authenticate("nobody", "d1"));
    EXPECT_EQ(world.account(id)->channel, "account");
}

class WorldSessions : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(world.registerAccount("alice", "da", "account", &alice), World::RegisterResult::Ok);
        ASSERT_EQ(world.registerAccount("bob", "db", "account", &bob), World::RegisterResult::Ok);
        a = *world.openSession(alice);
        b = *world.openSession(bob);
        ASSERT_EQ(world.createClub(alice, "Alice FC", "team_1.png"), World::ClubResult::Ok);
        ASSERT_EQ(world.createClub(bob, "Bob FC", "team_2.png"), World::ClubResult::Ok);
        ukA = world.clubOf(alice)->userKey;
        ukB = world.clubOf(bob)->userKey;
    }

    World world{false};
    int alice = 0, bob = 0;
    World::Login a, b;
    std::string ukA, ukB;
};

TEST_F(WorldSessions, OnlyTheThreeValuesOfOneLoginBelongTogether) {
    struct Case {
        const char* name;
        std::string uk, sin, ln;
        bool ok;
    };
    const Case cases[] = {
        {"right", ukA, a.sin, a.ln, true},
        {"the other account, right too", ukB, b.sin, b.ln, true},
        {"wrong sin", ukA, b.sin, a.ln, false},
        {"wrong ln", ukA, a.sin, b.ln, false},
        {"another account's uk", ukB, a.sin, a.ln, false},
        {"uk alone", ukA, "", "", false},
        {"no uk", "", a.sin, a.ln, false},
        {"no ln", ukA, a.sin, "", false},
        {"no sin", ukA, "", a.ln, false},
        {"sin and ln swapped", ukA, a.ln, a.sin, false},
        {"nothing", "", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(world.checkSession(c.uk, c.sin, c.ln), c.ok);
    }
    EXPECT_TRUE(world.checkLogin(a.sin, a.ln));
    EXPECT_FALSE(world.checkLogin(a.sin, b.ln));
    EXPECT_EQ(world.accountOfLogin(b.sin, b.ln)->name, "bob");
    EXPECT_FALSE(world.accountOfLogin(b.sin, a.ln));
}

TEST_F(WorldSessions, ALoginWithoutAClubHasNoKeyToMatch) {
    int carol = 0;
    ASSERT_EQ(world.registerAccount("carol", "dc", "account", &carol), World::RegisterResult::Ok);
    World::Login c = *world.openSession(carol);
    EXPECT_TRUE(world.checkLogin(c.sin, c.ln));
    EXPECT_FALSE(world.checkSession(ukA, c.sin, c.ln));
    EXPECT_FALSE(world.checkSession("", c.sin, c.ln));
}

TEST_F(WorldSessions, ANewLoginSupersedesTheOldOne) {
    World::Login again = *world.openSession(alice);
    EXPECT_EQ(world.sessionState(ukA, a.sin, a.ln), World::SessionState::Superseded);
    EXPECT_EQ(world.loginState(a.sin, a.ln), World::SessionState::Superseded);
    EXPECT_FALSE(world.checkSession(ukA, a.sin, a.ln));
    EXPECT_TRUE(world.checkSession(ukA, again.sin, again.ln));
    EXPECT_TRUE(world.checkSession(ukB, b.sin, b.ln));  // other accounts untouched
    // A superseded login with the wrong key is simply unknown.
    EXPECT_EQ(world.sessionState(ukB, a.sin, a.ln), World::SessionState::Unknown);
}

TEST_F(WorldSessions, ForgettingSessionsEndsEveryLogin) {
    world.forgetSessions();
    EXPECT_EQ(world.sessionState(ukA, a.sin, a.ln), World::SessionState::Unknown);
    EXPECT_FALSE(world.checkLogin(b.sin, b.ln));
    World::Login fresh = *world.openSession(alice);
    EXPECT_TRUE(world.checkSession(ukA, fresh.sin, fresh.ln));  // the club and its key stay
}

TEST_F(WorldSessions, LoginValuesAreLongRandomAndDistinct) {
    std::set<std::string> seen{a.sin, a.ln, b.sin, b.ln};
    for (int i = 0; i < 50; ++i) {
        World::Login l = *world.openSession(alice);
        for (const std::string& v : {l.sin, l.ln}) {
            EXPECT_EQ(v.size(), 32u);
            EXPECT_EQ(v.find_first_not_of("0123456789abcdef"), std::string::npos);
            EXPECT_TRUE(seen.insert(v).second) << "repeated value";
        }
    }
    EXPECT_FALSE(world.openSession(12345));  // no such account
}

TEST_F(WorldSessions, ClubRules) {
    int carol = 0;
    ASSERT_EQ(world.registerAccount("carol", "dc", "account", &carol), World::RegisterResult::Ok);
    struct Case {
        const char* name;
        int account;
        std::string club;
        World::ClubResult result;
    };
    const Case cases[] = {
        {"empty name", carol, "", World::ClubResult::NameEmpty},
        {"eleven characters", carol, "一二三四五六七八九十百", World::ClubResult::NameTooLong},
        {"taken", carol, "Bob FC", World::ClubResult::NameTaken},
        {"no such account", 999, "Nobody FC", World::ClubResult::NoAccount},
        {"already has one", alice, "Second FC", World::ClubResult::AlreadyHasClub},
        {"ten characters", carol, "一二三四五六七八九十", World::ClubResult::Ok},
        {"second for carol", carol, "Carol FC", World::ClubResult::AlreadyHasClub},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(world.createClub(c.account, c.club, "team_3.png"), c.result);
    }
    auto club = world.clubOf(carol);
    ASSERT_TRUE(club);
    EXPECT_EQ(club->name, "一二三四五六七八九十");
    EXPECT_NE(club->userKey, ukA);
    EXPECT_NE(club->userKey, ukB);
}

}  // namespace
