// The one applier of the profile refresh ("abo"), as the main city and the career stage use it:
// what each key sets, what a missing key or a number that is no number leaves, the three-way
// "uvg" and the better-reserve check.
#include "GameFixture.h"
#include "JsonUtils.h"
#include "PlayerState.h"
#include "ProfileRefresh.h"

class ProfileRefreshTest : public GameTest {
protected:
    static eng::Dictionary* payload(const std::string& json) {
        auto* d = dynamic_cast<eng::Dictionary*>(readJsonContainers(json));
        EXPECT_NE(d, nullptr) << json;
        return d;
    }
};

TEST_F(ProfileRefreshTest, EachKeySetsItsValueAndAMissingKeyLeavesIt) {
    global_GoldCoins = "1";
    global_UserLevel = "9";
    global_FisrtLine = "old";
    tibuweiNum = 4;
    applyProfileRefresh(payload(R"({"utc":"88","ug":"12345","gzze":"300","gzm":"500","uvl":"2","ue":"70",
        "utl":"40","zdl":"4321","isbs":"1","renwu":"1","ubv":"6","ubvc":"2","bcol":"5-4-3-2-1","blevel":"1-2-3-4-5"})"));
    EXPECT_EQ(global_GoldCoins, "88");
    EXPECT_EQ(global_SilverCoins, "12345");
    EXPECT_EQ(global_UserTotalSalary, "300");
    EXPECT_EQ(global_UserSalaryCap, "500");
    EXPECT_EQ(global_UserVIPLevel, "2");
    EXPECT_EQ(global_UserExperience, "70");
    EXPECT_EQ(global_UserCurentPhysicalStrength, "40");
    EXPECT_EQ(global_UserFighting, "4321");
    EXPECT_EQ(mm_isMatch, 1);
    EXPECT_EQ(global_missionNewFlag, 1);
    EXPECT_EQ(tibuweiNum, 6);
    EXPECT_EQ(lockPlayerNum, 2);
    EXPECT_EQ(global_FirstLineBackGroundString, "5-4-3-2-1");
    EXPECT_EQ(global_FirstLineLevel, "1-2-3-4-5");
    EXPECT_EQ(global_UserLevel, "9") << "no \"ul\": kept";
    EXPECT_EQ(global_FisrtLine, "old") << "no \"bkey\": kept";

    // A count that is no number keeps what it was; an empty one (a JSON null) is 0.
    applyProfileRefresh(payload(R"({"ubv":"12x","ubvc":null,"isbs":"2147483648"})"));
    EXPECT_EQ(tibuweiNum, 6);
    EXPECT_EQ(lockPlayerNum, 0);
    EXPECT_EQ(mm_isMatch, 1);
    EXPECT_NO_FATAL_FAILURE(applyProfileRefresh(nullptr));
}

TEST_F(ProfileRefreshTest, FirstChargeIsThreeWay) {
    struct Case {
        const char* uvg;
        bool before, after;
    } cases[] = {{"0", true, false}, {"3", false, true}, {"-1", true, true}, {"-1", false, false}, {"x", true, true}};
    for (const Case& c : cases) {
        getShouchongFlag = c.before;
        applyProfileRefresh(payload(std::string(R"({"uvg":")") + c.uvg + "\"}"));
        EXPECT_EQ(getShouchongFlag, c.after) << c.uvg;
    }
}

TEST_F(ProfileRefreshTest, AReserveAboveAnyOfTheFirstFiveStartersIsReported) {
    struct Case {
        const char* bqno;
        const char* cbqno;
        bool reported;
    } cases[] = {
        {"5-6-7-8-9", "4-3", false},
        {"5-6-7-8-9", "4-6", true},
        // Only the first five starters count.
        {"5-6-7-8-9-1", "4-2", false},
        {"5-6-7-8-9", "", false},
        // No starters (a reply without "bqno") light nothing.
        {"", "9", false},
        // A part that is no number compares with nothing.
        {"5-x-7-8-9", "6x-4", false},
    };
    for (const Case& c : cases) {
        const std::string json = std::string(R"({"bqno":")") + c.bqno + R"(","cbqno":")" + c.cbqno + "\"}";
        EXPECT_EQ(applyProfileRefresh(payload(json)).reserveOutranksStarter, c.reported) << json;
    }
}
