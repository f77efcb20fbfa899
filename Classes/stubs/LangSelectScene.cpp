// Placeholder until the language choice lands; see LangSelectScene.h.
#include "stubs/LangSelectScene.h"

#include "korrin2d/base/ProcessState.h"
#include "korrin2d/scene/Scene.h"

int LangSelectScene::selected_lang = 0;
bool LangSelectScene::req_update_lang = false;

korrin2d::Scene* LangSelectScene::scene(bool /*fromMenu*/) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    // A failed create() still returns a scene, just without the layer.
    if (LangSelectScene* layer = create()) {
        scene->addChild(layer, 0, kLayerTag);
    }
    return scene;
}

void LangSelectScene::onSelectedLang(int language) {
    static const char* const kName = "LangSelectScene flags";
    // Checked on each pick so that repeated picks do not register the reset again. The teardown
    // puts both fields back to their initial values, so a pick nobody has handled does not carry
    // over a process reset.
    if (!korrin2d::ProcessState::isRegistered(kName)) {
        korrin2d::ProcessState::registerTeardown(kName, [] {
            selected_lang = 0;
            req_update_lang = false;
        });
    }
    selected_lang = language;
    req_update_lang = true;
}
