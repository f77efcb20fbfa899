/*
 * Builds the transfer layer and its scene, and holds two static flags that code outside the layer
 * can read and set. create() registers the flags' reset before it constructs the layer.
 */
#include "stubs/TakeoverScene.h"

#include "support/StaticState.h"

bool TakeoverScene::req_remove_IDPass_popup = false;
bool TakeoverScene::is_front = true;

namespace {
std::atomic<unsigned int> s_registered{0};
}  // namespace

void TakeoverScene::registerStatics() {
    registerStaticState(s_registered, "TakeoverScene", [] {
        // These values must match the initialisers above, or a reset would leave a different
        // starting state.
        req_remove_IDPass_popup = false;
        is_front = true;
    });
}

TakeoverScene* TakeoverScene::create() {
    registerStatics();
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
