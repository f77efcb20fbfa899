/*
 * Runs each ad slot through its life: initialize, load, then Ready, or NotReady and a timed new
 * load. An entry() publishes the status and, where the state has network work, starts it; the
 * outcome comes back later as a report such as onLoaded(), which picks the next state with
 * moveTo(). The three families share this skeleton. They differ in what follows a showing: banners
 * have no close report, an interstitial reloads on its close, and a rewarded video also carries
 * handlers still owed a report from state to state.
 */
#include "ad/AdStates.h"

#include "ad/Provider.h"
#include "ad/Status.h"

namespace Ad {
namespace State {

namespace {

// Milliseconds, indexed by the error code minus the first code of the family. Banners and
// interstitials share this table: 1001 and 2001 both wait 5000, 1004 and 2004 both wait 60000.
constexpr unsigned int kBannerDelays[] = {5000, 30000, 10000, 60000};
constexpr unsigned int kRewardedVideoDelays[] = {5000, 30000, 10000, 1000, 1000, 60000, 60000};

template <size_t N>
unsigned int delayOf(const unsigned int (&table)[N], ErrorCode code, ErrorCode first) {
    // The range is checked before the subtraction, which would otherwise index outside the table.
    // With four entries and first 1001, code 1004 reads the last entry and 1005 gives 0.
    if (code < first || code >= first + static_cast<ErrorCode>(N)) {
        return 0;
    }
    return table[code - first];
}

void publish(uint32_t adType, AdStatus status) {
    Tools::Singleton<Status>::shared()->update(static_cast<AdType>(adType), status);
}

void callClosed(ClosedHandler handler, void* data) {
    if (handler == nullptr) {
        return;
    }
    try {
        handler(data);
    } catch (...) {
    }
}

void callShown(ShownHandler handler, bool ok, int code, void* data) {
    if (handler == nullptr) {
        return;
    }
    try {
        handler(ok, code, data);
    } catch (...) {
    }
}

// Replaces the running retry timer by a new one with the delay; the old one is stopped and joined first.
template <typename NotReady>
bool arm(std::unique_ptr<Tools::Timer>& timer, unsigned int delay, NotReady* state) {
    // A delay of 0 marks a code without a table entry, so it must not reach the timer. The return
    // comes before the reset, which is why a timer already running survives such a code.
    if (delay == 0) {
        return false;
    }
    timer.reset();
    timer.reset(new Tools::Timer());
    // The callback keeps a raw pointer to the state, so the state has to end the timer before it
    // goes away itself; the exit() and destructor of the NotReady states do that.
    timer->start(
        delay, [state](bool fired, void* data) { state->onRetryTimer(fired, data); }, nullptr, false);
    return true;
}

// Called from the timer's callback, so it touches neither the state nor the ad object and just
// passes the slot type to the provider. The state change follows when the worker runs onTimer(). A
// callback with fired false queues nothing.
void retry(AdType type, bool fired, void* data) {
    if (!fired) {
        return;
    }
    Tools::Singleton<Provider>::shared()->onTimer(
        type, static_cast<unsigned int>(reinterpret_cast<uintptr_t>(data)));
}

}  // namespace

unsigned int bannerRetryDelay(ErrorCode code) {
    return delayOf(kBannerDelays, code, 1001);
}

unsigned int interstitialRetryDelay(ErrorCode code) {
    return delayOf(kBannerDelays, code, 2001);
}

// Example: 4004 is entry 3 and gives 1000 ms, 4007 is entry 6 and gives 60000 ms.
unsigned int rewardedVideoRetryDelay(ErrorCode code) {
    return delayOf(kRewardedVideoDelays, code, 4001);
}

// --- banner ---------------------------------------------------------------------------------------------

void BannerState::updateStatus(AdStatus status) {
    // After moveTo() this state holds no banner, and a status published from it then would be
    // dropped here.
    if (banner) {
        publish(banner->adType(), status);
    }
}

bool BannerState::setBanner(std::unique_ptr<Banner>& ad) {
    if (!ad) {
        return false;
    }
    banner = std::move(ad);
    return true;
}

// Builds the next state, hands it the banner and returns a raw pointer to it, so that the caller
// can still set values on it before its entry() runs. The next state is owned by the machine from
// setNextState() on. This state's banner is empty afterwards, so a handler must finish its work
// with the banner before it calls this.
template <typename S>
S* BannerState::moveTo() {
    std::unique_ptr<S> next(new S());
    S* raw = next.get();
    next->setBanner(banner);
    setNextState(std::move(next));
    return raw;
}

void BannerStateInitialize::entry() {
    updateStatus(Initializing);
    // The result is not used: the slot moves on when onInitialized() reports success. On a failure
    // it stays in this state, where show() and hide() are the empty base methods.
    banner->initialize();
}

void BannerStateInitialize::onInitialized(bool ok, int) {
    if (ok) {
        moveTo<BannerStateLoading>();
    }
}

void BannerStateLoading::entry() {
    updateStatus(Loading);
    banner->load();
}

void BannerStateLoading::show() {
    banner->showStatic();
}

void BannerStateLoading::hide() {
    banner->hide();
}

void BannerStateLoading::onLoaded(bool ok, int code) {
    if (ok) {
        moveTo<BannerStateReady>();
    } else {
        // The code is set on the new state before its entry(), which picks the retry delay by it.
        moveTo<BannerStateNotReady>()->setErrorCode(code);
    }
}

void BannerStateLoading::onUpdateStatus(bool ok, int code) {
    // A status report that comes while loading counts as the answer to the load, so whichever of
    // the two reports comes first decides the next state.
    onLoaded(ok, code);
}

// Ends the timer while the object is still whole, because its callback points here. After exit()
// the pointer is already empty and this does nothing.
BannerStateNotReady::~BannerStateNotReady() {
    retryTimer.reset();
}

void BannerStateNotReady::entry() {
    retryType = static_cast<AdType>(banner->adType());
    updateStatus(NotReady);
    setRetryTimer();
}

void BannerStateNotReady::exit() {
    retryTimer.reset();
}

void BannerStateNotReady::show() {
    banner->showStatic();
}

void BannerStateNotReady::hide() {
    banner->hide();
}

void BannerStateNotReady::onUpdateStatus(bool ok, int code) {
    if (ok) {
        moveTo<BannerStateReady>();
        return;
    }
    // A new failure restarts the wait with the delay of its own code: during the 60000 ms of 1004,
    // a report of 1003 replaces the timer by one of 10000 ms.
    errorCode = code;
    setRetryTimer();
}

void BannerStateNotReady::onTimer(unsigned int) {
    moveTo<BannerStateLoading>();
}

bool BannerStateNotReady::setRetryTimer() {
    return arm(retryTimer, bannerRetryDelay(errorCode), this);
}

void BannerStateNotReady::onRetryTimer(bool fired, void* data) {
    retry(retryType, fired, data);
}

void BannerStateReady::entry() {
    updateStatus(Ready);
}

void BannerStateReady::show() {
    banner->show();
}

void BannerStateReady::hide() {
    banner->hide();
}

void BannerStateReady::onUpdateStatus(bool ok, int code) {
    // A good report changes nothing here, as the slot is already Ready; the status is not
    // published again.
    if (!ok) {
        moveTo<BannerStateNotReady>()->setErrorCode(code);
    }
}

// --- interstitial ---------------------------------------------------------------------------------------

void InterstitialState::updateStatus(AdStatus status) {
    if (interstitial) {
        publish(interstitial->adType(), status);
    }
}

bool InterstitialState::setInterstitial(std::unique_ptr<Interstitial>& ad) {
    if (!ad) {
        return false;
    }
    interstitial = std::move(ad);
    return true;
}

template <typename S>
S* InterstitialState::moveTo() {
    // Passes on the ad object but not closedHandler and handlerData, which stay in this state and
    // can still be called after the move.
    std::unique_ptr<S> next(new S());
    S* raw = next.get();
    next->setInterstitial(interstitial);
    setNextState(std::move(next));
    return raw;
}

void InterstitialState::clearHandler() {
    closedHandler = nullptr;
    handlerData = nullptr;
}

void InterstitialState::callClosedHandler() {
    callClosed(closedHandler, handlerData);
}

void InterstitialStateInitialize::entry() {
    updateStatus(Initializing);
    interstitial->initialize();
}

void InterstitialStateInitialize::onInitialized(bool ok, int) {
    if (ok) {
        moveTo<InterstitialStateLoading>();
    }
}

void InterstitialStateLoading::entry() {
    clearHandler();
    updateStatus(Loading);
    interstitial->load();
}

void InterstitialStateLoading::show(ClosedHandler handler, void* data) {
    // Stored before the ad is shown, so that the close report finds the handler. A further show()
    // replaces it.
    closedHandler = handler;
    handlerData = data;
    interstitial->showStatic();
}

void InterstitialStateLoading::hide() {
    interstitial->hide();
}

void InterstitialStateLoading::onLoaded(bool ok, int code) {
    if (ok) {
        moveTo<InterstitialStateReady>();
    } else {
        moveTo<InterstitialStateNotReady>()->setErrorCode(code);
    }
}

void InterstitialStateLoading::onUpdateStatus(bool ok, int code) {
    onLoaded(ok, code);
}

void InterstitialStateLoading::onClosed() {
    // Closing the static ad starts no reload, because a load is already under way.
    callClosedHandler();
}

InterstitialStateNotReady::~InterstitialStateNotReady() {
    retryTimer.reset();
}

void InterstitialStateNotReady::entry() {
    retryType = static_cast<AdType>(interstitial->adType());
    updateStatus(NotReady);
    setRetryTimer();
}

void InterstitialStateNotReady::exit() {
    retryTimer.reset();
}

void InterstitialStateNotReady::show(ClosedHandler handler, void* data) {
    closedHandler = handler;
    handlerData = data;
    interstitial->showStatic();
}

void InterstitialStateNotReady::hide() {
    interstitial->hide();
}

void InterstitialStateNotReady::onUpdateStatus(bool ok, int code) {
    if (ok) {
        moveTo<InterstitialStateReady>();
        return;
    }
    errorCode = code;
    setRetryTimer();
}

void InterstitialStateNotReady::onClosed() {
    // The slot stays here after the static ad is closed, and the running retry timer still decides
    // when to load again.
    callClosedHandler();
}

void InterstitialStateNotReady::onTimer(unsigned int) {
    moveTo<InterstitialStateLoading>();
}

bool InterstitialStateNotReady::setRetryTimer() {
    return arm(retryTimer, interstitialRetryDelay(errorCode), this);
}

void InterstitialStateNotReady::onRetryTimer(bool fired, void* data) {
    retry(retryType, fired, data);
}

void InterstitialStateReady::entry() {
    clearHandler();
    updateStatus(Ready);
}

void InterstitialStateReady::show(ClosedHandler handler, void* data) {
    closedHandler = handler;
    handlerData = data;
    interstitial->show();
}

void InterstitialStateReady::hide() {
    interstitial->hide();
}

void InterstitialStateReady::onUpdateStatus(bool ok, int code) {
    if (!ok) {
        moveTo<InterstitialStateNotReady>()->setErrorCode(code);
    }
}

void InterstitialStateReady::onClosed() {
    // The reload is chosen first; the handler runs while the status still reads Ready.
    moveTo<InterstitialStateLoading>();
    // Works after the move because the handler and its data are members of this state, not of the
    // ad object.
    callClosedHandler();
}

// --- rewarded video -------------------------------------------------------------------------------------

void RewardedVideoState::updateStatus(AdStatus status) {
    if (rewardedVideo) {
        publish(rewardedVideo->adType(), status);
    }
}

bool RewardedVideoState::setRewardedVideo(std::unique_ptr<RewardedVideo>& ad) {
    if (!ad) {
        return false;
    }
    rewardedVideo = std::move(ad);
    return true;
}

template <typename S>
S* RewardedVideoState::moveTo() {
    std::unique_ptr<S> next(new S());
    S* raw = next.get();
    next->setRewardedVideo(rewardedVideo);
    // Copied so that a late report still finds its handler after further moves. When Ready ends a
    // showing, it overwrites this copy through setOwed().
    next->owed = owed;
    setNextState(std::move(next));
    return raw;
}

bool RewardedVideoState::deliverOwedShown(bool ok, int code) {
    if (owed.shown == nullptr)
        return false;
    ShownHandler handler = owed.shown;
    // Cleared before the call, so a second report finds nothing owed and the handler runs once.
    owed.shown = nullptr;
    callShown(handler, ok, code, owed.data);
    return true;
}

bool RewardedVideoState::deliverOwedClosed() {
    if (owed.closed == nullptr)
        return false;
    ClosedHandler handler = owed.closed;
    owed.closed = nullptr;
    callClosed(handler, owed.data);
    return true;
}

void RewardedVideoStateInitialize::entry() {
    updateStatus(Initializing);
    rewardedVideo->initialize();
}

void RewardedVideoStateInitialize::onInitialized(bool ok, int) {
    if (ok) {
        moveTo<RewardedVideoStateLoading>();
    }
}

// This state does not override show(), so a request made while loading is dropped and its handlers
// are not called. The same holds for NotReady.
void RewardedVideoStateLoading::entry() {
    updateStatus(Loading);
    rewardedVideo->load();
}

void RewardedVideoStateLoading::onLoaded(bool ok, int code) {
    if (ok) {
        moveTo<RewardedVideoStateReady>();
    } else {
        moveTo<RewardedVideoStateNotReady>()->setErrorCode(code);
    }
}

void RewardedVideoStateLoading::onUpdateStatus(bool ok, int code) {
    onLoaded(ok, code);
}

void RewardedVideoStateLoading::onShown(bool ok, int code) {
    // No showing can start in this state, so a shown report here belongs to an earlier one and
    // goes to the owed handler, if there is one.
    deliverOwedShown(ok, code);
}

void RewardedVideoStateLoading::onClosed() {
    deliverOwedClosed();
}

RewardedVideoStateNotReady::~RewardedVideoStateNotReady() {
    retryTimer.reset();
}

void RewardedVideoStateNotReady::entry() {
    retryType = static_cast<AdType>(rewardedVideo->adType());
    updateStatus(NotReady);
    setRetryTimer();
}

void RewardedVideoStateNotReady::exit() {
    retryTimer.reset();
}

void RewardedVideoStateNotReady::onUpdateStatus(bool ok, int code) {
    if (ok) {
        moveTo<RewardedVideoStateReady>();
        return;
    }
    errorCode = code;
    // The codes have their own table here: a status report with 4004 waits 1000 ms, whereas a
    // shown report with 4004 in Ready reloads without a timer.
    setRetryTimer();
}

void RewardedVideoStateNotReady::onTimer(unsigned int) {
    moveTo<RewardedVideoStateLoading>();
}

void RewardedVideoStateNotReady::onShown(bool ok, int code) {
    deliverOwedShown(ok, code);
}

void RewardedVideoStateNotReady::onClosed() {
    deliverOwedClosed();
}

bool RewardedVideoStateNotReady::setRetryTimer() {
    return arm(retryTimer, rewardedVideoRetryDelay(errorCode), this);
}

void RewardedVideoStateNotReady::onRetryTimer(bool fired, void* data) {
    retry(retryType, fired, data);
}

void RewardedVideoStateReady::entry() {
    // Forgets the handlers of this state but leaves owed alone, since a report for the previous
    // showing may still come in while this state waits for its first show().
    showing = false;
    shownReported = false;
    shownHandler = nullptr;
    closedHandler = nullptr;
    handlerData = nullptr;
    updateStatus(Ready);
}

void RewardedVideoStateReady::show(ShownHandler shown, ClosedHandler closed, void* data) {
    shownHandler = shown;
    closedHandler = closed;
    handlerData = data;
    showing = true;
    shownReported = false;
    // The reports from now on are this showing's.
    setOwed(nullptr, nullptr, nullptr);
    rewardedVideo->show();
}

void RewardedVideoStateReady::onUpdateStatus(bool ok, int code) {
    if (!ok) {
        moveTo<RewardedVideoStateNotReady>()->setErrorCode(code);
    }
}

void RewardedVideoStateReady::onShown(bool ok, int code) {
    // The late report of the showing before the reload.
    if (!showing && deliverOwedShown(ok, code))
        return;
    shownReported = true;
    // Of the shown reports, just a failure with 4004 ends the showing here. After a success or
    // another failure, such as 4005, the slot stays in Ready and reloads when the close comes.
    if (!ok && code == kReloadAfterShowFailure) {
        // The close of this showing is still to come.
        moveTo<RewardedVideoStateLoading>()->setOwed(nullptr, closedHandler, handlerData);
    }
    // Reached for success and failure alike; the handlers are still this state's own, even if the
    // reload was just chosen.
    callShown(shownHandler, ok, code, handlerData);
}

void RewardedVideoStateReady::onClosed() {
    // Without a show() in this state the close can belong to the previous showing; it then goes to
    // the owed handler and must not trigger a reload of the video that is ready.
    if (!showing && deliverOwedClosed())
        return;
    // The reload is chosen first; the handler runs while the status still reads Ready.
    moveTo<RewardedVideoStateLoading>()->setOwed(shownReported ? nullptr : shownHandler, nullptr,
                                                 handlerData);
    callClosed(closedHandler, handlerData);
}

}  // namespace State
}  // namespace Ad
