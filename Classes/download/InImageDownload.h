// The pack job of the high-resolution manager (see ImageDownloadJob).
#pragma once

#include "download/InImageDownloadDelegate.h"
#include "download/InImageModel.h"
#include "download/ImageDownloadJob.h"

class InImageDownload : public ImageDownloadJob<InImageDownloadDelegate, InImageModel> {
public:
    // Null without an entry. The job belongs to run `run` of its delegate.
    static InImageDownload* create(const korrin2d::ValueMap* entry, InImageDownloadDelegate* delegate,
                                   int run = 0);
    const char* getClassName() const override { return "InImageDownload"; }

private:
    InImageDownload() = default;
};
