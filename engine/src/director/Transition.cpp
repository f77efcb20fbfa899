/*
 * Runs the change between two scenes as a scene of its own. start takes the outgoing scene and
 * enters the incoming one, stepTransition counts time, and finish ends the outgoing scene and
 * reports to the director. Event dispatch stays disabled from onEnter until finish or onExit, and
 * _finished keeps the two ways of ending from both running the scenes' exit callbacks.
 */
#include "korrin2d/director/Transition.h"

#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/events/EventDispatcher.h"

namespace korrin2d {

TransitionScene* TransitionScene::create(float t, Scene* scene) {
    auto* transition = new TransitionScene();
    if (transition->initWithDuration(t, scene)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

bool TransitionScene::initWithDuration(float t, Scene* scene) {
    if (!scene) {
        log("TransitionScene::initWithDuration scene is null");
        return false;
    }
    if (!Scene::init())
        return false;
    // Negative and NaN durations become 0, so the first step finishes the transition.
    _duration = t > 0 ? t : 0;
    scene->retain();
    _inScene = scene;
    return true;
}

TransitionScene::~TransitionScene() {
    K2D_SAFE_RELEASE(_inScene);
    K2D_SAFE_RELEASE(_outScene);
}

void TransitionScene::start(Scene* outScene) {
    // Takes over the director's reference, hence no retain. Null means there is no scene to leave.
    _outScene = outScene;
    _started = true;
    _elapsed = 0;
    onEnter();
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    // Neither scene reacts to input during the transition.
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    if (_outScene)
        _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (!_finished) {
        // Torn down before its time (the director was reset): both scenes leave without finishing.
        _finished = true;
        if (_outScene) {
            _outScene->onExit();
            _outScene->cleanup();
            K2D_SAFE_RELEASE_NULL(_outScene);
        }
        if (_inScene->isRunning()) {
            _inScene->onExitTransitionDidStart();
            _inScene->onExit();
        }
        _inScene->cleanup();
    }
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
}

void TransitionScene::cleanup() {
    Scene::cleanup();
}

void TransitionScene::stepTransition(float dt) {
    if (!_started || _finished)
        return;
    _elapsed += dt;
    // With a duration of 0.5 and steps of 0.2, the third step (0.6) finishes.
    if (_elapsed >= _duration)
        finish();
}

void TransitionScene::finish() {
    if (_finished)
        return;
    _finished = true;
    // transitionFinished drops the director's reference, possibly the last, so this one protects
    // the rest of the method.
    retain();
    if (_outScene) {
        _outScene->onExit();
        _outScene->cleanup();
        K2D_SAFE_RELEASE_NULL(_outScene);
    }
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    Director::getInstance()->transitionFinished(this);
    release();
}

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return create(duration, scene, Color3B::BLACK);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* transition = new TransitionFade();
    if (transition->initWithDuration(duration, scene)) {
        transition->_color = color;
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

}  // namespace korrin2d
