/*
 * Shows a modal dialog with one start button per ending for a character's last story, takes the
 * price of an ending the first time it is opened, and switches to StoryScene. After create, exec
 * must be called: it builds the window and holds the buttons unattached until the opening
 * animation finishes. The ending's index links everything: it travels as the button's tag to
 * onBtnSelect, which derives the storage key, price, scenario and love points from it. What is
 * paid for is kept in UserDefault, so it outlasts the dialog.
 */
#include "story/StorySelectModalLayer.h"

#include "core/AudioManager.h"
#include "core/BasePopup.h"
#include "core/CustomMenu.h"
#include "korrin2d/actions/Actions.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/scene/Sprite.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/EventUtils.h"
#include "story/HeartRefreshSelectModalLayer.h"
#include "story/RecoveryTimeManager.h"
#include "story/StoryScene.h"
#include "story/TicketManager.h"

namespace {

// Indexed by ending, in the same order as kButtons and kOffsets and as the price and love point
// tables read in onBtnSelect; reorder them together. The %d takes the character id.
const char* const kClearFlags[ENDING_NUM] = {
    "story_cleared_flag_normal_%d", "story_cleared_flag_happy_%d", "story_cleared_flag_super_happy_%d",
    "story_cleared_flag_hyper_happy_%d", "story_cleared_flag_ultra_happy_%d"};
const char* const kButtons[ENDING_NUM] = {
    "Title/LastSelect/sorelune_btn_last_scenario_normal_start.png",
    "Title/LastSelect/sorelune_btn_last_scenario_happy_start.png",
    "Title/LastSelect/sorelune_btn_last_scenario_super_happy_start.png",
    "Title/LastSelect/sorelune_btn_last_scenario_hyper_happy_start.png",
    "Title/LastSelect/sorelune_btn_last_scenario_ultra_happy_start.png"};
const int kOffsets[ENDING_NUM] = {300, 150, 0, -150, -300};
// Used when no heart stock has been stored yet.
constexpr int kDefaultAllowance = 5;

korrin2d::UserDefault* store() {
    return korrin2d::UserDefault::getInstance();
}

}  // namespace

// The result is autoreleased, so the caller must add it to a parent or retain it. A failed init
// gives null.
StorySelectModalLayer* StorySelectModalLayer::create(_e_mode_type mode, _e_event_id event,
                                                     _e_chara_id chara) {
    auto* layer = new StorySelectModalLayer();
    if (!layer->init(mode, event, chara)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Balances the retains made in exec. A slot is null when its picture could not be loaded.
StorySelectModalLayer::~StorySelectModalLayer() {
    for (CustomMenu* button : m_buttons) {
        if (button) {
            button->release();
        }
    }
    if (m_close) {
        m_close->release();
    }
}

bool StorySelectModalLayer::init(_e_mode_type mode, _e_event_id event, _e_chara_id chara) {
    if (!korrin2d::Layer::init()) {
        return false;
    }
    m_mode = mode;
    m_eventId = event;
    m_chara = chara;
    if (chara >= 0 && chara < CHARA_NUM) {
        // The chapter number becomes part of every key that openedKey builds, so it has to be set
        // before a button can be handled.
        last_chapter_num = g_chapter_num[chara][eventTableRow(EventUtils::getEventIndexFromId(event))];
    } else {
        korrin2d::log("StorySelectModalLayer character %d out of range", chara);
    }
    korrin2d::Director* director = korrin2d::Director::getInstance();
    m_winSize = director->getWinSize();
    // Positions are laid out for a width of 640 and multiplied by this scale. A window 1280 wide
    // gives scale 2 and content scale factor 0.5. The factor is set on the shared director, so it
    // reaches beyond this dialog.
    m_scale = m_winSize.width / 640;
    director->setContentScaleFactor(640 / m_winSize.width);
    korrin2d::LayerColor* dim = korrin2d::LayerColor::create(korrin2d::Color4B(0, 0, 0, 128));
    dim->setPosition(0, 0);
    addChild(dim, 0);
    return true;
}

// Endings count from 1 in the key: ending 0 of chapter 12 gives "story_<name>_12_1_1". Changing
// the format would make players pay again for endings they have already opened.
std::string StorySelectModalLayer::openedKey(int ending) const {
    const std::string name = m_chara >= 0 && m_chara < CHARA_NUM ? g_character_names[m_chara] : "";
    return korrin2d::StringUtils::format("story_%s_%d_%d_%d", name.c_str(), last_chapter_num, ending + 1, 1);
}

void StorySelectModalLayer::exec() {
    const float s = m_scale;
    m_windowSize = korrin2d::Size(564 * s, 830 * s);
    korrin2d::LayerColor* window =
        korrin2d::LayerColor::create(korrin2d::Color4B(0, 0, 0, 0), m_windowSize.width, m_windowSize.height);
    // Scaled in about its centre; its lower left corner ends at (w / 2 - 282 s, h / 2 - 415 s).
    window->setIgnoreAnchorPointForPosition(false);
    window->setAnchorPoint(korrin2d::Vec2(0.5f, 0.5f));
    window->setPosition(m_winSize.width / 2, m_winSize.height / 2);
    // Starts at nothing and grows to full size in 0.2 seconds; only then does the callback attach
    // the buttons, so none can be tapped during the animation.
    window->setScale(0);
    const float cx = m_windowSize.width / 2;
    const float cy = m_windowSize.height / 2;
    if (korrin2d::Sprite* top = korrin2d::Sprite::create(BasePopup::kWindowTop)) {
        top->setPosition(cx, cy + 390 * s);
        window->addChild(top, 1);
    }
    if (korrin2d::Sprite* bottom = korrin2d::Sprite::create(BasePopup::kWindowBottom)) {
        bottom->setPosition(cx, cy - 390 * s);
        window->addChild(bottom, 1);
    }
    if (korrin2d::Scale9Sprite* body = korrin2d::Scale9Sprite::create(BasePopup::kWindowBody)) {
        body->setContentSize(korrin2d::Size(564 * s, 750 * s));
        body->setPosition(cx, cy);
        window->addChild(body, 0);
    }
    addChild(window, WINDOW_Z, WINDOW_TAG);
    window->runAction(korrin2d::Sequence::createWithTwoActions(
        korrin2d::ScaleTo::create(0.2f, 1.0f),
        korrin2d::CallFunc::create([this] { initAnimationEndCallback(); })));

    for (int i = 0; i < ENDING_NUM; ++i) {
        const std::string flag = korrin2d::StringUtils::format(kClearFlags[i], m_chara);
        // The handler is chosen once, while the dialog is built: a nonzero flag leads to
        // onBtnClear, which starts no story.
        const bool cleared = store()->getIntegerForKey(flag.c_str(), 0) != 0;
        CustomMenu* button = CustomMenu::create(kButtons[i], this,
                                                cleared ? menu_selector(StorySelectModalLayer::onBtnClear)
                                                        : menu_selector(StorySelectModalLayer::onBtnSelect));
        if (!button) {
            korrin2d::log("StorySelectModalLayer: missing picture %s", kButtons[i]);
            continue;
        }
        // Relative to the window's lower left corner. At scale 1 cy is 415, so the first button
        // sits at 715 and the last at 115.
        button->setPosition(cx, cy + kOffsets[i] * s);
        button->setIndexTag(i);
        // Nothing else holds the button yet, as its menu joins the window only after the
        // animation; the destructor releases it.
        button->retain();
        m_buttons[i] = button;
    }
    m_close = CustomMenu::create("Common/sorelune_btn_x_close.png", this,
                                 menu_selector(StorySelectModalLayer::onCloseCallback));
    if (m_close) {
        m_close->setPosition(cx + 272 * s, cy + 314 + 80 * s);
        m_close->retain();
    }
}

void StorySelectModalLayer::initAnimationEndCallback() {
    korrin2d::Node* window = getChildByTag(WINDOW_TAG);
    if (!window) {
        return;
    }
    for (CustomMenu* button : m_buttons) {
        // The parent test keeps a menu from being added twice if this runs again.
        if (button && !button->getMenu()->getParent()) {
            window->addChild(button->getMenu(), 1);
        }
    }
    if (m_close && !m_close->getMenu()->getParent()) {
        window->addChild(m_close->getMenu(), 1);
    }
}

void StorySelectModalLayer::onEnter() {
    korrin2d::Layer::onEnter();
    setTouchEnabled(true);
}

void StorySelectModalLayer::onExit() {
    setTouchEnabled(false);
    korrin2d::Layer::onExit();
}

void StorySelectModalLayer::onBtnSelect(korrin2d::Ref* sender) {
    auto* node = dynamic_cast<korrin2d::Node*>(sender);
    // A sender that is not a node yields -1 and is turned away by the range check.
    const int i = node ? node->getTag() : -1;
    if (i < 0 || i >= ENDING_NUM) {
        korrin2d::log("StorySelectModalLayer::onBtnSelect ending %d out of range", i);
        return;
    }
    const std::string opened = openedKey(i);
    int allowance = store()->getIntegerForKey("heart_stock_num", kDefaultAllowance);
    // Only an ending with no opened mark is charged; reopening one skips the whole price check.
    if (store()->getIntegerForKey(opened.c_str(), 0) == 0) {
        const int cost = g_last_story_use_ticket_num[i];
        if (EventUtils::getModeEvent() == MODE_TYPE_EVENT) {
            allowance = store()->getIntegerForKey(
                korrin2d::StringUtils::format("heart_stock_num_event%d", EventUtils::getEventId()).c_str(),
                kDefaultAllowance);
        }
        // A stock equal to the price is enough and leaves 0. When it falls short, the refill
        // dialog appears only if the player holds a ticket, but this dialog closes either way.
        if (allowance < cost) {
            if (TicketManager::getInstance()->getTicketNum() >= 1) {
                if (HeartRefreshSelectModalLayer* refill = HeartRefreshSelectModalLayer::create()) {
                    refill->show();
                }
            }
            closeSelf();
            return;
        }
        // Marks the ending as opened, so choosing it again costs nothing.
        store()->setIntegerForKey(opened.c_str(), 1);
        RecoveryTimeManager::getInstance()->updateHeartStockNum(allowance - cost);
    }
    // The endings are scenarios 15 and up: index 2 starts scenario 17 at sub-scenario, story and
    // scene 1, with g_love_point[2].
    korrin2d::Director::getInstance()->replaceScene(
        korrin2d::TransitionFade::create(0.5f, StoryScene::scene(m_chara, m_mode, m_eventId, 15 + i, 1, 1, 1,
                                                                 g_love_point[i], false, CHARA_ID_VAREN)));
}

void StorySelectModalLayer::onBtnClear(korrin2d::Ref* sender) {
    korrin2d::log("クリア済み");
}

void StorySelectModalLayer::onCloseCallback(korrin2d::Ref* sender) {
    // A call with a null sender closes without the cancel sound.
    if (sender) {
        AudioManager::getInstance()->playSE(SE_CANCEL);
    }
    closeSelf();
}

void StorySelectModalLayer::menuCloseCallback(korrin2d::Ref* sender) {
    closeSelf();
}

void StorySelectModalLayer::closeSelf() {
    // Called from one of its own buttons: the dialog and its buttons live until the end of the frame.
    retain();
    removeFromParentAndCleanup(true);
    // Gives back the retain above at a later point; a direct release could destroy the layer while
    // a button's callback is still running in it.
    autorelease();
}
