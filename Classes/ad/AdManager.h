// The game's ad facade: the one object through which screens and popups reach advertising. It decides
// whether banners and the launch interstitial may be shown at all (the first run must be complete,
// "install_state" non-zero), forwards banner and story-interstitial requests to the ad provider, drives the
// activity's own ad views (the rectangle ad of either network and the AdGeneration launch interstitial)
// through CommonBridge, and keeps two day values: the home-screen rewarded videos watched today
// ("movie_play_count") and the story-finished flag ("is_ad_movie_show").
//
// The rectangle ad's network is drawn by the configured weights when it is shown; the facade remembers the
// network it showed and a hide addresses that one, so the ad that is on screen is the one that goes. A show
// while a rectangle is up shows the same network again.
//
// A node that is never added to a scene: init() marks it running so that its per-frame update runs. Main
// thread only; the provider's requests only queue commands for the ad workers.
#pragma once

#include "korrin2d/scene/Node.h"

class AdManager : public korrin2d::Node {
public:
    // Build settings of the AdGeneration account: the rectangle ad view (kind 4) and the launch
    // interstitial view (kind 2).
    static constexpr const char* rectangleSpotId = "87879";
    static constexpr const char* launchInterstitialSpotId = "100100";
    static constexpr int kRectangleViewKind = 4;
    static constexpr int kLaunchInterstitialViewKind = 2;

    static constexpr const char* kMoviePlayCountKey = "movie_play_count";
    static constexpr const char* kAdMovieShowKey = "is_ad_movie_show";
    static constexpr const char* kInstallStateKey = "install_state";
    static constexpr const char* kForegroundEvent = "EVENT_WINDOW_FOREGROUND";

    // Created on first use (new, init()), retained and kept for the process.
    static AdManager* getInstance();
    // An unretained instance (autoreleased); nothing uses it.
    static AdManager* create();
    // Forgets the instance: the next getInstance starts afresh (a process restart, as tests see it).
    static void destroyInstance();

    ~AdManager() override;
    bool init() override;
    void update(float dt) override;

    // Banners and the story interstitial.
    void showAdmobHeader();
    void hideAdmobHeader();
    void showAdmobFooter();
    void hideAdmobFooter();
    void showAdWall();
    void showAdmobInterstitial();

    // The activity's ad views.
    void initRectangle();
    void showRectangle(bool show);
    void showRectangle(bool show, const char* spotId, int kind);
    void initADGInterstatial();
    void showADGInterstatial();

    // Text-popup requests: bookkeeping only.
    void showTextPopup(bool) {}
    void setVisibleImobileTextPopup(bool visible);
    bool isVisibleImobileTextPopup() const { return textPopupCount > 0; }

    // Home-screen video count and story flag.
    int getMoviePlayCount();
    int getNowMoviePlayCount() const { return playCount; }
    void updateMoviePlayCount();
    void setMoviePlayCount(int n);
    void resetMoviePlayCount();
    bool isEnableMovieView() const;
    bool loadAdMovieShow();
    bool isAdMovieShow() const { return adMovieShow; }
    void setAdMovieShow(bool b);

    void onWindowForeground(korrin2d::Ref* sender);
    void receiveAdMessage(const char* retmsg, const char* retid);

    const char* getClassName() const override { return "AdManager"; }

private:
    AdManager() = default;
    static bool firstRunDone();

    static AdManager* s_instance;

    int playCount = 0;
    bool adMovieShow = false;
    bool windowForeground = false;
    int textPopupCount = 0;
    // The rectangle network on screen: 0 AdMob, 1 AdGeneration, -1 none.
    int rectangleShown = -1;
};
