/*
 * Keeps the count of watched side-story videos and the balloon flag in user defaults, with cached
 * copies in one shared node. init() fills the caches, and each count setter writes cache and store
 * together, so isEnableMovieView() can compare the cache alone with the configured maximum. The
 * balloon flag goes through the unlock check whenever it is loaded or set. savePlayData() holds a
 * chapter in memory until playData() copies it out.
 */
#include "ad/SideStoryMovieAdController.h"

#include "ad/Provider.h"
#include "core/AppConfigUtils.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/SideStoryUtils.h"

namespace {
constexpr int kPartnerCount = 8;
}  // namespace

SideStoryMovieAdController* SideStoryMovieAdController::s_instance = nullptr;

SideStoryMovieAdController* SideStoryMovieAdController::getInstance() {
    if (s_instance == nullptr) {
        SideStoryMovieAdController* controller = create();
        if (controller == nullptr) {
            return nullptr;
        }
        // create() hands back an autoreleased node with no parent, so this retain keeps it alive;
        // the release in the teardown balances it.
        controller->retain();
        s_instance = controller;
        korrin2d::ProcessState::registerTeardown("SideStoryMovieAdController", [] {
            SideStoryMovieAdController* gone = s_instance;
            // Cleared before the release, so a later getInstance() builds a new controller instead
            // of returning the released one.
            s_instance = nullptr;
            if (gone != nullptr) {
                gone->release();
            }
        });
    }
    return s_instance;
}

SideStoryMovieAdController* SideStoryMovieAdController::create() {
    return korrin2d::createWith<SideStoryMovieAdController>();
}

SideStoryMovieAdController::~SideStoryMovieAdController() = default;

bool SideStoryMovieAdController::init() {
    if (!Node::init()) {
        return false;
    }
    playCount = korrin2d::UserDefault::getInstance()->getIntegerForKey(kMoviePlayCountKey, 0);
    playChara = 0;
    playSide = SIDE_STORY_ID_NONE;
    playNo = 0;
    loadSideAdMovieFukidashiShow();
    // Never added to a scene: running, so that the engine treats it as live.
    onEnter();
    return true;
}

int SideStoryMovieAdController::getMoviePlayCount() {
    playCount = korrin2d::UserDefault::getInstance()->getIntegerForKey(kMoviePlayCountKey, 0);
    return playCount;
}

void SideStoryMovieAdController::updateMoviePlayCount() {
    // Counts up from the store, not from the cache: a stored 2 becomes 3 in both, whatever the
    // cache held.
    const int old = korrin2d::UserDefault::getInstance()->getIntegerForKey(kMoviePlayCountKey, 0);
    korrin2d::log("  movie_play_count: %d -> %d", old, old + 1);
    setMoviePlayCount(old + 1);
}

void SideStoryMovieAdController::setMoviePlayCount(int count) {
    playCount = count;
    korrin2d::UserDefault::getInstance()->setIntegerForKey(kMoviePlayCountKey, playCount);
    korrin2d::log("  setMoviePlayCount: %d -> %d", playCount, playCount + 1);
}

void SideStoryMovieAdController::resetMoviePlayCount() {
    playCount = 0;
    korrin2d::UserDefault::getInstance()->setIntegerForKey(kMoviePlayCountKey, playCount);
    korrin2d::log("  setMoviePlayCount: %d -> %d", playCount, playCount + 1);
}

bool SideStoryMovieAdController::isAllSideStoryUnlocked() {
    for (int chara = 0; chara < kPartnerCount; ++chara) {
        if (!isAllUnlockSideStory(chara, SIDE_STORY_ID_0)) {
            return false;
        }
    }
    korrin2d::log("*** Side Story All Unlocked!!");
    return true;
}

void SideStoryMovieAdController::loadSideAdMovieFukidashiShow() {
    auto* store = korrin2d::UserDefault::getInstance();
    balloonShow = store->getBoolForKey(kFukidashiShowKey, true);
    // The partners are checked only while the flag is still true. Storing false makes later loads
    // skip the loop.
    if (balloonShow && isAllSideStoryUnlocked()) {
        balloonShow = false;
        store->setBoolForKey(kFukidashiShowKey, false);
    }
}

void SideStoryMovieAdController::setSideAdMovieFukidashiShow(bool show) {
    balloonShow = show;
    if (balloonShow && isAllSideStoryUnlocked()) {
        balloonShow = false;
    }
    korrin2d::UserDefault::getInstance()->setBoolForKey(kFukidashiShowKey, balloonShow);
}

bool SideStoryMovieAdController::isEnableMovieView() const {
    // Strictly below: with a maximum of 3, counts 0 to 2 allow a video and 3 does not.
    return playCount < AppConfigUtils::getSideStoryMaxMoviePlayCount();
}

int SideStoryMovieAdController::getMovieAdState() const {
    // Every status other than Ready gives -1, so the caller cannot tell loading from failure here.
    return Ad::Provider::shared()->status(Ad::SideStoryRewardedVideo) == Ad::Ready ? 0 : -1;
}

void SideStoryMovieAdController::savePlayData(int chara, _e_side_story_id side, int no) {
    playChara = chara;
    playSide = side;
    playNo = no;
}

void SideStoryMovieAdController::playData(int& chara, _e_side_story_id& side, int& no) const {
    chara = playChara;
    side = playSide;
    no = playNo;
}
