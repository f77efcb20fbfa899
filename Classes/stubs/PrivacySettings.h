// Placeholder until the consent provider lands: the withdrawal request the opt-out makes and its report.
#pragma once

namespace PrivacySettings {

class Provider {
public:
    using Handler = void (*)(bool ok, int code, void* args);

    virtual ~Provider() = default;

    // Main thread. Asks the Java part to withdraw the consent; the handler receives the one report, on the
    // reporting thread. False (nothing asked) while a request waits for its report, or when the Java call
    // is refused (then the next request may be made).
    static bool dissentPrivacyPolicy(Handler handler, void* args);
    // The reporting thread.
    static void onDissentedPrivacyPolicy(bool ok, int code);
};

}  // namespace PrivacySettings
