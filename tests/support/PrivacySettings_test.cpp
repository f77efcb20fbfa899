/*
 * Checks the native façades over the Java consent and tracking bridges. A request stores a handler
 * with its argument, marks the façade busy and calls Java; the report comes back through a JNI
 * native, clears the busy state and runs the stored handler. Some tests wait for the host's Java
 * thread, others silence the host and send the report by hand to choose its moment. The façades
 * keep their state in statics, so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "java/JavaHostFixture.h"
#include "korrin2d/base/ProcessState.h"
#include "support/PrivacySettings.h"
#include "support/Tracking.h"

using javahost::Answer;
using javahost::JavaNatives;
using PrivacySettings::Provider;

namespace {

const char* const kPrivacy = "jp/co/velnari/privacysettings/PrivacySettingsBridge";
const char* const kAdbrix = "jp/co/velnari/tracking/AdbrixBridge";
// The full JNI name of the native; waitForReports() counts the reports that came in under it.
const char* const kConsented =
    "Java_jp_co_velnari_privacysettings_PrivacySettingsBridge_onConsentedPrivacyPolicy";
const char* const kAdbrixDone = "Java_jp_co_velnari_tracking_AdbrixBridge_onInitialized";

// Atomic because a handler can run on a Java thread while the test thread reads the record.
struct Seen {
    std::atomic<int> calls{0};
    std::atomic<bool> ok{false};
    std::atomic<int> code{-1};
    std::atomic<void*> args{nullptr};
};
// The handlers are plain functions that can't capture anything, so their results go into statics.
// Two records show whose handler a report reached.
Seen s_first;
Seen s_second;

void record(Seen& seen, bool ok, int code, void* args) {
    seen.ok = ok;
    seen.code = code;
    seen.args = args;
    // Raised last, so whoever sees the new count also sees the values that belong to it.
    ++seen.calls;
}
void first(bool ok, int code, void* args) {
    record(s_first, ok, code, args);
}
void second(bool ok, int code, void* args) {
    record(s_second, ok, code, args);
}
// Records before it throws, so a test can tell a handler that ran and failed from one that was not
// called.
void throwing(bool ok, int code, void* args) {
    record(s_first, ok, code, args);
    throw std::runtime_error("handler failed");
}

class ConsentFixture : public JavaHostFixture {
protected:
    void SetUp() override {
        // The façade statics are cleared before the host starts and again after it has stopped.
        // Only the call counters are set to zero; ok, code and args keep what an earlier test
        // left, so they mean something only once calls has gone up.
        korrin2d::ProcessState::reset();
        s_first.calls = 0;
        s_second.calls = 0;
        JavaHostFixture::SetUp();
    }
    void TearDown() override {
        JavaHostFixture::TearDown();
        korrin2d::ProcessState::reset();
    }
    // Silences consent and dissent alike, so a request stays outstanding until the test calls the
    // native itself.
    void neverAnswer() {
        auto b = host->privacySettings().behaviour();
        b.consent = Answer::Never;
        b.dissent = Answer::Never;
        host->privacySettings().setBehaviour(b);
    }
    // Only its address matters: it must come back unchanged as the handler's argument.
    int tag = 7;
};

}  // namespace

class PrivacySettingsProvider : public ConsentFixture {};

// Consent and dissent share one busy state, so an open consent request refuses both kinds. The
// call counts of 1 and 0 show that a refusal happens before Java is reached.
TEST_F(PrivacySettingsProvider, OneOutstandingRequestForConsentAndDissent) {
    neverAnswer();
    EXPECT_TRUE(Provider::consentPrivacyPolicy(first, &tag));
    EXPECT_FALSE(Provider::consentPrivacyPolicy(second, nullptr));
    EXPECT_FALSE(Provider::dissentPrivacyPolicy(second, nullptr));
    EXPECT_EQ(korrin2d::JavaBridge::getInstance()->countCalls(kPrivacy, "consentPrivacyPolicy"), 1u);
    EXPECT_EQ(korrin2d::JavaBridge::getInstance()->countCalls(kPrivacy, "dissentPrivacyPolicy"), 0u);

    // The report goes to the first request's handler, with its args.
    JavaNatives::onConsentedPrivacyPolicy(JNI_TRUE, 4);
    EXPECT_EQ(s_first.calls, 1);
    EXPECT_TRUE(s_first.ok);
    EXPECT_EQ(s_first.code, 4);
    EXPECT_EQ(s_first.args, &tag);
    EXPECT_EQ(s_second.calls, 0);
    EXPECT_FALSE(Provider::busy_);
    EXPECT_TRUE(Provider::dissentPrivacyPolicy(second, nullptr));
}

TEST_F(PrivacySettingsProvider, TheJavaThreadReportsAndOnlyOneCountsAsTrue) {
    EXPECT_TRUE(Provider::consentPrivacyPolicy(first, &tag));
    ASSERT_TRUE(JavaNatives::waitForReports(kConsented, 1, std::chrono::seconds(5)));
    ASSERT_TRUE(settle());
    EXPECT_EQ(s_first.calls, 1);
    EXPECT_TRUE(s_first.ok);

    // A raw boolean of 2 is not success.
    EXPECT_TRUE(Provider::consentPrivacyPolicy(first, &tag));
    // The report count adds up over the test, so the second request waits for 2.
    ASSERT_TRUE(JavaNatives::waitForReports(kConsented, 2, std::chrono::seconds(5)));
    ASSERT_TRUE(settle());
    neverAnswer();
    EXPECT_TRUE(Provider::consentPrivacyPolicy(first, &tag));
    // A jboolean is an unsigned byte and can hold more than 0 and 1; the façade takes only
    // JNI_TRUE as success.
    JavaNatives::onConsentedPrivacyPolicy(2, 0);
    EXPECT_EQ(s_first.calls, 3);
    EXPECT_FALSE(s_first.ok);
}

TEST_F(PrivacySettingsProvider, ReportsWithoutRequestOrWithThrowingHandlerOnlyClearBusy) {
    JavaNatives::onDissentedPrivacyPolicy(JNI_TRUE, 0);
    EXPECT_FALSE(Provider::busy_);
    neverAnswer();
    EXPECT_TRUE(Provider::consentPrivacyPolicy(throwing, nullptr));
    JavaNatives::onConsentedPrivacyPolicy(JNI_TRUE, 0);  // the exception stays inside
    EXPECT_EQ(s_first.calls, 1);
    EXPECT_FALSE(Provider::busy_);
    // Accepted again, so the throwing handler has not left the provider blocked.
    EXPECT_TRUE(Provider::consentPrivacyPolicy(Provider::onConsentedPrivacyPolicyNullHandler, nullptr));
}

// A request whose Java call fails gets no report: the façade must not stay busy for ever.
TEST_F(PrivacySettingsProvider, AFailedJavaCallEndsTheRequest) {
    korrin2d::JavaBridge::getInstance()->scriptMissing(kPrivacy, "consentPrivacyPolicy");
    EXPECT_FALSE(Provider::consentPrivacyPolicy(first, &tag));
    EXPECT_FALSE(Provider::busy_);
    // The handler must go as well as the busy flag, or a stray report could still call it with an
    // argument the caller has given up.
    EXPECT_EQ(Provider::onConsentedPrivacyPolicyHandler_.load(), nullptr);
    EXPECT_TRUE(Provider::dissentPrivacyPolicy(second, nullptr));

    korrin2d::JavaBridge::getInstance()->scriptAnswer(kPrivacy, "isAllowedExternalStorageAccess",
                                                      korrin2d::JavaValue(false));
    EXPECT_FALSE(Provider::isAllowedExternalStorageAccess());
    // Returns true although the query has just answered false, so the result says nothing about
    // access being allowed.
    EXPECT_TRUE(Provider::consentExternalStorageAccess());
}

// The reset comes while a request is outstanding, the state in which the flag and the argument
// pointer are both set.
TEST_F(PrivacySettingsProvider, FlagsStartAtZeroAfterTheProcessReset) {
    neverAnswer();
    EXPECT_TRUE(Provider::consentPrivacyPolicy(first, &tag));
    EXPECT_TRUE(korrin2d::ProcessState::isRegistered("PrivacySettings::Provider"));
    korrin2d::ProcessState::reset();
    EXPECT_FALSE(Provider::busy_);
    EXPECT_EQ(Provider::userArgs_.load(), nullptr);
}

class TrackingAdbrix : public ConsentFixture {};

// A request is refused while one is running and after a success, but not after a failure. Of the
// four requests, only the first and third reach Java, hence the count of 2.
TEST_F(TrackingAdbrix, StartsOnceAndRefusesWhileBusy) {
    javahost::TrackingBridge::Behaviour never;
    never.answer = Answer::Never;
    host->adbrix().setBehaviour(never);
    EXPECT_TRUE(Tracking::Adbrix::initialize(first, &tag));
    EXPECT_FALSE(Tracking::Adbrix::initialize(second, nullptr));

    // A failure leaves it startable.
    JavaNatives::onAdbrixInitialized(JNI_FALSE, 1);
    EXPECT_EQ(s_first.calls, 1);
    EXPECT_FALSE(Tracking::Adbrix::initialized_);
    EXPECT_TRUE(Tracking::Adbrix::initialize(first, &tag));
    JavaNatives::onAdbrixInitialized(JNI_TRUE, 0);
    EXPECT_TRUE(Tracking::Adbrix::initialized_);
    EXPECT_EQ(s_first.calls, 2);

    // Started: every later request is refused and its handler never runs.
    EXPECT_FALSE(Tracking::Adbrix::initialize(second, nullptr));
    JavaNatives::onAdbrixInitialized(JNI_TRUE, 0);
    EXPECT_EQ(s_second.calls, 0);
    EXPECT_EQ(korrin2d::JavaBridge::getInstance()->countCalls(kAdbrix, "initialize"), 2u);
    EXPECT_FALSE(Tracking::Adjust::initialized_);
}

TEST_F(TrackingAdbrix, AnsweredOnTheJavaThread) {
    EXPECT_TRUE(Tracking::Adbrix::initialize(first, &tag));
    ASSERT_TRUE(JavaNatives::waitForReports(kAdbrixDone, 1, std::chrono::seconds(5)));
    ASSERT_TRUE(settle());
    EXPECT_EQ(s_first.calls, 1);
    EXPECT_TRUE(Tracking::Adbrix::initialized_);
}

TEST_F(TrackingAdbrix, AMissingJavaMethodLeavesItStartable) {
    korrin2d::JavaBridge::getInstance()->scriptMissing(kAdbrix, "initialize");
    EXPECT_FALSE(Tracking::Adbrix::initialize(first, nullptr));
    // A call that fails gets no report that could clear the flag later, so it must be clear on
    // return.
    EXPECT_FALSE(Tracking::Adbrix::busy_);
}

class TrackingAdjust : public ConsentFixture {};

// Without a token the request ends before the Java call and keeps no handler. The report sent by
// hand still marks Adjust as initialized, but first is not called, and Adbrix has its own flag.
TEST_F(TrackingAdjust, WithoutAnAppTokenNothingIsAsked) {
    EXPECT_FALSE(Tracking::Adjust::initialize(first, nullptr));
    EXPECT_FALSE(Tracking::Adjust::busy_);
    EXPECT_EQ(
        korrin2d::JavaBridge::getInstance()->countCalls("jp/co/velnari/tracking/AdjustBridge", "initialize"),
        0u);
    JavaNatives::onAdjustInitialized(JNI_TRUE, 0);
    EXPECT_TRUE(Tracking::Adjust::initialized_);
    EXPECT_FALSE(Tracking::Adbrix::initialized_);
    EXPECT_EQ(s_first.calls, 0);
}
