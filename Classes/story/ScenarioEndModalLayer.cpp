/*
 * Builds a modal dialog in two stages. create() and init() work out the scale and call exec(),
 * which starts the window growing and prepares the text and buttons without attaching them. When
 * the growth ends, initAnimationEndCallback() hangs them on the window, so they can be seen and
 * pressed only at full size. Until then the layer's own references keep them, and the destructor
 * gives these back.
 */
#include "story/ScenarioEndModalLayer.h"

#include "ad/AdManager.h"
#include "core/AudioManager.h"
#include "core/BasePopup.h"
#include "core/CustomMenu.h"
#include "korrin2d/actions/Actions.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/scene/Sprite.h"
#include "scenes/TitleScene.h"

namespace {

// May return null after logging the file name; callers check for it, so a missing picture costs
// the dialog that one piece and nothing more.
korrin2d::Sprite* picture(const char* file) {
    korrin2d::Sprite* sprite = korrin2d::Sprite::create(file);
    if (!sprite) {
        korrin2d::log("ScenarioEndModalLayer: missing picture %s", file);
    }
    return sprite;
}

void keep(korrin2d::Ref* object) {
    if (object) {
        object->retain();
    }
}

void drop(korrin2d::Ref* object) {
    if (object) {
        object->release();
    }
}

}  // namespace

// On failure the layer is deleted directly, as it has not yet been handed to the autorelease pool.
// A caller that gets a layer must add or retain it to keep it.
ScenarioEndModalLayer* ScenarioEndModalLayer::create(int chara) {
    auto* layer = new ScenarioEndModalLayer();
    if (!layer->init(chara)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

ScenarioEndModalLayer::~ScenarioEndModalLayer() {
    drop(m_text);
    drop(m_osusume);
    drop(m_nextGame);
    drop(m_close);
}

bool ScenarioEndModalLayer::init(int chara) {
    if (!korrin2d::Layer::init()) {
        return false;
    }
    m_chara = chara;
    korrin2d::Director* director = korrin2d::Director::getInstance();
    m_winSize = director->getWinSize();
    // The layout is drawn for a width of 640, and offsets are multiplied by this factor. A window
    // 320 wide gives 0.5 here and a content scale factor of 2 on the director, which is a setting
    // shared with the other screens.
    m_scale = m_winSize.width / 640;
    director->setContentScaleFactor(640 / m_winSize.width);
    addChild(korrin2d::LayerColor::create(korrin2d::Color4B(0, 0, 0, 128)), 0);
    exec();
    return true;
}

// Must run after init() has set m_scale and m_winSize. Positions of the pieces are in window
// coordinates, measured from its centre (cx, cy).
void ScenarioEndModalLayer::exec() {
    const float s = m_scale;
    m_windowSize = korrin2d::Size(564 * s, 450 * s);
    // Fully transparent: it only carries the pieces, so that they scale together.
    korrin2d::LayerColor* window =
        korrin2d::LayerColor::create(korrin2d::Color4B(0, 0, 0, 0), m_windowSize.width, m_windowSize.height);
    // Scaled in about its centre; its lower left corner ends at (w / 2 - 282 s, h / 2 - 225 s).
    window->setIgnoreAnchorPointForPosition(false);
    window->setAnchorPoint(korrin2d::Vec2(0.5f, 0.5f));
    window->setPosition(m_winSize.width / 2, m_winSize.height / 2);
    window->setScale(0);
    const float cx = m_windowSize.width / 2;
    const float cy = m_windowSize.height / 2;
    if (korrin2d::Sprite* top = picture(BasePopup::kWindowTop)) {
        top->setPosition(cx, cy + 210 * s);
        window->addChild(top, 0);
    }
    if (korrin2d::Sprite* bottom = picture(BasePopup::kWindowBottom)) {
        bottom->setPosition(cx, cy - 210 * s);
        window->addChild(bottom, 0);
    }
    if (korrin2d::Scale9Sprite* body = korrin2d::Scale9Sprite::create(BasePopup::kWindowBody)) {
        // At scale 1 the body spans heights 30 to 420 of the 450, leaving 30 at each end, where
        // the top and bottom pictures are centred at 435 and 15.
        body->setContentSize(korrin2d::Size(564 * s, 390 * s));
        body->setPosition(cx, cy);
        window->addChild(body, 0);
    }
    addChild(window, WINDOW_Z, WINDOW_TAG);
    // The callback is second in the sequence, so it runs once the 0.2 s growth is over.
    window->runAction(korrin2d::Sequence::createWithTwoActions(
        korrin2d::ScaleTo::create(0.2f, 1.0f),
        korrin2d::CallFunc::create([this] { initAnimationEndCallback(); })));

    m_text = picture(kText);
    if (m_text) {
        m_text->setPosition(cx, cy + 104 * s);
    }
    m_osusume = CustomMenu::create(kOsusumeButton, this, menu_selector(ScenarioEndModalLayer::onBtnOsusume));
    if (m_osusume) {
        m_osusume->setPosition(cx, cy - 36 * s);
    }
    m_nextGame =
        CustomMenu::create(kNextGameButton, this, menu_selector(ScenarioEndModalLayer::onBtnNextGame));
    if (m_nextGame) {
        m_nextGame->setPosition(cx, cy - 146 * s);
    }
    m_close = CustomMenu::create(kCloseButton, this, menu_selector(ScenarioEndModalLayer::onCloseCallback));
    if (m_close) {
        // At scale 1 this is (554, 457) in a window of 564 by 450, so the button's position lies
        // just above the upper right corner.
        m_close->setPosition(cx + 272 * s, cy + 232 * s);
    }
    // None of the four has a parent yet, and the callback needs them in a later frame. The fields
    // hold these references until the destructor drops them.
    keep(m_text);
    keep(m_osusume);
    keep(m_nextGame);
    keep(m_close);
}

// The parent checks make a repeated call harmless: whatever already hangs on the window is not
// added twice. Pieces that could not be created are passed over.
void ScenarioEndModalLayer::initAnimationEndCallback() {
    korrin2d::Node* window = getChildByTag(WINDOW_TAG);
    if (!window) {
        return;
    }
    if (m_text && !m_text->getParent()) {
        window->addChild(m_text, 1);
    }
    for (CustomMenu* button : {m_osusume, m_nextGame, m_close}) {
        // What joins the window is the button's menu, not the CustomMenu object, which stays held
        // by its field alone.
        if (button && !button->getMenu()->getParent()) {
            window->addChild(button->getMenu(), 1);
        }
    }
}

void ScenarioEndModalLayer::onEnter() {
    korrin2d::Layer::onEnter();
    AdManager::getInstance()->showAdmobFooter();
    setTouchEnabled(true);
}

void ScenarioEndModalLayer::onExit() {
    AdManager::getInstance()->showAdmobFooter();
    // Undone in the reverse order of onEnter(): touches go off before the base class leaves the
    // scene.
    setTouchEnabled(false);
    korrin2d::Layer::onExit();
}

void ScenarioEndModalLayer::onBtnOsusume(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_OK);
    AdManager::getInstance()->showAdWall();
}

void ScenarioEndModalLayer::onBtnNextGame(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_OK);
    korrin2d::Director::getInstance()->replaceScene(
        korrin2d::TransitionFade::create(0.5f, TitleScene::scene(false)));
}

// Closing takes the same path as the next-game button, including its SE_OK sound and the fade to
// the home screen.
void ScenarioEndModalLayer::onCloseCallback(korrin2d::Ref* sender) {
    onBtnNextGame(sender);
}
