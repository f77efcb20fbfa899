// Two phones as three simulator runs sharing one transfer-server store: A registers, B restores, and A's
// next start says its save has moved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/StartupWorld.h"
#include "simulator/Simulator.h"

namespace fs = std::filesystem;

namespace {

const std::string kResources = std::string(SORELUNE_SOURCE_DIR) + "/resources";

// Gives each test a temporary directory that holds the transfer database and the phones' writable
// folders, and removes it afterwards.
class SimulatorRoads : public ::testing::Test {
protected:
    SimulatorRoads() {
        std::string pattern = (fs::temp_directory_path() / "transfer-roads-XXXXXX").string();
        // mkdtemp writes the final name over the XXXXXX, so it needs a writable, null-terminated
        // copy of the pattern.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()))
            dir = buffer.data();
    }
    ~SimulatorRoads() override {
        // With an error code remove_all reports failure through ec instead of throwing, and a
        // throw out of a destructor would end the program.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // One run as its own process; its exit status, with the output in `out`.
    int run(std::vector<std::string> args, std::string& out) {
        // The runs really share this one process, so static state from the last run has to go
        // before the next start.
        StartupWorld::resetProcess();
        // Every run in a test names the same database file, which is how B can find what A
        // registered.
        args.insert(args.begin(),
                    {"--resources", kResources, "--transfer-db", dir + "/transfer.db", "--trace"});
        std::ostringstream o, e;
        const int status = simulator::run(args, o, e);
        // Error text is appended after all normal output, so the order between the two streams is
        // lost.
        out = o.str() + e.str();
        return status;
    }
    std::string dir;
};

// Returns the matching lines in their order. No match gives an empty list, and a loop of checks
// over it then passes without checking anything.
std::vector<std::string> linesWith(const std::string& out, const std::string& text) {
    std::vector<std::string> found;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
        if (line.find(text) != std::string::npos)
            found.push_back(line);
    return found;
}

}  // namespace

TEST_F(SimulatorRoads, RegisterOnARestoreOnBAndAIsToldItsSaveMoved) {
    // Each folder stands for one phone. The third run uses A's folder again, so it starts from the
    // save that was registered.
    const std::string a = dir + "/A", b = dir + "/B";
    std::string registered, restored, again;
    ASSERT_EQ(run({"--writable", a, "--set", "selected_language=int:0", "--autoplay",
                   "transfer-register:alice_01:secret_01", "--fast"},
                  registered),
              simulator::kOk)
        << registered;
    EXPECT_NE(registered.find("autoplay: road transfer-register passed"), std::string::npos) << registered;
    EXPECT_TRUE(fs::exists(dir + "/transfer.db"));

    ASSERT_EQ(run({"--writable", b, "--set", "selected_language=int:0", "--autoplay",
                   "transfer-restore:alice_01:secret_01", "--fast"},
                  restored),
              simulator::kOk)
        << restored;
    EXPECT_NE(restored.find("autoplay: road transfer-restore passed"), std::string::npos) << restored;

    // In real time, so that the frames bound the run and not the peers' answers.
    ASSERT_EQ(run({"--writable", a, "--frames", "300"}, again), simulator::kOk) << again;
    EXPECT_FALSE(linesWith(again, "label \"This device’s data was transferred,\"").empty()) << again;

    for (const std::string* out : {&registered, &restored, &again}) {
        for (const std::string& line : linesWith(*out, "putSecureString")) {
            EXPECT_NE(line.find("\"<hidden>\""), std::string::npos) << line;
            EXPECT_EQ(line.find("secret_01"), std::string::npos) << line;
        }
    }
    // The loop above would also pass with no matching lines, so this proves that the registering
    // run did trace secure strings.
    EXPECT_FALSE(linesWith(registered, "putSecureString").empty());
}

// The cases are a road with no arguments, one with an ID but no password, and one with an argument
// it does not take.
TEST_F(SimulatorRoads, ARoadWithoutItsArgumentsIsRefused) {
    std::string out;
    for (const char* road : {"transfer-register", "transfer-restore:alice_01", "first-run:extra"}) {
        SCOPED_TRACE(road);
        EXPECT_EQ(run({"--autoplay", road}, out), simulator::kUsage) << out;
    }
    // run() replaces the text each time, so this sees only the message for the last road in the
    // list.
    EXPECT_NE(out.find("no road \"first-run:extra\""), std::string::npos) << out;
    run({"--autoplay", "transfer-restore:alice_01"}, out);
    EXPECT_NE(out.find("wants ID:PASSWORD"), std::string::npos) << out;
}
