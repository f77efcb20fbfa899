/*
 * Downloads the start-page lines, keeps them parsed in one shared list, and picks one to show. A
 * request remembers one callback and sends a GET; the response handler fills the list before
 * notifying that callback, so it can query the lines at once. Each query filters by the current
 * time, so the same list can give different answers later.
 */
#include "scenes/StartPageSerifManager.h"

#include <cstdlib>

#include "core/RemoteTextList.h"
#include "core/TimeManager.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/network/HttpRequest.h"
#include "korrin2d/network/HttpResponse.h"

StartPageSerifManager* StartPageSerifManager::s_instance = nullptr;

StartPageSerifManager* StartPageSerifManager::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new StartPageSerifManager();
        s_instance->init();
        korrin2d::ProcessState::registerTeardown("StartPageSerifManager", [] {
            // The shared pointer is cleared before the release, so it never refers to a released
            // object; a later getInstance() would build and register a new one.
            StartPageSerifManager* gone = s_instance;
            s_instance = nullptr;
            if (gone != nullptr) {
                gone->callback = nullptr;
                gone->release();
            }
        });
    }
    return s_instance;
}

StartPageSerifManager::~StartPageSerifManager() {
    // parse() returns records already retained for the caller, so the list owns one reference to
    // each and gives it back here.
    for (StartPageSerifData* data : serifList) {
        data->release();
    }
}

void StartPageSerifManager::request() {
    request(RemoteTextList::addressOf(kListPath).c_str(), nullptr);
}

void StartPageSerifManager::request(StartPageSerifResponseCallback* cb) {
    request(RemoteTextList::addressOf(kListPath).c_str(), cb);
}

void StartPageSerifManager::request(const char* url, StartPageSerifResponseCallback* cb) {
    requestNow = true;
    // There is one callback slot: a newer request replaces the previous listener, and a null one
    // silences the notification.
    callback = cb;
    korrin2d::HttpRequest* request = korrin2d::HttpRequest::create();
    request->setRequestType(korrin2d::HttpRequest::Type::GET);
    request->setUrl(url);
    request->setResponseCallback(this, httpresponse_selector(StartPageSerifManager::onDownloadCallBack));
    korrin2d::HttpClient::getInstance()->send(request);
    korrin2d::log("StartPageSerifManager::request %s", url);
}

void StartPageSerifManager::removeCallback(StartPageSerifResponseCallback* cb) {
    // The comparison keeps one listener from unhooking another that has since taken the slot.
    if (callback == cb) {
        callback = nullptr;
    }
}

void StartPageSerifManager::onDownloadCallBack(korrin2d::HttpClient* /*client*/,
                                               korrin2d::HttpResponse* response) {
    bool result = false;
    if (RemoteTextList::isReadable(response)) {
        existData = true;
        result = true;
        RemoteTextList::readLines(RemoteTextList::bodyOf(response), [this](const std::string& line) {
            serifList.push_back(StartPageSerifData::parse(line));
            return true;
        });
    }
    korrin2d::log("StartPageSerifManager::onDownloadCallBack result=%d lines=%zu", result ? 1 : 0,
                  serifList.size());
    if (callback != nullptr) {
        callback->onStartPageSerifGetResult(result);
    }
    requestNow = false;
}

bool StartPageSerifManager::getStartPageSerifList(std::vector<StartPageSerifData*>& out) {
    if (serifList.empty()) {
        return false;
    }
    const __time_st now = toTimeSt(TimeManager::getInstance()->getTime());
    std::vector<StartPageSerifData*> special;
    std::vector<StartPageSerifData*> ordinary;
    for (StartPageSerifData* data : serifList) {
        if (data->isEnableSerif(now)) {
            (data->type != 0 ? special : ordinary).push_back(data);
        }
    }
    // Lines of non-zero type displace the ordinary ones: with two of type 0 and one of type 3 in
    // their period, only the last is returned. Expired ones were filtered out before and displace
    // nothing. The pointers stay owned by the list, so callers must not release them.
    out = special.empty() ? ordinary : special;
    return !out.empty();
}

bool StartPageSerifManager::getStartPageSerif(StartPageSerifData& out) {
    std::vector<StartPageSerifData*> candidates;
    if (!getStartPageSerifList(candidates)) {
        return false;
    }
    // The list call returns true only with at least one candidate, so the modulo never divides by
    // zero. With three candidates, a random 7 picks index 1.
    const size_t pick = static_cast<size_t>(std::rand()) % candidates.size();
    StartPageSerifData::copy(&out, candidates[pick]);
    return true;
}
