// Placeholder until the start page's guidance popup lands: the popup the contact notice opens over itself
// with "show_container_popup".
#pragma once

#include "core/BasePopup.h"

class ContactGuidancePopup : public BasePopup {
public:
    static ContactGuidancePopup* create(int height);
    void setPopupContent(korrin2d::Node* frame) override {}
    int popupHeight() override { return 800; }
    bool withRectangleAD() override { return false; }
    const char* getClassName() const override { return "ContactGuidancePopup"; }

protected:
    ContactGuidancePopup() = default;
};
