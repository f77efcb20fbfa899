// The engine's own web view node. Headless: it records the URL it was asked to load and its visibility. A
// page navigation to the scheme set with setJavascriptInterfaceScheme reaches the page-message callback as
// the full text ("scheme:..."), always on the main thread; simulatePageMessage() stands in for the page.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "korrin2d/scene/Node.h"

namespace korrin2d {

class WebView : public Node {
public:
    using ccWebViewCallback = std::function<void(WebView* sender, const std::string& url)>;

    static WebView* create();
    bool init() override;
    ~WebView() override;
    const char* getClassName() const override { return "WebView"; }

    void loadURL(const std::string& url);
    const std::string& getURL() const { return _url; }
    void reload() {}
    void setScalesPageToFit(bool fit) { _scalesPageToFit = fit; }
    void setJavascriptInterfaceScheme(const std::string& scheme) { _scheme = scheme; }
    const std::string& getJavascriptInterfaceScheme() const { return _scheme; }
    void setOnJSCallback(const ccWebViewCallback& callback) { _onJSCallback = callback; }
    void setOnDidFinishLoading(const ccWebViewCallback& callback) { _onDidFinishLoading = callback; }
    void setOnDidFailLoading(const ccWebViewCallback& callback) { _onDidFailLoading = callback; }
    void evaluateJS(const std::string& js) { _lastScript = js; }
    const std::string& getLastScript() const { return _lastScript; }

    // Thread-safe: a navigation to `url`; when it uses the interface scheme, the callback runs on the main
    // thread (on a later frame, through the scheduler's main-thread queue). Posted from the main thread, the
    // view is retained until the callback has run; posted from another thread, the message is dropped if the
    // view has been destroyed by then.
    void simulatePageMessage(const std::string& url);

protected:
    WebView() = default;
    // Main thread: hands `url` to the callback when it uses the interface scheme.
    void deliverPageMessage(const std::string& url);
    struct Token;
    std::shared_ptr<Token> _token;
    std::string _url;
    std::string _scheme;
    std::string _lastScript;
    bool _scalesPageToFit = false;
    ccWebViewCallback _onJSCallback;
    ccWebViewCallback _onDidFinishLoading;
    ccWebViewCallback _onDidFailLoading;
};

}  // namespace korrin2d
