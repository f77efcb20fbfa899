// A fixture that installs the simulated Java part in a temporary writable path, on a fixed device clock
// (2026-12-21 09:30 in a zone 9 hours east of UTC), with reports sent at once; uninstalls it afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "HostSettings.h"
#include "java/JavaHost.h"
#include "java/JavaNatives.h"
#include "korrin2d/platform/Device.h"
#include "korrin2d/platform/JavaBridge.h"

class JavaHostFixture : public ::testing::Test {
protected:
    static constexpr const char* kActivity = "jp/co/velnari/game/MainActivity";
    static constexpr const char* kFileUtil = "jp/co/velnari/game/FileUtil";

    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "k2d-javahost-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        writable = tmpl + "/";
        korrin2d::JavaBridge::getInstance()->reset();
        korrin2d::Device::setClock(korrin2d::Device::fixedClock(1797813000, 9 * 3600));
        javahost::JavaNatives::clearReports();
        settings.set(host::HostSettings::kAdReportDelayMs, "0");
        configure(settings);
        host = javahost::JavaHost::getInstance();
        host->install(settings, writable);
    }
    void TearDown() override {
        host->uninstall();
        korrin2d::JavaBridge::getInstance()->reset();
        korrin2d::Device::reset();
        javahost::JavaNatives::clearReports();
        std::filesystem::remove_all(writable);
    }
    // Adjusts the settings before install.
    virtual void configure(host::HostSettings&) {}

    korrin2d::JavaValue call(const char* cls, const char* method, const char* sig,
                             const korrin2d::JavaArgs& args = {},
                             const korrin2d::JavaValue& fallback = korrin2d::JavaValue()) {
        return korrin2d::JavaBridge::getInstance()->call(cls, method, sig, args, fallback);
    }
    // Steps the host frame hook `frames` times at 1/60 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            host->update(1.0f / 60);
    }
    bool settle() { return host->waitForJavaThreads(std::chrono::seconds(5)); }
    static size_t reported(const std::string& name) { return javahost::JavaNatives::countReports(name); }

    host::HostSettings settings;
    javahost::JavaHost* host = nullptr;
    std::string writable;
};
