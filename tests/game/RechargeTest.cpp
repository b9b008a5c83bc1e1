// The recharge pages against the stand-in account and game servers and the purchase plug-in:
// the payment order on the wire, the one payment per order, the failures, the scenes.
#include "CityOpen.h"
#include "LoginFixture.h"
#include "MainCityFixtureClub.h"
#include "Pages.h"
#include "RechargeSystem/MultiRechargeSystem.h"
#include "RechargeSystem/Recharge360/RechargeSystem360.h"
#include "RechargeSystem/RechargeBR/RechargeSystemBR.h"
#include "RechargeSystem/RechargeSystem.h"
#include "RechargeSystem/guanfang/PhoneCardForm.h"
#include "SceneFitCases.h"
#include "ScreenLayer.h"
#include "TestHost.h"
#include <gtest/gtest.h>

using eng::TestHost;
using plugin::ParamMap;
using plugin::PluginTestControl;

namespace {

const char* const kIap = "IAPOnlineQH360";

// One gold button and what its purchase must carry. The price stays text because the plug-in
// receives it that way; the test converts it where it compares numbers.
struct TierCase {
    int button;
    const char* productId;
    const char* price;
    const char* name;
    const char* desc;
    int gold;
};
// Ordered by button and not by price: buttons 7 and 8 are the two cheapest tiers. The amount is
// ten per yuan plus the gift, so 60 yuan gives 600 + 75 = 675. Names and descriptions are compared
// letter for letter with what reaches the plug-in.
const TierCase kTierCases[] = {
    {1, "TEVO_tier10_0", "10", "105金币", "购买10元 获得100金币 赠送5金币", 105},
    {2, "TEVO_tier30_0", "30", "330金币", "购买30元 获得300金币 赠送30金币", 330},
    {3, "TEVO_tier60_0", "60", "675金币", "购买60元 获得600金币 赠送75金币", 675},
    {4, "TEVO_tier100_0", "100", "1150币", "购买100元 获得1000金币 赠送150金币", 1150},
    {5, "TEVO_tier200_0", "200", "2400金币", "购买200元 获得2000金币 赠送400金币", 2400},
    {6, "TEVO_tier500_0", "500", "6200金币", "购买500元 获得5000金币 赠送1200金币", 6200},
    {7, "TEVO_tier1_0", "1", "10金币", "购买1元 获得10金币", 10},
    {8, "TEVO_tier5_0", "5", "50金币", "购买5元 获得50金币", 50},
};

}  // namespace

class RechargeTest : public LoginTest {
protected:
    // Builds a player on both sides: the account and its club in the world, then the client's
    // globals to match. The base set-up runs first because everything after it uses its world and
    // servers.
    void SetUp() override {
        LoginTest::SetUp();
        openGameDatabase();
        storeGameServerAddress();
        int id = 0;
        // The same login name goes into global_LoginName below and comes back as "u" in each order
        // line, which ties an order to this account.
        ASSERT_EQ(m_world->registerChannelAccount("360_2001", "x", standin::AccountServer::kChannel, &id),
                  standin::World::RegisterResult::Ok);
        ASSERT_EQ(m_world->createClub(id, "灌篮高手", "team_1.png"), standin::World::ClubResult::Ok);
        m_world->editClub(id, [](standin::World::Club& c) { c.tutorialStep = 20; });
        m_accountId = id;
        enterAs(id);
        setFixtureClub();
        global_LoginName = "360_2001";
        global_UserName = "灌篮高手";
        global_serverKey = "s1";
        global_isMusicFlag = true;
        // The notify address of the 360 payment and the phone-card query are both expected to
        // begin with this host.
        eng::UserDefault::shared().setStringForKey(MyPurchase::kWebHostKey, "http://pay.test.example/");
        MyPurchase::sharedPurchase()->loadPlugin();
        // The channel's server telling the maker's of a paid order.
        PluginTestControl::setPaymentNotifier([this](const ParamMap& info) {
            // The 360 page passes the order id under the first key, the other pages under the
            // second. A payment with neither key pays no order, so a lost id shows up as gold that
            // never arrives.
            auto id = info.find("QHAppOrderID");
            if (id == info.end()) id = info.find("AlipayOutTradeNo");
            if (id != info.end()) m_world->payOrder(id->second);
        });
    }
    void TearDown() override {
        // The purchase object is shared by the whole process; purging it keeps its plug-in from
        // carrying over into the next test.
        MyPurchase::purgePurchase();
        LoginTest::TearDown();
    }

    MainCityLayer* city() { return m_city = citytest::openCity(*m_game); }

    // Returns null if the city fails to open or if there is not exactly one page of the type, so
    // callers must check the result before using it.
    template <class Page>
    Page* openOverCity(const char* name) {
        if (!city()) return nullptr;
        // Once the city's timer runs (5 s after it was built).
        TestHost::advanceSeconds(4.0);
        // Drops what the city sent while it opened, so that later counts of game-server requests
        // start with the page.
        m_game->kit().clearRecords();
        pages::open(name, pages::Opener{m_city, &global_bIsSecondLayerOpen, true, 0, true});
        auto found = TestHost::findAllOfKind<Page>();
        return found.size() == 1 ? found[0] : nullptr;
    }

    // Returns copies of the arguments, in call order. The list grows through the whole test, so
    // loops compare it with an earlier size.
    std::vector<ParamMap> payments() const {
        std::vector<ParamMap> out;
        for (const auto& c : PluginTestControl::calls())
            if (c.plugin == kIap && c.call == "payForProduct") out.push_back(c.args);
        return out;
    }
    // Orders go to the account server, unlike the "abo" refresh, which is looked for in the game
    // server's records.
    std::vector<standin::Request> orders() const { return m_account->kit().requestsFor("ao"); }
    // The balance held by the world. It can run ahead of global_GoldCoins, which changes only with
    // a refresh.
    int worldGold() const { return m_world->clubOf(m_accountId)->gold; }
    // Builds the whole line as text, so the order of the keys is checked too. Only the product and
    // "b" vary: "1" from the 360 page, "4" from the channel variant and the payment-method scene.
    static std::string orderLine(const std::string& productId, const char* b) {
        return "[{\"c\":\"ao\",\"u\":\"360_2001\",\"m\":\"灌篮高手\",\"i\":\"" + productId +
               "\",\"t\":\"4\",\"d\":\"4\",\"b\":\"" + b + "\",\"k\":\"s1\",\"mac\":\"\"}]";
    }
    // Replaces the answer to the next order only; without it the world creates a real order.
    void scriptOrder(standin::Reply reply) { m_account->kit().scriptOnce("ao", std::move(reply)); }
    static void removeBoxes() {
        for (MyMessageBox* b : TestHost::findAllOfKind<MyMessageBox>()) b->removeFromParent();
    }

    int m_accountId = 0;
    MainCityLayer* m_city = nullptr;
};

TEST_F(RechargeTest, EachGoldButtonOrdersItsTierAndPaysItOnceWithThe360Keys) {
    RechargeSystem360* page = openOverCity<RechargeSystem360>("RechargeSystem360");
    ASSERT_NE(page, nullptr);
    for (const TierCase& c : kTierCases) {
        SCOPED_TRACE(c.button);
        // Empties the account server's record, so the order checked below is this button's.
        m_account->kit().clearRecords();
        const std::size_t paidBefore = payments().size();
        const int clicks = static_cast<int>(TestHost::effectsPlayed().size());
        ASSERT_TRUE(TestHost::tapNamed("buyMenu" + std::to_string(c.button)));
        EXPECT_EQ(static_cast<int>(TestHost::effectsPlayed().size()), clicks + 1) << "kacha.ogg";
        ASSERT_EQ(orders().size(), 1u);
        EXPECT_EQ(orders()[0].line, orderLine(c.productId, "1"));
        // The price is held from the tap until the payment goes out and is back at 0 afterwards.
        EXPECT_EQ(page->payMoney(), std::stoi(c.price));
        EXPECT_TRUE(payments().size() == paidBefore) << "nothing is paid before the 0.1 s resolver";
        TestHost::advanceSeconds(0.1);
        ASSERT_EQ(payments().size(), paidBefore + 1);
        const ParamMap paid = payments().back();
        // A missing key becomes an empty id, so the lookup fails with a readable message instead
        // of at() throwing.
        auto order = m_world->paymentOrder(paid.count("QHAppOrderID") ? paid.at("QHAppOrderID") : "");
        ASSERT_TRUE(order) << "the whole order id reaches the SDK";
        EXPECT_GT(order->id.size(), 19u);
        EXPECT_EQ(order->productId, c.productId);
        // Note that "QHProductID" carries the price and not the product id. The maps are compared
        // whole, so one key too many fails as surely as a missing one.
        const ParamMap expected = {{"productName", c.name},     {"productPrice", c.price},
                                   {"productDesc", c.desc},     {"QHProductID", c.price},
                                   {"QHNotifyUri", "http://pay.test.example/QiHoo/QiHooPayNotifyDK.ashx"},
                                   {"QHUserName", "1"},         {"QHAppUserID", "1"},
                                   {"QHAppOrderID", order->id}};
        EXPECT_EQ(paid, expected);
        EXPECT_EQ(page->payMoney(), 0);
        EXPECT_TRUE(logintest::messages().empty()) << "the page shows nothing of an order";
        // Time for five more runs of a 0.1 s resolver. If it kept going after its first run, the
        // same order would be paid again.
        TestHost::advanceSeconds(0.5);
        EXPECT_EQ(payments().size(), paidBefore + 1) << "one payment per order";
    }
}

TEST_F(RechargeTest, APaidOrderCreditsTheTiersGoldWhichTheNextProfileRefreshShows) {
    RechargeSystem360* page = openOverCity<RechargeSystem360>("RechargeSystem360");
    ASSERT_NE(page, nullptr);
    const int before = worldGold();
    // Cancel and failure: the SDK wrapper only logs, the page shows nothing, nothing is credited.
    for (int code : {plugin::kPayCancel, plugin::kPayFail}) {
        SCOPED_TRACE(code);
        // Queued before the tap, because the payment takes its result from this queue.
        PluginTestControl::queuePayResult(kIap, code, "no");
        ASSERT_TRUE(TestHost::tapNamed("buyMenu8"));
        // Long enough for the resolver at 0.1 s and for the plug-in's result after it.
        TestHost::advanceSeconds(0.3);
        // Shows that the result was really delivered; otherwise the unchanged balance could just
        // mean that nothing had happened yet.
        EXPECT_EQ(PluginTestControl::pendingResults(), 0u);
        EXPECT_EQ(worldGold(), before);
        EXPECT_TRUE(logintest::messages().empty());
        EXPECT_NE(page->getParent(), nullptr);
    }
    PluginTestControl::queuePayResult(kIap, plugin::kPaySuccess, "ok");
    ASSERT_TRUE(TestHost::tapNamed("buyMenu1"));
    TestHost::advanceSeconds(0.3);
    // The tier of 10 yuan: 100 gold and a gift of 5.
    EXPECT_EQ(worldGold(), before + 105);
    EXPECT_TRUE(logintest::messages().empty());
    EXPECT_EQ(global_GoldCoins, "88") << "the page credits nothing itself";
    // Closing restarts the city's refresh, whose "abo" brings the balance.
    global_bIsSecondLayerOpen = true;
    ASSERT_TRUE(TestHost::tapNamed("closeMenu"));
    EXPECT_FALSE(global_bIsSecondLayerOpen);
    EXPECT_TRUE(TestHost::findAllOfKind<RechargeSystem360>().empty());
    // The refresh goes out on the city's second tick after the close.
    ASSERT_TRUE(logintest::advanceUntil([&] { return global_GoldCoins == std::to_string(before + 105); }, 3));
    // The refresh must go out once after the close, and this one reply brings both the global and
    // the label up to date.
    EXPECT_EQ(sent("abo").size(), 1u);
    EXPECT_EQ(TestHost::textOf(TestHost::findByName("userGoldCoinLabel")), std::to_string(before + 105));
}

// Failure codes 1 to 5 have a text each, and code 6, which has none, stays silent. The code may
// come as a number or as a string, as the "3" in quotes shows.
TEST_F(RechargeTest, TheGoldPurchaseShowsItsTextsForFailuresAndNoticesAndSkipsArrayLines) {
    RechargeSystem360* page = openOverCity<RechargeSystem360>("RechargeSystem360");
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* reply;
        const char* text;  // "" for none
    } cases[] = {
        {R"({"c":"aof","m":1})", "充值金额错误 "},
        {R"({"c":"aof","m":2})", "帐号不存在 "},
        {R"({"c":"aof","m":"3"})", "未找到服务器 "},
        {R"({"c":"aof","m":4})", "网络繁忙，请您重试... "},
        {R"({"c":"aof","m":5})", "数据库更新失败 "},
        {R"({"c":"aof","m":6})", ""},
        {R"({"c":"perr"})", "服务器处理错误 "},
        {R"({"c":"restart"})", "服务器已重新启动，请重新登陆 "},
        {R"({"c":"tonly"})", "您的账号已在别的地点登陆 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        removeBoxes();
        scriptOrder(standin::Reply::text(c.reply));
        ASSERT_TRUE(TestHost::tapNamed("buyMenu4"));
        TestHost::advanceSeconds(0.2);
        std::vector<std::string> shown = logintest::messages();
        // An empty text in the table means that no box may appear at all, not a box with nothing
        // in it.
        EXPECT_EQ(shown, std::string(c.text).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.text});
        // Nothing has been paid in this test so far, so one payment in any case would fail this
        // check from then on.
        EXPECT_TRUE(payments().empty());
        EXPECT_NE(page->getParent(), nullptr) << "the page stays";
        // The failure must also stop the resolver, or it would still be running when the next
        // order is sent.
        EXPECT_FALSE(page->reply().isResolverScheduled());
    }
    // An array line is no order; with an object line after it the order is paid.
    removeBoxes();
    scriptOrder(standin::Reply::text(R"([{"c":"ao","i":"FROMARRAY"}])"));
    ASSERT_TRUE(TestHost::tapNamed("buyMenu4"));
    TestHost::advanceSeconds(0.2);
    EXPECT_TRUE(payments().empty());
    EXPECT_EQ(logintest::messages().size(), 1u) << "a reply of array lines ends as no reply";
    removeBoxes();
    standin::Reply two = standin::Reply::text(R"([{"c":"ao","i":"FROMARRAY"}])");
    // The id has 27 characters, so cutting it to 19 would show in the comparison below.
    two.lines.push_back(R"({"c":"ao","i":"ORDER-0123456789-ABCDEFGHIJ"})");
    scriptOrder(two);
    ASSERT_TRUE(TestHost::tapNamed("buyMenu4"));
    TestHost::advanceSeconds(0.2);
    // One payment in the whole test: neither the failures nor the reply made only of an array line
    // led to one.
    ASSERT_EQ(payments().size(), 1u);
    EXPECT_EQ(payments()[0].at("QHAppOrderID"), "ORDER-0123456789-ABCDEFGHIJ") << "never cut to 19";
    EXPECT_EQ(payments()[0].at("productName"), "1150币");
}

TEST_F(RechargeTest, TheGoldPurchaseBackKeyWaitsForStepSevenAndLeavingTellsTheTimer) {
    RechargeSystem360* page = openOverCity<RechargeSystem360>("RechargeSystem360");
    ASSERT_NE(page, nullptr);
    beginnerGuideFlag = 6;
    TestHost::pressBack();
    TestHost::advanceFrames(1);
    ASSERT_EQ(TestHost::findAllOfKind<RechargeSystem360>().size(), 1u);
    beginnerGuideFlag = 7;
    // Counted before the key, so the first notice posted by the close sits at exactly this index.
    // The size check further down guards that access.
    const std::size_t notices = TestHost::notificationsPosted().size();
    TestHost::pressBack();
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<RechargeSystem360>().empty());
    EXPECT_FALSE(global_bIsSecondLayerOpen);
    const auto& posted = TestHost::notificationsPosted();
    ASSERT_GT(posted.size(), notices);
    EXPECT_EQ(posted[notices], ScreenLayer::kTimerRestartNotification);
}

// This page orders with "4" and passes the same order id under two keys, in place of the 360 keys.
TEST_F(RechargeTest, TheChannelVariantOrdersWithFourAndPaysWithTheOrderKeys) {
    RechargeSystemBR* page = openOverCity<RechargeSystemBR>("RechargeSystemBR");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(TestHost::tapNamed("buyMenu7"));
    ASSERT_EQ(orders().size(), 1u);
    EXPECT_EQ(orders()[0].line, orderLine("TEVO_tier1_0", "4"));
    TestHost::advanceSeconds(0.1);
    ASSERT_EQ(payments().size(), 1u);
    // An absent id becomes an empty string, and the comparison of the whole map then fails, since
    // the key itself is missing.
    const std::string id = payments()[0].count("LewanOrderID") ? payments()[0].at("LewanOrderID") : "";
    const ParamMap expected = {{"productName", "10金币"}, {"productPrice", "1"}, {"productDesc", "购买1元 获得10金币"},
                               {"AlipayOutTradeNo", id},  {"LewanOrderID", id}};
    EXPECT_EQ(payments()[0], expected);
    EXPECT_TRUE(m_world->paymentOrder(id));
    struct Case {
        const char* reply;
        const char* text;
    } cases[] = {{R"({"c":"aof","m":4})", "网络繁忙,请您重试... "},
                 {R"({"c":"restart"})", "服务器已重新启动,请重新登陆 "}};
    // The texts differ from those of the 360 page in the comma: here it is the plain ASCII one,
    // there the full-width one. The strings cannot be shared between the two pages.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        removeBoxes();
        scriptOrder(standin::Reply::text(c.reply));
        ASSERT_TRUE(TestHost::tapNamed("buyMenu2"));
        TestHost::advanceSeconds(0.2);
        EXPECT_EQ(logintest::messages(), std::vector<std::string>{c.text});
    }
}

// The tier page only remembers the price and changes the scene. The order and the payment come
// from the scene that follows, so the price has to survive the loss of the city and of the page on
// it.
TEST_F(RechargeTest, TheTierPageLeadsToThePaymentMethodSceneWhichPaysTheRememberedTier) {
    RechargeSystem* tiers = openOverCity<RechargeSystem>("RechargeSystem");
    ASSERT_NE(tiers, nullptr);
    ASSERT_TRUE(TestHost::tapNamed("buyMenu8"));
    // The only thing handed over: the new scene turns the 5 back into product "TEVO_tier5_0" and
    // its texts.
    EXPECT_EQ(global_nChargeMoney, 5);
    EXPECT_TRUE(orders().empty()) << "the tier page sends nothing";
    EXPECT_TRUE(isTransitioning());
    TestHost::advanceSeconds(0.45);
    EXPECT_EQ(logintest::running<MultiRechargeSystem>(), nullptr) << "the fade lasts 0.5 s";
    // Brings the total to 0.55 s, just past the fade of 0.5 s.
    TestHost::advanceSeconds(0.1);
    MultiRechargeSystem* scene = logintest::running<MultiRechargeSystem>();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(TestHost::findAllOfKind<MainCityLayer>().empty()) << "the city left with the old scene";
    ASSERT_TRUE(TestHost::tapNamed("alipayMenu"));
    ASSERT_EQ(orders().size(), 1u);
    EXPECT_EQ(orders()[0].line, orderLine("TEVO_tier5_0", "4"));
    TestHost::advanceSeconds(0.1);
    ASSERT_EQ(payments().size(), 1u);
    // Read from the scene, which keeps the id after the payment. The failures below must leave it
    // as it is.
    const std::string id = scene->orderId();
    EXPECT_TRUE(m_world->paymentOrder(id));
    const ParamMap expected = {{"productName", "50金币"}, {"productPrice", "5"}, {"productDesc", "购买5元 获得50金币"},
                               {"AlipayOutTradeNo", id},  {"LewanOrderID", id}};
    EXPECT_EQ(payments()[0], expected);
    // Its own texts; a failure keeps the last order id and pays nothing.
    struct Case {
        const char* reply;
        const char* text;
    } cases[] = {{R"({"c":"aof","m":1})", " 冲值金额错误 "},
                 {R"({"c":"aof","m":2})", " 帐号不存在 "},
                 {R"({"c":"aof","m":3})", " 未找到服务器 "},
                 {R"({"c":"aof","m":4})", " 系统错误 "},
                 {R"({"c":"aof","m":5})", " 数据库更新失败 "},
                 {R"({"c":"aof","m":9})", ""},
                 {R"({"c":"perr"})", "网络繁忙,请重试! "},
                 {R"({"c":"restart"})", "服务器已重新启动,即将退到登录界面,本次通信失败 ! "},
                 {R"({"c":"tonly"})", " 您的账号已在别的地点登陆! "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        removeBoxes();
        scriptOrder(standin::Reply::text(c.reply));
        ASSERT_TRUE(TestHost::tapNamed("alipayMenu"));
        TestHost::advanceSeconds(0.2);
        EXPECT_EQ(logintest::messages(),
                  std::string(c.text).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.text});
        // Still the one payment made before the loop; a failure adds none.
        EXPECT_EQ(payments().size(), 1u);
        EXPECT_EQ(scene->orderId(), id);
    }
    removeBoxes();
    // The third way only clicks.
    const std::size_t clicks = TestHost::effectsPlayed().size();
    ASSERT_TRUE(TestHost::tapNamed("otherMenu"));
    EXPECT_EQ(TestHost::effectsPlayed().size(), clicks + 1);
    EXPECT_FALSE(isTransitioning());
    // The back key at any step builds a new main city.
    beginnerGuideFlag = 0;
    global_bIsSecondLayerOpen = true;
    const std::size_t notices = TestHost::notificationsPosted().size();
    TestHost::pressBack();
    TestHost::advanceFrames(1);
    EXPECT_FALSE(global_bIsSecondLayerOpen);
    // Allows slightly more than the 0.5 s fade.
    ASSERT_TRUE(logintest::advanceUntil([] { return logintest::running<MainCityLayer>() != nullptr; }, 0.6));
    const auto& posted = TestHost::notificationsPosted();
    // Leaving a page laid over the city posts this notice. Here the old city is gone and a new one
    // is built, so none of the notices since the key may be a timer restart.
    for (std::size_t i = notices; i < posted.size(); ++i) EXPECT_NE(posted[i], ScreenLayer::kTimerRestartNotification);
}

TEST_F(RechargeTest, ThePaymentSceneAndThePhoneCardFormAreFittedToTheWindow) {
    for (const fittest::Case& c : fittest::kCases) {
        SCOPED_TRACE(c.w);
        // The window size must be set before the scene is built, since the fit is worked out from
        // it.
        TestHost::reset(c.w, c.h);
        eng::Director::shared()->runWithScene(MultiRechargeSystem::ShowMultiRechargeSystem());
        TestHost::advanceFrames(1);
        fittest::expectFitted(logintest::running<MultiRechargeSystem>(), c);
        eng::Director::shared()->runWithScene(SpecificRechargeSystem::ShowSpecificRechargeSystem());
        // The frame lets the second scene take over from the first before it is looked up as the
        // running one.
        TestHost::advanceFrames(1);
        fittest::expectFitted(logintest::running<SpecificRechargeSystem>(), c);
    }
    // Brings back the default window after the last size of the table.
    TestHost::reset();
}

TEST_F(RechargeTest, ThePhoneCardFormTogglesOperatorsRefusesWithoutOneAndComposesAnEncodedQuery) {
    eng::Director::shared()->runWithScene(MultiRechargeSystem::ShowMultiRechargeSystem());
    TestHost::advanceFrames(1);
    ASSERT_TRUE(TestHost::tapNamed("cardMenu"));
    ASSERT_TRUE(logintest::advanceUntil([] { return logintest::running<SpecificRechargeSystem>() != nullptr; }, 0.6));
    SpecificRechargeSystem* form = logintest::running<SpecificRechargeSystem>();
    auto tick = [](const char* name) { return TestHost::isShown(TestHost::findByName(name)); };
    // The three marks in the order mobile, Unicom, Telecom, so a vector shows at a glance that at
    // most one is set.
    auto ticks = [&] {
        return std::vector<bool>{tick("yidongDHSprite"), tick("liantongDHSprite"), tick("dianxinDHSprite")};
    };
    EXPECT_EQ(ticks(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(TestHost::isShown(TestHost::findByName("kahaoSprite")));
    // The two input boxes are found by tag, unlike the buttons, and the cast fails if the tag
    // belongs to something else.
    auto* number = dynamic_cast<eng::EditBox*>(TestHost::findByTag(SpecificRechargeSystem::kNumberTag));
    auto* password = dynamic_cast<eng::EditBox*>(TestHost::findByTag(SpecificRechargeSystem::kPasswordTag));
    ASSERT_NE(number, nullptr);
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(number->getPlaceHolder(), "卡号: ");
    EXPECT_EQ(password->getPlaceHolder(), "密码: ");
    EXPECT_FALSE(number->isPasswordInput());
    EXPECT_TRUE(password->isPasswordInput());
    EXPECT_EQ(password->getTouchPriority(), -128);
    // Unicom twice: none chosen, and confirming refuses.
    ASSERT_TRUE(TestHost::tapNamed("liantongMenu"));
    EXPECT_EQ(ticks(), (std::vector<bool>{false, true, false}));
    ASSERT_TRUE(TestHost::tapNamed("liantongMenu"));
    EXPECT_EQ(ticks(), (std::vector<bool>{false, false, false}));
    // The type stays at 1 although the mark is gone again. The refusal below must therefore depend
    // on the marks and not on this number.
    EXPECT_EQ(form->cardType(), 1);
    ASSERT_TRUE(TestHost::tapNamed("sureMenu"));
    EXPECT_EQ(logintest::messages(), std::vector<std::string>{"请选择充值卡类型 "});
    // A refused confirmation must not leave a query behind.
    EXPECT_EQ(form->composedQuery(), "");
    removeBoxes();
    // Mobile then Telecom: only Telecom.
    ASSERT_TRUE(TestHost::tapNamed("yidongMenu"));
    ASSERT_TRUE(TestHost::tapNamed("dianxinMenu"));
    EXPECT_EQ(ticks(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(form->cardType(), 2);
    // At most 40 characters in either box.
    const std::string card = "1234&cMoney=500 " + std::string(30, '7');  // 46 characters
    number->beginEditing();
    eng::EditBox::typeText(card);
    eng::EditBox::pressReturn();
    EXPECT_EQ(number->getText(), card.substr(0, 40));
    password->beginEditing();
    eng::EditBox::typeText("p@ss=w0rd");
    eng::EditBox::pressReturn();
    ASSERT_TRUE(TestHost::tapNamed("sureMenu"));
    EXPECT_TRUE(logintest::messages().empty());
    // The typed separators arrive as %26, %3D and %20, so the text stays inside the card number.
    // Left as typed, the query would hold a second "cMoney". "cType" is the 2 of the Telecom
    // choice.
    EXPECT_EQ(form->composedQuery(),
              "http://pay.test.example/PhoneAPI/SZFPay/SZFPayResponse.ashx?pMoney=1&oid=222232&cMoney=30&cSNum=1234%26cMoney%3D500%20" +
                  std::string(24, '7') + "&cPwd=p%40ss%3Dw0rd&cType=2");
    EXPECT_EQ(m_account->kit().requests().size(), 0u) << "the form sends nothing";
    // The card number, the password and the query that contains them must not appear in any log
    // line.
    for (const std::string& line : TestHost::logLines()) {
        EXPECT_EQ(line.find("p@ss"), std::string::npos) << line;
        EXPECT_EQ(line.find("1234&"), std::string::npos) << line;
        EXPECT_EQ(line.find("SZFPay"), std::string::npos) << line;
    }
    // Closing builds a new payment-method scene, the depth flag lowered.
    global_bIsSecondLayerOpen = true;
    ASSERT_TRUE(TestHost::tapNamed("closeMenu"));
    EXPECT_FALSE(global_bIsSecondLayerOpen);
    ASSERT_TRUE(logintest::advanceUntil([] { return logintest::running<MultiRechargeSystem>() != nullptr; }, 0.6));
    // The payment-method scene's close goes back to a new city, the flag lowered the same way.
    global_bIsSecondLayerOpen = true;
    ASSERT_TRUE(TestHost::tapNamed("closeMenu"));
    EXPECT_FALSE(global_bIsSecondLayerOpen);
    ASSERT_TRUE(logintest::advanceUntil([] { return logintest::running<MainCityLayer>() != nullptr; }, 0.6));
}

TEST_F(RechargeTest, ThePhoneCardFormsBackKeyLeavesAsItsCloseButton) {
    eng::Director::shared()->runWithScene(MultiRechargeSystem::ShowMultiRechargeSystem());
    TestHost::advanceFrames(1);
    ASSERT_TRUE(TestHost::tapNamed("cardMenu"));
    ASSERT_TRUE(logintest::advanceUntil([] { return logintest::running<SpecificRechargeSystem>() != nullptr; }, 0.6));
    // Raised by hand so that the key can be seen to lower it. The flag falls at once, while the
    // new scene arrives only after the fade.
    global_bIsSecondLayerOpen = true;
    TestHost::pressBack();
    EXPECT_FALSE(global_bIsSecondLayerOpen);
    ASSERT_TRUE(logintest::advanceUntil([] { return logintest::running<MultiRechargeSystem>() != nullptr; }, 0.6));
}
