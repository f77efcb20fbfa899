// The local peers the simulator runs with: the static-file host over a data folder, the time service and
// the opt-out API, started and stopped together.
#pragma once

#include <string>

#include "peers/OptoutApi.h"
#include "peers/StaticFileHost.h"
#include "peers/TimeService.h"
#include "peers/TransferServer.h"

namespace peers {

class LocalPeers {
public:
    LocalPeers() = default;
    ~LocalPeers();
    LocalPeers(const LocalPeers&) = delete;
    LocalPeers& operator=(const LocalPeers&) = delete;

    // Starts every peer and fills the static-file host's "{{static_host_url}}" and "{{time_service_url}}"
    // placeholders with their addresses; false (logged, nothing left running) when one cannot start.
    bool start(const std::string& dataDir);
    void stop();
    bool isRunning() const;

    StaticFileHost& staticFileHost() { return _staticFileHost; }
    TimeService& timeService() { return _timeService; }
    TransferServer& transferServer() { return _transferServer; }
    OptoutApi& optoutApi() { return _optoutApi; }

private:
    StaticFileHost _staticFileHost;
    TimeService _timeService;
    TransferServer _transferServer;
    OptoutApi _optoutApi;
};

}  // namespace peers
