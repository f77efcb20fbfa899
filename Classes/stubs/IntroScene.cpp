/*
 * Creates the intro layer in two steps, deleting it if init() fails, and returns it in a new scene
 * with the caller's flag stored on it.
 */
#include "stubs/IntroScene.h"

IntroScene* IntroScene::create() {
    auto* layer = new IntroScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

korrin2d::Scene* IntroScene::scene(bool flag) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    IntroScene* layer = create();
    layer->flag = flag;
    layer->setTag(LAYER_TAG);
    scene->addChild(layer);
    return scene;
}
