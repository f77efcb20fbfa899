/*
 * Builds pack jobs and returns them autoreleased, so a caller must retain one to keep it.
 */
#include "download/InImageDownload.h"

InImageDownload* InImageDownload::create(const korrin2d::ValueMap* entry, InImageDownloadDelegate* delegate,
                                         int run) {
    auto* job = new InImageDownload();
    if (!job->initWith(entry, delegate, run)) {
        // Not autoreleased yet, so deleted directly.
        delete job;
        return nullptr;
    }
    job->autorelease();
    return job;
}
