// Entering the game: the "zh" request, the one mapping of the club profile into the player
// state, and the shared reply steps.
#include "DialogFixture.h"
#include "JsonUtils.h"
#include "LoginSystem/EnterGameProtocol.h"
#include "LoginSystem/SelectPlayerStarSystem.h"
#include "MainCityLayer/MainCityLayer.h"
#include "ReplyHandler.h"
#include "Transition.h"
#include "UserDefault.h"
#include <functional>

namespace {

// The test's JSON is written out as text and parsed by the engine's own document, so the profile
// reaches the code under test in the form a server line would give it.
eng::Dictionary* dictionaryOf(const OrderedJson& j) {
    return getJSONDictionary(JsonDocument::parse(j.dump()).root());
}

// One key of the profile: the value the server sends and what the player state must hold.
struct Key {
    const char* key;
    OrderedJson value;
    // The check reads the player state when it is called, not when the table is built. The table
    // can therefore be made first, the profile applied, and the results read afterwards.
    std::function<bool()> holds;
};

std::vector<Key> fullProfile() {
    // The field is captured by reference and the wanted value by copy. That works because the
    // arguments are globals, which outlive the returned check; a temporary string passed here
    // would be gone by the time the check ran.
    auto text = [](const std::string& field, const std::string& want) { return [&field, want] { return field == want; }; };
    auto engineText = [](const eng::String& field, const std::string& want) {
        return [&field, want] { return field.getString() == want; };
    };
    auto number = [](const int& field, int want) { return [&field, want] { return field == want; }; };
    // The order of the rows matters, since it is compared with the list of keys the mapping reads.
    // Numbers and texts are mixed on purpose of coverage: "ubv" comes as the number 4 and "ubvc"
    // as the text "6", and both must land in int fields.
    return {
        {"uk", "uk-7f3a", engineText(global_UserKey, "uk-7f3a")},
        {"un", "灌篮高手", text(global_UserName, "灌篮高手")},
        {"utc", "1200", text(global_GoldCoins, "1200")},
        {"ug", "34000", text(global_SilverCoins, "34000")},
        {"utb", "team_12.png", text(global_TeamLogo, "team_12.png")},
        {"utw", "860", text(global_UserTotalSalary, "860")},
        {"uw", "1000", text(global_UserSalaryCap, "1000")},
        {"ul", "15", text(global_UserLevel, "15")},
        {"uvl", "3", text(global_UserVIPLevel, "3")},
        {"ue", "4521", text(global_UserExperience, "4521")},
        {"qdtl", "88", text(global_UserCurentPhysicalStrength, "88")},
        {"qdtlsx", "120", text(global_UserTotaolPhysicalStrength, "120")},
        {"bkey", "k1|k2|k3|k4|k5", text(global_FisrtLine, "k1|k2|k3|k4|k5")},
        {"bcol", "4-5-6-7-8", text(global_FirstLineBackGroundString, "4-5-6-7-8")},
        {"blevel", "10-11-12-13-14", text(global_FirstLineLevel, "10-11-12-13-14")},
        {"zdl", "5678", text(global_UserFighting, "5678")},
        {"unt", "7", number(beginnerGuideFlag, 7)},
        {"isbs", 1, number(mm_isMatch, 1)},
        {"qtlc", "1", number(isSevenDaysGift, 1)},
        {"btl", 25, number(costForTili, 25)},
        {"ubv", 4, number(tibuweiNum, 4)},
        {"ubvc", "6", number(lockPlayerNum, 6)},
        {"wzkf", "5-10|6-20|7-40", text(costForLockPlayerSeat, "5-10|6-20|7-40")},
        {"qtcj", "1", number(qtcjFlag, 1)},
        {"qtczlb", 1, number(qtczFlag, 1)},
        {"sjjc", "300", number(global_sjjc, 300)},
        {"xhyb", "45", number(global_xhyb, 45)},
        {"zby", "-2", number(global_zby, -2)},
        {"zbj", "9", number(global_zbj, 9)},
        {"mrsc", "1", [] { return choukaflag; }},
        {"sorange", "o1|o2", text(global_sorange, "o1|o2")},
        {"swhite", "w1|w2", text(global_swhite, "w1|w2")},
        {"sgreen", "g1|g2", text(global_sgreen, "g1|g2")},
        {"sblue", "b1|b2", text(global_sblue, "b1|b2")},
        {"spurple", "p1|p2", text(global_spurple, "p1|p2")},
        {"babs", "1.5", engineText(global_babs, "1.5")},
        {"badl", "2.5", engineText(global_badl, "2.5")},
        {"badi", "3.5", engineText(global_badi, "3.5")},
        {"baci", "1|2|3", engineText(global_baci, "1|2|3")},
    };
}

// Builds the object in table order. A key listed twice would be folded into one entry with the
// later value, so the table needs each key once.
OrderedJson profileJson(const std::vector<Key>& keys) {
    OrderedJson p = OrderedJson::object();
    for (const Key& k : keys) p[k.key] = k.value;
    return p;
}

}  // namespace

class EnterGameTest : public DialogTest {};

TEST_F(EnterGameTest, TheRequestCarriesTheLoginAndServerKeyButNoUserKey) {
    global_LoginName = "360_1001";
    global_serverKey = "s7";
    // An old user key is left in place so that the exact comparison below fails if the request
    // ever picks it up.
    global_UserKey.setString("U-old");
    global_sin.setString("S1");
    global_ln.setString("L1");
    GameRequest r = enterGameRequest();
    EXPECT_EQ(r.command(), "zh");
    EXPECT_EQ(r.content(),
              R"([{"k":"ml","c":"zh","ai":"360_1001","sk":"s7","ty":1,"oid":"","mac":"","sin":"S1","ln":"L1"}])");
}

TEST_F(EnterGameTest, EveryKeyOfTheProfileFillsItsOwnFieldAndNothingElse) {
    const std::vector<Key> keys = fullProfile();
    // The count ties the table to the mapping: a key added to one side only fails here or in the
    // name comparison. The log text expected for a short profile also contains this 39.
    ASSERT_EQ(keys.size(), 39u);
    std::vector<std::string> names;
    for (const Key& k : keys) names.push_back(k.key);
    EXPECT_EQ(enterGameProfileKeys(), names);  // read in the profile's order

    // State that the profile has no key for is given recognisable values, and the stored settings
    // are copied. All of it must read the same once the profile has been applied.
    global_serverName = "篮球一区";
    global_sin.setString("S1");
    m_socketFlag = true;
    ifLogined = true;
    global_nChargeMoney = 50;
    eng::UserDefault::shared().setStringForKey(kGameServerPortSetting, "2300");
    const auto settingsBefore = eng::UserDefault::shared().keys();

    applyEnterGameProfile(dictionaryOf(profileJson(keys)));
    for (const Key& k : keys) EXPECT_TRUE(k.holds()) << k.key;

    EXPECT_EQ(global_serverName, "篮球一区");
    EXPECT_EQ(global_sin.getString(), "S1");
    EXPECT_TRUE(m_socketFlag);
    EXPECT_TRUE(ifLogined);
    EXPECT_EQ(global_nChargeMoney, 50);
    EXPECT_EQ(eng::UserDefault::shared().keys(), settingsBefore);
    EXPECT_EQ(eng::UserDefault::shared().getStringForKey(kGameServerPortSetting), "2300");
}

TEST_F(EnterGameTest, NumbersAndFlagsReadTheSameAsNumbersOrAsText) {
    // The values test the limits of reading a number. 4294967296 is 2 to the 32nd and would become
    // 0 if cut to 32 bits, and 4294967297 would become 1 and raise the flag. "7abc" must not be
    // read as 7. A null counts as 0, while an unreadable text leaves an int field alone.
    struct Case {
        const char* key;
        OrderedJson value;
        std::function<int()> field;
        int want;
    } cases[] = {
        {"ubv", 4, [] { return tibuweiNum; }, 4},
        {"ubv", "4", [] { return tibuweiNum; }, 4},
        {"unt", "7", [] { return beginnerGuideFlag; }, 7},
        {"unt", 3, [] { return beginnerGuideFlag; }, 3},
        {"mrsc", "1", [] { return choukaflag ? 1 : 0; }, 1},
        {"mrsc", 1, [] { return choukaflag ? 1 : 0; }, 1},
        {"mrsc", "0", [] { return choukaflag ? 1 : 0; }, 0},
        {"mrsc", "2", [] { return choukaflag ? 1 : 0; }, 0},
        {"mrsc", "", [] { return choukaflag ? 1 : 0; }, 0},
        {"btl", nullptr, [] { return costForTili; }, 0},
        // No number at all: the field stays as it was, a flag is not raised.
        {"btl", "abc", [] { return costForTili; }, 99},
        {"ubv", 4294967296LL, [] { return tibuweiNum; }, 99},
        {"ubv", "7abc", [] { return tibuweiNum; }, 99},
        {"unt", 1e23, [] { return beginnerGuideFlag; }, 99},
        {"unt", OrderedJson::array({3}), [] { return beginnerGuideFlag; }, 99},
        {"mrsc", OrderedJson::object({{"a", 1}}), [] { return choukaflag ? 1 : 0; }, 0},
        {"mrsc", 4294967297LL, [] { return choukaflag ? 1 : 0; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
        // No row sends 99, so finding 99 afterwards means that the field was not written.
        tibuweiNum = beginnerGuideFlag = costForTili = 99;
        // The flag starts at the opposite of the wanted value. A row that wants 0 starts from
        // true, so leaving the flag untouched would fail; an unreadable value has to lower it.
        choukaflag = !c.want;
        // Each row starts from a complete profile and replaces one key, so the other 38 stay
        // readable and the result depends on the value under test alone.
        std::vector<Key> keys = fullProfile();
        OrderedJson p = profileJson(keys);
        p[c.key] = c.value;
        applyEnterGameProfile(dictionaryOf(p));
        EXPECT_EQ(c.field(), c.want);
    }
}

TEST_F(EnterGameTest, AProfileWithoutSomeKeysEmptiesTheirFields) {
    // Old values are put in first to tell clearing from never being set. A key that is absent
    // empties its field, unlike a key whose value can't be read, which leaves an int as it was.
    global_UserName = "old club";
    tibuweiNum = 5;
    choukaflag = true;
    // One key is given out of 39, which makes the 38 missing ones named in the expected log line.
    applyEnterGameProfile(dictionaryOf({{"uk", "k2"}}));
    EXPECT_EQ(global_UserKey.getString(), "k2");
    EXPECT_EQ(global_UserName, "");
    EXPECT_EQ(tibuweiNum, 0);
    EXPECT_FALSE(choukaflag);
    bool logged = false;
    for (const auto& l : eng::TestHost::logLines()) logged |= l == "enter game: the profile lacks 38 of its 39 keys";
    EXPECT_TRUE(logged);
}

TEST_F(EnterGameTest, TheProfileIsReadFromItsOwnElementWhereverItStandsInTheLine) {
    // The handler's screen outlives the scene that goes.
    eng::RefGuard keep(m_caller);
    ReplyUi ui;
    ReplyHandler handler(m_caller, &ui, ReplyHandler::Form::Immediate);
    // The first element gets a taker of its own with nothing to do, so the line holds two expected
    // commands and the handler has to pair each with its own content.
    handler.expect("abo", [](eng::Ref*, eng::Dictionary*) {});
    expectEnterGame(handler, &ui, "busy");
    // Both elements carry "un". Taking the content from the start of the line instead of from the
    // "zh" element would leave "not this one" in the user name.
    OrderedJson line = OrderedJson::array({{{"c", "abo"}, {"p", {{"un", "not this one"}}}},
                                           {{"c", "zh"}, {"p", {{"un", "second"}, {"ubv", "3"}}}}});
    handler.handleLines({line.dump()});
    EXPECT_EQ(global_UserName, "second");
    EXPECT_EQ(tibuweiNum, 3);
    // One frame brings the transition up as the running scene, and the thirty after it let the
    // fade finish, so the main city is then on top.
    eng::TestHost::advanceFrames(1);
    ASSERT_NE(dynamic_cast<eng::TileFadeTransition*>(eng::Director::shared()->getRunningScene()), nullptr);
    eng::TestHost::advanceFrames(30);
    ASSERT_EQ(eng::TestHost::layersOnTop(), (std::vector<std::string>{"MainCityLayer"}));
}

TEST_F(EnterGameTest, ARefusalOpensTeamCreationShowsTheBusyTextOrNothing) {
    // Only the message call is overridden; the texts are kept in the order shown, so a repeated
    // box would appear as a second entry.
    struct RecordingUi : ReplyUi {
        std::vector<std::string> shown;
        void showMessage(const std::string& t) override { shown.push_back(t); }
    };
    m_expectCleanLog = false;  // a failure without a number is logged as such
    eng::RefGuard keep(m_caller);
    // The code -1 stands for a failure sent without its "m" number. The row that opens team
    // creation has to come last, because it replaces the running scene that the rows before it
    // compare with.
    struct Case {
        int code;
        std::vector<std::string> shown;
        bool teamCreation;
    } cases[] = {
        {2, {"busy text"}, false},
        {3, {}, false},
        {-1, {}, false},
        {1, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        RecordingUi ui;
        ReplyHandler handler(m_caller, &ui, ReplyHandler::Form::Immediate);
        expectEnterGame(handler, &ui, "busy text");
        OrderedJson failure = c.code < 0 ? OrderedJson::array({{{"c", "zhf"}, {"p", OrderedJson::object()}}})
                                         : OrderedJson::array({{{"c", "zhf"}, {"p", {{"m", c.code}}}}});
        handler.handleLines({failure.dump()});
        EXPECT_EQ(ui.shown, c.shown);
        // 31 frames cover the one that starts a transition and the thirty that finish it, so an
        // unwanted scene change would be complete by now too.
        eng::TestHost::advanceFrames(31);
        eng::Scene* s = eng::Director::shared()->getRunningScene();
        if (!c.teamCreation) {
            EXPECT_EQ(s, m_scene);
            continue;
        }
        ASSERT_FALSE(s->getChildren().empty());
        EXPECT_EQ(s->getChildren().front()->className(), "SelectPlayerStarSystem");
    }
}
