// Receives the page messages and load errors of every web-view overlay (one delegate slot for the whole
// process, see WebViewOverlay::setDelegate). Called on the main thread. Both operations do nothing unless
// overridden.
#pragma once

#include <string>

namespace korrin2d {

class WebViewOverlay;

class WebViewOverlayDelegate {
public:
    // Leaves the plug-in's delegate slot empty when this object is the one installed, so a destroyed
    // delegate is never called.
    virtual ~WebViewOverlayDelegate();

    // A page navigated to the app's scheme; `message` is the whole text, "korrin2dx:" included.
    virtual void callbackFromJS(WebViewOverlay* view, const std::string& message) {}
    // A page failed to load.
    virtual void onLoadError(WebViewOverlay* view, const std::string& error) {}
};

}  // namespace korrin2d
