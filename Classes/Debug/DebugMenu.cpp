/*
 * Waits, frame by frame, for the first screen after the splash and then swaps it once for the
 * requested debug screen. openAfterLaunch() stores the choice and schedules the watch, and the
 * watch polls the director until the screen is ready. The armed flag ties them together: it lets
 * the replacement happen only once per arming.
 */
#include "Debug/DebugMenu.h"

#include <cstring>

#include "Debug/DebugAdScene.h"
#include "Debug/DebugScene.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scheduler/Scheduler.h"

namespace {

const char* const kWatchKey = "DebugMenu::openAfterLaunch";
bool s_armed = false;
DebugMenu::Screen s_screen = DebugMenu::Screen::Debug;
int s_target = 0;  // the scheduler's target of the watch

// The running scene's first layer is the start page or the language choice, and its entering has ended.
bool firstScreenAfterSplashEntered() {
    korrin2d::Scene* scene = korrin2d::Director::getInstance()->getRunningScene();
    // While a fade runs, the running scene is the transition itself, so waiting for it to go keeps
    // a second replacement from starting in the middle of the first.
    if (!scene || dynamic_cast<korrin2d::TransitionScene*>(scene) || scene->getChildren().empty())
        return false;
    const char* name = scene->getChildren().at(0)->getClassName();
    return std::strcmp(name, "StartPageScene") == 0 || std::strcmp(name, "LangSelectScene") == 0;
}

void watch(float) {
    if (!s_armed || !firstScreenAfterSplashEntered())
        return;
    // The watch disarms and unschedules itself before it builds the next scene, so later frames
    // can't replace it again.
    s_armed = false;
    korrin2d::Director* director = korrin2d::Director::getInstance();
    director->getScheduler()->unschedule(kWatchKey, &s_target);
    korrin2d::Scene* next =
        s_screen == DebugMenu::Screen::Debug ? DebugScene::scene() : DebugAdScene::scene();
    korrin2d::log("DebugMenu::openAfterLaunch %s",
                  s_screen == DebugMenu::Screen::Debug ? "debug" : "debug-ad");
    director->replaceScene(korrin2d::TransitionFade::create(0.5f, next));
}

}  // namespace

void DebugMenu::openAfterLaunch(Screen screen) {
    // A second call while armed skips this registration and only changes which screen will open.
    if (!s_armed) {
        korrin2d::ProcessState::registerTeardown("DebugMenu", [] { s_armed = false; });
    }
    s_armed = true;
    s_screen = screen;
    // An interval of 0 runs the watch on every frame.
    korrin2d::Director::getInstance()->getScheduler()->schedule(watch, &s_target, 0, false, kWatchKey);
}

bool DebugMenu::isArmed() {
    return s_armed;
}
