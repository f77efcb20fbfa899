// How the platform module hands work to the engine's main thread (web-view overlay messages). The director
// installs a poster that queues onto its scheduler's perform-on-main-thread queue; until one is installed,
// posted work runs at once on the posting thread. Thread-safe.
#pragma once

#include <functional>

namespace korrin2d {
namespace platform {

using MainThreadPoster = std::function<void(std::function<void()>)>;

// An empty poster restores direct delivery.
void setMainThreadPoster(MainThreadPoster poster);
bool hasMainThreadPoster();
void postToMainThread(std::function<void()> work);

}  // namespace platform
}  // namespace korrin2d
