// Placeholder until the opening lands; see OpeningScene.h.
#include "stubs/OpeningScene.h"

#include "korrin2d/base/ProcessState.h"
#include "korrin2d/scene/Scene.h"

bool OpeningScene::isMovieEnd = false;

korrin2d::Scene* OpeningScene::scene(bool /*isReturningUser*/, bool /*isNoMovie*/, bool /*isViaAppConfig*/) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    if (OpeningScene* layer = create()) {
        scene->addChild(layer, 0, kLayerTag);
    }
    return scene;
}

void OpeningScene::onOpeningMovieEnd() {
    static const char* const kName = "OpeningScene::isMovieEnd";
    if (!korrin2d::ProcessState::isRegistered(kName)) {
        korrin2d::ProcessState::registerTeardown(kName, [] { isMovieEnd = false; });
    }
    isMovieEnd = true;
}
