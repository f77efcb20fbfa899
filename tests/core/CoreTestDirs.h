// A fresh writable path (with its own user-defaults store) and a chosen resource root for one test, so that
// the core's singletons never read or write the developer's own store. Restores a clean engine state at the
// end. The core's singletons (LanguageManager, AudioManager) outlive it: tests re-read through load().
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "korrin2d/files/FileUtils.h"
#include "korrin2d/platform/Device.h"
#include "korrin2d/storage/UserDefault.h"

class CoreTestDirs {
public:
    // resourceRoot empty: an empty folder of its own under the temporary root.
    explicit CoreTestDirs(const std::string& resourceRoot = std::string()) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = std::filesystem::temp_directory_path() /
               ("sorelune_core_" + std::to_string(getpid()) + "_" + (info ? info->test_suite_name() : "x") +
                "_" + (info ? info->name() : "y"));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "res");
        std::filesystem::create_directories(root / "writable");
        korrin2d::FileUtils::destroyInstance();
        korrin2d::FileUtils* files = korrin2d::FileUtils::getInstance();
        files->setResourceRoot(resourceRoot.empty() ? (root / "res").string() : resourceRoot);
        files->setWritablePath((root / "writable").string());
        korrin2d::UserDefault::destroyInstance();
    }

    ~CoreTestDirs() {
        korrin2d::UserDefault::destroyInstance();
        korrin2d::FileUtils::destroyInstance();
        korrin2d::Device::reset();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    static std::string shippedResources() { return std::string(SORELUNE_SOURCE_DIR) + "/resources"; }

    CoreTestDirs(const CoreTestDirs&) = delete;
    CoreTestDirs& operator=(const CoreTestDirs&) = delete;

    std::filesystem::path root;
};
