// The per-language image-pack manager: the pack list of the selected language
// ("/quellbay/app/sorelune/<en|fr|de>/dlfiles/resourcedata.plist" on the static-file host), its last list
// "server_resourcedata.plist", its table "local_resourcedata.plist" and its finished flag "key_dl_simage".
// Its status also reads 3 while its download error popup is up. See ImageDLManager for the run.
#pragma once

#include <string>

#include "download/ImageDLManager.h"
#include "download/SImageDownload.h"
#include "download/SImageDownloadDelegate.h"

enum _e_dl_status_ {
    DL_STATUS_IDLE = 0,
    DL_STATUS_FETCHING_LIST = 1,
    DL_STATUS_FINISHED = 2,
    DL_STATUS_ERROR = 3,
};

struct SImageDLTraits {
    using Delegate = SImageDownloadDelegate;
    using Job = SImageDownload;
    using Status = _e_dl_status_;
    static constexpr const char* kClassName = "SImageDLManager";
    static constexpr const char* kListPathFormat = "/quellbay/app/sorelune/%s/dlfiles/resourcedata.plist";
    static constexpr const char* kLastListFile = "server_resourcedata.plist";
    static constexpr const char* kTableFile = "local_resourcedata.plist";
    static constexpr const char* kFinishedKey = "key_dl_simage";
    static constexpr _e_image_dl__type kPopupType = IMAGE_DL_TYPE_SIMAGE;
    // The list path of the selected language.
    static std::string listPath();
};

class SImageDLManager : public ImageDLManager<SImageDLTraits> {
public:
    // Made on first use (create, init, one reference kept); registered with the process reset.
    static SImageDLManager* getInstance();
    // Forgets the instance: the next getInstance makes and schedules a new one (a process restart).
    static void destroyInstance();

    const char* getClassName() const override { return "SImageDLManager"; }

private:
    SImageDLManager() = default;
    static SImageDLManager* s_instance;
};
