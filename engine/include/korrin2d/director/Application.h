// The application object's base. The host creates exactly one subclass instance, asks it for its context
// attributes before the view exists, then calls applicationDidFinishLaunching once, and the background and
// foreground callbacks as the platform reports them; all on the main thread.
#pragma once

#include <memory>

namespace korrin2d {

struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

// The device language numbering (the same numbers as Device::Language).
enum class LanguageType {
    ENGLISH = 0,
    CHINESE = 1,
    FRENCH = 2,
    ITALIAN = 3,
    GERMAN = 4,
    SPANISH = 5,
    RUSSIAN = 6,
    KOREAN = 7,
    JAPANESE = 8,
};

class Application {
public:
    Application();
    virtual ~Application();

    static Application* getInstance();

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // The language of the device, as the platform reports it (see Device).
    LanguageType getCurrentLanguage() const;
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();
};

// The start-up hook. The system defines createSystemApplication() (its one application object); the engine
// refers to it weakly, so programs without the system link too. Hosts make the application object through
// makeSystemApplication(), which is null when no system is linked.
Application* createSystemApplication() __attribute__((weak));
bool hasSystemApplication();
std::unique_ptr<Application> makeSystemApplication();

}  // namespace korrin2d
