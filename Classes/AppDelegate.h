// The system's application object: its drawing-surface attributes, the launch (view, design size,
// language, audio, version-up initialisation, the returning player's mark, the splash) and the app's life
// in the background and foreground. The engine makes the one instance through the start-up hook
// (korrin2d::createSystemApplication) and calls it on the main thread.
#pragma once

#include "korrin2d/director/Application.h"

class AppDelegate : public korrin2d::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
