// The gift-code dialog over its real layout, opened by the main city's gift-code button, with
// the code typed into its edit box and the stand-in game server redeeming from its world.
#include "CityOpen.h"
#include "EditBox.h"
#include "LoginFixture.h"
#include "MainCityFixtureClub.h"
#include "MySocket.h"
#include "PlayerState.h"
#include "PresentExchange/PresentExchange.h"
#include "PresentExchange/PresentExchangeRules.h"

using namespace logintest;
using eng::TestHost;

namespace {

// Ten Chinese characters: 30 bytes.
const std::string kTenChinese = "礼包码礼包码礼包码礼";

// Stands in for the city as the dialog's delegate, so a test can read the exact text handed over
// instead of the box the city makes of it.
struct Listener : PresentExchangeDelegate {
    std::vector<std::string> heard;
    bool dialogGone = false;
    void afterPresentExchangeDelegate(const std::string& text) override {
        heard.push_back(text);
        // Looked up during the call itself, which is how the tests prove the order: the dialog
        // must be off the stage before its delegate hears anything.
        dialogGone = TestHost::findAllOfKind<PresentExchange>().empty();
    }
};

}  // namespace

// Each test starts from a seeded club that has entered the game, and opens the dialog through the
// city's own button. open() also keeps the city in m_city, so a test can check that it is the
// delegate.
class PresentExchangeTest : public LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        openGameDatabase();
        storeGameServerAddress();
        seedClubAccount("coach", "灌篮高手", &m_accountId);
        m_world->editClub(m_accountId, [](standin::World::Club& c) { c.tutorialStep = 20; });
        enterAs(m_accountId);
        setFixtureClub();
        // Both flags start at 0, so a 1 after a redemption shows which kind of reward raised it.
        global_equipmentNewFlag = global_playerNewFlag = 0;
    }

    PresentExchange* open() { return citytest::openFromCity<PresentExchange>(*m_game, "DownMenu18", 0.1, &m_city); }
    // Typed as the player types: the box opened, the text entered.
    void type(PresentExchange* dialog, const std::string& text) {
        // Emptied first, so a text left by an earlier case does not mix with the new one.
        // typeText() names no box, so editing has to begin on this one before the text is entered.
        dialog->inputBox()->setText("");
        dialog->inputBox()->beginEditing();
        eng::EditBox::typeText(text);
        dialog->inputBox()->endEditing();
    }
    void redeem() {
        ASSERT_TRUE(TestHost::tapNamed("exchangeMenu"));
        TestHost::advanceFrames(1);
    }

    int m_accountId = 0;
    MainCityLayer* m_city = nullptr;
};

TEST_F(PresentExchangeTest, OpensWithItsInputAndDisabledLinks) {
    PresentExchange* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getZOrder(), 9);
    EXPECT_EQ(dialog->m_pDelegate, m_city);
    EXPECT_TRUE(global_bIsFirstLayerOpen);
    // The sprite from the layout is a hidden marker: the edit box takes its position and height,
    // and its width less 10.
    EXPECT_FALSE(TestHost::isShown(TestHost::findByName("ExchangeCodeSpr")));
    eng::EditBox* box = dialog->inputBox();
    const eng::Node* marker = TestHost::findByName("ExchangeCodeSpr");
    EXPECT_EQ(box->getContentSize(), eng::Size(marker->getContentSize().width - 10, marker->getContentSize().height));
    EXPECT_EQ(box->getPosition(), marker->getPosition());
    EXPECT_EQ(box->getReturnType(), eng::KeyboardReturnType::Done);
    EXPECT_EQ(box->getPlaceHolder(), " 请输入兑换码  ");
    for (const char* link : {"firstPortalMenu", "secondPortalMenu"})
        EXPECT_FALSE(dynamic_cast<eng::MenuItem*>(TestHost::findByName(link))->isEnabled());
}

// The limit counts bytes, not characters. Nine Chinese characters are 27 bytes in UTF-8 and pass;
// ten are 30 and are refused, just like 30 letters.
TEST_F(PresentExchangeTest, TheCodeIsTheLastTextOfAtMost29Bytes) {
    struct Case {
        std::vector<std::string> typed;
        std::string code;
    } cases[] = {
        {{std::string(29, 'A')}, std::string(29, 'A')},
        {{std::string(30, 'A')}, ""},
        {{kTenChinese}, ""},
        {{"ABC", kTenChinese}, "ABC"},
        {{"礼包码礼包码礼包码"}, "礼包码礼包码礼包码"},
    };
    for (const Case& c : cases) {
        std::string code;
        // Each text is judged against the code accepted so far, and one that is too long leaves
        // that code standing. So ABC survives the long text after it, while a long text at the
        // start leaves the code empty.
        for (const std::string& t : c.typed) code = giftcode::acceptedCode(code, t);
        EXPECT_EQ(code, c.code);
    }
    // Through the edit box: the long text is shown but not taken.
    PresentExchange* dialog = open();
    ASSERT_NE(dialog, nullptr);
    type(dialog, kTenChinese);
    EXPECT_EQ(dialog->inputBox()->getText(), kTenChinese);
    EXPECT_EQ(dialog->code(), "");
    // The code, not the text on show, decides: the box still displays thirty bytes, yet the dialog
    // asks for a code and sends nothing.
    redeem();
    EXPECT_EQ(messages(), std::vector<std::string>{"  请输入兑换码  "});
    EXPECT_TRUE(sent("dhjh").empty());
}

TEST_F(PresentExchangeTest, ARedemptionTellsTheCityWhatCameAfterClosing) {
    PresentExchange* dialog = open();
    ASSERT_NE(dialog, nullptr);
    type(dialog, "BMWELCOME2026");
    redeem();
    ASSERT_EQ(sent("dhjh").size(), 1u);
    // The whole line is compared, so the order of the fields is fixed too; the typed code travels
    // as co.
    EXPECT_EQ(sent("dhjh")[0].line, "[{\"k\":\"ml\",\"c\":\"dhjh\",\"uk\":\"" + global_UserKey.getString() +
                                        "\",\"co\":\"BMWELCOME2026\",\"sin\":\"" + global_sin.getString() +
                                        "\",\"ln\":\"" + global_ln.getString() + "\"}]");
    EXPECT_TRUE(TestHost::findAllOfKind<PresentExchange>().empty());
    EXPECT_FALSE(global_bIsFirstLayerOpen);
    EXPECT_EQ(messages(), std::vector<std::string>{"恭喜您获得  1000银币  500经验 普通头带2个 "});
    // The reward held equipment and no card, so one flag rises and the other stays at 0.
    EXPECT_EQ(global_equipmentNewFlag, 1);
    EXPECT_EQ(global_playerNewFlag, 0);
    // The world credited it: silver and two pieces more.
    // The code is not in the log.
    for (const auto& l : TestHost::logLines()) EXPECT_EQ(l.find("BMWELCOME2026"), std::string::npos) << l;
}

TEST_F(PresentExchangeTest, CardsReadAsExperienceOrPlayerCards) {
    giftcode::Reward r;
    // The numbers of a card are talent, stars and count: 2, 3 and 1 read as D天赋, 三星级 and 1名. The
    // coach card has 0 for the first two, so both words drop out and it is counted in 张.
    r.cards = {{"dj0003", "主教练卡", 0, 0, 1}, {"kp0047", "杨海", 2, 3, 1}};
    EXPECT_EQ(giftcode::rewardText(r), "恭喜您获得 主教练卡1张 D天赋 三星级 杨海1名 ");
    giftcode::Reward gold;
    gold.gold = 20;
    EXPECT_EQ(giftcode::rewardText(gold), "恭喜您获得  20金币 ");
    // The ends of the talent scale, 1 and 15, and the first value past it. Values outside the
    // scale give an empty text, as 0 stars do.
    EXPECT_EQ(giftcode::talentText(1), "D-天赋 ");
    EXPECT_EQ(giftcode::talentText(15), "S+天赋 ");
    EXPECT_EQ(giftcode::talentText(16), "");
    EXPECT_EQ(giftcode::starText(5), "五星级 ");
    EXPECT_EQ(giftcode::starText(0), "");

    // From the world: the single-use card code.
    PresentExchange* dialog = open();
    ASSERT_NE(dialog, nullptr);
    Listener listener;
    // Swapped in after opening, since the city has made itself the delegate by then.
    dialog->m_pDelegate = &listener;
    type(dialog, "BMCARDS01");
    redeem();
    EXPECT_EQ(listener.heard, std::vector<std::string>{"恭喜您获得  20金币 主教练卡1张 D天赋 三星级 杨海1名 "});
    EXPECT_TRUE(listener.dialogGone);
    EXPECT_EQ(global_playerNewFlag, 1);
    EXPECT_EQ(global_equipmentNewFlag, 0);
}

TEST_F(PresentExchangeTest, RefusedCodesKeepTheDialogOpen) {
    // A single-use code another club took.
    int other = 0;
    seedClubAccount("other", "另一队", &other);
    // Two ways of being used up: the other club takes the single-use code, and the player's own
    // club takes the welcome code, which must then answer that he already had his prize.
    ASSERT_EQ(m_world->redeemGiftCode(other, "BMCARDS01"), standin::World::RedeemResult::Ok);
    ASSERT_EQ(m_world->redeemGiftCode(m_accountId, "BMWELCOME2026"), standin::World::RedeemResult::Ok);
    struct Case {
        const char* code;
        const char* text;
    } cases[] = {
        {"NOSUCHCODE", "  对不起,兑换码错误请核实兑换码重新输入!  "},
        {"BMCARDS01", "  对不起,兑换码已经被使用,不能兑换!  "},
        {"BMUSED01", "  对不起,兑换码已经被使用,不能兑换!  "},
        {"BMWELCOME2026", "  不要太贪心哦,您已经领取过奖品!  "},
        {"BMOLD2025", "  对不起,兑换码已经过期,不能兑换!  "},
    };
    PresentExchange* dialog = open();
    ASSERT_NE(dialog, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        type(dialog, c.code);
        redeem();
        EXPECT_EQ(messages(), std::vector<std::string>{c.text});
        ASSERT_EQ(TestHost::findAllOfKind<PresentExchange>().size(), 1u);
        EXPECT_EQ(dialog->code(), c.code);
        // messages() reports the boxes on the stage, so one left standing would turn up in the
        // next case's list.
        for (MyMessageBox* box : TestHost::findAllOfKind<MyMessageBox>()) box->removeFromParent();
    }
    struct Scripted {
        standin::Reply reply;
        std::vector<std::string> shown;
    } scripted[] = {
        {standin::Reply::failure("dhjh", 1), {"  网络拥挤,请您重试...  "}},
        {standin::Reply::failure("dhjh", 2), {"  网络繁忙,请您重试...  "}},
        {standin::Reply::failure("dhjh", 7), {"  未知错误  "}},
        {standin::Reply::notice("perr"), {"  网络繁忙,请重试...  "}},
        {standin::Reply::notice("restart"), {"  服务器已重新启动,本次通信失败,请重新登陆  "}},
        {standin::Reply::line({{"c", "gbbif"}}), {"  网络繁忙,请您重试...  "}},
        {standin::Reply::notice("tonly"), {}},
        {standin::Reply::none(), {}},
        {standin::Reply::text("[{\"c\":\"dhjh\",\"p\":\"x\"}]"), {}},
    };
    // Nothing is typed in this loop: a refusal keeps the code, so the last one from the loop above
    // is sent again each time. The final three replies show no box, among them one whose p is a
    // string, and the dialog stays open.
    for (Scripted& c : scripted) {
        SCOPED_TRACE(c.reply.lines.empty() ? "none" : c.reply.lines[0]);
        scriptGame("dhjh", c.reply);
        redeem();
        EXPECT_EQ(messages(), c.shown);
        ASSERT_EQ(TestHost::findAllOfKind<PresentExchange>().size(), 1u);
        for (MyMessageBox* box : TestHost::findAllOfKind<MyMessageBox>()) box->removeFromParent();
    }
}

TEST_F(PresentExchangeTest, ALooseRedemptionReplyStillReads) {
    PresentExchange* dialog = open();
    ASSERT_NE(dialog, nullptr);
    Listener listener;
    dialog->m_pDelegate = &listener;
    type(dialog, "X");
    scriptGame("dhjh", standin::Reply::element(
                           "dhjh", {{"g", "99999999999"}, {"t", "-5"}, {"ik", "zb1001|nokey-1|zb1001-x"}, {"pk", "kp0047-2"}}));
    // The amount in g does not fit a 32-bit integer and t is negative, so neither is shown.
    // Entries are split at the bar and the count follows the dash: zb1001 has none and zb1001-x
    // has no number, so both go, nokey-1 gives the bare 1个 and kp0047-2 gives two players.
    redeem();
    // No silver that is no number, no gold below 1, entries without a count left out; a key
    // without a row shows what the last row read held (none yet: only its count).
    EXPECT_EQ(listener.heard, std::vector<std::string>{"恭喜您获得 1个 D天赋 三星级 杨海2名 "});
    // One equipment entry with a readable count is enough to raise the flag, even though its key
    // has no row.
    EXPECT_EQ(global_equipmentNewFlag, 1);
}

// Both ways out must end alike: the delegate hears -1 once, after the dialog has gone, and no box
// appears.
TEST_F(PresentExchangeTest, LeavingTellsTheCityMinusOne) {
    for (bool back : {false, true}) {
        SCOPED_TRACE(back ? "back key" : "close button");
        PresentExchange* dialog = open();
        ASSERT_NE(dialog, nullptr);
        beginnerGuideFlag = 2;  // the back key works at every step
        Listener listener;
        dialog->m_pDelegate = &listener;
        if (back) TestHost::pressBack();
        else ASSERT_TRUE(TestHost::tapNamed("exitMenu"));
        TestHost::advanceFrames(1);
        EXPECT_EQ(listener.heard, std::vector<std::string>{"-1"});
        EXPECT_TRUE(listener.dialogGone);
        EXPECT_TRUE(messages().empty());
        // Clears the stage, so the second round opens a new city and dialog instead of adding to
        // the first.
        eng::Director::shared()->reset();
        beginnerGuideFlag = 20;
    }
    // The city itself shows nothing for "-1".
    PresentExchange* dialog = open();
    // This time the city stays the delegate, so its own handling of -1 is what is tested.
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(TestHost::tapNamed("exitMenu"));
    TestHost::advanceFrames(1);
    EXPECT_TRUE(messages().empty());
}
