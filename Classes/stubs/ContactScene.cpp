// Placeholder until its screen lands; see ContactScene.h.
#include "stubs/ContactScene.h"

#include "korrin2d/scene/Scene.h"

korrin2d::Scene* ContactScene::scene(bool flag) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    ContactScene* layer = ContactScene::create();
    layer->flag = flag;
    layer->setTag(LAYER_TAG);
    scene->addChild(layer);
    return scene;
}
