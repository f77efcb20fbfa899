// A scene: the root of a running tree; its content size is the window size and it ignores its anchor.
#pragma once

#include "korrin2d/scene/Node.h"

namespace korrin2d {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* getClassName() const override { return "Scene"; }

protected:
    Scene() = default;
};

}  // namespace korrin2d
