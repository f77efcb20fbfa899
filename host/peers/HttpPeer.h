// A real HTTP server on 127.0.0.1 at a free port, run on its own threads, for the simulator and the tests.
//
// Every request is recorded, then answered by, in this order: a scripted route for its method and exact
// path (query ignored), the subclass's own behaviour (serve()), or 404. A scripted answer can carry any
// status, body and headers, wait before answering, trickle the body in timed pieces, announce a body and
// close the connection part-way through it, or never answer at all (the handler waits until the peer stops).
//
// Thread-safe: routes can be changed and the record read while the peer runs. stop() releases waiting and
// hanging handlers (their clients see the connection drop without a complete answer), closes the listening
// socket and joins the server's threads (held replies are dropped); it waits for connections a client keeps
// open (up to the keep-alive time-out, 1 s), so tests close their clients first. Subclasses must call stop()
// in their own destructor, before their serve() becomes unusable.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace peers {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct PeerRequest {
    std::string method;
    std::string path;  // decoded, without the query
    std::string query;
    std::string body;
    HeaderList headers;

    // The first header of that name (case-insensitive), or "".
    std::string header(const std::string& name) const;
};

struct PeerResponse {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
    HeaderList headers;
    // Waits this long before answering (cut short when the peer stops).
    int delayMs = 0;
    // >= 0: announces the whole body, sends only this many bytes, then closes the connection.
    long closeAfterBytes = -1;
    // Never answers: the handler waits until the peer stops.
    bool hang = false;
    // Waits until the test releases it (answered as scripted) or drops it (the connection closes without
    // an answer); a stop drops it too.
    bool held = false;
    // Both > 0: sends the body in pieces of chunkBytes, waiting chunkDelayMs before each (slow but steady).
    size_t chunkBytes = 0;
    int chunkDelayMs = 0;
};

class HttpPeer {
public:
    using RouteHandler = std::function<PeerResponse(const PeerRequest&)>;

    HttpPeer();
    virtual ~HttpPeer();
    HttpPeer(const HttpPeer&) = delete;
    HttpPeer& operator=(const HttpPeer&) = delete;

    // Serves TLS with this certificate chain and key (PEM files) from the next start() on.
    void useTls(const std::string& certFile, const std::string& keyFile);

    // Binds 127.0.0.1 at a free port and serves; returns the port, or -1 (logged) when it cannot.
    // Starting a running peer returns its port.
    int start();
    void stop();
    bool isRunning() const;
    int port() const;
    // "http://127.0.0.1:PORT" (https with TLS); no trailing "/".
    std::string baseUrl() const;

    void setRoute(const std::string& method, const std::string& path, PeerResponse response);
    void setRoute(const std::string& method, const std::string& path, RouteHandler handler);
    // Answers the responses in turn, one per request; the last one answers every request after.
    void setRouteSequence(const std::string& method, const std::string& path,
                          std::vector<PeerResponse> responses);
    void removeRoute(const std::string& method, const std::string& path);
    void clearRoutes();

    std::vector<PeerRequest> receivedRequests() const;
    // Those for one method and path, in the order received.
    std::vector<PeerRequest> receivedRequests(const std::string& method, const std::string& path) const;
    void clearReceivedRequests();

    // Held replies, oldest first. heldCount: how many wait now. release / drop the oldest one; false when
    // none waits. waitForHeld: waits (wall time, bounded) until at least `count` wait.
    size_t heldCount() const;
    bool releaseHeld();
    bool dropHeld();
    bool waitForHeld(size_t count, int timeoutMs) const;

protected:
    // The peer's own behaviour for a request no route matched; false answers 404. Runs on a server thread.
    virtual bool serve(const PeerRequest& request, PeerResponse& response);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace peers
