// The new-app list: other apps of the maker announced until a date, downloaded once per process after the
// first time answer (TimeManager). While one is announced, the home screen's recommendation button invites
// the player to the new app. The list's address and reading rules are those of RemoteTextList; the records
// of each successful download are appended, and a bad line empties the list.
//
// Made on first use and kept for the process's life. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/NewAppTitleData.h"
#include "korrin2d/scene/Node.h"

namespace korrin2d {
class HttpClient;
class HttpResponse;
}  // namespace korrin2d

class NewAppTitleManager : public korrin2d::Node {
public:
    static constexpr const char* kListPath = "/app/common/new_app_title.txt";

    // First call: makes the manager and requests the list.
    static NewAppTitleManager* getInstance();
    // Forgets the instance and its records (a process restart, as tests see it); a request in flight keeps
    // the old instance alive until it answers, but its answer reaches no callback.
    static void destroyInstance();

    void request();
    void request(void (*cb)(bool));
    // Remembers cb (may be null) and sends the GET; the result reaches cb in a later frame: true when the
    // answer was read to its end (or to an empty line) without a bad line.
    void request(const char* url, void (*cb)(bool));
    void onDownloadCallBack(korrin2d::HttpClient* client, korrin2d::HttpResponse* response);

    // Whether a record announces another app at the synchronised time.
    bool isExistNewAppTitle() const;

    const std::vector<NewAppTitleData*>& getList() const { return m_list; }

    ~NewAppTitleManager() override;
    const char* getClassName() const override { return "NewAppTitleManager"; }

    NewAppTitleManager(const NewAppTitleManager&) = delete;
    NewAppTitleManager& operator=(const NewAppTitleManager&) = delete;

private:
    NewAppTitleManager();
    void clearList();

    static NewAppTitleManager* s_instance;

    void (*m_callback)(bool) = nullptr;
    std::vector<NewAppTitleData*> m_list;  // retained, in file order
};
