/*
 * Starts the Adbrix and Adjust SDKs through their bridges and passes each result to the handler
 * given with the request. Both classes share the templates below and differ in their state and
 * bridge call. A request passes registerState, claim and start; the answer comes back later
 * through onInitialized and report. The atomics carry the state between the requesting and the
 * reporting thread.
 */
#include "support/Tracking.h"

#include <stdexcept>
#include <string>

#include "core/AppConfigUtils.h"
#include "korrin2d/base/ProcessState.h"
#include "support/ConsentBridges.h"

namespace Tracking {

std::atomic<bool> Adbrix::busy_{false};
std::atomic<bool> Adbrix::initialized_{false};
std::atomic<Handler> Adbrix::onInitializedHandler_{nullptr};
std::atomic<void*> Adbrix::userArgs_{nullptr};

std::atomic<bool> Adjust::busy_{false};
std::atomic<bool> Adjust::initialized_{false};
std::atomic<Handler> Adjust::onInitializedHandler_{nullptr};
std::atomic<void*> Adjust::userArgs_{nullptr};

namespace {

template <typename Sdk>
void registerState(const char* name) {
    // Each SDK gets its own mark, because the static belongs to the template instance. When the
    // process generation changes, the next call registers the teardown again.
    static std::atomic<unsigned int> registeredIn{~0u};
    const unsigned int generation = korrin2d::ProcessState::generation();
    if (registeredIn.exchange(generation) == generation) {
        return;
    }
    korrin2d::ProcessState::registerTeardown(name, [] {
        Sdk::busy_ = false;
        Sdk::initialized_ = false;
        Sdk::onInitializedHandler_ = nullptr;
        Sdk::userArgs_ = nullptr;
    });
}

// Claims the request slot; throws the reason a request is refused.
template <typename Sdk>
void claim() {
    if (Sdk::busy_) {
        throw std::runtime_error("status is busy.");
    }
    if (Sdk::initialized_) {
        throw std::runtime_error("already initialized.");
    }
}

template <typename Sdk>
bool start(Handler handler, void* args, bool (*call)()) {
    bool expected = false;
    // claim only looks at the flags; this atomic exchange takes the slot. If two threads both pass
    // claim, one turns busy_ from false to true and the other is refused.
    if (!Sdk::busy_.compare_exchange_strong(expected, true)) {
        throw std::runtime_error("status is busy.");
    }
    // Handler and argument must be in place before the call, since the report may arrive on
    // another thread before call returns.
    Sdk::onInitializedHandler_ = handler;
    Sdk::userArgs_ = args;
    if (!call()) {
        // No report follows a call that failed: the request is over.
        Sdk::onInitializedHandler_ = nullptr;
        Sdk::busy_ = false;
        return false;
    }
    return true;
}

template <typename Sdk>
void report(bool ok, int code) {
    // The slot is freed before the handler runs, so a handler told of a failure can request a new
    // start.
    Sdk::busy_ = false;
    if (ok) {
        Sdk::initialized_ = true;
    }
    const Handler handler = Sdk::onInitializedHandler_.load();
    if (handler == nullptr) {
        return;
    }
    // An exception from the handler stops here and does not travel on into the reporting caller.
    try {
        handler(ok, code, Sdk::userArgs_.load());
    } catch (...) {
    }
}

// The Adjust call's arguments, read on the main thread just before the call.
std::string s_adjustToken;
int s_adjustEnvironment = 0;

bool callAdbrix() {
    return NativeBridge::AdbrixBridge::initialize();
}

bool callAdjust() {
    s_adjustEnvironment = AppConfigUtils::getTrackingAdjustEnvironment();
    return NativeBridge::AdjustBridge::initialize(s_adjustToken, s_adjustEnvironment);
}

}  // namespace

// False means that the request was refused or the bridge call failed, and the handler gets no
// report for it. True only means that the start was requested.
bool Adbrix::initialize(Handler handler, void* args) {
    registerState<Adbrix>("Tracking::Adbrix");
    try {
        claim<Adbrix>();
        return start<Adbrix>(handler, args, callAdbrix);
    } catch (const std::exception&) {
        return false;
    }
}

void Adbrix::onInitialized(bool ok, int code) {
    // Registered here too, as a report may be the first use of the state in a generation.
    registerState<Adbrix>("Tracking::Adbrix");
    report<Adbrix>(ok, code);
}

void Adbrix::onInitializedNullHandler(bool, int, void*) {}

bool Adjust::initialize(Handler handler, void* args) {
    registerState<Adjust>("Tracking::Adjust");
    try {
        claim<Adjust>();
        std::string token;
        if (!AppConfigUtils::getTrackingAdjustAppToken(token)) {
            throw std::runtime_error("failed to getTrackingAdjustAppToken().");
        }
        // start takes a plain function without arguments, so callAdjust picks the token up from
        // this static.
        s_adjustToken = token;
        return start<Adjust>(handler, args, callAdjust);
    } catch (const std::exception&) {
        return false;
    }
}

void Adjust::onInitialized(bool ok, int code) {
    registerState<Adjust>("Tracking::Adjust");
    report<Adjust>(ok, code);
}

void Adjust::onInitializedNullHandler(bool, int, void*) {}

}  // namespace Tracking
