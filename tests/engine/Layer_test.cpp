/*
 * Checks how layers receive touches and keys, and how colour layers are sized. Screen overrides
 * the handlers of Layer and writes each call to a list, so a test can compare the exact sequence
 * after a simulated tap or key. Its claim flag decides what onTouchBegan returns, and with that
 * whether the touch stays with the layer or goes on to the next one. An EngineWorld is created
 * first in each test and supplies the scene and the taps.
 */
#include "korrin2d/scene/Layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineWorld.h"

namespace {

using namespace korrin2d;
using engine_test::EngineWorld;
using Code = EventTouch::EventCode;

// A screen-like layer: touch and key handling through its own virtual methods.
class Screen : public Layer {
public:
    CREATE_FUNC(Screen)
    bool onTouchBegan(Touch*, Event*) override {
        log.push_back("began");
        // A false return gives the touch up: this layer gets no "ended", and the layers behind are
        // asked next.
        return claim;
    }
    void onTouchEnded(Touch*, Event*) override { log.push_back("ended"); }
    void onKeyReleased(EventKeyboard::KeyCode code, Event*) override {
        // The key's numeric value goes into the entry, so KEY_BACK is logged as "key6".
        log.push_back("key" + std::to_string(static_cast<int>(code)));
    }
    std::vector<std::string> log;
    bool claim = true;
};

TEST(Layer, OwnTouchAndKeyHandlersRunOnlyWhileEnabled) {
    EngineWorld world;
    Screen* screen = Screen::create();
    screen->setTouchEnabled(true);  // before it enters: waits until then
    screen->setKeyboardEnabled(true);
    world.tap(Vec2(5, 5));
    EXPECT_TRUE(screen->log.empty());
    // Entering the running scene activates the handlers that were enabled earlier; no second call
    // is needed.
    world.scene->addChild(screen);
    world.tap(Vec2(5, 5));
    Director::getInstance()->getEventDispatcher()->dispatchKey(EventKeyboard::KeyCode::KEY_BACK, false);
    EXPECT_EQ(screen->log, (std::vector<std::string>{"began", "ended", "key6"}));

    screen->log.clear();
    screen->setTouchEnabled(false);
    screen->setKeyboardEnabled(false);
    world.tap(Vec2(5, 5));
    Director::getInstance()->getEventDispatcher()->dispatchKey(EventKeyboard::KeyCode::KEY_BACK, false);
    EXPECT_TRUE(screen->log.empty());
    // Disabling must remove the listeners, not just silence them, so none may be left in the
    // dispatcher.
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->listenerCount(), 0u);
}

// A modal layer claims every touch, yet the buttons above it (its children) still get theirs first.
TEST(Layer, ModalLayerSwallowsTouchesBelowIt) {
    EngineWorld world;
    Screen* below = Screen::create();
    Screen* modal = Screen::create();
    Screen* button = Screen::create();
    world.scene->addChild(below);
    // The high z-order puts the modal layer in front of its sibling, so it is asked first and can
    // stop the touch.
    world.scene->addChild(modal, 1000);
    modal->addChild(button);
    for (Screen* s : {below, modal, button})
        s->setTouchEnabled(true);
    button->claim = false;  // a miss on the button
    world.tap(Vec2(5, 5));
    EXPECT_EQ(button->log, std::vector<std::string>{"began"});
    EXPECT_EQ(modal->log, (std::vector<std::string>{"began", "ended"}));
    EXPECT_TRUE(below->log.empty());

    // The modal layer still claims the touch, but no longer keeps it from the layer below, which
    // now logs a full tap too.
    modal->setSwallowsTouches(false);
    modal->log.clear();
    world.tap(Vec2(5, 5));
    EXPECT_EQ(below->log, (std::vector<std::string>{"began", "ended"}));
}

TEST(Layer, ColourLayersCoverTheWindowOrTheirSize) {
    EngineWorld world;
    LayerColor* dim = LayerColor::create(Color4B(0, 0, 0, 128));
    EXPECT_EQ(dim->getContentSize(), Size(640, 960));
    EXPECT_EQ(dim->getColor4B(), Color4B(0, 0, 0, 128));
    // The opacity comes from the alpha of the colour passed to create.
    EXPECT_EQ(dim->getOpacity(), 128);
    LayerColor* band = LayerColor::create(Color4B(0, 0, 0, 255), 640, 100);
    EXPECT_EQ(band->getContentSize(), Size(640, 100));
    band->changeWidthAndHeight(320, 50);
    EXPECT_EQ(band->getContentSize(), Size(320, 50));
    // With no arguments the colour is black with zero alpha, so the layer is fully transparent.
    EXPECT_EQ(LayerColor::create()->getColor4B(), Color4B(0, 0, 0, 0));
}

}  // namespace
