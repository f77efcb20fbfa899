// Placeholder until the side-story album lands: the screen the album's mode choice hands over to.
#pragma once

#include "korrin2d/scene/Layer.h"

namespace korrin2d {
class Scene;
}

class SideStoryAlbumSelectScene : public korrin2d::Layer {
public:
    static constexpr int LAYER_TAG = 10006;
    static korrin2d::Scene* scene();
    CREATE_FUNC(SideStoryAlbumSelectScene);
    const char* getClassName() const override { return "SideStoryAlbumSelectScene"; }
};
