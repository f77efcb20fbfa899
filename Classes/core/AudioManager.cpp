/*
 * Maps small ids to sound files and passes them to the shared AudioEngine, remembering the current
 * music id and the handle of the last voice. Volumes are not cached: getters parse the stored text
 * anew, and setters write the store and then the engine. The step methods read the stored volume,
 * convert it to a step from 0 to 3, move it and write the matching volume back.
 */
#include "core/AudioManager.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "korrin2d/audio/AudioEngine.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/storage/UserDefault.h"
#include "korrin2d/base/ProcessState.h"

namespace {

constexpr const char* kBgmVolumeKey = "bgm_volume";
constexpr const char* kSeVolumeKey = "se_volume";
constexpr const char* kDefaultVolume = "1.0";

// Indexed by the _e_bgm_ value, so the order must follow the enum. Ids may share a file, yet they
// still count as different tracks in playBGM.
constexpr const char* kBgmFiles[] = {
    "Sound/bgm_startpage_prologue.mp3",  // BGM_PROLOGUE
    "Sound/bgm_startpage_prologue.mp3",  // BGM_START_PAGE
    "Sound/bgm_top_scene.mp3",           // BGM_TOP
    "Sound/bgm_event_scene.mp3",         // BGM_EVENT_TOP
    "Sound/bgm_story.mp3",               // BGM_STORY_MAIN
    "Sound/bgm_story.mp3",               // BGM_STORY_EVENT
    "Sound/bgm_story.mp3",               // BGM_STORY_SIDE
};

constexpr const char* kSeFiles[] = {
    "Sound/se_ok.mp3",      // SE_OK
    "Sound/se_cancel.mp3",  // SE_CANCEL
};

// Indexed by volume step.
constexpr const char* kBgmIcons[] = {
    "Sound/Volume/sorelune_bgm_volume_mute.png",
    "Sound/Volume/sorelune_bgm_volume_1.png",
    "Sound/Volume/sorelune_bgm_volume_2.png",
    "Sound/Volume/sorelune_bgm_volume_max.png",
};
constexpr const char* kSeIcons[] = {
    "Sound/Volume/sorelune_se_volume_mute.png",
    "Sound/Volume/sorelune_se_volume_1.png",
    "Sound/Volume/sorelune_se_volume_2.png",
    "Sound/Volume/sorelune_se_volume_max.png",
};

constexpr int kMaxStep = 3;

// The sign is tested before the cast, since a negative index would turn into a huge size_t.
// Unknown ids give "" rather than null, so callers can test the first character directly.
template <size_t N>
const char* entry(const char* const (&table)[N], int index) {
    return index >= 0 && static_cast<size_t>(index) < N ? table[index] : "";
}

// The default is a text too, so a fresh store takes the same parsing path and yields 1.0.
float storedVolume(const char* key) {
    const std::string text = korrin2d::UserDefault::getInstance()->getStringForKey(key, kDefaultVolume);
    return std::strtof(text.c_str(), nullptr);
}

// Returns the capped value so that the engine receives what was stored: 1.5 is written as
// "1.000000" and applied as 1.0.
float storeVolume(const char* key, float v) {
    v = std::min(v, AudioManager::VOLUME_MAX);
    korrin2d::UserDefault::getInstance()->setStringForKey(key, korrin2d::StringUtils::format("%f", v));
    return v;
}

}  // namespace

AudioManager* AudioManager::s_instance = nullptr;

AudioManager* AudioManager::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new AudioManager();
        korrin2d::ProcessState::registerTeardownOnce("AudioManager", [] { AudioManager::destroyInstance(); });
        korrin2d::AudioEngine* engine = korrin2d::AudioEngine::getInstance();
        // Sent straight to the engine, because setVolumeBGM and setVolumeSE would also rewrite the
        // store.
        engine->setBackgroundMusicVolume(s_instance->getVolumeBGM());
        engine->setEffectsVolume(s_instance->getVolumeSE());
    }
    return s_instance;
}

// Does not touch the engine. The next instance starts with m_bgm at -1, so its first playBGM
// starts a track whatever the id.
void AudioManager::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

AudioManager::AudioManager() = default;

const char* AudioManager::getBGMFilename(int id) {
    return entry(kBgmFiles, id);
}

const char* AudioManager::getSEFilename(int id) {
    return entry(kSeFiles, id);
}

float AudioManager::getVolumeBGM() {
    return storedVolume(kBgmVolumeKey);
}

float AudioManager::getVolumeSE() {
    return storedVolume(kSeVolumeKey);
}

void AudioManager::setVolumeBGM(float v) {
    korrin2d::AudioEngine::getInstance()->setBackgroundMusicVolume(storeVolume(kBgmVolumeKey, v));
}

void AudioManager::setVolumeSE(float v) {
    korrin2d::AudioEngine::getInstance()->setEffectsVolume(storeVolume(kSeVolumeKey, v));
}

// An unknown id is logged and leaves both the current track and m_bgm as they were.
void AudioManager::playBGM(_e_bgm_ id) {
    const char* file = getBGMFilename(id);
    if (*file == '\0') {
        korrin2d::log("AudioManager::playBGM unknown music id %d", static_cast<int>(id));
        return;
    }
    korrin2d::AudioEngine* engine = korrin2d::AudioEngine::getInstance();
    if (m_bgm != -1 && m_bgm != id && engine->isBackgroundMusicPlaying()) {
        engine->stopBackgroundMusic(false);
    }
    // Compares ids, not the playing state: asking for the current id after pauseBGM does nothing,
    // and resumeBGM is the way to continue.
    if (m_bgm != id) {
        engine->playBackgroundMusic(file, true);
    }
    m_bgm = id;
}

void AudioManager::stopBGM() {
    korrin2d::AudioEngine* engine = korrin2d::AudioEngine::getInstance();
    if (engine->isBackgroundMusicPlaying()) {
        engine->stopBackgroundMusic(false);
    }
    // Cleared even when nothing was playing, so that the same id can start again; left in place,
    // playBGM would ignore it.
    m_bgm = -1;
}

void AudioManager::pauseBGM() {
    korrin2d::AudioEngine* engine = korrin2d::AudioEngine::getInstance();
    if (engine->isBackgroundMusicPlaying()) {
        engine->pauseBackgroundMusic();
    }
}

void AudioManager::resumeBGM() {
    korrin2d::AudioEngine::getInstance()->resumeBackgroundMusic();
}

void AudioManager::playSE(_e_se_ id) {
    const char* file = getSEFilename(id);
    if (*file == '\0') {
        korrin2d::log("AudioManager::playSE unknown effect id %d", static_cast<int>(id));
        return;
    }
    korrin2d::AudioEngine::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

// The old voice is cut before the null test, so a null path acts as a plain stop.
void AudioManager::playVoice(const char* path) {
    stopVoice();
    if (path == nullptr) {
        return;
    }
    m_voiceId =
        static_cast<int>(korrin2d::AudioEngine::getInstance()->playEffect(path, false, 1.0f, 0.0f, 1.0f));
}

// Handles below 1 count as no voice. Resetting to 0 keeps a second call from stopping the same
// handle again.
void AudioManager::stopVoice() {
    if (m_voiceId >= 1) {
        korrin2d::AudioEngine::getInstance()->stopEffect(static_cast<unsigned int>(m_voiceId));
        m_voiceId = 0;
    }
}

int AudioManager::getBGM() const {
    return m_bgm;
}

int AudioManager::getVolumeInt(float v) {
    if (v < 0.0f) {
        return 0;
    }
    if (v > 1.0f) {
        return kMaxStep;
    }
    // Exact comparison works because the steps survive storage: 0.33f is written as "0.330000" and
    // strtof reads back the same float. A value between steps, such as 0.5, falls through to 0, so
    // volumes should come from the VOLUME constants.
    if (v == VOLUME_1) {
        return 1;
    }
    if (v == VOLUME_2) {
        return 2;
    }
    if (v == VOLUME_MAX) {
        return kMaxStep;
    }
    return 0;
}

float AudioManager::getVolume(int step) {
    if (step <= 0) {
        return VOLUME_MUTE;
    }
    if (step == 1) {
        return VOLUME_1;
    }
    if (step == 2) {
        return VOLUME_2;
    }
    return VOLUME_MAX;
}

// getVolumeInt answers 0 to 3, which matches the four icons, so no bounds check is needed.
const char* AudioManager::getBGMVolumeFilename() {
    return kBgmIcons[getVolumeInt(getVolumeBGM())];
}

const char* AudioManager::getSEVolumeFilename() {
    return kSeIcons[getVolumeInt(getVolumeSE())];
}

// With a delta of 1, step 3 becomes 4 and turns into 0 when wrapping, otherwise 3. With -1, step 0
// turns into 3 or stays 0.
int AudioManager::nextStep(int step, int delta, bool wrap) {
    const int next = step + delta;
    if (next > kMaxStep) {
        return wrap ? 0 : kMaxStep;
    }
    if (next < 0) {
        return wrap ? kMaxStep : 0;
    }
    return next;
}

// From a stored "0.330000" this goes step 1, step 2, volume 0.66, and stores "0.660000".
void AudioManager::incrementVolumeBGM(bool wrap) {
    setVolumeBGM(getVolume(nextStep(getVolumeInt(getVolumeBGM()), 1, wrap)));
}

void AudioManager::decrementVolumeBGM(bool wrap) {
    setVolumeBGM(getVolume(nextStep(getVolumeInt(getVolumeBGM()), -1, wrap)));
}

void AudioManager::incrementVolumeSE(bool wrap) {
    setVolumeSE(getVolume(nextStep(getVolumeInt(getVolumeSE()), 1, wrap)));
}

void AudioManager::decrementVolumeSE(bool wrap) {
    setVolumeSE(getVolume(nextStep(getVolumeInt(getVolumeSE()), -1, wrap)));
}
