/*
 * Downloads the review sample texts and hands them out one after another for a character.
 * request() stores the listener and sends the download, onDownloadCallBack() reads the answer into
 * m_list, and rebuildTextMap() sorts the texts by character for getReviewSampleText(). Until a
 * download has succeeded, that method returns an empty string.
 */
#include "core/ReviewMsgManager.h"

#include "core/RemoteTextList.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/network/HttpRequest.h"
#include "korrin2d/network/HttpResponse.h"
#include "korrin2d/base/ProcessState.h"

namespace {

constexpr int kFirstCharaKey = 1;
constexpr int kLastCharaKey = 8;

}  // namespace

ReviewMsgManager* ReviewMsgManager::s_instance = nullptr;

ReviewMsgManager* ReviewMsgManager::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new ReviewMsgManager();
        korrin2d::ProcessState::registerTeardownOnce("ReviewMsgManager",
                                                     [] { ReviewMsgManager::destroyInstance(); });
    }
    return s_instance;
}

void ReviewMsgManager::destroyInstance() {
    if (s_instance != nullptr) {
        ReviewMsgManager* gone = s_instance;
        // The listener is dropped before the release, so if something else still holds a
        // reference, a late answer is reported to no one.
        s_instance = nullptr;
        gone->m_resultCallback = nullptr;
        gone->release();
    }
}

ReviewMsgManager::ReviewMsgManager() {
    init();
}

ReviewMsgManager::~ReviewMsgManager() {
    clearList();
}

void ReviewMsgManager::clearList() {
    for (ReviewMsgData* data : m_list) {
        data->release();
    }
    m_list.clear();
}

void ReviewMsgManager::request() {
    request(RemoteTextList::addressOf(kListPath).c_str(), nullptr);
}

void ReviewMsgManager::request(ReviewMsgResponseCallback* cb) {
    request(RemoteTextList::addressOf(kListPath).c_str(), cb);
}

void ReviewMsgManager::request(const char* url, ReviewMsgResponseCallback* cb) {
    // There is one listener slot: a new request replaces the listener of an earlier one, also when
    // cb is null.
    m_resultCallback = cb;
    korrin2d::HttpRequest* request = korrin2d::HttpRequest::create();
    request->setRequestType(korrin2d::HttpRequest::Type::GET);
    request->setUrl(url);
    request->setResponseCallback(this, httpresponse_selector(ReviewMsgManager::onDownloadCallBack));
    korrin2d::HttpClient::getInstance()->send(request);
    korrin2d::log("ReviewMsgManager::request %s", url);
}

void ReviewMsgManager::removeCallback(ReviewMsgResponseCallback* cb) {
    // The comparison keeps a listener that signs off late from removing the one that has replaced
    // it.
    if (m_resultCallback == cb) {
        m_resultCallback = nullptr;
    }
}

void ReviewMsgManager::onDownloadCallBack(korrin2d::HttpClient* /*client*/,
                                          korrin2d::HttpResponse* response) {
    bool result = false;
    if (RemoteTextList::isReadable(response)) {
        m_existData = true;
        // Records are collected apart from m_list, so an answer with a bad line adds none of its
        // records.
        std::vector<ReviewMsgData*> read;
        result = RemoteTextList::readLines(RemoteTextList::bodyOf(response), [&](const std::string& line) {
            ReviewMsgData* data = ReviewMsgData::parse(line);
            if (data == nullptr) {
                korrin2d::log("ReviewMsgManager::onDownloadCallBack bad line: %s", line.c_str());
                return false;
            }
            read.push_back(data);
            return true;
        });
        if (result) {
            m_list.insert(m_list.end(), read.begin(), read.end());
            rebuildTextMap();
        } else {
            // These records never reached m_list, so clearList() would miss them; each still has
            // the one reference from parse().
            for (ReviewMsgData* data : read) {
                data->release();
            }
            clearList();
        }
    } else {
        korrin2d::log("ReviewMsgManager::onDownloadCallBack failed code=%ld",
                      response ? response->getResponseCode() : -1L);
    }
    korrin2d::log("ReviewMsgManager::onDownloadCallBack result=%d records=%zu", result ? 1 : 0,
                  m_list.size());
    if (m_resultCallback != nullptr) {
        m_resultCallback->onReviewMsgGetResult(result);
    }
    m_requestNow = false;
}

void ReviewMsgManager::rebuildTextMap() {
    if (m_list.empty()) {
        return;
    }
    // A record with number 0 goes into all eight lists, one with number 3 only into list 3, which
    // serves the character whose enum value is 2.
    for (int key = kFirstCharaKey; key <= kLastCharaKey; ++key) {
        std::vector<std::string> texts;
        for (const ReviewMsgData* data : m_list) {
            if (data->m_charaId == 0 || data->m_charaId == key) {
                texts.push_back(data->m_text);
            }
        }
        m_textMap[key] = texts;
    }
}

std::string ReviewMsgManager::getReviewSampleText(_e_chara_id chara) {
    const auto found = m_textMap.find(static_cast<int>(chara) + 1);
    if (found == m_textMap.end() || found->second.empty()) {
        return std::string();
    }
    const std::vector<std::string>& texts = found->second;
    // The index is shared by all characters, whose lists may differ in length. After the last of
    // five texts it is 5; a following call for a list of three starts again at 0.
    if (m_nextIndex < 0 || m_nextIndex >= static_cast<int>(texts.size())) {
        m_nextIndex = 0;
    }
    return texts[m_nextIndex++];
}
