/*
 * Fills a popup frame with the header, the character grid and a close button, and turns a press
 * into one call to the listener followed by dismiss(). The grid comes from
 * AlbumCharacterSelectScene::addCharaCells(), so popup and screen follow the same rule for which
 * characters can be chosen.
 */
#include "album/AlbumCharacterSelectModalLayer.h"

#include "album/AlbumCharacterSelectScene.h"
#include "album/AlbumLayout.h"
#include "korrin2d/base/Log.h"
#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "story/GameData.h"

AlbumCharacterSelectModalLayer* AlbumCharacterSelectModalLayer::create(int eventId) {
    auto* popup = new AlbumCharacterSelectModalLayer();
    if (!popup->init(eventId)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool AlbumCharacterSelectModalLayer::init(int id) {
    // Set before the base class starts, so that any content built during its init already sees the
    // right event.
    eventId = id;
    return BasePopup::init();
}

void AlbumCharacterSelectModalLayer::setPopupContent(korrin2d::Node* content) {
    const float s = scale;
    album::addPicture(content, AlbumCharacterSelectScene::kHeader, frameWidth / 2.0f, 552 * s);
    const float columns[2] = {frameWidth / 2.0f - 135 * s, frameWidth / 2.0f + 135 * s};
    const float rows[4] = {456 * s, 336 * s, 216 * s, 96 * s};
    addCharaGrid(content, columns, rows);
    if (CustomMenu* close = CustomMenu::create(
            kCloseButton, this, menu_selector(AlbumCharacterSelectModalLayer::onClickBtnClose))) {
        // An anchor slightly past the middle puts 60% of the button left of and below the frame's
        // corner, and 40% outside.
        close->setAnchorPoint(korrin2d::Vec2(0.6f, 0.6f));
        close->setPosition(static_cast<float>(frameWidth), static_cast<float>(frameHeight));
        content->addChild(close->getMenu());
    }
}

void AlbumCharacterSelectModalLayer::addCharaGrid(korrin2d::Node* content, const float columnX[2],
                                                  const float rowY[4]) {
    const int mode = eventId != 0 ? MODE_TYPE_EVENT : MODE_TYPE_MAIN;
    AlbumCharacterSelectScene::addCharaCells(content, mode, eventId, this,
                                             menu_selector(AlbumCharacterSelectModalLayer::onClickBtnChara),
                                             columnX, rowY);
}

void AlbumCharacterSelectModalLayer::onClickBtnChara(korrin2d::Ref* sender) {
    auto* node = dynamic_cast<korrin2d::Node*>(sender);
    // A tag of -1 means that no character number was set; such a sender gives no sound and no
    // report, and the popup stays open.
    if (!node || node->getTag() == -1)
        return;
    AudioManager::getInstance()->playSE(SE_OK);
    // The listener is optional and is told before dismiss(), while the popup's fields are still
    // needed. It is not owned, so it must outlive the popup or be reset.
    if (listener)
        listener->onCharaSelect(node->getTag(), eventId);
    dismiss();
}

void AlbumCharacterSelectModalLayer::onClickBtnClose(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_CANCEL);
    if (listener)
        listener->onBtnClose();
    dismiss();
}
