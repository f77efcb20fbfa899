/*
 * Answers consent, dissent and storage calls from a scripted Behaviour and counts them in State,
 * both guarded by one mutex. Consent and dissent return at once and post their outcome to a Java
 * thread as a later report, while storage calls return their outcome directly. Handlers registered
 * by registerIn() keep a pointer to this object, so it must outlive their use.
 */
#include "java/PrivacySettingsBridge.h"

#include <cctype>

#include "java/JavaHost.h"
#include "java/JavaNatives.h"

namespace javahost {

using korrin2d::JavaCall;
using korrin2d::JavaValue;

// Case is ignored but spaces are not: "NEVER" gives Never, while " no" and an empty text both give
// Yes.
Answer answerFromSetting(const std::string& text) {
    std::string t;
    for (char c : text)
        t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (t == "never")
        return Answer::Never;
    if (t == "no")
        return Answer::No;
    return Answer::Yes;
}

// Both structs are replaced whole, so the dissent answer, code and delay return to their defaults
// and the counts to zero.
void PrivacySettingsBridge::reset(const host::HostSettings& settings) {
    std::lock_guard<std::mutex> lock(_mutex);
    _behaviour = Behaviour();
    _behaviour.consent = answerFromSetting(settings.get(host::HostSettings::kConsentAnswer, "yes"));
    _behaviour.storageAccess = settings.getBool(host::HostSettings::kStorageAccessAllowed, true);
    _state = State();
}

PrivacySettingsBridge::Behaviour PrivacySettingsBridge::behaviour() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _behaviour;
}

void PrivacySettingsBridge::setBehaviour(const Behaviour& behaviour) {
    std::lock_guard<std::mutex> lock(_mutex);
    _behaviour = behaviour;
}

PrivacySettingsBridge::State PrivacySettingsBridge::state() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state;
}

void PrivacySettingsBridge::registerIn(korrin2d::JavaBridge& bridge) {
    auto request = [this](bool consent) {
        return [this, consent](const JavaCall&) {
            Behaviour b;
            {
                // The behaviour is copied under the lock and used after it, so a later
                // setBehaviour() does not alter this call's report.
                std::lock_guard<std::mutex> lock(_mutex);
                ++(consent ? _state.consentRequests : _state.dissentRequests);
                b = _behaviour;
            }
            Answer answer = consent ? b.consent : b.dissent;
            if (answer != Answer::Never) {
                jboolean ok = answer == Answer::Yes ? JNI_TRUE : JNI_FALSE;
                jint code = b.code;
                _host.javaThread(kClassPath).post(b.delay, [consent, ok, code] {
                    if (consent)
                        JavaNatives::onConsentedPrivacyPolicy(ok, code);
                    else
                        JavaNatives::onDissentedPrivacyPolicy(ok, code);
                });
            }
            // True is returned even when the answer is No or Never; the outcome travels only in
            // the report.
            return JavaValue(true);
        };
    };
    bridge.registerMethod(kClassPath, "consentPrivacyPolicy", "()Z", request(true));
    bridge.registerMethod(kClassPath, "dissentPrivacyPolicy", "()Z", request(false));
    // Both storage methods share this handler, so a query counts as a storage request just as a
    // consent does.
    auto storage = [this](const JavaCall&) {
        std::lock_guard<std::mutex> lock(_mutex);
        ++_state.storageRequests;
        return JavaValue(_behaviour.storageAccess);
    };
    bridge.registerMethod(kClassPath, "consentExternalStorageAccess", "()Z", storage);
    bridge.registerMethod(kClassPath, "isAllowedExternalStorageAccess", "()Z", storage);
}

}  // namespace javahost
