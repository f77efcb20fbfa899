// Placeholder until the image-pack download lands: the re-download question the how-to screen opens.
#pragma once

#include "core/BasePopup.h"

class DownloadConfirmPopup : public BasePopup {
public:
    static DownloadConfirmPopup* create();
    void setPopupContent(korrin2d::Node* frame) override {}
    int popupHeight() override { return 452; }
    bool withRectangleAD() override { return false; }
    const char* getClassName() const override { return "DownloadConfirmPopup"; }

protected:
    DownloadConfirmPopup() = default;
};
