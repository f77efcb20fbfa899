// The report entry points of the consent and attribution bridges. They run on whatever Java thread reports
// and only forward the answer; only a Java boolean of exactly 1 counts as success.
#include "korrin2d/platform/jni.h"
#include "support/PrivacySettings.h"
#include "support/Tracking.h"

extern "C" {

JNIEXPORT void JNICALL Java_jp_co_velnari_privacysettings_PrivacySettingsBridge_onConsentedPrivacyPolicy(
    JNIEnv*, jobject, jboolean ok, jint code) {
    PrivacySettings::Provider::onConsentedPrivacyPolicy(ok == 1, code);
}

JNIEXPORT void JNICALL Java_jp_co_velnari_privacysettings_PrivacySettingsBridge_onDissentedPrivacyPolicy(
    JNIEnv*, jobject, jboolean ok, jint code) {
    PrivacySettings::Provider::onDissentedPrivacyPolicy(ok == 1, code);
}

JNIEXPORT void JNICALL Java_jp_co_velnari_tracking_AdbrixBridge_onInitialized(JNIEnv*, jobject, jboolean ok,
                                                                              jint code) {
    Tracking::Adbrix::onInitialized(ok == 1, code);
}

JNIEXPORT void JNICALL Java_jp_co_velnari_tracking_AdjustBridge_onInitialized(JNIEnv*, jobject, jboolean ok,
                                                                              jint code) {
    Tracking::Adjust::onInitialized(ok == 1, code);
}

}  // extern "C"
