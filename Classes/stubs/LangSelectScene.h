// Placeholder until the language choice lands in Classes/scenes/: the screen with its layer tag, and the
// static fields through which the activity's native language list reports a pick.
#pragma once

#include "korrin2d/scene/Layer.h"

namespace korrin2d {
class Scene;
}

class LangSelectScene : public korrin2d::Layer {
public:
    static constexpr int kLayerTag = 10004;

    // The language id picked in the native list, and a pick waiting for the screen.
    static int selected_lang;
    static bool req_update_lang;

    static korrin2d::Scene* scene(bool fromMenu);
    CREATE_FUNC(LangSelectScene);
    // Stores the pick and raises the request; touches no scene.
    static void onSelectedLang(int language);

    const char* getClassName() const override { return "LangSelectScene"; }
};
