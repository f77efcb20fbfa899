/*
 * Lays out a board of buttons whose handlers mostly write progress straight into UserDefault,
 * under the keys the helpers at the top build. Those helpers walk the chapter and story tables, so
 * reset, last chapter, clear and jump share one idea of which stories exist. Route 0 is the main
 * story and route 1 the event story, whose keys also carry an event id. The month picked on screen
 * stays in the layer until the start button passes it on and returns to the splash.
 */
#include "Debug/DebugScene.h"

#include <ctime>
#include <string>

#include "Debug/DebugAdScene.h"
#include "ad/AdManager.h"
#include "core/CustomMenu.h"
#include "core/DrawingHelpers.h"
#include "core/TimeManager.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scene/Sprite.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/EventManager.h"
#include "story/EventUtils.h"
#include "story/GameData.h"
#include "story/RecoveryTimeManager.h"
#include "story/SideStoryTicketPieceManager.h"
#include "story/SideStoryUtils.h"
#include "story/StoryUtils.h"
#include "story/TicketManager.h"
#include "support/ReviewManager.h"
#include "ad/SideStoryAdConfig.h"
#include "scenes/SplashScene.h"
#include "takeover/TakeoverUtils.h"

using korrin2d::Color3B;
using korrin2d::Color4B;
using korrin2d::Size;
using korrin2d::StringUtils::format;

namespace {

const Color3B kTextColor(139, 53, 22);
const Color4B kPressOverlay(0, 0, 0, 136);
const char* const kClockEvent = "時計通りにイベントを開始";
const char* const kLastGetTime = "Mon Oct 19 18:16:08 2015 JST";
constexpr int kMonths = 12;
constexpr int kEventRoute = 1;
constexpr int kLastSub = 5;
constexpr int kDaySeconds = 86400;

korrin2d::UserDefault* store() {
    return korrin2d::UserDefault::getInstance();
}

// The id of the event at index 1, whatever month is picked on the screen. The event keys in the
// reset, last-chapter, clear and heart handlers all use it.
int eventId() {
    return EventUtils::getEventIdFromIndex(1);
}

// The number of stories of a route's scenario and sub number; an entry past the table counts as none.
int storyCount(int chara, int route, int scenario, int sub) {
    // Sub numbers above 1 continue past the last scenario's entry. With ten scenarios, scenario 3
    // sub 1 reads index 2, and scenario 10 subs 1 to 5 read indexes 9 to 13. Scenario 3 sub 2
    // would land on scenario 4's entry, so callers use higher subs only for the last scenario.
    const int index = scenario - 1 + sub - 1;
    // A count of 0 makes the callers' story loops run zero times, so an absent entry writes no
    // keys. The route is not checked and has to be 0 or 1.
    if (chara < 0 || chara >= CHARA_NUM || index < 0 || index >= SCENARIO_MAX)
        return 0;
    return g_character_story_num[chara][route][index];
}

// Main keys end in scenario, sub and story, such as 3_1_2 for the second story of scenario 3.
// Event keys put the event id before these numbers. The character must be a valid index, as the
// name table is read without a check.
std::string statusKey(int chara, int route, int scenario, int sub, int story) {
    const char* name = g_character_names[chara].c_str();
    return route == 0 ? format("story_%s_%d_%d_%d", name, scenario, sub, story)
                      : format("story_%s_%d_%d_%d_%d", name, eventId(), scenario, sub, story);
}

// Every story of a route: scenarios 1 to U with sub 1, and in scenario U the subs 1 to 5.
void setEveryStory(int chara, int route, int value) {
    // With a last chapter of 10, this covers scenarios 1 to 9 once each and scenario 10 five
    // times, 14 table entries in all. Reset passes 0 and clear passes 2 as the value.
    const int last = g_chapter_num[chara][route];
    for (int scenario = 1; scenario <= last; ++scenario) {
        const int subs = scenario == last ? kLastSub : 1;
        for (int sub = 1; sub <= subs; ++sub)
            for (int story = 1; story <= storyCount(chara, route, scenario, sub); ++story)
                store()->setIntegerForKey(statusKey(chara, route, scenario, sub, story), value);
    }
}

// The stored form of a progress position: scenario, sub and story joined by commas, so the start
// of a route is "1,1,1".
std::string position(int scenario, int sub, int story) {
    return format("%d,%d,%d", scenario, sub, story);
}

// The main story has five ending flags for each character, while the event story below has three,
// and its keys add the event id.
void setMainFlags(int chara, int value) {
    for (const char* flag : {"super_happy", "happy", "normal", "hyper_happy", "ultra_happy"})
        store()->setIntegerForKey(format("story_cleared_flag_%s_%d", flag, chara), value);
}

void setEventFlags(int chara, int value) {
    for (const char* flag : {"super_happy", "happy", "normal"})
        store()->setIntegerForKey(format("event_story_cleared_flag_%s_%d_%d", flag, chara, eventId()), value);
}

// Only the prologue mode is changed, to the event mode; any other mode stays as it is. The
// last-chapter and clear handlers call this before they mark the prologue as done.
void leaveMode3() {
    if (EventUtils::getModeEvent() == MODE_TYPE_PROLOGUE)
        EventUtils::setModeEvent(MODE_TYPE_EVENT);
}

CustomMenu* imageButton(const char* file, korrin2d::Ref* target, korrin2d::SEL_MenuHandler handler,
                        bool overlay) {
    return overlay ? CustomMenu::create(file, target, handler, kPressOverlay)
                   : CustomMenu::create(file, target, handler);
}

// Empty or non-numeric text gives 0, as does a missing box, so callers must accept 0 as a scenario
// or story number.
int numberIn(korrin2d::EditBox* box) {
    return box ? std::atoi(box->getText()) : 0;
}

}  // namespace

korrin2d::Scene* DebugScene::scene() {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    if (DebugScene* layer = DebugScene::create()) {
        layer->setTag(LAYER_TAG);
        scene->addChild(layer);
    }
    return scene;
}

DebugScene::~DebugScene() = default;

bool DebugScene::init() {
    if (!Layer::init())
        return false;
    eventMonth = 0;
    const Size win = korrin2d::Director::getInstance()->getWinSize();
    scale = win.width / 640;
    const float w = win.width, h = win.height, s = scale;

    addChild(korrin2d::LayerColor::create(Color4B(246, 221, 154, 255), w, h), 0);
    korrin2d::Label* title = korrin2d::Label::createWithSystemFont("デバッグ画面", "", 48 * s);
    title->setColor(kTextColor);
    title->setPosition(w / 2, h - 50 * s);
    addChild(title, 2);

    CustomMenu* toAd =
        createBtn("広告デバッグへ", Size(100 * s, 100 * s), this, menu_selector(DebugScene::onBtnGoDebugAd));
    toAd->setPosition(w - 50 * s, h - 50 * s);
    addChild(toAd->getMenu(), 1);

    struct Image {
        const char* file;
        float x, y;  // x from the left; y below the top
        bool centreX;
        korrin2d::SEL_MenuHandler handler;
        bool overlay;
        int indexTag;
    };
    // With centreX set, x is an offset from the middle, so -60 means 60 units left of centre;
    // otherwise it is measured from the left edge. A tag of -1 means the button gets none.
    const Image images[] = {
        {"wOther/sorelune_other_side_story_all_lock.jpg", 60, 660, true,
         menu_selector(DebugScene::onBtnSideStoryAllLock), false, -1},
        {"wOther/sorelune_other_side_story_all_unlock.jpg", -60, 660, true,
         menu_selector(DebugScene::onBtnSideStoryAllUnLock), false, -1},
        {"Intro/sorelune_btn_start.png", 0, 130, true, menu_selector(DebugScene::onBtnStart), false, -1},
        {"wOther/sorelune_other_allreset.jpg", 100, 300, false, menu_selector(DebugScene::onBtnReset), true,
         -1},
        {"wOther/sorelune_other_lastchapter.jpg", 320, 300, false,
         menu_selector(DebugScene::onBtnLastChapter), true, -1},
        {"wOther/sorelune_other_allclear.jpg", 540, 300, false, menu_selector(DebugScene::onBtnClear), true,
         -1},
        {"wOther/sorelune_other_resetcookie.jpg", 100, 420, false, menu_selector(DebugScene::onBtnHeartEmpty),
         true, -1},
        {"wOther/sorelune_other_fullcookie.jpg", 320, 420, false, menu_selector(DebugScene::onBtnHeartMax),
         true, -1},
        {"wOther/sorelune_other_changeevent_down.jpg", 100, 540, false,
         menu_selector(DebugScene::onBtnChangeEvent), true, 1},
        {"wOther/sorelune_other_changeevent_up.jpg", 320, 540, false,
         menu_selector(DebugScene::onBtnChangeEvent), true, 2},
        {"wOther/sorelune_other_changeevent_up.jpg", 100, 830, false,
         menu_selector(DebugScene::onBtnBonusJump), true, 10},
    };
    for (const Image& image : images) {
        CustomMenu* button = imageButton(image.file, this, image.handler, image.overlay);
        if (image.indexTag >= 0)
            button->setIndexTag(image.indexTag);
        button->setPosition(image.centreX ? w / 2 + image.x * s : image.x * s, h - image.y * s);
        addChild(button->getMenu(), 10);
    }

    eventLabel = korrin2d::Label::createWithSystemFont(kClockEvent, "", 20 * s);
    eventLabel->setColor(kTextColor);
    eventLabel->setAlignment(korrin2d::TextHAlignment::CENTER);
    eventLabel->setPosition(w / 2, h - 200 * s);
    addChild(eventLabel, 1);

    auto makeBox = [&](float x) {
        korrin2d::EditBox* box = korrin2d::EditBox::create(Size(100 * s, 50 * s), "Common/form.png");
        box->setInputMode(korrin2d::EditBox::InputMode::NUMERIC);
        // Two characters limit the typed scenario and story to two-digit numbers.
        box->setMaxLength(2);
        box->setFontColor(Color3B::BLACK);
        box->setReturnType(korrin2d::EditBox::KeyboardReturnType::DONE);
        box->setPosition(x * s, h - 750 * s);
        addChild(box, 10);
        return box;
    };
    // The layer keeps these boxes as children, so the plain pointers stay valid for
    // onBtnBonusJump() while the children remain attached.
    scenarioBox = makeBox(100);
    storyBox = makeBox(250);

    struct Text {
        std::string text;
        float width, height, x, y;
        korrin2d::SEL_MenuHandler handler;
        int indexTag;
    };
    const Text texts[] = {
        {"新規施策系リセット", 80, 80, 50, 50, menu_selector(DebugScene::onBtnNewUserPolicy), -1},
        {format("ログイン\n日数%s", "+"), 80, 50, 150, 35, menu_selector(DebugScene::onBtnLoginCount), 1},
        {format("ログイン\n日数%s", "-"), 80, 50, 250, 35, menu_selector(DebugScene::onBtnLoginCount), 2},
        {"+ハート5\n残数を1", 80, 50, 350, 35, menu_selector(DebugScene::onBtnHeartSet), -1},
        {"Show\nReview", 80, 50, 450, 35, menu_selector(DebugScene::onShowReviewPopup), -1},
        {"SetStack\nLoginDay", 100, 50, 550, 35, menu_selector(DebugScene::onSetStackLoginDay), -1},
    };
    for (const Text& text : texts) {
        CustomMenu* button = createBtn(text.text, Size(text.width * s, text.height * s), this, text.handler);
        if (text.indexTag >= 0)
            button->setIndexTag(text.indexTag);
        button->setPosition(text.x * s, text.y * s);
        addChild(button->getMenu(), 1);
    }

    korrin2d::Label* days = korrin2d::Label::createWithSystemFont(
        format("ログイン日数: %d", store()->getIntegerForKey("continue_login_days", 0)), "Helvetica", 16 * s);
    days->setColor(Color3B::BLACK);
    days->setAlignment(korrin2d::TextHAlignment::LEFT);
    days->setAnchorPoint(korrin2d::Vec2(0, 0));
    days->setPosition(20 * s, 100 * s);
    // setLoginDaysLabel() finds the label again by this tag, so no member pointer is kept for it.
    days->setTag(LOGIN_DAYS_LABEL_TAG);
    addChild(days, 1);
    // The backing takes the label's first size; a layer ignores its anchor for its position.
    const Size labelSize = days->getContentSize();
    korrin2d::LayerColor* backing =
        korrin2d::LayerColor::create(Color4B::WHITE, labelSize.width, labelSize.height);
    backing->setAnchorPoint(korrin2d::Vec2(0, 0.5f));
    backing->setPosition(20 * s, 100 * s);
    addChild(backing, 0);
    return true;
}

void DebugScene::onEnter() {
    Layer::onEnter();
    korrin2d::log("[%s()] (%s:%d) onEnter", "onEnter", "DebugScene.cpp", __LINE__);
}

void DebugScene::setLoginDaysLabel(int days) {
    if (auto* label = dynamic_cast<korrin2d::Label*>(getChildByTag(LOGIN_DAYS_LABEL_TAG)))
        label->setString(format("ログイン日数: %d", days));
}

void DebugScene::onBtnGoDebugAd(korrin2d::Ref* sender) {
    korrin2d::Director::getInstance()->replaceScene(
        korrin2d::TransitionFade::create(0.5f, DebugAdScene::scene()));
}

void DebugScene::onBtnSideStoryAllLock(korrin2d::Ref* sender) {
    // Both side-story handlers work on side story id 0 only.
    const auto side = static_cast<_e_side_story_id>(0);
    // The loop runs over the partner characters, not over CHARA_NUM as the main and event loops
    // do.
    for (int chara = 0; chara < PARTNER_CHARA_NUM; ++chara) {
        for (int chapter = 1; chapter <= g_side_story_chapter_num[chara]; ++chapter) {
            // Each chapter has two separate lock records, the story's own and the ticket's, and
            // both are set so that they agree.
            saveSideStoryLockStatus(chara, side, chapter, false);
            SideStoryAdConfig::saveSideStoryTicketLockStatus(chara, side, chapter, false);
        }
    }
    setViewSideStoryStatus(side, false);
    SideStoryTicketPieceManager::getInstance()->reset();
}

void DebugScene::onBtnSideStoryAllUnLock(korrin2d::Ref* sender) {
    for (int chara = 0; chara < PARTNER_CHARA_NUM; ++chara)
        saveAllUnlockSideStoryStatus(chara, static_cast<_e_side_story_id>(0));
}

void DebugScene::onBtnStart(korrin2d::Ref* sender) {
    korrin2d::log("DebugScene::onBtnStart");
    // Month 0 means the event follows the clock, so test mode and the event id are left untouched.
    // Month 3, for example, turns test mode on and selects the event at index 3.
    if (eventMonth > 0) {
        EventManager::getInstance()->setTestMode(true);
        EventUtils::setEventId(EventUtils::getEventIdFromIndex(eventMonth));
    }
    // Going back through the splash runs the start-up scenes again on top of the values just
    // written.
    korrin2d::Director::getInstance()->replaceScene(
        korrin2d::TransitionFade::create(0.5f, SplashScene::scene()));
}

void DebugScene::onBtnChangeEvent(korrin2d::Ref* sender) {
    auto* node = dynamic_cast<korrin2d::Node*>(sender);
    // Only tag 1 steps back; a sender that can't be read counts as a step forward.
    eventMonth += node && node->getTag() == 1 ? -1 : 1;
    // The choice is a ring of 13 values, 0 to 12. Stepping up from 12 gives 13, which becomes 0,
    // and stepping down from 0 gives -1, which becomes 12.
    if (eventMonth > kMonths)
        eventMonth = 0;
    if (eventMonth < 0)
        eventMonth = kMonths;
    eventLabel->setString(eventMonth == 0 ? kClockEvent : format("%d月のイベントを開始", eventMonth));
}

// Clears several stores in one go: plain keys are written here, while ads, takeover, tickets and
// hearts go through their own managers. The side stories come last, by calling the all-lock
// handler directly.
void DebugScene::onBtnReset(korrin2d::Ref* sender) {
    korrin2d::UserDefault* ud = store();
    korrin2d::log("DebugScene::onBtnReset");
    ud->setIntegerForKey("is_tap_chara_select", 0);
    setStoryPlayCountToday(0);
    AdManager::getInstance()->resetMoviePlayCount();
    AdManager::getInstance()->setAdMovieShow(false);

    TakeoverUtils::setTransferId("");
    TakeoverUtils::setTransferState(0);
    TakeoverUtils::setRegistStatus(false);
    TakeoverUtils::setTransferResult(-1);
    TakeoverUtils::setPayloadData("");
    TakeoverUtils::updateUUID();

    TicketManager::getInstance()->reset();

    ud->setIntegerForKey("select_character_id", 0);
    ud->setIntegerForKey("select_event_character_id", 0);
    ud->setIntegerForKey("select_typeof_story", MODE_TYPE_MAIN);
    ud->setIntegerForKey("select_event_id", 2010);
    ud->setBoolForKey("login_firsttime_inday", false);
    ud->setStringForKey("last_name", "");
    ud->setStringForKey("first_name", "");
    ud->setIntegerForKey("album_old_tab", 0);
    RecoveryTimeManager::getInstance()->initHeartStockNum(5);
    ud->setStringForKey("last_login_update_time", "");
    ud->setIntegerForKey("continue_login_days", 0);

    // Each character goes back to the first story of both routes, and the story statuses are
    // zeroed with it, so position and statuses agree.
    for (int chara = 0; chara < CHARA_NUM; ++chara) {
        ud->setStringForKey(format("story_progress_%d", chara), position(1, 1, 1));
        ud->setStringForKey(format("event_story_progress_%d_%d", chara, eventId()), position(1, 1, 1));
        setMainFlags(chara, 0);
        setEveryStory(chara, 0, 0);
        setEveryStory(chara, kEventRoute, 0);
    }
    // AppDelegate reads this key at launch, so after a reset the next launch stores 0 as the login
    // time count.
    ud->setIntegerForKey("install_state", 0);
    ud->setIntegerForKey(format("prologue_state_event%d", eventId()), 0);
    for (int chara = 0; chara < CHARA_NUM; ++chara)
        setEventFlags(chara, 0);
    onBtnSideStoryAllLock(sender);
}

// Puts each character at the start of the last chapter on both routes, with the chapters before it
// marked 2. For a last chapter of 10 the position is "10,1,1" and scenarios 1 to 9 are marked.
void DebugScene::onBtnLastChapter(korrin2d::Ref* sender) {
    korrin2d::log("DebugScene::onBtnLastChapter");
    leaveMode3();
    korrin2d::UserDefault* ud = store();
    ud->setStringForKey("last_get_time", kLastGetTime);
    for (int chara = 0; chara < CHARA_NUM; ++chara) {
        ud->setStringForKey(format("story_progress_%d", chara), position(g_chapter_num[chara][0], 1, 1));
        ud->setStringForKey(format("event_story_progress_%d_%d", chara, eventId()),
                            position(g_chapter_num[chara][kEventRoute], 1, 1));
        for (int route : {0, kEventRoute}) {
            ud->setIntegerForKey(format("prologue_state_event%d", eventId()), 1);
            const int last = g_chapter_num[chara][route];
            // The last scenario is left out, so its stories keep whatever status they had. Sub 1
            // is enough here because only the last scenario has further subs.
            for (int scenario = 1; scenario < last; ++scenario)
                for (int story = 1; story <= storyCount(chara, route, scenario, 1); ++story)
                    ud->setIntegerForKey(statusKey(chara, route, scenario, 1, story), 2);
        }
    }
}

// Differs from the last-chapter handler in three ways: the position's story number is 0 instead of
// 1, the last scenario's five subs are marked 2 as well, and the ending flags are set.
void DebugScene::onBtnClear(korrin2d::Ref* sender) {
    korrin2d::log("DebugScene::onBtnClear");
    leaveMode3();
    korrin2d::UserDefault* ud = store();
    ud->setStringForKey("last_get_time", kLastGetTime);
    for (int chara = 0; chara < CHARA_NUM; ++chara) {
        ud->setStringForKey(format("story_progress_%d", chara), position(g_chapter_num[chara][0], 1, 0));
        ud->setStringForKey(format("event_story_progress_%d_%d", chara, eventId()),
                            position(g_chapter_num[chara][kEventRoute], 1, 0));
        setMainFlags(chara, 1);
        setEveryStory(chara, 0, 2);
        setEveryStory(chara, kEventRoute, 2);
    }
    ud->setIntegerForKey(format("prologue_state_event%d", eventId()), 1);
    for (int chara = 0; chara < CHARA_NUM; ++chara)
        setEventFlags(chara, 1);
    // Side stories are unlocked through the button's own handler, so a full clear and that button
    // give the same result.
    onBtnSideStoryAllUnLock(sender);
}

// Hearts are stored separately for the main story and for the event, so each heart handler writes
// both keys and then sets the ticket number to match the case it prepares. This one also sets the
// recovery time to 1 minute 0 seconds.
void DebugScene::onBtnHeartEmpty(korrin2d::Ref* sender) {
    store()->setIntegerForKey("heart_recover_time_min", 1);
    store()->setIntegerForKey("heart_recover_time_sec", 0);
    store()->setIntegerForKey("heart_stock_num", 0);
    store()->setIntegerForKey(format("heart_stock_num_event%d", eventId()), 0);
    TicketManager::getInstance()->setTicketNum(0, true);
}

void DebugScene::onBtnHeartMax(korrin2d::Ref* sender) {
    store()->setIntegerForKey("heart_stock_num", 5);
    store()->setIntegerForKey(format("heart_stock_num_event%d", eventId()), 5);
    TicketManager::getInstance()->setTicketNum(350, true);
}

// The case between empty and full: one heart left in each stock and a ticket number of 5.
void DebugScene::onBtnHeartSet(korrin2d::Ref* sender) {
    store()->setIntegerForKey("heart_stock_num", 1);
    store()->setIntegerForKey(format("heart_stock_num_event%d", eventId()), 1);
    TicketManager::getInstance()->setTicketNum(5, true);
}

// Moves every character's main story to the typed position and marks the stories before it. Typing
// scenario 3 and story 2 stores "3,1,2", gives status 2 to all of scenarios 1 and 2, and in
// scenario 3 to story 1 only. Event progress is not touched.
void DebugScene::onBtnBonusJump(korrin2d::Ref* sender) {
    const int scenario = numberIn(scenarioBox);
    const int story = numberIn(storyBox);
    korrin2d::UserDefault* ud = store();
    // A non-zero install state makes the next launch store 1 as the login time count.
    ud->setIntegerForKey("install_state", 1);
    for (int chara = 0; chara < CHARA_NUM; ++chara) {
        ud->setStringForKey(format("story_progress_%d", chara), position(scenario, 1, story));
        const int last = g_chapter_num[chara][0];
        // Both limits are needed: the typed scenario ends the marking at the jump target, and the
        // last chapter keeps it inside the route.
        for (int i = 1; i <= last && i <= scenario; ++i) {
            for (int s = 1; s <= storyCount(chara, 0, i, 1); ++s) {
                // The target story and those after it keep their old status. With story 0, as from
                // an empty box, the target scenario gets no marks at all.
                if (i == scenario && s >= story)
                    break;
                ud->setIntegerForKey(statusKey(chara, 0, i, 1, s), 2);
            }
        }
    }
}

void DebugScene::onBtnNewUserPolicy(korrin2d::Ref* sender) {
    korrin2d::UserDefault* ud = store();
    for (const char* key :
         {"is_tap_chara_select", "is_recovery_btn_notify", "is_already_recovery_btn_notify_view",
          "is_already_shop_page_view", "is_already_movie_ad_btn_tap", "side_show_notify_popup_after_count"})
        ud->setIntegerForKey(key, 0);
    EventUtils::setShowOpenPopup(false);
    EventUtils::setShowEventStoryNotifyPopupAfterCount(0);
    // This uses the event that is currently selected, unlike the handlers that build their keys
    // with eventId().
    ud->setIntegerForKey(format("prologue_state_event%d", static_cast<int>(EventUtils::getEventId())), 0);
    ud->setIntegerForKey("continue_login_days", 0);
    ud->setStringForKey("last_login_update_time", "");
    // The label holds a text copied at creation, so it has to be rewritten whenever this handler
    // changes the stored day count.
    setLoginDaysLabel(0);
    ud->setBoolForKey("is_main_story_started", false);
    ud->setBoolForKey("is_event_story_started", false);
    SideStoryAdConfig::setShowDescPopup(false);
    ud->setIntegerForKey("is_recovery_time_notify", 0);
    ud->setIntegerForKey("is_already_recovery_time_notify_view", 0);
    ReviewManager::getInstance()->resetReview();
    ud->setBoolForKey("is_tap_event_to_main", false);
    ud->setIntegerForKey("is_already_recovery_time_notify_view", 0);
    ud->setIntegerForKey("temp_continue_login_days_update", 0);
    ud->setStringForKey("temp_last_login_update_time", "");
    // The sync comes last, so it starts with the day counters and both login times already cleared
    // in the store.
    RecoveryTimeManager::getInstance()->syncNtp();
}

void DebugScene::onBtnLoginCount(korrin2d::Ref* sender) {
    auto* node = dynamic_cast<korrin2d::Node*>(sender);
    korrin2d::UserDefault* ud = store();
    // Tag 1 adds a day and any other sender takes one away. The result stops at 0, so pressing
    // minus at 0 leaves it there.
    int days = ud->getIntegerForKey("continue_login_days", 0) + (node && node->getTag() == 1 ? 1 : -1);
    if (days < 0)
        days = 0;
    korrin2d::log("ログイン日数: %d", days);
    ud->setIntegerForKey("continue_login_days", days);
    setLoginDaysLabel(days);
    // The synchronised time's fields a calendar day back, read by the UTC calendar: the kind of seconds the
    // daily reset compares with.
    std::tm yesterday = TimeManager::getInstance()->getTime();
    // On the first of a month the day becomes 0, which timegm() normalises to the last day of the
    // month before: 1 May becomes 30 April.
    yesterday.tm_mday -= 1;
    ud->setIntegerForKey("prev_launch_time", static_cast<int>(timegm(&yesterday)));
    // Clears the mark that onSetStackLoginDay() may have left, so the day count set here is not
    // combined with an earlier request.
    ud->setIntegerForKey("temp_continue_login_days_update", 0);
    ud->setStringForKey("temp_last_login_update_time", "");
    RecoveryTimeManager::getInstance()->syncNtp();
}

void DebugScene::onShowReviewPopup(korrin2d::Ref* sender) {
    ReviewManager::getInstance()->showReviewPopup(this);
}

// Sets the pending login-day mark to 1, where the login-count and new-user handlers set it to 0,
// and then starts the same time sync. The day count and its label are not changed here.
void DebugScene::onSetStackLoginDay(korrin2d::Ref* sender) {
    store()->setIntegerForKey("temp_continue_login_days_update", 1);
    store()->setStringForKey("temp_last_login_update_time", "");
    RecoveryTimeManager::getInstance()->syncNtp();
}
