// The event player's rules on the engine clock, with play-by-plays and line-ups written for
// each case: the firing window, one event per frame, a missed window stalling the quarter,
// the quarter's end, the stamina drain and recovery carried over from quarter to quarter,
// the NPC side's fading power and the player lists handed on.
#include "BattleFixture.h"

#include "Clock.h"
#include "ReadInt.h"

#include <cmath>

namespace {

using standin::Json;
using standin::Reply;

// An event: time, the holder's number (-1 nobody), the action; positions spread over the
// court, moved by `shift` so the players run between events.
std::string event(const std::string& time, int holder, const std::string& action, int shift = 0) {
    // Player n stands at x = 100 + 70n + shift and y = 200 + 40(n mod 5). With holder 2 and shift
    // 20, player 2 becomes "2;t;x;260,280" and all others carry "f"; a holder of -1 marks nobody.
    // Players n and n + 5 share a row, 350 apart.
    std::string e = time + "+";
    for (int n = 0; n < 10; ++n)
        e += (n ? "|" : "") + std::to_string(n) + ";" + (n == holder ? "t" : "f") + ";x;" +
             std::to_string(100 + n * 70 + shift) + "," + std::to_string(200 + (n % 5) * 40);
    return e + "+" + action;
}
// The separator is written before each event except the first, so a single event comes out
// unchanged and an empty list gives an empty string.
std::string join(const std::vector<std::string>& events) {
    std::string s;
    for (const std::string& e : events) s += (s.empty() ? "" : "#") + e;
    return s;
}
// A quarter of the given length with nothing played in it.
std::string quietQuarter(int length) { return join({event("0.0", 2, "1;2;2;2"), event(std::to_string(length) + ".7", 2, "1;2;2;2")}); }

// The reply to the match request. Just the first quarter's play-by-play varies; the remaining
// fields are fixed, so a test that depends on one of them has to change it here for all.
Json matchReply(const std::string& br) {
    return Json{{"br", br}, {"e", "10"}, {"g", "120"}, {"r", "1"}, {"pk", ""}, {"ik", ""}, {"df", "30-20"},
                {"tja", ""}, {"tjb", ""}, {"dfw", ""}, {"sfw", ""}, {"lbw", ""}, {"zgw", ""}, {"qdw", ""},
                {"gmw", ""}, {"mvp", ""}};
}

// A test describes its quarters as text, play() turns them into scripted replies and opens the
// page, and from then on the engine clock drives everything. The results are read back from the
// page's own state: its quarter, elapsed time, fired events and rosters. Keys come from the
// fixture club, so line-ups name players the client knows.
class BattleEventTest : public BattleTest {
protected:
    void SetUp() override {
        // The base has to go first: the club whose roster is read below comes from it.
        BattleTest::SetUp();
        preloadSheets();
        std::vector<std::string> keys;
        for (const auto& r : club().roster) keys.push_back(r.playerKey);
        // Line-ups use indexes 0 to 5, and player() wraps an index round the list. With five keys,
        // index 5 would be player 0 again and the substitution tests would swap a player for
        // himself.
        ASSERT_GE(keys.size(), 6u);
        m_keys = keys;
    }
    // Player string with drain 30 and recovery 20.
    std::string player(std::size_t i) const { return m_keys[i % m_keys.size()] + "|0|30|20|C|4|2|3"; }
    // A line-up is three parts joined by "#": the tactics, five player strings joined by "+", and
    // the team's power.
    std::string lineup(const std::vector<std::size_t>& five, const std::string& power = "1000",
                       const std::string& drain = "30") const {
        std::string s = "JGZS01|2|FSZS02|1#";
        for (std::size_t i = 0; i < five.size(); ++i) {
            std::string p = player(five[i]);
            // Swaps the drain field in place. The search cannot miss, because player() writes
            // "|30|" into each string, and the recovery of 20 behind it stays as it is.
            p.replace(p.find("|30|"), 4, "|" + drain + "|");
            s += (i ? "+" : "") + p;
        }
        return s + "#" + power;
    }
    // One five per quarter for the home side, so four entries are required. The away side fields
    // the same five in all quarters with drain 10 and power 1000, under the same words with a "q"
    // in front.
    Json payload(const std::vector<std::vector<std::size_t>>& home) const {
        Json p{{"quk", "uk-x"}, {"un", "主队"}, {"qun", "客队"}, {"ut", "team_2.png"}, {"qut", "team_3.png"}};
        const char* words[4] = {"one", "two", "three", "four"};
        for (int q = 0; q < 4; ++q) p[words[q]] = lineup(home[static_cast<std::size_t>(q)]);
        for (int q = 0; q < 4; ++q) p[std::string("q") + words[q]] = lineup({0, 1, 2, 3, 4}, "1000", "10");
        p["zzdl"] = "4000";
        p["tzdl"] = "3900";
        return p;
    }
    // Opens a match whose quarters play these play-by-plays.
    CBattlePage* play(const std::vector<std::string>& quarters, Json p = Json(), const std::string& opponent = "uk-x") {
        // A null Json stands for "no payload given" and selects the plain one, in which nobody is
        // substituted.
        if (p.is_null()) p = payload({{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}});
        // The first quarter's play-by-play travels in the reply to the match request, and each
        // later one in a quarter report of its own.
        scriptGame("tms", Reply::element("tms", matchReply(quarters[0])));
        // The reports are queued in quarter order and used once each. Report q takes score q - 1,
        // so with scores "34-29" and "41" quarter 2 gets the first, quarter 3 the second and any
        // further one "0-0".
        for (std::size_t q = 1; q < quarters.size(); ++q)
            m_game->kit().scriptOnce(
                "qmr", Reply::element("qmr", Json{{"df", q <= m_reportScores.size() ? m_reportScores[q - 1] : "0-0"},
                                                  {"br", quarters[q]}}));
        CBattlePage* page = open(preMatch(p), opponent, 13);
        // Tests read the page after it may have left the scene, so a reference is held until
        // TearDown. A null page is listed too and skipped there.
        if (page) page->retain();
        m_pages.push_back(page);
        return page;
    }
    void TearDown() override {
        for (CBattlePage* p : m_pages)
            if (p) p->release();
        // The scheduler is shared between tests, so a speed changed during a match must not carry
        // into the next one.
        eng::Scheduler::shared().setTimeScale(1.0f);
        BattleTest::TearDown();
    }
    // The fired events of a quarter: "index:type@elapsed".
    static std::vector<std::string> fired(CBattlePage* page, int quarter = 1) {
        std::vector<std::string> out;
        for (const std::string& f : page->firedEvents())
            if (std::atoi(f.c_str()) == quarter) out.push_back(f.substr(f.find(':') + 1));
        return out;
    }
    static float firedAt(const std::string& f) { return std::stof(f.substr(f.find('@') + 1)); }
    // Frames one at a time, failing if a frame ever fires two events.
    static void framesOneEventEach(CBattlePage* page, int frames) {
        // The log is compared around every single frame; over a longer stretch two events in one
        // frame would look the same as two in successive frames. A failed assertion leaves this
        // helper only, not the test that called it.
        for (int i = 0; i < frames; ++i) {
            const std::size_t before = page->firedEvents().size();
            eng::TestHost::advanceFrames(1);
            ASSERT_LE(page->firedEvents().size(), before + 1) << "two events in one frame";
        }
    }
    // Frames cut from one sheet share its texture, so the texture alone does not tell them apart
    // and the corner of the rectangle decides. A missing sprite or frame gives false instead of a
    // crash.
    static bool showsFrame(eng::Sprite* s, const std::string& frame) {
        eng::SpriteFrame* f = eng::SpriteFrameCache::shared().spriteFrameByName(frame);
        return s && f && s->getTexture() == f->getTexture() && s->getTextureRect().origin.x == f->getRect().origin.x &&
               s->getTextureRect().origin.y == f->getRect().origin.y;
    }
    eng::Sprite* sprite(const std::string& name) { return dynamic_cast<eng::Sprite*>(eng::TestHost::findByName(name)); }

    std::vector<std::string> m_keys;
    std::vector<CBattlePage*> m_pages;
    std::vector<std::string> m_reportScores;  // "df" of the reports for quarters 2, 3, 4
};

// Each case puts its events between a fixed opening and closing one, runs the quarter frame by
// frame and compares what fired, and when. Indexes count the opening event as 0, so the first
// event of a case is 1.
TEST_F(BattleEventTest, EventsFireInsideTheirWindowOnePerFrameAndAMissedOneStallsTheQuarter) {
    struct Case {
        const char* name;
        std::vector<std::string> events;  // after event 0, before the closing one
        std::vector<std::string> firing;  // "index:type" expected to fire, in order
    };
    // The stall case shows why order matters. Once the event at 10.0 has fired, the one at 9.5 is
    // already behind the clock and cannot come into its window, and the one at 15.0 waits behind
    // it for good. An event that cannot be played is different: it is used up at its time, logged
    // with its type or -1, and the next one is free to fire.
    const std::vector<Case> cases = {
        {"one pass at 12.5", {event("12.5", 1, "3;2;1;1", 30)}, {"1:3"}},
        {"two events 0.05 s apart fire on successive frames",
         {event("10.0", 1, "3;2;1;1", 30), event("10.05", 3, "3;1;3;3", 60)}, {"1:3", "2:3"}},
        {"a run moves on at once; the next event in the same window waits for the next frame",
         {event("10.03", 1, "1;1;1;1", 30), event("10.06", 3, "3;1;3;3", 60)}, {"1:1", "2:3"}},
        {"a window already passed stalls the rest",
         {event("10.0", 1, "3;2;1;1", 30), event("9.5", 3, "3;1;3;3", 60), event("15.0", 4, "3;3;4;4", 90)}, {"1:3"}},
        {"an unknown type is passed over and the next fires on time",
         {event("5.0", 2, "13;2;2;2"), event("8.0", 1, "3;2;1;1", 30)}, {"1:13", "2:3"}},
        {"an action naming a player outside 0-9 is passed over",
         {event("5.0", 2, "3;2;12;1"), event("8.0", 1, "3;2;1;1", 30)}, {"1:-1", "2:3"}},
        {"only the first event: nothing plays", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The opening event gives the starting positions and does not appear in the fired list.
        std::vector<std::string> events = {event("0.0", 2, "1;2;2;2")};
        events.insert(events.end(), c.events.begin(), c.events.end());
        // The closing event sets the length of the quarter: 30.7 gives 30 s. The clock stops
        // before reaching it, so it does not fire either.
        events.push_back(event("30.7", 2, "1;2;2;2"));
        CBattlePage* page = play({join(events), quietQuarter(30)});
        ASSERT_NE(page, nullptr);
        // 31 s at 60 frames a second. A 30 s quarter ends at 29 s, so this covers it with room for
        // the change to quarter 2.
        framesOneEventEach(page, 60 * 31);
        ASSERT_EQ(page->quarter(), 2) << "the clock ends the quarter whatever was fired";
        std::vector<std::string> got;
        for (const std::string& f : fired(page)) got.push_back(f.substr(0, f.find('@')));
        EXPECT_EQ(got, c.firing);
        for (const std::string& f : fired(page)) {
            // stoul stops at the colon, which leaves the event's index. The same text is parsed
            // again to find the time that event was written for.
            const std::size_t i = std::stoul(f);
            const float t = pbp::eventTime(pbp::parseEvents(join(events))[i]);
            // An event fires less than 0.1 s from its time, early or late; the extra 0.0001 allows
            // for rounding in the printed time.
            EXPECT_LT(std::fabs(firedAt(f) - t), 0.1f + 1e-4f) << f;
        }
        // Closes this match before the next case opens one, since names such as "section" are
        // looked up in the whole scene.
        page->OnBackCliked(nullptr);
        eng::TestHost::advanceFrames(1);
    }
}

TEST_F(BattleEventTest, TheQuarterEndsASecondBeforeItsLengthAndTheClockShowsZero) {
    CBattlePage* page = play({join({event("0.0", 2, "1;2;2;2"), event("60.7", 2, "1;2;2;2")}), quietQuarter(60)});
    ASSERT_NE(page, nullptr);
    // A few frames for the opening reply to be taken in before the length is read.
    eng::TestHost::advanceFrames(6);
    EXPECT_FLOAT_EQ(page->quarterLength(), 60.0f);
    // Waits for the last ticks before 59 s. The second condition ends the wait if the quarter
    // closes early, and the next line then reports it instead of a timeout.
    ASSERT_TRUE(runUntil([&] { return page->elapsed() > 58.95f || page->quarter() > 1; }, 70));
    EXPECT_EQ(page->quarter(), 1);
    // The report is requested when the quarter ends, not ahead of time; after the change there
    // must be exactly one request.
    EXPECT_TRUE(sent("qmr").empty());
    // One more second is enough, because the quarter of 60 s ends at 59 s and the clock already
    // stands just before that.
    ASSERT_TRUE(runUntil([&] { return page->quarter() == 2; }, 1));
    EXPECT_EQ(sent("qmr").size(), 1u);
    for (const char* d : {"minute1", "minute2", "second1", "second2"})
        EXPECT_TRUE(showsFrame(sprite(d), "competition_0_small.png")) << d;
    EXPECT_EQ(textOf(eng::TestHost::findByName("section")), "2ND");
}

// The countdown runs on the tick before the clock moves on: a tick starting past 1 s says
// "5 s", one starting past 6 s hides it and frees the buttons (elapsed reads 0.1 s later).
TEST_F(BattleEventTest, TheCountdownCountsFiveToOneAndFreesTheButtonsAfterTheSixthSecond) {
    // Two quarters are needed, because the countdown behaves differently in the second: the skip
    // button stays free and the timer caption is left alone.
    CBattlePage* page = play({quietQuarter(30), quietQuarter(30)});
    ASSERT_NE(page, nullptr);
    auto* skip = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName("skipBattlePage"));
    auto* next = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName("nextSection"));
    ASSERT_TRUE(skip && next);
    struct Step {
        float elapsed;
        const char* caption;  // "": hidden
        bool skip, next;
    };
    // 6.0 and 6.2 lie on either side of the change. A clock reading 6.0 was reached by a tick that
    // began at 5.9, so "1 s" still stands; the reading 6.2 came from a tick begun at 6.1, past the
    // sixth second.
    const Step quarter1[] = {{1.6f, "5 s", false, false}, {2.6f, "4 s", false, false}, {3.6f, "3 s", false, false},
                             {4.6f, "2 s", false, false}, {5.6f, "1 s", false, false}, {6.0f, "1 s", false, false},
                             {6.2f, "", true, true}};
    const Step quarter2[] = {{1.6f, "5 s", true, false}, {6.0f, "1 s", true, false}, {6.2f, "", true, true}};
    auto check = [&](const Step& s, bool first) {
        SCOPED_TRACE(std::string(first ? "quarter 1 at " : "quarter 2 at ") + std::to_string(s.elapsed));
        // The clock moves in steps of 0.1 s. Stopping half a step early picks the intended reading
        // even when the sum of the steps is slightly off.
        ASSERT_TRUE(runUntil([&] { return page->elapsed() > s.elapsed - 0.05f; }, 10));
        eng::Node* section = eng::TestHost::findByName("Sectiontimer");
        eng::Node* timer = eng::TestHost::findByName("timer");
        // An empty caption means hidden. Its text is then not compared, since a hidden label may
        // still hold the last one.
        EXPECT_EQ(eng::TestHost::isShown(section), *s.caption != 0);
        if (*s.caption) {
            EXPECT_EQ(textOf(section), s.caption);
        }
        if (first) {
            EXPECT_EQ(eng::TestHost::isShown(timer), *s.caption != 0);
            if (*s.caption) {
                EXPECT_EQ(textOf(timer), s.caption);
            }
        }
        EXPECT_EQ(skip->isEnabled(), s.skip);
        EXPECT_EQ(next->isEnabled(), s.next);
    };
    for (const Step& s : quarter1) check(s, true);
    ASSERT_TRUE(runUntil([&] { return page->quarter() == 2; }, 30));
    // Remembered here to prove later that quarter 2 does not write to this label.
    const std::string timerBefore = textOf(eng::TestHost::findByName("timer"));
    EXPECT_TRUE(eng::TestHost::isShown(eng::TestHost::findByName("Sectiontimer")));
    // The label comes back already at the change of quarter, before the clock restarts, and the
    // next button is locked from the same moment.
    EXPECT_EQ(textOf(eng::TestHost::findByName("Sectiontimer")), "6 s");
    EXPECT_FALSE(next->isEnabled());
    // The clock starts again once the quarter's play-by-play is placed.
    ASSERT_TRUE(runUntil([&] { return page->elapsed() < 1; }, 5));
    for (const Step& s : quarter2) check(s, false);
    EXPECT_EQ(textOf(eng::TestHost::findByName("timer")), timerBefore) << "quarter 1's caption only";
}

TEST_F(BattleEventTest, TheClockAndTheScoreboardShowTheirDigits) {
    // No second quarter is prepared, because the test ends long before the first one does.
    CBattlePage* page = play({join({event("0.0", 2, "1;2;2;2"), event("130.7", 2, "1;2;2;2")})});
    ASSERT_NE(page, nullptr);
    // 4.6 s in, 125.4 s are left: 02:05.
    ASSERT_TRUE(runUntil([&] { return page->elapsed() > 4.55f; }, 6));
    // The digits from left to right as tens and units of minutes, then tens and units of seconds.
    const char* clock[4] = {"competition_0_small.png", "competition_2_small.png", "competition_0_small.png",
                            "competition_5_small.png"};
    const char* names[4] = {"minute1", "minute2", "second1", "second2"};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(showsFrame(sprite(names[i]), clock[i])) << names[i];
}

TEST_F(BattleEventTest, BasketsCountOnTheScoreboardWhenTheBallDrops) {
    // Player 2 is on the home side and player 7 on the away side, since positions 0 to 4 are home
    // and 5 to 9 away. The quiet event at 9.0 gives the ball to player 7 before his shot at 12.0.
    CBattlePage* page = play({join({event("0.0", 2, "1;2;2;2"), event("5.0", 2, "6;2;2;2", 20), event("9.0", 7, "1;7;7;7", 40),
                                    event("12.0", 7, "7;7;7;7", 60), event("20.7", 7, "1;7;7;7")}),
                              quietQuarter(30)});
    ASSERT_NE(page, nullptr);
    // 1.6 s after the shot's time. A shot fires at its time but counts when the ball drops, 1.25 s
    // after firing, so a check right after 5.0 would still find 0.
    ASSERT_TRUE(runUntil([&] { return page->elapsed() > 6.6f; }, 8));
    EXPECT_EQ(page->homeScore(), 2);
    ASSERT_TRUE(runUntil([&] { return page->elapsed() > 13.6f; }, 8));
    EXPECT_EQ(page->awayScore(), 3);
    // Six frames are one tick of 0.1 s, which gives the scoreboard time to show the score already
    // counted.
    eng::TestHost::advanceFrames(6);
    EXPECT_TRUE(showsFrame(sprite("homeScore2"), "competition_2.png"));
    EXPECT_TRUE(showsFrame(sprite("awayScore2"), "competition_3.png"));
}

// The quarter report's score replaces what the page counted; one without its dash does not.
TEST_F(BattleEventTest, TheQuarterReportsScoreReplacesTheCountedOne) {
    // Has to be set before play(), which reads the scores while it prepares the reports. The
    // second one has no dash.
    m_reportScores = {"34-29", "41"};
    CBattlePage* page = play({join({event("0.0", 2, "1;2;2;2"), event("5.0", 2, "6;2;2;2", 20), event("20.7", 2, "1;2;2;2")}),
                              quietQuarter(30), quietQuarter(30)});
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(runUntil([&] { return page->quarter() == 2; }, 30));
    // At the change of quarter the report is not applied yet, so the counted score is still there.
    EXPECT_EQ(page->homeScore(), 2) << "counted in quarter 1";
    // The elapsed time keeps the old quarter's value until the new play-by-play is placed; a small
    // value therefore means the report has been taken in.
    ASSERT_TRUE(runUntil([&] { return page->elapsed() < 1; }, 5));
    EXPECT_EQ(page->homeScore(), 34);
    EXPECT_EQ(page->awayScore(), 29);
    // Two more ticks, so the digits have followed the new score.
    ASSERT_TRUE(runUntil([&] { return page->elapsed() > 0.25f; }, 2));
    EXPECT_TRUE(showsFrame(sprite("homeScore1"), "competition_3.png"));
    EXPECT_TRUE(showsFrame(sprite("homeScore2"), "competition_4.png"));
    EXPECT_TRUE(showsFrame(sprite("awayScore1"), "competition_2.png"));
    EXPECT_TRUE(showsFrame(sprite("awayScore2"), "competition_9.png"));
    ASSERT_TRUE(runUntil([&] { return page->quarter() == 3; }, 30));
    ASSERT_TRUE(runUntil([&] { return page->elapsed() < 1; }, 5));
    // "41" is passed over as a whole: neither side changes, not even the home side whose number
    // could be read.
    EXPECT_EQ(page->homeScore(), 34);
    EXPECT_EQ(page->awayScore(), 29);
}

TEST_F(BattleEventTest, StaminaDrainsOnCourtRecoversOnTheBenchAndCarriesOver) {
    // Player 0 sits out quarter 2 for player 5 and comes back in quarter 3.
    Json p = payload({{0, 1, 2, 3, 4}, {5, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}});
    // All four quarters are scripted, because the test plays into the fourth.
    CBattlePage* page = play({quietQuarter(60), quietQuarter(60), quietQuarter(60), quietQuarter(60)}, p);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(runUntil([&] { return page->quarter() == 2; }, 70));
    // Looks a player up by key, since substitutions change who stands at which position. The
    // result is a copy and stays as it was when the match moves on.
    auto record = [&](const std::vector<playerBlood>& roster, std::size_t i) {
        for (const playerBlood& b : roster)
            if (b.key == m_keys[i]) return b;
        return playerBlood{};
    };
    // A whole quarter of 60 s with drain 30: 591 ticks, no whole second left for the lump.
    EXPECT_NEAR(record(page->homeRoster(), 0).stamina, 70.45f, 0.02f);
    // 100 and not 95 or less: the bench does not drain, and the substitute has played no tick when
    // the quarter opens.
    EXPECT_NEAR(page->onCourt()[0].stamina, 100.0f, 1e-4f) << "the substitute starts fresh";
    EXPECT_EQ(page->onCourt()[0].key, m_keys[5]);
    // At 0.05 a tick, 591 ticks take 29.55, and the next quarter opens with what was left instead
    // of a full bar.
    EXPECT_NEAR(page->onCourt()[1].stamina, 70.45f, 0.02f) << "carried over";
    ASSERT_TRUE(runUntil([&] { return page->quarter() == 3; }, 70));
    // Player 0 left quarter 1 with 70.45 and sat out one quarter, which adds his recovery of 20.
    EXPECT_NEAR(page->onCourt()[0].stamina, 90.45f, 0.02f) << "recovered 20 on the bench";
    // Two full quarters: 100 - 2 x 29.55 = 40.9.
    EXPECT_NEAR(page->onCourt()[1].stamina, 40.9f, 0.03f);
    // The next-quarter button 20 s in takes drain x 40 / 60 at once.
    ASSERT_TRUE(runUntil([&] { return page->elapsed() > 20.05f && page->elapsed() < 21; }, 25));
    // Both are read before the tap, because the tap changes the quarter at once and the elapsed
    // time with it.
    const float before = page->onCourt()[2].stamina, at = page->elapsed();
    ASSERT_TRUE(eng::TestHost::tapNamed("nextSection"));
    ASSERT_EQ(page->quarter(), 4);
    // The seconds left are cut to whole ones before the drain is worked out. At 20.1 s there are
    // 39.9 left, which count as 39 and cost 30 x 39 / 60 = 19.5.
    EXPECT_NEAR(record(page->homeRoster(), 2).stamina, before - 30.0f * std::trunc(60 - at) / 60, 0.01f)
        << "at " << at << " before " << before;
    // The home list: six players, the starter before his substitute.
    ASSERT_EQ(page->homePlayers().size(), 6u);
    EXPECT_EQ(pbp::parsePlayer(page->homePlayers()[0]).key, m_keys[0]);
    EXPECT_EQ(pbp::parsePlayer(page->homePlayers()[5]).key, m_keys[5]);
}

// Drain 350 over a 30 s quarter is 1.1667 a tick: at 0.83 a tick still takes it to -0.33,
// and only the tick after finds it below 0.0001 and sets 0. A rest adds the whole recovery,
// past 100 too.
TEST_F(BattleEventTest, StaminaGoesToZeroOnlyOnceBelowItAndTheBenchRecoversPastAHundred) {
    Json p = payload({{0, 1, 2, 3, 4}, {5, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}});
    // The payload is filled with drain 30 first, and the two quarters this test is about are then
    // replaced: a mild one for the starter, and one for the substitute that empties his bar well
    // before the end.
    p["one"] = lineup({0, 1, 2, 3, 4}, "1000", "5");
    p["two"] = lineup({5, 1, 2, 3, 4}, "1000", "350");
    CBattlePage* page = play({quietQuarter(30), quietQuarter(30), quietQuarter(30), quietQuarter(30)}, p);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(runUntil([&] { return page->quarter() == 2; }, 40));
    ASSERT_EQ(page->onCourt()[0].key, m_keys[5]);
    // Tracked over all frames, because the negative value lasts a single tick and would be missed
    // by looking only at the end.
    float lowest = 100;
    // 40 s of frames is a limit for a quarter that would not end; normally the change of quarter
    // stops the loop.
    for (int frame = 0; frame < 60 * 40 && page->quarter() == 2; ++frame) {
        eng::TestHost::advanceFrames(1);
        // The quarter is checked again after the frame, since that frame may have closed it, and
        // position 0 then holds the returning starter.
        if (page->quarter() == 2) lowest = std::min(lowest, page->onCourt()[0].stamina);
    }
    ASSERT_EQ(page->quarter(), 3);
    // After 85 ticks 0.83 is left, and the 86th takes 1.1667 more: 100 - 100.33 = -0.33.
    EXPECT_NEAR(lowest, 100 - 86 * 350 / 300.0f, 0.01f) << "one tick below zero";
    // -1000 for a player who is not found, so a missing record cannot pass for a stamina of 0.
    auto stamina = [&](std::size_t i) {
        for (const playerBlood& b : page->homeRoster())
            if (b.key == m_keys[i]) return b.stamina;
        return -1000.0f;
    };
    // Exactly 0, so the value was set and not reached by subtraction. The substitute has just
    // played, so he gets no recovery at this change.
    EXPECT_EQ(stamina(5), 0.0f);
    // Drain 5 over 29 s of quarter 1, then 20 back on the bench.
    EXPECT_EQ(page->onCourt()[0].key, m_keys[0]);
    // About 100 - 4.83 + 20 = 115.17, which is not cut back to 100.
    EXPECT_NEAR(page->onCourt()[0].stamina, 100 - 5 * 29 / 30.0f + 20, 0.03f);
}

// An opponent key that begins like this one makes the away side an NPC side. Its later line-ups
// are not used: the five of quarter 1 stay, and the power shown is worked out from their figures.
TEST_F(BattleEventTest, AnNpcSideKeepsItsFirstFiveWithFadingPower) {
    Json p = payload({{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}});
    // A different first player and a power of 5000 for quarter 2. Either of them showing up would
    // mean this line-up had been read.
    p["qtwo"] = lineup({5, 1, 2, 3, 4}, "5000", "10");
    CBattlePage* page = play({quietQuarter(30), quietQuarter(30), quietQuarter(30), quietQuarter(30)}, p, "npc0101");
    ASSERT_NE(page, nullptr);
    const std::string first = page->onCourt()[5].key;
    // From 1000 the power drops by the same 100 at each change. Taking a tenth off the already
    // faded figure would show 810 in the second place.
    for (const char* want : {"900", "800", "700"}) {
        // Read before the wait, so the condition asks for exactly the next quarter and not for any
        // later one.
        const int q = page->quarter();
        ASSERT_TRUE(runUntil([&] { return page->quarter() == q + 1; }, 40));
        EXPECT_EQ(textOf(eng::TestHost::findByName("awayZhandouli")), want);
        EXPECT_EQ(page->onCourt()[5].key, first);
    }
    // The sixth player named in the second line-up must not be added either.
    EXPECT_EQ(page->awayPlayers().size(), 5u) << "only the first five of an NPC side";
}

// Figures at the edge of their range: an NPC drain of two thousand million fades the power to
// nothing rather than past it, a huge power stays a plain figure, and a score at the top of
// int still counts the next basket.
TEST_F(BattleEventTest, HostileFiguresFadeThePowerAndCountBasketsWithinRange) {
    // The pairs put the extreme value on the drain, on the power and on both, so a product or
    // difference worked out in int would overflow.
    struct Case {
        const char* power;
        const char* drain;
    } cases[] = {{"1000", "2000000000"}, {"2000000000", "10"}, {"2147483647", "2147483647"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.power) + " / " + c.drain);
        Json p = payload({{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}});
        // Only the first away line-up is changed, since an NPC side's power is taken from that
        // one.
        p["qone"] = lineup({0, 1, 2, 3, 4}, c.power, c.drain);
        CBattlePage* page = play({quietQuarter(30), quietQuarter(30)}, p, "npc0101");
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(runUntil([&] { return page->quarter() == 2; }, 40));
        const std::string shown = textOf(eng::TestHost::findByName("awayZhandouli"));
        // Reading the label back as an int fails for anything but a plain figure in range, such as
        // one written with an exponent.
        const std::optional<int> v = eng::readInt(shown);
        ASSERT_TRUE(v.has_value()) << shown;
        EXPECT_GE(*v, 0) << "a fading power never goes below nothing";
        // The starting power is the upper bound: a drain that wrapped round to a negative number
        // would raise the power instead of lowering it.
        EXPECT_LE(*v, eng::readInt(c.power).value_or(0));
        // With a drain of 10 the range above is the whole requirement. The other two drains exceed
        // all there is to lose, so the label must read exactly 0.
        if (std::string(c.drain) != "10") {
            EXPECT_EQ(shown, "0");
        }
        page->close();
        eng::TestHost::advanceFrames(1);
    }
    // "2147483647-2147483647" after the first quarter, then a home basket.
    scriptGame("tms", Reply::element("tms", matchReply(quietQuarter(30))));
    // The report sets both sides to the largest int and brings a home basket one second into the
    // quarter.
    m_game->kit().scriptOnce("qmr", Reply::element("qmr", Json{{"df", "2147483647-2147483647"},
                                                                {"br", join({event("0.0", 2, "1;2;2;2"),
                                                                             event("1.0", 2, "6;2;2;2", 20),
                                                                             event("20.7", 2, "1;2;2;2")})}}));
    CBattlePage* page = open(preMatch(payload({{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}})), "uk-x", 13);
    ASSERT_NE(page, nullptr);
    // This match is opened without play(), so it has to be retained and listed by hand for
    // TearDown to release it.
    page->retain();
    m_pages.push_back(page);
    ASSERT_TRUE(runUntil([&] { return page->quarter() == 2; }, 40));
    // The report gives both sides the same figure, so the first difference between the scores is
    // the basket.
    ASSERT_TRUE(runUntil([&] { return page->homeScore() != page->awayScore(); }, 10));
    // The basket has to make a visible difference: a count pinned at the top for both sides would
    // stay level, and one that wrapped round would fall below the away score.
    EXPECT_GT(page->homeScore(), page->awayScore()) << page->homeScore();
    EXPECT_GT(page->awayScore(), 0);
}

// The draw is tested at the exact values where the style changes. Just below 2^30 neighbouring
// floats are 64 apart, so 2^30 - 96 lies halfway and goes to the even neighbour 2^30 - 128, while
// 2^30 - 95 goes up to 2^30 - 64. Just below 2^31 the step is 128, which puts the same split at
// 192 and 191.
TEST(BattleRandomStyle, SinglePrecisionRoundingDecidesTheStyle) {
    // The largest number lrand48 returns, so the cases cover both ends of its range.
    const long top = 2147483647L;
    const std::pair<long, int> cases[] = {{0, 1},
                                          {(1L << 30) - 96, 1},
                                          {(1L << 30) - 95, 2},
                                          {(1L << 31) - 192, 2},
                                          {(1L << 31) - 191, 3},
                                          {top, 3}};
    for (auto [v, style] : cases) EXPECT_EQ(pbp::randomStyle(v), style) << v;
}

// The action chains on the clock: a quarter with one action at 3.0 s, stepped frame by frame
// from the frame it fires.
class BattleActionTest : public BattleEventTest {
protected:
    // style 1 or 2: the generator is seeded just before the action so that its draw gives it.
    CBattlePage* startAction(const std::string& action, int holder, int style = 0) {
        // A fixed time of day, so whatever the page takes from the wall clock is the same in each
        // run.
        eng::WallClock::set(1'700'000'000);
        // The opening event already gives the ball to the player who acts, so the action starts
        // with the ball in the right hands.
        page = play({join({event("0.0", holder, "1;2;2;2"), event("3.0", holder, action), event("20.7", holder, "1;2;2;2")}),
                     quietQuarter(30)});
        if (!page) return nullptr;
        // A style of 0 leaves the generator alone, for actions whose timing does not depend on the
        // draw.
        if (style > 0) {
            long seed = 1;
            // Looks for the smallest seed whose first draw gives the wanted style. The search uses
            // up the generator's state, so the seed is set again afterwards.
            for (;; ++seed) {
                srand48(seed);
                if (pbp::randomStyle(lrand48()) == style) break;
            }
            // Stops shortly before the action's window, which opens 0.1 s ahead of 3.0. Seeding
            // earlier would let other draws use up the number that was looked for.
            EXPECT_TRUE(runUntil([&] { return page->elapsed() > 2.75f; }, 4));
            srand48(seed);
        }
        // The opening event is not logged, so the first entry in the list is the action itself.
        const bool fired = runUntil([&] { return !page->firedEvents().empty(); }, 6);
        EXPECT_TRUE(fired);
        // The firing frame is the zero point for at() and around(), so their times do not depend
        // on where in its window the event fired.
        frames = 0;
        return fired ? page : nullptr;
    }
    void TearDown() override {
        eng::WallClock::useSystemClock();
        BattleEventTest::TearDown();
    }
    // To `seconds` after the firing frame.
    void at(double seconds) {
        // Times count from the firing frame and not from the last call: at(1.25) means frame 75.
        // Time can only go forward, so a moment already passed leaves the match where it is.
        const int target = static_cast<int>(std::lround(seconds * 60));
        while (frames < target) {
            eng::TestHost::advanceFrames(1);
            ++frames;
        }
    }
    // `before` holds two frames ahead of t, `after` two frames past it.
    void around(double t, const std::function<bool()>& before, const std::function<bool()>& after, const char* what) {
        // Brackets a change instead of naming its frame. For t = 10/24, which is frame 25, the
        // state is checked at frames 23 and 27, so the change may fall anywhere between.
        at(t - 2.0 / 60);
        EXPECT_TRUE(before()) << what << " before " << t;
        at(t + 2.0 / 60);
        EXPECT_TRUE(after()) << what << " after " << t;
    }
    std::string action(int i) const { return page->playerBox(i)->currentAction(); }
    bool ringOn(int i) const { return page->playerBox(i)->ring()->isVisible(); }
    eng::Point pos(int i) const { return page->playerBox(i)->getPosition(); }
    float bodyHeight() const { return page->playerBox(0)->getPlayerSize().height; }
    float scale() const { return page->playerBox(0)->getPlayerScale(); }
    // The smallest distance from p to the cubic curve.
    static float offCurve(const eng::Point& p, const std::array<eng::Point, 4>& c) {
        // Measures against 2001 points along the curve, so the result is the distance to the
        // nearest of them. The curve's parameter does not matter: a ball that is on the path but
        // early or late still measures close to 0.
        float best = 1e9f;
        for (int k = 0; k <= 2000; ++k) {
            const float t = k / 2000.0f, u = 1 - t;
            const float x = u * u * u * c[0].x + 3 * u * u * t * c[1].x + 3 * u * t * t * c[2].x + t * t * t * c[3].x;
            const float y = u * u * u * c[0].y + 3 * u * u * t * c[1].y + 3 * u * t * t * c[2].y + t * t * t * c[3].y;
            best = std::min(best, std::hypot(p.x - x, p.y - y));
        }
        return best;
    }
    // The ball's path from now for `seconds`, each frame.
    std::vector<eng::Point> ballPath(double from, double seconds) {
        // The frames stepped here are added to the common count, so a later at() still means time
        // since firing. Frames without a visible ball are left out, which is why callers first
        // check that enough points came back.
        std::vector<eng::Point> out;
        at(from);
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            eng::TestHost::advanceFrames(1);
            ++frames;
            // Off the court (x below 0) is where the ball waits before its first flight.
            if (page->ball()->isVisible() && page->ball()->getPositionX() >= 0) out.push_back(page->ball()->getPosition());
        }
        return out;
    }
    // The lob's four control points: start, midpoint and three-quarter point raised by a sixth of
    // the distance, and target. From (0,0) to (600,0) the inner two are (300,100) and (450,100),
    // so the ball rises early and drops steeply.
    static std::array<eng::Point, 4> lobOf(const eng::Point& s, const eng::Point& t) {
        const float d = std::hypot(t.x - s.x, t.y - s.y);
        const eng::Point m((s.x + t.x) / 2, (s.y + t.y) / 2), q((m.x + t.x) / 2, (m.y + t.y) / 2);
        return {s, eng::Point(m.x, m.y + d / 6), eng::Point(q.x, q.y + d / 6), t};
    }

    // Set by startAction() and used by all the helpers. The reference that keeps it alive is the
    // one in m_pages, so it is not released here.
    CBattlePage* page = nullptr;
    int frames = 0;
};

// The steps are timed in 24ths of a second: throw at 10, catching pose at 11 and the ring at 26,
// with the ball in flight for 0.25 s from the throw.
TEST_F(BattleActionTest, APassFliesHandToHandAndHandsTheRingOn) {
    ASSERT_NE(startAction("3;2;3", 2), nullptr);
    EXPECT_EQ(action(2), "StandChuanQiu");
    EXPECT_TRUE(page->playerBox(2)->isDirectionRight());  // the receiver stands further right
    EXPECT_FALSE(page->playerBox(3)->isDirectionRight());
    const float s = scale();
    // Hands are 19 to the side of the player's position and 71 above it, times the scale. The
    // thrower's is on his right and the receiver's on his left, because they face each other.
    const eng::Point from(pos(2).x + 19 * s, pos(2).y + 71 * s), to(pos(3).x - 19 * s, pos(3).y + 71 * s);
    // The ball waits to the left of the court until its first flight, so being visible is not
    // enough to count as thrown.
    auto inHand = [&] { return page->ball()->isVisible() && page->ball()->getPositionX() >= 0; };
    around(10.0 / 24, [&] { return !inHand(); }, inHand, "the throw");
    around(11.0 / 24, [&] { return action(3) != "StandJieQiu"; }, [&] { return action(3) == "StandJieQiu"; }, "the catch");
    // The flight takes 15 frames. Three frames before its end 12 of them are done, which is the
    // 0.8 used for the height below.
    at(10.0 / 24 + 0.25 - 3.0 / 60);
    EXPECT_NEAR(page->ball()->getPositionY(), from.y + (to.y - from.y) * 0.8f, 2.5f);  // a straight line
    around(10.0 / 24 + 0.25, [&] { return page->ball()->isVisible(); }, [&] { return !page->ball()->isVisible(); }, "hidden");
    // The ring moves later than the ball: for about 0.4 s after the ball has been hidden the
    // thrower still counts as the holder.
    around(26.0 / 24, [&] { return page->ballHolder() == 2 && ringOn(2); },
           [&] { return page->ballHolder() == 3 && ringOn(3) && !ringOn(2); }, "the ring");
}

// The parameter is the style to be drawn, which startAction() turns into a seed.
class BattleStyleTest : public BattleActionTest, public ::testing::WithParamInterface<int> {};

TEST_P(BattleStyleTest, AMadeJumpShotLobsScoresShakesThePageAndShowsTheBanner) {
    ASSERT_NE(startAction("6;2;2;2", 2, GetParam()), nullptr);
    EXPECT_EQ(action(2), "TouLan");
    const int kind = page->scoreKind();
    // For a jump shot the score kind is the style itself; a dunk adds 3 to it.
    ASSERT_EQ(kind, GetParam());
    // The ball leaves at 0.9 of the body height, not multiplied by the scale, unlike the hand
    // heights of the pass.
    const eng::Point release(pos(2).x, pos(2).y + 0.9f * bodyHeight());
    // Starts one frame before the release at 0.75 s and runs almost to the basket at 1.25 s, so
    // the points cover nearly the whole flight.
    const auto path = ballPath(0.75 - 1.0 / 60, 0.45);
    ASSERT_GT(path.size(), 20u);
    // Each point has to lie within 1 unit of the lob that ends at the right rim, the one the home
    // side shoots at.
    for (const eng::Point& p : path) EXPECT_LT(offCurve(p, lobOf(release, eng::Point(775, 400))), 1.0f);
    around(1.25, [&] { return page->homeScore() == 0; }, [&] { return page->homeScore() == 2; }, "the basket");
    auto* rim = dynamic_cast<eng::Sprite*>(eng::TestHost::findByName("kuangright"));
    // The score mirrors the rim sprite, which is checked in the same frame as the page's jump.
    EXPECT_FLOAT_EQ(rim->getScaleX(), -1.0f);
    EXPECT_GT(page->numberOfRunningActions(), 0u) << "the page jumps";
    // Indexed by style, with entry 0 unused. The space after the second caption is part of the
    // text.
    const char* captions[] = {"", "雷霆投篮", "寒冰投篮 ", "烈火投篮"};
    const std::string name = page->playerBox(2)->getPlayerCName();
    EXPECT_EQ(eng::TestHost::textOf(eng::TestHost::findByName("textAnimate")), name + "-" + captions[kind]);
    // The banner enters from the right; a lightning shot shows its close-up first, 1.5 s longer.
    eng::Node* banner = page->getChildByTag(9);
    at(1.25 + 0.15);
    // Tag 70 is the close-up. While it is shown the banner still waits beyond the right edge at
    // 960; without it the banner has reached the middle at 480 within 0.15 s.
    if (kind == 1) {
        EXPECT_NE(page->getChildByTag(70), nullptr);
        EXPECT_GT(banner->getPositionX(), 960);
    } else {
        EXPECT_EQ(page->getChildByTag(70), nullptr);
        EXPECT_FLOAT_EQ(banner->getPositionX(), 480);
    }
    // After the basket nobody holds the ball, which is written as -1.
    around(1.5583334, [&] { return page->ballHolder() == 2; }, [&] { return page->ballHolder() == -1; }, "the end");
    // The same 0.15 s as above, moved by the 1.5 s of the close-up.
    if (kind == 1) {
        at(1.25 + 1.5 + 0.15);
        EXPECT_FLOAT_EQ(banner->getPositionX(), 480);
    }
    at(4.5);
    EXPECT_EQ(page->getChildByTag(70), nullptr);
}

// The dunk has two animations. The change from the first to the second at 0.75 s is also the
// moment of the basket, so score, position and action are checked together.
TEST_P(BattleStyleTest, ADunkFliesToTheRimAndCountsWhenTheSecondPartStarts) {
    ASSERT_NE(startAction("9;7;7;7", 7, GetParam()), nullptr);
    const int style = page->dunkStyle();
    ASSERT_EQ(style, GetParam());
    // Keeps dunks apart from jump shots, which use 1 to 3: styles 1 and 2 give 4 and 5 here.
    EXPECT_EQ(page->scoreKind(), style + 3);
    const char* first[] = {"", "Blue_GuanLan1", "Blue_KouLan_windmill1", "Blue_KouLan_axe1"};
    const char* second[] = {"", "Blue_GuanLan2", "Blue_KouLan_windmill2", "Blue_KouLan_axe2"};
    EXPECT_EQ(action(7), first[style]);
    // Read before the flight, because the place where the player hangs depends on the side he
    // comes from.
    const bool right = page->playerBox(7)->isDirectionRight();  // the away side dunks on the left
    around(0.75, [&] { return page->awayScore() == 0; }, [&] { return page->awayScore() == 3; }, "the basket");
    // Scaled here, because the offset from the rim is measured on the drawn figure.
    const float hs = bodyHeight() * scale();
    // The player hangs below the rim by half his drawn height, or 0.3 of it for the windmill, and
    // 20 to the side he came from. The axe has fixed offsets of its own for each side.
    eng::Point want(172.8f + (right ? -20 : 20), 370.5f - (style == 2 ? 0.3f : 0.5f) * hs);
    if (style == 3) want = right ? eng::Point(172.8f - 42, 370.5f - 49) : eng::Point(172.8f + 53, 370.5f - 54);
    EXPECT_NEAR(pos(7).x, want.x, 0.01f);
    EXPECT_NEAR(pos(7).y, want.y, 0.01f);
    EXPECT_EQ(action(7), second[style]);
    // Only the windmill and the axe shake the page.
    EXPECT_EQ(page->numberOfRunningActions() > 0, style >= 2);
    EXPECT_EQ(eng::TestHost::textOf(eng::TestHost::findByName("textAnimate")),
              page->playerBox(7)->getPlayerCName() + "-" + (style == 1 ? "灌篮 " : style == 2 ? "大风车灌篮 " : "战斧大灌篮 "));
    around(1.5833333, [&] { return page->ballHolder() == 7; }, [&] { return page->ballHolder() == -1; }, "the end");
    // The windmill shows its close-up before the banner; the plain dunk none.
    EXPECT_EQ(page->getChildByTag(70) != nullptr, style == 2);
}

// Plain and windmill dunks, lightning and ice shots (the axe and fire styles need one of the
// 191 largest draws, which no small seed gives).
INSTANTIATE_TEST_SUITE_P(Styles, BattleStyleTest, ::testing::Values(1, 2));

// The action names the shooter, the blocker and the one who gets the ball. It has two flights, and
// this test follows the first and then checks who holds the ball after the second.
TEST_F(BattleActionTest, ABlockFliesToTheBlockersHandsAndOutToTheGetter) {
    ASSERT_NE(startAction("10;2;7;8", 2), nullptr);
    EXPECT_TRUE(page->playerBox(2)->isDirectionRight());
    EXPECT_FALSE(page->playerBox(7)->isDirectionRight());
    EXPECT_FALSE(page->playerBox(8)->isDirectionRight());
    EXPECT_EQ(action(8), "Blue_DaiJi");
    around(10.0 / 24, [&] { return action(7) != "Blue_GaiMao2"; }, [&] { return action(7) == "Blue_GaiMao2"; }, "the jump");
    const eng::Point release(pos(2).x, pos(2).y + 0.9f * bodyHeight());
    // The blocker's hands are at 0.8 of his drawn height. His position is read now, after his jump
    // has begun, because the ball is aimed at where he is in the air.
    const eng::Point hands(pos(7).x, pos(7).y + 0.8f * bodyHeight() * scale());
    // The first flight is short, about 13 frames from 19/24 s, so more than 8 points are asked for
    // and not 20.
    const auto in = ballPath(19.0 / 24 - 1.0 / 60, 0.22);
    ASSERT_GT(in.size(), 8u);
    for (const eng::Point& p : in) EXPECT_LT(offCurve(p, lobOf(release, hands)), 1.0f);
    around(1.2416667, [&] { return page->ballHolder() != 8; }, [&] { return page->ballHolder() == 8 && ringOn(8); }, "caught");
    EXPECT_EQ(action(8), "Blue_LanBanQiu");
    // A blocked shot looks like a jump shot at first, so the score is checked to show that it was
    // not counted.
    EXPECT_EQ(page->homeScore() + page->awayScore(), 0);
}

// An away player misses at the left rim and a home player takes the ball, so the rebound also
// covers a change of sides.
TEST_F(BattleActionTest, AReboundGoesToTheRimAndOutToTheRebounder) {
    ASSERT_NE(startAction("11;7;3", 7), nullptr);
    EXPECT_EQ(action(7), "Blue_TouLan");
    const eng::Point release(pos(7).x, pos(7).y + 0.9f * bodyHeight());
    const auto in = ballPath(19.0 / 24 - 1.0 / 60, 0.45);
    ASSERT_GT(in.size(), 20u);
    // The missed shot aims at its own point on the rim, 10 above the target of a made one, but
    // follows the same kind of lob.
    for (const eng::Point& p : in) EXPECT_LT(offCurve(p, lobOf(release, eng::Point(169, 410)))  , 1.0f);
    around(1.4916667, [&] { return page->ballHolder() != 3; }, [&] { return page->ballHolder() == 3 && ringOn(3); }, "caught");
    EXPECT_EQ(action(3), "LanBanQiu");
}

TEST_F(BattleActionTest, AStealAndTheTipOffHandTheBallOn) {
    ASSERT_NE(startAction("2;2;7", 2), nullptr);
    EXPECT_EQ(action(2), "YunQiu");
    EXPECT_EQ(action(7), "Blue_QDChengGong");
    // The ball changes hands 1/3 s in, and the ring has to leave the old holder as well as reach
    // the new one.
    around(1.0 / 3, [&] { return page->ballHolder() == 2; }, [&] { return page->ballHolder() == 7 && ringOn(7) && !ringOn(2); },
           "the steal");
    EXPECT_EQ(action(2), "Pao");
    // The tip-off needs a fresh match, because startAction() waits for the first event in a page's
    // log. The steal's page is closed first, and its reference is released in TearDown.
    page->OnBackCliked(nullptr);
    eng::TestHost::advanceFrames(1);

    ASSERT_NE(startAction("0;2;7;3", 2), nullptr);
    EXPECT_EQ(action(2), "GaiMao1");
    EXPECT_EQ(action(7), "Blue_GaiMao1");
    // Taken before either player moves. Both jump towards the middle between them, so their
    // starting places could not be worked out afterwards.
    const float mx = (pos(2).x + pos(7).x) / 2, y = pos(2).y;
    EXPECT_TRUE(page->ball()->isVisible());
    at(1.0);
    // The ball is thrown up from the players' height and is 150 above it after one second.
    EXPECT_NEAR(page->ball()->getPositionY(), y + 150, 0.5f);
    // The jump starts 0.35 s after that and takes 0.2 s to rise; one more frame makes sure the top
    // has been reached.
    at(1.0 + 0.35 + 0.2 + 1.0 / 60);
    EXPECT_NEAR(pos(2).x, mx, 0.5f);  // both jump to the same point
    EXPECT_NEAR(pos(7).y, y + 20, 0.5f);
    around(1.6416667, [&] { return page->ballHolder() != 3; }, [&] { return page->ballHolder() == 3 && ringOn(3); }, "the getter");
    EXPECT_EQ(action(3), "LanBanQiu");
    // Back on the floor the two stand 5 on either side of the middle, and each has crossed to the
    // other's side.
    at(1.0 + 0.35 + 0.6 + 0.05);
    EXPECT_NEAR(pos(2).x, mx + 5, 0.5f);
    EXPECT_NEAR(pos(7).x, mx - 5, 0.5f);
}

}  // namespace
