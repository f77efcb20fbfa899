/*
 * Builds a dimmed dialog whose window grows from nothing, then lets the player leave for the album
 * or the title scene. create() runs init(), which stores the choice and calls exec(); exec()
 * starts the opening animation and prepares the title and buttons without attaching them. When the
 * animation ends, initAnimationEndCallback() attaches them to the window, found again by
 * CONTAINER_TAG. Until then the layer holds them by its own references, which the destructor gives
 * back.
 */
#include "album/AddStillModalLayer.h"

#include "ad/AdManager.h"
#include "album/AlbumLayout.h"
#include "album/AlbumScene.h"
#include "core/AudioManager.h"
#include "core/BasePopup.h"
#include "core/CustomMenu.h"
#include "korrin2d/actions/Actions.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/storage/UserDefault.h"
#include "scenes/TitleScene.h"

AddStillModalLayer* AddStillModalLayer::create(_e_mode_type mode, _e_event_id eventId, int charaId) {
    auto* layer = new AddStillModalLayer();
    // A failed init leaves nothing behind: the object is deleted and the caller gets null. On
    // success the layer is autoreleased, so the caller must add it to a parent or retain it.
    if (!layer->init(mode, eventId, charaId)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

AddStillModalLayer::~AddStillModalLayer() {
    K2D_SAFE_RELEASE_NULL(closeButton);
    K2D_SAFE_RELEASE_NULL(title);
    K2D_SAFE_RELEASE_NULL(viewNowButton);
    K2D_SAFE_RELEASE_NULL(viewLaterButton);
}

bool AddStillModalLayer::init(_e_mode_type modeType, _e_event_id event, int chara) {
    if (!Layer::init())
        return false;
    charaId = chara;
    mode = modeType;
    eventId = event;
    // The scale and window size must be set before exec(), which computes every position from
    // them.
    scale = album::layoutScale();
    win = album::winSize();
    addChild(korrin2d::LayerColor::create(korrin2d::Color4B(0, 0, 0, 128), win.width, win.height), 0);
    exec();
    return true;
}

void AddStillModalLayer::exec() {
    // A second call does nothing while the window exists. Without this test it would overwrite the
    // retained pointers and their references would be lost.
    if (getChildByTag(CONTAINER_TAG))
        return;
    const float s = scale;
    korrin2d::LayerColor* container =
        korrin2d::LayerColor::create(korrin2d::Color4B(0, 0, 0, 0), 564 * s, 384 * s);
    // Half of the 564 by 384 window is taken off the screen centre, so with scale 1 and a 640 by
    // 960 screen the position is (38, 288).
    container->setPosition(win.width / 2 - 282 * s, win.height / 2 - 192 * s);
    container->setScale(0);
    containerSize = container->getContentSize();
    const float cw = containerSize.width, ch = containerSize.height;
    album::addPicture(container, BasePopup::kWindowTop, cw / 2, ch / 2 + 172 * s);
    album::addPicture(container, BasePopup::kWindowBottom, cw / 2, ch / 2 - 172 * s);
    if (korrin2d::Scale9Sprite* body =
            korrin2d::Scale9Sprite::create(BasePopup::kWindowBody, korrin2d::Rect(0, 0, 564 * s, 324 * s),
                                           korrin2d::Rect(0, 0, 564 * s, 324 * s))) {
        body->setContentSize(korrin2d::Size(564 * s, 324 * s));
        body->setPosition(cw / 2, ch / 2);
        container->addChild(body, 0);
    }
    container->runAction(korrin2d::Sequence::createWithTwoActions(
        korrin2d::ScaleTo::create(0.2f, 1),
        korrin2d::CallFunc::create([this] { initAnimationEndCallback(); })));
    container->setTag(CONTAINER_TAG);
    addChild(container, 100);

    title = korrin2d::Sprite::create("Common/sorelune_still_get_text.png");
    if (title) {
        // The picture has no parent until the opening ends, so this reference keeps it alive; the
        // buttons made below are held in the same way.
        title->retain();
        title->setPosition(cw / 2, ch / 2 + 111 * s);
    }
    auto button = [&](const char* file, korrin2d::SEL_MenuHandler handler, float x, float y) {
        CustomMenu* made = CustomMenu::create(file, this, handler);
        if (made) {
            made->retain();
            made->setPosition(x, y);
        }
        return made;
    };
    viewNowButton = button("Common/sorelune_btn_view_now.png",
                           menu_selector(AddStillModalLayer::onBtnViewNow), cw / 2, ch / 2 + 15 * s);
    viewLaterButton = button("Common/sorelune_btn_view_later.png",
                             menu_selector(AddStillModalLayer::onBtnViewLater), cw / 2, ch / 2 - 98 * s);
    closeButton =
        button("Common/sorelune_btn_x_close.png", menu_selector(AddStillModalLayer::onCloseCallback),
               cw / 2 + 272 * s, ch / 2 + 188 * s);
}

void AddStillModalLayer::initAnimationEndCallback() {
    korrin2d::Node* container = getChildByTag(CONTAINER_TAG);
    if (!container)
        return;
    // The parent tests here and below make a repeated call harmless, since a node that already has
    // a parent must not be added again.
    if (title && !title->getParent())
        container->addChild(title, 1);
    // What joins the window is the menu from getMenu(), not the CustomMenu itself, so the parent
    // test looks at that menu.
    for (CustomMenu* made : {viewNowButton, viewLaterButton, closeButton})
        if (made && !made->getMenu()->getParent())
            container->addChild(made->getMenu(), 1);
}

void AddStillModalLayer::onEnter() {
    Layer::onEnter();
    AdManager::getInstance()->showAdmobFooter();
    setTouchMode(korrin2d::Touch::DispatchMode::ONE_BY_ONE);
    setTouchEnabled(true);
}

void AddStillModalLayer::onExit() {
    setTouchEnabled(false);
    AdManager::getInstance()->showAdmobFooter();
    Layer::onExit();
}

void AddStillModalLayer::onBtnViewNow(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_OK);
    korrin2d::log("removeDelegate : %s() Line(%d) )", "onBtnViewNow", 212);
    // Stored before the album scene is built, so that it can already be read then; 1 stands for
    // the still tab, while the character choice stores 0 for the story tab.
    korrin2d::UserDefault::getInstance()->setIntegerForKey("album_old_tab", 1);
    album::fadeTo(0.5f, AlbumScene::scene(mode, eventId, charaId));
}

void AddStillModalLayer::onBtnViewLater(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_CANCEL);
    korrin2d::log("removeDelegate : %s() Line(%d) )", "onBtnViewLater", 225);
    album::fadeTo(0.5f, TitleScene::scene(false));
}

void AddStillModalLayer::onCloseCallback(korrin2d::Ref* sender) {
    // Closing counts as viewing later, with the same cancel sound and the same fade to the title
    // scene.
    onBtnViewLater(sender);
}
