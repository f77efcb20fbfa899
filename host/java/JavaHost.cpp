/*
 * Owns the simulated Java classes and brings them up and down as one. install() resets each class
 * from the settings, registers it with the bridge and reports the time zone; uninstall() works in
 * the opposite direction, first cutting off new calls, then stopping the named threads and
 * clearing the main-thread queue. Between the two, update() drives the main-thread work once per
 * frame, while the classes fetch their threads by name through javaThread(). The thread map has
 * its own mutex and never loses an entry, so pointers taken from it stay valid after the lock is
 * released.
 */
#include "java/JavaHost.h"

#include <cstdlib>
#include <vector>

#include "java/JavaNatives.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Application.h"
#include "korrin2d/platform/Device.h"
#include "korrin2d/platform/JavaBridge.h"

namespace javahost {

JavaHost* JavaHost::getInstance() {
    // Never destroyed: Java threads may still be winding down while the process exits. uninstall() stops
    // them; the exit handler does so for a host that forgot.
    static JavaHost* instance = [] {
        auto* host = new JavaHost();
        std::atexit([] { JavaHost::getInstance()->uninstall(); });
        return host;
    }();
    return instance;
}

JavaHost::JavaHost()
    : _activity(new MainActivity(*this)),
      _fileUtil(new FileUtil()),
      _debugUtil(new DebugUtil()),
      _permission(new PermissionActivity()),
      _adGeneration(new AdNetworkBridge(*this, AdNetwork::AdGeneration)),
      _admob(new AdNetworkBridge(*this, AdNetwork::Admob)),
      _privacy(new PrivacySettingsBridge(*this)),
      _adbrix(new TrackingBridge(*this, TrackingBridge::Sdk::Adbrix)),
      _adjust(new TrackingBridge(*this, TrackingBridge::Sdk::Adjust)) {}

void JavaHost::resetClasses() {
    _activity->reset(_settings);
    _fileUtil->reset(_settings, _writablePath);
    _debugUtil->reset();
    _permission->reset(_settings);
    _adGeneration->reset(_settings);
    _admob->reset(_settings);
    _privacy->reset(_settings);
    _adbrix->reset(answerFromSetting(_settings.get(host::HostSettings::kAttributionAnswer, "yes")));
    _adjust->reset(answerFromSetting(_settings.get(host::HostSettings::kAttributionAnswer, "yes")));
}

// A second install() tears the first one down, so no registration, thread work or record carries
// over.
void JavaHost::install(const host::HostSettings& settings, const std::string& writablePath) {
    if (_installed)
        uninstall();
    // Stored before resetClasses(), which reads both. The reset in turn precedes registration,
    // because FileUtil decides by its behaviour whether to register the secure-string methods.
    _settings = settings;
    _writablePath = writablePath;
    resetClasses();

    korrin2d::JavaBridge& bridge = *korrin2d::JavaBridge::getInstance();
    _activity->registerIn(bridge);
    _fileUtil->registerIn(bridge);
    _debugUtil->registerIn(bridge);
    _permission->registerIn(bridge);
    _adGeneration->registerIn(bridge);
    _admob->registerIn(bridge);
    _privacy->registerIn(bridge);
    _adbrix->registerIn(bridge);
    _adjust->registerIn(bridge);
    bridge.setRecording(true);
    _installed = true;

    korrin2d::Device::setLanguage(
        _settings.getInt(host::HostSettings::kDeviceLanguage, korrin2d::Device::ENGLISH));
    int offset = _settings.getInt(host::HostSettings::kTimezoneOffsetMinutes,
                                  korrin2d::Device::timezoneOffsetMinutes());
    korrin2d::log("JavaHost::install the Java part is ready (time zone offset %d minutes)", offset);
    // Must follow the registration: the native is handed the activity's class only if the bridge
    // already knows it.
    JavaNatives::setTimezoneOffset(offset);
}

// A call on a host that is not installed leaves the bridge alone but still stops threads and
// resets the classes, so the exit handler may run after an explicit uninstall.
void JavaHost::uninstall() {
    // First no new calls, then no reports in flight. The thread objects stay (a call already under way
    // may still post to one); stopping drops what they had not sent.
    if (_installed) {
        korrin2d::JavaBridge& bridge = *korrin2d::JavaBridge::getInstance();
        for (const char* cls : {MainActivity::kClassPath, FileUtil::kClassPath, DebugUtil::kClassPath,
                                PermissionActivity::kClassPath, _adGeneration->classPath(),
                                _admob->classPath(), PrivacySettingsBridge::kClassPath,
                                TrackingBridge::kAdbrixClassPath, TrackingBridge::kAdjustClassPath})
            bridge.unregisterClass(cls);
        bridge.setRecording(false);
    }
    // The pointers are copied out so that stop() runs without the lock; otherwise a task that
    // calls javaThread() would be held up until the stop is over.
    std::vector<JavaThread*> threads;
    {
        std::lock_guard<std::mutex> lock(_threadsMutex);
        for (auto& t : _threads)
            threads.push_back(t.second.get());
    }
    for (JavaThread* t : threads)
        t->stop();
    _mainThread.clear();
    _installed = false;
    // The classes go back to default settings, not to those of the last install.
    _settings = host::HostSettings();
    resetClasses();
}

bool JavaHost::isInstalled() const {
    return _installed;
}

void JavaHost::update(float dt) {
    _mainThread.update(dt);
}

JavaThread& JavaHost::javaThread(const std::string& name) {
    std::lock_guard<std::mutex> lock(_threadsMutex);
    // Creates an empty slot on first use. The thread object lives on the heap and is never
    // removed, so the returned reference stays good.
    auto& slot = _threads[name];
    if (!slot)
        slot.reset(new JavaThread(name));
    return *slot;
}

void JavaHost::pause() {
    if (korrin2d::Application* app = korrin2d::Application::getInstance())
        app->applicationDidEnterBackground();
}

void JavaHost::resume() {
    if (korrin2d::Application* app = korrin2d::Application::getInstance())
        app->applicationWillEnterForeground();
}

size_t JavaHost::pendingJavaThreadWork() const {
    std::lock_guard<std::mutex> lock(_threadsMutex);
    size_t pending = 0;
    for (const auto& t : _threads)
        pending += t.second->pending();
    return pending;
}

bool JavaHost::waitForJavaThreads(std::chrono::milliseconds timeout) {
    // One deadline covers all threads and rounds: with 100 ms in total, a first thread that needs
    // 70 leaves 30 for the rest.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // A report may post another (shown, then closed), so go round until every thread is idle at once.
    for (;;) {
        // Taken anew in each round, because a running report may have created a thread since the
        // last one.
        std::vector<JavaThread*> threads;
        {
            std::lock_guard<std::mutex> lock(_threadsMutex);
            for (auto& t : _threads)
                threads.push_back(t.second.get());
        }
        for (JavaThread* t : threads) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() < 0 || !t->waitIdle(left))
                return false;
        }
        // A thread found idle early in the loop may have been given work by one waited for later,
        // so all are checked again before the answer is true. With no threads at all the answer is
        // true at once.
        bool idle = true;
        for (JavaThread* t : threads)
            idle = idle && t->pending() == 0;
        if (idle)
            return true;
    }
}

}  // namespace javahost
