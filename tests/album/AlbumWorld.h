// The album's test world: the harness on an empty resource root (tests write the pictures they need, of
// chosen sizes), the simulated Java part installed and run by the frame loop, the language, audio and ad
// facades made as the launch does, a preset store, and helpers to open a screen and follow its fades.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "HostSettings.h"
#include "ad/AdManager.h"
#include "core/AudioManager.h"
#include "core/LanguageManager.h"
#include "harness/Harness.h"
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
#include "story/PictureFiles.h"
#include "korrin2d/base/Log.h"

class AlbumWorld {
public:
    using Configure = std::function<void(host::HostSettings&)>;

    explicit AlbumWorld(Configure configure = nullptr, korrin2d::Size frame = korrin2d::Size(1080, 1920))
        : harness(testing_support::Harness::launching([this] { return launch(); }), options(frame)) {
        settings.set(host::HostSettings::kAdReportDelayMs, "0");
        if (configure)
            configure(settings);
    }

    ~AlbumWorld() {
        if (harness.isBooted())
            stopJava();
        harness.shutdown();
    }

    AlbumWorld(const AlbumWorld&) = delete;
    AlbumWorld& operator=(const AlbumWorld&) = delete;

    // Boots the process; `before` runs first (to preset the store).
    bool boot(const std::function<void()>& before = nullptr) {
        if (before)
            before();
        return harness.boot();
    }
    bool restart() {
        stopJava();
        return harness.restart();
    }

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

    // A picture of the size under the resource root's "res" folder.
    void picture(const std::string& file, int width, int height) {
        picture_files::writePng(harness.resourceRoot() + "res/" + file, width, height);
    }
    // Boots on a store preset by `before` (first run done, English) and opens scene.
    void open(korrin2d::Scene* (*make)(), const std::function<void()>& before = nullptr) {
        ASSERT_TRUE(bootReady(before));
        show(make());
    }
    bool bootReady(const std::function<void()>& before = nullptr) {
        return boot([&] {
            store()->setIntegerForKey("install_state", 1);
            store()->setIntegerForKey("selected_language", 0);
            if (before)
                before();
        });
    }
    // The transition started by the last action (one frame on), or null.
    korrin2d::TransitionScene* transition() {
        harness.step(1);
        return dynamic_cast<korrin2d::TransitionScene*>(korrin2d::Director::getInstance()->getRunningScene());
    }
    // The layer the running transition leads to, or null.
    korrin2d::Node* nextLayer() {
        korrin2d::TransitionScene* fade = transition();
        if (!fade || !fade->getInScene() || fade->getInScene()->getChildren().empty())
            return nullptr;
        return fade->getInScene()->getChildren().at(0);
    }
    // Steps past a running fade.
    void settle(double seconds = 0.8) { harness.runFor(seconds); }

    // The design width the launch sets (640 as shipped; another width shows a missing scale factor).
    float designWidth = 640;
    host::HostSettings settings;
    testing_support::Harness harness;

private:
    static testing_support::HarnessOptions options(korrin2d::Size frame) {
        testing_support::HarnessOptions out;
        out.sampleResources = false;
        out.frameSize = frame;
        return out;
    }

    bool launch() {
        korrin2d::Director* director = korrin2d::Director::getInstance();
        testing_support::Harness::setSystemDesign(designWidth);
        korrin2d::JavaBridge::getInstance()->reset();
        javahost::JavaNatives::clearReports();
        java().install(settings, harness.writablePath());
        java().attachToScheduler(director->getScheduler());
        LanguageManager::getInstance();
        AudioManager::getInstance();
        director->runWithScene(korrin2d::Scene::create());
        director->mainLoop(1.0f / 60);
        korrin2d::AudioEngine::getInstance()->clearEvents();
        return true;
    }

    void stopJava() {
        java().detachFromScheduler(korrin2d::Director::getInstance()->getScheduler());
        java().uninstall();
        korrin2d::JavaBridge::getInstance()->reset();
        javahost::JavaNatives::clearReports();
    }
};
