// The high-resolution image-pack manager: one language-independent pack list
// ("/quellbay/app/sorelune/dlinfiles/resourcehddata.plist" on the static-file host), its last list
// "inimage_server_resourcedata.plist", its table "inimage_local_resourcedata.plist" and its finished flag
// "key_dl_inimage"; its error popups carry image type 1. See ImageDLManager for the run.
#pragma once

#include <string>

#include "download/ImageDLManager.h"
#include "download/InImageDownload.h"
#include "download/InImageDownloadDelegate.h"

enum _e_ini_dl_status_ {
    INI_DL_STATUS_IDLE = 0,
    INI_DL_STATUS_FETCHING_LIST = 1,
    INI_DL_STATUS_FINISHED = 2,
};

struct InImageDLTraits {
    using Delegate = InImageDownloadDelegate;
    using Job = InImageDownload;
    using Status = _e_ini_dl_status_;
    static constexpr const char* kClassName = "InImageDLManager";
    static constexpr const char* kListPath = "/quellbay/app/sorelune/dlinfiles/resourcehddata.plist";
    static constexpr const char* kLastListFile = "inimage_server_resourcedata.plist";
    static constexpr const char* kTableFile = "inimage_local_resourcedata.plist";
    static constexpr const char* kFinishedKey = "key_dl_inimage";
    static constexpr _e_image_dl__type kPopupType = IMAGE_DL_TYPE_INIMAGE;
    static std::string listPath() { return kListPath; }
};

class InImageDLManager : public ImageDLManager<InImageDLTraits> {
public:
    // Made on first use (create, init, one reference kept); registered with the process reset.
    static InImageDLManager* getInstance();
    // Forgets the instance: the next getInstance makes and schedules a new one (a process restart).
    static void destroyInstance();

    const char* getClassName() const override { return "InImageDLManager"; }

private:
    InImageDLManager() = default;
    static InImageDLManager* s_instance;
};
