/*
 * Checks when the two local reminders are due and what they say, by reading back what reached the
 * simulated activity. SetUp starts the clock synchronisation and waits for its first answer; after
 * that setClock can put the clock at chosen times. Each update call is expected to cancel the
 * pending reminder and schedule a new one under its tag, so the tests count cancels as well as
 * pending entries.
 */
#include "core/LocalNotification.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "HostSettings.h"
#include "TimeTestWorld.h"
#include "core/LanguageManager.h"
#include "core/TimeManager.h"
#include "java/JavaHost.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/platform/Device.h"

namespace {

constexpr int kJapan = 9 * 3600;

// The order matters: the test picks an entry with the same random index that the reminder uses.
// These are lookup keys, and the reminder carries the translated text.
const char* const kReturnKeys[] = {
    "「会いたいな…待ってるよ。」",
    "「今日って時間ある？」",
    "「久しぶりに会いたいな～」",
    "「忙しそうで心配だよ。愚痴いつでも聞くから気軽に遊びに来てね」",
    "「最近会えてないね…もう俺のこと嫌いになった？」",
};

// The simulated activity and the shipped English texts; the synchronised clock set by hand once the
// first time answer has arrived.
class LocalNotificationTest : public ::testing::Test {
protected:
    // The device clock and the time service are set before TimeManager is first asked for, so the
    // first answer already carries the test's date.
    void SetUp() override {
        time.putDeviceAt(utcSeconds(2026, 12, 1), kJapan);
        time.service.setEpochSeconds(utcSeconds(2026, 12, 1));
        javahost::JavaHost::getInstance()->install(host::HostSettings(),
                                                   korrin2d::FileUtils::getInstance()->getWritablePath());
        NtpManager::timezone_diff = kJapan / 60;
        TimeManager::getInstance();
        // Without this wait the first answer could arrive during a test and overwrite a time set
        // by hand.
        ASSERT_TRUE(time.world.harness.runUntil(
            [&] { return time.world.logged("completed the time of synchronization"); }, 30.0));
    }
    void TearDown() override { javahost::JavaHost::getInstance()->uninstall(); }

    // Puts the synchronised clock at a local wall-clock time.
    void setClock(int year, int month, int day, int hour, int minute = 0, int second = 0) {
        // Hands the time to the manager through the callback that takes a server answer. The local
        // fields are converted without an offset.
        TimeManager::getInstance()->callback(
            nullptr, static_cast<double>(utcSeconds(year, month, day, hour, minute, second)));
    }
    javahost::MainActivity::State activity() { return javahost::JavaHost::getInstance()->activity().state(); }
    std::string text(const char* key) { return LanguageManager::getInstance()->LocalizedString(key, "none"); }

    TimeTestWorld time{CoreTestWorld::Resources::Sample};
};

}  // namespace

TEST_F(LocalNotificationTest, RefillReminderFallsAt21OfTheNextDay) {
    // The delay runs to 21:00 on the following day: from 8:00 that is 13 + 24 = 37 hours, from
    // 23:30 it is 21.5 hours and from midnight 45.
    const struct {
        int year, month, day, hour, minute, second;
        int delay;
    } cases[] = {
        {2026, 12, 21, 8, 0, 0, 37 * 3600},        {2026, 12, 21, 23, 30, 0, 21 * 3600 + 1800},
        {2026, 12, 21, 0, 0, 0, 45 * 3600},        {2027, 1, 31, 8, 0, 0, 37 * 3600},  // into the next month
        {2026, 12, 31, 23, 59, 59, 21 * 3600 + 1},                                     // into the next year
        {2028, 2, 28, 10, 0, 0, 35 * 3600},                                            // onto the leap day
        {2027, 2, 28, 10, 0, 0, 35 * 3600},  // onto the first of March
    };
    for (const auto& c : cases) {
        setClock(c.year, c.month, c.day, c.hour, c.minute, c.second);
        updateLocalPushForRecovery();
        const auto pushes = activity().localPushes;
        ASSERT_EQ(pushes.count(kLocalPushRecoveryTag), 1u);
        EXPECT_EQ(pushes.at(kLocalPushRecoveryTag).seconds, c.delay)
            << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute;
    }
    const auto state = activity();
    EXPECT_EQ(state.localPushes.size(), 1u);
    // One cancel for each of the seven cases, and just one reminder left pending.
    EXPECT_EQ(state.pushCancels, 7);
    EXPECT_EQ(state.localPushes.at(kLocalPushRecoveryTag).text,
              "Hearts refill every day at midnight♪ Come and see me every day!");
}

TEST_F(LocalNotificationTest, ReturnReminderIsThreeDaysAheadWithARandomLine) {
    for (unsigned int seed : {1u, 2u, 3u, 42u, 1797811200u}) {
        korrin2d::Device::setRandomSeedSource([seed] { return seed; });
        // Seeding here with the same number and drawing once predicts the line, provided
        // updateLocalPush seeds from the device source and uses its first draw for the choice.
        std::srand(seed);
        const int expected = std::rand() % 5;
        updateLocalPush();
        const auto pushes = activity().localPushes;
        ASSERT_EQ(pushes.count(kLocalPushAppReturnTag), 1u);
        // Three days of 86400 seconds.
        EXPECT_EQ(pushes.at(kLocalPushAppReturnTag).seconds, 259200);
        EXPECT_EQ(pushes.at(kLocalPushAppReturnTag).text, text(kReturnKeys[expected])) << seed;
    }
    // Each scheduling replaced the last: one pending reminder.
    EXPECT_EQ(activity().localPushes.size(), 1u);
    EXPECT_EQ(activity().pushCancels, 5);
    for (const char* key : kReturnKeys) {
        // A missing translation would give "none" on both sides of the text comparison above and
        // pass unnoticed, so each key is checked here.
        EXPECT_NE(text(key), "none") << key;
    }
    // This call must leave the pending reminder alone, so the cancel count stays at 5.
    updateLocalPushEventNotJoin();
    EXPECT_EQ(activity().pushCancels, 5);
}
