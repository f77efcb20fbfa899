// One pack record as a pack job holds it: the members of a pack entry (every value read as text, the
// version as its integer value). Made only from an entry; members of other names are ignored.
#pragma once

#include <string>

#include "korrin2d/base/Value.h"
#include "korrin2d/scene/Node.h"

class SImageModel : public korrin2d::Node {
public:
    // Null without an entry.
    static SImageModel* create(const korrin2d::ValueMap* entry);
    const char* getClassName() const override { return "SImageModel"; }

    std::string id;
    std::string folder;
    std::string filename;
    std::string path;
    int version = 0;
    std::string state;

protected:
    SImageModel() = default;
    void fill(const korrin2d::ValueMap& entry);
};
