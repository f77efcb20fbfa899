// The high-resolution manager's pack record: the same members as SImageModel.
#pragma once

#include "download/SImageModel.h"

class InImageModel : public SImageModel {
public:
    // Null without an entry.
    static InImageModel* create(const korrin2d::ValueMap* entry);
    const char* getClassName() const override { return "InImageModel"; }

private:
    InImageModel() = default;
};
