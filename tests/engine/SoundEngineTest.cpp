// The sound engine recorder: every command with its arguments, the background-music state
// machine, looped effects, and sounds the package lacks (counted against sounds.json).
#include "EngineFixture.h"
#include "FileUtils.h"
#include "SoundEngine.h"
#include "TempPackage.h"
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

using namespace eng;
namespace fs = std::filesystem;

namespace {

// (call, name, flag, id): what a test compares of each recorded call.
using Entry = std::tuple<std::string, std::string, bool, unsigned int>;

// Flattens the record into tuples so that a whole sequence, order included, can be checked with
// one comparison. The recorded volume is left out, so tests of volumes read the call itself.
std::vector<Entry> entries() {
    std::vector<Entry> out;
    for (const SoundCall& c : SoundEngine::shared().calls()) out.emplace_back(c.call, c.name, c.flag, c.id);
    return out;
}

}  // namespace

// Every test starts with a package whose sounds.json lists five sounds, then drives the shared
// engine and reads back its record, its music and effect state, and the log of missing sounds. A
// test that needs another list rewrites the file and makes the engine forget the one it has read.
class SoundEngineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(m_package.open("sound_test"));
        writeSoundList(R"(["kacha.ogg", "backgoundMusic.ogg", "matchMusic.ogg", "cheer.ogg", "sfx/takephoto1.ogg"])");
    }
    void TearDown() override {
        m_package.close();
        EngineTest::TearDown();
    }
    // The reset has to follow the write, because the engine keeps the list it has read. The
    // assertion leaves only this helper, so a test that calls it carries on after a failed write,
    // with the failure recorded.
    void writeSoundList(const std::string& text) {
        ASSERT_TRUE(FileUtils::shared().writeFile(m_package.path("sounds.json"), text));
        se().resetSoundList();
    }
    static SoundEngine& se() { return SoundEngine::shared(); }
    TempPackage m_package;
};

TEST_F(SoundEngineTest, RecordsEveryCommandWithItsArguments) {
    se().preloadEffect("kacha.ogg");
    unsigned int click = se().playEffect("kacha.ogg");
    // The second argument makes the effect loop, and its id is what stopEffect takes below.
    unsigned int cheer = se().playEffect("cheer.ogg", true);
    se().stopEffect(cheer);
    se().preloadBackgroundMusic("backgoundMusic.ogg");
    se().playBackgroundMusic("backgoundMusic.ogg", true);
    se().pauseAllEffects();
    se().resumeAllEffects();
    se().stopAllEffects();
    se().unloadEffect("kacha.ogg");
    se().stopBackgroundMusic(true);
    se().end();
    EXPECT_EQ(click, 1u);
    EXPECT_EQ(cheer, 2u);
    // The flag column holds the call's bool argument, such as looping for the play commands, and
    // is false where there is none. Ids start at 1, so 0 marks a call that has no effect id.
    // Stopping an effect records its id but no name.
    EXPECT_EQ(entries(), (std::vector<Entry>{
                             {"preloadEffect", "kacha.ogg", false, 0},
                             {"playEffect", "kacha.ogg", false, 1},
                             {"playEffect", "cheer.ogg", true, 2},
                             {"stopEffect", "", false, 2},
                             {"preloadBackgroundMusic", "backgoundMusic.ogg", false, 0},
                             {"playBackgroundMusic", "backgoundMusic.ogg", true, 0},
                             {"pauseAllEffects", "", false, 0},
                             {"resumeAllEffects", "", false, 0},
                             {"stopAllEffects", "", false, 0},
                             {"unloadEffect", "kacha.ogg", false, 0},
                             {"stopBackgroundMusic", "", true, 0},
                             {"end", "", false, 0},
                         }));
    EXPECT_EQ(TestHost::missingResources(), 0);
    EXPECT_EQ(se().countOf("playEffect"), 2);
    // Only effects that were played are listed; the preload of kacha.ogg adds no second entry.
    EXPECT_EQ(TestHost::effectsPlayed(), (std::vector<std::string>{"kacha.ogg", "cheer.ogg"}));
    EXPECT_EQ(TestHost::soundCalls().size(), 12u);

    // Ids keep increasing after a record is cleared; a test reset starts them again.
    se().clearRecord();
    // Two effects were played before the clear, so the next id is 3: clearing empties the list of
    // calls but leaves the id counter alone.
    EXPECT_EQ(se().playEffect("kacha.ogg"), 3u);
    EXPECT_EQ(se().calls().size(), 1u);
    TestHost::reset();
    EXPECT_TRUE(TestHost::soundCalls().empty());
    EXPECT_EQ(se().playEffect("kacha.ogg"), 1u);
}

TEST_F(SoundEngineTest, BackgroundMusicStateMachine) {
    using S = SoundEngine::MusicState;
    struct Step {
        const char* what;
        std::function<void()> act;
        S state;
        const char* current;
    };
    // The steps form one sequence, each starting from the state the step before it left, so moving
    // or removing one changes what the later ones test. The lambdas need no capture because se()
    // is static.
    const std::vector<Step> steps = {
        {"pause while stopped", [] { se().pauseBackgroundMusic(); }, S::Stopped, ""},
        {"resume while stopped", [] { se().resumeBackgroundMusic(); }, S::Stopped, ""},
        {"rewind while stopped", [] { se().rewindBackgroundMusic(); }, S::Stopped, ""},
        {"play", [] { se().playBackgroundMusic("backgoundMusic.ogg", true); }, S::Playing, "backgoundMusic.ogg"},
        {"resume while playing", [] { se().resumeBackgroundMusic(); }, S::Playing, "backgoundMusic.ogg"},
        {"pause", [] { se().pauseBackgroundMusic(); }, S::Paused, "backgoundMusic.ogg"},
        {"pause again", [] { se().pauseBackgroundMusic(); }, S::Paused, "backgoundMusic.ogg"},
        {"resume", [] { se().resumeBackgroundMusic(); }, S::Playing, "backgoundMusic.ogg"},
        {"pause then rewind", [] { se().pauseBackgroundMusic(); se().rewindBackgroundMusic(); }, S::Playing,
         "backgoundMusic.ogg"},
        {"another track replaces it", [] { se().playBackgroundMusic("matchMusic.ogg"); }, S::Playing,
         "matchMusic.ogg"},
        {"stop", [] { se().stopBackgroundMusic(); }, S::Stopped, ""},
        {"resume after stop", [] { se().resumeBackgroundMusic(); }, S::Stopped, ""},
        {"play from paused", [] { se().playBackgroundMusic("matchMusic.ogg", true); se().pauseBackgroundMusic();
                                  // Playing a track while another is paused starts it at once; no
                                  // resume is needed in between.
                                  se().playBackgroundMusic("backgoundMusic.ogg"); }, S::Playing, "backgoundMusic.ogg"},
        {"end", [] { se().end(); }, S::Stopped, ""},
    };
    for (const Step& st : steps) {
        st.act();
        EXPECT_EQ(se().musicState(), st.state) << st.what;
        // Paused music counts as not playing, although its name is still reported as the current
        // track.
        EXPECT_EQ(se().isBackgroundMusicPlaying(), st.state == S::Playing) << st.what;
        EXPECT_EQ(se().currentBackgroundMusic(), st.current) << st.what;
    }
    // Every command was recorded, the no-ops included.
    EXPECT_EQ(se().countOf("pauseBackgroundMusic"), 5);
    // The four are the resumes while stopped, while playing, after the second pause, and after the
    // stop; only the third of them changes the state.
    EXPECT_EQ(se().countOf("resumeBackgroundMusic"), 4);
}

TEST_F(SoundEngineTest, LoopedEffectsPauseStopAndUnload) {
    unsigned int once = se().playEffect("kacha.ogg");
    unsigned int crowd = se().playEffect("cheer.ogg", true);
    unsigned int shutter = se().playEffect("sfx/takephoto1.ogg", true);
    // Only looped effects are listed, in the order they were started; the one-shot is absent
    // although it has an id.
    EXPECT_EQ(se().loopingEffects(), (std::vector<unsigned int>{crowd, shutter}));
    se().pauseEffect(once);  // a one-shot has already finished
    EXPECT_FALSE(se().isEffectPaused(once));
    se().pauseAllEffects();
    EXPECT_TRUE(se().isEffectPaused(crowd));
    se().resumeEffect(crowd);
    EXPECT_FALSE(se().isEffectPaused(crowd));
    // Resuming one effect by id leaves the others paused, even when a single pauseAllEffects
    // paused them all.
    EXPECT_TRUE(se().isEffectPaused(shutter));
    se().unloadEffect("sfx/takephoto1.ogg");
    // Unloading goes by name and ends the loop that was playing that sound, without a stopEffect
    // for its id.
    EXPECT_EQ(se().loopingEffects(), (std::vector<unsigned int>{crowd}));
    se().stopEffect(crowd);
    EXPECT_TRUE(se().loopingEffects().empty());

    // end() stops music and effects alike and drops what was preloaded.
    se().preloadEffect("kacha.ogg");
    se().playEffect("cheer.ogg", true);
    se().playBackgroundMusic("matchMusic.ogg", true);
    se().end();
    EXPECT_TRUE(se().loopingEffects().empty());
    EXPECT_FALSE(se().isBackgroundMusicPlaying());
    EXPECT_TRUE(se().preloaded().empty());
    // end() clears the playing state but not the record, where it appears as the last call.
    EXPECT_EQ(se().calls().back().call, "end");
}

TEST_F(SoundEngineTest, VolumesAreKeptInRange) {
    EXPECT_FLOAT_EQ(se().getBackgroundMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(se().getEffectsVolume(), 1.0f);
    // Each pair is the volume given and the volume expected; values outside 0 to 1 move to the
    // nearer limit, so -1 becomes 0 and 3 becomes 1.
    const std::vector<std::pair<float, float>> cases = {{0.25f, 0.25f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {0.0f, 0.0f}};
    for (auto& c : cases) {
        se().setBackgroundMusicVolume(c.first);
        se().setEffectsVolume(c.first);
        EXPECT_FLOAT_EQ(se().getBackgroundMusicVolume(), c.second) << c.first;
        EXPECT_FLOAT_EQ(se().getEffectsVolume(), c.second) << c.first;
        // The record holds the volume after limiting, not the argument: for 3.0 it shows 1.0.
        EXPECT_FLOAT_EQ(se().calls().back().value, c.second);
    }
    EXPECT_EQ(se().countOf("setEffectsVolume"), 4);
}

TEST_F(SoundEngineTest, SoundsMissingFromThePackageAreCountedAndStillRecorded) {
    se().playEffect("kacha.ogg");
    EXPECT_EQ(TestHost::missingResources(), 0);
    // Names must match in full; kacha.ogg in the package does not stand in for kacha.wav.
    se().playEffect("kacha.wav");
    se().playBackgroundMusic("backgroundMusic.ogg", true);  // misspelt against the package's name
    se().preloadEffect("takephoto1.ogg");                   // the package has it under sfx/
    EXPECT_EQ(TestHost::missingResources(), 3);
    EXPECT_EQ(LogCapture::shared().missingNames(),
              (std::vector<std::string>{"sound kacha.wav", "sound backgroundMusic.ogg", "sound takephoto1.ogg"}));
    EXPECT_TRUE(LogCapture::shared().contains("error: missing sound kacha.wav"));
    EXPECT_EQ(se().calls().size(), 4u);
    // The music state follows the command, not the package: a missing track still counts as
    // playing, so code that depends on the state runs the same way.
    EXPECT_TRUE(se().isBackgroundMusicPlaying());

    // A full package path names the same sound and is recorded by its package name.
    se().playEffect(FileUtils::shared().fullPathForFilename("sfx/takephoto1.ogg"));
    EXPECT_EQ(TestHost::missingResources(), 3);
    EXPECT_EQ(se().calls().back().name, "sfx/takephoto1.ogg");

    // The list is read once: a sound added to the package is seen only after a reset.
    ASSERT_TRUE(FileUtils::shared().writeFile(m_package.path("sounds.json"), R"(["kacha.wav"])"));
    // The file was written directly because writeSoundList would also reset the list, and the kept
    // list could not be seen.
    EXPECT_FALSE(se().soundExists("kacha.wav"));
    se().resetSoundList();
    EXPECT_TRUE(se().soundExists("kacha.wav"));
    // The new list replaces the old one and is not merged with it, so kacha.ogg is gone.
    EXPECT_FALSE(se().soundExists("kacha.ogg"));
}

TEST_F(SoundEngineTest, NoOrUnreadableSoundListMeansEverySoundIsMissing) {
    // The cases are no file at all, an array cut off before its closing bracket, and well-formed
    // JSON that is an object where an array is expected.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {nullptr, "no sound list"},
        {"[\"kacha.ogg\"", "unreadable sound list"},
        {"{\"kacha.ogg\": 1}", "unreadable sound list"},
    };
    for (auto& c : cases) {
        // The last two cases expect the same message, so without this clear the third could pass
        // on what the second had logged.
        LogCapture::shared().clear();
        if (c.first)
            writeSoundList(c.first);
        else {
            // SetUp has already written a list, so the case without one has to delete it and then
            // make the engine forget what it may have read.
            fs::remove(m_package.path("sounds.json"));
            se().resetSoundList();
        }
        se().playEffect("kacha.ogg");
        se().playEffect("kacha.ogg");
        // The same missing sound played twice counts twice; repeats are not merged.
        EXPECT_EQ(TestHost::missingResources(), 2) << c.second;
        EXPECT_TRUE(LogCapture::shared().contains(c.second)) << c.second;
    }
}
