// What the level-up and the promotion pages do alike: the depth flag their card picker raises,
// chosen by what lies under the page, in one table for the level-up's material slot and the
// promotion's player and material heads.
#include "DevelopmentFixture.h"
#include <optional>

using eng::TestHost;

namespace {

class DevelopmentPagesTest : public DevelopmentTest {};

// Each row lays out what is open under the page, opens a fresh page, presses a picker head and
// then checks all four depth flags. Rows with several inputs true pin the order of the checks: in
// the first row both fromCity and player are true and the second-layer flag wins, so fromCity
// outranks player.
TEST_F(DevelopmentPagesTest, ThePickerSetsTheFirstMatchingDepthFlag) {
    bool* const second = &global_bIsSecondLayerOpen;
    bool* const third = &global_bIsThirdLayerOpen;
    bool* const fourth = &global_bIsFourthLayerOpen;
    bool* const fifth = &global_bIsFifthLayerOpen;
    // What lies under the page, then the flag each picker raises (null: none; nullopt: a case
    // of the level-up's table only).
    struct Case {
        bool fromCity, player, strength, training, reward, lineup, career, lottery;
        // Null here still means a checked result: the press must leave all four flags false.
        bool* upgrade;                   // the level-up's material slot
        // Two kinds of empty differ here: an optional holding a null pointer is a case that runs
        // and expects no flag, while nullopt skips the case.
        std::optional<bool*> players;    // the promotion's player head
        std::optional<bool*> materials;  // and its material head
    } cases[] = {
        {true, true, false, false, false, false, false, false, second, second, second},
        {false, true, true, false, false, false, false, false, third, third, third},
        {false, false, true, true, false, false, false, false, fifth, fifth, fifth},
        {false, false, false, true, true, true, false, false, fifth, fifth, fourth},
        {false, false, false, true, true, false, false, false, fourth, fourth, fourth},
        {false, false, false, true, false, false, false, false, third, nullptr, fourth},
        {false, false, false, false, true, true, true, false, nullptr, nullptr, fifth},
        {false, false, false, false, true, false, true, false, fifth, fifth, fifth},
        {false, false, false, false, false, false, true, false, fourth, nullptr, nullptr},
        {false, false, false, false, false, false, false, true, fourth, std::nullopt, std::nullopt},
        {false, false, false, false, false, false, false, false, nullptr, std::nullopt, std::nullopt},
    };
    bool* flags[] = {second, third, fourth, fifth};
    // Copied by value, so the card passed to the level-up page keeps the same figures in every
    // row.
    const standin::World::RosterPlayer held = club().roster[0];
    const int quality = m_world->player(held.playerKey)->quality;
    for (const Case& c : cases) {
        // Clears the flags left by the previous press before setting the row's state. fromCity is
        // missing here because it is no global: each page is told of it through its own call.
        auto under = [&] {
            for (bool* f : flags) *f = false;
            global_bIsPlayerLayerOpen = c.player;
            global_bIsZhandouliLayerOpen = c.strength;
            global_bIsTrainingOrSportHallLayerOpen = c.training;
            global_bIsGameRewardLayerOpen = c.reward;
            global_bIsZhanRongLayerOpen = c.lineup;
            global_bIsCreerRoadLayerOpen = c.career;
            global_bIsLucklyDrawLayerOpen = c.lottery;
        };
        // Compares addresses, so exactly the wanted flag must be true. With a null want no address
        // matches and all four must be false.
        auto expectOnly = [&](bool* want) {
            for (bool* f : flags) EXPECT_EQ(*f, f == want);
        };
        {
            SCOPED_TRACE(std::to_string(&c - cases) + " level-up");
            under();
            CPlayerUpgrade* page =
                putOn(CPlayerUpgrade::ShowPlayerUpgradePage(), &CPlayerUpgrade::setPlayerPageUseDelegate, c.fromCity,
                      record(own(held.playerKey, quality, held.stars, held.level)));
            ASSERT_NE(page, nullptr);
            // Calls the handler directly, whereas the promotion below goes through a tap on a
            // named button.
            page->OnSmallHeadButtonCliked();
            expectOnly(c.upgrade);
            page->removeFromParentAndCleanup(true);
            TestHost::advanceSeconds(0.3);
        }
        for (bool materials : {false, true}) {
            const std::optional<bool*> want = materials ? c.materials : c.players;
            // Tests the optional, not the pointer inside: the row expecting third, null, fourth
            // still runs its player head.
            if (!want) continue;
            SCOPED_TRACE(std::to_string(&c - cases) + (materials ? " promotion materials" : " promotion player"));
            under();
            CPlayerPromoteStep* page = CPlayerPromoteStep::ShowPlayerPromoteStepPage();
            ASSERT_NE(page, nullptr);
            m_scene->addChild(page, 9);
            // Called only for false, so a page left untouched must count as entered from the city.
            if (!c.fromCity) page->setIsNotEnterFromMainCity();
            page->initInfo(record(own("qy0031", 11, 3, 60)));
            ASSERT_TRUE(TestHost::tapNode(TestHost::findByName(materials ? "smallHeadButton1" : "bigHeadButton1", page)));
            expectOnly(*want);
            // Takes the page out and lets time pass before the next one opens, so pages don't pile
            // up in the scene.
            page->removeFromParentAndCleanup(true);
            TestHost::advanceSeconds(0.3);
        }
    }
}

}  // namespace
