// HttpClient over libcurl: one network thread, one easy handle driven through a multi handle so that the
// thread can watch its own read time-out and a stop request while a transfer waits on the socket.
//
// Ownership of a request's work ("job"): send() builds it on the main thread (retaining the request, the
// target and a fresh response) and hands it to the network thread through `queue`; the network thread
// performs it on its snapshot fields only and hands it back through `done`; the main thread delivers it and
// releases the Refs. The mutex is the only link between the two threads.
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/base/ProcessState.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "korrin2d/base/Log.h"
#include "korrin2d/network/HttpRequest.h"
#include "korrin2d/network/HttpResponse.h"

namespace korrin2d {

namespace {

using Clock = std::chrono::steady_clock;

// How often the network thread looks at its stop flag and read time-out while curl waits on a socket.
constexpr int kPollIntervalMs = 50;
// A body announced larger than this is not reserved up front (it still arrives, growing as it comes).
constexpr curl_off_t kMaxReserve = curl_off_t(128) << 20;

HttpClient* s_instance = nullptr;
// Bumped each time an instance is made, so a dispatch loop notices when a completion replaced the client.
unsigned s_generation = 0;

const char* methodName(HttpRequest::Type type) {
    switch (type) {
        case HttpRequest::Type::GET:
            return "GET";
        case HttpRequest::Type::POST:
            return "POST";
        case HttpRequest::Type::PUT:
            return "PUT";
        case HttpRequest::Type::DELETE:
            return "DELETE";
    }
    return "GET";
}

// The URL as logged: without any "user:password@" part.
std::string loggableUrl(const std::string& url) {
    size_t scheme = url.find("://");
    if (scheme == std::string::npos)
        return url;
    size_t hostStart = scheme + 3;
    size_t hostEnd = url.find_first_of("/?#", hostStart);
    size_t at = url.rfind('@', hostEnd == std::string::npos ? url.size() : hostEnd);
    if (at == std::string::npos || at < hostStart)
        return url;
    return url.substr(0, hostStart) + url.substr(at + 1);
}

HttpClient::TraceObserver& traceObserver() {
    static HttpClient::TraceObserver observer;
    return observer;
}

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct HttpClient::Job {
    // Main thread only.
    HttpRequest* request = nullptr;
    HttpResponse* response = nullptr;
    Ref* target = nullptr;
    SEL_HttpResponse selector = nullptr;
    HttpRequest::ResponseCallback callback;

    // Snapshot, read by the network thread.
    std::string url;
    HttpRequest::Type type = HttpRequest::Type::GET;
    std::vector<char> data;
    std::vector<std::string> headers;
    int connectTimeout = 0;
    int readTimeout = 0;
    int transferTimeout = 0;
    long lowSpeedLimit = 0;
    int lowSpeedTime = 0;
    size_t maxBodySize = 0;
    std::string caFile;
    std::string file;  // receives a 2xx body when not empty

    // Result, written by the network thread.
    bool succeeded = false;
    long code = -1;
    std::vector<char> body;
    std::vector<char> header;
    std::string error;
};

struct HttpClient::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::unique_ptr<Job>> queue;  // sent, not started
    std::deque<std::unique_ptr<Job>> done;   // performed (or abandoned at stop), not delivered
    std::atomic<bool> quit{false};
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    std::thread thread;

    // Per transfer, network thread only.
    Job* current = nullptr;
    Clock::time_point lastActivity;
    curl_off_t lastMoved = 0;
    bool connected = false;
    bool reserved = false;
    curl_off_t headerBytes = 0;
    curl_off_t bodyBytes = 0;
    std::FILE* sink = nullptr;  // the body's ".part" file, once a 2xx body to a file began

    Worker() {
        initCurlOnce();
        multi = curl_multi_init();
        easy = curl_easy_init();
        thread = std::thread([this] { run(); });
    }

    // Aborts a transfer in flight and joins the thread; jobs not performed stay in `queue`.
    void stop() {
        if (!thread.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            quit = true;
        }
        wake.notify_all();
        if (multi)
            curl_multi_wakeup(multi);
        thread.join();
    }

    ~Worker() {
        stop();
        if (easy)
            curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);
    }

    void run() {
        for (;;) {
            std::unique_ptr<Job> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return quit.load() || !queue.empty(); });
                if (quit)
                    return;
                job = std::move(queue.front());
                queue.pop_front();
            }
            perform(*job);
            std::lock_guard<std::mutex> lock(mutex);
            done.push_back(std::move(job));
        }
    }

    static std::string partFileOf(const Job& job) { return job.file + ".part"; }

    static bool isSuccessStatus(long code) { return code >= 200 && code < 300; }

    // At the first body byte: a 2xx answer to a request with a file goes to the file, anything else to
    // memory, whose bound is checked against the announced length at once.
    bool beginBody(Job& job) {
        reserved = true;
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        if (!job.file.empty() && isSuccessStatus(code)) {
            sink = std::fopen(partFileOf(job).c_str(), "wb");
            if (!sink) {
                job.error = "cannot write " + partFileOf(job) + ": " + std::strerror(errno);
                return false;
            }
            return true;
        }
        curl_off_t announced = -1;
        if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) != CURLE_OK)
            announced = -1;
        if (job.maxBodySize > 0 && announced > static_cast<curl_off_t>(job.maxBodySize)) {
            job.error = StringUtils::format("the body of %lld bytes is over the in-memory limit of %zu bytes",
                                            static_cast<long long>(announced), job.maxBodySize);
            return false;
        }
        if (announced > 0 && announced <= kMaxReserve)
            job.body.reserve(static_cast<size_t>(announced));
        return true;
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Worker*>(user);
        size_t bytes = size * count;
        self->lastActivity = Clock::now();
        self->bodyBytes += static_cast<curl_off_t>(bytes);
        Job& job = *self->current;
        if (!self->reserved && !self->beginBody(job))
            return 0;  // curl aborts the transfer with a write error
        if (self->sink) {
            if (std::fwrite(data, 1, bytes, self->sink) != bytes) {
                job.error = "cannot write " + partFileOf(job) + ": " + std::strerror(errno);
                return 0;
            }
            return bytes;
        }
        if (job.maxBodySize > 0 && job.body.size() + bytes > job.maxBodySize) {
            job.error =
                StringUtils::format("the body is over the in-memory limit of %zu bytes", job.maxBodySize);
            return 0;
        }
        try {
            std::vector<char>& body = job.body;
            body.insert(body.end(), data, data + bytes);
        } catch (const std::bad_alloc&) {
            self->current->error = "out of memory while receiving the body";
            return 0;  // curl aborts the transfer with a write error
        }
        return bytes;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Worker*>(user);
        size_t bytes = size * count;
        self->lastActivity = Clock::now();
        self->headerBytes += static_cast<curl_off_t>(bytes);
        std::vector<char>& header = self->current->header;
        // Keep only the final answer's headers (an interim "100 Continue" comes first).
        if (bytes >= 5 && std::memcmp(data, "HTTP/", 5) == 0)
            header.clear();
        try {
            header.insert(header.end(), data, data + bytes);
        } catch (const std::bad_alloc&) {
            return 0;
        }
        return bytes;
    }

    static int onProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
        auto* self = static_cast<Worker*>(user);
        curl_off_t moved = dlnow + ulnow;
        if (moved != self->lastMoved) {
            self->lastMoved = moved;
            self->lastActivity = Clock::now();
        }
        return self->quit ? 1 : 0;
    }

    // Called once connected (and after the TLS handshake), just before the request goes out: the read
    // time-out starts counting here, the connect time-out covers what came before.
    static int onConnected(void* user, char*, char*, int, int) {
        auto* self = static_cast<Worker*>(user);
        self->connected = true;
        self->lastActivity = Clock::now();
        return CURL_PREREQFUNC_OK;
    }

    void configure(Job& job, curl_slist* headerList, char* errorBuffer) {
        curl_easy_reset(easy);
        curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        // Environment proxy settings must not reroute loopback peers.
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Worker::onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Worker::onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Worker::onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Worker::onConnected);
        curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);
        if (job.connectTimeout > 0)
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(job.connectTimeout));
        if (job.lowSpeedLimit > 0 && job.lowSpeedTime > 0) {
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, job.lowSpeedLimit);
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(job.lowSpeedTime));
        }
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!job.caFile.empty()) {
            // CAINFO replaces the built-in bundle; the built-in CA directory stays, so the system store
            // keeps being trusted next to the extra file.
            curl_easy_setopt(easy, CURLOPT_CAINFO, job.caFile.c_str());
            const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
            if (info && info->capath)
                curl_easy_setopt(easy, CURLOPT_CAPATH, info->capath);
        }

        switch (job.type) {
            case HttpRequest::Type::GET:
                curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
                break;
            case HttpRequest::Type::POST:
                curl_easy_setopt(easy, CURLOPT_POST, 1L);
                break;
            case HttpRequest::Type::PUT:
            case HttpRequest::Type::DELETE:
                curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, methodName(job.type));
                break;
        }
        bool withBody = job.type == HttpRequest::Type::POST || job.type == HttpRequest::Type::PUT ||
                        (job.type == HttpRequest::Type::DELETE && !job.data.empty());
        if (withBody) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.data.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, job.data.empty() ? "" : job.data.data());
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
    }

    // A file body is renamed into place when the answer succeeded with a 2xx status (an empty body makes
    // an empty file); otherwise its partial file goes.
    void finishFile(Job& job) {
        if (job.file.empty())
            return;
        const std::string part = partFileOf(job);
        const bool keep = job.succeeded && isSuccessStatus(job.code);
        if (keep && !sink && !reserved)
            sink = std::fopen(part.c_str(), "wb");
        if (sink) {
            bool written = std::fclose(sink) == 0;
            sink = nullptr;
            if (keep && !written) {
                job.succeeded = false;
                job.error = "cannot write " + part + ": " + std::strerror(errno);
            } else if (keep && std::rename(part.c_str(), job.file.c_str()) != 0) {
                job.succeeded = false;
                job.error = "cannot move " + part + " into place: " + std::strerror(errno);
            } else if (keep) {
                return;
            }
            std::remove(part.c_str());
        } else if (keep) {
            job.succeeded = false;
            job.error = "cannot write " + part + ": " + std::strerror(errno);
        }
    }

    void perform(Job& job) {
        char errorBuffer[CURL_ERROR_SIZE] = {0};
        curl_slist* headerList = nullptr;
        // Without this curl may wait for a "100 Continue" that simple servers never send.
        headerList = curl_slist_append(headerList, "Expect:");
        for (const std::string& line : job.headers)
            headerList = curl_slist_append(headerList, line.c_str());

        current = &job;
        reserved = false;
        lastMoved = 0;
        connected = false;
        headerBytes = 0;
        bodyBytes = 0;
        sink = nullptr;
        const Clock::time_point start = Clock::now();
        lastActivity = start;
        configure(job, headerList, errorBuffer);

        CURLcode result = CURLE_OK;
        bool finished = false;
        bool timedOut = false;
        bool pastDeadline = false;
        if (!easy || !multi || curl_multi_add_handle(multi, easy) != CURLM_OK) {
            job.error = "could not start the transfer";
        } else {
            for (;;) {
                int running = 0;
                CURLMcode mc = curl_multi_perform(multi, &running);
                if (mc != CURLM_OK) {
                    job.error = curl_multi_strerror(mc);
                    break;
                }
                int left = 0;
                while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                    if (msg->msg == CURLMSG_DONE) {
                        result = msg->data.result;
                        finished = true;
                    }
                }
                if (finished)
                    break;
                if (quit) {
                    job.error = "the client was stopped";
                    break;
                }
                if (connected && job.readTimeout > 0 &&
                    Clock::now() - lastActivity >= std::chrono::seconds(job.readTimeout)) {
                    timedOut = true;
                    break;
                }
                if (job.transferTimeout > 0 &&
                    Clock::now() - start >= std::chrono::seconds(job.transferTimeout)) {
                    pastDeadline = true;
                    break;
                }
                curl_multi_poll(multi, nullptr, 0, kPollIntervalMs, nullptr);
            }
            curl_multi_remove_handle(multi, easy);
        }

        if (finished && result == CURLE_OK) {
            long code = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
            if (code > 0) {
                job.succeeded = true;
                job.code = code;
            } else {
                job.error = "the answer carried no HTTP status";
            }
        } else if (finished) {
            if (!job.error.empty()) {
                // our own reason, set by a callback
            } else if (result == CURLE_OPERATION_TIMEDOUT && connected && job.lowSpeedLimit > 0) {
                job.error = StringUtils::format("too slow: under %ld bytes/s for %d s (%lld body bytes in)",
                                                job.lowSpeedLimit, job.lowSpeedTime,
                                                static_cast<long long>(bodyBytes));
            } else {
                job.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
            }
        } else if (timedOut) {
            if (headerBytes == 0)
                job.error = StringUtils::format("read time-out: no answer for %d s", job.readTimeout);
            else if (bodyBytes == 0)
                job.error = StringUtils::format("read time-out: the headers came, then no body for %d s",
                                                job.readTimeout);
            else
                job.error = StringUtils::format("read time-out: no data for %d s after %lld body bytes",
                                                job.readTimeout, static_cast<long long>(bodyBytes));
        } else if (pastDeadline) {
            job.error = StringUtils::format("transfer time-out: not complete after %d s (%lld body bytes in)",
                                            job.transferTimeout, static_cast<long long>(bodyBytes));
        }
        finishFile(job);
        if (!job.succeeded) {
            job.code = -1;
            job.body.clear();
            job.body.shrink_to_fit();
            if (!quit)  // a transfer cut by destroyInstance() is dropped, not reported
                log("HttpClient::perform %s %s failed: %s", methodName(job.type),
                    loggableUrl(job.url).c_str(), job.error.c_str());
        }
        curl_slist_free_all(headerList);
        current = nullptr;
    }
};

HttpClient::HttpClient() : _worker(new Worker()) {}

HttpClient::~HttpClient() {
    _worker->stop();
    // The network thread is gone: every job not delivered sits in one of the two queues.
    size_t dropped = 0;
    for (auto* jobs : {&_worker->done, &_worker->queue}) {
        for (std::unique_ptr<Job>& job : *jobs) {
            releaseJob(*job);
            ++dropped;
        }
        jobs->clear();
    }
    if (dropped > 0)
        log("HttpClient::destroyInstance dropped %zu pending request(s)", dropped);
}

void HttpClient::setTraceObserver(TraceObserver observer) {
    traceObserver() = std::move(observer);
}

void HttpClient::releaseJob(Job& job) {
    K2D_SAFE_RELEASE_NULL(job.target);
    K2D_SAFE_RELEASE_NULL(job.response);
    K2D_SAFE_RELEASE_NULL(job.request);
}

HttpClient* HttpClient::getInstance() {
    if (!s_instance) {
        s_instance = new HttpClient();
        ++s_generation;
        ProcessState::registerTeardownOnce("HttpClient", [] { HttpClient::destroyInstance(); });
    }
    return s_instance;
}

void HttpClient::destroyInstance() {
    HttpClient* client = s_instance;
    s_instance = nullptr;
    delete client;
}

bool HttpClient::hasPendingWork() {
    return s_instance && s_instance->_pendingCount > 0;
}

void HttpClient::send(HttpRequest* request) {
    if (!request) {
        log("HttpClient::send ignored a null request");
        return;
    }
    auto job = std::make_unique<Job>();
    request->retain();
    job->request = request;
    job->response = new HttpResponse(request);
    job->target = request->getTarget();
    job->selector = request->getSelector();
    K2D_SAFE_RETAIN(job->target);
    job->callback = request->getCallback();

    job->url = request->getUrl();
    job->type = request->getRequestType();
    job->data.assign(request->getRequestData(), request->getRequestData() + request->getRequestDataSize());
    job->headers = request->getHeaders();
    job->connectTimeout = _timeoutForConnect;
    job->readTimeout = _timeoutForRead;
    job->transferTimeout = _timeoutForTransfer;
    job->lowSpeedLimit = _lowSpeedLimit;
    job->lowSpeedTime = _lowSpeedTime;
    job->maxBodySize = _maxBodySize;
    job->caFile = _sslCaFile;
    job->file = request->getResponseFile();

    if (TraceObserver observer = traceObserver()) {
        TraceEvent event;
        event.method = methodName(job->type);
        event.url = loggableUrl(job->url);
        event.tag = request->getTag();
        observer(event);
    }

    ++_pendingCount;
    {
        std::lock_guard<std::mutex> lock(_worker->mutex);
        _worker->queue.push_back(std::move(job));
    }
    _worker->wake.notify_one();
}

void HttpClient::dispatchPendingResponses() {
    // A completion that runs the frame step itself would deliver later answers before the rest of this
    // batch; such a nested call does nothing, the outer loop keeps the order.
    static bool dispatching = false;
    HttpClient* client = s_instance;
    if (!client || dispatching)
        return;
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(dispatching);
    std::deque<std::unique_ptr<Job>> arrived;
    {
        std::lock_guard<std::mutex> lock(client->_worker->mutex);
        arrived.swap(client->_worker->done);
    }
    const unsigned generation = s_generation;
    for (std::unique_ptr<Job>& job : arrived) {
        // A completion may have destroyed the client (tests do): the rest is then dropped, not delivered.
        bool alive = s_instance == client && s_generation == generation;
        if (alive) {
            --client->_pendingCount;
            client->deliver(*job);
        }
        releaseJob(*job);
    }
}

void HttpClient::deliver(Job& job) {
    HttpResponse* response = job.response;
    response->setSucceed(job.succeeded);
    response->setResponseCode(job.code);
    response->setResponseData(std::move(job.body));
    response->setResponseHeader(std::move(job.header));
    response->setErrorBuffer(job.error);
    if (TraceObserver observer = traceObserver()) {
        TraceEvent event;
        event.kind = TraceEvent::Kind::Completed;
        event.method = methodName(job.type);
        event.url = loggableUrl(job.url);
        event.tag = job.request->getTag();
        event.succeeded = job.succeeded;
        event.code = job.code;
        event.bodySize = response->getResponseData()->size();
        observer(event);
    }
    if (job.target && job.selector)
        (job.target->*job.selector)(this, response);
    else if (job.callback)
        job.callback(this, response);
}

}  // namespace korrin2d
