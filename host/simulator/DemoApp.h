// The application object the simulator boots while the system's own start-up does not exist yet: it sets up
// the view as the system will (a 640-unit-wide design, the whole design visible, 60 frames a second) and
// runs one demo scene that exercises the engine end to end: labels, a sprite under an action, one Java call
// through the JNI layer and one HTTP GET of the time service whose answer is shown in a label.
#pragma once

#include <string>

#include "korrin2d/director/Application.h"
#include "korrin2d/scene/Layer.h"

namespace korrin2d {
class HttpClient;
class HttpResponse;
class Label;
class Scene;
}  // namespace korrin2d

namespace simulator {

class DemoLayer : public korrin2d::Layer {
public:
    static constexpr int kTag = 100;
    static constexpr const char* kSceneName = "simulator demo";
    static constexpr const char* kTimePrefix = "Server time: ";
    static constexpr const char* kPicture = "res/Sound/Volume/sorelune_bgm_volume_max.png";

    // The scene holding a new demo layer; `timeServiceUrl` is the service's base URL ("" asks nothing).
    static korrin2d::Scene* scene(const std::string& timeServiceUrl);
    static DemoLayer* create(const std::string& timeServiceUrl);
    bool initWithUrl(const std::string& timeServiceUrl);
    const char* getClassName() const override { return "DemoLayer"; }

    void onTimeAnswer(korrin2d::HttpClient* client, korrin2d::HttpResponse* response);

private:
    korrin2d::Label* addText(const std::string& text, float y, float fontSize);
    korrin2d::Label* _timeLabel = nullptr;
};

class DemoApp : public korrin2d::Application {
public:
    explicit DemoApp(std::string timeServiceUrl) : _timeServiceUrl(std::move(timeServiceUrl)) {}

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    std::string _timeServiceUrl;
};

}  // namespace simulator
