// The audio player: one background-music channel and sound effects with ids.
//
// Headless: it RECORDS, it does not sound. Every call is appended to an event log that tests read, and the
// player keeps the state a real one would report (current track, playing, paused, looping, volumes, the
// effects sounding). Files are found through FileUtils (full-path lookup); a file that is not found is
// logged, does not play, and gives effect id 0. Without decoding there is no duration: a track or effect
// that does not loop counts as sounding until it is stopped.
// Main thread (the state is locked, so tests may read it from anywhere).
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace korrin2d {

class AudioEngine {
public:
    struct Event {
        enum class Kind {
            PlayMusic,
            StopMusic,
            PauseMusic,
            ResumeMusic,
            MusicVolume,
            PreloadMusic,
            PlayEffect,
            StopEffect,
            StopAllEffects,
            EffectsVolume,
            PreloadEffect,
            UnloadEffect,
        };
        Kind kind;
        std::string path;      // as given
        std::string fullPath;  // as found; "" when missing
        bool loop = false;
        unsigned int effectId = 0;
        float volume = 0.0f;  // volume events: the volume set (after clamping)
        float pitch = 1.0f, pan = 0.0f, gain = 1.0f;
        bool releaseData = false;
    };

    static AudioEngine* getInstance();

    // --- music ---
    void preloadBackgroundMusic(const char* path);
    // Starts `path` from its beginning, replacing the current track. A missing file stops the current track.
    void playBackgroundMusic(const char* path, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    // Resumes a paused track; does nothing when the track was stopped or nothing plays.
    void resumeBackgroundMusic();
    // False while paused or stopped.
    bool isBackgroundMusicPlaying() const;
    // Clamped to 0..1.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const;

    // --- effects ---
    // The new effect's id (1, 2, ...), or 0 when the file is missing.
    unsigned int playEffect(const char* path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                            float gain = 1.0f);
    void stopEffect(unsigned int effectId);
    void stopAllEffects();
    void preloadEffect(const char* path);
    void unloadEffect(const char* path);
    void setEffectsVolume(float volume);
    float getEffectsVolume() const;

    // --- the record ---
    std::vector<Event> getEvents() const;
    void clearEvents();
    // The track last started (as given), "" when none or after a stop that released it.
    std::string getCurrentMusic() const;
    bool isBackgroundMusicPaused() const;
    bool isBackgroundMusicLooping() const;
    bool isEffectPlaying(unsigned int effectId) const;
    std::vector<unsigned int> getPlayingEffects() const;
    // Back to the first-use state: nothing playing, volumes 1, ids from 1, empty log.
    void reset();

private:
    AudioEngine() = default;

    struct Effect {
        unsigned int id;
        std::string path;
        bool loop;
    };

    void record(Event event);

    mutable std::mutex _mutex;
    std::vector<Event> _events;
    std::string _music;
    bool _musicPlaying = false;
    bool _musicPaused = false;
    bool _musicLoop = false;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    unsigned int _nextEffectId = 1;
    std::vector<Effect> _effects;
};

}  // namespace korrin2d
