// Placeholder until its screen lands; see AlbumScene.h.
#include "stubs/AlbumScene.h"

#include "korrin2d/scene/Scene.h"

korrin2d::Scene* AlbumScene::scene(_e_mode_type mode, _e_event_id eventId, int charaId) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    AlbumScene* layer = AlbumScene::create();
    layer->mode = mode;
    layer->eventId = eventId;
    layer->charaId = charaId;
    // The tag lets other code find this layer among the scene's children; the scene retains the
    // layer once it is added.
    layer->setTag(LAYER_TAG);
    scene->addChild(layer);
    return scene;
}
