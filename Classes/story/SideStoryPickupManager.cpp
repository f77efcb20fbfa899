/*
 * Downloads the pick-up list and answers which entries are featured now. request() remembers the
 * receiver and sends a GET; onDownloadCallBack() parses a good answer into m_list and then reports
 * the outcome. getSideStoryPickupList() does no network work of its own, so it finds nothing until
 * a download has succeeded.
 */
#include "story/SideStoryPickupManager.h"

#include "core/AppConfig.h"
#include "core/RemoteTextList.h"
#include "core/TimeUtils.h"
#include "core/Utility.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/network/HttpRequest.h"
#include "korrin2d/network/HttpResponse.h"
#include "korrin2d/base/ProcessState.h"
#include "core/TimeManager.h"

namespace {

constexpr long kStatusOk = 200;
SideStoryPickupManager* s_instance = nullptr;

}  // namespace

SideStoryPickupManager* SideStoryPickupManager::getInstance() {
    if (!s_instance) {
        s_instance = new SideStoryPickupManager();
        korrin2d::ProcessState::registerTeardownOnce("SideStoryPickupManager",
                                                     [] { SideStoryPickupManager::destroyInstance(); });
        s_instance->init();
    }
    return s_instance;
}

void SideStoryPickupManager::destroyInstance() {
    if (s_instance) {
        s_instance->release();
        s_instance = nullptr;
    }
}

SideStoryPickupManager::~SideStoryPickupManager() {
    // The list owns the one reference that parse() gave each entry.
    for (SideStoryPickupData* data : m_list) {
        data->release();
    }
}

std::string SideStoryPickupManager::getUrl() {
    return AppConfig::getHostUrl() + kPickupPath;
}

void SideStoryPickupManager::request(SideStoryPickupResponseCallback* callback) {
    m_callback.set(callback);
    auto* httpRequest = new korrin2d::HttpRequest();
    httpRequest->setUrl(getUrl());
    httpRequest->setRequestType(korrin2d::HttpRequest::Type::GET);
    httpRequest->setResponseCallback(this, httpresponse_selector(SideStoryPickupManager::onDownloadCallBack));
    korrin2d::HttpClient::getInstance()->send(httpRequest);
    // Gives back the reference from new, now that the request has been handed to the client.
    httpRequest->release();
}

void SideStoryPickupManager::request() {
    request(nullptr);
}

void SideStoryPickupManager::onDownloadCallBack(korrin2d::HttpClient* client,
                                                korrin2d::HttpResponse* response) {
    bool ok = false;
    // Only status 200 counts; another code, even a different success code, is reported as a
    // failure and leaves the entries already held untouched.
    if (response && response->isSucceed() && response->getResponseCode() == kStatusOk) {
        const std::vector<char>* body = response->getResponseData();
        m_existData = true;
        ok = true;
        // Parsed before the receiver is told, so it can ask for the list from within its callback.
        readLines(std::string(body->begin(), body->end()));
    } else {
        korrin2d::log("SideStoryPickupManager::onDownloadCallBack failed code=%ld",
                      response ? response->getResponseCode() : -1L);
    }
    if (SideStoryPickupResponseCallback* receiver =
            m_callback.get("SideStoryPickupManager::onDownloadCallBack")) {
        receiver->onSideStoryPickupGetResult(ok);
    }
}

void SideStoryPickupManager::readLines(const std::string& text) {
    RemoteTextList::readLines(text, [this](const std::string& line) {
        SideStoryPickupData* data = SideStoryPickupData::parse(line);
        korrin2d::log("SideStoryPickupManager %s", data->toString().c_str());
        // No retain here: the reference from parse() passes to m_list, and the destructor releases
        // it.
        m_list.push_back(data);
        return true;
    });
}

// Returns true only if at least one entry is featured now. With nothing downloaded the caller's
// vector is left as it was; otherwise it is cleared first, so it may come back empty with false.
// The pointers are borrowed from the manager, and a caller keeping one beyond its life must retain
// it.
bool SideStoryPickupManager::getSideStoryPickupList(std::vector<SideStoryPickupData*>& list) {
    if (m_list.empty()) {
        return false;
    }
    list.clear();
    // Taken once, so that all entries are judged against the same moment.
    const __time_st now = toTimeSt(TimeManager::getInstance()->getTime());
    for (SideStoryPickupData* data : m_list) {
        // Not a pure test: isEnable() also moves the entry's start and end to the current year.
        if (data->isEnable(now)) {
            list.push_back(data);
        }
    }
    return !list.empty();
}
