/*
 * Tests the download manager for the high-resolution packs where it must stay apart from
 * SImageDLManager: its own list address, table files, finished flag and popup type. A run goes
 * from the list request to the pack request, and its results are read from the writable folder and
 * the key-value store. The last test leaves the managers aside and kills a process that keeps
 * rewriting the table file, to check what remains on disk.
 */
#include "download/InImageDLManager.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "DownloadWorld.h"

namespace {

constexpr int kOpenFrames = 14;

class InImageDLManagerTest : public ::testing::Test {
protected:
    InImageDLManager* manager() { return InImageDLManager::getInstance(); }
    dltest::DownloadWorld world;
};

TEST_F(InImageDLManagerTest, KeepsItsOwnListTableAndFlag) {
    const dltest::Pack p = dltest::entry("1", "dlinfiles/en/hd", "hd1.zip");
    world.serveZip(p);
    world.serve(dltest::kInListPath, world.listXml({p}));
    manager()->downloadData();
    ASSERT_TRUE(world.runUntil([&] { return manager()->getDLFinished(); }));
    EXPECT_EQ(world.requestedPaths(), (std::vector<std::string>{dltest::kInListPath, "/packs/hd1.zip"}));
    EXPECT_TRUE(
        korrin2d::FileUtils::getInstance()->isFileExist(world.w() + "inimage_local_resourcedata.plist"));
    EXPECT_TRUE(
        korrin2d::FileUtils::getInstance()->isFileExist(world.w() + "inimage_server_resourcedata.plist"));
    EXPECT_FALSE(korrin2d::FileUtils::getInstance()->isFileExist(world.w() + "local_resourcedata.plist"));
    EXPECT_TRUE(world.harness.store()->getBoolForKey("key_dl_inimage", false));
    EXPECT_FALSE(world.harness.store()->getBoolForKey("key_dl_simage", false));
}

TEST_F(InImageDLManagerTest, APackErrorOpensAPopupOfTheHighResolutionType) {
    const dltest::Pack p = dltest::entry("1", "dlinfiles/en/hd", "hd1.zip");
    world.serve("/packs/hd1.zip", dltest::answer(404, "x"));
    world.serve(dltest::kInListPath, world.listXml({p}));
    // A value other than DL_STATUS_ERROR is set first, so that the check after the popup has
    // opened can show the other manager's status was left alone.
    SImageDLManager::getInstance()->setDLStatus(DL_STATUS_FINISHED);
    manager()->downloadData();
    ASSERT_TRUE(world.runUntil([&] { return world.popup() != nullptr; }));
    EXPECT_EQ(world.popup()->getImageDLType(), IMAGE_DL_TYPE_INIMAGE);
    EXPECT_EQ(world.popup()->getTextMessage(), "A communication error occurred.\n(ErrorCode:2-404)");
    world.harness.step(kOpenFrames);
    EXPECT_EQ(SImageDLManager::getInstance()->getDLStatus(), DL_STATUS_FINISHED);
    // A failed pack leaves the run in its downloading state; only the finished flag tells that it
    // did not complete.
    EXPECT_TRUE(manager()->isDownloading());
    EXPECT_FALSE(manager()->getDLFinished());
}

// A table rewritten over and over by a process killed at random instants is always left whole: the writes
// go to a temporary file that is renamed over the table.
TEST_F(InImageDLManagerTest, AKilledWriterNeverLeavesATornTable) {
    korrin2d::ValueMap table;
    for (int i = 0; i < 400; ++i) {
        korrin2d::ValueMap record;
        record["id"] = korrin2d::Value(std::to_string(i));
        record["state"] = korrin2d::Value(std::string(64, 'd'));
        table[std::to_string(i)] = korrin2d::Value(record);
    }
    const std::string path = world.w() + "inimage_local_resourcedata.plist";
    // A whole table exists before the first round, so even a child killed before its first rename
    // leaves 400 records to read.
    ASSERT_TRUE(korrin2d::FileUtils::getInstance()->writeToFile(table, path));
    // The fixed seed repeats the same delays on each run of the test; the exact instant of the
    // kill still depends on scheduling.
    std::mt19937 random(7);
    for (int round = 0; round < 30; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child must not return into the test framework, so it loops until the signal ends
            // it.
            for (;;)
                korrin2d::FileUtils::getInstance()->writeToFile(table, path);
        }
        // The delay lies between 1000 and 20999 microseconds, which spreads the kills over
        // different points of a write.
        usleep(1000 + random() % 20000);
        kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child ensures that no writer is left when the table is read, and leaves
        // no zombie behind.
        waitpid(child, &status, 0);
        EXPECT_EQ(korrin2d::FileUtils::getInstance()->getValueMapFromFile(path).size(), table.size())
            << round;
    }
}

}  // namespace
