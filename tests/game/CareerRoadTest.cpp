// The career road against the stand-in game server: the city map built from "gci" and the
// database, its taps and drags, the stage page's slots and checks, a whole stage match
// through the match pages moving the road on in the world, the city reward, the stamina
// prompt, the tutorial steps, and the failures and notices.
#include "BattleFixture.h"
#include "BattlePage/GameReward.h"
#include "BattlePage/PreBattlePage.h"
#include "CreerRoadSystem/CreerRoadRules.h"
#include "CreerRoadSystem/CreerRoadSystem.h"
#include "MessageBuy/MessageBuy.h"
#include "OverflowPlayerSystem/OverflowPlayerSystem.h"
#include "RechargeSystem/RechargeSystem.h"

namespace {

using standin::Json;
using standin::Reply;

class CareerRoadTest : public BattleTest {
protected:
    // These globals outlive a single test, so each one gets a known start. Level 10 and stamina
    // 100 are enough for the clubs played here, so a match is refused only where a test lowers
    // them.
    void SetUp() override {
        BattleTest::SetUp();
        editClub([](standin::World::Club& c) { standin::World::establish(c); });
        global_UserLevel = "10";
        global_UserCurentPhysicalStrength = "100";
        mm_isMatch = 0;
        global_GetFinishReward.setString("");
        global_strRewardFlag.setString("");
    }
    // "cleared" counts finished cities and "stage" is the place within the next one, so road(2, 3)
    // means the third city, "sy0003", at stage 3. Only the world changes: an open map keeps its
    // old figures until it asks with "gci" again.
    void road(int cleared, int stage) {
        editClub([&](standin::World::Club& c) {
            c.career.cleared = cleared;
            c.career.stage = stage;
        });
    }
    // The map, once its "gci" reply has built the strip.
    CreerRoadSystem* openMap() {
        CreerRoadSystem* map = CreerRoadSystem::ShowCreerRoadSystem();
        // An ASSERT macro returns without a value and so cannot stand in a function that returns a
        // pointer. The failure is recorded here, and the null goes to the caller, which has to
        // check it.
        EXPECT_NE(map, nullptr);
        if (!map) return nullptr;
        m_scene->addChild(map, 9);
        // The reply at 0.2 s, then the strip's 0.2 s slide in.
        eng::TestHost::advanceSeconds(0.5);
        return map;
    }
    // The stage page of the map's city k, after its slots have flown in.
    static CreerRoadSub* openCity(CreerRoadSystem* map, int k) {
        // One tap opens only the next city or a cleared one that is already lit; after a tap on
        // other cards the result is null. The card's centre is read at the moment of the tap,
        // because the strip scrolls.
        eng::TestHost::tap(eng::TestHost::screenCentre(map->cards().at(static_cast<std::size_t>(k))));
        eng::TestHost::advanceSeconds(1);
        return map->subPage();
    }
    // Gathers the text of every open message box. Comparing the whole list also proves that no
    // further box is open, so tests remove the boxes they have dealt with.
    static std::vector<std::string> boxes() {
        std::vector<std::string> out;
        for (MyMessageBox* b : eng::TestHost::findAllOfKind<MyMessageBox>()) out.push_back(b->getMessageText());
        return out;
    }
    // Only one frame passes after the tap. A test that has to wait for a reply or a slide advances
    // the time itself.
    static void tapSlot(CreerRoadSub* sub, int i) {
        eng::TestHost::tap(eng::TestHost::screenCentre(sub->slots().at(static_cast<std::size_t>(i))));
        eng::TestHost::advanceFrames(1);
    }
    // The state picture of an NPC slot.
    static std::string statePicture(eng::Sprite* slot) {
        // The picture is found by the start of its name, since a slot has other children as well:
        // rfind with position 0 matches only at the beginning. Without such a child the result is
        // empty.
        for (eng::Node* n : slot->getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(n); s && s->getDisplayName().rfind("career_small", 0) == 0)
                return s->getDisplayName();
        return std::string();
    }
};

TEST_F(CareerRoadTest, TheMapShowsTheCitiesFromTheDatabaseAndTheServersProgress) {
    road(2, 3);
    editClub([](standin::World::Club& c) { c.career.rewardsTaken = {1}; });
    CreerRoadSystem* map = openMap();
    ASSERT_NE(map, nullptr);
    auto gci = sent("gci");
    // Opening the map sends this request, and just once.
    ASSERT_EQ(gci.size(), 1u);
    EXPECT_EQ(keysOf(gci[0]), (std::vector<std::string>{"k", "c", "uk", "sin", "ln"}));
    EXPECT_EQ(map->clearedCities(), 2);
    EXPECT_EQ(map->currentStage(), 3);
    // City 1 in the world's list of taken rewards arrives as its city key.
    EXPECT_EQ(global_GetFinishReward.getString(), "sy0001");
    ASSERT_EQ(map->cards().size(), 30u);
    // The lit card has the number of cleared cities as its index: with two cleared, that is index
    // 2, the third city.
    for (std::size_t k = 0; k < 30; ++k) EXPECT_EQ(map->highlights()[k]->isVisible(), k == 2) << k;
    EXPECT_EQ(map->cards()[1]->getPositionX() - map->cards()[0]->getPositionX(), 530 / 1.15f);
    // The strip is moved left by one card pitch for each cleared city. The pitch is 530 / 1.15,
    // about 460.87, so two cleared cities give about -921.74.
    EXPECT_FLOAT_EQ(map->scrollView()->getContentOffset().x, -(530 / 1.15f) * 2);
    // Names in city order, "已通关" on the cleared ones, a lock on the later ones.
    EXPECT_EQ(CreerRoadSystem::cityNames().at(0), "北京");
    EXPECT_EQ(CreerRoadSystem::cityNames().at(1), "上海");
    auto labels = eng::TestHost::findAllOfKind<eng::LabelTTF>(map->scrollView());
    int cleared = 0, named = 0;
    for (eng::LabelTTF* l : labels) {
        if (l->getString() == "已通关") ++cleared;
        if (l->getString() == "北京") ++named;
    }
    EXPECT_EQ(cleared, 2);
    EXPECT_EQ(named, 1);
    int locks = 0;
    for (eng::Sprite* s : eng::TestHost::findAllOfKind<eng::Sprite>(map->scrollView()))
        if (s->getDisplayName() == "career_lock.png") ++locks;
    // Of 30 cities two are cleared and one is next, which leaves 27 locked.
    EXPECT_EQ(locks, 27);
    // The whole road cleared: no city is lit after the rebuild.
    road(30, 0);
    // The same map asks again and builds its strip anew, so the cards and lights must be fetched
    // from it afresh afterwards. With 30 cities cleared the index of the next one would be 30, for
    // which there is no card.
    map->getTheCreerRoadAction();
    eng::TestHost::advanceSeconds(0.5);
    EXPECT_EQ(map->clearedCities(), 30);
    for (eng::Sprite* light : map->highlights()) EXPECT_FALSE(light->isVisible());
    expectNoFaultLinesThenClear();
}

TEST_F(CareerRoadTest, TapsOpenTheLitCityDragsNeverAndLockedCitiesOnlyScroll) {
    road(2, 3);
    CreerRoadSystem* map = openMap();
    ASSERT_NE(map, nullptr);
    // This point is measured once and used for both the drag and the later tap, which works only
    // as long as the strip stands at the same offset.
    const eng::Point next = eng::TestHost::screenCentre(map->cards()[2]);
    // A drag of 10 px sideways opens nothing.
    eng::TestHost::drag(next, next + eng::Point(12, 0), 3);
    eng::TestHost::advanceSeconds(1);
    EXPECT_EQ(map->subPage(), nullptr);
    EXPECT_TRUE(map->dragged());
    // Puts the strip back where it stood before the drag, so that the point measured above lies on
    // the third card again.
    map->scrollView()->setContentOffset(eng::Point(-(530 / 1.15f) * 2, 0));
    // The lit next city opens at once, with its stage.
    eng::TestHost::tap(next);
    // One frame is enough, because the next city opens without first being scrolled to.
    eng::TestHost::advanceFrames(1);
    CreerRoadSub* sub = map->subPage();
    ASSERT_NE(sub, nullptr);
    // Cards count from 0 and city keys from 1, so index 2 is "sy0003".
    EXPECT_EQ(sub->roomKey(), "sy0003");
    EXPECT_EQ(sub->currentStage(), 3);
    EXPECT_EQ(sub->getZOrder(), 4);
    EXPECT_TRUE(global_bIsSecondLayerOpen);
    // litIndex() is 0 although the city just opened has index 2, so it cannot be used to tell
    // which city is open.
    EXPECT_EQ(map->litIndex(), 0);
    // Its back button reports back: the map asks for the road again.
    m_game->kit().clearRecords();
    ASSERT_TRUE(eng::TestHost::tapNode(eng::TestHost::findByName("closeMenu", sub)));
    eng::TestHost::advanceSeconds(0.3);
    EXPECT_EQ(map->subPage(), nullptr);
    // The records were cleared just before the page was closed, so this one request comes from the
    // closing and not from opening the map.
    EXPECT_EQ(sent("gci").size(), 1u);

    // A locked city is scrolled to the middle and not opened.
    const eng::Point locked = eng::TestHost::screenCentre(map->cards()[3]);
    eng::TestHost::tap(locked);
    eng::TestHost::advanceSeconds(0.5);
    EXPECT_EQ(map->subPage(), nullptr);
    EXPECT_FLOAT_EQ(map->scrollView()->getContentOffset().x, -3 * career::kPitch);
    EXPECT_EQ(map->litIndex(), 3);
    // The card is measured again, since the first tap scrolled it to another place on the screen.
    eng::TestHost::tap(eng::TestHost::screenCentre(map->cards()[3]));
    eng::TestHost::advanceSeconds(0.5);
    EXPECT_EQ(map->subPage(), nullptr) << "nor on a second tap, lit";
    // A cleared city needs lighting first: the second tap opens it whole.
    eng::TestHost::tap(eng::TestHost::screenCentre(map->cards()[1]));
    eng::TestHost::advanceSeconds(0.5);
    EXPECT_EQ(map->subPage(), nullptr);
    EXPECT_EQ(map->litIndex(), 1);
    // The first tap moved the strip here too, so the centre is read anew for the second.
    eng::TestHost::tap(eng::TestHost::screenCentre(map->cards()[1]));
    eng::TestHost::advanceFrames(1);
    ASSERT_NE(map->subPage(), nullptr);
    // Once the page is open the value is -1, which is outside the stage range of 0 to 11.
    EXPECT_EQ(map->zoneToOpen(), -1);
    EXPECT_EQ(map->subPage()->roomKey(), "sy0002");
    EXPECT_EQ(map->subPage()->currentStage(), 11) << "the whole city is open";
    expectNoFaultLinesThenClear();
}

TEST_F(CareerRoadTest, AFlingEndingPastTheLeftEndLightsTheFirstCityForBrowsing) {
    road(2, 0);
    CreerRoadSystem* map = openMap();
    ASSERT_NE(map, nullptr);
    // A long drag to the right: the fling's end reaches the map, which lights the first city.
    const eng::Point from(200, 320);
    eng::TestHost::drag(from, from + eng::Point(700, 0), 7);
    // How long the fling runs is not fixed, so the test waits for the browsing state with a limit
    // and not for a set time.
    ASSERT_TRUE(runUntil([&] { return map->browsing(); }, 5));
    EXPECT_EQ(map->litIndex(), 0);
    EXPECT_EQ(map->roomKey(), "sy0001");
    EXPECT_TRUE(map->highlights()[0]->isVisible());
    // Browsing moves the light: it leaves the next city, index 2, and goes to the first.
    EXPECT_FALSE(map->highlights()[2]->isVisible());
    // The strip gets time to come to rest before the card is measured, or the tap could land
    // beside it.
    eng::TestHost::advanceSeconds(1);
    // The lit first city, cleared, opens whole on a tap.
    eng::TestHost::tap(eng::TestHost::screenCentre(map->cards()[0]));
    eng::TestHost::advanceFrames(1);
    ASSERT_NE(map->subPage(), nullptr);
    EXPECT_EQ(map->subPage()->roomKey(), "sy0001");
    EXPECT_EQ(map->subPage()->currentStage(), 11);
    expectNoFaultLinesThenClear();
}

// Offsets of 0 and above count as the start. With a pitch of about 460.87, -100 goes back to 0 in
// 360.87 / 600, about 0.60 s, and -300 goes on to -460.87 in 160.87 / 600, about 0.27 s. At -560
// the strip is about 99 past the second card, so it returns to -460.87, again in about 0.60 s.
TEST_F(CareerRoadTest, SnappingAndLightingByTheOffset) {
    struct Case {
        float ox;
        bool atStart;
        float target, seconds;
    } cases[] = {
        {10, true, 0, 0},
        {0, true, 0, 0},
        {-100, false, 0, (-100 + career::kPitch) / 600},
        {-300, false, -300 - (-300 + career::kPitch), (-300 + career::kPitch) / 600},
        {-560, false, -career::kPitch, (-99 + career::kPitch) / 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ox);
        const career::Snap s = career::snapFor(c.ox);
        EXPECT_EQ(s.atStart, c.atStart);
        // At the start there is nothing to snap to, so the target and the time are left unchecked.
        if (c.atStart) continue;
        EXPECT_NEAR(s.targetX, c.target, 0.01);
        EXPECT_NEAR(s.seconds, c.seconds, 0.001);
    }
    // The light depends on where a card stands on the screen. With the strip at 0, a card at 464.9
    // is lit and one at 250 is not. Move the strip left by one pitch and the card at 464.9 stands
    // at about 4 and loses its light.
    EXPECT_TRUE(career::highlightShown(0, 464.9f));
    EXPECT_FALSE(career::highlightShown(-460.87f, 464.9f));
    EXPECT_FALSE(career::highlightShown(0, 250));
    // The first number is compared with the second, the cleared count. Below it the whole city is
    // open, 11; equal to it the current stage counts, here 5; above it the city starts at 0.
    EXPECT_EQ(career::zoneForNextCity(1, 2, 5), 11);
    EXPECT_EQ(career::zoneForNextCity(2, 2, 5), 5);
    EXPECT_EQ(career::zoneForNextCity(3, 2, 5), 0);
    // The number is padded to four digits, and cityOfKey() turns such a key back into the number.
    EXPECT_EQ(career::cityKey(7), "sy0007");
    EXPECT_EQ(career::cityOfKey("sy0012"), 12);
    // Of the three qualities it is 12 that decides. It belongs to colour 4, hence purple, while 3
    // would give gray and 7 blue. Quality 16 is above the highest, 15, and gives no picture.
    EXPECT_EQ(career::qualityFrame("3|7|12"), "public_purple_bg1.png");
    EXPECT_EQ(career::qualityFrame("16"), "");
    // The career gift's lines, only for the values sent.
    EXPECT_EQ(career::giftText("", "", "50", "", "", nullptr), "获得50金币\n");
    // Stands in for the database lookup and knows a single key. The call before this one passes
    // null instead, which works there because no item has to be named.
    auto name = [](const char*, const char*, const std::string& key) { return key == "zb1001" ? "头带" : ""; };
    // Each item is written as key, dash and count. A key the lookup cannot name is shown itself,
    // so "xx9" with count 1 runs together as "xx91". A "0" that was sent still gets its line,
    // whereas an empty value gets none.
    EXPECT_EQ(career::giftText("zb1001-2", "xx9-1", "", "0", "30", name), "获得头带2个\n获得xx91个\n获得0经验\n获得30银币\n");
}

TEST_F(CareerRoadTest, StageSlotsFollowTheCurrentStage) {
    road(0, 3);
    CreerRoadSystem* map = openMap();
    ASSERT_NE(map, nullptr);
    CreerRoadSub* sub = openCity(map, 0);
    ASSERT_NE(sub, nullptr);
    // Slots 0 to 9 are the clubs, slot 10 is the city reward and slot 11 leads to the next city.
    ASSERT_EQ(sub->slots().size(), 12u);
    EXPECT_EQ(sub->slotCount(), 12);
    // At stage 3 the slots 0 to 2 are beaten, slot 3 is the one to challenge and the rest are
    // gray.
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const char* want = i < 3 ? "career_small_go_yellow.png"
                                 : i == 3 ? "career_small_challenge_yellow.png" : "career_small_challenge_gray.png";
        EXPECT_EQ(statePicture(sub->slots()[static_cast<std::size_t>(i)]), want);
    }
    // The picture is fetched by its tag, because the slot also holds the label with the reward
    // text.
    auto* rewardPicture = dynamic_cast<eng::Sprite*>(sub->slots()[10]->getChildByTag(CreerRoadSub::kRewardPictureTag));
    ASSERT_NE(rewardPicture, nullptr);
    EXPECT_EQ(rewardPicture->getDisplayName(), "balllogin/tongjiang2.png");
    EXPECT_EQ(eng::TestHost::textOf(sub->slots()[10]->getChildByTag(CreerRoadSub::kRewardLabelTag)), "通关奖励50金币 ");
    // Slots after the current one take no tap.
    for (int i : {4, 9, 10, 11}) tapSlot(sub, i);
    // Nothing opened and nothing was sent, so the reward slot and the next-city slot are closed as
    // well until the stage reaches them.
    EXPECT_TRUE(eng::TestHost::findAllOfKind<CPreBattlePage>().empty());
    EXPECT_TRUE(sent("rctg").empty());
    // A vertical move of 5 px is a drag.
    const eng::Point at = eng::TestHost::screenCentre(sub->slots()[3]);
    // Slot 3 is the current stage and would start a match on a tap, so the absence of a pre-match
    // page shows that the movement alone turned the touch into a drag.
    eng::TestHost::drag(at, at + eng::Point(0, 5), 2);
    eng::TestHost::advanceFrames(1);
    EXPECT_TRUE(eng::TestHost::findAllOfKind<CPreBattlePage>().empty());
    expectNoFaultLinesThenClear();
}

TEST_F(CareerRoadTest, TheChecksBeforeAMatchInTheirOrder) {
    // Stage 1 makes slot 1 the current one. Slots count from 0 and clubs from 1, so its club is
    // "npc0102".
    road(0, 1);
    CreerRoadSystem* map = openMap();
    ASSERT_NE(map, nullptr);
    CreerRoadSub* sub = openCity(map, 0);
    ASSERT_NE(sub, nullptr);
    // npc0102 needs level 1 and stamina 5.
    struct Case {
        int overLimit;
        const char* stamina;
        const char* level;
        const char* shows;  // "overflow", "stamina", "level" or "match"
    } cases[] = {
        {1, "0", "0", "overflow"}, {0, "4", "0", "stamina"}, {0, "5", "0", "level"},
        // Figures past int are no figure (read as 0), never the low bits of one: 2^32 + 5, 2^32 + 1.
        {0, "4294967301", "1", "stamina"}, {0, "5", "4294967297", "level"},
        {0, "5", "1", "match"},  // last: its pre-match page stays over the stage
    };
    // The order of the checks shows in how many of them a case fails. The first fails all three
    // and reports only the player limit, the second fails stamina and level and reports stamina,
    // and the third fails the level alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        mm_isMatch = c.overLimit;
        global_UserCurentPhysicalStrength = c.stamina;
        global_UserLevel = c.level;
        tapSlot(sub, 1);
        const std::string shows = c.shows;
        // The search starts at the stage page, so a window only counts when it was put on that
        // page.
        auto overflow = eng::TestHost::findAllOfKind<OverflowPlayerSystem>(sub);
        auto prompt = eng::TestHost::findAllOfKind<MessageBuy>(sub);
        auto match = eng::TestHost::findAllOfKind<CPreBattlePage>(sub);
        EXPECT_EQ(overflow.size(), shows == "overflow" ? 1u : 0u);
        EXPECT_EQ(prompt.size(), shows == "stamina" ? 1u : 0u);
        EXPECT_EQ(boxes(), shows == "level" ? std::vector<std::string>{" 您当前的等级不足 "}
                                            : std::vector<std::string>{});
        EXPECT_EQ(match.size(), shows == "match" ? 1u : 0u);
        if (!prompt.empty()) {
            EXPECT_EQ(prompt[0]->getKind(), MessageBuy::kStamina);
            EXPECT_EQ(prompt[0]->getZOrder(), 9);
        }
        // The club's key is set even when a check stops the match, since this holds for every
        // case.
        EXPECT_EQ(sub->npcKey(), "npc0102");
        // The windows are taken away before the next case. Otherwise they would be counted again
        // and could lie over the slot to be tapped.
        for (auto* n : overflow) n->removeFromParent();
        for (auto* n : prompt) n->removeFromParent();
        for (auto* n : eng::TestHost::findAllOfKind<MyMessageBox>()) n->removeFromParent();
        if (!match.empty()) {
            EXPECT_TRUE(global_bIsBattling);
            EXPECT_EQ(match[0]->getZOrder(), 9);
            EXPECT_EQ(global_nBattleType, 14);
            // Records that the match is for the current stage, which decides later whether a win
            // moves the stage on.
            EXPECT_TRUE(sub->playingCurrent());
        }
    }
    expectNoFaultLinesThenClear();
}

// The world has recorded the match with "pms": a quarter report lost on the way still shows
// the result window, and its OK refreshes the profile as after any match.
TEST_F(CareerRoadTest, ALostQuarterReportStillShowsTheResultAndRefreshesTheProfile) {
    preloadSheets();
    road(0, 0);
    CreerRoadSystem* map = openMap();
    ASSERT_NE(map, nullptr);
    CreerRoadSub* sub = openCity(map, 0);
    ASSERT_NE(sub, nullptr);
    tapSlot(sub, 0);
    ASSERT_TRUE(runUntil([] { return !eng::TestHost::findAllOfKind<CBattlePage>().empty(); }, 30));
    // The result is taken from the server's own match. No seed is chosen in this test, so both
    // outcomes are possible and the checks below follow this value.
    const bool won = m_game->matches().lastMatch(m_account)->homeWon();
    // Set only once the replay is on the screen, so the match itself was answered normally and it
    // is the next quarter report that gets no reply.
    scriptGame("qmr", Reply::none());
    ASSERT_TRUE(runUntil([] { return !eng::TestHost::findAllOfKind<MyMessageBox>().empty(); }, 200));
    EXPECT_EQ(boxes(), std::vector<std::string>{"  网络连接超时，退出战斗界面？ "});
    ASSERT_TRUE(eng::TestHost::tapNamed("middleSureMenu"));
    eng::TestHost::advanceFrames(1);
    EXPECT_TRUE(eng::TestHost::findAllOfKind<CBattlePage>().empty());
    // Leaving the replay after the lost report still leads to exactly one result window on the
    // stage page.
    ASSERT_EQ(eng::TestHost::findAllOfKind<CGameReward>(sub).size(), 1u);
    eng::TestHost::advanceSeconds(4.5);
    // From here on only requests made by closing the result window are counted.
    m_game->kit().clearRecords();
    ASSERT_TRUE(eng::TestHost::tapNamed("OK"));
    // After a win the first OK turns a card, and a second one is needed to close the window.
    if (won) {
        eng::TestHost::advanceSeconds(1);
        ASSERT_TRUE(eng::TestHost::tapNamed("OK"));
    }
    eng::TestHost::advanceFrames(1);
    EXPECT_TRUE(eng::TestHost::findAllOfKind<CGameReward>().empty());
    EXPECT_EQ(sent("abo").size(), 1u);
    // The lost report does not cost the player the win: the stage moves on just as after a replay
    // seen to its end.
    EXPECT_EQ(sub->currentStage(), won ? 1 : 0);
    expectNoFaultLinesThenClear();
}

// Played once won and once lost, the seed chosen for the result.
class CareerRoadMatchTest : public CareerRoadTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CareerRoadMatchTest, AStageMatchPlaysThroughTheMatchPagesAndMovesTheRoadOnAfterAWin) {
    preloadSheets();
    road(0, 0);
    // The seed has to be set before the slot is tapped, because the server plays the match when
    // the "pms" request arrives.
    seedFor("npc0101", GetParam());
    // Starts at 1, so that the change to 2 after a lost match can be seen.
    iswinMatch = 1;
    CreerRoadSystem* map = openMap();
    ASSERT_NE(map, nullptr);
    CreerRoadSub* sub = openCity(map, 0);
    ASSERT_NE(sub, nullptr);
    tapSlot(sub, 0);
    ASSERT_EQ(eng::TestHost::findAllOfKind<CPreBattlePage>().size(), 1u);
    // The pre-match page hands over to the replay, which plays the server's match.
    ASSERT_TRUE(runUntil([] { return !eng::TestHost::findAllOfKind<CBattlePage>().empty(); }, 30));
    auto pms = sent("pms");
    ASSERT_EQ(pms.size(), 1u);
    EXPECT_EQ(pms[0].text("ok"), "npc0101");
    const bool won = m_game->matches().lastMatch(m_account)->homeWon();
    // Makes sure the seed gave the wanted result. Without this check both runs could play the same
    // outcome and one branch would go untested.
    ASSERT_EQ(won, GetParam());
    // The world moves on as soon as the match is played, while the stage page follows only when
    // the result window is closed, as checked further down.
    EXPECT_EQ(club().career.stage, won ? 1 : 0) << "the world moved on with the win";
    CBattlePage* replay = eng::TestHost::findAllOfKind<CBattlePage>()[0];
    eng::TestHost::advanceFrames(7);
    ASSERT_TRUE(eng::TestHost::tapNamed("speedButton"));
    ASSERT_TRUE(eng::TestHost::tapNamed("speedButton"));
    EXPECT_EQ(replay->speed(), 4);
    // The quarter reports are fetched while the replay runs: none has been asked for yet, and
    // three have been by the time it ends.
    EXPECT_EQ(sent("qmr").size(), 0u);
    ASSERT_TRUE(runUntil([] { return eng::TestHost::findAllOfKind<CBattlePage>().empty(); }, 1600));
    EXPECT_EQ(sent("qmr").size(), 3u);
    EXPECT_TRUE(global_bIsThirdLayerOpen);
    // The scheduler is shared by everything on the screen, so its scale is set to 1 before the
    // timed waits below.
    eng::Scheduler::shared().setTimeScale(1);

    // The result window on the stage page; its OK (a won match first turns a card): the stage
    // moves on after a win, and the profile is refreshed.
    auto windows = eng::TestHost::findAllOfKind<CGameReward>(sub);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->getZOrder(), 1);
    // The window's delegate is the stage page, whose callRewardPageClosed() takes the result.
    // Other tests here call that method directly to do without a whole match.
    EXPECT_EQ(windows[0]->m_delegate, sub);
    EXPECT_EQ(windows[0]->won(), won);
    eng::TestHost::advanceSeconds(2.5);
    // The requests of the match are dropped, so the "abo" counted below belongs to the closing of
    // the window.
    m_game->kit().clearRecords();
    ASSERT_TRUE(eng::TestHost::tapNamed("OK"));
    if (won) {
        eng::TestHost::advanceSeconds(1);
        ASSERT_TRUE(eng::TestHost::tapNamed("OK"));
    }
    eng::TestHost::advanceFrames(1);
    EXPECT_TRUE(eng::TestHost::findAllOfKind<CGameReward>().empty());
    EXPECT_EQ(sub->currentStage(), won ? 1 : 0);
    EXPECT_EQ(iswinMatch, won ? 1 : 2) << "a win leaves it; any other match marks the pages as opened from here";
    auto abo = sent("abo");
    ASSERT_EQ(abo.size(), 1u);
    EXPECT_EQ(keysOf(abo[0]), (std::vector<std::string>{"k", "c", "ouk", "uk", "sin", "ln"}));
    // The profile request names the player's own club as the one to look up.
    EXPECT_EQ(abo[0].text("ouk"), club().userKey);
    // The globals hold the figures as text, so the world's numbers are converted before comparing.
    // They must match what the server has after the match, not what the client had before it.
    EXPECT_EQ(global_UserCurentPhysicalStrength, std::to_string(club().stamina));
    EXPECT_EQ(global_SilverCoins, std::to_string(club().silver));
    // Back on the map, the road shows where the world has it.
    ASSERT_TRUE(eng::TestHost::tapNode(eng::TestHost::findByName("closeMenu", sub)));
    eng::TestHost::advanceSeconds(0.3);
    // The map asked the world again when the page closed, so this shows that the page's own count
    // and the server's agree.
    EXPECT_EQ(map->currentStage(), won ? 1 : 0);
    expectNoFaultLinesThenClear();
}
// Runs the test with false and then with true, that is, once for a loss and once for a win.
INSTANTIATE_TEST_SUITE_P(WonAndLost, CareerRoadMatchTest, ::testing::Bool());

TEST_F(CareerRoadTest, AWinOnlyOnTheCurrentStageMovesTheCityOn) {
    // Stage 9 is the last of the ten clubs, so one more win completes the city.
    road(0, 9);
    CreerRoadSystem* map = openMap();
    ASSERT_NE(map, nullptr);
    CreerRoadSub* sub = openCity(map, 0);
    ASSERT_NE(sub, nullptr);
    // A win on a beaten stage changes nothing but the profile.
    sub->callRewardPageClosed(true, "");
    // No slot has been tapped yet, so the page is not playing its current stage and the reported
    // win leaves the stage at 9.
    EXPECT_EQ(sub->currentStage(), 9);
    EXPECT_EQ(iswinMatch, 2);
    // A win on the current stage 9 opens the reward and the next city.
    tapSlot(sub, 9);
    // The tap on the current slot is what makes the next reported win count.
    ASSERT_TRUE(sub->playingCurrent());
    // The pre-match page is removed without playing, and the battle flag is cleared by hand, so
    // that the result can be reported directly.
    for (auto* p : eng::TestHost::findAllOfKind<CPreBattlePage>()) p->removeFromParent();
    global_bIsBattling = false;
    sub->callRewardPageClosed(true, "");
    // Stage 10 stands for the reward slot: every club is beaten.
    EXPECT_EQ(sub->currentStage(), 10);
    EXPECT_EQ(sub->slots().size(), 12u);
    auto* rewardPicture = dynamic_cast<eng::Sprite*>(sub->slots()[10]->getChildByTag(CreerRoadSub::kRewardPictureTag));
    // The reward picture changes with the stage. Before the city was finished this slot showed
    // "balllogin/tongjiang2.png".
    EXPECT_EQ(rewardPicture->getDisplayName(), "career_tongjiang_yellow.png");
    // The world cleared the city (as a won "pms" would have).
    road(1, 0);
    // The next-city slot works at once: the map opens the next city at its first stage,
    // replacing this page from inside its own tap.
    eng::TestHost::advanceSeconds(1);
    tapSlot(sub, 11);
    eng::TestHost::advanceSeconds(0.3);
    CreerRoadSub* next = map->subPage();
    ASSERT_NE(next, nullptr);
    // The map has replaced the old page, so "sub" serves only as an address to compare with and
    // must not be used from here on.
    EXPECT_NE(next, sub);
    EXPECT_EQ(next->roomKey(), "sy0002");
    EXPECT_EQ(next->currentStage(), 0);
    EXPECT_EQ(map->clearedCities(), 1);
    expectNoFaultLinesThenClear();
}

// The road ends with its thirtieth city: its next-city slot opens no thirty-first.
TEST_F(CareerRoadTest, TheLastCitysNextCitySlotOpensNoCityBeyondTheRoad) {
    // With 29 cities cleared the current one has index 29, and stage 10 means that its ten clubs
    // are beaten.
    road(29, 10);
    CreerRoadSystem* map = openMap();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->cards().size(), 30u);
    CreerRoadSub* sub = openCity(map, 29);
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->roomKey(), "sy0030");
    ASSERT_EQ(sub->slots().size(), 12u);
    tapSlot(sub, 11);
    eng::TestHost::advanceSeconds(0.3);
    // A page must still be open, whether the old one or a new one: only its city is checked.
    ASSERT_NE(map->subPage(), nullptr);
    EXPECT_EQ(map->subPage()->roomKey(), "sy0030");
    // Looks through everything on the screen, because a page for a city past the end could also
    // stand beside the one the map knows.
    for (CreerRoadSub* page : eng::TestHost::findAllOfKind<CreerRoadSub>()) EXPECT_NE(page->roomKey(), "sy0031");
    expectNoFaultLinesThenClear();
}

TEST_F(CareerRoadTest, TheCityRewardIsCollectedOnceAndShownOnTheReopenedPage) {
    road(1, 0);
    CreerRoadSystem* map = openMap();
    ASSERT_NE(map, nullptr);
    // The city is cleared and the strip stands at the next one, so this first tap only scrolls to
    // the city and lights it. The tap inside openCity() is the one that opens it.
    eng::TestHost::tap(eng::TestHost::screenCentre(map->cards()[0]));
    eng::TestHost::advanceSeconds(0.5);
    CreerRoadSub* sub = openCity(map, 0);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->currentStage(), 11);
    EXPECT_FALSE(sub->rewardClaimed());
    // Remembered before the claim, so that the check below measures the 50 gold the server adds
    // and not a fixed total.
    const int gold = club().gold;
    tapSlot(sub, 10);
    auto rctg = sent("rctg");
    ASSERT_EQ(rctg.size(), 1u);
    EXPECT_EQ(keysOf(rctg[0]), (std::vector<std::string>{"k", "c", "uk", "gk", "sin", "ln"}));
    EXPECT_EQ(rctg[0].text("gk"), "sy0001");
    EXPECT_EQ(club().gold, gold + 50);
    // The map replaced the page inside its reply handling; the new page shows the reward.
    CreerRoadSub* again = map->subPage();
    ASSERT_NE(again, nullptr);
    // The page that was tapped has been replaced, so from here the test works with the new page
    // only.
    EXPECT_NE(again, sub);
    EXPECT_TRUE(again->rewardClaimed());
    // The claimed city is added to the text behind a dash. Nothing had been claimed before, so the
    // text begins with the dash.
    EXPECT_EQ(global_GetFinishReward.getString(), "-sy0001");
    EXPECT_EQ(boxes(), std::vector<std::string>{"恭喜您战胜城市中的所有队伍,您将获得 50枚金币 "});
    // The flag is empty again once the message is up, so the same message is not due a second
    // time.
    EXPECT_EQ(global_strRewardFlag.getString(), "");
    auto* rewardPicture = dynamic_cast<eng::Sprite*>(again->slots()[10]->getChildByTag(CreerRoadSub::kRewardPictureTag));
    EXPECT_EQ(rewardPicture->getDisplayName(), "career_yilingqu.png");
    // A claimed reward sends nothing.
    for (auto* b : eng::TestHost::findAllOfKind<MyMessageBox>()) b->removeFromParent();
    // The new page's slots need time to fly in before one can be tapped.
    eng::TestHost::advanceSeconds(1);
    m_game->kit().clearRecords();
    tapSlot(again, 10);
    EXPECT_TRUE(sent("rctg").empty());
    // A failure keeps the page: the server's texts.
    again->GetFinishReward();
    // The slot itself sends nothing once the reward is claimed. Calling the method directly goes
    // round that, so the request reaches the server and its refusal is shown.
    EXPECT_EQ(boxes(), std::vector<std::string>{" 此大关通关奖励您已经领取 "});
    expectNoFaultLinesThenClear();
}

TEST_F(CareerRoadTest, TheStaminaPromptBuysStaminaOrAsksToRecharge) {
    road(0, 0);
    // Both sides are set to 2: the page compares the global string before a match, while the
    // purchase works on the club in the world.
    editClub([](standin::World::Club& c) { c.stamina = 2; });
    global_UserCurentPhysicalStrength = "2";
    CreerRoadSystem* map = openMap();
    ASSERT_NE(map, nullptr);
    CreerRoadSub* sub = openCity(map, 0);
    ASSERT_NE(sub, nullptr);
    tapSlot(sub, 0);
    auto prompts = eng::TestHost::findAllOfKind<MessageBuy>(sub);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(eng::TestHost::textOf(eng::TestHost::findByName("messageLabel", prompts[0])), " 您当前体力不足  ");
    EXPECT_EQ(eng::TestHost::textOf(eng::TestHost::findByName("goldLabel", prompts[0])), "50") << "not the price paid";
    // Calls the button's handler directly with no sender, so the handler has to work without one.
    prompts[0]->buypowerAction(nullptr);
    eng::TestHost::advanceFrames(1);
    ASSERT_EQ(sent("aut").size(), 1u);
    // The purchase fills the stamina in the client's text and in the world alike, and the price
    // stored for it is 20.
    EXPECT_EQ(global_UserCurentPhysicalStrength, "100");
    EXPECT_EQ(costForTili, 20);
    EXPECT_EQ(club().stamina, 100);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "购买体力成功 ");
    // Without the gold: the question, whose OK opens the recharge page.
    for (auto* b : eng::TestHost::findAllOfKind<MyMessageBox>()) b->removeFromParent();
    // Stamina is low again but there is no gold, so the purchase can fail only for lack of gold.
    editClub([](standin::World::Club& c) {
        c.stamina = 2;
        c.gold = 0;
    });
    // Asks for the purchase directly, without the prompt in between.
    sub->BuySomething();
    auto question = eng::TestHost::findAllOfKind<MyMessageBox>(sub);
    ASSERT_EQ(question.size(), 1u);
    EXPECT_EQ(question[0]->getMessageText(), "  金币不足，是否充值 ");
    EXPECT_EQ(question[0]->getZOrder(), 18);
    ASSERT_TRUE(eng::TestHost::tapNode(eng::TestHost::findByName("sureMenu", question[0])));
    eng::TestHost::advanceFrames(1);
    EXPECT_EQ(eng::TestHost::findAllOfKind<RechargeSystem>(sub).size(), 1u);
    EXPECT_TRUE(global_bIsSecondLayerOpen);
    // Full stamina: the server's number 4.
    editClub([](standin::World::Club& c) { c.gold = 100; c.stamina = 100; });
    sub->BuySomething();
    // Earlier boxes may still be open, so only the last one is compared.
    EXPECT_EQ(boxes().back(), "已经达到最大数量 ");
    expectNoFaultLinesThenClear();
}

TEST_F(CareerRoadTest, TheTutorialOffersOneCityAndOneClubAndReportsItsSteps) {
    // The tutorial step is set before the map is opened, because it decides how many cities the
    // strip gets and which buttons work.
    beginnerGuideFlag = 1;
    road(0, 0);
    // The world keeps its own copy of the step, which has to agree with the client's.
    editClub([](standin::World::Club& c) { c.tutorialStep = 1; });
    CreerRoadSystem* map = openMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->cards().size(), 1u);
    EXPECT_FALSE(map->scrollView()->isBounceable());
    auto* close = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName("closeMenu", map));
    auto* gift = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName("lingjiangMenu", map));
    // With both buttons off and the back key blocked, the one city is the only way on.
    EXPECT_FALSE(close->isEnabled());
    EXPECT_FALSE(gift->isEnabled());
    ASSERT_NE(map->guideArrow(), nullptr);
    // The back key does nothing before step 7.
    eng::TestHost::pressBack();
    eng::TestHost::advanceFrames(1);
    ASSERT_EQ(eng::TestHost::findAllOfKind<CreerRoadSystem>().size(), 1u);
    eng::TestHost::tap(eng::TestHost::screenCentre(map->cards()[0]));
    eng::TestHost::advanceSeconds(1);
    // Opening the city gives the map its way back and takes its arrow away. The stage page now
    // holds the player with its own disabled button.
    EXPECT_TRUE(close->isEnabled());
    EXPECT_EQ(map->guideArrow(), nullptr);
    CreerRoadSub* sub = map->subPage();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->slots().size(), 1u);
    auto* subClose = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName("closeMenu", sub));
    EXPECT_FALSE(subClose->isEnabled());
    // The tutorial match's end reports step 2, which opens the way back.
    sub->callRewardPageClosed(true, "");
    auto nwm = sent("nwm");
    ASSERT_EQ(nwm.size(), 1u);
    EXPECT_EQ(keysOf(nwm[0]), (std::vector<std::string>{"k", "c", "nh", "uk", "sin", "ln"}));
    // The report names the step that follows the current one: at step 1 it sends 2, at step 6 it
    // sends 7 and at step 7 it sends 8.
    EXPECT_EQ(nwm[0].text("nh"), "2");
    EXPECT_EQ(iswinMatch, 1);
    // In the tutorial the end of a match sends the step report in place of the profile request
    // that follows an ordinary match.
    EXPECT_TRUE(sent("abo").empty());
    EXPECT_EQ(beginnerGuideFlag, 2);
    EXPECT_TRUE(subClose->isEnabled());
    ASSERT_NE(sub->guideArrow(), nullptr);
    // At step 2 the map only points at its own back button.
    m_game->kit().clearRecords();
    ASSERT_TRUE(eng::TestHost::tapNode(eng::TestHost::findByName("closeMenu", sub)));
    eng::TestHost::advanceSeconds(0.3);
    // Outside the tutorial, closing the stage page makes the map ask for the road again. At this
    // step it does not, and the arrow appears instead.
    EXPECT_TRUE(sent("gci").empty());
    ASSERT_NE(map->guideArrow(), nullptr);
    EXPECT_EQ(map->guideArrow()->getPosition(), close->getPosition());
    ASSERT_TRUE(eng::TestHost::tapNode(close));
    eng::TestHost::advanceFrames(1);
    EXPECT_TRUE(eng::TestHost::findAllOfKind<CreerRoadSystem>().empty());
    // A map opened at step 2 still shows the one city and takes no tap.
    map = openMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->cards().size(), 1u);
    EXPECT_FALSE(map->scrollView()->isBounceable());
    eng::TestHost::tap(eng::TestHost::screenCentre(map->cards()[0]));
    eng::TestHost::advanceSeconds(1);
    EXPECT_EQ(map->subPage(), nullptr);
    // The map is taken away before the next one opens, so that later searches find the parts of
    // one map only.
    map->removeFromParent();
    eng::TestHost::advanceFrames(1);

    // Step 6: a second club, of which only the second starts the match; step 7 reports 8.
    beginnerGuideFlag = 6;
    // With one club beaten the second is the current stage, which is the one the tutorial lets the
    // player start.
    road(0, 1);
    map = openMap();
    sub = openCity(map, 0);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->slots().size(), 2u);
    tapSlot(sub, 0);
    EXPECT_TRUE(eng::TestHost::findAllOfKind<CPreBattlePage>().empty());
    tapSlot(sub, 1);
    ASSERT_EQ(eng::TestHost::findAllOfKind<CPreBattlePage>().size(), 1u);
    // Removes the pre-match page and clears the battle flag, so that the tutorial match can be
    // reported as won without being played.
    for (auto* p : eng::TestHost::findAllOfKind<CPreBattlePage>()) p->removeFromParent();
    global_bIsBattling = false;
    m_game->kit().clearRecords();
    sub->callRewardPageClosed(true, "");
    // at(0) throws when nothing was sent, so an unsent report fails the test here.
    EXPECT_EQ(sent("nwm").at(0).text("nh"), "7");
    EXPECT_TRUE(lastBeginnerGuideFlag);
    EXPECT_EQ(beginnerGuideFlag, 7);
    ASSERT_TRUE(eng::TestHost::tapNode(eng::TestHost::findByName("closeMenu", sub)));
    eng::TestHost::advanceSeconds(0.3);
    // At step 7 too the map only points at its back button, and takes no tap.
    EXPECT_TRUE(sent("gci").empty());
    ASSERT_NE(map->guideArrow(), nullptr);
    EXPECT_EQ(map->guideArrow()->getPosition(),
              dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName("closeMenu", map))->getPosition());
    eng::TestHost::tap(eng::TestHost::screenCentre(map->cards()[0]));
    eng::TestHost::advanceSeconds(1);
    EXPECT_EQ(map->subPage(), nullptr);
    m_game->kit().clearRecords();
    // Asking for the road at step 7 is what reports the last step. The same reply then builds the
    // full strip.
    map->getTheCreerRoadAction();
    eng::TestHost::advanceSeconds(0.3);
    ASSERT_EQ(sent("nwm").size(), 1u);
    EXPECT_EQ(sent("nwm")[0].text("nh"), "8");
    EXPECT_EQ(beginnerGuideFlag, 8);
    EXPECT_EQ(map->cards().size(), 30u) << "the road is whole from step 7";
    // This global outlives the test, so it is put down by hand for the tests that follow.
    lastBeginnerGuideFlag = false;
    expectNoFaultLinesThenClear();
}

// At step 6 the close button waits for the tutorial report; a report the server refuses or
// never answers tells the player and still opens the way back.
TEST_F(CareerRoadTest, ARefusedOrLostTutorialReportStillOpensTheWayBack) {
    // Two refusals with different numbers and one reply that does not come, all with the same
    // outcome for the player.
    const Reply replies[] = {Reply::failure("nwm", 1), Reply::failure("nwm", 7), Reply::none()};
    for (const Reply& reply : replies) {
        SCOPED_TRACE(reply.bytes());
        // Set anew in each round, so that no round depends on how the one before left the
        // tutorial.
        beginnerGuideFlag = 6;
        road(0, 1);
        CreerRoadSystem* map = openMap();
        ASSERT_NE(map, nullptr);
        CreerRoadSub* sub = openCity(map, 0);
        ASSERT_NE(sub, nullptr);
        auto* subClose = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName("closeMenu", sub));
        ASSERT_NE(subClose, nullptr);
        EXPECT_FALSE(subClose->isEnabled());
        // The reply must be in place before the match end is reported, because that call sends the
        // request.
        scriptGame("nwm", reply);
        sub->callRewardPageClosed(true, "");
        eng::TestHost::advanceSeconds(0.3);
        ASSERT_EQ(sent("nwm").size(), 1u);
        EXPECT_EQ(boxes(), std::vector<std::string>{" 网络繁忙,请您重试... "});
        EXPECT_TRUE(subClose->isEnabled());
        // The message is removed first, so that the tap below reaches the close button and not the
        // box.
        for (auto* b : eng::TestHost::findAllOfKind<MyMessageBox>()) b->removeFromParent();
        ASSERT_TRUE(eng::TestHost::tapNode(subClose));
        eng::TestHost::advanceFrames(1);
        EXPECT_TRUE(eng::TestHost::findAllOfKind<CreerRoadSub>().empty());
        for (auto* m : eng::TestHost::findAllOfKind<CreerRoadSystem>()) m->removeFromParent();
        eng::TestHost::advanceFrames(1);
        m_game->kit().clearRecords();
    }
    // Both globals live on after the test, so they are given values here for the tests that
    // follow.
    beginnerGuideFlag = 20;
    lastBeginnerGuideFlag = false;
    expectNoFaultLinesThenClear();
}

TEST_F(CareerRoadTest, FailuresNoticesAndBadRepliesOnTheMap) {
    CreerRoadSystem* map = openMap();
    ASSERT_NE(map, nullptr);
    // An empty list of texts means that no box may appear. In the gift replies an item is key,
    // dash and count, so "zb1002-2" becomes two of the item with that key. "t" is shown as gold,
    // "e" as experience and "g" as silver, while "syds" adds no line.
    struct Case {
        const char* command;
        Reply reply;
        std::vector<std::string> shows;
    } cases[] = {
        {"gci", Reply::failure("gci", 1), {" 网络繁忙,请您重试...  "}},
        {"gci", Reply::failure("gci", 9), {" 网络繁忙,请您重试...  "}},
        {"gcb", Reply::failure("gcb", 3), {"您的生涯点数不足 "}},
        {"gcb", Reply::failure("gcb", 4), {"包裹超过最大数量不能领取 "}},
        {"gcb", Reply::failure("gcb", 2), {"网络繁忙,请您重试... "}},
        {"gci", Reply::notice("perr"), {" 网络连接超时 "}},
        {"gci", Reply::notice("restart"), {" 服务器已重新启动,本次通信失败,请重新登陆 "}},
        {"gci", Reply::notice("tonly"), {"您的账号已在别的地点登陆 "}},
        {"gcb", Reply::element("gcb", Json{{"t", "50"}, {"syds", "3"}}), {"获得50金币\n"}},
        {"gcb", Reply::element("gcb", Json{{"ik", "zb1002-2"}, {"pk", "kp0003-1"}, {"e", "5"}, {"g", "40"}}),
         {"获得普通球衣2个\n获得张华1个\n获得5经验\n获得40银币\n"}},
        {"gci", Reply::none(), {" 网络繁忙,请您重试...  "}},
        {"gci", Reply::text("[{\"c\":\"gci\",\"p\":{\"gk\":\"abc\",\"ulq\":\"999\"}}]"), {}},
        {"gci", Reply::text("[{\"c\":\"gci\",\"p\":[1,2]}]"), {}},
        {"gci", Reply::text("not json"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + (c.shows.empty() ? "" : c.shows[0]));
        // The scripted reply serves one request, so each case starts from the server's normal
        // behaviour.
        m_game->kit().scriptOnce(c.command, c.reply);
        // The road is asked for by calling the method, the gift by tapping its button on the map.
        if (std::string(c.command) == "gci") map->getTheCreerRoadAction();
        else ASSERT_TRUE(eng::TestHost::tapNode(eng::TestHost::findByName("lingjiangMenu", map)));
        eng::TestHost::advanceSeconds(0.3);
        EXPECT_EQ(boxes(), c.shows);
        // The busy sign has to be gone after every case, also when no reply came or the reply
        // could not be read; otherwise it would stay over the map.
        EXPECT_FALSE(map->isBusyShown());
        for (auto* b : eng::TestHost::findAllOfKind<MyMessageBox>()) b->removeFromParent();
        // One reply sends 999 and a word where a number belongs. Whatever is sent, the stage must
        // stay within the slots, because it is used to tell them apart.
        EXPECT_LE(map->currentStage(), career::kNextCitySlot);
        // A bad reply must not leave the strip short or empty: all thirty cities are still there.
        EXPECT_EQ(map->cards().size(), 30u);
    }
    // Broken replies may leave lines in the log, so the capture is emptied here and not checked
    // for silence as in other tests.
    eng::LogCapture::shared().clear();
}

TEST_F(CareerRoadTest, FailuresAndNoticesOnTheStagePage) {
    road(1, 0);
    CreerRoadSystem* map = openMap();
    ASSERT_NE(map, nullptr);
    // Opens the first city's page straight from the map, without the two taps a cleared city
    // needs.
    map->afterGetRewardDelegate(0);
    CreerRoadSub* sub = map->subPage();
    ASSERT_NE(sub, nullptr);
    const char* busy = " 网络繁忙,请您重试... ";
    // Two notices and numbers are handled unlike on the map or for the other command: "tonly"
    // shows no box on this page, and an unknown number is silent for "aut" but gives the busy text
    // for "rctg".
    struct Case {
        const char* command;
        Reply reply;
        std::vector<std::string> shows;
    } cases[] = {
        {"rctg", Reply::failure("rctg", 1), {busy}},
        {"rctg", Reply::failure("rctg", 3), {busy}},
        {"rctg", Reply::failure("rctg", 4), {" 您没有通关此大关,请通关后重试 "}},
        {"rctg", Reply::failure("rctg", 5), {" 此大关通关奖励您已经领取 "}},
        {"rctg", Reply::failure("rctg", 8), {busy}},
        {"aut", Reply::failure("aut", 2), {"网络繁忙,请您重试... "}},
        {"aut", Reply::failure("aut", 4), {"已经达到最大数量 "}},
        {"aut", Reply::failure("aut", 7), {}},
        {"rctg", Reply::notice("perr"), {" 网络连接超时 "}},
        {"rctg", Reply::notice("restart"), {" 服务器已重新启动,本次通信失败,请重新登陆 "}},
        {"rctg", Reply::notice("tonly"), {}},
        {"rctg", Reply::none(), {busy}},
        {"rctg", Reply::text("[{\"c\":\"rctg\",\"p\":\"x\"}]"), {}},
        {"aut", Reply::text("[{\"c\":\"aut\"}]"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + (c.shows.empty() ? "" : c.shows[0]));
        m_game->kit().scriptOnce(c.command, c.reply);
        // Both methods are called directly, so the slot's own checks do not stand between the case
        // and the request.
        if (std::string(c.command) == "rctg") sub->GetFinishReward();
        else sub->BuySomething();
        // No time is advanced after the call, so the answer, or the lack of one, has been dealt
        // with by the time the method returns.
        EXPECT_EQ(boxes(), c.shows);
        for (auto* b : eng::TestHost::findAllOfKind<MyMessageBox>()) b->removeFromParent();
        ASSERT_EQ(map->subPage(), sub) << "a failure keeps the page";
        // Even the refusal saying that the reward was already taken leaves the page's own mark
        // unset.
        EXPECT_FALSE(sub->rewardClaimed());
    }
    eng::LogCapture::shared().clear();
}

TEST_F(CareerRoadTest, LeavingTellsTheTimerAndClearsTheFlags) {
    CreerRoadSystem* map = openMap();
    ASSERT_NE(map, nullptr);
    // Set by hand, so that clearing it on leaving can be seen.
    global_bIsFirstLayerOpen = true;
    EXPECT_TRUE(global_bIsCreerRoadLayerOpen);
    // No back key while a match is on.
    global_bIsBattling = true;
    eng::TestHost::pressBack();
    eng::TestHost::advanceFrames(1);
    ASSERT_EQ(eng::TestHost::findAllOfKind<CreerRoadSystem>().size(), 1u);
    global_bIsBattling = false;
    // The number of sounds so far is kept, so that exactly one new click can be tied to the back
    // key.
    const std::size_t before = eng::TestHost::effectsPlayed().size();
    eng::TestHost::pressBack();
    eng::TestHost::advanceFrames(1);
    EXPECT_TRUE(eng::TestHost::findAllOfKind<CreerRoadSystem>().empty());
    ASSERT_EQ(eng::TestHost::effectsPlayed().size(), before + 1);
    EXPECT_EQ(eng::TestHost::effectsPlayed().back(), ScreenLayer::kClickSound);
    EXPECT_FALSE(global_bIsFirstLayerOpen);
    EXPECT_FALSE(global_bIsCreerRoadLayerOpen);
    const auto& posted = eng::TestHost::notificationsPosted();
    // Other notifications may have been posted as well, so the name is searched for in the whole
    // list.
    EXPECT_NE(std::find(posted.begin(), posted.end(), "ReStartTheTimeUpdate"), posted.end());
}

}  // namespace
