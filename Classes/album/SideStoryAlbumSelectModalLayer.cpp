/*
 * Puts the side-story list into the event choice popup and acts on its answer. A side story with a
 * single character fades straight to its album; for others a character popup opens with this one
 * as listener. The inherited flags hideRequested and closeRequested carry the hiding and closing
 * that follow.
 */
#include "album/SideStoryAlbumSelectModalLayer.h"

#include "album/AlbumLayout.h"
#include "album/SideStoryAlbumSelectScene.h"
#include "album/SideStoryAlbumSelectTableView.h"
#include "core/AudioManager.h"
#include "story/SideStoryUtils.h"
#include "album/SideStoryAlbumScene.h"

SideStoryAlbumSelectModalLayer::~SideStoryAlbumSelectModalLayer() {
    K2D_SAFE_RELEASE_NULL(list);
}

const char* SideStoryAlbumSelectModalLayer::headerFile() const {
    return SideStoryAlbumSelectScene::kHeader;
}

korrin2d::Node* SideStoryAlbumSelectModalLayer::createList(int width, int height) {
    // The popup holds its own reference to the list, so a repeated call must drop the earlier one
    // first.
    K2D_SAFE_RELEASE_NULL(list);
    list = SideStoryAlbumSelectTableView::create(width, height, SIDE_STORY_MODE_ALBUM);
    if (list)
        list->retain();
    return list;
}

bool SideStoryAlbumSelectModalLayer::onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) {
    // The list is given the touch so that it records the point its hit test needs later. The popup
    // claims the touch even without a list.
    if (list)
        list->onTouchBegan(touch, event);
    return true;
}

void SideStoryAlbumSelectModalLayer::onExit() {
    setTouchEnabled(false);
    korrin2d::Layer::onExit();
}

void SideStoryAlbumSelectModalLayer::onBtnSelect(_e_side_story_id side) {
    if (isEnableSideStorySingleChara(side)) {
        album::fadeTo(0.3f, SideStoryAlbumScene::scene(side, getEnableSideStorySingleCharaId(side),
                                                       COMEFROM_SIDE_LIST));
        return;
    }
    if (SideStoryAlbumCharacterSelectModalLayer* popup = SideStoryAlbumCharacterSelectModalLayer::create()) {
        popup->setSideId(side);
        popup->setListener(this);
        popup->show();
        hideRequested = true;
    }
}

void SideStoryAlbumSelectModalLayer::onCloseCallback(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_CANCEL);
    // This may drop the last reference to the popup, so a caller that still needs it must retain
    // it beforehand.
    removeFromParentAndCleanup(true);
}

void SideStoryAlbumSelectModalLayer::onSideCharaSelect(int charaId, _e_side_story_id side) {
    album::fadeTo(0.3f, SideStoryAlbumScene::scene(side, charaId, COMEFROM_CHARA_LIST));
    closeRequested = true;
}

void SideStoryAlbumSelectModalLayer::onSideCharaSelectClose() {
    closeRequested = true;
}
