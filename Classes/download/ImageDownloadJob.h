// The pack job shared by SImageDownload and InImageDownload: makes sure one pack's zip is in the writable
// path (W), downloading it when it is not, and unpacks it there, reporting each step to its manager.
//
//   start: a zip already on disk and readable is unpacked at once (no request, no onStartDowload or
//          onDownloading); otherwise onStartDowload, onDownloading and a GET of the pack's path, tagged with
//          the pack id, through the engine's shared HTTP client (whose read time-out the list fetch set);
//   reply: the body, received into a file of this run, becomes W + filename; a readable zip reports
//   onDownloadFinishedSuccess and is
//          unpacked within the reply; every failure reports onDownloadFinishedError with its text;
//   unpack: onUnziped(id) or onUnzipError("...(code)"). A zip refused as hostile (-3) or corrupt (-6) is
//          deleted, so the retry downloads it anew; other failures keep it for the next run.
//
// A job belongs to one run of its manager: once the manager has started a newer run, or has gone, the job's
// reports are dropped with a log line. Main thread only; unpacking runs synchronously.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "download/DownloadTexts.h"
#include "download/PackPaths.h"
#include "download/PackUnzipper.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/base/Value.h"
#include "korrin2d/base/WeakRef.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/network/HttpRequest.h"
#include "korrin2d/network/HttpResponse.h"
#include "korrin2d/scene/Node.h"

template <class Delegate, class Model>
class ImageDownloadJob : public korrin2d::Node {
public:
    enum : int {
        STATE_CREATED = 0,
        STATE_DOWNLOAD_STARTED = 1,
        STATE_WAITING = 2,
        STATE_STORED = 3,
        STATE_DOWNLOAD_FAILED = 4,
        STATE_UNZIPPING = 5,
        STATE_UNZIPPED = 6,
        STATE_UNZIP_FAILED = 7,
    };

    ~ImageDownloadJob() override {
        if (model != nullptr)
            model->release();
    }

    bool init() override {
        if (!korrin2d::Node::init())
            return false;
        downloadState = STATE_CREATED;
        scheduleUpdate();
        return true;
    }
    // Does nothing; stopped once the zip is stored.
    void update(float) override {}

    void startDowload() {
        if (downloadState == STATE_WAITING || downloadState == STATE_UNZIPPING || model == nullptr)
            return;
        if (PackUnzipper::isReadableZip(zipPath())) {
            unzip();
            return;
        }
        downloadState = STATE_DOWNLOAD_STARTED;
        if (!report([](Delegate* d) { d->onStartDowload(); }))
            return;
        downloadState = STATE_WAITING;
        if (!report([](Delegate* d) { d->onDownloading(); }))
            return;
        korrin2d::HttpRequest* request = korrin2d::HttpRequest::create();
        request->setRequestType(korrin2d::HttpRequest::Type::GET);
        request->setUrl(model->path);
        request->setTag(model->id);
        // The body goes straight to a file of this run (no pack is held in memory); it becomes the zip only
        // once the reply is known to be this run's and a 200.
        request->setResponseFile(downloadPath());
        request->setResponseCallback(this, httpresponse_selector(ImageDownloadJob::onHttpRequestCompleted));
        korrin2d::HttpClient::getInstance()->send(request);
    }

    void onHttpRequestCompleted(korrin2d::HttpClient*, korrin2d::HttpResponse* response) {
        if (model == nullptr)
            return;
        const std::string part = downloadPath();
        // A reply for a run that is over leaves nothing behind.
        if (!report([](Delegate*) {})) {
            ::unlink(part.c_str());
            endJob();
            return;
        }
        if (!response->isSucceed() || response->getResponseCode() != 200)
            ::unlink(part.c_str());
        if (!response->isSucceed()) {
            fail(DownloadTexts::format("%s(2)",
                                       DownloadTexts::localized(DownloadTexts::kNetworkFailed).c_str()));
            return;
        }
        if (response->getResponseCode() != 200) {
            fail(DownloadTexts::format("%s\n(ErrorCode:2-%ld)",
                                       DownloadTexts::localized(DownloadTexts::kCommunicationError).c_str(),
                                       response->getResponseCode()));
            return;
        }
        if (!storeZip(part)) {
            ::unlink(part.c_str());
            fail(DownloadTexts::localized(DownloadTexts::kStoreFailed));
            return;
        }
        unscheduleUpdate();
        if (!PackUnzipper::isReadableZip(zipPath())) {
            fail(DownloadTexts::localized(DownloadTexts::kStoredZipUnreadable));
            return;
        }
        downloadState = STATE_STORED;
        if (!report([](Delegate* d) { d->onDownloadFinishedSuccess(); }))
            return;
        unzip();
    }

    Delegate* delegate = nullptr;  // the manager; not owned (cleared when it goes)
    Model* model = nullptr;        // held from creation until the job reports its end
    int downloadState = STATE_CREATED;
    int runNumber = 0;

protected:
    bool initWith(const korrin2d::ValueMap* entry, Delegate* owner, int run) {
        if (!init())
            return false;
        model = Model::create(entry);
        if (model == nullptr)
            return false;
        model->retain();
        delegate = owner;
        _owner = dynamic_cast<korrin2d::Ref*>(owner);
        runNumber = run;
        return true;
    }

private:
    korrin2d::WeakRef<korrin2d::Ref>
        _owner;  // the manager, when it is a Ref: a job never reports to a freed one

    std::string writablePath() const { return korrin2d::FileUtils::getInstance()->getWritablePath(); }
    std::string zipPath() const { return PackPaths::zipPath(writablePath(), model->filename); }

    // The delegate's report, unless this job's run is over; false when it was dropped.
    template <class Fn>
    bool report(Fn fn) {
        if (delegate == nullptr || (_owner.isSet() && _owner.expired()) ||
            !delegate->isCurrentRun(runNumber)) {
            korrin2d::log("%s: a report of run %d for pack %s dropped (a newer run has started)",
                          getClassName(), runNumber, model != nullptr ? model->id.c_str() : "?");
            return false;
        }
        retain();  // the report may end the run, and the manager's hold on this job with it
        fn(delegate);
        release();
        return true;
    }

    void endJob() {
        if (model != nullptr) {
            model->release();
            model = nullptr;
        }
    }

    void fail(const std::string& text) {
        downloadState = STATE_DOWNLOAD_FAILED;
        retain();
        report([&text](Delegate* d) { d->onDownloadFinishedError(text); });
        endJob();
        release();
    }

    // Where this run's download of the zip is received: W + filename + ".download-<run>".
    std::string downloadPath() const {
        const std::string zip = zipPath();
        return zip.empty() ? std::string() : zip + ".download-" + std::to_string(runNumber);
    }

    // The received body becomes W + filename (a rename: a link planted at that name is replaced, never
    // followed). False when nothing was received (no file, an empty body) or the rename fails.
    bool storeZip(const std::string& part) {
        const std::string path = zipPath();
        struct stat st;
        if (path.empty() || ::lstat(part.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0)
            return false;
        return ::rename(part.c_str(), path.c_str()) == 0;
    }

    void unzip() {
        downloadState = STATE_UNZIPPING;
        const std::string w = writablePath();
        const std::string folder = PackPaths::unpackFolderPath(w, model->filename);
        const std::string zip = zipPath();
        int code = PackUnzipper::UNZIP_OPEN_ZIP;
        if (!folder.empty() && !zip.empty()) {
            struct stat st;
            if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                ::mkdir(folder.c_str(), 0777);
            code = PackUnzipper::unpack(zip, w);
        }
        if (code == PackUnzipper::UNZIP_BAD_ENTRY || code == PackUnzipper::UNZIP_READ_ENTRY)
            korrin2d::FileUtils::getInstance()->removeFile(zip);
        retain();
        if (code == PackUnzipper::UNZIP_OK) {
            const std::string id = model->id;
            if (report([&id](Delegate* d) { d->onUnziped(id); }))
                downloadState = STATE_UNZIPPED;
        } else {
            const std::string text = DownloadTexts::format(
                "%s(%d)", DownloadTexts::localized(DownloadTexts::kStoreFailed).c_str(), code);
            if (report([&text](Delegate* d) { d->onUnzipError(text); }))
                downloadState = STATE_UNZIP_FAILED;
        }
        endJob();
        release();
    }
};
