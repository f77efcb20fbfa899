// Placeholder until its screen lands; see OpeningScene.h.
#include "stubs/OpeningScene.h"

#include "korrin2d/base/ProcessState.h"
#include "korrin2d/scene/Scene.h"

// The three options are unnamed and have no effect here: any combination gives the same tagged
// layer.
korrin2d::Scene* OpeningScene::scene(bool, bool, bool) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    OpeningScene* layer = OpeningScene::create();
    layer->setTag(LAYER_TAG);
    scene->addChild(layer);
    return scene;
}
bool OpeningScene::isMovieEnd = false;

void OpeningScene::onOpeningMovieEnd() {
    static korrin2d::ProcessStateOnce once;
    // The reset is registered before the flag is raised, so a finished movie is not still reported
    // as finished after the process state is torn down.
    once.ensure("OpeningScene::isMovieEnd", [] { isMovieEnd = false; });
    isMovieEnd = true;
}
