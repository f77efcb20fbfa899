/*
 * Checks the end-request flag and the process-exit call by way of an observer. The fixture's
 * observer records every notification as a kind and status pair, so a test can run on past
 * exitProcess and compare the order. The death test uses no fixture, so there the process really
 * ends.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "korrin2d/platform/Exit.h"

using korrin2d::platform::ExitKind;

namespace {

class PlatformExit : public ::testing::Test {
protected:
    void SetUp() override {
        korrin2d::platform::clearEndRequest();
        korrin2d::platform::setExitObserver(
            [this](ExitKind kind, int status) { seen.emplace_back(kind, status); });
    }
    void TearDown() override {
        // The observer captures this, so it is detached before the fixture and its vector are
        // destroyed.
        korrin2d::platform::setExitObserver(nullptr);
        korrin2d::platform::clearEndRequest();
    }
    std::vector<std::pair<ExitKind, int>> seen;
};

TEST_F(PlatformExit, EndRequestSetsTheFlagAndTellsTheObserver) {
    EXPECT_FALSE(korrin2d::platform::isEndRequested());
    korrin2d::platform::requestEnd();
    EXPECT_TRUE(korrin2d::platform::isEndRequested());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, ExitKind::EndRequested);
    korrin2d::platform::clearEndRequest();
    EXPECT_FALSE(korrin2d::platform::isEndRequested());
}

// The end call followed by a process exit (a language change restart), and a bare exit (opt-out complete).
TEST_F(PlatformExit, ObservedProcessExitReturnsToTheCaller) {
    korrin2d::platform::requestEnd();
    korrin2d::platform::exitProcess(0);
    korrin2d::platform::exitProcess(3);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1], std::make_pair(ExitKind::ProcessExit, 0));
    EXPECT_EQ(seen[2], std::make_pair(ExitKind::ProcessExit, 3));
}

TEST(PlatformExitDeathTest, UnobservedProcessExitEndsTheProcess) {
    // The threadsafe style starts the test binary afresh for the child instead of only forking it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(korrin2d::platform::exitProcess(7), ::testing::ExitedWithCode(7), "");
}

}  // namespace
