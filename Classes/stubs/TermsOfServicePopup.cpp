// Placeholder until the consent popup lands; see TermsOfServicePopup.h.
#include "stubs/TermsOfServicePopup.h"

#include "core/LanguageManager.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/storage/UserDefault.h"

// The key ends in the folder of the language selected at the time of the call, so each language
// folder keeps its own version and a language switch leaves the earlier entry untouched.
void TermsOfServicePopup::setLastPrivacyPolicyVersion(int version) {
    LanguageManager* language = LanguageManager::getInstance();
    const std::string key = std::string("last_privacy_policy_version_") +
                            language->getLocalizePath(language->getSelectedLanguage());
    korrin2d::UserDefault::getInstance()->setIntegerForKey(key.c_str(), version);
    korrin2d::log("setLastPrivacyPolicyVersion %s : %d", key.c_str(), version);
}
