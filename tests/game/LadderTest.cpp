// The ladder against the stand-in game server: the scene it opens as, the header from the
// standing, the ranking list in its three rank regimes over the real layout, the rows, the
// popup and a whole ladder match through the match pages moving the world's ranks, buying
// challenges, the daily reward, the points shop, and the failures and notices.
#include "BattleFixture.h"
#include "BattlePage/GameReward.h"
#include "BattlePage/PreBattlePage.h"
#include "DBLookup.h"
#include "FightingSystem/FightingSystem.h"
#include "MainCityLayer/Friend/CFriendSubInfo.h"
#include "MainCityLayer/MainCityLayer.h"
#include "SceneFitCases.h"
#include "MessageBuy/MessageBuy.h"
#include "PlayerSystem/PlayerSystem.h"
#include "Scale9Sprite.h"
#include "tianti/HighLadder.h"
#include "tianti/LadderRules.h"
#include "tianti/TeamInfo.h"
#include "tianti/tiantiIntegralShop.h"
#include <cmath>

namespace {

using standin::Json;
using standin::Reply;
using eng::TestHost;

// The spaces around the text belong to it: boxes() returns the message texts unchanged and the
// tests compare whole strings, so trimming either side would fail every case that uses this
// constant. The failure tables of the ladder page and of the points shop share it.
const char* const kBusy = "  网络繁忙,请您重试...  ";
// Expected both for failure code 1 and for a qttm code with no text of its own, such as 7.
const char* const kLevel = "  未达到开放等级  ";

// Drives the real ladder page against the server of BattleTest. SetUp prepares the club in the
// world and the client's globals, open() brings the page up with its first standing, and reload()
// feeds it a scripted one. What follows is read back from the node tree by name, so a renamed node
// in the layout breaks these tests.
class LadderTest : public BattleTest {
protected:
    // The level is written after establish, so 20 stands whatever establish put there. The globals
    // are set by hand because no login runs here. They are strings, and the purchase test parses
    // the silver with std::stol, so they must stay plain numbers.
    void SetUp() override {
        BattleTest::SetUp();
        editClub([](standin::World::Club& c) {
            standin::World::establish(c);
            c.level = 20;
        });
        global_UserLevel = "20";
        global_UserName = "卡牌俱乐部";
        global_TeamLogo = "team_2.png";
        global_GoldCoins = "1000";
        global_SilverCoins = "100000";
    }
    // The ladder as the main city opens it: its scene replaces the running one; then the
    // first standing (sent at 0.1 s, handled at the next 0.1 s tick).
    CHighLadder* open() {
        // The standing is handled about 0.2 s after the scene starts, so 0.35 s leaves some slack.
        // The result is null when the running scene is not the ladder, which is why callers assert
        // on it before using the page.
        eng::Director::shared()->replaceScene(CHighLadder::ShowCHighLadder());
        TestHost::advanceSeconds(0.35);
        return logintest::running<CHighLadder>();
    }
    // Reloads as after a match, with this standing scripted.
    void reload(CHighLadder* page, const Reply& reply) {
        // The reply must be scripted before the callback, because the callback starts the reload
        // whose qttm takes it. A scripted reply serves one request; the next qttm is answered from
        // the world again.
        m_game->kit().scriptOnce("qttm", reply);
        page->callRewardPageClosed(false, "");
        TestHost::advanceSeconds(0.25);
    }
    static std::vector<std::string> boxes() { return logintest::messages(); }
    // The boxes are taken out of the tree rather than tapped, so none of their button handlers
    // run. Call it between cases, or the next comparison of boxes() still sees the old text.
    static void dropBoxes() {
        for (auto* b : TestHost::findAllOfKind<MyMessageBox>()) b->removeFromParent();
    }
    // The names jifen and shengwang exist in the header and again in the rows. Without a root the
    // tests expect the header's label; to read a row's own label, pass that row as root.
    static std::string label(const char* name, eng::Node* root = nullptr) {
        return TestHost::textOf(TestHost::findByName(name, root));
    }
    // A standing with these rows: rank → user key ("" for an empty key), own key at own rank.
    static Json row(const std::string& uk, int rank, const std::string& bi = "qy0001-1|qy0002-2|qy0003-3|qy0004-4|qy0005-5") {
        // Numbers travel as strings. Field bi lists the portraits as key-stars pairs joined by
        // "|": "qy0001-1|qy0002-2" gives two portraits with one and two stars. In a row, jf and sw
        // are what beating that club brings, shown as "+12积分" and "+7声望".
        return Json{{"uk", uk},     {"un", uk.empty() ? "" : "队" + std::to_string(rank)},
                    {"ul", "30"},   {"ub", "team_3.png"},
                    {"zdl", "1234"}, {"pm", std::to_string(rank)},
                    {"jf", "12"},   {"sw", "7"},
                    {"bi", bi}};
    }
    static Reply standing(int own, const std::vector<Json>& rows, int sw = 0, int tc = 5, int jf = 100,
                          const std::string& sc = "100|150|200|300|400|500|50|200") {
        // The same short names mean other things here than in a row: under p, jf and sw are the
        // points and prestige the club holds and pm is its own rank. tc is the number of
        // challenges left and sc the eight shop prices joined by "|". The rows go beside p, under
        // n.
        Json element{{"c", "qttm"},
                     {"p", Json{{"sw", std::to_string(sw)},
                                {"jf", std::to_string(jf)},
                                {"tc", std::to_string(tc)},
                                {"pm", std::to_string(own)},
                                {"sc", sc}}},
                     {"n", rows}};
        return Reply::line(Json::array({element}));
    }
    // The rows the server sends for an own rank, as its order says.
    std::vector<Json> listFor(int own) {
        // The order is not by rank once the club is below third: its own row then comes fourth.
        // Own rank 6 gives 1, 2, 3, 6, 4, 5, 7, 8, 9, and own rank 12 gives 1, 2, 3, 12, 11, 10,
        // 9, 8, 7. From 10 on the five ranks above never run into the first three, since 10 - 5 is
        // 5.
        std::vector<int> ranks;
        if (own <= 3) {
            for (int r = 1; r <= 9; ++r) ranks.push_back(r);
        } else if (own <= 9) {
            ranks = {1, 2, 3, own};
            for (int r = 4; r <= 9; ++r)
                if (r != own) ranks.push_back(r);
        } else {
            ranks = {1, 2, 3, own, own - 1, own - 2, own - 3, own - 4, own - 5};
        }
        std::vector<Json> rows;
        // The own row carries the club's real key, which the tests look for at the page's
        // ownIndex(). The others get keys made from their rank, so no two rows share one.
        for (int r : ranks) rows.push_back(row(r == own ? club().userKey : "club" + std::to_string(r), r));
        return rows;
    }
    // Both heights are read from placeholder nodes in the layout instead of being repeated here,
    // so the expected positions follow a change of the layout. They need an open ladder page, as
    // the nodes are looked up by name and used at once.
    static float rowHeight() { return TestHost::findByName("showplayersize")->getContentSize().height; }
    static float viewHeight() { return TestHost::findByName("showviewsize")->getContentSize().height; }
    // The line (slot 0 at the top) a row stands on.
    static int slotOfRow(CHighLadder* page, CTeamInfo* r) {
        // This turns ladder::rowY around. Rows stand 1.05 row heights apart, counted down from the
        // top one: with 9 rows of height 100 the top row is at 945 - 100 = 845, and a row at 635
        // gives (845 - 635) / 105 = slot 2. Rounding absorbs the float error of the stored
        // position.
        const int n = static_cast<int>(page->rows().size());
        const double H = rowHeight();
        return static_cast<int>(std::lround(((n * H * 1.05 - H) - r->getPositionY()) / (H * 1.05)));
    }
    static bool challengeShown(CTeamInfo* r) { return TestHost::isShown(TestHost::findByName("challengeButton", r)); }
    // A tap on row i's touch target, inside the list's view.
    static void tapRow(CHighLadder* page, int i) {
        // The point is given in the target's own coordinates and converted to the screen, so it
        // follows the scroll offset. The row has to be in view, usually through showRow, because
        // the list ignores touches outside its view. The extra frame comes before the callers look
        // for the popup.
        eng::Node* target = page->container()->getChildByTag(CHighLadder::kTouchTargetTag + i);
        TestHost::tap(target->convertToWorldSpace(eng::Point(400, 48)));
        TestHost::advanceFrames(1);
    }
    // Scrolls the list so row i is in its view.
    static void showRow(CHighLadder* page, int i) {
        // The negative offset brings the target's own height in the container to the lower edge of
        // the view. Passing false skips the scroll animation, so a tap can follow without waiting.
        eng::Node* target = page->container()->getChildByTag(CHighLadder::kTouchTargetTag + i);
        page->scrollView()->setContentOffset(eng::Point(0, -target->getPositionY()), false);
    }
};

TEST_F(LadderTest, TheMainCitysButtonReplacesTheSceneAndTheBackButtonFadesToANewCity) {
    eng::Director::shared()->replaceScene(MainCityLayer::ShowMainCityLayer());
    TestHost::advanceFrames(2);
    ASSERT_TRUE(TestHost::tapNamed("middleMenu2"));
    TestHost::advanceFrames(2);
    CHighLadder* page = logintest::running<CHighLadder>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(global_bIsFirstLayerOpen);
    // Counted once the ladder is up, so the loop at the end looks just at notifications posted
    // while the ladder runs and closes, not at those from the main city's start.
    const std::size_t notices = TestHost::notificationsPosted().size();
    TestHost::advanceSeconds(0.3);
    auto qttm = sent("qttm");
    ASSERT_EQ(qttm.size(), 1u);
    // The list of keys is compared as a whole, so an added, missing or reordered field fails here
    // even if its value would be harmless.
    EXPECT_EQ(keysOf(qttm[0]), (std::vector<std::string>{"k", "c", "uk", "sin", "ln"}));
    EXPECT_EQ(qttm[0].text("k"), "ml");
    const std::size_t sounds = TestHost::effectsPlayed().size();
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("btnBackMenu", page)));
    TestHost::advanceFrames(1);
    EXPECT_NE(dynamic_cast<eng::TransitionScene*>(eng::Director::shared()->getRunningScene()), nullptr);
    // With the one frame above, 0.45 s still falls inside the 0.5 s fade, and the further 0.1 s
    // ends it. Checking on both sides pins the length of the fade and not just the fact that the
    // city appears.
    TestHost::advanceSeconds(0.45);
    EXPECT_EQ(logintest::running<MainCityLayer>(), nullptr) << "the fade lasts 0.5 s";
    TestHost::advanceSeconds(0.1);
    EXPECT_NE(logintest::running<MainCityLayer>(), nullptr);
    EXPECT_EQ(TestHost::effectsPlayed().size(), sounds) << "the ladder plays no click";
    const auto& posted = TestHost::notificationsPosted();
    // The ladder must go back without asking for the timers to be restarted. Starting at the count
    // taken earlier keeps older postings out of the check.
    for (std::size_t i = notices; i < posted.size(); ++i) EXPECT_NE(posted[i], ScreenLayer::kTimerRestartNotification);
}

TEST_F(LadderTest, TheSceneIsFittedToTheWindow) {
    for (const fittest::Case& c : fittest::kCases) {
        SCOPED_TRACE(c.w);
        // The host is rebuilt for each window size, so the scene is started with runWithScene
        // instead of through open(). One frame is enough, because the fit does not depend on a
        // standing having arrived.
        TestHost::reset(c.w, c.h);
        eng::Director::shared()->runWithScene(CHighLadder::ShowCHighLadder());
        TestHost::advanceFrames(1);
        fittest::expectFitted(logintest::running<CHighLadder>(), c);
    }
    // Goes back to the default window, so what runs next does not inherit the size of the last
    // case.
    TestHost::reset();
}

TEST_F(LadderTest, TheHeaderShowsTheStandingAndTheTitleOfThePrestige) {
    CHighLadder* page = open();
    ASSERT_NE(page, nullptr);
    // The cases sit on both sides of each limit, which belongs to the higher title: 239 is still
    // the lowest title and 240 already the next. Each step up adds 0.3 % to the bonus, and 123456
    // shows that the title of 9000 is the highest.
    struct Case {
        int prestige;
        const char* title;
        const char* bonus;
        const char* picture;
    } cases[] = {{0, "平民", "0 %", "TT_0.png"},       {239, "平民", "0 %", "TT_0.png"},
                 {240, "男爵", "0.3 %", "TT_1.png"},   {999, "男爵", "0.3 %", "TT_1.png"},
                 {1000, "子爵", "0.6 %", "TT_2.png"},  {2999, "子爵", "0.6 %", "TT_2.png"},
                 {3000, "伯爵", "0.9 %", "TT_3.png"},  {5999, "伯爵", "0.9 %", "TT_3.png"},
                 {6000, "侯爵", "1.2 %", "TT_4.png"},  {8999, "侯爵", "1.2 %", "TT_4.png"},
                 {9000, "公爵", "1.5 %", "TT_5.png"},  {123456, "公爵", "1.5 %", "TT_5.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prestige);
        // The 3 challenges and 77 points differ from the defaults of standing() and from the 12
        // and 7 in the rows, so a label filled from the wrong field cannot pass by chance.
        reload(page, standing(12, listFor(12), c.prestige, 3, 77));
        EXPECT_EQ(label("tiantiNum"), "12 名 ");
        EXPECT_EQ(label("jifen"), "77");
        EXPECT_EQ(label("shengwang"), std::to_string(c.prestige));
        EXPECT_EQ(label("labMatchCount"), "3");
        EXPECT_EQ(label("shengwangName"), c.title);
        EXPECT_EQ(label("shengwangName2"), c.title);
        // The five power labels share one bonus, so all are checked against the same text.
        for (const char* l : {"labPower1", "labPower2", "labPower3", "labPower4", "labPower5"}) EXPECT_EQ(label(l), c.bonus);
        EXPECT_EQ(static_cast<eng::Sprite*>(TestHost::findByName("shengwangImg"))->getDisplayName(), c.picture);
    }
    // Name and badge come from the client's globals of SetUp; the standing has no field for
    // either. They do not change with the prestige, so one check after the loop is enough.
    EXPECT_EQ(label("RanksName"), "卡牌俱乐部");
    EXPECT_EQ(static_cast<eng::Sprite*>(TestHost::findByName("MyRanksImg"))->getDisplayName(), "team_2.png");
}

TEST_F(LadderTest, TheListFollowsTheThreeRankRegimes) {
    CHighLadder* page = open();
    ASSERT_NE(page, nullptr);
    struct Case {
        int own;
        int ownIndex;
        int ownSlot;
        // The container's start: top of the list at the top of the view, bottom at the bottom,
        // or (own - 9) rows below.
        enum { Top, Bottom, Between } start;
    } cases[] = {{1, 0, 0, Case::Top},    {2, 1, 1, Case::Top},       {3, 2, 2, Case::Top},
                 {4, 3, 3, Case::Top},    {5, 3, 4, Case::Between},   {8, 3, 7, Case::Between},
                 {9, 3, 8, Case::Bottom}, {10, 3, 8, Case::Bottom},   {25, 3, 8, Case::Bottom}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.own);
        reload(page, standing(c.own, listFor(c.own)));
        // An ASSERT, because the lines below index the rows; going on with a shorter list would
        // read past its end.
        ASSERT_EQ(page->rows().size(), 9u);
        EXPECT_EQ(page->ownIndex(), c.ownIndex);
        EXPECT_EQ(page->rows()[static_cast<std::size_t>(c.ownIndex)]->userKey(), club().userKey);
        const double H = rowHeight();
        const float y = page->container()->getPositionY();
        // A content taller than the view is lowered by the difference to show its top. With rows
        // of 100 and a view of 460 that is -(945 - 460) = -485. Own rank 5 starts at (5 - 9) * 105
        // = -420, four rows below the top of the range that ends at 0 for rank 9.
        const float want = c.start == Case::Top      ? static_cast<float>(-(9 * H * 1.05 - viewHeight()))
                           : c.start == Case::Bottom ? 0.0f
                                                     : static_cast<float>((c.own - 9) * H * 1.05);
        EXPECT_FLOAT_EQ(y, want);
        for (std::size_t j = 0; j < 9; ++j) {
            SCOPED_TRACE(j);
            CTeamInfo* r = page->rows()[j];
            const int rank = std::stoi(r->rank());
            // By rank: from the top while the club is in the first nine; below that ranks 1-3
            // on the first lines, the club on the last and the five above it in between.
            const int slot = c.own <= 9 ? rank - 1 : j <= 2 ? static_cast<int>(j) : 8 - (c.own - rank);
            EXPECT_EQ(slotOfRow(page, r), slot);
            const bool own = j == static_cast<std::size_t>(c.ownIndex);
            // The own row can't be challenged, and neither can ranks 1 to 3 while the club is
            // below ninth. The gain label follows the same rule, since a club that cannot be
            // challenged brings nothing.
            EXPECT_EQ(challengeShown(r), !own && !(c.own > 9 && j <= 2));
            EXPECT_EQ(TestHost::isShown(TestHost::findByName("jifen", r)), !own && !(c.own > 9 && j <= 2));
            // The invisible touch target lies under the row.
            eng::Node* target = page->container()->getChildByTag(100 + static_cast<int>(j));
            // tapRow and showRow reach a row through this target, so it must share the row's index
            // and position. If the two drifted apart, a tap would open the popup of another club.
            ASSERT_NE(target, nullptr);
            EXPECT_EQ(target->getPosition(), r->getPosition());
            EXPECT_EQ(static_cast<eng::Sprite*>(target)->getOpacity(), 1);
        }
        // ownSlot is written out by hand in the table, so it also guards the formula in the loop
        // above against being wrong in the same way as the page.
        EXPECT_EQ(slotOfRow(page, page->rows()[static_cast<std::size_t>(c.ownIndex)]), c.ownSlot);
    }
}

TEST_F(LadderTest, AnEmptyKeyIsSkippedAndTheRowsAfterItMoveUp) {
    CHighLadder* page = open();
    ASSERT_NE(page, nullptr);
    // The list has ten entries with the keyless one at index 1, which pushes the club to index 2.
    // After the skip nine rows are left and the club is at index 1 again.
    std::vector<Json> rows = listFor(2);
    rows.insert(rows.begin() + 1, row("", 0));
    reload(page, standing(2, rows));
    ASSERT_EQ(page->rows().size(), 9u);
    EXPECT_EQ(page->rows()[1]->userKey(), club().userKey);
    // Tag 109 would be a tenth touch target. The targets must close the gap as the rows do,
    // running from 100 to 108, or a tap would be matched to the wrong row.
    EXPECT_EQ(page->container()->getChildByTag(109), nullptr);
    EXPECT_EQ(page->ownIndex(), 1);
}

TEST_F(LadderTest, EveryPortraitOfTheListComesFromOneQuery) {
    CHighLadder* page = open();
    ASSERT_NE(page, nullptr);
    // With the cache on, repeated lookups could reuse one prepared statement and the count would
    // hide them. Switched off, each separate query shows up as a prepare.
    DBLookup::setStatementCacheEnabled(false);
    const long prepares = DBLookup::prepareCount();
    reload(page, standing(12, listFor(12)));
    // Nine rows of five portraits make 45 lookups that have to share a single statement. Fetching
    // them row by row would raise the count by nine.
    EXPECT_EQ(DBLookup::prepareCount(), prepares + 1);
    // The cache is a global setting, so it is turned on again before the ASSERT below, which would
    // leave it off for later tests if it failed.
    DBLookup::setStatementCacheEnabled(true);
    ASSERT_EQ(page->rows().size(), 9u);
    for (CTeamInfo* r : page->rows()) EXPECT_EQ(TestHost::findAllOfKind<CCardHead>(r).size(), 5u);
    // A list without keys asks nothing.
    DBLookup::setStatementCacheEnabled(false);
    const long before = DBLookup::prepareCount();
    // The one row has an empty bi, so there is no key to look up and the query must be skipped,
    // not run with an empty list.
    reload(page, standing(12, {row("club1", 1, "")}));
    EXPECT_EQ(DBLookup::prepareCount(), before);
    DBLookup::setStatementCacheEnabled(true);
}

TEST_F(LadderTest, RowsShowTheirClubAndTheOwnRowIsMarked) {
    CHighLadder* page = open();
    ASSERT_NE(page, nullptr);
    // qy9999 has no row in the database: no portrait, the next ones move left with their own stars.
    std::vector<Json> rows = {row("club1", 1), row(club().userKey, 2, "qy0001-1|qy0002-2"),
                              row("club3", 123, "qy0001-3|qy9999-5|qy0003-4|qy0004-2|qy0005-1")};
    // The ranks 1, 2 and 123 need not be neighbours: the page takes the rows as sent. The third
    // has a rank of three digits to test the number label, and five portrait entries of which one
    // is unknown.
    reload(page, standing(2, rows));
    ASSERT_EQ(page->rows().size(), 3u);
    CTeamInfo* other = page->rows()[2];
    EXPECT_EQ(label("jifen", other), "+12积分");
    EXPECT_EQ(label("shengwang", other), "+7声望");
    EXPECT_FALSE(TestHost::isShown(TestHost::findByName("myteam", other)));
    EXPECT_EQ(label("teamLV", other), "LV.30");
    EXPECT_EQ(label("teamName", other), "队123");
    EXPECT_EQ(label("zhandouli", other), "1234");
    // The rank is drawn from an image of digits and not with a font. Cell size and first character
    // decide which part of the image stands for a digit, so a wrong value would show wrong or cut
    // digits while getString() still looked right.
    auto atlases = TestHost::findAllOfKind<eng::LabelAtlas>(other);
    ASSERT_EQ(atlases.size(), 1u);
    EXPECT_EQ(atlases[0]->getString(), "123");
    EXPECT_EQ(atlases[0]->getCharMapImage(), "tianti/TT_NUMBER.png");
    EXPECT_EQ(atlases[0]->getItemWidth(), 25u);
    EXPECT_EQ(atlases[0]->getItemHeight(), 31u);
    EXPECT_EQ(atlases[0]->getStartChar(), static_cast<unsigned>('0'));
    EXPECT_EQ(atlases[0]->getAnchorPoint(), eng::Point(0, 0.5f));
    // The layout holds a node named rankNum just to mark the place, and the number label takes
    // over its position.
    EXPECT_EQ(atlases[0]->getPosition(), TestHost::findByName("rankNum", other)->getPosition());
    auto heads = TestHost::findAllOfKind<CCardHead>(other);
    ASSERT_EQ(heads.size(), 4u);
    // The entries carry 3, 5, 4, 2 and 1 stars. Dropping the unknown qy9999 with its 5 leaves 3,
    // 4, 2, 1 on the places player1 to player4. Stars matched by place instead of by key would
    // give 3, 5, 4, 2.
    const int stars[] = {3, 4, 2, 1};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(heads[i]->getPosition(), TestHost::findByName("player" + std::to_string(i + 1), other)->getPosition());
        int shown = 0;
        for (int k = 1; k <= 5; ++k) shown += TestHost::isShown(TestHost::findByName("star" + std::to_string(k), heads[i]));
        EXPECT_EQ(shown, stars[i]) << "each portrait keeps its own player's stars";
    }

    // The own row differs by its background, the myteam mark and a black level label, and it loses
    // the challenge button and both gain labels with their backdrop.
    CTeamInfo* own = page->rows()[1];
    EXPECT_EQ(static_cast<eng::Sprite*>(TestHost::findByName("bk", own))->getDisplayName(), "TT_yellow_bg.png");
    EXPECT_EQ(static_cast<eng::Sprite*>(TestHost::findByName("bk", other))->getDisplayName(), "TT_row_bg.png");
    EXPECT_TRUE(TestHost::isShown(TestHost::findByName("myteam", own)));
    EXPECT_EQ(static_cast<eng::LabelTTF*>(TestHost::findByName("teamLV", own))->getColor(), eng::Color3B(0, 0, 0));
    for (const char* hidden : {"challengeButton", "jifen", "shengwang", "shengwangbk"})
        EXPECT_FALSE(TestHost::isShown(TestHost::findByName(hidden, own))) << hidden;
    // The own row lists two players, so the three remaining portrait places stay empty.
    EXPECT_EQ(TestHost::findAllOfKind<CCardHead>(own).size(), 2u);
}

TEST_F(LadderTest, ATapOpensThePopupAScrollOrATapOutsideTheListDoesNot) {
    CHighLadder* page = open();
    ASSERT_NE(page, nullptr);
    reload(page, standing(12, listFor(12)));
    // A move of less than 5 up or down still counts as a tap: 4.9 opens the popup, while 5 and -5
    // are scrolls. With own rank 12, row 3 is the club itself and row 1 one of the first three, so
    // both open without the challenge button; row 4, the club just above, has it.
    struct Case {
        int row;
        float moveY;
        bool opens;
        bool challenge;
    } cases[] = {{8, 0, true, true}, {8, 4.9f, true, true}, {8, 5, false, false}, {8, -5, false, false},
                 {3, 0, true, false}, {1, 0, true, false}, {4, 0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + std::to_string(c.moveY));
        // Scrolled anew for every case, because a drag in an earlier one may have moved the list.
        showRow(page, c.row);
        eng::Node* target = page->container()->getChildByTag(100 + c.row);
        const eng::Point at = target->convertToWorldSpace(eng::Point(300, 48));
        // Finger down and up are sent apart, unlike in tapRow, so the finger can be lifted at
        // another height than it touched.
        TestHost::touchDown(at);
        TestHost::touchUp(at + eng::Point(0, c.moveY));
        TestHost::advanceFrames(1);
        auto popups = TestHost::findAllOfKind<CFriendSubInfo>();
        ASSERT_EQ(popups.size(), c.opens ? 1u : 0u);
        if (!c.opens) continue;
        EXPECT_EQ(page->touchedIndex(), c.row);
        EXPECT_EQ(popups[0]->friendKey(), page->rows()[static_cast<std::size_t>(c.row)]->userKey());
        EXPECT_EQ(label("teamName", popups[0]), page->rows()[static_cast<std::size_t>(c.row)]->teamName());
        // In this popup the node named deleteButton is the challenge button, so its being shown is
        // what tells the two kinds of row apart.
        EXPECT_EQ(TestHost::isShown(TestHost::findByName("deleteButton", popups[0])), c.challenge);
        // The popup is closed before the next case, which counts the popups on screen and would
        // otherwise find this one.
        ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("backButton", popups[0])));
        TestHost::advanceFrames(1);
    }
    // A row scrolled out of the list's view is not under a finger outside it.
    page->container()->setPositionY(0);
    // With the container at 0 the view shows the bottom of the list, so row 0 lies above it. Its
    // target still has a place on the screen, and a tap there must be refused because it is
    // outside the list's view.
    eng::Node* hidden = page->container()->getChildByTag(100);
    TestHost::tap(hidden->convertToWorldSpace(eng::Point(300, 48)));
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<CFriendSubInfo>().empty());
}

TEST_F(LadderTest, ThePopupOpensTheOtherClubsRosterAndStrength) {
    CHighLadder* page = open();
    ASSERT_NE(page, nullptr);
    ASSERT_GE(page->rows().size(), 9u);
    // Copied before the taps, so both requests can be compared with the same key whatever the page
    // does with its rows in between.
    const std::string key = page->rows()[4]->userKey();
    const std::string name = page->rows()[4]->teamName();
    showRow(page, 4);
    tapRow(page, 4);
    ASSERT_TRUE(TestHost::tapNamed("playerButton"));
    TestHost::advanceSeconds(0.5);
    auto rosters = TestHost::findAllOfKind<PlayerSystem>(page);
    ASSERT_EQ(rosters.size(), 1u);
    auto gbbi = sent("gbbi");
    ASSERT_FALSE(gbbi.empty());
    // The key is searched in the whole body rather than in a named field, so this checks whose
    // roster is asked for and not how the request spells it.
    EXPECT_EQ(gbbi.back().body.dump().find(key) != std::string::npos, true);
    EXPECT_TRUE(TestHost::findAllOfKind<CFriendSubInfo>().empty());
    // The roster is removed by hand so that the list underneath can be tapped again. The scroll
    // offset has not changed, so a second showRow is not needed.
    rosters[0]->removeFromParent();
    tapRow(page, 4);
    ASSERT_TRUE(TestHost::tapNamed("zhandouliButton"));
    TestHost::advanceSeconds(0.5);
    ASSERT_EQ(TestHost::findAllOfKind<FightingSystem>(page).size(), 1u);
    auto suf = sent("suf");
    ASSERT_FALSE(suf.empty());
    // Accepts the key in uk or anywhere else in the body; what counts is that the strength page
    // asks about the tapped club.
    EXPECT_EQ(suf.back().text("uk") == key || suf.back().body.dump().find(key) != std::string::npos, true);
    (void)name;
    expectNoFaultLinesThenClear();
}

TEST_F(LadderTest, AChallengePlaysALadderMatchAndTheListReloadsWithTheWorldsRanks) {
    preloadSheets();
    CHighLadder* page = open();
    ASSERT_NE(page, nullptr);
    // The rivals fill ranks 1 to kLadderRivals, so a new club comes one below them. The later rank
    // checks count from this start.
    ASSERT_EQ(page->ownRank(), standin::World::kLadderRivals + 1) << "a new club joins at the bottom";
    ASSERT_EQ(page->rows().size(), 9u);
    // The club just above.
    CTeamInfo* rival = page->rows()[4];
    // Entry 3 is the club itself, so entry 4 is the one directly above it. Its key is copied
    // because the rows are destroyed when the list reloads after the match.
    const std::string rivalKey = rival->userKey();
    ASSERT_EQ(rival->rank(), std::to_string(standin::World::kLadderRivals));
    // A copy, not a reference: the match changes the club in the world, and the later checks need
    // the old values.
    const standin::World::Ladder before = club().ladder;
    showRow(page, 4);
    tapRow(page, 4);
    ASSERT_TRUE(TestHost::tapNamed("deleteButton"));
    TestHost::advanceFrames(1);
    auto pre = TestHost::findAllOfKind<CPreBattlePage>(page);
    ASSERT_EQ(pre.size(), 1u);
    EXPECT_EQ(pre[0]->getZOrder(), 9);
    EXPECT_EQ(global_nBattleType, 16);
    // The page remembers the key and rank of the tapped club, and the key is the one both match
    // requests must name: nk in grts and ok in ttms.
    EXPECT_EQ(page->opponentKey(), rivalKey);
    EXPECT_EQ(page->touchedRank(), std::to_string(standin::World::kLadderRivals));
    ASSERT_TRUE(runUntil([] { return !TestHost::findAllOfKind<CBattlePage>().empty(); }, 30));
    auto grts = sent("grts");
    ASSERT_EQ(grts.size(), 1u);
    EXPECT_EQ(grts[0].text("ty"), "0");
    EXPECT_EQ(grts[0].text("nk"), rivalKey);
    auto ttms = sent("ttms");
    ASSERT_EQ(ttms.size(), 1u);
    EXPECT_EQ(ttms[0].text("ok"), rivalKey);
    // The result is not fixed by the test, so it is read from the server's record of the match.
    // Every later expectation that depends on it branches on won.
    const bool won = m_game->matches().lastMatch(m_account)->homeWon();
    CBattlePage* replay = TestHost::findAllOfKind<CBattlePage>(page)[0];
    EXPECT_EQ(replay->getZOrder(), 9);
    // The page has to be the replay's delegate, as the end of the replay leads back to it: it
    // shows the reward window and then reloads the list.
    EXPECT_EQ(replay->m_delegate, page);
    TestHost::advanceFrames(7);
    // Two taps speed the replay up so that it ends within the limit of the wait below. The
    // scheduler's time scale is put back to 1 afterwards, or the timed waits that follow would
    // cover more game time than they say.
    ASSERT_TRUE(TestHost::tapNamed("speedButton"));
    ASSERT_TRUE(TestHost::tapNamed("speedButton"));
    ASSERT_TRUE(runUntil([] { return TestHost::findAllOfKind<CBattlePage>().empty(); }, 1000));
    eng::Scheduler::shared().setTimeScale(1);
    auto windows = TestHost::findAllOfKind<CGameReward>(page);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->getZOrder(), 1);
    // The world moved: one challenge used, the points of the result, and after a win the rank.
    const standin::World::Ladder after = club().ladder;
    EXPECT_EQ(after.challenges, before.challenges - 1);
    // The gain depends on the rank of the beaten club, here kLadderRivals. A defeat still brings 2
    // points but no prestige.
    const standin::World::LadderGain gain = standin::World::ladderGainAt(standin::World::kLadderRivals);
    EXPECT_EQ(after.points, before.points + (won ? gain.points : 2));
    EXPECT_EQ(after.prestige, before.prestige + (won ? gain.prestige : 0));
    // A win swaps the two clubs: the winner takes the rival's rank and the rival drops one place.
    // After a defeat both stay where they were.
    EXPECT_EQ(m_world->ladderRankOf(club().userKey), won ? standin::World::kLadderRivals : standin::World::kLadderRivals + 1);
    EXPECT_EQ(m_world->ladderRankOf(rivalKey), won ? standin::World::kLadderRivals + 1 : standin::World::kLadderRivals);

    TestHost::advanceSeconds(2.5);
    // Forgets the requests so far, so the count of qttm below covers just the reload that closing
    // the window starts.
    m_game->kit().clearRecords();
    ASSERT_TRUE(TestHost::tapNamed("OK"));
    // After a win a second OK has to be tapped, about a second after the first; a defeat ends with
    // one.
    if (won) {
        TestHost::advanceSeconds(1);
        ASSERT_TRUE(TestHost::tapNamed("OK"));
    }
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<CGameReward>().empty());
    // The rows go before the new standing arrives, so in between nobody can tap a rank that is out
    // of date. The header keeps the old count until the reply comes.
    EXPECT_TRUE(page->rows().empty()) << "the list empties at once";
    EXPECT_EQ(page->container()->getChildrenCount(), 0u);
    EXPECT_EQ(label("labMatchCount"), std::to_string(before.challenges)) << "the header waits for the reload";
    TestHost::advanceSeconds(0.25);
    EXPECT_EQ(sent("qttm").size(), 1u);
    ASSERT_EQ(page->rows().size(), 9u);
    EXPECT_EQ(page->ownRank(), m_world->ladderRankOf(club().userKey));
    EXPECT_EQ(label("labMatchCount"), std::to_string(after.challenges));
    EXPECT_EQ(label("jifen"), std::to_string(after.points));
    // A reload builds a new list, and the old scroll view must be gone, or two lists would lie on
    // each other and both take touches.
    EXPECT_EQ(TestHost::findAllOfKind<eng::ScrollView>(page).size(), 1u) << "the new list replaces the old";
    expectNoFaultLinesThenClear();
}

TEST_F(LadderTest, NoChallengesLeftOpensTheBuyPromptWhichBuysFive) {
    editClub([](standin::World::Club& c) { c.gold = 60; });
    CHighLadder* page = open();
    ASSERT_NE(page, nullptr);
    // The count is set to 0 on both sides: here in the world, which handles the real purchase, and
    // below in the scripted standing, which the page reads. The gold of 60 covers one purchase of
    // 50 and leaves a remainder to check.
    editClub([](standin::World::Club& c) { c.ladder.challenges = 0; });
    reload(page, standing(12, listFor(12), 0, 0));
    m_game->kit().clearRecords();
    // The row's handler is called directly, which avoids scrolling and the popup. Row 5 is rank 10
    // in a list for own rank 12, so it is a club that may be challenged.
    page->rows()[5]->onChallengeButtonCliked(nullptr);
    TestHost::advanceFrames(1);
    EXPECT_TRUE(TestHost::findAllOfKind<CPreBattlePage>().empty());
    auto prompts = TestHost::findAllOfKind<MessageBuy>(page);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0]->getKind(), MessageBuy::kChallenges);
    EXPECT_EQ(prompts[0]->getZOrder(), 9);
    EXPECT_EQ(label("messageLabel", prompts[0]), " 当前挑战次数为0!  ");
    EXPECT_EQ(label("goldLabel", prompts[0]), "50");
    ASSERT_TRUE(TestHost::tapNamed("buyfiveBtn"));
    TestHost::advanceSeconds(0.15);
    auto bttc = sent("bttc");
    ASSERT_EQ(bttc.size(), 1u);
    EXPECT_EQ(keysOf(bttc[0]), (std::vector<std::string>{"k", "c", "uk", "nc", "sin", "ln"}));
    EXPECT_EQ(bttc[0].text("nc"), "5");
    EXPECT_EQ(label("labMatchCount"), "5");
    EXPECT_EQ(page->challengesLeft(), 5);
    // The 10 is the 60 gold of this club less 50. It is not the 1000 of SetUp less 50, which would
    // be 950.
    EXPECT_EQ(global_GoldCoins, "10");
    EXPECT_EQ(club().gold, 10);
    EXPECT_EQ(club().ladder.challenges, 5);
    // Whatever count the purchase finds, it shows five; now the challenge starts a match.
    page->rows()[5]->onChallengeButtonCliked(nullptr);
    TestHost::advanceFrames(1);
    EXPECT_EQ(TestHost::findAllOfKind<CPreBattlePage>().size(), 1u);
}

TEST_F(LadderTest, TheDailyRewardTextForEveryKeyCombination) {
    CHighLadder* page = open();
    ASSERT_NE(page, nullptr);
    // The text is put together from the parts that are present, and each brings its own trailing
    // spaces: one after an item or a player, two after an amount. With nothing to name, "获得 " is
    // followed directly by the comma. In the last case neither key has a row, which leaves the
    // item's space and "×2 ", while 99999999999 does not fit an int and counts as none.
    struct Case {
        Json p;
        const char* text;
    } cases[] = {
        {Json{{"ik", ""}, {"pk", ""}, {"t", "0"}, {"g", "0"}, {"e", "0"}}, "恭喜您获得 ,奖励已发放到您的游戏帐号当中  "},
        {Json{{"ik", "zb1001"}, {"pk", ""}, {"t", "0"}, {"g", "0"}, {"e", "0"}},
         "恭喜您获得 普通头带 ,奖励已发放到您的游戏帐号当中  "},
        {Json{{"ik", ""}, {"pk", "kp0001-3"}, {"t", "0"}, {"g", "0"}, {"e", "0"}},
         "恭喜您获得 王伟军×3 ,奖励已发放到您的游戏帐号当中  "},
        {Json{{"ik", ""}, {"pk", ""}, {"t", "100"}, {"g", "0"}, {"e", "0"}}, "恭喜您获得 金币100  ,奖励已发放到您的游戏帐号当中  "},
        {Json{{"ik", ""}, {"pk", ""}, {"t", "0"}, {"g", "5000"}, {"e", "0"}}, "恭喜您获得 银币5000  ,奖励已发放到您的游戏帐号当中  "},
        {Json{{"ik", ""}, {"pk", ""}, {"t", "0"}, {"g", "0"}, {"e", "50"}}, "恭喜您获得 经验50  ,奖励已发放到您的游戏帐号当中  "},
        {Json{{"ik", "zb1001"}, {"pk", "kp0001-1"}, {"t", "20"}, {"g", "300"}, {"e", "50"}},
         "恭喜您获得 普通头带 王伟军×1 金币20  银币300  经验50  ,奖励已发放到您的游戏帐号当中  "},
        // Keys without rows name nothing; a garbled amount counts as none.
        {Json{{"ik", "zz9"}, {"pk", "zz8-2"}, {"t", "x"}, {"g", "99999999999"}}, "恭喜您获得  ×2 ,奖励已发放到您的游戏帐号当中  "},
    };
    // Kept to show that the reward changes the text but not the client's gold and silver, even in
    // the cases that name amounts.
    const std::string gold = global_GoldCoins, silver = global_SilverCoins;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The scripted reply stands in for the world's, so the button can be used again and again
        // although the world grants the reward once a day.
        m_game->kit().scriptOnce("rter", Reply::element("rter", c.p));
        ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("btnMeiRiJiangLi")));
        TestHost::advanceSeconds(0.15);
        EXPECT_EQ(boxes(), std::vector<std::string>{c.text});
        EXPECT_EQ(TestHost::findAllOfKind<MyMessageBox>()[0]->getKind(), 1);
        EXPECT_EQ(TestHost::findAllOfKind<MyMessageBox>()[0]->getZOrder(), 9);
        // The box is removed so that the next tap on the button is not caught by it and the next
        // comparison finds one text.
        dropBoxes();
    }
    EXPECT_EQ(global_GoldCoins, gold);
    EXPECT_EQ(global_SilverCoins, silver);
    auto rter = sent("rter");
    ASSERT_FALSE(rter.empty());
    EXPECT_EQ(keysOf(rter[0]), (std::vector<std::string>{"k", "c", "uk", "sin", "ln"}));
}

TEST_F(LadderTest, TheWorldsDailyRewardIsTakenOnceAndOnlyAfterAMatch) {
    CHighLadder* page = open();
    ASSERT_NE(page, nullptr);
    // A new club has played no ladder match, so the world refuses; the same tap succeeds once
    // matches is 1.
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("btnMeiRiJiangLi")));
    TestHost::advanceSeconds(0.15);
    EXPECT_EQ(boxes(), std::vector<std::string>{"  您当前没有可领取的奖励  "});
    dropBoxes();
    editClub([](standin::World::Club& c) { c.ladder.matches = 1; });
    const int silver = club().silver;
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("btnMeiRiJiangLi")));
    TestHost::advanceSeconds(0.15);
    ASSERT_EQ(boxes().size(), 1u);
    // rfind with position 0 tests for a prefix. Just the opening is compared, since the contents
    // are the world's choice; the silver below shows that something was really granted.
    EXPECT_EQ(boxes()[0].rfind("恭喜您获得 ", 0), 0u);
    EXPECT_GT(club().silver, silver);
    dropBoxes();
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("btnMeiRiJiangLi")));
    TestHost::advanceSeconds(0.15);
    EXPECT_EQ(boxes(), std::vector<std::string>{"  今日奖励已经领取  "});
}

TEST_F(LadderTest, TheThreeRequestsWaitForTheReplyThatIsOut) {
    CHighLadder* page = open();
    ASSERT_NE(page, nullptr);
    m_game->kit().clearRecords();
    eng::Node* reward = TestHost::findByName("btnMeiRiJiangLi");
    // The request leaves with the tap and its reply is handled at a later tick, so the page is
    // busy for the calls that follow.
    ASSERT_TRUE(TestHost::tapNode(reward));
    EXPECT_TRUE(page->isBusy());
    // The busy indicator takes the touches; the page's own flag holds off the rest.
    page->RewardDay(nullptr);
    // The handlers are called directly, because a tap would already be stopped by the busy
    // indicator and the page's own flag would go untested.
    page->BuySomething();
    page->callRewardPageClosed(true, "");
    // Three frames are much shorter than the tick at which the reply is handled, so the counts
    // below are taken while the first request is still out.
    TestHost::advanceFrames(3);
    EXPECT_EQ(sent("rter").size(), 1u);
    EXPECT_EQ(sent("bttc").size(), 0u);
    EXPECT_EQ(sent("qttm").size(), 0u) << "the reload waits";
    TestHost::advanceSeconds(0.3);
    EXPECT_FALSE(page->isBusy());
    EXPECT_EQ(sent("qttm").size(), 1u) << "and goes once the reply is handled";
    EXPECT_FALSE(page->isBusyShown());
}

TEST_F(LadderTest, FailuresAndNoticesShowTheirTextsAndKeepTheStanding) {
    CHighLadder* page = open();
    ASSERT_NE(page, nullptr);
    // The rank of the first load must survive every case, including the replies to a reload that
    // cannot be used.
    const int rank = page->ownRank();
    // A kind of 0 stands for no box at all. The unlisted codes show the fallbacks: 7 for qttm
    // gives the level text, and 9 for bttc gives the text about missing gold. Notices and garbled
    // replies run through the same loop, so each one also proves that the page can still send the
    // next request.
    struct Case {
        const char* command;
        Reply reply;
        std::vector<std::string> shows;
        int kind;
    } cases[] = {
        {"qttm", Reply::failure("qttm", 2), {kBusy}, 1},
        {"qttm", Reply::failure("qttm", 1), {kLevel}, 1},
        {"qttm", Reply::failure("qttm", 7), {kLevel}, 1},
        {"rter", Reply::failure("rter", 2), {kBusy}, 1},
        {"rter", Reply::failure("rter", 3), {kBusy}, 1},
        {"rter", Reply::failure("rter", 4), {"  今日奖励已经领取  "}, 1},
        {"rter", Reply::failure("rter", 5), {"  您当前没有可领取的奖励  "}, 1},
        {"rter", Reply::failure("rter", 1), {kLevel}, 1},
        {"bttc", Reply::failure("bttc", 1), {" 更新失败  "}, 6},
        {"bttc", Reply::failure("bttc", 2), {"  系统错误  "}, 6},
        {"bttc", Reply::failure("bttc", 3), {"  金币不足  "}, 7},
        {"bttc", Reply::failure("bttc", 9), {"  金币不足  "}, 7},
        {"rter", Reply::notice("perr"), {"  网络繁忙,请重试  "}, 1},
        {"rter", Reply::notice("restart"), {"  服务器已重新启动,本次通信失败,请重新登陆  "}, 1},
        {"rter", Reply::notice("gbbif"), {kBusy}, 1},
        {"rter", Reply::notice("tonly"), {}, 0},
        {"rter", Reply::text("{\"c\":\"other\"}"), {}, 0},
        {"rter", Reply::element("gci", Json::object()), {}, 0},
        {"qttm", Reply::none(), {kBusy}, 1},
        {"qttm", Reply::text("not json"), {}, 0},
        {"qttm", Reply::text("[{\"c\":\"qttm\",\"p\":[1]}]"), {}, 0},
        {"qttm", Reply::text("[{\"c\":\"qttm\",\"p\":{\"pm\":\"x\",\"tc\":\"-3\",\"sc\":\"1|2\"},\"n\":[1,{\"uk\":\"a\",\"bi\":\"\"}]}]"), {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + (c.shows.empty() ? "" : c.shows[0]));
        m_game->kit().scriptOnce(c.command, c.reply);
        const std::string command = c.command;
        // Each command needs its own trigger: closing the reward window for the standing, the
        // daily button for the reward, and the purchase call for the challenges.
        if (command == "qttm") page->callRewardPageClosed(false, "");
        else if (command == "rter") ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("btnMeiRiJiangLi")));
        else page->BuySomething();
        TestHost::advanceSeconds(0.25);
        EXPECT_EQ(boxes(), c.shows);
        if (c.kind) {
            ASSERT_EQ(TestHost::findAllOfKind<MyMessageBox>().size(), 1u);
            EXPECT_EQ(TestHost::findAllOfKind<MyMessageBox>()[0]->getKind(), c.kind);
            EXPECT_EQ(TestHost::findAllOfKind<MyMessageBox>()[0]->getZOrder(), 9);
        }
        dropBoxes();
        // If a failure left the flag or the indicator on, the page would send nothing more and the
        // next case would get no answer.
        EXPECT_FALSE(page->isBusy());
        EXPECT_FALSE(page->isBusyShown());
        // In the last case pm is "x" and tc is "-3": the unreadable rank must not replace the old
        // one, and the negative count must not reach challengesLeft().
        EXPECT_EQ(page->ownRank(), rank);
        EXPECT_GE(page->challengesLeft(), 0);
    }
    // The bad replies may leave lines in the log; they are dropped so that a later look at the log
    // does not count them.
    eng::LogCapture::shared().clear();
}

TEST_F(LadderTest, AFailedFirstLoadLeavesAPageWhoseBackAndRewardStillWork) {
    // Scripted before open(), because the first standing is asked for while open() runs.
    m_game->kit().scriptOnce("qttm", Reply::failure("qttm", 1));
    CHighLadder* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(boxes(), std::vector<std::string>{kLevel});
    dropBoxes();
    // The shop is built from the prices of the first standing, so without one it stays null, and
    // the tap on its button below must cope with that.
    EXPECT_EQ(page->shop(), nullptr);
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("btnJiFenShangCheng")));
    TestHost::advanceFrames(1);
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("btnMeiRiJiangLi")));
    TestHost::advanceSeconds(0.15);
    // The reward request shows that the failed load did not leave the page busy and that the tap
    // on the missing shop changed nothing.
    EXPECT_EQ(sent("rter").size(), 1u);
    dropBoxes();
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("btnBackMenu")));
    TestHost::advanceSeconds(0.6);
    EXPECT_NE(logintest::running<MainCityLayer>(), nullptr);
}

TEST_F(LadderTest, TheBackKeyClosesOnlyAfterTheGuideAndNotInAMatchOrUnderAPage) {
    // Guide step 6 still holds the player on the page and 7 lets go. The last two cases have the
    // guide done and block the key for one other reason each, so a failure points to that reason.
    struct Case {
        int guide;
        bool battling;
        bool pageOver;
        bool closes;
    } cases[] = {{6, false, false, false}, {7, false, false, true}, {20, true, false, false}, {20, false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guide);
        // Set before the page opens, so the ladder sees this step from its start. open() replaces
        // whatever scene the previous case left, which gives each case a new page.
        beginnerGuideFlag = c.guide;
        CHighLadder* page = open();
        ASSERT_NE(page, nullptr);
        global_bIsBattling = c.battling;
        // Any page lying over the ladder would do; the strength page of the club just above is
        // used because one call opens it.
        if (c.pageOver) page->callZhandouliPage(page->rows()[4]->userKey(), "");
        TestHost::advanceFrames(1);
        TestHost::pressBack();
        // Longer than the 0.5 s fade, so in the closing case the city is already the running scene
        // when it is looked up.
        TestHost::advanceSeconds(0.6);
        EXPECT_EQ(logintest::running<MainCityLayer>() != nullptr, c.closes);
        // The flag is global and outlives the page, so it is cleared before the next case.
        global_bIsBattling = false;
        eng::LogCapture::shared().clear();
    }
}

TEST_F(LadderTest, ThePointsShopIsMadeOnceHiddenAndToggledWithTheList) {
    CHighLadder* page = open();
    ASSERT_NE(page, nullptr);
    CtiantiIntegralShop* shop = page->shop();
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(shop->isVisible());
    EXPECT_EQ(shop->getZOrder(), 9);
    EXPECT_FALSE(shop->isTouchEnabled()) << "a hidden panel takes no touches";
    // A later standing makes no second shop and changes neither its prices nor its points.
    reload(page, standing(12, listFor(12), 0, 5, 400, "1|1|1|1|1|1|1|1"));
    EXPECT_EQ(page->shop(), shop);
    EXPECT_EQ(TestHost::findAllOfKind<CtiantiIntegralShop>().size(), 1u);
    // The second standing offered eight prices of 1 and 400 points. The shop keeps the world's
    // prices from the first one, and its points stay 0, which is what the new club had then.
    EXPECT_EQ(shop->prices()[0], standin::World::kLadderPrices[0]);
    EXPECT_EQ(shop->points(), 0);

    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("btnJiFenShangCheng")));
    EXPECT_TRUE(shop->isVisible());
    EXPECT_FALSE(page->scrollView()->isVisible());
    EXPECT_FALSE(TestHost::findByName("paimingtop")->isVisible());
    EXPECT_EQ(shop->points(), 400) << "it is handed the points of the last standing";
    // Touches on the list do nothing while the shop is shown.
    page->scrollView()->setVisible(true);
    // The list was made visible by hand just before, so a missing popup shows that the open shop
    // blocks the touch and not that the list is hidden. Afterwards it is hidden again, as the shop
    // expects.
    tapRow(page, 8);
    EXPECT_TRUE(TestHost::findAllOfKind<CFriendSubInfo>().empty());
    page->scrollView()->setVisible(false);
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("closeButton", shop)));
    EXPECT_FALSE(shop->isVisible());
    EXPECT_TRUE(page->scrollView()->isVisible());
    EXPECT_TRUE(TestHost::findByName("paimingtop")->isVisible());
    // Two taps on the same button open and close the shop, so it works as a toggle and not just as
    // a way in.
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("btnJiFenShangCheng")));
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("btnJiFenShangCheng")));
    EXPECT_FALSE(shop->isVisible());
}

TEST_F(LadderTest, ShopButtonsAreEnabledExactlyWhereThePointsCoverThePrice) {
    CHighLadder* page = open();
    ASSERT_NE(page, nullptr);
    CtiantiIntegralShop* shop = page->shop();
    ASSERT_NE(shop, nullptr);
    // 150 and 149 points differ on the price of 150, which shows that equal points are enough. A
    // ninth price is ignored, and a seventh without an eighth leaves the last button off with an
    // empty label. Unreadable or negative prices count as missing, even with 1000 points.
    struct Case {
        std::string list;
        int points;
        std::vector<bool> enabled;
        std::vector<std::string> labels;
    } cases[] = {
        {"100|150|200|300|400|500|50|200", 150, {true, true, false, false, false, false, true, false},
         {"100", "150", "200", "300", "400", "500", "50", "200"}},
        {"100|150|200|300|400|500|50|200", 149, {true, false, false, false, false, false, true, false},
         {"100", "150", "200", "300", "400", "500", "50", "200"}},
        {"1|2|3|4|5|6|7|8|0", 8, {true, true, true, true, true, true, true, true}, {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {"10|20|30|40|50|60|70", 1000, {true, true, true, true, true, true, true, false},
         {"10", "20", "30", "40", "50", "60", "70", ""}},
        {"x|-5|30", 1000, {false, false, true, false, false, false, false, false}, {"", "", "30", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list + " " + std::to_string(c.points));
        // A shop of its own is built for each price list, because the page's shop keeps its first
        // prices for good.
        CtiantiIntegralShop* s = CtiantiIntegralShop::ShowCtiantiIntegralShop(eng::String::create(c.list), c.points);
        ASSERT_NE(s, nullptr);
        page->addChild(s, 9);
        for (int i = 0; i < 8; ++i) {
            auto* b = static_cast<eng::MenuItem*>(TestHost::findByName("BuyCommodityBtn[" + std::to_string(i) + "]", s));
            EXPECT_EQ(b->isEnabled(), c.enabled[static_cast<std::size_t>(i)]) << i;
            EXPECT_EQ(label(("CostIntegral[" + std::to_string(i) + "]").c_str(), s), c.labels[static_cast<std::size_t>(i)]);
        }
        s->removeFromParent();
    }
    (void)shop;
}

TEST_F(LadderTest, APurchaseUpdatesPointsSilverAndTheButtons) {
    editClub([](standin::World::Club& c) { c.ladder.points = 460; });
    CHighLadder* page = open();
    ASSERT_NE(page, nullptr);
    CtiantiIntegralShop* shop = page->shop();
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("btnJiFenShangCheng")));
    // The points fall step by step from 460: good 7 costs 50, good 2 costs 150 and good 8 costs
    // 200, which gives 410, 260 and 60. Goods 7 and 8 pay out silver, good 2 does not. The goods
    // count from 1 and the buttons from 0, hence the - 1 below.
    struct Case {
        int good;
        int pointsAfter;
        long silverAdded;
    } cases[] = {{7, 410, 10000}, {2, 260, 0}, {8, 60, 50000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.good);
        // Silver is kept twice, as the client's string and in the world's club. Both have to rise
        // by the same amount, or client and server would disagree after the purchase.
        const long silver = std::stol(global_SilverCoins);
        const int worldSilver = club().silver;
        m_game->kit().clearRecords();
        ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("BuyCommodityBtn[" + std::to_string(c.good - 1) + "]", shop)));
        // No time passes between the tap and this check. Unlike the page's requests, the shop's is
        // sent and answered within the tap.
        auto ehjc = sent("ehjc");
        ASSERT_EQ(ehjc.size(), 1u) << "answered inside the tap";
        EXPECT_EQ(keysOf(ehjc[0]), (std::vector<std::string>{"k", "c", "uk", "pid", "sin", "ln"}));
        EXPECT_EQ(ehjc[0].text("pid"), std::to_string(c.good));
        EXPECT_EQ(boxes(), std::vector<std::string>{" 购买成功 "});
        EXPECT_EQ(TestHost::findAllOfKind<MyMessageBox>(shop).size(), 1u);
        dropBoxes();
        EXPECT_EQ(shop->points(), c.pointsAfter);
        EXPECT_EQ(shop->chosenGood(), c.good);
        // The header's points change with the purchase, without waiting for a new standing.
        EXPECT_EQ(label("jifen"), std::to_string(c.pointsAfter));
        EXPECT_EQ(std::stol(global_SilverCoins), silver + c.silverAdded);
        EXPECT_EQ(club().silver, worldSilver + static_cast<int>(c.silverAdded));
        for (int i = 0; i < 8; ++i) {
            auto* b = static_cast<eng::MenuItem*>(TestHost::findByName("BuyCommodityBtn[" + std::to_string(i) + "]", shop));
            // The buttons are worked out again from the points that are left: with 60, the one for
            // the price of 50 stays on and the one for 100 goes off.
            EXPECT_EQ(b->isEnabled(), c.pointsAfter >= standin::World::kLadderPrices[static_cast<std::size_t>(i)]) << i;
        }
    }
    // Reopened before a reload, the shop starts again from the points of the last standing:
    // the server refuses what they no longer cover.
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("closeButton", shop)));
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("btnJiFenShangCheng")));
    EXPECT_EQ(shop->points(), 460);
    const std::string silver = global_SilverCoins;
    // The client believes in 460 points and so leaves the button on, while the world's club holds
    // 60. The refusal must leave the client's points and silver as they are.
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("BuyCommodityBtn[4]", shop)));
    EXPECT_EQ(boxes(), std::vector<std::string>{"  积分不足  "});
    dropBoxes();
    EXPECT_EQ(shop->points(), 460);
    EXPECT_EQ(global_SilverCoins, silver);
    EXPECT_EQ(club().ladder.points, 60);
}

TEST_F(LadderTest, ShopFailuresAndNoticesChangeNothing) {
    CHighLadder* page = open();
    ASSERT_NE(page, nullptr);
    CtiantiIntegralShop* shop = page->shop();
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("btnJiFenShangCheng")));
    // The new club has no points, which would keep the buttons off. Giving the shop 1000 on the
    // client side makes the tapped button usable in every case.
    shop->IntegralUpdate(1000);
    struct Case {
        Reply reply;
        std::vector<std::string> shows;
    } cases[] = {
        {Reply::failure("ehjc", 1), {kBusy}},
        {Reply::failure("ehjc", 2), {kBusy}},
        {Reply::failure("ehjc", 3), {"  积分不足  "}},
        {Reply::failure("ehjc", 4), {"  未知错误  "}},
        {Reply::notice("perr"), {"  网络繁忙,请重试  "}},
        {Reply::notice("restart"), {"  服务器已重新启动,本次通信失败,请重新登陆  "}},
        {Reply::notice("gbbif"), {kBusy}},
        {Reply::notice("tonly"), {}},
        {Reply::element("qttm", Json::object()), {}},
        {Reply::none(), {kBusy}},
        {Reply::text("[{\"c\":\"ehjc\",\"p\":\"x\"}]"), {}},
    };
    const std::string silver = global_SilverCoins;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows.empty() ? "" : c.shows[0]);
        // The reply must be in place before the tap, because the answer is handled inside it.
        m_game->kit().scriptOnce("ehjc", c.reply);
        ASSERT_TRUE(TestHost::tapNode(TestHost::findByName("BuyCommodityBtn[7]", shop)));
        TestHost::advanceFrames(1);
        EXPECT_EQ(boxes(), c.shows);
        dropBoxes();
        EXPECT_EQ(shop->points(), 1000);
        EXPECT_EQ(global_SilverCoins, silver);
        // The button has to stay on, both because nothing was paid and because the next case taps
        // it again.
        EXPECT_TRUE(static_cast<eng::MenuItem*>(TestHost::findByName("BuyCommodityBtn[7]", shop))->isEnabled());
    }
    eng::LogCapture::shared().clear();
}

TEST(LadderRulesTest, SlotsAndStartPositionsByTheRankRegimes) {
    // The own rank 12: ranks 1-3, then the club on the last line and the five above it.
    const int slots12[] = {0, 1, 2, 8, 7, 6, 5, 4, 3};
    // The rank is passed as 0 here: below ninth place the slot follows from the index in the
    // server's order alone, so the rank does not matter.
    for (int j = 0; j < 9; ++j) EXPECT_EQ(ladder::slotOf(12, j, 0, 9), slots12[j]) << j;
    // From 4 to 9 the slot comes from the rank instead: rank 6 stands on slot 5, though it is
    // entry 3 of the list.
    EXPECT_EQ(ladder::slotOf(6, 3, 6, 9), 5);
    EXPECT_EQ(ladder::slotOf(6, 4, 4, 9), 3);
    EXPECT_EQ(ladder::slotOf(6, 4, 500, 9), 8) << "a wrong rank stays in the list";
    // With the club in the first three the list is already in order, so the index 5 decides and
    // the rank 9 passed with it is ignored.
    EXPECT_EQ(ladder::slotOf(2, 5, 9, 9), 5);
    EXPECT_FLOAT_EQ(ladder::rowY(9, 100, 0), static_cast<float>(9 * 100 * 1.05 - 100));
    // 945 - 100 - 840 = 5, so the lowest row keeps its gap of a twentieth of a row above the
    // bottom of the container.
    EXPECT_FLOAT_EQ(ladder::rowY(9, 100, 8), static_cast<float>(9 * 100 * 1.05 - 100 - 8 * 100 * 1.05));
    // The last rank that starts at the top: 945 of content less 460 of view gives -485. One rank
    // further down the start jumps to whole rows, -4 * 105 = -420.
    EXPECT_FLOAT_EQ(ladder::containerY(4, 9, 100, 460), static_cast<float>(-(945.0 - 460)));
    EXPECT_FLOAT_EQ(ladder::containerY(5, 9, 100, 460), static_cast<float>(-4 * 105.0));
    EXPECT_FLOAT_EQ(ladder::containerY(8, 9, 100, 460), static_cast<float>(-1 * 105.0));
    EXPECT_FLOAT_EQ(ladder::containerY(9, 9, 100, 460), 0);
    // The second argument is the index in the server's order. Index 0 is closed to a club of rank
    // 12 and open to one of rank 9. Index 3 is the own row at rank 9, but another club's at rank
    // 2, where the own row is index 1.
    EXPECT_TRUE(ladder::challengeHidden(12, 0));
    EXPECT_FALSE(ladder::challengeHidden(9, 0));
    EXPECT_TRUE(ladder::challengeHidden(9, 3));
    EXPECT_TRUE(ladder::challengeHidden(2, 1));
    EXPECT_FALSE(ladder::challengeHidden(2, 3));
}

}  // namespace
