/*
 * Checks AudioManager by what it leaves behind: the volume texts in UserDefault and the event list
 * that AudioEngine records. Each test drives the shared manager, then reads a stored key back or
 * filters the engine's events by kind. Both are singletons that outlive a test, so the fixture
 * silences the manager and then resets the engine, before and after each test. Volumes are covered
 * as stored text, as steps 0 to 3 and as picture names, and playback as play and stop events.
 */
#include "core/AudioManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "korrin2d/audio/AudioEngine.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/storage/UserDefault.h"
#include "CoreTestWorld.h"

namespace {

namespace fs = std::filesystem;
using korrin2d::AudioEngine;
using korrin2d::FileUtils;
using korrin2d::UserDefault;
using Kind = AudioEngine::Event::Kind;

// The shipped resources (the sounds sit under "res") and a fresh store for every test.
class AudioManagerTest : public ::testing::Test {
protected:
    // The stops come before the reset: they make the manager forget its current tune and voice,
    // and reset() then removes any stop events they recorded. A test therefore begins with an
    // empty event list and getBGM() at -1.
    void SetUp() override {
        FileUtils::getInstance()->setSearchPaths({"res"});
        audio = AudioManager::getInstance();
        audio->stopBGM();
        audio->stopVoice();
        AudioEngine::getInstance()->reset();
    }

    void TearDown() override {
        audio->stopBGM();
        audio->stopVoice();
        AudioEngine::getInstance()->reset();
    }

    // Returns a copy in recording order, so a list taken earlier does not change when later calls
    // add events.
    static std::vector<AudioEngine::Event> events(Kind kind) {
        std::vector<AudioEngine::Event> out;
        for (const AudioEngine::Event& event : AudioEngine::getInstance()->getEvents()) {
            if (event.kind == kind) {
                out.push_back(event);
            }
        }
        return out;
    }

    // No volume is ever stored as "?", so a key that was never written cannot pass for a stored
    // one.
    static std::string stored(const char* key) {
        return UserDefault::getInstance()->getStringForKey(key, "?");
    }

    CoreTestWorld world{CoreTestWorld::Resources::Sample};
    AudioManager* audio = nullptr;
};

// A missing key counts as full volume. This differs from a stored text that is not a number, which
// reads as 0.
TEST_F(AudioManagerTest, NothingStoredMeansFullVolume) {
    EXPECT_FLOAT_EQ(audio->getVolumeBGM(), 1.0f);
    EXPECT_FLOAT_EQ(audio->getVolumeSE(), 1.0f);
    EXPECT_STREQ(audio->getBGMVolumeFilename(), "Sound/Volume/sorelune_bgm_volume_max.png");
    EXPECT_STREQ(audio->getSEVolumeFilename(), "Sound/Volume/sorelune_se_volume_max.png");
    // A matching name does not prove that the picture exists, so this looks it up through the
    // search path.
    EXPECT_TRUE(FileUtils::getInstance()->isFileExist(audio->getBGMVolumeFilename()));
}

// Only the upper end is limited when storing: 1.7 is saved as "1.000000", while -0.2 is saved as
// it is. The negative value does no harm to the display, because it counts as step 0 and gets the
// mute picture.
TEST_F(AudioManagerTest, StoresVolumesAsPercentFTexts) {
    audio->setVolumeBGM(1.7f);
    EXPECT_EQ(stored("bgm_volume"), "1.000000");
    EXPECT_FLOAT_EQ(AudioEngine::getInstance()->getBackgroundMusicVolume(), 1.0f);

    audio->setVolumeBGM(-0.2f);
    EXPECT_EQ(stored("bgm_volume"), "-0.200000");
    EXPECT_EQ(audio->getVolumeInt(audio->getVolumeBGM()), 0);
    EXPECT_STREQ(audio->getBGMVolumeFilename(), "Sound/Volume/sorelune_bgm_volume_mute.png");

    audio->setVolumeSE(AudioManager::VOLUME_1);
    EXPECT_EQ(stored("se_volume"), "0.330000");
    EXPECT_FLOAT_EQ(AudioEngine::getInstance()->getEffectsVolume(), 0.33f);
    EXPECT_EQ(audio->getVolumeInt(audio->getVolumeSE()), 1);
    EXPECT_STREQ(audio->getSEVolumeFilename(), "Sound/Volume/sorelune_se_volume_1.png");

    // Reading follows the same rules as atof: a text without a leading number gives 0, and
    // anything after the number is ignored, so "0.66000abc" gives 0.66.
    UserDefault::getInstance()->setStringForKey("se_volume", "loud");
    EXPECT_FLOAT_EQ(audio->getVolumeSE(), 0.0f);
    UserDefault::getInstance()->setStringForKey("se_volume", "0.66000abc");
    EXPECT_FLOAT_EQ(audio->getVolumeSE(), 0.66f);
}

// The middle steps need their exact volume: 0.33 is step 1 and 0.66 is step 2. Values in between,
// such as 0.34 or 0.5, drop to step 0 instead of the nearest step, while 1.0 and above give step
// 3.
TEST_F(AudioManagerTest, StepsOfVolumes) {
    const struct {
        float volume;
        int step;
    } cases[] = {{-0.1f, 0}, {0.0f, 0}, {0.33f, 1}, {0.66f, 2}, {1.0f, 3}, {1.5f, 3}, {0.5f, 0}, {0.34f, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(audio->getVolumeInt(c.volume), c.step) << c.volume;
    }
    // The array begins with the answer for step -1, hence the index step + 1. Steps outside 0 to 3
    // give the nearest end: -1 gives 0.0 and 4 gives 1.0.
    const float volumes[] = {0.0f, 0.0f, 0.33f, 0.66f, 1.0f, 1.0f};
    for (int step = -1; step <= 4; ++step) {
        EXPECT_FLOAT_EQ(audio->getVolume(step), volumes[step + 1]) << step;
    }
}

// Each row stores a text, moves one step and compares the new text. With wrap, step 3 goes up to 0
// and step 0 goes down to 3; without it both ends stay put. In the last row "0.5" matches no step
// and counts as step 0, so going up gives "0.330000", which is quieter than before.
TEST_F(AudioManagerTest, IncrementAndDecrementWrapOnlyWhenAsked) {
    const struct {
        const char* storedText;
        bool up;
        bool wrap;
        const char* expected;
    } cases[] = {
        {"1.000000", true, true, "0.000000"},   {"1.000000", true, false, "1.000000"},
        {"0.000000", true, true, "0.330000"},   {"0.330000", true, false, "0.660000"},
        {"0.660000", true, false, "1.000000"},  {"0.000000", false, true, "1.000000"},
        {"0.000000", false, false, "0.000000"}, {"0.660000", false, false, "0.330000"},
        {"0.5", true, false, "0.330000"},
    };
    for (const auto& c : cases) {
        UserDefault::getInstance()->setStringForKey("se_volume", c.storedText);
        UserDefault::getInstance()->setStringForKey("bgm_volume", c.storedText);
        if (c.up) {
            audio->incrementVolumeSE(c.wrap);
            audio->incrementVolumeBGM(c.wrap);
        } else {
            audio->decrementVolumeSE(c.wrap);
            audio->decrementVolumeBGM(c.wrap);
        }
        EXPECT_EQ(stored("se_volume"), c.expected) << c.storedText << (c.up ? " up" : " down");
        EXPECT_EQ(stored("bgm_volume"), c.expected) << c.storedText << (c.up ? " up" : " down");
    }
}

TEST_F(AudioManagerTest, PlayBgmRestartsOnlyForAnotherId) {
    // The second call with the current id must add no play event, or the tune would start again
    // from the beginning.
    audio->playBGM(BGM_TOP);
    audio->playBGM(BGM_TOP);
    ASSERT_EQ(events(Kind::PlayMusic).size(), 1u);
    EXPECT_EQ(events(Kind::PlayMusic)[0].path, "Sound/bgm_top_scene.mp3");
    EXPECT_TRUE(events(Kind::PlayMusic)[0].loop);
    EXPECT_EQ(audio->getBGM(), BGM_TOP);

    // Clearing the events does not touch the manager's current id, still BGM_TOP. Both calls below
    // therefore change the tune, and each stops the one before it: two stops and two plays.
    AudioEngine::getInstance()->clearEvents();
    audio->playBGM(BGM_STORY_MAIN);
    audio->playBGM(BGM_STORY_EVENT);
    const auto plays = events(Kind::PlayMusic);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1].path, "Sound/bgm_story.mp3");
    EXPECT_EQ(events(Kind::StopMusic).size(), 2u);
    EXPECT_FALSE(events(Kind::StopMusic)[0].releaseData);

    audio->stopBGM();
    EXPECT_EQ(audio->getBGM(), -1);
    EXPECT_FALSE(AudioEngine::getInstance()->isBackgroundMusicPlaying());
}

// Asking for the current id does nothing even while the tune is paused, so a caller that wants to
// hear it again must use resumeBGM().
TEST_F(AudioManagerTest, PlayingTheSameIdAfterAPauseDoesNotResume) {
    audio->playBGM(BGM_START_PAGE);
    audio->pauseBGM();
    audio->playBGM(BGM_START_PAGE);
    EXPECT_TRUE(AudioEngine::getInstance()->isBackgroundMusicPaused());
    EXPECT_EQ(audio->getBGM(), BGM_START_PAGE);
    audio->resumeBGM();
    EXPECT_TRUE(AudioEngine::getInstance()->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, EffectsAndOneVoiceAtATime) {
    audio->playSE(SE_OK);
    audio->playSE(SE_CANCEL);
    const auto effects = events(Kind::PlayEffect);
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0].path, "Sound/se_ok.mp3");
    EXPECT_EQ(effects[1].path, "Sound/se_cancel.mp3");
    EXPECT_FALSE(effects[0].loop);
    EXPECT_FLOAT_EQ(effects[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(effects[0].pan, 0.0f);
    EXPECT_FLOAT_EQ(effects[0].gain, 1.0f);

    AudioEngine::getInstance()->clearEvents();
    // No voice has been played yet, so this must not send a stop for either of the two sound
    // effects above.
    audio->stopVoice();
    EXPECT_TRUE(events(Kind::StopEffect).empty());

    audio->playVoice("Sound/se_ok.mp3");
    const unsigned int first = events(Kind::PlayEffect).back().effectId;
    ASSERT_GE(first, 1u);
    // A new voice replaces the old one: the manager stops the first by its effect id.
    audio->playVoice("Sound/se_cancel.mp3");
    const unsigned int second = events(Kind::PlayEffect).back().effectId;
    ASSERT_EQ(events(Kind::StopEffect).size(), 1u);
    EXPECT_EQ(events(Kind::StopEffect)[0].effectId, first);
    EXPECT_FALSE(AudioEngine::getInstance()->isEffectPlaying(first));
    EXPECT_TRUE(AudioEngine::getInstance()->isEffectPlaying(second));

    audio->stopVoice();
    EXPECT_FALSE(AudioEngine::getInstance()->isEffectPlaying(second));
    // The voice is already forgotten, so this adds no event. The total stays at 2, one stop for
    // each voice.
    audio->stopVoice();
    EXPECT_EQ(events(Kind::StopEffect).size(), 2u);
}

// The casts produce ids that have no sound. Such an id must neither reach the engine nor become
// the current tune.
TEST_F(AudioManagerTest, UnknownIdsPlayNothing) {
    audio->playBGM(static_cast<_e_bgm_>(7));
    audio->playSE(static_cast<_e_se_>(2));
    EXPECT_TRUE(AudioEngine::getInstance()->getEvents().empty());
    EXPECT_EQ(audio->getBGM(), -1);
}

}  // namespace
