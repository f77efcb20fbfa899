// The home screen's modes, the rewarded video for a heart piece, the album, menu and partner-choice buttons.
#include <cstdint>

#include "ad/AdManager.h"
#include "ad/MovieAdAddTicketPopup.h"
#include "ad/MovieAdConfirmPopup.h"
#include "ad/MovieAdFinishPopup.h"
#include "ad/Provider.h"
#include "core/AudioManager.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scheduler/Scheduler.h"
#include "korrin2d/storage/UserDefault.h"
#include "scenes/CharaSelectPopup.h"
#include "scenes/MenuPopup.h"
#include "scenes/TitleScene.h"
#include "story/EventManager.h"
#include "story/EventUtils.h"
#include "story/TicketPieceManager.h"
#include "album/AlbumCharacterSelectScene.h"
#include "story/StoryScene.h"

namespace {

constexpr float kFade = 0.5f;

korrin2d::UserDefault* store() {
    return korrin2d::UserDefault::getInstance();
}

void fadeTo(korrin2d::Scene* scene) {
    korrin2d::Director::getInstance()->replaceScene(korrin2d::TransitionFade::create(kFade, scene));
}

// A rewarded video's answer carries the serial number of the home screen that asked, not its address: the
// screen can be replaced (by the daily reset, or a partner choice) while the video plays, and a new screen
// may even reuse the old one's memory.
uintptr_t s_nextSerial = 1;

}  // namespace

// --- modes ------------------------------------------------------------------------------------------------

void TitleScene::onBtnClickToEvent() {
    // The event dialog's button runs the same switch as the mode button. Passing null is fine
    // because onBtnChangeMode never reads its sender.
    onBtnChangeMode(nullptr);
}

// Closing the dialog leaves the stored mode and this screen as they are.
void TitleScene::onBtnCloseEvent() {}

// Switches by writing the stored mode and then building a new home screen. This object's mode_type
// is not touched, so the tests below see the mode the player is leaving.
void TitleScene::onBtnChangeMode(korrin2d::Ref* sender) {
    korrin2d::log("TitleScene::onBtnChangeMode");
    AudioManager::getInstance()->playSE(SE_OK);
    // Event mode leads back to the main route. Any other mode takes the else branch and tries to
    // enter the event.
    if (isEventMode()) {
        store()->setIntegerForKey("select_typeof_story", MODE_TYPE_MAIN);
        store()->setBoolForKey("is_tap_event_to_main", true);
    } else {
        const std::string prologueKey = korrin2d::StringUtils::format("prologue_state_event%d", event_id);
        const int prologue = store()->getIntegerForKey(prologueKey, 0);
        // The partner stored for events may not be playable in this event, for example after the
        // event has changed. It is replaced by the event's default before event mode is stored.
        if (!EventUtils::isActiveChara(MODE_TYPE_EVENT, event_id,
                                       store()->getIntegerForKey("select_event_character_id", 0)))
            store()->setIntegerForKey("select_event_character_id",
                                      EventUtils::getDefaultActiveChara(MODE_TYPE_EVENT, event_id));
        // Stored first as the normal result. The prologue branch below overwrites it when there is
        // a prologue to show.
        store()->setIntegerForKey("select_typeof_story", MODE_TYPE_EVENT);
        // 0 means the prologue of this event is not settled yet. An event without one gets 1 at
        // once, so later switches skip the question. When there is one, the key is left alone here
        // and the method returns, because the prologue scene replaces the home screen instead of a
        // new home.
        if (prologue == 0) {
            korrin2d::log("event_id : %d", event_id);
            if (EventUtils::isShowPrologue(event_id)) {
                store()->setIntegerForKey("select_typeof_story", MODE_TYPE_PROLOGUE);
                onPlayPrologueEvent();
                return;
            }
            store()->setIntegerForKey(prologueKey, 1);
        }
    }
    replaceWithNewHome();
}

void TitleScene::onPlayPrologueEvent() {
    // The prologue takes the main route's partner as the event partner. On the way from
    // onBtnChangeMode this overwrites the default that may have been stored a moment earlier.
    store()->setIntegerForKey("select_event_character_id",
                              store()->getIntegerForKey("select_character_id", 0));
    AdManager::getInstance()->showAdmobHeader();
    fadeTo(StoryScene::scene(static_cast<_e_chara_id>(8), MODE_TYPE_PROLOGUE,
                             static_cast<_e_event_id>(event_id), 1, 1, 1, 1, 100, false,
                             static_cast<_e_chara_id>(0)));
}

// --- the rewarded video -----------------------------------------------------------------------------------

void TitleScene::onRewardedVideoButtonTouched(korrin2d::Ref* sender) {
    // Recorded on the tap itself, so it counts even if the player then declines in the
    // confirmation popup.
    store()->setIntegerForKey("is_already_movie_ad_btn_tap", 1);
    AudioManager::getInstance()->playSE(SE_OK);
    if (MovieAdConfirmPopup* popup = MovieAdConfirmPopup::create()) {
        popup->setPieceNum(TicketPieceManager::getInstance()->getPieceNum());
        // The popup answers through this listener. The video starts only in onMoviePlay, not here.
        popup->setListener(this);
        popup->show();
    }
}

void TitleScene::onMoviePlay() {
    // Hidden for the length of the video. onClosed puts back the value kept in
    // text_popup_requested.
    AdManager::getInstance()->setVisibleImobileTextPopup(false);
    // The serial travels inside the pointer argument as a plain number and must never be
    // dereferenced. Both handlers are static, so the provider holds no reference to this screen.
    Ad::Provider::shared()->showRewardedVideo(Ad::TicketRewardedVideo, onShownRewardedVideo,
                                              onClosedRewardedVideo, reinterpret_cast<void*>(m_serial));
}

// Ad worker thread: only posts. The reward needs no screen: the piece and its popup go to the running scene
// whichever screen asked.
void TitleScene::onShownRewardedVideo(bool rewarded, int code, void* caller) {
    // A video that earned nothing ends here. Its closing is still handled apart, by
    // onClosedRewardedVideo.
    if (!rewarded)
        return;
    korrin2d::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [] { grantRewardedPiece(); });
}

// Ad worker thread: only posts. The text-popup value belongs to the screen that asked: it is applied only
// while that screen is the running home screen.
void TitleScene::onClosedRewardedVideo(void* caller) {
    // Turned back into a number and captured by value. The search for the running screen has to
    // wait for the main thread, where scenes are changed.
    const auto serial = reinterpret_cast<uintptr_t>(caller);
    korrin2d::Director::getInstance()->getScheduler()->performFunctionInMainThread([serial] {
        TitleScene* home = runningHomeScreen();
        // If home 1 asked and was replaced by home 2 during the video, 2 is not 1 and the new
        // screen keeps its own text-popup state. The null test must come first, since another kind
        // of scene may be running.
        if (home && home->m_serial == serial)
            home->onClosed();
        else
            korrin2d::log("TitleScene::onClosedRewardedVideo the home screen that asked is no longer shown");
    });
}

void TitleScene::onRewarded() {
    grantRewardedPiece();
}

void TitleScene::grantRewardedPiece() {
    // One piece may complete a heart. The returned count picks the popup: 1 or more announces the
    // hearts, 0 shows how many pieces are held so far.
    const int hearts = TicketPieceManager::getInstance()->addPiece(1);
    if (hearts >= 1) {
        if (MovieAdAddTicketPopup* popup = MovieAdAddTicketPopup::create()) {
            popup->setAddTicketNum(hearts);
            popup->show();
        }
    } else if (MovieAdFinishPopup* popup = MovieAdFinishPopup::create()) {
        popup->setAddPieceNum(TicketPieceManager::getInstance()->getPieceNum());
        popup->setAddTicketNum(0);
        popup->show();
    }
    // Counted on both branches, and even when no popup could be created, since the piece has
    // already been added.
    AdManager::getInstance()->updateMoviePlayCount();
}

TitleScene* TitleScene::runningHomeScreen() {
    korrin2d::Scene* scene = korrin2d::Director::getInstance()->getRunningScene();
    if (!scene)
        return nullptr;
    // Looks only at the direct children of the scene, so a home layer must be added straight to
    // its scene, as replaceWithNewHome does.
    for (korrin2d::Node* child : scene->getChildren())
        if (auto* home = dynamic_cast<TitleScene*>(child))
            return home;
    return nullptr;
}

// Runs from the member initializer, once for each home built. The first gets 1, the next 2. The
// counter has no lock, so home screens must be constructed on the main thread.
uintptr_t TitleScene::takeSerial() {
    return s_nextSerial++;
}

void TitleScene::onClosed() {
    AdManager::getInstance()->setVisibleImobileTextPopup(text_popup_requested);
}

// --- the album and the menu -------------------------------------------------------------------------------

void TitleScene::onBtnAlbum(korrin2d::Ref* sender) {
    korrin2d::log("TitleScene::onBtnAlbum");
    AudioManager::getInstance()->playSE(SE_OK);
    // Opens the main route's album in every mode, unlike onBtnAllCleared, which follows the
    // current mode.
    fadeTo(AlbumCharacterSelectScene::scene(MODE_TYPE_MAIN, EVENT_ID_MAIN));
}

void TitleScene::onBtnMenu(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_OK);
    if (MenuPopup* menu = MenuPopup::create())
        menu->show();
}

// --- the partner choice -----------------------------------------------------------------------------------

void TitleScene::onBtnChangeCharacter(korrin2d::Ref* sender) {
    korrin2d::log("TitleScene::onBtnChangeCaracter");
    AudioManager::getInstance()->playSE(SE_OK);
    store()->setIntegerForKey("is_tap_chara_select", 1);
    // The flash is a child of the tapped button, so it can be removed through the sender. A sender
    // that is no node is skipped.
    if (auto* node = dynamic_cast<korrin2d::Node*>(sender))
        node->removeChildByTag(CHARA_SELECT_FLASH_TAG);
    if (CharaSelectPopup* popup = CharaSelectPopup::create()) {
        popup->setSelectedChara(chara_id);
        popup->setEventId(isMainMode() ? 0 : event_id);
        popup->setListener(this);
        popup->show();
    }
}

// Stores the choice under the key of the current mode and rebuilds the home. If a new event has
// arrived while the screen is in event mode, the chosen partner is not stored and the stored mode
// goes back to main, as the choice was made for the previous event.
void TitleScene::onCharaSelect(int chara) {
    if (EventManager::getInstance()->isHasNewEvent() && isEventMode()) {
        korrin2d::log("新しいイベントがあるよ！！！");
        store()->setIntegerForKey("select_typeof_story", MODE_TYPE_MAIN);
    } else {
        store()->setIntegerForKey(isMainMode() ? "select_character_id" : "select_event_character_id", chara);
    }
    replaceWithNewHome();
}
