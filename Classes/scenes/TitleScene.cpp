/*
 * Builds the title screen for the chosen partner, in main or event mode, and keeps it current
 * while it is on show. init reads the stored mode, partner, stock and story position, and then
 * lays out pictures and buttons that depend on them. Entering subscribes to notifications and
 * starts the music; the popups, the key listener and the per-frame update wait until the
 * transition has finished. From then on update polls the store, the tickets and the ads at
 * intervals and changes only what differs from the remembered shown_ and _status values. Leaving
 * undoes the subscriptions. Children that are replaced later are found by tag, so the tags must
 * stay unique within their parent.
 */
#include "scenes/TitleScene.h"

#include <cstdlib>
#include <ctime>

#include "ad/AdInterstitalViewController.h"
#include "ad/AdManager.h"
#include "ad/Provider.h"
#include "core/AppConfigUtils.h"
#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "core/HostConfig.h"
#include "core/DrawingHelpers.h"
#include "core/LanguageManager.h"
#include "core/NewAppTitleManager.h"
#include "core/TimeManager.h"
#include "core/Utility.h"
#include "core/bridge/BrowserLauncher.h"
#include "core/bridge/CommonBridge.h"
#include "korrin2d/actions/Actions.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/events/EventDispatcher.h"
#include "korrin2d/events/EventListener.h"
#include "korrin2d/events/NotificationCenter.h"
#include "korrin2d/files/TextureCache.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scene/ScrollView.h"
#include "korrin2d/scene/Sprite.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/EventManager.h"
#include "story/EventUtils.h"
#include "story/NumberCreater.h"
#include "story/StoryUtils.h"
#include "story/TicketManager.h"
#include "story/HeartRefreshSelectModalLayer.h"
#include "story/StoryGroupConfig.h"
#include "support/ReviewManager.h"

using korrin2d::Color3B;
using korrin2d::Color4B;
using korrin2d::Size;
using korrin2d::Vec2;

namespace {

// In the patterns below the %s is filled by folder(), "Normal" or "Event", and the %d by a number.
// Partner pictures count from 1 while chara_id counts from 0: partner 2 with face 1 in main mode
// gives "Title/Normal/sorelune_bg_character_3_1.png".
const char* const kBackgroundMain = "Title/%s/sorelune_top_character_bg.png";
const char* const kBackgroundEvent = "Title/%s/sorelune_top_character_bg_%d.png";
const char* const kPartner = "Title/%s/sorelune_bg_character_%d_%d.png";
const char* const kRecommendNew = "Title/Common/sorelune_recommend_new_btn.png";
const char* const kRecommend = "Title/Common/sorelune_recommend_btn.png";
const char* const kMenuBar = "Title/%s/sorelune_menu_bg.png";
const char* const kAlbumButton = "Title/%s/sorelune_album_btn.png";
const char* const kMenuButton = "Title/Common/sorelune_menu_btn.png";
const char* const kCharaSelectButton = "Title/Common/sorelune_btn_chara_select.png";
const char* const kTickerFrame = "Title/Common/sorelune_common_story_waku.png";
const char* const kHeartBackground = "Title/Common/sorelune_heart_bg.png";
const char* const kRefillButton = "Title/Common/sorelune_heart_recovery.png";
const char* const kStockText = "Title/Common/sorelune_heart_text.png";
const char* const kStock = "Title/Common/sorelune_heart_%d.png";
const char* const kPlus = "Title/Common/sorelune_heart_plus.png";
const char* const kHeartIcon = "Title/Common/sorelune_heart_icon.png";
const char* const kRecoveryBalloon = "Title/%s/sorelune_fukidashi_recovery_action_%d.png";
const char* const kRecoveryTimeBalloon = "Title/%s/sorelune_fukidashi_notify_recovery_time_%d.png";
const char* const kBalloonClose = "Title/%s/sorelune_fukidashi_close_btn.png";
const char* const kNewAppLine = "新作で恋する？";
const char* const kMoreLine = "もっと恋する？";
const char* const kStockFull = "ストーリー残数は満タンです";
const char* const kStockRefilled = "ストーリー残数が全回復しました！";
const Color3B kTickerColor(139, 53, 22);
const Color3B kNewAppColor(255, 255, 255);
const Color3B kMoreColor(255, 40, 40);
// Popups are added to this layer's parent, not to the layer, so this z competes with the layer
// itself and lifts the box over everything drawn here, the black bands included.
constexpr int kPopupZ = 11;
// Used both as the wait before the first face change and as the time between later ones.
constexpr float kFaceSeconds = 5.0f;
constexpr float kBlinkSeconds = 0.2f;
constexpr int kVideoButtonX = 10;

korrin2d::UserDefault* store() {
    return korrin2d::UserDefault::getInstance();
}

// A missing picture is logged and replaced by an empty sprite, so callers can set anchors,
// positions and children without a null check, and one lost file does not stop the screen from
// being built.
korrin2d::Sprite* spriteOf(const std::string& file) {
    korrin2d::Sprite* sprite = korrin2d::Sprite::create(file);
    if (!sprite) {
        korrin2d::log("TitleScene::init missing picture %s", file.c_str());
        sprite = korrin2d::Sprite::create();
    }
    return sprite;
}

}  // namespace

// --- construction ----------------------------------------------------------------------------------------

korrin2d::Scene* TitleScene::scene(bool isRecovery) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    // If the layer cannot be initialised, the scene is still returned, just without it.
    if (TitleScene* layer = TitleScene::create(false)) {
        layer->setTag(LAYER_TAG);
        scene->addChild(layer);
    }
    return scene;
}

TitleScene* TitleScene::create(bool isRecovery) {
    auto* layer = new TitleScene();
    // A layer whose init failed has not been handed to the autorelease pool yet, so it is deleted
    // directly. A successful one is autoreleased, and the caller has to add it to a parent to keep
    // it.
    if (!layer->init(false)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

TitleScene::~TitleScene() {
    // The button object is held by a plain pointer that this layer owns, so it is freed here and
    // not through the child list.
    delete video_button;
}

const char* TitleScene::folder() const {
    return isMainMode() ? "Normal" : "Event";
}

std::string TitleScene::folderPicture(const char* format) const {
    return korrin2d::StringUtils::format(format, folder());
}

bool TitleScene::init(bool isRecovery) {
    if (!Layer::init())
        return false;
    back_pressed = false;
    refresh_elapsed = 0;
    key_listener = nullptr;
    // Frees a button left by an earlier init before the pointer is cleared; deleting null does
    // nothing.
    delete video_button;
    video_button = nullptr;

    // Read before anything else, because the store keys, the story table row and the picture names
    // below all depend on the mode and the event.
    mode_type = EventUtils::getModeEvent();
    event_id = EventUtils::getEventId();
    shown_ticket_num = TicketManager::getInstance()->getTicketNum();

    std::string stockKey = "heart_stock_num";
    if (isMainMode()) {
        chara_id = store()->getIntegerForKey("select_character_id", 0);
    } else {
        chara_id = store()->getIntegerForKey("select_event_character_id", 0);
        // The event selection is stored under one key for all events, so a partner chosen in an
        // earlier event may not take part in this one. In that case the event's default partner is
        // used and saved.
        if (!EventUtils::isActiveChara(MODE_TYPE_EVENT, event_id, chara_id)) {
            chara_id = EventUtils::getDefaultActiveChara(MODE_TYPE_EVENT, event_id);
            store()->setIntegerForKey("select_event_character_id", chara_id);
        }
        stockKey = korrin2d::StringUtils::format("heart_stock_num_event%d", event_id);
    }
    // Every table of the screen is indexed by the partner: an id without a row shows character 0.
    if (chara_id < 0 || chara_id >= PARTNER_CHARA_NUM) {
        korrin2d::log("TitleScene::init partner %d has no route; showing character 0", chara_id);
        chara_id = 0;
    }
    // Remembers what the heart view is about to show; updateHeartView compares the store with this
    // value to decide whether the picture must be replaced.
    shown_stock_num = store()->getIntegerForKey(stockKey, 0);
    store()->setIntegerForKey("album_old_tab", 0);

    korrin2d::Director* director = korrin2d::Director::getInstance();
    // Fits a layout designed 640 units wide to the window, before any picture is created. With a
    // window size of 320 the factor is 2 and layout_scale is 0.5, so a design position of 100
    // lands at 50.
    director->setContentScaleFactor(640 / director->getWinSize().width);
    winSize = director->getWinSize();
    layout_scale = winSize.width / 640;

    login_days = store()->getIntegerForKey("continue_login_days", 0);
    // A pending login day is counted once: the flag is cleared as the count goes up, for example
    // from 4 to 5, and the pending time becomes the last login time.
    if (store()->getIntegerForKey("temp_continue_login_days_update", 0) != 0) {
        store()->setIntegerForKey("temp_continue_login_days_update", 0);
        ++login_days;
        store()->setIntegerForKey("continue_login_days", login_days);
        store()->setStringForKey("last_login_update_time",
                                 store()->getStringForKey("temp_last_login_update_time", ""));
    }

    // Needs the range-checked chara_id, since it indexes the story tables, and must come before
    // the face timer and the menu bar, which use scenario_num and story_num.
    readNextStoryPosition();
    addBackground();
    // The partner's face changes only once the story has moved past scenario 1; until then face 1
    // stays.
    if (scenario_num > 1) {
        m_randomState = static_cast<unsigned int>(std::time(nullptr));
        std::srand(m_randomState);
        schedule(schedule_selector(TitleScene::onChangeBGImage), kFaceSeconds,
                 korrin2d::Scheduler::REPEAT_FOREVER, kFaceSeconds);
    }
    addRecommendButton();
    addMenuBar();
    addMenuButton();
    // Shared by the character select button and the video button, so both take their height from
    // one value. It is in design units and still has to be scaled.
    select_btn_y = static_cast<int>(designHeight() - 250);
    addCharaSelectButton();

    m_heartView = createHeartView();
    m_heartView->setPosition(designWidth() / 2 * layout_scale, 430 * layout_scale);
    addChild(m_heartView, 2, HEART_VIEW_TAG);
    addBand(designHeight() - 100);
    addBand(0);
    // Built last because it takes select_btn_y and layout_scale, which are set above.
    video_button =
        new RewardedVideoButton(this, this, kVideoButtonX, static_cast<float>(select_btn_y), layout_scale);
    return true;
}

// In main mode the clear status alone decides. In an event each ending the route has must have its
// own flag set to 1, and the first one missing settles the answer.
bool TitleScene::isRouteFinished() const {
    if (!isEventMode())
        return getClearStatus(chara_id, static_cast<_e_event_id>(event_id),
                              static_cast<_e_mode_type>(mode_type)) == 9;
    // An event route is finished by its own ending flags, one per ending scenario of its table.
    const int row = eventTableRow(EventUtils::getEventIndexFromId(event_id));
    // The scenarios from FIRST_ENDING_SCENARIO to the chapter count are the endings. With a
    // chapter count one above FIRST_ENDING_SCENARIO this gives 2, so the "normal" and "happy"
    // flags are required.
    const int endings = g_chapter_num[chara_id][row] - FIRST_ENDING_SCENARIO + 1;
    static const char* const kFlags[ENDING_NUM] = {"normal", "happy", "super_happy", "hyper_happy",
                                                   "ultra_happy"};
    // Without this a route that has no endings would skip the loop and count as finished.
    if (endings <= 0)
        return false;
    for (int i = 0; i < endings && i < ENDING_NUM; ++i) {
        const std::string key =
            korrin2d::StringUtils::format("event_story_cleared_flag_%s_%d_%d", kFlags[i], chara_id, event_id);
        if (store()->getIntegerForKey(key, 0) != 1)
            return false;
    }
    return true;
}

// The stored position indexes the story tables, so it is accepted only inside them: scenario 1 to the
// route's chapter count, sub 1-5 and story 1 to that scenario's count. A finished route keeps the position
// written after its last ending.
void TitleScene::readNextStoryPosition() {
    // The start of the story is the default, kept when nothing is stored and for fields the text
    // lacks: "3,2" leaves story_num at 1.
    scenario_num = scenario_sub_num = story_num = 1;
    const std::string key =
        isMainMode() ? korrin2d::StringUtils::format("story_progress_%d", chara_id)
                     : korrin2d::StringUtils::format("event_story_progress_%d_%d", chara_id, event_id);
    const std::string text = store()->getStringForKey(key, "");
    if (text.empty())
        return;
    const std::vector<std::string> fields = split(text, ',');
    int* targets[] = {&scenario_num, &scenario_sub_num, &story_num};
    // Fields past the third are ignored. Text that is not a number becomes 0, which the range
    // check below turns down.
    for (size_t i = 0; i < fields.size() && i < 3; ++i)
        *targets[i] = std::atoi(fields[i].c_str());

    const int row = isMainMode() ? 0 : eventTableRow(EventUtils::getEventIndexFromId(event_id));
    const int chapters = g_chapter_num[chara_id][row];
    // Scenario and sub number share one zero-based index: 1,1 gives 0 and 3,2 gives 3. The subs of
    // an ending scenario therefore take the slots that follow it.
    const int index = scenario_num + scenario_sub_num - 2;
    // The order of the tests matters: the story count is read from the table only after index has
    // been shown to lie inside it.
    const bool inTables = scenario_num >= 1 && scenario_num <= chapters && scenario_sub_num >= 1 &&
                          scenario_sub_num <= ENDING_NUM && index >= 0 && index < SCENARIO_MAX &&
                          story_num >= 1 && story_num <= g_character_story_num[chara_id][row][index];
    // The finished check comes second, so the ending flags are read only when the position is
    // outside the tables.
    if (inTables || isRouteFinished())
        return;
    korrin2d::log("TitleScene::init progress [%s] of %s is outside the story tables; starting at 1,1,1",
                  text.c_str(), key.c_str());
    // All three go back together, since a mix of good and bad fields would point at an unrelated
    // story. The stored text is left as it is.
    scenario_num = scenario_sub_num = story_num = 1;
}

void TitleScene::addBackground() {
    // Lifts the art on tall screens and never puts it below the bottom edge: a design height of
    // 1136 gives 76, while 960 would give -100 and is held at 0.
    const float y0 = std::max(0.0f, static_cast<float>(static_cast<int>(designHeight() - 1060)));
    std::string background;
    if (isMainMode()) {
        background = folderPicture(kBackgroundMain);
    } else {
        // tm_mon runs from 0 to 11 and the event pictures are numbered from 1, so February (1)
        // loads the picture ending in _2.
        const int month = TimeManager::getInstance()->getTime().tm_mon + 1;
        background = korrin2d::StringUtils::format(kBackgroundEvent, folder(), month);
    }
    korrin2d::Sprite* bg = spriteOf(background);
    bg->setAnchorPoint(Vec2(0, 0));
    bg->setPosition(0, y0 * layout_scale);
    addChild(bg, 0);

    // Same z as the background, so being added after it is what puts the partner in front. The
    // pointer is kept because changeFace swaps the texture of this sprite.
    partner_sprite = spriteOf(korrin2d::StringUtils::format(kPartner, folder(), chara_id + 1, 1));
    partner_sprite->setAnchorPoint(Vec2(0, 0));
    partner_sprite->setPosition(0, y0 * layout_scale);
    addChild(partner_sprite, 0);
}

void TitleScene::addRecommendButton() {
    // One answer selects the button picture, the line of text and the text colour, so the three
    // always match.
    const bool newApp = NewAppTitleManager::getInstance()->isExistNewAppTitle();
    CustomMenu* button = CustomMenu::create(newApp ? kRecommendNew : kRecommend, this,
                                            menu_selector(TitleScene::onBtnRecommendGame));
    CustomMenuItem* item = button->getItem();
    const std::string text = korrin2d::StringUtils::format(
        "%s\n%s", store()->getStringForKey("first_name", "--").c_str(),
        LanguageManager::getInstance()->LocalizedString(newApp ? kNewAppLine : kMoreLine, "none").c_str());
    korrin2d::Label* label =
        korrin2d::Label::createWithTTF(text, "Helvetica", 16, Size(130, 80), korrin2d::TextHAlignment::CENTER,
                                       korrin2d::TextVAlignment::CENTER);
    label->setColor(newApp ? kNewAppColor : kMoreColor);
    label->setAnchorPoint(Vec2(0, 1));
    label->setPosition(0, item->getContentSize().height + 4);
    // Placed on the item rather than on the layer, so the text moves along with the button during
    // its slide and hops.
    item->addChild(label);

    button->setAnchorPoint(Vec2(0, 0));
    korrin2d::Menu* menu = button->getMenu();
    button->setPosition(0, 224 * layout_scale);
    addChild(menu, 3, RECOMMEND_TAG);
    // The entrance starts 200 below, waits half a second, rises 208 and settles back 8. The sum is
    // zero, so the button ends where it was laid out; only then does the hopping begin.
    menu->runAction(korrin2d::Sequence::create(
        korrin2d::MoveBy::create(0, Vec2(0, -200)), korrin2d::DelayTime::create(0.5f),
        korrin2d::EaseOut::create(korrin2d::MoveBy::create(0.3f, Vec2(0, 208)), 1.2f),
        korrin2d::MoveBy::create(0.1f, Vec2(0, -8)), korrin2d::CallFunc::create([this] { updateRecmBtn(); }),
        nullptr));
}

void TitleScene::updateRecmBtn() {
    // The hops start and end in the same place, so they can repeat without drifting: a 2 second
    // pause, then three jumps of height 10 in 0.75 seconds.
    if (korrin2d::Node* button = getChildByTag(RECOMMEND_TAG)) {
        button->runAction(korrin2d::RepeatForever::create(korrin2d::Sequence::create(
            korrin2d::DelayTime::create(2.0f), korrin2d::JumpBy::create(0.75f, Vec2(0, 0), 10, 3), nullptr)));
    }
}

void TitleScene::onBtnRecommendGame(korrin2d::Ref* sender) {
    korrin2d::log("TitleScene::onBtnRecommendGame");
    AudioManager::getInstance()->playSE(SE_OK);
    Korrin2dExt::BrowserLauncher::launchUrl(HostConfig::gamesPageUrl().c_str());
}

void TitleScene::addMenuBar() {
    korrin2d::Sprite* bar = spriteOf(folderPicture(kMenuBar));
    bar->setAnchorPoint(Vec2(0, 0));
    bar->setPosition(0, 100 * layout_scale);
    addChild(bar, 4, MENU_BAR_TAG);

    CustomMenu* album =
        CustomMenu::create(folderPicture(kAlbumButton).c_str(), this, menu_selector(TitleScene::onBtnAlbum));
    // Positions here are relative to the bar's own corner, because its buttons and the ticker are
    // its children and move with it.
    album->setPosition(83 * layout_scale, 81 * layout_scale);
    bar->addChild(album->getMenu(), 0);

    CustomMenu* start = createGameStartBtn();
    start->setPosition(320 * layout_scale, 108 * layout_scale);
    bar->addChild(start->getMenu(), 0);
    addGroupTicker(bar);
}

void TitleScene::addGroupTicker(korrin2d::Node* menuBar) {
    // The call reports the kind through this variable as well as returning the ids. A kind of 1 or
    // an empty list means no ticker is added to the bar.
    _e_next_story_group kind = static_cast<_e_next_story_group>(0);
    const std::vector<int> ids = StoryGroupConfig::getInstance()->getNextStoryGroupCharaIds(
        &kind, groupType(), static_cast<_e_chara_id>(chara_id), scenario_num, story_num,
        isMainMode() ? 0 : event_id);
    if (kind == 1 || ids.empty())
        return;
    // Joins the names for the ticker: one id gives "Aの", two give "A & Bの".
    std::string names;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i > 0)
            names += " & ";
        names += getJapaneseCharaNames(static_cast<_e_chara_id>(ids[i]));
    }
    names += "の";
    korrin2d::Node* ticker = createTextScrollView(kTickerFrame, names, 28, kTickerColor, 0.02f);
    // The holder is placed by its lower left corner, so half its width is taken from 320, the
    // middle of the 640-wide design, to centre it.
    ticker->setPosition((320 - ticker->getContentSize().width / 2) * layout_scale, 178 * layout_scale);
    menuBar->addChild(ticker, 10);
}

korrin2d::Node* TitleScene::createTextScrollView(const char* frameFile, const std::string& text,
                                                 float fontSize, const Color3B& color, float interval) {
    korrin2d::Sprite* frame = spriteOf(frameFile);
    const Size frameSize = frame->getContentSize();
    // A fully transparent layer of the frame's size carries both the frame and the moving text, so
    // the caller can measure and place them as one node.
    korrin2d::LayerColor* holder =
        korrin2d::LayerColor::create(Color4B(0, 0, 0, 0), frameSize.width, frameSize.height);
    frame->setPosition(frameSize.width / 2, frameSize.height / 2);
    holder->addChild(frame);

    korrin2d::Label* label = korrin2d::Label::createWithTTF(text, "", fontSize);
    label->setColor(color);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    const float labelHeight = label->getContentSize().height;
    label->setPosition(0, 4 - labelHeight / 2);

    // The view is 40 narrower than the frame and starts at 20, which leaves a margin of 20 on both
    // sides where the text is cut off. The label itself is the scrolled container.
    korrin2d::ScrollView* view = korrin2d::ScrollView::create(Size(frameSize.width - 40, labelHeight), label);
    view->setDirection(korrin2d::ScrollView::Direction::HORIZONTAL);
    // Only the timer moves the text; with touch on, a drag would fight with it.
    view->setTouchEnabled(false);
    view->setPosition(20, frameSize.height / 2 - labelHeight / 2 + 4);
    view->setContentOffset(Vec2(view->getViewSize().width * 0.25f, 0));
    holder->addChild(view);
    // The step repeats on the view itself, so it ends when the view is destroyed and the captured
    // pointer is not used after that. At an interval of 0.02 the text moves about 100 units a
    // second at most.
    view->runAction(korrin2d::RepeatForever::create(korrin2d::Sequence::create(
        korrin2d::DelayTime::create(interval),
        korrin2d::CallFunc::create([this, view] { onTextScrollView(view); }), nullptr)));
    return holder;
}

void TitleScene::onTextScrollView(korrin2d::ScrollView* view) {
    Vec2 offset = view->getContentOffset();
    offset.x -= 2;
    // Wraps once the text has passed the left edge completely. With text 300 wide in a view 400
    // wide, the step from -300 to -302 puts it at 400, just outside the right edge.
    if (offset.x < -view->getContainer()->getContentSize().width)
        offset.x = view->getViewSize().width;
    view->setContentOffset(offset);
}

void TitleScene::addMenuButton() {
    CustomMenu* menu = CustomMenu::create(kMenuButton, this, menu_selector(TitleScene::onBtnMenu));
    menu->setAnchorPoint(Vec2(0.5f, 1));
    // With its anchor at the top edge, the button hangs 20 units below the upper black band, which
    // ends at designHeight() - 100.
    menu->setPosition(60 * layout_scale, (designHeight() - 120) * layout_scale);
    addChild(menu->getMenu(), 1);
}

void TitleScene::addCharaSelectButton() {
    CustomMenu* button =
        CustomMenu::create(kCharaSelectButton, this, menu_selector(TitleScene::onBtnChangeCharacter));
    button->setAnchorPoint(Vec2(0, 1));
    button->setIndexTag(0);
    CustomMenuItem* item = button->getItem();
    const Size size = item->getContentSize();
    // The anchor is at the left, so the item's width is subtracted to make the button end at the
    // right edge.
    button->setPosition((designWidth() - size.width) * layout_scale, select_btn_y * layout_scale);
    addChild(button->getMenu(), 0);
    // The white flash draws attention to the button until the store records a first tap. It is a
    // child of the item, hence the position at half the item's size.
    if (store()->getIntegerForKey("is_tap_chara_select", 0) == 0) {
        korrin2d::Sprite* flash = createFillSpriteWithFlashing(kCharaSelectButton, Color3B::WHITE);
        flash->setPosition(size.width / 2, size.height / 2);
        item->addChild(flash, 0, CHARA_SELECT_FLASH_TAG);
    }
}

void TitleScene::addBand(float y) {
    // An opaque strip 100 units high across the full width. Its z of 10 covers the other pictures
    // and menus added to this layer in this code, which stay at 4 or lower.
    korrin2d::LayerColor* band =
        korrin2d::LayerColor::create(Color4B(0, 0, 0, 255), designWidth() * layout_scale, 100 * layout_scale);
    band->setPosition(0, y * layout_scale);
    addChild(band, 10);
}

// --- the partner's face ----------------------------------------------------------------------------------

void TitleScene::onChangeBGImage(float dt) {
    // Drawn once and captured, then reduced to a face from 1 to 4: r = 7 gives 4. Face 0 is shown
    // for kBlinkSeconds in between, and the same face may come up twice running.
    const int r = std::rand();
    partner_sprite->runAction(korrin2d::Sequence::create(
        korrin2d::CallFunc::create([this] { changeFace(0); }), korrin2d::DelayTime::create(kBlinkSeconds),
        korrin2d::CallFunc::create([this, r] { changeFace(r % 4 + 1); }), nullptr));
}

void TitleScene::changeFace(int face) {
    const std::string file = korrin2d::StringUtils::format(kPartner, folder(), chara_id + 1, face);
    // If the picture cannot be loaded, the current face simply stays.
    if (korrin2d::Texture2D* texture = korrin2d::Director::getInstance()->getTextureCache()->addImage(file))
        partner_sprite->setTexture(texture);
}

// --- the heart view --------------------------------------------------------------------------------------

korrin2d::Node* TitleScene::makeStockPicture(int stock) {
    // The count is part of the file name, so every stock value that can occur needs its own
    // picture; one without a picture appears blank.
    korrin2d::Sprite* picture = spriteOf(korrin2d::StringUtils::format(kStock, stock));
    picture->setAnchorPoint(Vec2(0, 0));
    picture->setPosition(22, 10);
    return picture;
}

korrin2d::Node* TitleScene::makeAnimatedBalloon(const char* format, int tag) {
    const std::string first = korrin2d::StringUtils::format(format, folder(), 1);
    korrin2d::Sprite* picture = spriteOf(first);
    const Size size = picture->getContentSize();
    korrin2d::LayerColor* balloon =
        korrin2d::LayerColor::create(Color4B(0, 0, 0, 0), size.width, size.height);
    // Layers ignore their anchor by default and are placed by the corner. Without this call the
    // balloon would not be centred on 197,148.
    balloon->setIgnoreAnchorPointForPosition(false);
    balloon->setAnchorPoint(Vec2(0.5f, 0.5f));
    balloon->setPosition(197, 148);
    balloon->setTag(tag);
    picture->setPosition(size.width / 2, size.height / 2);
    balloon->addChild(picture);
    // Two pictures alternate every half second for as long as the balloon lives. The caller's tag
    // is how updateHeartView finds and removes it.
    korrin2d::Animation* animation = korrin2d::Animation::create();
    animation->addSpriteFrameWithFile(first);
    animation->addSpriteFrameWithFile(korrin2d::StringUtils::format(format, folder(), 2));
    animation->setDelayPerUnit(0.5f);
    picture->runAction(korrin2d::RepeatForever::create(korrin2d::Animate::create(animation)));
    return balloon;
}

korrin2d::Node* TitleScene::createHeartView() {
    korrin2d::Sprite* view = spriteOf(kHeartBackground);
    const int tickets = shown_ticket_num;
    // The refill button flashes only when a refill is both needed and possible: no stock left and
    // at least one ticket.
    const bool refillFlash = shown_stock_num == 0 && tickets >= 1;

    CustomMenu* refill =
        CustomMenu::create(kRefillButton, this, menu_selector(TitleScene::onBtnRefresh), Color4B(0, 0, 0, 0));
    refill->setAnchorPoint(Vec2(0, 0));
    refill->setPosition(197, 70);
    korrin2d::Menu* refillMenu = refill->getMenu();
    view->addChild(refillMenu, 0, REFILL_BUTTON_TAG);
    if (refillFlash) {
        korrin2d::Sprite* flash = createFillSpriteWithFlashing(kRefillButton, Color3B::WHITE);
        const Size size = refill->getItem()->getContentSize();
        // The flash is a sibling of the button, so it can be removed by tag alone. It is placed by
        // its centre and the button by its corner, hence the added half sizes.
        flash->setPosition(197 + size.width / 2, 70 + size.height / 2);
        view->addChild(flash, 0, REFILL_FLASH_TAG);
    }

    bool balloon = false;
    if (shown_stock_num == 0 && tickets >= 1) {
        // A balloon still marked as open is shown again. Otherwise it opens only if it has never
        // been shown, and both keys are set at that moment, so once dismissed it does not return
        // from here.
        if (store()->getIntegerForKey("is_recovery_btn_notify", 0) != 0) {
            balloon = true;
        } else if (store()->getIntegerForKey("is_already_recovery_btn_notify_view", 0) == 0) {
            store()->setIntegerForKey("is_recovery_btn_notify", 1);
            store()->setIntegerForKey("is_already_recovery_btn_notify_view", 1);
            balloon = true;
        }
    }
    if (balloon)
        view->addChild(makeAnimatedBalloon(kRecoveryBalloon, RECOVERY_BALLOON_TAG), 10);

    korrin2d::Sprite* text = spriteOf(kStockText);
    text->setAnchorPoint(Vec2(0, 0));
    text->setPosition(11, 76);
    view->addChild(text, 0);
    view->addChild(makeStockPicture(shown_stock_num), 0, STOCK_TAG);
    korrin2d::Sprite* plus = spriteOf(kPlus);
    plus->setAnchorPoint(Vec2(0, 0));
    plus->setPosition(262, 18);
    view->addChild(plus, 0);
    korrin2d::Sprite* icon = spriteOf(kHeartIcon);
    icon->setAnchorPoint(Vec2(0, 0));
    icon->setPosition(288, 10);
    view->addChild(icon, 0, HEART_ICON_TAG);
    // The icon flash accompanies the balloon and is removed together with it in updateHeartView.
    if (balloon) {
        korrin2d::Sprite* flash = createFillSpriteWithFlashing(kHeartIcon, Color3B::WHITE);
        const Size size = icon->getContentSize();
        flash->setPosition(288 + size.width / 2, 10 + size.height / 2);
        view->addChild(flash, 0, ICON_FLASH_TAG);
    }
    korrin2d::Layer* digits = NumberCreater::createNum(tickets, balloon);
    digits->setAnchorPoint(Vec2(0, 0));
    digits->setPosition(340, 18);
    view->addChild(digits, 0, TICKET_DIGITS_TAG);
    return view;
}

void TitleScene::updateHeartView() {
    korrin2d::Node* view = m_heartView;
    if (!view)
        return;
    // Tickets, stock and the notify keys are read afresh, because a refill or a close button can
    // change them while the screen is up.
    const int tickets = TicketManager::getInstance()->getTicketNum();
    const std::string stockKey =
        isMainMode() ? "heart_stock_num" : korrin2d::StringUtils::format("heart_stock_num_event%d", event_id);
    const int stock = store()->getIntegerForKey(stockKey, 0);
    const int notify = store()->getIntegerForKey("is_recovery_btn_notify", 0);

    // The stock picture is replaced only when the number has changed; the tag lets the old one be
    // found without a stored pointer.
    if (stock != shown_stock_num) {
        shown_stock_num = stock;
        view->removeChildByTag(STOCK_TAG);
        view->addChild(makeStockPicture(stock), 0, STOCK_TAG);
    }
    // While notify is 0 the digits are rebuilt on each call, even with the same count. That is how
    // digits created together with the balloon give way to plain ones after it is dismissed.
    if (notify == 0 || tickets != shown_ticket_num) {
        shown_ticket_num = tickets;
        view->removeChildByTag(TICKET_DIGITS_TAG);
        korrin2d::Layer* digits = NumberCreater::createNum(tickets, false);
        digits->setAnchorPoint(Vec2(0, 0));
        digits->setPosition(340, 18);
        view->addChild(digits, 0, TICKET_DIGITS_TAG);
    }
    if (notify == 0) {
        view->removeChildByTag(RECOVERY_BALLOON_TAG);
        view->removeChildByTag(ICON_FLASH_TAG);
    }
    if (stock > 0) {
        // Any stock ends the flash. With none left and a ticket in hand it is added, but only if
        // it is absent, so repeated calls do not stack copies.
        view->removeChildByTag(REFILL_FLASH_TAG);
    } else if (tickets >= 1 && !view->getChildByTag(REFILL_FLASH_TAG)) {
        korrin2d::Sprite* flash = createFillSpriteWithFlashing(kRefillButton, Color3B::WHITE);
        const Size size = flash->getContentSize();
        flash->setPosition(197 + size.width / 2, 70 + size.height / 2);
        view->addChild(flash, 0, REFILL_FLASH_TAG);
    }

    korrin2d::Node* timeBalloon = view->getChildByTag(RECOVERY_TIME_BALLOON_TAG);
    // The key alone decides: 1 creates the balloon if it is not there yet, any other value removes
    // it. The close button therefore only has to write the key.
    if (store()->getIntegerForKey("is_recovery_time_notify", 0) == 1) {
        if (!timeBalloon) {
            korrin2d::Node* balloon = makeAnimatedBalloon(kRecoveryTimeBalloon, RECOVERY_TIME_BALLOON_TAG);
            const Size size = balloon->getContentSize();
            korrin2d::Sprite* close = spriteOf(folderPicture(kBalloonClose));
            close->setAnchorPoint(Vec2(1, 1));
            close->setPosition(size.width - 3, size.height - 3);
            // The cross jumps 3 units up and back every half second. It is decoration only; taps
            // are taken by the separate area below.
            close->runAction(korrin2d::RepeatForever::create(korrin2d::Sequence::create(
                korrin2d::MoveBy::create(0, Vec2(0, 3)), korrin2d::DelayTime::create(0.5f),
                korrin2d::MoveBy::create(0, Vec2(0, -3)), korrin2d::DelayTime::create(0.5f), nullptr)));
            balloon->addChild(close);
            // An invisible 56 by 56 tap area, larger than a touch on the cross needs. Centred 14
            // inside the corner, it reaches 14 beyond the balloon's edge on both sides.
            CustomMenu* closeArea = CustomMenu::create(
                Size(56, 56), this, menu_selector(TitleScene::closeNotifyRecoveryFukidashi),
                Color4B(0, 0, 0, 0), false);
            closeArea->setAnchorPoint(Vec2(0.5f, 0.5f));
            // Tells closeNotifyRecoveryFukidashi which key to clear: 2 stands for the recovery
            // time balloon, 1 for the recovery button balloon.
            closeArea->setIndexTag(2);
            closeArea->setPosition(size.width - 14, size.height - 14);
            balloon->addChild(closeArea->getMenu());
            view->addChild(balloon, 10);
        }
    } else if (timeBalloon) {
        timeBalloon->removeFromParent();
    }
}

void TitleScene::closeNotifyRecoveryFukidashi(korrin2d::Ref* sender) {
    auto* node = dynamic_cast<korrin2d::Node*>(sender);
    if (!node)
        return;
    // Read before the menu is removed, because removing it may free the node. Taking the menu away
    // at once prevents a second tap; the balloon itself goes at the next updateHeartView.
    const int index = node->getTag();
    if (korrin2d::Node* menu = node->getParent())
        menu->removeFromParent();
    if (index == 2)
        store()->setIntegerForKey("is_recovery_time_notify", 0);
    else if (index == 1)
        store()->setIntegerForKey("is_recovery_btn_notify", 0);
}

void TitleScene::onBtnRefresh(korrin2d::Ref* sender) {
    korrin2d::log("TitleScene::onBtnRefresh");
    AudioManager::getInstance()->playSE(SE_OK);
    // Mode, event and stock are read again here instead of using shown_stock_num, which can lag
    // behind the store until the next refresh.
    const std::string key =
        EventUtils::getModeEvent() == MODE_TYPE_EVENT
            ? korrin2d::StringUtils::format("heart_stock_num_event%d", EventUtils::getEventId())
            : std::string("heart_stock_num");
    if (store()->getIntegerForKey(key, 0) == FULL_STOCK) {
        PopupModalLayer* box = PopupModalLayer::create();
        box->setText(LanguageManager::getInstance()->LocalizedString(kStockFull, "none"));
        box->setType(POPUP_TYPE_OK);
        // The box hangs on the parent, so without one it is neither added nor run.
        if (korrin2d::Node* parent = getParent()) {
            parent->addChild(box, kPopupZ);
            box->exec();
        }
        return;
    }
    // Reached only when the stock is not full.
    if (HeartRefreshSelectModalLayer* dialog = HeartRefreshSelectModalLayer::create())
        dialog->show();
}

// --- the message box, lifecycle and update ---------------------------------------------------------------

void TitleScene::showRecoveryPopup(const std::string& text, int fontSize) {
    PopupModalLayer* box = PopupModalLayer::create();
    box->setText(text);
    box->setFontSize(fontSize);
    box->setType(POPUP_TYPE_OK);
    // Routes the box's button to onClickButton, which also closes it.
    box->setCallBack(this);
    if (korrin2d::Node* parent = getParent()) {
        parent->addChild(box, kPopupZ, LAYER_TAG);
        box->exec();
    }
}

void TitleScene::onClickButton(PopupModalLayer* popup, _e_onclick_event_ event) {
    // Confirming the refill message is what clears the new event mark; onEnterTransitionDidFinish
    // leaves the mark alone while that message is up.
    if (event == ONCLICK_OK)
        EventManager::getInstance()->setHasNewEvent(false);
    // Detached before closing, so the popup no longer points at this layer while it goes away.
    popup->setCallBack(nullptr);
    popup->close();
}

void TitleScene::onBtnBack(korrin2d::Ref* sender) {
    // Only leaves a mark for update. The notification and the key listener can both report the
    // same press, and the shared flag turns them into one exit dialog.
    back_pressed = true;
}

void TitleScene::onWindowForeground(korrin2d::Ref* sender) {
    korrin2d::log("TitleScene::onWindowForeground()");
}

void TitleScene::onKeyReleased(korrin2d::EventKeyboard::KeyCode keyCode, korrin2d::Event* event) {
    if (keyCode == korrin2d::EventKeyboard::KeyCode::KEY_BACK)
        back_pressed = true;
}

void TitleScene::onEnter() {
    Layer::onEnter();
    korrin2d::log("--------> TitleScene::onEnter() start");
    // Both observers hold a plain pointer to this layer, so they must be removed again, which
    // happens in onExitTransitionDidStart.
    korrin2d::NotificationCenter* center = korrin2d::NotificationCenter::getInstance();
    center->addObserver(this, callfuncO_selector(TitleScene::onWindowForeground), "EVENT_WINDOW_FOREGROUND",
                        nullptr);
    center->addObserver(this, callfuncO_selector(TitleScene::onBtnBack), "EVENT_KEY_BACK", nullptr);
    AudioManager::getInstance()->playBGM(isMainMode() ? BGM_TOP : BGM_EVENT_TOP);
    Ad::Provider* provider = Ad::Provider::shared();
    // The status is remembered even when the banner is not ready, so that update can notice the
    // change to Ready and show it then.
    header_status = provider->status(Ad::HeaderBanner);
    if (header_status == Ad::Ready)
        AdManager::getInstance()->showAdmobHeader();
    footer_status = provider->status(Ad::FooterBanner);
    if (footer_status == Ad::Ready)
        AdManager::getInstance()->showAdmobFooter();
    korrin2d::log("--------> TitleScene::onEnter() end");
}

void TitleScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    korrin2d::log("--------> TitleScene::onEnterTransitionDidFinish() start: 0x%lX",
                  reinterpret_cast<unsigned long>(korrin2d::Director::getInstance()->getRunningScene()));
    bool recoveryShown = false;
    // The refill message belongs to the first login of a day; clearing the flag here keeps it from
    // appearing again on the next visit to the screen.
    if (store()->getBoolForKey("login_firsttime_inday", false)) {
        showRecoveryPopup(LanguageManager::getInstance()->LocalizedString(kStockRefilled, "none"), 24);
        store()->setBoolForKey("login_firsttime_inday", false);
        recoveryShown = true;
    }
    // Only a count of exactly 1 shows the interstitial, and it is reset first, so it appears once.
    if (store()->getIntegerForKey("login_time_count", 0) == 1) {
        store()->setIntegerForKey("login_time_count", 0);
        AdManager::getInstance()->showADGInterstatial();
    }
    // At most one of these three is shown, in this order: the review popup, the end-of-story ad,
    // the text popup. The flag records whether the last was asked for, so that leaving hides only
    // what was requested.
    text_popup_requested = false;
    if (ReviewManager::isShowReviewPopup()) {
        ReviewManager::getInstance()->showReviewPopup(this);
    } else if (AdInterstitalViewController::getInstance()->isShowMainStoryEnd()) {
        AdInterstitalViewController::getInstance()->showMainStoryEnd();
    } else {
        AdManager::getInstance()->setVisibleImobileTextPopup(true);
        text_popup_requested = true;
    }
    // With the refill message open, this is left to its OK button.
    if (!recoveryShown)
        EventManager::getInstance()->setHasNewEvent(false);

    // Created only now, so key releases during the transition do not reach this screen. The
    // handler captures this layer and has to be removed before the layer goes.
    key_listener = korrin2d::EventListenerKeyboard::create();
    key_listener->onKeyReleased = [this](korrin2d::EventKeyboard::KeyCode code, korrin2d::Event* event) {
        onKeyReleased(code, event);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(key_listener, this);
    // Started last; a back press marked during the transition waits in back_pressed until the
    // first update.
    scheduleUpdate();
}

void TitleScene::update(float dt) {
    refresh_elapsed += dt;
    // Checked on every frame, outside the interval below, so the exit dialog opens without delay.
    if (back_pressed) {
        CommonBridge::showAidExit();
        back_pressed = false;
    }
    // Store and ad states are polled at this interval rather than every frame. The count restarts
    // from 0, so time beyond the limit is dropped and the refreshes may drift slightly.
    if (refresh_elapsed > REFRESH_SECONDS) {
        refresh_elapsed = 0;
        updateHeartView();
        Ad::Provider* provider = Ad::Provider::shared();
        // Shows a banner only on its change to Ready. The remembered status is never set back in
        // update, so each banner is requested at most once per entry to the screen, onEnter
        // included.
        if (provider->status(Ad::HeaderBanner) == Ad::Ready && header_status != Ad::Ready) {
            header_status = Ad::Ready;
            AdManager::getInstance()->showAdmobHeader();
        }
        if (provider->status(Ad::FooterBanner) == Ad::Ready && footer_status != Ad::Ready) {
            footer_status = Ad::Ready;
            AdManager::getInstance()->showAdmobFooter();
        }
        if (video_button) {
            // Passes the plays left, so a maximum of 5 with 2 used gives 3. The last argument
            // stays true until a tap on the button has been stored.
            video_button->updateView(
                AppConfigUtils::getMaxMoviePlayCount() - AdManager::getInstance()->getNowMoviePlayCount(),
                provider->status(Ad::TicketRewardedVideo),
                store()->getIntegerForKey("is_already_movie_ad_btn_tap", 0) == 0);
        }
    }
    Layer::update(dt);
}

void TitleScene::onExitTransitionDidStart() {
    korrin2d::log("TitleScene::onExit()**");
    // Polling stops as the transition out begins, so no banner or balloon is added to a screen
    // that is leaving.
    unscheduleUpdate();
    if (text_popup_requested)
        AdManager::getInstance()->setVisibleImobileTextPopup(false);
    // The listener exists only if the transition in was completed, so it may still be null here.
    // Clearing the pointer prevents a second removal.
    if (key_listener) {
        getEventDispatcher()->removeEventListener(key_listener);
        key_listener = nullptr;
    }
    // The timer runs only for routes past scenario 1, so there may be nothing to stop.
    unschedule(schedule_selector(TitleScene::onChangeBGImage));
    korrin2d::NotificationCenter* center = korrin2d::NotificationCenter::getInstance();
    center->removeObserver(this, "EVENT_WINDOW_FOREGROUND");
    center->removeObserver(this, "EVENT_KEY_BACK");
    Layer::onExitTransitionDidStart();
}

void TitleScene::onExit() {
    // The screen's own teardown was done when the transition out started; only the base class work
    // remains.
    korrin2d::log("TitleScene::onExit()**");
    Layer::onExit();
}
