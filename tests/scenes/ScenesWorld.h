// A booted process for testing one screen at a time: the system world (the local peers, the host settings
// pointed at them, the simulated Java part on the frame loop, the controllable device clock, the sample
// resources) with a bare launch in place of the system's start-up (the design of a 640-unit-wide window, the
// language and audio managers, an empty scene), and helpers to show a screen and wait for it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "HostSettings.h"
#include "ad/AdManager.h"
#include "core/AudioManager.h"
#include "core/LanguageManager.h"
#include "harness/Harness.h"
#include "harness/SystemWorld.h"
#include "java/JavaHost.h"
#include "java/JavaNatives.h"
#include "korrin2d/audio/AudioEngine.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/platform/JavaBridge.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/storage/UserDefault.h"
#include "core/AppConfig.h"
#include "core/NewAppTitleManager.h"
#include "core/TimeManager.h"
#include "korrin2d/files/FileUtils.h"
#include "story/EventManager.h"
#include "story/TicketManager.h"
#include "story/TicketPieceManager.h"

class ScenesWorld {
public:
    // Lines over the host settings (key = value), read before the boot.
    explicit ScenesWorld(std::string settings = "", korrin2d::Size frame = korrin2d::Size(1080, 1920))
        : system(options(std::move(settings), frame)), harness(system.harness()) {}

    ScenesWorld(const ScenesWorld&) = delete;
    ScenesWorld& operator=(const ScenesWorld&) = delete;

    // Boots the process; `before` runs first (to preset the store).
    bool boot(const std::function<void()>& before = nullptr) {
        if (before)
            before();
        return system.boot();
    }
    bool restart() { return system.restart(); }

    // Screens by class, through the harness.
    void show(korrin2d::Scene* scene) { harness.show(scene); }
    korrin2d::Node* screen(const std::string& className) const { return harness.screen(className); }
    bool waitForScreen(const std::string& className, double seconds = 3.0) {
        return harness.waitForScreen(className, seconds);
    }
    std::string runningScreen() const { return harness.runningScreen(); }

    // Accepts the shipped sample configuration as if the opening had fetched it.
    void loadSampleConfig() {
        const std::string text = korrin2d::FileUtils::getInstance()->getStringFromFile(
            std::string(SORELUNE_SOURCE_DIR) + "/resources/peer/quellbay/app/sorelune/conf/app_android.conf");
        EXPECT_EQ(AppConfig::getInstance()->acceptText(text), 0);
    }

    javahost::JavaHost& java() { return *javahost::JavaHost::getInstance(); }
    korrin2d::UserDefault* store() const { return harness.store(); }
    // The effects played since the last call, by file.
    std::vector<std::string> effectsPlayed() {
        std::vector<std::string> out;
        for (const auto& e : korrin2d::AudioEngine::getInstance()->getEvents())
            if (e.kind == korrin2d::AudioEngine::Event::Kind::PlayEffect)
                out.push_back(e.path);
        korrin2d::AudioEngine::getInstance()->clearEvents();
        return out;
    }

    testing_support::SystemWorld system;
    testing_support::Harness& harness;

private:
    static testing_support::SystemWorldOptions options(std::string settings, korrin2d::Size frame) {
        testing_support::SystemWorldOptions out;
        out.frameSize = frame;
        out.settings = std::string(host::HostSettings::kAdReportDelayMs) + " = 0\n" + settings;
        out.app = testing_support::Harness::launching(launch);
        return out;
    }

    // A bare launch: the design of the system's own, the language and audio managers, an empty scene.
    static bool launch() {
        testing_support::Harness::bareLaunch();
        korrin2d::AudioEngine::getInstance()->clearEvents();
        return true;
    }
};
