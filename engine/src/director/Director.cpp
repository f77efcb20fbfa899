/*
 * Drives the game frame by frame and holds references to the running scene, a pending one, the
 * view and three managers. A scene change takes two steps: replaceScene stores the scene in
 * _nextScene, and mainLoop swaps it in through setNextScene after updates and actions, so a scene
 * is not torn down inside its own update. A transition occupies _runningScene until it reports to
 * transitionFinished. reset dismantles everything in a fixed order, and a later getInstance builds
 * a fresh director.
 */
#include "korrin2d/director/Director.h"
#include "korrin2d/base/ProcessState.h"

#include <cmath>

#include "director/Director_internal.h"
#include "korrin2d/actions/ActionManager.h"
#include "korrin2d/base/AutoreleasePool.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/events/EventDispatcher.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scheduler/Scheduler.h"

#if __has_include("korrin2d/network/HttpClient.h")
#include "korrin2d/network/HttpClient.h"
#define K2D_HAS_HTTP 1
#endif
#if __has_include("korrin2d/files/TextureCache.h")
#include "korrin2d/files/TextureCache.h"
#define K2D_HAS_TEXTURE_CACHE 1
#endif
#if __has_include("korrin2d/platform/Exit.h")
#include "korrin2d/platform/Exit.h"
#define K2D_HAS_EXIT 1
#endif
#if __has_include("korrin2d/platform/MainThread.h")
#include "korrin2d/platform/MainThread.h"
#define K2D_HAS_MAIN_THREAD 1
#endif

namespace korrin2d {

namespace {
Director* s_director = nullptr;
#ifndef K2D_HAS_EXIT
bool s_endRequested = false;
#endif
// About 0.0167 s, the step given to the first frame after startAnimation.
constexpr float kRestartFrameTime = 1.0f / 60;
}  // namespace

Director* directorIfExists() {
    return s_director;
}

Director* Director::getInstance() {
    if (!s_director) {
        s_director = new Director();
        s_director->init();
        ProcessState::registerTeardownOnce("Director", [] { Director::reset(); });
    }
    return s_director;
}

Director::Director() = default;

void Director::init() {
    _scheduler = new Scheduler();
    _actionManager = new ActionManager();
    _eventDispatcher = new EventDispatcher();
#ifdef K2D_HAS_MAIN_THREAD
    // Work the platform posts from other threads lands in this director's queue.
    Scheduler* scheduler = _scheduler;
    platform::setMainThreadPoster(
        [scheduler](std::function<void()> work) { scheduler->performFunctionInMainThread(std::move(work)); });
#endif
}

Director::~Director() {
    K2D_SAFE_RELEASE_NULL(_eventDispatcher);
    K2D_SAFE_RELEASE_NULL(_actionManager);
    K2D_SAFE_RELEASE_NULL(_scheduler);
}

void Director::reset() {
    Director* d = s_director;
    if (!d)
        return;
#ifdef K2D_HAS_MAIN_THREAD
    // The poster captured the raw scheduler pointer, so it is cleared before the scheduler can go
    // away.
    platform::setMainThreadPoster({});
#endif
    // A pending scene was never entered, so it is released without exit callbacks.
    K2D_SAFE_RELEASE_NULL(d->_nextScene);
    if (Scene* scene = d->_runningScene) {
        // Cleared before the callbacks run, while s_director stays set: a transition's onExit
        // calls getInstance, which would otherwise create a second director here.
        d->_runningScene = nullptr;
        if (scene->isRunning()) {
            scene->onExitTransitionDidStart();
            scene->onExit();
        }
        scene->cleanup();
        scene->release();
    }
    // Emptied after the scene's own exit and cleanup callbacks, which may still use the managers.
    d->_scheduler->unscheduleAll();
    d->_actionManager->removeAllActions();
    d->_eventDispatcher->removeAllEventListeners();
    K2D_SAFE_RELEASE_NULL(d->_view);
    // Nodes freed from here on find no director and leave the dying managers alone.
    s_director = nullptr;
    d->release();
}

void Director::setOpenGLView(GLView* view) {
    if (view == _view)
        return;
    // Retaining the new view before releasing the old one keeps the swap valid even if the old
    // view holds the last other reference to it. Null detaches the view, and the size getters then
    // return zero.
    K2D_SAFE_RETAIN(view);
    K2D_SAFE_RELEASE(_view);
    _view = view;
}

Size Director::getWinSize() const {
    if (!_view)
        return Size::ZERO;
    return _view->getDesignResolutionSize();
}

Size Director::getWinSizeInPixels() const {
    return getWinSize() * _contentScaleFactor;
}

Size Director::getVisibleSize() const {
    return _view ? _view->getVisibleSize() : Size::ZERO;
}

Vec2 Director::getVisibleOrigin() const {
    return _view ? _view->getVisibleOrigin() : Vec2::ZERO;
}

// With nothing running, the scene is entered immediately, not at the end of the frame. Otherwise
// the call becomes a replaceScene and takes effect in mainLoop.
void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene scene is null");
        return;
    }
    if (_runningScene) {
        log("Director::runWithScene a scene is already running; replacing it");
        replaceScene(scene);
        return;
    }
    scene->retain();
    _runningScene = scene;
    if (auto* transition = dynamic_cast<TransitionScene*>(scene)) {
        transition->start(nullptr);
    } else {
        scene->onEnter();
        scene->onEnterTransitionDidFinish();
    }
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene scene is null");
        return;
    }
    if (!_runningScene) {
        runWithScene(scene);
        return;
    }
    scene->retain();
    // Several calls within one frame keep only the last scene: after A then B, A is released here
    // without ever being entered. Retaining first makes passing the same pending scene twice
    // harmless.
    K2D_SAFE_RELEASE(_nextScene);
    _nextScene = scene;
    _sendCleanupToScene = true;
}

// Swaps the pending scene in. References move rather than being retained again: the one from
// replaceScene goes to _runningScene, and the old scene's goes to the transition or is released
// here.
void Director::setNextScene() {
    if (!_nextScene)
        return;
    // A transition still under way completes first, so every scene gets its callbacks in order.
    if (auto* running = dynamic_cast<TransitionScene*>(_runningScene)) {
        if (!running->isFinished()) {
            running->retain();
            running->finish();
            running->release();
        }
    }
    // Read only after finish, whose callbacks may have called replaceScene again and whose
    // transitionFinished has changed _runningScene to the incoming scene. Clearing _nextScene
    // before the callbacks below lets a replaceScene made in onEnter wait for the next frame.
    Scene* next = _nextScene;
    _nextScene = nullptr;
    Scene* old = _runningScene;
    _runningScene = next;  // the reference taken by replaceScene passes here
    if (auto* transition = dynamic_cast<TransitionScene*>(next)) {
        transition->start(old);  // and the old scene's passes to the transition
        return;
    }
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        old->release();
    }
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

// Puts the incoming scene in the transition's place. A transition that is no longer the running
// scene is ignored.
void Director::transitionFinished(TransitionScene* transition) {
    if (_runningScene != transition)
        return;
    Scene* in = transition->getInScene();
    // The transition keeps its own reference until it is destroyed, so the director needs a
    // separate one for _runningScene.
    K2D_SAFE_RETAIN(in);
    _runningScene = in;
    transition->onExit();
    transition->cleanup();
    if (in)
        in->onEnterTransitionDidFinish();
    // Drops the director's reference; TransitionScene::finish holds another, so the object
    // outlives this call.
    transition->release();
}

void Director::stopAnimation() {
    // While this is false mainLoop returns at once, so posted work, scene changes and autorelease
    // clearing wait too.
    _animating = false;
}

void Director::startAnimation() {
    _animating = true;
    _restartedAnimation = true;
}

// Only records the request. mainLoop does not look at it, so whoever drives the loop has to check
// isEndRequested.
void Director::end() {
#ifdef K2D_HAS_EXIT
    platform::requestEnd();
#else
    s_endRequested = true;
#endif
    log("Director::end");
}

bool Director::isEndRequested() const {
#ifdef K2D_HAS_EXIT
    return platform::isEndRequested();
#else
    return s_endRequested;
#endif
}

void Director::mainLoop(float dt) {
    if (!_animating)
        return;
    // The negated comparison also catches NaN, for which dt >= 0 is false; a plain dt < 0 would
    // let it through.
    if (!(dt >= 0) || std::isinf(dt)) {
        // A clock that stepped back (or garbage) must not run time backwards or poison the timers' sums.
        log("Director::mainLoop bad frame time %f; using 0", static_cast<double>(dt));
        dt = 0;
    }
    if (_restartedAnimation) {
        // No time passed for the game while the loop was stopped.
        dt = kRestartFrameTime;
        _restartedAnimation = false;
    }
    // 1. Work posted to the main thread; what the work itself posts waits for the next frame.
    _scheduler->runFunctionsToBePerformedInMainThread();
    // 2. HTTP answers, in request order.
#ifdef K2D_HAS_HTTP
    HttpClient::dispatchPendingResponses();
#endif
    // Pausing stops updates, timers, actions and transition steps. Posted work, a pending
    // replacement and the autorelease clearing still happen, and _totalTime still grows.
    if (!_paused) {
        // 3. Per-frame updates by priority, then timers.
        _scheduler->update(dt);
        // 4. Actions.
        _actionManager->update(dt);
    }
    // 5. The transition's progress, then a pending replacement.
    if (auto* transition = dynamic_cast<TransitionScene*>(_runningScene)) {
        if (!_paused) {
            // A step may finish the transition and drop the director's reference, so this one
            // keeps it alive until stepTransition has returned.
            transition->retain();
            transition->stepTransition(dt);
            transition->release();
        }
    }
    if (_nextScene)
        setNextScene();
    // 6. Objects autoreleased during the frame.
    AutoreleasePool::getInstance()->clear();
    ++_totalFrames;
    _totalTime += dt;
}

TextureCache* Director::getTextureCache() const {
#ifdef K2D_HAS_TEXTURE_CACHE
    return TextureCache::getInstance();
#else
    return nullptr;
#endif
}

}  // namespace korrin2d
