/*
 * Tests the scene's web view node and how its page messages travel. A simulated message is
 * filtered by the view's scheme, posted, and handed to the callback when step() runs a frame. The
 * last two tests differ in the posting thread: a message posted on the main thread keeps its view
 * alive, one from a worker does not.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "korrin2d/base/AutoreleasePool.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/scene/WebView.h"

namespace {

using korrin2d::Director;

class WebView : public ::testing::Test {
protected:
    // The director (and its scheduler) exists before any view, as in the app.
    void SetUp() override { Director::getInstance(); }
    // The pool is cleared last, so it also lets go of whatever the director's teardown left there.
    void TearDown() override {
        Director::reset();
        korrin2d::AutoreleasePool::getInstance()->clear();
    }
    void step() { Director::getInstance()->mainLoop(1.0f / 60); }

    // A retained view with the page-message scheme and a recording callback.
    korrin2d::WebView* makeView() {
        // The retain adds to the pool's own reference, so releasing the view alone does not
        // destroy it while the pool still holds it.
        korrin2d::WebView* view = korrin2d::WebView::create();
        view->retain();
        view->setJavascriptInterfaceScheme("korrin2dx");
        view->setOnJSCallback([this](korrin2d::WebView*, const std::string& url) {
            messages.push_back(url);
            threads.push_back(std::this_thread::get_id());
        });
        return view;
    }

    // Filled together by the callback, so the same index in both lists belongs to one message.
    std::vector<std::string> messages;
    std::vector<std::thread::id> threads;
};

TEST_F(WebView, RecordsUrlAndVisibility) {
    korrin2d::WebView* view = makeView();
    view->loadURL("https://example.invalid/optout");
    view->setVisible(false);
    EXPECT_EQ(view->getURL(), "https://example.invalid/optout");
    EXPECT_FALSE(view->isVisible());
    view->release();
}

TEST_F(WebView, SchemeMessagesReachTheCallbackOnALaterFrame) {
    korrin2d::WebView* view = makeView();
    view->simulatePageMessage("korrin2dx:close");
    view->simulatePageMessage("https://example.invalid/page");
    // Starts with the scheme's letters but has no colon right after them, so a bare prefix check
    // would wrongly let it through.
    view->simulatePageMessage("korrin2dxother:x");
    EXPECT_TRUE(messages.empty());
    step();
    EXPECT_EQ(messages, (std::vector<std::string>{"korrin2dx:close"}));
    view->release();
}

TEST_F(WebView, MessageFromAnotherThreadRunsOnTheMainThread) {
    korrin2d::WebView* view = makeView();
    std::thread worker([view] { view->simulatePageMessage("korrin2dx:open?x=1"); });
    // Joining before the step makes sure the post is queued when the frame runs.
    worker.join();
    step();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(threads[0], std::this_thread::get_id());
    view->release();
}

TEST_F(WebView, ViewStaysAliveUntilItsPostedMessageRan) {
    korrin2d::WebView* view = makeView();
    view->simulatePageMessage("korrin2dx:late");
    view->release();  // the posted message still holds it
    step();
    EXPECT_EQ(messages, (std::vector<std::string>{"korrin2dx:late"}));
}

TEST_F(WebView, MessageFromAnotherThreadForADestroyedViewIsDropped) {
    korrin2d::WebView* view = makeView();
    std::thread worker([view] { view->simulatePageMessage("korrin2dx:gone"); });
    worker.join();
    view->release();
    // Drops the pool's reference, the last one. Without this the view would still be alive at the
    // step and its message would be delivered.
    korrin2d::AutoreleasePool::getInstance()->clear();
    step();
    EXPECT_TRUE(messages.empty());
}

}  // namespace
