// The match statistics page filled from a real match's statistics and player lists (as the
// replay page hands them on), its table geometry and side switch, the king badges; and the
// player head tile with its stamina bar.
#include "BattleFixture.h"
#include "BattlePage/PlayerHeadBox.h"
#include "BattlePage/SkillAnalysis.h"
#include "LayoutAnimation.h"

namespace {

// Offers two ways to the page's input. playAndSkip() runs a real match and leaves its statistics
// and player lists in competition; openPage() takes statistics written by hand, for cases where
// exact numbers matter.
class SkillAnalysisTest : public BattleTest {
protected:
    // A whole match against the NPC, skipped; the competition keeps what the page handed on.
    void playAndSkip(const std::string& opponent) {
        // A fixed seed gives the same match on each run, so a failure can be repeated.
        m_game->matches().setSeed(7);
        preloadSheets();
        CBattlePage* page = open(preMatch(serverPreMatch(opponent)), opponent, kBattleTraining);
        ASSERT_NE(page, nullptr);
        auto* skip = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName("skipBattlePage"));
        // The skip button is not enabled from the start, so the test has to let the match run
        // until it is; the 10 limits the wait.
        ASSERT_TRUE(runUntil([&] { return skip && skip->isEnabled(); }, 10));
        ASSERT_TRUE(eng::TestHost::tapNode(skip));
        eng::TestHost::advanceFrames(1);
        // The result must be handed on exactly once; the callers read competition right after
        // this.
        ASSERT_EQ(competition.calls, 1);
    }
    // Adds the page to the scene, then gives it the statistics. A failed creation is recorded and
    // returned as null, since ASSERT cannot be used in a function with a result; callers therefore
    // check the pointer again.
    CSkillAnalysis* openPage(const std::map<std::string, std::string>& stats) {
        CSkillAnalysis* page = CSkillAnalysis::ShowSkillAnalysisPage();
        EXPECT_NE(page, nullptr);
        if (!page) return nullptr;
        eng::Dictionary* d = eng::Dictionary::create();
        for (const auto& [k, v] : stats) d->setObject(eng::String::create(v), k);
        m_scene->addChild(page, 5);
        page->setSkillInfo(d);
        eng::TestHost::advanceFrames(1);
        return page;
    }
    // Rows in the order in which they were added, which is top to bottom. The cast lets both the
    // light and the dark row type through and skips other children. The table must already exist,
    // so this comes after the statistics are set.
    static std::vector<CSkillAnalysisRow*> rowsOf(CSkillAnalysis* page) {
        std::vector<CSkillAnalysisRow*> out;
        for (eng::Node* n : page->tableLayer()->getChildren())
            if (auto* r = dynamic_cast<CSkillAnalysisRow*>(n)) out.push_back(r);
        return out;
    }
    static std::string label(eng::Node* root, const std::string& name) {
        return eng::TestHost::textOf(eng::TestHost::findByName(name, root));
    }
};

TEST_F(SkillAnalysisTest, ARealMatchsBoxScoreKingsAndSides) {
    playAndSkip("npc0101");
    const auto outcome = *m_game->matches().lastMatch(m_account);
    // A copy, because operator[] below adds an empty entry for a king that the match did not
    // award.
    std::map<std::string, std::string> stats = competition.statistics;
    ASSERT_FALSE(stats["tja"].empty());
    CSkillAnalysis* page = openPage(stats);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(label(page, "homeTeamName"), club().name);
    EXPECT_EQ(label(page, "awayTeamName"), stats["qun"]);
    // The score as two digit labels.
    std::vector<std::string> numbers;
    for (auto* l : eng::TestHost::findAllOfKind<eng::LabelAtlas>(page)) numbers.push_back(l->getString());
    // The order matters: home score first, away score second.
    EXPECT_EQ(numbers, (std::vector<std::string>{std::to_string(outcome.home), std::to_string(outcome.away)}));
    // Home rows first: one per home player, the points add up to the home score.
    EXPECT_TRUE(page->homeShown());
    const auto homeRows = pbp_check::split(stats["tja"], '|');
    ASSERT_EQ(rowsOf(page).size(), homeRows.size());
    // Index 0 of the totals is points, so the rows' points have to add up to the final score.
    EXPECT_EQ(page->homeTotals()[0], outcome.home);
    EXPECT_EQ(label(page, "defenSum"), std::to_string(outcome.home));
    // A row is the player's key followed by seven counts joined by '-': field 1 is the points and
    // field 7, the last, is the gaimao column.
    const auto first = pbp_check::split(homeRows[0], '-');
    CSkillAnalysisRow* top = rowsOf(page)[0];
    EXPECT_EQ(label(top, "name"), m_world->player(first[0])->name);
    EXPECT_EQ(label(top, "defen"), first[1]);
    EXPECT_EQ(label(top, "gaimao"), first[7]);
    // The home button changes nothing; the away button rebuilds from the away rows.
    eng::Node* homeRow0 = top;
    const std::size_t clicks = eng::TestHost::effectsPlayed().size();
    ASSERT_TRUE(eng::TestHost::tapNamed("homeButton"));
    // The same row object is still there, so the table was not rebuilt for the side already shown.
    EXPECT_EQ(rowsOf(page)[0], homeRow0);
    ASSERT_TRUE(eng::TestHost::tapNamed("awayButton"));
    EXPECT_FALSE(page->homeShown());
    EXPECT_EQ(rowsOf(page).size(), pbp_check::split(stats["tjb"], '|').size());
    EXPECT_EQ(label(page, "defenSum"), std::to_string(outcome.away));
    EXPECT_EQ(page->awayTotals()[0], outcome.away);
    const auto effects = eng::TestHost::effectsPlayed();
    // Two taps, two clicks: the home button sounds even though it changed nothing.
    ASSERT_EQ(effects.size(), clicks + 2);
    EXPECT_EQ(effects.back(), "kacha.ogg");

    // The kings in their order, each badge in its slot, found in the lists the replay handed on.
    std::vector<std::string> want;
    // This is the order in which the page lists its kings. Titles without a winner are left out
    // and take no slot.
    for (const char* k : {"mvp", "dfw", "sfw", "lbw", "zgw", "qdw", "gmw"})
        if (!stats[k].empty()) want.push_back(std::string(k) + "-" + stats[k]);
    EXPECT_EQ(page->kings(), want);
    page->setRewardPlayers(competition.home, competition.away);
    const auto badges = eng::TestHost::findAllOfKind<CSkillKing>(page);
    ASSERT_EQ(badges.size(), want.size());
    for (std::size_t i = 0; i < badges.size(); ++i) {
        // Slots are named from head1 on, so badge i belongs at head i+1.
        EXPECT_EQ(badges[i]->getPosition(), eng::TestHost::findByName("head" + std::to_string(i + 1), page)->getPosition());
        EXPECT_EQ(eng::TestHost::findAllOfKind<CCardHead>(badges[i]).size(), 1u);
    }
    ASSERT_TRUE(eng::TestHost::tapNamed("backButton"));
    eng::TestHost::advanceFrames(1);
    EXPECT_TRUE(eng::TestHost::findAllOfKind<CSkillAnalysis>().empty());
}

TEST_F(SkillAnalysisTest, TableGeometryByRowCount) {
    // Seven rows of 40 and 44: 4 x 40 + 3 x 44 = 292 over a view 250 high.
    std::string rows;
    // Seven players with the same counts, so each total is seven times the row's count:
    // 2-1-0-3-1-0-1 becomes 14, 7, 0, 21, 7, 0, 7.
    for (int i = 0; i < 7; ++i) rows += (i ? "|" : "") + std::string("qy000") + std::to_string(i + 1) + "-2-1-0-3-1-0-1";
    CSkillAnalysis* page = openPage({{"df", "14-9"}, {"tja", rows}, {"tjb", "qy0001-9-4-1-2-0-0-0"}});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->tableLayer()->getContentSize(), eng::Size(800, 292));
    // The content is 42 higher than the view, and shifting it down by 42 brings its top edge level
    // with the view's, so the table opens at the first row.
    EXPECT_EQ(page->tableLayer()->getPosition(), eng::Point(0, -(292 - 250)));
    const auto r = rowsOf(page);
    ASSERT_EQ(r.size(), 7u);
    // A row's position is its bottom edge, counted from the bottom of the content: the first of
    // height 40 sits at 252, the second of height 44 at 208, and so on down to 0.
    EXPECT_EQ(r[0]->getPosition().y, 292 - 40);
    EXPECT_EQ(r[1]->getPosition().y, 292 - 40 - 44);
    EXPECT_EQ(r[6]->getPosition().y, 0);  // the last row ends at the content's bottom edge
    // The row types alternate from the top, which is where the alternating heights come from.
    EXPECT_NE(dynamic_cast<CSkillAnalysisSub*>(r[0]), nullptr);
    EXPECT_NE(dynamic_cast<CSkillAnalysisSubDark*>(r[1]), nullptr);
    EXPECT_EQ(page->homeTotals(), (std::array<int, 7>{14, 7, 0, 21, 7, 0, 7}));
    // One row: the layer is the view's height and the row sits at its top.
    page->setAwaySkill();
    EXPECT_EQ(page->tableLayer()->getContentSize(), eng::Size(800, 250));
    EXPECT_EQ(page->tableLayer()->getPosition(), eng::Point(0, 0));
    EXPECT_EQ(rowsOf(page)[0]->getPosition().y, 250 - 40);
    // The totals change with the side: the single away row has 4 as its second count.
    EXPECT_EQ(label(page, "falanSum"), "4");
}

TEST_F(SkillAnalysisTest, KingBadgesTakeSlotsInOrderAndShowTheirSide) {
    // Only four of the seven titles are given, the MVP with an empty value. After the '-' stands
    // the side: a for home, b for away.
    CSkillAnalysis* page = openPage({{"df", "10-12"}, {"mvp", ""}, {"dfw", "qy0002-b"}, {"lbw", "qy0003-a"},
                                     {"gmw", "qy0099-a"}, {"tja", ""}, {"tjb", ""}});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->kings(), (std::vector<std::string>{"dfw-qy0002-b", "lbw-qy0003-a", "gmw-qy0099-a"}));
    // Each winner is looked up by the key at the start of a player string: qy0003 is in the home
    // list, qy0002 in the away list.
    page->setRewardPlayers({"qy0003|0|10|8|PG|3|1|1"}, {"qy0002|0|10|8|PF|2|1|1"});
    const auto badges = eng::TestHost::findAllOfKind<CSkillKing>(page);
    ASSERT_EQ(badges.size(), 2u);  // the blocks king is in neither list
    EXPECT_EQ(badges[0]->getPosition(), eng::TestHost::findByName("head1", page)->getPosition());
    EXPECT_EQ(badges[1]->getPosition(), eng::TestHost::findByName("head2", page)->getPosition());
    // Sprites are told apart by the rectangle they cut from the sheet, which is compared with the
    // rectangle of the expected frame.
    auto frameOf = [](eng::Node* badge, const char* name) {
        return static_cast<eng::Sprite*>(eng::TestHost::findByName(name, badge))->getTextureRect();
    };
    auto rect = [](const char* frame) { return eng::SpriteFrameCache::shared().spriteFrameByName(frame)->getRect(); };
    // Blue marks the away side and red, further down, the home side, while the icon goes by the
    // title: dfw gets the score picture, lbw the backboard.
    EXPECT_EQ(frameOf(badges[0], "BK"), rect("statistics_down_blue.png"));
    EXPECT_EQ(frameOf(badges[0], "king"), rect("statistics_score.png"));
    EXPECT_EQ(frameOf(badges[1], "BK"), rect("statistics_down_red.png"));
    EXPECT_EQ(frameOf(badges[1], "king"), rect("statistics_backboard.png"));
    // An MVP keeps the layout's icon.
    CSkillKing* mvp = CSkillKing::ShowSkillKingPage();
    ASSERT_NE(mvp, nullptr);
    page->addChild(mvp);
    // Called without statistics or lists: a badge needs only its title, the player string and the
    // side.
    mvp->setInfo("mvp", "qy0001|0|10|8|C|1|1|1", "a");
    EXPECT_EQ(frameOf(mvp, "king"), rect("statistics_mvp.png"));
}

TEST_F(SkillAnalysisTest, OddStatisticsAreShownWithoutAFault) {
    CSkillAnalysis* page = CSkillAnalysis::ShowSkillAnalysisPage();
    ASSERT_NE(page, nullptr);
    m_scene->addChild(page);
    eng::TestHost::advanceFrames(1);
    // Before any statistics the side buttons change nothing.
    ASSERT_TRUE(eng::TestHost::tapNamed("awayButton"));
    EXPECT_EQ(page->tableLayer(), nullptr);
    eng::Dictionary* d = eng::Dictionary::create();
    // A score without the '-' that separates home from away.
    d->setObject(eng::String::create("77"), "df");
    // Four kinds of odd row: too few counts, an unknown key without counts, empty fields, and more
    // counts than there are columns. Each still gets its row, and the points come to 3 + 0 + 0 + 1
    // = 4.
    d->setObject(eng::String::create("qy0001-3|nosuch|-|qy0002-1-2-3-4-5-6-7-8-9"), "tja");
    // A king with a key but no side.
    d->setObject(eng::String::create("x"), "mvp");
    page->setSkillInfo(d);
    EXPECT_EQ(rowsOf(page).size(), 4u);
    EXPECT_EQ(page->homeTotals()[0], 4);
    // An empty player string and an empty list match nobody; the page only has to get through this
    // and one more frame.
    page->setRewardPlayers({""}, {});
    eng::TestHost::advanceFrames(1);
}

TEST_F(SkillAnalysisTest, PlayerHeadFieldsSidesAndStaminaBar) {
    CBP_playerHead* h = CBP_playerHead::ShowplayerHeadLayer();
    ASSERT_NE(h, nullptr);
    m_scene->addChild(h);
    eng::String player("qy0003|0|10|8|PG|8|3|12");
    // Side 3 puts the position icon on the left, and true asks for the stamina bar. The stars come
    // from the player string.
    h->initInfo(&player, 3, true);
    auto rect = [](const char* frame) { return eng::SpriteFrameCache::shared().spriteFrameByName(frame)->getRect(); };
    auto* bg = static_cast<eng::Sprite*>(eng::TestHost::findByName("headbg", h));
    EXPECT_EQ(bg->getTextureRect(), rect("public_sportsman_blue_80.png"));  // stars 3
    EXPECT_EQ(static_cast<eng::Sprite*>(eng::TestHost::findByName("pinzhi", h))->getTextureRect(), rect("public_b.png"));
    EXPECT_EQ(eng::TestHost::findByName("pinzhi", h)->getZOrder(), 2);
    ASSERT_NE(h->portrait(), nullptr);
    EXPECT_FLOAT_EQ(h->portrait()->getScale(), 0.5f);
    EXPECT_EQ(h->portrait()->getPosition(), bg->getPosition());
    ASSERT_NE(h->positionIcon(), nullptr);
    EXPECT_EQ(h->positionIcon()->getPosition(), eng::TestHost::findByName("weizhileft", h)->getPosition());
    EXPECT_TRUE(eng::TestHost::isShown(h->bar()));
    const eng::Size full = h->fullBloodSize();
    // The bar's width is a share of its full size, with the percentage held between 0 and 100, so
    // 140 draws as 100 and -5 as 0. Following 0 with 140 also shows that the width is worked out
    // from the full size each time: scaling the current width could never grow back from nothing.
    for (float p : {100.0f, 50.0f, 0.0f, 140.0f, -5.0f}) {
        h->setBloodValue(p);
        const float clamped = p < 0 ? 0 : p > 100 ? 100 : p;
        EXPECT_FLOAT_EQ(h->bar()->getTextureRect().size.width, full.width * clamped / 100) << p;
        EXPECT_FLOAT_EQ(h->bar()->getTextureRect().size.height, full.height) << p;
    }
    // Any other side puts the icon on the right; without stamina the bar stays as laid out.
    CBP_playerHead* right = CBP_playerHead::ShowplayerHeadLayer();
    m_scene->addChild(right);
    eng::String other("qy0001|0|10|8|C|1|1|1");
    right->initInfo(&other, 1, false);
    EXPECT_EQ(right->positionIcon()->getPosition(), eng::TestHost::findByName("weizhiright", right)->getPosition());
    EXPECT_FALSE(right->bar()->isVisible());
    // Bands and grades out of range, a short string: the layout's pictures stay.
    CBP_playerHead* odd = CBP_playerHead::ShowplayerHeadLayer();
    m_scene->addChild(odd);
    eng::String broken("qy0001|0|1");
    // The string ends after three of its eight fields, so there is no position to draw: no icon is
    // made even though side 3 is asked for, and the background stays white.
    odd->initInfo(&broken, 3, false);
    EXPECT_EQ(static_cast<eng::Sprite*>(eng::TestHost::findByName("headbg", odd))->getTextureRect(),
              rect("public_sportsman_white_80.png"));
    EXPECT_EQ(odd->positionIcon(), nullptr);
}

}  // namespace
