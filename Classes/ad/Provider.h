// The ad mediation core: for each ad slot it sets up, a network ad object, a command queue and a worker
// thread that runs the slot's state machine. Every request (load, show, hide), every network report and
// every retry-timer expiry becomes one command in the slot's queue; callers never wait for a network or a
// worker, and learn readiness by polling status().
//
// initialize(10) is called once, on the main thread, by the opening; it sets up the header and footer
// banners (slots 0, 1), the story interstitial (3) and the ticket rewarded video (5), which also serves the
// side-story rewarded video (type 6). A later call does nothing. The maps of queues and workers are filled
// for every slot before the first worker starts and never change afterwards, so the reports that the
// Java threads deliver (and the timers' expiries) look their queue up without a lock; a report that comes
// before that, or names a slot without a queue, is dropped.
//
// Requests return false before a successful initialize or when the slot's queue refuses the command.
// Handlers passed to the show requests run later on the slot's worker thread: a handler that touches the
// engine must post its work to the main thread.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "ad/AdDispatcher.h"
#include "ad/AdTypes.h"
#include "ad/EventQueue.h"
#include "ad/Singleton.h"

namespace Ad {

class Provider : public Tools::Singleton<Provider> {
public:
    virtual ~Provider();

    static constexpr const char* kProcessStateName = "Ad::Provider";

    bool initialize(unsigned int queueSize);
    bool isInitialized() const { return initialized.load(); }

    // Type 6 reads slot 5's status while the side story shares the ticket slot.
    AdStatus status(AdType type) const;

    bool loadBanner(AdType type);
    bool showBanner(AdType type);
    bool hideBanner(AdType type);
    bool loadInterstitial(AdType type);
    bool showInterstitial(AdType type, ClosedHandler closed, void* data);
    bool hideInterstitial(AdType type);
    bool loadRewardedVideo(AdType type);
    bool showRewardedVideo(AdType type, ShownHandler shown, ClosedHandler closed, void* data);

    // The slot that serves a rewarded-video type: 5 for types 5 and 6 while the side story shares the
    // ticket slot, else the type itself (also for any other type).
    AdType rewardedVideoAdType(AdType type) const;

    // The network's reports, from any thread. Each queues one command; nothing is reported back.
    void onInitializedBanner(AdType type, bool ok, int code);
    void onLoadedBanner(AdType type, bool ok, int code);
    void onUpdateBannerStatus(AdType type, bool ok, int code);
    void onInitializedInterstitial(AdType type, bool ok, int code);
    void onLoadedInterstitial(AdType type, bool ok, int code);
    void onUpdateInterstitialStatus(AdType type, bool ok, int code);
    void onClosedInterstitial(AdType type);
    void onInitializedRewardedVideo(AdType type, bool ok, int code);
    void onLoadedRewardedVideo(AdType type, bool ok, int code);
    void onUpdateRewardedVideoStatus(AdType type, bool ok, int code);
    void onShownRewardedVideo(AdType type, bool ok, int code);
    void onClosedRewardedVideo(AdType type);
    // A retry timer's expiry, queued for the type itself (no folding). Timer threads.
    void onTimer(AdType type, unsigned int value);

    static void onShownNullHandler(bool, int, void*) {}
    static void onClosedNullHandler(void*) {}

protected:
    friend class Tools::Singleton<Provider>;
    friend struct ProviderAccess;
    Provider();

private:
    using Queue = Tools::EventQueue<Command>;

    bool setUp(unsigned int queueSize);
    // Queues a request; throws when not initialised, for a slot without a queue, or on a refused push.
    void request(AdType slot, const Command& command);
    // Queues a report or a timer command; drops it quietly when the slot has no queue (yet).
    void report(AdType slot, const Command& command);
    Queue* queueOf(AdType slot) const;

    bool headerBannerEnabled = true;
    bool footerBannerEnabled = true;
    bool storyInterstitialEnabled = true;
    bool ticketRewardedVideoEnabled = true;
    bool sideStoryRewardedVideoEnabled = true;
    bool sideStoryUsesTicketSlot = true;
    std::atomic<bool> initialized{false};
    // Written by initialize before `slotsReady` is released; read-only afterwards.
    std::map<AdType, std::shared_ptr<Queue>> queues;
    std::map<AdType, std::unique_ptr<Dispatcher>> dispatchers;
    std::atomic<bool> slotsReady{false};
    bool setUpRan = false;
};

}  // namespace Ad
