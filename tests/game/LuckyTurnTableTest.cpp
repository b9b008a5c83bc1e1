// The lucky turntable over its real layout, opened from the main city's turntable button, with
// real touches, the virtual clock frame by frame and the stand-in game server answering from
// its world (or scripted where the world cannot say it).
#include "CityOpen.h"
#include "LoginFixture.h"
#include "LoadingBarSystem.h"
#include "LuckyTrunTable/LuckyTurnTable.h"
#include "MainCityFixtureClub.h"
#include "MainCityLayer/MainCityLayer.h"
#include "MenuItem.h"
#include "PageProbe.h"
#include "PlayerState.h"

using namespace logintest;
using eng::TestHost;
using pagetest::shown;
using pagetest::text;
using standin::Reply;

namespace {

eng::MenuItem* item(const std::string& name) { return dynamic_cast<eng::MenuItem*>(TestHost::findByName(name)); }
bool enabled(const std::string& name) { return item(name) && item(name)->isEnabled(); }

// The lamp of the ring that is lit, -1 for none, -2 for more than one.
int litLamp() {
    int lit = -1;
    for (int n = 0; n < 10; ++n) {
        if (!shown("LuckyLightSpr" + std::to_string(n))) continue;
        if (lit != -1) return -2;
        lit = n;
    }
    return lit;
}

// What the lamps did, frame by frame: each lamp lit and the frames since the one before.
struct LampRun {
    std::vector<int> lamps;
    std::vector<int> gaps;  // frames between a lamp and the one before it (0 for the first)
    bool eleventhShown = false;
    bool twoAtOnce = false;
    int framesToPrize = -1;  // from the last lamp to the prize text (-1: none came)
};

LampRun watchLamps(double seconds) {
    LampRun run;
    int last = -1, lastFrame = 0, frame = 0;
    for (int i = 0; i < frames(seconds); ++i) {
        TestHost::advanceFrames(1);
        ++frame;
        const int lit = litLamp();
        if (lit == -2) run.twoAtOnce = true;
        if (shown("LuckyLightSpr10")) run.eleventhShown = true;
        if (lit >= 0 && lit != last) {
            run.lamps.push_back(lit);
            run.gaps.push_back(run.lamps.size() == 1 ? 0 : frame - lastFrame);
            last = lit;
            lastFrame = frame;
        }
        if (run.framesToPrize < 0 && !text("LuckyPresentPromptTTF").empty()) run.framesToPrize = frame - lastFrame;
    }
    return run;
}

// Lamps first..last in ring order.
std::vector<int> ring(int first, int last) {
    std::vector<int> out;
    for (int n = first; n <= last; ++n) out.push_back(n);
    return out;
}
std::vector<int> joined(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

class LuckyTurnTableTest : public LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        openGameDatabase();
        storeGameServerAddress();
        m_world->setClock([] { return kNow; });
        ASSERT_EQ(m_world->registerChannelAccount("coach", "x", standin::AccountServer::kChannel, &m_accountId),
                  standin::World::RegisterResult::Ok);
        ASSERT_EQ(m_world->createClub(m_accountId, "灌篮高手", "team_1.png"), standin::World::ClubResult::Ok);
        editClub([](standin::World::Club& c) {
            c.tutorialStep = 20;
            c.gold = 100;
        });
        enterAs(m_accountId);
        setFixtureClubState();
    }

    static void setFixtureClubState() {
        setFixtureClub();
        qtcjFlag = 1;  // the event is on: the city shows its turntable button
        beginnerGuideFlag = 20;
        global_isMusicFlag = true;
        global_playerNewFlag = 0;
    }

    // The next case of a table: the game started afresh on the same database and session.
    void again() {
        sqlite3* db = global_pDB;
        restart();
        global_pDB = db;
        enterAs(m_accountId);
        setFixtureClubState();
    }

    void editClub(const std::function<void(standin::World::Club&)>& change) {
        ASSERT_TRUE(m_world->editClub(m_accountId, change));
    }
    standin::World::Club club() const { return *m_world->clubOf(m_accountId); }

    // The city, its turntable button, the page with its event state in.
    LuckyTurnTable* open() {
        return citytest::openFromCity<LuckyTurnTable>(*m_game, "DownMenu16", 0.1, &m_city);
    }
    // The kind-1 box on top closed with its button.
    void closeBox() {
        auto boxes = TestHost::findAllOfKind<MyMessageBox>();
        ASSERT_FALSE(boxes.empty());
        ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("middleSureMenu", boxes.back())));
        TestHost::advanceFrames(1);
    }
    // One spin from the button shown, watched until the prize had time to come.
    LampRun spin(const char* button = "LuckyFreeBtn") {
        EXPECT_TRUE(TestHost::tapNamed(button));
        return watchLamps(8.0);
    }

    // A fresh page on a day with its free spin, spun onto `slot`.
    LampRun firstSpinOfTheDay(int slot) {
        again();
        editClub([](standin::World::Club& cl) { cl.turntable = {}; });
        EXPECT_NE(open(), nullptr);
        m_world->setNextTurntableSlot(slot);
        return spin();
    }

    static constexpr long long kNow = 1700000000LL;  // mid-day, so the day stays the same
    int m_accountId = 0;
    MainCityLayer* m_city = nullptr;
};

TEST_F(LuckyTurnTableTest, OpensFromTheCityWithTheEventsStateAndClosesWithoutAClick) {
    const size_t sounds = TestHost::effectsPlayed().size();
    LuckyTurnTable* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(TestHost::effectsPlayed().size(), sounds) << "the turntable button plays no click";
    EXPECT_EQ(page->getParent(), m_city);
    EXPECT_EQ(page->getZOrder(), 9);
    EXPECT_TRUE(global_bIsFirstLayerOpen);
    ASSERT_EQ(sent("gali").size(), 1u);
    EXPECT_EQ(sent("gali")[0].line, "[{\"k\":\"ml\",\"c\":\"gali\"," + session() + "}]");
    EXPECT_TRUE(TestHost::findAllOfKind<LoadingBarSystem>(page).empty()) << "no busy indicator";

    // A new event: three days left, ten spins, the free one not used.
    EXPECT_EQ(text("LuckyRemainTimeTTF"), "活动剩余时间：72小时");
    EXPECT_EQ(text("LuckyRemainCountTTF"), "10");
    EXPECT_EQ(text("LuckyChargeGoldTTF"), "需20金币");
    EXPECT_FALSE(shown("LuckyChargeGoldTTF"));
    EXPECT_TRUE(shown("LuckyFreeBtn"));
    EXPECT_FALSE(shown("LuckyChargeBtn"));
    EXPECT_EQ(litLamp(), -1);

    // The menu key is ignored; the back key closes past the guide.
    TestHost::pressMenu();
    TestHost::advanceFrames(1);
    ASSERT_EQ(TestHost::findAllOfKind<LuckyTurnTable>().size(), 1u);
    const size_t posted = TestHost::notificationsPosted().size();
    ASSERT_TRUE(TestHost::tapNamed("LuckyBacktoMainBtn"));
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<LuckyTurnTable>().empty());
    EXPECT_FALSE(global_bIsFirstLayerOpen);
    EXPECT_EQ(TestHost::effectsPlayed().size(), sounds) << "closing plays no click";
    ASSERT_GT(TestHost::notificationsPosted().size(), posted);
    EXPECT_EQ(TestHost::notificationsPosted().back(), ScreenLayer::kTimerRestartNotification);
    EXPECT_TRUE(m_city->refreshEnabled());
}

TEST_F(LuckyTurnTableTest, BackKeyClosesOnlyFromTutorialStepSeven) {
    for (int step : {6, 7}) {
        SCOPED_TRACE(step);
        again();
        ASSERT_NE(open(), nullptr);
        beginnerGuideFlag = step;
        TestHost::pressBack();
        TestHost::advanceFrames(1);
        EXPECT_EQ(TestHost::findAllOfKind<LuckyTurnTable>().size(), step < 7 ? 1u : 0u);
    }
}

// Each slot's whole run, lamp by lamp: two full loops 0..9 with 0.1 s between lamps and the
// next loop on the next frame, then the sweep onto the slot (a whole turn first for slots
// 0-4), each step after its wait, the last six waiting 0.2, 0.25, 0.35, 0.45, 0.55 and 0.7 s.
TEST_F(LuckyTurnTableTest, LampsRunTwoLoopsThenSlowDownOntoThePrizeSlot) {
    const std::vector<int> slowFrames = {12, 15, 21, 27, 33, 42};
    const std::vector<int> loop = ring(0, 9);
    struct Case {
        int slot;
        std::vector<int> sweep;
        std::string prize;
    } cases[] = {
        {0, joined(ring(0, 9), {0}), " 见习教练卡× 2"},
        {4, joined(ring(0, 9), ring(0, 4)), " 助理教练卡× 3"},
        {5, ring(0, 5), " S级天赋球员  林刚× 1"},
        {9, ring(0, 9), "20000银币"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        LampRun run = firstSpinOfTheDay(c.slot);
        ASSERT_EQ(sent("dly").size(), 1u);
        EXPECT_EQ(sent("dly")[0].line, "[{\"k\":\"ml\",\"c\":\"dly\"," + session() + "}]");

        EXPECT_EQ(run.lamps, joined(joined(loop, loop), c.sweep));
        // A loop's lamp n lights n x 0.1 s after it starts; an action takes its first step
        // on the frame after it was run, so lamp 0 comes one frame in and the next loop,
        // run by the next frame's check, lights its lamp 0 two frames after lamp 9.
        std::vector<int> gaps = {0, 5, 6, 6, 6, 6, 6, 6, 6, 6, 2, 5, 6, 6, 6, 6, 6, 6, 6, 6};
        for (size_t i = 0; i + slowFrames.size() < c.sweep.size(); ++i) gaps.push_back(6);
        gaps.insert(gaps.end(), slowFrames.begin(), slowFrames.end());
        EXPECT_EQ(run.gaps, gaps);
        EXPECT_EQ(c.sweep.size(), c.slot < 5 ? 11u + c.slot : c.slot + 1u);
        EXPECT_FALSE(run.twoAtOnce);
        EXPECT_FALSE(run.eleventhShown);

        // The prize named with the last lamp, the buttons back.
        EXPECT_EQ(run.framesToPrize, 0);
        EXPECT_EQ(text("LuckyPresentPromptTTF"), " 恭喜您获得 ");
        EXPECT_EQ(text("LuckyPresentContentTTF"), c.prize);
        EXPECT_EQ(litLamp(), c.slot);
        EXPECT_TRUE(enabled("LuckyBacktoMainBtn"));
        EXPECT_TRUE(enabled("LuckyChargeBtn"));
        EXPECT_TRUE(shown("LuckyChargeBtn"));
        EXPECT_TRUE(shown("LuckyChargeGoldTTF"));
        EXPECT_FALSE(shown("LuckyFreeBtn"));
        EXPECT_EQ(TestHost::findAllOfKind<LuckyTurnTable>()[0]->spinState(), LuckyTurnTable::Stopped);
    }
}

TEST_F(LuckyTurnTableTest, PrizeTextsByKindAndTheTalentPrefix) {
    struct Case {
        int slot;
        std::string content;
        int newPlayerFlag;
    } cases[] = {
        {2, " 主教练卡× 1", 0},             // "dj0003": a coach card, no talent
        {3, " A级天赋球员  杨鸣宇× 1", 1},  // a player card of talent grade 4
        {1, " B级天赋球员  梁杰× 1", 1},    // grade 3
        {6, "20金币", 0},
        {7, "5000银币", 0},
        {8, "100金币", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        firstSpinOfTheDay(c.slot);
        EXPECT_EQ(text("LuckyPresentPromptTTF"), " 恭喜您获得 ");
        EXPECT_EQ(text("LuckyPresentContentTTF"), c.content);
        EXPECT_EQ(global_playerNewFlag, c.newPlayerFlag);
    }
}

TEST_F(LuckyTurnTableTest, FreeThenPaidSpinsCountDownAndTheLastDisablesThePaidButton) {
    editClub([](standin::World::Club& c) { c.turntable.day = kNow / 86400, c.turntable.spinsUsed = 8; });
    LuckyTurnTable* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(text("LuckyRemainCountTTF"), "2");
    const size_t bag = club().bag.size();

    // The free spin: the buttons are held while the lamps run.
    m_world->setNextTurntableSlot(3);
    ASSERT_TRUE(TestHost::tapNamed("LuckyFreeBtn"));
    EXPECT_EQ(text("LuckyRemainCountTTF"), "1");
    EXPECT_FALSE(shown("LuckyFreeBtn"));
    EXPECT_TRUE(shown("LuckyChargeBtn"));
    EXPECT_FALSE(enabled("LuckyChargeBtn"));
    EXPECT_FALSE(enabled("LuckyBacktoMainBtn"));
    TestHost::advanceSeconds(1.0);
    EXPECT_FALSE(enabled("LuckyChargeBtn"));
    EXPECT_FALSE(enabled("LuckyBacktoMainBtn"));
    // A tap on the held close button does nothing.
    TestHost::tapNamed("LuckyBacktoMainBtn");
    EXPECT_EQ(TestHost::findAllOfKind<LuckyTurnTable>().size(), 1u);
    watchLamps(7.0);
    EXPECT_TRUE(enabled("LuckyChargeBtn"));
    EXPECT_EQ(club().gold, 100) << "the free spin costs nothing";
    ASSERT_EQ(club().bag.size(), bag + 1);
    EXPECT_EQ(club().bag.back().cardKey, "kp0031");

    // The paid spin, the last of the day: the paid button stays disabled after the prize.
    m_world->setNextTurntableSlot(7);
    const std::string gold = global_GoldCoins;
    LampRun run = spin("LuckyChargeBtn");
    EXPECT_EQ(run.lamps.size(), 28u);
    EXPECT_EQ(text("LuckyRemainCountTTF"), "0");
    EXPECT_EQ(text("LuckyPresentContentTTF"), "5000银币");
    EXPECT_FALSE(enabled("LuckyChargeBtn"));
    EXPECT_TRUE(enabled("LuckyBacktoMainBtn"));
    EXPECT_EQ(club().gold, 80);
    EXPECT_EQ(global_GoldCoins, gold) << "the page changes no balance";

    // Opened again: used up, the free spin gone.
    ASSERT_TRUE(TestHost::tapNamed("LuckyBacktoMainBtn"));
    TestHost::advanceFrames(1);
    again();
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(text("LuckyRemainCountTTF"), "0");
    EXPECT_TRUE(shown("LuckyChargeBtn"));
    EXPECT_FALSE(enabled("LuckyChargeBtn"));
    EXPECT_FALSE(shown("LuckyFreeBtn"));
    EXPECT_TRUE(shown("LuckyChargeGoldTTF"));
}

TEST_F(LuckyTurnTableTest, EventStateFailuresAndTheWorldsEndedEvent) {
    struct Case {
        int number;
        std::string text;
    } cases[] = {{2, "  网络繁忙,请您重试...  "}, {4, "  活动结束  "}, {1, "  未知错误  "}, {9, "  未知错误  "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        again();
        scriptGame("gali", Reply::failure("gali", c.number));
        ASSERT_NE(open(), nullptr);
        EXPECT_EQ(messages(), std::vector<std::string>{c.text});
        EXPECT_TRUE(enabled("LuckyBacktoMainBtn"));
    }
    // The world's own: the event is over.
    again();
    m_world->setTurntableEnd(kNow);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(messages(), std::vector<std::string>{"  活动结束  "});
    closeBox();
    ASSERT_TRUE(TestHost::tapNamed("LuckyBacktoMainBtn"));
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<LuckyTurnTable>().empty());
}

TEST_F(LuckyTurnTableTest, SpinFailuresStopTheLampsAndGiveBackOnlyTheCloseButton) {
    struct Case {
        int number;
        std::string text;
    } cases[] = {{2, "  网络繁忙,请您重试...  "}, {3, "  金币不足  "},          {4, "  活动结束  "},
                 {5, "  当天抽奖次数已经用完  "}, {1, "  未知错误  "}, {7, "  未知错误  "}};
    editClub([](standin::World::Club& c) { c.turntable.day = kNow / 86400, c.turntable.freeUsed = true; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        again();
        LuckyTurnTable* page = open();
        ASSERT_NE(page, nullptr);
        scriptGame("dly", Reply::failure("dly", c.number));
        ASSERT_TRUE(TestHost::tapNamed("LuckyChargeBtn"));
        EXPECT_EQ(messages(), std::vector<std::string>{c.text});
        EXPECT_EQ(page->spinState(), LuckyTurnTable::Stopped);
        EXPECT_TRUE(enabled("LuckyBacktoMainBtn"));
        EXPECT_FALSE(enabled("LuckyChargeBtn"));
        EXPECT_EQ(text("LuckyRemainCountTTF"), "10");
        TestHost::advanceSeconds(3.0);
        EXPECT_EQ(litLamp(), -1) << "no loop runs";
        EXPECT_EQ(text("LuckyPresentPromptTTF"), "");
    }
}

TEST_F(LuckyTurnTableTest, TheWorldRefusesASpinWithoutGoldAndOnceTheDaysSpinsAreUsed) {
    struct Case {
        int gold, used;
        bool freeUsed;
        const char* button;
        std::string text;
    } cases[] = {{19, 1, true, "LuckyChargeBtn", "  金币不足  "},
                 {100, 10, false, "LuckyFreeBtn", "  当天抽奖次数已经用完  "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        again();
        editClub([&](standin::World::Club& cl) {
            cl.gold = c.gold;
            cl.turntable.day = kNow / 86400;
            cl.turntable.freeUsed = c.freeUsed;
            cl.turntable.spinsUsed = c.used;
        });
        ASSERT_NE(open(), nullptr);
        ASSERT_TRUE(TestHost::tapNamed(c.button));
        EXPECT_EQ(messages(), std::vector<std::string>{c.text});
        EXPECT_EQ(club().gold, c.gold);
        EXPECT_EQ(club().turntable.spinsUsed, c.used);
    }
}

// A first spin refused before the lamp loop was ever scheduled leaves the free button to try
// again; the next good spin still runs its loops and names its prize.
TEST_F(LuckyTurnTableTest, AFailedFirstSpinLeavesTheFreeButtonAndTheNextSpinStillShowsItsPrize) {
    LuckyTurnTable* page = open();
    ASSERT_NE(page, nullptr);
    scriptGame("dly", Reply::failure("dly", 2));
    ASSERT_TRUE(TestHost::tapNamed("LuckyFreeBtn"));
    EXPECT_EQ(messages(), std::vector<std::string>{"  网络繁忙,请您重试...  "});
    closeBox();
    EXPECT_TRUE(shown("LuckyFreeBtn"));
    EXPECT_EQ(club().turntable.spinsUsed, 0);

    m_game->setCheckSessions(true);
    m_world->setNextTurntableSlot(6);
    LampRun run = spin();
    EXPECT_EQ(run.lamps.size(), 27u);
    EXPECT_EQ(text("LuckyPresentContentTTF"), "20金币");
    EXPECT_TRUE(enabled("LuckyBacktoMainBtn"));
    EXPECT_TRUE(enabled("LuckyChargeBtn"));
}

TEST_F(LuckyTurnTableTest, ASlotOffTheWheelRunsTheLoopsAndStopsWithNoPrize) {
    LuckyTurnTable* page = open();
    ASSERT_NE(page, nullptr);
    scriptGame("dly", Reply::element("dly", standin::Json{{"no", 12}}));
    LampRun run = spin();
    EXPECT_EQ(run.lamps, joined(ring(0, 9), ring(0, 9)));
    EXPECT_EQ(text("LuckyPresentPromptTTF"), "");
    EXPECT_EQ(text("LuckyPresentContentTTF"), "");
    EXPECT_FALSE(enabled("LuckyBacktoMainBtn"));
    EXPECT_FALSE(enabled("LuckyChargeBtn"));
    EXPECT_EQ(text("LuckyRemainCountTTF"), "9");
    TestHost::pressBack();
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<LuckyTurnTable>().empty());
    EXPECT_FALSE(global_bIsFirstLayerOpen);
}

TEST_F(LuckyTurnTableTest, NoticesShowTheirTextAndLeaveTheButtonsAsTheyAre) {
    struct Case {
        const char* notice;
        std::string text;
    } cases[] = {{"perr", "  网络繁忙,请重试  "},
                 {"restart", "  服务器已重新启动,本次通信失败,请重新登陆  "},
                 {"gbbif", "  网络繁忙,请您重试...  "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        again();
        ASSERT_NE(open(), nullptr);
        scriptGame("dly", Reply::line(standin::Json{{"c", c.notice}}));
        ASSERT_TRUE(TestHost::tapNamed("LuckyFreeBtn"));
        EXPECT_EQ(messages(), std::vector<std::string>{c.text});
        EXPECT_FALSE(enabled("LuckyBacktoMainBtn"));
        EXPECT_TRUE(shown("LuckyFreeBtn"));
        EXPECT_EQ(text("LuckyRemainCountTTF"), "10");
    }
}

// Replies the page must survive: nothing crashes, reads past an end or leaves it with no way
// out; figures are bounded before they are shown.
TEST_F(LuckyTurnTableTest, MalformedRepliesAreSurvived) {
    const char* const kGood = R"([{"c":"gali","p":{"hour":1,"lc":3,"hg":20,"if":0}}])";
    struct Case {
        const char* name;
        const char* gali;   // the event state's reply line
        const char* dly;    // the spin's (null: not spun)
        std::string hours, count, price, content;
    } cases[] = {
        {"huge figures", R"([{"c":"gali","p":{"hour":2147483647,"lc":99999999999,"hg":-5,"if":7}}])", nullptr,
         "活动剩余时间：99999小时", "0", "需0金币", ""},
        {"wrong kinds", R"([{"c":"gali","p":{"hour":[1],"lc":{"a":1},"hg":"x","if":"1"}}])", nullptr,
         "活动剩余时间：0小时", "0", "需0金币", ""},
        {"no p", R"([{"c":"gali"}])", nullptr, "", "", "", ""},
        {"not json", "[{\"c\":\"gali\",", nullptr, "", "", "", ""},
        {"item without a count", kGood, R"([{"c":"dly","p":{"no":2,"pk":"dj0003"}}])", "活动剩余时间：1小时", "2",
         "需20金币", " 主教练卡× "},
        {"unknown item", kGood, R"([{"c":"dly","p":{"no":0,"pk":"zz9999-1"}}])", "活动剩余时间：1小时", "2", "需20金币",
         " × 1"},
        {"huge silver", kGood, R"([{"c":"dly","p":{"no":7,"g":2000000000}}])", "活动剩余时间：1小时", "2", "需20金币",
         "999999999银币"},
        {"huge count", kGood, R"([{"c":"dly","p":{"no":4,"pk":"dj0002-123456789"}}])", "活动剩余时间：1小时", "2",
         "需20金币", " 助理教练卡× 9999"},
        {"no slot", kGood, R"([{"c":"dly","p":{}}])", "活动剩余时间：1小时", "2", "需20金币", ""},
        {"spin reply not json", kGood, "{{", "活动剩余时间：1小时", "3", "需20金币", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        again();
        scriptGame("gali", Reply::text(c.gali));
        LuckyTurnTable* page = open();
        ASSERT_NE(page, nullptr);
        if (c.dly) {
            scriptGame("dly", Reply::text(c.dly));
            spin();
        }
        EXPECT_EQ(text("LuckyRemainTimeTTF"), c.hours);
        EXPECT_EQ(text("LuckyRemainCountTTF"), c.count);
        EXPECT_EQ(text("LuckyChargeGoldTTF"), c.price);
        EXPECT_EQ(text("LuckyPresentContentTTF"), c.content);
        // The back key is always a way out.
        TestHost::pressBack();
        TestHost::advanceFrames(1);
        EXPECT_TRUE(TestHost::findAllOfKind<LuckyTurnTable>().empty());
    }
}

TEST_F(LuckyTurnTableTest, ASpinWithNoReplyShowsTheBusyTextAndGivesTheButtonsBack) {
    editClub([](standin::World::Club& c) { c.turntable.day = kNow / 86400, c.turntable.freeUsed = true; });
    ASSERT_NE(open(), nullptr);
    scriptGame("dly", Reply::none());
    ASSERT_TRUE(TestHost::tapNamed("LuckyChargeBtn"));
    TestHost::advanceFrames(1);
    EXPECT_EQ(messages(), std::vector<std::string>{"  网络繁忙,请您重试...  "});
    EXPECT_TRUE(enabled("LuckyBacktoMainBtn"));
    EXPECT_TRUE(enabled("LuckyChargeBtn"));
    EXPECT_EQ(text("LuckyRemainCountTTF"), "10");
}
