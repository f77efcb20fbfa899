/*
 * Drives a real HTTP server on the loopback address with a real client and checks how scripted
 * routes behave. A test registers a PeerResponse or a handler for a method and path, sends
 * requests, and then looks at both the client's result and the requests the peer recorded. Besides
 * plain answers, the routes cover delays, bodies cut short, hanging and held replies, and
 * sequences. Calls that block until a reply comes run in std::async, so that the test thread stays
 * free to release, drop or stop. The last part starts the whole group of peers together.
 */
#include "peers/HttpPeer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <future>
#include <string>

#include "peers/LocalPeers.h"

using peers::HttpPeer;
using peers::PeerRequest;
using peers::PeerResponse;

namespace {

using Clock = std::chrono::steady_clock;

class HttpPeerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_GT(peer.start(), 0); }
    void TearDown() override { peer.stop(); }

    // Builds a new client for each call, so calls made at the same time from several async threads
    // share no connection. The timeout bounds how long a silent route can block: 1 second where
    // giving up is expected, 30 where stop() has to end the wait.
    httplib::Result get(const std::string& path, int readTimeoutSeconds = 5) {
        httplib::Client client(peer.baseUrl());
        client.set_read_timeout(readTimeoutSeconds, 0);
        auto res = client.Get(path.c_str());
        client.stop();
        return res;
    }

    HttpPeer peer;
};

TEST_F(HttpPeerTest, ListensOnLoopbackAtTheReportedPort) {
    EXPECT_TRUE(peer.isRunning());
    EXPECT_EQ(peer.baseUrl(), "http://127.0.0.1:" + std::to_string(peer.port()));
    EXPECT_EQ(peer.start(), peer.port());  // already running

    HttpPeer other;
    ASSERT_GT(other.start(), 0);
    // Each running peer has its own port, which lets tests run several side by side.
    EXPECT_NE(other.port(), peer.port());
    other.stop();
    other.stop();  // stopping twice is harmless
    EXPECT_FALSE(other.isRunning());
    ASSERT_GT(other.start(), 0);  // and it can start again
    // The address is read again after the restart, because the earlier port need not be the one in
    // use now.
    httplib::Client client(other.baseUrl());
    auto res = client.Get("/nothing");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
    client.stop();
}

TEST_F(HttpPeerTest, AnswersScriptedStatusBodyAndHeaders) {
    PeerResponse r;
    r.status = 503;
    r.body = "busy";
    r.contentType = "application/json";
    r.headers = {{"Retry-After", "7"}};
    peer.setRoute("GET", "/conf", r);
    // The handler's answer is computed from the request, which shows how the peer splits it: path
    // without the query, query without the question mark. The header is sent as X-Id and read as
    // x-id, so the lookup ignores case.
    peer.setRoute("POST", "/regist", [](const PeerRequest& req) {
        PeerResponse echo;
        echo.body = req.method + " " + req.path + " " + req.query + " " + req.body + " " + req.header("x-id");
        return echo;
    });

    auto res = get("/conf?lang=en");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 503);
    EXPECT_EQ(res->body, "busy");
    EXPECT_EQ(res->get_header_value("Retry-After"), "7");
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");

    httplib::Client client(peer.baseUrl());
    res = client.Post("/regist?v=2", {{"X-Id", "42"}}, "{\"a\":1}", "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "POST /regist v=2 {\"a\":1} 42");
    client.stop();

    // The route is per method: GET of the POST route falls through to 404.
    res = get("/regist");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);

    // The third record is the GET of /regist, so requests that end in 404 are recorded too.
    auto seen = peer.receivedRequests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].path, "/conf");
    EXPECT_EQ(seen[0].query, "lang=en");
    EXPECT_EQ(seen[1].body, "{\"a\":1}");
    peer.clearReceivedRequests();
    EXPECT_TRUE(peer.receivedRequests().empty());

    peer.removeRoute("GET", "/conf");
    res = get("/conf");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
}

TEST_F(HttpPeerTest, DelaysTheAnswer) {
    PeerResponse r;
    r.body = "late";
    r.delayMs = 200;
    peer.setRoute("GET", "/late", r);
    // Timing starts before the request is sent, and only a lower bound is checked, so a slow
    // machine cannot fail the test.
    auto start = Clock::now();
    auto res = get("/late");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "late");
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(200));
}

TEST_F(HttpPeerTest, ClosesTheConnectionPartWayThroughTheBody) {
    struct Case {
        const char* path;
        size_t size;
        long cut;
    };
    // The cuts fall within a large body, within a tiny one, and before the first byte. In the last
    // case 0 is a real limit that sends no body, not a way to switch the cut off.
    for (const Case& c : {Case{"/cut", 300000, 5000}, Case{"/cut-small", 4, 2}, Case{"/cut-none", 10, 0}}) {
        PeerResponse r;
        r.body = std::string(c.size, 'b');
        r.closeAfterBytes = c.cut;
        peer.setRoute("GET", c.path, r);
        httplib::Client client(peer.baseUrl());
        std::string received;
        // Collecting the body piece by piece keeps what arrived before the break, which a failed
        // result would not hand over. Returning true tells the client to go on reading.
        auto res = client.Get(c.path, [&](const char* data, size_t n) {
            received.append(data, n);
            return true;
        });
        // The announced length never arrives: the client reports a broken read.
        EXPECT_FALSE(res) << c.path;
        // This is an upper bound because bytes already sent may still be lost when the connection
        // closes.
        EXPECT_LE(received.size(), static_cast<size_t>(c.cut)) << c.path;
        client.stop();
    }
}

TEST_F(HttpPeerTest, HangingRouteNeverAnswersAndStopReleasesIt) {
    PeerResponse r;
    r.hang = true;
    peer.setRoute("GET", "/hang", r);

    auto res = get("/hang", 1);
    EXPECT_FALSE(res);  // the client gave up waiting

    // A client still waiting when the peer stops gets no answer either, and stop() does not wait for it.
    auto waiting = std::async(std::launch::async, [this] { return bool(get("/hang", 30)); });
    auto deadline = Clock::now() + std::chrono::seconds(5);
    // The timed-out request above was the first record, so a count of 2 means that the waiting
    // client has reached the peer. Stopping earlier could test a connection that was never made.
    // The deadline keeps a lost request from looping forever.
    while (peer.receivedRequests().size() < 2 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    auto start = Clock::now();
    peer.stop();
    // The client would wait 30 seconds, so finishing within 3 shows that stop() did not sit out
    // its timeout.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    EXPECT_FALSE(waiting.get());
}

TEST(LocalPeers, StartsAndStopsEveryPeerTogether) {
    peers::LocalPeers local;
    ASSERT_TRUE(local.start(SORELUNE_SOURCE_DIR "/tests/peers/data"));
    EXPECT_TRUE(local.isRunning());
    EXPECT_NE(local.staticFileHost().port(), local.timeService().port());
    EXPECT_EQ(local.staticFileHost().dataDir(), SORELUNE_SOURCE_DIR "/tests/peers/data");

    // A fixed clock makes the text predictable: 1445246168 is 09:16:08 UTC, and nine hours more
    // gives 18:16:08 in Japan.
    local.timeService().setEpochSeconds(1445246168);
    httplib::Client time(local.timeService().baseUrl());
    auto res = time.Get("/cgi-bin/time");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "Mon Oct 19 18:16:08 2015 JST");
    time.stop();

    httplib::Client files(local.staticFileHost().baseUrl());
    res = files.Get("/tls/ca.pem");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // Searching backwards from position 0 can only match at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(res->body.rfind("-----BEGIN CERTIFICATE-----", 0), 0u);
    files.stop();

    local.stop();
    EXPECT_FALSE(local.isRunning());
}

// A held reply waits for the test: released it is answered as scripted, dropped the connection closes
// without an answer; replies are settled oldest first.
TEST_F(HttpPeerTest, HeldRepliesWaitUntilReleasedOrDropped) {
    PeerResponse held;
    held.held = true;
    held.body = "late";
    peer.setRoute("GET", "/held", held);
    auto first = std::async(std::launch::async, [this] { return get("/held"); });
    // The second request starts only once the first is held. This fixes which one is oldest, and
    // so which one releaseHeld() answers below.
    ASSERT_TRUE(peer.waitForHeld(1, 5000));
    auto second = std::async(std::launch::async, [this] { return get("/held"); });
    ASSERT_TRUE(peer.waitForHeld(2, 5000));
    // A timeout here is the wanted result: the reply is still held although its request has
    // arrived.
    EXPECT_EQ(first.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);

    EXPECT_TRUE(peer.releaseHeld());
    auto answered = first.get();
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->status, 200);
    EXPECT_EQ(answered->body, "late");

    EXPECT_TRUE(peer.dropHeld());
    auto dropped = second.get();
    // A dropped reply may show up as a failed read or as some other answer; only the complete
    // scripted answer is ruled out.
    EXPECT_TRUE(!dropped || dropped->status != 200 || dropped->body != "late");
    EXPECT_EQ(peer.heldCount(), 0u);
    // With nothing held, both calls return false and do not wait for a reply to come.
    EXPECT_FALSE(peer.releaseHeld());
    EXPECT_FALSE(peer.dropHeld());
}

// Stopping the peer does not wait for held replies: they are dropped.
TEST_F(HttpPeerTest, StopDropsHeldReplies) {
    PeerResponse held;
    held.held = true;
    peer.setRoute("GET", "/held", held);
    auto pending = std::async(std::launch::async, [this] { return get("/held"); });
    ASSERT_TRUE(peer.waitForHeld(1, 5000));
    const auto before = Clock::now();
    peer.stop();
    EXPECT_LT(Clock::now() - before, std::chrono::seconds(3));
    auto res = pending.get();
    EXPECT_TRUE(!res || res->status != 200);
}

// A sequence answers in turn and then keeps its last answer; what the route received is recorded.
TEST_F(HttpPeerTest, SequencesAnswerInTurnAndRecordWhatCame) {
    PeerResponse fail;
    fail.status = 503;
    PeerResponse ok;
    ok.body = "done";
    // Three answers serve four requests: 503, 503, 200, and then 200 again because the last one
    // repeats. The status of ok is not set and goes out as 200.
    peer.setRouteSequence("POST", "/upload", {fail, fail, ok});
    std::vector<int> statuses;
    for (int i = 0; i < 4; ++i) {
        httplib::Client client(peer.baseUrl());
        auto res = client.Post("/upload", "try " + std::to_string(i), "text/plain");
        client.stop();
        ASSERT_TRUE(res);
        statuses.push_back(res->status);
    }
    EXPECT_EQ(statuses, (std::vector<int>{503, 503, 200, 200}));
    get("/other");
    // The filter by method and path leaves out the GET of /other, so the count stays at 4 and the
    // records keep their order of arrival.
    auto received = peer.receivedRequests("POST", "/upload");
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[0].body, "try 0");
    EXPECT_EQ(received[3].body, "try 3");
}

}  // namespace
