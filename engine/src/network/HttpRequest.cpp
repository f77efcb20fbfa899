/*
 * Holds a request's body bytes and one response handler, either a callback or a target with a
 * selector; each setter clears the other form, so the last one set wins.
 */
#include "korrin2d/network/HttpRequest.h"

namespace korrin2d {

HttpRequest::HttpRequest() = default;
HttpRequest::~HttpRequest() = default;

// Null data or a zero size leaves an empty body.
void HttpRequest::setRequestData(const char* data, size_t size) {
    if (data && size > 0)
        _requestData.assign(data, data + size);
    else
        _requestData.clear();
}

void HttpRequest::setResponseCallback(const ResponseCallback& callback) {
    _callback = callback;
    _target = nullptr;
    _selector = nullptr;
}

void HttpRequest::setResponseCallback(Ref* target, SEL_HttpResponse selector) {
    _target = target;
    _selector = selector;
    _callback = nullptr;
}

}  // namespace korrin2d
