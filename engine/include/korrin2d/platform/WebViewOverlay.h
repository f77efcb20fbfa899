// The web-view overlay plug-in: native web views drawn above the game, placed by a rectangle in screen
// pixels measured from the TOP-LEFT corner of the screen (not the engine's y-up design space).
//
// Headless: a view is a record of what was asked of it (rectangle, URLs loaded, visibility, background,
// scrolling, cache clears, scripts evaluated). Nothing is fetched or drawn. Pages "talk" only when the host
// or a test injects a page message ("korrin2dx:...") or a load error into a view.
//
// One delegate slot for the whole process: the delegate installed last receives the messages of EVERY
// view. Messages are delivered on the main thread (through platform::postToMainThread), and the delegate
// is looked up at delivery, so a message reaches the delegate installed at that moment; messages of a view
// destroyed before delivery are dropped.
//
// A new view is hidden, has an empty rectangle, an opaque white background and scrolling on.
// Views are owned by the plug-in: create() gives a view that lives until destroy(). After destroy() the
// record stays readable (isDestroyed() is true) and every further operation on it is logged and ignored.
// Main thread, except the inject operations, which any thread may call.
#pragma once

#include <string>
#include <vector>

#include "korrin2d/math/Math.h"

namespace korrin2d {

class WebViewOverlayDelegate;

class WebViewOverlay {
public:
    struct PixelRect {
        int x = 0;
        int y = 0;  // from the top of the screen
        int width = 0;
        int height = 0;
        bool operator==(const PixelRect& o) const {
            return x == o.x && y == o.y && width == o.width && height == o.height;
        }
    };

    static WebViewOverlay* create();
    // The one delegate slot; null empties it.
    static void setDelegate(WebViewOverlayDelegate* delegate);
    static WebViewOverlayDelegate* getDelegate();

    void setRect(int x, int y, int width, int height);
    void loadURL(const std::string& url);
    void setVisible(bool visible);
    void setBackgroundColor(const Color4B& color);
    void setBackgroundTransparent();
    void setScrollEnabled(bool enabled);
    void clearCache();
    void evaluateJS(const std::string& script);
    void destroy();

    // --- the record ---
    int getId() const { return _id; }
    PixelRect getRect() const;
    std::string getURL() const;  // the last URL loaded
    std::vector<std::string> getLoadedURLs() const;
    bool isVisible() const;
    Color4B getBackgroundColor() const;
    bool isBackgroundTransparent() const;
    bool isScrollEnabled() const;
    int getCacheClearCount() const;
    std::vector<std::string> getEvaluatedScripts() const;
    bool isDestroyed() const;

    // --- what a page does (host and tests; any thread) ---
    void injectPageMessage(const std::string& message);
    void injectLoadError(const std::string& error);

    // Views not yet destroyed, in creation order.
    static std::vector<WebViewOverlay*> getLiveViews();
    // The newest live view whose last URL is `url`, or null.
    static WebViewOverlay* findLiveViewByURL(const std::string& url);
    // Frees every record (live or destroyed) and empties the delegate slot. Pointers to views die with it.
    static void resetAll();

    WebViewOverlay(const WebViewOverlay&) = delete;
    WebViewOverlay& operator=(const WebViewOverlay&) = delete;

private:
    explicit WebViewOverlay(int id) : _id(id) {}
    ~WebViewOverlay() = default;
    friend struct WebViewOverlayRegistry;

    bool usableLocked(const char* op) const;

    const int _id;
    PixelRect _rect;
    std::vector<std::string> _urls;
    bool _visible = false;
    Color4B _background = Color4B(255, 255, 255, 255);
    bool _scrollEnabled = true;
    int _cacheClears = 0;
    std::vector<std::string> _scripts;
    bool _destroyed = false;
};

}  // namespace korrin2d
