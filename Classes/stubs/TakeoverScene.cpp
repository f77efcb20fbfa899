#include "stubs/TakeoverScene.h"

#include "support/StaticState.h"

bool TakeoverScene::req_remove_IDPass_popup = false;

namespace {
std::atomic<unsigned int> s_registered{0};
}  // namespace

TakeoverScene* TakeoverScene::create() {
    registerStaticState(s_registered, "TakeoverScene", [] { req_remove_IDPass_popup = false; });
    auto* layer = new TakeoverScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

korrin2d::Scene* TakeoverScene::scene() {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    TakeoverScene* layer = create();
    layer->setTag(kLayerTag);
    scene->addChild(layer);
    return scene;
}
