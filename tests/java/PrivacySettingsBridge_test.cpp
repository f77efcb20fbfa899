/*
 * Calls Java methods through the fixture's call() and checks which native callbacks come back,
 * with which arguments and on which thread. Where a test wants other than the default answers, it
 * sets the behaviour on the host first, because the answer is chosen from it. The value returned
 * by a consent or initialize call only says that the request was taken; the answer itself arrives
 * as a report. Each test therefore waits with settle() before it counts or indexes reports.
 */
#include <gtest/gtest.h>

#include <thread>

#include "JavaHostFixture.h"

using javahost::Answer;
using javahost::JavaNatives;
using korrin2d::JavaArgs;
using korrin2d::JavaValue;

namespace {

const char* const kPrivacy = "jp/co/velnari/privacysettings/PrivacySettingsBridge";
const char* const kConsented =
    "Java_jp_co_velnari_privacysettings_PrivacySettingsBridge_onConsentedPrivacyPolicy";
const char* const kDissented =
    "Java_jp_co_velnari_privacysettings_PrivacySettingsBridge_onDissentedPrivacyPolicy";
const char* const kAdbrixDone = "Java_jp_co_velnari_tracking_AdbrixBridge_onInitialized";
const char* const kAdjustDone = "Java_jp_co_velnari_tracking_AdjustBridge_onInitialized";

class PrivacySettingsBridge : public JavaHostFixture {};

// Each accepted request gets exactly one report, on the bridge's own thread.
TEST_F(PrivacySettingsBridge, ConsentAndAttributionAnswerYesOnTheirOwnThreads) {
    EXPECT_EQ(call(kPrivacy, "consentPrivacyPolicy", "()Z"), JavaValue(true));
    ASSERT_TRUE(JavaNatives::waitForReports(kConsented, 1, std::chrono::seconds(5)));
    EXPECT_EQ(call("jp/co/velnari/tracking/AdbrixBridge", "initialize", "()Z"), JavaValue(true));
    EXPECT_EQ(
        call("jp/co/velnari/tracking/AdjustBridge", "initialize", "(Ljava/lang/String;I)Z", {"token", 1}),
        JavaValue(true));
    // Reports are written by other threads, so without this wait the size check and the [0]
    // lookups below could read a list that is still empty.
    ASSERT_TRUE(settle());
    auto consent = JavaNatives::reports(kConsented);
    ASSERT_EQ(consent.size(), 1u);
    // The first argument is the answer, 1 for yes and 0 for no, and the second is the code, here
    // left at 0.
    EXPECT_EQ(consent[0].args, (JavaArgs{1, 0}));
    EXPECT_NE(consent[0].thread, std::this_thread::get_id());
    EXPECT_NE(JavaNatives::reports(kAdbrixDone)[0].thread, consent[0].thread);
    EXPECT_EQ(reported(kAdjustDone), 1u);
    EXPECT_EQ(host->adjust().state().appToken, "token");
    EXPECT_EQ(host->adjust().state().environment, 1);
}

TEST_F(PrivacySettingsBridge, AnswersNoOrNeverAsTold) {
    // Changing a copy of the current behaviour keeps the fields that are not named here as they
    // were.
    auto b = host->privacySettings().behaviour();
    b.consent = Answer::No;
    b.dissent = Answer::Never;
    b.code = 3;
    host->privacySettings().setBehaviour(b);
    javahost::TrackingBridge::Behaviour t;
    t.answer = Answer::Never;
    host->adbrix().setBehaviour(t);

    call(kPrivacy, "consentPrivacyPolicy", "()Z");
    call(kPrivacy, "dissentPrivacyPolicy", "()Z");
    call("jp/co/velnari/tracking/AdbrixBridge", "initialize", "()Z");
    ASSERT_TRUE(settle());
    EXPECT_EQ(JavaNatives::reports(kConsented)[0].args, (JavaArgs{0, 3}));
    EXPECT_EQ(reported(kDissented), 0u);
    EXPECT_EQ(reported(kAdbrixDone), 0u);
    // The request was counted although no answer came, which tells a silent bridge from one that
    // was not called.
    EXPECT_EQ(host->adbrix().state().requests, 1);
}

TEST_F(PrivacySettingsBridge, StorageAccessIsAnsweredAtOnce) {
    EXPECT_EQ(call(kPrivacy, "consentExternalStorageAccess", "()Z"), JavaValue(true));
    auto b = host->privacySettings().behaviour();
    b.storageAccess = false;
    host->privacySettings().setBehaviour(b);
    EXPECT_EQ(call(kPrivacy, "isAllowedExternalStorageAccess", "()Z"), JavaValue(false));
    ASSERT_TRUE(settle());
    EXPECT_EQ(JavaNatives::reports().size(), 1u);  // the time zone only
}

class PrivacySettingsBridgeFromSettings : public JavaHostFixture {
protected:
    // These texts stand in for setBehaviour(): "never" suppresses the consent report and "no"
    // gives the arguments {0, 0}.
    void configure(host::HostSettings& s) override {
        s.set(host::HostSettings::kConsentAnswer, "never");
        s.set(host::HostSettings::kAttributionAnswer, "no");
    }
};

TEST_F(PrivacySettingsBridgeFromSettings, DefaultAnswersComeFromTheSettings) {
    call(kPrivacy, "consentPrivacyPolicy", "()Z");
    call("jp/co/velnari/tracking/AdbrixBridge", "initialize", "()Z");
    ASSERT_TRUE(settle());
    EXPECT_EQ(reported(kConsented), 0u);
    EXPECT_EQ(JavaNatives::reports(kAdbrixDone)[0].args, (JavaArgs{0, 0}));
}

}  // namespace
