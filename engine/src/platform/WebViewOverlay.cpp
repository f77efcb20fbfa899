/*
 * Models web view overlays in memory: each view records what it was told, and injected page
 * messages or load errors travel back to a delegate. A process-wide registry owns the views, the
 * single delegate slot and the mutex that guards both, along with the recorded state of the views.
 * Injected events go through postToMainThread to deliver, which finds the view again by id.
 * Destroying a view only marks it; the object stays in the registry until resetAll.
 */
#include "korrin2d/platform/WebViewOverlay.h"

#include "korrin2d/base/Log.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/platform/MainThread.h"
#include "platform/WebViewOverlay_internal.h"

namespace korrin2d {

WebViewOverlayRegistry& WebViewOverlayRegistry::get() {
    static WebViewOverlayRegistry* registry = new WebViewOverlayRegistry();  // lives until the process ends
    static ProcessStateOnce once;
    // The callback enters get() again through resetAll. It takes the mutex only after resetAll has
    // released it, because std::mutex cannot be locked twice by one thread.
    once.ensure("WebViewOverlay", [] {
        WebViewOverlay::resetAll();
        std::lock_guard<std::mutex> lock(registry->mutex);
        registry->nextId = 1;
    });
    return *registry;
}

void WebViewOverlayRegistry::forgetDelegate(WebViewOverlayDelegate* delegate) {
    WebViewOverlayRegistry& r = get();
    std::lock_guard<std::mutex> lock(r.mutex);
    // The comparison keeps the destruction of an old delegate from removing one installed after
    // it.
    if (r.delegate == delegate)
        r.delegate = nullptr;
}

WebViewOverlay* WebViewOverlayRegistry::make(int id) {
    return new WebViewOverlay(id);
}

// Serves as the deleter of the pointers held in `views`.
void WebViewOverlayRegistry::free(WebViewOverlay* view) {
    delete view;
}

namespace {

enum class Delivery { PageMessage, LoadError };

// Takes an id, not a pointer, because the view may have been freed between posting and delivery. A
// view that was reset away is not found, while one that was destroyed is found and then turned
// down by its flag.
void deliver(int viewId, Delivery kind, const std::string& text) {
    WebViewOverlayRegistry& r = WebViewOverlayRegistry::get();
    WebViewOverlay* view = nullptr;
    WebViewOverlayDelegate* delegate = nullptr;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        for (auto& v : r.views) {
            if (v->getId() == viewId) {
                view = v.get();
                break;
            }
        }
        delegate = r.delegate;
    }
    // isDestroyed() takes the lock itself.
    if (!view || view->isDestroyed()) {
        log("WebViewOverlay::deliver dropped a message of view %d, which is gone: %s", viewId, text.c_str());
        return;
    }
    if (!delegate) {
        log("WebViewOverlay::deliver no delegate for the message of view %d: %s", viewId, text.c_str());
        return;
    }
    // The delegate is called with the mutex released, so it can call view methods, which lock it
    // themselves.
    if (kind == Delivery::PageMessage)
        delegate->callbackFromJS(view, text);
    else
        delegate->onLoadError(view, text);
}

}  // namespace

// The registry owns the view and the caller gets a plain pointer, which it must not delete. Ids
// rise by one with each view.
WebViewOverlay* WebViewOverlay::create() {
    WebViewOverlayRegistry& r = WebViewOverlayRegistry::get();
    std::lock_guard<std::mutex> lock(r.mutex);
    WebViewOverlay* view = WebViewOverlayRegistry::make(r.nextId++);
    r.views.emplace_back(view, &WebViewOverlayRegistry::free);
    return view;
}

// One slot serves all views and does not own the delegate; null empties it.
void WebViewOverlay::setDelegate(WebViewOverlayDelegate* delegate) {
    WebViewOverlayRegistry& r = WebViewOverlayRegistry::get();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.delegate = delegate;
}

WebViewOverlayDelegate* WebViewOverlay::getDelegate() {
    WebViewOverlayRegistry& r = WebViewOverlayRegistry::get();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.delegate;
}

// The caller must already hold the registry mutex. That is why the flag is read directly:
// isDestroyed() would lock again.
bool WebViewOverlay::usableLocked(const char* op) const {
    if (_destroyed) {
        log("WebViewOverlay::%s ignored: view %d has been destroyed", op, _id);
        return false;
    }
    return true;
}

// Declares a guard named `lock` that holds until the enclosing scope ends, so it fits once per
// scope. get() finishes before the mutex is taken, which leaves its reset callback free to lock.
#define K2D_OVERLAY_LOCK std::lock_guard<std::mutex> lock(WebViewOverlayRegistry::get().mutex)

void WebViewOverlay::setRect(int x, int y, int width, int height) {
    K2D_OVERLAY_LOCK;
    if (!usableLocked("setRect"))
        return;
    _rect.x = x;
    _rect.y = y;
    _rect.width = width;
    _rect.height = height;
}

void WebViewOverlay::loadURL(const std::string& url) {
    K2D_OVERLAY_LOCK;
    if (!usableLocked("loadURL"))
        return;
    // URLs are kept as a history whose last entry is the current one: after loading a and then b,
    // getURL() gives b and getLoadedURLs() gives both.
    _urls.push_back(url);
}

void WebViewOverlay::setVisible(bool visible) {
    K2D_OVERLAY_LOCK;
    if (!usableLocked("setVisible"))
        return;
    _visible = visible;
}

void WebViewOverlay::setBackgroundColor(const Color4B& color) {
    K2D_OVERLAY_LOCK;
    if (!usableLocked("setBackgroundColor"))
        return;
    _background = color;
}

void WebViewOverlay::setBackgroundTransparent() {
    // Takes no lock here, since setBackgroundColor does. Alpha 0 is what isBackgroundTransparent
    // tests.
    setBackgroundColor(Color4B(0, 0, 0, 0));
}

void WebViewOverlay::setScrollEnabled(bool enabled) {
    K2D_OVERLAY_LOCK;
    if (!usableLocked("setScrollEnabled"))
        return;
    _scrollEnabled = enabled;
}

void WebViewOverlay::clearCache() {
    K2D_OVERLAY_LOCK;
    if (!usableLocked("clearCache"))
        return;
    ++_cacheClears;
}

void WebViewOverlay::evaluateJS(const std::string& script) {
    K2D_OVERLAY_LOCK;
    if (!usableLocked("evaluateJS"))
        return;
    _scripts.push_back(script);
}

// Sets a flag and hides the view but frees nothing, so the getters still answer afterwards. A
// second call is logged and ignored.
void WebViewOverlay::destroy() {
    K2D_OVERLAY_LOCK;
    if (!usableLocked("destroy"))
        return;
    _destroyed = true;
    _visible = false;
}

WebViewOverlay::PixelRect WebViewOverlay::getRect() const {
    K2D_OVERLAY_LOCK;
    return _rect;
}

std::string WebViewOverlay::getURL() const {
    K2D_OVERLAY_LOCK;
    // back() on an empty vector is undefined, so a view with nothing loaded gives an empty string.
    return _urls.empty() ? std::string() : _urls.back();
}

std::vector<std::string> WebViewOverlay::getLoadedURLs() const {
    K2D_OVERLAY_LOCK;
    return _urls;
}

bool WebViewOverlay::isVisible() const {
    K2D_OVERLAY_LOCK;
    return _visible;
}

Color4B WebViewOverlay::getBackgroundColor() const {
    K2D_OVERLAY_LOCK;
    return _background;
}

bool WebViewOverlay::isBackgroundTransparent() const {
    K2D_OVERLAY_LOCK;
    return _background.a == 0;
}

bool WebViewOverlay::isScrollEnabled() const {
    K2D_OVERLAY_LOCK;
    return _scrollEnabled;
}

int WebViewOverlay::getCacheClearCount() const {
    K2D_OVERLAY_LOCK;
    return _cacheClears;
}

std::vector<std::string> WebViewOverlay::getEvaluatedScripts() const {
    K2D_OVERLAY_LOCK;
    return _scripts;
}

bool WebViewOverlay::isDestroyed() const {
    K2D_OVERLAY_LOCK;
    return _destroyed;
}

#undef K2D_OVERLAY_LOCK

void WebViewOverlay::injectPageMessage(const std::string& message) {
    int id = _id;
    // The lambda captures the id and a copy of the text, not `this`, as it may run after the view
    // is gone. With no poster installed, delivery happens before this call returns.
    platform::postToMainThread([id, message]() { deliver(id, Delivery::PageMessage, message); });
}

void WebViewOverlay::injectLoadError(const std::string& error) {
    int id = _id;
    platform::postToMainThread([id, error]() { deliver(id, Delivery::LoadError, error); });
}

std::vector<WebViewOverlay*> WebViewOverlay::getLiveViews() {
    WebViewOverlayRegistry& r = WebViewOverlayRegistry::get();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<WebViewOverlay*> out;
    for (auto& v : r.views)
        if (!v->_destroyed)
            out.push_back(v.get());
    return out;
}

WebViewOverlay* WebViewOverlay::findLiveViewByURL(const std::string& url) {
    WebViewOverlayRegistry& r = WebViewOverlayRegistry::get();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Walks from newest to oldest, so if views 1 and 3 both show the URL, view 3 is returned. Only
    // the current URL counts: a view that loaded a and then b is not found by a.
    for (auto it = r.views.rbegin(); it != r.views.rend(); ++it) {
        WebViewOverlay* v = it->get();
        if (!v->_destroyed && !v->_urls.empty() && v->_urls.back() == url)
            return v;
    }
    return nullptr;
}

void WebViewOverlay::resetAll() {
    // Declared outside the locked block so that the views are deleted after the mutex is released;
    // a destructor that used the registry under the lock would deadlock.
    std::vector<std::unique_ptr<WebViewOverlay, void (*)(WebViewOverlay*)>> doomed;
    WebViewOverlayRegistry& r = WebViewOverlayRegistry::get();
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        doomed.swap(r.views);
        r.delegate = nullptr;
    }
}

}  // namespace korrin2d
