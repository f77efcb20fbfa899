// The answer to one HttpRequest, handed to the request's completion on the main thread.
//
// "Succeeded" means an HTTP status arrived, whatever its value: a 404 or a 500 is succeeded, with its code
// and body. Not succeeded means a transport failure (no connection, a time-out, a connection that closed
// before the announced body was complete, a refused TLS peer): then the code is -1, the body is empty and
// getErrorBuffer() says what went wrong.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "korrin2d/base/Ref.h"

namespace korrin2d {

class HttpRequest;

class HttpResponse : public Ref {
public:
    // The response retains its request for its whole life.
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return _request; }
    bool isSucceed() const { return _succeed; }
    // The HTTP status, or -1 when none arrived (a transport failure).
    long getResponseCode() const { return _responseCode; }
    // The body bytes as received (no terminating NUL).
    std::vector<char>* getResponseData() { return &_responseData; }
    // The header lines of the final answer as received, CRLFs included.
    std::vector<char>* getResponseHeader() { return &_responseHeader; }
    // Why a transfer failed; empty when it succeeded.
    const char* getErrorBuffer() const { return _errorBuffer.c_str(); }

    // Filled by HttpClient before the completion runs; public so that a test can build an answer.
    void setSucceed(bool succeed) { _succeed = succeed; }
    void setResponseCode(long code) { _responseCode = code; }
    void setResponseData(std::vector<char> data) { _responseData = std::move(data); }
    void setResponseHeader(std::vector<char> header) { _responseHeader = std::move(header); }
    void setErrorBuffer(const std::string& text) { _errorBuffer = text; }

private:
    HttpRequest* _request;
    bool _succeed = false;
    long _responseCode = -1;
    std::vector<char> _responseData;
    std::vector<char> _responseHeader;
    std::string _errorBuffer;
};

}  // namespace korrin2d
