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
#include "core/StartupWorld.h"
#include "core/HostConfig.h"
#include "core/LabelAttributedTTF.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/events/NotificationCenter.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/platform/Device.h"
#include "korrin2d/platform/Exit.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scheduler/Scheduler.h"
#include "korrin2d/storage/UserDefault.h"

namespace fs = std::filesystem;

namespace {

// Rooted at a directory fixed at compile time, so the tests find the resources whatever folder
// they are started from.
const std::string kResources = std::string(SORELUNE_SOURCE_DIR) + "/resources";

// GoogleTest builds a new fixture object for each test, so no test sees the store another one
// left. Inside one test the folder is shared: runs that follow each other there work on the same
// store, which several tests below rely on.
class SimulatorRun : public ::testing::Test {
protected:
    SimulatorRun() {
        // Each run starts a fresh process, whatever an earlier test left.
        StartupWorld::resetProcess();
        std::string pattern = (fs::temp_directory_path() / "simulator-test-XXXXXX").string();
        // mkdtemp overwrites the X's in place and needs a writable, null-terminated buffer, hence
        // the copy with its own '\0' at the end.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()))
            dir = buffer.data();
        // Only the path is formed here; the fixture does not create this folder itself.
        writable = dir + "/writable";
    }
    ~SimulatorRun() override {
        // The overload with an error_code reports a failed removal instead of throwing, which
        // matters in a destructor. Simulators are locals of the test bodies, so they are gone
        // before the folder is removed.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Builds the options through the same parser as the command line, with the two folders first
    // and the test's own arguments after them. The check is an EXPECT because an ASSERT returns
    // without a value and cannot stand in a function that returns one; after a parse error the
    // test is marked failed but goes on with whatever was filled in.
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
        // The deadline is on the steady clock, so neither the simulated device clock nor a change
        // of the system time can stretch or cut it.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The whole output is searched from its start, so a text printed earlier succeeds at once
        // without a step. Two calls in a row therefore prove that both texts appeared, not in
        // which order; a test that cares about order compares positions itself.
        while (out.str().find(text) == std::string::npos) {
            // A step that returns false means the loop has ended, so the text can no longer come
            // and waiting on would be useless.
            if (std::chrono::steady_clock::now() > deadline || !sim.step())
                return false;
            // Gives the service's threads a chance to run between frames; otherwise many frames
            // could pass before an answer arrives.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::string dir;
    std::string writable;
};

// A plain substring search. Fragments that carry their line breaks pin a whole line:
// "\nstory_progress_0=3\n" does not match a line ending in 30.
bool has(const std::string& text, const std::string& fragment) {
    return text.find(fragment) != std::string::npos;
}

TEST_F(SimulatorRun, BootsTheSystemAndTracesTheSplashAndTheScreenAfterIt) {
    std::ostringstream out, err;
    // The run goes through start, frames and teardown in one call. Ninety frames are one and a
    // half seconds at 60 frames a second, enough to pass the scene change expected at frame 60.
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
    // Only the end of the line is checked, because the address before it belongs to the local time
    // service.
    EXPECT_TRUE(has(text, "/cgi-bin/time\n")) << text;
    EXPECT_TRUE(has(text, "trace 0 scene Scene layer tag 10005 SplashScene\n")) << text;
    // A fresh store: one second after the splash, the language choice through a fade.
    EXPECT_TRUE(has(text, "trace 60 scene Scene layer tag 10004 LangSelectScene (through TransitionFade)\n"))
        << text;
    EXPECT_TRUE(has(err.str(), "SplashScene::nextScene isAlreadyStart=0")) << err.str();

    // Everything was torn down: a second run in the same process works as well.
    std::ostringstream again, againErr;
    EXPECT_EQ(simulator::run({"--resources", kResources, "--writable", writable, "--frames", "1", "--fast"},
                             again, againErr),
              simulator::kOk)
        << againErr.str();
    // The first run traced and this one was not asked to, so a trace line here would mean that the
    // setting outlived its simulator.
    EXPECT_FALSE(has(again.str(), "trace "));
    EXPECT_TRUE(has(againErr.str(), "No init reset.")) << againErr.str();
}

TEST_F(SimulatorRun, TracesTheDayTestOfTheTimeAnswer) {
    std::ostringstream out, err;
    // The simulator is driven by hand instead of through run(), because the test needs its peers
    // while it is alive and must step until an answer arrives, not for a fixed number of frames.
    simulator::Simulator sim(options({"--trace"}), out, err);
    ASSERT_TRUE(sim.start()) << err.str();
    ASSERT_TRUE(stepUntil(sim, out, " day isPassedDays 0\n")) << out.str() << err.str();
    EXPECT_TRUE(has(out.str(), " http 200 for GET " + sim.peers().timeService().baseUrl() + "/cgi-bin/time"))
        << out.str();
    EXPECT_EQ(sim.finish(), simulator::kOk);
}

// A stored language leads from the splash to the start page; a background spell over midnight gives one
// daily reset after the return.
TEST_F(SimulatorRun, TracesTheStartPageAndOneResetAfterABackgroundOverMidnight) {
    std::ostringstream out, err;
    // The spell is placed to cross midnight: 1200 frames at 60 a second are 20 s, so the clock
    // goes from 23:59:30 to 23:59:50, and the 60 s in the background bring it to 00:00:50 on the
    // next day.
    simulator::Simulator sim(options({"--trace", "--set", "selected_language=int:0", "--clock",
                                      "2026-12-24 23:59:30", "--background", "1200:60"}),
                             out, err);
    ASSERT_TRUE(sim.start()) << err.str();
    ASSERT_TRUE(stepUntil(sim, out, " day isPassedDays 0\n")) << out.str() << err.str();
    ASSERT_TRUE(stepUntil(sim, out, " scene Scene layer tag 10017 StartPageScene (through TransitionFade)\n"))
        << out.str();
    // The launch's answer comes before the spell (frame 1200), on the same day.
    ASSERT_TRUE(stepUntil(sim, out, " lifecycle background\n")) << out.str();
    // Both texts are known to be present from the waits above, so the two positions are real and
    // their comparison shows the order.
    EXPECT_LT(out.str().find(" day isPassedDays 0"), out.str().find(" lifecycle background")) << out.str();
    ASSERT_TRUE(stepUntil(sim, out, " day isPassedDays 1\n")) << out.str() << err.str();
    // Two more seconds of device time, in which a second reset would have the chance to show up
    // before the occurrences are counted.
    for (int i = 0; i < 120; ++i)
        ASSERT_TRUE(sim.step());
    const std::string text = out.str();
    EXPECT_TRUE(has(text, "trace 60 scene Scene layer tag 10017 StartPageScene (through TransitionFade)\n"))
        << text;
    EXPECT_TRUE(has(text, " lifecycle foreground after 60 s\n")) << text;
    // First and last position being equal means one occurrence. It would also hold for a text that
    // is absent, so it counts only together with the earlier wait for the same text.
    EXPECT_EQ(text.find(" day isPassedDays 1"), text.rfind(" day isPassedDays 1")) << text;
    EXPECT_LT(text.find(" lifecycle foreground after 60 s"), text.find(" day isPassedDays 1")) << text;
    EXPECT_EQ(sim.finish(), simulator::kOk);
}

TEST_F(SimulatorRun, DumpsTheUserDefaultsStoreAtExit) {
    {
        auto* files = korrin2d::FileUtils::getInstance();
        // The writable path is set before the store is first fetched, so that the values are
        // written where the simulator will look for them.
        ASSERT_TRUE(files->setWritablePath(writable));
        auto* store = korrin2d::UserDefault::getInstance();
        store->setIntegerForKey("story_progress_0", 3);
        store->setStringForKey("player_name", "Ann\nLee");
        store->setBoolForKey("install_state", true);
        // Both singletons are dropped before the run, the store first and then the file utilities
        // that gave it its path. The simulator thus reads the values back from the folder and does
        // not meet these live objects.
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
    // The line break inside the stored value is printed as a backslash and an n, which keeps the
    // dump at one line per entry.
    EXPECT_TRUE(has(text, "\nplayer_name=Ann\\nLee\n")) << text;
    EXPECT_TRUE(has(text, "\nstory_progress_0=3\n")) << text;
}

// The engine's end call stops the loop with status 0; a process exit with the status the app gave.
TEST_F(SimulatorRun, StopsWhenTheAppEnds) {
    // The ends are lambdas without captures, so they convert to plain function pointers and fit in
    // the table.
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
        // One ordinary frame first. The function queued after it runs inside the next step, which
        // is why that step is the one to return false.
        EXPECT_TRUE(sim.step());
        // During a frame, as the app's own handlers would.
        korrin2d::Director::getInstance()->getScheduler()->performFunctionInMainThread(c.end);
        EXPECT_FALSE(sim.step());
        // Stepping after the end stays false and adds no frame: the first step counts 1, the one
        // in which the app ends counts 2, and this one leaves the count at 2.
        EXPECT_FALSE(sim.step());
        EXPECT_EQ(sim.frames(), 2);
        // The exit case shows that the app's process exit does not end the test program: the
        // simulator turns it into the end of its loop and hands the status 3 back here.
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
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the simulator reads it.
    std::ofstream(settingsFile) << "time_service_url = http://127.0.0.1:9\nssl_ca_file = " << ca << "\n";
    {
        // The inner scope destroys the first simulator before the settings file is rewritten and
        // the second one runs.
        std::ostringstream out, err;
        simulator::Simulator sim(options({"--settings", settingsFile}), out, err);
        ASSERT_TRUE(sim.start()) << err.str();
        EXPECT_EQ(sim.settings().get("time_service_url"), "http://127.0.0.1:9");
        // The file does not name this URL, so it is filled with the local peer's address, while
        // the time service URL above keeps the value from the file.
        EXPECT_EQ(sim.settings().get("static_host_url"), sim.peers().staticFileHost().baseUrl());
        EXPECT_EQ(AppConfig::getHostUrl(), sim.peers().staticFileHost().baseUrl());
        EXPECT_EQ(korrin2d::HttpClient::getInstance()->getSslCaFile(), ca);
        EXPECT_EQ(sim.finish(), simulator::kOk);
        // The host URL is process-wide state. finish() has to put the default back, or later code
        // in this process would still point at a peer that has stopped.
        EXPECT_EQ(AppConfig::getHostUrl(), AppConfig::kDefaultHostUrl);
    }
    // Opening the file again truncates it, so the CA path is now its only setting.
    std::ofstream(settingsFile) << "ssl_ca_file = " << dir << "/absent.pem\n";
    std::ostringstream out, err;
    // A missing CA file counts as a usage error: the run ends with that status and names the path,
    // instead of failing later on a connection.
    EXPECT_EQ(simulator::run({"--resources", kResources, "--writable", writable, "--settings", settingsFile,
                              "--frames", "1"},
                             out, err),
              simulator::kUsage);
    EXPECT_TRUE(has(err.str(), "absent.pem\" named by ssl_ca_file does not exist")) << err.str();
}

// The device clock starts where --clock says, in the --tz zone, runs with the frames, jumps with each
// --background spell (through the activity's pause and resume), and the time service reads the same time.
TEST_F(SimulatorRun, RunsTheDeviceClockAndTheBackgroundSpells) {
    std::ostringstream out, err;
    // The zone is 60 minutes behind UTC, so 09:00 on the device is 10:00 UTC, and the offset reads
    // -60 * 60 = -3600 seconds.
    simulator::Simulator sim(
        options({"--clock", "2026-04-01 09:00:00", "--tz", "-60", "--background", "30:86400", "--set",
                 "flow_value=int:5", "--set", "flow_name=str:Ann", "--trace"}),
        out, err);
    ASSERT_TRUE(sim.start()) << err.str();
    const int64_t start = 1775037600;  // 2026-04-01 10:00:00 UTC
    // No frame has run yet, so the clock still stands exactly at its starting value.
    EXPECT_EQ(korrin2d::Device::now(), start);
    EXPECT_EQ(korrin2d::Device::utcOffsetSeconds(), -3600);
    EXPECT_EQ(sim.settings().get("timezone_offset_minutes"), "-60");
    EXPECT_EQ(korrin2d::UserDefault::getInstance()->getIntegerForKey("flow_value", 0), 5);
    EXPECT_EQ(korrin2d::UserDefault::getInstance()->getStringForKey("flow_name", ""), "Ann");
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(sim.step());
    // Sixty frames add 1 s and the spell adds its 86400 s; the spell itself uses up no frames.
    EXPECT_EQ(korrin2d::Device::now(), start + 86400 + 1);
    EXPECT_EQ(sim.peers().timeService().nowEpochSeconds(), start + 86400 + 1);
    const std::string text = out.str();
    // A spell set at frame 30 is traced under 31. The two lines are checked as one text, so
    // nothing else may be traced between the pause and the return.
    EXPECT_TRUE(has(text, "trace 31 lifecycle background\ntrace 31 lifecycle foreground after 86400 s\n"))
        << text;
    EXPECT_TRUE(has(text, "simulator: preset 2 store value(s)")) << text;
    EXPECT_EQ(sim.finish(), simulator::kOk);
    // The simulated clock is process-wide too; finish() gives the system clock back, so that tests
    // run afterwards do not inherit the date in April.
    EXPECT_TRUE(korrin2d::Device::isSystemClock());
}

// The settings view of the system reads the host's settings while the simulator runs, the shipped values
// after.
TEST_F(SimulatorRun, FillsTheSystemsSettingsView) {
    const std::string settingsFile = dir + "/host.settings";
    std::ofstream(settingsFile) << "transfer_server_url = http://127.0.0.1:7\ncopyright_line = (C) Test\n";
    std::ostringstream out, err;
    simulator::Simulator sim(options({"--settings", settingsFile}), out, err);
    ASSERT_TRUE(sim.start()) << err.str();
    EXPECT_EQ(HostConfig::transferServerUrl(), "http://127.0.0.1:7");
    EXPECT_EQ(HostConfig::copyrightLine(), "(C) Test");
    EXPECT_EQ(HostConfig::staticHostUrl(), sim.peers().staticFileHost().baseUrl());
    // This view holds the time service address without its scheme, unlike the other URLs here, so
    // the scheme is added before comparing.
    EXPECT_EQ("http://" + HostConfig::timeServiceUrl(), sim.peers().timeService().baseUrl());
    EXPECT_EQ(HostConfig::appId(), "sorelune");
    EXPECT_EQ(sim.finish(), simulator::kOk);
    // Compared with the shipped values themselves and not with literals, so the test holds when
    // those values change.
    EXPECT_EQ(HostConfig::transferServerUrl(), HostConfig::shipped().transferServerUrl);
    EXPECT_EQ(HostConfig::copyrightLine(), HostConfig::shipped().copyrightLine);
}

// Posted notifications are traced by name; a text typed out over several frames is traced once, whole.
TEST_F(SimulatorRun, TracesNotificationsAndTypedTextOnce) {
    std::ostringstream out, err;
    simulator::Simulator sim(options({"--trace", "--fast"}), out, err);
    ASSERT_TRUE(sim.start()) << err.str();
    korrin2d::NotificationCenter::getInstance()->postNotification("flow_notice");
    korrin2d::Label* label = korrin2d::Label::create();
    korrin2d::Director::getInstance()->getRunningScene()->addChild(label);
    ASSERT_TRUE(sim.step());  // shown empty, then typed out
    const std::string whole = "Hello there";
    // The text grows by one character a frame, so it is different at every step and the trace has
    // to hold it back until it stops changing.
    for (size_t n = 1; n <= whole.size(); ++n) {
        label->setString(whole.substr(0, n));
        ASSERT_TRUE(sim.step());
    }
    // Two frames without a change let the text count as complete and be traced.
    ASSERT_TRUE(sim.step());
    ASSERT_TRUE(sim.step());
    const std::string text = out.str();
    EXPECT_TRUE(has(text, " notification \"flow_notice\"\n")) << text;
    EXPECT_TRUE(has(text, " label \"Hello there\"\n")) << text;
    // The closing quote is part of the fragment. Without it, "Hello" would also match the line of
    // the whole text and the check would fail.
    EXPECT_FALSE(has(text, " label \"Hello\"\n")) << text;
    EXPECT_FALSE(has(text, " label \"H\"\n")) << text;
    EXPECT_EQ(text.find(" label \"Hello there\""), text.rfind(" label \"Hello there\""));

    // The story's typewriter, two characters every second frame: said once, whole, when complete.
    LabelAttributedTTF* typed = LabelAttributedTTF::create("", "", 24);
    ASSERT_NE(typed, nullptr);
    typed->initKeyWordsVisualInfo();
    typed->setText("Typed out slowly");
    typed->setDispSpeed(2);
    korrin2d::Director::getInstance()->getRunningScene()->addChild(typed);
    // The text has 16 characters; two every second frame take about 16 frames, so 40 leave ample
    // room for it to finish and be traced.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(sim.step());
    const std::string after = out.str();
    EXPECT_TRUE(typed->getIsAllCharDisplayed());
    EXPECT_TRUE(has(after, " label \"Typed out slowly\"\n")) << after;
    EXPECT_EQ(after.find(" label \"Typed out slowly\""), after.rfind(" label \"Typed out slowly\""));
    // The fragment has no closing quote, so it matches any traced text that begins with "Ty", the
    // whole one included. A single match therefore leaves no room for a traced part.
    EXPECT_EQ(after.find(" label \"Ty"), after.rfind(" label \"Ty")) << after;  // no part traced
    EXPECT_EQ(sim.finish(), simulator::kOk);
}

}  // namespace

TEST_F(SimulatorRun, ReadsASideStoryPartToThePartGrid) {
    struct Case {
        const char* language;
        const char* firstLine;
    };
    // Each row pairs a stored language number with the opening line in that language, which shows
    // that the stored choice selects the story text.
    const std::vector<Case> cases = {
        {"int:0", "story: The shop is closed, but a lamp still burns behind the counter.\n"},
        {"int:3", "story: La boutique est fermée, mais une lampe brûle encore derrière le comptoir.\n"},
        {"int:4", "story: Der Laden ist geschlossen, doch hinter der Theke brennt noch eine Lampe.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        std::ostringstream out, err;
        // The three runs share one writable folder, so each has to preset its language over the
        // one the run before it stored.
        const int status =
            simulator::run({"--resources", kResources, "--writable", writable, "--frames", "900", "--fast",
                            "--set", std::string("selected_language=") + c.language, "--open",
                            "sidestory:0,0,1,1", "--autotap", "0.3"},
                           out, err);
        const std::string text = out.str();
        EXPECT_EQ(status, simulator::kOk) << err.str();
        EXPECT_TRUE(has(text, "sidestory: opened 0,0,1,1\n")) << text;
        EXPECT_TRUE(has(text, c.firstLine)) << text;
        EXPECT_TRUE(has(text, "story: the story is over, now on SideStoryAlbumStorySelectScene\n")) << text;
        // After the last line the reader must be back on the part grid of the episode that was
        // opened, not on the title as after a main story.
        EXPECT_TRUE(has(text, "sidestory: part grid side=0 chara=0 episode=1 prologue=0 comefrom=0\n"))
            << text;
        EXPECT_FALSE(has(err.str(), "error=")) << err.str();
    }
    std::ostringstream badOut, badErr;
    // One number too few, a first number out of range, a second one that does not fit the first,
    // and a trailing extra field: each must be refused with the usage status.
    for (const char* bad :
         {"sidestory:0,0,1", "sidestory:9,0,1,1", "sidestory:0,1,1,1", "sidestory:0,0,1,1,x"}) {
        EXPECT_EQ(simulator::run({"--resources", kResources, "--open", bad}, badOut, badErr),
                  simulator::kUsage)
            << bad;
    }
    // One stream collects the messages of all the refused runs, so the wording is checked once,
    // after the loop.
    EXPECT_TRUE(has(badErr.str(), "--open wants sidestory:")) << badErr.str();
}

TEST_F(SimulatorRun, ReadsAStoryByItselfWithAutotap) {
    std::ostringstream out, err;
    const int status = simulator::run({"--resources", kResources, "--writable", writable, "--frames", "1500",
                                       "--fast", "--open", "story:0,1,0,1,1", "--autotap", "0.3"},
                                      out, err);
    const std::string text = out.str();
    EXPECT_EQ(status, simulator::kOk) << err.str();
    // Five numbers are given and six are reported: the last one is filled in when it is left out.
    EXPECT_TRUE(has(text, "story: opened 0,1,0,1,1,1")) << text;
    EXPECT_TRUE(has(text, "story: Varen: You again. The one who nearly fell off the pier.\n")) << text;
    EXPECT_TRUE(has(text, "story: choose:  1) Thank him for yesterday  2) Ask about the ink\n")) << text;
    // With autotap on, the run does not stop at a choice: it takes the first answer by itself, and
    // the story can reach its end within the given frames.
    EXPECT_TRUE(has(text, "story: taking 1\n")) << text;
    EXPECT_TRUE(has(text, "story: the story is over, now on TitleScene\n")) << text;
    EXPECT_FALSE(has(err.str(), "error=")) << err.str();

    std::ostringstream badOut, badErr;
    EXPECT_EQ(simulator::run({"--resources", kResources, "--open", "story:0,1,0,1"}, badOut, badErr),
              simulator::kUsage);
    EXPECT_TRUE(has(badErr.str(), "--open wants story:")) << badErr.str();
    // The value of --autotap must be a number, so a word is refused while the options are read.
    EXPECT_EQ(simulator::run({"--resources", kResources, "--autotap", "soon"}, badOut, badErr),
              simulator::kUsage);
}

TEST_F(SimulatorRun, OpensTheSupportScreenWithBothLinksFromTheSamplePages) {
    std::ostringstream out, err;
    // The log line checked below appears only if the page with the link could be fetched, so this
    // also covers the local static-file peer and not just the screen.
    const int status = simulator::run(
        {"--resources", kResources, "--writable", writable, "--frames", "90", "--open", "support"}, out, err);
    EXPECT_EQ(status, simulator::kOk) << err.str();
    EXPECT_TRUE(has(out.str(), "simulator: opened support")) << out.str();
    EXPECT_TRUE(has(err.str(), "ContactScene: optout link html exists")) << err.str();
}

TEST_F(SimulatorRun, OpensTheAlbumAndTracesEachScreensTappableItems) {
    // The arguments are a list because the cases differ in number: the first needs no preset file,
    // the other two load one. The second entry is the value given to --open and labels the case in
    // failures.
    struct Case {
        std::vector<std::string> open;
        const char* opened;
        std::vector<const char*> traced;
    };
    // "album" alone stops at the character choice. "album:0" names only the character and is
    // completed to 0,1,0, while the last case gives all three numbers. The first case runs before
    // any preset has been loaded into the shared folder.
    const std::vector<Case> cases = {
        {{"--open", "album"},
         "simulator: opened album (the main route's character choice)\n",
         {"layer tag 10007 AlbumCharacterSelectScene", " album AlbumCharacterSelectScene items ",
          "chara_select_1:0", "btn_to_top"}},
        {{"--open", "album:0", "--set-file", kResources + "/presets/album.txt"},
         "simulator: opened album 0,1,0\n",
         {"layer tag 10009 AlbumScene", " album AlbumScene items ", "prologue, chapter 1, chapter 2",
          "btn_to_chara2"}},
        {{"--open", "album:0,2,2001", "--set-file", kResources + "/presets/album.txt"},
         "simulator: opened album 0,2,2001\n",
         {"layer tag 10009 AlbumScene", "chapter 6", "btn_to_event"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open[1]);
        std::vector<std::string> args = {"--resources", kResources, "--writable", writable,
                                         "--frames",    "120",      "--fast",     "--trace"};
        args.insert(args.end(), c.open.begin(), c.open.end());
        std::ostringstream out, err;
        EXPECT_EQ(simulator::run(args, out, err), simulator::kOk) << err.str();
        const std::string text = out.str();
        EXPECT_TRUE(has(text, c.opened)) << text;
        for (const char* fragment : c.traced)
            EXPECT_TRUE(has(text, fragment)) << fragment << "\n" << text;
    }
    std::ostringstream badOut, badErr;
    // Mode and event have to fit together: mode 1 takes no event, so 0,1,2001 is refused, and mode
    // 2 needs one, so 0,2,0 is refused. A mode without its event, an unknown mode or character,
    // and a longer word such as "albums" are refused as well.
    for (const char* bad : {"album:", "album:8", "album:0,1", "album:0,1,2001", "album:0,2,0",
                            "album:0,3,2001", "album:x", "albums"}) {
        EXPECT_EQ(simulator::run({"--resources", kResources, "--open", bad}, badOut, badErr),
                  simulator::kUsage)
            << bad;
    }
    EXPECT_TRUE(has(badErr.str(), "--open wants album or album:CHARA[,MODE,EVENT]")) << badErr.str();
}
