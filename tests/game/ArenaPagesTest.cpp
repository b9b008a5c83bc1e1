// What the sports hall and the training centre do alike, run for both against the stand-in
// game server: the checks before a match in their order, the failures, notices and bad
// replies of their requests, and leaving (the back key waiting for the match).
#include "ArenaPages.h"

namespace {

using namespace arenatest;

// The entries are positional and must follow the order of the fields in ArenaPageCase. A check row
// gives tries, stamina, over-limit flag, price, gold, silver and the outcome, and the rows pin the
// order. Without tries, stamina is not looked at; stamina 4 fails and 5 passes; the over-limit
// popup comes before the price, since it shows with an empty purse. A price ending in -1 is gold
// and one in -2 silver: 31 against 30 is refused, 30 against 30 passes. Another ending, or none,
// does nothing. The spaces in the messages count.
const ArenaPageCase kHall{
    "SportsHallSystem",
    "sgi",
    "rsi",
    "sports.plist",
    "sportCloseMenu",
    "InviteMenu2",
    "npcsh02",
    15,
    true,
    [](const std::string& cc) { return Hall::state(cc); },
    [](const std::string& price) { return Hall::fiveOf(price); },
    &Hall::load,
    [](ArenaPage* p) { static_cast<SportsHallSystem*>(p)->refreshMenuAction(nullptr); },
    [](ArenaPage* p) { static_cast<SportsHallSystem*>(p)->ReceiveMenuAction(nullptr); },
    {
        {"0", "0", 1, "9999-1", "0", "0", "剩余竞技次数不足"},
        {"1", "4", 1, "9999-1", "0", "0", "体力不足"},
        {"1", "5", 1, "9999-1", "0", "0", kPopup},
        {"1", "5", 0, "31-1", "30", "99999", "金币不足"},
        {"1", "5", 0, "30-1", "30", "0", "是否花费金币进行挑战?", true},
        {"1", "5", 0, "2001-2", "99999", "2000", "银币不足 "},
        {"1", "5", 0, "2000-2", "0", "2000", kMatch},
        {"1", "5", 0, "2000-3", "99999", "99999", ""},
        {"1", "5", 0, "2000", "99999", "99999", ""},
    },
    {
        {"sgi", Reply::failure("sgi", 1), {"    网络繁忙，请您重试...    "}, true},
        {"sgi", Reply::failure("sgi", 2), {"    网络繁忙，请您重试...    "}, true},
        {"rsi", Reply::failure("rsi", 1), {"  网络繁忙，请您重试...  "}, false},
        {"rsi", Reply::failure("rsi", 2), {"  网络繁忙，请您重试...  "}, false},
        {"rsi", Reply::failure("rsi", 3), {"  金币不足  "}, false},
        {"rsi", Reply::failure("rsi", 9), {"  网络繁忙，请您重试...  "}, false},
        {"gsr", Reply::failure("gsr", 1), {"  网络繁忙，请您重试...  "}, false},
        {"gsr", Reply::failure("gsr", 3), {"  已经领过了  "}, false},
        {"gsr", Reply::notice("perr"), {"  网络繁忙,请重试  "}, true},
        {"gsr", Reply::notice("restart"), {"  服务器已重新启动,本次通信失败,请重新登陆  "}, false},
        {"gsr", Reply::notice("tonly"), {"  您的账号已在别的地点登陆    "}, false},
        {"gsr", Reply::none(), {"  网络繁忙，请您重试...  "}, false},
        {"sgi", Reply::text("[{\"c\":\"sgi\",\"p\":\"x\"}]"), {}, false},
        {"sgi", Reply::text("[{\"c\":\"sgi\",\"p\":{\"cc\":\"99999999999\",\"sj\":\"1e9\"},\"n\":\"x\"}]"), {}, true},
        {"rsi", Reply::text("[{\"c\":\"rsi\",\"p\":{},\"n\":[1,{},[]]}]"), {}, false},
        {"gsr", Reply::text("[{\"c\":\"other\"}]"), {}, false},
        {"gsr", Reply::text("not json"), {}, false},
    },
};

// The same layout for the other page, with its differences as data. It has no close button and no
// reward button, so those entries are null and no failure row uses the reward command. An
// affordable gold price leads straight to the match, without the question the hall asks first. In
// the failure rows the first flag expects the buttons disabled, and the second, set for the reply
// whose "rt" is not a number, expects just the club row disabled while refresh stays usable.
const ArenaPageCase kCentre{
    "TrainingCenterSystem",
    "tgi",
    "rgi",
    "training.plist",
    nullptr,
    "InviteMenu3",
    "npcxl03",
    13,
    false,
    [](const std::string& cc) { return Centre::state(cc); },
    [](const std::string& price) { return Centre::trainingFive(price); },
    &Centre::load,
    [](ArenaPage* p) { static_cast<TrainingCenterSystem*>(p)->refreshMenuAction(nullptr); },
    nullptr,
    {
        {"0", "0", 1, "9999-1", "0", "0", "训练次数不足 "},
        {"1", "4", 1, "9999-1", "0", "0", "体力不足 "},
        {"1", "5", 1, "9999-1", "0", "0", kPopup},
        {"1", "5", 0, "31-1", "30", "99999", "金币不足 "},
        {"1", "5", 0, "30-1", "30", "0", kMatch},
        {"1", "5", 0, "2001-2", "99999", "2000", "银币不足 "},
        {"1", "5", 0, "2000-2", "0", "2000", kMatch},
        {"1", "5", 0, "2000-0", "99999", "99999", ""},
    },
    {
        {"tgi", Reply::failure("tgi", 1), {"网络繁忙，请您重试... "}, true},
        {"tgi", Reply::failure("tgi", 2), {"网络繁忙，请您重试... "}, true},
        {"rgi", Reply::failure("rgi", 1), {"网络繁忙，请您重试... "}, false},
        {"rgi", Reply::failure("rgi", 2), {"网络繁忙，请您重试... "}, false},
        {"rgi", Reply::failure("rgi", 3), {"金币不足 "}, false},
        {"rgi", Reply::failure("rgi", 7), {"网络繁忙，请您重试... "}, false},
        {"rgi", Reply::notice("perr"), {"网络繁忙,请重试 "}, true},
        {"rgi", Reply::notice("restart"), {"服务器已重新启动,本次通信失败,请重新登陆 "}, false},
        {"rgi", Reply::notice("tonly"), {"您的账号已在别的地点登陆 "}, false},
        {"rgi", Reply::none(), {"网络繁忙，请您重试... "}, false},
        {"tgi", Reply::text("[{\"c\":\"tgi\",\"p\":[]}]"), {}, false},
        {"rgi", Reply::text("[{\"c\":\"rgi\",\"p\":{\"rt\":\"x\"}}]"), {}, false, true},
        {"rgi", Reply::text("[{\"c\":\"nothing\"}]"), {}, false},
        {"rgi", Reply::exact("garbage\r\n"), {}, false},
    },
};

// Each row reloads the page, sets the player's figures, taps the club row and then looks for
// exactly one outcome: a message box, the over-limit popup, the page before the match, or none of
// them.
TEST_P(ArenaPageTest, TheChecksBeforeAChallengeInTheirOrder) {
    const ArenaPageCase& pc = pageCase();
    ArenaPage* page = open();
    ASSERT_NE(page, nullptr);
    for (const ChallengeCheck& c : pc.checks) {
        SCOPED_TRACE(std::string(c.cc) + " " + c.stamina + " " + c.price);
        Json p = pc.state(c.cc);
        // The hall learns of the over-limit state from its load reply, so it goes into the reply
        // here. The centre reads a global instead, which is set once the reload has settled.
        if (pc.overLimitInLoad) p["isbs"] = std::to_string(c.overLimit);
        reload(page, p, pc.five(c.price));
        global_UserCurentPhysicalStrength = c.stamina;
        eng::TestHost::advanceSeconds(0.3);
        if (!pc.overLimitInLoad) mm_isMatch = c.overLimit;
        // Set after the reload has had its 0.3 s, so these are the figures in force at the tap,
        // whatever the load did to them.
        global_GoldCoins = c.gold;
        global_SilverCoins = c.silver;
        // A row left enabled whatever the tries, so the tap reaches the checks.
        if (auto* b = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName(pc.row, page))) b->setEnabled(true);
        // The click sound is counted from here: a tap must give exactly one, also when the
        // challenge is refused.
        const std::size_t clicks = eng::TestHost::effectsPlayed().size();
        ASSERT_TRUE(tapIn(page, pc.row));
        EXPECT_EQ(eng::TestHost::effectsPlayed().size(), clicks + 1);
        const std::string shows = c.shows;
        EXPECT_EQ(eng::TestHost::findAllOfKind<OverflowPlayerSystem>(page).size(), shows == kPopup ? 1u : 0u);
        auto pre = eng::TestHost::findAllOfKind<CPreBattlePage>(page);
        EXPECT_EQ(pre.size(), shows == kMatch ? 1u : 0u);
        if (shows != kPopup && shows != kMatch && !shows.empty()) EXPECT_EQ(boxes(), std::vector<std::string>{shows});
        else EXPECT_TRUE(boxes().empty());
        // Only rows of the hall ask for confirmation, hence the cast. The match must not open yet;
        // the page remembers what the question was about in its pending action.
        if (c.asks) {
            auto asked = eng::TestHost::findAllOfKind<MyMessageBox>();
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0]->getKind(), 2);
            auto* hall = dynamic_cast<SportsHallSystem*>(page);
            ASSERT_NE(hall, nullptr);
            EXPECT_EQ(hall->pendingAction(), 2);
        }
        if (!pre.empty()) {
            EXPECT_EQ(pre[0]->getZOrder(), 9);
            EXPECT_EQ(global_nBattleType, pc.battleType);
            EXPECT_EQ(page->opponentKey(), pc.rowKey);
            // Entering the match leaves the shown gold as it was, so a page that subtracted the
            // price itself would fail here.
            EXPECT_EQ(global_GoldCoins, c.gold) << "the server charges";
        }
        // A box left open would be counted among the boxes of the next row.
        closeBoxes();
    }
    expectNoFaultLinesThenClear();
}

// Every row starts from a freshly loaded page, prepares one reply, triggers the request it belongs
// to and then checks the boxes, the busy indicator and the buttons.
TEST_P(ArenaPageTest, FailuresNoticesAndBadReplies) {
    const ArenaPageCase& pc = pageCase();
    ArenaPage* page = open();
    ASSERT_NE(page, nullptr);
    for (const FailureCase& c : pc.failures) {
        SCOPED_TRACE(std::string(c.command) + " " + (c.shows.empty() ? "" : c.shows[0]));
        reload(page, pc.state("10"), pc.five("5-1"));
        eng::TestHost::advanceSeconds(0.3);
        // All three are switched on by hand, so a button found disabled at the end was disabled by
        // the reply under test and not by the load. Names the page does not have are passed over.
        for (const char* n : {"InviteMenu1", "refreshMenu", "ReceiveMenu"})
            if (auto* b = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName(n, page))) b->setEnabled(true);
        // Prepared after the reload has settled, so the reply is met by the request the row
        // triggers next.
        scriptGame(c.command, c.reply);
        const std::string command = c.command;
        if (command == pc.load) {
            // The load command has no button of its own in this test; telling the page that its
            // reward page has closed makes it load again.
            page->callRewardPageClosed(false, "");
        } else if (command == pc.refresh) {
            pc.pressRefresh(page);
            // Refreshing may ask for confirmation first, depending on the page. The request goes
            // out after OK, so the question is answered when there is one.
            if (!boxes().empty()) {
                ASSERT_TRUE(answerOk());
            }
        } else {
            ASSERT_NE(pc.pressReward, nullptr);
            pc.pressReward(page);
        }
        eng::TestHost::advanceSeconds(0.3);
        EXPECT_EQ(boxes(), c.shows);
        EXPECT_FALSE(page->isBusyShown()) << "every reply takes the busy indicator down";
        // The club row can be disabled by either flag, the refresh button by the first alone. This
        // separates a page that is out of use from one that merely has no clubs to show.
        EXPECT_EQ(enabled(page, "InviteMenu1"), !c.disables && !c.noClubs);
        EXPECT_EQ(enabled(page, "refreshMenu"), !c.disables);
        closeBoxes();
    }
    // Dropped without being checked, unlike in the test before, because the replies here are bad
    // on purpose.
    eng::LogCapture::shared().clear();
}

TEST_P(ArenaPageTest, LeavingTellsTheCityAndTheBackKeyWaitsForTheMatch) {
    const ArenaPageCase& pc = pageCase();
    ArenaPage* page = open();
    ASSERT_NE(page, nullptr);
    expectBackKeyWaits<ArenaPage>();
    // Taken after the back key check, so sounds made during that check do not count towards
    // leaving.
    const std::size_t clicks = eng::TestHost::effectsPlayed().size();
    // The page with a close button leaves by it; the other leaves by the back key, which gets a
    // frame to take effect.
    if (pc.closeButton) {
        ASSERT_TRUE(tapIn(page, pc.closeButton));
    } else {
        beginnerGuideFlag = 7;
        eng::TestHost::pressBack();
        eng::TestHost::advanceFrames(1);
    }
    expectLeftTheCity<ArenaPage>(clicks, pc.sheet);
}

// The parameters are addresses, so the tables are not copied and have to stay at namespace scope
// for as long as the tests run.
INSTANTIATE_TEST_SUITE_P(HallAndCentre, ArenaPageTest, testing::Values(&kHall, &kCentre), caseName);

}  // namespace
