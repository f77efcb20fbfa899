/*
 * Posts opt-out requests to a local peer and checks the built-in answer, what is recorded, and
 * that the body stays out of the log. The same path can be given a scripted answer, and the peer
 * also starts and stops as part of LocalPeers.
 */
#include "peers/OptoutApi.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "korrin2d/base/Log.h"
#include "peers/LocalPeers.h"

using peers::OptoutApi;

namespace {

TEST(OptoutApi, AcceptsTheRequestRecordsItAndNeverLogsItsBody) {
    std::vector<std::string> lines;
    korrin2d::setLogSink([&](const std::string& line) { lines.push_back(line); });
    {
        // The peer lives in an inner block, so it is destroyed while the log sink is still set.
        // Lines written during its shutdown are therefore searched for the ID as well.
        OptoutApi api;
        ASSERT_GT(api.start(), 0);
        httplib::Client client(api.baseUrl());
        const std::string body = "{\"os\":\"android\",\"app_name\":\"a\",\"adid\":\"secret-install-id\"}";
        auto res = client.Post(OptoutApi::kPath, body, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->body, OptoutApi::kAcceptedBody);
        const auto got = api.receivedRequests("POST", OptoutApi::kPath);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].body, body);

        auto other = client.Get(OptoutApi::kPath);
        ASSERT_TRUE(other);
        EXPECT_EQ(other->status, 404) << "only POST is served";
    }
    korrin2d::setLogSink(nullptr);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("secret-install-id"), std::string::npos) << line;
}

TEST(OptoutApi, AnswersAsScripted) {
    OptoutApi api;
    ASSERT_GT(api.start(), 0);
    peers::PeerResponse r;
    r.status = 500;
    r.body = "busy";
    // A scripted route for the same method and path takes the place of the built-in acceptance.
    api.setRoute("POST", OptoutApi::kPath, r);
    httplib::Client client(api.baseUrl());
    auto res = client.Post(OptoutApi::kPath, "{}", "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 500);
    EXPECT_EQ(res->body, "busy");
}

TEST(OptoutApi, StartsWithTheOtherLocalPeers) {
    peers::LocalPeers local;
    ASSERT_TRUE(local.start(std::string(SORELUNE_SOURCE_DIR) + "/resources/peer"));
    EXPECT_TRUE(local.optoutApi().isRunning());
    EXPECT_NE(local.optoutApi().baseUrl(), local.timeService().baseUrl());
    local.stop();
    EXPECT_FALSE(local.optoutApi().isRunning());
}

}  // namespace
