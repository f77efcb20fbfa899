/*
 * Checks the static Java calls of the platform bridge: class, method name, signature, arguments,
 * result and the fallback when a call fails. JavaBridge plays the Java side; tests register
 * methods on it, call the C++ wrappers and compare the recorded calls. One table makes each call
 * once and serves two opposite checks: every look-up misses when the methods are absent, and none
 * misses with the simulated Java part installed. The fixture also requires that the wrappers leave
 * no references, string buffers or pending exceptions behind.
 */
#include "core/bridge/CommonBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "HostSettings.h"
#include "core/LanguageManager.h"
#include "core/bridge/BrowserLauncher.h"
#include "core/bridge/NativeBridge.h"
#include "core/bridge/ServiceManager.h"
#include "java/JavaHost.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/platform/JavaBridge.h"
#include "korrin2d/platform/jni.h"
#include "CoreTestWorld.h"

namespace {

using korrin2d::JavaBridge;
using korrin2d::JavaCall;
using korrin2d::JavaValue;

// The Java methods are spread over four classes, and the class is part of the look-up. A method
// registered under the wrong one of these paths is not found.
constexpr const char* kActivity = "jp/co/velnari/game/MainActivity";
constexpr const char* kFileUtil = "jp/co/velnari/game/FileUtil";
constexpr const char* kDebugUtil = "jp/co/velnari/game/DebugUtil";
constexpr const char* kPermission = "jp/co/velnari/game/PermissionActivity";

// Pairs a Java method name with a lambda that causes the call; having no captures, the lambda
// converts to a plain function pointer. The name is the one on the Java side, which may differ
// from the C++ one: initAdmobRect() calls initAdmobNativeAd, and ServiceRequest() calls a Left or
// a Center method depending on whether its last argument is 1 or 2.
struct Wrapper {
    const char* name;
    void (*run)();
};

// Every static Java call of the platform bridge, each made once.
const Wrapper kEveryWrapper[] = {
    {"showAidExit", [] { CommonBridge::showAidExit(); }},
    {"getExternalStorageDirectory", [] { CommonBridge::getExternalStorageDirectory(); }},
    {"mkdirs", [] { CommonBridge::mkdirs("/sdcard/a"); }},
    {"updateGallery", [] { CommonBridge::updateGallery("/sdcard/a/p.jpg", "x"); }},
    {"startTouchEvent", [] { CommonBridge::startTouchEvent(); }},
    {"stopTouchEvent", [] { CommonBridge::stopTouchEvent(); }},
    {"playOpeningMovie", [] { CommonBridge::playOpeningMovie(true, 0.5f); }},
    {"stopOpeningMovie", [] { CommonBridge::stopOpeningMovie(); }},
    {"RequestLocalPush", [] { CommonBridge::RequestLocalPush(60, "text", "push_app_return"); }},
    {"CancelLocalPush", [] { CommonBridge::CancelLocalPush("push_app_return"); }},
    {"getVersionCode", [] { CommonBridge::getVersionCode(); }},
    {"initAdgRect", [] { CommonBridge::initAdgRect("unit", 1); }},
    {"showAdgRect", [] { CommonBridge::showAdgRect(true, "unit", 1); }},
    {"createUUID", [] { CommonBridge::createUUID(); }},
    {"showSelectLangListView", [] { CommonBridge::showSelectLangListView(); }},
    {"getPackageName", [] { CommonBridge::getPackageName(); }},
    {"initAdmobNativeAd", [] { CommonBridge::initAdmobRect(); }},
    {"showAdmobNativeAd", [] { CommonBridge::showAdmobRect(); }},
    {"hideAdmobNativeAd", [] { CommonBridge::hideAdmobRect(); }},
    {"getDeviceManufacturer", [] { CommonBridge::getDeviceManufacturer(); }},
    {"sendMail", [] { NativeBridge::sendMail("a@example.com", "s", "b"); }},
    {"launchUrl", [] { Korrin2dExt::BrowserLauncher::launchUrl("https://127.0.0.1/"); }},
    {"addWebView", [] { Korrin2dExt::addWebViewJNI("https://127.0.0.1/"); }},
    {"closeWebView", [] { Korrin2dExt::closeWebViewJNI(); }},
    {"goURL", [] { CommonBridge::goURL("https://127.0.0.1/", 1); }},
    {"isTablet", [] { CommonBridge::isTablet(); }},
    {"showAdWall", [] { CommonBridge::showAdWall(); }},
    {"resetReviewStatus", [] { CommonBridge::resetReviewStatus(); }},
    {"showRecmWebView", [] { CommonBridge::showRecmWebView("https://127.0.0.1/"); }},
    {"getStoragePermission", [] { CommonBridge::getStoragePermission(); }},
    {"showStoragePermissionDiarog", [] { CommonBridge::showStoragePermissionDiarog(); }},
    {"ServiceRequestLocalLeft",
     [] { ServiceManager::ServiceRequest("t", korrin2d::Rect(1, 2, 3, 4), 5, 1, 1); }},
    {"ServiceRequestLocalCenter",
     [] { ServiceManager::ServiceRequest("t", korrin2d::Rect(1, 2, 3, 4), 5, 1, 2); }},
    {"ServiceRemove", [] { ServiceManager::ServiceRemove(3); }},
    {"ServiceExist", [] { ServiceManager::ServiceExist(3); }},
};

// Every test starts with an empty Java side and counts what the wrappers leave behind.
class CommonBridgeTest : public ::testing::Test {
protected:
    // The bridge is a singleton, so reset() comes first to drop what an earlier test registered.
    // Recording is switched on after it, in the same order as in the tests that reset the bridge
    // again.
    void SetUp() override {
        bridge = JavaBridge::getInstance();
        bridge->reset();
        bridge->setRecording(true);
        korrin2d::jni::resetCounters();
    }

    // Java frees local references when a native method returns to it. A native thread that stays
    // attached never returns, so references left by a wrapper would pile up there. String buffers
    // have to be released by hand in any case.
    void TearDown() override {
        EXPECT_EQ(korrin2d::jni::liveLocalRefs(), 0) << "local references left";
        EXPECT_EQ(korrin2d::jni::liveStringChars(), 0) << "string buffers left";
        EXPECT_EQ(korrin2d::jni::callsWithPendingException(), 0) << "a call ran with an exception pending";
        EXPECT_EQ(korrin2d::jni::invalidReferenceUses(), 0);
        bridge->reset();
    }

    // Registers a method that records its call and answers `answer`.
    void method(const char* classPath, const char* name, const char* signature,
                JavaValue answer = JavaValue()) {
        // The lambda holds its own copy of the answer, so the registered method still works after
        // this helper has returned.
        ASSERT_TRUE(
            bridge->registerMethod(classPath, name, signature, [answer](const JavaCall&) { return answer; }));
    }

    // Uses EXPECT because gtest's ASSERT macros work only in functions that return void. When
    // nothing was recorded it returns an empty call, so that calls[0] is not read from an empty
    // list.
    JavaCall onlyCall(const char* classPath, const char* name) {
        const std::vector<JavaCall> calls = bridge->recordedCalls(classPath, name);
        EXPECT_EQ(calls.size(), 1u) << name;
        return calls.empty() ? JavaCall() : calls[0];
    }

    CoreTestWorld world;
    JavaBridge* bridge = nullptr;
};

// Every wrapper with its class, method, exact signature, arguments and result.
TEST_F(CommonBridgeTest, CallsEachMethodByItsSignature) {
    // One row holds what Java should see (class, name, signature, args) and what it answers. The
    // run function makes the call and, where there is a result, puts it into one of the static
    // variables below.
    struct Case {
        const char* classPath;
        const char* name;
        const char* signature;
        JavaValue answer;
        void (*run)();
        korrin2d::JavaArgs args;
    };
    // These are static because run is a plain function pointer: its lambdas cannot capture, but
    // they may use static locals.
    static std::string text;
    static int number;
    static bool flag;
    // In a signature the brackets hold the argument types and the result follows:
    // "(ILjava/lang/String;Ljava/lang/String;)V" takes an int and two strings and returns nothing.
    // Two rows show more than that: updateGallery passes only the first of its two strings to
    // Java, and sendMail must deliver Japanese text and a line break unchanged.
    const Case cases[] = {
        {kActivity, "showAidExit", "()V", {}, [] { CommonBridge::showAidExit(); }, {}},
        {kFileUtil,
         "getExternalStorageDirectory",
         "()Ljava/lang/String;",
         "/sdcard",
         [] { text = CommonBridge::getExternalStorageDirectory(); },
         {}},
        {kFileUtil,
         "mkdirs",
         "(Ljava/lang/String;)V",
         {},
         [] { CommonBridge::mkdirs("/sdcard/a/b"); },
         {"/sdcard/a/b"}},
        {kFileUtil,
         "updateGallery",
         "(Ljava/lang/String;)V",
         {},
         [] { CommonBridge::updateGallery("/sdcard/p.jpg", "ignored"); },
         {"/sdcard/p.jpg"}},
        {kDebugUtil, "startTouchEvent", "()V", {}, [] { CommonBridge::startTouchEvent(); }, {}},
        {kDebugUtil, "stopTouchEvent", "()V", {}, [] { CommonBridge::stopTouchEvent(); }, {}},
        {kActivity, "stopOpeningMovie", "()V", {}, [] { CommonBridge::stopOpeningMovie(); }, {}},
        {kActivity,
         "RequestLocalPush",
         "(ILjava/lang/String;Ljava/lang/String;)V",
         {},
         [] { CommonBridge::RequestLocalPush(3600, "Come back", "push_app_return"); },
         {3600, "Come back", "push_app_return"}},
        {kActivity,
         "CancelLocalPush",
         "(Ljava/lang/String;)V",
         {},
         [] { CommonBridge::CancelLocalPush("push_app_return"); },
         {"push_app_return"}},
        {kActivity, "getVersionCode", "()I", 12, [] { number = CommonBridge::getVersionCode(); }, {}},
        {kActivity,
         "initAdgRect",
         "(Ljava/lang/String;I)V",
         {},
         [] { CommonBridge::initAdgRect("unit", 2); },
         {"unit", 2}},
        {kActivity,
         "showAdgRect",
         "(ZLjava/lang/String;I)V",
         {},
         [] { CommonBridge::showAdgRect(true, "unit", 1); },
         {true, "unit", 1}},
        {kFileUtil,
         "createUUID",
         "()Ljava/lang/String;",
         "0f8fad5b-d9cb-469f-a165-70867728950e",
         [] { text = CommonBridge::createUUID(); },
         {}},
        {kFileUtil,
         "getPackageName",
         "()Ljava/lang/String;",
         "jp.co.velnari.lirae.games.sorelune",
         [] { text = CommonBridge::getPackageName(); },
         {}},
        {kActivity,
         "initAdmobNativeAd",
         "(Ljava/lang/String;)V",
         {},
         [] { CommonBridge::initAdmobRect(); },
         {""}},
        {kActivity, "showAdmobNativeAd", "()V", {}, [] { CommonBridge::showAdmobRect(); }, {}},
        {kActivity, "hideAdmobNativeAd", "()V", {}, [] { CommonBridge::hideAdmobRect(); }, {}},
        {kActivity,
         "getDeviceManufacturer",
         "()Ljava/lang/String;",
         "Simulator",
         [] { text = CommonBridge::getDeviceManufacturer(); },
         {}},
        {kActivity,
         "goURL",
         "(Ljava/lang/String;I)V",
         {},
         [] { CommonBridge::goURL("http://127.0.0.1/", 4); },
         {"http://127.0.0.1/", 4}},
        {kActivity, "isTablet", "()Z", false, [] { flag = CommonBridge::isTablet(); }, {}},
        {kActivity, "showAdWall", "()V", {}, [] { CommonBridge::showAdWall(); }, {}},
        {kActivity, "resetReviewStatus", "()V", {}, [] { CommonBridge::resetReviewStatus(); }, {}},
        {kPermission,
         "getStoragePermission",
         "()Z",
         true,
         [] { flag = CommonBridge::getStoragePermission(); },
         {}},
        {kPermission,
         "showStoragePermissionDiarog",
         "()V",
         {},
         [] { CommonBridge::showStoragePermissionDiarog(); },
         {}},
        {kActivity,
         "sendMail",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         {},
         [] { NativeBridge::sendMail("support@example.com", "件名", "本文\n二行目"); },
         {"support@example.com", "件名", "本文\n二行目"}},
    };
    for (const Case& c : cases) {
        // Each row gets a bridge that knows only its own method, so a wrapper that asks for
        // another class, name or signature finds nothing and fails the row.
        bridge->reset();
        bridge->setRecording(true);
        method(c.classPath, c.name, c.signature, c.answer);
        text.clear();
        // The results start with values that differ from the expected answers: number is -1 where
        // 12 is expected, and flag is the opposite of the answer. A value left over from an
        // earlier row therefore cannot pass.
        number = -1;
        flag = !c.answer.asBool();
        c.run();
        const JavaCall call = onlyCall(c.classPath, c.name);
        EXPECT_EQ(call.signature, c.signature) << c.name;
        EXPECT_EQ(call.args, c.args) << c.name;
        // Rows without a result have an empty answer and end in the default branch, where only the
        // recorded call counts.
        switch (c.answer.type()) {
            case JavaValue::Type::String:
                EXPECT_EQ(text, c.answer.asString()) << c.name;
                break;
            case JavaValue::Type::Int:
                EXPECT_EQ(number, c.answer.asInt()) << c.name;
                break;
            case JavaValue::Type::Bool:
                EXPECT_EQ(flag, c.answer.asBool()) << c.name;
                break;
            default:
                break;
        }
        // Checked in each row as well as in TearDown(), so that a leak is reported with the name
        // of its method.
        EXPECT_EQ(korrin2d::jni::liveLocalRefs(), 0) << c.name;
    }
}

TEST_F(CommonBridgeTest, MissingMethodsGiveTheFallbacks) {
    // Another method of each class exists, so only the method look-up fails.
    method(kActivity, "other", "()V");
    method(kFileUtil, "other", "()V");
    method(kDebugUtil, "other", "()V");
    method(kPermission, "other", "()V");
    // The fallbacks are 0, an empty text or false, except for isTablet(), which answers true when
    // Java cannot be asked.
    EXPECT_EQ(CommonBridge::getVersionCode(), 0);
    EXPECT_EQ(CommonBridge::getExternalStorageDirectory(), "");
    EXPECT_EQ(CommonBridge::createUUID(), "");
    EXPECT_EQ(CommonBridge::getPackageName(), "");
    EXPECT_EQ(CommonBridge::getDeviceManufacturer(), "");
    EXPECT_TRUE(CommonBridge::isTablet());
    EXPECT_FALSE(CommonBridge::getStoragePermission());
    EXPECT_FALSE(ServiceManager::ServiceExist(1));
    for (const Wrapper& wrapper : kEveryWrapper) {
        // The miss count keeps growing over the whole test, so it is read just before each call.
        // It must rise for every wrapper, which shows that each one really asks the bridge for its
        // method.
        const size_t misses = bridge->missCount();
        wrapper.run();
        EXPECT_GT(bridge->missCount(), misses) << wrapper.name;
        EXPECT_EQ(korrin2d::jni::liveLocalRefs(), 0) << wrapper.name;
    }
    // These two have no row in the table. They are called to show that they record no Java call
    // either.
    CommonBridge::pauseOpeningMovie();
    CommonBridge::resumeOpeningMovie();
    EXPECT_TRUE(bridge->recordedCalls().empty());
}

// The simulated Java part answers every call the bridge makes, under the same class, name and signature.
TEST_F(CommonBridgeTest, TheSimulatedJavaPartHasEveryMethodTheBridgeCalls) {
    // The order matters: reset() empties the bridge, install() registers the simulated methods,
    // and clearRecordedCalls() then drops anything recorded so far, so that the counts begin with
    // the first wrapper.
    bridge->reset();
    javahost::JavaHost* host = javahost::JavaHost::getInstance();
    host->install(host::HostSettings(), korrin2d::FileUtils::getInstance()->getWritablePath());
    bridge->setRecording(true);
    bridge->clearRecordedCalls();
    for (const Wrapper& wrapper : kEveryWrapper) {
        // The reverse of the missing-method test: here the count must not move, because a miss
        // means that the simulated part lacks the class, the name or the exact signature.
        const size_t misses = bridge->missCount();
        wrapper.run();
        EXPECT_EQ(bridge->missCount(), misses) << wrapper.name;
        size_t calls = 0;
        // The list is not cleared between wrappers, so a count of 1 also shows that no earlier
        // wrapper made this call.
        for (const JavaCall& call : bridge->recordedCalls()) {
            calls += call.method == wrapper.name ? 1 : 0;
        }
        EXPECT_EQ(calls, 1u) << wrapper.name;
    }
    EXPECT_EQ(CommonBridge::getVersionCode(), 1);
    EXPECT_EQ(CommonBridge::getDeviceManufacturer(), "Simulator");
    EXPECT_FALSE(CommonBridge::createUUID().empty());
    host->uninstall();
    // showRecmWebView() is one of the wrappers and sets this static flag when its method is found.
    // It is put back so that later tests do not start with it set.
    CommonBridge::isStopBGM = false;
}

TEST_F(CommonBridgeTest, AWrongSignatureIsAMissingMethod) {
    method(kActivity, "getVersionCode", "()J", JavaValue::ofLong(5));
    EXPECT_EQ(CommonBridge::getVersionCode(), 0);
    EXPECT_TRUE(bridge->recordedCalls().empty());
}

// Nothing is registered, so the look-up fails one step earlier than with a missing method, at the
// class. The fallbacks must be the same, and the music flag must stay off because no view was
// opened.
TEST_F(CommonBridgeTest, MissingClassesGiveTheFallbacks) {
    EXPECT_EQ(CommonBridge::getVersionCode(), 0);
    EXPECT_EQ(CommonBridge::getExternalStorageDirectory(), "");
    EXPECT_TRUE(CommonBridge::isTablet());
    CommonBridge::startTouchEvent();
    CommonBridge::showRecmWebView("http://127.0.0.1/recommend");
    EXPECT_FALSE(CommonBridge::isStopBGM);
}

// Here the Java methods are found and run, but throw. The wrapper has to clear the exception and
// give the same fallback as for a missing method, since most JNI calls are not allowed while an
// exception is pending.
TEST_F(CommonBridgeTest, AJavaExceptionIsClearedAndGivesTheFallback) {
    const auto throwing = [](const JavaCall&) -> JavaValue {
        JavaBridge::throwJavaException("java.lang.IllegalStateException: no activity");
        return JavaValue();
    };
    bridge->registerMethod(kActivity, "getVersionCode", "()I", throwing);
    bridge->registerMethod(kActivity, "isTablet", "()Z", throwing);
    bridge->registerMethod(kFileUtil, "createUUID", "()Ljava/lang/String;", throwing);
    bridge->registerMethod(kActivity, "showAidExit", "()V", throwing);
    EXPECT_EQ(CommonBridge::getVersionCode(), 0);
    EXPECT_TRUE(CommonBridge::isTablet());
    EXPECT_EQ(CommonBridge::createUUID(), "");
    CommonBridge::showAidExit();
    // The next call on the thread runs without a pending exception.
    method(kActivity, "stopOpeningMovie", "()V");
    CommonBridge::stopOpeningMovie();
    EXPECT_EQ(bridge->countCalls(kActivity, "stopOpeningMovie"), 1u);
    EXPECT_EQ(korrin2d::jni::callsWithPendingException(), 0);
}

// The flag travels as an int, 1 or 0, followed by the volume as a float and the selected language
// as an int, which is 3 for French.
TEST_F(CommonBridgeTest, OpeningMoviePassesFlagVolumeAndLanguage) {
    method(kActivity, "playOpeningMovie", "(IFI)V");
    LanguageManager* language = LanguageManager::getInstance();
    const int previous = language->getSelectedLanguage();
    language->setSelectedLanguage(LanguageManager::LANGUAGE_FRENCH);
    CommonBridge::playOpeningMovie(true, 0.66f);
    CommonBridge::playOpeningMovie(false, 0.0f);
    // Restored before the assertions, because a failing ASSERT_EQ leaves the test at once and
    // would keep French selected in the singleton.
    language->setSelectedLanguage(previous);
    const auto calls = bridge->recordedCalls(kActivity, "playOpeningMovie");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, (korrin2d::JavaArgs{1, 0.66f, 3}));
    EXPECT_EQ(calls[1].args, (korrin2d::JavaArgs{0, 0.0f, 3}));
}

// Starts from LanguageManager instead of the bridge, so it covers the whole way from the selected
// language to the Java argument, which is 4 for German.
TEST_F(CommonBridgeTest, LanguageListGetsTheSelectedLanguage) {
    method(kActivity, "showSelectLangListView", "(I)V");
    LanguageManager* language = LanguageManager::getInstance();
    const int previous = language->getSelectedLanguage();
    language->setSelectedLanguage(LanguageManager::LANGUAGE_GERMAN);
    language->showSelectLangView();
    language->setSelectedLanguage(previous);
    EXPECT_EQ(onlyCall(kActivity, "showSelectLangListView").args, (korrin2d::JavaArgs{4}));
}

TEST_F(CommonBridgeTest, RecommendationViewMutesTheMusicOnlyWhenFound) {
    // Cleared first so that a true value below can only come from this call. The fallback tests
    // cover the other half: without the Java class the flag stays false.
    CommonBridge::isStopBGM = false;
    method(kActivity, "showRecmWebView", "(Ljava/lang/String;)V");
    CommonBridge::showRecmWebView("http://127.0.0.1/recommend");
    EXPECT_TRUE(CommonBridge::isStopBGM);
    EXPECT_EQ(onlyCall(kActivity, "showRecmWebView").args,
              (korrin2d::JavaArgs{"http://127.0.0.1/recommend"}));
    CommonBridge::isStopBGM = false;
}

// The answer 7 differs from the fallback 0, so getting it shows that the worker really reached
// Java. The bridge has to attach the thread by itself.
TEST_F(CommonBridgeTest, WorksFromAThreadThatWasNeverAttached) {
    method(kActivity, "getVersionCode", "()I", 7);
    int code = -1;
    int leftOnThread = -1;
    std::thread worker([&] {
        code = CommonBridge::getVersionCode();
        // Read on the worker, because local references belong to the thread that made them; the
        // check in TearDown() runs on the main thread.
        leftOnThread = korrin2d::jni::liveLocalRefs();
    });
    worker.join();
    EXPECT_EQ(code, 7);
    EXPECT_EQ(leftOnThread, 0);
    // Confirms that the call was made on the worker itself and not handed over to the main thread.
    EXPECT_NE(onlyCall(kActivity, "getVersionCode").thread, std::this_thread::get_id());
}

}  // namespace
