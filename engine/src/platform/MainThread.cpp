/*
 * Hands work to an installed poster, or runs it at once on the calling thread when there is none.
 * The poster is shared state guarded by one mutex.
 */
#include "korrin2d/platform/MainThread.h"

#include <memory>
#include <mutex>

namespace korrin2d {
namespace platform {

namespace {
std::mutex gPosterMutex;
std::shared_ptr<const MainThreadPoster> gPoster;
}  // namespace

void setMainThreadPoster(MainThreadPoster poster) {
    std::lock_guard<std::mutex> lock(gPosterMutex);
    // An empty poster uninstalls the current one.
    gPoster = poster ? std::make_shared<const MainThreadPoster>(std::move(poster)) : nullptr;
}

bool hasMainThreadPoster() {
    std::lock_guard<std::mutex> lock(gPosterMutex);
    return gPoster != nullptr;
}

void postToMainThread(std::function<void()> work) {
    if (!work)
        return;
    // The copy keeps the poster alive if another thread replaces it, and calling it outside the
    // lock lets it use these functions without deadlock.
    std::shared_ptr<const MainThreadPoster> poster;
    {
        std::lock_guard<std::mutex> lock(gPosterMutex);
        poster = gPoster;
    }
    if (poster)
        (*poster)(std::move(work));
    else
        work();
}

}  // namespace platform
}  // namespace korrin2d
