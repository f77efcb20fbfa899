// Placeholder until the opening lands in Classes/scenes/: the screen with its layer tag, and the static flag
// through which the activity reports the end of the opening movie.
#pragma once

#include "korrin2d/scene/Layer.h"

namespace korrin2d {
class Scene;
}

class OpeningScene : public korrin2d::Layer {
public:
    static constexpr int kLayerTag = 10012;

    // The opening movie has ended.
    static bool isMovieEnd;

    static korrin2d::Scene* scene(bool isReturningUser, bool isNoMovie, bool isViaAppConfig);
    CREATE_FUNC(OpeningScene);
    static void onOpeningMovieEnd();

    const char* getClassName() const override { return "OpeningScene"; }
};
