// Placeholder until the side-story album lands; see SideStoryAlbumStorySelectScene.h.
#include "stubs/SideStoryAlbumStorySelectScene.h"

#include "korrin2d/base/Log.h"
#include "korrin2d/scene/Scene.h"

korrin2d::Scene* SideStoryAlbumStorySelectScene::scene(_e_side_story_id side, int chara, int episode,
                                                       bool isPrologue,
                                                       _e_side_story_comefrom_mode comefrom) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    SideStoryAlbumStorySelectScene* layer = SideStoryAlbumStorySelectScene::create();
    // The arguments are copied after create() and before the layer joins the scene. Code run
    // inside create() therefore still sees the header's defaults, such as SIDE_STORY_ID_NONE,
    // while code run on entering the scene sees the real values.
    layer->side = side;
    layer->chara = chara;
    layer->episode = episode;
    layer->isPrologue = isPrologue;
    layer->comefrom = comefrom;
    // isPrologue is turned into 1 or 0 to match its %d.
    korrin2d::log("SideStoryAlbumStorySelectScene::scene side=%d chara=%d episode=%d prologue=%d comefrom=%d",
                  side, chara, episode, isPrologue ? 1 : 0, comefrom);
    scene->addChild(layer, 0, LAYER_TAG);
    return scene;
}
