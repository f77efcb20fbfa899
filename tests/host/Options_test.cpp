// The simulator's command line.
#include "simulator/Options.h"

#include <gtest/gtest.h>

#include <sstream>

#include "simulator/Simulator.h"

namespace {

using simulator::Options;
using Args = std::vector<std::string>;

TEST(SimulatorOptions, GoodOptions) {
    struct Case {
        Args args;
        void (*check)(const Options&);
    };
    const Case cases[] = {
        {{},
         [](const Options& o) {
             EXPECT_EQ(o.resources, "resources");
             EXPECT_EQ(o.writable, "");
             EXPECT_EQ(o.settings, "");
             EXPECT_EQ(o.frameWidth, 1080);
             EXPECT_EQ(o.frameHeight, 1920);
             EXPECT_EQ(o.frames, -1);
             EXPECT_FALSE(o.fast || o.trace || o.dumpDefaults || o.help);
         }},
        {{"--frames", "120"}, [](const Options& o) { EXPECT_EQ(o.frames, 120); }},
        {{"--frames=0"}, [](const Options& o) { EXPECT_EQ(o.frames, 0); }},
        {{"--frame-size", "720x1280"},
         [](const Options& o) {
             EXPECT_EQ(o.frameWidth, 720);
             EXPECT_EQ(o.frameHeight, 1280);
         }},
        {{"--frame-size=1x16384"}, [](const Options& o) { EXPECT_EQ(o.frameHeight, 16384); }},
        {{"--fast", "--trace", "--dump-defaults"},
         [](const Options& o) { EXPECT_TRUE(o.fast && o.trace && o.dumpDefaults); }},
        // scripts/run passes --resources first; the user's own comes later and wins.
        {{"--resources", "resources", "--resources", "elsewhere"},
         [](const Options& o) { EXPECT_EQ(o.resources, "elsewhere"); }},
        {{"--writable=/tmp/w", "--settings", "my.settings"},
         [](const Options& o) {
             EXPECT_EQ(o.writable, "/tmp/w");
             EXPECT_EQ(o.settings, "my.settings");
         }},
        {{"--help"}, [](const Options& o) { EXPECT_TRUE(o.help); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        Options options;
        std::string error;
        ASSERT_TRUE(simulator::parseOptions(c.args, options, error)) << error;
        EXPECT_EQ(error, "");
        c.check(options);
    }
}

TEST(SimulatorOptions, BadOptionsAreRefusedWithTheReason) {
    struct Case {
        Args args;
        const char* error;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"-x"}, "unknown option -x"},
        {{"stray"}, "unexpected argument \"stray\""},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-1"}, "--frames wants a whole number"},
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
        {{"--resources", ""}, "--resources needs a folder or file name"},
        {{"--writable"}, "--writable needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        Options options;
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
    const Case cases[] = {
        {{"--frame-size", "big"}, "simulator: --frame-size wants"},
        {{"--nope"}, "run with --help"},
        {{"--resources", "/nonexistent/sorelune-resources"},
         "the resource folder \"/nonexistent/sorelune-resources\" does not exist"},
        {{"--resources", ".", "--settings", "/nonexistent/host.settings"}, "cannot read the settings file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::ostringstream out, err;
        EXPECT_EQ(simulator::run(c.args, out, err), simulator::kUsage);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
    std::ostringstream out, err;
    EXPECT_EQ(simulator::run({"--help"}, out, err), simulator::kOk);
    EXPECT_NE(out.str().find("--frame-size WxH"), std::string::npos);
}

}  // namespace
