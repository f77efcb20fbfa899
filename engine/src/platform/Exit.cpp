/*
 * Offers two ways to end the app: a flag that requests the end, and an immediate process exit.
 * Both notify one optional observer, which is copied under its mutex and called outside it.
 */
#include "korrin2d/platform/Exit.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "korrin2d/base/Log.h"

namespace korrin2d {
namespace platform {

namespace {
std::atomic<bool> gEndRequested{false};
std::mutex gObserverMutex;
std::shared_ptr<const ExitObserver> gObserver;

std::shared_ptr<const ExitObserver> observer() {
    std::lock_guard<std::mutex> lock(gObserverMutex);
    return gObserver;
}
}  // namespace

void requestEnd() {
    // Set before the observer runs, so isEndRequested() is already true inside it.
    gEndRequested.store(true);
    log("platform::requestEnd the app is ending");
    if (auto o = observer())
        (*o)(ExitKind::EndRequested, 0);
}

bool isEndRequested() {
    return gEndRequested.load();
}

void clearEndRequest() {
    gEndRequested.store(false);
}

void exitProcess(int status) {
    log("platform::exitProcess status %d", status);
    if (auto o = observer()) {
        (*o)(ExitKind::ProcessExit, status);
        // With an observer set the process keeps running and this function returns to its caller.
        return;
    }
    std::exit(status);
}

void setExitObserver(ExitObserver o) {
    std::lock_guard<std::mutex> lock(gObserverMutex);
    gObserver = o ? std::make_shared<const ExitObserver>(std::move(o)) : nullptr;
}

}  // namespace platform
}  // namespace korrin2d
