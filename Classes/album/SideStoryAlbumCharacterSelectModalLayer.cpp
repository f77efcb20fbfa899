/*
 * Turns the shared character popup into one for a single side story. The side id and the listener
 * are handed in after create(); the id then decides which cells can be tapped. A tap or a close
 * plays its sound, goes to the listener if there is one, and ends in dismiss().
 */
#include "album/SideStoryAlbumCharacterSelectModalLayer.h"

#include "album/AlbumCharacterSelectScene.h"
#include "core/AudioManager.h"
#include "story/SideStoryUtils.h"

SideStoryAlbumCharacterSelectModalLayer* SideStoryAlbumCharacterSelectModalLayer::create() {
    auto* popup = new SideStoryAlbumCharacterSelectModalLayer();
    if (!popup->init(0)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

void SideStoryAlbumCharacterSelectModalLayer::addCharaGrid(korrin2d::Node* content, const float columnX[2],
                                                           const float rowY[4]) {
    const _e_side_story_id sideId = side;
    AlbumCharacterSelectScene::addCells(
        content,
        [sideId](int chara) {
            // Characters outside this side story keep their place in the grid as dark cells, so
            // the layout is the same for each side story.
            return isEnableSideStoryCharaId(sideId, chara) ? AlbumCharacterSelectScene::Cell::Button
                                                           : AlbumCharacterSelectScene::Cell::Dark;
        },
        this, menu_selector(SideStoryAlbumCharacterSelectModalLayer::onClickBtnChara), columnX, rowY);
}

void SideStoryAlbumCharacterSelectModalLayer::onClickBtnChara(korrin2d::Ref* sender) {
    auto* node = dynamic_cast<korrin2d::Node*>(sender);
    // A node with tag -1 carries no character id, so the popup stays open and silent.
    if (!node || node->getTag() == -1)
        return;
    AudioManager::getInstance()->playSE(SE_OK);
    if (sideListener)
        sideListener->onSideCharaSelect(node->getTag(), side);
    dismiss();
}

void SideStoryAlbumCharacterSelectModalLayer::onClickBtnClose(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_CANCEL);
    if (sideListener)
        sideListener->onSideCharaSelectClose();
    dismiss();
}
