/*
 * Runs each enabled ad slot on its own worker thread and turns calls into queued commands.
 * initialize() builds the ad objects and first states, then all queues and workers, and only then
 * starts the workers, group by group. From there requests and reports are pushed to the slot's
 * queue without waiting for the worker, whose state acts on them; readiness comes back through the
 * shared Status table. Requests need a completed initialize(), reports only the finished maps. A
 * side-story video can be served by the ticket slot, and its calls are redirected there.
 */
#include "ad/Provider.h"

#include <cctype>
#include <stdexcept>
#include <vector>

#include "ad/AdNetworkObjects.h"
#include "ad/AdStates.h"
#include "ad/Status.h"
#include "core/AppConfigUtils.h"
#include "core/bridge/CommonBridge.h"

namespace Ad {

namespace {

// A slot between its making and its start: first is owned here until start() takes it, so a slot
// that is not started frees its state with the groups.
struct Slot {
    AdType type;
    const char* name;
    std::unique_ptr<Tools::State> first;
};

bool isHuawei(const std::string& maker) {
    std::string upper;
    for (char c : maker) {
        // std::toupper is undefined for negative values other than EOF, hence the cast through
        // unsigned char for bytes above 127.
        upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return upper == "HUAWEI";
}

std::unique_ptr<Tools::State> bannerSlot(uint32_t ssp, int sspChoice, AdType type) {
    BannerConfig config;
    AppConfigUtils::getAdId(sspChoice, type, config.unitId);
    config.frameSize = BannerFrameSize0;
    config.width = 0;
    config.height = 0;
    config.scale = 1.0;
    config.preLoad = true;
    // The network goes in the upper 16 bits and the slot in the lower: AdMob's footer banner is (1
    // << 16) | 1 = 65537.
    const uint32_t id = makeObjectId(ssp, type);
    std::unique_ptr<Banner> ad;
    if (ssp == AdGeneration) {
        ad.reset(new AdgBanner(id, config));
    } else {
        ad.reset(new AdmobBanner(id, config));
    }
    std::unique_ptr<State::BannerStateInitialize> state(new State::BannerStateInitialize());
    state->setBanner(ad);
    return state;
}

std::unique_ptr<Tools::State> interstitialSlot(uint32_t ssp, int sspChoice, AdType type) {
    InterstitialConfig config;
    AppConfigUtils::getAdId(sspChoice, type, config.unitId);
    config.fullScreen = true;
    config.backgroundType = InterstitialBackground0;
    config.closeButtonType = InterstitialCloseButton0;
    const uint32_t id = makeObjectId(ssp, type);
    std::unique_ptr<Interstitial> ad;
    if (ssp == AdGeneration) {
        ad.reset(new AdgInterstitial(id, config));
    } else {
        ad.reset(new AdmobInterstitial(id, config));
    }
    std::unique_ptr<State::InterstitialStateInitialize> state(new State::InterstitialStateInitialize());
    state->setInterstitial(ad);
    return state;
}

std::unique_ptr<Tools::State> rewardedVideoSlot(uint32_t ssp, int sspChoice, AdType type) {
    RewardedVideoConfig config;
    // Tests the configured choice, not ssp: a choice that is neither network still gets AdMob
    // objects, but does not take the Huawei ids.
    if (sspChoice == AppConfigUtils::SSP_TYPE_ADMOB && isHuawei(CommonBridge::getDeviceManufacturer())) {
        AppConfigUtils::getAdIdForHuewai(type, config.unitId);
    } else {
        AppConfigUtils::getAdId(sspChoice, type, config.unitId);
    }
    config.timeout = 60;
    const uint32_t id = makeObjectId(ssp, type);
    std::unique_ptr<RewardedVideo> ad;
    if (ssp == AdGeneration) {
        ad.reset(new AdgRewardedVideo(id, config));
    } else {
        std::string appId;
        AppConfigUtils::getAdmobAppId(appId);
        ad.reset(new AdmobRewardedVideo(id, appId, config));
    }
    std::unique_ptr<State::RewardedVideoStateInitialize> state(new State::RewardedVideoStateInitialize());
    state->setRewardedVideo(ad);
    return state;
}

}  // namespace

// Defined beside the natives: calling it keeps their object in every program that links the provider,
// since the simulated Java part only references the natives weakly.
void linkAdNatives();

Provider::Provider() {
    linkAdNatives();
    // The readiness table is made first, so that a process restart tears it down after this provider has
    // stopped the workers that write it.
    Tools::Singleton<Status>::shared();
}

Provider::~Provider() {
    // Workers stop (and join) before the queues they share go.
    for (auto& entry : dispatchers) {
        // operator[] enters the key before the worker is allocated, so a failed set-up can leave a
        // null entry. stop() does nothing for a worker that was never started.
        if (entry.second) {
            entry.second->stop();
        }
    }
    dispatchers.clear();
    queues.clear();
}

bool Provider::initialize(unsigned int queueSize) {
    if (setUpRan) {
        // Set up once per process: a second set-up would replace workers whose threads run.
        return initialized.load();
    }
    // Set before the attempt, so a failed set-up is final: later calls return false without trying
    // again.
    setUpRan = true;
    try {
        return setUp(queueSize);
    } catch (...) {
        return false;
    }
}

bool Provider::setUp(unsigned int queueSize) {
    const int sspChoice = AppConfigUtils::getAdSspType();
    // The network of the ad objects: 0 AdGeneration, any other choice AdMob (whose unit ids then stay empty
    // for a choice other than 1, since the configuration knows no such network).
    const uint32_t ssp = sspChoice == AppConfigUtils::SSP_TYPE_ADGENERATION ? AdGeneration : Admob;

    // Groups in order: banners, the interstitial, the rewarded videos; each slot's first state holds its ad.
    std::vector<std::vector<Slot>> groups(3);
    if (headerBannerEnabled) {
        groups[0].push_back({HeaderBanner, "header banner", bannerSlot(ssp, sspChoice, HeaderBanner)});
    }
    if (footerBannerEnabled) {
        groups[0].push_back({FooterBanner, "footer banner", bannerSlot(ssp, sspChoice, FooterBanner)});
    }
    if (storyInterstitialEnabled) {
        groups[1].push_back(
            {StoryInterstitial, "story interstitial", interstitialSlot(ssp, sspChoice, StoryInterstitial)});
    }
    if (ticketRewardedVideoEnabled) {
        groups[2].push_back({TicketRewardedVideo, "ticket rewarded video",
                             rewardedVideoSlot(ssp, sspChoice, TicketRewardedVideo)});
    }
    // With a shared slot no second ad or worker is made; the side story's calls reach the ticket
    // slot through rewardedVideoAdType().
    if (sideStoryRewardedVideoEnabled && !sideStoryUsesTicketSlot) {
        groups[2].push_back({SideStoryRewardedVideo, "side story rewarded video",
                             rewardedVideoSlot(ssp, sspChoice, SideStoryRewardedVideo)});
    }

    // Every queue and worker is entered before the first worker starts, so that no report's look-up can
    // meet an insertion.
    for (auto& group : groups) {
        for (Slot& slot : group) {
            auto queue = std::make_shared<Queue>();
            queue->initialize(queueSize);
            queues[slot.type] = queue;
            dispatchers[slot.type].reset(new Dispatcher());
        }
    }
    // Published before any start because a worker's first entry() may lead to a report straight
    // away. The release pairs with the acquire in queueOf(), so a thread that sees true also sees
    // the filled maps.
    slotsReady.store(true, std::memory_order_release);

    static const char* const kGroupFailures[] = {"failed to initializeBanner().",
                                                 "failed to initializeInterstitial().",
                                                 "failed to initializeRewardedVideo()."};
    try {
        for (size_t g = 0; g < groups.size(); ++g) {
            for (Slot& slot : groups[g]) {
                // Look-ups only: the maps are read by report threads from here on.
                if (!dispatchers.at(slot.type)->start(queues.at(slot.type), std::move(slot.first))) {
                    // Leaves both loops at once: the slots after the failed one are not started,
                    // while those before it run on until the destructor stops them. Requests stay
                    // refused, since initialized is not set.
                    throw std::runtime_error(kGroupFailures[g]);
                }
            }
        }
    } catch (const std::exception&) {
        return false;
    }
    initialized.store(true);
    return true;
}

// Reads the table the states publish to, without going through the queue, so a request just
// accepted may not show in it yet. The shared slot's readiness answers for the side story too.
AdStatus Provider::status(AdType type) const {
    Status* table = Tools::Singleton<Status>::shared();
    if (type == SideStoryRewardedVideo && sideStoryUsesTicketSlot) {
        return table->get(TicketRewardedVideo);
    }
    return table->get(type);
}

// Redirects only when both videos are enabled and share a slot; SideStoryRewardedVideo (6) then
// becomes TicketRewardedVideo (5). Other types, and videos with slots of their own, pass through.
AdType Provider::rewardedVideoAdType(AdType type) const {
    if ((type == TicketRewardedVideo || type == SideStoryRewardedVideo) && ticketRewardedVideoEnabled &&
        sideStoryRewardedVideoEnabled && sideStoryUsesTicketSlot) {
        return TicketRewardedVideo;
    }
    return type;
}

Provider::Queue* Provider::queueOf(AdType slot) const {
    if (!slotsReady.load(std::memory_order_acquire)) {
        return nullptr;
    }
    // find() rather than operator[], which would insert a key for an unknown slot while other
    // threads read the map. The pointer stays valid until the destructor clears the maps.
    auto it = queues.find(slot);
    return it == queues.end() ? nullptr : it->second.get();
}

// Throws when set-up has not finished, the slot has no queue or the push is refused.
// StartInterstitial and Rectangle meet the second case, because setUp() makes no slot for them. A
// normal return means queued, not carried out.
void Provider::request(AdType slot, const Command& command) {
    if (!initialized.load()) {
        throw std::runtime_error("uninitialized.");
    }
    Queue* queue = queueOf(slot);
    if (queue == nullptr) {
        throw std::out_of_range("no queue for the slot");
    }
    if (!queue->push(command)) {
        throw std::runtime_error("failed to push().(queue size=" + std::to_string(queue->size()) + ")");
    }
}

// Does not test initialized: the first workers' ads may report while later slots are still being
// started. A report for a slot without a queue, or one the queue refuses, is dropped with no sign
// to the caller.
void Provider::report(AdType slot, const Command& command) {
    Queue* queue = queueOf(slot);
    if (queue != nullptr) {
        queue->push(command);
    }
}

namespace {

Command command(int32_t id) {
    Command c;
    c.id = id;
    return c;
}

Command reportCommand(int32_t id, bool ok, int code) {
    Command c;
    c.id = id;
    c.ok = ok;
    c.code = code;
    return c;
}

}  // namespace

// Every request catches what its steps raise and answers false; nothing is logged.
#define AD_REQUEST(slot, cmd)         \
    try {                             \
        request((slot), (cmd));       \
        return true;                  \
    } catch (const std::exception&) { \
        return false;                 \
    }

bool Provider::loadBanner(AdType type) {
    // The macro returns on both paths, so these methods have no return of their own. True means
    // the command was queued; the outcome of the load shows later in status().
    AD_REQUEST(type, command(LoadBannerCommand));
}

bool Provider::showBanner(AdType type) {
    AD_REQUEST(type, command(ShowBannerCommand));
}

bool Provider::hideBanner(AdType type) {
    AD_REQUEST(type, command(HideBannerCommand));
}

bool Provider::loadInterstitial(AdType type) {
    AD_REQUEST(type, command(LoadInterstitialCommand));
}

bool Provider::showInterstitial(AdType type, ClosedHandler closed, void* data) {
    Command c = command(ShowInterstitialCommand);
    c.closedHandler = closed;
    // Only the pointer is copied, so the caller must keep what it points to alive until the
    // handler has run. When the call answers false nothing was queued, and the handler will not be
    // called.
    c.handlerData = data;
    AD_REQUEST(type, c);
}

bool Provider::hideInterstitial(AdType type) {
    AD_REQUEST(type, command(HideInterstitialCommand));
}

bool Provider::loadRewardedVideo(AdType type) {
    AD_REQUEST(rewardedVideoAdType(type), command(LoadRewardedVideoCommand));
}

bool Provider::showRewardedVideo(AdType type, ShownHandler shown, ClosedHandler closed, void* data) {
    Command c = command(ShowRewardedVideoCommand);
    c.shownHandler = shown;
    c.closedHandler = closed;
    c.handlerData = data;
    AD_REQUEST(rewardedVideoAdType(type), c);
}

#undef AD_REQUEST

void Provider::onInitializedBanner(AdType type, bool ok, int code) {
    report(type, reportCommand(InitializedBannerCommand, ok, code));
}

void Provider::onLoadedBanner(AdType type, bool ok, int code) {
    report(type, reportCommand(LoadedBannerCommand, ok, code));
}

void Provider::onUpdateBannerStatus(AdType type, bool ok, int code) {
    report(type, reportCommand(UpdateBannerStatusCommand, ok, code));
}

void Provider::onInitializedInterstitial(AdType type, bool ok, int code) {
    report(type, reportCommand(InitializedInterstitialCommand, ok, code));
}

void Provider::onLoadedInterstitial(AdType type, bool ok, int code) {
    report(type, reportCommand(LoadedInterstitialCommand, ok, code));
}

void Provider::onUpdateInterstitialStatus(AdType type, bool ok, int code) {
    report(type, reportCommand(UpdateInterstitialStatusCommand, ok, code));
}

void Provider::onClosedInterstitial(AdType type) {
    report(type, command(ClosedInterstitialCommand));
}

void Provider::onInitializedRewardedVideo(AdType type, bool ok, int code) {
    // Mapped the same way as the requests, so the answer reaches the worker that was asked, even
    // if the ad reports under the side-story type.
    report(rewardedVideoAdType(type), reportCommand(InitializedRewardedVideoCommand, ok, code));
}

void Provider::onLoadedRewardedVideo(AdType type, bool ok, int code) {
    report(rewardedVideoAdType(type), reportCommand(LoadedRewardedVideoCommand, ok, code));
}

void Provider::onUpdateRewardedVideoStatus(AdType type, bool ok, int code) {
    report(rewardedVideoAdType(type), reportCommand(UpdateRewardedVideoStatusCommand, ok, code));
}

void Provider::onShownRewardedVideo(AdType type, bool ok, int code) {
    report(rewardedVideoAdType(type), reportCommand(ShownRewardedVideoCommand, ok, code));
}

void Provider::onClosedRewardedVideo(AdType type) {
    report(rewardedVideoAdType(type), command(ClosedRewardedVideoCommand));
}

// A timer expiry is queued like any report and takes its turn behind earlier commands. The type is
// used as given, without the side-story redirect.
void Provider::onTimer(AdType type, unsigned int value) {
    Command c = command(TimerCommand);
    c.timerValue = value;
    report(type, c);
}

}  // namespace Ad
