/*
 * Holds a retain on its request from construction to destruction, so the request outlives it.
 */
#include "korrin2d/network/HttpResponse.h"

#include "korrin2d/network/HttpRequest.h"

namespace korrin2d {

HttpResponse::HttpResponse(HttpRequest* request) : _request(request) {
    K2D_SAFE_RETAIN(_request);
}

HttpResponse::~HttpResponse() {
    K2D_SAFE_RELEASE(_request);
}

}  // namespace korrin2d
