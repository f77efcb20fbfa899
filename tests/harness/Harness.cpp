/*
 * Runs an application object inside a test as if it were a process of its own, with private
 * folders, simulated frames and a captured log. The constructor makes the folders and clears
 * leftover engine state, boot() puts the application and its view in place, and the restart calls
 * tear down, prepare and boot again, in that order. Engine state is process-wide, so preparing
 * must follow each teardown. Stepping calls drive the director's main loop; scene lookups and
 * input go through the autoplay helpers. Log lines may come from several threads and are kept
 * behind a mutex.
 */
#include "harness/Harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "autoplay/Screen.h"
#include "core/AudioManager.h"
#include "core/LanguageManager.h"
#include "korrin2d/base/AutoreleasePool.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/events/EventDispatcher.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scene/Sprite.h"
#include "korrin2d/scheduler/Scheduler.h"

#if __has_include("korrin2d/files/FileUtils.h")
#include "korrin2d/files/FileUtils.h"
// Set when the engine part's header can be found, like the flags below, so the harness also builds
// without that part and leaves out or replaces the code that needs it.
#define HARNESS_HAS_FILES 1
#endif
#if __has_include("korrin2d/storage/UserDefault.h")
#include "korrin2d/storage/UserDefault.h"
#define HARNESS_HAS_STORE 1
#endif
#if __has_include("korrin2d/network/HttpClient.h")
#include "korrin2d/network/HttpClient.h"
#define HARNESS_HAS_HTTP 1
#endif
#if __has_include("korrin2d/platform/Exit.h")
#include "korrin2d/platform/Exit.h"
#define HARNESS_HAS_EXIT 1
#endif

namespace fs = std::filesystem;
using namespace korrin2d;

namespace testing_support {

// --- LogCapture
// ---------------------------------------------------------------------------------------------

LogCapture::LogCapture() {
    // Unset, empty and exactly "0" leave the echo off; another value, even "false", turns it on.
    const char* echo = std::getenv("K2D_ECHO_LOG");
    _echo = echo && *echo && std::string(echo) != "0";
    // The sink holds a pointer to this object, which is why captures cannot be copied and the
    // destructor has to remove the sink.
    setLogSink([this](const std::string& line) {
        std::lock_guard<std::mutex> lock(_mutex);
        _lines.push_back(line);
        if (_echo)
            std::fprintf(stderr, "%s\n", line.c_str());
    });
}

LogCapture::~LogCapture() {
    setLogSink({});
}

// Leaves the locking to count(): the mutex is not recursive, so taking it here as well would
// deadlock.
bool LogCapture::contains(const std::string& text) const {
    return count(text) > 0;
}

// Counts lines, not occurrences: a line holding the text twice adds one. An empty text matches
// every line.
size_t LogCapture::count(const std::string& text) const {
    std::lock_guard<std::mutex> lock(_mutex);
    size_t n = 0;
    for (const std::string& line : _lines)
        if (line.find(text) != std::string::npos)
            ++n;
    return n;
}

// Hands out a copy made under the lock, so the caller can walk it while other threads go on
// logging.
std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _lines;
}

std::vector<std::string> LogCapture::matching(const std::string& text) const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<std::string> out;
    for (const std::string& line : _lines)
        if (line.find(text) != std::string::npos)
            out.push_back(line);
    return out;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _lines.clear();
}

// --- TestApp
// ------------------------------------------------------------------------------------------------

bool TestApp::applicationDidFinishLaunching() {
    // Counted before the callback runs, so a launch function that reads the counter sees its own
    // launch included.
    ++launches;
    return onLaunch ? onLaunch() : true;
}

void TestApp::applicationDidEnterBackground() {
    ++backgrounds;
    if (onBackground)
        onBackground();
}

void TestApp::applicationWillEnterForeground() {
    ++foregrounds;
    if (onForeground)
        onForeground();
}

// --- Harness: the process
// -----------------------------------------------------------------------------------

namespace {

// Paths are later joined by plain appending, so roots must end with a slash: "a" becomes "a/",
// "a/" stays, and an empty path becomes "/".
std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

// The folder error is not looked at: if the parent could not be made, the file does not open, the
// stream is in a failed state and the result is false.
bool writeFile(const std::string& path, const std::string& content) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return static_cast<bool>(out);
}

}  // namespace

// The factory keeps its own copy of the launch function and makes a new TestApp per call, so it
// serves every restart and the counters start at zero each time.
AppFactory Harness::launching(std::function<bool()> launch) {
    return [launch] {
        auto app = std::make_unique<TestApp>();
        app->onLaunch = launch;
        return std::unique_ptr<Application>(std::move(app));
    };
}

Harness::Harness(AppFactory factory, HarnessOptions options)
    : _factory(std::move(factory)), _options(std::move(options)) {
    if (!_factory)
        _factory = appOf<TestApp>();
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/korrin2d-test-XXXXXX";
    // mkdtemp writes the chosen name over the X's in place, so it needs a writable,
    // null-terminated buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        ADD_FAILURE() << "Harness: cannot create a temporary folder from " << pattern;
        _tempRoot = pattern;
    } else {
        _tempRoot = buffer.data();
    }
    // For the resource root, sampleResources wins over a given resourceRoot; with neither set, an
    // empty folder inside the temporary one is used.
    _writablePath = withSlash(_tempRoot + "/writable");
    if (_options.sampleResources)
        _resourceRoot = withSlash(std::string(SORELUNE_SOURCE_DIR) + "/resources");
    else if (!_options.resourceRoot.empty())
        _resourceRoot = withSlash(_options.resourceRoot);
    else
        _resourceRoot = withSlash(_tempRoot + "/resources");
    std::error_code ec;
    fs::create_directories(_writablePath, ec);
    fs::create_directories(_resourceRoot, ec);
#ifdef HARNESS_HAS_EXIT
    // Installed once for the harness's whole life. The counters are not cleared by a restart, so
    // they add up over all its processes.
    platform::setExitObserver([this](platform::ExitKind kind, int status) {
        if (kind == platform::ExitKind::EndRequested) {
            ++_endCalls;
        } else {
            ++_exitCalls;
            _lastExitStatus = status;
        }
    });
#endif
    // A process of its own: nothing left over from an earlier test.
    tearDownProcess();
    // Has to come after the teardown, which would otherwise throw away the paths set here.
    prepareProcess();
}

// shutdown() does nothing when no application is booted, so the second teardown covers a store or
// singleton used without a boot. After a boot both run, so onProcessEnd has to bear being called
// more than once.
Harness::~Harness() {
    shutdown();
    tearDownProcess();
#ifdef HARNESS_HAS_EXIT
    // Removed after the teardown, so exits reported during it are still counted and no observer is
    // left pointing at a destroyed harness.
    platform::setExitObserver({});
#endif
    if (::testing::Test::HasFailure()) {
        std::vector<std::string> lines = _log.lines();
        // With 250 captured lines this starts at index 50 and prints the last 200; with 200 or
        // fewer it starts at 0.
        size_t from = lines.size() > 200 ? lines.size() - 200 : 0;
        std::fprintf(stderr, "--- engine log (last %zu lines) ---\n", lines.size() - from);
        for (size_t i = from; i < lines.size(); ++i)
            std::fprintf(stderr, "%s\n", lines[i].c_str());
    }
    // The error-code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!_tempRoot.empty())
        fs::remove_all(_tempRoot, ec);
}

void Harness::prepareProcess() {
#ifdef HARNESS_HAS_FILES
    FileUtils* files = FileUtils::getInstance();
    files->setResourceRoot(_resourceRoot);
    if (!files->setWritablePath(_writablePath))
        ADD_FAILURE() << "Harness: cannot use the writable path " << _writablePath;
#endif
#ifdef HARNESS_HAS_EXIT
    // An end request made in the previous process must not carry over into the next one.
    platform::clearEndRequest();
#endif
}

// Works with or without an application, and leaves _app null, which boot() requires.
void Harness::tearDownProcess() {
    // The host's end of the process first (its threads stop, so that nothing else touches the state the
    // registry tears down).
    if (_options.onProcessEnd)
        _options.onProcessEnd();
    // Every singleton and process flag registered its teardown when it was made: the newest go first, so
    // the managers made by the launch (nodes on the director's scheduler, observers of the notification
    // centre) go while the director still runs; the director, the store and the files go last.
    ProcessState::reset();
    _app.reset();
    // Whatever the application object's destructor touched goes too.
    ProcessState::reset();
    // Comes last, to release autoreleased objects for which no further frame will run.
    AutoreleasePool::getInstance()->clear();
}

bool Harness::boot() {
    // A second boot would replace the application while the engine still holds the first one's
    // state; restart() is the way to boot again.
    if (_app) {
        ADD_FAILURE() << "Harness::boot: already booted";
        return false;
    }
    _app = _factory();
    if (!_app) {
        ADD_FAILURE() << "Harness::boot: the factory made no application object";
        return false;
    }
    // As a platform does: the context attributes are asked for before the view exists.
    _app->initGLContextAttrs();
    GLView* view = GLView::createWithFrameSize(_options.viewName, _options.frameSize);
    if (!view) {
        ADD_FAILURE() << "Harness::boot: bad frame size";
        // Dropping the application makes isBooted() false again, so a failed boot does not block a
        // later one.
        _app.reset();
        return false;
    }
    // beforeLaunch runs after this, with the application object and the view both in place, and
    // just before the launch callback.
    Director::getInstance()->setOpenGLView(view);
    if (_options.beforeLaunch)
        _options.beforeLaunch();
    // If the launch returns false the application stays set, so isBooted() is true and shutdown()
    // still tears it down.
    return _app->applicationDidFinishLaunching();
}

// The writable path is left alone, so the new process finds the files the old one wrote. The
// direct teardown matters when nothing was booted, as shutdown() then returns early.
bool Harness::restart() {
    shutdown();
    tearDownProcess();
    prepareProcess();
    return boot();
}

bool Harness::restartWithFreshWritablePath() {
    // The counter starts at 1 and is raised first, so the first call uses "writable-2" and the
    // next "writable-3".
    return restartIn(_tempRoot + "/writable-" + std::to_string(++_writableFolders));
}

bool Harness::restartIn(const std::string& writablePath, const std::function<void()>& beforeBoot) {
    shutdown();
    tearDownProcess();
    // Changed only once the old process is gone, and before prepareProcess() passes it on. Later
    // plain restarts keep using this folder.
    _writablePath = withSlash(writablePath);
    std::error_code ec;
    fs::create_directories(_writablePath, ec);
    prepareProcess();
    // Runs after the paths are set, so a store opened here belongs to the new folder.
    if (beforeBoot)
        beforeBoot();
    return boot();
}

void Harness::shutdown() {
    if (!_app)
        return;
    tearDownProcess();
}

// Writes into the resource root itself, even when the options pointed it at an existing folder.
bool Harness::writeResource(const std::string& relativePath, const std::string& content) const {
    return writeFile(_resourceRoot + relativePath, content);
}

bool Harness::writeWritable(const std::string& relativePath, const std::string& content) const {
    return writeFile(_writablePath + relativePath, content);
}

// --- time
// ---------------------------------------------------------------------------------------------------

void Harness::step(int frames, float dt) {
    Director* director = Director::getInstance();
    // The frame runs on the calling thread, so its effects are in place when step() returns. A
    // count of zero or less runs nothing.
    for (int i = 0; i < frames; ++i)
        director->mainLoop(dt);
}

void Harness::runFor(double seconds, float dt) {
    // Summed as the engine sums: whole frames until the game time reaches `seconds`.
    double elapsed = 0;
    // The last frame may overshoot: 0.3 s with a dt of 0.25 runs two frames, 0.5 s in all. dt must
    // be above zero or the loop does not end.
    while (elapsed < seconds) {
        step(1, dt);
        elapsed += dt;
    }
}

namespace {
// Tells whether results may still be on their way: functions queued for the main thread or, where
// built in, HTTP requests.
bool otherThreadsBusy() {
    if (Director::getInstance()->getScheduler()->pendingMainThreadFunctions() > 0)
        return true;
#ifdef HARNESS_HAS_HTTP
    if (HttpClient::hasPendingWork())
        return true;
#endif
    return false;
}
}  // namespace

bool Harness::runUntil(const std::function<bool()>& pred, double maxSeconds, float dt) {
    using Clock = std::chrono::steady_clock;
    // A fixed cap on real time, which ends the wait even if the other threads stay busy.
    const auto wallLimit = Clock::now() + std::chrono::seconds(30);
    double elapsed = 0;
    for (;;) {
        // Checked before the limits, so a condition that already holds costs no frame, and one met
        // by the last frame still counts.
        if (pred())
            return true;
        // Read before the frame: if that frame delivers the awaited answer, the loop comes round
        // to the condition once more before giving up.
        bool busy = otherThreadsBusy();
        if (elapsed >= maxSeconds && !busy)
            return false;
        if (Clock::now() > wallLimit)
            return false;
        step(1, dt);
        elapsed += dt;
        if (busy)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A condition that stays false makes this a plain wait, letting late reports arrive. Game time can
// run well ahead of real time here, since each round of 1 ms or more advances it by a full dt.
bool Harness::waitUntil(const std::function<bool()>& pred, double maxWallSeconds, float dt) {
    using Clock = std::chrono::steady_clock;
    const auto limit = Clock::now() + std::chrono::duration<double>(maxWallSeconds);
    for (;;) {
        if (pred())
            return true;
        if (Clock::now() > limit)
            return false;
        step(1, dt);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void Harness::background() {
    if (_app)
        _app->applicationDidEnterBackground();
}

void Harness::foreground() {
    if (_app)
        _app->applicationWillEnterForeground();
}

// --- the scene
// ----------------------------------------------------------------------------------------------

Scene* Harness::runningScene() const {
    // This and the lookups below ask the autoplay helpers afresh on each call; nothing is cached,
    // so results follow scene changes.
    return autoplay::runningScene();
}

std::vector<Node*> Harness::nodes(Node* root) const {
    return autoplay::nodes(root);
}

Node* Harness::findByTag(int tag, Node* root) const {
    return autoplay::findByTag(tag, root);
}

Node* Harness::findByClassName(const std::string& className, Node* root) const {
    return autoplay::findByClassName(className, root);
}

Label* Harness::findLabel(const std::string& text, Node* root) const {
    return autoplay::findLabel(text, root);
}

Label* Harness::findLabelContaining(const std::string& text, Node* root) const {
    return autoplay::findLabelContaining(text, root);
}

Node* Harness::findSprite(const std::string& fileName, Node* root) const {
    return autoplay::findSprite(fileName, root);
}

std::string Harness::dumpTree(Node* root) const {
    return autoplay::dumpTree(root);
}

// --- input
// --------------------------------------------------------------------------------------------------

Vec2 Harness::centreOf(Node* node) const {
    return autoplay::centreOf(node);
}

Vec2 Harness::toScreen(const Vec2& design) const {
    return autoplay::toScreen(design);
}

bool Harness::tap(Node* node) {
    // Lets a test pass a lookup's result straight in: a failed lookup becomes a test failure
    // showing the tree.
    if (!node) {
        ADD_FAILURE() << "Harness::tap: no node\n" << dumpTree();
        return false;
    }
    // The result true means the touch was sent, not that the node reacted to it.
    tapAt(centreOf(node));
    return true;
}

// No frame runs between the two touches; step afterwards to see what the tap set going.
void Harness::tapAt(const Vec2& design) {
    touchBegan(design);
    touchEnded(design);
}

namespace {
// Records a test failure but does not stop the caller, so a whole gesture without a view reports
// one failure per touch.
void throughView(bool delivered) {
    if (!delivered)
        ADD_FAILURE() << "Harness: no view (boot first)";
}
}  // namespace

void Harness::touchBegan(const Vec2& design, int id) {
    throughView(autoplay::touchBegan(design, id));
}

void Harness::touchMoved(const Vec2& design, int id) {
    throughView(autoplay::touchMoved(design, id));
}

void Harness::touchEnded(const Vec2& design, int id) {
    throughView(autoplay::touchEnded(design, id));
}

void Harness::touchCancelled(const Vec2& design, int id) {
    throughView(autoplay::touchCancelled(design, id));
}

void Harness::drag(const Vec2& from, const Vec2& to, int moves) {
    touchBegan(from);
    step();
    for (int i = 1; i <= moves; ++i) {
        // From x 0 to x 100 in 5 moves this gives 20, 40, 60, 80 and 100, so the last move lands
        // on the target. With no moves the loop is skipped and nothing is divided by zero.
        float t = static_cast<float>(i) / static_cast<float>(moves);
        touchMoved(from + (to - from) * t);
        step();
    }
    touchEnded(to);
}

void Harness::pressKey(EventKeyboard::KeyCode code) {
    autoplay::pressKey(code);
}

void Harness::pressBack() {
    autoplay::pressBack();
}

// --- the store
// ----------------------------------------------------------------------------------------------

UserDefault* Harness::store() const {
#ifdef HARNESS_HAS_STORE
    return UserDefault::getInstance();
#else
    // Asking for the store itself fails the test here, while storeDump() just returns an empty
    // list.
    ADD_FAILURE() << "Harness::store: no user-defaults store in this build";
    return nullptr;
#endif
}

std::vector<std::pair<std::string, std::string>> Harness::storeDump() const {
#ifdef HARNESS_HAS_STORE
    return UserDefault::getInstance()->dumpAll();
#else
    return {};
#endif
}

void Harness::setSystemDesign(float width) {
    korrin2d::GLView* view = korrin2d::Director::getInstance()->getOpenGLView();
    const korrin2d::Size frame = view->getFrameSize();
    // A 1080 x 1920 frame with width 640 gives a height of about 1137.8. The view must already be
    // set, so call this from the launch or later.
    view->setDesignResolutionSize(width, width * (frame.height / frame.width),
                                  korrin2d::ResolutionPolicy::SHOW_ALL);
}

bool Harness::bareLaunch() {
    setSystemDesign();
    // Called for their side effect: the managers exist before the first scene runs.
    LanguageManager::getInstance();
    AudioManager::getInstance();
    korrin2d::Director* director = korrin2d::Director::getInstance();
    director->runWithScene(korrin2d::Scene::create());
    director->mainLoop(1.0f / 60);
    return true;
}

void Harness::show(korrin2d::Scene* scene) {
    korrin2d::Director::getInstance()->replaceScene(scene);
    // Lets the replacement take effect, so the caller can look up the new scene's nodes at once.
    step(2);
}

korrin2d::Node* Harness::screen(const std::string& className) const {
    return autoplay::screen(className);
}

bool Harness::waitForScreen(const std::string& className, double seconds) {
    // Inherits runUntil()'s rules: pending work on other threads can stretch the wait beyond the
    // given seconds.
    return runUntil([&] { return screen(className) != nullptr; }, seconds);
}

std::string Harness::runningScreen() const {
    return autoplay::runningScreen();
}

}  // namespace testing_support
