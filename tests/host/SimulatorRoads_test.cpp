// The simulator plays the daily, video and offline roads by itself (--autoplay ROAD) and exits 0; the offline
// road takes two launches on one writable folder, the first ended by the app itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/StartupWorld.h"
#include "simulator/Simulator.h"

namespace fs = std::filesystem;

namespace {

const std::string kResources = std::string(SORELUNE_SOURCE_DIR) + "/resources";

struct RoadRow {
    const char* road;
    // What each launch on the same writable folder prints, in turn.
    std::vector<std::string> launches;
};

class SimulatorRoad : public ::testing::TestWithParam<RoadRow> {
protected:
    SimulatorRoad() {
        std::string pattern = (fs::temp_directory_path() / "simulator-road-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()))
            dir = buffer.data();
    }
    ~SimulatorRoad() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string dir;
};

}  // namespace

TEST_P(SimulatorRoad, PlaysToTheEndAndExitsZero) {
    const RoadRow& row = GetParam();
    const std::string writable = dir + "/writable";
    for (const std::string& line : row.launches) {
        StartupWorld::resetProcess();
        std::ostringstream out, err;
        const int status = simulator::run({"--resources", kResources, "--writable", writable, "--autoplay",
                                           row.road, "--fast", "--clock", "2026-04-01 09:00:00"},
                                          out, err);
        ASSERT_EQ(status, simulator::kOk) << out.str();
        EXPECT_NE(out.str().find(line), std::string::npos) << out.str();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Simulator, SimulatorRoad,
    ::testing::Values(RoadRow{"daily", {"autoplay: road daily passed"}},
                      RoadRow{"video", {"autoplay: road video passed"}},
                      // The first launch ends at the connection-failed popup's OK.
                      RoadRow{"offline", {"autoplay: popup TakeoverPopup", "autoplay: screen TitleScene"}}),
    [](const ::testing::TestParamInfo<RoadRow>& info) { return std::string(info.param.road); });
