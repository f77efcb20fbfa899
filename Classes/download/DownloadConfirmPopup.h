// The popup that asks whether all image data should be downloaded again: OK (sound effect 0) closes it and
// fades to the opening in its re-download mode; Cancel (sound effect 1) only closes it. A framed popup 452
// units high, without the rectangle ad. Main thread only.
#pragma once

#include "core/BasePopup.h"

class DownloadConfirmPopup : public BasePopup {
public:
    static constexpr int POPUP_HEIGHT = 452;
    static constexpr int MESSAGE_Z = 1;
    static constexpr const char* kButtonOk = "Common/sorelune_btn_ok.png";
    static constexpr const char* kButtonCancel = "Common/sorelune_btn_cancel.png";
    static constexpr float FADE_SECONDS = 0.5f;

    static DownloadConfirmPopup* create();
    ~DownloadConfirmPopup() override;

    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override;
    bool withRectangleAD() override;
    const char* getClassName() const override { return "DownloadConfirmPopup"; }

    void onClickOk(korrin2d::Ref* sender);
    void onClickCancel(korrin2d::Ref* sender);

private:
    DownloadConfirmPopup() = default;
};
