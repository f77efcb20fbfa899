// Placeholder until the start page lands; see StartPageScene.h.
#include "stubs/StartPageScene.h"

#include "korrin2d/scene/Scene.h"

korrin2d::Scene* StartPageScene::scene() {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    if (StartPageScene* layer = create()) {
        scene->addChild(layer, 0, kLayerTag);
    }
    return scene;
}
