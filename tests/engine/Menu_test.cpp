/*
 * Drives menus with simulated touches and checks which items are selected, unselected and
 * activated, and in what order. The fixture puts a running scene in a window before each test and
 * tears both down afterwards. Most tests add a menu to that scene, send touches through the
 * director's dispatcher and compare a log, local to the test, that recording items write to. The
 * toggle and sprite item tests look at the index, size and image visibility instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korrin2d/base/AutoreleasePool.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/events/EventDispatcher.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scene/Sprite.h"

namespace {

using namespace korrin2d;
using Code = EventTouch::EventCode;

// A running 640x960 scene; touches go through the real dispatcher.
class Menu : public ::testing::Test {
protected:
    void SetUp() override {
        // Frame and design size are equal, so the view scales by 1 and a touch at (320, 480) means
        // the window's centre in world points too.
        GLView* view = GLView::createWithFrameSize("menu-test", Size(640, 960));
        view->setDesignResolutionSize(640, 960, ResolutionPolicy::SHOW_ALL);
        Director::getInstance()->setOpenGLView(view);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        // Runs one frame so that the scene is in place before the test body adds nodes or sends
        // touches.
        step();
    }
    void TearDown() override {
        // The director is a singleton shared by all tests, so its state is reset first; clearing
        // the pool then keeps objects autoreleased in one test from lasting into the next.
        Director::reset();
        AutoreleasePool::getInstance()->clear();
    }
    void step() { Director::getInstance()->mainLoop(1.0f / 60); }
    void touch(Code code, Vec2 at) { Director::getInstance()->getEventDispatcher()->dispatchTouch(code, at); }
    void tap(Vec2 at) {
        touch(Code::BEGAN, at);
        touch(Code::ENDED, at);
    }

    Scene* scene = nullptr;
};

// An item of a plain size that records what the menu does to it.
class RecordingItem : public MenuItem {
public:
    // The item keeps a raw pointer to the log, so the vector must outlive the last event sent to
    // the item. The callback captures that pointer and a copy of the name.
    static RecordingItem* create(std::vector<std::string>* log, const std::string& name, Size size) {
        auto* item = new RecordingItem();
        item->initWithCallback([log, name](Ref*) { log->push_back(name + ":callback"); });
        item->setContentSize(size);
        item->_log = log;
        item->_name = name;
        item->autorelease();
        return item;
    }
    void selected() override {
        MenuItem::selected();
        _log->push_back(_name + ":selected");
    }
    void unselected() override {
        MenuItem::unselected();
        _log->push_back(_name + ":unselected");
    }
    // Logs before calling the base, unlike the two methods above, because the base runs the
    // callback: the log then reads activate, callback. It also means that a call on a disabled
    // item still leaves an entry.
    void activate() override {
        _log->push_back(_name + ":activate");
        MenuItem::activate();
    }

private:
    std::vector<std::string>* _log = nullptr;
    std::string _name;
};

TEST_F(Menu, NewMenuCoversTheWindowWithItemsRelativeToItsCentre) {
    std::vector<std::string> log;
    RecordingItem* item = RecordingItem::create(&log, "a", Size(100, 50));
    // Inside a test body the plain name Menu means the fixture class, so the engine's menu has to
    // be written with its namespace. The nullptr ends the variable list of items.
    korrin2d::Menu* menu = korrin2d::Menu::create(item, nullptr);
    ASSERT_NE(menu, nullptr);
    scene->addChild(menu);
    EXPECT_EQ(menu->getContentSize(), Size(640, 960));
    EXPECT_EQ(menu->getPosition(), Vec2(320, 480));
    // The item's centre sits at the window's centre.
    EXPECT_EQ(item->convertToWorldSpace(Vec2(50, 25)), Vec2(320, 480));
}

TEST_F(Menu, TapSelectsOnBeganAndActivatesOnEnded) {
    std::vector<std::string> log;
    RecordingItem* item = RecordingItem::create(&log, "a", Size(100, 50));
    korrin2d::Menu* menu = korrin2d::Menu::create(item, nullptr);
    scene->addChild(menu);

    // The point is 10 units off the centre both ways, still inside the item, which covers x 270 to
    // 370 and y 455 to 505.
    touch(Code::BEGAN, Vec2(330, 490));
    EXPECT_EQ(log, (std::vector<std::string>{"a:selected"}));
    EXPECT_TRUE(item->isSelected());
    // The item is unselected before it is activated, so by the time a callback runs the item is
    // back in its normal state.
    touch(Code::ENDED, Vec2(330, 490));
    EXPECT_EQ(log, (std::vector<std::string>{"a:selected", "a:unselected", "a:activate", "a:callback"}));
    EXPECT_FALSE(item->isSelected());
}

TEST_F(Menu, DraggingOffUnselectsAndDoesNotActivate) {
    std::vector<std::string> log;
    RecordingItem* a = RecordingItem::create(&log, "a", Size(100, 50));
    RecordingItem* b = RecordingItem::create(&log, "b", Size(100, 50));
    // Item positions count from the menu's centre, so b is centred at (320, 680) and covers y 655
    // to 705, while a covers y 455 to 505. A touch at y 600 hits neither.
    b->setPosition(Vec2(0, 200));
    scene->addChild(korrin2d::Menu::create(a, b, nullptr));

    touch(Code::BEGAN, Vec2(320, 480));
    touch(Code::MOVED, Vec2(320, 600));  // between the items
    touch(Code::MOVED, Vec2(320, 680));  // onto b
    touch(Code::ENDED, Vec2(320, 680));
    EXPECT_EQ(log, (std::vector<std::string>{"a:selected", "a:unselected", "b:selected", "b:unselected",
                                             "b:activate", "b:callback"}));

    // This drag ends where no item lies: a is unselected on the way out and nothing is activated
    // on release.
    log.clear();
    touch(Code::BEGAN, Vec2(320, 480));
    touch(Code::MOVED, Vec2(320, 900));
    touch(Code::ENDED, Vec2(320, 900));
    EXPECT_EQ(log, (std::vector<std::string>{"a:selected", "a:unselected"}));
}

TEST_F(Menu, ClaimedTouchIsSwallowedAndMissedTouchPassesOn) {
    struct Under : Layer {
        int began = 0;
        bool onTouchBegan(Touch*, Event*) override {
            ++began;
            return true;
        }
    };
    // Added before the menu at the same z-order, so the menu lies above it and is offered the
    // touch first. Since this layer claims what it is offered, its counter shows whether the menu
    // let a touch through.
    auto* under = new Under();
    under->init();
    under->autorelease();
    under->setTouchEnabled(true);
    scene->addChild(under);
    std::vector<std::string> log;
    scene->addChild(korrin2d::Menu::create(RecordingItem::create(&log, "a", Size(100, 50)), nullptr));

    tap(Vec2(320, 480));
    EXPECT_EQ(under->began, 0);
    // One full tap leaves four entries: selected, unselected, activate and callback.
    EXPECT_EQ(log.size(), 4u);
    // The menu covers the whole window, yet (10, 10) hits no item, so the menu leaves the touch to
    // the layer below. The log stays at four entries.
    tap(Vec2(10, 10));
    EXPECT_EQ(under->began, 1);
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(Menu, DisabledItemsAndMenusIgnoreTouches) {
    std::vector<std::string> log;
    RecordingItem* item = RecordingItem::create(&log, "a", Size(100, 50));
    korrin2d::Menu* menu = korrin2d::Menu::create(item, nullptr);
    scene->addChild(menu);

    item->setEnabled(false);
    tap(Vec2(320, 480));
    // Calls the item directly, past the menu. The single entry expected next proves two things:
    // the tap before it reached nothing, and the base skipped the callback of a disabled item.
    item->activate();
    EXPECT_EQ(log, (std::vector<std::string>{"a:activate"}));  // reached, but no callback

    log.clear();
    item->setEnabled(true);
    // The item is enabled again here, so an empty log can be put down to the disabled menu alone.
    menu->setEnabled(false);
    tap(Vec2(320, 480));
    EXPECT_TRUE(log.empty());
}

TEST_F(Menu, ToggleFlipsItsIndexBeforeTheCallback) {
    auto box = [] {
        Sprite* s = Sprite::create();
        // The texture rect gives the sprite a size without loading an image; the toggle's 80x80
        // content size comes from it.
        s->setTextureRect(Rect(0, 0, 80, 80));
        return s;
    };
    MenuItemSprite* off = MenuItemSprite::create(box(), box());
    MenuItemSprite* on = MenuItemSprite::create(box(), box());
    std::vector<unsigned int> seen;
    // The callback reads the index from its sender while it runs, which is what shows whether the
    // flip has already happened.
    MenuItemToggle* toggle = MenuItemToggle::createWithCallback(
        [&seen](Ref* sender) { seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex()); },
        off, on, nullptr);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(toggle->getContentSize(), Size(80, 80));
    scene->addChild(korrin2d::Menu::create(toggle, nullptr));

    tap(Vec2(320, 480));
    tap(Vec2(320, 480));
    // The index starts at 0, so the first tap reports 1 and the second wraps round to 0. A flip
    // made after the callback would give 0, 1.
    EXPECT_EQ(seen, (std::vector<unsigned int>{1, 0}));
    toggle->setSelectedIndex(1);
    EXPECT_EQ(toggle->getSelectedItem(), on);
}

TEST_F(Menu, SpriteItemShowsTheImageOfItsState) {
    auto box = [](float w) {
        Sprite* s = Sprite::create();
        s->setTextureRect(Rect(0, 0, w, 40));
        return s;
    };
    // The three widths differ, so the content size of 120x40 can have come from the normal image
    // alone.
    Sprite* normal = box(120);
    Sprite* selected = box(100);
    Sprite* disabled = box(90);
    MenuItemSprite* item = MenuItemSprite::create(normal, selected, disabled);
    EXPECT_EQ(item->getContentSize(), Size(120, 40));
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(selected->isVisible());
    EXPECT_FALSE(disabled->isVisible());
    item->selected();
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(selected->isVisible());
    // Leaves the selected state before disabling, so that the checks below start from the normal
    // image.
    item->unselected();
    item->setEnabled(false);
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(normal->isVisible());
    item->selected();  // ignored while disabled
    EXPECT_FALSE(selected->isVisible());
    EXPECT_FALSE(item->isSelected());
}

}  // namespace
