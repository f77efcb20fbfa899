// The algorithm both image-pack managers share (SImageDLManager, InImageDLManager): one run fetches the
// manager's pack list, merges it into the local pack table (a property list in the writable path, W),
// queues the packs that are new, newer or unfinished in ascending id order and hands them one at a time to
// a pack job; when the queue is empty the finished flag is stored. Errors open the download error popup,
// whose retry starts a new run.
//
// Every name a list supplies is checked before it is used (PackPaths): an entry with an unsafe "folder" or
// "filename", a "path" that is neither https nor loopback http, a missing member or a duplicate integer id
// is skipped with a log line; a table record that fails the same checks when it is queued or reset is
// dropped from the table. Every run has a number carried by its list request and its jobs; answers of an
// older run are dropped. Tables and lists are written atomically and read through the engine's plist
// reader (a table that cannot be read counts as empty).
//
// A manager is not a screen: it runs on the scheduler (per-frame update at priority 0, outside any scene)
// from its first use to the end of the process. Main thread only.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/AppConfig.h"
#include "core/bridge/CommonBridge.h"
#include "download/DownloadErrorPopup.h"
#include "download/DownloadTexts.h"
#include "download/PackPaths.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/base/Value.h"
#include "korrin2d/base/Vector.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/network/HttpRequest.h"
#include "korrin2d/network/HttpResponse.h"
#include "korrin2d/scene/Node.h"
#include "korrin2d/scheduler/Scheduler.h"
#include "korrin2d/storage/UserDefault.h"

// Traits: Delegate, Job, Status; kClassName, kLastListFile, kTableFile, kFinishedKey, kPopupType;
// listPath() (the path on the static-file host).
template <class Traits>
class ImageDLManager : public korrin2d::Node, public Traits::Delegate {
public:
    using Status = typename Traits::Status;
    using Job = typename Traits::Job;

    static constexpr int LIST_READ_TIMEOUT = 300;
    static constexpr int STATUS_IDLE = 0;
    static constexpr int STATUS_FETCHING_LIST = 1;
    static constexpr int STATUS_FINISHED = 2;

    ~ImageDLManager() override {
        for (Job* job : downloadJobs) {
            job->delegate = nullptr;
            job->release();
        }
        downloadJobs.clear();
        if (_scheduler != nullptr) {
            _scheduler->unscheduleUpdate(this);
            _scheduler->release();
        }
    }

    bool init() override {
        if (!korrin2d::Node::init())
            return false;
        allDownloadNum = 0;
        downloadCount = 0;
        remainingNum = 0;
        statusString.clear();
        isForceDownload = false;
        dlStatus = static_cast<Status>(STATUS_IDLE);
        const std::string table = tablePath();
        if (!korrin2d::FileUtils::getInstance()->isFileExist(table)) {
            korrin2d::log("%s::init have not local data", Traits::kClassName);
            localDownloadInfo.clear();
        } else {
            localDownloadInfo = korrin2d::FileUtils::getInstance()->getValueMapFromFile(table);
        }
        _scheduler = korrin2d::Director::getInstance()->getScheduler();
        _scheduler->retain();
        _scheduler->scheduleUpdate(this, 0, false);
        return true;
    }

    // Frees the jobs of a finished run.
    void update(float) override {
        if (remainingNum != 0 || downloadJobs.empty())
            return;
        for (Job* job : downloadJobs)
            job->release();
        downloadJobs.clear();
    }

    // Starts a run: the pack list is requested; the answer arrives in a later frame.
    void downloadData() {
        ++_run;
        dlStatus = static_cast<Status>(STATUS_FETCHING_LIST);
        allDownloadNum = 0;
        downloadCount = 0;
        remainingNum = 0;
        downloadQueue.clear();
        statusString = DownloadTexts::localized(DownloadTexts::kChecking);
        korrin2d::HttpRequest* request = korrin2d::HttpRequest::create();
        request->setRequestType(korrin2d::HttpRequest::Type::GET);
        request->setUrl(AppConfig::getHostUrl() + Traits::listPath());
        request->setTag(std::to_string(_run));
        request->setResponseCallback(this, httpresponse_selector(ImageDLManager::onListReceived));
        korrin2d::HttpClient* client = korrin2d::HttpClient::getInstance();
        // Left on the shared client: every later request of the process runs with it.
        client->setTimeoutForRead(LIST_READ_TIMEOUT);
        client->send(request);
    }

    void forceDownload() {
        isForceDownload = true;
        dlStatus = static_cast<Status>(STATUS_IDLE);
        writeFinished(false);
        downloadData();
    }

    void setDLFinished(bool finished) {
        dlStatus = static_cast<Status>(finished ? STATUS_FINISHED : STATUS_IDLE);
        writeFinished(finished);
    }
    bool getDLFinished() {
        return korrin2d::UserDefault::getInstance()->getBoolForKey(Traits::kFinishedKey, false);
    }
    Status getDLStatus() const { return dlStatus; }
    void setDLStatus(Status status) { dlStatus = status; }
    bool isDownloading() const { return remainingNum > 0; }
    int getDownloadCount() const { return downloadCount; }
    int getAllDownloadNum() const { return allDownloadNum; }
    std::string getStatusString() const { return statusString; }
    void setDelegate(typename Traits::Delegate*) {}

    // Removes every recorded pack's folder (only a real folder below W, never through a link) and the
    // table file, and goes on with an empty table. Zips still on disk stay.
    void resetOldData() {
        const std::string w = writablePath();
        for (const auto& record : localDownloadInfo) {
            const std::string folder = member(record.second, "folder");
            if (!PackPaths::isRealFolderBelow(w, folder)) {
                if (!PackPaths::isSafeFolder(folder))
                    korrin2d::log("%s::resetOldData dropped the record %s: unsafe folder", Traits::kClassName,
                                  record.first.c_str());
                continue;
            }
            korrin2d::FileUtils::getInstance()->removeDirectory(PackPaths::folderPath(w, folder));
        }
        korrin2d::FileUtils::getInstance()->removeFile(tablePath());
        localDownloadInfo.clear();
        korrin2d::log("全部素材のzipファイルを削除");
    }

    // The list's answer.
    void onListReceived(korrin2d::HttpClient*, korrin2d::HttpResponse* response) {
        const int run = std::atoi(response->getHttpRequest()->getTag());
        if (run != _run || _retired) {
            korrin2d::log("%s::onListReceived dropped the list of run %d (%s)", Traits::kClassName, run,
                          _retired ? "the manager was reset" : "a newer run has started");
            return;
        }
        if (!response->isSucceed() || response->getResponseCode() != 200) {
            std::string text;
            if (!response->isSucceed())
                text = DownloadTexts::format("%s(1)",
                                             DownloadTexts::localized(DownloadTexts::kNetworkFailed).c_str());
            else
                text = DownloadTexts::format(
                    "%s\n(ErrorCode:1-%ld)",
                    DownloadTexts::localized(DownloadTexts::kCommunicationError).c_str(),
                    response->getResponseCode());
            showErrorPopup(text);
            dlStatus = static_cast<Status>(STATUS_IDLE);
            writeFinished(false);
            return;
        }
        if (isForceDownload)
            resetOldData();
        const std::string last = lastListPath();
        korrin2d::FileUtils* files = korrin2d::FileUtils::getInstance();
        files->removeFile(last);
        const std::vector<char>& body = *response->getResponseData();
        if (!files->writeDataToFile(body.data(), body.size(), last))
            korrin2d::log("%s::onListReceived save Failed:%s", Traits::kClassName, last.c_str());
        readList();
    }

    // --- the jobs' reports ---
    void onStartDowload() override { korrin2d::log("%s::onStartDowload", Traits::kClassName); }
    void onDownloading() override { setStatusLine(DownloadTexts::kDownloading); }
    void onDownloadFinishedSuccess() override { setStatusLine(DownloadTexts::kDownloaded); }
    void onDownloadFinishedError(std::string message) override {
        setStatusLine(DownloadTexts::kDownloadError);
        showErrorPopup(message);
    }
    void onDownloadProgress(std::string tag, int value) override {
        korrin2d::log("%s::onDownloadProgress %s %d", Traits::kClassName, tag.c_str(), value);
    }
    void onUnzipping() override { setStatusLine(DownloadTexts::kSaving); }
    void onUnziped(std::string id) override {
        setStatusLine(DownloadTexts::kSaved);
        const std::string w = writablePath();
        for (auto& record : localDownloadInfo) {
            if (member(record.second, "id") != id)
                continue;
            record.second.asValueMap()["state"] = korrin2d::Value("downloaded");
            const std::string zip = PackPaths::zipPath(w, member(record.second, "filename"));
            if (!zip.empty())
                korrin2d::FileUtils::getInstance()->removeFile(zip);
        }
        --remainingNum;
        ++downloadCount;
        saveTable();
        if (remainingNum > 0) {
            startPack(downloadQueue.size() - static_cast<size_t>(remainingNum));
        } else {
            dlStatus = static_cast<Status>(STATUS_FINISHED);
            writeFinished(true);
        }
    }
    void onUnzipError(std::string message) override {
        setStatusLine(DownloadTexts::kSaveFailed);
        showErrorPopup(message);
    }
    bool isCurrentRun(int run) const override { return run == _run && !_retired; }
    // The instance is no longer the process's manager (a process reset forgot it): answers still on their
    // way to it are dropped.
    void retire() { _retired = true; }

    // The local pack table (read-only view, for tests and the debug screen).
    const korrin2d::ValueMap& getLocalDownloadInfo() const { return localDownloadInfo; }
    int getRunNumber() const { return _run; }
    std::string tablePath() const { return writablePath() + Traits::kTableFile; }
    std::string lastListPath() const { return writablePath() + Traits::kLastListFile; }

    int allDownloadNum = 0;
    int downloadCount = 0;
    std::string statusString;
    int remainingNum = 0;
    korrin2d::Vector<Job*> downloadJobs;
    // Copies of the queued records (a reset during a run cannot leave the queue pointing into a freed
    // table).
    std::vector<korrin2d::ValueMap> downloadQueue;
    Status dlStatus = static_cast<Status>(STATUS_IDLE);
    korrin2d::ValueMap localDownloadInfo;
    korrin2d::ValueMap serverDownloadInfo;
    bool isForceDownload = false;

protected:
    ImageDLManager() = default;

private:
    static std::string writablePath() { return korrin2d::FileUtils::getInstance()->getWritablePath(); }

    static bool hasMember(const korrin2d::ValueMap& entry, const char* key) { return entry.count(key) != 0; }
    static std::string member(const korrin2d::Value& entry, const char* key) {
        if (entry.getType() != korrin2d::Value::Type::MAP)
            return std::string();
        const korrin2d::ValueMap& map = entry.asValueMap();
        auto found = map.find(key);
        return found == map.end() ? std::string() : found->second.asString();
    }
    static double decimal(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

    // The checks of a list entry or a table record; the reason, or "" when it passes.
    static const char* refusal(const korrin2d::ValueMap& entry) {
        static const char* const kMembers[] = {"id",       "version", "folder",
                                               "filename", "path",    "target_build_ver_min_android"};
        for (const char* key : kMembers) {
            if (!hasMember(entry, key))
                return "a member is missing";
        }
        const korrin2d::Value whole(entry);
        if (!PackPaths::isSafeFileName(member(whole, "filename")))
            return "unsafe filename";
        if (!PackPaths::isSafeFolder(member(whole, "folder")))
            return "unsafe folder";
        if (!PackPaths::isAllowedPackUrl(member(whole, "path")))
            return "path neither https nor loopback";
        return "";
    }

    void writeFinished(bool finished) {
        korrin2d::UserDefault* store = korrin2d::UserDefault::getInstance();
        store->setBoolForKey(Traits::kFinishedKey, finished);
        store->flush();
    }

    void setStatusLine(const char* key) {
        statusString = DownloadTexts::counter(key, downloadCount + 1, allDownloadNum);
    }

    void showErrorPopup(const std::string& message) {
        DownloadErrorPopup* popup = DownloadErrorPopup::create();
        if (popup == nullptr)
            return;
        if (Traits::kPopupType == IMAGE_DL_TYPE_INIMAGE)
            popup->setImageDLType(IMAGE_DL_TYPE_INIMAGE);
        // During a scene change the popup goes on the incoming scene: on the fading one it would vanish with
        // it, and the run would wait for a retry nobody can press.
        auto* transition =
            dynamic_cast<korrin2d::TransitionScene*>(korrin2d::Director::getInstance()->getRunningScene());
        if (transition != nullptr && transition->getInScene() != nullptr)
            popup->parentNode = transition->getInScene();
        popup->setTextMessage(message)->show();
    }

    void saveTable() {
        const std::string path = tablePath();
        if (!korrin2d::FileUtils::getInstance()->writeToFile(localDownloadInfo, path))
            korrin2d::log("%s save Failed:%s", Traits::kClassName, path.c_str());
    }

    void readList() {
        serverDownloadInfo.clear();
        korrin2d::FileUtils* files = korrin2d::FileUtils::getInstance();
        const std::string last = lastListPath();
        if (files->isFileExist(last)) {
            korrin2d::ValueMap root = files->getValueMapFromFile(last);
            if (hasMember(root, "version") && hasMember(root, "reset") && hasMember(root, "data") &&
                root["data"].getType() == korrin2d::Value::Type::MAP) {
                korrin2d::log("%s::readList version %s", Traits::kClassName,
                              root["version"].asString().c_str());
                if (korrin2d::Value(root["reset"].asString()).asBool())
                    resetOldData();
                serverDownloadInfo = root["data"].asValueMap();
            } else {
                korrin2d::log("%s::readList the list lacks \"version\", \"reset\" or \"data\"",
                              Traits::kClassName);
            }
        }
        examineEntries();
        buildQueue();
    }

    void examineEntries() {
        // The member names of "data" carry no meaning; taking them in sorted order makes "first" (for a
        // duplicate id) the same on every run.
        std::vector<std::string> names;
        for (const auto& item : serverDownloadInfo)
            names.push_back(item.first);
        std::sort(names.begin(), names.end());
        std::vector<int> seenIds;
        const int build = CommonBridge::getVersionCode();
        bool changed = false;
        for (const std::string& name : names) {
            const korrin2d::Value& value = serverDownloadInfo[name];
            if (value.getType() != korrin2d::Value::Type::MAP) {
                korrin2d::log("%s::readList skipped the entry %s: not a dictionary", Traits::kClassName,
                              name.c_str());
                continue;
            }
            const korrin2d::ValueMap& entry = value.asValueMap();
            const char* why = refusal(entry);
            if (*why != '\0') {
                korrin2d::log("%s::readList skipped the entry %s: %s", Traits::kClassName, name.c_str(), why);
                continue;
            }
            const std::string id = member(value, "id");
            const int intId = std::atoi(id.c_str());
            if (std::find(seenIds.begin(), seenIds.end(), intId) != seenIds.end()) {
                korrin2d::log("%s::readList skipped the entry %s: duplicate id %s", Traits::kClassName,
                              name.c_str(), id.c_str());
                continue;
            }
            seenIds.push_back(intId);
            if (build < std::atoi(member(value, "target_build_ver_min_android").c_str()))
                continue;
            auto record = localDownloadInfo.end();
            for (auto it = localDownloadInfo.begin(); it != localDownloadInfo.end(); ++it) {
                if (member(it->second, "id") == id) {
                    record = it;
                    break;
                }
            }
            if (record != localDownloadInfo.end()) {
                const bool newer =
                    decimal(member(value, "version")) > decimal(member(record->second, "version"));
                if (!newer && member(record->second, "state") == "downloaded")
                    continue;
                localDownloadInfo.erase(record);
            }
            korrin2d::ValueMap copy = entry;
            copy["state"] = korrin2d::Value("candownload");
            localDownloadInfo[id] = korrin2d::Value(copy);
            changed = true;
        }
        if (changed)
            saveTable();
    }

    void buildQueue() {
        std::vector<std::pair<int, std::string>> collected;  // integer id, table key
        bool dropped = false;
        for (auto it = localDownloadInfo.begin(); it != localDownloadInfo.end();) {
            if (member(it->second, "state") != "candownload") {
                ++it;
                continue;
            }
            const char* why = it->second.getType() == korrin2d::Value::Type::MAP
                                  ? refusal(it->second.asValueMap())
                                  : "not a dictionary";
            if (*why != '\0') {
                korrin2d::log("%s::readList dropped the record %s: %s", Traits::kClassName, it->first.c_str(),
                              why);
                it = localDownloadInfo.erase(it);
                dropped = true;
                continue;
            }
            it->second.asValueMap()["state"] = korrin2d::Value("downloading");
            collected.emplace_back(std::atoi(member(it->second, "id").c_str()), it->first);
            ++it;
        }
        if (dropped)
            saveTable();
        std::sort(collected.begin(), collected.end());
        downloadQueue.clear();
        for (const auto& item : collected)
            downloadQueue.push_back(localDownloadInfo[item.second].asValueMap());
        downloadCount = 0;
        allDownloadNum = remainingNum = static_cast<int>(downloadQueue.size());
        if (!downloadQueue.empty()) {
            startPack(0);
        } else {
            dlStatus = static_cast<Status>(STATUS_FINISHED);
            writeFinished(true);
        }
    }

    void startPack(size_t index) {
        if (index >= downloadQueue.size())
            return;
        dlStatus = static_cast<Status>(STATUS_IDLE);
        writeFinished(false);
        Job* job = Job::create(&downloadQueue[index], this, _run);
        if (job == nullptr)
            return;
        job->retain();
        downloadJobs.pushBack(job);
        job->startDowload();
    }

    korrin2d::Scheduler* _scheduler = nullptr;
    int _run = 0;
    bool _retired = false;
};
