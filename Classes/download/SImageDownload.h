// The pack job of the per-language manager (see ImageDownloadJob).
#pragma once

#include "download/SImageDownloadDelegate.h"
#include "download/SImageModel.h"
#include "download/ImageDownloadJob.h"

class SImageDownload : public ImageDownloadJob<SImageDownloadDelegate, SImageModel> {
public:
    // Null without an entry. The job belongs to run `run` of its delegate.
    static SImageDownload* create(const korrin2d::ValueMap* entry, SImageDownloadDelegate* delegate,
                                  int run = 0);
    const char* getClassName() const override { return "SImageDownload"; }

private:
    SImageDownload() = default;
};
