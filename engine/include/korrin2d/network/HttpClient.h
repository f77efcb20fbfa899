// The engine's one HTTP client: a single network thread over libcurl serves the requests strictly in the
// order they were sent, one at a time, and queues each answer; the main thread receives the answers in the
// same order when the frame loop calls dispatchPendingResponses() (step 2 of every frame).
//
// Threading: every public operation is for the main thread (requests, targets and responses are Refs, whose
// counts are not atomic). The network thread touches no Ref: it works on a snapshot taken by send().
//
// Settings are shared by every later request: a time-out set once stays for all requests sent after it.
// - Connect time-out (default 30 s): bounds reaching the peer, TLS handshake included.
// - Read time-out (default 60 s): bounds each wait for data once connected. A transfer fails when nothing
//   arrives (and nothing is sent) for that long; a long transfer that keeps moving is not cut.
// - Transfer time-out (default 900 s): bounds a whole request, from its start to the last body byte.
// - Minimum rate (default 1,024 bytes/s over 30 s, libcurl's low-speed limit): a transfer slower than that
//   for that long fails, however steadily it trickles.
//   The defaults let a 50 MB pack through on a 1 Mbit/s link (about 7 minutes) with room to spare.
// - Largest in-memory body (default 16 MiB; the lists and configurations fetched are a few KB): a longer
//   body fails the request. A body written to a file (HttpRequest::setResponseFile) has no such bound.
// A request past any bound fails once, with a message saying which bound ran out, and the next one starts.
// - TLS peers are verified against the system CA store; setSslCaFile() adds one more CA file.
// Only http and https URLs are accepted, and redirects are not followed (a 3xx is an answer like any other).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace korrin2d {

class HttpRequest;

class HttpClient {
public:
    static constexpr int kDefaultTimeoutForConnect = 30;
    static constexpr int kDefaultTimeoutForRead = 60;
    static constexpr int kDefaultTimeoutForTransfer = 900;
    static constexpr long kDefaultLowSpeedLimit = 1024;
    static constexpr int kDefaultLowSpeedTime = 30;
    static constexpr size_t kDefaultMaxBodySize = size_t(16) << 20;

    // The instance, made (and its network thread started) on first use.
    static HttpClient* getInstance();
    // Stops the network thread (aborting a transfer in flight) and drops every request not yet completed:
    // their completions never run, their requests and targets are released. A later getInstance() makes a
    // fresh client with the default settings. Meant for tests and process end.
    static void destroyInstance();

    // Runs the completion of every answer that has arrived, in request order, on the calling (main) thread.
    // Answers that arrive while it runs wait for the next call. Does nothing when there is no instance.
    static void dispatchPendingResponses();
    // True while a request has been sent whose completion has not run yet (false without an instance).
    static bool hasPendingWork();

    // Queues the request; retains it and its completion's target until the completion has run. The request
    // is read now: the settings in force and the request's fields at this call are the ones used.
    void send(HttpRequest* request);

    // Time-outs in seconds; they apply to requests sent after the call. Connect: 0 or less leaves libcurl's
    // own bound. Read: 0 or less means none.
    void setTimeoutForConnect(int seconds) { _timeoutForConnect = seconds; }
    int getTimeoutForConnect() const { return _timeoutForConnect; }
    void setTimeoutForRead(int seconds) { _timeoutForRead = seconds; }
    int getTimeoutForRead() const { return _timeoutForRead; }
    // Transfer time-out in seconds, for requests sent after the call; 0 or less means none.
    void setTimeoutForTransfer(int seconds) { _timeoutForTransfer = seconds; }
    int getTimeoutForTransfer() const { return _timeoutForTransfer; }
    // Minimum rate: fewer than `bytesPerSecond` bytes a second for `seconds` seconds fails the request; a
    // rate or a time of 0 or less turns it off.
    void setLowSpeedLimit(long bytesPerSecond, int seconds) {
        _lowSpeedLimit = bytesPerSecond;
        _lowSpeedTime = seconds;
    }
    long getLowSpeedLimit() const { return _lowSpeedLimit; }
    int getLowSpeedTime() const { return _lowSpeedTime; }
    // Largest body kept in memory, in bytes; 0 means no bound.
    void setMaxBodySize(size_t bytes) { _maxBodySize = bytes; }
    size_t getMaxBodySize() const { return _maxBodySize; }
    // A PEM file of CA certificates trusted besides the system store; empty for none.
    void setSslCaFile(const std::string& path) { _sslCaFile = path; }
    const std::string& getSslCaFile() const { return _sslCaFile; }

    // What a trace observer sees: a request as sent, and its answer just before its completion runs. The
    // URL is as logged (without credentials); the body is never shown, only its size.
    struct TraceEvent {
        enum class Kind { Sent, Completed };
        Kind kind = Kind::Sent;
        std::string method;
        std::string url;
        std::string tag;
        bool succeeded = false;  // Completed only
        long code = -1;          // Completed only
        size_t bodySize = 0;     // Completed only
    };
    using TraceObserver = std::function<void(const TraceEvent& event)>;
    // Installs (or, with an empty function, removes) the process-wide observer. It runs on the main thread,
    // inside send() and dispatchPendingResponses(); it changes nothing about the transfer. Outlives
    // instances.
    static void setTraceObserver(TraceObserver observer);

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    struct Job;
    struct Worker;

    HttpClient();
    ~HttpClient();
    void deliver(Job& job);
    static void releaseJob(Job& job);

    std::unique_ptr<Worker> _worker;
    size_t _pendingCount = 0;  // sent and not yet delivered; main thread only
    int _timeoutForConnect = kDefaultTimeoutForConnect;
    int _timeoutForRead = kDefaultTimeoutForRead;
    int _timeoutForTransfer = kDefaultTimeoutForTransfer;
    long _lowSpeedLimit = kDefaultLowSpeedLimit;
    int _lowSpeedTime = kDefaultLowSpeedTime;
    size_t _maxBodySize = kDefaultMaxBodySize;
    std::string _sslCaFile;
};

}  // namespace korrin2d
