/*
 * Boots the system against local peers and plays the device around it. The constructor starts the
 * peers, writes their URLs into the settings and gives the harness two hooks: startUp prepares the
 * clock, settings and Java part for the process about to launch, and endProcess takes the Java
 * part down again. The one _clock is shared by the frame loop, the time-service peer and
 * background(). boot, restart, newDevice and switchDevice note the harness's end and exit counts
 * before handing over to it, and appHasEnded compares against that note.
 */
#include "harness/SystemWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "java/JavaHost.h"
#include "java/JavaNatives.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/scheduler/Scheduler.h"
#include "korrin2d/storage/UserDefault.h"
#include "core/HostConfig.h"

namespace testing_support {

namespace {

const std::string kSampleResources = std::string(SORELUNE_SOURCE_DIR) + "/resources";

AppFactory defaultApp() {
    if (korrin2d::hasSystemApplication())
        return [] { return korrin2d::makeSystemApplication(); };
    return appOf<TestApp>();
}

}  // namespace

SystemWorld::SystemWorld(SystemWorldOptions options) : _options(std::move(options)) {
    if (!_options.settings.empty())
        _settings.parse(_options.settings);
    _settings.set(host::HostSettings::kTimezoneOffsetMinutes, std::to_string(_options.zoneMinutes));
    // Has to come before setClock, which reads its text in the clock's zone: at 540 minutes,
    // 09:00:00 is midnight UTC.
    _clock.setZoneMinutes(_options.zoneMinutes);
    if (_options.clock.empty() || !setClock(_options.clock))
        _clock.useWallTime();
    if (!_options.clock.empty() && _clock.isWallTime())
        ADD_FAILURE() << "SystemWorld: bad clock \"" << _options.clock << "\"";

    _peersUp = _peers.start(kSampleResources + "/peer");
    if (!_peersUp)
        ADD_FAILURE() << "SystemWorld: the local peers could not start";
#ifdef SORELUNE_SAMPLE_PACKS_ROOT
    _peers.staticFileHost().setSecondDataDir(SORELUNE_SAMPLE_PACKS_ROOT);
#endif
    // The peer answers from the device clock, so a jump moves both together. The callback holds
    // this, so the destructor clears it before the world goes.
    _peers.timeService().setClockSource([this] { return _clock.now(); });
    _settings.useLocalPeer(host::HostSettings::kStaticHostUrl, _peers.staticFileHost().baseUrl());
    _settings.useLocalPeer(host::HostSettings::kTimeServiceUrl, _peers.timeService().baseUrl());
    _settings.useLocalPeer(host::HostSettings::kTransferServerUrl, _peers.transferServer().baseUrl());
    _settings.useLocalPeer(host::HostSettings::kOptoutApiUrl, _peers.optoutApi().baseUrl());

    HarnessOptions h;
    h.frameSize = _options.frameSize;
    h.sampleResources = true;
    h.beforeLaunch = [this] { startUp(); };
    h.onProcessEnd = [this] { endProcess(); };
    _harness = std::make_unique<Harness>(_options.app ? _options.app : defaultApp(), h);
}

// The order matters: the scene tree is printed while the harness still exists, and the harness
// goes before the clock and the peers, which the running system and the hooks use.
SystemWorld::~SystemWorld() {
    if (::testing::Test::HasFailure() && _harness && _harness->isBooted())
        std::fprintf(stderr, "--- running scene ---\n%s\n", _harness->dumpTree().c_str());
    _harness.reset();
    _peers.timeService().setClockSource({});
    _peers.stop();
    _clock.uninstall();
    HostConfig::restoreShipped();
}

void SystemWorld::startUp() {
    // The host's start-up, at every boot: the clock, the settings view, the Java part on the frame loop.
    _clock.install();
    _settings.applyToSystem();
    javahost::JavaHost* java = javahost::JavaHost::getInstance();
    java->install(_settings, korrin2d::FileUtils::getInstance()->getWritablePath());
    korrin2d::Scheduler* scheduler = korrin2d::Director::getInstance()->getScheduler();
    java->attachToScheduler(scheduler);
    // Moves the device clock on by each frame's dt: two seconds of frames from 09:00:00 leave it
    // at 09:00:02.
    scheduler->scheduleUpdateFunc([this](float dt) { _clock.advance(dt); }, this, 0, false);
}

void SystemWorld::endProcess() {
    javahost::JavaHost* java = javahost::JavaHost::getInstance();
    if (java->isInstalled())
        java->uninstall();
    // The reports the natives saw belong to the process that ends.
    javahost::JavaNatives::clearReports();
}

bool SystemWorld::boot() {
    _endsAtBoot = _harness->endCalls() + _harness->exitCalls();
    return _harness->boot();
}

bool SystemWorld::restart() {
    _endsAtBoot = _harness->endCalls() + _harness->exitCalls();
    return _harness->restart();
}

bool SystemWorld::newDevice() {
    ++_device;
    _endsAtBoot = _harness->endCalls() + _harness->exitCalls();
    _deviceName = "device-" + std::to_string(_device);
    const bool booted = _harness->restartWithFreshWritablePath();
    _devicePaths[_deviceName] = _harness->writablePath();
    return booted;
}

// Records the folder of the device being left, then finds or makes the one for name; emplace keeps
// an entry that is already there. Starting on A, a first switch to B finds one known device and so
// makes the folder device-2, and a later first switch to C makes device-3.
bool SystemWorld::switchDevice(const std::string& name, const std::function<void()>& beforeBoot) {
    _devicePaths.emplace(_deviceName, _harness->writablePath());
    auto known = _devicePaths.find(name);
    std::string path;
    if (known != _devicePaths.end()) {
        path = known->second;
    } else {
        // A folder name of its own, whatever the device is called.
        path = _harness->tempRoot() + "device-" + std::to_string(_devicePaths.size() + 1);
        _devicePaths[name] = path + "/";
        ++_device;
    }
    _deviceName = name;
    _endsAtBoot = _harness->endCalls() + _harness->exitCalls();
    return _harness->restartIn(path, beforeBoot);
}

std::string SystemWorld::writablePathOf(const std::string& name) const {
    // The running device is asked of the harness, because the first one is not in the map before a
    // switchDevice.
    if (name == _deviceName)
        return _harness->writablePath();
    auto known = _devicePaths.find(name);
    return known == _devicePaths.end() ? std::string() : known->second;
}

// The harness's counts run on across boots, so only the growth matters: with 2 at boot, a third
// end or exit makes this true.
bool SystemWorld::appHasEnded() const {
    return _harness->endCalls() + _harness->exitCalls() > _endsAtBoot;
}

javahost::JavaHost& SystemWorld::java() {
    return *javahost::JavaHost::getInstance();
}

void SystemWorld::background(int64_t seconds) {
    // The jump lies between pause and resume with no frame stepped in between, so the time away
    // passes while the app is paused.
    java().pause();
    _clock.jump(seconds);
    java().resume();
}

bool SystemWorld::setClock(const std::string& localTime) {
    int64_t epoch = 0;
    if (!host::DeviceClock::parseLocalTime(localTime, _clock.zoneMinutes(), epoch))
        return false;
    _clock.setEpochSeconds(epoch);
    return true;
}

void SystemWorld::presetInt(const std::string& key, int value) {
    _harness->store()->setIntegerForKey(key, value);
    _harness->store()->flush();
}

void SystemWorld::presetBool(const std::string& key, bool value) {
    _harness->store()->setBoolForKey(key, value);
    _harness->store()->flush();
}

void SystemWorld::presetFloat(const std::string& key, float value) {
    _harness->store()->setFloatForKey(key, value);
    _harness->store()->flush();
}

void SystemWorld::presetString(const std::string& key, const std::string& value) {
    _harness->store()->setStringForKey(key, value);
    _harness->store()->flush();
}

autoplay::Player::Status playRoad(SystemWorld& world, autoplay::Player& player, double maxWallSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto limit = Clock::now() + std::chrono::duration<double>(maxWallSeconds);
    while (player.status() == autoplay::Player::Status::Running) {
        // The limit is on the steady clock, which jumps of the device clock do not touch. A road
        // that times out is returned as Running.
        if (Clock::now() > limit) {
            ADD_FAILURE() << "playRoad: the road " << player.roadName() << " still runs after "
                          << maxWallSeconds << " s of wall time";
            break;
        }
        const bool busy = autoplay::Player::otherThreadsBusy();
        world.step();
        player.afterFrame(kFrame);
        // The flag was read before the step. The pause gives the other threads real time to
        // finish, as this loop does not otherwise wait between frames.
        if (busy)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return player.status();
}

}  // namespace testing_support
