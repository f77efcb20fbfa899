// Placeholder until its screen lands; see AlbumCharacterSelectScene.h.
#include "stubs/AlbumCharacterSelectScene.h"

#include "korrin2d/scene/Scene.h"

korrin2d::Scene* AlbumCharacterSelectScene::scene(_e_mode_type mode, _e_event_id eventId) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    AlbumCharacterSelectScene* layer = AlbumCharacterSelectScene::create();
    // The fields are filled after create() has run the layer's init, but before the scene is
    // returned and can be shown.
    layer->mode = mode;
    layer->eventId = eventId;
    layer->setTag(LAYER_TAG);
    scene->addChild(layer);
    return scene;
}
