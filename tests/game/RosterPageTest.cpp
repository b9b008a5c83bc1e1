// The roster page over its real layout: opened from the main city (and read-only for another
// club), driven by real touches on the virtual clock, with the stand-in game server answering
// "gbbi", "uit", "bcp" and "abv" from its world. The row and button rules are also checked
// as plain tables.
#include "Equipment/EquipmentSystemLayer.h"
#include "Equipment/StrenghenPage.h"
#include "CityOpen.h"
#include "CardFixture.h"
#include "MainCityFixtureClub.h"
#include "MainCityLayer/MainCityLayer.h"
#include "MainCityPages.h"
#include "MainCityLayer/card/CardRecords.h"
#include "NotificationCenter.h"
#include "PlayerState.h"
#include "PlayerSystem/PlayerSystem.h"
#include "PlayerSystem/RosterModel.h"
#include "Sprite.h"
#include <algorithm>
#include <cmath>

using namespace logintest;
using eng::Point;
using eng::TestHost;
using standin::Json;
using standin::Reply;

namespace {

// Compares the frame on display with the one the cache holds under that name. A null node or one
// that is no sprite gives false, so a name missing from the layout fails an expectation instead of
// crashing it.
bool shows(eng::Node* n, const std::string& frame) {
    auto* s = dynamic_cast<eng::Sprite*>(n);
    return s && s->isFrameDisplayed(eng::SpriteFrameCache::shared().spriteFrameByName(frame));
}

// A row is a dictionary that holds its node under "sprite". The node belongs to the list, so tests
// ask for it again after the list has changed instead of keeping the pointer.
eng::Sprite* rowSprite(PlayerSystem* page, int i) {
    auto* d = dynamic_cast<eng::Dictionary*>(page->playerRows()->objectAtIndex(i));
    return d ? dynamic_cast<eng::Sprite*>(d->objectForKey("sprite")) : nullptr;
}

std::string label(const std::string& name) { return TestHost::textOf(TestHost::findByName(name)); }

// The sound calls are kept in one growing log, so a test marks its length and later reads what
// came after. A log shorter than the mark gives an empty list.
size_t g_soundMark = 0;
void markSounds() { g_soundMark = TestHost::soundCalls().size(); }
std::vector<std::string> effectsSinceMark() {
    std::vector<std::string> out;
    const auto& all = TestHost::soundCalls();
    for (size_t i = std::min(g_soundMark, all.size()); i < all.size(); ++i)
        if (all[i].call == "playEffect") out.push_back(all[i].name);
    return out;
}

// How many times the main city's timer was told to run again.
long restarts() {
    // The total since the log began, not since a given moment. Callers take it before and after an
    // action and compare the two.
    const auto& posted = TestHost::notificationsPosted();
    return std::count(posted.begin(), posted.end(), std::string(ScreenLayer::kTimerRestartNotification));
}

// The texts on a row: its name and position labels.
std::vector<std::string> rowTexts(eng::Sprite* row) {
    // Children are read in their order on the row, which puts the name before the position.
    // Children that are no text labels, such as the starter arrow, are passed over.
    std::vector<std::string> out;
    for (eng::Node* c : row->getChildren())
        if (auto* l = dynamic_cast<eng::LabelTTF*>(c)) out.push_back(l->getString());
    return out;
}

}  // namespace

// ---- the rules as tables ----

TEST(RosterModelTest, RowStacksFromTheBottom) {
    // The wanted stack is locked, empty, players, content rows. Five starting seats plus the bench
    // are owned, and what the players leave over is empty: 7 players with a bench of 3 own 8
    // seats, so 1 is empty, and 4 locked rows make 4 + 1 + 7 = 12. In the last row the bench of -3
    // counts as 0 and the million locked seats are cut to kMaxSeatCount.
    struct Case {
        int players, bench, locked;
        roster::RowStack want;
    } cases[] = {
        {5, 0, 3, {3, 0, 5, 8}},
        {7, 4, 0, {0, 2, 7, 9}},
        {7, 3, 4, {4, 1, 7, 12}},
        // More players than seats: no empty row, and room for every player.
        {8, 1, 2, {2, 0, 8, 10}},
        // Counts from the server are held before they size anything.
        {0, -3, 1000000, {roster::kMaxSeatCount, 5, 0, 5 + roster::kMaxSeatCount}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.players) + "/" + std::to_string(c.bench) + "/" + std::to_string(c.locked));
        const roster::RowStack s = roster::rowStack(c.players, c.bench, c.locked);
        EXPECT_EQ(s.locked, c.want.locked);
        EXPECT_EQ(s.empty, c.want.empty);
        EXPECT_EQ(s.players, c.want.players);
        EXPECT_EQ(s.contentRows, c.want.contentRows);
    }
    // An index past the end moves to the last entry, one inside stays, and an empty list gives -1,
    // which stands for no selection.
    EXPECT_EQ(roster::clampSelection(6, 6), 5);
    EXPECT_EQ(roster::clampSelection(2, 6), 2);
    EXPECT_EQ(roster::clampSelection(0, 0), -1);
}

TEST(RosterModelTest, ButtonLimits) {
    // The level must be exactly the limit for the star count: 20, 40, 60, 85 and 100 for one to
    // five stars. With four stars both 84 and 86 are refused. Star counts outside one to five have
    // no limit to meet and are refused too.
    struct Case {
        int stars, level;
        bool starUp;
    } cases[] = {{1, 20, true}, {2, 40, true}, {3, 60, true}, {4, 85, true}, {4, 84, false}, {4, 86, false},
                 {5, 99, false}, {5, 100, true}, {0, 0, false}, {6, 100, false}};
    for (const Case& c : cases) EXPECT_EQ(roster::mayStarUp(c.stars, c.level), c.starUp) << c.stars << "/" << c.level;
    EXPECT_TRUE(roster::mayLevelUp(98));
    EXPECT_FALSE(roster::mayLevelUp(99));
    // The argument is the number of players before the move. Five must remain, so six is the
    // smallest roster that may lose one.
    EXPECT_FALSE(roster::mayTakeOff(5));
    EXPECT_TRUE(roster::mayTakeOff(6));
}

TEST(RosterModelTest, NameColoursAndItemBackgrounds) {
    // The samples sit on both sides of the band edges 3/4, 9/10 and 15/16, so an edge that is off
    // by one shows up. Quality 16 lies past the last band and gives black.
    EXPECT_EQ(roster::nameColour(3), (roster::Rgb{102, 102, 102}));
    EXPECT_EQ(roster::nameColour(4), (roster::Rgb{49, 148, 0}));
    EXPECT_EQ(roster::nameColour(9), (roster::Rgb{0, 143, 254}));
    EXPECT_EQ(roster::nameColour(10), (roster::Rgb{207, 1, 231}));
    EXPECT_EQ(roster::nameColour(15), (roster::Rgb{255, 132, 0}));
    EXPECT_EQ(roster::nameColour(16), (roster::Rgb{0, 0, 0}));
    // The band depends on the slot as well as on the item: "zb3002" gives 3 in slot 1 and 0,
    // meaning no band, in slot 2. Keys that are too long, have another prefix or are outside the
    // known ranges also give 0.
    EXPECT_EQ(roster::itemColour("zb3002", 1), 3);
    EXPECT_EQ(roster::itemColour("zb3002", 2), 0);
    EXPECT_EQ(roster::itemColour("zb1001", 0), 1);
    EXPECT_EQ(roster::itemColour("zb5005", 4), 5);
    for (const char* other : {"zb6001", "zb1101", "zb10010", "xx1001", ""}) EXPECT_EQ(roster::itemColour(other, 0), 0) << other;
    // The server counts positions from "1" and the page counts slots from 0. The whole text has to
    // match, so "12" is not read as position 1.
    EXPECT_EQ(roster::slotOfPosition("1"), 0);
    EXPECT_EQ(roster::slotOfPosition("5"), 4);
    for (const char* other : {"0", "6", "", "12", "a"}) EXPECT_EQ(roster::slotOfPosition(other), -1) << other;
}

// ---- the page ----

class RosterPageTest : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        editClub([](standin::World::Club& c) {
            c.tutorialStep = 20;
            c.gold = 1000;
        });
        setFixtureClub();
        costForLockPlayerSeat = "1-20|2-50|3-100|4-150|5-200|6-300|7-400";
    }

    // Reads the club as the server holds it at this moment. After a player has left, the same
    // index names another one, so tests that need the old order copy the roster first.
    std::string rosterKey(size_t i) const { return club().roster.at(i).playerKey; }

    // The main city, its roster button, and the page once the roster and the worn items are in.
    PlayerSystem* openFromCity() { return citytest::openFromCity<PlayerSystem>(*m_game, "DownMenu5", 0.35, &m_city); }

    // Another club's roster over a plain scene (as the friend list opens it).
    PlayerSystem* openOther(const std::string& key, const std::string& name) {
        // The other club's key is given to the page before it is added, so its first requests
        // already carry that key. The 0.35 s cover two rounds, since "uit" goes out once "gbbi"
        // has been handled and each reply waits for a resolver tick. Returns null when the city or
        // the page could not be opened.
        m_city = citytest::openCity(*m_game);
        if (!m_city) return nullptr;
        PlayerSystem* page = PlayerSystem::ShowPlayerSystem();
        if (!page) return nullptr;
        page->UserOtherPlayerKey(key, name);
        m_city->addChild(page, 9);
        TestHost::advanceSeconds(0.35);
        return page;
    }

    static void tapBox(const char* button) {
        // Taps the named button in the last box found, so an older box with the same button is not
        // hit. The ASSERT lines leave this helper only: the calling test goes on after a failure
        // here.
        auto boxes = TestHost::findAllOfKind<MyMessageBox>();
        ASSERT_FALSE(boxes.empty());
        ASSERT_TRUE(TestHost::tapNode(TestHost::findByName(button, boxes.back())));
        TestHost::advanceFrames(1);
    }
    // A drag up the list with a sideways move, so it is no tap: the lower rows come into view.
    static void scrollListUp(PlayerSystem* page, float dy) {
        // The sideways move of 15 points is over the 10-point limit for a tap, so the row under
        // the finger is not selected. A negative dy drags the list back down. The second
        // afterwards lets the list come to rest before rows are tapped by their place on the
        // screen.
        const eng::Rect view = page->listView()->getViewRect();
        const Point from(view.origin.x + 80, view.origin.y + 40);
        TestHost::drag(from, Point(from.x + 15, from.y + dy), 6);
        TestHost::advanceSeconds(1.0);
    }

    MainCityLayer* m_city = nullptr;
};

TEST_F(RosterPageTest, OpensFromTheCityWithTheLastPlayerSelectedAndTheListAtItsTop) {
    // Marked before the city is opened, so the first effect after it is the click of the button
    // that opens the page.
    markSounds();
    PlayerSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getParent(), m_city);
    EXPECT_EQ(page->getZOrder(), 9);
    EXPECT_EQ(effectsSinceMark().front(), ScreenLayer::kClickSound);
    EXPECT_TRUE(global_bIsFirstLayerOpen);
    EXPECT_TRUE(global_bIsPlayerLayerOpen);
    EXPECT_FALSE(m_city->refreshEnabled());
    EXPECT_FALSE(page->isOtherClub());
    EXPECT_EQ(page->clubKey(), global_UserKey.getString());

    // "gbbi" with the own key as "ouk", then "uit".
    auto gbbi = sent("gbbi");
    ASSERT_EQ(gbbi.size(), 1u);
    // The keys are compared in order, so an added, missing or moved field fails here as well.
    EXPECT_EQ(keysOf(gbbi[0]), (std::vector<std::string>{"k", "c", "uk", "ouk", "sin", "ln"}));
    EXPECT_EQ(gbbi[0].text("ouk"), global_UserKey.getString());
    auto uit = sent("uit");
    ASSERT_EQ(uit.size(), 1u);
    EXPECT_EQ(keysOf(uit[0]), (std::vector<std::string>{"k", "c", "id", "ouk", "pk", "ik", "uk", "sin", "ln"}));
    EXPECT_EQ(uit[0].text("id"), "0");
    EXPECT_EQ(uit[0].text("pk"), "chuan");
    EXPECT_EQ(uit[0].text("ik"), "");
    // These two and no others, in this order: the worn items are asked for once the roster has
    // been handled.
    EXPECT_EQ(commands(gameRequests()), (std::vector<std::string>{"gbbi", "uit"}));
    // The own key is a secret of the session: never in the log.
    for (const std::string& l : TestHost::logLines()) EXPECT_EQ(l.find(global_UserKey.getString()), std::string::npos) << l;
    // Both counts come from the "gbbi" reply and were stored by the page: three bench seats owned
    // and four still locked. The rows checked below follow from them.
    EXPECT_EQ(tibuweiNum, 3);
    EXPECT_EQ(lockPlayerNum, 4);
    EXPECT_FLOAT_EQ(global_fJJXS, 1.0f);

    // 7 players, 3 bench seats, 4 locked: 4 locked rows, 1 empty, then the players.
    const auto roster = club().roster;
    ASSERT_EQ(page->players()->count(), roster.size());
    ASSERT_EQ(page->playerRows()->count(), roster.size());
    EXPECT_EQ(page->lockedRows()->count(), 4u);
    eng::Node* container = page->listContainer();
    EXPECT_EQ(container->getChildren().size(), 12u);
    const float h = 80;
    // Twelve rows of 80 points make 960. Rows are counted from the bottom, so the locked ones have
    // their centres at 40, 120, 200 and 280.
    EXPECT_FLOAT_EQ(container->getContentSize().height, 12 * h);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(dynamic_cast<eng::Node*>(page->lockedRows()->objectAtIndex(i))->getPosition().y, i * h + h / 2);
    for (size_t i = 0; i < roster.size(); ++i) {
        SCOPED_TRACE(i);
        eng::Sprite* row = rowSprite(page, static_cast<int>(i));
        ASSERT_NE(row, nullptr);
        // Four locked rows and one empty row lie below the players, hence the 5: the first player
        // is centred at 440 and the seventh at 920.
        EXPECT_FLOAT_EQ(row->getPosition().y, (5 + i) * h + h / 2);
        auto player = m_world->player(roster[i].playerKey);
        EXPECT_EQ(rowTexts(row), (std::vector<std::string>{player->name, player->positions.front()}));
        // The starters carry the green arrow.
        bool arrow = false;
        for (eng::Node* c : row->getChildren()) arrow = arrow || shows(c, PlayerSystem::kStarterArrow);
        // The first five of the roster are the starters; the two after them sit on the bench and
        // have no arrow.
        EXPECT_EQ(arrow, i < 5);
        EXPECT_TRUE(shows(row, i + 1 == roster.size() ? PlayerSystem::kSelectedRow : PlayerSystem::kPlainRow));
    }
    // The list stands at its top, where the selected last player is.
    EXPECT_EQ(page->selectionIndex(), static_cast<int>(roster.size()) - 1);
    EXPECT_EQ(page->currentPlayerKey(), roster.back().playerKey);
    // The view is 480 points high and the content 960, so the top of the list is at offset 480 -
    // 960 = -480.
    EXPECT_FLOAT_EQ(page->listView()->getContentOffset().y, 480 - 12 * h);
    EXPECT_TRUE(TestHost::isShown(TestHost::findByName("playerAvartSprite")));
    EXPECT_EQ(label("playerLevelLabel"), "LV." + std::to_string(roster.back().level));
    EXPECT_FALSE(page->isBusyShown());
    EXPECT_EQ(TestHost::missingResources(), 0);

    // Closing: the timer is told, the flags come down.
    const long restartsBefore = restarts();
    ASSERT_TRUE(TestHost::tapNamed("closeButton"));
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<PlayerSystem>().empty());
    // One restart and no more: the city's timer stands still while the page is open and has to be
    // told once when it closes.
    EXPECT_EQ(restarts() - restartsBefore, 1);
    EXPECT_FALSE(global_bIsFirstLayerOpen);
    EXPECT_FALSE(global_bIsPlayerLayerOpen);
    EXPECT_TRUE(m_city->refreshEnabled());
}

TEST_F(RosterPageTest, TheWornItemsComeOnALaterTickAndFillTheSlots) {
    // The page is opened by hand here, because openFromCity waits until the worn items are in and
    // would pass over the moment this test looks at.
    eng::Director::shared()->runWithScene(MainCityLayer::ShowMainCityLayer());
    TestHost::advanceSeconds(1.5);
    m_city = running<MainCityLayer>();
    ASSERT_NE(m_city, nullptr);
    ASSERT_TRUE(TestHost::tapNamed("DownMenu5"));
    PlayerSystem* page = TestHost::findAllOfKind<PlayerSystem>().at(0);
    // Stops at the frame on which the roster appears. By then the page has sent "uit", so the flag
    // and the indicator are up for the second wait, and one more tick of 0.1 s brings the items.
    ASSERT_TRUE(advanceUntil([&] { return page->players()->count() > 0; }, 1.0));
    // The roster is shown; "uit" went out and its reply waits for the next tick.
    EXPECT_EQ(sent("uit").size(), 1u);
    EXPECT_EQ(page->equipment()->count(), 0u);
    EXPECT_TRUE(m_socketFlag);
    EXPECT_TRUE(page->isBusyShown());
    TestHost::advanceSeconds(0.1);
    EXPECT_EQ(page->equipment()->count(), 2u);
    EXPECT_FALSE(m_socketFlag);
    EXPECT_FALSE(page->isBusyShown());

    // The first player wears a white cap and a blue shirt; the last wears nothing.
    for (const char* part : {"cap", "shirt", "cuff", "knee", "shoes"}) {
        EXPECT_TRUE(shows(TestHost::findByName(std::string(part) + "Sprite"), PlayerSystem::kEmptySlot)) << part;
        EXPECT_TRUE(shows(TestHost::findByName(std::string(part) + "SpriteBK"), PlayerSystem::kEmptySlot)) << part;
    }
    // At the top of the list the view covers heights 480 to 960. The first player's row lies at
    // 400 to 480, just below, and must be scrolled into view before it can be tapped.
    scrollListUp(page, 300);
    ASSERT_TRUE(TestHost::tapNode(rowSprite(page, 0)));
    EXPECT_EQ(page->selectionIndex(), 0);
    EXPECT_TRUE(shows(TestHost::findByName("capSprite"), "zb1001.png"));
    EXPECT_TRUE(shows(TestHost::findByName("capSpriteBK"), "public_property_white.png"));
    EXPECT_TRUE(shows(TestHost::findByName("shirtSprite"), "zb3002.png"));
    EXPECT_TRUE(shows(TestHost::findByName("shirtSpriteBK"), "public_property_blue.png"));
    EXPECT_TRUE(shows(TestHost::findByName("kneeSprite"), PlayerSystem::kEmptySlot));
    EXPECT_EQ(TestHost::missingResources(), 0);
}

TEST_F(RosterPageTest, TheCardShowsTheRecordAndTheSlotsFollowTheBackgroundRule) {
    // A scripted roster: two players, the second (selected) of quality 10 with three stars.
    const std::string a = rosterKey(0), b = rosterKey(1);
    // Builds one player record. What varies is the key, the quality "pz", the stars "ysc" and the
    // level "dj"; the other figures are fixed and are looked up on the card below.
    auto record = [](const std::string& key, const char* pz, const char* ysc, const char* dj) {
        return Json{{"bk", key}, {"dj", dj}, {"ysc", ysc}, {"pz", pz}, {"wz", "SF"}, {"cs", "0"}, {"gz", "321"},
                    {"zzd", "999"}, {"dfc", "11"}, {"wd", "12"}, {"ptl", "13"}, {"pcq", "14"}, {"ph", "15"},
                    {"psd", "16"}, {"pqd", "17"}, {"tt", "18"}, {"jy", "0"}};
    };
    Json element = {{"c", "gbbi"}, {"p", {{"jjxs", "1500"}, {"jjjc", "7"}, {"ubv", "0"}, {"ubvc", "0"}}},
                    {"n", Json::array({record(a, "9", "1", "5"), record(b, "10", "3", "42")})}};
    // Scripted for good, so a repeated request in this test would get the same roster. "jjxs" is
    // sent in thousandths: 1500 becomes the factor 1.5 checked below.
    m_game->kit().scriptAlways("gbbi", Reply::line(Json::array({element})));
    Json items = Json::array({Json{{"id", "7"}, {"pk", b}, {"wz", "2"}, {"ik", "zb3002"}, {"qh", "1"}},
                              Json{{"id", "8"}, {"pk", b}, {"wz", "3"}, {"ik", "zb3002"}, {"qh", "0"}},
                              Json{{"id", "9"}, {"pk", b}, {"wz", "9"}, {"ik", "zb1001"}, {"qh", "0"}},
                              Json{{"id", "10"}, {"pk", a}, {"wz", "1"}, {"ik", "zb1001"}, {"qh", "0"}}});
    // "pk" names the wearer and "wz" the position. Player b has the same item on positions 2 and 3
    // and another on 9, which is no slot; player a has a cap on position 1.
    m_game->kit().scriptAlways("uit", Reply::line(Json::array({Json{{"c", "uit"}, {"p", Json::object()}, {"n", items}}})));
    PlayerSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    EXPECT_FLOAT_EQ(global_fJJXS, 1.5f);
    EXPECT_EQ(global_nJJJC, 7);
    // 5 owned seats, 2 players: 3 empty rows below them.
    EXPECT_EQ(page->listContainer()->getChildren().size(), 5u);
    // No "selected" mark comes with the reply: a freshly opened page picks the last record, which
    // is player b.
    EXPECT_EQ(page->selectionIndex(), 1);
    EXPECT_EQ(label("playerLevelLabel"), "LV.42");
    EXPECT_EQ(label("positionLabel"), "SF");
    EXPECT_EQ(label("salaryLabel"), "321");
    EXPECT_EQ(label("zhandouliLabel"), "999");
    EXPECT_EQ(label("playerzdlLabel"), "999");
    // The ratings run from 11 to 18 without a repeat, so two labels bound to each other's field
    // would show wrong numbers.
    const std::pair<const char*, const char*> ratings[] = {
        {"defenLabel", "11"}, {"wendingLabel", "12"}, {"toulanLabel", "13"}, {"chuanqiuLabel", "14"},
        {"peiheLabel", "15"}, {"suduLabel", "16"},    {"qiangduanLabel", "17"}, {"tantiaoLabel", "18"}};
    for (const auto& [name, value] : ratings) EXPECT_EQ(label(name), value) << name;
    EXPECT_TRUE(shows(TestHost::findByName("testSprite1"), "Players_Level_a-.png"));
    EXPECT_TRUE(shows(TestHost::findByName("playerAvartSprite"), "public_sportsman_purple_170.png"));
    // The portrait's name is read from the database under the same player key, so the test does
    // not depend on which player the roster holds there.
    auto portrait = gametest::rawRows(global_pDB, "SELECT p_images FROM zq_basketballer WHERE key='" + b + "'");
    ASSERT_EQ(portrait.size(), 1u);
    EXPECT_TRUE(shows(TestHost::findByName("AvartSprite"), portrait[0][0] + ".png"));
    EXPECT_TRUE(shows(TestHost::findByName("LevelBKSprite"), "public_position_b_blue.png"));
    // Three stars: the first three sprites are visible, the fourth and fifth hidden.
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(TestHost::findByName("startSprite" + std::to_string(i))->isVisible(), i <= 3) << i;
    // zb3002 on the shirt has its blue band; on the cuff it has none; "wz" 9 draws nothing.
    EXPECT_TRUE(shows(TestHost::findByName("shirtSprite"), "zb3002.png"));
    EXPECT_TRUE(shows(TestHost::findByName("shirtSpriteBK"), "public_property_blue.png"));
    EXPECT_TRUE(shows(TestHost::findByName("cuffSprite"), "zb3002.png"));
    // The item's picture is drawn although its background is not, since the two follow separate
    // rules: slot 2 has no band for this item, slot 1 has the blue one.
    EXPECT_TRUE(shows(TestHost::findByName("cuffSpriteBK"), PlayerSystem::kEmptySlot));
    EXPECT_TRUE(shows(TestHost::findByName("capSprite"), PlayerSystem::kEmptySlot));
    // The drawing depths: the colour frame under the portrait and the stars.
    EXPECT_EQ(TestHost::findByName("playerAvartSprite")->getZOrder(), 1);
    EXPECT_EQ(TestHost::findByName("AvartSprite")->getZOrder(), 2);
    EXPECT_EQ(TestHost::findByName("startSprite5")->getZOrder(), 2);

    // The other player: quality 9, his own cap.
    ASSERT_TRUE(TestHost::tapNode(rowSprite(page, 0)));
    EXPECT_TRUE(shows(TestHost::findByName("testSprite1"), "Players_Level_b+.png"));
    EXPECT_TRUE(shows(TestHost::findByName("playerAvartSprite"), "public_sportsman_blue_170.png"));
    EXPECT_TRUE(shows(TestHost::findByName("capSprite"), "zb1001.png"));
    EXPECT_TRUE(shows(TestHost::findByName("shirtSprite"), PlayerSystem::kEmptySlot));
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(TestHost::findByName("startSprite" + std::to_string(i))->isVisible(), i <= 1) << i;
    EXPECT_TRUE(shows(rowSprite(page, 0), PlayerSystem::kSelectedRow));
    EXPECT_TRUE(shows(rowSprite(page, 1), PlayerSystem::kPlainRow));
    EXPECT_EQ(TestHost::missingResources(), 0);
}

TEST_F(RosterPageTest, OnlyTheSidewaysDistanceDecidesATap) {
    PlayerSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    const int last = static_cast<int>(page->players()->count()) - 1;
    markSounds();
    // The row below the last player's is in view without scrolling, and it is not the selected
    // one, so a tap on it changes the selection.
    const Point second = TestHost::screenCentre(rowSprite(page, last - 1));
    // 12 points sideways: a drag, nothing selected.
    TestHost::drag(second, Point(second.x + 12, second.y), 2);
    TestHost::advanceFrames(1);
    EXPECT_EQ(page->selectionIndex(), last);
    // Exactly 10 points sideways is a drag too.
    const Point whole(std::floor(second.x), std::floor(second.y));
    // Started from whole coordinates, so that the distance comes out as exactly 10. With a
    // fractional start, rounding could leave it slightly under the limit and turn the drag into a
    // tap.
    TestHost::drag(whole, Point(whole.x + 10, whole.y), 2);
    TestHost::advanceFrames(1);
    EXPECT_EQ(page->selectionIndex(), last);
    // 9 points sideways: a tap.
    TestHost::drag(second, Point(second.x + 9, second.y), 2);
    TestHost::advanceFrames(1);
    EXPECT_EQ(page->selectionIndex(), last - 1);
    // One click for the three gestures so far: the two drags made no sound.
    EXPECT_EQ(effectsSinceMark(), std::vector<std::string>{ScreenLayer::kClickSound});
    EXPECT_TRUE(shows(rowSprite(page, last - 1), PlayerSystem::kSelectedRow));
    EXPECT_TRUE(shows(rowSprite(page, last), PlayerSystem::kPlainRow));
    // Far down the list with little sideways: a tap on the row under its end.
    TestHost::drag(second, Point(second.x + 5, second.y - 160), 6);
    TestHost::advanceFrames(1);
    // The list may have moved during the drag, so the row under the finger's end is worked out
    // from where the rows stand now. The end point is converted to the space of the row's parent,
    // since boundingBox is given in that space.
    int under = -1;
    for (int i = 0; i <= last; ++i) {
        const eng::Rect box = rowSprite(page, i)->boundingBox();
        const Point end = rowSprite(page, i)->getParent()->convertToNodeSpace(Point(second.x + 5, second.y - 160));
        if (box.containsPoint(end)) under = i;
    }
    ASSERT_GE(under, 0);
    EXPECT_EQ(page->selectionIndex(), under);
    EXPECT_EQ(page->currentPlayerKey(), rosterKey(under));
}

TEST_F(RosterPageTest, ALockedRowOffersTheNextSeatAndAbvOpensIt) {
    // One bench seat owned: the next one costs 100 of "1-50|2-100|3-200".
    editClub([](standin::World::Club& c) {
        // One bench seat makes six owned seats. With five players that leaves one empty row, and
        // two locked rows below it.
        c.benchSeats = 1;
        c.lockedSeats = 2;
        c.roster.resize(5);
    });
    standin::World::Tuning tuning = m_world->tuning();
    // The prices are set on both sides: the server charges by its own table, while the page names
    // the cost from its text. They have to agree for the question and the charge to match.
    tuning.seatPrices = {{1, 50}, {2, 100}, {3, 200}};
    m_world->setTuning(tuning);
    costForLockPlayerSeat = "1-50|2-100|3-200";
    PlayerSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->lockedRows()->count(), 2u);
    // 2 locked, 1 empty, 5 players: 8 rows, the locked ones at the bottom out of view.
    scrollListUp(page, 400);
    markSounds();
    // Drops the requests of the opening, so the empty list below shows that the question alone
    // sends nothing.
    m_game->kit().clearRecords();
    ASSERT_TRUE(TestHost::tapNode(dynamic_cast<eng::Node*>(page->lockedRows()->objectAtIndex(0))));
    EXPECT_EQ(effectsSinceMark(), std::vector<std::string>{ScreenLayer::kClickSound});
    // One seat is owned, so the next is number 2, and its entry "2-100" gives the cost in the
    // question.
    EXPECT_EQ(messages(), std::vector<std::string>{"您当前拥有1个替补席,开启下一个替补席需要花费100金币,是否确认?"});
    EXPECT_EQ(TestHost::findAllOfKind<MyMessageBox>().front()->getZOrder(), 9);
    EXPECT_EQ(page->boxPurpose(), PlayerSystem::kBuySeatBox);
    EXPECT_TRUE(gameRequests().empty());
    tapBox("sureMenu");
    auto abv = sent("abv");
    ASSERT_EQ(abv.size(), 1u);
    EXPECT_EQ(keysOf(abv[0]), (std::vector<std::string>{"k", "c", "uk", "sin", "ln"}));
    TestHost::advanceSeconds(0.15);
    EXPECT_EQ(messages(), std::vector<std::string>{"您购买了一个席位 "});
    // The 100 is taken from the 1000 the fixture gave the club. The counts on the server and in
    // the page's two globals then move by one seat each.
    EXPECT_EQ(club().gold, 900);
    EXPECT_EQ(club().benchSeats, 2);
    EXPECT_EQ(tibuweiNum, 2);
    EXPECT_EQ(lockPlayerNum, 1);
    EXPECT_EQ(page->lockedRows()->count(), 1u);
    // The number of rows is the same as before: one seat went from locked to empty.
    EXPECT_EQ(page->listContainer()->getChildren().size(), 8u);  // 1 locked, 2 empty, 5 players
    EXPECT_EQ(page->selectionIndex(), 4);
    tapBox("middleSureMenu");

    // The seat stays open at the next roster.
    page->callBackToPlayerPage();
    TestHost::advanceSeconds(0.35);
    // The reload takes the counts from the server again. Had the page only raised its own copy,
    // they would fall back here.
    EXPECT_EQ(tibuweiNum, 2);
    EXPECT_EQ(lockPlayerNum, 1);

    // Not enough gold: the server says so, nothing changes.
    editClub([](standin::World::Club& c) { c.gold = 0; });
    // The reload has rebuilt the list, so the locked rows are brought into view once more. With
    // two seats owned the next is number 3, at 200.
    scrollListUp(page, 400);
    ASSERT_TRUE(TestHost::tapNode(dynamic_cast<eng::Node*>(page->lockedRows()->objectAtIndex(0))));
    EXPECT_EQ(messages(), std::vector<std::string>{"您当前拥有2个替补席,开启下一个替补席需要花费200金币,是否确认?"});
    tapBox("sureMenu");
    TestHost::advanceSeconds(0.15);
    EXPECT_EQ(messages(), std::vector<std::string>{"金币不足 "});
    EXPECT_EQ(tibuweiNum, 2);
    EXPECT_EQ(page->lockedRows()->count(), 1u);
    tapBox("middleSureMenu");

    // No price for the next seat: nothing is offered and nothing sent.
    costForLockPlayerSeat = "1-50";
    // The price text now ends at seat 1 while the next one is number 3. Without an entry the page
    // shows the limit text in place of a question, so there is no box that could lead to "abv".
    m_game->kit().clearRecords();
    ASSERT_TRUE(TestHost::tapNode(dynamic_cast<eng::Node*>(page->lockedRows()->objectAtIndex(0))));
    EXPECT_EQ(messages(), std::vector<std::string>{"已经达到最大数量位置 "});
    tapBox("middleSureMenu");
    EXPECT_TRUE(gameRequests().empty());
}

TEST_F(RosterPageTest, TakeOffIsConfirmedAndTheSelectionFollows) {
    PlayerSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    // A copy, taken before the server's roster shrinks; the keys of players who have left are
    // checked against it.
    const auto before = club().roster;
    ASSERT_EQ(before.size(), 7u);
    m_game->kit().clearRecords();
    // The last player (selected).
    ASSERT_TRUE(TestHost::tapNamed("chubeiMenu"));
    EXPECT_EQ(messages(), std::vector<std::string>{"将此出场球员下场,可能会影响到您的场上阵容!是否继续此操作? "});
    EXPECT_EQ(page->boxPurpose(), PlayerSystem::kTakeOffBox);
    tapBox("sureMenu");
    auto bcp = sent("bcp");
    ASSERT_EQ(bcp.size(), 1u);
    EXPECT_EQ(keysOf(bcp[0]), (std::vector<std::string>{"k", "c", "bk", "uk", "sin", "ln"}));
    EXPECT_EQ(bcp[0].text("bk"), before[6].playerKey);
    // One interval is enough for "bcp" but not for the "uit" that its handler sends, so the flag
    // is up again and a second interval is needed.
    TestHost::advanceSeconds(0.1);
    // Handled: the player is gone, the new last player selected; "uit" is out, its reply waits.
    EXPECT_EQ(page->players()->count(), 6u);
    EXPECT_EQ(page->playerRows()->count(), 6u);
    // Index 6 no longer exists with six players left, so the selection moves to the new last one,
    // index 5.
    EXPECT_EQ(page->selectionIndex(), 5);
    EXPECT_EQ(page->currentPlayerKey(), before[5].playerKey);
    EXPECT_TRUE(shows(rowSprite(page, 5), PlayerSystem::kSelectedRow));
    EXPECT_EQ(commands(gameRequests()), (std::vector<std::string>{"bcp", "uit"}));
    EXPECT_TRUE(m_socketFlag);
    TestHost::advanceSeconds(0.1);
    EXPECT_FALSE(m_socketFlag);
    EXPECT_EQ(club().roster.size(), 6u);

    // A middle player: the index stays and names the next one.
    scrollListUp(page, 200);
    ASSERT_TRUE(TestHost::tapNode(rowSprite(page, 2)));
    ASSERT_EQ(page->selectionIndex(), 2);
    ASSERT_TRUE(TestHost::tapNamed("chubeiMenu"));
    tapBox("sureMenu");
    TestHost::advanceSeconds(0.25);
    EXPECT_EQ(sent("bcp").back().text("bk"), before[2].playerKey);
    EXPECT_EQ(page->selectionIndex(), 2);
    // The index stays 2 while the players behind the gap move up, so it now names the one who was
    // at 3.
    EXPECT_EQ(page->currentPlayerKey(), before[3].playerKey);

    // Five players left: refused on the client.
    m_game->kit().clearRecords();
    ASSERT_TRUE(TestHost::tapNamed("chubeiMenu"));
    EXPECT_EQ(messages(), std::vector<std::string>{"在场球员必须是5人以上 "});
    tapBox("middleSureMenu");
    // The count is checked before a question is put. Five is the least that may remain, so no
    // "bcp" is sent that the server would have to turn down.
    EXPECT_TRUE(gameRequests().empty());
}

TEST_F(RosterPageTest, LevelAndStarLimitsAndTheDevelopmentPagesReloadOnClose) {
    struct Case {
        const char* button;
        int stars, level;
        const char* page;  // empty: refused with the text
        const char* text;
    } cases[] = {
        {"rightMenu1", 2, 98, "CPlayerUpgrade", ""},
        {"rightMenu1", 2, 99, "", "此球员已达等级上限,不可以升级! "},
        {"rightMenu2", 4, 85, "CPlayerPromoteStep", ""},
        {"rightMenu2", 4, 84, "", "未达到当前等级上限,无法进行升星 "},
        {"rightMenu2", 4, 86, "", "未达到当前等级上限,无法进行升星 "},
        {"rightMenu2", 5, 99, "", "未达到当前等级上限,无法进行升星 "},
    };
    // The last player is changed in the world before the page is opened, since he is the one
    // selected at the start and his figures come with the roster. Levels 98 and 99 lie on either
    // side of the upgrade limit, and 84 and 86 on either side of the four-star limit.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.stars) + "/" + std::to_string(c.level));
        editClub([&](standin::World::Club& club) {
            club.roster.back().stars = c.stars;
            club.roster.back().level = c.level;
        });
        PlayerSystem* page = openFromCity();
        ASSERT_NE(page, nullptr);
        // Lowered by hand, so a flag left up by an earlier row cannot pass for one raised by this
        // tap.
        global_bIsSecondLayerOpen = false;
        m_game->kit().clearRecords();
        ASSERT_TRUE(TestHost::tapNamed(c.button));
        auto pages = citytest::developmentPages();
        // An empty page name marks a row that must be refused: a text appears, no page opens and
        // the second-layer flag stays down.
        if (!*c.page) {
            EXPECT_TRUE(pages.empty());
            EXPECT_EQ(messages(), std::vector<std::string>{c.text});
            EXPECT_FALSE(global_bIsSecondLayerOpen);
        } else {
            ASSERT_EQ(pages.size(), 1u);
            EXPECT_EQ(citytest::pageNameOf(pages[0]), c.page);
            EXPECT_EQ(pages[0]->getParent(), page);
            EXPECT_EQ(pages[0]->getZOrder(), 9);
            EXPECT_EQ(citytest::developmentTarget(pages[0]), rosterKey(6));
            // The roster page stays open underneath, so closing the page on top must not start the
            // city's timer again. The unchanged restart count below confirms it.
            EXPECT_FALSE(pages[0]->postsTimerRestart());
            EXPECT_TRUE(global_bIsSecondLayerOpen);
            // Its close reloads the roster, the selection kept.
            const long restartsBefore = restarts();
            ASSERT_TRUE(citytest::tapClose(pages[0]));
            TestHost::advanceSeconds(0.35);
            EXPECT_EQ(restarts(), restartsBefore);
            // The close led to a full reload, which brings in what the development page may have
            // changed. The selection is kept through it and stays at 6.
            EXPECT_EQ(commands(gameRequests()), (std::vector<std::string>{"gbbi", "uit"}));
            EXPECT_EQ(page->selectionIndex(), 6);
            EXPECT_EQ(label("playerLevelLabel"), "LV." + std::to_string(c.level));
        }
        // Throws away the scene with its city and pages, so the next row opens the city from
        // nothing.
        eng::Director::shared()->reset();
    }
}

TEST_F(RosterPageTest, SlotTapsOpenTheStrengthenPageOrTheBagForThatSlot) {
    PlayerSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    scrollListUp(page, 300);
    ASSERT_TRUE(TestHost::tapNode(rowSprite(page, 0)));  // the first player wears a cap
    const std::string first = rosterKey(0);
    m_game->kit().clearRecords();

    // A worn slot: the strengthen page for its first record.
    markSounds();
    // What a slot opens depends on whether the selected player wears something there: the cap slot
    // is filled and leads to the strengthen page, the knee slot further down is empty and leads
    // straight to the bag.
    ASSERT_TRUE(TestHost::tapNamed("capMenu"));
    EXPECT_EQ(effectsSinceMark(), std::vector<std::string>{ScreenLayer::kClickSound});
    EXPECT_TRUE(global_bIsSecondLayerOpen);
    auto strengthen = TestHost::findAllOfKind<CStrenghenPage>();
    ASSERT_EQ(strengthen.size(), 1u);
    EXPECT_EQ(strengthen[0]->m_pDelegate, page);
    EXPECT_EQ(strengthen[0]->getZOrder(), 9);
    EXPECT_EQ(strengthen[0]->level(), 0);
    // Its change button (on, opened from a slot) asks for the bag for the cap's slot and
    // closes the page.
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("changeEquipmentMenu", strengthen[0])));
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<CStrenghenPage>().empty());
    auto bags = TestHost::findAllOfKind<CEquipmentSystemLayer>();
    ASSERT_EQ(bags.size(), 1u);
    EXPECT_EQ(bags[0]->mode(), 1);
    EXPECT_EQ(bags[0]->tabIndex(), 0);
    EXPECT_EQ(bags[0]->playerKey(), first);
    EXPECT_TRUE(bags[0]->notifiesOnClose());
    // Closing the strengthen page reloads nothing; closing the bag reloads the roster.
    EXPECT_TRUE(gameRequests().empty());
    // Lets the bag finish what it asks for on opening and then clears the record, so the requests
    // checked below belong to its close.
    TestHost::advanceSeconds(0.35);
    m_game->kit().clearRecords();
    bags[0]->onBackCliked(nullptr);
    TestHost::advanceSeconds(0.35);
    // The bag may have changed what the player wears, so its close reloads both the roster and the
    // items. The selection stays on the first player.
    EXPECT_EQ(commands(gameRequests()), (std::vector<std::string>{"gbbi", "uit"}));
    EXPECT_EQ(page->selectionIndex(), 0);

    // An empty slot: the bag for that slot and player.
    ASSERT_TRUE(TestHost::tapNamed("kneeMenu"));
    // Fetched again, because the pointers in the vector belong to the bag that was closed.
    bags = TestHost::findAllOfKind<CEquipmentSystemLayer>();
    ASSERT_EQ(bags.size(), 1u);
    EXPECT_EQ(bags[0]->mode(), 1);
    // Slots count from 0 in the order cap, shirt, cuff, knee, shoes, so the knee is tab 3.
    EXPECT_EQ(bags[0]->tabIndex(), 3);
    EXPECT_EQ(bags[0]->playerKey(), first);
    EXPECT_FALSE(bags[0]->postsTimerRestart());
    EXPECT_EQ(bags[0]->getZOrder(), 9);
    bags[0]->onBackCliked(nullptr);
    TestHost::advanceSeconds(0.35);

    // The equipment button: the whole bag, no click.
    markSounds();
    // This button is not tied to a slot, so the bag opens in mode 3 instead of mode 1. It still
    // reports its close to the roster page through the delegate.
    ASSERT_TRUE(TestHost::tapNamed("rightMenu3"));
    EXPECT_TRUE(effectsSinceMark().empty());
    bags = TestHost::findAllOfKind<CEquipmentSystemLayer>();
    ASSERT_EQ(bags.size(), 1u);
    EXPECT_EQ(bags[0]->mode(), 3);
    EXPECT_TRUE(bags[0]->notifiesOnClose());
    EXPECT_EQ(bags[0]->m_pDelegate, page);
}

TEST_F(RosterPageTest, AnotherClubIsShownReadOnlyAndItsKeyIsInTheLog) {
    int otherId = 0;
    ASSERT_EQ(m_world->registerChannelAccount("rival", "x", standin::AccountServer::kChannel, &otherId),
              standin::World::RegisterResult::Ok);
    ASSERT_EQ(m_world->createClub(otherId, "对手", "team_2.png"), standin::World::ClubResult::Ok);
    // A copy of the club as created, so its key, name and roster can be compared later without
    // asking the world again.
    const auto other = *m_world->clubOf(otherId);
    PlayerSystem* page = openOther(other.userKey, other.name);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isOtherClub());
    auto* title = dynamic_cast<eng::LabelTTF*>(TestHost::findByName("PlayerSystemTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "对手的出场球员 ");
    EXPECT_EQ(title->getColor(), eng::Color3B(255, 255, 255));
    // A name is shown as it is, whatever it holds.
    {
        // This page is not put on the scene. It is retained to keep it alive without a parent, and
        // released once its title has been read. The name holds format signs, which have to appear
        // as plain text and not be taken as a format.
        PlayerSystem* named = PlayerSystem::ShowPlayerSystem();
        ASSERT_NE(named, nullptr);
        named->retain();
        named->UserOtherPlayerKey(other.userKey, "%s%n队");
        EXPECT_EQ(TestHost::textOf(TestHost::findByName("PlayerSystemTitle", named)), "%s%n队的出场球员 ");
        named->release();
    }
    // The development, bag and slot buttons are disabled and the take-off button is hidden, so the
    // card can be looked at but not changed.
    for (const char* m : {"rightMenu1", "rightMenu2", "rightMenu3", "capMenu", "shirtMenu", "cuffMenu", "kneeMenu", "shoesMenu"})
        EXPECT_FALSE(dynamic_cast<eng::MenuItem*>(TestHost::findByName(m))->isEnabled()) << m;
    EXPECT_FALSE(TestHost::findByName("chubeiMenu")->isVisible());
    EXPECT_TRUE(shows(TestHost::findByName("PlayerTopSprite"), "player_head.png"));

    auto gbbi = sent("gbbi");
    ASSERT_EQ(gbbi.size(), 1u);
    EXPECT_EQ(gbbi[0].text("ouk"), other.userKey);
    // The items are asked for under the same foreign key, so both halves of the page show one
    // club.
    EXPECT_EQ(sent("uit").at(0).text("ouk"), other.userKey);
    // Another club's key is no secret of this session: its requests show it.
    const auto& log = TestHost::logLines();
    EXPECT_NE(std::find_if(log.begin(), log.end(),
                           [&](const std::string& l) {
                               return l.find("gbbi") != std::string::npos && l.find(other.userKey) != std::string::npos;
                           }),
              log.end());
    // The requests carry the session's own key as well, and that one must be blanked even on lines
    // where the other club's key is readable.
    for (const std::string& l : log) EXPECT_EQ(l.find(global_UserKey.getString()), std::string::npos) << l;

    // Its players and items; rows can be tapped, slots and locked seats do nothing.
    ASSERT_EQ(page->players()->count(), other.roster.size());
    EXPECT_EQ(page->currentPlayerKey(), other.roster.back().playerKey);
    ASSERT_TRUE(TestHost::tapNode(rowSprite(page, 5)));
    EXPECT_EQ(page->selectionIndex(), 5);
    m_game->kit().clearRecords();
    // The tap lands on the button, but the button is disabled. The checks below find no page, no
    // message and no request after it.
    ASSERT_TRUE(TestHost::tapNamed("capMenu"));
    scrollListUp(page, 480);
    // Results are not checked here, since some locked rows may lie outside the view. What counts
    // is that none of the taps leads to a question about buying a seat.
    for (eng::Ref* r : *page->lockedRows()) TestHost::tapNode(dynamic_cast<eng::Node*>(r));
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(citytest::pagesOver(nullptr).empty());
    EXPECT_TRUE(gameRequests().empty());
    scrollListUp(page, -480);
    ASSERT_TRUE(TestHost::tapNode(rowSprite(page, 0)));
    EXPECT_EQ(page->selectionIndex(), 0);
    // The items belong to the other club's first player and were drawn from its "uit" reply, so
    // looking at the slots works although they cannot be opened.
    EXPECT_TRUE(shows(TestHost::findByName("capSprite"), "zb1001.png"));
}

TEST_F(RosterPageTest, FailuresShowTheirTextsAndLeaveTheListAsItWas) {
    // The command names the request that is answered, and the reply may carry another name. In
    // this way a "uit" failure can be served to "gbbi" and its text checked within one exchange.
    struct Case {
        const char* command;
        Reply reply;
        const char* text;  // empty: no box
    } cases[] = {
        {"gbbi", Reply::failure("gbbi", 1), "网络繁忙,请您重试... "},
        {"gbbi", Reply::failure("gbbi", 3), "金币不足 "},
        {"gbbi", Reply::failure("gbbi", 4), "已经达到最大数量位置 "},
        {"gbbi", Reply::failure("gbbi", 9), "网络繁忙,请您重试... "},
        {"gbbi", Reply::failure("uit", 1), "更新失败 "},
        {"gbbi", Reply::failure("uit", 2), "网络繁忙,请您重试... "},
        {"gbbi", Reply::failure("uit", 3), "此装备已强化至最高等级! "},
        {"gbbi", Reply::failure("uit", 4), "您的银币不足 "},
        {"gbbi", Reply::failure("uit", 5), ""},
        {"gbbi", Reply::notice("perr"), "网络繁忙,请重试 "},
        {"gbbi", Reply::notice("restart"), "服务器已重新启动,本次通信失败,请重新登陆 "},
        {"gbbi", Reply::notice("tonly"), "您的账号已在别的地点登陆 "},
        {"bcp", Reply::failure("bcp", 2), "网络繁忙,请您重试... "},
        {"bcp", Reply::failure("bcp", 4), "已经达到最大数量位置 "},
        {"abv", Reply::failure("abv", 3), "金币不足 "},
        {"abv", Reply::failure("abv", 4), "已经达到最大数量位置 "},
    };
    PlayerSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    // One page goes through all the rows, so every failure also has to leave it fit for the next
    // action.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.reply.lines.at(0));
        m_game->kit().scriptOnce(c.command, c.reply);
        const size_t players = page->players()->count();
        // A reload is called directly. The other two commands go through their buttons and the
        // confirming box, as a player would send them.
        if (std::string(c.command) == "gbbi") {
            page->callBackToPlayerPage();
        } else if (std::string(c.command) == "bcp") {
            ASSERT_TRUE(TestHost::tapNamed("chubeiMenu"));
            tapBox("sureMenu");
        } else {
            scrollListUp(page, 480);
            // The last locked row is the highest of them, so it comes into view first when the
            // list is dragged up.
            ASSERT_TRUE(TestHost::tapNode(dynamic_cast<eng::Node*>(page->lockedRows()->lastObject())));
            tapBox("sureMenu");
        }
        TestHost::advanceSeconds(0.15);
        EXPECT_EQ(messages(), *c.text ? std::vector<std::string>{c.text} : std::vector<std::string>{});
        // Seven players stay seven, even for a refused "bcp": a player is removed from the list by
        // a successful reply, not by the confirmation.
        EXPECT_EQ(page->players()->count(), players);
        EXPECT_FALSE(page->isBusyShown());
        EXPECT_FALSE(m_socketFlag);
        for (MyMessageBox* b : TestHost::findAllOfKind<MyMessageBox>())
            TestHost::tapNode(TestHost::findByName("middleSureMenu", b));
        TestHost::advanceFrames(1);
        // Takes away a script that the row may not have used up, so it cannot answer a request of
        // the next one.
        m_game->kit().clearScripts();
    }
}

TEST_F(RosterPageTest, BadRepliesEndTheWaitWithoutACrash) {
    const std::vector<Reply> replies = {
        Reply::text("not json"),
        Reply::text("[{\"c\":\"gbbi\"}]"),
        Reply::text("[{\"c\":\"gbbi\",\"p\":[],\"n\":{}}]"),
        Reply::text("[{\"c\":\"gbbi\",\"p\":{\"ubv\":\"x\",\"ubvc\":{}},\"n\":[1,\"a\",[],{\"bk\":7}]}]"),
        Reply::text("[{\"c\":\"gbbi\",\"p\":{\"ubv\":\"99999\",\"ubvc\":\"-5\"},\"n\":[]}]"),
        Reply::text("[{\"c\":\"uit\",\"n\":[{\"pk\":null,\"wz\":[]},7]}]"),
        Reply::text("[]"),
        Reply::none(),
        Reply::reset(),
    };
    PlayerSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    for (const Reply& r : replies) {
        // The last two replies have no lines to name the row with: one ends without an answer, the
        // other breaks the connection.
        SCOPED_TRACE(r.lines.empty() ? std::string("(no reply)") : r.lines[0]);
        // The same reply is set up for both commands, so a "uit" that follows a usable "gbbi"
        // meets the bad text too.
        m_game->kit().scriptOnce("gbbi", r);
        m_game->kit().scriptOnce("uit", r);
        page->callBackToPlayerPage();
        TestHost::advanceSeconds(0.35);
        EXPECT_FALSE(page->isBusyShown());
        EXPECT_FALSE(m_socketFlag);
        // Counts from a reply are held to a range before rows are built from them: "99999" may not
        // pass kMaxSeatCount and "-5" may not fall below 0. Texts and objects in their place must
        // not break these limits either.
        EXPECT_LE(tibuweiNum, roster::kMaxSeatCount);
        EXPECT_GE(lockPlayerNum, 0);
        for (MyMessageBox* b : TestHost::findAllOfKind<MyMessageBox>())
            TestHost::tapNode(TestHost::findByName("middleSureMenu", b));
        TestHost::advanceFrames(1);
        // The page still answers a tap and a button.
        ASSERT_TRUE(TestHost::tapNamed("rightMenu2"));
        for (MyMessageBox* b : TestHost::findAllOfKind<MyMessageBox>())
            TestHost::tapNode(TestHost::findByName("middleSureMenu", b));
        TestHost::advanceFrames(1);
    }
}

TEST_F(RosterPageTest, TheLayoutBindsEveryMemberAndTheBackKeyClosesFromStepSeven) {
    PlayerSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    // Thirty names are listed here, the stars add 5, and five slots with three nodes each add 15,
    // which makes the 50 checked below. The count guards the list itself against a lost entry.
    std::vector<std::string> names = {"PlayerTopSprite", "PlayerSystemTitle", "chubeiMenu", "rightMenu1", "rightMenu2",
                                      "rightMenu3", "playerzdlLabel", "playerLevelUpLabel", "playerstarUpLabel",
                                      "equipmentQHLabel", "righttianfuLabel", "LevelBKSprite", "zhandouliLabel",
                                      "positionLabel", "AvartSprite", "testSprite", "testSprite1", "playerAvartSprite",
                                      "greenLevelBarSprite", "scrollLayer", "playerLevelLabel", "salaryLabel",
                                      "defenLabel", "toulanLabel", "wendingLabel", "chuanqiuLabel", "peiheLabel",
                                      "suduLabel", "qiangduanLabel", "tantiaoLabel"};
    for (int i = 1; i <= 5; ++i) names.push_back("startSprite" + std::to_string(i));
    for (const char* part : {"cap", "shirt", "cuff", "knee", "shoes"})
        for (const char* what : {"Sprite", "SpriteBK", "Menu"}) names.push_back(std::string(part) + what);
    ASSERT_EQ(names.size(), 50u);
    for (const std::string& n : names) EXPECT_NE(TestHost::findByName(n, page), nullptr) << n;
    // This sprite is part of the layout but is not meant to be seen; the quality badge is drawn on
    // testSprite1.
    EXPECT_FALSE(TestHost::findByName("testSprite")->isVisible());
    for (const std::string& l : TestHost::logLines()) EXPECT_FALSE(gametest::isFaultLine(l)) << l;

    // Before tutorial step 7 the back key does nothing; from then on it closes the page.
    beginnerGuideFlag = 6;
    // Step 6 is the last on which the key is ignored. The page must still be there one frame
    // later.
    TestHost::pressBack();
    TestHost::advanceFrames(1);
    EXPECT_EQ(TestHost::findAllOfKind<PlayerSystem>().size(), 1u);
    beginnerGuideFlag = 7;
    // At step 7 the same key closes the page and takes the first-layer flag down with it.
    TestHost::pressBack();
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<PlayerSystem>().empty());
    EXPECT_FALSE(global_bIsFirstLayerOpen);

    // Its sheets went with it; opened again (through the city's opener: at step 7 the guide
    // keeps the roster button off), it has them back.
    m_city->PlayerSystemAction(nullptr);
    TestHost::advanceSeconds(0.35);
    auto reopened = TestHost::findAllOfKind<PlayerSystem>();
    ASSERT_EQ(reopened.size(), 1u);
    // The selected row and the empty slot are drawn from the page's sprite sheets. They show again
    // after the second opening, so the sheets dropped at the close were loaded anew.
    EXPECT_TRUE(shows(rowSprite(reopened[0], 6), PlayerSystem::kSelectedRow));
    EXPECT_TRUE(shows(TestHost::findByName("shirtSpriteBK"), PlayerSystem::kEmptySlot));
    EXPECT_EQ(TestHost::missingResources(), 0);
}

TEST_F(RosterPageTest, AShorterRosterMovesTheSelectionInsideAndAnEmptyOneLeavesTheButtonsIdle) {
    PlayerSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->selectionIndex(), 6);
    // Two players left elsewhere: the kept selection names the new last one.
    editClub([](standin::World::Club& c) { c.roster.resize(2); });
    page->callBackToPlayerPage();
    // The kept index 6 is too large for two players and is cut to 1. The row, the card's key and
    // the highlight must agree on that player.
    TestHost::advanceSeconds(0.35);
    EXPECT_EQ(page->selectionIndex(), 1);
    EXPECT_EQ(page->currentPlayerKey(), rosterKey(1));
    EXPECT_TRUE(shows(rowSprite(page, 1), PlayerSystem::kSelectedRow));

    // None at all: the buttons have no player to act on.
    editClub([](standin::World::Club& c) { c.roster.clear(); });
    page->callBackToPlayerPage();
    TestHost::advanceSeconds(0.35);
    // With no players there is no valid index, so the selection is -1 and the current key is
    // empty. The buttons below have to test for that before they look up a player.
    EXPECT_EQ(page->selectionIndex(), -1);
    EXPECT_EQ(page->currentPlayerKey(), "");
    m_game->kit().clearRecords();
    for (const char* b : {"rightMenu1", "rightMenu2", "capMenu"}) ASSERT_TRUE(TestHost::tapNamed(b)) << b;
    EXPECT_TRUE(citytest::pagesOver(nullptr).empty());
    EXPECT_TRUE(messages().empty());
    // This button answers even without a selection, because the roster size is checked first: 0
    // players are fewer than the six needed to let one go.
    ASSERT_TRUE(TestHost::tapNamed("chubeiMenu"));
    EXPECT_EQ(messages(), std::vector<std::string>{"在场球员必须是5人以上 "});
    EXPECT_TRUE(gameRequests().empty());
}

TEST_F(RosterPageTest, APlayerTheDatabaseLacksHasNoNameAndLeavesTheCardsPictures) {
    PlayerSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    eng::Sprite* portrait = dynamic_cast<eng::Sprite*>(TestHost::findByName("AvartSprite"));
    eng::Sprite* badge = dynamic_cast<eng::Sprite*>(TestHost::findByName("testSprite1"));
    ASSERT_TRUE(portrait && badge);
    // The frames on display are remembered as pointers, so the later comparison tells whether the
    // sprites were given another frame at all.
    eng::SpriteFrame* before = portrait->displayFrame();
    eng::SpriteFrame* badgeBefore = badge->displayFrame();
    // The key has no entry in the database and quality 99 has no badge, so the page finds neither
    // a portrait nor a badge frame for this record. Position and level come with the reply and can
    // be shown.
    Json element = {{"c", "gbbi"},
                    {"p", {{"ubv", "0"}, {"ubvc", "0"}}},
                    {"n", Json::array({Json{{"bk", "nobody"}, {"pz", "99"}, {"wz", "C"}, {"dj", "3"}, {"ysc", "2"}}})}};
    m_game->kit().scriptOnce("gbbi", Reply::line(Json::array({element})));
    page->callBackToPlayerPage();
    TestHost::advanceSeconds(0.35);
    ASSERT_EQ(page->playerRows()->count(), 1u);
    // The name is looked up in the database and stays empty; the "C" comes from the reply. The row
    // is still built, so the player can be selected.
    EXPECT_EQ(rowTexts(rowSprite(page, 0)), (std::vector<std::string>{"", "C"}));
    EXPECT_EQ(portrait->displayFrame(), before);
    EXPECT_EQ(badge->displayFrame(), badgeBefore);
    EXPECT_EQ(label("playerLevelLabel"), "LV.3");
    // Nothing was requested under a name that does not exist: the page leaves the old pictures in
    // place instead of trying to load new ones.
    EXPECT_EQ(TestHost::missingResources(), 0);
}
