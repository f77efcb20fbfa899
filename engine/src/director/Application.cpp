/*
 * Keeps a process-wide pointer to the current Application and the GL context attributes, which can
 * be set before any instance exists. The pointer does not own the object; makeSystemApplication
 * returns ownership to its caller.
 */
#include "korrin2d/director/Application.h"

#include "korrin2d/base/Log.h"

#if __has_include("korrin2d/platform/Device.h")
#include "korrin2d/platform/Device.h"
#define K2D_HAS_DEVICE 1
#endif

namespace korrin2d {

namespace {
Application* s_application = nullptr;
GLContextAttrs s_contextAttrs;
}  // namespace

Application::Application() {
    if (s_application)
        log("Application::Application a second application object replaces the first");
    s_application = this;
}

Application::~Application() {
    // After B has replaced A, destroying A must leave B registered.
    if (s_application == this)
        s_application = nullptr;
}

Application* Application::getInstance() {
    return s_application;
}

LanguageType Application::getCurrentLanguage() const {
#ifdef K2D_HAS_DEVICE
    int language = Device::getLanguage();
    if (language < 0)
        return LanguageType::ENGLISH;
    return static_cast<LanguageType>(language);
#else
    return LanguageType::ENGLISH;
#endif
}

void Application::setGLContextAttrs(const GLContextAttrs& attrs) {
    s_contextAttrs = attrs;
}

GLContextAttrs Application::getGLContextAttrs() {
    return s_contextAttrs;
}

bool hasSystemApplication() {
    // A function's address can be null only when it is a weak symbol left undefined, so this check
    // must precede the call.
    return &createSystemApplication != nullptr;
}

std::unique_ptr<Application> makeSystemApplication() {
    if (!hasSystemApplication())
        return nullptr;
    return std::unique_ptr<Application>(createSystemApplication());
}

}  // namespace korrin2d
