/*
 * Picks the flags to store at launch by comparing the version code saved earlier with the
 * installed one. checkVersionUp hands the saved code to initUserData, which chooses between the
 * two value columns that writeFlags stores, and only after that saves a grown code.
 * isAppLatestVersion stands apart: it compares the installed code with the configured one and
 * stores nothing.
 */
#include "core/VersionUpManager.h"

#include "core/AppConfigUtils.h"
#include "core/bridge/CommonBridge.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/EventUtils.h"
#include "ad/SideStoryAdConfig.h"
#include "support/ReviewManager.h"
#include "support/TermsOfServicePopup.h"
#include "takeover/TakeoverUtils.h"

namespace {

const char* const kOldVersion = "old_version";
const char* const kTapCharaSelect = "is_tap_chara_select";
const char* const kContinueLoginDays = "continue_login_days";
const char* const kMainStoryStarted = "is_main_story_started";
const char* const kEventStoryStarted = "is_event_story_started";
constexpr int kNoMarker = -1;
constexpr int kOldUserLoginDays = 6;

// The guidance flags, in the order they are written, with the value of a new install and of an old user.
struct FlagRow {
    const char* key;
    int newInstall;
    int oldUser;
};
const FlagRow kFlagRows[] = {
    {kTapCharaSelect, 0, 1},
    {"is_recovery_btn_notify", 0, 0},
    {"is_already_recovery_btn_notify_view", 0, 1},
    {"is_recovery_time_notify", 0, 0},
    {"is_already_recovery_time_notify_view", 0, 1},
    {"is_already_movie_ad_btn_tap", 0, 1},
};

void writeFlags(bool oldUser) {
    korrin2d::UserDefault* store = korrin2d::UserDefault::getInstance();
    for (const FlagRow& row : kFlagRows) {
        store->setIntegerForKey(row.key, oldUser ? row.oldUser : row.newInstall);
    }
    EventUtils::setShowEventStoryNotifyPopupAfterCount(0);
    EventUtils::setShowOpenPopup(oldUser);
    store->setBoolForKey(kMainStoryStarted, oldUser);
    store->setBoolForKey(kEventStoryStarted, oldUser);
    SideStoryAdConfig::setShowDescPopup(oldUser);
    store->flush();
}

}  // namespace

bool VersionUpManager::checkVersionUp() {
    const int code = CommonBridge::getVersionCode();
    korrin2d::UserDefault* store = korrin2d::UserDefault::getInstance();
    const int old = store->getIntegerForKey(kOldVersion, 0);
    if (old == 0) {
        TakeoverUtils::setAlreadyResetOldTransferId(true);
        TermsOfServicePopup::setLastPrivacyPolicyVersion(0);
    }
    // This runs whether or not the version has grown; for an existing install, the marker test
    // inside keeps later launches from resetting the flags.
    initUserData(old, 0);
    korrin2d::log("VersionUpManager::checkVersionUp old_version=%d version_code=%d", old, code);
    // A lower installed code leaves the stored one as it is: with 13 stored and 12 installed, 13
    // stays. If getVersionCode gives 0 on a new install, nothing is stored, and the next launch
    // counts as a new install again.
    if (old >= code) {
        return false;
    }
    store->setIntegerForKey(kOldVersion, code);
    ReviewManager::getInstance()->resetReview();
    return true;
}

void VersionUpManager::initUserData(int oldVersion, int /*unused*/) {
    korrin2d::UserDefault* store = korrin2d::UserDefault::getInstance();
    if (oldVersion != 0) {
        // writeFlags stores 0 or 1 under this key, so -1 is read as a key not yet written. One
        // pass through writeFlags therefore shuts this path for later launches.
        if (store->getIntegerForKey(kTapCharaSelect, kNoMarker) != kNoMarker) {
            korrin2d::log("No init reset.");
            return;
        }
        // Counts up to 5, a missing one included, become 6, and higher counts stay. The write
        // comes before writeFlags, whose flush then covers it too.
        if (store->getIntegerForKey(kContinueLoginDays, 0) <= 5) {
            store->setIntegerForKey(kContinueLoginDays, kOldUserLoginDays);
        }
        korrin2d::log("Init reset for Old User.");
        writeFlags(true);
        return;
    }
    korrin2d::log("Init reset for New User.");
    writeFlags(false);
}

bool VersionUpManager::isAppLatestVersion() {
    const int code = CommonBridge::getVersionCode();
    const int latest = AppConfigUtils::getLatestVersion();
    korrin2d::log("VersionUpManager::isAppLatestVersion version_code=%d latest_version=%d", code, latest);
    // Equal codes count as latest. An installed code of 0 gives false as soon as the configured
    // one is above 0.
    return code >= latest;
}
