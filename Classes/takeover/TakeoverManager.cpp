/*
 * Drives one transfer request at a time from the player's tap to the result popup. A request
 * method stores what is wanted and fetches the server address; cbGetUrlResult() then reads the
 * stored state to choose the request to send, and the matching callback settles it. The state in
 * memory blocks further requests until onClose() or a successful silent check clears it. The
 * stored state outlives the process, and is kept on purpose while the report of a restore is still
 * owed.
 */
#include "takeover/TakeoverManager.h"

#include "core/LanguageManager.h"
#include "core/bridge/NativeBridge.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/base/ProcessState.h"
#include "takeover/TakeoverScene.h"
#include "takeover/TakeoverUtils.h"

namespace {

TakeoverManager* s_instance = nullptr;
constexpr const char* kProgressText = "通信中...\n(データ破損防止のため、\nアプリを終了しないでください)";

std::string localized(const char* key) {
    return LanguageManager::getInstance()->LocalizedString(key, "none");
}

// Joins the pair as one transfer ID, such as "player_1:secret9". The entry popup refuses ":" in
// both parts, so the first colon is a clear divider for entries that passed it.
std::string idText() {
    return TakeoverUtils::getUserInputId() + ":" + TakeoverUtils::getUserInputPassword();
}

}  // namespace

TakeoverManager* TakeoverManager::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new TakeoverManager();
        s_instance->init();
        s_instance->initialize();
        // The pointer is cleared before the release, so nothing reaches the dying object through
        // it. The scene's flag is reset too, or a finished transfer could close a popup in the
        // next run within the same process.
        korrin2d::ProcessState::registerTeardown("TakeoverManager", [] {
            TakeoverManager* gone = s_instance;
            s_instance = nullptr;
            TakeoverScene::req_remove_IDPass_popup = false;
            if (gone != nullptr) {
                gone->release();
            }
        });
    }
    return s_instance;
}

// Makes this object the network's receiver and frees the in-memory state. The stored state is left
// alone, so an interrupted request can still be seen through getTakeoverState().
void TakeoverManager::initialize() {
    state = TAKEOVER_STATE_NONE;
    baseUrl.clear();
    TakeoverNetwork::getInstance()->setCallBack(this);
}

int TakeoverManager::getTakeoverState() const {
    return TakeoverUtils::getTransferState();
}

void TakeoverManager::setTakeoverState(int stored) {
    TakeoverUtils::setTransferState(stored);
}

// The stored state must be written before the fetch, because cbGetUrlResult() goes by it and not
// by the member. Without progress the request runs unseen, as the start-up check does.
void TakeoverManager::start(int requestState, bool progress) {
    if (progress) {
        TakeoverPopup::showProgressPopup(localized(kProgressText));
    }
    TakeoverUtils::setTransferState(requestState);
    state = requestState;
    TakeoverNetwork::getInstance()->requestGetTakeoverUrl();
}

// A call made while another request runs, or while its result popup is still open, is dropped
// without notice. The other request methods keep the same rule.
void TakeoverManager::requestRegist() {
    if (state != TAKEOVER_STATE_NONE) {
        return;
    }
    start(TAKEOVER_STATE_REGIST, true);
}

// Sends the same request as requestRegist(); only the stored state differs, and with it how
// cbRegist() treats the answer.
void TakeoverManager::requestCheckRegistStatus() {
    if (state != TAKEOVER_STATE_NONE) {
        return;
    }
    start(TAKEOVER_STATE_CHECK_REGIST, false);
}

void TakeoverManager::requestTransfer(std::string text) {
    if (state != TAKEOVER_STATE_NONE) {
        return;
    }
    // Stored after the guard, so a refused call cannot overwrite the ID of a running transfer, and
    // before start(), because the ID is read back once the address has come.
    TakeoverUtils::setTransferId(text);
    start(TAKEOVER_STATE_TRANSFER, true);
}

void TakeoverManager::requestTransferResult() {
    if (state != TAKEOVER_STATE_NONE) {
        return;
    }
    start(TAKEOVER_STATE_TRANSFER_RESULT, true);
}

// Leaves the in-memory state set: onClose(), called by the popup, frees it. Until then new
// requests are refused.
void TakeoverManager::showResult(_e_TakeoverNetworkResult_ result, bool exit) {
    TakeoverPopup* popup = TakeoverPopup::create(kPopupHeight);
    if (popup != nullptr) {
        popup->setErrorType(result, this, exit)->show();
    }
}

void TakeoverManager::cbGetUrlResult(_e_TakeoverNetworkResult_ result, std::string url) {
    const int stored = TakeoverUtils::getTransferState();
    if (result != TAKEOVER_RESULT_SUCCESS) {
        showResult(result);
        // A pending report stays pending: the restore was already written here, so it must be reported.
        if (stored != TAKEOVER_STATE_TRANSFER_RESULT) {
            TakeoverUtils::setTransferState(TAKEOVER_STATE_NONE);
        }
        return;
    }
    baseUrl = url;
    TakeoverNetwork* network = TakeoverNetwork::getInstance();
    const std::string appId = TakeoverUtils::getAppId();
    switch (stored) {
        case TAKEOVER_STATE_REGIST:
        case TAKEOVER_STATE_CHECK_REGIST: {
            const std::string uuid = TakeoverUtils::getUUID();
            const std::string id = idText();
            const std::string payload = TakeoverUtils::createPayloadData();
            network->requestRegist(baseUrl.c_str(), appId.c_str(), uuid.c_str(), id.c_str(), payload.c_str());
            return;
        }
        case TAKEOVER_STATE_TRANSFER: {
            const std::string id = TakeoverUtils::getTransferId();
            // The transfer and its report both go out under the temporary UUID. updateUUID() is
            // called only after the server has accepted the report of a good restore.
            const std::string uuid = TakeoverUtils::getTempUUID();
            network->requestTransfer(baseUrl.c_str(), appId.c_str(), id.c_str(), uuid.c_str(), true);
            return;
        }
        case TAKEOVER_STATE_TRANSFER_RESULT: {
            const std::string id = TakeoverUtils::getTransferId();
            const std::string uuid = TakeoverUtils::getTempUUID();
            network->requestTransferResult(baseUrl.c_str(), appId.c_str(), id.c_str(),
                                           TakeoverUtils::getTransferResult(), uuid.c_str());
            return;
        }
        default:
            showResult(TAKEOVER_RESULT_UNEXPECTED_ERROR);
            TakeoverUtils::setTransferState(TAKEOVER_STATE_NONE);
            return;
    }
}

void TakeoverManager::cbRegist(_e_TakeoverNetworkResult_ result, std::string transferId) {
    const int stored = TakeoverUtils::getTransferState();
    if (result == TAKEOVER_RESULT_SUCCESS) {
        if (stored == TAKEOVER_STATE_REGIST) {
            TakeoverUtils::setTransferId(transferId);
            TakeoverUtils::setRegistStatus(true);
            showResult(TAKEOVER_RESULT_REGIST_DONE);
        } else {
            // The silent check shows no result popup, so onClose() will not come and the state has
            // to be freed here.
            TakeoverPopup::removeProgressPopup();
            state = TAKEOVER_STATE_NONE;
        }
    } else if (stored == TAKEOVER_STATE_CHECK_REGIST) {
        // At start-up this answer concerns the save on this device, so it gets a message of its
        // own. Other failures of the check set the popup's exit flag.
        if (result == TAKEOVER_RESULT_ALREADY_TRANSFERRED) {
            showResult(TAKEOVER_RESULT_DEVICE_ALREADY_TRANSFERRED);
        } else {
            showResult(result, true);
        }
    } else {
        showResult(result);
    }
    // Cleared whatever the result: a registration changes nothing in the local save and can simply
    // be asked for again.
    TakeoverUtils::setTransferState(TAKEOVER_STATE_NONE);
}

void TakeoverManager::cbTransfer(_e_TakeoverNetworkResult_ result, std::string data, bool differentMarket) {
    if (result != TAKEOVER_RESULT_SUCCESS) {
        showResult(result);
        // Nothing has been restored yet, so no report is owed, and both state and ID are dropped.
        TakeoverUtils::setTransferState(TAKEOVER_STATE_NONE);
        TakeoverUtils::setTransferId("");
        return;
    }
    TakeoverUtils::setRegistStatus(false);
    const bool ok = TakeoverUtils::parsePayloadData(data, differentMarket);
    const int restore = ok ? 0 : 1;
    // The result is stored before the state that calls for a report, so a start that finds state 3
    // also finds the outcome. A good restore stores 0 and a failed one 1, and the same number goes
    // to the server. The address fetched for the transfer is used again for the report.
    TakeoverUtils::setTransferResult(restore);
    TakeoverUtils::setTransferState(TAKEOVER_STATE_TRANSFER_RESULT);
    state = TAKEOVER_STATE_TRANSFER_RESULT;
    const std::string appId = TakeoverUtils::getAppId();
    const std::string id = TakeoverUtils::getTransferId();
    const std::string uuid = TakeoverUtils::getTempUUID();
    TakeoverNetwork::getInstance()->requestTransferResult(baseUrl.c_str(), appId.c_str(), id.c_str(), restore,
                                                          uuid.c_str());
}

void TakeoverManager::cbTransferResult(_e_TakeoverNetworkResult_ result) {
    if (result == TAKEOVER_RESULT_ALREADY_TRANSFERRED) {
        showResult(TAKEOVER_RESULT_DATA_MOVED);
        return;
    }
    // A report that did not get through keeps its stored state, result and ID, so it can be sent
    // again at the next start.
    if (result != TAKEOVER_RESULT_SUCCESS) {
        showResult(result);
        return;
    }
    if (TakeoverUtils::getTransferResult() != 0) {
        // The server took the report of a failed restore: it is settled, so the next start goes on.
        TakeoverUtils::setTransferResult(-1);
        TakeoverUtils::setTransferId("");
        TakeoverUtils::setTransferState(TAKEOVER_STATE_NONE);
        showResult(TAKEOVER_RESULT_UNEXPECTED_ERROR);
        return;
    }
    TakeoverUtils::updateUUID();
    // -1 means that no outcome is held, since 0 and 1 are both real results.
    TakeoverUtils::setTransferResult(-1);
    TakeoverUtils::setTransferId("");
    TakeoverUtils::setRegistStatus(true);
    TakeoverUtils::setTransferState(TAKEOVER_STATE_NONE);
    showResult(TAKEOVER_RESULT_TRANSFER_DONE);
}

void TakeoverManager::onSendMail(_e_TakeoverNetworkResult_ /*result*/) {
    // The player fills in their own address unless the texts name one.
    std::string to = localized("TakeOverTo");
    if (to == "none") {
        to.clear();
    }
    const std::string subject = localized("TakeOverSubject");
    const std::string format = localized("TakeOverContain");
    std::string body;
    const std::string id = TakeoverUtils::getUserInputId();
    const std::string password = TakeoverUtils::getUserInputPassword();
    int filled = 0;
    // Puts the ID in place of the first "%s" and the password in place of the second: "ID %s, PW
    // %s, 100%" becomes "ID player_1, PW secret9, 100%". Done by hand and not with printf, so
    // other percent signs or a third "%s" in a translation are copied as they stand. Only the
    // format is scanned, never the inserted text.
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && filled < 2) {
            body += filled == 0 ? id : password;
            ++filled;
            ++i;
        } else {
            body += format[i];
        }
    }
    NativeBridge::sendMail(to.c_str(), subject.c_str(), body.c_str());
}

void TakeoverManager::onClose(_e_TakeoverNetworkResult_ result) {
    state = TAKEOVER_STATE_NONE;
    // Only a completed transfer asks the scene to close the entry popup; after other results it
    // stays open for another try.
    if (result == TAKEOVER_RESULT_TRANSFER_DONE) {
        TakeoverScene::req_remove_IDPass_popup = true;
    }
}

void TakeoverManager::onRetry(_e_TakeoverNetworkResult_ /*result*/) {}
