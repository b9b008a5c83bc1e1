// The seven-day gift page from the main city's login-gift button against the stand-in game
// server: the delayed first request, the days drawn from the world's login days, the seven
// cards from the game database, today's claim and the message whose OK closes the page, the
// back key, failures and notices.
#include "CardFixture.h"
#include "CityOpen.h"
#include "LoadingBarSystem.h"
#include "MainCityFixtureClub.h"
#include "MainCityPages.h"
#include "PageProbe.h"
#include "SevenDaysPackageSystem/SevenDaysPackageSystem.h"
#include "SoundEngine.h"
#include "Sprite.h"

namespace {

using eng::TestHost;
using standin::Json;
using standin::Reply;

// These texts are compared whole with the page's messages, so the space at the end counts. The
// perr and restart notices have wordings of their own, spelled out in the failure table.
const char* const kBusy = "网络繁忙,请您重试... ";
const char* const kClaimed = "恭喜您获得此球员,请在储备球员界面中查看此球员 ";
const char* const kAlready = "您已经领过此奖励 ";
// Cards of the game database: stars (p_baller_quality) and grade (p_quality_No.) as noted.
const char* const kKeys = "kp0001|kp0022|kp0013|kp0034|kp0040|kp0010|kp0045";

// Drives the page through the real city screen. openNow() stores the page in m_page, and the
// lookup helpers search only below that node, so a test has to open the page before it uses them,
// and open it again after it has closed.
class SevenDaysTest : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        setFixtureClub();
        isSevenDaysGift = 1;  // the city shows the login-gift button
        // A successful claim sets this global to 1 and globals outlive a test, so it starts from 0
        // here.
        global_playerNewFlag = 0;
    }
    // The club came in on `days` days before today and took the gifts of `taken` of them.
    void cameIn(int days, int taken) {
        // Login days are whole days since the epoch, 86400 seconds each, taken from the world's
        // own clock rather than the machine's.
        const long today = static_cast<long>(m_world->now() / 86400);
        editClub([&](standin::World::Club& c) {
            c.rewards.loginDays.clear();
            // Oldest day first, and today is left out: cameIn(2, 2) stores today-2 and today-1,
            // and the page then stands at day 3. With days = 0 the list is empty and the page
            // stands at day 1.
            for (int d = days; d >= 1; --d) c.rewards.loginDays.push_back(today - d);
            c.rewards.daysTaken = {};
            // The index is the day minus one, so day 3's gift is daysTaken[2]. Clearing the whole
            // set first lets a test call this again after a claim.
            for (int d = 0; d < taken; ++d) c.rewards.daysTaken[static_cast<std::size_t>(d)] = true;
        });
    }
    // The page from the city's button, before its first request.
    SevenDaysPackageSystem* openNow() {
        // m_city is filled in as well, so that a test can still ask the city about its refresh
        // once the page has gone.
        m_page = citytest::openFromCity<SevenDaysPackageSystem>(*m_game, "DownMenu10", 0.0, &m_city);
        return m_page;
    }
    // The page with its first reply in.
    SevenDaysPackageSystem* open() {
        SevenDaysPackageSystem* page = openNow();
        // The first request waits a tenth of a second, and 0.15 goes past that with some margin. A
        // scripted reply to it must therefore be set up before open() is called.
        TestHost::advanceSeconds(0.15);
        return page;
    }
    // Builds the reply by hand: dy is the day reached, qk the card keys and zt the day states,
    // both lists joined by '|'. The strings go in unchecked, which lets tests send short lists and
    // odd states.
    static Reply days(const std::string& dy, const std::string& qk, const std::string& zt) {
        return Reply::element("qsd", Json{{"dy", dy}, {"qk", qk}, {"zt", zt}});
    }
    // The page's nodes (the city has nodes of the same names).
    eng::Node* node(const std::string& name) const { return TestHost::findByName(name, m_page); }
    bool shown(const std::string& name) const { return pagetest::shown(name, m_page); }
    std::string text(const std::string& name) const { return pagetest::text(name, m_page); }
    eng::Sprite* sprite(const std::string& name) const { return dynamic_cast<eng::Sprite*>(node(name)); }
    // Gives an empty string for a missing node, a node that is not a sprite and a sprite without a
    // frame, so a wrong name shows up as a failed comparison and not as a crash.
    std::string frameOf(const std::string& name) const {
        eng::Sprite* s = sprite(name);
        return s && s->displayFrame() ? s->displayFrame()->getName() : "";
    }
    // A missing button counts as disabled too, so an expected false does not by itself show that
    // the button exists.
    bool enabled(int day) const {
        auto* m = dynamic_cast<eng::MenuItem*>(node("DayMenu" + std::to_string(day)));
        return m && m->isEnabled();
    }
    // Asks the question for days 1 to 7 and puts day 1 at index 0, so one comparison covers the
    // whole week and a failure prints all seven answers.
    static std::vector<bool> each(const std::function<bool(int)>& f) {
        std::vector<bool> out;
        for (int d = 1; d <= 7; ++d) out.push_back(f(d));
        return out;
    }
    // A hidden badge is reported as an empty string, whatever frame it still carries.
    std::vector<std::string> badges() const {
        std::vector<std::string> out;
        for (int d = 1; d <= 7; ++d) {
            const std::string n = "rewardFlagSprite" + std::to_string(d);
            out.push_back(shown(n) ? frameOf(n) : "");
        }
        return out;
    }
    // ASSERT_TRUE can only return from a void function, and it returns from this helper alone: the
    // calling test goes on after a failed tap.
    static void tapOk() { ASSERT_TRUE(TestHost::tapNamed("middleSureMenu")); }
    MainCityLayer* m_city = nullptr;
    SevenDaysPackageSystem* m_page = nullptr;
};

// The badges for states 1|1|3|4|4|4|4: two days taken, today's gift open, four days still to come.
const std::vector<std::string> kDay3Badges = {"registered_receive.png", "registered_receive.png", "registered_Can.png",
                                              "registered_tomorrow.png", "registered_tomorrow.png",
                                              "registered_tomorrow.png", "registered_tomorrow.png"};

TEST_F(SevenDaysTest, TheFirstRequestGoesAfterATenthOfASecondBehindTheBusyIndicator) {
    SevenDaysPackageSystem* page = openNow();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(sent("qsd").empty());
    // The indicator is up before anything has been sent, so the player sees the page as busy
    // during the delay too.
    EXPECT_TRUE(page->isBusyShown());
    EXPECT_EQ(TestHost::findAllOfKind<LoadingBarSystem>(page)[0]->getZOrder(), 9);
    EXPECT_EQ(each([this](int d) { return enabled(d); }), std::vector<bool>(7, false));
    EXPECT_EQ(each([this](int d) { return shown("spriteday" + std::to_string(d)); }), std::vector<bool>(7, false));
    // Only 0.05 seconds have passed, half the delay. The next step brings the total to 0.15,
    // beyond it.
    TestHost::advanceSeconds(0.05);
    EXPECT_TRUE(sent("qsd").empty());
    TestHost::advanceSeconds(0.1);
    const auto asked = sent("qsd");
    ASSERT_EQ(asked.size(), 1u);
    // The vector comparison fixes the order of the fields as well as their names.
    EXPECT_EQ(keysOf(asked[0]), (std::vector<std::string>{"k", "c", "uk", "sin", "ln"}));
    EXPECT_EQ(asked[0].text("k"), "ml");
    EXPECT_FALSE(page->isBusyShown());
    // A timer that repeated every tenth of a second would send several more requests in this time,
    // so the count staying at 1 shows that it fires once.
    TestHost::advanceSeconds(0.5);
    EXPECT_EQ(sent("qsd").size(), 1u);
}

TEST_F(SevenDaysTest, TheThirdDayFromTheWorldShowsOnlyItsButtonAndTheBadgesOfEachState) {
    // Two earlier days, both gifts taken, and today as the third.
    cameIn(2, 2);
    SevenDaysPackageSystem* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->dayReached(), 3);
    // State 1 is a gift already taken, 3 one that can be claimed now and 4 one for a later day.
    EXPECT_EQ(page->dayStates(), "1|1|3|4|4|4|4");
    EXPECT_EQ(each([this](int d) { return enabled(d); }), (std::vector<bool>{0, 0, 1, 0, 0, 0, 0}));
    // The cover lies over the days after the one reached: days 1 to 3 are free of it, days 4 to 7
    // have it.
    EXPECT_EQ(each([this](int d) { return shown("topBkSprite" + std::to_string(d)); }),
              (std::vector<bool>{0, 0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(each([this](int d) { return shown("spriteday" + std::to_string(d)); }), std::vector<bool>(7, true));
    EXPECT_EQ(badges(), kDay3Badges);
}

TEST_F(SevenDaysTest, EveryStateHasItsBadgeAndAnUnknownOneLeavesIt) {
    // One state per day. 0 hides the badge, 1 to 4 each choose a picture, and 7 and x are values
    // outside that range, one a number and one a letter.
    m_game->kit().scriptOnce("qsd", days("9", kKeys, "0|1|2|3|4|7|x"));
    ASSERT_NE(open(), nullptr);
    // The layout's badge stays for an unknown state; day 9 enables nothing and uncovers nothing.
    EXPECT_EQ(badges(), (std::vector<std::string>{"", "registered_receive.png", "registered_receive_no.png",
                                                  "registered_Can.png", "registered_tomorrow.png",
                                                  "registered_tomorrow.png", "registered_tomorrow.png"}));
    EXPECT_EQ(each([this](int d) { return enabled(d); }), std::vector<bool>(7, false));
    EXPECT_EQ(each([this](int d) { return shown("topBkSprite" + std::to_string(d)); }), std::vector<bool>(7, true));
}

TEST_F(SevenDaysTest, TheSevenCardsComeFromTheDatabaseWithTheirStarsFramesAndLabels) {
    m_game->kit().scriptOnce("qsd", days("1", kKeys, "3|4|4|4|4|4|4"));
    ASSERT_NE(open(), nullptr);
    // Stars and grade are checked apart because they drive different pictures: the position badge
    // goes gray, green, blue, purple, yellow for one to five stars, while the card background
    // follows the grade. Day 6 shows the difference, with five stars and a yellow badge on a green
    // background.
    struct Day {
        int stars;               // star sprites shown
        const char* position;    // position badge by the stars
        const char* background;  // card background by the grade
        const char* picture;
        const char* where;
        const char* name;
    } expected[] = {
        {1, "public_position_b_gray.png", "public_sportsman_white_80.png", "head_qy0001.png", "C", "王伟军"},
        {2, "public_position_b_green.png", "public_sportsman_blue_80.png", "head_qy0022.png", "PF/C", "宋辉明"},
        {3, "public_position_b_blue.png", "public_sportsman_green_80.png", "head_qy0013.png", "PG", "胡洋伟"},
        {4, "public_position_b_purple.png", "public_sportsman_purple_80.png", "head_qy0034.png", "SF/PF", "周涛涛"},
        {5, "public_position_b_yellow.png", "public_sportsman_yellow_80.png", "head_qy0040.png", "SG", "高军龙"},
        {5, "public_position_b_yellow.png", "public_sportsman_white_80.png", "head_qy0010.png", "SG/SF", "吴宇辉"},
        {5, "public_position_b_yellow.png", "public_sportsman_yellow_80.png", "head_qy0045.png", "SG", "罗松"},
    };
    for (int d = 1; d <= 7; ++d) {
        SCOPED_TRACE(d);
        const Day& e = expected[d - 1];
        const std::string n = std::to_string(d);
        // Stars fill from the first sprite on: a card of three shows sprites 1 to 3 and hides 4
        // and 5.
        for (int s = 1; s <= 5; ++s)
            EXPECT_EQ(shown("player" + n + "StartSprite" + std::to_string(s)), s <= e.stars) << s;
        EXPECT_EQ(frameOf("positionBKSprite" + n), e.position);
        EXPECT_EQ(frameOf("playerSprite" + n), e.picture);
        EXPECT_EQ(text("positionLabel" + n), e.where);
        EXPECT_EQ(text("LevelLabel" + n), "Lv.1");
        EXPECT_EQ(text("nameLabel" + n), e.name);
        // Day 6 has its background checked after the loop, so the background in its table row is
        // not read.
        if (d != 6) {
            EXPECT_EQ(frameOf("playerBKSprite" + n), e.background);
        }
    }
    // kp0010's grade is 4: the green band.
    EXPECT_EQ(frameOf("playerBKSprite6"), "public_sportsman_green_80.png");
    // Seven different keys, each with its own row in the database.
    EXPECT_EQ(SevenDaysPackageSystem::cardRows()->count(), 7u);
}

TEST_F(SevenDaysTest, ShortListsUnknownKeysAndARepeatedKeyFillOnlyWhatTheyName) {
    // Day 2's key has no row, day 4 repeats day 1's key: only the first of them is filled.
    m_game->kit().scriptOnce("qsd", days("2", "kp0022|nosuch|kp0013|kp0022", "1|3"));
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(text("nameLabel1"), "宋辉明");
    EXPECT_EQ(text("nameLabel2"), "");
    EXPECT_EQ(text("nameLabel3"), "胡洋伟");
    EXPECT_EQ(text("nameLabel4"), "");
    EXPECT_EQ(text("LevelLabel4"), "Lv.1");  // as the layout has it
    // All five stars are still visible on day 4, though kp0022 has two: nothing touched the card.
    EXPECT_TRUE(shown("player4StartSprite5"));
    EXPECT_EQ(badges()[0], "registered_receive.png");
    EXPECT_EQ(badges()[1], "registered_Can.png");
    EXPECT_EQ(badges()[2], "registered_tomorrow.png");
    // Rows exist for kp0022 and kp0013 only; the unknown key adds none and the repeated key is not
    // counted twice.
    EXPECT_EQ(SevenDaysPackageSystem::cardRows()->count(), 2u);
    // The button follows the day reached, which is 2 here.
    EXPECT_EQ(each([this](int d) { return enabled(d); }), (std::vector<bool>{0, 1, 0, 0, 0, 0, 0}));
}

TEST_F(SevenDaysTest, AClaimTurnsTheBadgeBeforeTheMessageAndItsOkClosesThePage) {
    cameIn(2, 2);
    SevenDaysPackageSystem* page = open();
    ASSERT_NE(page, nullptr);
    // Taken before the claim, so that exactly one new card can be shown whatever the bag already
    // held.
    const std::size_t bag = club().bag.size();
    eng::SoundEngine::shared().clearRecord();
    ASSERT_TRUE(TestHost::tapNamed("DayMenu3"));
    EXPECT_EQ(eng::SoundEngine::shared().effectsPlayed(), std::vector<std::string>{"kacha.ogg"});
    const auto claims = sent("rugp");
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(keysOf(claims[0]), (std::vector<std::string>{"k", "c", "uk", "sin", "ln"}));
    EXPECT_EQ(logintest::messages(), std::vector<std::string>{kClaimed});
    EXPECT_EQ(TestHost::findAllOfKind<MyMessageBox>()[0]->getKind(), 1);
    // The message is still open here, so the badge changes on the reply and does not wait for OK.
    EXPECT_EQ(frameOf("rewardFlagSprite3"), "registered_receive.png");
    EXPECT_EQ(global_playerNewFlag, 1);
    // The world gave today's card to the bag, once.
    ASSERT_EQ(club().bag.size(), bag + 1);
    EXPECT_EQ(club().bag.back().cardKey, "kp0013");
    EXPECT_TRUE(club().rewards.daysTaken[2]);
    // The success message alone does not close the page; the tap on OK below does.
    EXPECT_TRUE(page->getParent() != nullptr);
    eng::SoundEngine::shared().clearRecord();
    tapOk();
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<SevenDaysPackageSystem>().empty());
    EXPECT_FALSE(global_bIsFirstLayerOpen);
    EXPECT_TRUE(m_city->refreshEnabled());
    // Closing also drops the page's sprite sheet, so that its pictures do not stay in memory
    // behind the city.
    EXPECT_FALSE(eng::SpriteFrameCache::shared().isSheetLoaded("registered.plist"));
}

TEST_F(SevenDaysTest, AClaimFromTheSecondOpeningOfTheDayIsAlreadyTakenAndClosesOnOk) {
    // No earlier login days, so today is day 1 and the first opening can claim it.
    cameIn(0, 0);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(badges()[0], "registered_Can.png");
    ASSERT_TRUE(TestHost::tapNamed("DayMenu1"));
    tapOk();
    TestHost::advanceFrames(1);
    // A new page asks the world afresh, and the badge now comes from the stored claim, not from
    // the first page.
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(badges()[0], "registered_receive.png");
    EXPECT_TRUE(enabled(1));  // the day reached keeps its button
    ASSERT_TRUE(TestHost::tapNamed("DayMenu1"));
    EXPECT_EQ(logintest::messages(), std::vector<std::string>{kAlready});
    tapOk();
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<SevenDaysPackageSystem>().empty());
    EXPECT_EQ(global_bIsFirstLayerOpen, false);
}

TEST_F(SevenDaysTest, FailuresShowTheirTextsAndOnlyTheClosingOnesCloseThePage) {
    // An empty shows list means that the reply passes without a message. Only failure 3 of the
    // claim, the gift already taken, closes the page: the other failures leave it open for another
    // try.
    struct Case {
        const char* command;
        Reply reply;
        std::vector<std::string> shows;
        bool closesOnOk;
    } cases[] = {
        {"rugp", Reply::failure("rugp", 1), {kBusy}, false},
        {"rugp", Reply::failure("rugp", 2), {kBusy}, false},
        {"rugp", Reply::failure("rugp", 3), {kAlready}, true},
        {"rugp", Reply::failure("rugp", 4), {}, false},
        {"rugp", Reply::notice("perr"), {"网络繁忙,请重试 "}, false},
        {"rugp", Reply::notice("restart"), {"服务器已重新启动,本次通信失败,请重新登陆 "}, false},
        {"rugp", Reply::notice("gbbif"), {kBusy}, false},
        {"rugp", Reply::notice("tonly"), {}, false},
        {"rugp", Reply::text("[{\"c\":\"rugpf\",\"p\":{\"m\":\"x\"}}]"), {}, false},
        {"qsd", Reply::failure("qsd", 1), {kBusy}, false},
        {"qsd", Reply::failure("qsd", 2), {kBusy}, false},
        {"qsd", Reply::failure("qsd", 3), {}, false},
        {"qsd", Reply::none(), {kBusy}, false},
        {"qsd", Reply::text("[{\"c\":\"qsd\",\"p\":\"x\"}]"), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + (c.shows.empty() ? "" : c.shows[0]));
        // Run for each case because the claim at the end of the loop marks day 3 as taken; this
        // clears it again.
        cameIn(2, 2);
        SevenDaysPackageSystem* page = open();
        ASSERT_NE(page, nullptr);
        // Holds a reference so that getParent() can still be asked after the page has left the
        // scene and would otherwise be freed.
        eng::RefGuard keep(page);
        // Scripted after open(), so the opening request gets the world's normal answer and the
        // page stands at day 3. For qsd the case's reply goes to the second request, sent by hand
        // below.
        m_game->kit().scriptOnce(c.command, c.reply);
        if (std::string(c.command) == "rugp") ASSERT_TRUE(TestHost::tapNamed("DayMenu3"));
        else page->sendSevenDaysSocketAction();
        EXPECT_EQ(logintest::messages(), c.shows);
        EXPECT_EQ(global_playerNewFlag, 0);
        // A failed claim leaves the badge claimable, and a failed or malformed day reply leaves
        // what the first one had set.
        EXPECT_EQ(frameOf("rewardFlagSprite3"), "registered_Can.png");
        if (!c.shows.empty()) {
            tapOk();
        }
        TestHost::advanceFrames(1);
        EXPECT_EQ(page->getParent() == nullptr, c.closesOnOk);
        if (!c.closesOnOk) {
            // The claim can be made again.
            EXPECT_TRUE(enabled(3));
            // The scripted reply served once, so this claim reaches the world and succeeds, which
            // shows that the failure left no lock on the button.
            ASSERT_TRUE(TestHost::tapNamed("DayMenu3"));
            EXPECT_EQ(logintest::messages(), std::vector<std::string>{kClaimed});
        }
        eng::Director::shared()->reset();
        global_playerNewFlag = 0;
    }
    eng::LogCapture::shared().clear();
}

TEST_F(SevenDaysTest, TheBackKeyClosesFromTheGuidesLastPanelOnWithoutAClick) {
    // The two values on either side of the limit: at 6 the key does nothing, at 7 it closes the
    // page.
    for (int guide : {6, 7}) {
        SCOPED_TRACE(guide);
        SevenDaysPackageSystem* page = open();
        ASSERT_NE(page, nullptr);
        eng::RefGuard keep(page);
        // Set only after the page is open, so that the opening itself runs the same way in both
        // passes.
        beginnerGuideFlag = guide;
        eng::SoundEngine::shared().clearRecord();
        TestHost::pressBack();
        TestHost::advanceFrames(1);
        EXPECT_EQ(page->getParent() == nullptr, guide == 7);
        EXPECT_TRUE(eng::SoundEngine::shared().effectsPlayed().empty());
        eng::Director::shared()->reset();
        // The flag is a global, so it has to be put back before the next pass or the next test
        // opens a page.
        beginnerGuideFlag = 20;
    }
}

TEST_F(SevenDaysTest, TheCloseButtonClicksAndLeavesForTheCity) {
    ASSERT_NE(open(), nullptr);
    eng::SoundEngine::shared().clearRecord();
    ASSERT_TRUE(TestHost::tapNamed("closeButton"));
    TestHost::advanceFrames(1);
    // The button plays the click, unlike the back key, which closes in silence.
    EXPECT_EQ(eng::SoundEngine::shared().effectsPlayed(), std::vector<std::string>{"kacha.ogg"});
    EXPECT_TRUE(TestHost::findAllOfKind<SevenDaysPackageSystem>().empty());
    EXPECT_FALSE(global_bIsFirstLayerOpen);
    EXPECT_TRUE(m_city->refreshEnabled());
}

}  // namespace
