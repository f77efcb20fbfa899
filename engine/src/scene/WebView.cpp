// The engine's own web view. Headless: it records what it was asked to load and show; a test or the host
// stands in for the page through simulatePageMessage().
//
// Page messages may come from any thread. The view itself is only touched on the main thread: the message
// is posted with a shared token that the view clears when it is destroyed. A message posted from the main
// thread also retains the view until its callback has run; one posted from another thread cannot touch the
// reference count there, so it is dropped if the view is gone when the main thread gets to it.
#include "korrin2d/scene/WebView.h"

#include <memory>
#include <mutex>
#include <thread>

#include "korrin2d/director/Director.h"
#include "korrin2d/scheduler/Scheduler.h"

namespace korrin2d {

struct WebView::Token {
    std::thread::id owner = std::this_thread::get_id();
    WebView* view = nullptr;  // read and cleared on the main thread only
};

WebView* WebView::create() {
    WebView* view = new WebView();
    if (view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool WebView::init() {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _token = std::make_shared<Token>();
    _token->view = this;
    return true;
}

WebView::~WebView() {
    if (_token)
        _token->view = nullptr;
}

void WebView::loadURL(const std::string& url) {
    _url = url;
}

void WebView::deliverPageMessage(const std::string& url) {
    const std::string& scheme = _scheme;
    bool ours = !scheme.empty() && url.size() > scheme.size() && url.compare(0, scheme.size(), scheme) == 0 &&
                url[scheme.size()] == ':';
    if (!ours || !_onJSCallback)
        return;
    ccWebViewCallback callback = _onJSCallback;
    callback(this, url);
}

void WebView::simulatePageMessage(const std::string& url) {
    std::shared_ptr<Token> token = _token;
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (!token || !scheduler)
        return;
    if (std::this_thread::get_id() == token->owner) {
        retain();
        scheduler->performFunctionInMainThread([this, url]() {
            deliverPageMessage(url);
            release();
        });
        return;
    }
    scheduler->performFunctionInMainThread([token, url]() {
        WebView* view = token->view;
        if (!view)
            return;
        view->retain();
        view->deliverPageMessage(url);
        view->release();
    });
}

}  // namespace korrin2d
