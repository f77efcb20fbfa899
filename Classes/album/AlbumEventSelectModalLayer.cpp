/*
 * Shows a panel with a list of events and leads from the chosen event to an album. An event with a
 * single character opens its album at once; otherwise a character popup is shown and reports back
 * to this layer, which is hidden meanwhile. Handlers do not remove or hide the layer themselves
 * but set closeRequested or hideRequested, and update() acts on them. exec() must be called after
 * init(), whose scale and panel size it uses.
 */
#include "album/AlbumEventSelectModalLayer.h"

#include "album/AlbumEventSelectTableView.h"
#include "album/AlbumLayout.h"
#include "album/AlbumScene.h"
#include "core/AudioManager.h"
#include "core/BasePopup.h"
#include "core/CustomMenu.h"
#include "korrin2d/base/Log.h"
#include "korrin2d//actions/Actions.h"
#include "story/EventUtils.h"

AlbumEventSelectModalLayer::~AlbumEventSelectModalLayer() {
    K2D_SAFE_RELEASE_NULL(header);
    K2D_SAFE_RELEASE_NULL(closeButton);
}

bool AlbumEventSelectModalLayer::init() {
    if (!Layer::init())
        return false;
    closeRequested = false;
    hideRequested = false;
    scale = album::layoutScale();
    win = album::winSize();
    panelSize = korrin2d::Size(564 * scale, 640 * scale);
    addChild(korrin2d::LayerColor::create(korrin2d::Color4B(0, 0, 0, 128), win.width, win.height), 0);
    return true;
}

void AlbumEventSelectModalLayer::exec() {
    // The panel's tag marks the dialog as already built; a second build would replace the retained
    // header and button pointers without releasing them.
    if (getChildByTag(PANEL_TAG))
        return;
    const float s = scale;
    korrin2d::LayerColor* panel =
        korrin2d::LayerColor::create(korrin2d::Color4B(0, 0, 0, 0), panelSize.width, panelSize.height);
    panel->setPosition(win.width / 2 - 282 * s, win.height / 2 - 320 * s);
    panel->setTag(PANEL_TAG);
    addChild(panel, 100);

    album::addPicture(panel, BasePopup::kWindowTop, 282 * s, 320 * s + 300 * s);
    album::addPicture(panel, BasePopup::kWindowBottom, 282 * s, 320 * s - 300 * s);
    if (korrin2d::Scale9Sprite* body =
            korrin2d::Scale9Sprite::create(BasePopup::kWindowBody, korrin2d::Rect(0, 0, 564 * s, 2 * s),
                                           korrin2d::Rect(0, 0, 564 * s, 2 * s))) {
        // The window body is a strip 2 units high, stretched to 580 to fill the space between the
        // top and bottom pictures.
        body->setContentSize(korrin2d::Size(564 * s, 580 * s));
        body->setPosition(282 * s, 320 * s);
        panel->addChild(body);
    }

    header = korrin2d::Sprite::create(headerFile());
    float headerHeight = 0;
    if (header) {
        // The header and the close button join the panel after the opening animation, so each
        // needs a reference of its own until then.
        header->retain();
        header->setAnchorPoint(korrin2d::Vec2(0.5f, 1));
        header->setPosition(282 * s, 640 * s - 20 * s);
        headerHeight = header->getContentSize().height;
    }
    if (korrin2d::Node* list =
            createList(static_cast<int>(564 * s), static_cast<int>(640 * s - headerHeight - 74 * s))) {
        list->setPosition(0, 40 * s);
        panel->addChild(list, 102);
    }
    closeButton = CustomMenu::create("Common/sorelune_btn_x_close.png", this,
                                     menu_selector(AlbumEventSelectModalLayer::onCloseCallback));
    if (closeButton) {
        closeButton->retain();
        closeButton->setPosition(282 * s + 272 * s, 320 * s + 314 * s);
    }

    panel->setScale(0);
    panel->runAction(korrin2d::Sequence::createWithTwoActions(
        korrin2d::ScaleTo::create(0.2f, 1),
        korrin2d::CallFunc::create([this] { initAnimationEndCallback(); })));
}

korrin2d::Node* AlbumEventSelectModalLayer::createList(int width, int height) {
    return AlbumEventSelectTableView::create(width, height);
}

void AlbumEventSelectModalLayer::initAnimationEndCallback() {
    korrin2d::Node* panel = getChildByTag(PANEL_TAG);
    if (!panel)
        return;
    if (header && !header->getParent())
        panel->addChild(header, 1);
    if (closeButton && !closeButton->getMenu()->getParent())
        panel->addChild(closeButton->getMenu(), 200);
}

void AlbumEventSelectModalLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    setTouchMode(korrin2d::Touch::DispatchMode::ONE_BY_ONE);
    // Touches and updates start together here, so requests set by the handlers are picked up by
    // update(); onExit() stops both.
    setTouchEnabled(true);
    scheduleUpdate();
}

void AlbumEventSelectModalLayer::onExit() {
    unscheduleUpdate();
    setTouchEnabled(false);
    Layer::onExit();
}

void AlbumEventSelectModalLayer::onBtnEventSelect(int eventId) {
    if (EventUtils::isEnableSingleChara(eventId)) {
        album::fadeTo(0.3f, AlbumScene::scene(eventId != 0 ? MODE_TYPE_EVENT : MODE_TYPE_MAIN,
                                              static_cast<_e_event_id>(eventId),
                                              EventUtils::getEnableSingleCharaId(eventId)));
        // The removal is left to update(), so the layer is not destroyed while this handler is
        // still running.
        closeRequested = true;
    } else if (AlbumCharacterSelectModalLayer* popup = AlbumCharacterSelectModalLayer::create(eventId)) {
        popup->setEventId(eventId);
        // The popup keeps a plain pointer to this layer, which is why the layer is hidden and not
        // removed while the popup is open.
        popup->setListener(this);
        popup->show();
        hideRequested = true;
    }
    AudioManager::getInstance()->playSE(SE_OK);
}

void AlbumEventSelectModalLayer::onCharaSelect(int charaId, int eventId) {
    album::fadeTo(0.3f, AlbumScene::scene(eventId != 0 ? MODE_TYPE_EVENT : MODE_TYPE_MAIN,
                                          static_cast<_e_event_id>(eventId), charaId));
    // Hiding does not stop updates, so this request is still carried out although the layer is
    // invisible.
    closeRequested = true;
}

void AlbumEventSelectModalLayer::onBtnClose() {
    // Closing the character popup closes this dialog too; it does not bring the event list back.
    closeRequested = true;
}

void AlbumEventSelectModalLayer::onCloseCallback(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_CANCEL);
    closeRequested = true;
}

void AlbumEventSelectModalLayer::update(float dt) {
    // Closing is tested first, so a hide request set in the same frame no longer matters.
    if (closeRequested) {
        closeRequested = false;
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
        // The removal may have released the last reference to this layer, so no field may be
        // touched after it.
        return;
    }
    if (hideRequested) {
        hideRequested = false;
        setVisible(false);
    }
}
