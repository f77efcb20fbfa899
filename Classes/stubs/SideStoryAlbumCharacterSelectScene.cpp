/*
 * Builds a scene around a layer that remembers the chosen side story; if the layer cannot be
 * created, the scene comes back empty.
 */
#include "stubs/SideStoryAlbumCharacterSelectScene.h"

#include "korrin2d/scene/Scene.h"

korrin2d::Scene* SideStoryAlbumCharacterSelectScene::scene(_e_side_story_id side) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    if (SideStoryAlbumCharacterSelectScene* layer = create()) {
        layer->side = side;
        layer->setTag(LAYER_TAG);
        scene->addChild(layer);
    }
    return scene;
}
