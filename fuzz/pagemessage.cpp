// A page message from a web view ("korrin2dx:..."), handed to the start-up notice popup, the one screen
// that reads them, as the overlay hands them over.
#include "FuzzSupport.h"
#include "korrin2d/base/AutoreleasePool.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/scene/Scene.h"
#include "support/ImportantNoticePopup.h"

namespace {
korrin2d::Scene* runningScene() {
    static korrin2d::Scene* scene = [] {
        korrin2d::Director* director = korrin2d::Director::getInstance();
        korrin2d::GLView* view = korrin2d::GLView::createWithFrameSize("fuzz", korrin2d::Size(640, 960));
        view->setDesignResolutionSize(640, 960, korrin2d::ResolutionPolicy::SHOW_ALL);
        director->setOpenGLView(view);
        korrin2d::Scene* s = korrin2d::Scene::create();
        director->runWithScene(s);
        director->mainLoop(1.0f / 60);
        return s;
    }();
    return scene;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUpProcess();
    korrin2d::Scene* scene = runningScene();
    ImportantNoticePopup* popup = ImportantNoticePopup::create();
    if (!popup)
        return 0;
    scene->addChild(popup);
    popup->callbackFromJS(nullptr, fuzzing::text(data, size));
    scene->removeAllChildrenWithCleanup(true);
    korrin2d::AutoreleasePool::getInstance()->clear();
    return 0;
}
