// The result window: its numbers as tables, then the window opened as a competition opens it
// after a real match against the stand-in (the rewards the world gave, the card turned by
// touch or by OK, the close), and from reward dictionaries for the outcome, the level
// arithmetic, the loss buttons and the guide.
#include "Equipment/EquipmentSystemLayer.h"
#include "BattleFixture.h"
#include "BattlePage/GameReward.h"
#include "BattlePage/GameRewardModel.h"
#include "BeginnerGuideSystem/BeginnerGuideSystem.h"
#include "Clock.h"
#include "MainCityPages.h"
#include "SetLineupSystem/SetLineupSystem.h"
#include "TacticalUpgradeSystem/TacticalUpgradeSystem.h"

namespace {

// The difference picks the band: 1 point is band 0, 2 to 5 points band 1, and 6 or more band 2. A
// level-up changes the name only after a win. A difference of 0, or one whose sign contradicts the
// won flag, has no timeline.
TEST(GameRewardModel, OutcomeTimelineByPointDifference) {
    struct Case {
        bool won;
        int d;
        bool levelUp;
        // Null stands for no timeline.
        const char* timeline;
    };
    const Case cases[] = {
        {true, 1, false, "win_0_bonus"},    {true, 1, true, "win_0_levelup"},   {true, 2, false, "win_1_bonus"},
        {true, 5, true, "win_1_levelup"},   {true, 6, false, "win_2_bonus"},    {true, 7, true, "win_2_levelup"},
        {true, 0, false, nullptr},          {true, -3, true, nullptr},          {false, -1, false, "lose_0_result"},
        {false, -1, true, "lose_0_result"}, {false, -2, false, "lose_1_result"}, {false, -5, true, "lose_1_result"},
        {false, -6, false, "lose_2_result"}, {false, -40, true, "lose_2_result"}, {false, 0, false, nullptr},
        {false, 4, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.won) + " " + std::to_string(c.d) + " " + std::to_string(c.levelUp));
        const char* t = reward::outcomeTimeline(c.won, c.d, c.levelUp);
        // Both sides become strings because comparing two char pointers would compare addresses,
        // and a std::string must not be built from null.
        EXPECT_EQ(t ? std::string(t) : "none", c.timeline ? std::string(c.timeline) : "none");
    }
}

TEST(GameRewardModel, RewardListsExpandByCountAndStayBounded) {
    using V = std::vector<std::string>;
    EXPECT_EQ(reward::expandRewards(""), V{});
    // Entries are split by bars, and the number after the dash says how often the key is repeated.
    EXPECT_EQ(reward::expandRewards("kp0001-2|kp0003-1"), (V{"kp0001", "kp0001", "kp0003"}));
    EXPECT_EQ(reward::expandRewards("zb2003"), V{"zb2003"});  // no count: once
    // Four entries that give nothing: a count of 0, a count of -4 (the first dash separates, the
    // second is the sign), an entry without a key, and a count that is not a number.
    EXPECT_EQ(reward::expandRewards("zb2003-0|zb1001--4|-3|zb3001-x"), V{});
    // A huge count builds no more copies than are kept, and the last key stays the last.
    const V big = reward::expandRewards("kp0001-2000000000|kp0002-1");
    // The list asks for 2,000,000,001 entries and is cut to exactly kMaxListed. The check is fatal
    // because back() and front() must not be called on an empty vector.
    ASSERT_EQ(big.size(), reward::kMaxListed);
    EXPECT_EQ(big.back(), "kp0002");
    EXPECT_EQ(big.front(), "kp0001");
}

TEST(GameRewardModel, ExperienceLevelAndBars) {
    // Level 10 needs 6500: 6000 + 400 stays, 6000 + 600 completes it.
    reward::Experience x = reward::gainExperience(10, 6000, 400, 6500);
    EXPECT_TRUE(x.counted && x.bars);
    EXPECT_FALSE(x.levelUp);
    EXPECT_DOUBLE_EQ(x.total, 6400);
    EXPECT_FLOAT_EQ(x.barBefore, 6000.0f / 6500.0f);
    EXPECT_FLOAT_EQ(x.barAfter, 6400.0f / 6500.0f);
    // 6600 of 6500 would be a bar longer than its frame, so the ratio is capped at 1.
    x = reward::gainExperience(10, 6000, 600, 6500);
    EXPECT_TRUE(x.levelUp);
    EXPECT_FLOAT_EQ(x.barAfter, 1.0f);  // the second bar stops at the end
    // The top level adds nothing.
    x = reward::gainExperience(99, 100, 50, 200);
    EXPECT_FALSE(x.counted || x.bars || x.levelUp);
    EXPECT_DOUBLE_EQ(x.total, 100);
    // A level without its row: the experience counts, nothing is measured.
    x = reward::gainExperience(70, 100, 5000, 0);
    EXPECT_TRUE(x.counted);
    EXPECT_FALSE(x.bars || x.levelUp);
    // The quality is the digit after the two letters. A 9 there is not accepted as a quality, and
    // a key too short to have the digit gives 0 as well.
    EXPECT_EQ(reward::itemQuality("zb3002"), 3);
    EXPECT_EQ(reward::itemQuality("zb9002"), 0);
    EXPECT_EQ(reward::itemQuality("z"), 0);
}

// A competition as the chain expects: it opens the window from callRewardPage.
struct RewardCompetition : CBattlePageDelegate, CGameRewardDelegate {
    // Set by the fixture's SetUp to the test scene; it must be there before callRewardPage runs.
    eng::Node* parent = nullptr;
    // The window belongs to the scene, not to this struct. Once it has closed or been removed this
    // pointer is stale, so tests then look at the counters below or search the tree.
    CGameReward* window = nullptr;
    // A count rather than a flag, so that a window reporting its close twice would show.
    int closed = 0;
    bool won = false;
    // Starts with a word the window does not send, so an empty link from a real close can be told
    // from no call at all.
    std::string link = "unset";
    void callRewardPage(eng::Dictionary* reward, eng::Dictionary*, std::vector<std::string>&,
                        std::vector<std::string>&) override {
        window = CGameReward::ShowGameRewardLayer();
        ASSERT_NE(window, nullptr);
        // The window is filled from the dictionary before it enters the scene, and gets its
        // delegate last. Without the delegate its close would not reach callRewardPageClosed.
        window->initInfo(reward);
        parent->addChild(window, 1);
        window->m_delegate = this;
    }
    void callRewardPageClosed(bool w, const std::string& l) override {
        ++closed;
        won = w;
        link = l;
    }
};

// Collects one reply of a request sent through the client.
struct ReplyCatcher : MySocketDelegate {
    std::vector<std::string> lines;
    bool done = false;
    // The elements are cast without a check, so this catcher is only for replies made of strings.
    // They are copied, so the lines outlive the array.
    void callSocketFinished(eng::Array* a) override {
        for (eng::Ref* r : *a) lines.push_back(static_cast<eng::String*>(r)->getString());
        done = true;
    }
    // No reply also ends the wait; the caller sees it as an empty list of lines.
    void callSocketNoReply() override { done = true; }
};

// Runs the window on top of a battle fixture, with the helper competition above as its delegate.
// The window reads and writes global level, experience and badge flags, so SetUp gives them known
// values. Tests that need another level or experience set the globals before they call openWith.
class GameRewardTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // A fatal failure in the base SetUp leaves only that function. Without this check the
        // lines below would go on with a scene and club that may not be set up.
        if (HasFatalFailure()) return;
        rewards.parent = m_scene;
        global_UserLevel = std::to_string(club().level);
        global_UserExperience = std::to_string(club().experience);
        global_playerNewFlag = 0;
        global_equipmentNewFlag = 0;
        // The clock is fixed because the card turned by OK is drawn from a generator seeded with
        // the time. Another start value would give another card.
        eng::WallClock::set(1'800'000'000);
    }
    void TearDown() override {
        eng::WallClock::useSystemClock();
        BattleTest::TearDown();
    }

    // The window opened straight from a reward dictionary, as callRewardPage would.
    CGameReward* openWith(std::map<std::string, std::string> values) {
        eng::Dictionary* d = eng::Dictionary::create();
        for (const auto& [k, v] : values) d->setObject(eng::String::create(v), k);
        std::vector<std::string> none;
        rewards.callRewardPage(d, eng::Dictionary::create(), none, none);
        eng::TestHost::advanceFrames(1);
        return rewards.window;
    }
    // A real match against the NPC, skipped once the skip button is on; the window opens.
    CGameReward* playAndSkip(const std::string& opponent, bool win) {
        editClub([](standin::World::Club& c) { c.tutorialStep = 20; });  // no tutorial win
        seedFor(opponent, win);
        preloadSheets();
        CBattlePage* page = open(preMatch(serverPreMatch(opponent)), opponent, kBattleCareerRoad);
        if (!page) return nullptr;
        // The delegate must be in place before the skip, since the end of the match is what calls
        // callRewardPage on it.
        page->m_delegate = &rewards;
        eng::MenuItem* skip = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName("skipBattlePage"));
        // The condition tests the pointer first, so a missing skip button fails this check instead
        // of being dereferenced.
        EXPECT_TRUE(runUntil([&] { return skip && skip->isEnabled(); }, 10));
        EXPECT_TRUE(eng::TestHost::tapNode(skip));
        eng::TestHost::advanceFrames(1);
        return rewards.window;
    }
    // Sends the request and runs the game until the catcher is done or the limit is reached. An
    // empty result means that no lines came, which the tests check before reading the first one.
    std::vector<std::string> send(const GameRequest& r) {
        ReplyCatcher c;
        r.send(&c);
        runUntil([&] { return c.done; }, 5);
        return c.lines;
    }
    // Card tags start at 10 and the turned index at 0, so tag 13 is index 3 and tag 19 is index 9.
    static eng::Point cardCentre(CGameReward* w, int tag) { return eng::TestHost::screenCentre(w->getChildByTag(tag)); }

    RewardCompetition rewards;
};

TEST_F(GameRewardTest, AWonMatchShowsWhatTheWorldGaveAndTheTurnedCardHoldsIt) {
    // A copy from before the match. The gains expected below are the differences between this and
    // the later copy, so the test does not depend on how much the world chooses to give.
    const auto before = club();
    CGameReward* w = playAndSkip("npc0101", true);
    ASSERT_NE(w, nullptr);
    const auto outcome = *m_game->matches().lastMatch(m_account);
    ASSERT_TRUE(outcome.homeWon());
    const auto after = club();
    const int e = after.experience - before.experience, g = after.silver - before.silver;
    EXPECT_GT(e, 0);
    EXPECT_EQ(eng::TestHost::textOf(w->getChildByTag(7)), "+" + std::to_string(e));
    EXPECT_EQ(eng::TestHost::textOf(w->getChildByTag(8)), "+" + std::to_string(g));
    EXPECT_EQ(eng::TestHost::textOf(w->getChildByTag(9)), std::to_string(before.level));
    EXPECT_EQ(global_UserExperience, std::to_string(before.experience + e));
    // The score's digits, leading zeros shown.
    const std::string digits = [&] {
        char b[16];
        // Three digits for each side: 98 to 7 becomes "098007", and the digit at position tag - 1
        // belongs to the sprite with that tag.
        std::snprintf(b, sizeof b, "%03d%03d", outcome.home, outcome.away);
        return std::string(b);
    }();
    for (int tag = 1; tag <= 6; ++tag) {
        auto* s = dynamic_cast<eng::Sprite*>(w->getChildByTag(tag));
        ASSERT_NE(s, nullptr);
        // The sprite does not tell its digit, so the part of the texture it shows is compared with
        // the frame of the expected digit.
        auto* f = eng::SpriteFrameCache::shared().spriteFrameByName(std::string("SZ5-") + digits[tag - 1] + ".png");
        EXPECT_EQ(s->getTextureRect(), f->getRect()) << "digit " << tag;
    }
    // One card and one item were given: both lists hold them, the badges are raised.
    ASSERT_EQ(w->playerRewards().size(), 1u);
    ASSERT_EQ(w->itemRewards().size(), 1u);
    EXPECT_EQ(global_playerNewFlag, 1);
    EXPECT_EQ(global_equipmentNewFlag, 1);
    // New cards and items are added at the end, so the last one of each must be what the window
    // lists.
    EXPECT_EQ(after.bag.back().cardKey, w->playerRewards()[0]);
    EXPECT_EQ(after.equipment.back().itemKey, w->itemRewards()[0]);
    EXPECT_TRUE(after.equipment.back().playerKey.empty());
    // Copied, because the window is gone by the time the card list is read at the end of this
    // test.
    const std::string cardKey = w->playerRewards()[0];

    // Nothing answers during the first 2 s, neither OK nor a card.
    eng::TestHost::tap(cardCentre(w, 13));
    ASSERT_TRUE(eng::TestHost::tapNamed("OK"));
    EXPECT_FALSE(w->cardTurned());
    eng::TestHost::advanceSeconds(2.0);
    EXPECT_TRUE(w->okActive());
    // A touch on card 13 turns it: the item first, in its quality frame.
    eng::TestHost::tap(cardCentre(w, 13));
    EXPECT_TRUE(w->cardTurned());
    EXPECT_EQ(w->turnedIndex(), 3);
    // Kind 0 is an item and kind 1 a player card. With both lists filled the item wins.
    EXPECT_EQ(w->rewardKind(), 0);
    eng::Node* item = w->getChildByTag(CGameReward::kItemLayerTag);
    ASSERT_NE(item, nullptr);
    // The item layer exists as soon as the card is touched but stays hidden while the card turns.
    // After 0.7 s the two have changed places.
    EXPECT_FALSE(item->isVisible());
    eng::TestHost::advanceSeconds(0.7);
    EXPECT_TRUE(eng::TestHost::isShown(item));
    EXPECT_FALSE(w->getChildByTag(13)->isVisible());
    // A second card does nothing; OK closes with the won flag and the empty link.
    eng::TestHost::tap(cardCentre(w, 15));
    EXPECT_TRUE(w->getChildByTag(15)->isVisible());
    ASSERT_TRUE(eng::TestHost::tapNamed("OK"));
    eng::TestHost::advanceFrames(1);
    EXPECT_EQ(rewards.closed, 1);
    EXPECT_TRUE(rewards.won);
    EXPECT_EQ(rewards.link, "");
    // The close must take the window out of the scene and clear the global flag, not only call the
    // delegate.
    EXPECT_TRUE(eng::TestHost::findAllOfKind<CGameReward>().empty());
    EXPECT_FALSE(global_bIsGameRewardLayerOpen);

    // The next profile refresh and card list read show the same.
    const std::vector<std::string> abo = send(GameRequest("ml", "abo").add("ouk", global_UserKey.getString()));
    ASSERT_FALSE(abo.empty());
    const auto profile = nlohmann::json::parse(abo[0])[0]["p"];
    EXPECT_EQ(profile["ug"], std::to_string(after.silver));
    EXPECT_EQ(profile["ue"], std::to_string(after.experience));
    const std::vector<std::string> upp =
        send(GameRequest("ml", "upp").userKeyHere().add("dy", "").add("zy", "").add("sc", "").add("lx", "0"));
    ASSERT_FALSE(upp.empty());
    // The quotes are part of the search, so the key cannot match as the beginning of a longer one.
    EXPECT_NE(upp[0].find("\"" + cardKey + "\""), std::string::npos);
}

TEST_F(GameRewardTest, ALostMatchShowsWhatTheWorldGaveOffersNothingAndOkCloses) {
    const auto before = club();
    CGameReward* w = playAndSkip("npc0101", false);
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(m_game->matches().lastMatch(m_account)->homeWon());
    const auto after = club();
    EXPECT_EQ(eng::TestHost::textOf(w->getChildByTag(7)), "+" + std::to_string(after.experience - before.experience));
    EXPECT_EQ(eng::TestHost::textOf(w->getChildByTag(8)), "+" + std::to_string(after.silver - before.silver));
    // The margin of the played match is not fixed, so only the start of the timeline name is
    // checked, not its band.
    EXPECT_EQ(w->outcome().rfind("lose_", 0), 0u) << w->outcome();
    EXPECT_FALSE(w->won());
    EXPECT_TRUE(w->playerRewards().empty());
    EXPECT_TRUE(w->itemRewards().empty());
    // The world gave no card either, so the empty lists in the window agree with the unchanged
    // bag.
    EXPECT_EQ(after.bag.size(), before.bag.size());
    EXPECT_EQ(global_playerNewFlag, 0);
    eng::TestHost::advanceSeconds(2.1);
    ASSERT_TRUE(eng::TestHost::tapNamed("OK"));
    eng::TestHost::advanceFrames(1);
    EXPECT_EQ(rewards.closed, 1);
    EXPECT_FALSE(rewards.won);
}

TEST_F(GameRewardTest, TheFirstOkAfterAWinTurnsOneOfNineCardsTheSecondCloses) {
    // 105 to 98 is a difference of 7, which falls in the highest win band.
    CGameReward* w = openWith({{"e", "10"}, {"g", "100"}, {"r", "1"}, {"df", "105-98"}, {"pk", "kp0001-1|kp0004-1"}, {"ik", ""}});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->outcome(), "win_2_bonus");
    // OK answers only once 2 s have gone.
    eng::TestHost::advanceSeconds(1.9);
    ASSERT_TRUE(eng::TestHost::tapNamed("OK"));
    EXPECT_FALSE(w->okActive());
    EXPECT_FALSE(w->cardTurned());
    eng::TestHost::advanceSeconds(0.15);
    ASSERT_TRUE(eng::TestHost::tapNamed("OK"));
    EXPECT_EQ(rewards.closed, 0);
    // Seeded with the wall clock, now 1 800 000 002: the first draw of the 48-bit generator
    // is 1096273115, card 8 of the nine.
    EXPECT_EQ(w->turnedIndex(), 8);
    EXPECT_EQ(w->rewardKind(), 1);
    ASSERT_NE(w->rewardHead(), nullptr);
    eng::TestHost::advanceSeconds(0.7);
    EXPECT_TRUE(eng::TestHost::isShown(w->rewardHead()));
    // Two cards were listed. Showing one takes it off the list and leaves one.
    EXPECT_EQ(w->pendingPlayers(), 1);  // the last listed card was shown
    ASSERT_TRUE(eng::TestHost::tapNamed("OK"));
    EXPECT_EQ(rewards.closed, 1);
}

// The first OK after a win is used up even when there is nothing to reveal, so closing still takes
// two taps.
TEST_F(GameRewardTest, AWinWithoutRewardsShowsNothingOnTheFirstOk) {
    openWith({{"e", "10"}, {"g", "100"}, {"r", "1"}, {"df", "51-50"}, {"pk", ""}, {"ik", ""}});
    EXPECT_EQ(rewards.window->outcome(), "win_0_bonus");
    eng::TestHost::advanceSeconds(2.0);
    ASSERT_TRUE(eng::TestHost::tapNamed("OK"));
    EXPECT_EQ(rewards.closed, 0);
    // No item layer may be built when no item was listed.
    EXPECT_EQ(rewards.window->getChildByTag(CGameReward::kItemLayerTag), nullptr);
    ASSERT_TRUE(eng::TestHost::tapNamed("OK"));
    EXPECT_EQ(rewards.closed, 1);
}

TEST_F(GameRewardTest, ALevelUpDelaysOkShowsTheNextLevelAndOffersACardAfterALoss) {
    global_UserLevel = "1";
    global_UserExperience = "190";  // level 1 is complete at 200
    // 190 + 20 = 210 passes the 200 that level 1 needs, and 40 to 43 is a loss by 3, band 1. The
    // timeline has no level-up form for a loss, so the level-up shows only in the level text, the
    // bars and the longer delay.
    CGameReward* w = openWith({{"e", "20"}, {"g", "30"}, {"r", "0"}, {"df", "40-43"}, {"pk", "kp0002-1"}, {"ik", ""}});
    EXPECT_EQ(w->outcome(), "lose_1_result");
    EXPECT_EQ(eng::TestHost::textOf(w->getChildByTag(9)), "2");
    // The total is kept as it is; the 200 of the finished level are not taken off here.
    EXPECT_EQ(global_UserExperience, "210");
    // Tag 20 is the bar before the gain, 190 / 200 = 0.95, and tag 21 the bar after it, capped at
    // 1.
    EXPECT_FLOAT_EQ(w->getChildByTag(20)->getScaleX(), 190.0f / 200.0f);
    EXPECT_FLOAT_EQ(w->getChildByTag(21)->getScaleX(), 1.0f);
    // No loss buttons: the level-up prepares the lists instead.
    EXPECT_FALSE(eng::TestHost::isShown(eng::TestHost::findByName("zhenRongButton")));
    // After a level-up OK waits 4 s instead of 2: still inactive at 3.9 s, active at 4.1 s.
    eng::TestHost::advanceSeconds(3.9);
    EXPECT_FALSE(w->okActive());
    eng::TestHost::advanceSeconds(0.2);
    EXPECT_TRUE(w->okActive());
    eng::TestHost::tap(cardCentre(w, 19));
    EXPECT_EQ(w->turnedIndex(), 9);
    EXPECT_EQ(w->rewardKind(), 1);
    ASSERT_TRUE(eng::TestHost::tapNamed("OK"));  // a loss: OK closes at once
    EXPECT_EQ(rewards.closed, 1);
    EXPECT_FALSE(rewards.won);
}

// Experience and scores past int: "1e300" is no figure and adds nothing, a gain at the top of
// int is added without wrapping, and a score difference past int still tells a big win.
TEST_F(GameRewardTest, FiguresPastIntAreNoFigureOrAddWithoutWrapping) {
    global_UserLevel = "1";
    global_UserExperience = "190";
    // The second dash is the sign of the away score, so the difference is 2147483647 + 2147483648
    // = 4294967295. Wrapped to 32 bits it would be -1, and a win with a negative difference has no
    // timeline.
    CGameReward* w = openWith({{"e", "1e300"}, {"g", "30"}, {"r", "1"}, {"df", "2147483647--2147483648"}, {"pk", ""}, {"ik", ""}});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(global_UserExperience, "190");
    EXPECT_EQ(eng::TestHost::textOf(w->getChildByTag(7)), "+0");
    EXPECT_EQ(eng::TestHost::textOf(w->getChildByTag(9)), "1");
    // With no gain the second bar stands where the first does.
    EXPECT_FLOAT_EQ(w->getChildByTag(21)->getScaleX(), 190.0f / 200.0f);
    EXPECT_EQ(w->outcome(), "win_2_bonus");
    // This window was not closed with OK, so it is removed by hand and the pointer cleared. The
    // second half then works with one window only.
    w->removeFromParent();
    eng::TestHost::advanceFrames(1);
    rewards.window = nullptr;

    global_UserExperience = "2147483647";
    // The leading dash is a sign and the second one the separator. The difference is -4294967295,
    // which would wrap to +1 and leave a loss without a timeline.
    w = openWith({{"e", "2147483647"}, {"g", "30"}, {"r", "0"}, {"df", "-2147483648-2147483647"}, {"pk", ""}, {"ik", ""}});
    ASSERT_NE(w, nullptr);
    // Twice 2147483647, past the range of a 32-bit int, signed but not unsigned.
    EXPECT_EQ(global_UserExperience, "4294967294");
    // However large the gain, the window shows the next level and no higher.
    EXPECT_EQ(eng::TestHost::textOf(w->getChildByTag(9)), "2");
    EXPECT_EQ(w->outcome(), "lose_2_result");
}

TEST_F(GameRewardTest, AtTheTopLevelNothingIsAddedAndNothingOffered) {
    global_UserLevel = "99";
    global_UserExperience = "5";
    // The dictionary does list a card, but a loss without a level-up does not fill the lists, so
    // nothing is offered.
    CGameReward* w = openWith({{"e", "20"}, {"g", "30"}, {"r", "0"}, {"df", "1-9"}, {"pk", "kp0002-1"}, {"ik", ""}});
    EXPECT_EQ(global_UserExperience, "5");
    EXPECT_EQ(eng::TestHost::textOf(w->getChildByTag(9)), "99");
    // At the top level there is nothing left to measure, so the bar is shown full.
    EXPECT_FLOAT_EQ(w->getChildByTag(20)->getScaleX(), 1.0f);
    EXPECT_TRUE(w->playerRewards().empty());
    EXPECT_FALSE(eng::TestHost::isShown(eng::TestHost::findByName("tanSuoQiuYuanAction")));
    eng::TestHost::advanceSeconds(2.0);
    ASSERT_TRUE(eng::TestHost::tapNamed("OK"));
    EXPECT_EQ(rewards.closed, 1);
}

TEST_F(GameRewardTest, LossButtonsByLevelAndThePagesTheyOpen) {
    struct Case {
        int level;
        std::vector<std::string> shown;
    };
    // The cases run upwards and each adds one button to those before it, so a button that appears
    // must also stay for the higher levels.
    const Case cases[] = {
        {10, {"zhenRongButton", "tanSuoQiuYuanAction"}},
        {11, {"zhenRongButton", "playerUpgradeButton", "tanSuoQiuYuanAction"}},
        {16, {"zhenRongButton", "playerUpgradeButton", "zhanShuUpgrade", "tanSuoQiuYuanAction"}},
        {21, {"zhenRongButton", "playerUpgradeButton", "zhanShuUpgrade", "epuitUpgrade", "tanSuoQiuYuanAction"}},
        {26, {"zhenRongButton", "playerUpgradeButton", "zhanShuUpgrade", "epuitUpgrade", "prometeStepButton",
              "tanSuoQiuYuanAction"}},
    };
    const char* const all[] = {"zhenRongButton", "playerUpgradeButton", "zhanShuUpgrade", "epuitUpgrade",
                               "prometeStepButton", "tanSuoQiuYuanAction"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        global_UserLevel = std::to_string(c.level);
        global_UserExperience = "0";
        // A gain of 4 from 0 completes no level. That matters because a level-up would replace the
        // loss buttons with the cards.
        CGameReward* w = openWith({{"e", "4"}, {"g", "30"}, {"r", "0"}, {"df", "40-50"}, {"pk", ""}, {"ik", ""}});
        // The whole list is walked, not only the expected names, so a button shown too early fails
        // as well.
        for (const char* name : all) {
            const bool want = std::find(c.shown.begin(), c.shown.end(), name) != c.shown.end();
            EXPECT_EQ(eng::TestHost::isShown(eng::TestHost::findByName(name, w)), want) << name;
        }
        // The old window is removed and one frame run before the next opens, so the next case does
        // not work with two windows.
        w->removeScreen();
        eng::TestHost::advanceFrames(1);
    }
    // At level 26 each button opens its page over the window, with its depth flag.
    struct Open {
        const char* button;
        const char* page;
        bool fourth;  // career road open: flag A and B both set the fourth
        // The calls the opened page is expected to have recorded, in order.
        std::vector<std::string> calls;
    };
    const Open opens[] = {{"playerUpgradeButton", "CPlayerUpgrade", true, {}},
                          {"prometeStepButton", "CPlayerPromoteStep", true, {}},
                          {"tanSuoQiuYuanAction", "LuckyMallSystem", false, {"setLayerBack(1)"}}};
    global_UserLevel = "26";
    for (const Open& o : opens) {
        SCOPED_TRACE(o.button);
        // All three flags are set again for each button. The fourth must start false, or a value
        // left by the previous button would pass for one set by this tap.
        global_bIsCreerRoadLayerOpen = true;
        global_bIsTrainingOrSportHallLayerOpen = false;
        global_bIsFourthLayerOpen = false;
        CGameReward* w = openWith({{"e", "4"}, {"g", "30"}, {"r", "0"}, {"df", "40-50"}, {"pk", ""}, {"ik", ""}});
        ASSERT_TRUE(eng::TestHost::tapNode(eng::TestHost::findByName(o.button, w)));
        auto pages = citytest::pagesOver(w);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(citytest::pageNameOf(pages[0]), o.page);
        EXPECT_EQ(citytest::callsOf(pages[0]), o.calls);
        EXPECT_EQ(global_bIsFourthLayerOpen, o.fourth);
        EXPECT_TRUE(eng::TestHost::findAllOfKind<CGameReward>().size() == 1u);  // the window stays
        w->removeScreen();
        eng::TestHost::advanceFrames(1);
    }
    // The equipment button opens the general bag over the window, posting nothing when it leaves.
    global_bIsFourthLayerOpen = false;
    {
        CGameReward* w = openWith({{"e", "4"}, {"g", "30"}, {"r", "0"}, {"df", "40-50"}, {"pk", ""}, {"ik", ""}});
        ASSERT_TRUE(eng::TestHost::tapNode(eng::TestHost::findByName("epuitUpgrade", w)));
        auto bags = eng::TestHost::findAllOfKind<CEquipmentSystemLayer>(w);
        ASSERT_EQ(bags.size(), 1u);
        // Mode 3 is what this test takes as the general bag.
        EXPECT_EQ(bags[0]->mode(), 3);
        EXPECT_FALSE(bags[0]->postsTimerRestart());
        EXPECT_TRUE(global_bIsFourthLayerOpen);
        w->removeScreen();
        eng::TestHost::advanceFrames(1);
    }
    // The tactics button opens the real tactics page over the window.
    global_bIsFourthLayerOpen = false;
    {
        CGameReward* w = openWith({{"e", "4"}, {"g", "30"}, {"r", "0"}, {"df", "40-50"}, {"pk", ""}, {"ik", ""}});
        ASSERT_TRUE(eng::TestHost::tapNode(eng::TestHost::findByName("zhanShuUpgrade", w)));
        EXPECT_EQ(eng::TestHost::findAllOfKind<TacticalUpgradeSystem>(w).size(), 1u);
        EXPECT_TRUE(global_bIsFourthLayerOpen);
        w->removeScreen();
        eng::TestHost::advanceFrames(1);
    }
    // The lineup button opens the real lineup page, telling it it comes from a sub-page.
    global_bIsCreerRoadLayerOpen = false;
    global_bIsTrainingOrSportHallLayerOpen = true;
    global_bIsThirdLayerOpen = false;
    // Starts from 1 so that the change to 2 made by the button can be seen.
    iswinMatch = 1;
    CGameReward* w = openWith({{"e", "4"}, {"g", "30"}, {"r", "0"}, {"df", "40-50"}, {"pk", ""}, {"ik", ""}});
    ASSERT_TRUE(eng::TestHost::tapNode(eng::TestHost::findByName("zhenRongButton", w)));
    EXPECT_EQ(eng::TestHost::findAllOfKind<SetLineupSystem>(w).size(), 1u);
    EXPECT_EQ(iswinMatch, 2);
    EXPECT_TRUE(global_bIsThirdLayerOpen);
    // Cleared by hand because it is a global and would otherwise stay set after this test.
    global_bIsTrainingOrSportHallLayerOpen = false;
}

TEST_F(GameRewardTest, TheGuidePointsAtTheCardsThenAtOk) {
    beginnerGuideFlag = 1;
    CGameReward* w = openWith({{"e", "10"}, {"g", "100"}, {"r", "1"}, {"df", "30-20"}, {"pk", "kp0003-1"}, {"ik", ""}});
    // The arrow comes with the end of the 2 s delay, so the time goes just past it.
    eng::TestHost::advanceSeconds(2.05);
    ASSERT_NE(w->guideArrow(), nullptr);
    // Stage 1 points at the cards and stage 2 at OK.
    EXPECT_EQ(w->guideStage(), 1);
    EXPECT_EQ(w->guideArrow()->getPosition(), eng::Point(240, 250));
    auto* ok = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName("OK", w));
    // While a card is still to be turned OK is disabled, so the player cannot leave before taking
    // the reward.
    EXPECT_FALSE(ok->isEnabled());
    // Only the first card answers in the guide.
    eng::TestHost::tap(cardCentre(w, 12));
    EXPECT_FALSE(w->cardTurned());
    eng::TestHost::tap(cardCentre(w, 10));
    EXPECT_TRUE(w->cardTurned());
    EXPECT_EQ(w->guideStage(), 2);
    EXPECT_TRUE(ok->isEnabled());
    // One arrow in all: on reaching stage 2 the old arrow must be moved or replaced, not joined by
    // another.
    EXPECT_EQ(eng::TestHost::findAll([](eng::Node* n) { return n->getName() == "guideArrow"; }, w).size(), 1u);
    ASSERT_TRUE(eng::TestHost::tapNamed("OK"));
    EXPECT_EQ(rewards.closed, 1);
}

TEST_F(GameRewardTest, TheGuideAfterALossWithNothingToTurnLeavesOkUsable) {
    // The guide also runs after a loss. With no card to turn it goes straight to stage 2, since
    // waiting at stage 1 with OK disabled would leave the player stuck.
    beginnerGuideFlag = 6;
    CGameReward* w = openWith({{"e", "4"}, {"g", "30"}, {"r", "0"}, {"df", "20-30"}, {"pk", ""}, {"ik", ""}});
    eng::TestHost::advanceSeconds(2.05);
    // The same loss without the guide would show this button; the guide hides it so that OK is the
    // way on.
    EXPECT_FALSE(eng::TestHost::isShown(eng::TestHost::findByName("zhenRongButton", w)));
    ASSERT_NE(w->guideArrow(), nullptr);
    EXPECT_EQ(w->guideStage(), 2);
    EXPECT_EQ(eng::TestHost::findAll([](eng::Node* n) { return n->getName() == "guideArrow"; }, w).size(), 1u);
    ASSERT_TRUE(eng::TestHost::tapNamed("OK"));
    EXPECT_EQ(rewards.closed, 1);
}

TEST_F(GameRewardTest, TheBackKeyDoesNothingAndOddDictionariesAreShownSafely) {
    // Each value is odd in its own way: experience that is not a number, no "g" at all, a score
    // without a separator, an entry with no key, a count past int, and an item key too short to
    // hold a quality.
    CGameReward* w = openWith({{"e", "x"}, {"r", "1"}, {"df", "1234"}, {"pk", "-|kp0001-99999999999"}, {"ik", "zz-1"}});
    ASSERT_NE(w, nullptr);
    eng::TestHost::pressBack();
    eng::TestHost::advanceFrames(1);
    EXPECT_EQ(eng::TestHost::findAllOfKind<CGameReward>().size(), 1u);
    eng::TestHost::advanceSeconds(2.0);
    // An item key without a quality or a row: no frame, the window goes on.
    eng::TestHost::tap(cardCentre(w, 10));
    // The item key still counts as an item although nothing is known about it, so kind 0 is chosen
    // ahead of the player cards.
    EXPECT_EQ(w->rewardKind(), 0);
    eng::TestHost::advanceSeconds(0.7);
    ASSERT_TRUE(eng::TestHost::tapNamed("OK"));
    EXPECT_EQ(rewards.closed, 1);
}

}  // namespace
