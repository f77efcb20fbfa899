/*
 * Boots the whole application in a simulated device and checks how it starts, goes to the
 * background and back, and answers calls from the Java side. Effects are read where they land: log
 * lines, recorded Java calls, stored values, and the state of the director and the audio engine.
 * Stored values that the launch should pick up are written before boot(). Several flags are static
 * and outlive a single application object, so one test checks that the process reset restores
 * them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "AppDelegate.h"
#include "StartupWorld.h"
#include "harness/SystemWorld.h"
#include "core/AudioManager.h"
#include "core/bridge/CommonBridge.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/events/NotificationCenter.h"
#include "korrin2d/scene/Scene.h"
#include "scenes/SplashScene.h"
#include "story/TicketManager.h"
#include "scenes/LangSelectScene.h"
#include "scenes/OpeningScene.h"

using korrin2d::Director;

namespace {

// Java class under which the activity's calls are recorded, used to filter them.
const char* const kActivity = "jp/co/velnari/game/MainActivity";

// Gives the index of the first line containing the text, or the number of lines if there is none,
// so an absent line ranks after all present ones.
size_t indexOf(const std::vector<std::string>& lines, const std::string& text) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos)
            return i;
    return lines.size();
}

// Compares the representation, not the value: a result one rounding step away fails, which a
// comparison with a tolerance would let through.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

TEST(AppDelegate, LaunchRunsItsStepsInOrderAndRunsTheSplash) {
    StartupWorld world;
    world.store()->setIntegerForKey("bgm_volume", 0);
    ASSERT_TRUE(world.boot());

    const std::vector<std::string> lines = world.harness.log().lines();
    const size_t hook = indexOf(lines, "createSystemApplication");
    const size_t language = indexOf(lines, "LanguageManager::updateSearchPath");
    const size_t versionUp = indexOf(lines, "VersionUpManager::checkVersionUp");
    const size_t splash = indexOf(lines, "SplashScene::onEnter");
    const size_t reminder = indexOf(lines, "updateLocalPush push_app_return");
    // With this bound the chain below also proves presence: each earlier step must have an index
    // below the splash, and an absent one would have lines.size().
    ASSERT_LT(splash, lines.size());
    EXPECT_LT(language, versionUp);
    EXPECT_LT(versionUp, reminder);
    EXPECT_LT(reminder, splash);
    // The harness makes the application object itself; only the hook logs its line.
    EXPECT_EQ(hook, lines.size());
    // The audio exists once the launch is done: the stored volume was applied.
    EXPECT_EQ(korrin2d::AudioEngine::getInstance()->getBackgroundMusicVolume(), 0.0f);

    // The return reminder: cancelled, then requested for three days later, at launch and at the splash.
    const auto calls = korrin2d::JavaBridge::getInstance()->recordedCalls();
    std::vector<std::string> push;
    for (const auto& call : calls)
        if (call.method == "CancelLocalPush" || call.method == "RequestLocalPush")
            push.push_back(call.method);
    ASSERT_EQ(push.size(), 4u);
    EXPECT_EQ(push[0], "CancelLocalPush");
    EXPECT_EQ(push[1], "RequestLocalPush");
    auto requests = korrin2d::JavaBridge::getInstance()->recordedCalls(kActivity, "RequestLocalPush");
    ASSERT_FALSE(requests.empty());
    // Three days in seconds: 3 * 24 * 3600 = 259200.
    EXPECT_EQ(requests[0].args[0].asInt(), 259200);
    EXPECT_EQ(requests[0].args[2].asString(), "push_app_return");

    // The flag is true after a process reset, so the launch itself has to clear it; otherwise the
    // app would count as still in the background.
    EXPECT_FALSE(CommonBridge::isBackground);
    EXPECT_NE(world.harness.find<SplashScene>(), nullptr);
    EXPECT_EQ(Director::getInstance()->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(Director::getInstance()->getProjection(), Director::Projection::_2D);
}

TEST(AppDelegate, TheStartUpHookMakesTheApplicationObject) {
    StartupWorld world;
    ASSERT_TRUE(korrin2d::hasSystemApplication());
    // Calls the hook directly, since the harness boot goes round it. The world is never booted
    // here, and the object is freed with the pointer at the end of the test.
    std::unique_ptr<korrin2d::Application> app = korrin2d::makeSystemApplication();
    ASSERT_NE(dynamic_cast<AppDelegate*>(app.get()), nullptr);
    EXPECT_TRUE(world.logged("createSystemApplication"));
}

TEST(AppDelegate, AsksForItsContextAttributes) {
    StartupWorld world;
    // Each value differs from the one expected later, so a boot that left the attributes alone
    // would fail the checks.
    korrin2d::GLContextAttrs other;
    other.redBits = other.greenBits = other.blueBits = 5;
    other.alphaBits = 0;
    other.depthBits = 16;
    other.stencilBits = 0;
    korrin2d::Application::setGLContextAttrs(other);
    ASSERT_TRUE(world.boot());
    const korrin2d::GLContextAttrs asked = korrin2d::Application::getGLContextAttrs();
    EXPECT_EQ(asked.redBits, 8);
    EXPECT_EQ(asked.greenBits, 8);
    EXPECT_EQ(asked.blueBits, 8);
    EXPECT_EQ(asked.alphaBits, 8);
    EXPECT_EQ(asked.depthBits, 24);
    EXPECT_EQ(asked.stencilBits, 8);
}

// The host asks for the surface before it makes the view, as the device does.
TEST(AppDelegate, IsAskedForItsContextAttributesBeforeTheViewExists) {
    // Notes the state of the director at the moment of the call, then hands on to the real method
    // so that the boot gets its usual attributes. viewExisted starts as true, so it reads false
    // only if the method ran without a view.
    struct Probe : AppDelegate {
        void initGLContextAttrs() override {
            ++asked;
            viewExisted = Director::getInstance()->getOpenGLView() != nullptr;
            AppDelegate::initGLContextAttrs();
        }
        int asked = 0;
        bool viewExisted = true;
    };
    // Only looks at the object: the unique_ptr returned by the factory owns it, so the pointer is
    // good for as long as the world keeps its application.
    Probe* probe = nullptr;
    testing_support::SystemWorldOptions options;
    options.app = [&probe] {
        probe = new Probe();
        return std::unique_ptr<korrin2d::Application>(probe);
    };
    testing_support::SystemWorld world(options);
    ASSERT_TRUE(world.boot());
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->asked, 1);
    EXPECT_FALSE(probe->viewExisted);
    EXPECT_EQ(korrin2d::Application::getGLContextAttrs().depthBits, 24);
}

TEST(AppDelegate, MakesTheViewWhenTheDirectorHasNone) {
    StartupWorld world;
    ASSERT_TRUE(world.boot());
    // Leaves the director without a view, so that the launch by hand below has to make one instead
    // of using the harness's.
    world.harness.shutdown();
    ASSERT_EQ(Director::getInstance()->getOpenGLView(), nullptr);
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    korrin2d::GLView* view = Director::getInstance()->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getViewName(), "Velnari Game");
    EXPECT_EQ(view->getDesignResolutionSize().width, 640.0f);
    Director::reset();
}

TEST(AppDelegate, DesignSizeFollowsTheFrameInSinglePrecision) {
    struct Case {
        float width, height, designHeight;
    };
    // The width is fixed at 640 and the height follows the frame's shape. 853.33337 is one float
    // step above the value nearest to 853.333: 2048 / 1536 rounds up to 1.3333334, and times 640
    // that gives it, whereas 2048 * 640 / 1536 would not. The order of the operations is therefore
    // part of what is checked.
    const Case cases[] = {{1080, 1920, 1137.7778f}, {1536, 2048, 853.33337f}, {640, 1136, 1136.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        StartupWorld::Options options;
        options.frameSize = korrin2d::Size(c.width, c.height);
        StartupWorld world(options);
        ASSERT_TRUE(world.boot());
        korrin2d::GLView* view = Director::getInstance()->getOpenGLView();
        EXPECT_TRUE(sameBits(view->getDesignResolutionSize().width, 640.0f));
        EXPECT_TRUE(sameBits(view->getDesignResolutionSize().height, c.designHeight))
            << view->getDesignResolutionSize().height;
        EXPECT_EQ(view->getResolutionPolicy(), korrin2d::ResolutionPolicy::SHOW_ALL);
    }
}

TEST(AppDelegate, ForegroundWhileNotInTheBackgroundDoesNothing) {
    StartupWorld world;
    ASSERT_TRUE(world.boot());
    AudioManager::getInstance()->playBGM(BGM_TOP);
    // Music paused by hand serves as the probe: a real return to the foreground would resume it.
    AudioManager::getInstance()->pauseBGM();
    // Lets requests from the launch finish before the counts are taken, so that later ones can
    // only come from the foreground call.
    world.harness.runFor(0.5);
    const size_t requests = world.javaCalls("RequestLocalPush");
    const size_t timeRequests = world.timeRequests();
    world.harness.foreground();
    world.harness.runFor(1.5);
    EXPECT_EQ(world.logCount("RecoveryTimeManager::onWindowForeground"), 0u);
    EXPECT_EQ(world.javaCalls("RequestLocalPush"), requests);
    EXPECT_EQ(world.timeRequests(), timeRequests);
    EXPECT_TRUE(korrin2d::AudioEngine::getInstance()->isBackgroundMusicPaused());
    EXPECT_TRUE(world.logged("AppDelegate::applicationWillEnterForeground not in the background"));
}

TEST(AppDelegate, BackgroundStopsFramesAndTheClock) {
    StartupWorld world;
    ASSERT_TRUE(world.boot());
    AudioManager::getInstance()->playBGM(BGM_TOP);
    world.harness.runFor(0.5);
    const unsigned frames = Director::getInstance()->getTotalFrames();
    const double clock = TimeManager::getInstance()->getSeconds();

    world.harness.background();
    EXPECT_TRUE(CommonBridge::isBackground);
    EXPECT_TRUE(korrin2d::AudioEngine::getInstance()->isBackgroundMusicPaused());
    // Five seconds pass for the harness, yet neither the frame count nor the game clock may move.
    world.harness.runFor(5.0);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), frames);
    EXPECT_EQ(TimeManager::getInstance()->getSeconds(), clock);

    const size_t requests = world.javaCalls("RequestLocalPush");
    world.harness.foreground();
    EXPECT_FALSE(CommonBridge::isBackground);
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    EXPECT_FALSE(korrin2d::AudioEngine::getInstance()->isBackgroundMusicPaused());
    EXPECT_EQ(world.javaCalls("RequestLocalPush"), requests + 1);
    // The count covers the whole log, so 1 also shows that the launch didn't log this line.
    EXPECT_EQ(world.logCount("RecoveryTimeManager::onWindowForeground"), 1u);
}

TEST(AppDelegate, MusicMutedByTheJavaSideStaysPausedUntilEnabled) {
    StartupWorld world;
    ASSERT_TRUE(world.boot());
    AudioManager::getInstance()->playBGM(BGM_TOP);
    korrin2d::AudioEngine* audio = korrin2d::AudioEngine::getInstance();

    javahost::JavaNatives::enableBGMSound(JNI_FALSE);
    EXPECT_TRUE(CommonBridge::isStopBGM);
    EXPECT_TRUE(audio->isBackgroundMusicPaused());
    // A trip to the background and back resumes playing music as a rule; the Java side's mute has
    // to outlast it.
    world.harness.background();
    world.harness.foreground();
    EXPECT_TRUE(audio->isBackgroundMusicPaused());

    javahost::JavaNatives::enableBGMSound(JNI_TRUE);
    EXPECT_FALSE(CommonBridge::isStopBGM);
    EXPECT_FALSE(audio->isBackgroundMusicPaused());
}

TEST(AppDelegate, EnableBGMSoundTreatsAllButTrueAsOff) {
    StartupWorld world;
    ASSERT_TRUE(world.boot());
    // A jboolean is a whole byte, so values other than 0 and 1 can arrive; only exactly 1 turns
    // the music on.
    const struct {
        jboolean on;
        bool stopped;
    } cases[] = {{0, true}, {1, false}, {2, true}};
    for (const auto& c : cases) {
        javahost::JavaNatives::enableBGMSound(c.on);
        EXPECT_EQ(CommonBridge::isStopBGM, c.stopped) << static_cast<int>(c.on);
    }
    EXPECT_TRUE(world.logged("MainActivity::enableBGMSound 2"));
}

TEST(AppDelegate, AddTicketAddsAndSavesAsItComes) {
    StartupWorld world;
    world.store()->setIntegerForKey("ticket_num", 4);
    ASSERT_TRUE(world.boot());
    int expected = 4;
    // Starting from 4 the totals are 4, 7 and 5: a zero is harmless and a negative number takes
    // tickets away. Each total has to be in the store at once, and the fallback -100 equals none
    // of them.
    for (int n : {0, 3, -2}) {
        javahost::JavaNatives::addTicket(n);
        expected += n;
        EXPECT_EQ(TicketManager::getInstance()->getTicketNum(), expected) << n;
        EXPECT_EQ(world.store()->getIntegerForKey("ticket_num", -100), expected) << n;
    }
}

TEST(AppDelegate, ActivityNativesReachTheirScreensAndTheEngine) {
    StartupWorld world;
    ASSERT_TRUE(world.boot());
    korrin2d::NotificationCenter* centre = korrin2d::NotificationCenter::getInstance();
    int backs = 0;
    struct Counter : korrin2d::Ref {
        int* count = nullptr;
        void on(korrin2d::Ref*) { ++*count; }
    } counter;
    counter.count = &backs;
    centre->addObserver(&counter, callfuncO_selector(Counter::on), "EVENT_KEY_BACK", nullptr);
    javahost::JavaNatives::keyBackEvent();
    EXPECT_EQ(backs, 1);
    // The counter is a local of this test, so it has to leave the notification centre before it
    // goes out of scope.
    centre->removeObserver(&counter, "EVENT_KEY_BACK");

    javahost::JavaNatives::openingMovieEnd();
    // These natives leave their value in static members, so the test can read them without opening
    // the screens concerned.
    EXPECT_TRUE(OpeningScene::isMovieEnd);
    javahost::JavaNatives::onSelectedLanguage(3);
    EXPECT_EQ(LangSelectScene::selected_lang, 3);
    EXPECT_TRUE(LangSelectScene::req_update_lang);
    javahost::JavaNatives::setTimezoneOffset(-300);
    EXPECT_EQ(NtpManager::timezone_diff, -300);

    // Comes last because it ends the application.
    javahost::JavaNatives::korrinEnd();
    EXPECT_EQ(world.harness.endCalls(), 1);
}

TEST(AppDelegate, TheProcessResetRestoresTheFlags) {
    StartupWorld world;
    ASSERT_TRUE(world.boot());
    javahost::JavaNatives::enableBGMSound(JNI_FALSE);
    javahost::JavaNatives::openingMovieEnd();
    ASSERT_TRUE(CommonBridge::isStopBGM);
    // The world is shut down before the reset, so nothing of the running application can change
    // the flags afterwards.
    world.harness.shutdown();
    korrin2d::ProcessState::reset();
    EXPECT_TRUE(CommonBridge::isBackground);
    EXPECT_FALSE(CommonBridge::isStopBGM);
    EXPECT_FALSE(OpeningScene::isMovieEnd);
}

TEST(AppDelegate, LoginTimeCountMarksAReturningPlayer) {
    StartupWorld world;
    ASSERT_TRUE(world.boot());
    // The fallback -1 shows that the first launch really wrote a 0 and didn't just leave the key
    // out.
    EXPECT_EQ(world.store()->getIntegerForKey("login_time_count", -1), 0);
    // The first run completes.
    world.store()->setIntegerForKey("install_state", 1);
    // The store outlives the restart, so the second launch finds the finished installation and
    // counts from 0 to 1.
    ASSERT_TRUE(world.restart());
    EXPECT_EQ(world.store()->getIntegerForKey("login_time_count", -1), 1);
}
