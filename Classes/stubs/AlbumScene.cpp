// Placeholder; see AlbumScene.h.
#include "stubs/AlbumScene.h"

#include "korrin2d/scene/Scene.h"

korrin2d::Scene* AlbumScene::scene(_e_mode_type mode, _e_event_id event, _e_chara_id chara) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    scene->addChild(AlbumScene::create(), 0, LAYER_TAG);
    return scene;
}
