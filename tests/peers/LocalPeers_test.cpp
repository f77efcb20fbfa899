/*
 * Makes one of the local peers fail to start, by giving it certificate files that do not exist,
 * and checks that the whole group is then down and the failure was logged.
 */
#include "peers/LocalPeers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korrin2d/base/Log.h"

namespace {

const std::string kSampleData = std::string(SORELUNE_SOURCE_DIR) + "/resources/peer";

// One peer that cannot start leaves none running.
TEST(LocalPeers, AFailedStartLeavesNothingRunning) {
    std::vector<std::string> lines;
    korrin2d::setLogSink([&](const std::string& line) { lines.push_back(line); });
    peers::LocalPeers local;
    local.timeService().useTls("/nonexistent/cert.pem", "/nonexistent/key.pem");
    EXPECT_FALSE(local.start(kSampleData));
    // The sink holds a reference to lines, so it is removed before that vector goes away.
    korrin2d::setLogSink({});
    EXPECT_FALSE(local.isRunning());
    EXPECT_FALSE(local.staticFileHost().isRunning());
    EXPECT_FALSE(local.timeService().isRunning());
    bool logged = false;
    for (const std::string& line : lines)
        logged = logged || line.find("LocalPeers::start") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
