#pragma once
// The sports hall and the training centre against the stand-in game server: an established
// club logged in, the main city running with its timer stopped, and the page put on over it
// as a first-level page through the page table. The world's clock is the test's.
#include "BattleFixture.h"
#include "BattlePage/GameReward.h"
#include "BattlePage/PreBattlePage.h"
#include "CityOpen.h"
#include "MyMessageBox/MyMessageBox.h"
#include "OverflowPlayerSystem/OverflowPlayerSystem.h"
#include "PageProbe.h"
#include "Pages.h"
#include "PlayerState.h"

class ArenaTest : public BattleTest {
protected:
    static constexpr long long kNow = 1700000000;

    void SetUp() override {
        BattleTest::SetUp();
        editClub([](standin::World::Club& c) { standin::World::establish(c); });
        m_world->setClock([this] { return m_now; });
        global_UserCurentPhysicalStrength = "100";
        global_GoldCoins = "1000";
        global_SilverCoins = "100000";
        mm_isMatch = 0;
    }

    // The page of the row `name` over the main city, once its first reply is in.
    template <class Page>
    Page* openOverCity(const char* name) {
        m_city = citytest::openCity(*m_game);
        EXPECT_NE(m_city, nullptr);
        if (!m_city) return nullptr;
        m_city->StopTheTimeUpdate();
        pages::Opener by;
        by.parent = m_city;
        by.depthFlag = &global_bIsFirstLayerOpen;
        by.ownLeaving = true;
        auto* page = dynamic_cast<Page*>(pages::open(name, by));
        EXPECT_NE(page, nullptr);
        eng::TestHost::advanceSeconds(0.3);
        return page;
    }

    static std::vector<std::string> boxes() {
        std::vector<std::string> out;
        for (MyMessageBox* b : eng::TestHost::findAllOfKind<MyMessageBox>()) out.push_back(b->getMessageText());
        return out;
    }
    static void closeBoxes() {
        for (auto* b : eng::TestHost::findAllOfKind<MyMessageBox>()) b->removeFromParent();
        for (auto* b : eng::TestHost::findAllOfKind<OverflowPlayerSystem>()) b->removeFromParent();
        for (auto* b : eng::TestHost::findAllOfKind<CPreBattlePage>()) b->removeFromParent();
        global_bIsBattling = false;
    }
    // OK of the one question box on the stage.
    static bool answerOk() {
        auto shown = eng::TestHost::findAllOfKind<MyMessageBox>();
        if (shown.size() != 1) return false;
        const bool ok = eng::TestHost::tapNode(eng::TestHost::findByName("sureMenu", shown[0]));
        eng::TestHost::advanceSeconds(0.3);
        return ok;
    }
    static bool tapIn(eng::Node* page, const std::string& name) {
        const bool ok = eng::TestHost::tapNode(eng::TestHost::findByName(name, page));
        eng::TestHost::advanceFrames(1);
        return ok;
    }
    static bool enabled(eng::Node* page, const std::string& name) {
        auto* item = dynamic_cast<eng::MenuItem*>(eng::TestHost::findByName(name, page));
        return item && item->isEnabled();
    }
    static std::string frameOf(eng::Node* page, const std::string& name) {
        auto* s = dynamic_cast<eng::Sprite*>(eng::TestHost::findByName(name, page));
        return s ? s->getDisplayName() : std::string();
    }

    // The stamina a match takes and the tries left on the labels `<prefix>1` and `<prefix>2`,
    // in red.
    static void expectCostAndTries(eng::Node* page, const std::string& prefix, const char* cost, const char* tries) {
        EXPECT_EQ(pagetest::text(prefix + "1", page), cost);
        EXPECT_EQ(pagetest::text(prefix + "2", page), tries);
        for (const std::string& l : {prefix + "1", prefix + "2"}) {
            auto* label = dynamic_cast<eng::LabelTTF*>(eng::TestHost::findByName(l, page));
            ASSERT_NE(label, nullptr) << l;
            EXPECT_EQ(label->getColor(), eng::Color3B(255, 0, 0)) << l;
        }
    }

    // While the countdown runs: the refresh button asks `question` and sends nothing; its OK
    // sends `command` and the world takes the 20 gold.
    void expectPaidRefresh(eng::Node* page, const char* command, const char* question) {
        m_game->kit().clearRecords();
        ASSERT_TRUE(tapIn(page, "refreshMenu"));
        EXPECT_EQ(boxes(), std::vector<std::string>{question});
        EXPECT_TRUE(sent(command).empty());
        const int gold = club().gold;
        ASSERT_TRUE(answerOk());
        ASSERT_EQ(sent(command).size(), 1u);
        EXPECT_EQ(keysOf(sent(command)[0]), (std::vector<std::string>{"k", "c", "uk", "sin", "ln"}));
        EXPECT_EQ(club().gold, gold - 20);
    }
    // Once the countdown has run out: the refresh button sends `command` at once.
    void expectFreeRefreshSent(eng::Node* page, const char* command) {
        m_game->kit().clearRecords();
        ASSERT_TRUE(tapIn(page, "refreshMenu"));
        EXPECT_TRUE(boxes().empty());
        EXPECT_EQ(sent(command).size(), 1u);
    }

    // A tap on the match button `row` that starts at once: the pre-match page, then the
    // replay, whose request `command` names the club `key`.
    void challengeAtOnce(eng::Node* page, const char* row, const char* command, const std::string& key) {
        ASSERT_TRUE(tapIn(page, row));
        ASSERT_EQ(eng::TestHost::findAllOfKind<CPreBattlePage>(page).size(), 1u);
        ASSERT_TRUE(runUntil([] { return !eng::TestHost::findAllOfKind<CBattlePage>().empty(); }, 30));
        ASSERT_EQ(sent(command).size(), 1u);
        EXPECT_EQ(sent(command)[0].text("ok"), key);
    }
    // After playMatchThrough: the page is second-level again, the stamina is the load's less
    // the challenge's 5, and the page has asked for its `load` once more (its reply in).
    void expectReloadedAfterMatch(const char* load) {
        EXPECT_TRUE(global_bIsSecondLayerOpen);
        EXPECT_EQ(global_UserCurentPhysicalStrength, "95");
        ASSERT_EQ(sent(load).size(), 1u);
        eng::TestHost::advanceSeconds(0.3);
    }

    // A whole match from the pre-match page on the page: the replay at the highest speed,
    // then the result window's OK (twice after a win). False when a step did not come.
    bool playMatchThrough(eng::Node* page) {
        if (!runUntil([] { return !eng::TestHost::findAllOfKind<CBattlePage>().empty(); }, 30)) return false;
        eng::TestHost::advanceFrames(7);
        eng::TestHost::tapNamed("speedButton");
        eng::TestHost::tapNamed("speedButton");
        if (!runUntil([] { return eng::TestHost::findAllOfKind<CBattlePage>().empty(); }, 1000)) return false;
        eng::Scheduler::shared().setTimeScale(1);
        auto windows = eng::TestHost::findAllOfKind<CGameReward>(page);
        if (windows.size() != 1 || windows[0]->getZOrder() != 1) return false;
        const bool won = windows[0]->won();
        eng::TestHost::advanceSeconds(2.5);
        m_game->kit().clearRecords();
        if (!eng::TestHost::tapNamed("OK")) return false;
        if (won) {
            eng::TestHost::advanceSeconds(1);
            if (!eng::TestHost::tapNamed("OK")) return false;
        }
        eng::TestHost::advanceSeconds(0.3);
        return eng::TestHost::findAllOfKind<CGameReward>().empty();
    }

    // The back key does nothing while a match runs or before tutorial step 7.
    template <class Page>
    static void expectBackKeyWaits() {
        for (int step : {20, 6}) {
            global_bIsBattling = step == 20;
            beginnerGuideFlag = step;
            eng::TestHost::pressBack();
            eng::TestHost::advanceFrames(1);
            EXPECT_EQ(eng::TestHost::findAllOfKind<Page>().size(), 1u) << step;
        }
        global_bIsBattling = false;
        beginnerGuideFlag = 20;
    }
    // Gone with one click: the flags down, the sheet released, the city's timer told.
    template <class Page>
    static void expectLeftTheCity(std::size_t clicksBefore, const char* sheet) {
        EXPECT_TRUE(eng::TestHost::findAllOfKind<Page>().empty());
        EXPECT_EQ(eng::TestHost::effectsPlayed().size(), clicksBefore + 1);
        EXPECT_FALSE(global_bIsFirstLayerOpen);
        EXPECT_FALSE(global_bIsTrainingOrSportHallLayerOpen);
        EXPECT_FALSE(eng::SpriteFrameCache::shared().isSheetLoaded(sheet));
        const auto& posted = eng::TestHost::notificationsPosted();
        EXPECT_NE(std::find(posted.begin(), posted.end(), "ReStartTheTimeUpdate"), posted.end());
    }

    long long m_now = kNow;
    MainCityLayer* m_city = nullptr;
};
