// The first run killed: the simulator plays the first-run road and is killed by SIGKILL at chosen frames
// (around each scene change, where the store is written, and around each pack list and pack download),
// then started again on the same writable folder to play the road on from where the store says. Every run
// must end on the home screen with the store of an uninterrupted run (but for the values set by the clock
// or the device) and the same files, every pack whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "DeviceClock.h"
#include "harness/StoreTable.h"

namespace fs = std::filesystem;

namespace {

const std::string kResources = std::string(SORELUNE_SOURCE_DIR) + "/resources";
const std::string kExpected = std::string(SORELUNE_SOURCE_DIR) + "/tests/flows/expected/first-run.txt";
constexpr const char* kClock = "2026-04-01 09:00:00";
constexpr int kKills = 20;
constexpr int kSideBySide = 4;
constexpr double kRunSeconds = 600;
constexpr const char* kNoticeKey = "is_show_container_guidance";

std::string makeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "first-run-kill-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The --dump-defaults block: the key=value lines after the road's last line and before "simulator: ran".
// Lines of other threads (the trace of a Java call) may fall among them, even inside the closing line.
std::map<std::string, std::string> dumpedStore(const std::string& out) {
    std::map<std::string, std::string> store;
    const std::vector<std::string> lines = linesOf(out);
    size_t begin = lines.size();
    while (begin > 0 && lines[begin - 1].rfind("autoplay: road ", 0) != 0)
        --begin;
    for (size_t i = begin; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.find("simulator: ran ") != std::string::npos)
            break;
        const size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0 ||
            line.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") != eq)
            continue;
        store[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return store;
}

// Every file below the writable folder but the store's own, with its size and a digest of its bytes.
std::map<std::string, std::string> filesOf(const std::string& writable) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(writable, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file())
            continue;
        const std::string name = fs::relative(it->path(), writable).string();
        if (name.rfind("UserDefault.sqlite", 0) == 0)
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // The pack lists and tables name the peers' port, which every run chooses anew.
        const std::string content =
            std::regex_replace(bytes.str(), std::regex("127\\.0\\.0\\.1:[0-9]+"), "127.0.0.1:PORT");
        std::uint64_t digest = 1469598103934665603ull;  // FNV-1a
        for (unsigned char c : content)
            digest = (digest ^ c) * 1099511628211ull;
        files[name] = std::to_string(content.size()) + " bytes, digest " + std::to_string(digest);
    }
    return files;
}

template <class Map>
std::string differences(const Map& want, const Map& got, const std::set<std::string>& skipped) {
    std::string text;
    for (const auto& [key, value] : want) {
        if (skipped.count(key))
            continue;
        auto it = got.find(key);
        if (it == got.end())
            text += "    missing " + key + " (" + value + ")\n";
        else if (it->second != value)
            text += "    " + key + ": " + it->second + ", uninterrupted " + value + "\n";
    }
    for (const auto& [key, value] : got)
        if (!want.count(key) && !skipped.count(key))
            text += "    extra " + key + " (" + value + ")\n";
    return text;
}

// The frame number of a trace line, or -1.
long traceFrame(const std::string& line) {
    if (line.rfind("trace ", 0) != 0)
        return -1;
    return std::atol(line.c_str() + 6);
}

// The kill frames: one before, at and after each scene change (where the screens write the store), the
// consent and attribution requests and each pack-list or pack request and answer of the uninterrupted run,
// twenty of them spread over the road.
std::vector<long> killFrames(const std::string& trace, long lastFrame) {
    std::set<long> candidates;
    for (const std::string& line : linesOf(trace)) {
        const long frame = traceFrame(line);
        if (frame < 0)
            continue;
        const bool scene = line.find(" scene ") != std::string::npos;
        const bool pack =
            line.find(" http ") != std::string::npos &&
            (line.find(".zip") != std::string::npos || line.find(".plist") != std::string::npos);
        // The consent is stored on the frame its request goes to the platform.
        const bool consent = line.find(" java ") != std::string::npos &&
                             (line.find("PrivacySettingsBridge.consent") != std::string::npos ||
                              line.find("AdbrixBridge.initialize") != std::string::npos);
        if (!scene && !pack && !consent)
            continue;
        for (long f : {frame - 1, frame, frame + 1})
            if (f >= 1 && f < lastFrame)
                candidates.insert(f);
    }
    std::vector<long> all(candidates.begin(), candidates.end());
    if (all.size() <= static_cast<size_t>(kKills))
        return all;
    std::vector<long> chosen;
    for (int i = 0; i < kKills; ++i)
        chosen.push_back(all[static_cast<size_t>(i) * (all.size() - 1) / (kKills - 1)]);
    return chosen;
}

// The device clock `seconds` after kClock, as the --clock option takes it.
std::string clockAfter(long seconds) {
    int64_t epoch = 0;
    host::DeviceClock::parseLocalTime(kClock, 0, epoch);
    const time_t then = static_cast<time_t>(epoch + seconds);
    struct tm fields;
    gmtime_r(&then, &fields);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &fields);
    return text;
}

std::vector<std::string> roadArgs(const std::string& writable, const std::string& clock) {
    return {"--resources", kResources, "--writable", writable, "--autoplay",
            "first-run",   "--fast",   "--clock",    clock};
}

std::string lastScene(const std::string& out) {
    std::string last;
    for (const std::string& line : linesOf(out))
        if (traceFrame(line) >= 0 && line.find(" scene ") != std::string::npos)
            last = line;
    return last;
}

TEST(FirstRunRoad, KilledAtAnyOfTwentyFramesTheNextRunEndsAtHomeWithTheSameStoreAndWholePacks) {
    testing_support::StoreTable table;
    std::string error;
    ASSERT_TRUE(table.load(kExpected, &error)) << error;
    // Values set by the clock or the device differ from run to run.
    const std::set<std::string> timeKeys = table.ruleKeys();

    const std::string dir = makeTempDir();
    ASSERT_FALSE(dir.empty());

    // The uninterrupted run, traced: its store, its files and where to kill.
    std::vector<std::string> args = roadArgs(dir + "/whole", kClock);
    args.insert(args.end(), {"--trace", "--dump-defaults"});
    testing_support::ChildProcess whole(SORELUNE_SIMULATOR, args, dir + "/whole");
    whole.wait(kRunSeconds);
    ASSERT_TRUE(whole.exited() && whole.exitStatus() == 0) << whole.describe();
    const std::string wholeOut = whole.out();
    const std::map<std::string, std::string> wholeStore = dumpedStore(wholeOut);
    ASSERT_FALSE(wholeStore.empty()) << whole.describe();
    const std::map<std::string, std::string> wholeFiles = filesOf(dir + "/whole");
    ASSERT_TRUE(std::any_of(wholeFiles.begin(), wholeFiles.end(), [](const auto& f) {
        return f.first.rfind("dlinfiles/", 0) == 0;
    })) << "no unpacked pack in the uninterrupted run";
    long lastFrame = 0;
    for (const std::string& line : linesOf(wholeOut))
        lastFrame = std::max(lastFrame, traceFrame(line));
    const std::vector<long> kills = killFrames(wholeOut, lastFrame);
    ASSERT_GE(kills.size(), static_cast<size_t>(kKills)) << wholeOut;

    std::mutex mutex;
    std::vector<std::string> failures;
    std::atomic<size_t> next{0};
    auto killAndResume = [&](long chosen) {
        long frame = chosen;
        std::string name;
        std::string failure;
        // The road's frames vary a little from run to run (answers of other threads take their wall time):
        // a road that ended before its kill frame is run again to be killed a quarter earlier.
        for (int attempt = 0;; ++attempt) {
            name = dir + "/kill-" + std::to_string(chosen) + "-" + std::to_string(attempt);
            std::vector<std::string> a = roadArgs(name, kClock);
            a.insert(a.end(), {"--kill-at", std::to_string(frame)});
            testing_support::ChildProcess killed(SORELUNE_SIMULATOR, a, name + "-killed");
            killed.wait(kRunSeconds);
            if (killed.signal() == SIGKILL)
                break;
            if (attempt < 3 && killed.exited() && killed.exitStatus() == 0 && frame > 4) {
                frame -= frame / 4;
                continue;
            }
            failure += "  the run to be killed did not die by SIGKILL: " + killed.describe() + "\n";
            break;
        }
        if (failure.empty()) {
            // The next launch a little later on the device's clock.
            std::vector<std::string> a = roadArgs(name, clockAfter(frame / 60 + 10));
            a.insert(a.end(), {"--trace", "--dump-defaults"});
            testing_support::ChildProcess resumed(SORELUNE_SIMULATOR, a, name + "-resumed");
            resumed.wait(kRunSeconds);
            const std::string out = resumed.out();
            if (!resumed.exited() || resumed.exitStatus() != 0)
                failure += "  the resumed road failed: " + resumed.describe() + "\n";
            else if (lastScene(out).find("TitleScene") == std::string::npos)
                failure += "  the resumed road did not end on the home screen: " + lastScene(out) + "\n";
            std::map<std::string, std::string> got = dumpedStore(out);
            // A later launch shows the start-up notice, closed unticked: the one key a relaunch adds.
            if (!wholeStore.count(kNoticeKey) && got.count(kNoticeKey) && got[kNoticeKey] == "true")
                got.erase(kNoticeKey);
            const std::string store = differences(wholeStore, got, timeKeys);
            if (!store.empty())
                failure += "  the store differs:\n" + store;
            const std::string files = differences(wholeFiles, filesOf(name), {});
            if (!files.empty())
                failure += "  the files differ:\n" + files;
        }
        if (!failure.empty()) {
            std::lock_guard<std::mutex> lock(mutex);
            failures.push_back("killed after frame " + std::to_string(frame) + " (chosen " +
                               std::to_string(chosen) + "):\n" + failure);
        }
    };
    std::vector<std::thread> workers;
    for (int i = 0; i < kSideBySide; ++i)
        workers.emplace_back([&] {
            for (size_t k; (k = next++) < kills.size();)
                killAndResume(kills[k]);
        });
    for (std::thread& t : workers)
        t.join();

    std::string all;
    for (const std::string& f : failures)
        all += f;
    std::string frames;
    for (long f : kills)
        frames += " " + std::to_string(f);
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << kills.size() << " kills (chosen frames"
                                  << frames << ") went wrong:\n"
                                  << all;
    if (failures.empty()) {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
}

}  // namespace
