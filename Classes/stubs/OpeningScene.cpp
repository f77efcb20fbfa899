#include "stubs/OpeningScene.h"

OpeningScene* OpeningScene::create() {
    auto* layer = new OpeningScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

korrin2d::Scene* OpeningScene::scene(bool, bool, bool) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    OpeningScene* layer = create();
    layer->setTag(kLayerTag);
    scene->addChild(layer);
    return scene;
}
