/*
 * Keeps the state of the background music and the effects, and records each request as an Event,
 * without driving a sound device itself. A play or preload call first resolves its path through
 * FileUtils, then takes _mutex, appends the event and, for a play call, updates the state.
 * Requests that fail or change nothing are recorded too, so the event list shows what was asked
 * for while the other getters show the resulting state. All of that state is guarded by the one
 * mutex.
 */
#include "korrin2d/audio/AudioEngine.h"

#include <algorithm>

#include "korrin2d/base/Log.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/files/FileUtils.h"

namespace korrin2d {

namespace {
using Kind = AudioEngine::Event::Kind;

std::string findFile(const char* path) {
    // A null or empty path skips the lookup and yields an empty string, which the callers treat as
    // a missing file.
    if (!path || !*path)
        return std::string();
    return FileUtils::getInstance()->fullPathForFilename(path);
}

float clampVolume(float v) {
    // Comparisons with NaN are false, so the negated test catches it along with negatives: -0.5
    // and NaN give 0, 1.7 gives 1.
    if (!(v >= 0.0f))  // also NaN
        return 0.0f;
    return std::min(v, 1.0f);
}

AudioEngine::Event makeEvent(Kind kind, const char* path = nullptr) {
    AudioEngine::Event e;
    e.kind = kind;
    // A null path leaves e.path at its default value.
    if (path)
        e.path = path;
    return e;
}
}  // namespace

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine* instance = new AudioEngine();  // lives until the process ends
    static ProcessStateOnce once;
    // The callback puts the state back to its defaults but keeps the object, so pointers obtained
    // earlier remain valid.
    once.ensure("AudioEngine", [] { instance->reset(); });
    return instance;
}

// Takes no lock itself: the caller must already hold _mutex, which is not recursive and would
// deadlock if locked again here.
void AudioEngine::record(Event event) {
    _events.push_back(std::move(event));
}

void AudioEngine::preloadBackgroundMusic(const char* path) {
    Event e = makeEvent(Kind::PreloadMusic, path);
    // The file search runs before the lock is taken, so other threads are not held up by it.
    e.fullPath = findFile(path);
    if (e.fullPath.empty())
        log("AudioEngine::preloadBackgroundMusic no file %s", path ? path : "(null)");
    std::lock_guard<std::mutex> lock(_mutex);
    record(e);
}

void AudioEngine::playBackgroundMusic(const char* path, bool loop) {
    Event e = makeEvent(Kind::PlayMusic, path);
    e.loop = loop;
    e.fullPath = findFile(path);
    std::lock_guard<std::mutex> lock(_mutex);
    record(e);
    // A missing file still leaves an event with an empty fullPath, and it also ends the tracking
    // of whatever music was playing before.
    if (e.fullPath.empty()) {
        log("AudioEngine::playBackgroundMusic no file %s", path ? path : "(null)");
        _music.clear();
        _musicPlaying = false;
        _musicPaused = false;
        _musicLoop = false;
        return;
    }
    // Stores the path as the caller gave it, not the resolved one; getCurrentMusic returns this
    // form.
    _music = e.path;
    _musicPlaying = true;
    _musicPaused = false;
    _musicLoop = loop;
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Built before _music is cleared, so the event names the music being stopped. Without
    // releaseData the name stays set, and getCurrentMusic still returns it after the stop.
    Event e = makeEvent(Kind::StopMusic, _music.c_str());
    e.releaseData = releaseData;
    record(e);
    _musicPlaying = false;
    _musicPaused = false;
    if (releaseData)
        _music.clear();
}

void AudioEngine::pauseBackgroundMusic() {
    std::lock_guard<std::mutex> lock(_mutex);
    record(makeEvent(Kind::PauseMusic, _music.c_str()));
    // Pausing when nothing plays, or twice in a row, is recorded but leaves the state alone.
    if (_musicPlaying && !_musicPaused)
        _musicPaused = true;
}

void AudioEngine::resumeBackgroundMusic() {
    std::lock_guard<std::mutex> lock(_mutex);
    record(makeEvent(Kind::ResumeMusic, _music.c_str()));
    if (_musicPlaying && _musicPaused)
        _musicPaused = false;
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _musicPlaying && !_musicPaused;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    std::lock_guard<std::mutex> lock(_mutex);
    _musicVolume = clampVolume(volume);
    Event e = makeEvent(Kind::MusicVolume);
    // The event carries the clamped volume, not the requested one.
    e.volume = _musicVolume;
    record(e);
}

float AudioEngine::getBackgroundMusicVolume() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _musicVolume;
}

unsigned int AudioEngine::playEffect(const char* path, bool loop, float pitch, float pan, float gain) {
    Event e = makeEvent(Kind::PlayEffect, path);
    e.loop = loop;
    e.pitch = pitch;
    e.pan = pan;
    e.gain = gain;
    e.fullPath = findFile(path);
    std::lock_guard<std::mutex> lock(_mutex);
    // A failed effect is recorded, gets no id and is not added to _effects; the caller sees 0.
    if (e.fullPath.empty()) {
        log("AudioEngine::playEffect no file %s", path ? path : "(null)");
        record(e);
        return 0;
    }
    e.effectId = _nextEffectId++;
    if (_nextEffectId == 0)
        _nextEffectId = 1;  // 0 stays "no effect"
    // An entry stays until stopEffect, stopAllEffects or reset removes it. Nothing here notices a
    // sound reaching its end, so even an effect that does not loop counts as playing until then.
    _effects.push_back(Effect{e.effectId, e.path, loop});
    record(e);
    return e.effectId;
}

void AudioEngine::stopEffect(unsigned int effectId) {
    std::lock_guard<std::mutex> lock(_mutex);
    Event e = makeEvent(Kind::StopEffect);
    e.effectId = effectId;
    auto it =
        std::find_if(_effects.begin(), _effects.end(), [&](const Effect& x) { return x.id == effectId; });
    // An unknown id, including 0, removes nothing; its event is recorded without a path.
    if (it != _effects.end()) {
        e.path = it->path;
        _effects.erase(it);
    }
    record(e);
}

void AudioEngine::stopAllEffects() {
    std::lock_guard<std::mutex> lock(_mutex);
    record(makeEvent(Kind::StopAllEffects));
    _effects.clear();
}

void AudioEngine::preloadEffect(const char* path) {
    Event e = makeEvent(Kind::PreloadEffect, path);
    e.fullPath = findFile(path);
    if (e.fullPath.empty())
        log("AudioEngine::preloadEffect no file %s", path ? path : "(null)");
    std::lock_guard<std::mutex> lock(_mutex);
    record(e);
}

void AudioEngine::unloadEffect(const char* path) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Only records the request: effects already started from this path remain in _effects.
    record(makeEvent(Kind::UnloadEffect, path));
}

void AudioEngine::setEffectsVolume(float volume) {
    std::lock_guard<std::mutex> lock(_mutex);
    _effectsVolume = clampVolume(volume);
    Event e = makeEvent(Kind::EffectsVolume);
    e.volume = _effectsVolume;
    record(e);
}

float AudioEngine::getEffectsVolume() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _effectsVolume;
}

std::vector<AudioEngine::Event> AudioEngine::getEvents() const {
    // The list is copied under the lock, so the caller can walk it while other threads go on
    // recording.
    std::lock_guard<std::mutex> lock(_mutex);
    return _events;
}

void AudioEngine::clearEvents() {
    std::lock_guard<std::mutex> lock(_mutex);
    _events.clear();
}

std::string AudioEngine::getCurrentMusic() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _music;
}

bool AudioEngine::isBackgroundMusicPaused() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _musicPlaying && _musicPaused;
}

bool AudioEngine::isBackgroundMusicLooping() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _musicLoop;
}

bool AudioEngine::isEffectPlaying(unsigned int effectId) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return std::any_of(_effects.begin(), _effects.end(), [&](const Effect& x) { return x.id == effectId; });
}

std::vector<unsigned int> AudioEngine::getPlayingEffects() const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<unsigned int> ids;
    // Ids come out in the order the effects were started, since new ones are appended and erasing
    // keeps the order.
    for (const auto& e : _effects)
        ids.push_back(e.id);
    return ids;
}

void AudioEngine::reset() {
    std::lock_guard<std::mutex> lock(_mutex);
    _events.clear();
    _music.clear();
    _musicPlaying = false;
    _musicPaused = false;
    _musicLoop = false;
    _musicVolume = 1.0f;
    _effectsVolume = 1.0f;
    // Numbering restarts at 1, so an id kept from before a reset can match a new effect.
    _nextEffectId = 1;
    _effects.clear();
}

}  // namespace korrin2d
