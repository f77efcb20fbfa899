/*
 * Checks how the browser and web view calls reach Java, with JavaBridge answering for the Java
 * side. A test registers the methods that should be found, makes the calls, then reads the
 * recorded calls or the log; leaving a method out is how the failure paths are reached. After each
 * test the fixture also requires that no JNI local reference is left and that no call ran with an
 * exception pending.
 */
#include "core/bridge/BrowserLauncher.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "korrin2d/base/Log.h"
#include "korrin2d/platform/JavaBridge.h"
#include "korrin2d/platform/jni.h"
#include "CoreTestWorld.h"

namespace {

using korrin2d::JavaBridge;
using korrin2d::JavaCall;
using korrin2d::JavaValue;

// JNI class paths use slashes. This must equal the path the launcher looks up, or the registered
// methods are not found.
constexpr const char* kActivity = "jp/co/velnari/game/MainActivity";

class BrowserLauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        bridge = JavaBridge::getInstance();
        bridge->reset();
        bridge->setRecording(true);
        korrin2d::jni::resetCounters();
    }

    void TearDown() override {
        EXPECT_EQ(korrin2d::jni::liveLocalRefs(), 0);
        EXPECT_EQ(korrin2d::jni::callsWithPendingException(), 0);
        bridge->reset();
    }

    bool logged(const std::string& text) const { return world.logged(text); }

    // The assertion ends only this helper when it fails; the calling test goes on with the method
    // missing.
    void registerVoid(const char* name, const char* signature) {
        ASSERT_TRUE(
            bridge->registerMethod(kActivity, name, signature, [](const JavaCall&) { return JavaValue(); }));
    }

    CoreTestWorld world;
    JavaBridge* bridge = nullptr;
};

TEST_F(BrowserLauncherTest, OpensTheUrlThroughTheActivity) {
    registerVoid("launchUrl", "(Ljava/lang/String;)V");
    registerVoid("addWebView", "(Ljava/lang/String;)V");
    registerVoid("closeWebView", "()V");
    Korrin2dExt::BrowserLauncher::launchUrl("http://127.0.0.1:8080/support/faq.html");
    Korrin2dExt::addWebViewJNI("http://127.0.0.1:8080/web");
    Korrin2dExt::closeWebViewJNI();
    const auto calls = bridge->recordedCalls(kActivity, "launchUrl");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, (korrin2d::JavaArgs{"http://127.0.0.1:8080/support/faq.html"}));
    EXPECT_EQ(bridge->recordedCalls(kActivity, "addWebView").at(0).args,
              (korrin2d::JavaArgs{"http://127.0.0.1:8080/web"}));
    EXPECT_EQ(bridge->countCalls(kActivity, "closeWebView"), 1u);
}

// Two look-ups can fail. With nothing registered the class itself is unknown; registering "other"
// makes the class exist, so the second round gets as far as the method look-up.
TEST_F(BrowserLauncherTest, LogsEachFailingStep) {
    Korrin2dExt::BrowserLauncher::launchUrl("http://127.0.0.1/");
    EXPECT_TRUE(logged("BrowserLauncher: Failed to find class of jp/co/velnari/game/MainActivity"));

    registerVoid("other", "()V");
    // Emptied so that the lines checked below come from the second round.
    world.harness.log().clear();
    Korrin2dExt::BrowserLauncher::launchUrl("http://127.0.0.1/");
    Korrin2dExt::closeWebViewJNI();
    EXPECT_TRUE(logged("BrowserLauncher: Failed to find static method id of launchUrl"));
    EXPECT_TRUE(logged("BrowserLauncher: Failed to find static method id of closeWebView"));
    EXPECT_TRUE(bridge->recordedCalls().empty());
}

// A new std::thread is unknown to the Java VM, so the launcher has to attach it before it can call
// Java. The registered method then throws, and the exception must be cleared before the launcher
// goes on.
TEST_F(BrowserLauncherTest, AttachesAThreadAndClearsAJavaException) {
    bridge->registerMethod(kActivity, "launchUrl", "(Ljava/lang/String;)V", [](const JavaCall&) {
        JavaBridge::throwJavaException("android.content.ActivityNotFoundException: no browser");
        return JavaValue();
    });
    int left = -1;
    int pending = -1;
    std::thread worker([&] {
        Korrin2dExt::BrowserLauncher::launchUrl("http://127.0.0.1/");
        // JNI local references belong to one thread, so the counters are read on the worker before
        // it ends.
        left = korrin2d::jni::liveLocalRefs();
        pending = korrin2d::jni::callsWithPendingException();
    });
    worker.join();
    EXPECT_EQ(bridge->countCalls(kActivity, "launchUrl"), 1u);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(pending, 0);
    EXPECT_FALSE(logged("Failed to get the environment"));
}

}  // namespace
