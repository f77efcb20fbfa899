// Placeholder until the side-story album lands; see SideStoryAlbumSelectScene.h.
#include "stubs/SideStoryAlbumSelectScene.h"

#include "korrin2d/scene/Scene.h"

korrin2d::Scene* SideStoryAlbumSelectScene::scene() {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    SideStoryAlbumSelectScene* layer = SideStoryAlbumSelectScene::create();
    layer->setTag(LAYER_TAG);
    scene->addChild(layer);
    return scene;
}
