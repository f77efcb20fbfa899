// The privacy-policy consent popup and the consent keys of the selected language's folder
// ("last_privacy_policy_version_%s" with "en", "fr" or "de"). Main thread.
#pragma once

class TermsOfServicePopup {
public:
    // Stores the policy version last consented to under the key of the language selected now (the device
    // language's folder while none is selected).
    static void setLastPrivacyPolicyVersion(int version);
};
