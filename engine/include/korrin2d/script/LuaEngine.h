// The engine's script engine: one process-wide LuaStack whose state scripts share from one run to the next
// (globals a script sets stay for the next file). The state is opened for scripts that may come from
// outside the app (LuaStack::removeUnsafeLibraries) and carries the engine's bindings (LuaBindings, the
// `korrin2d` table). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "korrin2d/script/LuaStack.h"

namespace korrin2d {

class LuaEngine {
public:
    static LuaEngine* getInstance();
    // Closes the state; the next getInstance opens a fresh one. Callbacks the old state left in the engine
    // (actions, menu items, scheduled calls) become inert.
    static void destroyInstance();

    LuaStack* getLuaStack() const { return _stack.get(); }

    // Registers the engine's bindings again (for example after a script replaced the `korrin2d` table).
    void registerBindings();
    void addSearchPath(const std::string& path);
    bool executeScriptFile(const std::string& path);
    bool executeString(const std::string& code);
    // Calls a global function without arguments or results, under protection.
    bool executeGlobalFunction(const std::string& name);

    LuaEngine(const LuaEngine&) = delete;
    LuaEngine& operator=(const LuaEngine&) = delete;

private:
    LuaEngine();
    ~LuaEngine() = default;

    std::unique_ptr<LuaStack> _stack;
};

}  // namespace korrin2d
