/*
 * Checks the stored consent state behind the terms popup: which policy version was accepted,
 * whether the popup is to be shown, and whether the consent's retention period has run out. The
 * static methods work on saved values, so no popup is opened. The retention tests set a fixed
 * device clock, store a consent time and a number of days, then move the clock and ask whether the
 * consent is due.
 */
#include "support/TermsOfServicePopup.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "core/CoreTestWorld.h"
#include "core/NtpManager.h"
#include "core/TimeUtils.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/platform/Device.h"
#include "korrin2d/storage/UserDefault.h"

namespace {

// Seconds since the epoch of a device-local wall time in a zone `offset` hours east of UTC.
int64_t at(int year, int month, int day, int hour, int offset) {
    // The empty initialiser leaves minutes and seconds at zero.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    // timegm reads the fields as UTC, so the zone's hours are taken off afterwards. For 09:00 at
    // offset 9 this gives 00:00 UTC of the same day, and a negative offset adds hours.
    return static_cast<int64_t>(timegm(&t)) - offset * 3600;
}

class TermsOfServicePopupTest : public ::testing::Test {
protected:
    // timezone_diff is static and outlives the test, so it goes back to 540 minutes, which is nine
    // hours.
    void TearDown() override { NtpManager::timezone_diff = 540; }
    // Sets clock and zone together, in different units: nine hours become 32400 seconds for the
    // clock and 540 minutes for timezone_diff. Changing only one would make local times disagree.
    void device(int64_t epoch, int offsetHours) {
        korrin2d::Device::setClock(korrin2d::Device::fixedClock(epoch, offsetHours * 3600));
        NtpManager::timezone_diff = offsetHours * 60;
    }
    CoreTestWorld world;
};

}  // namespace

TEST_F(TermsOfServicePopupTest, TheStoredStateAndItsDefaults) {
    // With nothing stored, every version asked about here wants the popup, although the last
    // version reads as 1. Once 3 is stored, 3 no longer asks and 4 does.
    EXPECT_TRUE(TermsOfServicePopup::isShowTermsOfServicePopup(0));
    EXPECT_TRUE(TermsOfServicePopup::isShowTermsOfServicePopup(7));
    EXPECT_EQ(TermsOfServicePopup::getLastPrivacyPolicyVersion(), 1);
    EXPECT_TRUE(TermsOfServicePopup::isShowTermsOfServicePopup());
    TermsOfServicePopup::setLastPrivacyPolicyVersion(3);
    EXPECT_FALSE(TermsOfServicePopup::isShowTermsOfServicePopup(3));
    EXPECT_TRUE(TermsOfServicePopup::isShowTermsOfServicePopup(4));
    EXPECT_EQ(korrin2d::UserDefault::getInstance()->getIntegerForKey("last_privacy_policy_version_en", 0), 3);
    EXPECT_TRUE(world.logged("setLastPrivacyPolicyVersion last_privacy_policy_version_en : 3"));
    // The overload without an argument follows this flag and not the stored version.
    TermsOfServicePopup::setShowTermsOfServicePopup(false);
    EXPECT_FALSE(TermsOfServicePopup::isShowTermsOfServicePopup());
}

// Consent at `consented` (device-local), held `days`; due at `checked`?
TEST_F(TermsOfServicePopupTest, TheRetentionRule) {
    // Whole days count, not hours: 31 January 2027 plus 30 days is 2 March, due from 00:00
    // although consent was given at 10:00. In 2028 February has 29 days, so the end falls on 1
    // March. The case across a year is checked on a month and day earlier than the consent's,
    // which fails if the year is ignored.
    const struct {
        const char* name;
        int64_t consented;
        int days;
        int64_t checked;
        int zone;
        bool due;
    } cases[] = {
        {"same day, 0 days", at(2026, 12, 21, 9, 9), 0, at(2026, 12, 21, 22, 9), 9, true},
        {"across a year", at(2025, 6, 1, 12, 9), 365, at(2027, 2, 1, 12, 9), 9, true},
        {"30 days, a day before", at(2027, 1, 31, 10, 9), 30, at(2027, 3, 1, 23, 9), 9, false},
        {"30 days from 31 January", at(2027, 1, 31, 10, 9), 30, at(2027, 3, 2, 0, 9), 9, true},
        {"leap year", at(2028, 1, 31, 10, 9), 30, at(2028, 3, 1, 0, 9), 9, true},
        {"leap year, a day before", at(2028, 1, 31, 10, 9), 30, at(2028, 2, 29, 23, 9), 9, false},
        {"west of UTC, before", at(2027, 1, 31, 10, -5), 30, at(2027, 2, 28, 23, -5), -5, false},
        {"west of UTC, the zone shift moves the end a day", at(2027, 1, 31, 10, -5), 30,
         at(2027, 3, 1, 9, -5), -5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock must stand at the consent moment before getLocalTime is read, and move to the
        // check moment only after both values are stored.
        device(c.consented, c.zone);
        TermsOfServicePopup::setConsentTime(getLocalTime());
        TermsOfServicePopup::setConsentRetensionDays(c.days);
        device(c.checked, c.zone);
        EXPECT_EQ(TermsOfServicePopup::isConsentRetensionPeriod(), c.due);
    }
}

TEST_F(TermsOfServicePopupTest, NoConsentTimeIsNeverDue) {
    TermsOfServicePopup::setConsentRetensionDays(0);
    EXPECT_FALSE(TermsOfServicePopup::isConsentRetensionPeriod());
    EXPECT_TRUE(world.logged("同意保持期間系の情報がないのでリターン"));
    TermsOfServicePopup::setConsentTime(getLocalTime());
    // A consent time exists now, but a negative number of days still counts as no period. With 0
    // days the same consent would be due at once.
    TermsOfServicePopup::setConsentRetensionDays(-1);
    EXPECT_FALSE(TermsOfServicePopup::isConsentRetensionPeriod());
}
