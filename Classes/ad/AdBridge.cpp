/*
 * Turns each ad operation into one static Java call on the class chosen by the id's network.
 * Operations that need only the ad type share callTypeOnly(), while the initialize methods build
 * their own JavaStaticCall because their signatures differ. The order is the same throughout: look
 * up the class, build the call, convert the arguments, call. The class map is built once and then
 * only read, so callers on several threads need no lock here.
 */
#include "ad/AdBridge.h"

#include "core/bridge/JavaStaticCall.h"

namespace NativeBridge {

namespace {

// One int in, boolean out. The arguments passed in callTypeOnly() must match this, because JNI
// does not check them against the signature.
constexpr const char* kTypeOnly = "(I)Z";

// The class path of the id's network, or null for a network without a bridge.
const char* classOf(unsigned int id) {
    const auto& classes = AdBridge::className();
    // The upper half is the network: 0x00010003 shifts to 1 and finds the second class, while
    // 0x00020003 gives 2, which has no entry. The returned pointer stays valid because the map is
    // never changed or destroyed.
    auto it = classes.find(id >> 16);
    return it == classes.end() ? nullptr : it->second.c_str();
}

jint adTypeOf(unsigned int id) {
    // The mask keeps the result within 0-65535, so the cast cannot turn it negative: 0x00010003
    // gives 3.
    return static_cast<jint>(id & 0xFFFFu);
}

jboolean toJava(bool b) {
    return b ? JNI_TRUE : JNI_FALSE;
}

bool callTypeOnly(const char* caller, unsigned int id, const char* method) {
    const char* cls = classOf(id);
    if (cls == nullptr) {
        return false;
    }
    JavaStaticCall call(caller, cls, method, kTypeOnly);
    // The leading false is the answer when the call cannot be made. That makes a found() check
    // unnecessary here, as there is no string to convert beforehand.
    return call.callBool(false, adTypeOf(id));
}

}  // namespace

// Built once and never destroyed: the slot workers read it until the very end of the process, after the
// exit handlers have run.
const std::map<unsigned int, std::string>& AdBridge::className() {
    // Initialisation of a function-local static is guarded by the language, so several workers
    // arriving first at the same time still get one map.
    static const auto* const classes = new std::map<unsigned int, std::string>{
        {0u, "jp/co/velnari/ad/AdGenerationBridge"},
        {1u, "jp/co/velnari/ad/AdmobBridge"},
    };
    return *classes;
}

bool AdBridge::initializeBanner(unsigned int id, const std::string& unitId, unsigned int frameSize,
                                unsigned int width, unsigned int height, double scale, bool preLoad) {
    const char* cls = classOf(id);
    if (cls == nullptr) {
        return false;
    }
    JavaStaticCall call("AdBridge::initializeBanner", cls, "initializeBanner", "(ILjava/lang/String;IIIDZ)Z");
    // Stops before call.string() is run for a method that was not found.
    if (!call.found()) {
        return false;
    }
    // The order must follow the signature: ad type, unit id, three ints, a double, a boolean. The
    // casts give each number the JNI type named there; an unsigned value above 2147483647 would
    // arrive negative.
    return call.callBool(false, adTypeOf(id), call.string(unitId), static_cast<jint>(frameSize),
                         static_cast<jint>(width), static_cast<jint>(height), static_cast<jdouble>(scale),
                         toJava(preLoad));
}

bool AdBridge::loadBanner(unsigned int id) {
    return callTypeOnly("AdBridge::loadBanner", id, "loadBanner");
}

bool AdBridge::showBanner(unsigned int id) {
    return callTypeOnly("AdBridge::showBanner", id, "showBanner");
}

bool AdBridge::showStaticBanner(unsigned int id) {
    return callTypeOnly("AdBridge::showStaticBanner", id, "showStaticBanner");
}

bool AdBridge::hideBanner(unsigned int id) {
    return callTypeOnly("AdBridge::hideBanner", id, "hideBanner");
}

bool AdBridge::initializeInterstitial(unsigned int id, const std::string& unitId, bool fullScreen,
                                      unsigned int backgroundType, unsigned int closeButtonType) {
    const char* cls = classOf(id);
    if (cls == nullptr) {
        return false;
    }
    JavaStaticCall call("AdBridge::initializeInterstitial", cls, "initializeInterstitial",
                        "(ILjava/lang/String;ZII)Z");
    if (!call.found()) {
        return false;
    }
    return call.callBool(false, adTypeOf(id), call.string(unitId), toJava(fullScreen),
                         static_cast<jint>(backgroundType), static_cast<jint>(closeButtonType));
}

bool AdBridge::loadInterstitial(unsigned int id) {
    return callTypeOnly("AdBridge::loadInterstitial", id, "loadInterstitial");
}

bool AdBridge::showInterstitial(unsigned int id) {
    return callTypeOnly("AdBridge::showInterstitial", id, "showInterstitial");
}

bool AdBridge::showStaticInterstitial(unsigned int id) {
    return callTypeOnly("AdBridge::showStaticInterstitial", id, "showStaticInterstitial");
}

bool AdBridge::hideInterstitial(unsigned int id) {
    return callTypeOnly("AdBridge::hideInterstitial", id, "hideInterstitial");
}

// The timeout is handed over as given, with no unit conversion here.
bool AdBridge::initializeRewardedVideo(unsigned int id, const std::string& unitId, unsigned int timeout) {
    const char* cls = classOf(id);
    if (cls == nullptr) {
        return false;
    }
    JavaStaticCall call("AdBridge::initializeRewardedVideo", cls, "initializeRewardedVideo",
                        "(ILjava/lang/String;I)Z");
    if (!call.found()) {
        return false;
    }
    return call.callBool(false, adTypeOf(id), call.string(unitId), static_cast<jint>(timeout));
}

// Calls the same Java method name as initializeRewardedVideo(); the second String in the signature
// selects the overload that takes the application id. Both strings have the same Java type, so
// only their order tells them apart. The class still comes from the id, so an id of network 0
// looks for this overload in the other bridge.
bool AdBridge::initializeRewardedVideoForAdmob(unsigned int id, const std::string& appId,
                                               const std::string& unitId, unsigned int timeout) {
    const char* cls = classOf(id);
    if (cls == nullptr) {
        return false;
    }
    JavaStaticCall call("AdBridge::initializeRewardedVideoForAdmob", cls, "initializeRewardedVideo",
                        "(ILjava/lang/String;Ljava/lang/String;I)Z");
    if (!call.found()) {
        return false;
    }
    return call.callBool(false, adTypeOf(id), call.string(appId), call.string(unitId),
                         static_cast<jint>(timeout));
}

bool AdBridge::loadRewardedVideo(unsigned int id) {
    return callTypeOnly("AdBridge::loadRewardedVideo", id, "loadRewardedVideo");
}

bool AdBridge::showRewardedVideo(unsigned int id) {
    return callTypeOnly("AdBridge::showRewardedVideo", id, "showRewardedVideo");
}

}  // namespace NativeBridge
