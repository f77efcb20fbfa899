// Placeholder; see AlbumStorySelectScene.h.
#include "stubs/AlbumStorySelectScene.h"

#include "korrin2d/scene/Scene.h"

korrin2d::Scene* AlbumStorySelectScene::scene(_e_mode_type mode, _e_event_id event, _e_chara_id chara,
                                              int chapter, int sub) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    // The arguments are z order 0 and then the tag, under which the layer can be found in the
    // returned scene.
    scene->addChild(AlbumStorySelectScene::create(), 0, LAYER_TAG);
    return scene;
}
