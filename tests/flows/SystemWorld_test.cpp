// The whole system in its world: booted as the simulator boots it, a day of game time spent in the
// background, a restart, and a second device.
#include "harness/SystemWorld.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/AppConfig.h"
#include "core/HostConfig.h"
#include "core/NtpManager.h"
#include "java/JavaHost.h"
#include "java/JavaNatives.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/events/NotificationCenter.h"
#include "korrin2d/platform/Device.h"
#include "korrin2d/platform/Exit.h"
#include "korrin2d/scene/Node.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scheduler/Scheduler.h"
#include "korrin2d/storage/UserDefault.h"

namespace {

using testing_support::SystemWorld;
using testing_support::SystemWorldOptions;
using testing_support::TestApp;

constexpr int64_t kDay = 24 * 3600;
constexpr const char* kNotice = "flow notice";

// An app that leaves process state behind on purpose: a running scene, a repeating timer counting into a
// global, a notification observer; and that notes its lifecycle calls.
class Receiver : public korrin2d::Node {
public:
    // The caller gets an autoreleased node and must add it to a parent in the same frame to keep
    // it, as the launch below does.
    static Receiver* create() {
        auto* r = new Receiver();
        r->autorelease();
        return r;
    }
    // The count is static, so the test can read it without a pointer to the receiver, and it is
    // not reset when the node goes.
    void onNotice(korrin2d::Ref*) { ++notices; }
    static int notices;
};
int Receiver::notices = 0;

// Lives in the test process, which a restart of the world does not end, so a test zeroes it before
// counting.
int s_ticks = 0;

class FlowApp : public TestApp {
public:
    bool applicationDidFinishLaunching() override {
        TestApp::applicationDidFinishLaunching();
        korrin2d::Scene* scene = korrin2d::Scene::create();
        Receiver* receiver = Receiver::create();
        scene->addChild(receiver);
        korrin2d::NotificationCenter::getInstance()->addObserver(
            receiver, callfuncO_selector(Receiver::onNotice), kNotice, nullptr);
        // The app itself is the timer's target and "tick" its key. Nothing here unschedules it:
        // the test below checks that a restart leaves just the new launch's timer.
        korrin2d::Director::getInstance()->getScheduler()->schedule([](float) { ++s_ticks; }, this, 1.0f,
                                                                    false, "tick");
        korrin2d::Director::getInstance()->runWithScene(scene);
        korrin2d::log("FlowApp launched");
        return true;
    }
    void applicationDidEnterBackground() override {
        // The counts of background and foreground calls that the test reads are inherited from
        // TestApp, so both overrides pass the call on before logging.
        TestApp::applicationDidEnterBackground();
        // The device's time goes into the line, so the test can check at which second of game time
        // the call came.
        korrin2d::log("FlowApp background at %lld", static_cast<long long>(korrin2d::Device::now()));
    }
    void applicationWillEnterForeground() override {
        TestApp::applicationWillEnterForeground();
        korrin2d::log("FlowApp foreground at %lld", static_cast<long long>(korrin2d::Device::now()));
    }
};

SystemWorldOptions flowOptions() {
    SystemWorldOptions o;
    o.app = testing_support::appOf<FlowApp>();
    return o;
}

// One run through a whole life: boot, three seconds of frames, a day in the background, then a
// restart. What belongs to the process must be new afterwards, and what belongs to the device or
// the surroundings must still be there.
TEST(SystemWorld, ADayInTheBackgroundThenARestartFindsTheSystemFresh) {
    s_ticks = 0;
    Receiver::notices = 0;
    SystemWorld world(flowOptions());
    // Put into the store before the boot, so the launch already finds it.
    world.presetInt("flow_counter", 41);
    ASSERT_TRUE(world.boot());
    auto* app = world.harness().appAs<FlowApp>();
    ASSERT_NE(app, nullptr);

    // Booted as the simulator boots: settings view pointed at the peers, the Java part installed, the
    // zone reported, the preset store value there.
    EXPECT_EQ(HostConfig::staticHostUrl(), world.peers().staticFileHost().baseUrl());
    EXPECT_EQ(AppConfig::getHostUrl(), world.peers().staticFileHost().baseUrl());
    // The time service is configured as a bare host, so the scheme is added to compare it with the
    // peer's address.
    EXPECT_EQ("http://" + NtpManager::getTimeServiceHost(), world.peers().timeService().baseUrl());
    EXPECT_TRUE(world.java().isInstalled());
    EXPECT_EQ(javahost::JavaNatives::countReports("Java_jp_co_velnari_game_MainActivity_setTimezoneOffset"),
              1u);
    // 540 minutes are nine hours, or 32400 seconds.
    EXPECT_EQ(korrin2d::Device::utcOffsetSeconds(), 540 * 60);
    EXPECT_EQ(world.harness().store()->getIntegerForKey("flow_counter", 0), 41);

    const int64_t start = world.clock().now();
    world.runFor(3.0);
    EXPECT_EQ(world.clock().now(), start + 3);  // the clock moves with the frames
    EXPECT_EQ(korrin2d::Device::now(), world.clock().now());
    EXPECT_EQ(world.peers().timeService().nowEpochSeconds(), world.clock().now());
    const int ticksBefore = s_ticks;
    // A lower bound: the third tick is due right at the end of the three seconds, where the sum of
    // the frame times decides whether it still fits.
    EXPECT_GE(ticksBefore, 2);

    // Returns with the app in front again, so both lifecycle counts are 1 afterwards. The clock
    // jumps by 86400 seconds in between: the background line carries start + 3 and the foreground
    // line the time a day later.
    world.background(kDay);
    EXPECT_EQ(app->backgrounds, 1);
    EXPECT_EQ(app->foregrounds, 1);
    EXPECT_EQ(world.clock().now(), start + 3 + kDay);
    EXPECT_TRUE(world.log().contains("FlowApp background at " + std::to_string(start + 3)));
    EXPECT_TRUE(world.log().contains("FlowApp foreground at " + std::to_string(start + 3 + kDay)));
    EXPECT_EQ(world.peers().timeService().nowEpochSeconds(), start + 3 + kDay);
    world.step();
    korrin2d::NotificationCenter::getInstance()->postNotification(kNotice);
    // One launch has registered one receiver, so one notice arrives.
    EXPECT_EQ(Receiver::notices, 1);
    world.harness().store()->setIntegerForKey("flow_counter", 42);
    // Written to the file now, since the restart reads the store back from there.
    world.harness().store()->flush();

    ASSERT_TRUE(world.restart());
    // The restart makes a new application object, so it is fetched again; app belongs to the
    // process that ended and is not used from here on.
    auto* again = world.harness().appAs<FlowApp>();
    ASSERT_NE(again, nullptr);
    // A fresh process: a new application object that saw no lifecycle yet, one observer (the new
    // launch's), one timer, the Java part installed again with nothing recorded from before.
    EXPECT_EQ(again->backgrounds, 0);
    EXPECT_EQ(korrin2d::NotificationCenter::getInstance()->getObserverCount(kNotice), 1);
    EXPECT_EQ(javahost::JavaNatives::countReports("Java_jp_co_velnari_game_MainActivity_setTimezoneOffset"),
              1u);
    // The counter still holds the ticks of the first process; from zero, it shows the rate of the
    // timers now running.
    s_ticks = 0;
    // The extra 0.05 seconds put the end clear of the second tick, so exactly two are due; a timer
    // left over from before would add its own.
    world.runFor(2.05);
    EXPECT_EQ(s_ticks, 2);  // one timer, not two
    // What a restart keeps: the store file, the clock, the peers, the log capture and the exit observer.
    EXPECT_EQ(world.harness().store()->getIntegerForKey("flow_counter", 0), 42);
    EXPECT_GE(world.clock().now(), start + 3 + kDay + 2);
    EXPECT_EQ(korrin2d::Device::now(), world.clock().now());
    EXPECT_TRUE(world.peers().isRunning());
    // One launch line from the boot and one from the restart, both in the same capture.
    EXPECT_EQ(world.log().count("FlowApp launched"), 2u);
    korrin2d::platform::requestEnd();
    // The request is counted by the harness and does not end the test process.
    EXPECT_EQ(world.harness().endCalls(), 1);
}

TEST(SystemWorld, ASecondDeviceStartsWithAnEmptyStoreWhileThePeersRunOn) {
    SystemWorld world(flowOptions());
    ASSERT_TRUE(world.boot());
    // Folder and peer address are noted before the switch, as the harness answers for the new
    // device afterwards.
    const std::string firstFolder = world.harness().writablePath();
    const std::string peer = world.peers().staticFileHost().baseUrl();
    world.harness().store()->setStringForKey("install_id", "first");
    world.harness().store()->flush();
    world.runFor(1.0);
    const int64_t before = world.clock().now();

    ASSERT_TRUE(world.newDevice());
    EXPECT_EQ(world.device(), 2);
    EXPECT_NE(world.harness().writablePath(), firstFolder);
    // The default "none" tells a key that is missing from one stored empty.
    EXPECT_EQ(world.harness().store()->getStringForKey("install_id", "none"), "none");
    EXPECT_EQ(world.peers().staticFileHost().baseUrl(), peer);
    EXPECT_EQ(HostConfig::staticHostUrl(), peer);
    // Changing the device takes no game time.
    EXPECT_EQ(world.clock().now(), before);
}

// The way goes from the first device to B, through a restart on B, back to the first and to B
// again. Both store a value under the same key, so a mix-up of the stores would show at once.
TEST(SystemWorld, NamedDevicesKeepTheirOwnFilesWhileThePeersAndClockRunOn) {
    SystemWorld world(flowOptions());
    ASSERT_TRUE(world.boot());
    const std::string peer = world.peers().transferServer().baseUrl();
    world.presetString("install_id", "first");
    world.harness().writeWritable("note.txt", "A's file");
    world.runFor(1.0);
    const int64_t before = world.clock().now();

    bool presetInB = false;
    // The hook reads before it writes; the other way round it would find its own value and could
    // not show that B's store began empty.
    ASSERT_TRUE(world.switchDevice("B", [&] {
        presetInB = world.harness().store()->getStringForKey("install_id", "none") == "none";
        world.presetString("install_id", "second");
    }));
    EXPECT_TRUE(presetInB);  // the hook ran in B's process, on B's empty store
    EXPECT_EQ(world.deviceName(), "B");
    EXPECT_NE(world.writablePathOf("B"), world.writablePathOf(SystemWorld::kFirstDevice));
    EXPECT_EQ(world.harness().writablePath(), world.writablePathOf("B"));
    EXPECT_FALSE(std::filesystem::exists(world.harness().writablePath() + "note.txt"));
    EXPECT_EQ(world.harness().store()->getStringForKey("install_id", "none"), "second");
    EXPECT_EQ(world.peers().transferServer().baseUrl(), peer);
    EXPECT_EQ(HostConfig::transferServerUrl(), peer);
    EXPECT_EQ(world.clock().now(), before);

    ASSERT_TRUE(world.restart());  // stays on B
    EXPECT_EQ(world.deviceName(), "B");
    EXPECT_EQ(world.harness().store()->getStringForKey("install_id", "none"), "second");

    ASSERT_TRUE(world.switchDevice(SystemWorld::kFirstDevice));
    EXPECT_EQ(world.harness().store()->getStringForKey("install_id", "none"), "first");
    // The first device's file was not in B's folder and is found again here, so the switch left it
    // where it was.
    EXPECT_TRUE(std::filesystem::exists(world.harness().writablePath() + "note.txt"));
    ASSERT_TRUE(world.switchDevice("B"));
    EXPECT_EQ(world.harness().store()->getStringForKey("install_id", "none"), "second");
    // The five are the boot, the first switch to B, the restart, the switch back and the second
    // switch to B.
    EXPECT_EQ(world.log().count("FlowApp launched"), 5u);  // one capture over every process
}

// No app is given in the options, so the world picks one itself. appAs gives null when the running
// application is not of the type asked for, which tells the two cases apart.
TEST(SystemWorld, BootsTheSystemsApplicationWhenLinkedElseATestApp) {
    SystemWorld world;
    ASSERT_TRUE(world.boot());
    if (korrin2d::hasSystemApplication())
        EXPECT_EQ(world.harness().appAs<TestApp>(), nullptr);
    else
        EXPECT_NE(world.harness().appAs<TestApp>(), nullptr);
}

}  // namespace
