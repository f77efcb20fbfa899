// The test harness: boots an application object in a fresh temporary writable path and resource root with a
// chosen frame size, steps frames with an exact dt, finds nodes in the running scene, taps them through the
// real touch dispatch, presses the back key, reads and presets the user-defaults store, simulates a process
// restart and captures the engine log.
//
//   testing_support::Harness h(testing_support::appOf<AppDelegate>(), {.frameSize = {1080, 1920}});
//   ASSERT_TRUE(h.boot());
//   h.runFor(1.0);
//   ASSERT_TRUE(h.tap(h.findSprite("Common/btn_ok.png")));
//   EXPECT_TRUE(h.log().contains("SplashScene::nextScene"));
//
// Time never comes from the wall clock: every frame is Director::mainLoop(dt) with the dt asked for (1/60 s
// by default). Only waitUntil() bounds by wall time, for work done on other threads (HTTP peers).
//
// One harness at a time: the engine's director and stores are process-wide.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "korrin2d/director/Application.h"
#include "korrin2d/events/Event.h"
#include "korrin2d/math/Math.h"
#include "korrin2d/scene/Node.h"

namespace korrin2d {
class Label;
class Scene;
class UserDefault;
}  // namespace korrin2d

namespace testing_support {

constexpr float kFrame = 1.0f / 60;

// Collects every engine log line while it lives (one at a time; the last made wins).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(const std::string& text) const;
    size_t count(const std::string& text) const;
    std::vector<std::string> lines() const;
    // Lines containing `text`.
    std::vector<std::string> matching(const std::string& text) const;
    void clear();
    // Also write each line to stderr (set K2D_ECHO_LOG=1 to turn it on for every capture).
    void setEcho(bool echo) { _echo = echo; }

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
    bool _echo = false;
};

// An application object whose callbacks are functions, for engine tests (the system's AppDelegate is used
// by system tests through appOf<AppDelegate>()).
class TestApp : public korrin2d::Application {
public:
    std::function<bool()> onLaunch;
    std::function<void()> onBackground;
    std::function<void()> onForeground;
    int launches = 0, backgrounds = 0, foregrounds = 0;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

using AppFactory = std::function<std::unique_ptr<korrin2d::Application>()>;

template <class T>
AppFactory appOf() {
    return [] { return std::unique_ptr<korrin2d::Application>(new T()); };
}

struct HarnessOptions {
    korrin2d::Size frameSize{1080, 1920};
    // Empty: a fresh empty folder (fill it with writeResource). Otherwise used as it is (not copied).
    std::string resourceRoot;
    // Use the repository's sample resources (resources/) as the resource root.
    bool sampleResources = false;
    std::string viewName = "Velnari Game";
    // Run by boot() once the view is set, before the application object is made (a host's start-up:
    // install the Java part, fill the settings), and by every teardown of the process before the engine's
    // singletons go (the host's end).
    std::function<void()> beforeLaunch;
    std::function<void()> onProcessEnd;
};

class Harness {
public:
    // Without a factory the harness boots a TestApp whose launch does nothing (and succeeds).
    explicit Harness(AppFactory factory = nullptr, HarnessOptions options = HarnessOptions());
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // A harness whose TestApp runs `launch` at applicationDidFinishLaunching (after the view is set).
    static AppFactory launching(std::function<bool()> launch);
    // The system's design on the director's view: `width` units wide, the height following the frame's
    // aspect ratio, the whole design shown.
    static void setSystemDesign(float width = 640);
    // A bare launch for tests of single screens: the system's design, the language and audio managers, an
    // empty running scene and one frame.
    static bool bareLaunch();

    // --- the process ------------------------------------------------------------------------------------
    // Creates the view with the frame size, hands it to the director, makes the application object and
    // calls applicationDidFinishLaunching; returns its result.
    bool boot();
    // A process restart: every singleton and process flag (korrin2d::ProcessState::reset) and the
    // application object go; the writable path and the store file stay; then boot() again. Returns boot()'s
    // result.
    bool restart();
    // A restart on another device: as restart(), with a fresh empty writable folder (the old one stays on
    // disk until the harness goes).
    bool restartWithFreshWritablePath();
    // A restart whose process uses `writablePath` (created when missing; an absolute folder). `beforeBoot`
    // runs once the process is prepared and before the boot (the store can be preset there).
    bool restartIn(const std::string& writablePath, const std::function<void()>& beforeBoot = {});
    // The harness's temporary folder (removed with it), ending with "/".
    std::string tempRoot() const { return _tempRoot + "/"; }
    // Tears the running process down as a restart does (the destructor does it too).
    void shutdown();
    bool isBooted() const { return _app != nullptr; }
    korrin2d::Application* app() const { return _app.get(); }
    template <class T>
    T* appAs() const {
        return dynamic_cast<T*>(_app.get());
    }

    // Both end with "/".
    const std::string& writablePath() const { return _writablePath; }
    const std::string& resourceRoot() const { return _resourceRoot; }
    // Writes a file (parents created) under the resource root / writable path.
    bool writeResource(const std::string& relativePath, const std::string& content) const;
    bool writeWritable(const std::string& relativePath, const std::string& content) const;

    // The engine's end call and process exits, as the platform's exit hook saw them.
    int endCalls() const { return _endCalls; }
    int exitCalls() const { return _exitCalls; }
    int lastExitStatus() const { return _lastExitStatus; }

    // --- time
    // -----------------------------------------------------------------------------------------------
    void step(int frames = 1, float dt = kFrame);
    // Frames of `dt` until at least `seconds` of game time have passed.
    void runFor(double seconds, float dt = kFrame);
    // Steps frames until `pred` holds (checked before each frame); false when `maxSeconds` of game time
    // pass first. While HTTP requests or main-thread work are pending it sleeps ~1 ms between frames and
    // keeps going past maxSeconds, up to 30 s of wall time, so answers from other threads can arrive.
    bool runUntil(const std::function<bool()>& pred, double maxSeconds = 10.0, float dt = kFrame);
    // Steps frames, sleeping ~1 ms between them, until `pred` holds or `maxWallSeconds` of wall time pass.
    bool waitUntil(const std::function<bool()>& pred, double maxWallSeconds = 10.0, float dt = kFrame);
    // The platform's background / foreground reports.
    void background();
    void foreground();

    // --- the scene ----------------------------------------------------------------------------------------
    // The running scene; during a transition the incoming one.
    korrin2d::Scene* runningScene() const;
    // Depth-first (children in z order), `root` included; the root defaults to runningScene().
    std::vector<korrin2d::Node*> nodes(korrin2d::Node* root = nullptr) const;
    korrin2d::Node* findByTag(int tag, korrin2d::Node* root = nullptr) const;
    korrin2d::Node* findByClassName(const std::string& className, korrin2d::Node* root = nullptr) const;
    template <class T>
    T* find(korrin2d::Node* root = nullptr) const {
        for (korrin2d::Node* n : nodes(root))
            if (auto* t = dynamic_cast<T*>(n))
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findAll(korrin2d::Node* root = nullptr) const {
        std::vector<T*> out;
        for (korrin2d::Node* n : nodes(root))
            if (auto* t = dynamic_cast<T*>(n))
                out.push_back(t);
        return out;
    }
    // Runs `scene` in place of the running one (no fade) and steps until its layer has entered.
    void show(korrin2d::Scene* scene);
    // The running scene's layer of that class, or null during a transition (the trace and tests tell screens
    // apart by class, since two share a tag).
    korrin2d::Node* screen(const std::string& className) const;
    // Steps (game time) until the running scene holds a layer of that class.
    bool waitForScreen(const std::string& className, double seconds = 3.0);
    // The class of the running scene's first layer, or "".
    std::string runningScreen() const;
    // A label whose text is exactly / contains `text`.
    korrin2d::Label* findLabel(const std::string& text, korrin2d::Node* root = nullptr) const;
    korrin2d::Label* findLabelContaining(const std::string& text, korrin2d::Node* root = nullptr) const;
    // A Sprite or Scale9Sprite made from `fileName` (as given to create, or ending with "/" + fileName); a
    // sprite menu item whose normal image is such a sprite counts too (the item is returned).
    korrin2d::Node* findSprite(const std::string& fileName, korrin2d::Node* root = nullptr) const;
    // The tree as indented lines (class, tag, position, size, visibility, label text, picture), for
    // failure messages.
    std::string dumpTree(korrin2d::Node* root = nullptr) const;

    // --- input
    // ---------------------------------------------------------------------------------------------- Began
    // and ended at the centre of the node's content, through GLView's screen-pixel entry points. False (and a
    // test failure) for a null node.
    bool tap(korrin2d::Node* node);
    void tapAt(const korrin2d::Vec2& design);
    void touchBegan(const korrin2d::Vec2& design, int id = 0);
    void touchMoved(const korrin2d::Vec2& design, int id = 0);
    void touchEnded(const korrin2d::Vec2& design, int id = 0);
    void touchCancelled(const korrin2d::Vec2& design, int id = 0);
    // Began at `from`, `moves` moves (one frame each) to `to`, ended there.
    void drag(const korrin2d::Vec2& from, const korrin2d::Vec2& to, int moves = 5);
    // Key pressed and released; the back key is code 6.
    void pressKey(korrin2d::EventKeyboard::KeyCode code);
    void pressBack();
    // The design point of a node's centre, and its screen pixels.
    korrin2d::Vec2 centreOf(korrin2d::Node* node) const;
    korrin2d::Vec2 toScreen(const korrin2d::Vec2& design) const;

    // --- the user-defaults store -------------------------------------------------------------------------
    // The store in this harness's writable path (opened on first use; usable before boot to preset keys).
    korrin2d::UserDefault* store() const;
    std::vector<std::pair<std::string, std::string>> storeDump() const;

    // --- the log
    // ----------------------------------------------------------------------------------------------
    LogCapture& log() { return _log; }
    const LogCapture& log() const { return _log; }

private:
    void prepareProcess();
    void tearDownProcess();

    AppFactory _factory;
    HarnessOptions _options;
    LogCapture _log;
    std::unique_ptr<korrin2d::Application> _app;
    std::string _tempRoot;
    int _writableFolders = 1;
    std::string _writablePath;
    std::string _resourceRoot;
    std::atomic<int> _endCalls{0};
    std::atomic<int> _exitCalls{0};
    std::atomic<int> _lastExitStatus{-1};
};

}  // namespace testing_support
