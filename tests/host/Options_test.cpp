// The simulator's command line.
#include "simulator/Options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "simulator/Simulator.h"

namespace {

using simulator::Options;
using Args = std::vector<std::string>;

// Built from the source folder, so the test finds the preset whatever the working directory is.
const std::string kSamplePreset =
    std::string(SORELUNE_SOURCE_DIR) + "/resources/presets/returning-player.txt";

// Each row is parsed into a fresh Options and handed to its own check. The argument lists hold no
// program name: the first element is already an option.
TEST(SimulatorOptions, GoodOptions) {
    struct Case {
        Args args;
        // A plain function pointer takes only lambdas without captures, so a check can look at
        // nothing but the parsed options and constants.
        void (*check)(const Options&);
    };
    // The rows mix the two spellings, "--name value" and "--name=value", which must give the same
    // result. Numbers at the edge of a range are here, with their refused neighbours in the next
    // test: height 16384 passes and width 20000 does not, zone 840 passes and 841 does not.
    const Case cases[] = {
        {{},
         [](const Options& o) {
             EXPECT_EQ(o.resources, "resources");
             EXPECT_EQ(o.writable, "");
             EXPECT_EQ(o.settings, "");
             EXPECT_EQ(o.frameWidth, 1080);
             EXPECT_EQ(o.frameHeight, 1920);
             // -1 stands for "not given". It cannot come from the command line, where "--frames
             // -1" and "--kill-at -3" are refused, while 0 is a real value for --frames and so
             // could not serve as the default.
             EXPECT_EQ(o.frames, -1);
             EXPECT_EQ(o.killAt, -1);
             EXPECT_FALSE(o.fast || o.trace || o.dumpDefaults || o.help);
         }},
        {{"--frames", "120"}, [](const Options& o) { EXPECT_EQ(o.frames, 120); }},
        {{"--frames=0"}, [](const Options& o) { EXPECT_EQ(o.frames, 0); }},
        {{"--kill-at", "240"}, [](const Options& o) { EXPECT_EQ(o.killAt, 240); }},
        {{"--frame-size", "720x1280"},
         [](const Options& o) {
             // Two different numbers, so that a swap of width and height would show.
             EXPECT_EQ(o.frameWidth, 720);
             EXPECT_EQ(o.frameHeight, 1280);
         }},
        {{"--frame-size=1x16384"}, [](const Options& o) { EXPECT_EQ(o.frameHeight, 16384); }},
        {{"--fast", "--trace", "--dump-defaults"},
         [](const Options& o) { EXPECT_TRUE(o.fast && o.trace && o.dumpDefaults); }},
        // scripts/run passes --resources first; the user's own comes later and wins.
        {{"--resources", "resources", "--resources", "elsewhere"},
         [](const Options& o) { EXPECT_EQ(o.resources, "elsewhere"); }},
        {{"--writable=/tmp/w", "--settings", "my.settings", "--transfer-db", "/tmp/t.db"},
         [](const Options& o) {
             EXPECT_EQ(o.writable, "/tmp/w");
             // The relative name is kept as typed, not turned into a full path.
             EXPECT_EQ(o.settings, "my.settings");
             EXPECT_EQ(o.transferDb, "/tmp/t.db");
         }},
        {{"--help"}, [](const Options& o) { EXPECT_TRUE(o.help); }},
        {{"--autoplay", "first-run", "--snapshot", "shots", "--dump-defaults"},
         [](const Options& o) {
             // The road name is checked during parsing ("first_run" is refused below), so renaming
             // the road breaks this row.
             EXPECT_EQ(o.autoplay, "first-run");
             EXPECT_EQ(o.snapshotDir, "shots");
             EXPECT_TRUE(o.dumpDefaults);
         }},
        {{"--clock", "2026-02-28 23:59:59", "--tz", "-300"},
         [](const Options& o) {
             // The clock stays text in the options although parsing checks it: a day such as
             // 2026-02-30 is refused below.
             EXPECT_EQ(o.clock, "2026-02-28 23:59:59");
             // Minutes east of UTC, so -300 is five hours behind. The leading dash does not make
             // the argument an option, because --tz takes whatever follows it as its value.
             EXPECT_EQ(o.zoneMinutes, -300);
         }},
        {{"--clock=2024-02-29 00:00:00"},
         [](const Options& o) { EXPECT_EQ(o.zoneMinutes, Options::kNoZone); }},
        {{"--tz", "840"}, [](const Options& o) { EXPECT_EQ(o.zoneMinutes, 840); }},
        {{"--background", "10:86400", "--background=0:0"},
         [](const Options& o) {
             // A repeated --background adds an entry, unlike --resources, where the last one wins.
             // The entries keep the order of the command line and are not sorted by frame: 10
             // stays ahead of 0.
             ASSERT_EQ(o.backgrounds.size(), 2u);
             EXPECT_EQ(o.backgrounds[0].frame, 10);
             EXPECT_EQ(o.backgrounds[0].seconds, 86400);
             EXPECT_EQ(o.backgrounds[1].frame, 0);
         }},
        {{"--set", "a=int:-7", "--set", "b=bool:true", "--set", "c=float:1.5", "--set", "d=str:x=y:z",
          "--set=e=str:"},
         [](const Options& o) {
             using T = simulator::StorePreset::Type;
             // A failing ASSERT leaves only this lambda, before the indexing below could run past
             // the end; the rows after it are still tried.
             ASSERT_EQ(o.presets.size(), 5u);
             EXPECT_EQ(o.presets[0].type, T::Int);
             EXPECT_EQ(o.presets[0].intValue, -7);
             EXPECT_TRUE(o.presets[1].boolValue);
             EXPECT_FLOAT_EQ(o.presets[2].floatValue, 1.5f);
             EXPECT_EQ(o.presets[3].key, "d");
             // The first "=" ends the key and the first ":" after it ends the type. The rest is
             // the value as it stands, so d=str:x=y:z gives key d and text x=y:z.
             EXPECT_EQ(o.presets[3].text, "x=y:z");
             EXPECT_EQ(o.presets[4].type, T::String);
             // Nothing after the colon is a good value for str, though int and float refuse it.
             EXPECT_EQ(o.presets[4].text, "");
         }},
        {{"--set-file", kSamplePreset},
         [](const Options& o) {
             // --set-file fills the same list as --set. The check relies on install_state being
             // the first entry of the sample file, so keep it there when editing that file.
             ASSERT_FALSE(o.presets.empty());
             EXPECT_EQ(o.presets[0].key, "install_state");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        Options options;
        std::string error;
        // Here a failing ASSERT ends the whole test, so rows after the first refused one are not
        // tried.
        ASSERT_TRUE(simulator::parseOptions(c.args, options, error)) << error;
        EXPECT_EQ(error, "");
        c.check(options);
    }
}

// Each row must fail with a message that contains the given text, and must leave the options
// untouched.
TEST(SimulatorOptions, BadOptionsAreRefusedWithTheReason) {
    struct Case {
        Args args;
        // Only a part of the message. The --autoplay row stops in the middle of the list of roads,
        // so further roads can be added without changing it.
        const char* error;
    };
    // A missing value and an empty one are told apart: "--frames" alone "needs a value", while
    // "--frames" with an empty argument "wants a whole number". Overflow counts as a bad number:
    // 99999999999 is above 2147483647, the most a 32-bit int holds. The 1969 clock is one second
    // before the epoch.
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"-x"}, "unknown option -x"},
        {{"stray"}, "unexpected argument \"stray\""},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-1"}, "--frames wants a whole number"},
        {{"--kill-at", "0"}, "--kill-at wants a frame number (1 or more)"},
        {{"--kill-at", "-3"}, "--kill-at wants a frame number (1 or more)"},
        {{"--kill-at"}, "--kill-at needs a value"},
        {{"--frames", "12x"}, "--frames wants a whole number"},
        {{"--frames", ""}, "--frames wants a whole number"},
        {{"--frames", "1.5"}, "--frames wants a whole number"},
        {{"--frames", "99999999999999999999"}, "--frames wants a whole number"},
        {{"--frame-size", "1080"}, "--frame-size wants WIDTHxHEIGHT"},
        {{"--frame-size", "0x100"}, "--frame-size wants WIDTHxHEIGHT"},
        {{"--frame-size", "x"}, "--frame-size wants WIDTHxHEIGHT"},
        {{"--frame-size", "100x-5"}, "--frame-size wants WIDTHxHEIGHT"},
        {{"--frame-size", "1080X1920"}, "--frame-size wants WIDTHxHEIGHT"},
        {{"--frame-size", "20000x100"}, "--frame-size wants WIDTHxHEIGHT"},
        {{"--frame-size", " 1080x1920"}, "--frame-size wants WIDTHxHEIGHT"},
        {{"--frame-size"}, "--frame-size needs a value"},
        {{"--fast=yes"}, "--fast takes no value"},
        {{"--autoplay", "first_run"}, "--autoplay: no road \"first_run\" (the roads: first-run"},
        {{"--autoplay"}, "--autoplay needs a value"},
        {{"--resources", ""}, "--resources needs a folder or file name"},
        {{"--writable"}, "--writable needs a value"},
        {{"--clock", "2026-02-30 10:00:00"}, "--clock wants a date and time"},
        {{"--clock", "2026-1-01 10:00:00"}, "--clock wants a date and time"},
        {{"--clock", "2026-01-01 24:00:00"}, "--clock wants a date and time"},
        {{"--clock", "2026-01-01T10:00:00"}, "--clock wants a date and time"},
        {{"--clock", "1969-12-31 23:59:59"}, "--clock wants a date and time"},
        {{"--clock", "2026-01-01 10:00:00 "}, "--clock wants a date and time"},
        {{"--clock"}, "--clock needs a value"},
        {{"--tz", "841"}, "--tz wants whole minutes"},
        {{"--tz", "-721"}, "--tz wants whole minutes"},
        {{"--tz", "9h"}, "--tz wants whole minutes"},
        {{"--tz", ""}, "--tz wants whole minutes"},
        {{"--tz", "-"}, "--tz wants whole minutes"},
        {{"--background", "10"}, "--background wants FRAME:SECONDS"},
        {{"--background", "10:"}, "--background wants FRAME:SECONDS"},
        {{"--background", ":5"}, "--background wants FRAME:SECONDS"},
        {{"--background", "10:-5"}, "--background wants FRAME:SECONDS"},
        {{"--background", "10:5:5"}, "--background wants FRAME:SECONDS"},
        {{"--set", "novalue"}, "--set \"novalue\" has no KEY="},
        {{"--set", "=int:1"}, "has no KEY="},
        {{"--set", "k=5"}, "has no TYPE:VALUE"},
        {{"--set", "k=long:5"}, "unknown type \"long\""},
        {{"--set", "k=int:1.5"}, "int wants a whole number"},
        {{"--set", "k=int:99999999999"}, "int wants a whole number"},
        {{"--set", "k=int:"}, "int wants a whole number"},
        {{"--set", "k=bool:yes"}, "bool wants true, false, 1 or 0"},
        {{"--set", "k=float:nan"}, "float wants a finite number"},
        {{"--set", "k=float:1e99"}, "float wants a finite number"},
        {{"--set", "k=float:"}, "float wants a finite number"},
        {{"--set-file", "/nonexistent/presets.txt"}, "--set-file cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        Options options;
        // Neither the default -1 nor a number from any row. A parser that stored 12 from "12x"
        // before refusing it, or that reset the options, would change it.
        options.frames = 77;
        std::string error;
        EXPECT_FALSE(simulator::parseOptions(c.args, options, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(options.frames, 77);  // left as it was
    }
}

// The whole program: a bad command line or a missing folder ends at once with status 2 and a message.
TEST(SimulatorOptions, RunRefusesBadCommandLinesWithAMessage) {
    struct Case {
        Args args;
        const char* message;
    };
    // The last row passes ".", a folder that exists, so the resource folder cannot be the reason
    // for the refusal.
    const Case cases[] = {
        {{"--frame-size", "big"}, "simulator: --frame-size wants"},
        {{"--nope"}, "run with --help"},
        {{"--resources", "/nonexistent/sorelune-resources"},
         "the resource folder \"/nonexistent/sorelune-resources\" does not exist"},
        {{"--resources", ".", "--settings", "/nonexistent/host.settings"}, "cannot read the settings file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // New streams for each row, so a message from an earlier row cannot satisfy a later one.
        std::ostringstream out, err;
        EXPECT_EQ(simulator::run(c.args, out, err), simulator::kUsage);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
    // Help that was asked for is a success: it goes to the normal output and ends with kOk, not
    // with kUsage as the refusals do.
    std::ostringstream out, err;
    EXPECT_EQ(simulator::run({"--help"}, out, err), simulator::kOk);
    EXPECT_NE(out.str().find("--frame-size WxH"), std::string::npos);
    // Searched with their placeholders, so the help text must keep these spellings.
    for (const char* option :
         {"--clock", "--tz MINUTES", "--background FRAME:SECONDS", "--set KEY=TYPE:VALUE", "--set-file FILE"})
        EXPECT_NE(out.str().find(option), std::string::npos) << option;
}

// A preset file with one bad line is refused whole, naming the line; the store is never touched.
TEST(SimulatorOptions, APresetFileWithABadLineIsRefusedWhole) {
    const std::string path = ::testing::TempDir() + "bad-presets.txt";
    {
        // The inner block closes the stream, which puts the text on disk before it is read back.
        std::ofstream out(path);
        out << "# a comment\n\ngood=int:1\nbad=int:x\n";
    }
    std::vector<simulator::StorePreset> presets;
    std::string error;
    EXPECT_FALSE(simulator::readStorePresets(path, presets, error));
    EXPECT_TRUE(presets.empty());
    EXPECT_NE(error.find("line 4"), std::string::npos) << error;

    const std::string writable = ::testing::TempDir() + "presets-writable";
    std::ostringstream out, err;
    // The valid --set comes first, so the run has one good preset in hand when the file is
    // refused. With --frames 1, a run that started by mistake would be a short one.
    EXPECT_EQ(simulator::run({"--resources", std::string(SORELUNE_SOURCE_DIR) + "/resources", "--writable",
                              writable, "--set", "good=int:1", "--set-file", path, "--frames", "1"},
                             out, err),
              simulator::kUsage);
    EXPECT_NE(err.str().find("simulator: --set-file"), std::string::npos) << err.str();
    std::error_code ec;
    // The folder would be there if the run had got as far as its store. One left by an earlier
    // failed run would fail this check too.
    EXPECT_FALSE(std::filesystem::exists(writable, ec));  // nothing made, nothing written
}

}  // namespace
