// The simulator program killed by its own --kill-at: it dies by SIGKILL right after that frame, and the
// next run on the same writable folder finds the store as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "ChildProcess.h"

namespace fs = std::filesystem;

namespace {

const std::string kResources = std::string(SORELUNE_SOURCE_DIR) + "/resources";

std::string makeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "simulator-kill-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

TEST(Simulator, KillAtDiesBySigkillAfterThatFrameAndTheStoreSurvives) {
    const std::string dir = makeTempDir();
    ASSERT_FALSE(dir.empty());
    const std::string writable = dir + "/writable";
    {
        testing_support::ChildProcess run(SORELUNE_SIMULATOR,
                                          {"--resources", kResources, "--writable", writable, "--fast",
                                           "--set", "probe=int:7", "--kill-at", "30", "--frames", "100000"},
                                          dir + "/first");
        ASSERT_TRUE(run.started());
        run.wait(120);
        EXPECT_EQ(run.signal(), SIGKILL) << run.describe();
        EXPECT_NE(run.out().find("simulator: SIGKILL after frame 30\n"), std::string::npos) << run.describe();
        // Nothing after the kill: no end of the loop, no teardown.
        EXPECT_EQ(run.out().find("simulator: ran "), std::string::npos) << run.describe();
    }
    {
        testing_support::ChildProcess again(
            SORELUNE_SIMULATOR,
            {"--resources", kResources, "--writable", writable, "--fast", "--frames", "1", "--dump-defaults"},
            dir + "/second");
        again.wait(120);
        EXPECT_TRUE(again.exited() && again.exitStatus() == 0) << again.describe();
        EXPECT_NE(again.out().find("\nprobe=7\n"), std::string::npos) << again.describe();
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
