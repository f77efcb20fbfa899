// The review sample texts that the store-review popup offers the player to copy, by partner character,
// downloaded by the start page and the opening. The list's address and reading rules are those of
// RemoteTextList; the records of each successful download are appended (a second download repeats every
// text in the rotation), and a bad line empties the list.
//
// Made on first use and kept for the process's life. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/ReviewMsgData.h"
#include "korrin2d/scene/Node.h"
#include "story/GameData.h"

namespace korrin2d {
class HttpClient;
class HttpResponse;
}  // namespace korrin2d

class ReviewMsgResponseCallback {
public:
    ReviewMsgResponseCallback() {}
    virtual ~ReviewMsgResponseCallback() {}
    virtual void onReviewMsgGetResult(bool result) = 0;
};

class ReviewMsgManager : public korrin2d::Node {
public:
    static constexpr const char* kListPath = "/app/sorelune/conf/review_msg.txt";

    // Makes the empty manager on first use; it does not request.
    static ReviewMsgManager* getInstance();
    // Forgets the instance and its texts (a process restart, as tests see it).
    static void destroyInstance();

    void request();
    void request(ReviewMsgResponseCallback* cb);
    // Remembers cb (not owned; may be null) and sends the GET; the result reaches cb in a later frame.
    void request(const char* url, ReviewMsgResponseCallback* cb);
    void onDownloadCallBack(korrin2d::HttpClient* client, korrin2d::HttpResponse* response);
    // A receiver that goes away before its answer forgets itself here.
    void removeCallback(ReviewMsgResponseCallback* cb);

    bool isRequestNow() const { return m_requestNow; }
    // True once any answer with status 200 arrived, whatever it held.
    bool isExistData() const { return m_existData; }

    // The next text of the character's list (the texts for every character included), or "" when it has
    // none. The rotation position is one for all characters.
    std::string getReviewSampleText(_e_chara_id chara);

    const std::vector<ReviewMsgData*>& getList() const { return m_list; }

    ~ReviewMsgManager() override;
    const char* getClassName() const override { return "ReviewMsgManager"; }

    ReviewMsgManager(const ReviewMsgManager&) = delete;
    ReviewMsgManager& operator=(const ReviewMsgManager&) = delete;

private:
    ReviewMsgManager();
    void clearList();
    void rebuildTextMap();

    static ReviewMsgManager* s_instance;

    std::vector<ReviewMsgData*> m_list;  // retained, in file order
    ReviewMsgResponseCallback* m_resultCallback = nullptr;
    bool m_requestNow = false;
    bool m_existData = false;
    std::map<int, std::vector<std::string>> m_textMap;  // character key 1-8
    int m_nextIndex = 0;
};
