// The tactics upgrade page over its real layout, opened from the main city, with real
// touches, the virtual clock and the stand-in game server answering from its world; and the
// tactic detail dialog over its own layout.
#include "CityOpen.h"
#include "DepthFlags.h"
#include "PageProbe.h"
#include "LoginFixture.h"
#include "MainCityFixtureClub.h"
#include "MainCityLayer/MainCityLayer.h"
#include "NotificationCenter.h"
#include "PlayerState.h"
#include "Sprite.h"
#include "TacticalUpgradeSystem/TacticalUpgradeSystem.h"
#include "TacticalUpgradeSystem/UpgradeTacticsLayer.h"

using namespace logintest;
using eng::TestHost;
using pagetest::text;

namespace {

// Gives null both when no node has the name and when the node is not a label, so callers can test
// one result.
eng::LabelTTF* label(const std::string& name) { return dynamic_cast<eng::LabelTTF*>(TestHost::findByName(name)); }
// Red means exactly 255, 0, 0. A missing label counts as not red, so a false result does not prove
// that the label exists.
bool isRed(const std::string& name) {
    eng::LabelTTF* l = label(name);
    return l && l->getColor() == eng::Color3B(255, 0, 0);
}
// Gives null for a missing name or another kind of node. The tests dereference the result
// directly, so they must pass names that the layout holds.
eng::MenuItem* item(const std::string& name) { return dynamic_cast<eng::MenuItem*>(TestHost::findByName(name)); }

// Counts over the whole record of posted notifications, so tests take a figure before the step and
// compare the difference. Each comparison adds 0 or 1.
int restarts() {
    int n = 0;
    for (const auto& name : TestHost::notificationsPosted()) n += name == ScreenLayer::kTimerRestartNotification;
    return n;
}

// Stands in for whoever opened a page or dialog and records the calls back: a count for the
// upgrade page, the keys in order for the detail dialog. It has to outlive the page that points to
// it.
struct Opener : TacticalUpgradeSystemDelegate, UpgradeTacticsLayerDelegate {
    int closed = 0;
    std::vector<std::string> returned;
    void afterTacticalUpgradeSystemFinish() override { ++closed; }
    void afterUpgradeTacticsLayerFinish(const std::string& key) override { returned.push_back(key); }
};

}  // namespace

class TacticsPageTest : public LoginTest {
protected:
    // The order matters: registering the account fills m_accountId, which creating the club,
    // editing it and signing in all depend on. Signing in comes last because it copies the club's
    // silver into the client.
    void SetUp() override {
        LoginTest::SetUp();
        openGameDatabase();
        storeGameServerAddress();
        ASSERT_EQ(m_world->registerChannelAccount("coach", "x", standin::AccountServer::kChannel, &m_accountId),
                  standin::World::RegisterResult::Ok);
        ASSERT_EQ(m_world->createClub(m_accountId, "灌篮高手", "team_1.png"), standin::World::ClubResult::Ok);
        editClub([](standin::World::Club& c) {
            c.tutorialStep = 20;
            c.level = 10;
            c.silver = 5000;
        });
        signIn();
    }

    // The player state as entering the game leaves it.
    void signIn() {
        enterAs(m_accountId);
        setFixtureClub();
        global_isMusicFlag = true;
        beginnerGuideFlag = 20;
        global_SilverCoins = std::to_string(club().silver);
    }

    // A failed assertion ends this helper and not the test that called it. The failure is still
    // recorded.
    void editClub(const std::function<void(standin::World::Club&)>& change) {
        ASSERT_TRUE(m_world->editClub(m_accountId, change));
    }
    // Returns a copy of the club as it stands now. It must be called again after an upgrade to see
    // the new figures.
    standin::World::Club club() const { return *m_world->clubOf(m_accountId); }


    // The main city, its tactics button, and the page after its first list.
    TacticalUpgradeSystem* openFromCity() { return citytest::openFromCity<TacticalUpgradeSystem>(*m_game, "DownMenu2", 0.3, &m_city); }

    int m_accountId = 0;
    // Filled when the city is opened, either on the way to the upgrade page or by the detail
    // dialog's helper. It is null until then.
    MainCityLayer* m_city = nullptr;
};

// Follows one upgrade through all the places it must reach: the request, the notice, the world's
// club, the labels, the player's silver and the next list.
TEST_F(TacticsPageTest, ListsTheWorldsTacticsAndUpgradesOneForItsSilver) {
    TacticalUpgradeSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getParent(), m_city);
    EXPECT_EQ(page->getZOrder(), 9);
    // The city's refresh stops while the page lies over it. The end of the test checks that it
    // resumes.
    EXPECT_FALSE(m_city->refreshEnabled());
    ASSERT_EQ(sent("gti").size(), 1u);
    // The whole line is compared, so the order of the keys counts as well as their values.
    EXPECT_EQ(sent("gti")[0].line, "[{\"k\":\"ml\",\"c\":\"gti\"," + session() + "}]");
    EXPECT_FALSE(page->isBusyShown());

    // The club owns JGZS01, JGZS02 (and a defence tactic) at level 1.
    EXPECT_EQ(text("silverLabel"), "5000");
    // The expected text is read from the table, so the test follows the database if the wording
    // there changes.
    auto intro = gametest::rawColumn(global_pDB, "SELECT t_intro FROM zq_tactics WHERE key='JGZS02'");
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        const std::string s = std::to_string(n);
        EXPECT_EQ(text("assaultLevelLabel" + s), "Lv. 1");
        EXPECT_FALSE(isRed("assaultLevelLabel" + s));
        EXPECT_TRUE(item("assaultMenu" + s)->isEnabled());
        EXPECT_TRUE(TestHost::isShown(TestHost::findByName("assaultSprite" + s)));
        // The price is the level times 200: 200 at level 1, and 400 once the upgrade below has
        // brought the tactic to level 2.
        EXPECT_EQ(text("spendSilverLabel" + s), "200");
        for (const char* row : {"up", "middle", "down"}) {
            EXPECT_EQ(text(std::string(row) + "DataLabelLeft" + s), "+3%");
            // The table's later bonus column (t_add_zdl) is the one shown.
            EXPECT_EQ(text(std::string(row) + "DataADDLabelRight" + s), "+5%");
        }
    }
    EXPECT_EQ(text("sanjiao"), intro.at(0));
    // The bar's width is the level as a share of 99, so level 1 scales it to 1/99.
    EXPECT_FLOAT_EQ(TestHost::findByName("laoying_PF")->getScaleX(), 1.0f / 99);
    EXPECT_FALSE(TestHost::findByName("assaultLabel_C1")->isVisible());
    EXPECT_EQ(text("assaultLabel_SF3"), "");
    // Tactics 3 and 4 have no entry in the list, so their buttons stay off and their labels are
    // never filled.
    for (int n : {3, 4}) {
        EXPECT_FALSE(item("assaultMenu" + std::to_string(n))->isEnabled());
        EXPECT_FALSE(TestHost::isShown(TestHost::findByName("assaultSprite" + std::to_string(n))));
        EXPECT_EQ(text("assaultLevelLabel" + std::to_string(n)), "Lv. 0") << "the layout's text";
    }
    // The list keeps the defence tactic too, though it has no row on this page: two attack tactics
    // and one defence tactic make three.
    EXPECT_EQ(page->tacticEntries()->count(), 3u);

    // One level up: "sk" before "c", no question asked, the notice for 1.5 s, silver paid.
    const size_t sounds = TestHost::effectsPlayed().size();
    ASSERT_TRUE(TestHost::tapNamed("assaultMenu2"));
    EXPECT_EQ(TestHost::effectsPlayed().size(), sounds + 1);
    EXPECT_EQ(TestHost::effectsPlayed().back(), ScreenLayer::kClickSound);
    ASSERT_EQ(sent("utt").size(), 1u);
    EXPECT_EQ(sent("utt")[0].line, "[{\"k\":\"ml\",\"sk\":\"JGZS02\",\"c\":\"utt\"," + session() + "}]");
    EXPECT_TRUE(global_bIsSecondLayerOpen);
    // Long enough for the world's reply to arrive and well short of the notice's 1.5 s, so the
    // notice is still up when it is read.
    TestHost::advanceSeconds(0.2);
    EXPECT_EQ(messages(), std::vector<std::string>{"  三角进攻  升级成功  "});
    EXPECT_EQ(TestHost::findAllOfKind<MyMessageBox>()[0]->getKind(), 5);
    EXPECT_EQ(club().tactics.at("JGZS02"), 2);
    // The world charges the price of the level left behind: 5000 - 200 = 4800.
    EXPECT_EQ(club().silver, 4800);
    EXPECT_EQ(text("silverLabel"), "4800");
    EXPECT_EQ(global_SilverCoins, "4800");
    EXPECT_EQ(text("assaultLevelLabel2"), "Lv. 2");
    EXPECT_EQ(text("spendSilverLabel2"), "400");
    EXPECT_EQ(text("upDataLabelLeft2"), "+4%");
    TestHost::advanceSeconds(1.5);
    EXPECT_TRUE(messages().empty());

    // What changed stays changed: the next list has it.
    page->TacticalUpgradeAction();
    TestHost::advanceSeconds(0.2);
    // The entries are fetched after the second list has arrived, since the page may have replaced
    // them.
    auto& entries = *page->tacticEntries();
    bool found = false;
    // The list's order is not relied on: the tactic is found by its key, and then its level must
    // read "2".
    for (size_t i = 0; i < entries.count(); ++i) {
        auto* e = dynamic_cast<eng::Dictionary*>(entries.objectAtIndex(i));
        if (e->valueForKey("tk")->getString() == "JGZS02") found = e->valueForKey("tl")->getString() == "2";
    }
    EXPECT_TRUE(found);

    // Closing from the city: nobody is called, the city's timer runs again.
    const int before = restarts();
    ASSERT_TRUE(TestHost::tapNamed("closeMenu"));
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<TacticalUpgradeSystem>().empty());
    EXPECT_EQ(restarts() - before, 1);
    EXPECT_FALSE(global_bIsFirstLayerOpen);
    EXPECT_TRUE(m_city->refreshEnabled());
}

// The club gets the two attack tactics it lacks, so that all four buttons are enabled. The edit
// comes before signing in, which copies the club into the client.
TEST_F(TacticsPageTest, EachAttackTacticsUpgradeNamesItself) {
    restart();
    editClub([](standin::World::Club& c) {
        c.level = 10;
        c.tactics["JGZS03"] = 1;
        c.tactics["JGZS04"] = 1;
    });
    signIn();
    ASSERT_NE(openFromCity(), nullptr);
    // The spaces are part of the expected text: the last two notices begin with three, the first
    // two with two.
    const char* const notices[] = {"  老鹰进攻  升级成功  ", "  三角进攻  升级成功  ", "   外线投篮  升级成功  ",
                                   "   内线强攻  升级成功  "};
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(TestHost::tapNamed("assaultMenu" + std::to_string(n)));
        TestHost::advanceSeconds(0.2);
        EXPECT_EQ(messages(), std::vector<std::string>{notices[n - 1]});
        // The notice has to be gone before the next tap, or two texts would be on screen and the
        // comparison with a single one would fail.
        TestHost::advanceSeconds(1.5);
    }
}

// An upgrade tap takes the depth of the page the tactics page was opened over.
TEST_F(TacticsPageTest, AnUpgradeTapSetsTheDepthFlagOfThePageUnderneath) {
    // Each row gives the page underneath, the flags set beforehand and the flags expected after
    // the tap. Where the strength page and the career road are both marked, as in the last row,
    // the strength page decides.
    depthtest::check(
        {
            {"main city", {}, {true, false, false}},
            {"strength page", {true, false, false, false}, {false, true, false}},
            {"training hall", {false, true, false, false}, {false, true, false}},
            {"career road", {false, false, true, false}, {false, false, true}},
            {"strength page over the career road", {true, false, true, false}, {false, true, false}},
        },
        [&] {
            // The game is started afresh before the page opens, because the tap that follows
            // expects exactly one "utt" on record.
            restart();
            signIn();
            return openFromCity() != nullptr;
        },
        [&] {
            EXPECT_TRUE(TestHost::tapNamed("assaultMenu2"));
            EXPECT_EQ(sent("utt").size(), 1u);
            TestHost::advanceSeconds(0.2);
        });
}

TEST_F(TacticsPageTest, TheWorldsUpgradeStatesRefuseOnTheClientAndOnTheServer) {
    // A null refusal marks the case at the maximum, where the button is disabled and no tap can
    // bring up a box. It takes its own branch below.
    struct Case {
        const char* name;
        std::function<void(standin::World::Club&)> club;
        const char* refusal;  // the box the button shows
        bool levelRed;
    } cases[] = {
        {"tactic at the club's level", [](standin::World::Club& c) { c.level = 1; },
         " 您的战术等级不能超过个人等级 ", true},
        {"silver short", [](standin::World::Club& c) { c.level = 10; c.silver = 100; c.tactics["JGZS01"] = 3; },
         " 很抱歉! 您的银币不足,无法进行升级 ", false},
        {"at the maximum", [](standin::World::Club& c) { c.level = 120; c.tactics["JGZS01"] = 99; }, nullptr, true},
    };
    // The figures isolate one reason at a time. Level 1 against club level 1 stops at the level.
    // Level 3 costs 3 x 200 = 600 against 100 silver, with club level 10 out of the way. At 99 a
    // club level of 120 leaves the maximum itself as the reason.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        editClub(c.club);
        signIn();
        TacticalUpgradeSystem* page = openFromCity();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(isRed("assaultLevelLabel1"), c.levelRed);
        if (!c.refusal) {
            EXPECT_EQ(text("assaultLevelLabel1"), "Lv.max");
            EXPECT_FALSE(item("assaultMenu1")->isEnabled());
            // The price is still worked out at the maximum, 99 x 200 = 19800, although the button
            // is off.
            EXPECT_EQ(text("spendSilverLabel1"), "19800");
            EXPECT_FLOAT_EQ(TestHost::findByName("laoying_SG")->getScaleX(), 1.0f);
            // An entry the server marks full says so and sends nothing.
            eng::Dictionary* full = eng::Dictionary::create();
            full->setObject(eng::String::create("1"), "td");
            page->upgradeMenuAction(full);
            TestHost::advanceFrames(1);
            EXPECT_TRUE(sent("utt").empty());
            EXPECT_EQ(messages(), std::vector<std::string>{" 战术已经达到满级 "});
            continue;
        }
        ASSERT_TRUE(TestHost::tapNamed("assaultMenu1"));
        TestHost::advanceFrames(1);
        EXPECT_TRUE(sent("utt").empty());
        EXPECT_EQ(messages(), std::vector<std::string>{c.refusal});
        EXPECT_EQ(TestHost::findAllOfKind<MyMessageBox>()[0]->getKind(), 1);
        // The server refuses the same upgrade by itself.
        eng::Dictionary* entry = eng::Dictionary::create();
        entry->setObject(eng::String::create("0"), "td");
        page->upgradeMenuAction(entry);
        TestHost::advanceSeconds(0.2);
        // The box from the local refusal is still on screen, so the server's text is looked for as
        // the last one.
        EXPECT_EQ(messages().back(), std::string(c.levelRed ? "您当前等级无法继续升级该战术!"
                                                          : "很抱歉!您的银币不足,无法进行升级! "));
    }
}

TEST_F(TacticsPageTest, FillsAScriptedListAsGivenAndRedStaysRed) {
    // Lv. 5 with 120 a level, Lv. 99 at the maximum, a defence tactic that changes nothing.
    const standin::Json list = {
        {"ug", "777"},
        {"n",
         {{{"tk", "JGZS01"}, {"tl", "5"}, {"td", "0"}, {"xs", "120"}, {"zdl", "1"}},
          {{"tk", "JGZS03"}, {"tl", "99"}, {"td", "1"}, {"xs", "100"}, {"zdl", "1"}},
          {{"tk", "FSZS01"}, {"tl", "3"}, {"td", "0"}, {"xs", "100"}, {"zdl", "0"}}}},
        {"zzdl", "2"}};
    // The script has to be in place before the page opens, because opening it sends the first
    // "gti".
    scriptGame("gti", standin::Reply::element("gti", list));
    global_SilverCoins = "500";
    TacticalUpgradeSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(text("silverLabel"), "777");
    EXPECT_EQ(global_SilverCoins, "500") << "the list leaves the player's silver";
    EXPECT_EQ(text("assaultLevelLabel1"), "Lv. 5");
    EXPECT_FLOAT_EQ(TestHost::findByName("laoying_C")->getScaleX(), 5.0f / 99);
    // The bonus shown is the level plus 2, so level 5 gives 5 + 2 = 7.
    EXPECT_EQ(text("middleDataLabelLeft1"), "+7%");
    // The price is the level times the entry's xs: 5 x 120 = 600. For the tactic at the maximum it
    // is 99 x 100 = 9900.
    EXPECT_EQ(text("spendSilverLabel1"), "600");
    EXPECT_TRUE(isRed("spendSilverLabel1")) << "500 silver cannot pay 600";
    EXPECT_EQ(text("assaultLevelLabel3"), "Lv.max");
    EXPECT_TRUE(isRed("assaultLevelLabel3"));
    EXPECT_EQ(text("spendSilverLabel3"), "9900");
    EXPECT_FALSE(item("assaultMenu3")->isEnabled());
    // Tactics 2 and 4 are not in the list, and the defence tactic fills no row in their place.
    EXPECT_FALSE(item("assaultMenu2")->isEnabled());
    EXPECT_FALSE(item("assaultMenu4")->isEnabled());
    EXPECT_EQ(text("assaultLevelLabel2"), "Lv. 0");
    EXPECT_EQ(text("downDataLabelLeft4"), "+0%");

    // With enough silver later the red stays.
    global_SilverCoins = "100000";
    // The same list is scripted again, so the player's silver is the one thing that differs at the
    // second fill.
    scriptGame("gti", standin::Reply::element("gti", list));
    page->TacticalUpgradeAction();
    TestHost::advanceSeconds(0.2);
    EXPECT_TRUE(isRed("spendSilverLabel1"));
}

// Levels past the table from the list: held to 0..99 where they are read, so the bonus and
// the price are figures of a real level (99: "Lv.max").
TEST_F(TacticsPageTest, LevelsPastTheTableAreReadAsTheNearestLevel) {
    // The two levels are the ends of the 32-bit integer range. Used as they are, adding to the
    // first or multiplying by xs would overflow an int.
    const standin::Json list = {
        {"ug", "777"},
        {"n",
         {{{"tk", "JGZS01"}, {"tl", "2147483647"}, {"td", "0"}, {"xs", "2147483647"}, {"zdl", "1"}},
          {{"tk", "JGZS03"}, {"tl", "-2147483648"}, {"td", "0"}, {"xs", "100"}, {"zdl", "1"}}}},
        {"zzdl", "2"}};
    scriptGame("gti", standin::Reply::element("gti", list));
    ASSERT_NE(openFromCity(), nullptr);
    EXPECT_EQ(text("assaultLevelLabel1"), "Lv.max");
    EXPECT_EQ(text("middleDataLabelLeft1"), "+101%");
    // The product is 212600881053, far past 32 bits, so the price has to be worked out in a wider
    // type even with the level held to 99.
    EXPECT_EQ(text("spendSilverLabel1"), std::to_string(99LL * 2147483647LL));
    // The negative level is read as 0, which gives 0 + 2 = 2 for the bonus and 0 x 100 = 0 for the
    // price.
    EXPECT_EQ(text("middleDataLabelLeft3"), "+2%");
    EXPECT_EQ(text("spendSilverLabel3"), "0");
}

// One page goes through all the answers in turn, so a case that left it waiting or broken would
// also upset those after it. Unknown numbers and malformed replies show no box, but they must end
// the wait like the others.
TEST_F(TacticsPageTest, EveryFailureShowsItsTextAndTheWaitEnds) {
    struct Case {
        const char* command;
        standin::Reply reply;
        const char* text;  // null: no box
    } cases[] = {
        {"utt", standin::Reply::failure("utt", 1), "  网络繁忙,请您重试...  "},
        {"utt", standin::Reply::failure("utt", 2), "  网络繁忙,请您重试...  "},
        {"utt", standin::Reply::failure("utt", 3), "战术没有学过 "},
        {"utt", standin::Reply::failure("utt", 4), "您当前等级无法继续升级该战术!"},
        {"utt", standin::Reply::failure("utt", 5), "很抱歉!您的银币不足,无法进行升级! "},
        {"utt", standin::Reply::failure("utt", 6), nullptr},
        {"gti", standin::Reply::failure("gti", 3), "  网络繁忙,请您重试...  "},
        {"gti", standin::Reply::failure("gti", 4), "您的银币不足 "},
        {"gti", standin::Reply::failure("gti", 5), "等级不足 "},
        {"gti", standin::Reply::failure("gti", 6), "战术已经学过 "},
        {"gti", standin::Reply::failure("gti", 7), nullptr},
        {"gti", standin::Reply::notice("perr"), "  网络繁忙,请重试  "},
        {"gti", standin::Reply::notice("restart"), "  服务器已重新启动,本次通信失败,请重新登陆  "},
        {"gti", standin::Reply::notice("tonly"), " 您的账号已在别的地点登陆 "},
        {"gti", standin::Reply::none(), "  网络繁忙,请您重试...  "},
        {"gti", standin::Reply::text("[{\"c\":\"gti\",\"p\":{\"ug\":[1],\"n\":{\"tk\":1}}}]"), nullptr},
        {"gti", standin::Reply::text("[{\"c\":\"gti\",\"p\":{\"n\":[7,{\"tk\":\"JGZS04\",\"tl\":{}}]}}]"), nullptr},
        {"gti", standin::Reply::text("[{\"c\":\"gti\""), nullptr},
    };
    TacticalUpgradeSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    for (const Case& c : cases) {
        // The trace carries the reply's bytes because several cases share a text or have none.
        SCOPED_TRACE(c.reply.bytes());
        // Boxes from the previous case are removed first, so that the comparison sees this
        // answer's text alone.
        for (MyMessageBox* b : TestHost::findAllOfKind<MyMessageBox>()) b->removeFromParentAndCleanup(true);
        scriptGame(c.command, c.reply);
        // An upgrade is started by a real tap on its button. The list is requested by calling the
        // page directly.
        if (std::string(c.command) == "utt") ASSERT_TRUE(TestHost::tapNamed("assaultMenu1"));
        else page->TacticalUpgradeAction();
        TestHost::advanceSeconds(0.2);
        EXPECT_FALSE(page->isBusyShown());
        EXPECT_EQ(messages(), c.text ? std::vector<std::string>{c.text} : std::vector<std::string>{});
    }
    // Still the page it was, and it still works.
    EXPECT_EQ(TestHost::findAllOfKind<TacticalUpgradeSystem>().size(), 1u);
}

TEST_F(TacticsPageTest, TheBackKeyClosesFromTutorialStepSevenAndModeTwoCallsBack) {
    TacticalUpgradeSystem* page = openFromCity();
    ASSERT_NE(page, nullptr);
    Opener opener;
    // The delegate is set although the page was opened in mode 1. Without it, the later check that
    // nobody was called would prove nothing.
    page->m_delegate = &opener;
    // Step 6 is the last at which the key is ignored, and 7 the first at which it closes the page.
    beginnerGuideFlag = 6;
    TestHost::pressBack();
    TestHost::advanceFrames(1);
    EXPECT_EQ(TestHost::findAllOfKind<TacticalUpgradeSystem>().size(), 1u);
    beginnerGuideFlag = 7;
    TestHost::pressBack();
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<TacticalUpgradeSystem>().empty());
    EXPECT_EQ(opener.closed, 0) << "mode 1 calls nobody";

    // Mode 2 from a sub-page: the opener is called after the page has gone, nothing posted.
    TacticalUpgradeSystem* sub = TacticalUpgradeSystem::ShowTacticalUpgradeSystem();
    ASSERT_NE(sub, nullptr);
    sub->m_delegate = &opener;
    sub->m_mode = TacticalUpgradeSystem::kModeCallsBack;
    // Starts at 2 so that the change to 1 on closing can be seen.
    iswinMatch = 2;
    m_city->addChild(sub, 9);
    TestHost::advanceSeconds(0.3);
    const int before = restarts();
    ASSERT_TRUE(TestHost::tapNamed("closeMenu"));
    TestHost::advanceFrames(1);
    EXPECT_EQ(opener.closed, 1);
    EXPECT_EQ(restarts(), before);
    EXPECT_EQ(iswinMatch, 1);
}

// Builds the detail dialog straight over the city, without opening the upgrade page. Tests can
// therefore hand it entries that differ from what the world holds.
class TacticDetailTest : public TacticsPageTest {
protected:
    // Takes the tactic's key and the entry's three figures as text, the form in which the server's
    // list gives them. It returns null if the dialog cannot be created, so callers assert on the
    // result.
    UpgradeTacticsLayer* openDialog(const std::string& key, const std::string& tl, const std::string& td,
                                    const std::string& xs) {
        eng::Director::shared()->runWithScene(MainCityLayer::ShowMainCityLayer());
        TestHost::advanceSeconds(1.5);
        m_city = running<MainCityLayer>();
        // Its frames come from the upgrade page's sheet.
        eng::SpriteFrameCache::shared().addSpriteFramesWithFile(TacticalUpgradeSystem::kSheet);
        // Created after the sheet is loaded: the upgrade page, which would otherwise have brought
        // these frames in, is not opened here.
        UpgradeTacticsLayer* d = UpgradeTacticsLayer::ShowUpgradeTacticsLayer();
        if (!d) return nullptr;
        d->m_delegate = &m_opener;
        eng::Dictionary* entry = eng::Dictionary::create();
        for (auto [k, v] : {std::pair{"tk", key}, {"tl", tl}, {"td", td}, {"xs", xs}})
            entry->setObject(eng::String::create(v), k);
        // The entry is handed over before the dialog joins the city, so its first frame already
        // shows this tactic.
        d->UpgradeTacticalInit(entry);
        m_city->addChild(d, 9);
        TestHost::advanceFrames(1);
        return d;
    }
    // A member and not a local, so that it lives as long as the fixture and the dialog's pointer
    // to it stays valid for the whole test.
    Opener m_opener;
};

TEST_F(TacticDetailTest, ThreePositionsFillBothColumnsAndTheUpgradeAsksThenSends) {
    UpgradeTacticsLayer* d = openDialog("JGZS01", "5", "0", "120");
    ASSERT_NE(d, nullptr);
    auto row = gametest::rawRows(global_pDB, "SELECT t_tacticsname, t_addlocation, t_addattributevalue, t_add_zdl, "
                                             "reverse_tactics_name FROM zq_tactics WHERE key='JGZS01'")
                   .at(0);
    ASSERT_EQ(row[1], "C-PF-SG");
    // The bonus counts the levels gained above the first: level 5 gives 4 times the table's value.
    // At level 1 it is zero, as the test with two positions shows.
    const int v = 4 * std::stoi(row[2]);
    EXPECT_EQ(text("leftNameLabel"), row[0]);
    EXPECT_EQ(text("leftLevelLabel"), "Lv. 5");
    EXPECT_EQ(text("rightLevelLabel"), "Lv. 6");
    // The dialog multiplies by the level plus 2, unlike the upgrade page, which uses the level
    // itself: (5 + 2) x 120 = 840.
    EXPECT_EQ(text("spendSilverLabel"), "840");
    EXPECT_EQ(text("leftMiddleName"), "进攻属性增强 ");
    EXPECT_TRUE(dynamic_cast<eng::Sprite*>(TestHost::findByName("rightTacticsSprite"))
                    ->isFrameDisplayed(eng::SpriteFrameCache::shared().spriteFrameByName("tactics_assault_1.png")));
    const char* const rows[] = {"up", "middle", "down"};
    const char* const pos[] = {"Up", "Middle", "Down"};
    const char* const places[] = {"C", "PF", "SG"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i]);
        EXPECT_EQ(text(std::string(rows[i]) + "DataLabelLeft"), "+" + std::to_string(v) + "%");
        // The right column repeats the left value. What the next level brings stands beside it in
        // a label of its own.
        EXPECT_EQ(text(std::string(rows[i]) + "DataLabelRight"), "+" + std::to_string(v) + "%");
        EXPECT_EQ(text(std::string(rows[i]) + "DataADDLabelRight"), "+" + row[3] + "%");
        EXPECT_EQ(text(std::string("leftPosition") + pos[i] + "Label"), places[i]);
        EXPECT_EQ(text(std::string("rightPosition") + pos[i] + "Label"), places[i]);
    }
    EXPECT_EQ(text("rightPropertyLabel1"), row[4] + ":全属性 ");
    EXPECT_TRUE(TestHost::isShown(TestHost::findByName("leftDownSprite")));
    // The added bonus blinks: within one second it is hidden at some frame.
    auto* added = TestHost::findByName("downDataADDLabelRight");
    EXPECT_TRUE(advanceUntil([&] { return !added->isVisible(); }, 1.0));

    // td 0 asks first; the OK sends "utt" for this key and refills from the reply.
    ASSERT_TRUE(TestHost::tapNamed("upgradeMenu"));
    EXPECT_EQ(messages(), std::vector<std::string>{" 确定要升级么?  "});
    // Cleared while the question is still open, so the "utt" counted below can only come from the
    // OK.
    m_game->kit().clearRecords();
    MyMessageBox* box = TestHost::findAllOfKind<MyMessageBox>()[0];
    EXPECT_EQ(box->getKind(), 2);
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("sureMenu", box)));
    ASSERT_EQ(sent("utt").size(), 1u);
    EXPECT_EQ(sent("utt")[0].line, "[{\"k\":\"ml\",\"sk\":\"JGZS01\",\"c\":\"utt\"," + session() + "}]");
    TestHost::advanceSeconds(0.2);
    // The dialog was opened with level 5, but the world has this tactic at 1 and raises it to 2.
    // The labels must follow the reply and drop to "Lv. 2".
    EXPECT_EQ(club().tactics.at("JGZS01"), 2);
    EXPECT_EQ(text("leftLevelLabel"), "Lv. 2");
    EXPECT_EQ(text("spendSilverLabel"), "800") << "200 a level from the reply, times level + 2";

    // The return button tells the opener the key, then the dialog goes.
    ASSERT_TRUE(TestHost::tapNamed("returnMenu"));
    TestHost::advanceFrames(1);
    EXPECT_EQ(m_opener.returned, std::vector<std::string>{"JGZS01"});
    EXPECT_TRUE(TestHost::findAllOfKind<UpgradeTacticsLayer>().empty());
}

TEST_F(TacticDetailTest, TwoPositionsEmptyTheDownRowAndTheColumnOrderDecidesThePagesBonus) {
    // A table whose bonus columns come the other way round, and a defence tactic on two
    // positions.
    gametest::rawRows(global_pDB,
                      "ALTER TABLE zq_tactics RENAME TO old_tactics;"
                      "CREATE TABLE zq_tactics (key TEXT PRIMARY KEY, t_tacticsname TEXT, t_intro TEXT,"
                      " t_addlocation TEXT, t_add_zdl TEXT, t_addattributevalue TEXT, t_addcoefficient TEXT,"
                      " reverse_tactics_name TEXT);"
                      "INSERT INTO zq_tactics SELECT key, t_tacticsname, t_intro, t_addlocation, t_add_zdl,"
                      " t_addattributevalue, t_addcoefficient, reverse_tactics_name FROM old_tactics;"
                      "UPDATE zq_tactics SET t_addlocation='C-PF', t_addattributevalue='7' WHERE key='FSZS02';");
    // The record is loaded through a static call and its bonus kept between calls, so the order of
    // these two loads matters: the second has no row and must leave the 7 of the first.
    TacticalUpgradeSystem::loadRecord("FSZS02");
    EXPECT_EQ(TacticalUpgradeSystem::lastBonus(), "7") << "the later column, t_addattributevalue, wins";
    TacticalUpgradeSystem::loadRecord("JGZS09");
    EXPECT_EQ(TacticalUpgradeSystem::lastBonus(), "7") << "no row keeps the last row";

    UpgradeTacticsLayer* d = openDialog("FSZS02", "1", "1", "100");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(text("leftMiddleName"), "防守属性增强 ");
    EXPECT_TRUE(dynamic_cast<eng::Sprite*>(TestHost::findByName("leftTacticsSprite"))
                    ->isFrameDisplayed(eng::SpriteFrameCache::shared().spriteFrameByName("tactics_defend_2.png")));
    EXPECT_EQ(text("leftPositionUpLabel"), "C");
    EXPECT_EQ(text("rightPositionMiddleLabel"), "PF");
    // Level 1 has gained nothing yet: (1 - 1) x 7 = 0.
    EXPECT_EQ(text("upDataLabelLeft"), "+0%");
    // With "C-PF" there is no third position, so the down row's labels are emptied and its sprites
    // hidden. Otherwise text from the layout would remain there.
    for (const char* n : {"leftPositionDownLabel", "downDataLabelLeft", "rightPositionDownLabel", "downDataLabelRight",
                          "downDataADDLabelRight"})
        EXPECT_EQ(text(n), "") << n;
    for (const char* n : {"leftDownSprite", "rightDownSprite1", "rightDownSprite2", "rightDownSprite3"})
        EXPECT_FALSE(TestHost::findByName(n)->isVisible()) << n;

    // td 1 refuses; the back key before step 7 does nothing, from 7 it returns.
    ASSERT_TRUE(TestHost::tapNamed("upgradeMenu"));
    // The tactic stands at level 1, so the refusal comes from td "1" and not from the level.
    EXPECT_EQ(messages(), std::vector<std::string>{" 战术已经达到满级 "});
    beginnerGuideFlag = 6;
    TestHost::pressBack();
    EXPECT_EQ(TestHost::findAllOfKind<UpgradeTacticsLayer>().size(), 1u);
    beginnerGuideFlag = 7;
    // The refusal's box is removed first, so that the dialog is what answers the key.
    for (MyMessageBox* b : TestHost::findAllOfKind<MyMessageBox>()) b->removeFromParentAndCleanup(true);
    TestHost::pressBack();
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<UpgradeTacticsLayer>().empty());
    EXPECT_EQ(m_opener.returned, std::vector<std::string>{"FSZS02"});
}

TEST_F(TacticDetailTest, ALevelPastTheTableIsReadAsNinetyNine) {
    ASSERT_NE(openDialog("JGZS01", "2147483647", "0", "2147483647"), nullptr);
    EXPECT_EQ(text("leftLevelLabel"), "Lv. 99");
    EXPECT_EQ(text("rightLevelLabel"), "Lv. 100");
    // The left level is held to 99 and the price uses 99 + 2 = 101 times xs. The product,
    // 216895848347, needs more than 32 bits.
    EXPECT_EQ(text("spendSilverLabel"), std::to_string(101LL * 2147483647LL));
}

TEST_F(TacticDetailTest, LevelNinetyNineShowsOneHundredOnTheRight) {
    UpgradeTacticsLayer* d = openDialog("JGZS04", "99", "1", "100");
    ASSERT_NE(d, nullptr);
    // The right side is the left level plus one and is not held to 99.
    EXPECT_EQ(text("rightLevelLabel"), "Lv. 100");
    // The return button must also close the dialog when there is nobody to tell.
    d->m_delegate = nullptr;
    ASSERT_TRUE(TestHost::tapNamed("returnMenu"));
    TestHost::advanceFrames(1);
    EXPECT_TRUE(m_opener.returned.empty());
    EXPECT_TRUE(TestHost::findAllOfKind<UpgradeTacticsLayer>().empty());
}

// An empty list means that no box may appear. The texts are the dialog's own and differ in places
// from the upgrade page's: number 4 is worded differently here, and the spaces in one notice are
// not the same.
TEST_F(TacticDetailTest, TheUpgradesRefusalsAndNoticesShowTheirTexts) {
    const std::pair<standin::Reply, std::vector<std::string>> cases[] = {
        {standin::Reply::failure("utt", 1), {"  网络繁忙,请您重试...  "}},
        {standin::Reply::failure("utt", 3), {"战术没有学过 "}},
        {standin::Reply::failure("utt", 4), {"您当前等级无法继续升级战术!"}},
        {standin::Reply::failure("utt", 5), {"很抱歉!您的银币不足,无法进行升级! "}},
        {standin::Reply::failure("utt", 6), {}},
        {standin::Reply::notice("perr"), {"  网络繁忙,请重试  "}},
        {standin::Reply::notice("restart"), {"  服务器已重新启动,本次通信失败,请重新登陆  "}},
        {standin::Reply::notice("tonly"), {"  您的账号已在别的地点登陆    "}}};
    for (const auto& [reply, shown] : cases) {
        SCOPED_TRACE(shown.empty() ? "none" : shown[0]);
        UpgradeTacticsLayer* d = openDialog("JGZS01", "5", "0", "120");
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(TestHost::tapNamed("upgradeMenu"));
        // Scripted once the question is up and before the OK, since the OK is what sends the
        // request.
        m_game->kit().scriptOnce("utt", reply);
        MyMessageBox* box = TestHost::findAllOfKind<MyMessageBox>().at(0);
        ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("sureMenu", box)));
        TestHost::advanceSeconds(0.2);
        ASSERT_EQ(sent("utt").size(), 1u);
        EXPECT_EQ(messages(), shown);
        EXPECT_EQ(text("leftLevelLabel"), "Lv. 5") << "a refusal changes nothing";
        // The scene is dropped so that the next round finds one dialog and one box by name and
        // kind. The records are cleared with it, because each round expects a single "utt".
        eng::Director::shared()->reset();
        m_game->kit().clearRecords();
    }
}
