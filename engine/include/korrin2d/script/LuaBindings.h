// The engine's bindings for scenario scripts: the global table `korrin2d` (node, menu and action
// constructors, a delayed call, window queries) and the methods of node script objects. Every binding is
// listed with its arguments and results in engine/lua/README.md.
//
// Script objects keep their engine object retained while the script can reach them. Lua functions handed
// to the engine (CallFunc, menu items, schedule) are kept in the registry and released when the action, the
// item or the scheduled call that holds them is destroyed; an error they raise when the engine calls them
// is logged and the frame goes on. Arguments are checked: a wrong type raises a script error in the caller.
// Main thread only.
#pragma once

#include <lua.hpp>

namespace korrin2d {

class Action;

class LuaBindings {
public:
    static constexpr const char* kTableName = "korrin2d";
    static constexpr const char* kActionMetatable = "korrin2d.Action";

    // Installs the `korrin2d` table and the node methods on a LuaStack's state. Calling it again refreshes
    // the functions and keeps whatever else a script stored in the table.
    static void registerAll(lua_State* L);

    // Pushes an action as a script object (nil for nullptr).
    static void pushAction(lua_State* L, Action* action);
    // The action of a script object; raises for any other value.
    static Action* toAction(lua_State* L, int index);
};

}  // namespace korrin2d
