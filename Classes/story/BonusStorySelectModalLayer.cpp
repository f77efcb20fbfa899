/*
 * Builds a dialog over the running scene and turns the player's choice into a scene change. The
 * order is create, add to a parent, then exec: init only stores the story and adds the dim
 * background, while exec adds a window scaled down to nothing and makes the texts and buttons as
 * retained members without a parent. When the scaling ends, initAnimationEndCallback finds the
 * window by its tag and attaches them. The button callbacks then read mode, chara, chapter and
 * story to start a story, show the how-to or remove the layer.
 */
#include "story/BonusStorySelectModalLayer.h"

#include "core/AudioManager.h"
#include "core/BasePopup.h"
#include "core/CustomMenu.h"
#include "korrin2d/actions/Actions.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/scene/Sprite.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/BonusStoryConfig.h"
#include "story/StoryScene.h"
#include "scenes/HowtoScene.h"

namespace {

const char* const kTitle = "Bonus/sorelune_text_bonusstory_1.png";
const char* const kBlink = "Bonus/sorelune_text_bonusstory_2_%d.png";
const char* const kPrice = "Bonus/sorelune_text_price_%d_%d.png";
const char* const kBonusButton = "Bonus/sorelune_btn_bonusstory_%d.png";
const char* const kNormalButton = "Bonus/sorelune_btn_normalstory.png";
const char* const kHowtoButton = "Bonus/sorelune_howto_bonus.png";
const char* const kCloseButton = "Common/sorelune_btn_x_close.png";
const korrin2d::Color4B kHowtoOverlay(255, 255, 255, 128);

korrin2d::Sprite* picture(const std::string& file) {
    korrin2d::Sprite* sprite = korrin2d::Sprite::create(file);
    if (!sprite) {
        korrin2d::log("BonusStorySelectModalLayer: missing picture %s", file.c_str());
    }
    return sprite;
}

// Takes one reference for a member and passes null through. exec makes its views 0.2 seconds
// before they get a parent, so without this reference the autorelease pool would free them in
// between.
template <class T>
T* kept(T* object) {
    if (object) {
        object->retain();
    }
    return object;
}

// Gives back the reference taken by kept. The caller's pointer is not cleared, so it has to be
// overwritten afterwards, as in createNeedUpdateViews, or be about to vanish, as in the
// destructor.
void drop(korrin2d::Ref* object) {
    if (object) {
        object->release();
    }
}

void replaceWithFade(korrin2d::Scene* next) {
    korrin2d::Director::getInstance()->replaceScene(korrin2d::TransitionFade::create(0.5f, next));
}

}  // namespace

// The layer comes back autoreleased, so the caller has to add it to a parent or retain it. When
// init fails the destructor runs on members that are still null, which drop accepts.
BonusStorySelectModalLayer* BonusStorySelectModalLayer::create(_e_bonus_select_mode mode, int chara,
                                                               int chapter, int story) {
    auto* layer = new BonusStorySelectModalLayer();
    if (!layer->init(mode, chara, chapter, story)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

BonusStorySelectModalLayer::~BonusStorySelectModalLayer() {
    drop(m_title);
    drop(m_blink);
    drop(m_price);
    drop(m_bonus);
    drop(m_normal);
    drop(m_howto);
    drop(m_close);
}

bool BonusStorySelectModalLayer::init(_e_bonus_select_mode mode, int chara, int chapter, int story) {
    if (!korrin2d::Layer::init()) {
        return false;
    }
    this->mode = mode;
    this->chara = chara;
    this->chapter = chapter;
    this->story = story;
    korrin2d::Director* director = korrin2d::Director::getInstance();
    m_winSize = director->getWinSize();
    // Layout numbers are written for a screen 640 units wide and multiplied by this factor. The
    // content scale factor below is its reciprocal: a width of 960 gives 1.5 here and about 0.667
    // there. That one is set on the shared director, not on this layer.
    m_scale = m_winSize.width / 640;
    director->setContentScaleFactor(640 / m_winSize.width);
    korrin2d::LayerColor* dim = korrin2d::LayerColor::create(korrin2d::Color4B(0, 0, 0, 128));
    dim->setPosition(0, 0);
    addChild(dim, 0);
    return true;
}

void BonusStorySelectModalLayer::exec() {
    const float s = m_scale;
    // With a scale of 1.5 the window measures 846 by 1074. updateViews and createNeedUpdateViews
    // depend on exec having run, as the window size and the tagged window come from here.
    m_windowSize = korrin2d::Size(564 * s, 716 * s);
    korrin2d::LayerColor* window =
        korrin2d::LayerColor::create(korrin2d::Color4B(0, 0, 0, 0), m_windowSize.width, m_windowSize.height);
    // Scaled in about its centre; its lower left corner ends at (w / 2 - 282 s, h / 2 - 358 s).
    window->setIgnoreAnchorPointForPosition(false);
    window->setAnchorPoint(korrin2d::Vec2(0.5f, 0.5f));
    window->setPosition(m_winSize.width / 2, m_winSize.height / 2);
    // Starts at nothing, so that the ScaleTo below has the whole way to grow.
    window->setScale(0);
    const float cx = m_windowSize.width / 2;
    const float cy = m_windowSize.height / 2;
    if (korrin2d::Sprite* top = picture(BasePopup::kWindowTop)) {
        // The body is 656 units high and the window 716, which leaves a strip of 30 above and
        // below. 343 is the middle of such a strip, halfway between 328 and 358.
        top->setPosition(cx, cy + 343 * s);
        window->addChild(top, 0);
    }
    if (korrin2d::Sprite* bottom = picture(BasePopup::kWindowBottom)) {
        bottom->setPosition(cx, cy - 343 * s);
        window->addChild(bottom, 0);
    }
    if (korrin2d::Scale9Sprite* body = korrin2d::Scale9Sprite::create(BasePopup::kWindowBody)) {
        body->setContentSize(korrin2d::Size(564 * s, 656 * s));
        body->setPosition(cx, cy);
        window->addChild(body, 0);
    }
    addChild(window, WINDOW_Z, WINDOW_TAG);
    // The views are attached only after the window has reached full size. The lambda holds a plain
    // this without a reference; the action runs on the window, which is a child of this layer.
    window->runAction(korrin2d::Sequence::createWithTwoActions(
        korrin2d::ScaleTo::create(0.2f, 1.0f),
        korrin2d::CallFunc::create([this] { initAnimationEndCallback(); })));

    // Positions from here on are in the window's coordinates, since these views become its
    // children later; cx and cy are the window's centre, not the screen's.
    m_title = kept(picture(kTitle));
    if (m_title) {
        m_title->setPosition(cx, cy + 272 * s);
    }
    const std::string firstFrame = korrin2d::StringUtils::format(kBlink, 1);
    m_blink = kept(picture(firstFrame));
    if (m_blink) {
        m_blink->setPosition(cx, cy + 140 * s);
        korrin2d::Animation* frames = korrin2d::Animation::create();
        // The first picture is listed twice to stay longer: at 0.5 seconds a frame it shows for 1
        // second and the second picture for 0.5, a loop of 1.5 seconds.
        for (int frame : {1, 1, 2}) {
            frames->addSpriteFrameWithFile(korrin2d::StringUtils::format(kBlink, frame));
        }
        frames->setDelayPerUnit(0.5f);
        frames->setRestoreOriginalFrame(true);
        m_blink->runAction(korrin2d::RepeatForever::create(korrin2d::Animate::create(frames)));
    }
    createNeedUpdateViews();
    m_normal = kept(CustomMenu::create(kNormalButton, this,
                                       menu_selector(BonusStorySelectModalLayer::onBtnNormalStorySelect)));
    if (m_normal) {
        m_normal->setPosition(cx, cy - 198 * s);
    }
    m_howto = kept(CustomMenu::create(
        kHowtoButton, this, menu_selector(BonusStorySelectModalLayer::onBtnHowtoText), kHowtoOverlay));
    if (m_howto) {
        m_howto->setPosition(cx, cy - 292 * s);
    }
    m_close = kept(
        CustomMenu::create(kCloseButton, this, menu_selector(BonusStorySelectModalLayer::onCloseCallback)));
    if (m_close) {
        // The window's upper right corner lies at 282 and 358 units from the centre, so the
        // button's position is 10 units left of it and 4 below.
        m_close->setPosition(cx + 272 * s, cy + 354 * s);
    }
}

// Makes the price picture and the bonus button anew, so it can be called again: the old references
// are dropped first, which does nothing on the first call. The new views have no parent until
// updateViews puts them in the window.
void BonusStorySelectModalLayer::createNeedUpdateViews() {
    const float s = m_scale;
    const float cx = m_windowSize.width / 2;
    const float cy = m_windowSize.height / 2;
    drop(m_price);
    m_price = kept(picture(korrin2d::StringUtils::format(kPrice, 3, 1)));
    if (m_price) {
        m_price->setPosition(cx, cy + 25 * s);
    }
    drop(m_bonus);
    const std::string bonus = korrin2d::StringUtils::format(kBonusButton, 3);
    m_bonus = kept(CustomMenu::create(bonus.c_str(), this,
                                      menu_selector(BonusStorySelectModalLayer::onBtnBonusStorySelect)));
    if (m_bonus) {
        m_bonus->setPosition(cx, cy - 76 * s);
    }
}

// Swaps in the current price and bonus button. The old ones are removed by tag and not through the
// members, because after createNeedUpdateViews the members already point to the new views.
void BonusStorySelectModalLayer::updateViews() {
    korrin2d::Node* window = getChildByTag(WINDOW_TAG);
    if (!window) {
        return;
    }
    window->removeChildByTag(PRICE_TAG);
    window->removeChildByTag(BONUS_BUTTON_TAG);
    if (m_price && !m_price->getParent()) {
        window->addChild(m_price, 1, PRICE_TAG);
    }
    if (m_bonus && !m_bonus->getMenu()->getParent()) {
        window->addChild(m_bonus->getMenu(), 1, BONUS_BUTTON_TAG);
    }
}

// The parent checks let this run twice without adding a view a second time. Everything goes in at
// order 1, above the window art at 0.
void BonusStorySelectModalLayer::initAnimationEndCallback() {
    korrin2d::Node* window = getChildByTag(WINDOW_TAG);
    if (!window) {
        return;
    }
    if (m_title && !m_title->getParent()) {
        window->addChild(m_title, 1);
    }
    if (m_blink && !m_blink->getParent()) {
        window->addChild(m_blink, 1);
    }
    updateViews();
    // What goes into the window is the node from getMenu, not the CustomMenu itself, so the parent
    // check asks that node too.
    for (CustomMenu* button : {m_normal, m_howto, m_close}) {
        if (button && !button->getMenu()->getParent()) {
            window->addChild(button->getMenu(), 1);
        }
    }
}

// Touches are taken only from the end of the incoming transition until the outgoing one starts, so
// a tap during a fade does not reach this layer.
void BonusStorySelectModalLayer::onEnterTransitionDidFinish() {
    korrin2d::Layer::onEnterTransitionDidFinish();
    setTouchEnabled(true);
}

void BonusStorySelectModalLayer::onExitTransitionDidStart() {
    setTouchEnabled(false);
    korrin2d::Layer::onExitTransitionDidStart();
}

// Only a missing or zero value becomes 1, so a higher value already stored is kept. The range
// check has to come first because chara indexes g_character_names. Chapter 3, story 5 gives a key
// ending in "_3_1_5".
void BonusStorySelectModalLayer::markOpened() {
    if (chara < 0 || chara >= CHARA_NUM) {
        korrin2d::log("BonusStorySelectModalLayer character %d out of range", chara);
        return;
    }
    const std::string key = korrin2d::StringUtils::format(
        "story_%s_%d_%d_%d", g_character_names[chara].c_str(), chapter, 1, story);
    korrin2d::UserDefault* store = korrin2d::UserDefault::getInstance();
    if (store->getIntegerForKey(key.c_str(), 0) == 0) {
        store->setIntegerForKey(key.c_str(), 1);
    }
}

// Marks the story in both modes, then starts it at scene 1. The replay argument is true only when
// the dialog came from the album.
void BonusStorySelectModalLayer::onBtnNormalStorySelect(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_OK);
    markOpened();
    replaceWithFade(StoryScene::scene(static_cast<_e_chara_id>(chara), MODE_TYPE_MAIN, EVENT_ID_MAIN, chapter,
                                      1, story, 1, g_love_point[0], mode == BONUS_SELECT_FROM_ALBUM,
                                      CHARA_ID_VAREN));
}

// Marks the story only when opened from the home screen. The mode goes on as a plain number, and
// playBonusStory relies on the album being 1.
void BonusStorySelectModalLayer::onBtnBonusStorySelect(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_OK);
    if (mode == BONUS_SELECT_FROM_TOP) {
        markOpened();
    }
    BonusStoryConfig::getInstance()->playBonusStory(mode, chara, chapter, story);
}

// The how-to is a scene of its own, so the running scene goes and this dialog with it.
void BonusStorySelectModalLayer::onBtnHowtoText(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_OK);
    replaceWithFade(HowtoScene::scene(false));
}

void BonusStorySelectModalLayer::onCloseCallback(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_CANCEL);
    // Removal drops the parent's reference, which may be the last one, while this method is still
    // running. The extra reference keeps the layer alive, and autorelease gives it back later.
    retain();
    removeFromParentAndCleanup(true);
    autorelease();
}
