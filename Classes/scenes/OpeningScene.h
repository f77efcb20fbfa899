// The opening: while the platform plays the opening movie, both image-pack managers check their lists and
// download; once the movie has ended and both stored finished flags are set, it sets advertising up (movie
// mode only) and leads on: a new player to name entry, a returning player to the home screen, or first,
// once, to the prologue of a newly entered event. Two modes without the movie: the re-download of the
// image packs (returning, no movie) and, after a language change, the configuration and review texts
// first, then a forced per-language download (returning, no movie, via the configuration).
//
// While a manager that has not finished has packs queued, a progress display (tag 100) shows the
// percentage with moving dots and "(pack being fetched/total)"; 0 % while the per-language manager's error
// popup is up; the full bar for exactly one frame before leaving.
//
// The managers outlive the opening: a run it started goes on, and may show its error popup, over the next
// screen. Main thread only.
#pragma once

#include "core/AppConfig.h"
#include "core/ReviewMsgManager.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/ProgressTimer.h"
#include "korrin2d/scene/Scene.h"

class OpeningScene : public korrin2d::Layer,
                     public AppConfigResultCallBack,
                     public AppConfigErrorPopupCallBack,
                     public ReviewMsgResponseCallback {
public:
    static constexpr int LAYER_TAG = 10012;
    static constexpr int PROGRESS_TAG = 100;
    static constexpr int PROGRESS_Z = 1;
    static constexpr float FADE_SECONDS = 0.5f;
    static constexpr unsigned int AD_QUEUE_SIZE = 10;
    static constexpr const char* kLoadingPicture = "Common/sorelune_now_loading.png";
    static constexpr const char* kBarBase = "Common/progress_base.png";
    static constexpr const char* kBarMeter = "Common/progress_meter.png";

    static korrin2d::Scene* scene(bool isReturningUser, bool isNoMovie, bool isViaAppConfig);
    static OpeningScene* create(bool isReturningUser, bool isNoMovie, bool isViaAppConfig);
    // The activity's movie-end report.
    static void onOpeningMovieEnd();

    static bool isMovieEnd;
    static int dotCount;

    ~OpeningScene() override;
    bool init(bool isReturningUser, bool isNoMovie, bool isViaAppConfig);
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;
    const char* getClassName() const override { return "OpeningScene"; }

    // Draws the progress; true when both managers have finished.
    bool updateDownloading();

    void callback(_e_AppConfigResult_ result) override;
    void onRetry() override;
    void onReviewMsgGetResult(bool result) override;
    void getAppConfig();
    void getReviewMsg();

    bool isReturningUser = false;
    bool isNoMovie = false;
    bool isViaAppConfig = false;
    float scale = 1.0f;
    korrin2d::ProgressTimer* progressTimer = nullptr;
    korrin2d::Label* percentLabel = nullptr;
    korrin2d::Label* statusLabel = nullptr;

private:
    OpeningScene() = default;
    static void registerStatics();
    void buildProgress();
    void leave();
};
