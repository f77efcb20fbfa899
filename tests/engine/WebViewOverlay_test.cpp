/*
 * Tests the overlay web view together with its process-wide delegate slot and the main-thread
 * hand-over. Page messages and load errors are injected into a view, wait in the fixture's queue,
 * and reach a Recorder only when the test calls drain(). That gap lets a test swap the delegate or
 * destroy the view between sending and delivery. The fixture has the same name as the engine's
 * class, which is why the latter is written with its namespace throughout.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "korrin2d/base/Log.h"
#include "korrin2d/platform/MainThread.h"
#include "korrin2d/platform/WebViewOverlay.h"
#include "korrin2d/platform/WebViewOverlayDelegate.h"

using korrin2d::WebViewOverlayDelegate;

namespace {

struct Received {
    korrin2d::WebViewOverlay* view;
    std::string text;
    bool error;
    std::thread::id thread;
};

// Keeps both kinds of callback in one list, so their relative order can be checked; the error flag
// tells them apart.
class Recorder : public WebViewOverlayDelegate {
public:
    void callbackFromJS(korrin2d::WebViewOverlay* view, const std::string& message) override {
        got.push_back({view, message, false, std::this_thread::get_id()});
    }
    void onLoadError(korrin2d::WebViewOverlay* view, const std::string& error) override {
        got.push_back({view, error, true, std::this_thread::get_id()});
    }
    std::vector<Received> got;
};

// A main-thread queue like the scheduler's: posts from any thread, drained on the test's thread.
class WebViewOverlay : public ::testing::Test {
protected:
    void SetUp() override {
        // The delegate slot and the list of live views are static, so they are reset on both sides
        // of a test to keep one from affecting the next.
        korrin2d::WebViewOverlay::resetAll();
        // The sink and the poster both capture this fixture, so TearDown has to remove them before
        // it is destroyed. Each locks its own mutex, as either may be called from a worker thread.
        korrin2d::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(_logMutex);
            _logs.push_back(line);
        });
        korrin2d::platform::setMainThreadPoster([this](std::function<void()> f) {
            std::lock_guard<std::mutex> lock(_queueMutex);
            _queue.push_back(std::move(f));
        });
    }
    void TearDown() override {
        korrin2d::platform::setMainThreadPoster(nullptr);
        korrin2d::setLogSink(nullptr);
        korrin2d::WebViewOverlay::resetAll();
    }
    void drain() {
        // The queue is swapped out under the lock and run without it. A function that posts again
        // would otherwise lock a mutex its own thread already holds; as it is, the new work waits
        // for the next drain.
        std::deque<std::function<void()>> work;
        {
            std::lock_guard<std::mutex> lock(_queueMutex);
            work.swap(_queue);
        }
        for (auto& f : work)
            f();
    }
    bool logged(const std::string& text) {
        std::lock_guard<std::mutex> lock(_logMutex);
        for (const auto& l : _logs)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    std::mutex _queueMutex;
    std::deque<std::function<void()>> _queue;
    std::mutex _logMutex;
    std::vector<std::string> _logs;
};

TEST_F(WebViewOverlay, RecordsWhatIsAskedAndIgnoresADestroyedView) {
    auto* view = korrin2d::WebViewOverlay::create();
    // These are the defaults; each is changed below, so the later checks can't pass by accident.
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(view->isScrollEnabled());
    EXPECT_FALSE(view->isBackgroundTransparent());

    view->setRect(70, 400, 500, 350);
    view->setBackgroundTransparent();
    view->setScrollEnabled(false);
    view->clearCache();
    view->loadURL("http://127.0.0.1/notice.html");
    view->evaluateJS("scrollTo(0,0)");
    view->setVisible(true);

    EXPECT_EQ(view->getRect(), (korrin2d::WebViewOverlay::PixelRect{70, 400, 500, 350}));
    EXPECT_TRUE(view->isBackgroundTransparent());
    EXPECT_FALSE(view->isScrollEnabled());
    EXPECT_EQ(view->getCacheClearCount(), 1);
    EXPECT_EQ(view->getURL(), "http://127.0.0.1/notice.html");
    EXPECT_EQ(view->getEvaluatedScripts(), std::vector<std::string>{"scrollTo(0,0)"});
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(korrin2d::WebViewOverlay::findLiveViewByURL("http://127.0.0.1/notice.html"), view);

    view->destroy();
    EXPECT_TRUE(view->isDestroyed());
    EXPECT_FALSE(view->isVisible());
    // The object can still be called after destroy(): a request to show it is logged and ignored,
    // and a second destroy() changes nothing.
    view->setVisible(true);
    view->destroy();
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(logged("WebViewOverlay::setVisible ignored: view"));
    EXPECT_TRUE(korrin2d::WebViewOverlay::getLiveViews().empty());
    EXPECT_EQ(korrin2d::WebViewOverlay::findLiveViewByURL("http://127.0.0.1/notice.html"), nullptr);
}

// One slot for the process: the delegate installed last hears every view, also one it did not create.
TEST_F(WebViewOverlay, LastInstalledDelegateReceivesEveryViewsMessages) {
    Recorder notice, guidanceOwner;
    auto* noticeView = korrin2d::WebViewOverlay::create();
    // Installed between the two creations, to show that a view's age makes no difference to who
    // hears it.
    korrin2d::WebViewOverlay::setDelegate(&notice);
    auto* guidanceView = korrin2d::WebViewOverlay::create();  // its popup does not install itself

    guidanceView->injectPageMessage("korrin2dx:show_container_popup");
    noticeView->injectLoadError("net::ERR_CONNECTION_REFUSED");
    drain();
    // An assert, because the lines below index into the list and must not run if it is shorter.
    ASSERT_EQ(notice.got.size(), 2u);
    EXPECT_EQ(notice.got[0].view, guidanceView);
    EXPECT_EQ(notice.got[0].text, "korrin2dx:show_container_popup");
    EXPECT_FALSE(notice.got[0].error);
    EXPECT_EQ(notice.got[1].view, noticeView);
    EXPECT_TRUE(notice.got[1].error);

    // Replaces the first recorder, whose count must stay at 2 while the new one gets the single
    // later message.
    korrin2d::WebViewOverlay::setDelegate(&guidanceOwner);
    noticeView->injectPageMessage("korrin2dx:other");
    drain();
    EXPECT_EQ(notice.got.size(), 2u);
    EXPECT_EQ(guidanceOwner.got.size(), 1u);
}

TEST_F(WebViewOverlay, DeliversOnTheMainThreadToTheDelegateOfThatMoment) {
    Recorder first, second;
    auto* view = korrin2d::WebViewOverlay::create();
    korrin2d::WebViewOverlay::setDelegate(&first);
    // Joined at once, so the message is surely queued before the delegate changes; the delegate is
    // looked up at delivery, and so the second one gets it.
    std::thread([view] { view->injectPageMessage("korrin2dx:show_takeover_guidance"); }).join();
    EXPECT_TRUE(first.got.empty());  // not before the main thread drains its queue

    korrin2d::WebViewOverlay::setDelegate(&second);
    drain();
    EXPECT_TRUE(first.got.empty());
    ASSERT_EQ(second.got.size(), 1u);
    EXPECT_EQ(second.got[0].thread, std::this_thread::get_id());
}

TEST_F(WebViewOverlay, DestroyedViewOrDelegateGetsNothing) {
    auto* view = korrin2d::WebViewOverlay::create();
    {
        // Nothing uninstalls this recorder by hand: its destruction alone has to empty the slot,
        // or the queued message would be delivered through a dangling pointer.
        auto gone = std::make_unique<Recorder>();
        korrin2d::WebViewOverlay::setDelegate(gone.get());
        view->injectPageMessage("korrin2dx:late");
    }  // a popup that closed before its page answered
    EXPECT_EQ(korrin2d::WebViewOverlay::getDelegate(), nullptr);
    drain();
    EXPECT_TRUE(logged("WebViewOverlay::deliver no delegate for the message of view"));

    Recorder live;
    korrin2d::WebViewOverlay::setDelegate(&live);
    view->injectPageMessage("korrin2dx:late");
    // The reverse case: the delegate lives, but the view goes while its message is queued. The
    // message is dropped with a log line.
    view->destroy();
    drain();
    EXPECT_TRUE(live.got.empty());
    EXPECT_TRUE(logged("which is gone"));
}

// Without a poster (no director yet) messages are delivered at once.
TEST_F(WebViewOverlay, DeliversDirectlyWithoutAPoster) {
    // Takes out the poster that SetUp installed. There is no drain() here, so the message can only
    // have arrived within the inject call itself.
    korrin2d::platform::setMainThreadPoster(nullptr);
    Recorder d;
    korrin2d::WebViewOverlay::setDelegate(&d);
    korrin2d::WebViewOverlay::create()->injectPageMessage("korrin2dx:now");
    EXPECT_EQ(d.got.size(), 1u);
}

}  // namespace
