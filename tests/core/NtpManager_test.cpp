/*
 * Runs time requests against a local service and checks the seconds they deliver and the login and
 * count values they leave in the store. A manager tries its https URL first, then http, and falls
 * back to the device clock when neither gives a usable time text. The seconds handed to the
 * callback are the device's local wall clock read as if it were UTC, so expected values add the
 * zone offset. askTime() makes one whole request; other tests pass time texts straight to the
 * bookkeeping methods. Stored keys carry over between calls, so the order of steps within a test
 * matters.
 */
#include "core/NtpManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TimeTestWorld.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/storage/UserDefault.h"
#include "peers/HttpPeer.h"

namespace {

struct NowTime : NtpNowTimeCallBack {
    void callback(NtpManager*, double seconds) override { answers.push_back(seconds); }
    std::vector<double> answers;
};

struct Count : NtpCallBack {
    explicit Count(std::vector<int>& out) : counts(out) {}
    void callback(NtpManager*, int count) override { counts.push_back(count); }
    std::vector<int>& counts;
};

const std::string kTlsData = std::string(SORELUNE_SOURCE_DIR) + "/tests/peers/data/tls/";

// The device in Japan on 1 March 2027 at 12:00 local; the server a different day, 21 December 2026 09:00.
const int64_t kDeviceNow = utcSeconds(2027, 3, 1, 3, 0, 0);
const int64_t kServerNow = utcSeconds(2026, 12, 21, 0, 0, 0);
constexpr int kJapan = 9 * 3600;

class NtpManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        time.putDeviceAt(kDeviceNow, kJapan);
        time.service.setEpochSeconds(kServerNow);
    }

    // One request of a fresh manager; the synchronised seconds it answered with.
    double askTime() {
        // The manager is given the address of this local object, so it has to be released before
        // the function returns.
        NowTime now;
        auto* manager = new NtpManager(&now);
        manager->request();
        EXPECT_TRUE(time.world.harness.runUntil([&] { return !now.answers.empty(); }, 30.0));
        manager->release();
        // Exactly one answer, also when the first URL failed and the second was tried.
        EXPECT_EQ(now.answers.size(), 1u);
        return now.answers.empty() ? 0.0 : now.answers[0];
    }

    korrin2d::UserDefault* store() { return time.world.harness.store(); }

    TimeTestWorld time;
};

}  // namespace

TEST_F(NtpManagerTest, BuildsHttpsThenHttpOfTheServiceHost) {
    NtpManager::setTimeServiceHost("https://time.example.org:8443/");
    auto* manager = new NtpManager(nullptr);
    // The scheme and the trailing slash of the setting are dropped, while port 8443 is kept for
    // both URLs.
    EXPECT_EQ(manager->getUrls(), (std::vector<std::string>{"https://time.example.org:8443/cgi-bin/time",
                                                            "http://time.example.org:8443/cgi-bin/time"}));
    EXPECT_EQ(manager->getUrlIndex(), 0);
    manager->release();
}

TEST_F(NtpManagerTest, AServiceOnlyOverHttpAnswersTheSecondRequest) {
    // The service speaks plain HTTP: the https request fails at the handshake, the http one answers.
    EXPECT_EQ(askTime(), static_cast<double>(kServerNow + kJapan));
    // Only the http request is counted, since the failed handshake never became a request.
    EXPECT_EQ(time.timeRequests(), 1u);
    EXPECT_EQ(store()->getStringForKey("last_login_update_time", ""), "Mon Dec 21 09:00:00 2026 JST");
}

TEST_F(NtpManagerTest, AServiceOverHttpsAnswersTheFirstRequest) {
    peers::TimeService secure;
    secure.useTls(kTlsData + "server.pem", kTlsData + "server.key");
    ASSERT_GT(secure.start(), 0);
    // One hour ahead of the fixture's plain service, so the expected value tells which of the two
    // answered.
    secure.setEpochSeconds(kServerNow + 3600);
    korrin2d::HttpClient::getInstance()->setSslCaFile(kTlsData + "ca.pem");
    NtpManager::setTimeServiceHost(secure.baseUrl());

    EXPECT_EQ(askTime(), static_cast<double>(kServerNow + 3600 + kJapan));
    EXPECT_EQ(secure.receivedRequests().size(), 1u);
    korrin2d::HttpClient::destroyInstance();
    secure.stop();
}

TEST_F(NtpManagerTest, FailedAnswersFallBackToTheDeviceClock) {
    // Started and stopped again only to get a well-formed address on which connecting fails.
    peers::HttpPeer gone;
    ASSERT_GT(gone.start(), 0);
    const std::string refused = gone.baseUrl();
    gone.stop();

    // The first body is a valid time text, so only its status 500 can rule it out. Had it been
    // used, the result would be 21 December instead of 1 March.
    const struct {
        const char* name;
        int status;
        const char* body;
        bool hang;
    } cases[] = {
        {"server error", 500, "Mon Dec 21 09:00:00 2026 JST", false},
        {"not found", 404, "", false},
        {"a page that is not a time text", 200, "<html><body>Please log in</body></html>", false},
        {"an empty answer", 200, "", false},
        {"no answer", 200, "", true},
    };
    // Keeps the hanging case well inside the 30 seconds askTime() waits.
    korrin2d::HttpClient::getInstance()->setTimeoutForRead(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        peers::PeerResponse answer;
        answer.status = c.status;
        answer.body = c.body;
        answer.hang = c.hang;
        time.service.setRoute("GET", peers::TimeService::kPath, answer);
        // The device clock stands in, read as the device's local wall clock.
        EXPECT_EQ(askTime(), static_cast<double>(kDeviceNow + kJapan));
    }

    SCOPED_TRACE("nothing listening");
    NtpManager::setTimeServiceHost(refused);
    EXPECT_EQ(askTime(), static_cast<double>(kDeviceNow + kJapan));
    // The login bookkeeping ran on the first fallback answer.
    EXPECT_EQ(store()->getStringForKey("last_login_update_time", ""), "nil Mar 1 12:00:00 2027 JST");
}

TEST_F(NtpManagerTest, DeviceFallbackOutsideJapanReadsTheDeviceLocalClock) {
    // A device in New York at 07:03 local, with no time service.
    time.putDeviceAt(utcSeconds(2027, 3, 4, 12, 3, 0), -5 * 3600);
    NtpManager::setTimeServiceHost("127.0.0.1:1");
    const double seconds = askTime();
    // 12:03 UTC less five hours is 07:03; no Japan offset enters the result.
    EXPECT_EQ(seconds, static_cast<double>(utcSeconds(2027, 3, 4, 7, 3, 0)));
}

TEST_F(NtpManagerTest, ServerTimeIsShiftedToTheDeviceZone) {
    // A device in Paris (winter): the server's 09:00 JST is 01:00 local.
    time.putDeviceAt(kDeviceNow, 3600);
    // 00:00 UTC plus one hour; the device's own date, 1 March, plays no part.
    EXPECT_EQ(askTime(), static_cast<double>(utcSeconds(2026, 12, 21, 1, 0, 0)));
}

TEST_F(NtpManagerTest, LoginDaysChangeAtJapanMidnight) {
    auto* manager = new NtpManager(nullptr);
    const auto flag = [&] { return store()->getIntegerForKey("temp_continue_login_days_update", -1); };
    const auto waiting = [&] { return store()->getStringForKey("temp_last_login_update_time", "<none>"); };

    store()->setIntegerForKey("sns_posted", 1);
    // With nothing stored yet, the first text becomes the last login itself: no new day is
    // flagged, the waiting text is emptied and sns_posted goes back to 0.
    manager->updateDaysUpdateData("Mon Dec 21 09:00:00 2026 JST");
    EXPECT_EQ(store()->getStringForKey("last_login_update_time", ""), "Mon Dec 21 09:00:00 2026 JST");
    EXPECT_EQ(flag(), 0);
    EXPECT_EQ(waiting(), "");
    EXPECT_EQ(store()->getIntegerForKey("sns_posted", -1), 0);

    // Still the same day in Japan, so the flag stays 0 although a waiting text is now stored.
    manager->updateDaysUpdateData("Mon Dec 21 23:59:59 2026 JST");
    EXPECT_EQ(flag(), 0);
    EXPECT_EQ(waiting(), "Mon Dec 21 23:59:59 2026 JST");

    // One second later the date changes in Japan, though in UTC it is still 15:00 on 21 December.
    manager->updateDaysUpdateData("Tue Dec 22 00:00:00 2026 JST");
    EXPECT_EQ(flag(), 1);
    EXPECT_EQ(waiting(), "Tue Dec 22 00:00:00 2026 JST");

    // The home screen counts the day; further answers of that day change nothing.
    store()->setIntegerForKey("temp_continue_login_days_update", 0);
    store()->setStringForKey("last_login_update_time", waiting());
    manager->updateDaysUpdateData("Tue Dec 22 18:00:00 2026 JST");
    EXPECT_EQ(flag(), 0);
    // The first text of the day is kept, not the one from 18:00.
    EXPECT_EQ(waiting(), "Tue Dec 22 00:00:00 2026 JST");
    manager->release();
}

TEST_F(NtpManagerTest, AClockGoingBackOverTheNewYearIsNoNewLoginDay) {
    auto* manager = new NtpManager(nullptr);
    manager->updateDaysUpdateData("Fri Jan  1 10:00:00 2027 JST");
    // 31 December is day 365 and 1 January is day 1, so comparing days of the year without the
    // year would see a new day here.
    manager->updateDaysUpdateData("Thu Dec 31 10:00:00 2026 JST");
    EXPECT_EQ(store()->getIntegerForKey("temp_continue_login_days_update", -1), 0);
    manager->updateDaysUpdateData("Sat Jan  2 10:00:00 2027 JST");
    EXPECT_EQ(store()->getIntegerForKey("temp_continue_login_days_update", -1), 1);
    manager->release();
}

TEST_F(NtpManagerTest, CountCallbackGetsTheDaysSinceTheLastAnswer) {
    std::vector<int> counts;
    NowTime now;
    auto* manager = new NtpManager(new Count(counts), &now);

    // No earlier answer is stored, so the count is 0. From 21:00 to midnight in Japan are three
    // hours, 10800 seconds.
    EXPECT_EQ(manager->countOverStandardTime("Mon Dec 21 21:00:00 2026 JST"), 0);
    EXPECT_EQ(store()->getIntegerForKey("next_update_time_sec", -1), 3 * 3600);
    // Only 35 hours have passed, but the date moved from the 21st to the 23rd: calendar days are
    // counted.
    EXPECT_EQ(manager->countOverStandardTime("Wed Dec 23 08:00:00 2026 JST"), 2);
    EXPECT_EQ(manager->countOverStandardTime("Tue Dec 22 08:00:00 2026 JST"), 0);  // back: none
    // Going back counts nothing, yet the earlier time is stored and becomes the base of the next
    // count.
    EXPECT_EQ(store()->getStringForKey("last_get_time", ""), "Tue Dec 22 08:00:00 2026 JST");

    // A whole request: the answer reaches both callbacks.
    store()->setStringForKey("last_get_time", "Fri Dec 18 09:00:00 2026 JST");
    manager->request();
    ASSERT_TRUE(time.world.harness.runUntil([&] { return !now.answers.empty(); }, 30.0));
    // From 18 to 21 December are 3 days. The direct calls above reached neither callback, so each
    // holds a single entry.
    EXPECT_EQ(counts, std::vector<int>{3});
    EXPECT_EQ(now.answers, std::vector<double>{static_cast<double>(kServerNow + kJapan)});

    // Hours: stored unless the stored time lies an hour or more ahead.
    EXPECT_EQ(manager->countOverHourTime("Mon Dec 21 14:30:00 2026 JST"), 5);
    // Hours are cut towards zero: 09:00 to 14:30 is 5.5 and gives 5, while 14:30 back to 12:00 is
    // -2.5 and gives -2.
    EXPECT_EQ(manager->countOverHourTime("Mon Dec 21 12:00:00 2026 JST"), -2);
    EXPECT_EQ(store()->getStringForKey("last_get_time", ""), "Mon Dec 21 14:30:00 2026 JST");
    // The whole request and the two hour calls added one answer each.
    EXPECT_EQ(now.answers.size(), 3u);

    // After close() a forced update no longer reaches Count, which still holds its one entry from
    // the request.
    manager->close();
    manager->forceUpdate();
    EXPECT_EQ(counts.size(), 1u);
    manager->release();
}
