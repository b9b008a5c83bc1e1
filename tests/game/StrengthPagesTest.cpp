// The team strength page and its three detail pages over their real layouts, opened where
// the player opens them (the main city, the friend list), with real touches, the virtual
// clock and the stand-in game server reporting from its world.
#include "Equipment/EquipmentSystemLayer.h"
#include "FightingSystem/FightingSystem.h"
#include "PageProbe.h"
#include "MainCityPages.h"
#include "CityOpen.h"
#include "LoginFixture.h"
#include "MainCityFixtureClub.h"
#include "MainCityLayer/Friend/CFriend.h"
#include "MainCityLayer/MainCityLayer.h"
#include "MainCityPages.h"
#include "PlayerState.h"
#include "SetLineupSystem/SetLineupSystem.h"
#include "ReadInt.h"
#include "Sprite.h"
#include "TacticalUpgradeSystem/TacticalUpgradeSystem.h"

using namespace logintest;
using eng::TestHost;
using pagetest::text;

namespace {


// Counts the timer restart notices posted so far. The number keeps growing during a case, so
// callers compare it with a value taken just before the step they check.
int restarts() {
    int n = 0;
    for (const auto& name : TestHost::notificationsPosted()) n += name == ScreenLayer::kTimerRestartNotification;
    return n;
}

// The layout's label names in quarter order: index 0 is the first quarter.
const char* const kQuarterLabels[] = {"firstNodeDataLabel", "secondNodeDataLabel", "thirdNodeDataLabel",
                                      "forthNodeDataLabel"};

// One quarter's entry as "suf" reports it: "dx" is the quarter's number and "zzd" its strength.
// The other fields hold small, different values, so a detail label showing "+4" can only have read
// "zb". "tl" is a text so that a case can pass a fraction.
standin::Json quarter(int dx, int zzd, const std::string& tl = "0") {
    return {{"dx", std::to_string(dx)}, {"zzd", std::to_string(zzd)}, {"dj", "1"}, {"ys", "2"}, {"tf", "3"},
            {"zb", "4"},  {"zsz", "5"}, {"wz", "-6"}, {"tl", tl}};
}

// A whole "suf" answer: the summary in "p" and the quarters in "n". The default "zzdl" of 9999 is
// far from the sum of the small quarters used here, which shows whether a label took the server's
// total or added up the quarters.
standin::Reply strengthReply(std::vector<standin::Json> quarters, const std::string& zzdl = "9999") {
    standin::Json p = {{"zzdl", zzdl}, {"qyz", "320"}, {"taz", "45"}, {"qydj", "100"},
                       {"ysc", "200"}, {"qytf", "0"},  {"qyik", "20"}};
    return standin::Reply::elements({standin::Json{{"c", "suf"}, {"p", p}, {"n", quarters}}});
}

}  // namespace

class StrengthPagesTest : public LoginTest {
protected:
    // The order matters: the base sets up first, the club has to exist before it can be entered,
    // and club() needs m_accountId to copy the silver. The guide flag of 20 lets the back key
    // work; cases set it to 6 to block it.
    void SetUp() override {
        LoginTest::SetUp();
        openGameDatabase();
        storeGameServerAddress();
        m_accountId = newClub("coach", "灌篮高手");
        enterAs(m_accountId);
        setFixtureClub();
        global_isMusicFlag = true;
        beginnerGuideFlag = 20;
        global_SilverCoins = std::to_string(club().silver);
        tibuweiNum = 3;
        lockPlayerNum = 4;
    }

    // Registers an account, founds its club and lifts the club and its whole roster to level 10.
    // The checks are EXPECT because gtest's ASSERT cannot be used in a function that returns a
    // value; if the registration fails, the steps after it still run.
    int newClub(const std::string& account, const std::string& name) {
        int id = 0;
        EXPECT_EQ(m_world->registerChannelAccount(account, "x", standin::AccountServer::kChannel, &id),
                  standin::World::RegisterResult::Ok);
        EXPECT_EQ(m_world->createClub(id, name, "team_1.png"), standin::World::ClubResult::Ok);
        m_world->editClub(id, [](standin::World::Club& c) {
            c.tutorialStep = 20;
            c.level = 10;
            for (auto& p : c.roster) p.level = 10;
        });
        return id;
    }

    // A copy of the club as it is now. Call it again after a step that changes the world, since an
    // earlier copy does not follow.
    standin::World::Club club() const { return *m_world->clubOf(m_accountId); }


    // Remembers the city in m_city, which later checks use as the expected parent and to read the
    // refresh state.
    MainCityLayer* openCity() { return m_city = citytest::openCity(*m_game); }

    // The city's team power button, and the page once its first reply is shown.
    FightingSystem* openFromCity() { return citytest::openFromCity<FightingSystem>(*m_game, "DownMenu9", 0.3, &m_city); }

    // The world's figures for the own club.
    standin::GameServer::Strength worldStrength() const { return m_game->strengthOf(club()); }

    int m_accountId = 0;
    MainCityLayer* m_city = nullptr;
};

TEST_F(StrengthPagesTest, OwnTeamShowsTheWorldsFiguresWhichTheLineupPageAgreesWith) {
    ASSERT_NE(openCity(), nullptr);
    ASSERT_TRUE(TestHost::tapNamed("DownMenu9"));
    FightingSystem* page = TestHost::findAllOfKind<FightingSystem>().at(0);
    EXPECT_EQ(page->getParent(), m_city);
    EXPECT_TRUE(global_bIsZhandouliLayerOpen);
    // The busy notice is up from the moment the page opens, even though no request has been sent
    // yet.
    EXPECT_TRUE(page->isBusyShown());
    EXPECT_TRUE(sent("suf").empty()) << "own team: the request goes out a tenth later";
    EXPECT_EQ(text("totalFightingLabel"), "0") << "the layout's text until the reply";
    TestHost::advanceSeconds(0.3);
    ASSERT_EQ(sent("suf").size(), 1u);
    // Compares the whole line, field order included. For the own team "ouk" is the player's own
    // key.
    EXPECT_EQ(sent("suf")[0].line,
              "[{\"k\":\"ml\",\"c\":\"suf\",\"ouk\":\"" + global_UserKey.getString() + "\"," + session() + "}]");
    EXPECT_FALSE(page->isBusyShown());

    const standin::GameServer::Strength s = worldStrength();
    for (int q = 0; q < 4; ++q) {
        EXPECT_GT(s.quarters[q].power, 0);
        EXPECT_EQ(text(kQuarterLabels[q]), "+" + std::to_string(s.quarters[q].power));
    }
    // The two totals agree here because the server's figure equals the sum of its quarters. The
    // next case uses figures that differ to tell the two labels apart.
    EXPECT_EQ(text("totalFightingLabel"), std::to_string(s.total()));
    EXPECT_EQ(text("teamFightingLabel"), std::to_string(s.total()));
    EXPECT_EQ(text("playerFightingDataLabel"), "+" + std::to_string(s.players()));
    EXPECT_EQ(text("tacticFightingDataLabel"), "+" + std::to_string(s.tactics()));
    EXPECT_GT(s.tactics(), 0) << "the first attack tactic is owned";

    // The lineup page computes the same quarters and the same match total.
    const int before = restarts();
    ASSERT_TRUE(TestHost::tapNamed("closeMenu"));
    TestHost::advanceFrames(1);
    // Closing a page opened from the city posts exactly one timer restart.
    EXPECT_EQ(restarts() - before, 1);
    EXPECT_FALSE(global_bIsFirstLayerOpen);
    EXPECT_FALSE(global_bIsZhandouliLayerOpen);
    ASSERT_TRUE(TestHost::tapNamed("DownMenu1"));
    TestHost::advanceSeconds(0.3);
    auto lineups = TestHost::findAllOfKind<SetLineupSystem>();
    ASSERT_EQ(lineups.size(), 1u);
    EXPECT_EQ(lineups[0]->model().m_totalCapacity, s.total());
    EXPECT_EQ(lineups[0]->model().m_nowCapacity, s.quarters[0].power);
}

TEST_F(StrengthPagesTest, TheTotalIsTheQuartersSumAndFailuresKeepTheFigures) {
    // 875 + 100 + 10 + 1 = 986 belongs in the total label, while the team label shows the reply's
    // own 9999.
    scriptGame("suf", strengthReply({quarter(1, 875), quarter(2, 100), quarter(3, 10), quarter(4, 1)}));
    FightingSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(text("firstNodeDataLabel"), "+875");
    EXPECT_EQ(text("totalFightingLabel"), "986");
    EXPECT_EQ(text("teamFightingLabel"), "9999");
    EXPECT_EQ(text("playerFightingDataLabel"), "+320");
    EXPECT_EQ(text("tacticFightingDataLabel"), "+45");

    // Error replies, notices and silence each bring one box, and the failure code makes no
    // difference to its text. Replies that arrive but are malformed or lack the expected fields
    // stay silent. In every case the earlier figures must remain.
    struct Case {
        standin::Reply reply;
        const char* box;  // null: none
    } cases[] = {
        {standin::Reply::failure("suf", 2), " 网络繁忙,请您重试... "},
        {standin::Reply::failure("suf", 1), " 网络繁忙,请您重试... "},
        {standin::Reply::failure("suf", 9), " 网络繁忙,请您重试... "},
        {standin::Reply::notice("perr"), " 网络繁忙,请重试 "},
        {standin::Reply::notice("restart"), " 服务器已重新启动,请重新登陆 "},
        {standin::Reply::notice("tonly"), " 您的账号已在别的地点登陆 "},
        {standin::Reply::none(), " 网络繁忙,请您重试... "},
        {standin::Reply::text("[{\"c\":\"suf\",\"p\":[],\"n\":{}}]"), nullptr},
        {standin::Reply::text("{\"c\":\"suf\"}"), nullptr},
        {standin::Reply::text("[{\"c\":\"suf\",\"p\":{\"zzdl\":{}}"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.bytes());
        // Boxes stay open until they are removed, so one left from the case before would be
        // counted again in messages().
        for (MyMessageBox* b : TestHost::findAllOfKind<MyMessageBox>()) b->removeFromParentAndCleanup(true);
        scriptGame("suf", c.reply);
        page->getFightingSystemAction();
        TestHost::advanceSeconds(0.2);
        EXPECT_FALSE(page->isBusyShown());
        EXPECT_EQ(messages(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        EXPECT_EQ(text("firstNodeDataLabel"), "+875");
        EXPECT_EQ(text("totalFightingLabel"), "986");
    }

    // More than four quarters: four are shown and summed; fewer: the rest keep their text and
    // their buttons open nothing.
    scriptGame("suf", strengthReply({quarter(1, 1), quarter(2, 2), quarter(3, 3), quarter(4, 4), quarter(5, 500)}));
    page->getFightingSystemAction();
    TestHost::advanceSeconds(0.2);
    // 1 + 2 + 3 + 4 = 10; the fifth quarter's 500 is left out.
    EXPECT_EQ(text("totalFightingLabel"), "10");
    scriptGame("suf", strengthReply({quarter(1, 7)}));
    page->getFightingSystemAction();
    TestHost::advanceSeconds(0.2);
    // The total covers only the quarters of the latest reply. The fourth label still shows its old
    // "+4", but that figure is no longer part of the sum.
    EXPECT_EQ(text("totalFightingLabel"), "7");
    EXPECT_EQ(text("forthNodeDataLabel"), "+4");
    // The button is still there to be tapped, but the latest reply has no fourth quarter to open.
    ASSERT_TRUE(TestHost::tapNamed("FightingMenu4"));
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<NodeFightingSystem>().empty());

    // The back key during the tutorial leaves the page open.
    beginnerGuideFlag = 6;
    TestHost::pressBack();
    TestHost::advanceFrames(1);
    EXPECT_EQ(TestHost::findAllOfKind<FightingSystem>().size(), 1u);
}

// Four quarters of a quarter of 2^32 each: the total is the sum of the figures the quarter
// labels show, never a wrapped "0".
TEST_F(StrengthPagesTest, TheTotalOfHugeQuartersIsTheSumOfTheShownFigures) {
    FightingSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    // 2^30 four times is 2^32, which in 32 bits would wrap to 0. The other two are the ends of the
    // int range; the lowest is written as a subtraction because 2147483648 itself does not fit an
    // int.
    for (int zzd : {1073741824, 2147483647, -2147483647 - 1}) {
        SCOPED_TRACE(zzd);
        scriptGame("suf", strengthReply({quarter(1, zzd), quarter(2, zzd), quarter(3, zzd), quarter(4, zzd)}));
        page->getFightingSystemAction();
        TestHost::advanceSeconds(0.2);
        // Wider than int, because four shown figures can add up to more than an int holds.
        long long sum = 0;
        for (const char* label : kQuarterLabels) {
            const std::string t = text(label);
            // The plus stands in front of negative figures too, so it is cut off before the number
            // is read.
            ASSERT_EQ(t.substr(0, 1), "+");
            const std::optional<int> v = eng::readInt(t.substr(1));
            ASSERT_TRUE(v.has_value()) << t;
            // Only the sign is compared with the value sent. The size is not fixed here; what
            // counts is that the total adds up the figures the player sees.
            EXPECT_EQ((*v > 0) - (*v < 0), (zzd > 0) - (zzd < 0)) << t;
            sum += *v;
        }
        EXPECT_EQ(text("totalFightingLabel"), std::to_string(sum));
    }
}

TEST_F(StrengthPagesTest, TheQuarterDetailOpensTheLineupOnItsQuarterAndRefreshesByDx) {
    // The third quarter gets a fractional "tl", which its detail page must cut to a whole number.
    scriptGame("suf", strengthReply({quarter(1, 11), quarter(2, 22), quarter(3, 33, "12.7"), quarter(4, 44)}));
    FightingSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    global_isMusicFlag = true;
    // Counts the sounds before the tap, so that the check below sees the tap's own click and not
    // earlier ones.
    const size_t sounds = TestHost::effectsPlayed().size();
    ASSERT_TRUE(TestHost::tapNamed("FightingMenu3"));
    EXPECT_EQ(TestHost::effectsPlayed().size(), sounds + 1) << "one click";
    TestHost::advanceFrames(1);
    auto details = TestHost::findAllOfKind<NodeFightingSystem>();
    ASSERT_EQ(details.size(), 1u);
    NodeFightingSystem* detail = details[0];
    EXPECT_EQ(detail->getParent(), page);
    EXPECT_EQ(detail->getZOrder(), 9);
    EXPECT_TRUE(global_bIsSecondLayerOpen);
    // The header picture must be the one for the third quarter, so the detail page took over the
    // number of the tapped button.
    EXPECT_TRUE(dynamic_cast<eng::Sprite*>(TestHost::findByName("headerSprite", detail))
                    ->isFrameDisplayed(eng::SpriteFrameCache::shared().spriteFrameByName("Fighting_3section_head.png")));
    // The header shows the strength without a plus, unlike the quarter label on the page below.
    EXPECT_EQ(text("NodeFightingDataLabel", detail), "33");
    EXPECT_EQ(text("Label1", detail), "+1");
    EXPECT_EQ(text("Label4", detail), "+4");
    // A negative figure keeps its minus and gets no plus in front, unlike the quarter labels of
    // the strength page.
    EXPECT_EQ(text("Label5", detail), "-6");
    EXPECT_EQ(text("Label6", detail), "12") << "a fraction shows its whole part";
    EXPECT_EQ(text("Label7", detail), "+5");

    // The shortcut: the lineup page on quarter 3, opened from a sub-page.
    m_game->kit().clearRecords();
    ASSERT_TRUE(TestHost::tapNamed("lineupMenu"));
    auto lineups = TestHost::findAllOfKind<SetLineupSystem>();
    ASSERT_EQ(lineups.size(), 1u);
    EXPECT_EQ(lineups[0]->getParent(), detail);
    // 2 marks a lineup page opened from a sub-page. Closing it then refreshes that sub-page
    // instead of posting the timer restart, and puts the mark back to 1.
    EXPECT_EQ(iswinMatch, 2);
    EXPECT_TRUE(global_bIsThirdLayerOpen);
    TestHost::advanceSeconds(0.3);
    EXPECT_EQ(lineups[0]->curQuarter(), 3);

    // Its close asks again at once; the refill takes the entry whose "dx" is 3 wherever it
    // stands; the strength page keeps its figures.
    scriptGame("suf", strengthReply({quarter(3, 333), quarter(1, 111)}));
    const int before = restarts();
    // The request and the refill both happen within this close: a single frame later one "suf" has
    // been sent and the label shows 333, not the 111 of the other entry.
    lineups[0]->LineupCloseAction(nullptr);
    TestHost::advanceFrames(1);
    EXPECT_EQ(restarts(), before) << "opened from a sub-page: no timer notice";
    EXPECT_EQ(iswinMatch, 1);
    ASSERT_EQ(sent("suf").size(), 1u);
    EXPECT_EQ(sent("suf")[0].line,
              "[{\"k\":\"ml\",\"c\":\"suf\",\"ouk\":\"" + global_UserKey.getString() + "\"," + session() + "}]");
    EXPECT_EQ(text("NodeFightingDataLabel", detail), "333");
    // The strength page underneath is not refreshed along with its sub-page; it asks for itself
    // once the detail page closes.
    EXPECT_EQ(text("thirdNodeDataLabel"), "+33");

    // A reload without this quarter, a failure and no reply change nothing.
    for (standin::Reply r : {strengthReply({quarter(1, 1)}), standin::Reply::failure("suf", 1), standin::Reply::none()}) {
        scriptGame("suf", r);
        // Called directly, as the return from the lineup page would do it. None of the three
        // replies has a usable entry for quarter 3, so the 333 has to stay.
        detail->afterSetLineupSystemDelegate();
        EXPECT_EQ(text("NodeFightingDataLabel", detail), "333");
    }
    // The three replies together leave a single box.
    EXPECT_EQ(messages(), std::vector<std::string>{"  网络繁忙,请您重试...    "});
    for (MyMessageBox* b : TestHost::findAllOfKind<MyMessageBox>()) b->removeFromParentAndCleanup(true);

    // Closing: the strength page asks again with the same key and shows the new figures.
    beginnerGuideFlag = 6;
    TestHost::pressBack();
    EXPECT_EQ(TestHost::findAllOfKind<NodeFightingSystem>().size(), 1u);
    // The flag has to be back at 20 before the page is closed by its button, so that the rest runs
    // as it does after the tutorial.
    beginnerGuideFlag = 20;
    m_game->kit().clearRecords();
    scriptGame("suf", strengthReply({quarter(1, 5), quarter(2, 5), quarter(3, 5), quarter(4, 5)}));
    // Both open pages have a "closeMenu", so the button is looked up inside the detail page.
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("closeMenu", detail)));
    TestHost::advanceSeconds(0.2);
    EXPECT_TRUE(TestHost::findAllOfKind<NodeFightingSystem>().empty());
    EXPECT_FALSE(global_bIsSecondLayerOpen);
    ASSERT_EQ(sent("suf").size(), 1u);
    EXPECT_NE(sent("suf")[0].line.find("\"ouk\":\"" + global_UserKey.getString() + "\""), std::string::npos);
    // 5 + 5 + 5 + 5 = 20, so the strength page has taken in the new reply after the close.
    EXPECT_EQ(text("totalFightingLabel"), "20");
}

TEST_F(StrengthPagesTest, ThePlayerBonusShowsTheSummaryAndItsShortcutsOpenTheirPages) {
    scriptGame("suf", strengthReply({quarter(1, 1), quarter(2, 1), quarter(3, 1), quarter(4, 1)}));
    FightingSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(TestHost::tapNamed("FightingMenu5"));
    TestHost::advanceFrames(1);
    auto bonus = TestHost::findAllOfKind<PlayerFightingAddSystem>();
    ASSERT_EQ(bonus.size(), 1u);
    EXPECT_EQ(bonus[0]->getParent(), page);
    // The page fills itself from the summary of the strength page's reply: "qyz" is the header,
    // and "qydj", "ysc", "qytf" and "qyik" are the four labels in that order. A zero is still
    // shown with its plus.
    EXPECT_EQ(text("headerLabel", bonus[0]), "320");
    EXPECT_EQ(text("Label1", bonus[0]), "+100");
    EXPECT_EQ(text("Label2", bonus[0]), "+200");
    EXPECT_EQ(text("Label3", bonus[0]), "+0");
    EXPECT_EQ(text("Label4", bonus[0]), "+20");

    // "calls" are the calls recorded on the opened page, none for these four, and "posts" is
    // whether the page will post the timer restart. Only the lottery does, although it is opened
    // from a sub-page like the others.
    struct Case {
        const char* button;
        const char* page;
        std::vector<std::string> calls;
        bool posts;
    } cases[] = {
        {"levelUpMenu", "CPlayerUpgrade", {}, false},
        {"starMenu", "CPlayerPromoteStep", {}, false},
        {"equipmentMenu", "CEquipmentSystemLayer", {}, false},
        {"lotteryMenu", "LuckyMallSystem", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Cleared before each tap, so the check further down proves that this shortcut set it and
        // not the one before.
        global_bIsThirdLayerOpen = false;
        ASSERT_TRUE(TestHost::tapNamed(c.button));
        auto pages = citytest::pagesOver(nullptr);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(citytest::pageNameOf(pages[0]), c.page);
        EXPECT_EQ(pages[0]->getParent(), bonus[0]);
        EXPECT_EQ(pages[0]->getZOrder(), 9);
        EXPECT_EQ(citytest::callsOf(pages[0]), c.calls);
        if (auto* bag = dynamic_cast<CEquipmentSystemLayer*>(pages[0])) {
            // The general bag.
            EXPECT_EQ(bag->mode(), 3);
            EXPECT_EQ(bag->tabIndex(), -1);
        }
        EXPECT_EQ(pages[0]->postsTimerRestart(), c.posts);
        EXPECT_TRUE(global_bIsThirdLayerOpen);
        // The page has to go before the next shortcut, since each round expects to find exactly
        // one page open.
        ASSERT_TRUE(citytest::tapClose(pages[0]));
        TestHost::advanceFrames(1);
    }
    EXPECT_EQ(iswinMatch, 2) << "the lottery does not read it";

    // Closing asks the strength page's "suf" again.
    m_game->kit().clearRecords();
    scriptGame("suf", strengthReply({quarter(1, 2), quarter(2, 2), quarter(3, 2), quarter(4, 2)}));
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("closeMenu", bonus[0])));
    TestHost::advanceSeconds(0.2);
    EXPECT_EQ(sent("suf").size(), 1u);
    // Four quarters of 2 give 8, where the first reply gave 4, so the figure must come from the
    // request sent on closing.
    EXPECT_EQ(text("totalFightingLabel"), "8");
    EXPECT_FALSE(global_bIsSecondLayerOpen);

    // The mark the lottery left does not keep the tactics page, opened from the city next,
    // from restarting the city's timer.
    ASSERT_TRUE(TestHost::tapNamed("closeMenu"));
    TestHost::advanceFrames(1);
    ASSERT_TRUE(TestHost::tapNamed("DownMenu2"));
    TestHost::advanceSeconds(0.3);
    // The refresh has to be off while the page is open; otherwise finding it on after the close
    // would prove nothing.
    EXPECT_FALSE(m_city->refreshEnabled());
    ASSERT_TRUE(TestHost::tapNamed("closeMenu"));
    TestHost::advanceFrames(1);
    EXPECT_TRUE(m_city->refreshEnabled());
}

TEST_F(StrengthPagesTest, TheTacticsBonusAsksWhileLoadingAndAfterTheUpgradePage) {
    FightingSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    m_game->kit().clearRecords();
    // Creates the page without adding it to the stage. The request is there all the same, so it is
    // sent during creation and does not wait for the page to be shown.
    TacitFightingAddSystem* bonus = TacitFightingAddSystem::ShowTacitFightingAddSystem();
    ASSERT_NE(bonus, nullptr);
    ASSERT_EQ(sent("gti").size(), 1u) << "the list is asked for inside the load";
    EXPECT_EQ(sent("gti")[0].line, "[{\"k\":\"ml\",\"c\":\"gti\"," + session() + "}]");
    bonus->removeFromParentAndCleanup(true);

    ASSERT_TRUE(TestHost::tapNamed("FightingMenu6"));
    TestHost::advanceFrames(1);
    auto pages = TestHost::findAllOfKind<TacitFightingAddSystem>();
    ASSERT_EQ(pages.size(), 1u);
    bonus = pages[0];
    EXPECT_EQ(bonus->getParent(), page);
    // The figures before the upgrade, kept for comparison with those taken after it.
    const standin::GameServer::Strength s = worldStrength();
    EXPECT_EQ(text("headerLabel", bonus), std::to_string(s.tactics()));
    EXPECT_EQ(text("Label1", bonus), "+" + std::to_string(s.tacticShare.at("JGZS01")));
    // An owned tactic without a share shows "+0", while one that is not owned keeps a bare "0", so
    // the plus tells the two apart.
    EXPECT_EQ(text("Label2", bonus), "+0") << "an owned defence tactic";
    EXPECT_EQ(text("Label3", bonus), "+" + std::to_string(s.tacticShare.at("JGZS02")));
    EXPECT_EQ(text("Label5", bonus), "0") << "not owned";

    // The upgrade page in mode 2; an upgrade there shows here once it closes.
    ASSERT_TRUE(TestHost::tapNamed("tacticMenu"));
    auto upgrades = TestHost::findAllOfKind<TacticalUpgradeSystem>();
    ASSERT_EQ(upgrades.size(), 1u);
    EXPECT_EQ(upgrades[0]->getParent(), bonus);
    // In this mode the upgrade page reports back to the page that opened it when it closes, so the
    // bonus page can ask for its list again.
    EXPECT_EQ(upgrades[0]->m_mode, TacticalUpgradeSystem::kModeCallsBack);
    EXPECT_EQ(iswinMatch, 2);
    TestHost::advanceSeconds(0.3);
    ASSERT_TRUE(TestHost::tapNamed("assaultMenu1"));
    TestHost::advanceSeconds(0.2);
    EXPECT_TRUE(global_bIsFourthLayerOpen) << "the strength page is open";
    // The upgrade has reached the server's world, so the higher share expected later is the
    // world's own figure and not a scripted one.
    EXPECT_EQ(club().tactics.at("JGZS01"), 2);
    TestHost::advanceSeconds(1.6);  // the success notice has gone
    m_game->kit().clearRecords();
    const int before = restarts();
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("closeMenu", upgrades[0])));
    TestHost::advanceFrames(1);
    // As with the lineup page, a close that returns to a sub-page posts no timer restart and puts
    // iswinMatch back to 1.
    EXPECT_EQ(restarts(), before);
    EXPECT_EQ(iswinMatch, 1);
    EXPECT_EQ(sent("gti").size(), 1u);
    const standin::GameServer::Strength after = worldStrength();
    // Makes sure that the upgrade really changed the share; with an equal figure the label check
    // after it could pass without a refresh.
    EXPECT_GT(after.tacticShare.at("JGZS01"), s.tacticShare.at("JGZS01"));
    EXPECT_EQ(text("Label1", bonus), "+" + std::to_string(after.tacticShare.at("JGZS01")));
    EXPECT_EQ(text("tacticFightingDataLabel"), "+" + std::to_string(s.tactics())) << "not before this page closes";

    // Closing: the strength page asks again and shows the new share.
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("closeMenu", bonus)));
    // Lets the strength page send its own request after the close and show the answer.
    TestHost::advanceSeconds(0.2);
    EXPECT_EQ(text("tacticFightingDataLabel"), "+" + std::to_string(after.tactics()));
}

TEST_F(StrengthPagesTest, TheTacticsBonusShowsScriptedKeysAndItsFailures) {
    FightingSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    const standin::Json list = {{"ug", "1"},
                                {"n",
                                 {{{"tk", "JGZS01"}, {"zdl", "12"}},
                                  {{"tk", "FSZS03"}, {"zdl", "7"}},
                                  {{"tk", "XXXX01"}, {"zdl", "99"}},
                                  {{"tk", "FSZS03"}, {"zdl", "8"}}}},
                                {"zzdl", "27"}};
    scriptGame("gti", standin::Reply::element("gti", list));
    ASSERT_TRUE(TestHost::tapNamed("FightingMenu6"));
    TacitFightingAddSystem* bonus = TestHost::findAllOfKind<TacitFightingAddSystem>().at(0);
    EXPECT_EQ(text("headerLabel", bonus), "27");
    // JGZS01 fills the first label and FSZS03 the sixth. FSZS03 comes twice and the later entry
    // wins, so "+8" and not "+7"; XXXX01 matches no label and is passed over. The header is the
    // reply's "zzdl" of 27, although the labels add up to only 20.
    const char* const expected[] = {"+12", "0", "0", "0", "0", "+8", "0", "0"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(text("Label" + std::to_string(i + 1), bonus), expected[i]) << i + 1;

    // This page answers failures differently from the strength page: failure code 4 and a missing
    // reply stay silent, while code 1 and the notices bring a box. A list with entries of the
    // wrong type is also passed over without a message.
    struct Case {
        standin::Reply reply;
        const char* box;
    } cases[] = {
        {standin::Reply::failure("gti", 1), "  网络繁忙,请您重试...  "},
        {standin::Reply::failure("gti", 4), nullptr},
        {standin::Reply::notice("perr"), "  网络繁忙,请重试  "},
        {standin::Reply::notice("restart"), "  服务器已重新启动,本次通信失败,请重新登陆  "},
        {standin::Reply::notice("gbbif"), "  网络繁忙,请您重试...  "},
        {standin::Reply::notice("tonly"), " 您的账号已在别的地点登陆 "},
        {standin::Reply::none(), nullptr},
        {standin::Reply::text("[{\"c\":\"gti\",\"p\":{\"n\":[[],{\"tk\":[]}],\"zzdl\":[]}}]"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.bytes());
        for (MyMessageBox* b : TestHost::findAllOfKind<MyMessageBox>()) b->removeFromParentAndCleanup(true);
        scriptGame("gti", c.reply);
        // No time is advanced afterwards: the reply has been handled by the time the call returns,
        // so the messages can be read at once.
        bonus->getTacticFightingAddSystemAction();
        EXPECT_EQ(messages(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
    }
    beginnerGuideFlag = 6;
    TestHost::pressBack();
    EXPECT_EQ(TestHost::findAllOfKind<TacitFightingAddSystem>().size(), 1u);
}

TEST_F(StrengthPagesTest, AnotherClubsStrengthFromTheFriendListIsReadOnly) {
    // The second club goes through the same steps as the own one, so it has a level 10 roster and
    // a strength of its own to compare.
    const int otherId = newClub("rival", "飞人队");
    ASSERT_EQ(m_world->addFriend(m_accountId, "飞人队"), standin::World::FriendResult::Ok);
    const standin::World::Club other = *m_world->clubOf(otherId);
    ASSERT_NE(openCity(), nullptr);
    CFriend* friends = CFriend::ShowFriendPage();
    ASSERT_NE(friends, nullptr);
    m_city->addChild(friends, 9);
    TestHost::advanceSeconds(0.3);
    // Drops what the city and the friend list have sent, so the counts below cover only the
    // strength page.
    m_game->kit().clearRecords();
    // Opens the page for the other club by its user key, and that key then stands as "ouk" in the
    // request in place of the player's own.
    friends->callZhandouliPage(other.userKey, other.name);
    // Sent at once, before the page is even on the stage.
    ASSERT_EQ(sent("suf").size(), 1u);
    EXPECT_EQ(sent("suf")[0].line, "[{\"k\":\"ml\",\"c\":\"suf\",\"ouk\":\"" + other.userKey + "\"," + session() + "}]");
    FightingSystem* page = TestHost::findAllOfKind<FightingSystem>().at(0);
    EXPECT_TRUE(page->isBusyShown());
    TestHost::advanceSeconds(0.2);
    EXPECT_FALSE(page->isBusyShown());
    // Computed from the other club's copy, so figures of the own team would not pass unless the
    // two clubs were equally strong.
    const standin::GameServer::Strength s = m_game->strengthOf(other);
    EXPECT_EQ(text("totalFightingLabel"), std::to_string(s.total()));

    // The six detail buttons do nothing.
    for (int n = 1; n <= 6; ++n) TestHost::tapNamed("FightingMenu" + std::to_string(n));
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<NodeFightingSystem>().empty());
    EXPECT_TRUE(TestHost::findAllOfKind<PlayerFightingAddSystem>().empty());
    EXPECT_TRUE(TestHost::findAllOfKind<TacitFightingAddSystem>().empty());
    EXPECT_EQ(sent("suf").size(), 1u);
    EXPECT_EQ(sent("gti").size(), 0u);

    // Closing still posts the timer notice and clears the first layer.
    global_bIsFirstLayerOpen = true;
    const int before = restarts();
    // Looked up inside the strength page, because the name "closeMenu" is used on more than one
    // page.
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("closeMenu", page)));
    TestHost::advanceFrames(1);
    EXPECT_EQ(restarts() - before, 1);
    EXPECT_FALSE(global_bIsFirstLayerOpen);
}
