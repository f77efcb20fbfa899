/*
 * Makes nodes, actions, delayed calls and the window size available to Lua scripts. registerAll
 * adds methods to the node metatable, which must exist by then, and fills a global table with
 * constructors. A constructor reads its arguments, creates the engine object and pushes it: nodes
 * through LuaStack, actions in a userdata box that holds one reference. Script functions are
 * wrapped in a LuaCallback shared by the engine's closures, so the registry ref lasts as long as
 * the last closure. Arguments that fail a check raise a Lua error.
 */
#include "korrin2d/script/LuaBindings.h"

#include <cmath>
#include <memory>
#include <string>

#include "korrin2d/actions/Actions.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/Node.h"
#include "korrin2d/scene/Sprite.h"
#include "korrin2d/scheduler/Scheduler.h"
#include "korrin2d/script/LuaStack.h"

namespace korrin2d {

namespace {

constexpr float kDefaultLabelFontSize = 24.0f;
const char* const kScheduleKey = "korrin2d.schedule";

// A Lua function kept for the engine. The registry ref is given back when the last holder lets go; once the
// stack is gone the callback does nothing.
class LuaCallback {
public:
    // `what` is kept as a bare pointer and labels later calls, so it must outlive the object; the
    // bindings here pass string literals.
    LuaCallback(LuaStack* stack, int ref, const char* what)
        : _life(stack->getLifeToken()), _ref(ref), _what(what) {}
    ~LuaCallback() {
        std::shared_ptr<LuaStack*> life = _life.lock();
        if (life && *life)
            (*life)->releaseFunction(_ref);
    }
    // A copy would give the same registry ref back twice, so holders share one object through
    // shared_ptr instead.
    LuaCallback(const LuaCallback&) = delete;
    LuaCallback& operator=(const LuaCallback&) = delete;

    // Raises unless the argument is a function.
    static std::shared_ptr<LuaCallback> fromArg(lua_State* L, int index, const char* what) {
        luaL_checktype(L, index, LUA_TFUNCTION);
        LuaStack* stack = LuaStack::fromState(L);
        if (!stack)
            luaL_error(L, "%s: not a korrin2d Lua state", what);
        // The registry is shared by every thread of the state, so the ref is made on the calling thread.
        lua_pushvalue(L, index);
        // luaL_ref pops the copy pushed above, which leaves the arguments of the calling binding
        // where they were.
        int ref = luaL_ref(L, LUA_REGISTRYINDEX);
        return std::make_shared<LuaCallback>(stack, ref, what);
    }

    // Calls the function with `node` as its argument (none for nullptr). Errors are logged by the stack.
    void call(Node* node) const {
        // The token holds a pointer to the stack. It can be gone or contain null, and in both
        // cases the call ends here without touching Lua.
        std::shared_ptr<LuaStack*> life = _life.lock();
        if (!life || !*life)
            return;
        LuaStack* stack = *life;
        int numArgs = 0;
        if (node) {
            stack->pushObject(node);
            numArgs = 1;
        }
        stack->executeFunctionByRef(_ref, numArgs, 0, _what);
    }

private:
    std::weak_ptr<LuaStack*> _life;
    int _ref;
    const char* _what;
};

// --- argument helpers ---------------------------------------------------------------------------------

unsigned char checkByte(lua_State* L, int index) {
    // Clamps instead of letting the value wrap: 300 gives 255, where a plain cast would give 44,
    // and -5 gives 0.
    int value = LuaStack::checkInt(L, index);
    return static_cast<unsigned char>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

float checkFloat(lua_State* L, int index) {
    return static_cast<float>(LuaStack::checkNumber(L, index));
}

float checkDuration(lua_State* L, int index) {
    double duration = LuaStack::checkNumber(L, index);
    // The negated comparison refuses NaN along with negative numbers, because `NaN >= 0` is false.
    if (!(duration >= 0))
        luaL_argerror(L, index, "duration must not be negative");
    return static_cast<float>(duration);
}

// An optional argument is absent when it is none or nil.
bool hasArg(lua_State* L, int index) {
    return !lua_isnoneornil(L, index);
}

// Narrows a node argument to one class and raises otherwise, so callers can use the result without
// a null test. The message built by lua_pushfstring lies on the Lua stack and stays alive while
// luaL_argerror reads it.
template <class T>
T* checkNodeOf(lua_State* L, int index, const char* kind) {
    Node* node = LuaStack::toNode(L, index);
    T* typed = dynamic_cast<T*>(node);
    if (!typed)
        luaL_argerror(L, index, lua_pushfstring(L, "%s expected, got %s", kind, node->getClassName()));
    return typed;
}

// Lets a binding finish in one statement: the 1 is the number of results for Lua. Callers pass on
// what a create or a lookup returned without testing it for null.
int pushNodeOrNil(lua_State* L, Node* node) {
    LuaStack::pushNode(L, node);
    return 1;
}

// --- action objects -------------------------------------------------------------------------------------

struct ActionBox {
    // The box owns one reference, taken in pushAction and given back in actionGc, which leaves
    // null here.
    Action* action;
};

// The pointer is cleared before the release, since releasing can destroy the action and, through a
// CallFunc closure, lead back into Lua by way of ~LuaCallback. A second call finds null and does
// nothing.
int actionGc(lua_State* L) {
    auto* box = static_cast<ActionBox*>(lua_touserdata(L, 1));
    if (box && box->action) {
        Action* action = box->action;
        box->action = nullptr;
        action->release();
    }
    return 0;
}

int actionToString(lua_State* L) {
    lua_pushstring(L, LuaBindings::kActionMetatable);
    return 1;
}

// Actions handed to scripts are descriptions: every runAction and every composite takes its own copy, so one
// script object can be run on several nodes, or twice, without sharing running state.
template <class T>
T* copyOf(T* action) {
    return static_cast<T*>(action->clone());
}

// Reads an array of actions (Sequence{...}, Spawn{...}); raises for an empty list or a non-action entry.
Vector<FiniteTimeAction*> checkActionList(lua_State* L, int index, const char* what) {
    luaL_checktype(L, index, LUA_TTABLE);
    int count = static_cast<int>(lua_objlen(L, index));
    if (count == 0)
        luaL_argerror(L, index, lua_pushfstring(L, "%s needs at least one action", what));
    // A hole or a foreign value gives a null box, and an action that is not a FiniteTimeAction
    // fails the cast; both are reported with the number of the entry.
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, index, i);
        auto* box = static_cast<ActionBox*>(luaL_testudata(L, -1, LuaBindings::kActionMetatable));
        if (!box || !box->action || !dynamic_cast<FiniteTimeAction*>(box->action))
            luaL_error(L, "%s: entry %d is not an action", what, i);
        lua_pop(L, 1);
    }
    // Validated first, so no error is raised while the vector holds references.
    Vector<FiniteTimeAction*> actions;
    // The unchecked lua_touserdata and static_cast rely on the first loop. Both loops read with
    // raw access, so no metamethod can run and change the list between them.
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, index, i);
        auto* box = static_cast<ActionBox*>(lua_touserdata(L, -1));
        actions.pushBack(copyOf(static_cast<FiniteTimeAction*>(box->action)));
        lua_pop(L, 1);
    }
    return actions;
}

// Common end of the action constructors: a null from `create` becomes a Lua error, so a script
// does not receive nil in place of an action.
int pushNewAction(lua_State* L, Action* action) {
    if (!action)
        return luaL_error(L, "the action could not be created");
    LuaBindings::pushAction(L, action);
    return 1;
}

int lMoveTo(lua_State* L) {
    // C++ does not fix the order in which these arguments are evaluated. The values do not depend
    // on it, as each is read by its index, but with several bad arguments it is open which one
    // gets reported.
    return pushNewAction(L, MoveTo::create(checkDuration(L, 1), Vec2(checkFloat(L, 2), checkFloat(L, 3))));
}

int lMoveBy(lua_State* L) {
    return pushNewAction(L, MoveBy::create(checkDuration(L, 1), Vec2(checkFloat(L, 2), checkFloat(L, 3))));
}

int lScaleTo(lua_State* L) {
    float duration = checkDuration(L, 1);
    float sx = checkFloat(L, 2);
    float sy = hasArg(L, 3) ? checkFloat(L, 3) : sx;
    return pushNewAction(L, ScaleTo::create(duration, sx, sy));
}

int lFadeTo(lua_State* L) {
    return pushNewAction(L, FadeTo::create(checkDuration(L, 1), checkByte(L, 2)));
}
int lFadeIn(lua_State* L) {
    return pushNewAction(L, FadeIn::create(checkDuration(L, 1)));
}
int lFadeOut(lua_State* L) {
    return pushNewAction(L, FadeOut::create(checkDuration(L, 1)));
}
int lDelayTime(lua_State* L) {
    return pushNewAction(L, DelayTime::create(checkDuration(L, 1)));
}

int lSequence(lua_State* L) {
    Vector<FiniteTimeAction*> actions = checkActionList(L, 1, "Sequence");
    return pushNewAction(L, Sequence::create(actions));
}

int lSpawn(lua_State* L) {
    Vector<FiniteTimeAction*> actions = checkActionList(L, 1, "Spawn");
    return pushNewAction(L, Spawn::create(actions));
}

int lRepeatForever(lua_State* L) {
    // toAction has already raised for anything but an action; the cast then narrows it to an
    // ActionInterval, so being a FiniteTimeAction is not enough here.
    auto* inner = dynamic_cast<ActionInterval*>(LuaBindings::toAction(L, 1));
    if (!inner)
        return luaL_argerror(L, 1, "timed action expected");
    return pushNewAction(L, RepeatForever::create(copyOf(inner)));
}

int lCallFunc(lua_State* L) {
    std::shared_ptr<LuaCallback> callback = LuaCallback::fromArg(L, 1, "CallFunc");
    // Copies of the closure share one LuaCallback, so the function has a single registry ref
    // however many copies exist, and it is released with the last of them.
    return pushNewAction(L, CallFuncN::create([callback](Node* target) {
                             std::shared_ptr<LuaCallback> keep = callback;  // may outlive the action
                             keep->call(target);
                         }));
}

// --- node constructors ----------------------------------------------------------------------------------

int lNode(lua_State* L) {
    return pushNodeOrNil(L, Node::create());
}
int lLayer(lua_State* L) {
    return pushNodeOrNil(L, Layer::create());
}

int lLayerColor(lua_State* L) {
    Color4B color(checkByte(L, 1), checkByte(L, 2), checkByte(L, 3), checkByte(L, 4));
    // As soon as width or height is given, both are read, so a lone width is not silently ignored:
    // the missing height goes through checkFloat too.
    if (hasArg(L, 5) || hasArg(L, 6))
        return pushNodeOrNil(L, LayerColor::create(color, checkFloat(L, 5), checkFloat(L, 6)));
    return pushNodeOrNil(L, LayerColor::create(color));
}

int lSprite(lua_State* L) {
    std::string file = LuaStack::checkString(L, 1);
    return pushNodeOrNil(L, Sprite::create(file));
}

int lLabel(lua_State* L) {
    std::string text = LuaStack::checkString(L, 1);
    std::string font = hasArg(L, 2) ? LuaStack::checkString(L, 2) : std::string();
    float size = hasArg(L, 3) ? checkFloat(L, 3) : kDefaultLabelFontSize;
    if (!(size > 0))
        return luaL_argerror(L, 3, "font size must be positive");
    // The suffix chooses the kind of font: "Arial.ttf" has 9 characters and the 4 from position 5
    // match, so it is created as TTF. The test is case sensitive, and a name that is only ".ttf"
    // counts as a system font.
    bool ttf = font.size() > 4 && font.compare(font.size() - 4, 4, ".ttf") == 0;
    Label* label =
        ttf ? Label::createWithTTF(text, font, size) : Label::createWithSystemFont(text, font, size);
    return pushNodeOrNil(L, label);
}

int lMenuItemSprite(lua_State* L) {
    std::string normalFile = LuaStack::checkString(L, 1);
    std::string selectedFile = hasArg(L, 2) ? LuaStack::checkString(L, 2) : normalFile;
    // A wrong type is reported before any sprite is created. The function itself is referenced
    // only once both sprites exist, so a failed load leaves no registry ref to give back.
    if (hasArg(L, 3))
        luaL_checktype(L, 3, LUA_TFUNCTION);
    Sprite* normal = Sprite::create(normalFile);
    Sprite* selected = normal ? Sprite::create(selectedFile) : nullptr;
    if (!normal || !selected) {
        lua_pushnil(L);
        return 1;
    }
    ccMenuCallback onActivate;
    if (hasArg(L, 3)) {
        std::shared_ptr<LuaCallback> callback = LuaCallback::fromArg(L, 3, "MenuItemSprite");
        onActivate = [callback](Ref* sender) {
            std::shared_ptr<LuaCallback> keep = callback;  // may outlive the item
            // A sender that is not a Node becomes null here, and the function then runs without an
            // argument.
            keep->call(dynamic_cast<Node*>(sender));
        };
    }
    return pushNodeOrNil(L, MenuItemSprite::create(normal, selected, onActivate));
}

int lMenu(lua_State* L) {
    int count = 0;
    if (hasArg(L, 1)) {
        luaL_checktype(L, 1, LUA_TTABLE);
        count = static_cast<int>(lua_objlen(L, 1));
    }
    // Checks all entries before the vector below takes any of them, as checkActionList does. An
    // item that already has a parent is refused rather than moved.
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, 1, i);
        auto* item = dynamic_cast<MenuItem*>(LuaStack::testNode(L, -1));
        if (!item)
            return luaL_error(L, "Menu: entry %d is not a menu item", i);
        if (item->getParent())
            return luaL_error(L, "Menu: entry %d already has a parent", i);
        lua_pop(L, 1);
    }
    Vector<MenuItem*> items;
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, 1, i);
        items.pushBack(dynamic_cast<MenuItem*>(LuaStack::testNode(L, -1)));
        lua_pop(L, 1);
    }
    return pushNodeOrNil(L, Menu::createWithArray(items));
}

// --- scheduler and director -----------------------------------------------------------------------------

int lSchedule(lua_State* L) {
    std::shared_ptr<LuaCallback> callback;
    // The delay is checked before fromArg makes a registry ref, so a bad delay leaves nothing to
    // undo.
    float delay = checkDuration(L, 2);
    callback = LuaCallback::fromArg(L, 1, "schedule");
    // The callback object is the timer's target, so every pending call has its own entry.
    void* target = callback.get();
    // Interval 0 and repeat 0 make a single run: with a delay of 1.5 the timer fires in the first
    // frame that brings its elapsed time to 1.5 s and is then exhausted; with delay 0 it fires on
    // its first tick. The closure stored in the timer keeps the target alive, so no other callback
    // can get the same address while the timer exists. That is why all calls can share one key.
    Director::getInstance()->getScheduler()->schedule(
        [callback](float) {
            std::shared_ptr<LuaCallback> keep = callback;  // the timer is removed after this run
            keep->call(nullptr);
        },
        target, 0.0f, 0, delay, false, kScheduleKey);
    return 0;
}

int lGetWinSize(lua_State* L) {
    Size size = Director::getInstance()->getWinSize();
    lua_pushnumber(L, size.width);
    lua_pushnumber(L, size.height);
    return 2;
}

// --- node methods -----------------------------------------------------------------------------------------

int mAddChild(lua_State* L) {
    Node* parent = LuaStack::toNode(L, 1);
    Node* child = LuaStack::toNode(L, 2);
    if (child->getParent())
        return luaL_argerror(L, 2, "the child already has a parent");
    // Walks from the parent up to its root. The parent itself is tested first, so adding a node to
    // itself is refused too. A loop in the tree would make walks like this one endless.
    for (Node* n = parent; n; n = n->getParent()) {
        if (n == child)
            return luaL_argerror(L, 2, "a node cannot be added below itself");
    }
    // A nil z order keeps the child's own, so a tag can be given alone: addChild(child, nil, tag).
    int z = hasArg(L, 3) ? LuaStack::checkInt(L, 3) : child->getLocalZOrder();
    if (hasArg(L, 4)) {
        parent->addChild(child, z, LuaStack::checkInt(L, 4));
    } else {
        parent->addChild(child, z);
    }
    return 0;
}

int mGetChildByTag(lua_State* L) {
    Node* node = LuaStack::toNode(L, 1);
    return pushNodeOrNil(L, node->getChildByTag(LuaStack::checkInt(L, 2)));
}

int mRemoveChildByTag(lua_State* L) {
    Node* node = LuaStack::toNode(L, 1);
    node->removeChildByTag(LuaStack::checkInt(L, 2), true);
    return 0;
}

int mRemoveFromParent(lua_State* L) {
    LuaStack::toNode(L, 1)->removeFromParent();
    return 0;
}

int mGetParent(lua_State* L) {
    return pushNodeOrNil(L, LuaStack::toNode(L, 1)->getParent());
}

int mSetTag(lua_State* L) {
    LuaStack::toNode(L, 1)->setTag(LuaStack::checkInt(L, 2));
    return 0;
}

int mGetTag(lua_State* L) {
    lua_pushinteger(L, LuaStack::toNode(L, 1)->getTag());
    return 1;
}

int mSetPosition(lua_State* L) {
    Node* node = LuaStack::toNode(L, 1);
    node->setPosition(checkFloat(L, 2), checkFloat(L, 3));
    return 0;
}

int mGetPosition(lua_State* L) {
    const Vec2& position = LuaStack::toNode(L, 1)->getPosition();
    lua_pushnumber(L, position.x);
    lua_pushnumber(L, position.y);
    return 2;
}

int mSetAnchorPoint(lua_State* L) {
    Node* node = LuaStack::toNode(L, 1);
    node->setAnchorPoint(Vec2(checkFloat(L, 2), checkFloat(L, 3)));
    return 0;
}

int mSetScale(lua_State* L) {
    Node* node = LuaStack::toNode(L, 1);
    float sx = checkFloat(L, 2);
    node->setScale(sx, hasArg(L, 3) ? checkFloat(L, 3) : sx);
    return 0;
}

int mGetScale(lua_State* L) {
    Node* node = LuaStack::toNode(L, 1);
    lua_pushnumber(L, node->getScaleX());
    lua_pushnumber(L, node->getScaleY());
    return 2;
}

int mSetOpacity(lua_State* L) {
    Node* node = LuaStack::toNode(L, 1);
    node->setOpacity(checkByte(L, 2));
    return 0;
}

int mGetOpacity(lua_State* L) {
    lua_pushinteger(L, LuaStack::toNode(L, 1)->getOpacity());
    return 1;
}

int mSetVisible(lua_State* L) {
    Node* node = LuaStack::toNode(L, 1);
    // A missing argument raises, so a bare setVisible() does not hide the node. An explicit nil or
    // false hides it; by Lua's rules any other value, 0 included, shows it.
    luaL_checkany(L, 2);
    node->setVisible(lua_toboolean(L, 2) != 0);
    return 0;
}

int mIsVisible(lua_State* L) {
    lua_pushboolean(L, LuaStack::toNode(L, 1)->isVisible() ? 1 : 0);
    return 1;
}

int mSetColor(lua_State* L) {
    Node* node = LuaStack::toNode(L, 1);
    node->setColor(Color3B(checkByte(L, 2), checkByte(L, 3), checkByte(L, 4)));
    return 0;
}

int mGetColor(lua_State* L) {
    const Color3B& color = LuaStack::toNode(L, 1)->getColor();
    lua_pushinteger(L, color.r);
    lua_pushinteger(L, color.g);
    lua_pushinteger(L, color.b);
    return 3;
}

int mSetContentSize(lua_State* L) {
    Node* node = LuaStack::toNode(L, 1);
    node->setContentSize(Size(checkFloat(L, 2), checkFloat(L, 3)));
    return 0;
}

int mGetContentSize(lua_State* L) {
    const Size& size = LuaStack::toNode(L, 1)->getContentSize();
    lua_pushnumber(L, size.width);
    lua_pushnumber(L, size.height);
    return 2;
}

int mSetString(lua_State* L) {
    // setString is in the method table that all nodes share, so whether this one is a label has to
    // be checked on each call.
    Label* label = checkNodeOf<Label>(L, 1, "label");
    label->setString(LuaStack::checkString(L, 2));
    return 0;
}

int mGetString(lua_State* L) {
    const std::string& text = checkNodeOf<Label>(L, 1, "label")->getString();
    // Pushed with its length, so a zero byte inside the text does not cut it short.
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int mRunAction(lua_State* L) {
    Node* node = LuaStack::toNode(L, 1);
    Action* action = LuaBindings::toAction(L, 2);
    node->runAction(copyOf(action));
    return 0;
}

int mStopAllActions(lua_State* L) {
    LuaStack::toNode(L, 1)->stopAllActions();
    return 0;
}

int mGetNumberOfRunningActions(lua_State* L) {
    lua_pushinteger(L, static_cast<lua_Integer>(LuaStack::toNode(L, 1)->getNumberOfRunningActions()));
    return 1;
}

int mGetClassName(lua_State* L) {
    lua_pushstring(L, LuaStack::toNode(L, 1)->getClassName());
    return 1;
}

// luaL_setfuncs reads up to the null pair, so new entries have to go above it.
const luaL_Reg kNodeMethods[] = {
    {"addChild", mAddChild},
    {"getChildByTag", mGetChildByTag},
    {"removeChildByTag", mRemoveChildByTag},
    {"removeFromParent", mRemoveFromParent},
    {"getParent", mGetParent},
    {"setTag", mSetTag},
    {"getTag", mGetTag},
    {"setPosition", mSetPosition},
    {"getPosition", mGetPosition},
    {"setAnchorPoint", mSetAnchorPoint},
    {"setScale", mSetScale},
    {"getScale", mGetScale},
    {"setOpacity", mSetOpacity},
    {"getOpacity", mGetOpacity},
    {"setVisible", mSetVisible},
    {"isVisible", mIsVisible},
    {"setColor", mSetColor},
    {"getColor", mGetColor},
    {"setContentSize", mSetContentSize},
    {"getContentSize", mGetContentSize},
    {"setString", mSetString},
    {"getString", mGetString},
    {"runAction", mRunAction},
    {"stopAllActions", mStopAllActions},
    {"getNumberOfRunningActions", mGetNumberOfRunningActions},
    {"getClassName", mGetClassName},
    {nullptr, nullptr},
};

const luaL_Reg kTableFunctions[] = {
    {"Node", lNode},
    {"Layer", lLayer},
    {"LayerColor", lLayerColor},
    {"Sprite", lSprite},
    {"Label", lLabel},
    {"Menu", lMenu},
    {"MenuItemSprite", lMenuItemSprite},
    {"MoveTo", lMoveTo},
    {"MoveBy", lMoveBy},
    {"ScaleTo", lScaleTo},
    {"FadeTo", lFadeTo},
    {"FadeIn", lFadeIn},
    {"FadeOut", lFadeOut},
    {"DelayTime", lDelayTime},
    {"Sequence", lSequence},
    {"Spawn", lSpawn},
    {"RepeatForever", lRepeatForever},
    {"CallFunc", lCallFunc},
    {"schedule", lSchedule},
    {nullptr, nullptr},
};

const luaL_Reg kDirectorFunctions[] = {
    {"getWinSize", lGetWinSize},
    {nullptr, nullptr},
};

}  // namespace

// Wraps the action in a userdata that releases it when collected, so the action lives at least as
// long as the script can reach the box. The metatable goes on last: from then on actionGc can run,
// and it needs the field filled and the reference taken.
void LuaBindings::pushAction(lua_State* L, Action* action) {
    if (!action) {
        lua_pushnil(L);
        return;
    }
    auto* box = static_cast<ActionBox*>(lua_newuserdata(L, sizeof(ActionBox)));
    box->action = action;
    action->retain();
    luaL_getmetatable(L, kActionMetatable);
    lua_setmetatable(L, -2);
}

// Does not return null: luaL_typerror raises for a foreign value and for a box emptied by
// actionGc. The reference stays with the box, so code that keeps the action for longer needs its
// own; the bindings here clone it.
Action* LuaBindings::toAction(lua_State* L, int index) {
    int at = LuaStack::checkArgIndex(L, index, "action");
    auto* box = static_cast<ActionBox*>(luaL_testudata(L, at, kActionMetatable));
    if (!box || !box->action)
        luaL_typerror(L, at, "action");
    return box->action;
}

// Leaves the Lua stack as it found it. It can run again on the same state: the functions are set
// anew, while the existing tables and the action metatable are kept.
void LuaBindings::registerAll(lua_State* L) {
    if (!LuaStack::fromState(L)) {
        log("LuaBindings::registerAll the state does not belong to a LuaStack");
        return;
    }
    int top = lua_gettop(L);

    // The methods go into the existing __index table, so nodes pushed earlier get them as well. If
    // the metatable were not registered yet, nil would be pushed and the lookup of __index would
    // raise an error.
    luaL_getmetatable(L, LuaStack::kNodeMetatable);
    lua_getfield(L, -1, "__index");
    luaL_setfuncs(L, kNodeMethods, 0);
    lua_settop(L, top);

    if (luaL_newmetatable(L, kActionMetatable)) {
        lua_pushcfunction(L, actionGc);
        lua_setfield(L, -2, "__gc");
        lua_pushcfunction(L, actionToString);
        lua_setfield(L, -2, "__tostring");
        // With __metatable set, getmetatable gives a script this string and setmetatable refuses
        // to work, so a script cannot fetch __gc that way and release an action early.
        lua_pushstring(L, kActionMetatable);
        lua_setfield(L, -2, "__metatable");
    }
    lua_settop(L, top);

    // A global table that already exists is extended, not replaced, so entries put there by others
    // survive. The nested Director table is treated the same way.
    lua_getglobal(L, kTableName);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
    }
    luaL_setfuncs(L, kTableFunctions, 0);
    lua_getfield(L, -1, "Director");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
    }
    luaL_setfuncs(L, kDirectorFunctions, 0);
    // Stores and pops the Director table, which leaves the outer table on top for lua_setglobal.
    lua_setfield(L, -2, "Director");
    lua_setglobal(L, kTableName);
    lua_settop(L, top);
}

}  // namespace korrin2d
