// The overlay plug-in's registry of views and its delegate slot.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "korrin2d/platform/WebViewOverlay.h"
#include "korrin2d/platform/WebViewOverlayDelegate.h"

namespace korrin2d {

struct WebViewOverlayRegistry {
    std::mutex mutex;
    std::vector<std::unique_ptr<WebViewOverlay, void (*)(WebViewOverlay*)>> views;  // live and destroyed
    WebViewOverlayDelegate* delegate = nullptr;
    int nextId = 1;

    static WebViewOverlayRegistry& get();
    // Empties the slot when `delegate` is the one installed.
    static void forgetDelegate(WebViewOverlayDelegate* delegate);
    static WebViewOverlay* make(int id);
    static void free(WebViewOverlay* view);
};

}  // namespace korrin2d
