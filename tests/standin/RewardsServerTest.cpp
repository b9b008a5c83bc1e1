// The recharge rewards and the seven-day gifts over the wire: the packs the world's total
// unlocks, each taken once and credited, the event's hours; the seven login days with their
// states by the days the club came in on the wall clock, today's card into the bag once.
#include <gtest/gtest.h>

#include "ClubServerFixture.h"

namespace {

using namespace standin;
using namespace standin_test;

// Drives the recharge and seven-day gift commands as one joined club and checks the answer lines
// together with the club's state behind them. Time is the member m_now: SetUp hands the world a
// clock that reads it, so adding seconds moves the event and the login days without waiting.
// Requests go out through ask with the login kept in own, while club() reads the world directly,
// so a value from before a command must be saved before it is sent.
constexpr long long kDay = 86400;

class RewardsServerTest : public ClubServerTest {
protected:
    void SetUp() override {
        ClubServerTest::SetUp();
        // The lambda reads m_now at each call, so later changes to the member take effect at once.
        // It is set before join so that joining already runs on this clock.
        world.setClock([this] { return m_now; });
        own = join("rewards", "Gift FC");
    }
    Json ask(const std::string& c, std::vector<std::pair<std::string, Json>> extra = {}) {
        return ClubServerTest::ask(own, "ml", c, std::move(extra));
    }
    // The line must be an array whose first element has a "p". An absent key reads as "", but a
    // value that is not text throws, so numbers must arrive as strings.
    static std::string p(const Json& line, const char* key) { return line[0]["p"].value(key, ""); }
    // Returns a fresh copy at each call, and needs an account that has a club.
    World::Club club() const { return *world.clubOf(own.account); }

    // One hour into day 1000, so a step of 3600 seconds stays in the same day and a step of kDay
    // enters the next.
    long long m_now = 1000 * kDay + 3600;
    Member own;
};

TEST_F(RewardsServerTest, TheEventShowsTheTotalTheFlagsAndTheHoursLeft) {
    // 18001 seconds are left, which rounds up to 6 hours; exactly 18000 would be 5.
    world.setRechargeEventEnd(m_now + 5 * 3600 + 1);
    world.addRecharge(own.account, 30);
    world.addRecharge(own.account, 20);
    const Json line = ask("qscz");
    EXPECT_EQ(line[0]["c"], "qscz");
    EXPECT_EQ(p(line, "uiy"), "50");
    EXPECT_EQ(p(line, "uic"), "0-0-0-0-0-0");
    EXPECT_EQ(p(line, "kf"), "6");  // a started hour counts
    // Now 3599 seconds past the end: the hours stop at 0 and do not go negative.
    m_now += 6 * 3600;
    EXPECT_EQ(p(ask("qscz"), "kf"), "0");
}

TEST_F(RewardsServerTest, APackReachedIsTakenOnceAndCredited) {
    world.addRecharge(own.account, 100);
    const std::size_t bag = club().bag.size();
    const int silver = club().silver;
    const Json taken = ask("rucz", {{"hd", "3"}});
    EXPECT_EQ(taken[0]["c"], "rucz");
    // The flags mark packs taken, not packs reached: a total of 100 also covers pack 1, which
    // stays 0 until it is claimed below.
    EXPECT_EQ(p(taken, "uic"), "0-0-1-0-0-0");
    ASSERT_EQ(club().bag.size(), bag + 1);
    EXPECT_EQ(club().bag.back().cardKey, World::kRechargePackCards[2]);
    EXPECT_EQ(club().silver, silver + World::kRechargePackSilver[2]);
    EXPECT_EQ(p(ask("qscz"), "uic"), "0-0-1-0-0-0");
    // After the claim, pack 3 is refused as taken and pack 4 as beyond the total of 100. Numbers
    // outside 1 to 6 and an empty one get the same refusal as an unreached pack.
    struct Case {
        const char* hd;
        const char* failure;
    } cases[] = {{"3", "ruczf3"}, {"4", "ruczf2"}, {"0", "ruczf2"}, {"7", "ruczf2"}, {"", "ruczf2"}, {"12", "ruczf2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hd);
        EXPECT_EQ(failureOf(ask("rucz", {{"hd", c.hd}})), c.failure);
    }
    EXPECT_EQ(club().bag.size(), bag + 1);
    EXPECT_EQ(p(ask("rucz", {{"hd", "1"}}), "uic"), "1-0-1-0-0-0");
}

TEST_F(RewardsServerTest, NoPackIsTakenOnceTheEventIsOver) {
    world.addRecharge(own.account, 2500);
    // The end itself is already outside the event. The large total leaves the hour as the only
    // ground for refusal.
    world.setRechargeEventEnd(m_now);
    EXPECT_EQ(failureOf(ask("rucz", {{"hd", "1"}})), "ruczf4");
    EXPECT_EQ(p(ask("qscz"), "uic"), "0-0-0-0-0-0");
}

TEST_F(RewardsServerTest, TheLoginDaysDecideTheDayReachedAndEachDaysState) {
    // In zt a day is 1 once taken, 2 when it passed untaken, 3 when it can be taken today and 4
    // when not yet reached. Day 2 is only looked at, so from the next step on it reads 2.
    struct Step {
        long long advance;  // seconds on from the step before
        bool claim;
        const char* dy;
        const char* zt;      // before the claim
        const char* result;  // the claim's answer
    } steps[] = {
        {0, true, "1", "3|4|4|4|4|4|4", "rugp"},
        {3600, true, "1", "1|4|4|4|4|4|4", "rugpf3"},  // the same day: taken
        {kDay, false, "2", "1|3|4|4|4|4|4", ""},
        {2 * kDay, true, "3", "1|2|3|4|4|4|4", "rugp"},  // a day without a login does not count
        {kDay, true, "4", "1|2|1|3|4|4|4", "rugp"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.zt);
        m_now += s.advance;
        // Asking is enough to count the day as a login; no step notes one by hand.
        const Json line = ask("qsd");
        EXPECT_EQ(line[0]["c"], "qsd");
        EXPECT_EQ(p(line, "dy"), s.dy);
        EXPECT_EQ(p(line, "zt"), s.zt);
        EXPECT_EQ(p(line, "qk"), "kp0001|kp0007|kp0013|kp0022|kp0028|kp0034|kp0040");
        if (!s.claim) continue;
        const Json claim = ask("rugp");
        // Joins the element's name and the number in "m", so a refusal reads "rugpf" + "3" and a
        // success plain "rugp".
        EXPECT_EQ(claim[0]["c"].get<std::string>() + (failureOf(claim).empty() ? "" : claim[0]["p"].value("m", "")),
                  s.result);
    }
}

TEST_F(RewardsServerTest, TodaysCardGoesToTheBagAndTheSeventhEndsTheGift) {
    for (int day = 1; day <= 7; ++day) {
        SCOPED_TRACE(day);
        const std::size_t bag = club().bag.size();
        EXPECT_TRUE(club().sevenDayGift);
        EXPECT_EQ(ask("rugp")[0]["c"], "rugp");
        ASSERT_EQ(club().bag.size(), bag + 1);
        EXPECT_EQ(club().bag.back().cardKey, World::kGiftDayCards[static_cast<std::size_t>(day - 1)]);
        m_now += kDay;
    }
    // No request comes between the seventh claim and this read, so the claim itself ended the
    // gift.
    EXPECT_FALSE(club().sevenDayGift);
    // Past the seventh day there is nothing to take.
    const Json after = ask("qsd");
    EXPECT_EQ(p(after, "dy"), "7");
    EXPECT_EQ(p(after, "zt"), "1|1|1|1|1|1|1");
    EXPECT_EQ(failureOf(ask("rugp")), "rugpf3");
}

TEST_F(RewardsServerTest, EachDayAClubComesInCountsOnce) {
    // The same day as the join in SetUp, so this adds nothing; the two calls a day later add one,
    // which makes 2.
    world.noteLoginDay(own.account);
    m_now += kDay;
    world.noteLoginDay(own.account);
    world.noteLoginDay(own.account);
    EXPECT_EQ(p(ask("qsd"), "dy"), "2");
}

}  // namespace
