/*
 * Holds the player on a black screen until the opening movie and two image downloads are done,
 * then chooses the next scene. Three flags given at creation decide whether a movie plays and
 * whether the app config must be fetched before the download starts. After the transition in,
 * update polls each frame: first isMovieEnd, then both download managers, with a progress display
 * built only when a download is seen running. The config route is a chain of callbacks, from
 * config to review message to forced download, and a retry starts it from the beginning.
 */
#include "scenes/OpeningScene.h"

#include <string>

#include "ad/AdManager.h"
#include "ad/Provider.h"
#include "core/AppConfigErrorPopup.h"
#include "core/AudioManager.h"
#include "core/bridge/CommonBridge.h"
#include "download/DownloadTexts.h"
#include "download/InImageDLManager.h"
#include "download/SImageDLManager.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/scene/Sprite.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/EventManager.h"
#include "story/EventUtils.h"
#include "scenes/IntroScene.h"
#include "story/StoryScene.h"
#include "scenes/TitleScene.h"

using korrin2d::Vec2;

namespace {

constexpr const char* kFont = "Helvetica";
constexpr float kFontSize = 22;
constexpr float kBarY = 100;
constexpr float kPercentY = 130;
constexpr float kStatusY = 160;
constexpr int kMaxDotCount = 5;
const korrin2d::Color4B kStatusColor(139, 53, 22, 255);
constexpr const char* kPrologueStateKey = "prologue_state_event%d";

// The state is kept per event: id 12 gives prologue_state_event12.
std::string prologueStateKey(int eventId) {
    return DownloadTexts::format(kPrologueStateKey, eventId);
}

}  // namespace

bool OpeningScene::isMovieEnd = false;
int OpeningScene::dotCount = 0;

// The lambda puts both statics back to their starting values. onOpeningMovieEnd calls this as well
// as init, because it is static and can run without a scene object.
void OpeningScene::registerStatics() {
    static korrin2d::ProcessStateOnce once;
    once.ensure("OpeningScene::isMovieEnd", [] {
        isMovieEnd = false;
        dotCount = 0;
    });
}

korrin2d::Scene* OpeningScene::scene(bool isReturningUser, bool isNoMovie, bool isViaAppConfig) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    OpeningScene* layer = create(isReturningUser, isNoMovie, isViaAppConfig);
    if (layer != nullptr) {
        layer->setTag(LAYER_TAG);
        scene->addChild(layer);
    }
    return scene;
}

OpeningScene* OpeningScene::create(bool isReturningUser, bool isNoMovie, bool isViaAppConfig) {
    auto* layer = new OpeningScene();
    if (!layer->init(isReturningUser, isNoMovie, isViaAppConfig)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Only sets the flag; update notices it and does the rest, so no scene object is needed here.
void OpeningScene::onOpeningMovieEnd() {
    registerStatics();
    isMovieEnd = true;
}

OpeningScene::~OpeningScene() {
    // The layer hands itself to this manager as a callback in callback() and getReviewMsg(), so it
    // has to be withdrawn before the object is gone.
    ReviewMsgManager::getInstance()->removeCallback(this);
}

bool OpeningScene::init(bool returning, bool noMovie, bool viaAppConfig) {
    if (!korrin2d::Layer::init())
        return false;
    registerStatics();
    // Clears a value left from an earlier opening, which would otherwise count as the end of a
    // movie not yet played.
    isMovieEnd = false;
    isReturningUser = returning;
    isNoMovie = noMovie;
    isViaAppConfig = viaAppConfig;
    const korrin2d::Size win = korrin2d::Director::getInstance()->getWinSize();
    // Ratio to a layout 640 wide: a window of 720 gives 1.125, which buildProgress applies to font
    // size and heights.
    scale = win.width / 640;
    korrin2d::LayerColor* black =
        korrin2d::LayerColor::create(korrin2d::Color4B(0, 0, 0, 255), win.width, win.height);
    black->setPosition(Vec2(0, 0));
    addChild(black, 0);
    return true;
}

void OpeningScene::onEnter() {
    korrin2d::Layer::onEnter();
}

void OpeningScene::onEnterTransitionDidFinish() {
    korrin2d::Layer::onEnterTransitionDidFinish();
    SImageDLManager* perLanguage = SImageDLManager::getInstance();
    InImageDLManager* highResolution = InImageDLManager::getInstance();
    // With a movie, both downloads run unforced behind it, and isMovieEnd stays false until
    // onOpeningMovieEnd is called.
    if (!isNoMovie) {
        perLanguage->isForceDownload = false;
        highResolution->isForceDownload = false;
        CommonBridge::playOpeningMovie(isReturningUser, AudioManager::getInstance()->getVolumeBGM());
        perLanguage->downloadData();
        highResolution->downloadData();
    } else if (!isViaAppConfig) {
        // Without a movie, the flag is set at once below, so only the downloads hold the scene
        // back.
        perLanguage->forceDownload();
        highResolution->downloadData();
        isMovieEnd = true;
    } else {
        // The download starts only after the config and the review message have arrived. Without
        // this reset, a finished state left from earlier could let update leave the scene before
        // then.
        perLanguage->setDLFinished(false);
        AppConfig::getInstance()->requestAppConfig(this);
        isMovieEnd = true;
    }
    scheduleUpdate();
}

// First step of the config chain. Success asks for the review message; a failure shows the error
// popup, which is given this scene along with the result.
void OpeningScene::callback(_e_AppConfigResult_ result) {
    korrin2d::log("OpeningScene: app conf get result: %d", result);
    if (result != APP_CONFIG_RESULT_OK) {
        AppConfigErrorPopup* popup = AppConfigErrorPopup::create();
        if (popup != nullptr) {
            popup->setErrorType(result, this);
            popup->show();
        }
        return;
    }
    ReviewMsgManager::getInstance()->request(this);
}

// Second step of the chain: only a successful answer starts the forced download. A failure is
// shown in the same kind of popup as a config error, under the download-failed result.
void OpeningScene::onReviewMsgGetResult(bool result) {
    korrin2d::log("OpeningScene::onReviewMsgGetResult(%d)", result ? 1 : 0);
    if (result) {
        SImageDLManager::getInstance()->forceDownload();
        return;
    }
    AppConfigErrorPopup* popup = AppConfigErrorPopup::create();
    if (popup != nullptr) {
        popup->setErrorType(APP_CONFIG_RESULT_DOWNLOAD_FAILED, this);
        popup->show();
    }
}

// Starts again from the config request, even when it was the review message that failed.
void OpeningScene::onRetry() {
    AppConfig::getInstance()->requestAppConfig(this);
}

void OpeningScene::getAppConfig() {
    AppConfig::getInstance()->requestAppConfig(this);
}

void OpeningScene::getReviewMsg() {
    ReviewMsgManager::getInstance()->request(this);
}

void OpeningScene::update(float /*dt*/) {
    if (!isMovieEnd)
        return;
    if (!updateDownloading())
        return;
    // Downloads can end with the bar short of full. It is set to 100 and the method returns, so
    // the full bar can be drawn before the next update goes on. A null timer means no progress was
    // ever built, and the scene moves on directly.
    if (progressTimer != nullptr && progressTimer->getPercentage() != 100) {
        progressTimer->setPercentage(100);
        percentLabel->setString("100%");
        return;
    }
    // Ads are set up only on a run with the movie; the run started after a language change passes
    // isNoMovie and skips this.
    if (!isNoMovie) {
        Tools::Singleton<Ad::Provider>::shared()->initialize(AD_QUEUE_SIZE);
        AdManager* ads = AdManager::getInstance();
        ads->initRectangle();
        ads->initADGInterstatial();
        ads->hideAdmobFooter();
        ads->hideAdmobHeader();
        ads->showRectangle(false);
    }
    leave();
}

// Sends a new player to the intro and a returning one to the event's prologue or the title. The
// prologue needs three things: a mode other than 1, a stored state of 0 for this event, and a yes
// from isShowPrologue.
void OpeningScene::leave() {
    korrin2d::Scene* next = nullptr;
    if (!isReturningUser) {
        next = IntroScene::scene(false);
    } else {
        if (EventManager::getInstance()->isHasNewEvent())
            EventUtils::setModeEvent(static_cast<_e_mode_type>(1));
        const _e_event_id eventId = EventUtils::getEventId();
        korrin2d::UserDefault* store = korrin2d::UserDefault::getInstance();
        if (EventUtils::getModeEvent() != 1 && store->getIntegerForKey(prologueStateKey(eventId), 0) == 0) {
            if (EventUtils::isShowPrologue(eventId)) {
                // The state key is not written on this path, so at this point the prologue still
                // counts as not dealt with.
                korrin2d::Director::getInstance()->replaceScene(korrin2d::TransitionFade::create(
                    FADE_SECONDS,
                    StoryScene::scene(static_cast<_e_chara_id>(8), static_cast<_e_mode_type>(3), eventId, 1,
                                      1, 1, 1, 100, false, static_cast<_e_chara_id>(0))));
                EventUtils::setModeEvent(static_cast<_e_mode_type>(3));
                isMovieEnd = false;
                return;
            }
            // There is no prologue to show, so the event is marked with 1 and this check is passed
            // over the next time for the same event.
            store->setIntegerForKey(prologueStateKey(eventId), 1);
            EventUtils::setModeEvent(static_cast<_e_mode_type>(1));
        }
        next = TitleScene::scene(false);
    }
    // The bar and both labels are children of the removed node and go with it, so the pointers
    // must be cleared too, or later code would reach deleted objects.
    if (getChildByTag(PROGRESS_TAG) != nullptr) {
        removeChildByTag(PROGRESS_TAG);
        progressTimer = nullptr;
        percentLabel = nullptr;
        statusLabel = nullptr;
    }
    korrin2d::Director::getInstance()->replaceScene(korrin2d::TransitionFade::create(FADE_SECONDS, next));
    // update stays scheduled until onExit, so it can still run during the fade. With the flag
    // false it returns at its first test and doesn't call leave() again.
    isMovieEnd = false;
}

// Refreshes the progress display and returns true only when both managers have finished. While the
// config is still awaited, nothing is downloading and nothing is drawn, but the result is still
// false.
bool OpeningScene::updateDownloading() {
    SImageDLManager* perLanguage = SImageDLManager::getInstance();
    InImageDLManager* highResolution = InImageDLManager::getInstance();
    const bool perLanguageFinished = perLanguage->getDLFinished();
    const bool highResolutionFinished = highResolution->getDLFinished();
    const bool downloading = (!perLanguageFinished && perLanguage->isDownloading()) ||
                             (!highResolutionFinished && highResolution->isDownloading());
    if (downloading) {
        if (getChildByTag(PROGRESS_TAG) == nullptr)
            buildProgress();
        // On an error the bar and the percentage drop to 0, and the status text stays as it was.
        if (perLanguage->getDLStatus() == DL_STATUS_ERROR) {
            progressTimer->setPercentage(0);
            percentLabel->setString(DownloadTexts::format("%3.0f%%", 0.0));
        } else {
            // dotCount runs from 0 to 5 and wraps, so between one and six dots are shown, changing
            // with each update.
            dotCount = dotCount < kMaxDotCount ? dotCount + 1 : 0;
            const std::string dots(static_cast<size_t>(dotCount + 1), '.');
            const int total = perLanguage->getAllDownloadNum() + highResolution->getAllDownloadNum();
            const int done = perLanguage->getDownloadCount() + highResolution->getDownloadCount();
            // Both downloads share one bar: with 4 of 16 files done it shows 25.0%, and the
            // counter text gets 5 and 16. A total below 1 gives 0 instead of a division by zero.
            const float percent =
                total < 1 ? 0.0f : static_cast<float>(done) / static_cast<float>(total) * 100;
            progressTimer->setPercentage(percent);
            percentLabel->setString(DownloadTexts::format("%s %3.1f%% %s", dots.c_str(),
                                                          static_cast<double>(percent), dots.c_str()));
            statusLabel->setString(DownloadTexts::counter(DownloadTexts::kDownloading, done + 1, total));
        }
    }
    return perLanguageFinished && highResolutionFinished;
}

void OpeningScene::buildProgress() {
    const korrin2d::Size win = korrin2d::Director::getInstance()->getWinSize();
    korrin2d::Sprite* loading = korrin2d::Sprite::create(kLoadingPicture);
    // An empty sprite stands in for a missing picture because this node carries PROGRESS_TAG.
    // Without it, updateDownloading would take the display for unbuilt and build it again on each
    // call.
    if (loading == nullptr)
        loading = korrin2d::Sprite::create();
    loading->setPosition(Vec2(win.width / 2, win.height / 2));
    addChild(loading, PROGRESS_Z, PROGRESS_TAG);
    // The children are placed in this sprite's own coordinates, so the middle is half its width:
    // 200 for a picture 400 wide.
    const float middle = loading->getContentSize().width * 0.5f;

    korrin2d::Sprite* base = korrin2d::Sprite::create(kBarBase);
    if (base != nullptr) {
        base->setAnchorPoint(Vec2(0.5f, 0.5f));
        base->setPosition(Vec2(middle, kBarY * scale));
        loading->addChild(base);
    }
    korrin2d::Sprite* meter = korrin2d::Sprite::create(kBarMeter);
    // A missing meter picture is replaced by an empty sprite, since update and updateDownloading
    // use the timer. The base picture is not used again, so it can simply be left out.
    progressTimer = korrin2d::ProgressTimer::create(meter != nullptr ? meter : korrin2d::Sprite::create());
    progressTimer->setType(korrin2d::ProgressTimer::Type::BAR);
    // The midpoint at the left and a change rate along x alone make the bar grow from left to
    // right; at 25 percent its left quarter is visible.
    progressTimer->setMidpoint(Vec2(0, 0));
    progressTimer->setBarChangeRate(Vec2(1, 0));
    progressTimer->setPercentage(0);
    progressTimer->setAnchorPoint(Vec2(0.5f, 0.5f));
    progressTimer->setPosition(Vec2(middle, kBarY * scale));
    loading->addChild(progressTimer);

    percentLabel = korrin2d::Label::createWithTTF(
        DownloadTexts::format("%3.0f%%", static_cast<double>(progressTimer->getPercentage())), kFont,
        kFontSize * scale, korrin2d::Size::ZERO, korrin2d::TextHAlignment::CENTER,
        korrin2d::TextVAlignment::CENTER);
    percentLabel->setTextColor(korrin2d::Color4B(255, 255, 255, 255));
    percentLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    percentLabel->setPosition(Vec2(middle, kPercentY * scale));
    loading->addChild(percentLabel);

    // Starts with the manager's own status; updateDownloading replaces it with the file counter as
    // long as there is no error.
    statusLabel = korrin2d::Label::createWithTTF(
        SImageDLManager::getInstance()->getStatusString(), kFont, kFontSize * scale, korrin2d::Size::ZERO,
        korrin2d::TextHAlignment::CENTER, korrin2d::TextVAlignment::CENTER);
    statusLabel->setTextColor(kStatusColor);
    statusLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    statusLabel->setPosition(Vec2(middle, kStatusY * scale));
    loading->addChild(statusLabel);
}

// Stops the polling and, if this run had a movie, the movie as well, so neither outlasts the
// scene.
void OpeningScene::onExit() {
    unscheduleUpdate();
    if (!isNoMovie)
        CommonBridge::stopOpeningMovie();
    korrin2d::Layer::onExit();
}
