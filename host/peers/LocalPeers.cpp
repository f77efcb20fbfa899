/*
 * Starts and stops four HTTP peers as one unit and tells the static-file host where three of them
 * listen.
 */
#include "peers/LocalPeers.h"

#include "korrin2d/base/Log.h"

namespace peers {

LocalPeers::~LocalPeers() {
    stop();
}

bool LocalPeers::start(const std::string& dataDir) {
    if (isRunning())
        return true;
    _staticFileHost.setDataDir(dataDir);
    // The first failure skips the remaining starts; stop() then ends those already running and
    // does nothing for the others.
    if (_staticFileHost.start() < 0 || _timeService.start() < 0 || _transferServer.start() < 0 ||
        _optoutApi.start() < 0) {
        korrin2d::log("LocalPeers::start a peer could not start");
        stop();
        return false;
    }
    // The addresses exist only after the starts, because each peer gets a free port when it binds.
    _staticFileHost.setPlaceholder("static_host_url", _staticFileHost.baseUrl());
    _staticFileHost.setPlaceholder("time_service_url", _timeService.baseUrl());
    _staticFileHost.setPlaceholder("transfer_server_url", _transferServer.baseUrl());
    return true;
}

void LocalPeers::stop() {
    _optoutApi.stop();
    _transferServer.stop();
    _timeService.stop();
    _staticFileHost.stop();
}

bool LocalPeers::isRunning() const {
    return _staticFileHost.isRunning() && _timeService.isRunning() && _transferServer.isRunning() &&
           _optoutApi.isRunning();
}

}  // namespace peers
