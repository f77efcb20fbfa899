// The simulated "jp/co/velnari/privacysettings/PrivacySettingsBridge": the privacy-policy consent and its
// withdrawal, answered by one report each on the bridge's own Java thread (onConsentedPrivacyPolicy,
// onDissentedPrivacyPolicy), and the storage-access consent answered synchronously. Thread-safe.
#pragma once

#include <chrono>
#include <mutex>

#include "HostSettings.h"
#include "java/Answer.h"
#include "korrin2d/platform/JavaBridge.h"

namespace javahost {

class JavaHost;

class PrivacySettingsBridge {
public:
    static constexpr const char* kClassPath = "jp/co/velnari/privacysettings/PrivacySettingsBridge";

    struct Behaviour {
        Answer consent = Answer::Yes;
        Answer dissent = Answer::Yes;
        int code = 0;  // passed with every report
        std::chrono::milliseconds delay{0};
        bool storageAccess = true;
    };
    struct State {
        int consentRequests = 0;
        int dissentRequests = 0;
        int storageRequests = 0;
    };

    explicit PrivacySettingsBridge(JavaHost& host) : _host(host) {}

    void registerIn(korrin2d::JavaBridge& bridge);
    void reset(const host::HostSettings& settings);
    Behaviour behaviour() const;
    void setBehaviour(const Behaviour& behaviour);
    State state() const;

private:
    JavaHost& _host;
    mutable std::mutex _mutex;
    Behaviour _behaviour;
    State _state;
};

// "never", "no" or anything else (yes).
Answer answerFromSetting(const std::string& text);

}  // namespace javahost
