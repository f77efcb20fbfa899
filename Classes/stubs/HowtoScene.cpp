// Placeholder; see HowtoScene.h.
#include "stubs/HowtoScene.h"

#include "korrin2d/scene/Scene.h"

// The layer is attached under LAYER_TAG, and isFirst has no effect on the scene built.
korrin2d::Scene* HowtoScene::scene(bool isFirst) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    scene->addChild(HowtoScene::create(), 0, LAYER_TAG);
    return scene;
}
