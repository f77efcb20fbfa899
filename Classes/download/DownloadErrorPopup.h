// The popup that tells the player that a pack list fetch, a pack download or an unpacking failed. It has no
// close button: its one retry button (sound effect 1) starts a new run of the manager that reported the
// error (the high-resolution manager for image type 1, the per-language manager otherwise), then closes.
// While the per-language manager's popup is up, that manager's status reads 3 (error), which the opening
// shows as 0 %. A framed popup 336 units high, without the rectangle ad. Main thread only.
//
//   DownloadErrorPopup::create()->setTextMessage(message)->show();
#pragma once

#include <string>

#include "core/BasePopup.h"

enum _e_image_dl__type {
    IMAGE_DL_TYPE_SIMAGE = 0,
    IMAGE_DL_TYPE_INIMAGE = 1,
};

class DownloadErrorPopup : public BasePopup {
public:
    static constexpr int POPUP_HEIGHT = 336;
    static constexpr int MESSAGE_Z = 1;
    static constexpr const char* kButtonRetry = "Common/sorelune_btn_retry.png";

    static DownloadErrorPopup* create();
    ~DownloadErrorPopup() override;

    DownloadErrorPopup* setTextMessage(std::string message);
    void setImageDLType(_e_image_dl__type type);
    _e_image_dl__type getImageDLType() const { return imageDLType; }
    const std::string& getTextMessage() const { return textMessage; }

    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override;
    bool withRectangleAD() override;
    const char* getClassName() const override { return "DownloadErrorPopup"; }

    void onClickDownload(korrin2d::Ref* sender);

private:
    DownloadErrorPopup() = default;

    std::string textMessage;
    _e_image_dl__type imageDLType = IMAGE_DL_TYPE_SIMAGE;
};
