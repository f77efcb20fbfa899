#include "support/TermsOfServicePopup.h"

#include <string>

#include "core/LanguageManager.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/storage/UserDefault.h"

namespace {

const char* const kLastPrivacyPolicyVersion = "last_privacy_policy_version_%s";

std::string languageKey(const char* format) {
    LanguageManager* language = LanguageManager::getInstance();
    return korrin2d::StringUtils::format(format, language->getLocalizePath(language->getSelectedLanguage()));
}

}  // namespace

void TermsOfServicePopup::setLastPrivacyPolicyVersion(int version) {
    const std::string key = languageKey(kLastPrivacyPolicyVersion);
    korrin2d::UserDefault::getInstance()->setIntegerForKey(key.c_str(), version);
    korrin2d::log("setLastPrivacyPolicyVersion %s : %d", key.c_str(), version);
}
