// The attribution SDKs' start, asked of the app's Java part: one outstanding start request per SDK, and
// none once a report said it started (it is never stopped during the process). The reports and the
// handler run on the reporting Java thread; a handler that touches a screen only posts its work.
#pragma once

#include <atomic>

namespace Tracking {

using Handler = void (*)(bool ok, int code, void* args);

class Adbrix {
public:
    virtual ~Adbrix() = default;
    static bool initialize(Handler handler, void* args);
    static void onInitialized(bool ok, int code);
    static void onInitializedNullHandler(bool ok, int code, void* args);

    static std::atomic<bool> busy_;
    static std::atomic<bool> initialized_;
    static std::atomic<Handler> onInitializedHandler_;
    static std::atomic<void*> userArgs_;

private:
    Adbrix() = delete;
};

class Adjust {
public:
    virtual ~Adjust() = default;
    // Also false when the app configuration holds no Adjust app token.
    static bool initialize(Handler handler, void* args);
    static void onInitialized(bool ok, int code);
    static void onInitializedNullHandler(bool ok, int code, void* args);

    static std::atomic<bool> busy_;
    static std::atomic<bool> initialized_;
    static std::atomic<Handler> onInitializedHandler_;
    static std::atomic<void*> userArgs_;

private:
    Adjust() = delete;
};

}  // namespace Tracking
