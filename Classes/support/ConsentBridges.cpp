/*
 * Forwards consent and attribution requests to static Java methods through JavaStaticCall. Methods
 * without parameters share one helper, while the Adjust start builds its own call because it
 * passes a token and a number. The returned boolean is only the immediate result of the call; the
 * outcome of a consent, a dissent or a start is reported through the entry points in
 * ConsentNatives.cpp.
 */
#include "support/ConsentBridges.h"

#include "core/bridge/JavaStaticCall.h"

namespace NativeBridge {

// JNI finds classes by these slash-separated paths, so they must follow the Java packages exactly.
const std::string PrivacySettingsBridge::className_ = "jp/co/velnari/privacysettings/PrivacySettingsBridge";
const std::string AdbrixBridge::className_ = "jp/co/velnari/tracking/AdbrixBridge";
const std::string AdjustBridge::className_ = "jp/co/velnari/tracking/AdjustBridge";

namespace {

bool callBoolean(const char* caller, const std::string& classPath, const char* method) {
    // "()Z" stands for no parameters and a boolean result.
    JavaStaticCall call(caller, classPath.c_str(), method, "()Z");
    return call.callBool(false);
}

}  // namespace

bool PrivacySettingsBridge::consentPrivacyPolicy() {
    return callBoolean("PrivacySettingsBridge::consentPrivacyPolicy", className_, "consentPrivacyPolicy");
}

bool PrivacySettingsBridge::dissentPrivacyPolicy() {
    return callBoolean("PrivacySettingsBridge::dissentPrivacyPolicy", className_, "dissentPrivacyPolicy");
}

bool PrivacySettingsBridge::consentExternalStorageAccess() {
    return callBoolean("PrivacySettingsBridge::consentExternalStorageAccess", className_,
                       "consentExternalStorageAccess");
}

bool PrivacySettingsBridge::isAllowedExternalStorageAccess() {
    return callBoolean("PrivacySettingsBridge::isAllowedExternalStorageAccess", className_,
                       "isAllowedExternalStorageAccess");
}

bool AdbrixBridge::initialize() {
    return callBoolean("AdbrixBridge::initialize", className_, "initialize");
}

bool AdjustBridge::initialize(const std::string& appToken, int environment) {
    JavaStaticCall call("AdjustBridge::initialize", className_.c_str(), "initialize",
                        "(Ljava/lang/String;I)Z");
    // Checked before the Java string is made, so a missing class or method costs no string
    // reference.
    if (!call.found()) {
        return false;
    }
    jstring token = call.string(appToken);
    // The arguments must keep the order and types of the signature above: a string, then an int.
    return call.callBool(false, token, static_cast<jint>(environment));
}

}  // namespace NativeBridge
