// The player information popup over a lineup stand-in: the record it builds from the game
// database, its four buttons with and without unsaved lineup changes, the level and star caps
// and the take-off request against the stand-in server.
#include "CardFixture.h"
#include "MainCityLayer/card/CardRecords.h"
#include "PlayerSystem/PlayerInformation.h"

using eng::TestHost;
using logintest::messages;

namespace {

// What the lineup page does with the popup's calls.
struct Lineup : PlayerInformationDelegate {
    std::vector<std::string> calls;
    // The key read from the record at the moment of the call, which shows that the popup handed
    // over the right player. The finish call carries no record and leaves this unchanged.
    std::string handedKey;
    void afterPlayerInformationFinish() override { calls.push_back("finish"); }
    void addPlayerUpgradeSystem(eng::Dictionary* p) override {
        calls.push_back("upgrade");
        handedKey = p->valueForKey("bk")->getString();
    }
    void addPlayerPromoteStepSystem(eng::Dictionary* p) override {
        calls.push_back("promote");
        handedKey = p->valueForKey("bk")->getString();
    }
};

// The cast gives null for a missing node as well as for one that is not a sprite, so both read as
// "not shown" instead of crashing. The frame is looked up by name in the shared cache, so its
// sheet must already be loaded.
bool shows(eng::Node* n, const std::string& frame) {
    auto* s = dynamic_cast<eng::Sprite*>(n);
    return s && s->isFrameDisplayed(eng::SpriteFrameCache::shared().spriteFrameByName(frame));
}

}  // namespace

class PlayerInformationTest : public CardTest {
protected:
    // The base fixture is set up first, then the portrait sheets are added to the shared cache.
    void SetUp() override {
        CardTest::SetUp();
        // The main city keeps the portrait sheets loaded.
        for (const char* s : {"head portrait.plist", "head portrait1.plist", "head portrait2.plist",
                              "head portrait3.plist", "head portrait4.plist", "head portrait5.plist",
                              "head portrait6.plist", "head portrait7.plist", "head portrait8.plist"})
            eng::SpriteFrameCache::shared().addSpriteFramesWithFile(s);
    }
    // Builds the popup as a lineup page would: record, delegate, unsaved mark and starter layout
    // are all set before it is attached and a frame runs. An empty key stands for playerKey(). The
    // fixed "1234", "7" and "3" come back in the record under "zzd" and "zdl", "djz" and "ys".
    PlayerInformation* open(const std::string& stars, const std::string& level, bool unsaved = false,
                            bool starter = false, const std::string& key = std::string()) {
        m_lineup = eng::Layer::create();
        m_scene->addChild(m_lineup);
        PlayerInformation* p = PlayerInformation::ShowPlayerInformation();
        EXPECT_NE(p, nullptr);
        if (!p) return nullptr;
        p->PlayerInformationInit(key.empty() ? playerKey() : key, stars, level, "1234", "7", "3");
        p->m_pDelegate = &m_calls;
        p->ifChangePlayerPosition(unsaved);
        if (starter) p->SetChubeiMenuVisibelIsFalse();
        m_lineup->addChild(p, 9);
        TestHost::advanceFrames(1);
        return p;
    }
    // The last roster entry at the time of the call. A take-off shortens the roster, so a test
    // that needs the same player afterwards has to keep the key from before.
    std::string playerKey() const { return club().roster.back().playerKey; }
    static bool popupShown() { return !TestHost::findAllOfKind<PlayerInformation>().empty(); }
    // Taps the last message box found, looking the button up inside that box only. A failed
    // assertion here returns from this helper, not from the calling test.
    static void tapBox(const char* button) {
        auto boxes = TestHost::findAllOfKind<MyMessageBox>();
        ASSERT_FALSE(boxes.empty());
        ASSERT_TRUE(TestHost::tapNode(TestHost::findByName(button, boxes.back())));
    }
    static std::string label(const char* name) { return TestHost::textOf(TestHost::findByName(name)); }

    eng::Layer* m_lineup = nullptr;
    // Kept in the fixture because popups hold a pointer to it; it outlives every popup a test
    // opens and removes.
    Lineup m_calls;
};

TEST_F(PlayerInformationTest, TheRecordIsTheDatabaseRowWithTheDerivedKeysInOrder) {
    PlayerInformation* p = open("3", "42");
    ASSERT_NE(p, nullptr);
    auto player = m_world->player(playerKey());
    ASSERT_TRUE(player);
    // The record is reached through the class, not through the popup instance, and is read here
    // while the popup is still open.
    eng::Dictionary* r = PlayerInformation::playerRecord();
    ASSERT_NE(r, nullptr);
    auto v = [r](const char* k) { return r->valueForKey(k) ? r->valueForKey(k)->getString() : "<none>"; };
    EXPECT_EQ(v("p_cname"), player->name);
    EXPECT_EQ(v("p_quality_No."), std::to_string(player->quality));
    EXPECT_EQ(v("p_basepay"), std::to_string(player->basePay));
    // Each pair is a short key and the database column whose value it must repeat.
    const std::pair<const char*, const char*> copies[] = {
        {"dfc", "p_defencapability"}, {"ph", "p_peihe"},  {"wd", "p_wending"},     {"tt", "p_tantiao"},
        {"psd", "p_sudu"},            {"ptl", "p_toulan"}, {"pqd", "p_qiangduan"}, {"pcq", "p_chuanqiu"},
        {"wz", "p_suggestlocation"},  {"pz", "p_quality_No."}, {"gz", "p_basepay"}};
    for (const auto& [key, column] : copies) EXPECT_EQ(v(key), v(column)) << key;
    // These two are also compared with the world's own ratings, so the check does not rest only on
    // two record entries agreeing with each other.
    EXPECT_EQ(v("dfc"), std::to_string(player->ratings[0]));
    EXPECT_EQ(v("tt"), std::to_string(player->ratings[7]));
    // From here on the values are the arguments of open(): 3 stars, level 42 and the fixed
    // figures. "1234" must appear under two keys.
    EXPECT_EQ(v("ysc"), "3");
    EXPECT_EQ(v("dj"), "42");
    EXPECT_EQ(v("zzd"), "1234");
    EXPECT_EQ(v("zdl"), "1234");
    EXPECT_EQ(v("djz"), "7");
    EXPECT_EQ(v("ys"), "3");
    EXPECT_EQ(v("jy"), "0");
    EXPECT_EQ(v("bk"), playerKey());
    // What the popup shows of it.
    EXPECT_EQ(label("nameLabel"), player->name);
    EXPECT_EQ(label("LevelLabel"), "Lv.42");
    EXPECT_EQ(label("tacticLabel"), "1234");
    EXPECT_EQ(label("defenLabel"), std::to_string(player->ratings[0]));
    EXPECT_TRUE(shows(TestHost::findByName("tianfuSprite"), largeGradeBadge(player->quality)));
    EXPECT_TRUE(shows(TestHost::findByName("backGroundSprite"), cardFrameLarge(colourOfQuality(player->quality))));
    EXPECT_TRUE(shows(TestHost::findByName("positionBKSprite"), "public_position_b_blue.png"));
    // With 3 stars, sprites 1 to 3 are visible and 4 and 5 are hidden.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(TestHost::findByName("startSprite" + std::to_string(i))->isVisible(), i <= 3) << i;
    const auto& log = TestHost::logLines();
    // Only the start of the line is matched, so the rest of the logged text may change freely.
    EXPECT_NE(std::find_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("sqlString==", 0) == 0; }),
              log.end());
    EXPECT_EQ(TestHost::missingResources(), 0);
}

TEST_F(PlayerInformationTest, StarsOutsideOneToFiveShowFiveAndAnUnknownKeyLeavesTheLayoutsPictures) {
    // Two odd inputs at once: 9 stars, which must light all five sprites, and a key without a
    // player, for which the name stays blank and the pictures stay as the checks below name them.
    open("9", "1", false, false, "no-such-player");
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(TestHost::findByName("startSprite" + std::to_string(i))->isVisible());
    EXPECT_TRUE(shows(TestHost::findByName("tianfuSprite"), "Players_Level_d-.png"));
    EXPECT_TRUE(shows(TestHost::findByName("positionBKSprite"), "public_position_b_gray.png"));
    EXPECT_EQ(label("nameLabel"), "");
}

TEST_F(PlayerInformationTest, AStartersPopupHasThreeButtonsInFixedPlaces) {
    // The last argument makes open() hide the reserve button, and the other three must then stand
    // at these exact points.
    open("1", "1", false, true);
    EXPECT_FALSE(TestHost::findByName("chubeiMenu")->isVisible());
    EXPECT_EQ(TestHost::findByName("shengjiMenu")->getPosition(), eng::Point(334, 72));
    EXPECT_EQ(TestHost::findByName("shengxingMenu")->getPosition(), eng::Point(494, 72));
    EXPECT_EQ(TestHost::findByName("backMenu")->getPosition(), eng::Point(640, 72));
}

TEST_F(PlayerInformationTest, LevelAndStarCaps) {
    // The cases sit on both sides of each limit. Level-up is allowed at 98 and refused at 99. A
    // star needs the level to equal the cap, not just reach it: with 1 star, level 20 passes and
    // 21 is refused. With 5 stars the level must be 100, and with 6 stars even 100 is refused.
    struct Case {
        const char* button;
        const char* stars;
        const char* level;
        const char* call;  // empty: refused with the text
        const char* text;
    } cases[] = {
        {"shengjiMenu", "2", "98", "upgrade", ""},
        {"shengjiMenu", "2", "99", "", "此球员已达等级上限,不可以升级! "},
        {"shengxingMenu", "1", "20", "promote", ""},
        {"shengxingMenu", "1", "21", "", "未达到当前等级上限,无法进行升星 "},
        {"shengxingMenu", "4", "85", "promote", ""},
        {"shengxingMenu", "5", "99", "", "未达到当前等级上限,无法进行升星 "},
        {"shengxingMenu", "5", "100", "promote", ""},
        {"shengxingMenu", "6", "100", "", "未达到当前等级上限,无法进行升星 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.stars + "/" + c.level);
        // Assigning a new value empties the recorder but keeps its address, which is what the
        // popups hold as their delegate.
        m_calls = Lineup();
        open(c.stars, c.level);
        ASSERT_TRUE(TestHost::tapNamed(c.button));
        if (*c.call) {
            // Comparing the whole list also proves that an accepted action closes the popup
            // without a separate "finish" call.
            EXPECT_EQ(m_calls.calls, std::vector<std::string>{c.call});
            EXPECT_EQ(m_calls.handedKey, playerKey());
            EXPECT_FALSE(popupShown());
        } else {
            EXPECT_EQ(messages(), std::vector<std::string>{c.text});
            EXPECT_TRUE(popupShown());
            tapBox("middleSureMenu");
            // The popup stays; the level-up refusal still makes the lineup reload on close.
            ASSERT_TRUE(TestHost::tapNamed("backMenu"));
            EXPECT_EQ(m_calls.calls, std::string(c.button) == "shengjiMenu" ? std::vector<std::string>{"finish"}
                                                                           : std::vector<std::string>{});
        }
        // Clears the lineup layer with whatever is still on it, so that the next round's lookups
        // by name meet only its own popup.
        m_scene->removeAllChildren();
        TestHost::advanceFrames(1);
    }
}

TEST_F(PlayerInformationTest, UnsavedChangesAskFirstOkRunsTheActionCancelCloses) {
    // The third argument marks the lineup as changed but not saved. The tap must then ask first
    // and make no call until the question is answered.
    open("2", "50", true);
    ASSERT_TRUE(TestHost::tapNamed("shengjiMenu"));
    EXPECT_EQ(messages(), std::vector<std::string>{"阵容安排尚未保存,是否继续? "});
    EXPECT_TRUE(m_calls.calls.empty());
    tapBox("sureMenu");
    EXPECT_EQ(m_calls.calls, std::vector<std::string>{"upgrade"});
    EXPECT_FALSE(popupShown());

    // Cancel takes the close path; nothing had changed, so the lineup is not told.
    m_calls = Lineup();
    open("2", "50", true);
    ASSERT_TRUE(TestHost::tapNamed("shengxingMenu"));
    tapBox("cancelMenu");
    EXPECT_FALSE(popupShown());
    EXPECT_TRUE(m_calls.calls.empty());
}

TEST_F(PlayerInformationTest, TheReserveButtonTakesThePlayerOffAndTheLineupReloads) {
    // The key and the roster size are taken before the tap, because the last roster entry is a
    // different player once this one is off.
    const std::string key = playerKey();
    const std::size_t before = club().roster.size();
    open("1", "10");
    ASSERT_TRUE(TestHost::tapNamed("chubeiMenu"));
    auto bcp = sent("bcp");
    ASSERT_EQ(bcp.size(), 1u);
    // The order of the keys is checked as well as their presence.
    EXPECT_EQ(keysOf(bcp[0]), (std::vector<std::string>{"k", "c", "bk", "uk", "sin", "ln"}));
    EXPECT_EQ(bcp[0].text("bk"), key);
    TestHost::advanceSeconds(0.15);
    auto name = m_world->player(key)->name;
    EXPECT_EQ(messages(), std::vector<std::string>{name + "已经下场"});
    EXPECT_EQ(club().roster.size(), before - 1);
    // The popup is closed by confirming the message, and because the roster changed the lineup is
    // told with "finish".
    tapBox("middleSureMenu");
    EXPECT_FALSE(popupShown());
    EXPECT_EQ(m_calls.calls, std::vector<std::string>{"finish"});
}

// Every element of the reply line is read: the ones after "bcp" too.
TEST_F(PlayerInformationTest, TheElementsAfterTheTakeOffAreReadToo) {
    const std::string key = playerKey();
    // One reply line with two elements: a successful take-off, then a failure with code 3. Each
    // must give its own message, in the order of the line.
    scriptGame("bcp", standin::Reply::text("[{\"c\":\"bcp\",\"p\":{}},{\"c\":\"bcpf\",\"p\":{\"m\":\"3\"}}]"));
    open("1", "10");
    ASSERT_TRUE(TestHost::tapNamed("chubeiMenu"));
    TestHost::advanceSeconds(0.15);
    const std::string name = m_world->player(key)->name;
    EXPECT_EQ(messages(), (std::vector<std::string>{name + "已经下场", "金币不足 "}));
}

TEST_F(PlayerInformationTest, FailuresNoticesAndNoReplyLeaveThePopupOpen) {
    // Code 9 gets the same text as code 1, so a code without its own text falls back to the busy
    // message. An empty text means that no message may appear, as for the reply cut off in the
    // middle. In the last case the payload is an array where the other replies carry an object.
    struct Case {
        const char* name;
        standin::Reply reply;
        const char* text;
    } cases[] = {
        {"busy", standin::Reply::failure("bcp", 1), "网络繁忙,请您重试... "},
        {"gold", standin::Reply::failure("bcp", 3), "金币不足 "},
        {"full", standin::Reply::failure("bcp", 4), "已经达到最大数量位置 "},
        {"other", standin::Reply::failure("bcp", 9), "网络繁忙,请您重试... "},
        {"perr", standin::Reply::notice("perr"), "网络繁忙,请重试 "},
        {"restart", standin::Reply::notice("restart"), "服务器已重新启动,本次通信失败,请重新登陆 "},
        {"tonly", standin::Reply::notice("tonly"), "您的账号已在别的地点登陆 "},
        {"no reply", standin::Reply::none(), kNoticeBusyText},
        {"not json", standin::Reply::text("[{\"c\":"), ""},
        {"wrong kind", standin::Reply::text("[{\"c\":\"bcpf\",\"p\":[1]}]"), "网络繁忙,请您重试... "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_calls = Lineup();
        scriptGame("bcp", c.reply);
        PlayerInformation* p = open("1", "10");
        ASSERT_TRUE(TestHost::tapNamed("chubeiMenu"));
        TestHost::advanceSeconds(0.15);
        EXPECT_EQ(messages(), *c.text ? std::vector<std::string>{c.text} : std::vector<std::string>{});
        // After any of these the popup must be usable again: still open, no busy sign, and the
        // pending action back at kClose so that nothing of the failed take-off is left waiting.
        EXPECT_TRUE(popupShown());
        EXPECT_FALSE(p->isBusyShown());
        EXPECT_EQ(p->pendingAction(), PlayerInformation::kClose);
        m_scene->removeAllChildren();
        TestHost::advanceFrames(1);
        expectNoFaultLinesThenClear();
    }
}

TEST_F(PlayerInformationTest, TheBackKeyClosesOnlyAfterTheTutorial) {
    // The same popup gets the key twice: at step 6 the key is ignored, at step 7 it closes the
    // popup.
    beginnerGuideFlag = 6;
    open("1", "1");
    TestHost::pressBack();
    EXPECT_TRUE(popupShown());
    beginnerGuideFlag = 7;
    TestHost::pressBack();
    EXPECT_FALSE(popupShown());
}
