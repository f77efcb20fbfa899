/*
 * Checks which Java methods ServiceManager calls and with which arguments, without a real
 * activity. The fixture registers stub methods on the recording bridge, a test calls the static
 * functions, and the recorded calls are compared. The bridge is a process-wide singleton, so it is
 * reset before and after each test.
 */
#include "core/bridge/ServiceManager.h"

#include <gtest/gtest.h>

#include "korrin2d/platform/JavaBridge.h"
#include "korrin2d/platform/jni.h"

namespace {

using korrin2d::JavaBridge;
using korrin2d::JavaCall;
using korrin2d::JavaValue;

constexpr const char* kActivity = "jp/co/velnari/game/MainActivity";
// In JNI notation: a string, four floats and an int, returning nothing. The floats carry the
// rectangle as x, y, width, height.
constexpr const char* kRequestSignature = "(Ljava/lang/String;FFFFI)V";

class ServiceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        bridge = JavaBridge::getInstance();
        // The reset drops registered methods, so it has to come before the registrations below.
        bridge->reset();
        bridge->setRecording(true);
        korrin2d::jni::resetCounters();
        for (const char* name : {"ServiceRequestLocalLeft", "ServiceRequestLocalCenter"}) {
            bridge->registerMethod(kActivity, name, kRequestSignature,
                                   [](const JavaCall&) { return JavaValue(); });
        }
        bridge->registerMethod(kActivity, "ServiceRemove", "(I)V",
                               [](const JavaCall&) { return JavaValue(); });
        bridge->registerMethod(kActivity, "ServiceExist", "(I)I", [](const JavaCall& call) {
            // The stub answers 1 for id 3 and 2 for other ids. Since 2 is not zero either, the
            // test can tell a comparison with 1 from a plain test for non-zero.
            return JavaValue(call.args.at(0).asInt() == 3 ? 1 : 2);
        });
    }

    void TearDown() override {
        // A JNI local reference that a call under test created and did not release would be
        // counted here.
        EXPECT_EQ(korrin2d::jni::liveLocalRefs(), 0);
        bridge->reset();
    }

    JavaBridge* bridge = nullptr;
};

TEST_F(ServiceManagerTest, RequestCallsOnlyWhenEnabledAndPicksTheAlignment) {
    const korrin2d::Rect rect(10, 20, 300, 40);
    // The fourth argument is the enable flag: with 0 nothing reaches Java. The fifth picks the
    // method, 1 for left and 2 for centre.
    ServiceManager::ServiceRequest("text", rect, 5, 0, 1);
    EXPECT_TRUE(bridge->recordedCalls().empty());

    ServiceManager::ServiceRequest("left", rect, 5, 1, 1);
    ServiceManager::ServiceRequest("centre", rect, 6, 1, 2);
    const auto left = bridge->recordedCalls(kActivity, "ServiceRequestLocalLeft");
    const auto centre = bridge->recordedCalls(kActivity, "ServiceRequestLocalCenter");
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(centre.size(), 1u);
    EXPECT_EQ(left[0].args, (korrin2d::JavaArgs{"left", 10.0f, 20.0f, 300.0f, 40.0f, 5}));
    EXPECT_EQ(centre[0].args, (korrin2d::JavaArgs{"centre", 10.0f, 20.0f, 300.0f, 40.0f, 6}));
}

TEST_F(ServiceManagerTest, RemoveAndExist) {
    ServiceManager::ServiceRemove(9);
    EXPECT_EQ(bridge->recordedCalls(kActivity, "ServiceRemove").at(0).args, (korrin2d::JavaArgs{9}));
    EXPECT_TRUE(ServiceManager::ServiceExist(3));
    EXPECT_FALSE(ServiceManager::ServiceExist(4));
    bridge->reset();
    // After the reset no method is registered to answer, and id 3 counts as not existing.
    EXPECT_FALSE(ServiceManager::ServiceExist(3));
}

}  // namespace
