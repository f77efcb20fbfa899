// Placeholder until the home screen lands; see TitleScene.h.
#include "stubs/TitleScene.h"

#include "korrin2d/scene/Scene.h"

korrin2d::Scene* TitleScene::scene(bool /*flag*/) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    if (TitleScene* layer = create()) {
        scene->addChild(layer, 0, kLayerTag);
    }
    return scene;
}
