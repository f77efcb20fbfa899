/*
 * Accepts a POST to kPath with a fixed JSON body and declines other requests, which HttpPeer
 * answers with 404.
 */
#include "peers/OptoutApi.h"

namespace peers {

OptoutApi::~OptoutApi() {
    stop();
}

bool OptoutApi::serve(const PeerRequest& request, PeerResponse& response) {
    if (request.method != "POST" || request.path != kPath)
        return false;
    response.status = 200;
    response.body = kAcceptedBody;
    response.contentType = "application/json";
    return true;
}

}  // namespace peers
