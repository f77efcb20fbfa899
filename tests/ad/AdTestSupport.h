// Shared pieces of the ad tests: a controllable clock for the retry timers, bounded real-time waits for
// the worker threads, ad objects that count the calls the states make, and access to the provider's
// slots (to restart one slot with a fresh state machine over the provider's own queue, so that retry
// expiries, which go through the shared provider, reach it).
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "ad/AdObjects.h"
#include "ad/AdStates.h"
#include "ad/Provider.h"
#include "ad/Status.h"
#include "ad/Timer.h"

namespace adtest {

// Waits (real time, bounded) until `done` holds.
inline bool waitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A clock that moves only when told. Counting the reads lets a test know that a polling timer has looked
// at the clock since the last move.
class ManualClock : public Tools::Clock::Source {
public:
    uint64_t nowNanos() const override {
        reads.fetch_add(1);
        return now.load();
    }
    void advance(unsigned int ms) { now.fetch_add(uint64_t(ms) * 1000000u); }
    // Advances and waits until the running timers have polled at least twice since (a timer polls every
    // 10 ms; with no timer running nothing reads the clock, and the wait gives up soon).
    void advanceAndPoll(unsigned int ms) {
        advance(ms);
        const uint64_t seen = reads.load();
        waitUntil([&] { return reads.load() >= seen + 2; }, std::chrono::milliseconds(250));
    }

    // The timer threads may read it until the process ends, so it is never destroyed.
    static ManualClock& shared() {
        static ManualClock* clock = new ManualClock();
        return *clock;
    }

private:
    std::atomic<uint64_t> now{1000000000ull};
    mutable std::atomic<uint64_t> reads{0};
};

struct Calls {
    std::atomic<int> initialize{0}, load{0}, show{0}, showStatic{0}, hide{0};
};

class FakeBanner : public Ad::Banner {
public:
    FakeBanner(Ad::AdType type, Calls& calls)
        : Banner(Ad::makeObjectId(0, type), Ad::BannerConfig()), c(calls) {}
    bool initialize() override { return ++c.initialize, true; }
    bool load() override { return ++c.load, true; }
    bool show() override { return ++c.show, true; }
    bool showStatic() override { return ++c.showStatic, true; }
    bool hide() override { return ++c.hide, true; }
    Calls& c;
};

class FakeInterstitial : public Ad::Interstitial {
public:
    FakeInterstitial(Ad::AdType type, Calls& calls)
        : Interstitial(Ad::makeObjectId(0, type), Ad::InterstitialConfig()), c(calls) {}
    bool initialize() override { return ++c.initialize, true; }
    bool load() override { return ++c.load, true; }
    bool show() override { return ++c.show, true; }
    bool showStatic() override { return ++c.showStatic, true; }
    bool hide() override { return ++c.hide, true; }
    Calls& c;
};

class FakeRewardedVideo : public Ad::RewardedVideo {
public:
    FakeRewardedVideo(Ad::AdType type, Calls& calls)
        : RewardedVideo(Ad::makeObjectId(0, type), Ad::RewardedVideoConfig()), c(calls) {}
    bool initialize() override { return ++c.initialize, true; }
    bool load() override { return ++c.load, true; }
    bool show() override { return ++c.show, true; }
    Calls& c;
};

inline Ad::Provider* provider() {
    return Tools::Singleton<Ad::Provider>::shared();
}

inline Ad::AdStatus status(Ad::AdType type) {
    return Tools::Singleton<Ad::Status>::shared()->get(type);
}

}  // namespace adtest

namespace Ad {

struct ProviderAccess {
    static std::unique_ptr<Provider> make() { return std::unique_ptr<Provider>(new Provider()); }
    static Tools::EventQueue<Command>* queue(Provider& p, AdType type) {
        auto it = p.queues.find(type);
        return it == p.queues.end() ? nullptr : it->second.get();
    }
    static std::shared_ptr<Tools::EventQueue<Command>> sharedQueue(Provider& p, AdType type) {
        return p.queues.at(type);
    }
    static Dispatcher* dispatcher(Provider& p, AdType type) {
        auto it = p.dispatchers.find(type);
        return it == p.dispatchers.end() ? nullptr : it->second.get();
    }
};

}  // namespace Ad

namespace adtest {

// One slot of the shared provider, restarted with a fresh Initialize state over a counting ad object.
// Commands sent through the provider are counted, so settle() knows when the worker has handled them.
template <class Base>
class SlotFixtureOn : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        Tools::Clock::setSource(&ManualClock::shared());
        provider()->initialize(10);  // a second call within one process does nothing
    }
    // The slot's worker stops with its states, so no retry timer of this test polls the clock later.
    void TearDown() override {
        for (Ad::Dispatcher* w : restarted) {
            w->stop();
        }
        Tools::Clock::setSource(nullptr);
        Base::TearDown();
    }

    // Stops the slot's worker (deleting its states and their timers), drops its queued commands and starts
    // it again with `first`.
    void restart(Ad::AdType slot, std::unique_ptr<Tools::State> first) {
        type = slot;
        worker = Ad::ProviderAccess::dispatcher(*provider(), slot);
        ASSERT_NE(worker, nullptr);
        worker->stop();
        auto queue = Ad::ProviderAccess::sharedQueue(*provider(), slot);
        Ad::Command dropped;
        while (queue->pop(dropped)) {
        }
        base = worker->handledCount();
        expected = 0;
        ASSERT_TRUE(worker->start(queue, std::move(first)));
        restarted.push_back(worker);
    }
    void banner(Ad::AdType slot = Ad::HeaderBanner) {
        std::unique_ptr<Ad::Banner> ad(new FakeBanner(slot, calls));
        std::unique_ptr<Ad::State::BannerStateInitialize> s(new Ad::State::BannerStateInitialize());
        s->setBanner(ad);
        restart(slot, std::move(s));
    }
    void interstitial() {
        std::unique_ptr<Ad::Interstitial> ad(new FakeInterstitial(Ad::StoryInterstitial, calls));
        std::unique_ptr<Ad::State::InterstitialStateInitialize> s(
            new Ad::State::InterstitialStateInitialize());
        s->setInterstitial(ad);
        restart(Ad::StoryInterstitial, std::move(s));
    }
    void rewardedVideo() {
        std::unique_ptr<Ad::RewardedVideo> ad(new FakeRewardedVideo(Ad::TicketRewardedVideo, calls));
        std::unique_ptr<Ad::State::RewardedVideoStateInitialize> s(
            new Ad::State::RewardedVideoStateInitialize());
        s->setRewardedVideo(ad);
        restart(Ad::TicketRewardedVideo, std::move(s));
    }

    // Counts one command the test has queued (or a timer expiry it waits for).
    void sent(int n = 1) { expected += n; }
    // Waits until the worker has handled every counted command.
    void settle() {
        ASSERT_TRUE(waitUntil([&] { return worker->handledCount() - base >= expected; }))
            << "handled " << (worker->handledCount() - base) << " of " << expected;
    }
    bool queued(bool ok) {
        sent();
        return ok;
    }

    // Nothing is queued or under way beyond the counted commands.
    bool quiet() {
        return Ad::ProviderAccess::queue(*provider(), type)->size() == 0 &&
               worker->handledCount() - base == expected;
    }

    // Moves the clock by `ms` and waits for the retry timer's command when one is due.
    void expire(unsigned int ms, bool fires) {
        if (fires) {
            sent();
        }
        ManualClock::shared().advanceAndPoll(ms);
        settle();
    }

    Calls calls;
    std::vector<Ad::Dispatcher*> restarted;
    Ad::AdType type = Ad::HeaderBanner;
    Ad::Dispatcher* worker = nullptr;
    uint64_t base = 0;
    uint64_t expected = 0;
};

}  // namespace adtest

namespace adtest {
using SlotFixture = SlotFixtureOn<::testing::Test>;
}  // namespace adtest
