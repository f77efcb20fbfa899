/*
 * Builds the character choice for one side story on top of the shared choice screen, replacing its
 * note, its grid, its back button and the scene that button leads to. The side story id is stored
 * on the layer by scene(), and both the grid and the tap handler test characters against it. An
 * accepted tap fades to the album with the side story and the character.
 */
#include "album/SideStoryAlbumCharacterSelectScene.h"

#include "album/AlbumLayout.h"
#include "album/SideStoryAlbumScene.h"
#include "album/SideStoryAlbumSelectScene.h"
#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "korrin2d/scene/Scene.h"
#include "story/SideStoryUtils.h"

korrin2d::Scene* SideStoryAlbumCharacterSelectScene::scene(_e_side_story_id side) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    if (SideStoryAlbumCharacterSelectScene* layer = create()) {
        // The id is set once create() has returned, so while init() runs the field still holds
        // SIDE_STORY_ID_0.
        layer->side = side;
        layer->setTag(LAYER_TAG);
        scene->addChild(layer);
    }
    return scene;
}

const char* SideStoryAlbumCharacterSelectScene::noteText() const {
    return isExistSideStoryStill() ? "解放したストーリーとスチルが保存されます"
                                   : "解放したストーリーが保存されます";
}

void SideStoryAlbumCharacterSelectScene::addCharaGrid(const float columnX[2], const float rowY[4]) {
    const _e_side_story_id sideId = side;
    addCells(
        this,
        [sideId](int chara) { return isEnableSideStoryCharaId(sideId, chara) ? Cell::Button : Cell::Dark; },
        this, menu_selector(SideStoryAlbumCharacterSelectScene::onBtnCharacterSelect), columnX, rowY);
}

void SideStoryAlbumCharacterSelectScene::addButtons() {
    if (CustomMenu* back =
            CustomMenu::create(kBackButton, this, menu_selector(AlbumCharacterSelectScene::onBtnBackOne),
                               album::pressOverlay())) {
        back->setPosition(win.width * 3 / 4, 140 * scale);
        addChild(back->getMenu(), 10);
    }
}

korrin2d::Scene* SideStoryAlbumCharacterSelectScene::backOneScene() const {
    return SideStoryAlbumSelectScene::scene();
}

void SideStoryAlbumCharacterSelectScene::onBtnCharacterSelect(korrin2d::Ref* sender) {
    auto* node = dynamic_cast<korrin2d::Node*>(sender);
    if (!node)
        return;
    const int chara = node->getTag();
    // The cell's tag is the character id. It is tested again here, so a sender whose character is
    // not enabled ends without sound or scene change.
    if (!isEnableSideStoryCharaId(side, chara))
        return;
    AudioManager::getInstance()->playSE(SE_OK);
    // Stops update() before the fade begins, so that nothing polled there can act while this
    // screen is leaving.
    unscheduleUpdate();
    album::fadeTo(0.3f, SideStoryAlbumScene::scene(side, chara, COMEFROM_CHARA_LIST));
}
