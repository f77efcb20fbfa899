/*
 * Shows one side-story still full screen by feeding side-story file names into the shared still
 * screen. scene() wraps create(), which calls init(); init() stores the side story and the origin,
 * then hands character and still number to initCommon(). The name builders read that state, so
 * they give the right names only after init(). albumScene() carries the same side story, character
 * and origin back to the album.
 */
#include "album/SideStoryAlbumStillDetailScene.h"

#include "korrin2d/base/Log.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/scene/Scene.h"
#include "album/SideStoryAlbumScene.h"

bool SideStoryAlbumStillDetailScene::isShowPopup = false;

korrin2d::Scene* SideStoryAlbumStillDetailScene::scene(_e_side_story_id side, int charaId, int stillNum,
                                                       _e_side_story_comefrom_mode comeFrom) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    // If create() fails, the scene is still returned, only without a layer.
    if (SideStoryAlbumStillDetailScene* layer = create(side, charaId, stillNum, comeFrom)) {
        layer->setTag(LAYER_TAG);
        scene->addChild(layer);
    }
    return scene;
}

SideStoryAlbumStillDetailScene* SideStoryAlbumStillDetailScene::create(_e_side_story_id side, int charaId,
                                                                       int stillNum,
                                                                       _e_side_story_comefrom_mode comeFrom) {
    auto* layer = new SideStoryAlbumStillDetailScene();
    if (!layer->init(side, charaId, stillNum, comeFrom)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool SideStoryAlbumStillDetailScene::init(_e_side_story_id sideId, int chara, int still,
                                          _e_side_story_comefrom_mode from) {
    // The flag is static and outlives each screen, so a teardown hook resets it; the check keeps
    // later screens from registering the hook again.
    if (!korrin2d::ProcessState::isRegistered("SideStoryAlbumStillDetailScene"))
        korrin2d::ProcessState::registerTeardown("SideStoryAlbumStillDetailScene",
                                                 [] { SideStoryAlbumStillDetailScene::isShowPopup = false; });
    side = sideId;
    comeFrom = from;
    // side and comeFrom have to be set by now, since the overrides that initCommon() may reach
    // read them.
    return initCommon(chara, still);
}

std::string SideStoryAlbumStillDetailScene::stillFile() const {
    // side counts from 0 but the files count from 1: side 0 with still 3 ends in _1_3.jpg.
    return korrin2d::StringUtils::format("Album/Side/Still/sorelune_%s_%d_%d.jpg", charaKey().c_str(),
                                         static_cast<int>(side) + 1, stillNum);
}

std::string SideStoryAlbumStillDetailScene::saveSourcePath() const {
    // A resource path: the search paths decide which folder (language, pack) holds it.
    const std::string source =
        korrin2d::StringUtils::format("%s/hd/Album/Side/Still/sorelune_%s_%d_%d.jpg", "en",
                                      charaKey().c_str(), static_cast<int>(side) + 1, stillNum);
    return korrin2d::FileUtils::getInstance()->fullPathForFilename(source);
}

std::string SideStoryAlbumStillDetailScene::saveFileName() const {
    return korrin2d::StringUtils::format("SideStory_%s_%d_%d.jpg", charaKey().c_str(),
                                         static_cast<int>(side) + 1, stillNum);
}

korrin2d::Scene* SideStoryAlbumStillDetailScene::albumScene() const {
    return SideStoryAlbumScene::scene(side, charaId, comeFrom);
}
