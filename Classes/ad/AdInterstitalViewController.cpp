#include "ad/AdInterstitalViewController.h"

#include "korrin2d/base/ProcessState.h"

AdInterstitalViewController* AdInterstitalViewController::s_instance = nullptr;

AdInterstitalViewController* AdInterstitalViewController::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new AdInterstitalViewController();
        korrin2d::ProcessState::registerTeardown("AdInterstitalViewController", [] {
            delete s_instance;
            s_instance = nullptr;
        });
    }
    return s_instance;
}

void AdInterstitalViewController::resetAllStoryEndCounter() {
    mainStoryEndCounter = 0;
    albumStoryEndCounter = 0;
}
