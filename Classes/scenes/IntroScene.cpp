/*
 * Runs the name form in two modes, chosen by isChange before anything is built. A first run resets
 * the stored game state and then builds the form; a name change leaves that state alone and adds a
 * way back to the title. Typed text is tidied when editing ends, and the confirm button saves it
 * under "first_name" in both modes, after which a first run moves on to another scene while a name
 * change stays here. Back requests set a flag that update reads once the entering transition has
 * finished.
 */
#include "scenes/IntroScene.h"

#include <string>

#include "ad/AdManager.h"
#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "core/DrawingHelpers.h"
#include "core/LanguageManager.h"
#include "core/PopupModalLayer.h"
#include "core/Utility.h"
#include "core/bridge/CommonBridge.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/events/EventDispatcher.h"
#include "korrin2d/events/EventListener.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scene/Sprite.h"
#include "korrin2d/storage/UserDefault.h"
#include "scenes/HowtoScene.h"
#include "scenes/TitleScene.h"
#include "story/EventManager.h"
#include "story/EventUtils.h"
#include "story/GameData.h"
#include "story/RecoveryTimeManager.h"
#include "story/StoryScene.h"
#include "story/StoryUtils.h"
#include "story/TicketManager.h"

using korrin2d::Color3B;
using korrin2d::Color4B;
using korrin2d::Vec2;

namespace {

const Color4B kBackground(246, 221, 154, 255);
const Color4B kToTopPress(134, 144, 253, 77);
const Color3B kNoteColor(139, 53, 22);
const Color3B kBoxFontColor(65, 15, 22);
const char* const kToTopButton = "Common/sorelune_btn_to_top.png";
const char* const kHeading = "Intro/sorelune_name_top_navi.png";
const char* const kNameFrame = "Intro/sorelune_name_frame.png";
const char* const kField = "Intro/sorelune_name_firstname.png";
const char* const kBoxBackground = "Intro/sorelune_name_form.png";
const char* const kStartButton = "Intro/sorelune_btn_start.png";
const char* const kChangeButton = "Intro/sorelune_btn_change_confirm.png";
// Tells the player that a name has at most 10 characters, can be changed any number of times and
// won't be seen by others. The first line has to change together with NAME_LIMIT.
const char* const kNote =
    "※名前は10文字までです。\n※何度でも変更可能です。\n※他人に知られる心配はありません。";
const char* const kNameCut = "文字数オーバーのため\nテキストの一部を削除しました";
const char* const kNameEmpty = "名前を入力してください";
const char* const kNameChanged = "名前を変更しました";
// Trimmed from both ends of a typed name.
const char* const kTrimmed = "; \t\v\r\n\"'";
// Characters are numbered from 0, so the per-character keys written by resetNewGame end in 0 to 8.
constexpr int kCharacters = 9;
constexpr float kPrologueFade = 0.5f;
constexpr float kHowtoFade = 0.3f;
constexpr float kHomeFade = 0.5f;
// One above the to-top button's z of 10, so that the confirmation lies over everything init adds
// to this layer.
constexpr int kChangedPopupZ = 11;

korrin2d::UserDefault* store() {
    return korrin2d::UserDefault::getInstance();
}

// Shows a localized notice with an OK button under the given parent. The popup is attached before
// exec runs, and INVALID_TAG means it keeps its default tag.
void addPopup(korrin2d::Node* parent, const char* text, int z, int tag) {
    PopupModalLayer* popup = PopupModalLayer::create();
    popup->setText(LanguageManager::getInstance()->LocalizedString(text, "none"));
    popup->setType(POPUP_TYPE_OK);
    if (tag != korrin2d::Node::INVALID_TAG)
        popup->setTag(tag);
    parent->addChild(popup, z);
    popup->exec();
}

}  // namespace

korrin2d::Scene* IntroScene::scene(bool isChange) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    if (IntroScene* layer = create(isChange)) {
        layer->setTag(LAYER_TAG);
        scene->addChild(layer);
    }
    return scene;
}

IntroScene* IntroScene::create(bool isChange) {
    auto* layer = new IntroScene();
    if (!layer->init(isChange)) {
        // The layer hasn't been handed to the autorelease pool yet, so it is deleted directly.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

IntroScene::~IntroScene() = default;

bool IntroScene::init(bool change) {
    if (!Layer::init())
        return false;
    // Set first because the branch below, buildForm and the later callbacks all depend on it.
    isChange = change;
    isBackKeyPressed = false;
    keyboardListener = nullptr;
    korrin2d::Director* director = korrin2d::Director::getInstance();
    // The size is read again after the factor is set, so scale and the whole layout use the values
    // that hold from then on. On a window 640 wide both factor and scale are 1.
    director->setContentScaleFactor(640 / director->getWinSize().width);
    winSize = director->getWinSize();
    scale = winSize.width / 640;

    // Opening the screen with isChange false is enough to overwrite the stored progress, even if
    // the player never confirms a name. A caller that only wants the name edited has to pass true.
    if (isChange) {
        CustomMenu* toTop =
            CustomMenu::create(kToTopButton, this, menu_selector(IntroScene::onBtnBack), kToTopPress);
        toTop->setPosition(winSize.width * 0.5f, 140 * scale);
        addChild(toTop->getMenu(), 10);
        AdManager::getInstance()->setVisibleImobileTextPopup(true);
    } else {
        resetNewGame();
    }
    buildForm();
    return true;
}

// The starting state of a new game. Runs as soon as the screen is built, so a player who leaves through the
// exit dialog and starts again gets it again.
void IntroScene::resetNewGame() {
    korrin2d::UserDefault* ud = store();
    TicketManager::getInstance()->reset();
    ud->setIntegerForKey("select_character_id", 0);
    ud->setIntegerForKey("select_event_character_id", 0);
    ud->setIntegerForKey("select_typeof_story", MODE_TYPE_MAIN);
    ud->setStringForKey("last_name", "");
    ud->setStringForKey("first_name", "");
    ud->setIntegerForKey("album_old_tab", 0);
    RecoveryTimeManager::getInstance()->initHeartStockNum(5);
    ud->setIntegerForKey("temp_continue_login_days_update", 0);
    ud->setStringForKey("temp_last_login_update_time", "");
    // The one event whose keys are reset here; its id becomes part of the key names below.
    const int eventId = EventUtils::getEventIdFromIndex(1);
    for (int chara = 0; chara < kCharacters; ++chara) {
        // Yields "1,1,1", the starting value for both the main and the event progress.
        const std::string start = korrin2d::StringUtils::format("%d,%d,%d", 1, 1, 1);
        ud->setStringForKey(korrin2d::StringUtils::format("story_progress_%d", chara), start);
        // Character first, event second: character 2 with an event id of 3 would give
        // "event_story_progress_2_3".
        ud->setStringForKey(korrin2d::StringUtils::format("event_story_progress_%d_%d", chara, eventId),
                            start);
        ud->setIntegerForKey(korrin2d::StringUtils::format("story_cleared_flag_super_happy_%d", chara), 0);
        ud->setIntegerForKey(korrin2d::StringUtils::format("story_cleared_flag_happy_%d", chara), 0);
        ud->setIntegerForKey(korrin2d::StringUtils::format("story_cleared_flag_normal_%d", chara), 0);
    }
    ud->setIntegerForKey(korrin2d::StringUtils::format("prologue_state_event%d", eventId), 0);
    EventManager::getInstance()->setHasNewEvent(false);
}

// Builds a chain of tagged nodes, form, frame, field and edit box, each the parent of the next.
// nameBox walks the same chain, so moving a node to another parent or changing a tag has to be
// done in both places.
void IntroScene::buildForm() {
    const float w = winSize.width;
    const float h = winSize.height;

    korrin2d::LayerColor* background = korrin2d::LayerColor::create(kBackground, w, h);
    background->setPosition(0, 0);
    addChild(background, 0);

    korrin2d::LayerColor* form = korrin2d::LayerColor::create(Color4B(0, 0, 0, 0), w, 856 * scale);
    // On a 640 by 1136 window this is (1136 - 180) / 2 - 248 = 230, so the form covers y 230 to
    // 1086 and the heading at 681 sits at 911 on the screen.
    form->setPosition(0, (h - 180 * scale) * 0.5f - 248 * scale);
    form->setTag(FORM_TAG);
    addChild(form, 1);

    if (korrin2d::Sprite* heading = korrin2d::Sprite::create(kHeading)) {
        heading->setPosition(w * 0.5f, 681 * scale);
        form->addChild(heading, 1);
    }

    // An empty sprite stands in for a missing frame or field, because later nodes hang from them
    // and nameBox has to pass through them. The heading has no children and is simply left out.
    korrin2d::Sprite* frame = korrin2d::Sprite::create(kNameFrame);
    if (!frame) {
        korrin2d::log("IntroScene::init missing picture %s", kNameFrame);
        frame = korrin2d::Sprite::create();
    }
    // Anchored at the middle of its lower edge, so the y below is where the frame starts, whatever
    // its height.
    frame->setAnchorPoint(Vec2(0.5f, 0));
    frame->setPosition(w * 0.5f, 40 * scale);
    frame->setTag(FRAME_TAG);
    form->addChild(frame, 1);
    const float frameWidth = frame->getContentSize().width;

    korrin2d::Sprite* field = korrin2d::Sprite::create(kField);
    if (!field) {
        korrin2d::log("IntroScene::init missing picture %s", kField);
        field = korrin2d::Sprite::create();
    }
    field->setPosition(frameWidth * 0.5f, 302 * scale);
    field->setTag(FIELD_TAG);
    frame->addChild(field, 1);

    // The box gets no length limit of its own; editBoxEditingDidEnd shortens the text afterwards,
    // which is why the delegate has to be set.
    korrin2d::EditBox* box =
        korrin2d::EditBox::create(korrin2d::Size(305 * scale, 49 * scale), kBoxBackground);
    box->setFontColor(kBoxFontColor);
    box->setFont("", static_cast<int>(24 * scale));
    box->setPosition(299 * scale, field->getContentSize().height * 0.5f);
    box->setInputMode(korrin2d::EditBox::InputMode::SINGLE_LINE);
    box->setReturnType(korrin2d::EditBox::KeyboardReturnType::DONE);
    box->setDelegate(this);
    // The strings behind these pointers need to last only until setText returns. Keeping a c_str()
    // in a variable first could leave it pointing into a destroyed temporary.
    box->setText(isChange ? store()->getStringForKey("first_name", "").c_str()
                          : getRandomFirstName().c_str());
    box->setTag(EDIT_BOX_TAG);
    field->addChild(box, 1);

    CustomMenu* confirm = CustomMenu::create(isChange ? kChangeButton : kStartButton, this,
                                             menu_selector(IntroScene::onBtnEnter));
    confirm->setPosition(frameWidth * 0.5f, 178 * scale);
    frame->addChild(confirm->getMenu(), 1);
    // A first run flashes the start button from the beginning. The overlay belongs to the button's
    // item, so its centre is given in the item's coordinates.
    if (!isChange) {
        korrin2d::Sprite* flash = createFillSpriteWithFlashing(kStartButton, Color3B::WHITE);
        CustomMenuItem* item = confirm->getItem();
        const korrin2d::Size itemSize = item->getContentSize();
        flash->setPosition(itemSize.width * 0.5f, itemSize.height * 0.5f);
        item->addChild(flash);
    }

    korrin2d::Label* note = korrin2d::Label::createWithTTF(
        LanguageManager::getInstance()->LocalizedString(kNote, "none"), "Helvetica", 20 * scale);
    note->setAlignment(korrin2d::TextHAlignment::LEFT);
    note->setColor(kNoteColor);
    // Anchored at the top left, so the three lines grow downwards from y 110 and extra lines don't
    // move the first one.
    note->setAnchorPoint(Vec2(0, 1));
    note->setPosition(130 * scale, 110 * scale);
    frame->addChild(note, 0);

    // The bands belong to the mode in which onEnter shows the header and footer; a first run has
    // neither on entry.
    if (isChange) {
        for (float y : {h - 100 * scale, 0.0f}) {
            korrin2d::LayerColor* band = korrin2d::LayerColor::create(Color4B(0, 0, 0, 255), w, 100 * scale);
            band->setPosition(0, y);
            addChild(band, 1);
        }
    }
}

void IntroScene::onEnter() {
    Layer::onEnter();
    if (isChange) {
        AdManager::getInstance()->showAdmobHeader();
        AdManager::getInstance()->showAdmobFooter();
    }
}

void IntroScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    scheduleUpdate();
    // The check keeps a single listener registered. onExitTransitionDidStart removes it and clears
    // the pointer, so the captured this isn't called once leaving has begun.
    if (!keyboardListener) {
        keyboardListener = korrin2d::EventListenerKeyboard::create();
        keyboardListener->onKeyReleased = [this](korrin2d::EventKeyboard::KeyCode code,
                                                 korrin2d::Event* event) { onKeyReleased(code, event); };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyboardListener, this);
    }
}

void IntroScene::onExitTransitionDidStart() {
    Layer::onExitTransitionDidStart();
    unscheduleUpdate();
    if (isChange)
        AdManager::getInstance()->setVisibleImobileTextPopup(false);
    if (keyboardListener) {
        getEventDispatcher()->removeEventListener(keyboardListener);
        keyboardListener = nullptr;
    }
}

void IntroScene::onExit() {
    Layer::onExit();
}

void IntroScene::update(float dt) {
    if (!isBackKeyPressed)
        return;
    isBackKeyPressed = false;
    // A first run has no scene to go back to and asks about exiting instead. Update stays
    // scheduled, so the back key works again if the player stays.
    if (!isChange) {
        CommonBridge::showAidExit();
        return;
    }
    // Comes before the scene change so that a second press during the fade can't start another
    // one.
    unscheduleUpdate();
    korrin2d::Director::getInstance()->replaceScene(
        korrin2d::TransitionFade::create(kHomeFade, TitleScene::scene(false)));
    AdManager::getInstance()->showTextPopup(false);
}

void IntroScene::onKeyReleased(korrin2d::EventKeyboard::KeyCode keyCode, korrin2d::Event* event) {
    if (keyCode == korrin2d::EventKeyboard::KeyCode::KEY_BACK)
        onBtnBack(nullptr);
}

void IntroScene::onBtnBack(korrin2d::Ref* sender) {
    korrin2d::log("IntroScene::onBtnBack");
    isBackKeyPressed = true;
}

void IntroScene::editBoxEditingDidEnd(korrin2d::EditBox* editBox) {
    // Full-width blanks become plain ones first, because the trim set holds only the plain blank.
    // A full-width blank, "Mika" and a plain blank thus end up as "Mika", and the blanks at the
    // ends don't count towards the limit.
    std::string text = trim(replace(editBox->getText(), "　", " "), kTrimmed);
    // 0 stands for no limit. With the limit of 10, a name that str_len_m counts as 12 is cut to 10
    // and the player is told; one of exactly 10 is kept without a notice.
    const int limit = editBox->getTag() == UNLIMITED_BOX_TAG ? 0 : NAME_LIMIT;
    const bool cut = limit > 0 && str_len_m(text) > limit;
    editBox->setText((cut ? sub_str_m(text, limit) : text).c_str());
    if (cut && getParent())
        addPopup(getParent(), kNameCut, 0, INVALID_TAG);
}

korrin2d::EditBox* IntroScene::nameBox() {
    korrin2d::Node* node = getChildByTag(FORM_TAG);
    // Once a step finds nothing, the remaining steps pass the null along, and the cast of null is
    // null again. Callers therefore have to expect a null box.
    for (int tag : {FRAME_TAG, FIELD_TAG, EDIT_BOX_TAG})
        node = node ? node->getChildByTag(tag) : nullptr;
    return dynamic_cast<korrin2d::EditBox*>(node);
}

void IntroScene::onBtnEnter(korrin2d::Ref* sender) {
    korrin2d::log("IntroScene::onBtnEnter");
    AudioManager::getInstance()->playSE(SE_OK);
    korrin2d::EditBox* box = nameBox();
    // Tabs and line breaks inside a name would break the lines that carry it: they become blanks.
    std::string name = box ? box->getText() : "";
    // Works byte by byte without harming Japanese text in UTF-8, where a multi-byte character
    // consists of bytes from 0x80 up and can't contain these control codes.
    for (char& c : name)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    // Written back so that the box shows exactly the name being stored.
    if (box && name != box->getText())
        box->setText(name.c_str());
    // Also catches a missing edit box, which gives an empty name. Nothing has been saved at this
    // point.
    if (name.empty()) {
        showPopup(LanguageManager::getInstance()->LocalizedString(kNameEmpty, "none").c_str());
        return;
    }
    store()->setStringForKey("first_name", name);

    if (isChange) {
        addPopup(this, kNameChanged, kChangedPopupZ, INVALID_TAG);
        return;
    }
    // A second tap during the fade still saves the name but stops here, before it could build and
    // start another scene. The flag isn't reset, as this screen is on its way out.
    if (leaving)
        return;
    leaving = true;
    AdManager::getInstance()->showAdmobHeader();
    korrin2d::Director* director = korrin2d::Director::getInstance();
    // The prologue gets its mode as an argument, and the stored mode follows after the scene is
    // built. The other branch stores "install_state" and the main mode itself, then opens the
    // how-to screen as a first boot.
    if (g_event_show_prologue[0]) {
        korrin2d::Scene* prologue =
            StoryScene::scene(static_cast<_e_chara_id>(8), MODE_TYPE_PROLOGUE, EVENT_ID_MAIN, 1, 1, 1, 1, 100,
                              false, static_cast<_e_chara_id>(0));
        director->replaceScene(korrin2d::TransitionFade::create(kPrologueFade, prologue));
        store()->setIntegerForKey("select_typeof_story", MODE_TYPE_PROLOGUE);
    } else {
        store()->setIntegerForKey("install_state", 1);
        store()->setIntegerForKey("select_typeof_story", MODE_TYPE_MAIN);
        director->replaceScene(korrin2d::TransitionFade::create(kHowtoFade, HowtoScene::scene(true)));
    }
}

void IntroScene::showPopup(const char* text) {
    PopupModalLayer* popup = PopupModalLayer::create();
    popup->setText(text ? text : "");
    popup->setType(POPUP_TYPE_OK);
    popup->setTag(EMPTY_NAME_POPUP_TAG);
    // The popup goes beside this layer, under its parent; while the layer has no parent, nothing
    // is shown.
    if (korrin2d::Node* parent = getParent()) {
        parent->addChild(popup);
        popup->exec();
    }
}

korrin2d::Node* IntroScene::getChildrenByTag(korrin2d::Node* node, int tag) {
    if (!node)
        return nullptr;
    // All direct children are checked before any subtree, so a direct child wins over a deeper
    // match under an earlier sibling. The starting node itself isn't tested.
    if (korrin2d::Node* direct = node->getChildByTag(tag))
        return direct;
    for (korrin2d::Node* child : node->getChildren())
        if (korrin2d::Node* found = getChildrenByTag(child, tag))
            return found;
    return nullptr;
}
