// One Lua state (LuaJIT 2.1, the Lua 5.1 API) and the operations the engine and the system use on it: run a
// file or a string, register native functions as globals, call script functions under protection with
// pushed arguments and read their results, and hand engine nodes to scripts as script objects.
//
// Errors: every call into script code is protected and runs under a traceback handler. A syntax or runtime
// error is logged (the operation's name, the Lua message and the traceback), kept for getLastError(), and the
// operation returns false; the state stays usable.
//
// Script objects: a node pushed to Lua becomes a userdata that retains the node for as long as the script
// can reach it; its __gc releases it. Pushing the same node again gives the same object while it lives.
//
// Natives: the static check* reads are the typed argument reads for lua_CFunctions. They raise a script error
// (they do not return) for a missing or mistyped argument. Negative indices count from the top of the
// native's stack; an index past the bottom counts as a missing argument rather than reading the caller's
// slots.
//
// Main thread only.
#pragma once

#include <lua.hpp>
#include <memory>
#include <string>

namespace korrin2d {

class Node;

class LuaStack {
public:
    // Metatable names of the script objects.
    static constexpr const char* kNodeMetatable = "korrin2d.Node";

    // A fresh state with the standard libraries open.
    LuaStack();
    ~LuaStack();
    LuaStack(const LuaStack&) = delete;
    LuaStack& operator=(const LuaStack&) = delete;

    lua_State* getLuaState() const { return _state; }
    // The stack that owns `L` (also inside natives and coroutines of that state), or nullptr.
    static LuaStack* fromState(lua_State* L);

    // Takes away what a script from outside the app must not reach: io, debug, ffi, os.execute, os.remove,
    // os.rename, os.exit, os.tmpname, package.loadlib and the C module loaders. Lua modules found on
    // package.path stay loadable. Idempotent.
    void removeUnsafeLibraries();

    // Adds "<path>/?.lua" at the front of package.path, so require() finds modules there first.
    void addSearchPath(const std::string& path);
    void registerFunction(const std::string& name, lua_CFunction function);

    // Runs a chunk to its end. A relative file name is resolved through FileUtils; an absolute one is used as
    // it is. False (and a log line) when the file cannot be read, does not compile or raises an error.
    bool executeScriptFile(const std::string& path);
    bool executeString(const std::string& code);

    // Calls the global function `name` with the `numArgs` values the caller pushed last. On success the
    // `numResults` results are left on the stack for the caller to read and pop. On failure (no such
    // function, a runtime error) the error is logged, the arguments are removed, nothing is left behind and
    // the result is false.
    bool executeGlobalFunction(const std::string& name, int numArgs = 0, int numResults = 0);
    // The same for a function pushed below its `numArgs` arguments.
    bool executeFunction(int numArgs, int numResults = 0);

    // Keeps the function at `index` in the registry so the engine can call it later; LUA_NOREF when the
    // value is not a function. Every ref is given back with releaseFunction.
    int retainFunction(int index);
    void releaseFunction(int ref);
    // Calls a kept function with the `numArgs` values pushed last, as executeFunction does; `what` names the
    // caller in the error log line.
    bool executeFunctionByRef(int ref, int numArgs = 0, int numResults = 0, const char* what = nullptr);

    // The message of the last failed call (without the traceback); "" after a call that succeeded.
    const std::string& getLastError() const { return _lastError; }

    void pushInt(int value);
    void pushFloat(float value);
    void pushNumber(double value);
    void pushBoolean(bool value);
    void pushString(const std::string& value);
    void pushString(const char* value);
    void pushNil();
    // Pushes the node as a script object (nil for nullptr).
    void pushObject(Node* node);

    int getTop() const;
    void pop(int count = 1);
    // Empties the stack.
    void clean();
    bool isNumber(int index) const;
    bool isString(int index) const;
    bool isBoolean(int index) const;
    bool isNil(int index) const;
    // Reads without raising: 0, 0.0, "", false or nullptr when the value has another type.
    int toInt(int index) const;
    double toNumber(int index) const;
    std::string toString(int index) const;
    bool toBoolean(int index) const;
    Node* toObject(int index) const;

    // Typed argument reads for natives (luaL_checkinteger / luaL_checknumber / luaL_checkstring semantics:
    // numeric strings count as numbers and numbers as strings).
    static int checkInt(lua_State* L, int index);
    static double checkNumber(lua_State* L, int index);
    static std::string checkString(lua_State* L, int index);
    // The node of a script object; raises for any other value and for an object whose node is gone.
    static Node* toNode(lua_State* L, int index);
    // The node of a script object, or nullptr (no error) for any other value.
    static Node* testNode(lua_State* L, int index);
    static void pushNode(lua_State* L, Node* node);
    // The absolute index of an argument; raises "bad argument" for a negative index past the bottom.
    static int checkArgIndex(lua_State* L, int index, const char* expected);

    // Held by callbacks that may outlive the stack: it reads nullptr once the stack is gone.
    std::weak_ptr<LuaStack*> getLifeToken() const { return _life; }

private:
    bool protectedCall(int numArgs, int numResults, const char* operation, const std::string& what);
    static int errorHandler(lua_State* L);
    void createObjectMetatables();

    lua_State* _state = nullptr;
    std::shared_ptr<LuaStack*> _life;
    std::string _lastError;
};

}  // namespace korrin2d
