// Placeholder until the story player lands; see StoryScene.h.
#include "stubs/StoryScene.h"

#include "korrin2d/scene/Scene.h"

// Copies the ten arguments onto the new layer's public fields, one by one. The copying happens
// after create(), so whatever runs inside create() still sees the header defaults and cannot
// depend on the story selection.
korrin2d::Scene* StoryScene::scene(_e_chara_id chara_id, _e_mode_type mode_type, _e_event_id event_id,
                                   int scenario_num, int scenario_sub_num, int story_num, int scene_num,
                                   int love_point, bool isRecollect, _e_chara_id album_chara_id) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    StoryScene* layer = StoryScene::create();
    layer->chara_id = chara_id;
    layer->mode_type = mode_type;
    layer->event_id = event_id;
    layer->scenario_num = scenario_num;
    layer->scenario_sub_num = scenario_sub_num;
    layer->story_num = story_num;
    layer->scene_num = scene_num;
    layer->love_point = love_point;
    layer->isRecollect = isRecollect;
    layer->album_chara_id = album_chara_id;
    // With the tag set, the layer can be looked up among the scene's children.
    layer->setTag(LAYER_TAG);
    scene->addChild(layer);
    return scene;
}
