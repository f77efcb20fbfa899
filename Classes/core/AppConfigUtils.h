// Typed readers of the app configuration (AppConfig). Before the first accepted download every member reads
// as its default: 0, empty, false. Paths, types and defaults:
//
//   ad.v2.ssp_type                          int     ad network of the ad slots: 0 AdGeneration, 1 AdMob
//   ad.v2.ad_id.SLOT.admob                  string  AdMob unit id of a slot
//   ad.v2.ad_id.SLOT.adg                    int     AdGeneration unit id of a slot (handed on as decimal
//   text) ad.v2.ad_id.SLOT.admob_for_huewai       string  AdMob unit id of a reward-video slot on "HUAWEI"
//   devices ad.v2.admob_mediation.app_id            string  AdMob app id of the reward-video set-up
//   ad.id_admob_or_adx_rectangle            string  unit id of the AdMob rectangle view
//   ad.rectangle_ad.admob                   int     weight of AdMob for rectangle ads
//   ad.rectangle_ad.adgeneration            int     weight of AdGeneration for rectangle ads
//   ad.startup_interstitial.adgeneration    int     launch interstitial through AdGeneration when above 0
//   ad.movie.max_play_movie_count           int     reward videos for heart pieces per day
//   ad.movie.side_max_play_movie_count      int     side-story reward videos per day
//   piece.max_piece_num                     int     heart pieces that make one heart
//   latest_version                          int     version code of the newest app
//   local_push.msg_for_not_join_event       string  reminder for players who have not joined an event
//   tracking.adjust.app_token               string  attribution app token
//   tracking.adjust.environment             int     attribution environment
//
// SLOT is the name of an ad slot number (kSlotNames); the network numbers are 0 AdGeneration ("adg") and
// 1 AdMob ("admob"). The weighted draws use the C library's rand(). Main thread only.
#pragma once

#include <string>

class AppConfigUtils {
public:
    static constexpr int SSP_TYPE_ADGENERATION = 0;
    static constexpr int SSP_TYPE_ADMOB = 1;
    // The answers of getShowRectangleAd (not the network numbers above).
    static constexpr int RECTANGLE_AD_NONE = -1;
    static constexpr int RECTANGLE_AD_ADMOB = 0;
    static constexpr int RECTANGLE_AD_ADGENERATION = 1;
    static constexpr int SLOT_COUNT = 7;
    // Indexed by ad slot number 0-6.
    static const char* const kSlotNames[SLOT_COUNT];

    static int getAdSspType();
    // network 1: the slot's "admob" text (false when absent); network 0: the decimal text of its "adg" int.
    // Another network or a slot outside 0-6 gives false (logged) and leaves out unchanged.
    static bool getAdId(int network, int slot, std::string& out);
    // Only the reward-video slots 5 and 6; false when absent.
    static bool getAdIdForHuewai(int slot, std::string& out);
    static bool getAdmobAppId(std::string& out);
    static std::string getIdAdmobOrAdxRectangle();

    static int getRectangleAdRatioForAdmob();
    static int getRectangleAdRatioForAdgenaration();
    // 0 AdMob, 1 AdGeneration, -1 none: one network alone when only it has weight, else a draw by the
    // weights.
    static int getShowRectangleAd();
    static bool isEnableRectangleAdOnlyAdmob();
    static bool isEnableRectangleAdOnlyAdgenaration();
    // A random index drawn by the weights; -1 when their sum is not positive.
    static int selectIndex(int* weights, int count);

    static int getStartupInterstitalRatioForAdgenaration();
    static bool isEnableStartupInterstitalOnlyAdgenaration();
    // 1 when the AdGeneration weight is above 0, else -1.
    static int getShowStartupInterstitalAD();

    static int getMaxMoviePlayCount();
    static int getSideStoryMaxMoviePlayCount();
    static int getMaxPieceNum();
    static int getLatestVersion();
    static std::string getLocalPushMessageForNotJoinEvent();
    static bool getTrackingAdjustAppToken(std::string& out);
    static int getTrackingAdjustEnvironment();

private:
    AppConfigUtils() = delete;
};
