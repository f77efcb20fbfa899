/*
 * Keeps two side-story video settings in UserDefault: the play count and whether the balloon
 * shows. The count is reset through a static method, while the balloon goes through an instance
 * made on first use and deleted at process teardown, so callers should fetch it again rather than
 * keep the pointer.
 */
#include "stubs/SideStoryMovieAdController.h"

#include "korrin2d/base/Log.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/SideStoryUtils.h"

void SideStoryMovieAdController::resetMoviePlayCount() {
    korrin2d::UserDefault::getInstance()->setIntegerForKey(kPlayCountKey, 0);
    korrin2d::log("  setMoviePlayCount: %d -> %d", 0, 1);
}

namespace {
SideStoryMovieAdController* g_instance = nullptr;
}

SideStoryMovieAdController* SideStoryMovieAdController::getInstance() {
    if (!g_instance) {
        g_instance = new SideStoryMovieAdController();
        korrin2d::ProcessState::registerTeardown("SideStoryMovieAdController", [] {
            delete g_instance;
            g_instance = nullptr;
        });
    }
    return g_instance;
}

void SideStoryMovieAdController::setSideAdMovieFukidashiShow(bool show) {
    if (show) {
        bool allUnlocked = true;
        // One partner with SIDE_STORY_ID_0 not fully unlocked is enough to keep the balloon; after
        // that the && skips the remaining lookups. A request to hide skips this check altogether.
        for (int chara = 0; chara < PARTNER_CHARA_NUM; ++chara)
            allUnlocked = allUnlocked && isAllUnlockSideStory(chara, SIDE_STORY_ID_0);
        if (allUnlocked) {
            korrin2d::log("*** Side Story All Unlocked!!");
            show = false;
        }
    }
    korrin2d::UserDefault::getInstance()->setBoolForKey("is_side_ad_movie_fukidashi_show", show);
}
