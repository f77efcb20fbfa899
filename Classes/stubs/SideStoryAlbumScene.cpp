/*
 * Builds the album scene, storing the side story, character and origin on the layer before
 * attaching it; if the layer cannot be created, the scene is returned empty.
 */
#include "stubs/SideStoryAlbumScene.h"

#include "korrin2d/scene/Scene.h"

korrin2d::Scene* SideStoryAlbumScene::scene(_e_side_story_id side, int charaId,
                                            _e_side_story_comefrom_mode comeFrom) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    if (SideStoryAlbumScene* layer = create()) {
        layer->side = side;
        layer->charaId = charaId;
        layer->comeFrom = comeFrom;
        layer->setTag(LAYER_TAG);
        scene->addChild(layer);
    }
    return scene;
}
