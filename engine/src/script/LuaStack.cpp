/*
 * Wraps one Lua state and runs scripts and functions in it, turning Lua errors into a false
 * result, a log line and _lastError. Callers push arguments, and the execute methods place the
 * function beneath them and go through protectedCall, which installs a traceback handler around
 * lua_pcall. Nodes cross into Lua as userdata boxes that hold a reference, and a weak registry
 * cache lets a live box be reused for the same node. The registry also maps the state back to its
 * LuaStack, so static functions that receive only a lua_State can find it. The static check
 * functions raise Lua errors, while the to functions fall back to a default.
 */
#include "korrin2d/script/LuaStack.h"

#include <climits>
#include <cmath>
#include <new>

#include "korrin2d/base/Log.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/scene/Node.h"

namespace korrin2d {

namespace {

// Registry keys: the addresses of these objects are unique light userdata.
char kStackKey;
char kObjectCacheKey;

// The payload of a node script object. `node` is retained while set; __gc releases it and clears it.
struct NodeBox {
    Node* node;
};

int nodeGc(lua_State* L) {
    auto* box = static_cast<NodeBox*>(lua_touserdata(L, 1));
    if (box && box->node) {
        Node* node = box->node;
        // Cleared before the release, because releasing may destroy the node and run further code;
        // anything that looks at this box meanwhile, or a second __gc call, then finds null.
        box->node = nullptr;
        node->release();
    }
    return 0;
}

int nodeToString(lua_State* L) {
    auto* box = static_cast<NodeBox*>(lua_touserdata(L, 1));
    if (!box || !box->node) {
        lua_pushstring(L, "korrin2d.Node (released)");
    } else {
        lua_pushfstring(L, "korrin2d.Node %s (tag %d)", box->node->getClassName(), box->node->getTag());
    }
    return 1;
}

// Compares the nodes inside the boxes, not the boxes. A released box yields null from testNode, so
// two different released boxes are unequal.
int nodeEq(lua_State* L) {
    Node* a = LuaStack::testNode(L, 1);
    Node* b = LuaStack::testNode(L, 2);
    lua_pushboolean(L, a != nullptr && a == b);
    return 1;
}

// Runs only for an error raised outside any protected call. It can do no more than log, since Lua
// ends the process once a panic function returns.
int panicHandler(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    log("LuaStack::panic unprotected error: %s", message ? message : "(no message)");
    return 0;
}

// Level 0 is the C function now running, so the name is the one its Lua caller used. Lua cannot
// always work out a name, for instance after a tail call, and then "?" stands in.
const char* currentFunctionName(lua_State* L) {
    lua_Debug ar;
    if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "n", &ar) && ar.name)
        return ar.name;
    return "?";
}

// Strips io, debug and ffi, the process and file-system parts of os, and the native module loaders.
const char* const kRemoveUnsafeLibraries = R"lua(
    io = nil
    debug = nil
    local loaded = package.loaded
    loaded.io = nil
    loaded.debug = nil
    loaded.ffi = nil
    package.preload.ffi = nil
    os.execute = nil
    os.remove = nil
    os.rename = nil
    os.exit = nil
    os.tmpname = nil
    package.loadlib = nil
    package.cpath = ""
    local loaders = package.loaders
    for i = #loaders, 3, -1 do
        table.remove(loaders, i)
    end
)lua";

}  // namespace

LuaStack::LuaStack() {
    _state = luaL_newstate();
    if (!_state) {
        log("LuaStack::LuaStack cannot create a Lua state");
        // Throwing here means the destructor never runs, so it need not cope with a null state.
        throw std::bad_alloc();
    }
    lua_atpanic(_state, panicHandler);
    luaL_openlibs(_state);
    lua_pushlightuserdata(_state, &kStackKey);
    lua_pushlightuserdata(_state, this);
    lua_rawset(_state, LUA_REGISTRYINDEX);
    createObjectMetatables();
    // A shared cell holding this stack's address. Whoever keeps a copy of the shared pointer can
    // test the cell after the stack has died, because the destructor sets it to null while the
    // cell itself lives on.
    _life = std::make_shared<LuaStack*>(this);
}

LuaStack::~LuaStack() {
    // Callbacks still held by nodes and actions must see the stack as gone before the objects' __gc runs
    // (a released node may destroy such a callback while the state closes).
    *_life = nullptr;
    _life.reset();
    lua_State* L = _state;
    _state = nullptr;
    lua_close(L);
}

// The registry is shared by all coroutines of a state, so this also works when L is a coroutine
// and not the main state. The result is null if no LuaStack was stored there.
LuaStack* LuaStack::fromState(lua_State* L) {
    if (!L)
        return nullptr;
    lua_pushlightuserdata(L, &kStackKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* stack = static_cast<LuaStack*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return stack;
}

void LuaStack::createObjectMetatables() {
    lua_State* L = _state;
    luaL_newmetatable(L, kNodeMetatable);
    lua_pushcfunction(L, nodeGc);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, nodeToString);
    lua_setfield(L, -2, "__tostring");
    lua_pushcfunction(L, nodeEq);
    lua_setfield(L, -2, "__eq");
    // Hides the metatable from getmetatable, so a script cannot call __gc itself.
    lua_pushstring(L, kNodeMetatable);
    lua_setfield(L, -2, "__metatable");
    // The methods table; the bindings fill it.
    lua_newtable(L);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);

    // node address -> its live script object; weak values, so the cache never keeps an object alive.
    lua_pushlightuserdata(L, &kObjectCacheKey);
    // The first table is the cache and the second its metatable, whose __mode of "v" makes the
    // values weak. The key pushed earlier stays below them until the rawset stores the pair.
    lua_newtable(L);
    lua_newtable(L);
    lua_pushstring(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Must follow luaL_openlibs, since the chunk edits the library tables. Its loop runs downward so
// that removal does not shift entries still to be visited: with four loaders it removes 4, then 3,
// leaving the preload and Lua path loaders. A failure is logged and not reported to the caller.
void LuaStack::removeUnsafeLibraries() {
    if (luaL_loadbuffer(_state, kRemoveUnsafeLibraries,
                        std::char_traits<char>::length(kRemoveUnsafeLibraries),
                        "=removeUnsafeLibraries") != 0 ||
        lua_pcall(_state, 0, 0, 0) != 0) {
        log("LuaStack::removeUnsafeLibraries %s", lua_tostring(_state, -1));
        lua_pop(_state, 1);
    }
}

// Puts the folder in front of package.path, so the folder added last is searched first. Trailing
// slashes are dropped but a lone "/" is kept: "scripts//" becomes "scripts/?.lua", followed by ";"
// and the old path if there was one.
void LuaStack::addSearchPath(const std::string& path) {
    lua_State* L = _state;
    lua_getglobal(L, "package");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        log("LuaStack::addSearchPath no package library");
        return;
    }
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    lua_getfield(L, -1, "path");
    const char* current = lua_tostring(L, -1);
    std::string value = folder + "/?.lua";
    if (current && *current) {
        value += ";";
        value += current;
    }
    // The old path may be popped only now: current points into the Lua string, and value has
    // already copied it.
    lua_pop(L, 1);
    lua_pushlstring(L, value.data(), value.size());
    lua_setfield(L, -2, "path");
    lua_pop(L, 1);
}

void LuaStack::registerFunction(const std::string& name, lua_CFunction function) {
    lua_pushcfunction(_state, function);
    lua_setglobal(_state, name.c_str());
}

// Runs at the point of the error, before the stack unwinds, which is why the traceback can still
// be taken. The bare message goes to _lastError, while the message with traceback is returned and
// becomes the error value that protectedCall logs.
int LuaStack::errorHandler(lua_State* L) {
    std::string message;
    if (const char* text = lua_tostring(L, 1)) {
        message = text;
    } else {
        message = std::string("(error object is a ") + luaL_typename(L, 1) + " value)";
    }
    if (LuaStack* stack = fromState(L))
        stack->_lastError = message;
    luaL_traceback(L, L, message.c_str(), 1);
    return 1;
}

// Expects the function with its arguments above it on the stack. Success leaves numResults values
// in their place; failure leaves nothing, as the error value is popped after logging.
bool LuaStack::protectedCall(int numArgs, int numResults, const char* operation, const std::string& what) {
    lua_State* L = _state;
    // With 5 slots in use and 2 arguments, base is 3, the function's slot. The handler is inserted
    // there and pushes the function up to 4, and base stays a valid absolute index for lua_pcall
    // and for removing the handler afterwards.
    int base = lua_gettop(L) - numArgs;  // the function
    lua_pushcfunction(L, errorHandler);
    lua_insert(L, base);
    _lastError.clear();
    int status = lua_pcall(L, numArgs, numResults, base);
    lua_remove(L, base);
    if (status == 0) {
        _lastError.clear();
        return true;
    }
    const char* detail = lua_tostring(L, -1);
    std::string text = detail ? detail : "(no error message)";
    // Memory errors and errors in the handler bypass it; their message is all there is.
    if (_lastError.empty())
        _lastError = text;
    if (what.empty()) {
        log("LuaStack::%s %s", operation, text.c_str());
    } else {
        log("LuaStack::%s %s: %s", operation, what.c_str(), text.c_str());
    }
    lua_pop(L, 1);
    return false;
}

// An absolute path is used as given; any other is resolved through FileUtils. A missing file or a
// syntax error returns false before anything runs, with _lastError set.
bool LuaStack::executeScriptFile(const std::string& path) {
    if (path.empty()) {
        _lastError = "no file name";
        log("LuaStack::executeScriptFile no file name");
        return false;
    }
    std::string fullPath = path;
    if (path[0] != '/') {
        fullPath = FileUtils::getInstance()->fullPathForFilename(path);
        if (fullPath.empty()) {
            _lastError = "cannot find " + path;
            log("LuaStack::executeScriptFile %s: file not found", path.c_str());
            return false;
        }
    }
    if (luaL_loadfile(_state, fullPath.c_str()) != 0) {
        const char* detail = lua_tostring(_state, -1);
        _lastError = detail ? detail : "(no error message)";
        log("LuaStack::executeScriptFile %s: %s", fullPath.c_str(), _lastError.c_str());
        lua_pop(_state, 1);
        return false;
    }
    return protectedCall(0, 0, "executeScriptFile", fullPath);
}

bool LuaStack::executeString(const std::string& code) {
    // The source text doubles as the chunk name, so error messages quote the start of the code.
    if (luaL_loadbuffer(_state, code.data(), code.size(), code.c_str()) != 0) {
        const char* detail = lua_tostring(_state, -1);
        _lastError = detail ? detail : "(no error message)";
        log("LuaStack::executeString %s", _lastError.c_str());
        lua_pop(_state, 1);
        return false;
    }
    return protectedCall(0, 0, "executeString", std::string());
}

// The arguments must already be on the stack. A bad count leaves the stack as it was, but a name
// that is not a function also discards the arguments, just as a failed call does.
bool LuaStack::executeGlobalFunction(const std::string& name, int numArgs, int numResults) {
    lua_State* L = _state;
    if (numArgs < 0 || numArgs > lua_gettop(L)) {
        _lastError = "bad argument count";
        log("LuaStack::executeGlobalFunction %s: %d arguments asked, %d on the stack", name.c_str(), numArgs,
            lua_gettop(L));
        return false;
    }
    // A raw read: a global table with a raising __index must not raise outside protection.
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (!lua_isfunction(L, -1)) {
        _lastError = name + " is not a function";
        log("LuaStack::executeGlobalFunction %s: not a function (%s)", name.c_str(), luaL_typename(L, -1));
        lua_pop(L, numArgs + 1);
        return false;
    }
    // Moves the function below its arguments, the order lua_pcall needs: with two arguments, "x y
    // f" becomes "f x y".
    lua_insert(L, -(numArgs + 1));
    return protectedCall(numArgs, numResults, "executeGlobalFunction", name);
}

bool LuaStack::executeFunction(int numArgs, int numResults) {
    lua_State* L = _state;
    // The function needs a slot of its own, so 2 arguments require at least 3 slots. On failure
    // the arguments and the value below them are dropped only if that many slots exist.
    if (numArgs < 0 || numArgs + 1 > lua_gettop(L) || !lua_isfunction(L, -(numArgs + 1))) {
        _lastError = "no function to call";
        log("LuaStack::executeFunction no function below %d arguments", numArgs);
        if (numArgs >= 0 && numArgs + 1 <= lua_gettop(L))
            lua_pop(L, numArgs + 1);
        return false;
    }
    return protectedCall(numArgs, numResults, "executeFunction", "function");
}

// Each success creates a new registry reference that keeps the function alive until
// releaseFunction is given it. Anything other than a function gives LUA_NOREF, which
// releaseFunction ignores.
int LuaStack::retainFunction(int index) {
    if (!lua_isfunction(_state, index))
        return LUA_NOREF;
    // luaL_ref pops what it stores, so a copy is pushed and the caller's slot stays in place.
    lua_pushvalue(_state, index);
    return luaL_ref(_state, LUA_REGISTRYINDEX);
}

void LuaStack::releaseFunction(int ref) {
    if (ref != LUA_NOREF && ref != LUA_REFNIL)
        luaL_unref(_state, LUA_REGISTRYINDEX, ref);
}

// Follows the same stack rules as executeGlobalFunction, but takes the function from the registry.
// The reference is not released by the call, so it can be used again; what only labels the log,
// with the number used when it is null.
bool LuaStack::executeFunctionByRef(int ref, int numArgs, int numResults, const char* what) {
    lua_State* L = _state;
    if (numArgs < 0 || numArgs > lua_gettop(L)) {
        _lastError = "bad argument count";
        log("LuaStack::executeFunctionByRef %d: %d arguments asked, %d on the stack", ref, numArgs,
            lua_gettop(L));
        return false;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    if (!lua_isfunction(L, -1)) {
        _lastError = "the kept function is gone";
        log("LuaStack::executeFunctionByRef %s: not a function", what ? what : std::to_string(ref).c_str());
        lua_pop(L, numArgs + 1);
        return false;
    }
    lua_insert(L, -(numArgs + 1));
    return protectedCall(numArgs, numResults, "executeFunctionByRef", what ? what : std::to_string(ref));
}

void LuaStack::pushInt(int value) {
    lua_pushinteger(_state, value);
}
void LuaStack::pushFloat(float value) {
    lua_pushnumber(_state, value);
}
void LuaStack::pushNumber(double value) {
    lua_pushnumber(_state, value);
}
void LuaStack::pushBoolean(bool value) {
    lua_pushboolean(_state, value ? 1 : 0);
}
void LuaStack::pushString(const std::string& value) {
    lua_pushlstring(_state, value.data(), value.size());
}
void LuaStack::pushString(const char* value) {
    if (value) {
        lua_pushstring(_state, value);
    } else {
        lua_pushnil(_state);
    }
}
void LuaStack::pushNil() {
    lua_pushnil(_state);
}
void LuaStack::pushObject(Node* node) {
    pushNode(_state, node);
}

int LuaStack::getTop() const {
    return lua_gettop(_state);
}
void LuaStack::pop(int count) {
    int top = lua_gettop(_state);
    // Clamped to the stack size: asking for 5 with 2 values present pops 2.
    lua_pop(_state, count < top ? count : top);
}
void LuaStack::clean() {
    lua_settop(_state, 0);
}
bool LuaStack::isNumber(int index) const {
    return lua_type(_state, index) == LUA_TNUMBER;
}
bool LuaStack::isString(int index) const {
    return lua_type(_state, index) == LUA_TSTRING;
}
bool LuaStack::isBoolean(int index) const {
    return lua_type(_state, index) == LUA_TBOOLEAN;
}
bool LuaStack::isNil(int index) const {
    return lua_isnoneornil(_state, index);
}

// Accepts real numbers only, so the string "12" gives 0, whereas checkInt converts it. The limits
// are tested before the cast because converting an out-of-range double to int is undefined in C++:
// 3.9 gives 3, and 1e10 gives INT_MAX.
int LuaStack::toInt(int index) const {
    if (lua_type(_state, index) != LUA_TNUMBER)
        return 0;
    double n = lua_tonumber(_state, index);
    if (std::isnan(n))
        return 0;
    if (n >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (n <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(n);
}

double LuaStack::toNumber(int index) const {
    return lua_type(_state, index) == LUA_TNUMBER ? lua_tonumber(_state, index) : 0.0;
}

std::string LuaStack::toString(int index) const {
    int type = lua_type(_state, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return std::string();
    // Copy first: lua_tolstring turns a number slot into a string in place.
    lua_pushvalue(_state, index);
    size_t length = 0;
    const char* text = lua_tolstring(_state, -1, &length);
    // Built with the explicit length, so zero bytes inside a Lua string are kept.
    std::string out(text, length);
    lua_pop(_state, 1);
    return out;
}

bool LuaStack::toBoolean(int index) const {
    return lua_toboolean(_state, index) != 0;
}

Node* LuaStack::toObject(int index) const {
    return testNode(_state, index);
}

// Turns a relative index into an absolute one, so that later argument errors name a real position:
// with 3 values on the stack, -1 becomes 3. Positive indices and pseudo-indices pass through
// unchanged. An index reaching below the first slot, such as -4 here, raises a Lua error.
int LuaStack::checkArgIndex(lua_State* L, int index, const char* expected) {
    if (index >= 0 || index <= LUA_REGISTRYINDEX)
        return index;
    int absolute = lua_gettop(L) + index + 1;
    if (absolute < 1) {
        luaL_error(L, "bad argument #%d to '%s' (%s expected, got no value)", index, currentFunctionName(L),
                   expected);
    }
    return absolute;
}

int LuaStack::checkInt(lua_State* L, int index) {
    int at = checkArgIndex(L, index, "number");
    double n = luaL_checknumber(L, at);
    // Truncates toward zero as lua_tointeger does; saturates instead of overflowing.
    if (std::isnan(n))
        return 0;
    if (n >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (n <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(n);
}

double LuaStack::checkNumber(lua_State* L, int index) {
    return luaL_checknumber(L, checkArgIndex(L, index, "number"));
}

std::string LuaStack::checkString(lua_State* L, int index) {
    size_t length = 0;
    const char* text = luaL_checklstring(L, checkArgIndex(L, index, "string"), &length);
    return std::string(text, length);
}

// Never raises. Null can mean either a value that is not a node box or a box whose node has been
// released; toNode tells the two apart.
Node* LuaStack::testNode(lua_State* L, int index) {
    auto* box = static_cast<NodeBox*>(luaL_testudata(L, index, kNodeMetatable));
    return box ? box->node : nullptr;
}

Node* LuaStack::toNode(lua_State* L, int index) {
    int at = checkArgIndex(L, index, "node");
    // The box is tested here rather than through testNode, so that each case gets its own error.
    // Both error functions leave by raising, so the return is reached only with a live node.
    auto* box = static_cast<NodeBox*>(luaL_testudata(L, at, kNodeMetatable));
    if (!box)
        luaL_typerror(L, at, "node");
    if (!box->node)
        luaL_argerror(L, at, "node already released");
    return box->node;
}

// Leaves exactly one value on the stack: nil for null, the cached box if one is live, or else a
// new box.
void LuaStack::pushNode(lua_State* L, Node* node) {
    if (!node) {
        lua_pushnil(L);
        return;
    }
    lua_pushlightuserdata(L, &kObjectCacheKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    int cache = lua_gettop(L);
    lua_pushlightuserdata(L, node);
    lua_rawget(L, cache);
    auto* cached = static_cast<NodeBox*>(luaL_testudata(L, -1, kNodeMetatable));
    // The box must still hold this very node, since one already cleared by __gc is no use. While a
    // box holds its node the reference keeps that address from being reused, so a match is the
    // same object.
    if (cached && cached->node == node) {
        lua_remove(L, cache);
        return;
    }
    lua_pop(L, 1);
    auto* box = static_cast<NodeBox*>(lua_newuserdata(L, sizeof(NodeBox)));
    box->node = node;
    // Taken only after the userdata exists, so an allocation error there leaves the count
    // unchanged. The metatable set next brings the __gc that gives this reference back.
    node->retain();
    luaL_getmetatable(L, kNodeMetatable);
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, node);
    // Copies the box from beneath the key, so the rawset consumes the copy. Removing the cache
    // table then leaves the original box on top as the result.
    lua_pushvalue(L, -2);
    lua_rawset(L, cache);
    lua_remove(L, cache);
}

}  // namespace korrin2d
