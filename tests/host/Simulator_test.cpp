// The simulator run in-process: its loop over the system's application object, the trace, the store dump,
// the end of the app and the settings it hands on.
#include "simulator/Simulator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/AppConfig.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/platform/Exit.h"
#include "korrin2d/scheduler/Scheduler.h"
#include "korrin2d/storage/UserDefault.h"

namespace fs = std::filesystem;

namespace {

const std::string kResources = std::string(SORELUNE_SOURCE_DIR) + "/resources";

class SimulatorRun : public ::testing::Test {
protected:
    SimulatorRun() {
        std::string pattern = (fs::temp_directory_path() / "simulator-test-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()))
            dir = buffer.data();
        writable = dir + "/writable";
    }
    ~SimulatorRun() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    simulator::Options options(std::vector<std::string> extra = {}) const {
        std::vector<std::string> args = {"--resources", kResources, "--writable", writable};
        args.insert(args.end(), extra.begin(), extra.end());
        simulator::Options o;
        std::string error;
        EXPECT_TRUE(simulator::parseOptions(args, o, error)) << error;
        return o;
    }

    // Steps until `text` is in the output, bounded by wall time (the time service answers on its own
    // threads).
    static bool stepUntil(simulator::Simulator& sim, const std::ostringstream& out, const std::string& text) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (out.str().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline || !sim.step())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::string dir;
    std::string writable;
};

bool has(const std::string& text, const std::string& fragment) {
    return text.find(fragment) != std::string::npos;
}

TEST_F(SimulatorRun, BootsTheSystemAndTracesTheSplashAndTheScreenAfterIt) {
    std::ostringstream out, err;
    int status = simulator::run({"--resources", kResources, "--writable", writable, "--frames", "90",
                                 "--fast", "--trace", "--frame-size", "720x1280"},
                                out, err);
    const std::string text = out.str();
    EXPECT_EQ(status, simulator::kOk) << err.str();
    EXPECT_TRUE(has(text, "writable folder " + writable + "/")) << text;
    EXPECT_TRUE(has(text, "frame 720x1280")) << text;
    EXPECT_TRUE(has(text, "ran 90 frame(s)")) << text;
    EXPECT_TRUE(has(err.str(), "createSystemApplication")) << err.str();
    // At launch (frame 0): the version-up check, the return reminder and the splash.
    EXPECT_TRUE(has(text, "trace 0 java jp/co/velnari/game/MainActivity.getVersionCode()I ()\n")) << text;
    EXPECT_TRUE(has(text,
                    "trace 0 java jp/co/velnari/game/MainActivity.CancelLocalPush(Ljava/lang/String;)V "
                    "(\"push_app_return\")\n"))
        << text;
    EXPECT_TRUE(has(text, "/cgi-bin/time\n")) << text;
    EXPECT_TRUE(has(text, "trace 0 scene Scene layer tag 10005\n")) << text;
    // A fresh store: one second after the splash, the language choice through a fade.
    EXPECT_TRUE(has(text, "trace 60 scene Scene layer tag 10004 (through TransitionFade)\n")) << text;
    EXPECT_TRUE(has(err.str(), "SplashScene::nextScene isAlreadyStart=0")) << err.str();

    // Everything was torn down: a second run in the same process works as well.
    std::ostringstream again, againErr;
    EXPECT_EQ(simulator::run({"--resources", kResources, "--writable", writable, "--frames", "1", "--fast"},
                             again, againErr),
              simulator::kOk)
        << againErr.str();
    EXPECT_FALSE(has(again.str(), "trace "));
    EXPECT_TRUE(has(againErr.str(), "No init reset.")) << againErr.str();
}

TEST_F(SimulatorRun, TracesTheDayTestOfTheTimeAnswer) {
    std::ostringstream out, err;
    simulator::Simulator sim(options({"--trace"}), out, err);
    ASSERT_TRUE(sim.start()) << err.str();
    ASSERT_TRUE(stepUntil(sim, out, " day isPassedDays 0\n")) << out.str() << err.str();
    EXPECT_TRUE(has(out.str(), " http 200 for GET " + sim.peers().timeService().baseUrl() + "/cgi-bin/time"))
        << out.str();
    EXPECT_EQ(sim.finish(), simulator::kOk);
}

TEST_F(SimulatorRun, DumpsTheUserDefaultsStoreAtExit) {
    {
        auto* files = korrin2d::FileUtils::getInstance();
        ASSERT_TRUE(files->setWritablePath(writable));
        auto* store = korrin2d::UserDefault::getInstance();
        store->setIntegerForKey("story_progress_0", 3);
        store->setStringForKey("player_name", "Ann\nLee");
        store->setBoolForKey("install_state", true);
        korrin2d::UserDefault::destroyInstance();
        korrin2d::FileUtils::destroyInstance();
    }
    std::ostringstream out, err;
    EXPECT_EQ(simulator::run({"--resources", kResources, "--writable", writable, "--frames", "2", "--fast",
                              "--dump-defaults"},
                             out, err),
              simulator::kOk)
        << err.str();
    const std::string text = out.str();
    EXPECT_TRUE(has(text, "\ninstall_state=true\n")) << text;
    EXPECT_TRUE(has(text, "\nplayer_name=Ann\\nLee\n")) << text;
    EXPECT_TRUE(has(text, "\nstory_progress_0=3\n")) << text;
}

// The engine's end call stops the loop with status 0; a process exit with the status the app gave.
TEST_F(SimulatorRun, StopsWhenTheAppEnds) {
    struct Case {
        const char* name;
        void (*end)();
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"end call", [] { korrin2d::Director::getInstance()->end(); }, 0, "simulator: the app ended"},
        {"process exit", [] { korrin2d::platform::exitProcess(3); }, 3, "exited the process with status 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream out, err;
        simulator::Simulator sim(options({"--fast"}), out, err);
        ASSERT_TRUE(sim.start()) << err.str();
        EXPECT_TRUE(sim.step());
        // During a frame, as the app's own handlers would.
        korrin2d::Director::getInstance()->getScheduler()->performFunctionInMainThread(c.end);
        EXPECT_FALSE(sim.step());
        EXPECT_FALSE(sim.step());
        EXPECT_EQ(sim.frames(), 2);
        EXPECT_EQ(sim.finish(), c.status);
        EXPECT_TRUE(has(out.str(), c.message)) << out.str();
    }
}

// Host URLs the settings file names are kept; the rest point at the local peers, and the system's static-file
// host is the one the settings name while the simulator runs. A CA file the settings
// name is handed to the HTTP client, and must exist.
TEST_F(SimulatorRun, HandsTheSettingsFileOn) {
    const std::string ca = std::string(SORELUNE_SOURCE_DIR) + "/tests/peers/data/tls/ca.pem";
    const std::string settingsFile = dir + "/host.settings";
    std::ofstream(settingsFile) << "time_service_url = http://127.0.0.1:9\nssl_ca_file = " << ca << "\n";
    {
        std::ostringstream out, err;
        simulator::Simulator sim(options({"--settings", settingsFile}), out, err);
        ASSERT_TRUE(sim.start()) << err.str();
        EXPECT_EQ(sim.settings().get("time_service_url"), "http://127.0.0.1:9");
        EXPECT_EQ(sim.settings().get("static_host_url"), sim.peers().staticFileHost().baseUrl());
        EXPECT_EQ(AppConfig::getHostUrl(), sim.peers().staticFileHost().baseUrl());
        EXPECT_EQ(korrin2d::HttpClient::getInstance()->getSslCaFile(), ca);
        EXPECT_EQ(sim.finish(), simulator::kOk);
        EXPECT_EQ(AppConfig::getHostUrl(), AppConfig::kDefaultHostUrl);
    }
    std::ofstream(settingsFile) << "ssl_ca_file = " << dir << "/absent.pem\n";
    std::ostringstream out, err;
    EXPECT_EQ(simulator::run({"--resources", kResources, "--writable", writable, "--settings", settingsFile,
                              "--frames", "1"},
                             out, err),
              simulator::kUsage);
    EXPECT_TRUE(has(err.str(), "absent.pem\" named by ssl_ca_file does not exist")) << err.str();
}

}  // namespace
