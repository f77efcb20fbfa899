// The ad core's shared vocabulary: slot numbers, published readiness, network error codes, and the
// command that carries every request, report and timer expiry to a slot's worker.
#pragma once

#include <cstdint>

namespace Ad {

// The ad slots; also the slot numbering of the configuration's ad unit ids.
enum AdType : int32_t {
    HeaderBanner = 0,
    FooterBanner = 1,
    StartInterstitial = 2,
    StoryInterstitial = 3,
    Rectangle = 4,
    TicketRewardedVideo = 5,
    SideStoryRewardedVideo = 6,
};

// A slot's readiness as its states publish it; Unknown until the slot's first state publishes.
enum AdStatus : int32_t {
    Unknown = -1,
    Initializing = 0,
    NotReady = 1,
    Loading = 2,
    Ready = 3,
};

// A network's error code: banner 1001-1004, interstitial 2001-2004, rewarded video 4001-4007 get a
// retry; 4004 on a shown report also reloads the video at once.
using ErrorCode = int32_t;

// The network type in the upper half of an ad id.
enum SspType : uint32_t {
    AdGeneration = 0,
    Admob = 1,
};

inline uint32_t makeObjectId(uint32_t sspType, uint32_t adType) {
    return (sspType << 16) | (adType & 0xFFFFu);
}

using ClosedHandler = void (*)(void* data);
using ShownHandler = void (*)(bool ok, int code, void* data);

// One queued event, copied by value. `id` is 1-21 (CommandId); only the fields of its kind are used.
struct Command {
    int32_t id = 0;
    bool ok = false;
    int32_t code = 0;
    ShownHandler shownHandler = nullptr;
    ClosedHandler closedHandler = nullptr;
    void* handlerData = nullptr;
    uint32_t timerValue = 0;
};

enum CommandId : int32_t {
    InitializedBannerCommand = 1,
    LoadBannerCommand = 2,
    LoadedBannerCommand = 3,
    UpdateBannerStatusCommand = 4,
    ShowBannerCommand = 5,
    HideBannerCommand = 6,
    InitializedInterstitialCommand = 7,
    LoadInterstitialCommand = 8,
    LoadedInterstitialCommand = 9,
    UpdateInterstitialStatusCommand = 10,
    ShowInterstitialCommand = 11,
    HideInterstitialCommand = 12,
    ClosedInterstitialCommand = 13,
    InitializedRewardedVideoCommand = 14,
    LoadRewardedVideoCommand = 15,
    LoadedRewardedVideoCommand = 16,
    UpdateRewardedVideoStatusCommand = 17,
    ShowRewardedVideoCommand = 18,
    ShownRewardedVideoCommand = 19,
    ClosedRewardedVideoCommand = 20,
    TimerCommand = 21,
};

}  // namespace Ad
