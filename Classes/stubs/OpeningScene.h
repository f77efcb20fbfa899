// Placeholder until its screen lands: the factory other screens hand over to, under its layer tag.
#pragma once

#include "korrin2d/scene/Layer.h"

namespace korrin2d {
class Scene;
}

class OpeningScene : public korrin2d::Layer {
public:
    static constexpr int LAYER_TAG = 10012;
    static korrin2d::Scene* scene(bool isReturning, bool isSkipMovie, bool isFromConfig);
    CREATE_FUNC(OpeningScene);
    const char* getClassName() const override { return "OpeningScene"; }
    static bool isMovieEnd;
    // Sets isMovieEnd; a process restart puts it back to false.
    static void onOpeningMovieEnd();
};
