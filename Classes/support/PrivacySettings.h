// Privacy-policy consent, its withdrawal and the storage-access consent, asked of the app's Java part.
// Consent and withdrawal share one outstanding request: a second request before the report is refused.
// Requests come from the main thread; the reports (and the handler) run on the reporting Java thread, so a
// handler that touches a screen only posts its work to the main thread.
#pragma once

#include <atomic>

namespace PrivacySettings {

// ok: the Java part's success flag; code: its result code (unread); args: the caller's pointer.
using Handler = void (*)(bool ok, int code, void* args);

class Provider {
public:
    virtual ~Provider() = default;

    // True when accepted and the Java call returned true.
    static bool consentPrivacyPolicy(Handler handler, void* args);
    static bool dissentPrivacyPolicy(Handler handler, void* args);
    static bool consentExternalStorageAccess();
    static bool isAllowedExternalStorageAccess();

    static void onConsentedPrivacyPolicy(bool ok, int code);
    static void onDissentedPrivacyPolicy(bool ok, int code);

    static void onConsentedPrivacyPolicyNullHandler(bool ok, int code, void* args);
    static void onDissentedPrivacyPolicyNullHandler(bool ok, int code, void* args);

    static std::atomic<bool> busy_;
    static std::atomic<Handler> onConsentedPrivacyPolicyHandler_;
    static std::atomic<Handler> onDissentedPrivacyPolicyHandler_;
    static std::atomic<void*> userArgs_;

private:
    Provider() = delete;
    static bool request(bool consent, Handler handler, void* args);
    static void report(bool consent, bool ok, int code);
};

}  // namespace PrivacySettings
