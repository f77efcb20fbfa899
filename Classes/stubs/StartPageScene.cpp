// Placeholder until its screen lands; see StartPageScene.h.
#include "stubs/StartPageScene.h"

#include "korrin2d/scene/Scene.h"

korrin2d::Scene* StartPageScene::scene() {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    StartPageScene* layer = StartPageScene::create();
    layer->setTag(LAYER_TAG);
    scene->addChild(layer);
    return scene;
}
