/*
 * Carries the app from launch into its first scene and keeps drawing, music and the background
 * flag in step afterwards. Launch prepares the view and its design size first, then creates the
 * singletons, writes the launch mark to the store, and only then builds and runs the splash. The
 * background and foreground handlers work as a pair through CommonBridge::isBackground: the first
 * stops animation and music, and the second undoes this only if the flag says the app was away.
 */
#include "AppDelegate.h"

#include "core/AudioManager.h"
#include "core/LanguageManager.h"
#include "core/LocalNotification.h"
#include "core/VersionUpManager.h"
#include "core/bridge/CommonBridge.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/events/NotificationCenter.h"
#include "korrin2d/storage/UserDefault.h"
#include "scenes/SplashScene.h"

namespace {

const char* const kViewTitle = "Velnari Game";
constexpr float kDesignWidth = 640.0f;
constexpr double kFrameInterval = 1.0 / 60;
const char* const kInstallState = "install_state";
const char* const kLoginTimeCount = "login_time_count";
const char* const kForegroundEvent = "EVENT_WINDOW_FOREGROUND";

}  // namespace

namespace korrin2d {

// Hands the engine a bare new object; nothing here keeps a pointer to it or deletes it.
Application* createSystemApplication() {
    log("createSystemApplication: making the application object");
    return new AppDelegate();
}

}  // namespace korrin2d

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() = default;

void AppDelegate::initGLContextAttrs() {
    korrin2d::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    korrin2d::Application::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    korrin2d::Director* director = korrin2d::Director::getInstance();
    korrin2d::GLView* view = director->getOpenGLView();
    // A view the director already holds is kept, so one is created only when there is none.
    if (view == nullptr) {
        view = korrin2d::GLView::create(kViewTitle);
        director->setOpenGLView(view);
    }

    const korrin2d::Size frame = view->getFrameSize();
    // The design height follows the frame's own shape, so one scale fits both axes. A 1080 x 1920
    // frame gives 1920 / 1080 = 1.78 and a design of 640 x about 1138. The frame width must not be
    // zero here.
    const float ratio = frame.height / frame.width;
    view->setDesignResolutionSize(kDesignWidth, kDesignWidth * ratio, korrin2d::ResolutionPolicy::SHOW_ALL);
    director->setAnimationInterval(kFrameInterval);
    director->setProjection(korrin2d::Director::Projection::_2D);

    LanguageManager::getInstance();
    AudioManager::getInstance();
    VersionUpManager::checkVersionUp();

    korrin2d::UserDefault* store = korrin2d::UserDefault::getInstance();
    // Stores 1 if install_state is non-zero and 0 if it is zero or absent, so the value is
    // replaced at each launch and does not add up.
    store->setIntegerForKey(kLoginTimeCount, store->getIntegerForKey(kInstallState, 0) != 0 ? 1 : 0);

    korrin2d::Scene* splash = SplashScene::scene();
    CommonBridge::keepFlagsForProcess();
    CommonBridge::isBackground = false;
    updateLocalPush();
    director->runWithScene(splash);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    CommonBridge::keepFlagsForProcess();
    CommonBridge::isBackground = true;
    korrin2d::Director::getInstance()->stopAnimation();
    AudioManager::getInstance()->pauseBGM();
}

void AppDelegate::applicationWillEnterForeground() {
    // Launch leaves the flag false, so a foreground call with no background call before it ends
    // here, without restarting animation or posting the event.
    if (!CommonBridge::isBackground) {
        korrin2d::log("AppDelegate::applicationWillEnterForeground not in the background");
        return;
    }
    CommonBridge::keepFlagsForProcess();
    CommonBridge::isBackground = false;
    korrin2d::Director::getInstance()->startAnimation();
    korrin2d::log("AppDelegate::applicationWillEnterForeground startAnimation");
    korrin2d::NotificationCenter::getInstance()->postNotification(kForegroundEvent);
    // Going to the background pauses the music unconditionally, so a player's or scene's stop flag
    // has to be checked here, or returning would bring the music back.
    if (!CommonBridge::isStopBGM) {
        AudioManager::getInstance()->resumeBGM();
    }
    updateLocalPush();
}
