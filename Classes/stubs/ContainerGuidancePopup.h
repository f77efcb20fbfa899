// Placeholder until the container guidance popup lands: a framed popup of the height given, with no content.
#pragma once

#include "core/BasePopup.h"

class ContainerGuidancePopup : public BasePopup {
public:
    static ContainerGuidancePopup* create(int height);
    void setPopupContent(korrin2d::Node* frame) override {}
    int popupHeight() override { return 800; }
    bool withRectangleAD() override { return false; }
    const char* getClassName() const override { return "ContainerGuidancePopup"; }

protected:
    ContainerGuidancePopup() = default;
};
