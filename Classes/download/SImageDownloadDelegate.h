// What a pack job (SImageDownload) reports to its manager, in the order of a job's life. The manager
// implements every operation; the last one lets a job of an earlier run find out that its reports are no
// longer wanted (the manager has started a new run since).
#pragma once

#include <string>

class SImageDownloadDelegate {
public:
    virtual ~SImageDownloadDelegate() {}
    virtual void onStartDowload() = 0;
    virtual void onDownloading() = 0;
    virtual void onDownloadFinishedSuccess() = 0;
    virtual void onDownloadFinishedError(std::string message) = 0;
    virtual void onDownloadProgress(std::string tag, int value) = 0;
    virtual void onUnzipping() = 0;
    virtual void onUnziped(std::string id) = 0;
    virtual void onUnzipError(std::string message) = 0;
    // True while `run` is the manager's current run.
    virtual bool isCurrentRun(int run) const = 0;
};
