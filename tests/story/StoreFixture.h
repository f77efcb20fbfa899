// A fixture that gives each test an empty user-defaults store in a fresh temporary writable path, and can
// close and reopen the store as a process restart would. The engine log is captured while a test runs.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "korrin2d/base/Log.h"

#include "korrin2d/files/FileUtils.h"
#include "korrin2d/storage/UserDefault.h"

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/story_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        logs_.clear();
        korrin2d::setLogSink([this](const std::string& line) { logs_.push_back(line); });
        korrin2d::UserDefault::destroyInstance();
        ASSERT_TRUE(korrin2d::FileUtils::getInstance()->setWritablePath(dir_));
        store();
    }

    void TearDown() override {
        korrin2d::setLogSink(nullptr);
        korrin2d::UserDefault::destroyInstance();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    korrin2d::UserDefault* store() { return korrin2d::UserDefault::getInstance(); }

    // Closes the store and opens it again from the same file.
    void restart() {
        korrin2d::UserDefault::destroyInstance();
        store();
    }

    bool logged(const std::string& line) const {
        for (const std::string& l : logs_) {
            if (l == line) {
                return true;
            }
        }
        return false;
    }

    std::string dir_;
    std::vector<std::string> logs_;  // the engine log lines of the test
};
