/*
 * Makes the manager on first use and ties its release to the process reset.
 */
#include "download/InImageDLManager.h"

#include "korrin2d/base/ProcessState.h"

InImageDLManager* InImageDLManager::s_instance = nullptr;

InImageDLManager* InImageDLManager::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new InImageDLManager();
        s_instance->init();
        korrin2d::ProcessState::registerTeardown("InImageDLManager", [] { destroyInstance(); });
    }
    return s_instance;
}

void InImageDLManager::destroyInstance() {
    if (s_instance == nullptr)
        return;
    InImageDLManager* instance = s_instance;
    // Cleared before retire(), so a getInstance() call during the teardown makes a new manager
    // instead of returning this one.
    s_instance = nullptr;
    instance->retire();
    instance->release();
}
