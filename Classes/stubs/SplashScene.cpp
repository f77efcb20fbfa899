// Placeholder until the start-up lands; see SplashScene.h.
#include "stubs/SplashScene.h"

#include "korrin2d/scene/Scene.h"

korrin2d::Scene* SplashScene::scene() {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    SplashScene* layer = SplashScene::create();
    layer->setTag(LAYER_TAG);
    scene->addChild(layer);
    return scene;
}
