/*
 * Forwards native requests to static Java methods, with a JavaStaticCall built from a caller
 * label, a class path, a method name and a JNI signature. The plain signatures share callVoid,
 * callString and callWithText; methods with other arguments build the call themselves and convert
 * the arguments only once found() holds. The two static flags are the state kept here, and
 * showRecmWebView sets one of them just before its call.
 */
#include "core/bridge/CommonBridge.h"

#include "core/AppConfigUtils.h"
#include "core/LanguageManager.h"
#include "core/bridge/JavaStaticCall.h"
#include "korrin2d/base/ProcessState.h"

bool CommonBridge::isBackground = true;
bool CommonBridge::isStopBGM = false;

// The lambda repeats the starting values given to the two flags above, so a change to one place
// must be made in the other as well.
void CommonBridge::keepFlagsForProcess() {
    static korrin2d::ProcessStateOnce once;
    once.ensure("CommonBridge flags", [] {
        isBackground = true;
        isStopBGM = false;
    });
}

namespace {

// In a JNI signature the argument types stand in parentheses and the return type follows, V
// meaning none. The look-up matches the whole signature, so a changed Java parameter needs the
// same change here.
constexpr const char* kVoid = "()V";
constexpr const char* kReturnsString = "()Ljava/lang/String;";
constexpr const char* kTakesString = "(Ljava/lang/String;)V";

void callVoid(const char* caller, const char* classPath, const char* method) {
    JavaStaticCall call(caller, classPath, method, kVoid);
    call.callVoid();
}

std::string callString(const char* caller, const char* classPath, const char* method) {
    JavaStaticCall call(caller, classPath, method, kReturnsString);
    return call.callString(std::string());
}

void callWithText(const char* caller, const char* classPath, const char* method, const char* text) {
    JavaStaticCall call(caller, classPath, method, kTakesString);
    // Testing first avoids converting a text for a method that was not found.
    if (call.found()) {
        call.callVoid(call.string(text));
    }
}

}  // namespace

void CommonBridge::showAidExit() {
    callVoid("CommonBridge::showAidExit", kMainActivity, "showAidExit");
}

std::string CommonBridge::getExternalStorageDirectory() {
    return callString("CommonBridge::getExternalStorageDirectory", kFileUtil, "getExternalStorageDirectory");
}

void CommonBridge::mkdirs(const char* path) {
    callWithText("CommonBridge::mkdirs", kFileUtil, "mkdirs", path);
}

void CommonBridge::updateGallery(const char* path, const char* second) {
    callWithText("CommonBridge::updateGallery", kFileUtil, "updateGallery", path);
}

void CommonBridge::startTouchEvent() {
    callVoid("CommonBridge::startTouchEvent", kDebugUtil, "startTouchEvent");
}

void CommonBridge::stopTouchEvent() {
    callVoid("CommonBridge::stopTouchEvent", kDebugUtil, "stopTouchEvent");
}

void CommonBridge::playOpeningMovie(bool flag, float volume) {
    // The arguments must follow the signature in order: flag as I, volume as F, language as I.
    // That is why the bool is turned into 0 or 1.
    JavaStaticCall call("CommonBridge::playOpeningMovie", kMainActivity, "playOpeningMovie", "(IFI)V");
    if (call.found()) {
        const jint language = LanguageManager::getInstance()->getSelectedLanguage();
        // In a C variadic call, which is how JNI takes such arguments, a float travels as a
        // double, so volume is widened although the signature says F.
        call.callVoid(static_cast<jint>(flag ? 1 : 0), static_cast<double>(volume), language);
    }
}

void CommonBridge::stopOpeningMovie() {
    callVoid("CommonBridge::stopOpeningMovie", kMainActivity, "stopOpeningMovie");
}

void CommonBridge::pauseOpeningMovie() {}

void CommonBridge::resumeOpeningMovie() {}

void CommonBridge::RequestLocalPush(int seconds, const char* text, const char* tag) {
    // Text and tag have the same Java type, so swapping them would still match the signature and
    // go unnoticed; keep seconds, text, tag in this order.
    JavaStaticCall call("CommonBridge::RequestLocalPush", kMainActivity, "RequestLocalPush",
                        "(ILjava/lang/String;Ljava/lang/String;)V");
    if (call.found()) {
        call.callVoid(static_cast<jint>(seconds), call.string(text), call.string(tag));
    }
}

void CommonBridge::CancelLocalPush(const char* tag) {
    callWithText("CommonBridge::CancelLocalPush", kMainActivity, "CancelLocalPush", tag);
}

int CommonBridge::getVersionCode() {
    JavaStaticCall call("CommonBridge::getVersionCode", kMainActivity, "getVersionCode", "()I");
    // The signature takes no arguments, so this 0 is not sent to Java. A code of 0 is not above a
    // stored code of 0 or more, and checkVersionUp then reports no version-up.
    return call.callInt(0);
}

void CommonBridge::initAdgRect(const char* id, int kind) {
    JavaStaticCall call("CommonBridge::initAdgRect", kMainActivity, "initAdgRect", "(Ljava/lang/String;I)V");
    if (call.found()) {
        call.callVoid(call.string(id), static_cast<jint>(kind));
    }
}

void CommonBridge::showAdgRect(bool show, const char* id, int kind) {
    JavaStaticCall call("CommonBridge::showAdgRect", kMainActivity, "showAdgRect", "(ZLjava/lang/String;I)V");
    if (call.found()) {
        // The flag goes over as Z here, while playOpeningMovie sends its flag as I. Each cast has
        // to fit its signature letter, because JNI does not convert arguments that differ from it.
        call.callVoid(static_cast<jboolean>(show ? JNI_TRUE : JNI_FALSE), call.string(id),
                      static_cast<jint>(kind));
    }
}

std::string CommonBridge::createUUID() {
    return callString("CommonBridge::createUUID", kFileUtil, "createUUID");
}

void CommonBridge::showSelectLangListView() {
    JavaStaticCall call("CommonBridge::showSelectLangListView", kMainActivity, "showSelectLangListView",
                        "(I)V");
    if (call.found()) {
        // The language is read at the moment of the call, so the Java side gets the current
        // selection and not one kept from earlier.
        call.callVoid(static_cast<jint>(LanguageManager::getInstance()->getSelectedLanguage()));
    }
}

std::string CommonBridge::getPackageName() {
    return callString("CommonBridge::getPackageName", kFileUtil, "getPackageName");
}

void CommonBridge::initAdmobRect() {
    // The Java method is called initAdmobNativeAd, and the show and hide calls below also use
    // NativeAd names, so a search of the Java code for the C++ names does not lead to them.
    JavaStaticCall call("CommonBridge::initAdmobRect", kMainActivity, "initAdmobNativeAd", kTakesString);
    if (call.found()) {
        // The id is fetched from the configuration on each call and only when the method exists.
        const std::string id = AppConfigUtils::getIdAdmobOrAdxRectangle();
        call.callVoid(call.string(id));
    }
}

void CommonBridge::showAdmobRect() {
    callVoid("CommonBridge::showAdmobRect", kMainActivity, "showAdmobNativeAd");
}

void CommonBridge::hideAdmobRect() {
    callVoid("CommonBridge::hideAdmobRect", kMainActivity, "hideAdmobNativeAd");
}

std::string CommonBridge::getDeviceManufacturer() {
    return callString("CommonBridge::getDeviceManufacturer", kMainActivity, "getDeviceManufacturer");
}

void CommonBridge::goURL(const std::string& url, int n) {
    JavaStaticCall call("CommonBridge::goURL", kMainActivity, "goURL", "(Ljava/lang/String;I)V");
    if (call.found()) {
        call.callVoid(call.string(url), static_cast<jint>(n));
    }
}

bool CommonBridge::isTablet() {
    JavaStaticCall call("CommonBridge::isTablet", kMainActivity, "isTablet", "()Z");
    // The signature has no parameters, so true is not a Java argument; getStoragePermission gives
    // false in the same place, and the two should not be made alike without checking their
    // callers.
    return call.callBool(true);
}

void CommonBridge::showAdWall() {
    callVoid("CommonBridge::showAdWall", kMainActivity, "showAdWall");
}

void CommonBridge::resetReviewStatus() {
    callVoid("CommonBridge::resetReviewStatus", kMainActivity, "resetReviewStatus");
}

void CommonBridge::showRecmWebView(const std::string& url) {
    JavaStaticCall call("CommonBridge::showRecmWebView", kMainActivity, "showRecmWebView", kTakesString);
    if (call.found()) {
        // This must come before the assignment: should the reset run at this point, it would set
        // isStopBGM back to false and undo a true stored earlier.
        keepFlagsForProcess();
        // The flag is already true while the Java method runs, and it keeps its old value when the
        // method is not found.
        isStopBGM = true;
        call.callVoid(call.string(url));
    }
}

bool CommonBridge::getStoragePermission() {
    JavaStaticCall call("CommonBridge::getStoragePermission", kPermissionActivity, "getStoragePermission",
                        "()Z");
    return call.callBool(false);
}

void CommonBridge::showStoragePermissionDiarog() {
    // The method name is looked up letter for letter, so "Diarog" must be spelled the same on the
    // Java side; renaming one side alone makes the look-up fail.
    callVoid("CommonBridge::showStoragePermissionDiarog", kPermissionActivity, "showStoragePermissionDiarog");
}
