/*
 * Drives the banner, interstitial and rewarded video state machines through the shared provider
 * and checks the slot's status, the calls made on a counting ad object and the handlers run. A
 * test restarts one slot in its Initialize state, sends it commands and reports, and waits with
 * settle() until the slot's worker has handled them before it asserts anything. That works because
 * each command is counted through sent() or queued(); with one left uncounted, settle() could
 * return too early and quiet() would fail. Retry delays run on a manual clock moved by expire(),
 * so a delay of 60 s costs no real minute.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "AdTestSupport.h"
#include "harness/Harness.h"
#include "korrin2d/base/WeakRef.h"
#include "korrin2d/scene/Node.h"
#include "korrin2d/scheduler/Scheduler.h"

using Ad::AdStatus;
using adtest::status;

namespace {

// One row of a retry table: the code of a failed load and the milliseconds until the slot loads
// again.
struct Retry {
    int code;
    unsigned int delay;
};

// --- banner -----------------------------------------------------------------------------------------

class BannerStates : public adtest::SlotFixture {
protected:
    // banner() must come first because restarting the slot sets the expected count back to 0. The
    // initialize call may come after banner() has returned, so it is awaited instead of asserted
    // at once. The helper returns void because the ASSERT_ macros leave the function with a plain
    // return.
    void toLoading() {
        banner();
        ASSERT_TRUE(adtest::waitUntil([&] { return calls.initialize == 1; }));
        EXPECT_EQ(status(Ad::HeaderBanner), Ad::Initializing);
        adtest::provider()->onInitializedBanner(Ad::HeaderBanner, true, 0);
        sent();
        settle();
        ASSERT_EQ(status(Ad::HeaderBanner), Ad::Loading);
    }
    // Returns once the worker has handled the report, so callers can read status and counts
    // straight away.
    void loaded(bool ok, int code = 0) {
        adtest::provider()->onLoadedBanner(Ad::HeaderBanner, ok, code);
        sent();
        settle();
    }
    void statusReport(bool ok, int code = 0) {
        adtest::provider()->onUpdateBannerStatus(Ad::HeaderBanner, ok, code);
        sent();
        settle();
    }
};

class BannerRetry : public BannerStates, public ::testing::WithParamInterface<Retry> {};

// A failed load retries after the code's delay, not a millisecond earlier, by entering Loading again.
TEST_P(BannerRetry, ReloadsAfterTheCodesDelay) {
    toLoading();
    loaded(false, GetParam().code);
    EXPECT_EQ(status(Ad::HeaderBanner), Ad::NotReady);
    // For code 1001 this moves the clock by 4999 ms and expects no command; the 1 ms below
    // completes the 5000, and expire() then counts the timer's command before it waits.
    expire(GetParam().delay - 1, false);
    // The load count alone would miss a timer command that is queued but not yet handled, so the
    // queue is checked as well.
    EXPECT_TRUE(quiet());
    EXPECT_EQ(calls.load, 1);
    expire(1, true);
    EXPECT_EQ(status(Ad::HeaderBanner), Ad::Loading);
    EXPECT_EQ(calls.load, 2);
    loaded(true);
    EXPECT_EQ(status(Ad::HeaderBanner), Ad::Ready);
}

// Each row runs as a test of its own. The delays do not grow with the code: 1003 retries after 10
// s, sooner than 1002 after 30 s.
INSTANTIATE_TEST_SUITE_P(Codes, BannerRetry,
                         ::testing::Values(Retry{1001, 5000}, Retry{1002, 30000}, Retry{1003, 10000},
                                           Retry{1004, 60000}));

TEST_F(BannerStates, FailedInitialisationStaysAndIgnoresShowAndHide) {
    banner();
    ASSERT_TRUE(adtest::waitUntil([&] { return calls.initialize == 1; }));
    adtest::provider()->onInitializedBanner(Ad::HeaderBanner, false, 1001);
    EXPECT_TRUE(queued(adtest::provider()->showBanner(Ad::HeaderBanner)));
    EXPECT_TRUE(queued(adtest::provider()->hideBanner(Ad::HeaderBanner)));
    // Counts the initialized report; show and hide were already counted by queued(), so settle()
    // waits for three commands.
    sent();
    settle();
    // 60 s is the longest banner delay. A failed load with 1001 would have retried after 5 s, but
    // a failed initialisation with that code starts no load at all.
    expire(60000, false);
    EXPECT_EQ(status(Ad::HeaderBanner), Ad::Initializing);
    // The counters can only grow, so a sum of 0 proves that each of them is 0.
    EXPECT_EQ(calls.load + calls.show + calls.showStatic + calls.hide, 0);
}

// Show is the static variant until an ad is ready; hide works in every state but Initialize; a load
// command never loads.
TEST_F(BannerStates, ShowAndHideByState) {
    toLoading();
    EXPECT_TRUE(queued(adtest::provider()->loadBanner(Ad::HeaderBanner)));
    EXPECT_TRUE(queued(adtest::provider()->showBanner(Ad::HeaderBanner)));
    EXPECT_TRUE(queued(adtest::provider()->hideBanner(Ad::HeaderBanner)));
    settle();
    // This is the load made on entering Loading; the queued loadBanner() added none.
    EXPECT_EQ(calls.load, 1);
    EXPECT_EQ(calls.showStatic, 1);
    EXPECT_EQ(calls.hide, 1);

    // Starts a 5 s retry, but this test does not move the clock, so the slot stays in NotReady
    // until the status report below.
    loaded(false, 1001);
    EXPECT_TRUE(queued(adtest::provider()->showBanner(Ad::HeaderBanner)));
    EXPECT_TRUE(queued(adtest::provider()->hideBanner(Ad::HeaderBanner)));
    settle();
    EXPECT_EQ(calls.showStatic, 2);
    EXPECT_EQ(calls.hide, 2);

    // A good status report leads from NotReady to Ready without a new load, which is why the load
    // count is still 1 at the end.
    statusReport(true);
    EXPECT_EQ(status(Ad::HeaderBanner), Ad::Ready);
    EXPECT_TRUE(queued(adtest::provider()->showBanner(Ad::HeaderBanner)));
    EXPECT_TRUE(queued(adtest::provider()->hideBanner(Ad::HeaderBanner)));
    settle();
    EXPECT_EQ(calls.show, 1);
    EXPECT_EQ(calls.showStatic, 2);
    EXPECT_EQ(calls.hide, 3);
    EXPECT_EQ(calls.load, 1);
}

// In NotReady a failed status report with a new code of the family restarts the delay from that code, one
// with a foreign code keeps the running timer, a load report is ignored, and a success stops the timer.
TEST_F(BannerStates, NotReadyStatusReports) {
    toLoading();
    loaded(false, 1004);  // 60 s
    // After 4 s of the 60 s, code 1001 replaces the timer with one of 5 s, so the reload is due 9
    // s after the failed load. Had the old timer kept running, nothing would fire at that point.
    expire(4000, false);
    statusReport(false, 1001);  // now 5 s from here
    statusReport(false, 1005);  // foreign: the 5 s timer keeps running
    loaded(true);               // ignored in NotReady
    EXPECT_EQ(status(Ad::HeaderBanner), Ad::NotReady);
    expire(4999, false);
    expire(1, true);
    EXPECT_EQ(status(Ad::HeaderBanner), Ad::Loading);
    EXPECT_EQ(calls.load, 2);

    // Code 1002 would reload after 30 s. The good report stops that timer, so passing the whole 30
    // s brings neither a command nor a third load.
    loaded(false, 1002);
    statusReport(true);
    EXPECT_EQ(status(Ad::HeaderBanner), Ad::Ready);
    expire(30000, false);
    EXPECT_TRUE(quiet());
    EXPECT_EQ(calls.load, 2);
}

TEST_F(BannerStates, ForeignCodeGetsNoRetryAndReadyFallsBackOnAFailedStatus) {
    toLoading();
    // 1005 lies outside the codes 1001 to 1004 that have a delay, so no timer starts and even 60 s
    // bring no load.
    loaded(false, 1005);
    expire(60000, false);
    EXPECT_EQ(status(Ad::HeaderBanner), Ad::NotReady);
    EXPECT_EQ(calls.load, 1);

    // The slot can still leave NotReady through a status report, although no timer is running.
    statusReport(true);
    statusReport(true);   // ignored in Ready
    loaded(false, 1001);  // ignored in Ready
    EXPECT_EQ(status(Ad::HeaderBanner), Ad::Ready);
    // In Ready a failed status report, unlike the failed load report above, moves the slot to
    // NotReady and starts the delay of its code, here 10 s. The load count then goes from 1 to 2.
    statusReport(false, 1003);
    EXPECT_EQ(status(Ad::HeaderBanner), Ad::NotReady);
    expire(10000, true);
    EXPECT_EQ(calls.load, 2);
}

// --- interstitial -----------------------------------------------------------------------------------

struct Closed {
    // Both fields are atomic because the handler writes them on the slot's worker while the test
    // thread reads them.
    std::atomic<int> calls{0};
    std::atomic<int> statusSeen{-2};
    // Static, because the provider takes a plain function pointer and hands back the data pointer
    // given with the show. The status is stored before the count goes up, so a reader who sees the
    // new count also sees the status that belongs to it.
    static void handler(void* data) {
        auto* self = static_cast<Closed*>(data);
        self->statusSeen = status(Ad::StoryInterstitial);
        ++self->calls;
    }
};

class InterstitialStates : public adtest::SlotFixture {
protected:
    void toLoading() {
        interstitial();
        ASSERT_TRUE(adtest::waitUntil([&] { return calls.initialize == 1; }));
        adtest::provider()->onInitializedInterstitial(Ad::StoryInterstitial, true, 0);
        sent();
        settle();
        ASSERT_EQ(status(Ad::StoryInterstitial), Ad::Loading);
    }
    // Picks the provider call from the command id. An id other than the loaded and status ones is
    // sent as a close, which carries neither ok nor code.
    void report(int id, bool ok = true, int code = 0) {
        Ad::Provider* p = adtest::provider();
        if (id == Ad::LoadedInterstitialCommand)
            p->onLoadedInterstitial(Ad::StoryInterstitial, ok, code);
        else if (id == Ad::UpdateInterstitialStatusCommand)
            p->onUpdateInterstitialStatus(Ad::StoryInterstitial, ok, code);
        else
            p->onClosedInterstitial(Ad::StoryInterstitial);
        sent();
        settle();
    }
    // The provider gets its address as handler data, so it has to outlive the slot's worker;
    // TearDown stops that worker before the fixture is destroyed.
    Closed closed;
};

class InterstitialRetry : public InterstitialStates, public ::testing::WithParamInterface<Retry> {};

TEST_P(InterstitialRetry, ReloadsAfterTheCodesDelay) {
    toLoading();
    report(Ad::LoadedInterstitialCommand, false, GetParam().code);
    EXPECT_EQ(status(Ad::StoryInterstitial), Ad::NotReady);
    // With code 2003 this is 9999 ms without a reload; the next millisecond brings the second
    // load.
    expire(GetParam().delay - 1, false);
    EXPECT_EQ(calls.load, 1);
    expire(1, true);
    EXPECT_EQ(status(Ad::StoryInterstitial), Ad::Loading);
    EXPECT_EQ(calls.load, 2);
}

// The delays match those of the banner codes 1001 to 1004, but the families do not mix: an
// interstitial that fails with 1001 gets no retry.
INSTANTIATE_TEST_SUITE_P(Codes, InterstitialRetry,
                         ::testing::Values(Retry{2001, 5000}, Retry{2002, 30000}, Retry{2003, 10000},
                                           Retry{2004, 60000}));

// Shown when ready and closed: the handler runs once, with its data, while the status still reads Ready;
// then the slot reloads. A second close in Loading calls nobody: the handler did not pass on.
TEST_F(InterstitialStates, ClosedInReadyCallsTheHandlerThenReloads) {
    toLoading();
    report(Ad::LoadedInterstitialCommand);
    EXPECT_TRUE(
        queued(adtest::provider()->showInterstitial(Ad::StoryInterstitial, &Closed::handler, &closed)));
    settle();
    EXPECT_EQ(calls.show, 1);
    report(Ad::ClosedInterstitialCommand);
    EXPECT_EQ(closed.calls, 1);
    EXPECT_EQ(closed.statusSeen, Ad::Ready);
    EXPECT_EQ(status(Ad::StoryInterstitial), Ad::Loading);
    EXPECT_EQ(calls.load, 2);
    report(Ad::ClosedInterstitialCommand);
    EXPECT_EQ(closed.calls, 1);
}

// The screen that showed the interstitial is freed while the ad is on screen: the closed report still
// reaches its handler on the slot's worker (what needs no screen happens there), and the work the handler
// posts for the screen is dropped on the main thread with a log line.
TEST_F(InterstitialStates, AClosedReportForAFreedScreenIsDroppedOnTheMainThread) {
    // The handler's data lives apart from the screen, so the handler can still run once the screen
    // is gone. It holds the screen through a weak reference, which does not keep it alive.
    struct ScreenData {
        korrin2d::Scheduler* scheduler = nullptr;
        korrin2d::WeakRef<korrin2d::Ref> screen;
        std::atomic<int> closed{0};
        // A plain int is enough here: it is touched just by the posted function and the test, both
        // on the test thread, whereas closed is raised on the worker.
        int shownOnScreen = 0;
        static void handler(void* data) {
            auto* self = static_cast<ScreenData*>(data);
            ++self->closed;
            self->scheduler->performFunctionInMainThread(
                self->screen, [self] { ++self->shownOnScreen; }, "interstitial closed");
        }
    };
    testing_support::LogCapture capture;
    korrin2d::Scheduler* scheduler = new korrin2d::Scheduler();
    struct Screen : korrin2d::Node {};
    auto* screen = new Screen();
    ScreenData data;
    data.scheduler = scheduler;
    data.screen = screen;
    toLoading();
    report(Ad::LoadedInterstitialCommand);
    EXPECT_TRUE(
        queued(adtest::provider()->showInterstitial(Ad::StoryInterstitial, &ScreenData::handler, &data)));
    settle();
    // Frees the screen before the close report is sent, so the handler posts its work for a target
    // that no longer exists.
    screen->release();
    report(Ad::ClosedInterstitialCommand);
    EXPECT_EQ(data.closed, 1);
    // The test thread plays the main thread: posted functions wait in the scheduler until this
    // call.
    scheduler->runFunctionsToBePerformedInMainThread();
    EXPECT_EQ(data.shownOnScreen, 0);
    EXPECT_TRUE(capture.contains(
        "Scheduler::performFunctionInMainThread dropped interstitial closed: its target was freed"));
    scheduler->release();
}

// Closed after a static show in Loading or NotReady: the handler runs and the state stays.
TEST_F(InterstitialStates, ClosedAfterAStaticShowKeepsTheState) {
    toLoading();
    EXPECT_TRUE(
        queued(adtest::provider()->showInterstitial(Ad::StoryInterstitial, &Closed::handler, &closed)));
    // The show needs no settle() of its own: queued() has counted it, so the wait inside report()
    // covers both commands.
    report(Ad::ClosedInterstitialCommand);
    EXPECT_EQ(calls.showStatic, 1);
    EXPECT_EQ(closed.calls, 1);
    EXPECT_EQ(status(Ad::StoryInterstitial), Ad::Loading);

    report(Ad::LoadedInterstitialCommand, false, 2003);
    EXPECT_TRUE(
        queued(adtest::provider()->showInterstitial(Ad::StoryInterstitial, &Closed::handler, &closed)));
    EXPECT_TRUE(queued(adtest::provider()->hideInterstitial(Ad::StoryInterstitial)));
    report(Ad::ClosedInterstitialCommand);
    EXPECT_EQ(calls.showStatic, 2);
    EXPECT_EQ(calls.hide, 1);
    EXPECT_EQ(closed.calls, 2);
    EXPECT_EQ(status(Ad::StoryInterstitial), Ad::NotReady);
    // The retry timer was left running by the show, hide and close.
    expire(10000, true);
    EXPECT_EQ(status(Ad::StoryInterstitial), Ad::Loading);
}

TEST_F(InterstitialStates, ShowDuringInitialisationIsDroppedAndBannerCodesGetNoRetry) {
    interstitial();
    ASSERT_TRUE(adtest::waitUntil([&] { return calls.initialize == 1; }));
    EXPECT_TRUE(
        queued(adtest::provider()->showInterstitial(Ad::StoryInterstitial, &Closed::handler, &closed)));
    // The show was dropped, not kept for later, so this close finds no handler to call.
    report(Ad::ClosedInterstitialCommand);
    EXPECT_EQ(closed.calls, 0);
    EXPECT_EQ(calls.show + calls.showStatic, 0);

    adtest::provider()->onInitializedInterstitial(Ad::StoryInterstitial, true, 0);
    sent();
    report(Ad::LoadedInterstitialCommand, false, 1001);
    // 60 s is the longest delay in the interstitial table, so a timer started for any of its codes
    // would have fired by now.
    expire(60000, false);
    EXPECT_EQ(status(Ad::StoryInterstitial), Ad::NotReady);
    EXPECT_EQ(calls.load, 1);
}

// --- rewarded video ---------------------------------------------------------------------------------

struct Video {
    std::atomic<int> shown{0}, closed{0};
    std::atomic<bool> lastOk{false};
    std::atomic<int> lastCode{0};
    std::atomic<int> statusAtClose{-2};
    // Stores the outcome before raising the count, so that a reader who sees the count finds the
    // values of the same report.
    static void onShown(bool ok, int code, void* data) {
        auto* self = static_cast<Video*>(data);
        self->lastOk = ok;
        self->lastCode = code;
        ++self->shown;
    }
    static void onClosed(void* data) {
        auto* self = static_cast<Video*>(data);
        self->statusAtClose = status(Ad::TicketRewardedVideo);
        ++self->closed;
    }
};

class RewardedVideoStates : public adtest::SlotFixture {
protected:
    // Both reports are queued back to back. The worker handles the first, which moves the slot to
    // Loading, before the second, which makes it Ready; sent(2) lets one settle() cover both.
    void toReady() {
        rewardedVideo();
        ASSERT_TRUE(adtest::waitUntil([&] { return calls.initialize == 1; }));
        adtest::provider()->onInitializedRewardedVideo(Ad::TicketRewardedVideo, true, 0);
        adtest::provider()->onLoadedRewardedVideo(Ad::TicketRewardedVideo, true, 0);
        sent(2);
        settle();
        ASSERT_EQ(status(Ad::TicketRewardedVideo), Ad::Ready);
    }
    void show() {
        EXPECT_TRUE(queued(adtest::provider()->showRewardedVideo(Ad::TicketRewardedVideo, &Video::onShown,
                                                                 &Video::onClosed, &video)));
        settle();
    }
    // Reports how the showing went. It is separate from the close report, and the two may come in
    // either order.
    void shown(bool ok, int code) {
        adtest::provider()->onShownRewardedVideo(Ad::TicketRewardedVideo, ok, code);
        sent();
        settle();
    }
    void closed() {
        adtest::provider()->onClosedRewardedVideo(Ad::TicketRewardedVideo);
        sent();
        settle();
    }
    Video video;
};

class RewardedVideoRetry : public RewardedVideoStates, public ::testing::WithParamInterface<Retry> {};

TEST_P(RewardedVideoRetry, ReloadsAfterTheCodesDelay) {
    rewardedVideo();
    ASSERT_TRUE(adtest::waitUntil([&] { return calls.initialize == 1; }));
    adtest::provider()->onInitializedRewardedVideo(Ad::TicketRewardedVideo, true, 0);
    adtest::provider()->onLoadedRewardedVideo(Ad::TicketRewardedVideo, false, GetParam().code);
    sent(2);
    settle();
    EXPECT_EQ(status(Ad::TicketRewardedVideo), Ad::NotReady);
    expire(GetParam().delay - 1, false);
    EXPECT_EQ(calls.load, 1);
    expire(1, true);
    EXPECT_EQ(status(Ad::TicketRewardedVideo), Ad::Loading);
    EXPECT_EQ(calls.load, 2);
}

// 4004 and 4005 wait 1 s when a load fails with them. A 4004 that comes with a shown report in
// Ready is different: it reloads without any delay.
INSTANTIATE_TEST_SUITE_P(Codes, RewardedVideoRetry,
                         ::testing::Values(Retry{4001, 5000}, Retry{4002, 30000}, Retry{4003, 10000},
                                           Retry{4004, 1000}, Retry{4005, 1000}, Retry{4006, 60000},
                                           Retry{4007, 60000}));

// Every order in which a showing's reports can arrive, also with the reload answered before the late one:
// the shown handler and the closed handler each run exactly once, with the shown report's outcome, and the
// slot reloads exactly once.
struct Order {
    const char* name;
    // Sent in this order after the show. Besides the two names given here, "loaded" and
    // "loadFailed" stand for the answer to the reload.
    std::vector<std::string> reports;  // "shown", "closed"
    // ok and code belong to the shown report alone; a failed reload uses 4002 whatever stands
    // here.
    bool ok;
    int code;
    AdStatus after;
    // Includes the first load made on the way to Ready, so 2 means exactly one reload.
    int loads;
};

class RewardedVideoOrder : public RewardedVideoStates, public ::testing::WithParamInterface<Order> {};

TEST_P(RewardedVideoOrder, EachHandlerRunsOnce) {
    const Order& o = GetParam();
    toReady();
    show();
    EXPECT_EQ(calls.show, 1);
    for (const std::string& r : o.reports) {
        // A string that is none of "shown", "closed" and "loaded" is sent as a failed load, so a
        // misspelt name would not be noticed here.
        if (r == "shown") {
            shown(o.ok, o.code);
        } else if (r == "closed") {
            closed();
        } else {
            // The reload's answer, which may come before the showing's late report.
            adtest::provider()->onLoadedRewardedVideo(Ad::TicketRewardedVideo, r == "loaded", 4002);
            sent();
            settle();
        }
    }
    EXPECT_EQ(video.shown, 1);
    EXPECT_EQ(video.lastOk, o.ok);
    EXPECT_EQ(video.lastCode, o.code);
    EXPECT_EQ(video.closed, 1);
    EXPECT_EQ(status(Ad::TicketRewardedVideo), o.after);
    EXPECT_EQ(calls.load, o.loads);
}

// In CloseReloadFailedThenReward the close starts the second load, its failure with 4002 leads to
// NotReady, and the late shown report runs its handler without changing that state. The 30 s retry
// stays pending because the clock stands still. In Failure4004ReloadsAtOnce the shown report
// itself starts the reload, and the close that follows in Loading runs its handler but adds no
// third load.
INSTANTIATE_TEST_SUITE_P(
    Reports, RewardedVideoOrder,
    ::testing::Values(
        Order{"RewardBeforeClose", {"shown", "closed"}, true, 0, Ad::Loading, 2},
        Order{"CloseBeforeReward", {"closed", "shown"}, true, 0, Ad::Loading, 2},
        Order{"Failure4004ReloadsAtOnce", {"shown", "closed"}, false, 4004, Ad::Loading, 2},
        Order{"CloseBefore4004", {"closed", "shown"}, false, 4004, Ad::Loading, 2},
        Order{"Failure4002ThenClose", {"shown", "closed"}, false, 4002, Ad::Loading, 2},
        Order{"CloseReloadedThenReward", {"closed", "loaded", "shown"}, true, 0, Ad::Ready, 2},
        Order{"CloseReloadFailedThenReward", {"closed", "loadFailed", "shown"}, true, 0, Ad::NotReady, 2},
        Order{"Failure4004ReloadedThenClose", {"shown", "loaded", "closed"}, false, 4004, Ad::Ready, 2}),
    [](const ::testing::TestParamInfo<Order>& info) { return std::string(info.param.name); });

TEST_F(RewardedVideoStates, ShowOutcomesInReady) {
    toReady();
    show();
    shown(true, 0);
    EXPECT_EQ(status(Ad::TicketRewardedVideo), Ad::Ready);
    shown(false, 4002);
    EXPECT_EQ(status(Ad::TicketRewardedVideo), Ad::Ready);
    // There was one show but two shown reports: while the slot stays in Ready, the handler remains
    // set and runs for each of them.
    EXPECT_EQ(video.shown, 2);
    // The 4004 reload happens once the handler has returned.
    shown(false, 4004);
    // 4004 leaves Ready without waiting for a close, unlike the 4002 above.
    EXPECT_EQ(status(Ad::TicketRewardedVideo), Ad::Loading);
    EXPECT_EQ(calls.load, 2);
}

TEST_F(RewardedVideoStates, ClosedHandlerRunsWhileReady) {
    toReady();
    show();
    shown(true, 0);
    closed();
    // The handler recorded this status while it ran, so the move to Loading comes after it.
    EXPECT_EQ(video.statusAtClose, Ad::Ready);
    EXPECT_EQ(status(Ad::TicketRewardedVideo), Ad::Loading);
}

// Outside Ready a show calls neither handler, whatever reports follow.
TEST_F(RewardedVideoStates, ShowOutsideReadyCallsNoHandler) {
    rewardedVideo();
    ASSERT_TRUE(adtest::waitUntil([&] { return calls.initialize == 1; }));
    // The same show, shown and closed sequence is run in Initialize, then in Loading and last in
    // NotReady.
    show();
    shown(true, 0);
    closed();
    adtest::provider()->onInitializedRewardedVideo(Ad::TicketRewardedVideo, true, 0);
    sent();
    show();
    shown(true, 0);
    closed();
    // 4006 has a delay of 60 s and the clock is not moved, so the slot is still in NotReady for
    // the last round.
    adtest::provider()->onLoadedRewardedVideo(Ad::TicketRewardedVideo, false, 4006);
    sent();
    show();
    shown(true, 0);
    closed();
    EXPECT_EQ(status(Ad::TicketRewardedVideo), Ad::NotReady);
    EXPECT_EQ(video.shown + video.closed, 0);
    // A rewarded video has no static variant to fall back on, so a show outside Ready makes no
    // call on the ad object.
    EXPECT_EQ(calls.show, 0);
}

TEST_F(RewardedVideoStates, NullClosedHandlerClosesWithoutACall) {
    toReady();
    EXPECT_TRUE(queued(
        adtest::provider()->showRewardedVideo(Ad::TicketRewardedVideo, &Video::onShown, nullptr, &video)));
    // The close reloads the slot even without a handler, and the shown handler is kept for the
    // late report that follows.
    closed();
    shown(true, 0);
    EXPECT_EQ(video.shown, 1);
    EXPECT_EQ(status(Ad::TicketRewardedVideo), Ad::Loading);
}

// A handler that throws changes nothing of what the state chose.
TEST_F(RewardedVideoStates, ThrowingHandlerIsIgnored) {
    // One handler throws a std::exception type and the other an int, so catching std::exception
    // alone would not be enough. An exception that escaped the worker's thread function would end
    // the process.
    toReady();
    EXPECT_TRUE(queued(adtest::provider()->showRewardedVideo(
        Ad::TicketRewardedVideo, [](bool, int, void*) { throw std::runtime_error("handler"); },
        [](void*) { throw 7; }, nullptr)));
    settle();
    // The 4004 must still reload after its handler has thrown; the close then meets the slot in
    // Loading and leaves it there.
    shown(false, 4004);
    closed();
    EXPECT_EQ(status(Ad::TicketRewardedVideo), Ad::Loading);
    adtest::provider()->onLoadedRewardedVideo(Ad::TicketRewardedVideo, true, 0);
    sent();
    settle();
    EXPECT_EQ(status(Ad::TicketRewardedVideo), Ad::Ready);
}

// A retry command queued just before the slot left NotReady is ignored by the next state.
TEST_F(RewardedVideoStates, StaleTimerCommandIsIgnored) {
    toReady();
    // Moves the slot from Ready to NotReady and starts a 5 s timer, which the next report stops by
    // making the slot Ready again.
    adtest::provider()->onUpdateRewardedVideoStatus(Ad::TicketRewardedVideo, false, 4001);
    adtest::provider()->onUpdateRewardedVideoStatus(Ad::TicketRewardedVideo, true, 0);
    // Queued by hand in place of a timer that fired just before it was stopped, a moment the
    // manual clock cannot hit reliably.
    adtest::provider()->onTimer(Ad::TicketRewardedVideo, 0);
    sent(3);
    settle();
    EXPECT_EQ(status(Ad::TicketRewardedVideo), Ad::Ready);
    // Still the first load: had the late timer command been obeyed, there would be a second one
    // and the slot would be in Loading.
    EXPECT_EQ(calls.load, 1);
}

}  // namespace
