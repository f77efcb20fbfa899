// The opt-out API: POST /pro/optoutrequest answers 200 with a small JSON body. Every request is recorded
// (HttpPeer); a test scripts other answers (status, body, delay, none) with setRoute. The request body holds
// the install id and is never logged.
#pragma once

#include "peers/HttpPeer.h"

namespace peers {

class OptoutApi : public HttpPeer {
public:
    static constexpr const char* kPath = "/pro/optoutrequest";
    static constexpr const char* kAcceptedBody = "{\"result\":\"ok\"}";

    OptoutApi() = default;
    ~OptoutApi() override;

protected:
    bool serve(const PeerRequest& request, PeerResponse& response) override;
};

}  // namespace peers
