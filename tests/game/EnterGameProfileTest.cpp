// The enter-game profile into the player state: every key into its field with its
// conversion, and the values that read the same whatever form the server gives them.
#include "GameFixture.h"
#include "JsonUtils.h"
#include "LoginSystem/EnterGameProfile.h"

namespace {

// A parse failure is recorded but does not stop the helper. The dictionary is used after doc has
// been destroyed, so it must not rely on the document staying alive.
eng::Dictionary* profileOf(const std::string& json) {
    JsonDocument doc = JsonDocument::parse(json);
    EXPECT_TRUE(doc.ok());
    return getJSONDictionary(doc.root());
}

}  // namespace

class EnterGameProfileTest : public GameTest {};

// One profile carries all the keys, and the checks then show the form each field keeps: text as
// sent, an int, or a bool.
TEST_F(EnterGameProfileTest, EveryKeyFillsItsField) {
    applyEnterGameProfile(profileOf(R"({
        "uk":"K1","un":"火箭","utc":"120","ug":"5000","utb":"team_7.png","utw":"2400","uw":"3200","ul":"12",
        "uvl":"3","ue":"450","qdtl":"80","qdtlsx":"100","bkey":"a|b|c|d|e","bcol":"1-2-3-4-5","blevel":"1-1-2-3-9",
        "zdl":"9876","unt":"7","isbs":"1","qtlc":"1","btl":"20","ubv":"4","ubvc":"6","wzkf":"1-20|2-50",
        "qtcj":"1","qtczlb":"1","sjjc":"100","xhyb":"10","zby":"500","zbj":"10","mrsc":"1",
        "sorange":"o","swhite":"w","sgreen":"g","sblue":"b","spurple":"p",
        "babs":"100","badl":"10","badi":"2","baci":"1-10|2-12"})"));
    EXPECT_EQ(global_UserKey.getString(), "K1");
    EXPECT_EQ(global_UserName, "火箭");
    // The two balances differ, 120 and 5000, so crossing "utc" and "ug" would fail here.
    EXPECT_EQ(global_GoldCoins, "120");
    EXPECT_EQ(global_SilverCoins, "5000");
    EXPECT_EQ(global_TeamLogo, "team_7.png");
    EXPECT_EQ(global_UserTotalSalary, "2400");
    EXPECT_EQ(global_UserSalaryCap, "3200");
    EXPECT_EQ(global_UserLevel, "12");
    EXPECT_EQ(global_UserVIPLevel, "3");
    EXPECT_EQ(global_UserExperience, "450");
    EXPECT_EQ(global_UserCurentPhysicalStrength, "80");
    EXPECT_EQ(global_UserTotaolPhysicalStrength, "100");
    // Lists with separators are stored whole; splitting them is left to whoever reads the field.
    EXPECT_EQ(global_FisrtLine, "a|b|c|d|e");
    EXPECT_EQ(global_FirstLineBackGroundString, "1-2-3-4-5");
    EXPECT_EQ(global_FirstLineLevel, "1-1-2-3-9");
    EXPECT_EQ(global_UserFighting, "9876");
    // From here some fields are numbers: the quoted "7" must arrive as the int 7.
    EXPECT_EQ(beginnerGuideFlag, 7);
    EXPECT_EQ(mm_isMatch, 1);
    EXPECT_EQ(isSevenDaysGift, 1);
    EXPECT_EQ(costForTili, 20);
    EXPECT_EQ(tibuweiNum, 4);
    EXPECT_EQ(lockPlayerNum, 6);
    EXPECT_EQ(costForLockPlayerSeat, "1-20|2-50");
    EXPECT_EQ(qtcjFlag, 1);
    EXPECT_EQ(qtczFlag, 1);
    EXPECT_EQ(global_sjjc, 100);
    EXPECT_EQ(global_xhyb, 10);
    EXPECT_EQ(global_zby, 500);
    EXPECT_EQ(global_zbj, 10);
    EXPECT_TRUE(choukaflag);
    EXPECT_EQ(global_sorange, "o");
    EXPECT_EQ(global_swhite, "w");
    EXPECT_EQ(global_sgreen, "g");
    EXPECT_EQ(global_sblue, "b");
    EXPECT_EQ(global_spurple, "p");
    // These four are read through getString(), unlike the plain strings above, and the digits stay
    // text.
    EXPECT_EQ(global_babs.getString(), "100");
    EXPECT_EQ(global_badl.getString(), "10");
    EXPECT_EQ(global_badi.getString(), "2");
    EXPECT_EQ(global_baci.getString(), "1-10|2-12");
}

// Both keys get the same value in each row, so one input shows the number rule and the flag rule
// side by side.
TEST_F(EnterGameProfileTest, NumbersReadAlikeAsJsonNumbersOrTextAndFlagsOnlyFromOne) {
    struct Case {
        const char* value;  // JSON text of "ubv" and "mrsc"
        int number;
        bool flag;
    };
    // Text is read up to the first character that is no digit: "12abc" gives 12 and "x1" gives 0.
    // Eleven digits overflow and stop at the largest int, 2147483647. The flag is true for 1
    // alone, so 2 stays false.
    const Case cases[] = {
        {"4", 4, false}, {"\"4\"", 4, false}, {"1", 1, true}, {"\"1\"", 1, true}, {"0", 0, false},
        {"2", 2, false}, {"\"\"", 0, false}, {"\"12abc\"", 12, false}, {"\"-3\"", -3, false},
        {"\"x1\"", 0, false}, {"\"99999999999\"", 2147483647, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Starts from the opposite of the expected flag, and the number from -1, which no row
        // expects, so a key that was not applied cannot pass.
        choukaflag = !c.flag;
        tibuweiNum = -1;
        // The value is pasted in as raw JSON, so its own quotes decide between text and number.
        applyEnterGameProfile(profileOf(std::string("{\"ubv\":") + c.value + ",\"mrsc\":" + c.value + "}"));
        EXPECT_EQ(tibuweiNum, c.number);
        EXPECT_EQ(choukaflag, c.flag);
    }
}

// The server and login names are set beforehand and must survive a profile that lacks them.
TEST_F(EnterGameProfileTest, ItWritesNothingButTheProfileFields) {
    global_serverName = "一区";
    global_serverKey = "s1";
    global_LoginName = "acc";
    applyEnterGameProfile(profileOf(R"({"un":"x","unt":"3"})"));
    EXPECT_EQ(global_serverName, "一区");
    EXPECT_EQ(global_serverKey, "s1");
    EXPECT_EQ(global_LoginName, "acc");
    EXPECT_EQ(beginnerGuideFlag, 3);
    // A null profile must neither crash nor clear anything: the name "x" from the call before is
    // still there.
    applyEnterGameProfile(nullptr);
    EXPECT_EQ(global_UserName, "x");
}
