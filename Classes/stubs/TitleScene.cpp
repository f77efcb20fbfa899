// Placeholder until the home screen lands; see TitleScene.h.
#include "stubs/TitleScene.h"

#include "korrin2d/scene/Scene.h"

korrin2d::Scene* TitleScene::scene(bool isRecovery) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    TitleScene* layer = TitleScene::create();
    layer->setTag(LAYER_TAG);
    scene->addChild(layer);
    return scene;
}
