#include "stubs/SideStoryMovieAdController.h"

#include "korrin2d/base/Log.h"
#include "korrin2d/storage/UserDefault.h"

void SideStoryMovieAdController::resetMoviePlayCount() {
    korrin2d::UserDefault::getInstance()->setIntegerForKey(kPlayCountKey, 0);
    korrin2d::log("  setMoviePlayCount: %d -> %d", 0, 1);
}
