// The match command's and the quarter report's failures and notices as one table, the
// skip and speed buttons, the request without a command for an unknown competition, and
// replies that break the format, including none at all.
#include "BattleFixture.h"

#include "MyMessageBox/MyMessageBox.h"

namespace {

using standin::Json;
using standin::Reply;

// Scripts what the game server answers and checks what the replay page makes of it: which box
// appears, whether the page stays open, and whether a result reaches the recording competition.
// Opening a page sends the match command at once, so a reply to that command is scripted before
// openAgainst(), while a reply to the quarter report can be scripted after it. openAgainst() keeps
// a reference to each page so that a test can still ask about one that has closed, and TearDown
// gives the references back. box() finds the message box whose text and button the tests then use.
class BattleRepliesTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        preloadSheets();
    }
    void TearDown() override {
        for (CBattlePage* p : m_pages) p->release();
        // The scheduler is shared by the whole process, so a speed left at 4 would carry over into
        // the next test.
        eng::Scheduler::shared().setTimeScale(1.0f);
        BattleTest::TearDown();
    }
    CBattlePage* openAgainst(const std::string& opponent, int type) {
        CBattlePage* page = open(preMatch(serverPreMatch(opponent)), opponent, type);
        // A page that failed to open is returned as null and not stored, so TearDown releases only
        // real pages.
        if (page) {
            page->retain();
            m_pages.push_back(page);
        }
        return page;
    }
    // Gives the last box found, or null when there is none, which the tests use to prove that
    // nothing was shown.
    static MyMessageBox* box() {
        auto boxes = eng::TestHost::findAllOfKind<MyMessageBox>();
        return boxes.empty() ? nullptr : boxes.back();
    }
    // Holds one reference for each page opened, released in TearDown.
    std::vector<CBattlePage*> m_pages;
};

TEST_F(BattleRepliesTest, FailuresAndNoticesShowTheirBoxesWhoseOkLeavesWithoutAResult) {
    struct Case {
        int type;
        std::string reply;  // the match command's reply line
        const char* text;   // nullptr: no box
        bool closes;
        // The z-order of the box on the page: 18 in these cases except the stamina refusal, tmsf
        // 5, which sits at 0.
        int depth;
    };
    // Builds a failure line with the number as text: f("tmsf", 5) gives
    // [{"c":"tmsf","p":{"m":"5"}}].
    auto f = [](const char* c, int m) { return std::string("[{\"c\":\"") + c + "\",\"p\":{\"m\":\"" + std::to_string(m) + "\"}}]"; };
    const std::vector<Case> cases = {
        {13, f("tmsf", 1), "  网络繁忙,请您重试... ", true, 18},
        {13, f("tmsf", 3), "  关卡错误! ", true, 18},
        {13, f("tmsf", 4), "  您的训练次数不足!  ", true, 18},
        {13, f("tmsf", 5), "  您的球队体力不足! ", true, 0},
        {13, f("tmsf", 9), "  道具数量超限! ", true, 18},
        {15, f("smsf", 2), " 网络繁忙,请您重试... ", true, 18},
        {15, f("smsf", 8), " 此关卡已经挑战过! ", true, 18},
        {14, f("pmsf", 1), "  网络繁忙,请您重试，退出战斗界面？ ", true, 18},
        {14, f("pmsf", 4), "  您的等级不足，退出战斗界面？ ", true, 18},
        {14, f("pmsf", 6), "  道具数量超限，退出战斗界面？ ", true, 18},
        {16, f("ttmsf", 2), "  系统错误，退出战斗界面？ ", true, 18},
        {16, f("ttmsf", 5), "  正在进行天梯赛,不能进行挑战，退出战斗界面？ ", true, 18},
        // Numbers with no box of their own would leave the court empty: the way out instead,
        // telling a refusal, not a time-out.
        {14, f("pmsf", 7), "  比赛无法进行，退出战斗界面？ ", true, 18},
        {14, f("pmsf", 99), "  比赛无法进行，退出战斗界面？ ", true, 18},
        {16, f("ttmsf", 1), "  比赛无法进行，退出战斗界面？ ", true, 18},
        {13, f("tmsf", 10), "  比赛无法进行，退出战斗界面？ ", true, 18},
        {13, "{\"c\":\"perr\"}", "  网络连接超时，退出战斗界面？ ", true, 18},
        {14, "{\"c\":\"restart\"}", " 服务器已重新启动,即将退到登录界面,本次通信失败，退出战斗界面？ ", true, 18},
        {16, "{\"c\":\"tonly\"}", " 您的账号已在别的地点登陆，退出战斗界面？ ", true, 18},
    };
    // Indexed by competition type less 13, so type 15 takes entry 2, "sms". A type outside 13 to
    // 16 would read past the table.
    const char* commands[4] = {"tms", "pms", "sms", "ttms"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        scriptGame(commands[c.type - 13], Reply::text(c.reply));
        CBattlePage* page = openAgainst("npc0101", c.type);
        ASSERT_NE(page, nullptr);
        eng::TestHost::advanceFrames(7);
        MyMessageBox* b = box();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getMessageText(), c.text);
        EXPECT_EQ(b->getParent(), page);
        EXPECT_EQ(b->getZOrder(), c.depth);
        EXPECT_FALSE(page->requestOut());
        // Raised by hand so that the check for 1.0 after the OK proves a reset; at normal speed it
        // would pass without one.
        eng::Scheduler::shared().setTimeScale(4.0f);
        ASSERT_TRUE(eng::TestHost::tapNamed("middleSureMenu"));
        eng::TestHost::advanceFrames(1);
        EXPECT_EQ(pageOpen(page), !c.closes);
        if (c.closes) {
            EXPECT_FLOAT_EQ(eng::Scheduler::shared().getTimeScale(), 1.0f) << "the game runs on at normal speed";
        }
        // The counter is not cleared between cases, so this also shows that no earlier case handed
        // on a result.
        EXPECT_EQ(competition.calls, 0);
        if (pageOpen(page)) page->close();
        eng::Scheduler::shared().setTimeScale(1.0f);
        eng::TestHost::advanceFrames(1);
    }
}

TEST_F(BattleRepliesTest, AFailedQuarterReportShowsItsBoxOnlyForTwoAndSkipStillEnds) {
    for (int m : {2, 3}) {
        SCOPED_TRACE(m);
        competition = RecordingCompetition{};
        CBattlePage* page = openAgainst("npc0101", 13);
        ASSERT_NE(page, nullptr);
        // Scripted only after the page is open, so the match command gets its normal reply and
        // just the report fails.
        scriptGame("qmr", Reply::failure("qmr", m));
        // The page's clock must be past its first six seconds before the button is tapped. Tapping
        // it ends the quarter early, which sends the report.
        ASSERT_TRUE(runUntil([&] { return page->elapsed() > 7; }, 8));
        ASSERT_TRUE(eng::TestHost::tapNamed("nextSection"));
        eng::TestHost::advanceFrames(61);
        if (m == 2) {
            ASSERT_NE(box(), nullptr);
            EXPECT_EQ(box()->getMessageText(), " 网络繁忙,请您重试... ");
            ASSERT_TRUE(eng::TestHost::tapNamed("middleSureMenu"));
        } else {
            EXPECT_EQ(box(), nullptr);
        }
        // Unlike a failed match command, a failed report leaves the page open, even after the OK
        // for number 2, so the skip button can still hand on the result.
        EXPECT_TRUE(pageOpen(page));
        ASSERT_TRUE(eng::TestHost::tapNamed("skipBattlePage"));
        EXPECT_EQ(competition.calls, 1);
        EXPECT_FALSE(competition.reward["df"].empty());
        eng::TestHost::advanceFrames(1);
    }
}

// The server records the match with its command; a quarter report that gets no reply must
// not throw that result away: the box's OK hands it on as the skip button would.
TEST_F(BattleRepliesTest, ALostQuarterReportStillHandsOnTheResultThePageHolds) {
    CBattlePage* page = openAgainst("npc0101", 14);
    ASSERT_NE(page, nullptr);
    // Read before the report is lost, to compare with what the page hands on from the match
    // command's reply alone.
    const std::string score = m_game->matches().lastMatch(m_account)->score();
    scriptGame("qmr", Reply::none());
    ASSERT_TRUE(runUntil([&] { return page->elapsed() > 7; }, 8));
    ASSERT_TRUE(eng::TestHost::tapNamed("nextSection"));
    eng::TestHost::advanceFrames(61);
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->getMessageText(), "  网络连接超时，退出战斗界面？ ");
    EXPECT_FALSE(page->requestOut());
    // The result waits for the OK; showing the box does not hand it on.
    EXPECT_EQ(competition.calls, 0);
    ASSERT_TRUE(eng::TestHost::tapNamed("middleSureMenu"));
    eng::TestHost::advanceFrames(1);
    ASSERT_EQ(competition.calls, 1);
    EXPECT_EQ(competition.reward["df"], score);
    EXPECT_FALSE(pageOpen(page));
}

TEST_F(BattleRepliesTest, SkipHandsOnTheWholeMatchAndSendsNoMoreReports) {
    m_game->matches().setSeed(9);
    CBattlePage* page = openAgainst("npc0101", 14);
    ASSERT_NE(page, nullptr);
    const auto outcome = *m_game->matches().lastMatch(m_account);
    eng::TestHost::advanceFrames(6);
    // Whether the tap finds a button does not matter here, only that it hands on no result. The
    // count is read after the tap because && evaluates its left side first.
    EXPECT_FALSE(eng::TestHost::tapNamed("skipBattlePage") && competition.calls > 0) << "not in the first six seconds";
    EXPECT_EQ(competition.calls, 0);
    // The window from 1 to 5 s lies well inside quarter 2, when one report has been sent and the
    // next is not yet due.
    ASSERT_TRUE(runUntil([&] { return page->quarter() == 2 && page->elapsed() > 1 && page->elapsed() < 5; }, 400));
    ASSERT_TRUE(eng::TestHost::tapNamed("skipBattlePage"));
    ASSERT_EQ(competition.calls, 1);
    EXPECT_EQ(competition.reward["df"], outcome.score());
    EXPECT_EQ(competition.statistics["mvp"].empty(), false);
    // Two more seconds of frames give a stray report time to go out. The single one counted below
    // is the report that ended quarter 1.
    eng::TestHost::advanceFrames(120);
    EXPECT_EQ(sent("qmr").size(), 1u);
    EXPECT_FALSE(pageOpen(page));
}

TEST_F(BattleRepliesTest, TheSpeedButtonCyclesStoresAndEveryQuarterTakesTheStoredSpeed) {
    CBattlePage* page = openAgainst("npc0101", 13);
    ASSERT_NE(page, nullptr);
    eng::TestHost::advanceFrames(7);
    // A page starts at 1 here, so three taps go through 2 and 4 and back to 1.
    for (int want : {2, 4, 1}) {
        ASSERT_TRUE(eng::TestHost::tapNamed("speedButton"));
        EXPECT_EQ(page->speed(), want);
        EXPECT_EQ(eng::UserDefault::shared().getIntegerForKey("battleSpeed"), want);
        EXPECT_FLOAT_EQ(eng::Scheduler::shared().getTimeScale(), static_cast<float>(want));
    }
    auto* icon = dynamic_cast<eng::Sprite*>(page->getChildByTag(CBattlePage::kSpeedIconTag));
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(eng::TestHost::isShown(eng::TestHost::findByName("speedText")));
    page->close();
    eng::TestHost::advanceFrames(1);
    // With saved account data the stored speed applies when a quarter is placed.
    eng::UserDefault::shared().setBoolForKey("tesmaXml", true);
    // The taps above left 1 in the store, so the 4 seen on the new page can only come from this
    // value.
    eng::UserDefault::shared().setIntegerForKey("battleSpeed", 4);
    // The first match may have used stamina; filling it up rules out a refusal for too little,
    // which would place no quarter.
    editClub([](standin::World::Club& c) { c.stamina = 100; });
    page = openAgainst("npc0101", 13);
    eng::TestHost::advanceFrames(7);
    EXPECT_EQ(page->speed(), 4);
    EXPECT_FLOAT_EQ(eng::Scheduler::shared().getTimeScale(), 4.0f);
}

TEST_F(BattleRepliesTest, AnUnknownCompetitionSendsNoCommandAndTheOtherKeysInOrder) {
    // The star covers every command, which is needed because this request carries no "c" key to
    // match a reply by.
    scriptGame("*", Reply::none());
    // Type 12 lies just below the known range of 13 to 16.
    CBattlePage* page = openAgainst("npc0101", 12);
    ASSERT_NE(page, nullptr);
    auto all = gameRequests();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(keysOf(all.back()), (std::vector<std::string>{"k", "uk", "ok", "sin", "ln"}));
}

TEST_F(BattleRepliesTest, RepliesThatBreakTheFormatLeaveThePageStandingOrOfferTheWayOut) {
    const char* const timeOut = "  网络连接超时，退出战斗界面？ ";
    const char* const noMatch = "  比赛无法进行，退出战斗界面？ ";
    struct Case {
        const char* name;
        Reply reply;
        bool placed;      // a quarter was placed
        const char* box;  // the closing box, null: none (the quarter plays)
    };
    // The expected box depends on what arrived: a line that yields no quarter means the match
    // cannot be played, while an empty line or no reply counts as a time-out. Any "br" in a "tms"
    // element places a quarter, even the number 5 or events with missing fields, and then no box
    // appears.
    const std::vector<Case> cases = {
        {"not JSON", Reply::text("[{\"c\":\"tms\",\"p\":"), false, noMatch},
        {"empty line", Reply::text(""), false, timeOut},
        {"no reply at all", Reply::none(), false, timeOut},
        {"p a string", Reply::text("[{\"c\":\"tms\",\"p\":\"x\"}]"), false, noMatch},
        {"no br", Reply::element("tms", Json{{"e", "1"}}), false, noMatch},
        {"another element", Reply::element("gci", Json{{"br", "0.0"}}), false, noMatch},
        {"br a number", Reply::element("tms", Json{{"br", 5}}), true, nullptr},
        {"br of one event with three positions", Reply::element("tms", Json{{"br", "0.0+0;t;x;1,2|1;f;x|2+1;0;0;0"}}), true, nullptr},
        {"events of one or four fields", Reply::element("tms", Json{{"br", "0.0#1.0+a+b+c#x+y+z#99999999999+1;t;;5,5+3;0;1;1"}}), true, nullptr},
        {"huge event list", Reply::element("tms", Json{{"br", std::string(600000, '#')}}), true, nullptr},
        {"list of many elements", Reply::text("[1,\"a\",null,{\"c\":5},{\"c\":\"tms\"}]"), false, noMatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scriptGame("tms", c.reply);
        // A broken quarter may end at once; its report places nothing and shows nothing.
        scriptGame("qmr", Reply::element("qmr", Json{{"df", "0-0"}}));
        CBattlePage* page = openAgainst("npc0101", 13);
        ASSERT_NE(page, nullptr);
        eng::TestHost::advanceFrames(60 * 3);
        EXPECT_TRUE(pageOpen(page));
        MyMessageBox* b = box();
        // A missing box is compared as the word "none" on both sides, so one check covers both
        // kinds of case and a mismatch prints the text.
        EXPECT_EQ(b ? b->getMessageText() : std::string("none"), c.box ? c.box : "none");
        EXPECT_FALSE(page->requestOut());
        // The back key never leaves the replay: the box is the way out.
        eng::TestHost::pressBack();
        eng::TestHost::advanceFrames(1);
        EXPECT_TRUE(pageOpen(page));
        if (c.placed) {
            // The list of 600000 separators would split into 600001 empty events; the page must
            // stop at the limit instead of keeping them all.
            EXPECT_LE(page->eventCount(), pbp::kMaxEvents);
        }
        if (b) {
            ASSERT_TRUE(eng::TestHost::tapNamed("middleSureMenu"));
            eng::TestHost::advanceFrames(1);
            EXPECT_FALSE(pageOpen(page));
            EXPECT_EQ(competition.calls, 0) << "no match, no result";
        }
        // Pages with a placed quarter are still playing here and must go before the next case;
        // those with a box were closed by its OK.
        if (pageOpen(page)) page->close();
        eng::TestHost::advanceFrames(1);
    }
}

}  // namespace

// The guide on the replay: at step 1 the sixth second shows the message panel with the skip
// button held until the player touches the screen, which brings the arrow 0.4 s later and the
// skip button 0.4 s after that; at step 6 the arrow comes at once. The next-quarter button
// stays hidden at both.
TEST_F(BattleRepliesTest, TheGuideAtStepsOneAndSixLeadsToTheSkipButton) {
    const std::string text = "跳过比赛\n你正在与对手进行着一场酣畅淋漓的比 \n赛,如果想尽快知道结果,请点击 \" 跳过比 \n赛 \" 按钮! ";
    for (int step : {1, 6}) {
        SCOPED_TRACE(step);
        // The flag is global, so it is set before the page opens and given another value at the
        // end of the test.
        beginnerGuideFlag = step;
        competition.calls = 0;
        CBattlePage* page = openAgainst("npc0101", 13);
        ASSERT_NE(page, nullptr);
        auto* skip = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName("skipBattlePage", page));
        eng::Node* next = eng::TestHost::findByName("nextSection", page);
        eng::Node* marker = eng::TestHost::findByName("arrow", page);
        ASSERT_TRUE(skip && next && marker);
        EXPECT_FALSE(next->isVisible());
        // The tick that reads more than 6 s leaves the clock at 6.2 s.
        ASSERT_TRUE(runUntil([&] { return page->elapsed() > 6.15f; }, 7));
        EXPECT_FALSE(next->isVisible());
        eng::Node* guideArrow = eng::TestHost::findByName("guideArrow", page);
        eng::Node* panel = eng::TestHost::findByName("guideMsgPanel", page);
        // The guide's arrow is placed relative to the page's own "arrow" node, 5 to the left and
        // 55 below, and both steps expect the same spot.
        const eng::Point arrowAt = marker->getPosition() + eng::Point(-5, -55);
        if (step == 6) {
            EXPECT_EQ(panel, nullptr);
            ASSERT_NE(guideArrow, nullptr);
            EXPECT_EQ(guideArrow->getPosition(), arrowAt);
            EXPECT_EQ(guideArrow->getZOrder(), 18);
            EXPECT_TRUE(skip->isEnabled());
        } else {
            EXPECT_EQ(guideArrow, nullptr);
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(panel->getPosition(), eng::Point(480, 320));
            EXPECT_EQ(panel->getZOrder(), 18);
            EXPECT_EQ(textOf(panel->getChildByTag(1)), text);
            EXPECT_FALSE(skip->isEnabled());
            // The button is held, so a tap may land but must not hand on a result.
            EXPECT_FALSE(eng::TestHost::tapNode(skip) && competition.calls > 0);
            EXPECT_EQ(competition.calls, 0);
            // The touch that ends the panel.
            eng::TestHost::tap(eng::Point(200, 200));
            // Measured from the touch: at 0.35 s there is no arrow, at 0.45 s the arrow is there
            // but the button is still held, and at 0.85 s the button is free. Each check sits 0.05
            // s from a 0.4 s step.
            eng::TestHost::advanceSeconds(0.35);
            EXPECT_EQ(eng::TestHost::findByName("guideArrow", page), nullptr);
            eng::TestHost::advanceSeconds(0.1);
            guideArrow = eng::TestHost::findByName("guideArrow", page);
            ASSERT_NE(guideArrow, nullptr);
            EXPECT_EQ(guideArrow->getPosition(), arrowAt);
            EXPECT_FALSE(skip->isEnabled());
            eng::TestHost::advanceSeconds(0.4);
            EXPECT_TRUE(skip->isEnabled());
            // A later touch starts nothing again.
            eng::TestHost::tap(eng::Point(200, 200));
            // 0.9 s covers both 0.4 s waits, so a sequence started again by this touch would have
            // added a second arrow by now.
            eng::TestHost::advanceSeconds(0.9);
            EXPECT_EQ(eng::TestHost::findAll([](eng::Node* n) { return n->getName() == "guideArrow"; }).size(), 1u);
        }
        EXPECT_FALSE(next->isVisible());
        ASSERT_TRUE(eng::TestHost::tapNode(skip));
        EXPECT_EQ(competition.calls, 1);
        eng::TestHost::advanceFrames(1);
    }
    // Leaves a step other than 1 and 6, so that the guide does not appear in tests that run later
    // in the same process.
    beginnerGuideFlag = 20;
}
