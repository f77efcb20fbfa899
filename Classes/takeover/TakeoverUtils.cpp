/*
 * Keeps the transfer's state as single keys in the user-defaults store, read and written directly
 * with a default for absent ones. The transfer ID text and the typed password take another path:
 * writeSecret() and readSecret() prefer the protected storage and use the same key in user
 * defaults when it refuses. The two ids are created on first request, and updateUUID() turns the
 * temporary one into the install id.
 */
#include "takeover/TakeoverUtils.h"

#include "core/HostConfig.h"
#include "core/bridge/CommonBridge.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/storage/UserDefault.h"
#include "support/StaticState.h"
#include "takeover/TakeoverSecureStore.h"

namespace {

korrin2d::UserDefault* store() {
    return korrin2d::UserDefault::getInstance();
}

// An empty value counts as absent. The new id is stored before it is returned, so later calls give
// the same one.
std::string storedOrCreated(const char* key) {
    std::string id = store()->getStringForKey(key, "");
    if (id.empty()) {
        id = CommonBridge::createUUID();
        store()->setStringForKey(key, id);
    }
    return id;
}

std::atomic<unsigned int> s_registered{0};
bool s_fallbackLogged = false;

// Logs once and then stays quiet until the registered reset clears the flag, since the fallback
// can be hit on each read and write.
void noteFallback() {
    registerStaticState(s_registered, "TakeoverUtils", [] { s_fallbackLogged = false; });
    if (!s_fallbackLogged) {
        s_fallbackLogged = true;
        korrin2d::log(
            "TakeoverUtils: the protected storage is not available; the user-defaults store keeps the "
            "transfer values");
    }
}

// The password and the pending restore's text live in the protected storage. When it cannot take a
// value, the user-defaults key keeps it instead, so nothing is lost with an older Java part.
void writeSecret(const char* key, const std::string& value) {
    if (TakeoverSecureStore::put(key, value)) {
        // The plain copy has to go after a successful write: readSecret() looks there first and
        // would return the old value instead of the new one.
        if (store()->hasKey(key)) {
            store()->eraseValueForKey(key);
        }
        return;
    }
    noteFallback();
    store()->setStringForKey(key, value);
}

// A value still in the user-defaults store (an older version's, or the fallback's) is moved over first.
std::string readSecret(const char* key) {
    const std::string plain = store()->getStringForKey(key, "");
    if (!plain.empty()) {
        // The plain copy is erased only once the protected storage has accepted it. If that fails
        // it stays, and the next read tries the move again; the caller gets the value either way.
        if (TakeoverSecureStore::put(key, plain)) {
            store()->eraseValueForKey(key);
        } else {
            noteFallback();
        }
        return plain;
    }
    std::string value;
    // No value and an unreadable one look the same to callers: both give an empty string.
    if (!TakeoverSecureStore::get(key, value)) {
        return std::string();
    }
    return value;
}

}  // namespace

void TakeoverUtils::setPayloadData(const std::string& line) {
    store()->setStringForKey(kPayloadKey, line);
}

std::string TakeoverUtils::getPayloadData() {
    return store()->getStringForKey(kPayloadKey, "");
}

std::string TakeoverUtils::getUUID() {
    return storedOrCreated(kUuidKey);
}

std::string TakeoverUtils::getTempUUID() {
    return storedOrCreated(kTempUuidKey);
}

// Promotes the temporary id: with install id "A" and temporary id "B", the install id becomes "B"
// and the temporary one is emptied, so the next getTempUUID() creates a fresh one. Without a
// temporary id, a new id is created here.
void TakeoverUtils::updateUUID() {
    std::string id = store()->getStringForKey(kTempUuidKey, "");
    if (id.empty()) {
        id = CommonBridge::createUUID();
    }
    store()->setStringForKey(kUuidKey, id);
    store()->setStringForKey(kTempUuidKey, "");
}

std::string TakeoverUtils::getAppId() {
    return HostConfig::appId();
}

void TakeoverUtils::setTransferState(int state) {
    store()->setIntegerForKey(kTransferStateKey, state);
}

int TakeoverUtils::getTransferState() {
    return store()->getIntegerForKey(kTransferStateKey, 0);
}

void TakeoverUtils::setTransferResult(int result) {
    store()->setIntegerForKey(kTransferResultKey, result);
}

int TakeoverUtils::getTransferResult() {
    // The default of -1 keeps "no outcome stored" apart from a stored 0; resetOldIds() writes the
    // same value.
    return store()->getIntegerForKey(kTransferResultKey, -1);
}

void TakeoverUtils::setRegistStatus(bool registered) {
    store()->setBoolForKey(kRegistKey, registered);
}

bool TakeoverUtils::isAlreadyRegist() {
    return store()->getBoolForKey(kRegistKey, false);
}

void TakeoverUtils::setTransferId(const std::string& idText) {
    writeSecret(kTransferIdKey, idText);
}

std::string TakeoverUtils::getTransferId() {
    return readSecret(kTransferIdKey);
}

void TakeoverUtils::setUserInputId(const std::string& id) {
    store()->setStringForKey(kUserInputIdKey, id);
}

std::string TakeoverUtils::getUserInputId() {
    return store()->getStringForKey(kUserInputIdKey, "");
}

void TakeoverUtils::setUserInputPassword(const std::string& password) {
    writeSecret(kUserInputPasswordKey, password);
}

std::string TakeoverUtils::getUserInputPassword() {
    return readSecret(kUserInputPasswordKey);
}

bool TakeoverUtils::resetOldIds() {
    if (store()->getIntegerForKey(kAlreadyResetKey, 0) != 0) {
        return false;
    }
    korrin2d::log("TakeoverUtils::resetOldIds()");
    updateUUID();
    // Goes through the setter, not the store, because this text may lie in the protected storage,
    // where an empty value removes it.
    setTransferId("");
    store()->setStringForKey(kPayloadKey, "");
    store()->setIntegerForKey(kTransferStateKey, 0);
    store()->setBoolForKey(kRegistKey, false);
    store()->setIntegerForKey(kTransferResultKey, -1);
    // Written last, so a reset cut short before this point runs again on the next call.
    store()->setIntegerForKey(kAlreadyResetKey, 1);
    return true;
}

// Passing true makes resetOldIds() skip its work; passing false lets it run once more.
void TakeoverUtils::setAlreadyResetOldTransferId(bool done) {
    store()->setIntegerForKey(kAlreadyResetKey, done ? 1 : 0);
}
