/*
 * Creates pack jobs: a job whose initWith fails is deleted directly, as it was never autoreleased.
 */
#include "download/SImageDownload.h"

SImageDownload* SImageDownload::create(const korrin2d::ValueMap* entry, SImageDownloadDelegate* delegate,
                                       int run) {
    auto* job = new SImageDownload();
    if (!job->initWith(entry, delegate, run)) {
        delete job;
        return nullptr;
    }
    job->autorelease();
    return job;
}
