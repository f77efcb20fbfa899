// The one sound service: one looping music track chosen by a small id, the two button sounds, and the
// story voices (at most one at a time). The music and effect volumes live in the user-defaults store as
// "%f" texts ("bgm_volume", "se_volume", default "1.0") in four steps: mute, one third, two thirds, full.
// Created by the launch callback, never destroyed. Main thread only.
#pragma once

// Music ids.
enum _e_bgm_ {
    BGM_PROLOGUE = 0,
    BGM_START_PAGE = 1,
    BGM_TOP = 2,
    BGM_EVENT_TOP = 3,
    BGM_STORY_MAIN = 4,
    BGM_STORY_EVENT = 5,
    BGM_STORY_SIDE = 6,
};

// Sound-effect ids.
enum _e_se_ {
    SE_OK = 0,
    SE_CANCEL = 1,
};

class AudioManager {
public:
    static constexpr float VOLUME_MUTE = 0.0f;
    static constexpr float VOLUME_1 = 0.33f;
    static constexpr float VOLUME_2 = 0.66f;
    static constexpr float VOLUME_MAX = 1.0f;

    // First call: applies the stored volumes to the audio player.
    static AudioManager* getInstance();
    // Forgets the instance; the next getInstance starts afresh (a process restart, as tests see it).
    static void destroyInstance();

    // The stored volume: the longest leading decimal number of the text, 0.0 when there is none.
    float getVolumeBGM();
    float getVolumeSE();
    // Caps v at 1.0 (no lower bound), applies it and stores it with "%f".
    void setVolumeBGM(float v);
    void setVolumeSE(float v);

    // Starts the track of id unless id is already current; switching between two ids restarts the file
    // even when they share it.
    void playBGM(_e_bgm_ id);
    void stopBGM();
    void pauseBGM();
    void resumeBGM();
    void playSE(_e_se_ id);
    // Cuts the previous voice, then plays path once with the effects volume.
    void playVoice(const char* path);
    void stopVoice();
    int getBGM() const;

    // Step of a volume: < 0 → 0, > 1 → 3, exactly 0.33 → 1, 0.66 → 2, 1.0 → 3, anything else 0.
    int getVolumeInt(float v);
    // Volume of a step: ≤ 0 → 0.0, 1 → 0.33, 2 → 0.66, ≥ 3 → 1.0.
    float getVolume(int step);
    const char* getBGMVolumeFilename();
    const char* getSEVolumeFilename();
    // One step up or down; at the end of the range `wrap` goes round, otherwise the step stays.
    void incrementVolumeBGM(bool wrap);
    void decrementVolumeBGM(bool wrap);
    void incrementVolumeSE(bool wrap);
    void decrementVolumeSE(bool wrap);

    // Paths of the music of an id and of an effect of an id ("" for an unknown id).
    static const char* getBGMFilename(int id);
    static const char* getSEFilename(int id);

    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

private:
    AudioManager();

    static int nextStep(int step, int delta, bool wrap);

    static AudioManager* s_instance;

    int m_bgm = -1;
    int m_voiceId = 0;
};
