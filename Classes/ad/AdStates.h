// The state machines of the ad slots: one family per format (banner, interstitial, rewarded video), each
// with the states Initialize, Loading, NotReady and Ready. Every operation runs on the slot's worker
// thread, one command at a time, so no state has a lock.
//
// A handler reacts by calling the held ad object, by publishing the slot's readiness into `Ad::Status`,
// by calling the game's handlers, or by naming the next state (moveTo...), into which the ad object is
// moved. Loading starts only by entering Loading: every load() command is ignored. A NotReady state arms
// a one-shot retry timer whose delay depends on the error code; its expiry queues the timer command
// (through the shared provider), which sends the slot back to Loading. Handlers stored in one state never
// pass to the next, and a game handler that throws is ignored.
#pragma once

#include <memory>

#include "ad/AdObjects.h"
#include "ad/AdTypes.h"
#include "ad/State.h"
#include "ad/Timer.h"

namespace Ad {
namespace State {

class AdState : public Tools::State {
public:
    void entry() override {}
    void exit() override {}
    virtual void onTimer(unsigned int) {}
};

// --- banner ---------------------------------------------------------------------------------------------

class BannerState : public AdState {
public:
    virtual void updateStatus(AdStatus status);
    virtual void load() {}
    virtual void show() {}
    virtual void hide() {}
    virtual void onInitialized(bool, int) {}
    virtual void onLoaded(bool, int) {}
    virtual void onUpdateStatus(bool, int) {}

    // Takes the ad object and leaves `ad` empty; false ("invalid parameter.") for an empty pointer.
    bool setBanner(std::unique_ptr<Banner>& ad);
    Banner* heldBanner() const { return banner.get(); }

protected:
    template <typename S>
    S* moveTo();

    std::unique_ptr<Banner> banner;
};

class BannerStateInitialize : public BannerState {
public:
    void entry() override;
    void onInitialized(bool ok, int code) override;
};

class BannerStateLoading : public BannerState {
public:
    void entry() override;
    void show() override;
    void hide() override;
    void onLoaded(bool ok, int code) override;
    void onUpdateStatus(bool ok, int code) override;
};

class BannerStateNotReady : public BannerState {
public:
    ~BannerStateNotReady() override;
    void entry() override;
    void exit() override;
    void show() override;
    void hide() override;
    void onUpdateStatus(bool ok, int code) override;
    void onTimer(unsigned int) override;

    void setErrorCode(ErrorCode code) { errorCode = code; }
    // False ("invalid parameter.(code)") for a code outside 1001-1004: no timer is built, and a running
    // one stays armed with its old delay.
    bool setRetryTimer();
    void onRetryTimer(bool fired, void* data);

private:
    ErrorCode errorCode = 0;
    std::unique_ptr<Tools::Timer> retryTimer;
    // The slot the timer reports for, fixed before the timer thread starts: the ad object itself may
    // already have moved to the next state when a last expiry comes in.
    AdType retryType = HeaderBanner;
};

class BannerStateReady : public BannerState {
public:
    void entry() override;
    void show() override;
    void hide() override;
    void onUpdateStatus(bool ok, int code) override;
};

// --- interstitial ---------------------------------------------------------------------------------------

class InterstitialState : public AdState {
public:
    virtual void updateStatus(AdStatus status);
    virtual void load() {}
    virtual void show(ClosedHandler, void*) {}
    virtual void hide() {}
    virtual void onInitialized(bool, int) {}
    virtual void onLoaded(bool, int) {}
    virtual void onUpdateStatus(bool, int) {}
    virtual void onClosed() {}

    bool setInterstitial(std::unique_ptr<Interstitial>& ad);
    Interstitial* heldInterstitial() const { return interstitial.get(); }

protected:
    template <typename S>
    S* moveTo();
    void clearHandler();
    // Calls the stored closed handler (if any), swallowing what it throws.
    void callClosedHandler();

    std::unique_ptr<Interstitial> interstitial;
    ClosedHandler closedHandler = nullptr;
    void* handlerData = nullptr;
};

class InterstitialStateInitialize : public InterstitialState {
public:
    void entry() override;
    void onInitialized(bool ok, int code) override;
};

class InterstitialStateLoading : public InterstitialState {
public:
    void entry() override;
    void show(ClosedHandler handler, void* data) override;
    void hide() override;
    void onLoaded(bool ok, int code) override;
    void onUpdateStatus(bool ok, int code) override;
    void onClosed() override;
};

class InterstitialStateNotReady : public InterstitialState {
public:
    ~InterstitialStateNotReady() override;
    void entry() override;
    void exit() override;
    void show(ClosedHandler handler, void* data) override;
    void hide() override;
    void onUpdateStatus(bool ok, int code) override;
    void onClosed() override;
    void onTimer(unsigned int) override;

    void setErrorCode(ErrorCode code) { errorCode = code; }
    // False ("invalid errorCode.(code)") for a code outside 2001-2004.
    bool setRetryTimer();
    void onRetryTimer(bool fired, void* data);

private:
    ErrorCode errorCode = 0;
    std::unique_ptr<Tools::Timer> retryTimer;
    // The slot the timer reports for, fixed before the timer thread starts: the ad object itself may
    // already have moved to the next state when a last expiry comes in.
    AdType retryType = HeaderBanner;
};

class InterstitialStateReady : public InterstitialState {
public:
    void entry() override;
    void show(ClosedHandler handler, void* data) override;
    void hide() override;
    void onUpdateStatus(bool ok, int code) override;
    void onClosed() override;
};

// --- rewarded video -------------------------------------------------------------------------------------

class RewardedVideoState : public AdState {
public:
    virtual void updateStatus(AdStatus status);
    virtual void load() {}
    virtual void show(ShownHandler, ClosedHandler, void*) {}
    virtual void onInitialized(bool, int) {}
    virtual void onLoaded(bool, int) {}
    virtual void onUpdateStatus(bool, int) {}
    virtual void onShown(bool, int) {}
    virtual void onClosed() {}

    bool setRewardedVideo(std::unique_ptr<RewardedVideo>& ad);
    RewardedVideo* heldRewardedVideo() const { return rewardedVideo.get(); }
    // The handlers owed the other report of a showing that has ended (see Owed below).
    void setOwed(ShownHandler shown, ClosedHandler closed, void* data) { owed = Owed{shown, closed, data}; }

protected:
    template <typename S>
    S* moveTo();

    std::unique_ptr<RewardedVideo> rewardedVideo;
    ShownHandler shownHandler = nullptr;
    ClosedHandler closedHandler = nullptr;
    void* handlerData = nullptr;

    // The handler still owed the other report of a showing that ended on its first one. It goes with the
    // slot from state to state (the reload may be answered before the late report comes) until that report
    // comes or a new showing starts.
    struct Owed {
        ShownHandler shown = nullptr;
        ClosedHandler closed = nullptr;
        void* data = nullptr;
    };
    Owed owed;
    // Call the owed handler of that report once; false when none is owed.
    bool deliverOwedShown(bool ok, int code);
    bool deliverOwedClosed();
};

class RewardedVideoStateInitialize : public RewardedVideoState {
public:
    void entry() override;
    void onInitialized(bool ok, int code) override;
};

// The network may deliver the shown and closed reports of one showing in either order. Ready leaves on the
// first of them that ends the showing (the close, or a shown report with 4004) and leaves the handler still
// owed with the slot, whose next states call it once when the other report comes in (also after the reload
// was answered), so that a reward is never lost.
class RewardedVideoStateLoading : public RewardedVideoState {
public:
    void entry() override;
    void onLoaded(bool ok, int code) override;
    void onUpdateStatus(bool ok, int code) override;
    void onShown(bool ok, int code) override;
    void onClosed() override;
};

class RewardedVideoStateNotReady : public RewardedVideoState {
public:
    ~RewardedVideoStateNotReady() override;
    void entry() override;
    void exit() override;
    void onUpdateStatus(bool ok, int code) override;
    void onTimer(unsigned int) override;
    void onShown(bool ok, int code) override;
    void onClosed() override;

    void setErrorCode(ErrorCode code) { errorCode = code; }
    // False ("invalid parameter.(code)") for a code outside 4001-4007.
    bool setRetryTimer();
    void onRetryTimer(bool fired, void* data);

private:
    ErrorCode errorCode = 0;
    std::unique_ptr<Tools::Timer> retryTimer;
    // The slot the timer reports for, fixed before the timer thread starts: the ad object itself may
    // already have moved to the next state when a last expiry comes in.
    AdType retryType = HeaderBanner;
};

class RewardedVideoStateReady : public RewardedVideoState {
public:
    void entry() override;
    void show(ShownHandler shown, ClosedHandler closed, void* data) override;
    void onUpdateStatus(bool ok, int code) override;
    void onShown(bool ok, int code) override;
    void onClosed() override;

private:
    bool showing = false;  // a show() of this state's: the reports are its own
    bool shownReported = false;
};

// The retry delay in milliseconds for a family's error code; 0 for a code outside its range.
unsigned int bannerRetryDelay(ErrorCode code);
unsigned int interstitialRetryDelay(ErrorCode code);
unsigned int rewardedVideoRetryDelay(ErrorCode code);

// The show failure of a rewarded video after which a new video is loaded at once.
constexpr ErrorCode kReloadAfterShowFailure = 4004;

}  // namespace State
}  // namespace Ad
