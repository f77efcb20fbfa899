/*
 * Holds the single manager instance and builds its language-dependent list path.
 */
#include "download/SImageDLManager.h"

#include "core/LanguageManager.h"
#include "korrin2d/base/ProcessState.h"

SImageDLManager* SImageDLManager::s_instance = nullptr;

std::string SImageDLTraits::listPath() {
    LanguageManager* language = LanguageManager::getInstance();
    return DownloadTexts::format(kListPathFormat, language->getLocalizePath(language->getSelectedLanguage()));
}

SImageDLManager* SImageDLManager::getInstance() {
    if (s_instance == nullptr) {
        // The pointer is set before init, so a getInstance call made during init would get this
        // same object.
        s_instance = new SImageDLManager();
        s_instance->init();
        korrin2d::ProcessState::registerTeardown("SImageDLManager", [] { destroyInstance(); });
    }
    return s_instance;
}

void SImageDLManager::destroyInstance() {
    if (s_instance == nullptr)
        return;
    SImageDLManager* instance = s_instance;
    // Cleared first, so a getInstance call during retire cannot return the outgoing instance.
    s_instance = nullptr;
    instance->retire();
    instance->release();
}
