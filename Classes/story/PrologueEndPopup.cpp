/*
 * Shows the closing message of a prologue and, on OK, stores the progress and fades to the next
 * scene. The popup builds the box and gives it a separate callback object, which refers back to
 * the popup only weakly. The event id alone chooses the text and the path taken; the mode is
 * merely kept for getMode(). MainStoryUnlockPopup is a simpler observer that stores nothing and
 * just changes the scene.
 */
#include "story/PrologueEndPopup.h"

#include "core/LanguageManager.h"
#include "core/Utility.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/base/WeakRef.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/scheduler/Scheduler.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/EventUtils.h"
#include "scenes/HowtoScene.h"
#include "scenes/TitleScene.h"

namespace {

const char* const kEventText = "%s\nのプロローグを読み終えました！";
const char* const kCommonText = "プロローグを読み終わりました\n遊び方を確認してから\n彼との恋愛を楽しんでね♪";
constexpr int kFontSize = 24;

korrin2d::UserDefault* store() {
    return korrin2d::UserDefault::getInstance();
}

void replaceWithFade(korrin2d::Scene* next, float seconds) {
    korrin2d::Director::getInstance()->replaceScene(korrin2d::TransitionFade::create(seconds, next));
}

}  // namespace

PrologueEndPopup* PrologueEndPopup::create(_e_mode_type mode, _e_event_id event) {
    auto* popup = new PrologueEndPopup();
    if (!popup->init(mode, event)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool PrologueEndPopup::init(_e_mode_type mode, _e_event_id event) {
    if (!korrin2d::Layer::init()) {
        return false;
    }
    m_mode = mode;
    m_eventId = event;
    addChild(korrin2d::LayerColor::create(korrin2d::Color4B(0, 0, 0, 128)), 0);

    m_box = PopupModalLayer::create();
    if (!m_box) {
        return false;
    }
    LanguageManager* languages = LanguageManager::getInstance();
    if (event != EVENT_ID_MAIN) {
        // The row lookup keeps the index inside the table: 2001 gives row 1, while 2005 gives
        // index 5, which has no row and falls back to 0.
        const int row = eventTableRow(EventUtils::getEventIndexFromId(event));
        // The short name is put in as text, never used as a format.
        m_box->setText(
            replace(languages->LocalizedString(kEventText, "none"), "%s", g_event_short_name[row]));
        m_box->setBtnFlash(false);
    } else {
        m_box->setText(languages->LocalizedString(kCommonText, "none"));
        m_box->setBtnFlash(true);
    }
    m_box->setType(POPUP_TYPE_OK);
    m_box->setFontSize(kFontSize);
    m_box->setCallBack(new PrologueEndPopupCallback(this));
    addChild(m_box, BOX_Z);
    m_box->exec();
    return true;
}

int PrologueEndPopupCallback::s_live = 0;

PrologueEndPopupCallback::PrologueEndPopupCallback(PrologueEndPopup* popup) : m_popup(popup) {
    ++s_live;
}

PrologueEndPopupCallback::~PrologueEndPopupCallback() {
    --s_live;
}

int PrologueEndPopupCallback::liveCount() {
    return s_live;
}

// The weak reference gives null if the popup has already gone. In that case nothing is stored and
// no scene is changed, but the callback still detaches and frees itself.
void PrologueEndPopupCallback::onClickButton(PopupModalLayer* box, _e_onclick_event_ event) {
    korrin2d::log("PrologueEndPopupCallback::onClickButton event=%d", event);
    auto* popup = static_cast<PrologueEndPopup*>(m_popup.get());
    if (event == ONCLICK_OK && popup) {
        korrin2d::Scene* next = nullptr;
        if (popup->getEventId() != EVENT_ID_MAIN) {
            // The keys are written before the next scene is created, so that scene can already
            // read them. For event 2001 the first key is "prologue_state_event2001".
            store()->setIntegerForKey(
                korrin2d::StringUtils::format("prologue_state_event%d", popup->getEventId()).c_str(), 1);
            store()->setIntegerForKey("select_typeof_story", MODE_TYPE_EVENT);
            next = TitleScene::scene(true);
        } else {
            store()->setIntegerForKey("install_state", 1);
            store()->setIntegerForKey("select_typeof_story", MODE_TYPE_MAIN);
            store()->setBoolForKey("login_firsttime_inday", false);
            next = HowtoScene::scene(true);
        }
        replaceWithFade(next, PrologueEndPopup::FADE_SECONDS);
    }
    // No longer the box's: this callback frees itself, and the popup goes on the next frame.
    box->setCallBack(nullptr);
    // The box is a child of the popup and is still in the middle of reporting this click. Removing
    // the popup right here could destroy the box under its own call, so the removal is queued.
    if (popup) {
        korrin2d::Director::getInstance()->getScheduler()->performFunctionInMainThread(
            m_popup, [popup] { popup->removeFromParentAndCleanup(true); }, "PrologueEndPopup remove");
    }
    // Has to be the last statement, as no member may be touched after it.
    delete this;
}

// Unlike PrologueEndPopupCallback, this observer neither detaches nor frees itself, so its owner
// must keep it alive for as long as the box can call it.
void MainStoryUnlockPopup::onClickButton(PopupModalLayer* box, _e_onclick_event_ event) {
    replaceWithFade(TitleScene::scene(false), 0.5f);
}
