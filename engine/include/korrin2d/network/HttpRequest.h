// One HTTP request for the shared HttpClient: URL, method, body, headers, a tag, and the completion that
// receives the answer on the main thread.
//
// Main thread only, like every Ref. HttpClient::send() takes a snapshot of the request, so changing it
// afterwards affects neither the transfer in flight nor its completion. The completion's target (the
// target form of setResponseCallback) is retained from send() until its completion has run, so a node
// that leaves the scene while its request is pending stays alive long enough to receive the answer.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "korrin2d/base/Ref.h"

namespace korrin2d {

class HttpClient;
class HttpResponse;

typedef void (Ref::*SEL_HttpResponse)(HttpClient* client, HttpResponse* response);

class HttpRequest : public Ref {
public:
    enum class Type { GET, POST, PUT, DELETE };
    using ResponseCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

    HttpRequest();
    ~HttpRequest() override;
    bool init() { return true; }
    CREATE_FUNC(HttpRequest)

    void setRequestType(Type type) { _requestType = type; }
    Type getRequestType() const { return _requestType; }

    void setUrl(const std::string& url) { _url = url; }
    const char* getUrl() const { return _url.c_str(); }

    // The body sent with POST and PUT (and with DELETE when not empty); the bytes are copied.
    void setRequestData(const char* data, size_t size);
    const char* getRequestData() const { return _requestData.data(); }
    size_t getRequestDataSize() const { return _requestData.size(); }

    // Whole header lines, e.g. "Content-Type: application/json".
    void setHeaders(const std::vector<std::string>& headers) { _headers = headers; }
    const std::vector<std::string>& getHeaders() const { return _headers; }

    // A file to receive the body of a 2xx answer as it arrives, instead of memory (large downloads). The
    // body is written to "<path>.part" and renamed to `path` once the transfer completed; on any failure
    // the partial file is removed and a file already at `path` is left as it was. An answer of another
    // status keeps its body in memory, as without a file. Empty (the default) for an in-memory body.
    void setResponseFile(const std::string& path) { _responseFile = path; }
    const std::string& getResponseFile() const { return _responseFile; }

    void setTag(const std::string& tag) { _tag = tag; }
    const char* getTag() const { return _tag.c_str(); }

    // One completion per request: setting either form replaces the other.
    void setResponseCallback(const ResponseCallback& callback);
    void setResponseCallback(Ref* target, SEL_HttpResponse selector);
    Ref* getTarget() const { return _target; }
    SEL_HttpResponse getSelector() const { return _selector; }
    const ResponseCallback& getCallback() const { return _callback; }

private:
    Type _requestType = Type::GET;
    std::string _url;
    std::vector<char> _requestData;
    std::vector<std::string> _headers;
    std::string _tag;
    std::string _responseFile;
    Ref* _target = nullptr;  // not retained by the request itself; HttpClient::send() retains it
    SEL_HttpResponse _selector = nullptr;
    ResponseCallback _callback;
};

}  // namespace korrin2d

// Turns a member function of any Ref subclass into an SEL_HttpResponse:
// request->setResponseCallback(this, httpresponse_selector(NtpManager::callback));
#define httpresponse_selector(_SELECTOR) static_cast<::korrin2d::SEL_HttpResponse>(&_SELECTOR)
