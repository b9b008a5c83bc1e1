#pragma once
// The sound engine plays nothing: it keeps the state a player would hear (which music is
// playing, paused or stopped, which looped effects run, the volumes) and records every
// command with its arguments. A sound is in the package when the package's "sounds.json"
// (an array of file names) lists it; any other name is logged and counted as missing,
// and the call is recorded all the same.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace eng {

struct SoundCall {
    std::string call;      // the method name, e.g. "playEffect"
    std::string name;      // the sound, relative to the package; empty for calls without one
    bool flag = false;     // loop for the play calls, releaseData for stopBackgroundMusic
    unsigned int id = 0;   // the effect id of playEffect (returned), stopEffect, pauseEffect, resumeEffect
    float value = 0;       // the volume of the set calls
};

class SoundEngine {
public:
    static SoundEngine& shared();

    enum class MusicState { Stopped, Playing, Paused };

    void preloadEffect(const std::string& name);
    // Ids start at 1 and increase with every call, a missing sound included.
    unsigned int playEffect(const std::string& name, bool loop = false);
    void pauseEffect(unsigned int id);
    void resumeEffect(unsigned int id);
    void stopEffect(unsigned int id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void unloadEffect(const std::string& name);

    void preloadBackgroundMusic(const std::string& name);
    // Replaces whatever music was playing or paused.
    void playBackgroundMusic(const std::string& name, bool loop = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic(bool releaseData = false);
    // Starts the current music again from the beginning; nothing when it is stopped.
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const { return m_music == MusicState::Playing; }
    MusicState musicState() const { return m_music; }
    // The music last played (kept while paused; empty once stopped).
    const std::string& currentBackgroundMusic() const { return m_musicName; }
    bool isBackgroundMusicLooping() const { return m_musicLoop; }

    // Volumes are kept in [0, 1].
    void setBackgroundMusicVolume(float v);
    float getBackgroundMusicVolume() const { return m_musicVolume; }
    void setEffectsVolume(float v);
    float getEffectsVolume() const { return m_effectsVolume; }

    // Stops the music and every effect (application shutdown).
    void end();

    // Looped effects still running (a one-shot effect has no length here, so it is not kept).
    std::vector<unsigned int> loopingEffects() const;
    bool isEffectPaused(unsigned int id) const { return m_pausedEffects.count(id) > 0; }
    // Names preloaded (effects and music) and not unloaded or released since.
    const std::set<std::string>& preloaded() const { return m_preloaded; }

    bool soundExists(const std::string& name);
    // Drops the cached sound list (after the package root changes).
    void resetSoundList();

    // Commands only; the getters are not recorded.
    const std::vector<SoundCall>& calls() const { return m_calls; }
    int countOf(const std::string& call) const;
    // The names of every playEffect call, in order.
    std::vector<std::string> effectsPlayed() const;
    void clearRecord() { m_calls.clear(); }
    // Record, state, volumes, ids and the sound list back to start (test isolation).
    void reset();

private:
    SoundEngine() = default;
    std::string relativeName(const std::string& name) const;
    // The relative name, after logging it when the package lacks it.
    std::string checked(const std::string& name);
    void record(const std::string& call, const std::string& name = std::string(), bool flag = false,
                unsigned int id = 0, float value = 0);
    void loadSoundList();

    std::vector<SoundCall> m_calls;
    std::set<std::string> m_sounds;
    bool m_listLoaded = false;
    std::set<std::string> m_preloaded;
    std::map<unsigned int, std::string> m_looping;
    std::set<unsigned int> m_pausedEffects;
    unsigned int m_nextId = 1;
    MusicState m_music = MusicState::Stopped;
    std::string m_musicName;
    bool m_musicLoop = false;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
};

} // namespace eng
