// HttpClient against a real scripted peer on 127.0.0.1. Completions are collected by running the frame
// step the Director runs (dispatchPendingResponses) in a bounded loop on this thread, the "main" thread.
#include "korrin2d/network/HttpClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "korrin2d/base/Log.h"
#include "korrin2d/network/HttpRequest.h"
#include "korrin2d/network/HttpResponse.h"
#include "peers/HttpPeer.h"

using korrin2d::HttpClient;
using korrin2d::HttpRequest;
using korrin2d::HttpResponse;
using peers::HttpPeer;
using peers::PeerResponse;

namespace {

// What one callback saw, copied out of the response while the callback runs. The assertions read
// these copies after the frames are done, so they don't depend on how long the response object
// lives.
struct Completion {
    std::thread::id thread;
    bool succeeded = false;
    // The HTTP status. For a transfer that failed below HTTP the tests expect -1 here.
    long code = 0;
    std::string body;
    std::string header;
    std::string error;
    std::string tag;
};

// Copies by range rather than as a C string, so zero bytes inside a body survive and an empty body
// gives an empty string.
std::string bodyOf(HttpResponse* response) {
    const std::vector<char>* data = response->getResponseData();
    return std::string(data->begin(), data->end());
}

// A completion target that counts its instances, to see that the client keeps it alive.
class Receiver : public korrin2d::Ref {
public:
    // Shared by the whole test process, so a test that relies on the count sets it to 0 before it
    // creates receivers.
    static int alive;
    Receiver() { ++alive; }
    ~Receiver() override { --alive; }
    void onResponse(HttpClient*, HttpResponse* response) {
        ++calls;
        // Has to be read inside the call: once the completion has run the client gives up its
        // reference, and a later reading would no longer show it.
        referencesDuringCall = getReferenceCount();
        code = response->getResponseCode();
    }
    int calls = 0;
    unsigned referencesDuringCall = 0;
    long code = 0;
};
int Receiver::alive = 0;

// Each test gets its own started peer and a captured log. The usual path is send(), which queues a
// request, then runUntilIdle(), which delivers answers into `completions`, then assertions on that
// vector and on what the peer received. The client is a process-wide instance, so TearDown
// destroys it to keep settings such as time-outs from reaching the next test.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(peer.start(), 0);
        // The sink captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed. It takes the lock because a line may be logged from a thread other than the
        // test's.
        korrin2d::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex);
            logLines.push_back(line);
        });
    }

    // The client goes first, so no transfer is left talking to the peer when the peer stops. The
    // sink goes last, which means lines logged during both shutdowns still land in `logLines`.
    void TearDown() override {
        HttpClient::destroyInstance();
        peer.stop();
        korrin2d::setLogSink(nullptr);
    }

    // Sends a request whose completion is recorded in `completions`.
    void send(const std::string& url, HttpRequest::Type type = HttpRequest::Type::GET,
              const std::string& data = "", const std::string& tag = "", const std::string& file = "") {
        // The reference that comes with `new` belongs to this function. It is released right after
        // the client's send(), and from then on the client's own hold keeps the request alive
        // until its completion ran.
        auto* request = new HttpRequest();
        request->setUrl(url);
        // Only the file sink test passes a file name. The other callers leave the default and find
        // the body in the completion.
        request->setResponseFile(file);
        request->setRequestType(type);
        if (!data.empty())
            request->setRequestData(data.data(), data.size());
        request->setTag(tag);
        // Completions are appended as they are delivered, so index i in `completions` is the i-th
        // delivery. That is what lets the tests check order by index.
        request->setResponseCallback([this](HttpClient* client, HttpResponse* response) {
            EXPECT_EQ(client, HttpClient::getInstance());
            Completion c;
            c.thread = std::this_thread::get_id();
            c.succeeded = response->isSucceed();
            c.code = response->getResponseCode();
            c.body = bodyOf(response);
            const std::vector<char>* header = response->getResponseHeader();
            c.header.assign(header->begin(), header->end());
            c.error = response->getErrorBuffer();
            c.tag = response->getHttpRequest()->getTag();
            completions.push_back(c);
        });
        HttpClient::getInstance()->send(request);
        request->release();
    }

    // Runs frames until no request is pending, or `seconds` pass. True when idle.
    static bool runUntilIdle(double seconds = 20) {
        // A steady clock keeps the limit right even if the system time is changed during a test.
        // The limit turns a request that never completes into a failed assertion instead of a test
        // run that hangs.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (HttpClient::hasPendingWork()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // Completions run inside this call, on the calling thread. Without it finished answers
            // would stay pending and the loop would end only at the deadline.
            HttpClient::dispatchPendingResponses();
            // Gives the threads that do the transfers and run the peer time to work, instead of
            // spinning on this one.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // `path` must start with a slash, since it is appended directly to the peer's base URL.
    std::string url(const std::string& path) const { return peer.baseUrl() + path; }

    // Looks for the fragment anywhere in a line, under the same lock the sink uses, because lines
    // may still be coming in.
    bool logged(const std::string& fragment) {
        std::lock_guard<std::mutex> lock(logMutex);
        for (const std::string& line : logLines)
            if (line.find(fragment) != std::string::npos)
                return true;
        return false;
    }

    // Passes when there are no completions at all, so the tests also assert how many completions
    // they expect.
    void expectAllOnMainThread() const {
        for (const Completion& c : completions)
            EXPECT_EQ(c.thread, std::this_thread::get_id());
    }

    HttpPeer peer;
    // Needs no lock: it is filled by callbacks that run in dispatchPendingResponses() on the
    // test's thread, which expectAllOnMainThread() confirms.
    std::vector<Completion> completions;
    // Guards `logLines`, which the log sink appends to and logged() reads.
    std::mutex logMutex;
    std::vector<std::string> logLines;
};

// A bare HTTP/1.0 server for bodies the scripted peer cannot send: it answers every connection with a 200
// without a length and then `pieceBytes` bytes every `intervalMs`, up to `totalBytes`, closing after.
class TricklePeer {
public:
    TricklePeer(size_t pieceBytes, int intervalMs, size_t totalBytes)
        : _piece(pieceBytes), _intervalMs(intervalMs), _total(totalBytes) {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port is left at 0, which asks the kernel for any free one. getsockname() below reads
        // back which one it chose, so several peers can run side by side without fixed port
        // numbers.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        // The steps depend on each other from left to right. If one fails the rest are skipped and
        // `_port` stays 0.
        if (::bind(_listener, reinterpret_cast<sockaddr*>(&addr), len) == 0 && ::listen(_listener, 4) == 0 &&
            ::getsockname(_listener, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            _port = ntohs(addr.sin_port);
        // Started last, when the listener and the port are set, because serve() uses the listener
        // at once.
        _thread = std::thread([this] { serve(); });
    }
    ~TricklePeer() {
        // The flag is set before the shutdown, so that serve() sees it when accept() returns and
        // between pieces of a body. The shutdown wakes an accept() that is waiting. The descriptor
        // is closed only after the join, because until then serve() may still use it.
        _stop = true;
        ::shutdown(_listener, SHUT_RDWR);
        _thread.join();
        ::close(_listener);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/trickle"; }

private:
    // Handles one connection at a time, start to end. A second client waits in the listen backlog
    // until the current body is finished, the client hangs up or the peer is stopped.
    void serve() {
        while (!_stop) {
            int fd = ::accept(_listener, nullptr, nullptr);
            if (fd < 0)
                return;
            char buffer[4096];
            std::string request;
            // Reads until the blank line that ends the request head. The request itself is not
            // looked at, since every path gets the same answer. A closed or failed connection ends
            // the reading early.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(n));
            }
            // There is no Content-Length on purpose. In HTTP/1.0 the body then ends when the
            // connection closes, so the client cannot tell the size beforehand and has to judge
            // the transfer as it goes.
            const std::string head = "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n";
            // MSG_NOSIGNAL turns writing to a client that hung up into an error return. Without it
            // the default SIGPIPE would end the whole test process, and these tests make the
            // client hang up early. A short write counts as closed too.
            bool open =
                ::send(fd, head.data(), head.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(head.size());
            const std::string piece(_piece, 'p');
            // Whole pieces are sent, so the total is rounded up to a multiple of the piece. With
            // 400 and 400000 that makes 1000 pieces.
            for (size_t sent = 0; open && !_stop && sent < _total; sent += _piece) {
                // The wait is cut into slices of at most 10 ms so that the destructor is not held
                // up by a long interval. An interval of 1000 ms becomes 100 slices; one of 1 ms
                // becomes a single 1 ms sleep.
                for (int waited = 0; waited < _intervalMs && !_stop; waited += 10)
                    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(10, _intervalMs)));
                open = ::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL) ==
                       static_cast<ssize_t>(piece.size());
            }
            ::close(fd);
        }
    }

    size_t _piece;
    int _intervalMs;
    size_t _total;
    int _listener = -1;
    int _port = 0;
    // Written by the destructor's thread and read by serve() on its own, hence atomic.
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

// A file that is missing or cannot be opened reads as an empty string, so comparing the result
// with the expected content also fails for a missing file.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sets only status and body. The fields that make a peer slow, cut off or silent keep their
// defaults until a test changes them.
PeerResponse answer(int status, const std::string& body) {
    PeerResponse r;
    r.status = status;
    r.body = body;
    return r;
}

TEST_F(HttpClientTest, GetAndPostCarryTheirBodiesBothWays) {
    PeerResponse hello = answer(200, "hello");
    hello.headers = {{"X-Peer", "yes"}};
    peer.setRoute("GET", "/hello", hello);
    peer.setRoute("POST", "/echo",
                  [](const peers::PeerRequest& req) { return answer(201, "got:" + req.body); });

    const std::string json = R"({"os":"android","adid":"abc"})";
    send(url("/hello"));
    send(url("/echo"), HttpRequest::Type::POST, json);
    ASSERT_TRUE(runUntilIdle());

    // Stops the test here if a completion is missing, because the lines below index the vector
    // without a check.
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_TRUE(completions[0].succeeded);
    EXPECT_EQ(completions[0].code, 200);
    EXPECT_EQ(completions[0].body, "hello");
    EXPECT_NE(completions[0].header.find("X-Peer: yes"), std::string::npos);
    EXPECT_TRUE(completions[1].succeeded);
    EXPECT_EQ(completions[1].code, 201);
    EXPECT_EQ(completions[1].body, "got:" + json);
    expectAllOnMainThread();

    // The peer's own record shows what really went over the wire, independent of what the client
    // reports about itself.
    auto seen = peer.receivedRequests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[1].method, "POST");
    EXPECT_EQ(seen[1].body, json);
    // An Expect header would ask the peer for an interim 100 answer before the body is sent. The
    // POST must go out without such a round trip.
    EXPECT_EQ(seen[1].header("Expect"), "");
}

TEST_F(HttpClientTest, SendsRequestHeadersAndOtherMethods) {
    peer.setRoute("PUT", "/item",
                  [](const peers::PeerRequest& req) { return answer(200, "put:" + req.body); });
    peer.setRoute("DELETE", "/item", answer(204, ""));
    // Built by hand because the fixture's send() takes no headers. It also sets no callback, which
    // checks that a request without one is still carried out and leaves the queue.
    auto* request = new HttpRequest();
    request->setUrl(url("/item"));
    request->setRequestType(HttpRequest::Type::PUT);
    // The length is passed separately, so the data is not treated as a zero-terminated string.
    request->setRequestData("v", 1);
    // Each entry is a complete header line, name and value together.
    request->setHeaders({"X-Test: 1", "Content-Type: text/plain"});
    HttpClient::getInstance()->send(request);
    request->release();
    send(url("/item"), HttpRequest::Type::DELETE);
    ASSERT_TRUE(runUntilIdle());

    auto seen = peer.receivedRequests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "PUT");
    EXPECT_EQ(seen[0].body, "v");
    EXPECT_EQ(seen[0].header("X-Test"), "1");
    EXPECT_EQ(seen[1].method, "DELETE");
    // Two requests went out but only the DELETE came from the fixture's send() and has a recording
    // callback, so there is one completion and it carries 204.
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].code, 204);
}

TEST_F(HttpClientTest, AnswersArriveOnceEachInTheOrderSentWithTheirTags) {
    // The first answer is the slowest: a client that raced requests would complete the others first.
    PeerResponse slow = answer(200, "first");
    slow.delayMs = 300;
    peer.setRoute("GET", "/slow", slow);
    // Answers with the query it was asked with, which ties each body to its request: "/fast?n=3"
    // must come back as "n=3" together with "tag-3".
    peer.setRoute("GET", "/fast", [](const peers::PeerRequest& req) { return answer(200, req.query); });

    send(url("/slow"), HttpRequest::Type::GET, "", "tag-0");
    for (int i = 1; i < 6; ++i)
        send(url("/fast?n=" + std::to_string(i)), HttpRequest::Type::GET, "", "tag-" + std::to_string(i));
    // No frame has run since the requests were sent, so at least their completions are still
    // outstanding, however fast the peer was.
    EXPECT_TRUE(HttpClient::hasPendingWork());
    ASSERT_TRUE(runUntilIdle());
    EXPECT_FALSE(HttpClient::hasPendingWork());

    ASSERT_EQ(completions.size(), 6u);
    EXPECT_EQ(completions[0].body, "first");
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(completions[i].tag, "tag-" + std::to_string(i));
        // Request 0 went to /slow and has the fixed body "first", checked above. The query echo
        // holds from 1 on.
        if (i > 0) {
            EXPECT_EQ(completions[i].body, "n=" + std::to_string(i));
        }
    }
    expectAllOnMainThread();
    auto seen = peer.receivedRequests();
    // The order is checked on the peer's side too, so requests that overtook each other on the way
    // out would show even if their completions were sorted afterwards.
    ASSERT_EQ(seen.size(), 6u);
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(seen[i].query, "n=" + std::to_string(i));

    // Nothing is delivered twice.
    HttpClient::dispatchPendingResponses();
    EXPECT_EQ(completions.size(), 6u);
}

// `succeeded` means that an HTTP answer arrived, not that the status was a good one. Callers have
// to look at the code for that.
TEST_F(HttpClientTest, AnyHttpStatusIsSucceededWithItsCodeAndBody) {
    struct Case {
        int status;
        std::string body;
    };
    const std::vector<Case> cases = {{404, "no such page"}, {500, "server broke"}, {301, ""}, {204, ""}};
    for (const Case& c : cases) {
        PeerResponse r = answer(c.status, c.body);
        // The target is there to tempt a client that follows redirects. Following it would add a
        // request and raise the count of 5 at the end to 6.
        if (c.status == 301)
            r.headers = {{"Location", "/elsewhere"}};
        peer.setRoute("GET", "/s" + std::to_string(c.status), r);
        send(url("/s" + std::to_string(c.status)));
    }
    // No route exists for this path, so the peer itself answers 404.
    send(url("/unknown"));
    ASSERT_TRUE(runUntilIdle());
    ASSERT_EQ(completions.size(), cases.size() + 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].status);
        EXPECT_TRUE(completions[i].succeeded);
        EXPECT_EQ(completions[i].code, cases[i].status);
        EXPECT_EQ(completions[i].body, cases[i].body);
        EXPECT_EQ(completions[i].error, "");
    }
    EXPECT_TRUE(completions.back().succeeded);
    EXPECT_EQ(completions.back().code, 404);
    expectAllOnMainThread();
    // The redirect was reported, not followed.
    EXPECT_EQ(peer.receivedRequests().size(), cases.size() + 1);
}

TEST_F(HttpClientTest, TransportFailuresAreNotSucceededAndCarryTheirError) {
    // Starting and stopping a peer yields a port that was usable a moment ago and now has no
    // listener, so connecting to it is refused.
    HttpPeer gone;
    ASSERT_GT(gone.start(), 0);
    const std::string refusedUrl = gone.baseUrl() + "/x";
    gone.stop();

    // The body is 100000 bytes long, but the peer closes the connection after 1000, so the client
    // sees the transfer end before it is complete.
    PeerResponse cut = answer(200, std::string(100000, 'z'));
    cut.closeAfterBytes = 1000;
    peer.setRoute("GET", "/cut", cut);

    struct Case {
        const char* name;
        std::string url;
    };
    const std::vector<Case> cases = {
        {"refused connection", refusedUrl},
        {"refused, with credentials", "http://user:hunter2@" + refusedUrl.substr(7)},
        {"closed mid-body", url("/cut")},
        {"not an http url", "file:///etc/hostname"},
        {"empty url", ""},
    };
    for (const Case& c : cases)
        send(c.url);
    ASSERT_TRUE(runUntilIdle());
    ASSERT_EQ(completions.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_FALSE(completions[i].succeeded);
        EXPECT_EQ(completions[i].code, -1);
        // Holds for the cut transfer as well: the bytes that did arrive are not handed to the
        // caller as a body.
        EXPECT_TRUE(completions[i].body.empty());
        EXPECT_FALSE(completions[i].error.empty());
    }
    expectAllOnMainThread();
    // The URL in the log line has no credentials, so the refused case with them is logged in the
    // same form as the one without.
    EXPECT_TRUE(logged("HttpClient::perform GET " + refusedUrl + " failed"));
    EXPECT_FALSE(logged("hunter2"));  // the failure line leaves credentials out
}

TEST_F(HttpClientTest, ReadTimeOutFailsSlowAnswersAndStaysSetForLaterRequests) {
    PeerResponse slow = answer(200, "late");
    // Four times the read time-out set below, so the failure cannot be mistaken for an answer that
    // just missed it.
    slow.delayMs = 4000;
    peer.setRoute("GET", "/slow", slow);
    PeerResponse silent;
    silent.hang = true;
    peer.setRoute("GET", "/silent", silent);
    PeerResponse brisk = answer(200, "in time");
    // Well inside the one second, and sent between two requests that time out. It shows that one
    // failed transfer does not spoil the next.
    brisk.delayMs = 200;
    peer.setRoute("GET", "/brisk", brisk);

    HttpClient* client = HttpClient::getInstance();
    // Checked before the change, so the test also pins the value a fresh client starts with.
    EXPECT_EQ(client->getTimeoutForRead(), HttpClient::kDefaultTimeoutForRead);
    client->setTimeoutForRead(1);
    send(url("/slow"));
    send(url("/brisk"));
    send(url("/silent"));  // sent without touching the time-out again
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(client->getTimeoutForRead(), 1);

    ASSERT_EQ(completions.size(), 3u);
    EXPECT_FALSE(completions[0].succeeded);
    EXPECT_NE(completions[0].error.find("time-out"), std::string::npos);
    EXPECT_TRUE(completions[1].succeeded);
    EXPECT_EQ(completions[1].body, "in time");
    EXPECT_FALSE(completions[2].succeeded);
    EXPECT_EQ(completions[2].code, -1);
    expectAllOnMainThread();
}

TEST_F(HttpClientTest, ReadTimeOutSparesASlowButSteadyTransfer) {
    // 1.6 s in all, never more than 0.4 s without data: a read time-out of 1 s must not cut it.
    PeerResponse steady = answer(200, "0123456789abcdef");
    // Sixteen bytes in chunks of four make four chunks, each delayed by 400 ms.
    steady.chunkBytes = 4;
    steady.chunkDelayMs = 400;
    peer.setRoute("GET", "/steady", steady);
    HttpClient::getInstance()->setTimeoutForRead(1);
    send(url("/steady"));
    ASSERT_TRUE(runUntilIdle());
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_TRUE(completions[0].succeeded) << completions[0].error;
    EXPECT_EQ(completions[0].body, "0123456789abcdef");
}

TEST_F(HttpClientTest, DeliversA50MegabyteBodyIntact) {
    std::string big(50u * 1024 * 1024, '\0');
    // The pattern differs from one 256-byte block to the next: 256 bytes further on the value is
    // 262 higher, which is 6 higher as a byte. A block that was lost, doubled or moved by that
    // distance would not compare equal, as it would with plain counting bytes.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 131) >> 7);
    peer.setRoute("GET", "/big.zip", answer(200, big));
    // Set to exactly the size of the body: a body that just reaches the limit is accepted.
    HttpClient::getInstance()->setMaxBodySize(big.size());

    auto* request = new HttpRequest();
    request->setUrl(url("/big.zip"));
    bool same = false;
    size_t size = 0;
    std::thread::id thread;
    // Compares inside the callback instead of going through send(), which would copy 50 MB into a
    // Completion. The locals are captured by reference, so the completion has to run before this
    // test returns.
    request->setResponseCallback([&](HttpClient*, HttpResponse* response) {
        thread = std::this_thread::get_id();
        const std::vector<char>* data = response->getResponseData();
        size = data->size();
        // The sizes are compared before memcmp(), so it never reads beyond the shorter buffer.
        same =
            response->isSucceed() && size == big.size() && std::memcmp(data->data(), big.data(), size) == 0;
    });
    HttpClient::getInstance()->send(request);
    request->release();
    ASSERT_TRUE(runUntilIdle(60));
    EXPECT_EQ(size, big.size());
    EXPECT_TRUE(same);
    EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST_F(HttpClientTest, KeepsTheTargetAndRequestAliveUntilTheCompletionRan) {
    PeerResponse slow = answer(200, "ok");
    slow.delayMs = 100;
    peer.setRoute("GET", "/t", slow);
    Receiver::alive = 0;
    auto* receiver = new Receiver();
    auto* request = new HttpRequest();
    request->setUrl(url("/t"));
    request->setTag("kept");
    // The form of the callback that takes an object and a method. Unlike a lambda, this gives the
    // client an object it has to keep alive.
    request->setResponseCallback(receiver, httpresponse_selector(Receiver::onResponse));
    EXPECT_EQ(request->getTarget(), receiver);
    HttpClient::getInstance()->send(request);
    request->release();
    receiver->release();  // the caller lets go; only the client holds it now
    EXPECT_EQ(Receiver::alive, 1);

    // Observe the call through a second receiver reference taken before the answer.
    receiver->retain();
    // The count goes from 2, one reference held for the client and one by this test, down to 1
    // once the completion has run. The final release then destroys the receiver.
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_EQ(receiver->code, 200);
    EXPECT_EQ(receiver->referencesDuringCall, 2u);
    EXPECT_EQ(receiver->getReferenceCount(), 1u);
    receiver->release();
    EXPECT_EQ(Receiver::alive, 0);
}

TEST_F(HttpClientTest, DestroyInstanceDropsPendingWorkWithoutCallingIt) {
    PeerResponse silent;
    silent.hang = true;
    peer.setRoute("GET", "/silent", silent);
    Receiver::alive = 0;
    // None of the three can ever be answered, so they are pending both in transfer and behind it
    // when the client is destroyed.
    for (int i = 0; i < 3; ++i) {
        auto* receiver = new Receiver();
        auto* request = new HttpRequest();
        request->setUrl(url("/silent"));
        request->setResponseCallback(receiver, httpresponse_selector(Receiver::onResponse));
        HttpClient::getInstance()->send(request);
        request->release();
        receiver->release();
    }
    // The test has released its own references, so it is the pending requests that keep the three
    // receivers alive.
    EXPECT_EQ(Receiver::alive, 3);
    auto start = std::chrono::steady_clock::now();
    HttpClient::destroyInstance();
    // Destroying has to break off the hanging transfer. Waiting for its answer would never end, as
    // the peer sends none.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // Dropped work has to give its targets back too, otherwise each destroyed client would leak
    // the receivers it still held.
    EXPECT_EQ(Receiver::alive, 0);
    EXPECT_FALSE(HttpClient::hasPendingWork());
    HttpClient::dispatchPendingResponses();  // no instance: nothing happens

    // A fresh client starts from the default settings.
    EXPECT_EQ(HttpClient::getInstance()->getTimeoutForRead(), HttpClient::kDefaultTimeoutForRead);
}

TEST_F(HttpClientTest, ACompletionMayRunTheFrameStepOrDestroyTheClient) {
    peer.setRoute("GET", "/a", answer(200, "a"));
    PeerResponse later = answer(200, "c");
    later.delayMs = 100;
    peer.setRoute("GET", "/c", later);
    std::vector<std::string> order;
    // `name` and `then` are copied into the callback because they go out of scope before it runs,
    // while `order` is shared by reference. The name is recorded before `then` runs, so a nested
    // delivery shows up after it.
    auto sendRecorded = [&](const std::string& name, const std::string& path, std::function<void()> then) {
        auto* request = new HttpRequest();
        request->setUrl(url(path));
        request->setResponseCallback([&order, name, then](HttpClient*, HttpResponse*) {
            order.push_back(name);
            if (then)
                then();
        });
        HttpClient::getInstance()->send(request);
        request->release();
    };
    // The first two answers are in when the frame step runs; the third arrives while the first completion
    // runs the frame step again. That nested step must not deliver the third before the second.
    sendRecorded("first", "/a", [] {
        // Longer than the 100 ms delay of /c, so the third answer is ready by the time the nested
        // step runs.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        HttpClient::dispatchPendingResponses();
    });
    sendRecorded("second", "/a", nullptr);
    sendRecorded("third", "/c", nullptr);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // No frame is run while waiting. Requests go out in order, so once the peer has seen the
    // third, the answers to the first two are in and the first frame finds both.
    while (peer.receivedRequests().size() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));

    // A completion that destroys the client ends the delivery: the rest is dropped, nothing crashes.
    order.clear();
    // Calls destroyInstance() from inside the delivery loop of the very client being destroyed, so
    // the loop must not touch the client after this completion returns.
    sendRecorded("destroyer", "/a", [] { HttpClient::destroyInstance(); });
    sendRecorded("dropped", "/a", nullptr);
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // hasPendingWork() can be asked without an instance and is then false, so the loop ends by
    // itself once the completion has destroyed the client.
    while (HttpClient::hasPendingWork() && std::chrono::steady_clock::now() < deadline) {
        HttpClient::dispatchPendingResponses();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(order, std::vector<std::string>{"destroyer"});
}

TEST_F(HttpClientTest, VerifiesTlsPeersAgainstTrustedCertificates) {
    const std::string tls = std::string(SORELUNE_SOURCE_DIR) + "/tests/peers/data/tls/";
    HttpPeer secure;
    // Set before start(), which is when the peer begins to accept connections.
    secure.useTls(tls + "server.pem", tls + "server.key");
    ASSERT_GT(secure.start(), 0);
    secure.setRoute("GET", "/conf", answer(200, "secret-free"));
    // Makes sure the peer really speaks TLS. Over plain HTTP the second request would succeed
    // without a certificate being checked.
    ASSERT_EQ(secure.baseUrl().rfind("https://", 0), 0u);

    send(secure.baseUrl() + "/conf");  // the test CA is not in the system store
    ASSERT_TRUE(runUntilIdle());
    // The same client, already used for a failed handshake, takes the new CA file for its next
    // request. Only the trust setting differs between the two requests, so it alone explains the
    // different results.
    HttpClient::getInstance()->setSslCaFile(tls + "ca.pem");
    send(secure.baseUrl() + "/conf");
    ASSERT_TRUE(runUntilIdle());
    HttpClient::destroyInstance();  // closes the kept connection before the peer stops
    secure.stop();

    ASSERT_EQ(completions.size(), 2u);
    EXPECT_FALSE(completions[0].succeeded);
    EXPECT_FALSE(completions[0].error.empty());
    EXPECT_TRUE(completions[1].succeeded);
    EXPECT_EQ(completions[1].body, "secret-free");
}

TEST_F(HttpClientTest, IgnoresANullRequest) {
    HttpClient::getInstance()->send(nullptr);
    // A null request is logged and leaves nothing queued, so it can't keep the frame loop waiting.
    EXPECT_FALSE(HttpClient::hasPendingWork());
    EXPECT_TRUE(logged("HttpClient::send"));
}

// The trace observer sees each request as sent and its answer before the completion, on the main thread,
// with the URL as logged; the transfers are the same as without it.
TEST_F(HttpClientTest, TraceObserverSeesRequestsAndAnswers) {
    peer.setRoute("GET", "/conf", answer(200, "12345"));
    HttpPeer gone;
    ASSERT_GT(gone.start(), 0);
    const std::string refused = gone.baseUrl() + "/x";
    gone.stop();

    struct Seen {
        HttpClient::TraceEvent event;
        // How many completions had been recorded when the event came. It shows whether the
        // observer was told before or after the callback.
        size_t completionsBefore;
        std::thread::id thread;
    };
    std::vector<Seen> seen;
    // Captures locals of this test, so it has to be removed before they go out of scope.
    HttpClient::setTraceObserver([&](const HttpClient::TraceEvent& event) {
        seen.push_back({event, completions.size(), std::this_thread::get_id()});
    });
    const std::string withCredentials = "http://user:hunter2@" + url("/conf").substr(7);
    send(withCredentials, HttpRequest::Type::GET, "", "conf");
    send(refused, HttpRequest::Type::POST, "body");
    ASSERT_TRUE(runUntilIdle());
    // An empty function removes the observer. The request after it must complete as usual while
    // the event count stays at four.
    HttpClient::setTraceObserver({});
    send(url("/conf"));
    ASSERT_TRUE(runUntilIdle());

    using Kind = HttpClient::TraceEvent::Kind;
    // Both requests are sent before the first frame runs, so the two Sent events come first and
    // the two Completed events follow, in the order of the requests.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].event.kind, Kind::Sent);
    EXPECT_EQ(seen[0].event.method, "GET");
    EXPECT_EQ(seen[0].event.url, url("/conf"));  // no credentials
    EXPECT_EQ(seen[0].event.tag, "conf");
    EXPECT_EQ(seen[1].event.kind, Kind::Sent);
    EXPECT_EQ(seen[1].event.method, "POST");
    EXPECT_EQ(seen[2].event.kind, Kind::Completed);
    EXPECT_TRUE(seen[2].event.succeeded);
    EXPECT_EQ(seen[2].event.code, 200);
    EXPECT_EQ(seen[2].event.bodySize, 5u);
    // The answer was traced while no completion had been recorded yet, so the observer runs ahead
    // of the callback. For the second answer the count is 1 for the same reason.
    EXPECT_EQ(seen[2].completionsBefore, 0u);
    EXPECT_EQ(seen[3].event.kind, Kind::Completed);
    EXPECT_FALSE(seen[3].event.succeeded);
    EXPECT_EQ(seen[3].event.code, -1);
    EXPECT_EQ(seen[3].completionsBefore, 1u);
    for (const Seen& s : seen)
        EXPECT_EQ(s.thread, std::this_thread::get_id());
    ASSERT_EQ(completions.size(), 3u);
    EXPECT_EQ(completions[0].body, "12345");
    EXPECT_FALSE(completions[1].succeeded);
    EXPECT_EQ(completions[2].body, "12345");
}

TEST_F(HttpClientTest, MinimumRateAndTransferTimeOutEndATricklingBodyAndTheQueueMovesOn) {
    peer.setRoute("GET", "/next", answer(200, "next"));
    HttpClient* client = HttpClient::getInstance();
    EXPECT_EQ(client->getTimeoutForTransfer(), HttpClient::kDefaultTimeoutForTransfer);
    EXPECT_EQ(client->getLowSpeedLimit(), HttpClient::kDefaultLowSpeedLimit);
    // Five times the gap between the trickled bytes, so the read time-out stays out of the way and
    // the minimum rate has to end the transfer.
    client->setTimeoutForRead(5);

    // One byte a second: never a read time-out, but far under 100 bytes/s.
    TricklePeer byteASecond(1, 1000, 100);
    // One byte a second is a hundredth of the minimum. Left alone the body would take 100 s, well
    // past the 15 s allowed below.
    client->setLowSpeedLimit(100, 1);
    send(byteASecond.url(), HttpRequest::Type::GET, "", "slow");
    send(url("/next"), HttpRequest::Type::GET, "", "next");
    ASSERT_TRUE(runUntilIdle(15));
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_EQ(completions[0].tag, "slow");
    EXPECT_FALSE(completions[0].succeeded);
    EXPECT_NE(completions[0].error.find("too slow: under 100 bytes/s for 1 s"), std::string::npos)
        << completions[0].error;
    EXPECT_EQ(completions[1].tag, "next");
    EXPECT_TRUE(completions[1].succeeded);

    // Fast enough for the minimum rate, but not done by the transfer time-out.
    completions.clear();
    // 400 bytes every 100 ms is about 4000 bytes/s, forty times the minimum. The 1000 pieces take
    // about 100 s, so the 2 s transfer time-out is what ends it.
    TricklePeer steady(400, 100, 400000);
    // The rate is judged over a longer time than the deadline, so a peer stalled by a busy machine cannot
    // end the transfer as too slow first.
    client->setLowSpeedLimit(100, 10);
    client->setTimeoutForTransfer(2);
    send(steady.url());
    send(url("/next"));
    ASSERT_TRUE(runUntilIdle(15));
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_FALSE(completions[0].succeeded);
    EXPECT_NE(completions[0].error.find("transfer time-out: not complete after 2 s"), std::string::npos)
        << completions[0].error;
    EXPECT_TRUE(completions[1].succeeded);
}

TEST_F(HttpClientTest, ReadTimeOutSaysWhatRanOut) {
    PeerResponse late = answer(200, "late");
    // Nothing arrives for three seconds, not even the headers.
    late.delayMs = 3000;
    peer.setRoute("GET", "/late", late);
    PeerResponse stalled = answer(200, "0123456789");
    // Ten bytes in two chunks, three seconds apart: here the headers arrive and the body stalls.
    // The error has to tell the two situations apart.
    stalled.chunkBytes = 5;
    stalled.chunkDelayMs = 3000;
    peer.setRoute("GET", "/stalled", stalled);
    HttpClient::getInstance()->setTimeoutForRead(1);
    send(url("/late"));
    send(url("/stalled"));
    ASSERT_TRUE(runUntilIdle());
    ASSERT_EQ(completions.size(), 2u);
    // Both texts are compared in full, so a change in their wording has to be made here as well.
    EXPECT_EQ(completions[0].error, "read time-out: no answer for 1 s");
    EXPECT_EQ(completions[1].error, "read time-out: the headers came, then no body for 1 s");
}

TEST_F(HttpClientTest, AnInMemoryBodyOverTheLimitFailsOnce) {
    HttpClient* client = HttpClient::getInstance();
    EXPECT_EQ(client->getMaxBodySize(), HttpClient::kDefaultMaxBodySize);
    client->setMaxBodySize(64 * 1024);
    // 102400 bytes with the size known from the headers, against a limit of 65536.
    peer.setRoute("GET", "/announced", answer(200, std::string(100 * 1024, 'a')));
    // Exactly the limit, which is still allowed. It is also sent last, to show that the two
    // refused bodies don't hold up the queue.
    peer.setRoute("GET", "/fits", answer(200, std::string(64 * 1024, 'f')));
    // The limit has to be noticed from the data received: four pieces of 16384 bytes reach 65536,
    // and the fifth goes beyond it.
    TricklePeer unannounced(16 * 1024, 1, 1 << 20);  // 1 MiB without a length
    send(url("/announced"));
    send(unannounced.url());
    send(url("/fits"));
    ASSERT_TRUE(runUntilIdle());
    ASSERT_EQ(completions.size(), 3u);
    EXPECT_FALSE(completions[0].succeeded);
    EXPECT_NE(completions[0].error.find("over the in-memory limit of 65536 bytes"), std::string::npos)
        << completions[0].error;
    EXPECT_FALSE(completions[1].succeeded);
    EXPECT_NE(completions[1].error.find("over the in-memory limit of 65536 bytes"), std::string::npos)
        << completions[1].error;
    // What had been collected before the limit was passed is dropped, not delivered as a cut body.
    EXPECT_TRUE(completions[1].body.empty());
    EXPECT_TRUE(completions[2].succeeded);
    EXPECT_EQ(completions[2].body.size(), 64u * 1024u);
}

TEST_F(HttpClientTest, AFileSinkWritesTheBodyAndRenamesItOnlyOnSuccess) {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "k2d-http-XXXXXX").string();
    // mkdtemp() creates the folder and replaces the X's in `tmpl` itself, so the string holds the
    // real path only after this call.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::string dir = tmpl + "/";
    std::string big(3u * 1024 * 1024, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 131) >> 7);
    peer.setRoute("GET", "/pack.zip", answer(200, big));
    peer.setRoute("GET", "/empty", answer(204, ""));
    peer.setRoute("GET", "/missing", answer(404, "no such pack"));
    PeerResponse cut = answer(200, std::string(100000, 'z'));
    cut.closeAfterBytes = 1000;
    peer.setRoute("GET", "/cut", cut);
    { std::ofstream(dir + "kept.zip") << "old pack"; }
    HttpClient::getInstance()->setMaxBodySize(1024);  // a file body is not bound by it

    send(url("/pack.zip"), HttpRequest::Type::GET, "", "pack", dir + "pack.zip");
    send(url("/empty"), HttpRequest::Type::GET, "", "empty", dir + "empty.bin");
    send(url("/missing"), HttpRequest::Type::GET, "", "missing", dir + "missing.zip");
    // Aims at the file written above with "old pack" in it, to see that a cut download does not
    // replace or truncate it.
    send(url("/cut"), HttpRequest::Type::GET, "", "cut", dir + "kept.zip");
    // The folder doesn't exist, so the file cannot be opened. The request fails although the peer
    // would have answered.
    send(url("/pack.zip"), HttpRequest::Type::GET, "", "nowhere", dir + "no/such/folder/pack.zip");
    ASSERT_TRUE(runUntilIdle());
    ASSERT_EQ(completions.size(), 5u);

    EXPECT_TRUE(completions[0].succeeded) << completions[0].error;
    EXPECT_EQ(completions[0].code, 200);
    // A body that went to the file is not kept in memory as well.
    EXPECT_TRUE(completions[0].body.empty());
    // Compared with == so that a mismatch does not print three megabytes of binary data.
    EXPECT_TRUE(readFile(dir + "pack.zip") == big);
    EXPECT_TRUE(completions[1].succeeded);
    // A success without a body still creates its file, with no bytes in it.
    EXPECT_TRUE(fs::exists(dir + "empty.bin"));
    EXPECT_EQ(fs::file_size(dir + "empty.bin"), 0u);
    // Another status keeps its body in memory and writes no file.
    EXPECT_TRUE(completions[2].succeeded);
    EXPECT_EQ(completions[2].code, 404);
    EXPECT_EQ(completions[2].body, "no such pack");
    EXPECT_FALSE(fs::exists(dir + "missing.zip"));
    // A failed transfer leaves the file that was there untouched.
    EXPECT_FALSE(completions[3].succeeded);
    EXPECT_EQ(readFile(dir + "kept.zip"), "old pack");
    EXPECT_FALSE(completions[4].succeeded);
    // The body is written under the final name plus ".part" and renamed when complete, so the
    // final name never shows a half-written file. The error names the path that could not be
    // opened.
    EXPECT_NE(completions[4].error.find("cannot write " + dir + "no/such/folder/pack.zip.part"),
              std::string::npos)
        << completions[4].error;
    // Neither the successful downloads nor the failed ones may leave a partial file behind.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();
    fs::remove_all(dir);
}

}  // namespace
