// The application object the simulator boots while the system's own start-up does not exist yet: it sets up
// the view as the system will (a 640-unit-wide design, the whole design visible, 60 frames a second) and
// runs one demo scene that exercises the engine end to end: labels, a sprite under an action, one Java call
// through the JNI layer and one HTTP GET of the time service whose answer is shown in a label.
#pragma once

#include <functional>
#include <string>

#include "korrin2d/director/Application.h"
#include "korrin2d/math/Math.h"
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
    static constexpr int kButtonTag = 101;
    const char* getClassName() const override { return "DemoLayer"; }

    void onTimeAnswer(korrin2d::HttpClient* client, korrin2d::HttpResponse* response);

private:
    korrin2d::Label* addText(const std::string& text, float y, float fontSize);
    korrin2d::Label* _timeLabel = nullptr;
};

// The demo's second page, reached by the first page's button: a still picture (nothing moves), so a
// screenshot of it can be compared with a snapshot. Its button or the back key returns to the first page.
class DemoPageLayer : public korrin2d::Layer {
public:
    static constexpr int kTag = 110;
    static constexpr int kButtonTag = 111;
    static korrin2d::Scene* scene(const std::string& timeServiceUrl);
    bool initWithUrl(const std::string& timeServiceUrl);
    const char* getClassName() const override { return "DemoPageLayer"; }
    void onKeyReleased(korrin2d::EventKeyboard::KeyCode keyCode, korrin2d::Event* event) override;

private:
    void goBack();
    std::string _timeServiceUrl;
    bool _leaving = false;
};

// A demo button: a coloured box with a caption, darker while pressed; it sits in its own menu.
korrin2d::Node* makeDemoButton(const std::string& caption, int tag, const korrin2d::Vec2& centre,
                               const std::function<void()>& onTap);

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
