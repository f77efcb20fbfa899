/*
 * Runs a scripted HTTP server on a background thread while other threads decide how and when it
 * answers. A request goes through Impl::handle(), which records it, picks an answer, waits if the
 * answer asks for it, and then sends the body in one of four ways. One mutex guards the routes,
 * the record, the held replies and the stopping flag, and one condition variable wakes waiting
 * handlers when a reply is settled or the peer stops. A joinable thread is what marks the peer as
 * running.
 */
#include "peers/HttpPeer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "korrin2d/base/Log.h"

namespace peers {

namespace {

// Bodies above this are streamed from the shared answer instead of being copied into each reply.
constexpr size_t kStreamThreshold = 64 * 1024;
// Upper limit for one write: a 600 KiB body goes out as 256, 256 and 88 KiB.
constexpr size_t kStreamChunk = 256 * 1024;

// The sizes are compared first because std::equal reads as many characters from b as a has. The
// casts matter because tolower is undefined for negative char values.
bool equalsIgnoreCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

enum class HeldState { Waiting, Released, Dropped };

// The setters fill one of the two members; handle() looks at fixed first.
struct Route {
    std::shared_ptr<const PeerResponse> fixed;
    HttpPeer::RouteHandler handler;
};

}  // namespace

// A missing header and a header with an empty value both give "".
std::string PeerRequest::header(const std::string& name) const {
    for (const auto& h : headers)
        if (equalsIgnoreCase(h.first, name))
            return h.second;
    return std::string();
}

struct HttpPeer::Impl {
    // Gives handle() access to the virtual serve() of the peer that owns this Impl.
    HttpPeer* owner = nullptr;
    std::string certFile;
    std::string keyFile;

    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    // Set when the listen loop returns, so that start() does not wait forever for a server that
    // failed to run.
    std::atomic<bool> listenEnded{false};
    int port = -1;

    mutable std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    // Keyed by method and path. A handler takes its own shared_ptr to the route, so replacing or
    // removing the entry does not destroy a route still in use.
    std::map<std::pair<std::string, std::string>, std::shared_ptr<const Route>> routes;
    std::vector<PeerRequest> received;
    std::deque<std::shared_ptr<HeldState>> held;  // waiting replies, oldest first (under mutex)

    // Waits until the reply is released (true) or dropped or the peer stops (false).
    bool hold() {
        // The state is shared between this handler and the queue; settleOldest() changes it under
        // the mutex, and the handler removes its own entry once awake.
        auto state = std::make_shared<HeldState>(HeldState::Waiting);
        std::unique_lock<std::mutex> lock(mutex);
        held.push_back(state);
        stopped.notify_all();
        stopped.wait(lock, [&] { return stopping || *state != HeldState::Waiting; });
        auto it = std::find(held.begin(), held.end(), state);
        if (it != held.end())
            held.erase(it);
        // Stopping wins: a reply released just before the stop is still abandoned if the handler
        // wakes after the flag is set.
        return !stopping && *state == HeldState::Released;
    }

    bool settleOldest(HeldState how) {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto& h : held) {
            // Settled entries stay queued until their handler wakes, so they are skipped. Two
            // quick releases therefore settle two different replies instead of the same one twice.
            if (*h == HeldState::Waiting) {
                *h = how;
                stopped.notify_all();
                return true;
            }
        }
        return false;
    }

    static PeerRequest toPeerRequest(const httplib::Request& req) {
        PeerRequest out;
        out.method = req.method;
        out.path = req.path;
        // The query is cut from the raw target, because path comes without it: "/a?x=1" gives
        // "x=1", and a target without "?" leaves the query empty.
        auto q = req.target.find('?');
        if (q != std::string::npos)
            out.query = req.target.substr(q + 1);
        out.body = req.body;
        for (const auto& h : req.headers)
            out.headers.emplace_back(h.first, h.second);
        return out;
    }

    // Waits up to `ms` (forever when negative); false when the peer began stopping.
    bool waitUnlessStopping(int ms) {
        std::unique_lock<std::mutex> lock(mutex);
        if (ms < 0) {
            stopped.wait(lock, [this] { return stopping; });
            return false;
        }
        // wait_for returns the predicate's value, so the result is true when the full time passed
        // without a stop.
        return !stopped.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping; });
    }

    // The server cannot leave a request unanswered, so this announces a body and drops the connection
    // before any of it: every client reads that as a broken transfer, not as an answer.
    static void abandon(httplib::Response& res) {
        // One byte is announced and the provider fails before sending it, so the client is left
        // with an incomplete body.
        res.status = 503;
        res.set_header("Connection", "close");
        res.set_content_provider(1, "text/plain", [](size_t, size_t, httplib::DataSink&) { return false; });
    }

    void handle(const httplib::Request& req, httplib::Response& res) {
        PeerRequest request = toPeerRequest(req);
        std::shared_ptr<const Route> route;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Recorded before any waiting, so hanging and held requests show up in
            // receivedRequests() too.
            received.push_back(request);
            auto it = routes.find({request.method, request.path});
            if (it != routes.end())
                route = it->second;
        }

        // From here the mutex is free. A route handler or serve() may therefore call setRoute() or
        // receivedRequests(), which lock the same non-recursive mutex, and a slow one does not
        // block other requests.
        std::shared_ptr<const PeerResponse> answer;
        if (route && route->fixed) {
            answer = route->fixed;
        } else if (route && route->handler) {
            answer = std::make_shared<PeerResponse>(route->handler(request));
        } else {
            auto own = std::make_shared<PeerResponse>();
            // When serve() declines, the answer is rebuilt from scratch so that nothing it may
            // have written gets into the 404.
            if (!owner->serve(request, *own)) {
                *own = PeerResponse();
                own->status = 404;
                own->body = "Not Found";
            }
            answer = std::move(own);
        }

        bool stoppedFirst = false;
        // hang takes precedence over held, and delayMs is applied after a release: a held answer
        // with delayMs 50 goes out 50 ms after releaseHeld().
        if (answer->hang) {
            waitUnlessStopping(-1);
            stoppedFirst = true;
        } else if (answer->held) {
            stoppedFirst = !hold();
        }
        if (!stoppedFirst && answer->delayMs > 0)
            stoppedFirst = !waitUnlessStopping(answer->delayMs);
        if (stoppedFirst) {
            abandon(res);
            return;
        }

        res.status = answer->status;
        for (const auto& h : answer->headers)
            res.set_header(h.first.c_str(), h.second);
        const size_t total = answer->body.size();
        // Timed pieces take precedence over closeAfterBytes. With a body of 10 bytes and
        // chunkBytes 4, the pieces are 4, 4 and 2 bytes, with the delay before each. The provider
        // runs after handle() has returned, so it keeps the answer alive through its own
        // shared_ptr.
        if (answer->chunkBytes > 0 && answer->chunkDelayMs > 0) {
            res.set_content_provider(total, answer->contentType,
                                     [this, answer](size_t offset, size_t length, httplib::DataSink& sink) {
                                         if (!waitUnlessStopping(answer->chunkDelayMs))
                                             return false;
                                         size_t n = std::min(length, answer->chunkBytes);
                                         return sink.write(answer->body.data() + offset, n);
                                     });
        } else if (answer->closeAfterBytes >= 0) {
            // With a body of 100 bytes and closeAfterBytes 30, 100 are announced and 30 sent; the
            // next call comes with offset 30 and fails. A value above the body size is capped, so
            // the whole body goes out.
            const size_t cut = std::min(total, static_cast<size_t>(answer->closeAfterBytes));
            res.set_header("Connection", "close");
            res.set_content_provider(total, answer->contentType,
                                     [answer, cut](size_t offset, size_t length, httplib::DataSink& sink) {
                                         if (offset >= cut)
                                             return false;  // abandons the reply: the connection closes
                                         size_t n = std::min({length, kStreamChunk, cut - offset});
                                         return sink.write(answer->body.data() + offset, n);
                                     });
        } else if (total > kStreamThreshold) {
            res.set_content_provider(total, answer->contentType,
                                     [answer](size_t offset, size_t length, httplib::DataSink& sink) {
                                         size_t n = std::min(length, kStreamChunk);
                                         return sink.write(answer->body.data() + offset, n);
                                     });
        } else {
            res.set_content(answer->body, answer->contentType.c_str());
        }
    }
};

HttpPeer::HttpPeer() : _impl(new Impl()) {
    _impl->owner = this;
}

// Does nothing more if a subclass destructor has already stopped the peer.
HttpPeer::~HttpPeer() {
    stop();
}

// Call this while the peer is stopped: baseUrl() changes its scheme at once, but a running server
// keeps the mode it was started with.
void HttpPeer::useTls(const std::string& certFile, const std::string& keyFile) {
    _impl->certFile = certFile;
    _impl->keyFile = keyFile;
}

bool HttpPeer::serve(const PeerRequest&, PeerResponse&) {
    return false;
}

int HttpPeer::start() {
    Impl& d = *_impl;
    if (d.thread.joinable())
        return d.port;
    {
        // Clears the flag left by an earlier stop(); otherwise waiting answers would be abandoned
        // at once after a restart.
        std::lock_guard<std::mutex> lock(d.mutex);
        d.stopping = false;
    }
    if (d.certFile.empty())
        d.server = std::make_unique<httplib::Server>();
    else
        d.server = std::make_unique<httplib::SSLServer>(d.certFile.c_str(), d.keyFile.c_str());
    if (!d.server->is_valid()) {
        korrin2d::log("HttpPeer::start cannot set up the server (TLS files %s, %s)", d.certFile.c_str(),
                      d.keyFile.c_str());
        d.server.reset();
        return -1;
    }
    // Bounds how long an idle client connection can delay the join in stop().
    d.server->set_keep_alive_timeout(1);
    // Headers and body go out in separate writes: without this a reused connection waits for the
    // client's delayed acknowledgement (tens of milliseconds) on every answer.
    d.server->set_tcp_nodelay(true);
    httplib::Server::Handler handler = [&d](const httplib::Request& req, httplib::Response& res) {
        d.handle(req, res);
    };
    // Each verb gets the same catch-all, as routing is done in handle(). httplib also passes HEAD
    // requests to the Get handler; their method stays "HEAD", so a route set for GET does not
    // match them.
    const std::string any = ".*";
    d.server->Get(any, handler);
    d.server->Post(any, handler);
    d.server->Put(any, handler);
    d.server->Patch(any, handler);
    d.server->Delete(any, handler);
    d.server->Options(any, handler);

    d.port = d.server->bind_to_any_port("127.0.0.1");
    if (d.port <= 0) {
        korrin2d::log("HttpPeer::start cannot bind 127.0.0.1");
        d.server.reset();
        d.port = -1;
        return -1;
    }
    d.listenEnded = false;
    // The thread uses this raw pointer, so the server may be reset only after the thread is
    // joined, as both stop() and the failure path below do.
    httplib::Server* server = d.server.get();
    d.thread = std::thread([server, &d] {
        server->listen_after_bind();
        d.listenEnded = true;
    });
    // stop() only takes effect once the loop runs, so do not hand out the port before.
    while (!server->is_running() && !d.listenEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!server->is_running()) {
        korrin2d::log("HttpPeer::start the server did not run");
        d.thread.join();
        d.server.reset();
        d.port = -1;
        return -1;
    }
    return d.port;
}

// The order matters. The flag is set under the mutex so that no waiter misses it, and the handlers
// are woken before the join, which would otherwise wait forever on a hanging reply. The server is
// destroyed last. The routes, the record and the last port number are kept.
void HttpPeer::stop() {
    Impl& d = *_impl;
    if (!d.thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        d.stopping = true;
    }
    d.stopped.notify_all();
    d.server->stop();
    d.thread.join();
    d.server.reset();
}

bool HttpPeer::isRunning() const {
    return _impl->thread.joinable();
}

int HttpPeer::port() const {
    return _impl->port;
}

std::string HttpPeer::baseUrl() const {
    return std::string(_impl->certFile.empty() ? "http" : "https") +
           "://127.0.0.1:" + std::to_string(_impl->port);
}

// Replaces any route for the same method and path; a request that has already picked the old one
// finishes with it.
void HttpPeer::setRoute(const std::string& method, const std::string& path, PeerResponse response) {
    auto route = std::make_shared<Route>();
    route->fixed = std::make_shared<const PeerResponse>(std::move(response));
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->routes[{method, path}] = std::move(route);
}

// An empty handler leaves a route that handle() passes over, so the request goes on to serve().
void HttpPeer::setRoute(const std::string& method, const std::string& path, RouteHandler handler) {
    auto route = std::make_shared<Route>();
    route->handler = std::move(handler);
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->routes[{method, path}] = std::move(route);
}

void HttpPeer::setRouteSequence(const std::string& method, const std::string& path,
                                std::vector<PeerResponse> responses) {
    // An empty list would make size() - 1 wrap around below, so it removes the route instead.
    if (responses.empty()) {
        removeRoute(method, path);
        return;
    }
    struct Sequence {
        // Handlers run on several server threads without Impl's mutex, so the sequence needs its
        // own.
        std::mutex mutex;
        std::vector<PeerResponse> responses;
        size_t next = 0;
    };
    auto sequence = std::make_shared<Sequence>();
    sequence->responses = std::move(responses);
    setRoute(method, path, [sequence](const PeerRequest&) {
        std::lock_guard<std::mutex> lock(sequence->mutex);
        // With three responses, the fifth request finds next at 4 and gets index min(4, 2) = 2,
        // the last one.
        const size_t at = std::min(sequence->next, sequence->responses.size() - 1);
        ++sequence->next;
        return sequence->responses[at];
    });
}

void HttpPeer::removeRoute(const std::string& method, const std::string& path) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->routes.erase({method, path});
}

void HttpPeer::clearRoutes() {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->routes.clear();
}

std::vector<PeerRequest> HttpPeer::receivedRequests() const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->received;
}

std::vector<PeerRequest> HttpPeer::receivedRequests(const std::string& method,
                                                    const std::string& path) const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    std::vector<PeerRequest> out;
    for (const PeerRequest& r : _impl->received)
        if (r.method == method && r.path == path)
            out.push_back(r);
    return out;
}

size_t HttpPeer::heldCount() const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    // Replies that are settled but not yet removed by their handler are left out.
    size_t n = 0;
    for (const auto& h : _impl->held)
        n += *h == HeldState::Waiting;
    return n;
}

bool HttpPeer::releaseHeld() {
    return _impl->settleOldest(HeldState::Released);
}

bool HttpPeer::dropHeld() {
    return _impl->settleOldest(HeldState::Dropped);
}

// Polls every millisecond. The count is checked before the deadline, so a timeout of 0 still tests
// once.
bool HttpPeer::waitForHeld(size_t count, int timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (heldCount() < count) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void HttpPeer::clearReceivedRequests() {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->received.clear();
}

}  // namespace peers
