// The home screen's story button and what it starts: the ending choice, the bonus dialog, the story-group
// notice, or the story itself, paid from the allowance the first time it is opened.
#include <string>

#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "core/DrawingHelpers.h"
#include "core/LocalNotification.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/storage/UserDefault.h"
#include "scenes/TitleScene.h"
#include "story/EventManager.h"
#include "story/EventUtils.h"
#include "story/GameData.h"
#include "story/RecoveryTimeManager.h"
#include "story/StoryUtils.h"
#include "story/TicketManager.h"
#include "album/AlbumScene.h"
#include "story/BonusStoryConfig.h"
#include "story/BonusStorySelectModalLayer.h"
#include "story/HeartRefreshSelectModalLayer.h"
#include "story/StoryGroupConfig.h"
#include "story/StoryScene.h"
#include "story/StorySelectModalLayer.h"

namespace {

const char* const kStoryButton = "Title/%s/sorelune_story_btn.png";
const char* const kStoryEndButton = "Title/%s/sorelune_storyend_btn.png";
constexpr float kFade = 0.5f;

korrin2d::UserDefault* store() {
    return korrin2d::UserDefault::getInstance();
}

// Reading a story to its end sets its status above 0; a route whose last story of an ending was read must
// carry that ending's clear flag, and a route that never opened the first ending story cannot.
struct FlagRepair {
    // Takes the partner's number, as do the keys read and written in repairClearFlags.
    const char* flagFormat;
    int scenario;
    int story;
    const char* line;
};
// The order matters: repairClearFlags relies on the normal ending being the last entry, index 4.
const FlagRepair kRepairs[] = {
    {"story_cleared_flag_ultra_happy_%d", 19, 5, "19章5話を読んでいるがクリアフラグが立ってない"},
    {"story_cleared_flag_hyper_happy_%d", 18, 5, "18章5話を読んでいるがクリアフラグが立ってない"},
    {"story_cleared_flag_super_happy_%d", 17, 5, "17章5話を読んでいるがクリアフラグが立ってない"},
    {"story_cleared_flag_happy_%d", 16, 5, "16章5話を読んでいるがクリアフラグが立ってない"},
    {"story_cleared_flag_normal_%d", 15, 5, "15章5話を読んでいるがクリアフラグが立ってない"},
};

// Reads the same four-part key that onGameStart writes in main mode, with the sub number fixed at
// 1. A story that was never opened gives 0.
int mainStoryStatus(int chara, int scenario, int story) {
    return store()->getIntegerForKey(
        korrin2d::StringUtils::format("story_%s_%d_%d_%d", g_character_names[chara].c_str(), scenario, 1,
                                      story),
        0);
}

// Brings the five ending flags of a partner in line with the story statuses. It looks at the main
// route even when the home screen is in event mode.
void repairClearFlags(int chara) {
    if (chara < 0 || chara > 2)
        return;
    // The flags are read once, before any repair, and both checks use these values. If the normal
    // flag is 0 and story 5 of chapter 15 has a status, the store gets 1 but flags[4] stays 0, so
    // the check after the loop does not take the new flag back.
    int flags[5];
    for (int i = 0; i < 5; ++i)
        flags[i] = store()->getIntegerForKey(korrin2d::StringUtils::format(kRepairs[i].flagFormat, chara), 0);
    for (int i = 0; i < 5; ++i) {
        const FlagRepair& r = kRepairs[i];
        if (flags[i] == 0 && mainStoryStatus(chara, r.scenario, r.story) != 0) {
            korrin2d::log("%s", r.line);
            store()->setIntegerForKey(korrin2d::StringUtils::format(r.flagFormat, chara), 1);
        }
    }
    // Only the normal ending's flag can be withdrawn. The other four are only ever added.
    if (flags[4] == 1 && mainStoryStatus(chara, 15, 1) == 0) {
        korrin2d::log("15章1話を読んでいないのにクリアフラグが立ってる");
        store()->setIntegerForKey(korrin2d::StringUtils::format("story_cleared_flag_normal_%d", chara), 0);
    }
}

}  // namespace

// The group asked about (the ticker, the notice) follows the main-mode test; the group marked when a story
// opens follows the event-mode test, so a stored mode 3 asks as an event and marks as the main route.
_e_story_group_type TitleScene::groupType() const {
    return static_cast<_e_story_group_type>(isMainMode() ? 0 : 1);
}

int TitleScene::groupEventId() const {
    return isMainMode() ? 0 : event_id;
}

_e_story_group_type TitleScene::markedGroupType() const {
    return static_cast<_e_story_group_type>(isEventMode() ? 1 : 0);
}

int TitleScene::markedGroupEventId() const {
    return isEventMode() ? event_id : 0;
}

// The new screen works from the stored choice, so callers such as onBtnChangeMode and
// onCharaSelect write to UserDefault before calling this.
void TitleScene::replaceWithNewHome() {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    if (TitleScene* layer = TitleScene::create(false)) {
        layer->setTag(LAYER_TAG);
        scene->addChild(layer);
    }
    korrin2d::Director::getInstance()->replaceScene(korrin2d::TransitionFade::create(kFade, scene));
}

CustomMenu* TitleScene::createGameStartBtn() {
    // Must come before the route test, so that the choice between the two buttons rests on
    // repaired flags.
    repairClearFlags(chara_id);
    if (isRouteFinished())
        return CustomMenu::create(folderPicture(kStoryEndButton).c_str(), this,
                                  menu_selector(TitleScene::onBtnAllCleared));

    const std::string picture = folderPicture(kStoryButton);
    CustomMenu* button = CustomMenu::create(picture.c_str(), this, menu_selector(TitleScene::onBtnGameStart));
    const char* startedKey = isMainMode() ? "is_main_story_started" : "is_event_story_started";
    // The button flashes until it has been tapped once in this mode. The main route and the event
    // have separate keys, so each gets its own flash.
    if (!store()->getBoolForKey(startedKey, false)) {
        korrin2d::Sprite* flash = createFillSpriteWithFlashing(picture, korrin2d::Color3B::WHITE);
        CustomMenuItem* item = button->getItem();
        const korrin2d::Size size = item->getContentSize();
        // The flash is a child of the item, so its position is in the item's own coordinates and
        // half the size is the centre.
        flash->setPosition(size.width / 2, size.height / 2);
        item->addChild(flash);
    }
    return button;
}

// Tries the special cases in a fixed order: ending choice, bonus dialog, group notice, then the
// plain start. The first match ends the method, even if its dialog could not be created, so a
// failed dialog never starts or charges a story.
void TitleScene::onBtnGameStart(korrin2d::Ref* sender) {
    korrin2d::log("TitleScene::onBtnGameStart");
    AudioManager::getInstance()->playSE(SE_OK);
    store()->setBoolForKey(isMainMode() ? "is_main_story_started" : "is_event_story_started", true);
    const auto chara = static_cast<_e_chara_id>(chara_id);

    // The first ending story is a fork: the player picks an ending in the dialog instead of going
    // straight on. This holds in every mode.
    if (scenario_num == FIRST_ENDING_SCENARIO && story_num == 1) {
        korrin2d::log("エンディング分岐");
        if (StorySelectModalLayer* choice = StorySelectModalLayer::create(
                static_cast<_e_mode_type>(mode_type), static_cast<_e_event_id>(groupEventId()), chara)) {
            choice->setRecollection(false);
            addChild(choice, 100);
            choice->exec();
        }
        return;
    }
    // The bonus table is keyed by partner and main-route chapter only, so it must not be asked in
    // event mode, where the same numbers mean other stories.
    if (isMainMode() && BonusStoryConfig::getInstance()->isBonusStory(chara_id, scenario_num, story_num)) {
        if (BonusStorySelectModalLayer* bonus =
                BonusStorySelectModalLayer::create(BONUS_SELECT_FROM_TOP, chara, scenario_num, story_num)) {
            addChild(bonus, 10);
            bonus->exec();
        }
        return;
    }
    // Filled in by the call below. Kinds 1 and 2 bring up the notice, whose OK leads to
    // onGroupStoryNotifyPopupOk. Any other value starts the story directly.
    _e_next_story_group kind = static_cast<_e_next_story_group>(0);
    const std::vector<int> ids = StoryGroupConfig::getInstance()->getNextStoryGroupCharaIds(
        &kind, groupType(), chara, scenario_num, story_num, groupEventId());
    if (kind == 1 || kind == 2) {
        if (GroupStoryNotifyPopup* notice = GroupStoryNotifyPopup::create()) {
            notice->setParams(kind, ids, chara, this);
            notice->show();
        }
        return;
    }
    onGameStart();
}

// Opens the story at the current position. A story with status 0 has to be paid for first; one
// with any other status skips the payment and opens free of charge.
void TitleScene::onGameStart() {
    const std::string& name = g_character_names[chara_id];
    // Outside main mode the key also carries the event id, so the same chapter and story in two
    // events keep separate statuses.
    const std::string statusKey =
        !isMainMode() ? korrin2d::StringUtils::format("story_%s_%d_%d_%d_%d", name.c_str(), event_id,
                                                      scenario_num, scenario_sub_num, story_num)
                      : korrin2d::StringUtils::format("story_%s_%d_%d_%d", name.c_str(), scenario_num,
                                                      scenario_sub_num, story_num);
    const auto chara = static_cast<_e_chara_id>(chara_id);
    if (store()->getIntegerForKey(statusKey, 0) == 0) {
        const int eventIndex = isEventMode() ? eventTableRow(EventUtils::getEventIndexFromId(event_id)) : 0;
        // Chapters and stories count from 1 and the table from 0: chapter 3, story 2 reads [2][1].
        // Row 0 serves the main route.
        const int cost = g_use_stamina_num[chara_id][eventIndex][scenario_num - 1][story_num - 1];
        // Each event has its own allowance, separate from the main route's, so playing one does
        // not use up the other.
        const std::string stockKey =
            isEventMode() ? korrin2d::StringUtils::format("heart_stock_num_event%d", EventUtils::getEventId())
                          : std::string("heart_stock_num");
        const int stock = store()->getIntegerForKey(stockKey, 0);
        // With a stock of 1 and a cost of 2 nothing is written and no story opens. The refill
        // dialog comes up only if the player holds at least one ticket.
        if (stock < cost) {
            if (TicketManager::getInstance()->getTicketNum() >= 1) {
                if (HeartRefreshSelectModalLayer* dialog = HeartRefreshSelectModalLayer::create())
                    dialog->show();
            }
            return;
        }
        // Status 1 marks the story as opened and paid, which is what makes a second visit free.
        // BonusStoryConfig::updateStoryStatus later raises it to 2. The group config is handed the
        // same 1 for the matching stories.
        store()->setIntegerForKey(statusKey, 1);
        StoryGroupConfig::getInstance()->updateSameStory(markedGroupType(), chara, scenario_num, story_num,
                                                         markedGroupEventId(), 1);
        // The check above keeps the result at 0 or more. The notification is updated afterwards,
        // so that it can go by the lowered stock.
        RecoveryTimeManager::getInstance()->updateHeartStockNum(stock - cost);
        updateLocalPushForRecovery();
    }
    // Done for reopened stories as well as newly paid ones, which is why it stands outside the
    // payment block.
    StoryGroupConfig::getInstance()->updateLastStoryGroup(markedGroupType(), chara, scenario_num, story_num,
                                                          markedGroupEventId());
    korrin2d::Scene* story =
        StoryScene::scene(chara, static_cast<_e_mode_type>(mode_type),
                          static_cast<_e_event_id>(groupEventId()), scenario_num, scenario_sub_num, story_num,
                          1, g_love_point[scenario_sub_num - 1], false, static_cast<_e_chara_id>(0));
    korrin2d::Director::getInstance()->replaceScene(korrin2d::TransitionFade::create(kFade, story));
}

// Stands in for onBtnGameStart once the route is finished, and opens the album of the current mode
// and partner.
void TitleScene::onBtnAllCleared(korrin2d::Ref* sender) {
    korrin2d::log("TitleScene::onBtnAllCleared");
    AudioManager::getInstance()->playSE(SE_OK);
    korrin2d::Director::getInstance()->replaceScene(korrin2d::TransitionFade::create(
        kFade, AlbumScene::scene(static_cast<_e_mode_type>(mode_type),
                                 static_cast<_e_event_id>(groupEventId()), chara_id)));
}

void TitleScene::onGroupStoryNotifyPopupOk() {
    // A new event may have arrived while the notice was open. The story of the old one is then not
    // started or charged, and the player lands on the main route's home.
    if (EventManager::getInstance()->isHasNewEvent() && isEventMode()) {
        korrin2d::log("新しいイベントがあるよ！！！");
        store()->setIntegerForKey("select_typeof_story", MODE_TYPE_MAIN);
        replaceWithNewHome();
        return;
    }
    onGameStart();
}

// Nothing has been paid or marked at this point, so closing the notice needs no undoing.
void TitleScene::onGroupStoryNotifyPopupClose() {}
