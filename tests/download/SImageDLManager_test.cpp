/*
 * Drives the manager of the per-language packs through whole runs against a scripted host: fetch
 * the list, merge it with the table on disk, then fetch, unpack and record one pack after another.
 * Tests set up routes, and sometimes a table or a zip on disk, start a run, and step frames until
 * it finishes or an error popup appears. They then compare requests, counters, status, table and
 * files. The later tests cover failures, retries and answers that arrive after their run or their
 * manager has been replaced.
 */
#include "download/SImageDLManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "DownloadWorld.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/storage/UserDefault.h"

namespace {

namespace fs = std::filesystem;
using dltest::kSListPath;
using dltest::Pack;

constexpr int kOpenFrames = 14;  // the popup's opening animation

class SImageDLManagerTest : public ::testing::Test {
protected:
    // The instance is looked up on each call because some tests destroy it or reset the process,
    // after which a kept pointer would be stale.
    SImageDLManager* manager() { return SImageDLManager::getInstance(); }
    bool finished() { return manager()->getDLFinished(); }
    // Runs until the run has ended (finished, or a popup is up).
    bool runToEnd() {
        // A true result means only that the run ended, so tests check finished() as well.
        // DL_STATUS_FINISHED left by an earlier round does not end the wait, since downloadData()
        // moves the status on at once; a popup left open would end it.
        return world.runUntil(
            [&] { return manager()->getDLStatus() == DL_STATUS_FINISHED || world.popup() != nullptr; });
    }
    // Received bodies that never became a zip are gone.
    bool noDownloadsLeft() {
        for (const auto& e : fs::directory_iterator(world.w()))
            if (e.path().filename().string().find(".download-") != std::string::npos)
                return false;
        return true;
    }
    std::string state(const std::string& id) {
        const auto& table = manager()->getLocalDownloadInfo();
        auto found = table.find(id);
        // An empty result means that the table has no record for the id, which differs from a
        // record in some unfinished state.
        return found == table.end() ? "" : found->second.asValueMap().at("state").asString();
    }
    // The tests call this before they first use the manager, or right after destroying it, so that
    // the run starts from the table on disk.
    void presetTable(const std::string& xml) {
        ASSERT_TRUE(world.harness.writeWritable("local_resourcedata.plist", xml));
    }
    static std::string record(const std::string& id, const std::string& version, const std::string& state,
                              const std::string& folder = "", const std::string& extra = "") {
        const std::string f = folder.empty() ? "dlfiles/p" + id : folder;
        return "<key>" + id + "</key><dict><key>id</key><string>" + id +
               "</string><key>folder</key><string>" + f + "</string><key>filename</key><string>p" + id +
               ".zip</string><key>path</key><string>https://x/p" + id +
               ".zip</string><key>version</key><string>" + version +
               "</string><key>target_build_ver_min_android</key><string>1</string><key>state</key><string>" +
               state + "</string>" + extra + "</dict>";
    }
    static std::string table(const std::string& records) {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + records + "</dict></plist>";
    }
    Pack pack(const std::string& id, const std::string& version = "1") {
        // The empty path makes listXml() point at the host's own /packs/ route. The second dot in
        // "p1.part.zip" shows where the name is cut for the unpack folder.
        return Pack{id, "dlfiles/p" + id, "p" + id + ".part.zip", "", version};
    }

    dltest::DownloadWorld world;
};

TEST_F(SImageDLManagerTest, DownloadsAndUnpacksThePacksInIdOrder) {
    // The ids tell numeric order from the others: the list has 10, 2, 1 and text order would be 1,
    // 10, 2, while the requests must come as 1, 2, 10.
    const std::vector<Pack> packs = {pack("10"), pack("2"), pack("1")};
    for (const Pack& p : packs)
        world.serveZip(p, "content " + p.id);
    world.serve(kSListPath, world.listXml(packs));
    manager()->downloadData();
    // downloadData() only starts the run; the list arrives during later frames, so the first
    // status can be checked here without stepping.
    EXPECT_EQ(manager()->getDLStatus(), DL_STATUS_FETCHING_LIST);
    EXPECT_EQ(manager()->getStatusString(), "Checking...");
    EXPECT_EQ(korrin2d::HttpClient::getInstance()->getTimeoutForRead(), 300);
    ASSERT_TRUE(runToEnd());
    ASSERT_TRUE(finished()) << (world.popup() ? world.popup()->getTextMessage() : "");
    EXPECT_EQ(manager()->getDLStatus(), DL_STATUS_FINISHED);
    EXPECT_EQ(world.requestedPaths(),
              (std::vector<std::string>{kSListPath, "/packs/p1.part.zip", "/packs/p2.part.zip",
                                        "/packs/p10.part.zip"}));
    EXPECT_EQ(manager()->getAllDownloadNum(), 3);
    EXPECT_EQ(manager()->getDownloadCount(), 3);
    EXPECT_FALSE(manager()->isDownloading());
    EXPECT_EQ(manager()->getStatusString(), "Saved(3/3)");
    for (const Pack& p : packs) {
        EXPECT_EQ(state(p.id), "downloaded");
        EXPECT_EQ(ziptest::readFile(world.w() + p.folder + "/" + p.filename + ".png"), "content " + p.id);
        EXPECT_FALSE(fs::exists(world.w() + p.filename));                 // the zip is deleted
        EXPECT_TRUE(fs::is_directory(world.w() + "p" + p.id + ".part"));  // the name up to its last "."
    }
    // The table on disk says the same, and the id of an <integer> reads as its text.
    korrin2d::ValueMap onDisk =
        korrin2d::FileUtils::getInstance()->getValueMapFromFile(manager()->tablePath());
    EXPECT_EQ(onDisk["10"].asValueMap()["state"].asString(), "downloaded");
    EXPECT_EQ(onDisk["10"].asValueMap()["id"].asString(), "10");
    // The jobs of the finished run are let go on the next frame.
    world.harness.step();
    EXPECT_TRUE(manager()->downloadJobs.empty());
}

TEST_F(SImageDLManagerTest, VersionsAreComparedAsDecimalNumbers) {
    const struct {
        const char* recorded;
        const char* listed;
        // A pack is queued only if the listed number is greater than the recorded one. "1.10" is
        // 1.1 and so below 1.9, while 1.5 is above 1.25, although comparing the parts after the
        // dot would give 5 < 25.
        bool queued;
    } cases[] = {{"2.0", "2", false}, {"1.9", "1.10", false}, {"1.25", "1.5", true}, {"3", "3", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.recorded) + " vs " + c.listed);
        // A fresh manager is needed in each round; the old one would still hold the records of the
        // previous case.
        SImageDLManager::destroyInstance();
        presetTable(table(record("5", c.recorded, "downloaded")));
        Pack p = pack("5", c.listed);
        p.filename = "p5.zip";
        world.serveZip(p);
        world.serve(kSListPath, world.listXml({p}));
        manager()->downloadData();
        ASSERT_TRUE(runToEnd());
        EXPECT_TRUE(finished());
        EXPECT_EQ(manager()->getAllDownloadNum(), c.queued ? 1 : 0);
        EXPECT_EQ(state("5"), "downloaded");
    }
}

TEST_F(SImageDLManagerTest, TheTableDecidesTheQueueBesideTheList) {
    // 7 is left "candownload" by an earlier run and no longer listed; 8 is "downloading" and unlisted; 9 is
    // for a newer build.
    presetTable(table(record("7", "1", "candownload", "dlfiles/p7") + record("8", "1", "downloading")));
    Pack seven = pack("7");
    seven.filename = "p7.zip";
    world.serveZip(seven);
    Pack nine = pack("9");
    // The simulated build number is 1, so a minimum of 2 keeps this pack out of the queue.
    nine.target = "2";
    world.serve(kSListPath, world.listXml({nine}));
    manager()->downloadData();
    // The record's own path is not on the host; the entry's path decides, so route it there.
    ASSERT_TRUE(runToEnd());
    ASSERT_NE(world.popup(), nullptr);  // https://x/p7.zip cannot be reached: the left-over was queued
    // Only 7 is counted: 8 keeps its recorded state without being queued, and 9 does not even get
    // a record.
    EXPECT_EQ(manager()->getAllDownloadNum(), 1);
    EXPECT_EQ(state("8"), "downloading");
    EXPECT_EQ(state("9"), "");
}

TEST_F(SImageDLManagerTest, AZipAlreadyOnDiskIsUnpackedWithoutARequest) {
    Pack p = pack("3");
    // Nothing is expected to answer on this port, so a run that tried to fetch the pack would end
    // in a popup and not finish.
    p.path = "http://127.0.0.1:1/never.zip";
    ASSERT_TRUE(world.harness.writeWritable(p.filename, world.packZip(p, "on disk")));
    world.serve(kSListPath, world.listXml({p}));
    manager()->downloadData();
    ASSERT_TRUE(runToEnd());
    EXPECT_TRUE(finished());
    EXPECT_EQ(world.requestedPaths(), std::vector<std::string>{kSListPath});
    EXPECT_EQ(manager()->getStatusString(), "Saved(1/1)");
    EXPECT_EQ(ziptest::readFile(world.w() + p.folder + "/" + p.filename + ".png"), "on disk");
    // The request list above covers only the scripted host; the log also shows that no download
    // was started towards another address.
    EXPECT_FALSE(world.harness.log().contains("SImageDLManager::onStartDowload"));
}

TEST_F(SImageDLManagerTest, ZipsOnDiskAreUnpackedOneAfterAnotherInOneCall) {
    const std::vector<Pack> packs = {pack("1"), pack("2"), pack("3")};
    for (const Pack& p : packs)
        ASSERT_TRUE(world.harness.writeWritable(p.filename, world.packZip(p)));
    world.serve(kSListPath, world.listXml(packs));
    manager()->downloadData();
    // The frame that delivers the list unpacks all three.
    ASSERT_TRUE(world.runUntil([&] { return manager()->getDLStatus() != DL_STATUS_FETCHING_LIST; }));
    EXPECT_TRUE(finished());
    EXPECT_EQ(manager()->getDownloadCount(), 3);
    EXPECT_EQ(world.requestedPaths(), std::vector<std::string>{kSListPath});
}

TEST_F(SImageDLManagerTest, ResetDiscardsTheInstalledPacksOnEveryRead) {
    const Pack p = pack("4");
    world.serveZip(p);
    world.serve(kSListPath, world.listXml({p}, "true"));
    for (int round = 0; round < 2; ++round) {
        // In the second round the pack is already installed at the listed version. The planted
        // file shows whether its folder was really removed, since unpacking alone would leave
        // old.png in place.
        if (round == 1)
            ziptest::writeFile(world.w() + p.folder + "/old.png", "old");
        manager()->downloadData();
        ASSERT_TRUE(runToEnd());
        EXPECT_TRUE(finished());
        EXPECT_EQ(manager()->getAllDownloadNum(), 1);  // downloaded again each time
        EXPECT_FALSE(fs::exists(world.w() + p.folder + "/old.png"));
        EXPECT_TRUE(world.harness.log().contains("全部素材のzipファイルを削除"));
    }
}

TEST_F(SImageDLManagerTest, TheResetRemovesOnlyRealFoldersBelowTheWritablePath) {
    const std::string outside = world.w() + "../outside";
    fs::create_directories(outside);
    ziptest::writeFile(outside + "/keep.png", "keep");
    fs::create_directories(world.w() + "dlfiles");
    fs::create_directory_symlink(outside, world.w() + "dlfiles/linked");
    // The first record names a folder that is a link and the second climbs out of the writable
    // path. Both lead to the same outside folder, whose file must survive.
    presetTable(table(record("1", "1", "downloaded", "dlfiles/linked") +
                      record("2", "1", "downloaded", "../outside")));
    manager()->resetOldData();
    EXPECT_EQ(ziptest::readFile(outside + "/keep.png"), "keep");
    // The records go even where their folders were not deleted, and the table file goes with them.
    EXPECT_TRUE(manager()->getLocalDownloadInfo().empty());
    EXPECT_FALSE(fs::exists(manager()->tablePath()));
}

TEST_F(SImageDLManagerTest, UnsafeOrIncompleteEntriesAreSkipped) {
    const struct {
        const char* label;
        Pack pack;
        // A fragment of the expected log line, which tells which check turned the entry down.
        const char* log;
    } cases[] = {
        {"folder climbs", dltest::entry("1", "../..", "p1.zip"), "unsafe folder"},
        {"folder empty", dltest::entry("1", "", "p1.zip"), "a member is missing"},
        {"folder dot", dltest::entry("1", ".", "p1.zip"), "unsafe folder"},
        {"folder absolute", dltest::entry("1", "/etc", "p1.zip"), "unsafe folder"},
        {"filename climbs", dltest::entry("1", "dlfiles/a", "../p1.zip"), "unsafe filename"},
        {"filename is the table", dltest::entry("1", "dlfiles/a", "local_resourcedata.plist"),
         "unsafe filename"},
        {"plain http", dltest::entry("1", "dlfiles/a", "p1.zip", "http://static.example/p1.zip"),
         "path neither https"},
        {"lookalike loopback",
         dltest::entry("1", "dlfiles/a", "p1.zip", "http://127.0.0.1.example.com/p1.zip"), "path neither"},
        {"userinfo loopback",
         dltest::entry("1", "dlfiles/a", "p1.zip", "http://127.0.0.1@example.com/p1.zip"), "path neither"},
    };
    // The record of an unrelated pack shows that a skipped entry neither adds to the table nor
    // disturbs it.
    presetTable(table(record("9", "1", "downloaded")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Several cases expect the same fragment, so a line left from the previous case would
        // satisfy the check.
        world.harness.log().clear();
        world.serve(kSListPath, world.listXml({c.pack}));
        manager()->downloadData();
        ASSERT_TRUE(runToEnd());
        EXPECT_TRUE(finished());
        EXPECT_EQ(manager()->getAllDownloadNum(), 0);
        EXPECT_TRUE(world.harness.log().contains(c.log));
        EXPECT_EQ(manager()->getLocalDownloadInfo().size(), 1u);
        EXPECT_EQ(state("9"), "downloaded");
    }
    // A duplicate id keeps the first entry (by member name), with a log line.
    Pack a = pack("6"), b = pack("06");
    a.filename = "first.zip";
    world.serveZip(a);
    world.serve(kSListPath, world.listXml({a, b}));
    manager()->downloadData();
    ASSERT_TRUE(runToEnd());
    EXPECT_TRUE(finished());
    EXPECT_EQ(manager()->getAllDownloadNum(), 1);
    EXPECT_TRUE(world.harness.log().contains("duplicate id"));
}

TEST_F(SImageDLManagerTest, ListBodiesThatAreNoListCountAsEmpty) {
    const std::string good = world.listXml({pack("1")});
    // In order: no XML, a list cut in half, an array where the dictionary belongs, a dictionary
    // without its data member, and an empty body. All arrive with status 200, so none of them is a
    // communication error.
    const std::string bodies[] = {
        "not xml at all",
        good.substr(0, good.size() / 2),
        "<?xml version=\"1.0\"?><plist><array/></plist>",
        "<?xml "
        "version=\"1.0\"?><plist><dict><key>version</key><string>1</string><key>reset</key><false/></dict></"
        "plist>",
        "",
    };
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        world.serve(kSListPath, body);
        manager()->downloadData();
        ASSERT_TRUE(runToEnd());
        // An unusable list ends the run as finished with nothing to do, not as a failure.
        EXPECT_TRUE(finished());
        EXPECT_EQ(manager()->getAllDownloadNum(), 0);
        EXPECT_EQ(world.popup(), nullptr);
    }
}

TEST_F(SImageDLManagerTest, FailuresShowTheirTextsAndStopTheRun) {
    const std::string network = "Download failed.\nPlease check your internet connection\nand try again.";
    const std::string communication = "A communication error occurred.";
    const std::string store = "Saving the data failed.\nPlease check the free space\non your device.";
    const std::string unreadable = "Download failed.\nPlease check the free space\non your device.";
    peers::PeerResponse cut;
    cut.body = std::string(2000, 'z');
    // The connection closes after 100 of the 2000 bytes, so the transfer itself fails and no HTTP
    // status is reported in the text.
    cut.closeAfterBytes = 100;
    const Pack p = pack("1");
    const std::string zip = world.packZip(p);
    std::string crc =
        ziptest::zipBytes(world.w() + "../crc.zip", {{"dlfiles/", ""}, {"dlfiles/c.bin", "abcdefgh", false}});
    // Both texts are 8 bytes long, so the archive keeps its layout and only the checksum of the
    // entry no longer fits.
    ziptest::patchAll(crc, "abcdefgh", "abcdXfgh");
    const struct {
        const char* label;
        bool listFails;
        peers::PeerResponse response;
        std::string text;
    } cases[] = {
        {"list 404", true, dltest::answer(404, "missing"), communication + "\n(ErrorCode:1-404)"},
        {"list 500", true, dltest::answer(500, "oops"), communication + "\n(ErrorCode:1-500)"},
        {"list cut", true, cut, network + "(1)"},
        {"zip 404", false, dltest::answer(404, "missing"), communication + "\n(ErrorCode:2-404)"},
        {"zip 500", false, dltest::answer(500, "oops"), communication + "\n(ErrorCode:2-500)"},
        {"zip cut", false, cut, network + "(2)"},
        {"zip empty", false, dltest::answer(200, ""), store},
        {"zip not a zip", false, dltest::answer(200, "garbage"), unreadable},
        {"zip half", false, dltest::answer(200, zip.substr(0, zip.size() / 2)), unreadable},
        {"zip hostile", false,
         dltest::answer(200, ziptest::zipBytes(world.w() + "../h.zip", {{"../x", "x"}})), store + "(-3)"},
        {"zip corrupt", false, dltest::answer(200, crc), store + "(-6)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        world.harness.runFor(1);
        // The popup of the previous case has to go before the next run starts, because runToEnd()
        // takes any open popup as the end.
        if (auto* old = world.popup())
            old->dismiss();
        world.harness.step();
        if (c.listFails) {
            world.serve(kSListPath, c.response);
        } else {
            world.serve(kSListPath, world.listXml({p}));
            world.serve("/packs/" + p.filename, c.response);
        }
        manager()->downloadData();
        ASSERT_TRUE(runToEnd());
        ASSERT_NE(world.popup(), nullptr);
        EXPECT_EQ(world.popup()->getTextMessage(), c.text);
        EXPECT_FALSE(finished());
        // A failed list returns the manager to idle, whereas a failed pack leaves it in the
        // downloading state with the pack not recorded as done.
        if (c.listFails) {
            EXPECT_EQ(manager()->getDLStatus(), DL_STATUS_IDLE);
        } else {
            EXPECT_TRUE(manager()->isDownloading());
            EXPECT_NE(state("1"), "downloaded");
            // Hostile and corrupt zips are deleted so that the retry downloads them anew.
            EXPECT_FALSE(fs::exists(world.w() + "../x"));
        }
        world.harness.step(kOpenFrames);
        // The error status comes with the opening of the popup and not with the failure itself, so
        // it is checked only after these frames.
        EXPECT_EQ(manager()->getDLStatus(), DL_STATUS_ERROR);
        EXPECT_TRUE(noDownloadsLeft());
    }
    EXPECT_FALSE(fs::exists(world.w() + p.filename));
}

TEST_F(SImageDLManagerTest, ARefusedConnectionIsANetworkFailure) {
    // The manager keeps the address of the stopped host, so the list request finds nobody
    // listening and fails at stage 1.
    world.peer.stop();
    manager()->downloadData();
    ASSERT_TRUE(runToEnd());
    ASSERT_NE(world.popup(), nullptr);
    EXPECT_EQ(world.popup()->getTextMessage(),
              "Download failed.\nPlease check your internet connection\nand try again.(1)");
}

TEST_F(SImageDLManagerTest, AReplyOfAnEarlierRunChangesNothing) {
    const Pack p = pack("1");
    const std::string zip = world.packZip(p);
    // The counter is atomic because the route handler and the test may run on different threads.
    std::atomic<int> zipRequests{0};
    world.peer.setRoute("GET", "/packs/" + p.filename, [&](const peers::PeerRequest&) {
        peers::PeerResponse r = dltest::answer(200, zip);
        // The increment happens before the comparison: the first request gives 1 and is held, the
        // second gives 2 and is answered at once.
        r.held = ++zipRequests == 1;  // the first run's zip waits at the host
        return r;
    });
    world.serve(kSListPath, world.listXml({p}));
    manager()->downloadData();
    // The first zip request must have reached the host before the second run starts, or there
    // would be no late reply to test.
    ASSERT_TRUE(world.harness.waitUntil([&] { return world.peer.heldCount() == 1; }));
    manager()->forceDownload();  // a new run while the first zip is still on its way
    world.harness.step(3);
    ASSERT_TRUE(world.peer.releaseHeld());
    ASSERT_TRUE(runToEnd());
    EXPECT_TRUE(finished());
    EXPECT_TRUE(world.harness.log().contains("a report of run 1 for pack 1 dropped"));
    // The forced run starts its own count, and the late zip must not raise it: both counters stay
    // at 1 although the host was asked for the zip twice.
    EXPECT_EQ(manager()->getAllDownloadNum(), 1);
    EXPECT_EQ(manager()->getDownloadCount(), 1);
    EXPECT_EQ(zipRequests.load(), 2);
    EXPECT_EQ(state("1"), "downloaded");
    EXPECT_TRUE(noDownloadsLeft());
}

TEST_F(SImageDLManagerTest, ForcedRunsResetAgainOnTheRetry) {
    Pack p = pack("1");
    world.serve(kSListPath, world.listXml({p}));
    world.serve("/packs/" + p.filename, dltest::answer(404, "x"));
    presetTable(table(record("2", "1", "downloaded")));
    // This folder stands for an installed pack that the list no longer names; its disappearance
    // below proves that the forced run did the reset.
    fs::create_directories(world.w() + "dlfiles/p2");
    manager()->forceDownload();
    ASSERT_TRUE(runToEnd());
    ASSERT_NE(world.popup(), nullptr);
    EXPECT_FALSE(fs::exists(world.w() + "dlfiles/p2"));
    EXPECT_TRUE(manager()->isForceDownload);
    // The retry: the flag is still set, so the table is reset again and the pack downloaded anew.
    world.serveZip(p);
    // The popup is stepped through its opening before its retry button is tapped.
    world.harness.step(kOpenFrames);
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite(DownloadErrorPopup::kButtonRetry)));
    ASSERT_TRUE(world.runUntil([&] { return finished(); }));
    // One line comes from the forced run and one from the retry; a retry that had lost the flag
    // would leave the count at 1.
    EXPECT_EQ(world.harness.log().count("全部素材のzipファイルを削除"), 2u);
    EXPECT_EQ(state("1"), "downloaded");
}

TEST_F(SImageDLManagerTest, ARestartMidRunLeavesTheFlagFalseAndStartsAfresh) {
    const Pack p = pack("1");
    peers::PeerResponse slow;
    slow.body = world.packZip(p);
    // The delay keeps the zip on its way long enough for the restart to fall in the middle of the
    // run.
    slow.delayMs = 500;
    world.serve("/packs/" + p.filename, slow);
    world.serve(kSListPath, world.listXml({p}));
    // Set to true beforehand, so that the false found later shows that starting a run clears the
    // flag.
    manager()->setDLFinished(true);
    manager()->downloadData();
    ASSERT_TRUE(world.runUntil([&] { return manager()->isDownloading(); }));
    EXPECT_FALSE(finished());
    SImageDLManager* before = manager();
    ASSERT_TRUE(world.harness.restart());
    // The restart does not repeat what the world's constructor did after booting, so the Java part
    // and the host address are set up again before the next run.
    world.host->install(host::HostSettings(), korrin2d::FileUtils::getInstance()->getWritablePath());
    AppConfig::setHostUrl(world.peer.baseUrl());
    EXPECT_FALSE(finished());
    EXPECT_EQ(manager()->getRunNumber(), 0);
    // The new manager must already be scheduled for updates, before any run has been started on
    // it.
    EXPECT_TRUE(korrin2d::Director::getInstance()->getScheduler()->hasUpdate(manager()));
    (void)before;
    manager()->downloadData();
    ASSERT_TRUE(runToEnd());
    EXPECT_TRUE(finished());
}

}  // namespace

namespace {

TEST_F(SImageDLManagerTest, AnErrorDuringASceneChangeShowsOverTheIncomingScene) {
    korrin2d::Scene* next = korrin2d::Scene::create();
    // The fade lasts 0.5 seconds, so the error reported one frame later falls inside it and the
    // second run below carries it to its end.
    korrin2d::Director::getInstance()->replaceScene(korrin2d::TransitionFade::create(0.5f, next));
    world.harness.step();
    manager()->onDownloadFinishedError("during the fade");
    world.harness.runFor(1);
    // Once the fade is over, the popup must be found with the incoming scene running; attached to
    // the outgoing scene, it would have gone with it.
    ASSERT_EQ(korrin2d::Director::getInstance()->getRunningScene(), next);
    ASSERT_NE(world.popup(), nullptr);
    EXPECT_EQ(world.popup()->getTextMessage(), "during the fade");
    // Its retry works there.
    world.serve(kSListPath, world.listXml({}));
    world.harness.step(kOpenFrames);
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite(DownloadErrorPopup::kButtonRetry)));
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(world.popup(), nullptr);
}

}  // namespace

namespace {

// Both managers register with the process reset at their first creation; a reset makes them afresh and
// schedules the new ones, once each.
TEST_F(SImageDLManagerTest, TheProcessResetMakesBothManagersAfresh) {
    manager()->downloadData();
    InImageDLManager::getInstance()->downloadData();
    EXPECT_TRUE(korrin2d::ProcessState::isRegistered("SImageDLManager"));
    EXPECT_TRUE(korrin2d::ProcessState::isRegistered("InImageDLManager"));
    // One started run gives number 1, so the 0 after the reset can only belong to a new instance.
    EXPECT_EQ(manager()->getRunNumber(), 1);
    korrin2d::ProcessState::reset();
    korrin2d::Scheduler* scheduler = korrin2d::Director::getInstance()->getScheduler();
    EXPECT_EQ(manager()->getRunNumber(), 0);
    EXPECT_EQ(InImageDLManager::getInstance()->getRunNumber(), 0);
    EXPECT_TRUE(scheduler->hasUpdate(manager()));
    EXPECT_TRUE(scheduler->hasUpdate(InImageDLManager::getInstance()));
    EXPECT_TRUE(korrin2d::ProcessState::isRegistered("SImageDLManager"));
    // Nothing of the forgotten runs (their lists answer 404 here) reaches the new process.
    world.harness.runFor(0.5);
    // Requests still in flight are waited for and further frames are stepped, so that a late
    // answer would have had its chance to open a popup.
    world.harness.waitUntil([] { return !korrin2d::HttpClient::hasPendingWork(); });
    world.harness.step(kOpenFrames);
    EXPECT_EQ(world.popup(), nullptr);
    // A forgotten instance whose answer still arrives drops it.
    peers::PeerResponse held = dltest::answer(404, "late");
    // The host holds this answer back, which lets the manager be destroyed while its request is
    // surely still open.
    held.held = true;
    world.serve(kSListPath, held);
    manager()->downloadData();
    ASSERT_TRUE(world.harness.waitUntil([&] { return world.peer.heldCount() == 1; }));
    SImageDLManager::destroyInstance();
    ASSERT_TRUE(world.peer.releaseHeld());
    // The log line proves that the answer did arrive and was dropped; without it, the missing
    // popup could just mean that nothing had come yet.
    ASSERT_TRUE(world.runUntil([&] { return world.harness.log().contains("the manager was reset"); }));
    world.harness.step(kOpenFrames);
    EXPECT_EQ(world.popup(), nullptr);
}

}  // namespace
