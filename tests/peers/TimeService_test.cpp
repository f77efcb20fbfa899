/*
 * Checks a peer that answers a GET with the current time as Japan time text, nine hours ahead of
 * UTC. Its clock follows the system clock until a test fixes it with setEpochSeconds(), moves it
 * with advance() or returns it with useRealClock(). The text, the HTTP answer and the clock are
 * tested in turn.
 */
#include "peers/TimeService.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

using peers::TimeService;

namespace {

TEST(TimeService, FormatsInstantsAsJapanTimeText) {
    struct Case {
        int64_t epoch;
        const char* text;
    };
    const std::vector<Case> cases = {
        {1797811200, "Mon Dec 21 09:00:00 2026 JST"}, {1445246168, "Mon Oct 19 18:16:08 2015 JST"},
        {1804197789, "Fri Mar  5 07:03:09 2027 JST"},  // single-digit day padded with a blank
        {1798729200, "Fri Jan  1 00:00:00 2027 JST"},  // 15:00 UTC on New Year's Eve is already next year
        {0, "Thu Jan  1 09:00:00 1970 JST"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeService::formatTimeText(c.epoch), c.text) << c.epoch;
}

TEST(TimeService, AnswersTheTimeTextOfItsClock) {
    TimeService service;
    ASSERT_GT(service.start(), 0);
    httplib::Client client(service.baseUrl());

    service.setEpochSeconds(1797811200);
    auto res = client.Get(TimeService::kPath);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "Mon Dec 21 09:00:00 2026 JST");

    // One day and 61 seconds are added to the fixed time, so 09:00:00 on the 21st becomes 09:01:01
    // on the 22nd.
    service.advance(86400 + 61);
    res = client.Get(TimeService::kPath);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "Tue Dec 22 09:01:01 2026 JST");

    // Only the time path, and only GET.
    res = client.Get("/cgi-bin/time2");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
    res = client.Post(TimeService::kPath, "", "text/plain");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);

    client.stop();
    service.stop();
}

TEST(TimeService, FollowsTheRealClockByDefault) {
    TimeService service;
    auto now = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    // The service's reading must fall between two readings of the system clock, so no tolerance is
    // needed.
    int64_t before = now();
    int64_t seen = service.nowEpochSeconds();
    EXPECT_GE(seen, before);
    EXPECT_LE(seen, now());

    service.advance(3600);
    EXPECT_GE(service.nowEpochSeconds(), before + 3600);
    service.setEpochSeconds(5);
    EXPECT_EQ(service.nowEpochSeconds(), 5);
    service.useRealClock();
    EXPECT_GE(service.nowEpochSeconds(), before);
    // This upper bound would fail if the hour added by advance() had survived the return to the
    // real clock.
    EXPECT_LE(service.nowEpochSeconds(), now());
}

}  // namespace
