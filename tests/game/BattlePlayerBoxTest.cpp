// The court player sprite: its frame animations from the game database with their follow-ups
// on the clock, the tripled defend frames, the away side's "Blue_" actions, facing, the
// grade plates and the ring.
#include "BattleFixture.h"

namespace {

using eng::TestHost;

// Drives one court player sprite at a time on the test scene and reads back its action name, body
// frame, scale and tint. box() makes the sprite and adds it to the scene; the tests then step the
// engine clock by hand, so a follow-up can be checked just before or just after it is due. shown()
// samples the body frame by frame where the timing of single frames matters. SetUp loads the
// sprite sheets before a test makes its sprite.
class BattlePlayerBoxTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        preloadSheets();
    }
    CBattlePlayerBox* box(int number) {
        CBattlePlayerBox* b = CBattlePlayerBox::ShowPlayerPage();
        EXPECT_NE(b, nullptr);
        eng::String n(std::to_string(number));
        b->setPlayerNumber(&n);
        m_scene->addChild(b);
        return b;
    }
    // The frame the body shows on each of `count` engine frames.
    static std::vector<std::string> shown(CBattlePlayerBox* b, int count) {
        // The frame is read before the clock moves, so entry 0 is what the body shows at the
        // moment of the call.
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) {
            out.push_back(b->body()->getDisplayName());
            TestHost::advanceFrames(1);
        }
        return out;
    }
};

TEST_F(BattlePlayerBoxTest, ALoopedRunSwitchesToItsFollowUpAfterItsDuration) {
    CBattlePlayerBox* b = box(1);
    b->runMyAnimate("Pao", true, 0.9f, CBattlePlayerBox::kDefend);
    EXPECT_TRUE(b->IsPlayerRunning());
    EXPECT_EQ(b->currentAction(), "Pao");
    // 0.85 s falls short of the 0.9 s duration and 0.95 s is past it, so the two checks bracket
    // the switch.
    TestHost::advanceSeconds(0.85);
    EXPECT_EQ(b->currentAction(), "Pao");
    TestHost::advanceSeconds(0.1);
    EXPECT_EQ(b->currentAction(), "FangShou1");
    // Defending shows every frame three times in a row: 3/24 s, 7 or 8 engine frames.
    const std::vector<std::string> frames = shown(b, 40);
    std::vector<int> runs{1};
    for (std::size_t i = 1; i < frames.size(); ++i) {
        if (frames[i] == frames[i - 1]) ++runs.back();
        else runs.push_back(1);
    }
    ASSERT_GE(runs.size(), 4u);
    // The window can open or close in the middle of a run, so the first and last runs are left
    // out: of lengths 3, 8, 7, 8, 7, 7 only the middle four are checked.
    for (std::size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_TRUE(runs[i] == 7 || runs[i] == 8) << runs[i];
    // No follow-up without a duration or a kind.
    for (auto [duration, next] : {std::pair{0.0f, 2}, std::pair{0.9f, 0}}) {
        b->runMyAnimate("Pao", true, duration, next);
        // 2 s is well past 0.9 s, so a follow-up queued by either pair would show by now.
        TestHost::advanceSeconds(2);
        EXPECT_EQ(b->currentAction(), "Pao");
    }
}

TEST_F(BattlePlayerBoxTest, AnAwayPlayersDribbleIsTheBlueOne) {
    CBattlePlayerBox* b = box(7);
    b->run("Blue_Pao", 0.5f, CBattlePlayerBox::kDribble, 1.0f / 24);
    TestHost::advanceSeconds(0.55);
    const std::string a = b->currentAction();
    EXPECT_TRUE(a == "Blue_YunQiu" || a == "Blue_YQKuaXia" || a == "Blue_YQBeiHou") << a;
    EXPECT_EQ(b->body()->getDisplayName().rfind("Blue_", 0), 0u);
}

TEST_F(BattlePlayerBoxTest, RunningWithTheBallKeepsAPendingFollowUp) {
    CBattlePlayerBox* b = box(2);
    b->runMyAnimate("Pao", true, 0.5f, CBattlePlayerBox::kStand);
    // This call passes duration 0, so the action seen at 0.55 s is the one the first call made due
    // at 0.5 s.
    b->runWithBall("DaiQiu", 0, CBattlePlayerBox::kStand, 1.0f / 24);
    TestHost::advanceSeconds(0.55);
    EXPECT_EQ(b->currentAction(), "DaiJi") << "the first follow-up still came";
}

TEST_F(BattlePlayerBoxTest, FacingPlatesAndTheRing) {
    CBattlePlayerBox* b = box(0);
    b->playerTurnLeft();
    EXPECT_FLOAT_EQ(b->body()->getScaleX(), -0.8f);
    // A turn that merely flipped the sign would bring the scale back to 0.8 here.
    b->playerTurnLeft();
    EXPECT_FLOAT_EQ(b->body()->getScaleX(), -0.8f) << "already facing left";
    EXPECT_FALSE(b->isDirectionRight());
    b->playerTurnRight();
    EXPECT_FLOAT_EQ(b->body()->getScaleX(), 0.8f);
    struct Case {
        const char* quality;
        const char* plate;
        bool shown;
    };
    // One sprite takes the cases in turn, so each must replace the last: 40 follows the visible
    // yellow plate of 15 and has to bring back the hidden gray one.
    for (const Case& c : {Case{"0", "competition_gray_name.png", false}, Case{"3", "competition_gray_name.png", false},
                          Case{"4", "competition_green_name.png", true}, Case{"9", "competition_blue_name.png", true},
                          Case{"12", "competition_purple_name.png", true}, Case{"15", "competition_yellow_name.png", true},
                          Case{"40", "competition_gray_name.png", false}}) {
        SCOPED_TRACE(c.quality);
        eng::String name("王小明"), quality(c.quality);
        b->initInfo(&name, &quality);
        eng::SpriteFrame* f = eng::SpriteFrameCache::shared().spriteFrameByName(c.plate);
        EXPECT_EQ(b->plate()->getTextureRect().origin.x, f->getRect().origin.x);
        EXPECT_EQ(b->plate()->isVisible(), c.shown);
        EXPECT_EQ(b->nameLabel()->isVisible(), c.shown);
        EXPECT_EQ(b->getPlayerCName(), "王小明");
    }
    // The ring runs its aura and starts hidden.
    EXPECT_FALSE(b->ring()->isVisible());
    EXPECT_NE(b->ring()->getActionByTag(CBattlePlayerBox::kRingTag), nullptr);
    b->showBrightShadow();
    EXPECT_TRUE(b->ring()->isVisible());
    // A one-shot steal resets the tint first.
    b->setPlayerColor(eng::Color3B(10, 20, 30));
    // The tint set above has red 10, so reading 255 afterwards shows that the steal itself cleared
    // it.
    b->runMyAnimate("QDChengGong", false, 0, 0);
    EXPECT_EQ(b->body()->getColor().r, 255);
    EXPECT_EQ(TestHost::missingResources(), 0);
}

}  // namespace
