/*
 * Passes consent and withdrawal requests to the Java bridge and hands the later report to the
 * caller's handler. Both kinds go through request(), which claims busy_, stores the handler and
 * the caller's pointer, and then makes the call; report() reads them back, frees busy_ and runs
 * the handler. The report can arrive on another thread, so this shared state is atomic. The
 * storage-access calls bypass it and return the bridge's answer directly.
 */
#include "support/PrivacySettings.h"

#include <stdexcept>

#include "korrin2d/base/ProcessState.h"
#include "support/ConsentBridges.h"

namespace PrivacySettings {

std::atomic<bool> Provider::busy_{false};
std::atomic<Handler> Provider::onConsentedPrivacyPolicyHandler_{nullptr};
std::atomic<Handler> Provider::onDissentedPrivacyPolicyHandler_{nullptr};
std::atomic<void*> Provider::userArgs_{nullptr};

namespace {

// Registers the reset once per process generation: exchange() returns the value stored before, so
// the first caller sees a different generation and registers, while later callers see their own
// and return.
void registerState() {
    static std::atomic<unsigned int> registeredIn{~0u};
    const unsigned int generation = korrin2d::ProcessState::generation();
    if (registeredIn.exchange(generation) == generation) {
        return;
    }
    korrin2d::ProcessState::registerTeardown("PrivacySettings::Provider", [] {
        Provider::busy_ = false;
        Provider::onConsentedPrivacyPolicyHandler_ = nullptr;
        Provider::onDissentedPrivacyPolicyHandler_ = nullptr;
        Provider::userArgs_ = nullptr;
    });
}

}  // namespace

bool Provider::request(bool consent, Handler handler, void* args) {
    registerState();
    try {
        bool expected = false;
        if (!busy_.compare_exchange_strong(expected, true)) {
            throw std::runtime_error("status is busy.");
        }
        (consent ? onConsentedPrivacyPolicyHandler_ : onDissentedPrivacyPolicyHandler_) = handler;
        // Handler and pointer are in place before the Java call, since the report may arrive on
        // its own thread before that call returns.
        userArgs_ = args;
        const bool called = consent ? NativeBridge::PrivacySettingsBridge::consentPrivacyPolicy()
                                    : NativeBridge::PrivacySettingsBridge::dissentPrivacyPolicy();
        if (!called) {
            // No report will come for a call that failed: the request is over.
            (consent ? onConsentedPrivacyPolicyHandler_ : onDissentedPrivacyPolicyHandler_) = nullptr;
            busy_ = false;
        }
        return called;
    } catch (const std::exception&) {
        // A busy refusal ends here as false. It is thrown before the stores, so the outstanding
        // request keeps its handler and pointer.
        return false;
    }
}

bool Provider::consentPrivacyPolicy(Handler handler, void* args) {
    return request(true, handler, args);
}

bool Provider::dissentPrivacyPolicy(Handler handler, void* args) {
    return request(false, handler, args);
}

bool Provider::consentExternalStorageAccess() {
    return NativeBridge::PrivacySettingsBridge::consentExternalStorageAccess();
}

bool Provider::isAllowedExternalStorageAccess() {
    return NativeBridge::PrivacySettingsBridge::isAllowedExternalStorageAccess();
}

void Provider::report(bool consent, bool ok, int code) {
    registerState();
    const Handler handler =
        consent ? onConsentedPrivacyPolicyHandler_.load() : onDissentedPrivacyPolicyHandler_.load();
    // Copied before busy_ is cleared, because from then on a new request may overwrite both.
    void* args = userArgs_.load();
    busy_ = false;
    if (handler == nullptr) {
        return;
    }
    try {
        handler(ok, code, args);
    } catch (...) {
    }
}

void Provider::onConsentedPrivacyPolicy(bool ok, int code) {
    report(true, ok, code);
}

void Provider::onDissentedPrivacyPolicy(bool ok, int code) {
    report(false, ok, code);
}

void Provider::onConsentedPrivacyPolicyNullHandler(bool, int, void*) {}
void Provider::onDissentedPrivacyPolicyNullHandler(bool, int, void*) {}

}  // namespace PrivacySettings
