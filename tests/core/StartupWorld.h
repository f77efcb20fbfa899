// The whole system booted as the device boots it: the application object made through the start-up hook,
// the simulated Java part installed, the time service on 127.0.0.1 following the device clock, the shipped
// sample resources, and a store that can be preset before the boot. restart() is a process restart: the
// writable folder, the time service and the clock stay.
//
//   StartupWorld world;
//   world.putDeviceAt(utcSeconds(2026, 12, 24, 14, 59, 30), 9 * 3600);
//   world.store()->setIntegerForKey("selected_language", 0);
//   ASSERT_TRUE(world.boot());
//   world.harness.runFor(2.0);
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "AppDelegate.h"
#include "HostSettings.h"
#include "ad/AdManager.h"
#include "core/AppConfig.h"
#include "core/AudioManager.h"
#include "core/DataTable.h"
#include "core/LanguageManager.h"
#include "core/NewAppTitleManager.h"
#include "core/NtpManager.h"
#include "core/ReviewMsgManager.h"
#include "core/TimeManager.h"
#include "harness/Harness.h"
#include "java/JavaHost.h"
#include "java/JavaNatives.h"
#include "korrin2d/audio/AudioEngine.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/platform/Device.h"
#include "korrin2d/platform/JavaBridge.h"
#include "korrin2d/storage/UserDefault.h"
#include "peers/TimeService.h"
#include "story/EventManager.h"
#include "story/TicketManager.h"
#include "story/TicketPieceManager.h"

// Seconds since the epoch of a UTC calendar time.
inline int64_t startupUtcSeconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return static_cast<int64_t>(timegm(&t));
}

class StartupWorld {
public:
    struct Options {
        korrin2d::Size frameSize{1080, 1920};
        // 2026-12-29 12:00:00 in Japan.
        int64_t epochSeconds = 1798513200;
        int utcOffsetSeconds = 9 * 3600;
        int versionCode = 10;
    };

    StartupWorld() : StartupWorld(Options()) {}
    explicit StartupWorld(Options options)
        : _options(options), harness(bootingFactory(), harnessOptions(options)) {
        EXPECT_GT(service.start(), 0);
        NtpManager::setTimeServiceHost(service.baseUrl());
        putDeviceAt(options.epochSeconds, options.utcOffsetSeconds);
        settings.set(host::HostSettings::kAdReportDelayMs, "0");
        settings.set(host::HostSettings::kVersionCode, std::to_string(options.versionCode));
        javahost::JavaNatives::clearReports();
    }

    ~StartupWorld() {
        // The Java threads stop before the process state goes.
        javahost::JavaHost::getInstance()->uninstall();
        harness.shutdown();
        korrin2d::JavaBridge::getInstance()->reset();
        korrin2d::HttpClient::destroyInstance();
        service.stop();
        NtpManager::setTimeServiceHost(NtpManager::kDefaultTimeServiceHost);
        resetProcess();
        korrin2d::Device::reset();
        javahost::JavaNatives::clearReports();
    }

    // At every boot, once the process is prepared: the device clock is put where it was and the Java part
    // installed (the activity reports the device's zone) before the application object is made.
    bool boot() { return harness.boot(); }
    // A process restart (the process reset runs): the writable folder, the time service and the clock stay.
    bool restart() { return harness.restart(); }

    // The device clock at `epochSeconds` in a zone `offsetSeconds` from UTC; the time service follows it.
    void putDeviceAt(int64_t epochSeconds, int offsetSeconds) {
        _epoch = epochSeconds;
        _offset = offsetSeconds;
        korrin2d::Device::setClock(korrin2d::Device::fixedClock(epochSeconds, offsetSeconds));
        service.setEpochSeconds(epochSeconds);
        // The activity reports this zone at the next boot.
        settings.set(host::HostSettings::kTimezoneOffsetMinutes, std::to_string(offsetSeconds / 60));
    }
    void advanceClock(int64_t seconds) { putDeviceAt(_epoch + seconds, _offset); }
    int64_t epochSeconds() const { return _epoch; }
    // The local seconds the system's time answers carry (the instant plus the zone offset).
    int64_t localSeconds() const { return _epoch + _offset; }

    korrin2d::UserDefault* store() const { return harness.store(); }
    size_t timeRequests() const { return service.receivedRequests().size(); }
    size_t javaCalls(const char* method) const {
        return korrin2d::JavaBridge::getInstance()->countCalls("jp/co/velnari/game/MainActivity", method);
    }
    bool logged(const std::string& text) const { return harness.log().contains(text); }
    size_t logCount(const std::string& text) const { return harness.log().count(text); }

    // Steps frames until the log holds `count` lines containing `text` (answers arrive from the network).
    bool waitForLog(const std::string& text, size_t count = 1, double seconds = 10.0) {
        return harness.runUntil([&] { return harness.log().count(text) >= count; }, seconds);
    }

    host::HostSettings settings;
    peers::TimeService service;

    // Every process-wide state of the system back to its first-use state.
    static void resetProcess() { korrin2d::ProcessState::reset(); }

    // The Java part alone, for tests that call the system without booting it.
    void installJava() { javahost::JavaHost::getInstance()->install(settings, harness.writablePath()); }

private:
    testing_support::AppFactory bootingFactory() {
        return [this] {
            putDeviceAt(_epoch, _offset);
            installJava();
            return std::unique_ptr<korrin2d::Application>(new AppDelegate());
        };
    }

    static testing_support::HarnessOptions harnessOptions(const Options& options) {
        testing_support::HarnessOptions out;
        out.frameSize = options.frameSize;
        out.sampleResources = true;
        return out;
    }

    Options _options;
    int64_t _epoch = 0;
    int _offset = 0;

public:
    testing_support::Harness harness;
};
