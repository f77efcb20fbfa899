// The simulated Java part of the app: the activity and its helper classes, the ad-network bridges and the
// consent and attribution bridges, registered in the engine's JavaBridge under the class paths, method
// names and JNI signatures the system calls. It behaves as a real install would by default (the movie ends
// after a few seconds, consent and attribution answer yes, the ad networks initialise, load and report
// after a short delay, the exit dialog ends the app) and every part of it can be told otherwise by a test
// (see each class's Behaviour), including never answering.
//
// Threads, as on the phone: the activity's natives are called on the main thread, from update() (the host
// calls it once per frame with the frame's dt, or attachToScheduler() does it); ad reports come from one
// Java thread per ad network, consent and attribution answers from threads of their own.
//
// Records: every Java call is recorded by the JavaBridge when its recording is on (install() turns it on);
// every native report by JavaNatives; each class keeps the state its calls built (local pushes, mails,
// ad views, clipboard...).
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "HostSettings.h"
#include "java/AdNetworkBridge.h"
#include "java/DebugUtil.h"
#include "java/FileUtil.h"
#include "java/JavaThread.h"
#include "java/MainActivity.h"
#include "java/MainThreadQueue.h"
#include "java/PermissionActivity.h"
#include "java/PrivacySettingsBridge.h"
#include "java/TrackingBridge.h"
#include "korrin2d/scheduler/Scheduler.h"

namespace javahost {

class JavaHost {
public:
    static JavaHost* getInstance();

    // Registers every class, sets the device language from the settings and, as the activity does at
    // start-up, calls the setTimezoneOffset native with the zone's offset in minutes (the settings' value,
    // else the device clock's). `writablePath` is the engine's writable path: the external storage folder
    // lies under it unless the settings name one. Main thread, before the app is launched.
    void install(const host::HostSettings& settings, const std::string& writablePath);
    // Unregisters every class, stops the Java threads (reports not yet sent are dropped), forgets the
    // main-thread work and every record and behaviour. Call before the process ends.
    void uninstall();
    bool isInstalled() const;

    // The host frame hook: runs the main-thread work whose frame time has come. Main thread.
    void update(float dt);
    // Runs update() from the scheduler's per-frame updates instead of by hand.
    void attachToScheduler(korrin2d::Scheduler* scheduler) {
        scheduler->scheduleUpdateFunc([this](float dt) { update(dt); }, this, 0, false);
    }
    void detachFromScheduler(korrin2d::Scheduler* scheduler) { scheduler->unscheduleUpdate(this); }

    // The activity going to the background and coming back (onPause / onResume): the engine's Java part
    // tells the application object, on the main thread. Nothing happens without an application object.
    void pause();
    void resume();

    // Waits (real time) until no Java thread has a report waiting or running.
    bool waitForJavaThreads(std::chrono::milliseconds timeout);
    size_t pendingMainThreadWork() const { return _mainThread.pending(); }
    // Tasks waiting or running on the Java threads.
    size_t pendingJavaThreadWork() const;

    MainActivity& activity() { return *_activity; }
    FileUtil& fileUtil() { return *_fileUtil; }
    DebugUtil& debugUtil() { return *_debugUtil; }
    PermissionActivity& permissionActivity() { return *_permission; }
    AdNetworkBridge& adGeneration() { return *_adGeneration; }
    AdNetworkBridge& admob() { return *_admob; }
    AdNetworkBridge& adNetwork(AdNetwork network) {
        return network == AdNetwork::Admob ? *_admob : *_adGeneration;
    }
    PrivacySettingsBridge& privacySettings() { return *_privacy; }
    TrackingBridge& adbrix() { return *_adbrix; }
    TrackingBridge& adjust() { return *_adjust; }

    // --- for the classes ---
    const host::HostSettings& settings() const { return _settings; }
    MainThreadQueue& mainThread() { return _mainThread; }
    // The Java thread of that name, made on first use.
    JavaThread& javaThread(const std::string& name);

    JavaHost(const JavaHost&) = delete;
    JavaHost& operator=(const JavaHost&) = delete;

private:
    JavaHost();
    void resetClasses();

    host::HostSettings _settings;
    std::string _writablePath;
    bool _installed = false;
    MainThreadQueue _mainThread;
    mutable std::mutex _threadsMutex;
    std::map<std::string, std::unique_ptr<JavaThread>> _threads;

    std::unique_ptr<MainActivity> _activity;
    std::unique_ptr<FileUtil> _fileUtil;
    std::unique_ptr<DebugUtil> _debugUtil;
    std::unique_ptr<PermissionActivity> _permission;
    std::unique_ptr<AdNetworkBridge> _adGeneration;
    std::unique_ptr<AdNetworkBridge> _admob;
    std::unique_ptr<PrivacySettingsBridge> _privacy;
    std::unique_ptr<TrackingBridge> _adbrix;
    std::unique_ptr<TrackingBridge> _adjust;
};

}  // namespace javahost
