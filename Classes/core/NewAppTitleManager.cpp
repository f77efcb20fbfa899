/*
 * Downloads the announcement list and answers whether one of its records currently concerns this
 * app. The first getInstance() sends the request, and the answer arrives later in
 * onDownloadCallBack(), which parses the lines into records and reports to the remembered
 * callback. Until then the list is empty and isExistNewAppTitle() is false. The manager holds one
 * reference to each record and releases it in clearList().
 */
#include "core/NewAppTitleManager.h"

#include "core/RemoteTextList.h"
#include "core/TimeManager.h"
#include "core/bridge/CommonBridge.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/network/HttpRequest.h"
#include "korrin2d/network/HttpResponse.h"
#include "korrin2d/base/ProcessState.h"

NewAppTitleManager* NewAppTitleManager::s_instance = nullptr;

NewAppTitleManager* NewAppTitleManager::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new NewAppTitleManager();
        korrin2d::ProcessState::registerTeardownOnce("NewAppTitleManager",
                                                     [] { NewAppTitleManager::destroyInstance(); });
        s_instance->request();
    }
    return s_instance;
}

void NewAppTitleManager::destroyInstance() {
    if (s_instance != nullptr) {
        NewAppTitleManager* gone = s_instance;
        // The pointer is cleared before the release, so a getInstance() from then on makes a new
        // manager even if a pending request still holds this one.
        s_instance = nullptr;
        gone->m_callback = nullptr;
        gone->release();
    }
}

NewAppTitleManager::NewAppTitleManager() {
    init();
}

NewAppTitleManager::~NewAppTitleManager() {
    clearList();
}

void NewAppTitleManager::clearList() {
    for (NewAppTitleData* data : m_list) {
        data->release();
    }
    m_list.clear();
}

void NewAppTitleManager::request() {
    // The temporary address string lives until this whole call has returned, so the pointer stays
    // valid while request() copies it into the request and logs it.
    request(RemoteTextList::addressOf(kListPath).c_str(), nullptr);
}

void NewAppTitleManager::request(void (*cb)(bool)) {
    request(RemoteTextList::addressOf(kListPath).c_str(), cb);
}

void NewAppTitleManager::request(const char* url, void (*cb)(bool)) {
    // There is one callback slot: a second request before the first answer replaces cb, and both
    // answers then go to the newer one.
    m_callback = cb;
    korrin2d::HttpRequest* request = korrin2d::HttpRequest::create();
    request->setRequestType(korrin2d::HttpRequest::Type::GET);
    request->setUrl(url);
    request->setResponseCallback(this, httpresponse_selector(NewAppTitleManager::onDownloadCallBack));
    korrin2d::HttpClient::getInstance()->send(request);
    korrin2d::log("NewAppTitleManager::request %s", url);
}

void NewAppTitleManager::onDownloadCallBack(korrin2d::HttpClient* /*client*/,
                                            korrin2d::HttpResponse* response) {
    bool result = false;
    if (RemoteTextList::isReadable(response)) {
        // New records are collected apart and join m_list only when the whole text was read
        // without a bad line.
        std::vector<NewAppTitleData*> read;
        result = RemoteTextList::readLines(RemoteTextList::bodyOf(response), [&](const std::string& line) {
            NewAppTitleData* data = NewAppTitleData::parse(line);
            if (data == nullptr) {
                korrin2d::log("NewAppTitleManager::onDownloadCallBack bad line: %s", line.c_str());
                return false;
            }
            read.push_back(data);
            return true;
        });
        if (result) {
            m_list.insert(m_list.end(), read.begin(), read.end());
        } else {
            for (NewAppTitleData* data : read) {
                data->release();
            }
            // A bad line also drops the records of earlier downloads, whereas a failed transfer
            // leaves the list as it was.
            clearList();
        }
    } else {
        korrin2d::log("NewAppTitleManager::onDownloadCallBack failed code=%ld",
                      response ? response->getResponseCode() : -1L);
    }
    korrin2d::log("NewAppTitleManager::onDownloadCallBack result=%d records=%zu", result ? 1 : 0,
                  m_list.size());
    // This comes last, so the callback already sees the updated list.
    if (m_callback != nullptr) {
        m_callback(result);
    }
}

bool NewAppTitleManager::isExistNewAppTitle() const {
    if (m_list.empty()) {
        return false;
    }
    const std::string package = CommonBridge::getPackageName();
    const __time_st now = toTimeSt(TimeManager::getInstance()->getTime());
    for (const NewAppTitleData* data : m_list) {
        if (data->isNewAppTarget(package, now)) {
            return true;
        }
    }
    return false;
}
