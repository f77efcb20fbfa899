// Placeholder until the consent popup lands: the one operation the opt-out calls.
#pragma once

class TermsOfServicePopup {
public:
    // Stores the consented policy version under "last_privacy_policy_version_<language folder>".
    static void setLastPrivacyPolicyVersion(int version);
};
