#include "stubs/StoryScene.h"

StoryScene* StoryScene::create() {
    auto* layer = new StoryScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

korrin2d::Scene* StoryScene::scene(_e_chara_id chara_id, _e_mode_type mode_type, _e_event_id event_id,
                                   int scenario_num, int scenario_sub_num, int story_num, int scene_num,
                                   int love_point, bool isRecollect, int album_chara_id) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    StoryScene* layer = create();
    layer->chara = chara_id;
    layer->mode = mode_type;
    layer->eventId = event_id;
    layer->scenario = scenario_num;
    layer->scenarioSub = scenario_sub_num;
    layer->story = story_num;
    layer->sceneNum = scene_num;
    layer->lovePoint = love_point;
    layer->recollect = isRecollect;
    layer->albumChara = album_chara_id;
    layer->setTag(LAYER_TAG);
    scene->addChild(layer);
    return scene;
}
