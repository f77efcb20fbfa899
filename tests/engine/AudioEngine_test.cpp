/*
 * Drives the shared audio engine through music, effect and volume calls, and checks both its
 * getters and the list of events it records. The fixture builds a throwaway resource folder,
 * points the file lookup at it, collects the engine's log lines and resets the engine, so event
 * indexes and effect ids start afresh in each test. The sound files hold a single byte: the tests
 * need them to exist, not to decode. Teardown detaches the log sink and removes the folder.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "korrin2d/audio/AudioEngine.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/files/FileUtils.h"

using Kind = korrin2d::AudioEngine::Event::Kind;

namespace {

namespace fs = std::filesystem;

class AudioEngine : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
        // buffer, and afterwards tmpl holds the real folder name.
        std::string tmpl = (fs::temp_directory_path() / "k2d-audio-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        // The slash is part of _dir because file names are appended below by plain concatenation.
        _dir = tmpl + "/";
        for (const char* f :
             {"Sound/bgm_story.mp3", "Sound/bgm_top_scene.mp3", "Sound/se_ok.mp3", "voice/v1.mp3"}) {
            fs::create_directories(fs::path(_dir + f).parent_path());
            // The unnamed stream closes at the end of the statement, so the file is complete
            // before the engine looks for it.
            std::ofstream(_dir + f) << "x";
        }
        korrin2d::FileUtils::destroyInstance();
        korrin2d::FileUtils::getInstance()->setResourceRoot(_dir);
        // The sink captures the fixture, so it has to be removed before the fixture is destroyed;
        // a later log line would otherwise write into a dead vector.
        korrin2d::setLogSink([this](const std::string& line) { logs.push_back(line); });
        audio = korrin2d::AudioEngine::getInstance();
        audio->reset();
    }
    void TearDown() override {
        audio->reset();
        korrin2d::setLogSink(nullptr);
        korrin2d::FileUtils::destroyInstance();
        fs::remove_all(_dir);
    }
    std::vector<Kind> kinds() {
        std::vector<Kind> out;
        for (const auto& e : audio->getEvents())
            out.push_back(e.kind);
        return out;
    }

    korrin2d::AudioEngine* audio = nullptr;
    std::vector<std::string> logs;

private:
    std::string _dir;
};

TEST_F(AudioEngine, MusicPlaysPausesResumesAndStops) {
    audio->playBackgroundMusic("Sound/bgm_story.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->isBackgroundMusicLooping());
    EXPECT_EQ(audio->getCurrentMusic(), "Sound/bgm_story.mp3");

    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->isBackgroundMusicPaused());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());

    // Stopping keeps the data unless asked; a stopped track does not resume.
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->getCurrentMusic(), "Sound/bgm_story.mp3");
    // This resume changes nothing audible but is still recorded, which is why the expected list
    // below has a ResumeMusic right after the first StopMusic.
    audio->resumeBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    // Playing the same file again starts it anew: the log shows a second start.
    audio->playBackgroundMusic("Sound/bgm_story.mp3", true);
    audio->stopBackgroundMusic(true);
    EXPECT_EQ(audio->getCurrentMusic(), "");
    EXPECT_EQ(kinds(),
              (std::vector<Kind>{Kind::PlayMusic, Kind::PauseMusic, Kind::ResumeMusic, Kind::StopMusic,
                                 Kind::ResumeMusic, Kind::PlayMusic, Kind::StopMusic}));
    auto events = audio->getEvents();
    EXPECT_TRUE(events[0].loop);
    EXPECT_NE(events[0].fullPath.find("Sound/bgm_story.mp3"), std::string::npos);
    // Index 6 is the last of the seven events, the stop called with true; that same argument
    // emptied the current music name.
    EXPECT_TRUE(events[6].releaseData);
}

TEST_F(AudioEngine, MissingMusicFileDoesNotPlayAndIsLogged) {
    audio->playBackgroundMusic("Sound/bgm_top_scene.mp3", true);
    // The first track exists and was started, so this shows that a failed request also ends the
    // music that was playing.
    audio->playBackgroundMusic("Sound/absent.mp3", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->getCurrentMusic(), "");
    // The failed request is recorded all the same, with an empty full path as its mark.
    EXPECT_EQ(audio->getEvents().back().fullPath, "");
    bool found = false;
    for (const auto& l : logs)
        found |= l.find("AudioEngine::playBackgroundMusic no file Sound/absent.mp3") != std::string::npos;
    EXPECT_TRUE(found);
}

TEST_F(AudioEngine, EffectsHaveIdsAndStopById) {
    unsigned int ok = audio->playEffect("Sound/se_ok.mp3");
    unsigned int voice = audio->playEffect("voice/v1.mp3", false, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(ok, 1u);
    EXPECT_EQ(voice, 2u);
    // Zero means that no effect was started, so real ids begin at 1.
    EXPECT_EQ(audio->playEffect("voice/none.mp3"), 0u);
    EXPECT_EQ(audio->getPlayingEffects(), (std::vector<unsigned int>{1, 2}));

    audio->stopEffect(voice);
    EXPECT_FALSE(audio->isEffectPlaying(voice));
    EXPECT_TRUE(audio->isEffectPlaying(ok));
    audio->stopEffect(99);  // unknown ids are harmless
    audio->stopAllEffects();
    EXPECT_TRUE(audio->getPlayingEffects().empty());

    auto events = audio->getEvents();
    // The failed play takes index 2, so the stop of the voice is found at index 3, with the path
    // looked up from its id.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[1].path, "voice/v1.mp3");
    EXPECT_EQ(events[1].effectId, 2u);
    EXPECT_FLOAT_EQ(events[1].pitch, 1.0f);
    EXPECT_EQ(events[3].kind, Kind::StopEffect);
    EXPECT_EQ(events[3].path, "voice/v1.mp3");
}

TEST_F(AudioEngine, VolumesAreClampedAndRecorded) {
    struct Case {
        float given, kept;
    };
    // A value in range is kept, 1.7 is cut to 1 and -0.2 is raised to 0; the event holds the
    // clamped value, not the one given.
    for (Case c : {Case{0.33f, 0.33f}, Case{1.7f, 1.0f}, Case{-0.2f, 0.0f}}) {
        audio->setBackgroundMusicVolume(c.given);
        audio->setEffectsVolume(c.given);
        EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), c.kept);
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), c.kept);
        EXPECT_FLOAT_EQ(audio->getEvents().back().volume, c.kept);
    }
}

}  // namespace
