/*
 * Calls static methods of the main activity over JNI. callWithText and closeWebViewJNI first have
 * getStaticMethod find the environment, class and method in turn; when it returns false, the
 * caller has nothing to free. After a Java call they clear a pending exception and then delete
 * their local references.
 */
#include "core/bridge/BrowserLauncher.h"

#include "core/bridge/CommonBridge.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/platform/JniHelper.h"

namespace Korrin2dExt {

namespace {

// The Android debug log tag of these calls.
constexpr const char* kTag = "BrowserLauncher";

// After a successful look-up the caller must delete classID, which is a local reference; methodID
// is a plain identifier and needs no release.
struct StaticMethod {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

bool getEnv(JNIEnv** env) {
    JavaVM* vm = korrin2d::JniHelper::getJavaVM();
    if (vm == nullptr) {
        korrin2d::log("%s: Failed to get the environment using GetEnv()", kTag);
        return false;
    }
    switch (vm->GetEnv(reinterpret_cast<void**>(env), JNI_VERSION_1_4)) {
        case JNI_OK:
            return true;
        case JNI_EDETACHED:
            // AttachCurrentThread fills env as GetEnv does, so both ways of returning true leave
            // it set.
            if (vm->AttachCurrentThread(env, nullptr) < 0) {
                korrin2d::log("%s: Failed to get the environment using AttachCurrentThread()", kTag);
                return false;
            }
            return true;
        default:
            korrin2d::log("%s: Failed to get the environment using GetEnv()", kTag);
            return false;
    }
}

bool getStaticMethod(StaticMethod& out, const char* method, const char* signature) {
    if (!getEnv(&out.env)) {
        return false;
    }
    out.classID = out.env->FindClass(CommonBridge::kMainActivity);
    if (out.classID == nullptr) {
        korrin2d::log("%s: Failed to find class of %s", kTag, CommonBridge::kMainActivity);
        // A failed look-up leaves a Java exception pending, and most JNI functions must not be
        // called until it is cleared.
        out.env->ExceptionClear();
        return false;
    }
    out.methodID = out.env->GetStaticMethodID(out.classID, method, signature);
    if (out.methodID == nullptr) {
        korrin2d::log("%s: Failed to find static method id of %s", kTag, method);
        out.env->ExceptionClear();
        // The caller does not free anything after false, so the class reference found above has to
        // go here.
        out.env->DeleteLocalRef(out.classID);
        return false;
    }
    return true;
}

// Call it straight after the Java method: an exception left pending would disturb the next JNI
// call or surface later in Java code unrelated to it.
void clearException(JNIEnv* env, const char* method) {
    if (env->ExceptionCheck()) {
        korrin2d::log("%s: %s threw", kTag, method);
        env->ExceptionDescribe();
        env->ExceptionClear();
    }
}

void callWithText(const char* method, const char* text) {
    StaticMethod info;
    if (!getStaticMethod(info, method, "(Ljava/lang/String;)V")) {
        return;
    }
    jstring argument = info.env->NewStringUTF(text ? text : "");
    info.env->CallStaticVoidMethod(info.classID, info.methodID, argument);
    clearException(info.env, method);
    if (argument != nullptr) {
        info.env->DeleteLocalRef(argument);
    }
    // On an attached native thread there is no return to Java that would free local references, so
    // without these deletions they would pile up with each call.
    info.env->DeleteLocalRef(info.classID);
}

}  // namespace

void BrowserLauncher::launchUrl(const char* url) {
    callWithText("launchUrl", url);
}

void addWebViewJNI(const char* url) {
    callWithText("addWebView", url);
}

void closeWebViewJNI() {
    StaticMethod info;
    if (!getStaticMethod(info, "closeWebView", "()V")) {
        return;
    }
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    clearException(info.env, "closeWebView");
    info.env->DeleteLocalRef(info.classID);
}

}  // namespace Korrin2dExt
