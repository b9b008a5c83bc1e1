// The world: what it reads from the game database, and which session values belong together.
#include <array>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "StandinTestUtil.h"
#include "World.h"

namespace {

using namespace standin;
using namespace standin_test;

// Covers the path from file to lookup: the row count, a hit by key, a miss that gives an empty
// optional, and the line logged about the load.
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

// A database that can be read loads successfully even when its player table is missing or lacks
// needed columns; only a file that is absent or is no database makes the load fail. In all four
// cases the world holds no players and the log gives the reason.
TEST(WorldDatabase, CopesWithWhatIsMissing) {
    TempDir dir;
    // One file has only an unrelated table, the other has the player table with just a key and a
    // name. The centres.db fixture further down loads with four columns, so two are too few.
    makeDatabase(dir.file("empty.db"), "CREATE TABLE zq_level (level INTEGER, need_experience INTEGER);");
    makeDatabase(dir.file("narrow.db"), "CREATE TABLE zq_basketballer (\"key\" TEXT, p_cname TEXT);");
    {
        std::FILE* f = std::fopen(dir.file("garbage.db").c_str(), "w");
        ASSERT_TRUE(f);
        // This file exists, so the failure logged for it is about reading, while the absent file's
        // is about opening.
        std::fputs("this is not a database, not even close, but it is long enough to be read", f);
        // Closing comes before any load, since the text may sit in the stream's buffer until then.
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
        // A new world for each file, so that a log line left by one case can't satisfy the next.
        World world(false);
        EXPECT_EQ(world.loadDatabase(dir.file(c.file)), c.opens);
        EXPECT_EQ(world.playerCount(), 0u);
        EXPECT_TRUE(world.log().contains(c.logged));
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("absent.db")));  // read-only: nothing created
}

// The expected values are queried from the same file the world loads, so the test holds when the
// game data changes, as long as rows of the kinds asked for exist.
TEST(WorldDatabase, ReadsTheGameDatabase) {
    World world(false);
    ASSERT_TRUE(world.loadDatabase(BM_GAME_DB));
    // Takes the first column of the first row as a number. The at() calls throw on an empty
    // result, so a query that finds nothing fails the test instead of reading out of bounds.
    auto count = [](const std::string& sql) { return std::stoul(query(BM_GAME_DB, sql).at(0).at(0)); };
    EXPECT_EQ(world.playerCount(), count("SELECT count(*) FROM zq_basketballer"));
    EXPECT_EQ(world.cardCount(), count("SELECT count(*) FROM zq_prop"));
    // NPCs are looked up by name, so rows that share a name count once.
    EXPECT_EQ(world.npcCount(), count("SELECT count(DISTINCT npc_name) FROM zq_npc"));

    // One row of each, field by field against the file.
    auto row = query(BM_GAME_DB, "SELECT key, p_cname, p_suggestlocation, \"p_quality_No.\", p_basepay, "
                                 "p_defencapability, p_tantiao FROM zq_basketballer WHERE p_suggestlocation LIKE '%/%' "
                                 "ORDER BY key LIMIT 1").at(0);
    auto player = world.player(row[0]);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->name, row[1]);
    // The query asks for a value with a slash, so the split has at least two parts to give: "C/PF"
    // becomes C and PF.
    EXPECT_EQ(player->positions, split(row[2], '/'));
    EXPECT_EQ(player->quality, std::stoi(row[3]));
    EXPECT_EQ(player->basePay, std::stoi(row[4]));
    // Indexes 0 and 7 are the two ends of the eight ratings, so columns read one place off would
    // show here.
    EXPECT_EQ(player->ratings[0], std::stoi(row[5]));
    EXPECT_EQ(player->ratings[7], std::stoi(row[6]));

    auto cardRow = query(BM_GAME_DB, "SELECT key, p_use_string, p_baller_quality, p_baller_no, p_level FROM zq_prop "
                                     "WHERE p_type = '1' ORDER BY key DESC LIMIT 1").at(0);
    auto card = world.card(cardRow[0]);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->type, 1);
    EXPECT_EQ(card->playerKey, cardRow[1]);
    // The column names mislead: stars come from p_baller_quality, quality from p_baller_no and
    // colour from p_level.
    EXPECT_EQ(card->stars, std::stoi(cardRow[2]));
    EXPECT_EQ(card->quality, std::stoi(cardRow[3]));
    EXPECT_EQ(card->colour, std::stoi(cardRow[4]));
    auto coach = world.card("dj0001");  // a coach card: no player, no stars (NULL reads as 0)
    ASSERT_TRUE(coach);
    EXPECT_EQ(coach->type, 2);
    EXPECT_EQ(coach->playerKey, "");
    EXPECT_EQ(coach->stars, 0);

    // The lowest key is taken on purpose to be definite: should several rows share this name, the
    // world's entry must be the one with that key. An NPC's name also counts as taken when a club
    // is named.
    auto npc = query(BM_GAME_DB, "SELECT key, npc_name, npc_level FROM zq_npc ORDER BY key LIMIT 1").at(0);
    ASSERT_TRUE(world.npcNamed(npc[1]));
    EXPECT_EQ(world.npcNamed(npc[1])->key, npc[0]);
    EXPECT_EQ(world.npcNamed(npc[1])->level, std::stoi(npc[2]));
    EXPECT_TRUE(world.clubNameTaken(npc[1]));
}

// With no card table the roster is dealt straight from the players: the card key stays empty, the
// stars follow from the player's grade and each player starts at level 1.
TEST(WorldDatabase, WithoutCardsThePlayersAreDealtByTheirGrade) {
    TempDir dir;
    makeDatabase(dir.file("game.db"), kFixturePlayers);
    World world(false);
    ASSERT_TRUE(world.loadDatabase(dir.file("game.db")));
    EXPECT_EQ(world.player("1001")->basePay, 0);  // columns the fixture lacks read as empty
    EXPECT_EQ(world.player("1001")->ratings, (std::array<int, 8>{}));
    EXPECT_TRUE(world.log().contains("no table zq_prop"));
    int id = 0;
    ASSERT_EQ(world.registerAccount("bob", "d", "account", &id), World::RegisterResult::Ok);
    ASSERT_EQ(world.createClub(id, "Bob FC", "team_1.png"), World::ClubResult::Ok);
    auto roster = world.clubOf(id)->roster;
    // This has to stop the test on a mismatch, because the loop below indexes expected, which has
    // three entries, by the roster's size.
    ASSERT_EQ(roster.size(), 3u);  // three players, no one for SF and SG
    const struct {
        const char* key;
        int stars;
    } expected[] = {{"1001", 5}, {"1002", 4}, {"1003", 1}};  // grades 15, 12 and 3
    for (std::size_t i = 0; i < roster.size(); ++i) {
        EXPECT_EQ(roster[i].playerKey, expected[i].key);
        EXPECT_EQ(roster[i].stars, expected[i].stars);
        EXPECT_EQ(roster[i].cardKey, "");
        EXPECT_EQ(roster[i].level, 1);
    }
}

// Seven players suit C and only g1 suits SG, so PF, PG and SF have nobody of their own and must be
// filled from what is left.
TEST(WorldDatabase, APositionNobodyPlaysIsFilledByTheCheapestLeft) {
    TempDir dir;
    // Two cards must be passed over although one star would put them among the cheapest: k9 names
    // a player who doesn't exist, and k10 is of type 2, not a player card.
    makeDatabase(dir.file("centres.db"),
                 "CREATE TABLE zq_basketballer (\"key\" TEXT, p_cname TEXT, \"p_quality_No.\" TEXT, p_suggestlocation TEXT);"
                 "INSERT INTO zq_basketballer VALUES ('c1', 'A', '9', 'C'), ('c2', 'B', '1', 'C'), ('c3', 'C', '5', 'C'),"
                 " ('c4', 'D', '2', 'C'), ('c5', 'E', '14', 'C'), ('c6', 'F', '3', 'C'), ('c7', 'G', '7', 'C'),"
                 " ('g1', 'H', '1', 'SG/C');"
                 "CREATE TABLE zq_prop (\"key\" TEXT, p_type TEXT, p_baller_quality TEXT, p_use_string TEXT);"
                 "INSERT INTO zq_prop VALUES ('k1', '1', '2', 'c1'), ('k2', '1', '3', 'c2'), ('k3', '1', '1', 'c3'),"
                 " ('k4', '1', '1', 'c4'), ('k5', '1', '1', 'c5'), ('k6', '1', '2', 'c6'), ('k7', '1', '5', 'c7'),"
                 " ('k8', '1', '4', 'g1'), ('k9', '1', '1', 'nobody'), ('k10', '2', '1', 'c7');");
    World world(false);
    ASSERT_TRUE(world.loadDatabase(dir.file("centres.db")));
    int id = 0;
    ASSERT_EQ(world.registerAccount("bob", "d", "account", &id), World::RegisterResult::Ok);
    ASSERT_EQ(world.createClub(id, "Bob FC", "team_1.png"), World::ClubResult::Ok);
    std::vector<std::string> cards;
    const World::Club club = *world.clubOf(id);
    for (const auto& r : club.roster) cards.push_back(r.cardKey);
    // By stars, then grade: k4 (1, 2), k3 (1, 5), k5 (1, 14), k6 (2, 3), k1 (2, 9), k2 (3, 1), k8, k7.
    // C takes the cheapest, SG its only player; PF, PG and SF the cheapest left; then the bench.
    EXPECT_EQ(cards, (std::vector<std::string>{"k4", "k3", "k5", "k6", "k8", "k1", "k2"}));
}

// A name can be registered once, and the refused second attempt must not replace the first digest:
// d1 still logs in and d2 doesn't. Digests are compared with case, so D1 fails too.
TEST(WorldAccounts, RegistrationAndPasswordCheck) {
    World world(false);
    int id = 0;
    EXPECT_EQ(world.registerAccount("bob_1@x.cn", "d1", "account", &id), World::RegisterResult::Ok);
    EXPECT_GT(id, 0);
    // No id is passed here, so id still holds the first account for the channel check at the end.
    EXPECT_EQ(world.registerAccount("bob_1@x.cn", "d2", "account"), World::RegisterResult::Duplicate);
    // The accepted name above shows that letters, digits, an underscore, an at sign and a dot are
    // fine. Refused are the empty name, a space, Chinese characters, a hyphen and a semicolon.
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

// Two accounts, each with an open login and a club, so that the tests can mix real values of one
// with real values of the other.
class WorldSessions : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(world.registerAccount("alice", "da", "account", &alice), World::RegisterResult::Ok);
        ASSERT_EQ(world.registerAccount("bob", "db", "account", &bob), World::RegisterResult::Ok);
        // The logins are opened before the clubs exist. The tests therefore also need a login to
        // work with the key its club is given later.
        a = *world.openSession(alice);
        b = *world.openSession(bob);
        ASSERT_EQ(world.createClub(alice, "Alice FC", "team_1.png"), World::ClubResult::Ok);
        ASSERT_EQ(world.createClub(bob, "Bob FC", "team_2.png"), World::ClubResult::Ok);
        ukA = world.clubOf(alice)->userKey;
        ukB = world.clubOf(bob)->userKey;
    }

    // Braces are needed: a default member initializer can't be written with parentheses.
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
    // The mixed rows use values that are each valid in their own login, so a check that merely
    // found every value somewhere would accept them. The rows with an empty value make sure that a
    // missing part is not skipped over.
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
    // The check without the club key still needs sin and ln from the same login, and the account
    // lookup gives nothing for a mixed pair.
    EXPECT_TRUE(world.checkLogin(a.sin, a.ln));
    EXPECT_FALSE(world.checkLogin(a.sin, b.ln));
    EXPECT_EQ(world.accountOfLogin(b.sin, b.ln)->name, "bob");
    EXPECT_FALSE(world.accountOfLogin(b.sin, a.ln));
}

// Carol's login is valid but has no club key to compare with. If a missing club were treated as an
// empty key, the empty uk in the last check would match.
TEST_F(WorldSessions, ALoginWithoutAClubHasNoKeyToMatch) {
    int carol = 0;
    ASSERT_EQ(world.registerAccount("carol", "dc", "account", &carol), World::RegisterResult::Ok);
    World::Login c = *world.openSession(carol);
    EXPECT_TRUE(world.checkLogin(c.sin, c.ln));
    EXPECT_FALSE(world.checkSession(ukA, c.sin, c.ln));
    EXPECT_FALSE(world.checkSession("", c.sin, c.ln));
}

// One account has one current login. The older values are still recognised, which is why they give
// Superseded rather than Unknown, but the plain check refuses them just the same.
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

// After this even the old values are Unknown, unlike those of a superseded login. Accounts and
// clubs are kept, so a fresh login works at once with the key from before.
TEST_F(WorldSessions, ForgettingSessionsEndsEveryLogin) {
    world.forgetSessions();
    EXPECT_EQ(world.sessionState(ukA, a.sin, a.ln), World::SessionState::Unknown);
    EXPECT_FALSE(world.checkLogin(b.sin, b.ln));
    World::Login fresh = *world.openSession(alice);
    EXPECT_TRUE(world.checkSession(ukA, fresh.sin, fresh.ln));  // the club and its key stay
}

TEST_F(WorldSessions, LoginValuesAreLongRandomAndDistinct) {
    // Starts with the four values from SetUp, so the fifty new logins must differ from those as
    // well as from each other: 104 distinct values in the end. The insert reports false on a
    // repeat.
    std::set<std::string> seen{a.sin, a.ln, b.sin, b.ln};
    for (int i = 0; i < 50; ++i) {
        World::Login l = *world.openSession(alice);
        for (const std::string& v : {l.sin, l.ln}) {
            EXPECT_EQ(v.size(), 32u);
            // No character outside the lower-case hex digits may occur, so npos is the passing
            // result.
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
    // The rows run in order against one world and depend on it. Carol's refused attempts must
    // leave her without a club, or the ten-character name would fail, and the last row is refused
    // only because that one succeeded. Don't reorder them.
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
    // Ten of these characters take thirty bytes in UTF-8, so the limit counts characters, not
    // bytes, and the name must come back uncut.
    EXPECT_EQ(club->name, "一二三四五六七八九十");
    EXPECT_NE(club->userKey, ukA);
    EXPECT_NE(club->userKey, ukB);
}

}  // namespace

// Goes from the default lineup to a saved one, then to refused ones that must leave it alone, and
// ends with the sale of bench seats. The test stands outside the unnamed namespace, but the using
// directives in there still reach it.
TEST(WorldLineup, KeepsWhatIsSavedAndRefusesWhatTheClubCannotField) {
    World world(false);
    ASSERT_TRUE(world.loadDatabase(BM_GAME_DB));
    int id = 0;
    ASSERT_EQ(world.registerAccount("coach", "d", "account", &id), World::RegisterResult::Ok);
    ASSERT_EQ(world.createClub(id, "Coach FC", "team_1.png"), World::ClubResult::Ok);
    const World::Club club = *world.clubOf(id);
    // Never saved: the roster's starting five with the first tactics, in every quarter.
    World::Lineup lineup = *world.lineupOf(id);
    for (const auto& q : lineup) {
        EXPECT_EQ(q.attack, "JGZS01");
        EXPECT_EQ(q.defence, "FSZS01");
        for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(q.court[i], club.roster[i].playerKey);
    }
    World::Lineup changed = lineup;
    // Quarters count from 0 here, so this is the second. The same five players in another order
    // are still a valid court, even out of position.
    std::swap(changed[1].court[0], changed[1].court[4]);
    changed[1].attack = "JGZS02";
    // The sixth on the roster is the first beyond the starting five, so this brings a bench player
    // on in the third quarter only.
    changed[2].court[2] = club.roster[5].playerKey;
    EXPECT_EQ(world.saveLineup(id, changed), World::LineupResult::Ok);
    EXPECT_EQ(world.lineupOf(id)->at(1).court[0], club.roster[4].playerKey);
    EXPECT_EQ(world.lineupOf(id)->at(2).court[2], club.roster[5].playerKey);

    // Each row makes one change to a lineup that has just been accepted, so the result can have no
    // other cause. The faults are spread over the first, second and last quarters, so checking the
    // first alone would not be enough.
    struct Bad {
        const char* name;
        std::function<void(World::Lineup&)> spoil;
        World::LineupResult result;
    } bad[] = {
        {"a tactic not owned", [](World::Lineup& l) { l[0].attack = "JGZS04"; }, World::LineupResult::BadTactic},
        {"a defence as attack", [](World::Lineup& l) { l[0].attack = "FSZS01"; }, World::LineupResult::BadTactic},
        {"no such defence", [](World::Lineup& l) { l[3].defence = "FSZS09"; }, World::LineupResult::BadTactic},
        {"a player twice", [](World::Lineup& l) { l[1].court[1] = l[1].court[0]; }, World::LineupResult::BadPlayers},
        {"another club's player", [](World::Lineup& l) { l[0].court[0] = "qy9999"; }, World::LineupResult::BadPlayers},
        {"an empty place", [](World::Lineup& l) { l[0].court[3].clear(); }, World::LineupResult::BadPlayers},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.name);
        // A fresh copy for each row, so that the faults don't add up.
        World::Lineup l = changed;
        b.spoil(l);
        EXPECT_EQ(world.saveLineup(id, l), b.result);
        // JGZS02 was set only by the good save, so finding it shows that the refused lineup did
        // not replace the stored one.
        EXPECT_EQ(world.lineupOf(id)->at(1).attack, "JGZS02") << "the saved lineup stays";
    }
    // Only one account was registered in this world, so the next id has no club.
    EXPECT_EQ(world.saveLineup(id + 1, changed), World::LineupResult::NoClub);

    // Bench seats: the price of the next seat from the gold; none left, none sold.
    world.editClub(id, [](World::Club& c) {
        c.gold = 30;
        c.benchSeats = 0;
        c.lockedSeats = 2;
    });
    // 30 gold less 20 leaves 10, too little for the second seat at 50. With the gold set to 100
    // that seat sells and 50 is left. Both locked seats are then gone, so the last attempt is
    // refused for want of a seat and the gold stays at 50.
    EXPECT_EQ(world.buyBenchSeat(id), World::SeatResult::Ok);  // seat 1: 20
    EXPECT_EQ(world.buyBenchSeat(id), World::SeatResult::NotEnoughGold);  // seat 2: 50
    world.editClub(id, [](World::Club& c) { c.gold = 100; });
    EXPECT_EQ(world.buyBenchSeat(id), World::SeatResult::Ok);
    EXPECT_EQ(world.buyBenchSeat(id), World::SeatResult::NoSeatLeft);
    EXPECT_EQ(world.clubOf(id)->benchSeats, 2);
    EXPECT_EQ(world.clubOf(id)->gold, 50);
}
