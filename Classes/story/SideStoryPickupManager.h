// The featured side stories: downloads the pick-up list from the static-file host and answers which entries
// are featured now by the synchronised clock. No screen of the game sends the request, so the list stays
// empty and nothing is featured. Main thread only; the HTTP client delivers its answers there.
#pragma once

#include <string>
#include <vector>

#include "korrin2d/base/WeakReceiver.h"
#include "korrin2d/scene/Node.h"
#include "story/SideStoryPickupData.h"

namespace korrin2d {
class HttpClient;
class HttpResponse;
}  // namespace korrin2d

class SideStoryPickupResponseCallback {
public:
    virtual ~SideStoryPickupResponseCallback() = default;
    virtual void onSideStoryPickupGetResult(bool ok) = 0;
};

class SideStoryPickupManager : public korrin2d::Node {
public:
    static constexpr const char* kPickupPath = "/app/sorelune/conf/sidestory_pickup_data.txt";

    // Made on first use and kept with one reference for the life of the process.
    static SideStoryPickupManager* getInstance();
    // Drops the kept reference and the entries (a process restart); a request in flight keeps the old
    // manager alive until its answer, which then goes to the old manager only.
    static void destroyInstance();

    // The list's URL on the maker's static-file host (the app configuration's host setting). Not passed
    // through the localisation table.
    static std::string getUrl();

    // Sends the GET; the answer goes to `callback` (not owned, may be null). A callback that is a Ref
    // object (a screen passing itself) and is freed before the answer comes is skipped with a log line.
    void request(SideStoryPickupResponseCallback* callback);
    void request();
    void onDownloadCallBack(korrin2d::HttpClient* client, korrin2d::HttpResponse* response);

    bool isRequestNow() const { return m_requestNow; }
    // A successful answer has been read.
    bool isExistData() const { return m_existData; }
    // Fills `list` with the entries featured now, in file order, and returns whether there is one. With no
    // entry held, returns false and leaves `list` alone. The entries stay owned by the manager.
    bool getSideStoryPickupList(std::vector<SideStoryPickupData*>& list);
    // Every entry read so far, in file order (entries of earlier answers stay).
    const std::vector<SideStoryPickupData*>& getEntries() const { return m_list; }

    ~SideStoryPickupManager() override;

private:
    void readLines(const std::string& text);

    std::vector<SideStoryPickupData*> m_list;
    korrin2d::WeakReceiver<SideStoryPickupResponseCallback> m_callback;
    bool m_requestNow = false;
    bool m_existData = false;
};
