/*
 * Builds the player scene for one side-story part, copying all seven arguments onto the layer
 * before it is tagged and attached. The layer's defaults describe part 1 of scenario 1, and they
 * are what code running inside create() sees. If creation fails, the scene is returned without a
 * layer.
 */
#include "stubs/SideStoryScene.h"

#include "korrin2d/scene/Scene.h"

korrin2d::Scene* SideStoryScene::scene(_e_chara_id chara_id, _e_side_story_id side_story_id, int scenario_num,
                                       int story_num, int scene_num, bool isPrologue,
                                       _e_side_story_comefrom_mode comefrom) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    if (SideStoryScene* layer = create()) {
        layer->chara_id = chara_id;
        layer->side_story_id = side_story_id;
        layer->scenario_num = scenario_num;
        layer->story_num = story_num;
        layer->scene_num = scene_num;
        layer->isPrologue = isPrologue;
        layer->comefrom = comefrom;
        layer->setTag(LAYER_TAG);
        scene->addChild(layer);
    }
    return scene;
}
