/*
 * Builds an autoreleased node that takes the director's window size once, in init(), and is placed
 * by its lower-left corner although its anchor is centred.
 */
#include "korrin2d/scene/Scene.h"

#include "korrin2d/director/Director.h"

namespace korrin2d {

Scene* Scene::create() {
    auto* scene = new Scene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool Scene::init() {
    if (!Node::init())
        return false;
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace korrin2d
