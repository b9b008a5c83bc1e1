/*
 * Keeps a model of music and effects and appends each command to m_calls, whether or not it
 * changed anything. Commands that take a sound name pass it through checked, which makes it
 * relative to the package and reports it when the sound list lacks it; the command then goes on
 * regardless. Looped effects are held by id in m_looping, and m_pausedEffects holds only ids found
 * there, so whatever removes a loop must clear both. Music is a single slot of state, name and
 * loop flag.
 */
#include "SoundEngine.h"
#include "FileUtils.h"
#include "Log.h"
#include <algorithm>
#include <nlohmann/json.hpp>

namespace eng {

using json = nlohmann::json;

static const char* kSoundList = "sounds.json";

SoundEngine& SoundEngine::shared() {
    static SoundEngine s;
    return s;
}

void SoundEngine::loadSoundList() {
    // Set before reading, so a failed load is not retried at each lookup; every sound then counts
    // as missing until resetSoundList.
    m_listLoaded = true;
    m_sounds.clear();
    std::string text;
    if (!FileUtils::shared().readFile(FileUtils::shared().fullPathForFilename(kSoundList), text)) {
        log("error: no sound list %s in the package", kSoundList);
        return;
    }
    // With exceptions off, bad JSON yields a discarded value, which fails the array test below.
    json j = json::parse(text, nullptr, false);
    if (!j.is_array()) {
        log("error: unreadable sound list %s", kSoundList);
        return;
    }
    for (const json& v : j)
        if (v.is_string()) m_sounds.insert(v.get<std::string>());
}

void SoundEngine::resetSoundList() {
    m_listLoaded = false;
    m_sounds.clear();
}

// Code may pass the full package path it got from the file utilities; the list and the
// record use the name relative to the package.
std::string SoundEngine::relativeName(const std::string& name) const {
    // With root "/app/res", "/app/res/a.mp3" becomes "a.mp3". The added slash keeps
    // "/app/res2/a.mp3" from matching.
    std::string root = FileUtils::shared().getPackageRoot() + "/";
    if (name.size() > root.size() && name.compare(0, root.size(), root) == 0) return name.substr(root.size());
    return name;
}

bool SoundEngine::soundExists(const std::string& name) {
    // The list is read on first use, and again after resetSoundList.
    if (!m_listLoaded) loadSoundList();
    return m_sounds.count(relativeName(name)) > 0;
}

std::string SoundEngine::checked(const std::string& name) {
    std::string rel = relativeName(name);
    if (!soundExists(rel)) logMissingResource("sound", rel);
    return rel;
}

void SoundEngine::record(const std::string& call, const std::string& name, bool flag, unsigned int id,
                         float value) {
    SoundCall c;
    c.call = call;
    c.name = name;
    c.flag = flag;
    c.id = id;
    c.value = value;
    // The record grows until clearRecord or reset; end leaves it in place.
    m_calls.push_back(std::move(c));
}

// ---- effects

void SoundEngine::preloadEffect(const std::string& name) {
    std::string rel = checked(name);
    m_preloaded.insert(rel);
    record("preloadEffect", rel);
}

unsigned int SoundEngine::playEffect(const std::string& name, bool loop) {
    std::string rel = checked(name);
    unsigned int id = m_nextId++;
    // A one-shot effect leaves its id only in the record, so pausing or stopping it later changes
    // no state.
    if (loop) m_looping[id] = rel;
    record("playEffect", rel, loop, id);
    return id;
}

void SoundEngine::pauseEffect(unsigned int id) {
    // Ids that are unknown or already stopped are not marked as paused, though the call is
    // recorded.
    if (m_looping.count(id)) m_pausedEffects.insert(id);
    record("pauseEffect", std::string(), false, id);
}

void SoundEngine::resumeEffect(unsigned int id) {
    m_pausedEffects.erase(id);
    record("resumeEffect", std::string(), false, id);
}

void SoundEngine::stopEffect(unsigned int id) {
    m_looping.erase(id);
    m_pausedEffects.erase(id);
    record("stopEffect", std::string(), false, id);
}

void SoundEngine::pauseAllEffects() {
    // Affects the loops running now; one started afterwards is not paused.
    for (auto& kv : m_looping) m_pausedEffects.insert(kv.first);
    record("pauseAllEffects");
}

void SoundEngine::resumeAllEffects() {
    m_pausedEffects.clear();
    record("resumeAllEffects");
}

void SoundEngine::stopAllEffects() {
    m_looping.clear();
    m_pausedEffects.clear();
    record("stopAllEffects");
}

void SoundEngine::unloadEffect(const std::string& name) {
    std::string rel = checked(name);
    m_preloaded.erase(rel);
    // An unloaded sound cannot keep playing.
    for (auto it = m_looping.begin(); it != m_looping.end();) {
        if (it->second == rel) {
            // The id is needed before the erase below invalidates the iterator. The loop goes on
            // because several ids may play the same sound.
            m_pausedEffects.erase(it->first);
            it = m_looping.erase(it);
        } else {
            ++it;
        }
    }
    record("unloadEffect", rel);
}

// Ids come out in ascending order, the map's order, paused loops included.
std::vector<unsigned int> SoundEngine::loopingEffects() const {
    std::vector<unsigned int> out;
    for (auto& kv : m_looping) out.push_back(kv.first);
    return out;
}

// ---- background music

void SoundEngine::preloadBackgroundMusic(const std::string& name) {
    std::string rel = checked(name);
    m_preloaded.insert(rel);
    record("preloadBackgroundMusic", rel);
}

void SoundEngine::playBackgroundMusic(const std::string& name, bool loop) {
    std::string rel = checked(name);
    m_musicName = rel;
    m_musicLoop = loop;
    m_music = MusicState::Playing;
    record("playBackgroundMusic", rel, loop);
}

void SoundEngine::pauseBackgroundMusic() {
    // Stopped music stays stopped; pausing cannot bring it into the Paused state.
    if (m_music == MusicState::Playing) m_music = MusicState::Paused;
    record("pauseBackgroundMusic");
}

void SoundEngine::resumeBackgroundMusic() {
    if (m_music == MusicState::Paused) m_music = MusicState::Playing;
    record("resumeBackgroundMusic");
}

void SoundEngine::stopBackgroundMusic(bool releaseData) {
    // Must come before the name is cleared, as the name tells which preload to drop.
    if (releaseData && !m_musicName.empty()) m_preloaded.erase(m_musicName);
    m_music = MusicState::Stopped;
    m_musicName.clear();
    m_musicLoop = false;
    record("stopBackgroundMusic", std::string(), releaseData);
}

void SoundEngine::rewindBackgroundMusic() {
    // Paused music starts playing again too.
    if (m_music != MusicState::Stopped) m_music = MusicState::Playing;
    record("rewindBackgroundMusic");
}

static float clampVolume(float v) {
    // Written as a negated test because comparisons with NaN are false; std::min would let NaN
    // through. -0.2 gives 0 and 1.5 gives 1.
    if (!(v >= 0.0f)) return 0.0f;  // NaN too
    return std::min(v, 1.0f);
}

void SoundEngine::setBackgroundMusicVolume(float v) {
    m_musicVolume = clampVolume(v);
    // Records the clamped volume, not the argument.
    record("setBackgroundMusicVolume", std::string(), false, 0, m_musicVolume);
}

void SoundEngine::setEffectsVolume(float v) {
    m_effectsVolume = clampVolume(v);
    record("setEffectsVolume", std::string(), false, 0, m_effectsVolume);
}

// Volumes, the next id, the sound list and the record survive this; reset clears them as well.
void SoundEngine::end() {
    m_music = MusicState::Stopped;
    m_musicName.clear();
    m_musicLoop = false;
    m_looping.clear();
    m_pausedEffects.clear();
    m_preloaded.clear();
    record("end");
}

// ---- record

int SoundEngine::countOf(const std::string& call) const {
    return static_cast<int>(std::count_if(m_calls.begin(), m_calls.end(),
                                          [&](const SoundCall& c) { return c.call == call; }));
}

// Includes missing sounds and effects stopped since, with repeats kept.
std::vector<std::string> SoundEngine::effectsPlayed() const {
    std::vector<std::string> out;
    for (auto& c : m_calls)
        if (c.call == "playEffect") out.push_back(c.name);
    return out;
}

void SoundEngine::reset() {
    m_calls.clear();
    resetSoundList();
    m_preloaded.clear();
    m_looping.clear();
    m_pausedEffects.clear();
    // Numbering restarts, so an id kept from before a reset can match a new effect.
    m_nextId = 1;
    m_music = MusicState::Stopped;
    m_musicName.clear();
    m_musicLoop = false;
    m_musicVolume = 1.0f;
    m_effectsVolume = 1.0f;
}

} // namespace eng
