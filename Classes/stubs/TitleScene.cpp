// Placeholder; see TitleScene.h.
#include "stubs/TitleScene.h"

#include "korrin2d/scene/Scene.h"

korrin2d::Scene* TitleScene::scene(bool isRecovery) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    scene->addChild(TitleScene::create(), 0, LAYER_TAG);
    return scene;
}
