#include "stubs/TitleScene.h"

TitleScene* TitleScene::create() {
    auto* layer = new TitleScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

korrin2d::Scene* TitleScene::scene(bool flag) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    TitleScene* layer = create();
    layer->flag = flag;
    layer->setTag(LAYER_TAG);
    scene->addChild(layer);
    return scene;
}
