/*
 * Turns fixed member paths into typed getters over the document held by AppConfig, and adds the
 * weighted draws for ads. Values are looked up again on every call, so a newly accepted
 * configuration takes effect at once. Integer getters pass on 0 for a missing member, while text
 * getters either return false or turn a missing text into an empty one.
 */
#include "core/AppConfigUtils.h"

#include <cstdlib>
#include <stdexcept>

#include "core/AppConfig.h"
#include "korrin2d/base/Log.h"

namespace {

constexpr const char* kAd = "ad";
constexpr const char* kV2 = "v2";
constexpr const char* kAdId = "ad_id";
constexpr const char* kRectangleAd = "rectangle_ad";
constexpr const char* kAdmob = "admob";
constexpr const char* kAdg = "adg";
constexpr const char* kAdgeneration = "adgeneration";
constexpr const char* kInvalidSspType = "invalid sspType.";
constexpr const char* kInvalidAdType = "invalid adType.";
// Indexes into kSlotNames: 5 is ticket_rewarded_video and 6 is side_story_rewarded_video.
constexpr int kHuaweiSlots[] = {5, 6};

AppConfig* config() {
    return AppConfig::getInstance();
}

// Copies because the pointer belongs to the document and dies when the next text is accepted. Null
// means the member is absent and leaves out as it was; an empty text still counts as found.
bool copyString(const char* value, std::string& out) {
    if (value == nullptr) {
        return false;
    }
    out = value;
    return true;
}

// Must run before kSlotNames is indexed. The exception stays inside getAdId, which catches it,
// logs it and returns false.
void checkSlot(int slot) {
    if (slot < 0 || slot >= AppConfigUtils::SLOT_COUNT) {
        throw std::runtime_error(kInvalidAdType);
    }
}

}  // namespace

// The position is the slot number and the text is a member name in the configuration, so
// reordering or renaming an entry makes lookups read another slot or fall back to the default.
const char* const AppConfigUtils::kSlotNames[SLOT_COUNT] = {
    "header_banner", "footer_banner",         "start_interstitial",        "story_interstitial",
    "rectangle",     "ticket_rewarded_video", "side_story_rewarded_video",
};

// A missing member reads as 0, which equals SSP_TYPE_ADGENERATION, so that network is the answer
// until a configuration says otherwise.
int AppConfigUtils::getAdSspType() {
    return config()->getInt(kAd, kV2, "ssp_type");
}

bool AppConfigUtils::getAdId(int network, int slot, std::string& out) {
    try {
        if (network != SSP_TYPE_ADGENERATION && network != SSP_TYPE_ADMOB) {
            throw std::runtime_error(kInvalidSspType);
        }
        checkSlot(slot);
        if (network == SSP_TYPE_ADMOB) {
            return copyString(config()->getString(kAd, kV2, kAdId, kSlotNames[slot], kAdmob), out);
        }
        // getInt cannot report absence, so a missing id becomes the text "0" and the method still
        // returns true, unlike the AdMob branch.
        out = std::to_string(config()->getInt(kAd, kV2, kAdId, kSlotNames[slot], kAdg));
        return true;
    } catch (const std::exception& e) {
        korrin2d::log("AppConfigUtils::getAdId %s", e.what());
        return false;
    }
}

bool AppConfigUtils::getAdIdForHuewai(int slot, std::string& out) {
    try {
        if (slot != kHuaweiSlots[0] && slot != kHuaweiSlots[1]) {
            throw std::runtime_error(kInvalidAdType);
        }
        return copyString(config()->getString(kAd, kV2, kAdId, kSlotNames[slot], "admob_for_huewai"), out);
    } catch (const std::exception& e) {
        korrin2d::log("AppConfigUtils::getAdIdForHuewai %s", e.what());
        return false;
    }
}

bool AppConfigUtils::getAdmobAppId(std::string& out) {
    return copyString(config()->getString(kAd, kV2, "admob_mediation", "app_id"), out);
}

// Absent and empty look the same to the caller here, whereas getAdmobAppId tells them apart by its
// return value.
std::string AppConfigUtils::getIdAdmobOrAdxRectangle() {
    const char* id = config()->getString(kAd, "id_admob_or_adx_rectangle");
    return id != nullptr ? id : std::string();
}

int AppConfigUtils::getRectangleAdRatioForAdmob() {
    return config()->getInt(kAd, kRectangleAd, kAdmob);
}

int AppConfigUtils::getRectangleAdRatioForAdgenaration() {
    return config()->getInt(kAd, kRectangleAd, kAdgeneration);
}

// With weights 3 for AdMob and 7 for AdGeneration, c is 10 and the remainder is 0 to 9.
// Subtracting 3 gives -3 to 6: the three negative results choose AdMob, the seven others
// AdGeneration.
int AppConfigUtils::getShowRectangleAd() {
    // Widened to long long so that adding two large int weights cannot overflow.
    const long long a = getRectangleAdRatioForAdmob();
    const long long b = getRectangleAdRatioForAdgenaration();
    if (b == 0 && a >= 1) {
        return RECTANGLE_AD_ADMOB;
    }
    if (a == 0 && b > 0) {
        return RECTANGLE_AD_ADGENERATION;
    }
    const long long c = a + b;
    if (c < 1) {
        return RECTANGLE_AD_NONE;
    }
    const long long r = std::rand() % c - a;
    if (r < 0) {
        return RECTANGLE_AD_ADMOB;
    }
    return r < b ? RECTANGLE_AD_ADGENERATION : RECTANGLE_AD_NONE;
}

// Repeats the first test of getShowRectangleAd without drawing a random number.
bool AppConfigUtils::isEnableRectangleAdOnlyAdmob() {
    return getRectangleAdRatioForAdgenaration() == 0 && getRectangleAdRatioForAdmob() >= 1;
}

bool AppConfigUtils::isEnableRectangleAdOnlyAdgenaration() {
    return getRectangleAdRatioForAdmob() == 0 && getRectangleAdRatioForAdgenaration() >= 1;
}

// Walks the weights, subtracting each from the draw until it turns negative. For weights 2, 3, 5
// the sum is 10; a draw of 4 becomes 2, then -1, giving index 1. An entry of weight 0 is not
// chosen, since subtracting it leaves the draw unchanged. The caller's array is not modified.
int AppConfigUtils::selectIndex(int* weights, int count) {
    if (weights == nullptr || count < 1) {
        return -1;
    }
    long long sum = 0;
    for (int i = 0; i < count; ++i) {
        sum += weights[i];
    }
    if (sum <= 0) {
        return -1;
    }
    long long r = std::rand() % sum;
    for (int i = 0; i < count; ++i) {
        r -= weights[i];
        if (r < 0) {
            return i;
        }
    }
    return -1;
}

int AppConfigUtils::getStartupInterstitalRatioForAdgenaration() {
    return config()->getInt(kAd, "startup_interstitial", kAdgeneration);
}

bool AppConfigUtils::isEnableStartupInterstitalOnlyAdgenaration() {
    return getStartupInterstitalRatioForAdgenaration() > 0;
}

int AppConfigUtils::getShowStartupInterstitalAD() {
    return isEnableStartupInterstitalOnlyAdgenaration() ? 1 : -1;
}

int AppConfigUtils::getMaxMoviePlayCount() {
    return config()->getInt(kAd, "movie", "max_play_movie_count");
}

int AppConfigUtils::getSideStoryMaxMoviePlayCount() {
    return config()->getInt(kAd, "movie", "side_max_play_movie_count");
}

// Reads 0 until a configuration supplies the number, so a caller must check it before dividing by
// it.
int AppConfigUtils::getMaxPieceNum() {
    return config()->getInt("piece", "max_piece_num");
}

int AppConfigUtils::getLatestVersion() {
    return config()->getInt("latest_version");
}

std::string AppConfigUtils::getLocalPushMessageForNotJoinEvent() {
    const char* text = config()->getString("local_push", "msg_for_not_join_event");
    return text != nullptr ? text : std::string();
}

bool AppConfigUtils::getTrackingAdjustAppToken(std::string& out) {
    return copyString(config()->getString("tracking", "adjust", "app_token"), out);
}

int AppConfigUtils::getTrackingAdjustEnvironment() {
    return config()->getInt("tracking", "adjust", "environment");
}
