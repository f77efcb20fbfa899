// The remote start-page lines: downloaded once per process (a 200 answer is kept for the process, even
// when it held no usable line), read by the rules of RemoteTextList, and one line picked among those valid
// now, special lines before default ones. A node singleton made on first use; main thread only.
#pragma once

#include <vector>

#include "korrin2d/scene/Node.h"
#include "scenes/StartPageSerifData.h"

namespace korrin2d {
class HttpClient;
class HttpResponse;
}  // namespace korrin2d

class StartPageSerifResponseCallback {
public:
    virtual ~StartPageSerifResponseCallback() = default;
    virtual void onStartPageSerifGetResult(bool ok) = 0;
};

class StartPageSerifManager : public korrin2d::Node {
public:
    static constexpr const char* kListPath = "/app/sorelune/conf/startpage_serif.txt";

    static StartPageSerifManager* getInstance();

    void request();
    void request(StartPageSerifResponseCallback* cb);
    void request(const char* url, StartPageSerifResponseCallback* cb);
    void onDownloadCallBack(korrin2d::HttpClient* client, korrin2d::HttpResponse* response);
    // A receiver that goes away before its answer forgets itself here.
    void removeCallback(StartPageSerifResponseCallback* cb);

    bool isRequestNow() const { return requestNow; }
    bool isExistData() const { return existData; }

    // The lines valid now (by the synchronised clock): the special ones when any, else the default ones.
    bool getStartPageSerifList(std::vector<StartPageSerifData*>& out);
    // One of those, chosen by the process's random generator, copied into out.
    bool getStartPageSerif(StartPageSerifData& out);

    const std::vector<StartPageSerifData*>& getList() const { return serifList; }

    ~StartPageSerifManager() override;
    const char* getClassName() const override { return "StartPageSerifManager"; }

private:
    StartPageSerifManager() = default;

    static StartPageSerifManager* s_instance;

    std::vector<StartPageSerifData*> serifList;  // retained, in file order
    StartPageSerifResponseCallback* callback = nullptr;
    bool requestNow = false;
    bool existData = false;
};
