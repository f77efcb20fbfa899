/*
 * Boots a demo of two pages. The application object fits the view to the frame and runs the first
 * page; a button on either page replaces the running scene by the other page under a fade. The
 * time service's base URL travels with them, from the application to the first page, on to the
 * second and back, because a return builds a new first page, which asks for the time again. That
 * answer comes later through a callback and overwrites a label the page already shows.
 */
#include "simulator/DemoApp.h"

#include "korrin2d/actions/Actions.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/network/HttpRequest.h"
#include "korrin2d/network/HttpResponse.h"
#include "korrin2d/platform/JniHelper.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scene/Sprite.h"

namespace simulator {

using namespace korrin2d;

namespace {
constexpr float kDesignWidth = 640;
const Color4B kBackground(246, 221, 154, 255);
const Color4B kText(139, 53, 22, 255);
const Color4B kPageBackground(196, 224, 240, 255);
const Color4B kButton(139, 53, 22, 255);
const Color4B kButtonPressed(90, 30, 10, 255);
constexpr float kButtonWidth = 300;
constexpr float kButtonHeight = 80;
constexpr float kFade = 0.5f;
constexpr const char* kActivity = "jp/co/velnari/game/MainActivity";

// The activity's version code, read the way the system's bridge reads it; 0 when the call fails.
int versionCode() {
    // "()I" means no arguments and an int result; a signature that differs from the Java method
    // makes the lookup fail, and the page then shows version code 0.
    JniMethodInfo t;
    if (!JniHelper::getStaticMethodInfo(t, kActivity, "getVersionCode", "()I"))
        return 0;
    jint code = t.env->CallStaticIntMethod(t.classID, t.methodID);
    // The class is held by a JNI local reference. Code that does not return to Java soon would
    // pile these up, one for each first page built.
    t.env->DeleteLocalRef(t.classID);
    return code;
}
}  // namespace

Scene* DemoLayer::scene(const std::string& timeServiceUrl) {
    Scene* scene = Scene::create();
    scene->setName(kSceneName);
    // A layer that fails to initialise leaves the scene empty, so the caller still gets a scene it
    // can run.
    if (DemoLayer* layer = create(timeServiceUrl))
        scene->addChild(layer, 0, kTag);
    return scene;
}

DemoLayer* DemoLayer::create(const std::string& timeServiceUrl) {
    auto* layer = new DemoLayer();
    if (layer->initWithUrl(timeServiceUrl)) {
        // The layer starts with the one reference from new. Autorelease gives that up to the pool,
        // so the caller must add the layer to a parent or retain it; a failed layer never reaches
        // the pool and is deleted directly.
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

Label* DemoLayer::addText(const std::string& text, float y, float fontSize) {
    Label* label = Label::createWithSystemFont(text, "sans-serif", fontSize);
    label->setTextColor(kText);
    // Centring reads the layer's content size, so setContentSize has to come before the first
    // addText. The returned pointer is not owning: the layer holds the label as a child.
    label->setPosition(Vec2(getContentSize().width / 2, y));
    addChild(label);
    return label;
}

bool DemoLayer::initWithUrl(const std::string& timeServiceUrl) {
    if (!Layer::init())
        return false;
    Size size = Director::getInstance()->getWinSize();
    setContentSize(size);
    // Order -1 puts the background behind the children added later with the default order 0.
    addChild(LayerColor::create(kBackground, size.width, size.height), -1);

    // Heights are shares of the window height, counted from the bottom. For a 1080x1920 frame the
    // design is 640 by about 1138, which puts the title near y = 967.
    Label* title = addText("Sorelune simulator", size.height * 0.85f, 40);
    title->setOpacity(0);
    title->runAction(FadeIn::create(0.5f));
    addText("The system's start-up is not built yet: this is a demo scene.", size.height * 0.78f, 20);

    // The picture is optional: when it cannot be loaded the page goes on without it.
    if (Sprite* picture = Sprite::create(kPicture)) {
        picture->setPosition(Vec2(size.width / 2, size.height / 2));
        picture->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));
        addChild(picture);
    }

    // The button keeps its own copy of the URL, since a tap comes long after this call has
    // returned and the layer has no field for it.
    std::string timeServiceCopy = timeServiceUrl;
    Node* button =
        makeDemoButton("Next page", kButtonTag, Vec2(size.width / 2, size.height * 0.15f), [timeServiceCopy] {
            Director::getInstance()->replaceScene(
                TransitionFade::create(kFade, DemoPageLayer::scene(timeServiceCopy)));
        });
    addChild(button);

    addText(StringUtils::format("Java part: version code %d", versionCode()), size.height * 0.3f, 24);
    // The label is made before the request goes out, because onTimeAnswer writes to it without a
    // null check.
    _timeLabel =
        addText(std::string(kTimePrefix) + (timeServiceUrl.empty() ? "no time service" : "asking..."),
                size.height * 0.24f, 24);
    if (!timeServiceUrl.empty()) {
        auto* request = new HttpRequest();
        request->setUrl(timeServiceUrl + "/cgi-bin/time");
        request->setTag("demo time");
        request->setResponseCallback(this, httpresponse_selector(DemoLayer::onTimeAnswer));
        HttpClient::getInstance()->send(request);
        // Gives up the reference from new; from here on the request belongs to the client.
        request->release();
    }
    return true;
}

// Three outcomes reach the label: "no answer" when the exchange itself failed, the body as it came
// for status 200, and for example "HTTP 404" for another status.
void DemoLayer::onTimeAnswer(HttpClient*, HttpResponse* response) {
    std::string text;
    if (!response->isSucceed()) {
        text = "no answer";
    } else {
        const std::vector<char>* body = response->getResponseData();
        // The body is a plain run of chars with no ending zero, so the string is built from its
        // two ends.
        text = response->getResponseCode() == 200
                   ? std::string(body->begin(), body->end())
                   : StringUtils::format("HTTP %ld", response->getResponseCode());
    }
    _timeLabel->setString(kTimePrefix + text);
}

Node* makeDemoButton(const std::string& caption, int tag, const Vec2& centre,
                     const std::function<void()>& onTap) {
    auto* normal = LayerColor::create(kButton, kButtonWidth, kButtonHeight);
    auto* pressed = LayerColor::create(kButtonPressed, kButtonWidth, kButtonHeight);
    auto* item = MenuItemSprite::create(normal, pressed, [onTap](Ref*) { onTap(); });
    // The tag goes on the item, not on the menu that is returned, so a search by tag has to look
    // inside the menu.
    item->setTag(tag);
    item->setAnchorPoint(Vec2(0.5f, 0.5f));
    item->setPosition(centre);
    Label* label = Label::createWithSystemFont(caption, "sans-serif", 32);
    label->setTextColor(Color4B::WHITE);
    // The caption is a child of the item, so its position counts from the item's lower left
    // corner: (150, 40) is the middle of the 300x80 box.
    label->setPosition(Vec2(kButtonWidth / 2, kButtonHeight / 2));
    item->addChild(label, 1);
    // The null ends the variable argument list.
    Menu* menu = Menu::create(item, nullptr);
    // With the menu at the origin, the item's position is in the coordinates of the menu's parent,
    // which is how callers give the centre.
    menu->setPosition(Vec2::ZERO);
    return menu;
}

Scene* DemoPageLayer::scene(const std::string& timeServiceUrl) {
    Scene* scene = Scene::create();
    scene->setName("simulator demo page");
    auto* layer = new DemoPageLayer();
    if (layer->initWithUrl(timeServiceUrl)) {
        layer->autorelease();
        scene->addChild(layer, 0, kTag);
    } else {
        delete layer;
    }
    return scene;
}

bool DemoPageLayer::initWithUrl(const std::string& timeServiceUrl) {
    if (!Layer::init())
        return false;
    _timeServiceUrl = timeServiceUrl;
    Size size = Director::getInstance()->getWinSize();
    setContentSize(size);
    addChild(LayerColor::create(kPageBackground, size.width, size.height), -1);
    const char* lines[] = {"The second page", "Nothing moves here.", "The button or the back key returns."};
    float y = size.height * 0.7f;
    for (const char* text : lines) {
        // Compares addresses, not text: it picks out the first array element, the heading, for the
        // larger font.
        Label* label = Label::createWithSystemFont(text, "sans-serif", text == lines[0] ? 40 : 24);
        label->setTextColor(kText);
        label->setPosition(Vec2(size.width / 2, y));
        addChild(label);
        y -= size.height * 0.08f;
    }
    addChild(
        makeDemoButton("Back", kButtonTag, Vec2(size.width / 2, size.height * 0.15f), [this] { goBack(); }));
    // Without this the layer is not told of keys and the back key does nothing here.
    setKeyboardEnabled(true);
    return true;
}

void DemoPageLayer::onKeyReleased(EventKeyboard::KeyCode keyCode, Event*) {
    if (keyCode == EventKeyboard::KeyCode::KEY_BACK)
        goBack();
}

void DemoPageLayer::goBack() {
    // The button and the back key can both fire while the 0.5 second fade still shows this page.
    // The flag lets the first one through, so a second scene change is not started.
    if (_leaving)
        return;
    _leaving = true;
    Director::getInstance()->replaceScene(TransitionFade::create(kFade, DemoLayer::scene(_timeServiceUrl)));
}

void DemoApp::initGLContextAttrs() {
    GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    setGLContextAttrs(attrs);
}

bool DemoApp::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (!view) {
        log("DemoApp::applicationDidFinishLaunching there is no view");
        return false;
    }
    const Size frame = view->getFrameSize();
    // The design height follows the frame's shape: 1080x1920 gives 640 x 1137.8. Both have the
    // same proportions, so SHOW_ALL leaves no bars.
    view->setDesignResolutionSize(kDesignWidth, kDesignWidth * frame.height / frame.width,
                                  ResolutionPolicy::SHOW_ALL);
    director->setAnimationInterval(1.0 / 60);
    director->setProjection(Director::Projection::_2D);
    // Comes after the design size is set, because the page lays itself out from the window size
    // while it is being built.
    director->runWithScene(DemoLayer::scene(_timeServiceUrl));
    return true;
}

void DemoApp::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
}

void DemoApp::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
}

}  // namespace simulator
