/*
 * Runs the version check of a start-up against a simulated device and preference store, then
 * compares the keys and log lines it leaves. A StartupWorld supplies the store; keys are seeded
 * before installJava() or boot(), since the check decides from what it finds there. One table
 * covers new installs, updates, downgrades and a version code of 0, and the remaining tests cover
 * repeated launches, the language in the privacy key and the comparison with the configured latest
 * version.
 */
#include "core/VersionUpManager.h"

#include <gtest/gtest.h>

#include <optional>

#include "StartupWorld.h"
#include "core/AppConfig.h"
#include "korrin2d/base/Log.h"
#include "story/EventUtils.h"
#include "ad/SideStoryAdConfig.h"

namespace {

// One launch: the state found in the store, where an empty optional means the key is absent,
// followed by the expected outcome. Absent must stay distinct from 0, because a missing
// is_tap_chara_select leads to a reset and a stored 0 does not.
struct Launch {
    const char* name;
    std::optional<int> oldVersion;
    std::optional<int> tapCharaSelect;
    std::optional<int> loginDays;
    int versionCode;
    // Expected.
    bool result;
    const char* line;
    int storedOldVersion;  // -1: absent
    int tapAfter;          // -1: absent
    int loginDaysAfter;    // -1: absent
    bool oldUserValues;    // the flags of an old user (else of a new install, when written)
    bool flagsWritten;
    bool reviewReset;
    bool firstInstallWrites;
};

// A missing old_version makes a new user; a stored one without is_tap_chara_select makes an old
// user. Old users have their login days raised to at least 6, so 3, 5 and none become 6 while 9
// stays. The result is true only when the version code exceeds the stored one, counting a missing
// one as 0: 10 over 5 passes, 10 over 10 or 12 and 0 over nothing do not. The review keys are
// reset in just those launches.
const Launch kLaunches[] = {
    {"first launch", {}, {}, {}, 10, true, "Init reset for New User.", 10, 0, -1, false, true, true, true},
    {"second launch", 10, 0, 4, 10, false, "No init reset.", 10, 0, 4, false, false, false, false},
    {"old user, 3 days", 5, {}, 3, 10, true, "Init reset for Old User.", 10, 1, 6, true, true, true, false},
    {"old user, 5 days", 5, {}, 5, 10, true, "Init reset for Old User.", 10, 1, 6, true, true, true, false},
    {"old user, 6 days", 5, {}, 6, 10, true, "Init reset for Old User.", 10, 1, 6, true, true, true, false},
    {"old user, 9 days", 5, {}, 9, 10, true, "Init reset for Old User.", 10, 1, 9, true, true, true, false},
    {"old user, no days", 5, {}, {}, 10, true, "Init reset for Old User.", 10, 1, 6, true, true, true, false},
    {"update of a flagged install", 5, 0, 2, 10, true, "No init reset.", 10, 0, 2, false, false, true, false},
    {"downgrade", 12, 0, 2, 10, false, "No init reset.", 12, 0, 2, false, false, false, false},
    {"version code 0", {}, {}, {}, 0, false, "Init reset for New User.", -1, 0, -1, false, true, false, true},
};

const char* const kFlagKeys[] = {"is_recovery_btn_notify", "is_already_recovery_btn_notify_view",
                                 "is_recovery_time_notify", "is_already_recovery_time_notify_view",
                                 "is_already_movie_ad_btn_tap"};
// Paired by index with kFlagKeys, so both arrays must keep the same order. A new install gets 0
// for all five.
const int kOldUserFlags[] = {0, 1, 0, 1, 1};

// Callers pass -1, a value the table never expects to be stored, so that a missing key can be told
// from a stored 0.
int intOr(korrin2d::UserDefault* store, const char* key, int absent) {
    return store->getIntegerForKey(key, absent);
}

}  // namespace

TEST(VersionUpManager, LaunchesWriteTheirKeys) {
    for (const Launch& launch : kLaunches) {
        SCOPED_TRACE(launch.name);
        StartupWorld::Options options;
        options.versionCode = launch.versionCode;
        StartupWorld world(options);
        korrin2d::UserDefault* store = world.store();
        if (launch.oldVersion)
            store->setIntegerForKey("old_version", *launch.oldVersion);
        if (launch.tapCharaSelect)
            store->setIntegerForKey("is_tap_chara_select", *launch.tapCharaSelect);
        if (launch.loginDays)
            store->setIntegerForKey("continue_login_days", *launch.loginDays);
        // Both review keys start at values a reset would change, 0 against 3 and true against
        // false, so either outcome can be seen.
        store->setIntegerForKey("review_later_counter", 0);
        store->setBoolForKey("is_review_finished", true);
        world.installJava();

        EXPECT_EQ(VersionUpManager::checkVersionUp(), launch.result);
        EXPECT_TRUE(world.logged(launch.line));
        EXPECT_TRUE(world.logged(korrin2d::StringUtils::format(
            "old_version=%d version_code=%d", launch.oldVersion.value_or(0), launch.versionCode)));
        EXPECT_EQ(intOr(store, "old_version", -1), launch.storedOldVersion);
        EXPECT_EQ(intOr(store, "is_tap_chara_select", -1), launch.tapAfter);
        EXPECT_EQ(intOr(store, "continue_login_days", -1), launch.loginDaysAfter);
        for (size_t i = 0; i < 5; ++i) {
            // Three outcomes: -1 when the launch leaves the flags alone, 0 for a new install, and
            // the value from kOldUserFlags for an old user.
            const int expected = launch.flagsWritten ? (launch.oldUserValues ? kOldUserFlags[i] : 0) : -1;
            EXPECT_EQ(intOr(store, kFlagKeys[i], -1), expected) << kFlagKeys[i];
        }
        if (launch.flagsWritten) {
            // The default is the opposite of the expected value, so a key that was never written
            // fails the check instead of passing by its default.
            EXPECT_EQ(store->getBoolForKey("is_main_story_started", !launch.oldUserValues),
                      launch.oldUserValues);
            EXPECT_EQ(store->getBoolForKey("is_event_story_started", !launch.oldUserValues),
                      launch.oldUserValues);
            EXPECT_EQ(SideStoryAdConfig::isShowDescPopup(), launch.oldUserValues);
            EXPECT_EQ(EventUtils::isShowOpenPopup(), launch.oldUserValues);
            EXPECT_EQ(EventUtils::getShowEventStoryNotifyPopupAfterCount(), 0);
        } else {
            EXPECT_FALSE(store->hasKey("is_main_story_started"));
        }
        EXPECT_EQ(store->getBoolForKey("is_review_finished", true), !launch.reviewReset);
        EXPECT_EQ(intOr(store, "review_later_counter", -1), launch.reviewReset ? 3 : 0);
        EXPECT_EQ(intOr(store, "already_reset_old_transfer_id", -1), launch.firstInstallWrites ? 1 : -1);
        EXPECT_EQ(intOr(store, "last_privacy_policy_version_en", -1), launch.firstInstallWrites ? 0 : -1);
    }
}

// With version code 0 no old_version is stored, so the next boot again looks like a first install
// and overwrites what the user changed in between: the 1 and the 7 set here are both back at 0
// after the restart.
TEST(VersionUpManager, VersionCodeZeroRepeatsTheNewInstallAtEveryLaunch) {
    StartupWorld::Options options;
    options.versionCode = 0;
    StartupWorld world(options);
    world.store()->setIntegerForKey("review_later_counter", 0);
    ASSERT_TRUE(world.boot());
    EXPECT_EQ(world.store()->getIntegerForKey("is_tap_chara_select", -1), 0);
    world.store()->setIntegerForKey("is_tap_chara_select", 1);
    world.store()->setIntegerForKey("last_privacy_policy_version_en", 7);
    ASSERT_TRUE(world.restart());
    EXPECT_EQ(world.logCount("Init reset for New User."), 2u);
    EXPECT_EQ(world.store()->getIntegerForKey("is_tap_chara_select", -1), 0);
    EXPECT_EQ(world.store()->getIntegerForKey("last_privacy_policy_version_en", -1), 0);
    EXPECT_FALSE(world.store()->hasKey("old_version"));
    // The counter keeps its 0 although the new-user reset ran twice: the review reset depends on a
    // higher version code, and 0 is not above 0.
    EXPECT_EQ(world.store()->getIntegerForKey("review_later_counter", -1), 0);
}

TEST(VersionUpManager, PrivacyKeyFollowsTheSelectedLanguage) {
    // A stored selection wins over the device language, as in the first row, where a German device
    // still gets the "en" key. A selection of -1 falls back to the device.
    const struct {
        int selected;
        int device;
        const char* key;
    } cases[] = {{0, korrin2d::Device::GERMAN, "last_privacy_policy_version_en"},
                 {3, korrin2d::Device::ENGLISH, "last_privacy_policy_version_fr"},
                 {4, korrin2d::Device::ENGLISH, "last_privacy_policy_version_de"},
                 {-1, korrin2d::Device::FRENCH, "last_privacy_policy_version_fr"},
                 {-1, korrin2d::Device::GERMAN, "last_privacy_policy_version_de"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        StartupWorld world;
        world.settings.set(host::HostSettings::kDeviceLanguage, std::to_string(c.device));
        world.store()->setIntegerForKey("selected_language", c.selected);
        ASSERT_TRUE(world.boot());
        EXPECT_EQ(world.store()->getIntegerForKey(c.key, -1), 0);
        EXPECT_TRUE(world.logged(std::string("setLastPrivacyPolicyVersion ") + c.key + " : 0"));
        // Counts the keys over all three languages, so that a write under a second language would
        // also be noticed.
        int written = 0;
        for (const char* folder : {"en", "fr", "de"})
            written += world.store()->hasKey(std::string("last_privacy_policy_version_") + folder) ? 1 : 0;
        EXPECT_EQ(written, 1);
    }
}

TEST(VersionUpManager, IsAppLatestVersionComparesWithTheConfiguration) {
    // The app runs as version 10. It counts as the latest when the configured version is equal or
    // lower, and only 11 makes it outdated.
    const struct {
        int latest;
        bool expected;
    } cases[] = {{9, true}, {10, true}, {11, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.latest);
        StartupWorld world;
        world.installJava();
        // The configuration has to be accepted first, as the comparison below takes latest_version
        // from it.
        ASSERT_EQ(AppConfig::getInstance()->acceptText(
                      korrin2d::StringUtils::format("{\"latest_version\": %d}", c.latest)),
                  APP_CONFIG_RESULT_OK);
        EXPECT_EQ(VersionUpManager::isAppLatestVersion(), c.expected);
        EXPECT_TRUE(
            world.logged(korrin2d::StringUtils::format("version_code=10 latest_version=%d", c.latest)));
    }
}
