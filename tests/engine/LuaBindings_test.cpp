/*
 * Tests the korrin2d table that Lua scripts use to build nodes, run actions, make menus and
 * schedule calls. The fixture starts a director with a scene and one layer, then takes the Lua
 * stack from the script engine. A typical test runs a script with the layer bound to a global,
 * steps the main loop by a fixed frame time, and checks the result from C++ or with Lua asserts.
 * The director, script engine, autorelease pool and log sink are shared by the whole process, so
 * TearDown has to reset them in order. The later tests deal with lifetimes: which side keeps a
 * node or a Lua function alive, and when it lets go.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "korrin2d/actions/ActionManager.h"
#include "korrin2d/base/AutoreleasePool.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/events/EventDispatcher.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scene/Sprite.h"
#include "korrin2d/script/LuaEngine.h"

using korrin2d::AutoreleasePool;
using korrin2d::Color3B;
using korrin2d::Director;
using korrin2d::EventDispatcher;
using korrin2d::EventTouch;
using korrin2d::GLView;
using korrin2d::Label;
using korrin2d::Layer;
using korrin2d::LayerColor;
using korrin2d::LuaEngine;
using korrin2d::LuaStack;
using korrin2d::Menu;
using korrin2d::MenuItem;
using korrin2d::Node;
using korrin2d::ResolutionPolicy;
using korrin2d::Scene;
using korrin2d::Size;
using korrin2d::Sprite;
using korrin2d::Vec2;

namespace {

// A fixed step makes time depend on the frame count alone: 30 frames are half a second, however
// fast the test runs.
constexpr float kFrame = 1.0f / 60;
const char* const kPicture = SORELUNE_SOURCE_DIR "/resources/res/Sound/Volume/sorelune_bgm_volume_2.png";

// A node that reports its destruction.
class Probe : public Node {
public:
    // The autorelease pool takes over the creator's reference, so the probe lives past the next
    // clearing of the pool only if something else has retained it.
    static Probe* create(bool* destroyed) {
        auto* probe = new Probe();
        probe->init();
        probe->_destroyed = destroyed;
        probe->autorelease();
        return probe;
    }
    ~Probe() override {
        if (_destroyed)
            *_destroyed = true;
    }

private:
    // Points at a flag in the test, which must outlive the probe because the destructor writes to
    // it.
    bool* _destroyed = nullptr;
};

// A running 640 x 960 scene with a player-like layer (tag 10001), the script engine, and the log captured.
class LuaBindingsTest : public ::testing::Test {
protected:
    // The order matters: the log sink comes first so that start-up messages are caught, the view
    // exists before the scene runs, and the script engine is fetched last, once a scene is
    // running.
    void SetUp() override {
        korrin2d::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(_logMutex);
            _log.push_back(line);
        });
        // Drops any director state an earlier test in the same process left behind.
        Director::reset();
        Director* director = Director::getInstance();
        GLView* view = GLView::createWithFrameSize("LuaBindingsTest", Size(640, 960));
        view->setDesignResolutionSize(640, 960, ResolutionPolicy::SHOW_ALL);
        director->setOpenGLView(view);
        Scene* scene = Scene::create();
        _layer = Layer::create();
        scene->addChild(_layer, 0, 10001);
        director->runWithScene(scene);
        frames(1);
        _stack = LuaEngine::getInstance()->getLuaStack();
        // Scripts can then name an existing image as PICTURE without knowing the source folder.
        // lua_setglobal pops the value, so the stack is empty when a test starts.
        lua_pushstring(_stack->getLuaState(), kPicture);
        lua_setglobal(_stack->getLuaState(), "PICTURE");
    }

    // The script engine goes first, which closes the Lua state, then the director with its scene,
    // then the objects still waiting in the pool. The sink is removed last because it captures
    // this fixture and must not be called after it is gone.
    void TearDown() override {
        LuaEngine::destroyInstance();
        Director::reset();
        AutoreleasePool::getInstance()->clear();
        korrin2d::setLogSink({});
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i)
            Director::getInstance()->mainLoop(kFrame);
    }

    // Runs `code` with `layer` bound to the player layer's script object.
    bool run(const std::string& code) {
        // Bound again on each run, so a script that overwrote "layer" can't affect the next one.
        _stack->pushObject(_layer);
        lua_setglobal(_stack->getLuaState(), "layer");
        return _stack->executeString(code);
    }

    // Reads a global as text and pops it again. Nil reads as "", so an empty result means the
    // script never set the global or cleared it.
    std::string global(const char* name) {
        lua_getglobal(_stack->getLuaState(), name);
        std::string value = _stack->toString(-1);
        _stack->pop();
        return value;
    }

    // Returns the first captured line that begins with the prefix and contains the part, or ""
    // when there is none. The lock is shared with the sink, which appends to the same list.
    std::string logLine(const std::string& prefix, const std::string& part) {
        std::lock_guard<std::mutex> lock(_logMutex);
        for (const std::string& line : _log) {
            if (line.rfind(prefix, 0) == 0 && line.find(part) != std::string::npos)
                return line;
        }
        return "";
    }

    // Not retained here: the scene holds the layer, so the pointer is good only while that scene
    // exists.
    Layer* _layer = nullptr;
    // Borrowed from the script engine. It dangles once the engine instance is destroyed, so a test
    // that does that must fetch it again.
    LuaStack* _stack = nullptr;
    std::mutex _logMutex;
    std::vector<std::string> _log;
};

using LuaBindings = LuaBindingsTest;

}  // namespace

// The player hands its layer to a set-up function; the script builds tagged windows and content under it.
TEST_F(LuaBindings, SetupFunctionBuildsATreeUnderThePlayerLayer) {
    // This run only defines the function. The tree is built later, when the function is called
    // with arguments pushed from C++.
    ASSERT_TRUE(_stack->executeString(R"lua(
        function storySetupEx(layer, last, first, love, flag, lang)
            local w, h = korrin2d.Director.getWinSize()
            local window = korrin2d.LayerColor(0, 0, 0, 128, w, 200)
            layer:addChild(window, 10, 1)
            window:setPosition(0, 40)
            local name = korrin2d.Label(last .. ' ' .. first, '', 24)
            name:setAnchorPoint(0, 1)
            name:setPosition(20, 180)
            name:setColor(255, 200, 100)
            window:addChild(name, 1, 2)
            local content = korrin2d.Node()
            layer:addChild(content, 0, 10000)
            local picture = korrin2d.Sprite(PICTURE)
            picture:setScale(2)
            picture:setOpacity(300)
            content:addChild(picture, 0, 7)
            missing = korrin2d.Sprite('no/such/picture.png')
            loveText = love .. '/' .. flag .. '/' .. lang
            return w
        end)lua"));
    // The layer goes first because arguments are pushed in parameter order. With the five strings
    // that makes the six arguments the call announces.
    _stack->pushObject(_layer);
    for (const char* arg : {"Doe", "Jane", "80", "story_flag", "en"})
        _stack->pushString(arg);
    ASSERT_TRUE(_stack->executeGlobalFunction("storySetupEx", 6, 1));
    ASSERT_TRUE(_stack->isNumber(-1));
    EXPECT_EQ(_stack->toInt(-1), 640);
    // Takes the one result off; the call has already consumed the function and its arguments.
    _stack->pop();

    // The cast checks that the script's constructor made a real LayerColor, and not just a node
    // with the right tag.
    auto* window = dynamic_cast<LayerColor*>(_layer->getChildByTag(1));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getLocalZOrder(), 10);
    EXPECT_EQ(window->getContentSize(), Size(640, 200));
    EXPECT_EQ(window->getPosition(), Vec2(0, 40));
    EXPECT_EQ(window->getOpacity(), 128);
    auto* name = dynamic_cast<Label*>(window->getChildByTag(2));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), "Doe Jane");
    EXPECT_FLOAT_EQ(name->getFontSize(), 24);
    EXPECT_EQ(name->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(name->getColor(), Color3B(255, 200, 100));
    Node* content = _layer->getChildByTag(10000);
    ASSERT_NE(content, nullptr);
    auto* picture = dynamic_cast<Sprite*>(content->getChildByTag(7));
    ASSERT_NE(picture, nullptr);
    // The content size stays that of the image, 64 x 64; a scale of 2 changes only the drawn size.
    EXPECT_EQ(picture->getContentSize(), Size(64, 64));
    EXPECT_FLOAT_EQ(picture->getScale(), 2);
    EXPECT_EQ(picture->getOpacity(), 255);  // clamped
    EXPECT_EQ(global("missing"), "");       // nil
    EXPECT_EQ(global("loveText"), "80/story_flag/en");
}

// The checks are Lua asserts, so the first wrong value ends the script, makes run return false and
// shows up in the last error. Out-of-range bytes are clamped: an opacity of -5 reads back as 0 and
// a colour part of 300 as 255. A nil z-order is accepted, so a tag can be given without one.
TEST_F(LuaBindings, NodeMethodsReadBackWhatTheySet) {
    EXPECT_TRUE(run(R"lua(
        local n = korrin2d.Node()
        n:setPosition(12.5, -3)
        local x, y = n:getPosition()
        assert(x == 12.5 and y == -3)
        n:setContentSize(100, 50)
        local w, h = n:getContentSize()
        assert(w == 100 and h == 50)
        n:setScale(2, 3)
        local sx, sy = n:getScale()
        assert(sx == 2 and sy == 3)
        n:setOpacity(-5); assert(n:getOpacity() == 0)
        n:setOpacity(77); assert(n:getOpacity() == 77)
        n:setVisible(false); assert(n:isVisible() == false)
        n:setVisible(true); assert(n:isVisible() == true)
        n:setColor(1, 2, 300)
        local r, g, b = n:getColor()
        assert(r == 1 and g == 2 and b == 255)
        n:setTag(42); assert(n:getTag() == 42)
        layer:addChild(n)
        assert(layer:getChildByTag(42) == n)       -- the same script object comes back
        assert(rawequal(layer:getChildByTag(42), n))
        assert(n:getParent() == layer)
        assert(layer:getChildByTag(43) == nil)
        local tagged = korrin2d.Node()
        layer:addChild(tagged, nil, 77)
        assert(layer:getChildByTag(77) == tagged and tagged:getTag() == 77)
        tagged:removeFromParent()
        local label = korrin2d.Label('one')
        label:setString('two')
        assert(label:getString() == 'two')
        assert(label:getClassName() == 'Label')
        layer:addChild(label, 3, 5)
        layer:removeChildByTag(5)
        assert(layer:getChildByTag(5) == nil and label:getParent() == nil)
        n:removeFromParent()
        assert(layer:getChildByTag(42) == nil)
        assert(tostring(n):find('korrin2d.Node') ~= nil)
        assert(getmetatable(n) == 'korrin2d.Node')  -- hidden
    )lua"))
        << _stack->getLastError();
    // Every node the script added was also removed, by itself or by tag, so the layer must be
    // empty again.
    EXPECT_EQ(_layer->getChildrenCount(), 0);
}

// A wrong argument raises a script error in the caller: the script stops there, the log says why, and the
// engine and the state go on.
TEST_F(LuaBindings, WrongArgumentsRaiseScriptErrors) {
    struct Case {
        const char* code;
        // Part of the message, not all of it, since Lua adds the position and the argument number.
        const char* error;
    };
    // The parent test comes before the cycle test: adding the layer to its own child would form a
    // loop, but is reported as "already has a parent" because the layer sits in the scene. The
    // "below itself" rows use nodes without a parent, so they reach the second test.
    const Case cases[] = {
        {"layer:addChild(5)", "node expected"},
        {"layer:addChild()", "node expected"},
        {"layer.addChild(nil, korrin2d.Node())", "node expected"},
        {"layer:setPosition('left', 2)", "number expected, got string"},
        {"korrin2d.Sprite()", "string expected, got no value"},
        {"korrin2d.Label({})", "string expected, got table"},
        {"korrin2d.Label('x', '', -2)", "font size must be positive"},
        {"korrin2d.MoveTo('soon', 1, 2)", "number expected, got string"},
        {"korrin2d.MoveTo(-1, 1, 2)", "duration must not be negative"},
        {"korrin2d.Sequence({})", "needs at least one action"},
        {"korrin2d.Sequence({korrin2d.DelayTime(1), 'x'})", "entry 2 is not an action"},
        {"korrin2d.Spawn(korrin2d.DelayTime(1))", "table expected"},
        {"korrin2d.RepeatForever(korrin2d.CallFunc(function() end))", "timed action expected"},
        {"korrin2d.CallFunc('f')", "function expected, got string"},
        {"layer:runAction(korrin2d.Node())", "action expected"},
        {"korrin2d.Node():setString('x')", "label expected, got Node"},
        {"korrin2d.Menu({korrin2d.Node()})", "entry 1 is not a menu item"},
        {"korrin2d.MenuItemSprite(PICTURE, PICTURE, 3)", "function expected, got number"},
        {"korrin2d.schedule(function() end, -1)", "duration must not be negative"},
        {"korrin2d.schedule(nil, 1)", "function expected, got nil"},
        {"local a = korrin2d.Node(); layer:addChild(a); korrin2d.Node():addChild(a)", "already has a parent"},
        {"local a = korrin2d.Node(); layer:addChild(a); a:addChild(layer)", "already has a parent"},
        {"local a, b = korrin2d.Node(), korrin2d.Node(); a:addChild(b); b:addChild(a)", "below itself"},
        {"local a = korrin2d.Node(); a:addChild(a)", "below itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Clearing "after" first keeps a value from an earlier row from deciding the result. It is
        // set again only if the tested code returns without an error.
        EXPECT_FALSE(run(std::string("after = nil\n") + c.code + "\nafter = 'ran'"));
        EXPECT_NE(_stack->getLastError().find(c.error), std::string::npos) << _stack->getLastError();
        EXPECT_NE(logLine("LuaStack::executeString", c.error), "");
        EXPECT_EQ(global("after"), "");
        // A failed run must take its leftovers off the stack, or each error would make it grow.
        EXPECT_EQ(_stack->getTop(), 0);
    }
    frames(2);
    EXPECT_TRUE(run("after = 'ran'"));
    EXPECT_EQ(global("after"), "ran");
}

// The times are chosen around the checks: ten frames are about 0.17 s, before the call at 0.25 s,
// and seventy are about 1.17 s, past the one-second move and the 0.75 s sequence.
TEST_F(LuaBindings, ActionsRunOnTheFrameLoop) {
    ASSERT_TRUE(run(R"lua(
        mover = korrin2d.Node(); layer:addChild(mover)
        mover:runAction(korrin2d.MoveTo(1, 600, 300))
        fader = korrin2d.Node(); layer:addChild(fader)
        fader:runAction(korrin2d.Spawn{korrin2d.FadeOut(0.5), korrin2d.ScaleTo(0.5, 3), korrin2d.MoveBy(0.5, 10, 20)})
        calls = {}
        caller = korrin2d.Node(); caller:setTag(9); layer:addChild(caller)
        caller:runAction(korrin2d.Sequence{
            korrin2d.DelayTime(0.25),
            korrin2d.CallFunc(function(target) calls[#calls + 1] = target:getTag() end),
            korrin2d.FadeTo(0.25, 100),
            korrin2d.FadeIn(0.25),
        })
    )lua"))
        << _stack->getLastError();
    frames(10);
    lua_State* L = _stack->getLuaState();
    // The length of a Lua table can't be read as a global, so it is first copied into "count". The
    // result is text, hence the comparison with "0" and "1".
    auto callCount = [&] {
        _stack->executeString("count = #calls");
        return global("count");
    };
    EXPECT_EQ(callCount(), "0");
    frames(60);
    EXPECT_EQ(callCount(), "1");
    // The function receives the node that runs the action, here the one tagged 9.
    ASSERT_TRUE(_stack->executeString("assert(calls[1] == 9)"));
    lua_getglobal(L, "mover");
    Node* mover = _stack->toObject(-1);
    lua_getglobal(L, "fader");
    Node* fader = _stack->toObject(-1);
    lua_getglobal(L, "caller");
    Node* caller = _stack->toObject(-1);
    // The pointers stay good after the pop, because the globals and the layer still hold the
    // nodes.
    _stack->pop(3);
    ASSERT_TRUE(mover && fader && caller);
    // Compared with a tolerance, since the position is interpolated in floats.
    EXPECT_NEAR(mover->getPositionX(), 600, 0.01);
    EXPECT_NEAR(mover->getPositionY(), 300, 0.01);
    EXPECT_EQ(fader->getOpacity(), 0);
    EXPECT_FLOAT_EQ(fader->getScale(), 3);
    EXPECT_NEAR(fader->getPositionX(), 10, 0.01);
    EXPECT_NEAR(fader->getPositionY(), 20, 0.01);
    // FadeTo brings the opacity to 100 first; FadeIn then starts from there and must end at 255.
    EXPECT_EQ(caller->getOpacity(), 255);
    // A finished action has to leave the node's list, not stay there doing nothing.
    EXPECT_EQ(mover->getNumberOfRunningActions(), 0);
}

// A script action is a description: running it twice, or on two nodes, gives each run its own copy.
TEST_F(LuaBindings, OneActionObjectRunsOnSeveralNodes) {
    // Node b runs the same move twice at once, so it must travel 2 x 100 = 200 while a travels
    // 100. If the runs shared progress, these distances would come out wrong.
    ASSERT_TRUE(run(R"lua(
        local move = korrin2d.MoveBy(0.5, 100, 0)
        a = korrin2d.Node(); layer:addChild(a); a:runAction(move)
        b = korrin2d.Node(); layer:addChild(b); b:runAction(move); b:runAction(move)
        spin = korrin2d.Node(); layer:addChild(spin)
        ticks = 0
        spin:runAction(korrin2d.RepeatForever(korrin2d.Sequence{
            korrin2d.DelayTime(0.1), korrin2d.CallFunc(function() ticks = ticks + 1 end)}))
    )lua"))
        << _stack->getLastError();
    // Forty frames are about 0.67 s: enough to finish the 0.5 s moves and for the 0.1 s loop to
    // tick at least five times, leaving room for frame rounding.
    frames(40);
    ASSERT_TRUE(_stack->executeString(R"lua(
        assert(math.abs(select(1, a:getPosition()) - 100) < 0.01, 'a')
        assert(math.abs(select(1, b:getPosition()) - 200) < 0.01, 'b')
        assert(ticks >= 5, 'ticks ' .. ticks)
        spin:stopAllActions()
        stopped = ticks
    )lua"))
        << _stack->getLastError();
    // Half a second more would add several ticks if the endless action were still running.
    frames(30);
    EXPECT_EQ(global("ticks"), global("stopped"));
}

TEST_F(LuaBindings, MenuActivationCallsTheScriptsFunction) {
    // The second picture may be nil, but a first picture that can't be loaded makes the
    // constructor return nil instead of raising an error.
    ASSERT_TRUE(run(R"lua(
        chosen = {}
        local yes = korrin2d.MenuItemSprite(PICTURE, PICTURE, function(item) chosen[#chosen + 1] = item:getTag() end)
        yes:setTag(1)
        local no = korrin2d.MenuItemSprite(PICTURE, nil, function(item) chosen[#chosen + 1] = item:getTag() end)
        no:setTag(2)
        no:setPosition(0, -200)
        local menu = korrin2d.Menu{yes, no}
        menu:setTag(500)
        layer:addChild(menu, 20)
        assert(korrin2d.MenuItemSprite('no/such.png', PICTURE, function() end) == nil)
    )lua"))
        << _stack->getLastError();
    auto* menu = dynamic_cast<Menu*>(_layer->getChildByTag(500));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getChildrenCount(), 2);
    // A tap on the second item: the menu sits at the window centre (320, 480).
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    // The second item lies 200 below the menu, so the tap goes to 480 - 200 = 280. BEGAN selects
    // the item and ENDED on the same spot activates it.
    events->dispatchTouch(EventTouch::EventCode::BEGAN, Vec2(320, 280));
    events->dispatchTouch(EventTouch::EventCode::ENDED, Vec2(320, 280));
    frames(1);
    ASSERT_TRUE(_stack->executeString("assert(#chosen == 1 and chosen[1] == 2, #chosen)"))
        << _stack->getLastError();
    // Activating from code takes the same path to the Lua function as a tap, so the list grows to
    // two entries in call order.
    dynamic_cast<MenuItem*>(menu->getChildByTag(1))->activate();
    ASSERT_TRUE(_stack->executeString("assert(#chosen == 2 and chosen[2] == 1)")) << _stack->getLastError();
}

// After 22 frames (about 0.37 s) the 0.5 s call must still be waiting, and after 42 (0.7 s) it has
// run. Sixty more frames show that it doesn't repeat.
TEST_F(LuaBindings, ScheduledCallsRunOnceAfterTheirDelay) {
    ASSERT_TRUE(run(R"lua(
        fired = 0
        korrin2d.schedule(function() fired = fired + 1 end, 0.5)
        korrin2d.schedule(function() early = true end, 0)
    )lua"))
        << _stack->getLastError();
    frames(2);
    ASSERT_TRUE(_stack->executeString("assert(early == true)"));
    frames(20);
    EXPECT_EQ(global("fired"), "0");
    frames(20);
    EXPECT_EQ(global("fired"), "1");
    frames(60);
    EXPECT_EQ(global("fired"), "1");
}

// An error in a Lua function the engine calls is logged; the frame loop and the other work go on.
TEST_F(LuaBindings, ErrorsInCallbacksAreLoggedAndTheFrameLoopGoesOn) {
    ASSERT_TRUE(run(R"lua(
        mover = korrin2d.Node(); layer:addChild(mover)
        mover:runAction(korrin2d.MoveTo(1, 60, 0))
        local broken = korrin2d.Node(); layer:addChild(broken)
        broken:runAction(korrin2d.Sequence{
            korrin2d.CallFunc(function() error('action callback broke') end),
            korrin2d.CallFunc(function() afterError = 'ran' end)})
        korrin2d.schedule(function() local t; t.x = 1 end, 0.1)
        korrin2d.schedule(function() laterCall = 'ran' end, 0.2)
        local item = korrin2d.MenuItemSprite(PICTURE, PICTURE, function() error('choice broke') end)
        item:setTag(3)
        local menu = korrin2d.Menu{item}; menu:setTag(4); layer:addChild(menu)
    )lua"))
        << _stack->getLastError();
    // A third of a second passes both scheduled times, 0.1 s and 0.2 s, so the second call proves
    // that the failure of the first didn't stop the scheduler.
    frames(20);
    dynamic_cast<MenuItem*>(_layer->getChildByTag(4)->getChildByTag(3))->activate();
    // This makes seventy frames in all, enough for the one-second move that was running alongside
    // the errors to finish.
    frames(50);
    // The prefix of each line names the kind of holder that made the call, so the log tells a
    // broken action from a broken timer or menu item.
    EXPECT_NE(logLine("LuaStack::executeFunctionByRef CallFunc", "action callback broke"), "");
    EXPECT_NE(logLine("LuaStack::executeFunctionByRef schedule", "attempt to index"), "");
    EXPECT_NE(logLine("LuaStack::executeFunctionByRef MenuItemSprite", "choice broke"), "");
    // The error ends only that one function; the sequence goes on to its next action.
    EXPECT_EQ(global("afterError"), "ran");
    EXPECT_EQ(global("laterCall"), "ran");
    EXPECT_EQ(_stack->getTop(), 0);
    ASSERT_TRUE(_stack->executeString("local x = mover:getPosition(); assert(math.abs(x - 60) < 0.01, x)"))
        << _stack->getLastError();
}

// Script objects keep their node alive while the script can reach them, and only that long.
TEST_F(LuaBindings, ScriptObjectsRetainTheirNodes) {
    // Declared before the probe, which writes to it on destruction.
    bool destroyed = false;
    Probe* probe = Probe::create(&destroyed);
    _stack->pushObject(probe);
    _stack->pushObject(probe);
    // Pushing a node twice must give the same Lua object, not two wrappers, so that scripts can
    // compare nodes and use them as table keys.
    EXPECT_TRUE(lua_rawequal(_stack->getLuaState(), -1, -2));
    lua_setglobal(_stack->getLuaState(), "held");
    // One copy went into "held" and this drops the other, so the global is now the only script
    // reference.
    _stack->pop();
    AutoreleasePool::getInstance()->clear();  // the creator's reference goes
    EXPECT_FALSE(destroyed);
    // Two collections, because whatever a finaliser lets go of in the first can only be freed in
    // the second. Here neither may touch the probe, since "held" still reaches it.
    ASSERT_TRUE(_stack->executeString("held:setTag(5); collectgarbage(); collectgarbage()"));
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(probe->getTag(), 5);
    ASSERT_TRUE(_stack->executeString("held = nil; collectgarbage(); collectgarbage()"));
    // With the pool's reference gone as well, the script's was the last one, so collecting it
    // destroys the node.
    EXPECT_TRUE(destroyed);

    // A node in the tree outlives its script object; a new push gives a working object again.
    ASSERT_TRUE(run("local n = korrin2d.Node(); n:setTag(8); layer:addChild(n); n = nil; collectgarbage()"));
    frames(1);
    // The first Lua object was collected, so this lookup has to wrap the node again. The tag
    // survives because it is stored in the node.
    ASSERT_TRUE(run("assert(layer:getChildByTag(8):getTag() == 8)"));
}

// Lua functions held by actions, items and scheduled calls are released with their holder.
TEST_F(LuaBindings, HeldFunctionsAreReleasedWithTheirHolder) {
    // The weak keys let the table count the functions without keeping them alive. Three are
    // expected after collection: one in the action, one in the menu item and one in the scheduled
    // call. The script's locals are no help, as they end with the chunk.
    ASSERT_TRUE(run(R"lua(
        weak = setmetatable({}, {__mode = 'k'})
        local function track(f) weak[f] = true; return f end
        local n = korrin2d.Node(); n:setTag(1); layer:addChild(n)
        n:runAction(korrin2d.RepeatForever(korrin2d.Sequence{
            korrin2d.DelayTime(1), korrin2d.CallFunc(track(function() end))}))
        local menu = korrin2d.Menu{korrin2d.MenuItemSprite(PICTURE, PICTURE, track(function() end))}
        menu:setTag(2); layer:addChild(menu)
        korrin2d.schedule(track(function() end), 0.1)
        function countHeld() local c = 0; for _ in pairs(weak) do c = c + 1 end; return c end
        collectgarbage(); collectgarbage()
        assert(countHeld() == 3, countHeld())
    )lua"))
        << _stack->getLastError();
    frames(10);  // the scheduled call ran and let go
    ASSERT_TRUE(run("layer:removeChildByTag(1); layer:removeChildByTag(2)"));
    frames(1);
    // Zero means that every holder gave up its registry reference. A single one left behind would
    // keep its function for as long as the state lives.
    ASSERT_TRUE(
        _stack->executeString("collectgarbage(); collectgarbage(); assert(countHeld() == 0, countHeld())"))
        << _stack->getLastError();
}

// Closing the state while the engine still holds script callbacks leaves them inert.
TEST_F(LuaBindings, CallbacksOutlivingTheStateDoNothing) {
    ASSERT_TRUE(run(R"lua(
        local n = korrin2d.Node(); n:setTag(1); layer:addChild(n)
        n:runAction(korrin2d.Sequence{korrin2d.DelayTime(0.1), korrin2d.CallFunc(function() error('late') end)})
        korrin2d.schedule(function() error('late') end, 0.1)
    )lua"))
        << _stack->getLastError();
    // Both callbacks are still pending here, due at 0.1 s, so the engine keeps them past the end
    // of the Lua state.
    LuaEngine::destroyInstance();
    // The pointer belonged to the destroyed engine; it is cleared until a new one is fetched.
    _stack = nullptr;
    frames(30);
    // The half second covers both due times. A callback that had run would have logged its "late"
    // error.
    EXPECT_EQ(logLine("LuaStack", "late"), "");
    // Drops the node and its action with the state already closed, so letting go of the held
    // function must not touch that state either.
    _layer->removeAllChildren();
    frames(1);
    // Asking again creates a new engine, which has its bindings and lacks io like the first.
    // TearDown then destroys this one.
    _stack = LuaEngine::getInstance()->getLuaStack();
    EXPECT_TRUE(_stack->executeString("assert(korrin2d.Node ~= nil and io == nil)"));
}

// Registration has to fill in the existing table, not replace it: the removed constructor comes
// back, while a field the script added stays.
TEST_F(LuaBindings, RegisteringAgainKeepsTheScriptsOwnFields) {
    ASSERT_TRUE(_stack->executeString("korrin2d.mine = 7; korrin2d.Node = nil"));
    LuaEngine::getInstance()->registerBindings();
    ASSERT_TRUE(_stack->executeString("assert(korrin2d.mine == 7 and korrin2d.Node ~= nil)"));
}
