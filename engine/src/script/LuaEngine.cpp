/*
 * Keeps one shared Lua engine, built on first use, that owns a single LuaStack and forwards search
 * paths, scripts and global calls to it; its teardown is handed to ProcessState when the instance
 * is made.
 */
#include "korrin2d/script/LuaEngine.h"

#include "korrin2d/base/ProcessState.h"
#include "korrin2d/script/LuaBindings.h"

namespace korrin2d {

namespace {
LuaEngine* g_instance = nullptr;
}

LuaEngine* LuaEngine::getInstance() {
    if (!g_instance) {
        g_instance = new LuaEngine();
        ProcessState::registerTeardownOnce("LuaEngine", [] { LuaEngine::destroyInstance(); });
    }
    return g_instance;
}

void LuaEngine::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

LuaEngine::LuaEngine() : _stack(std::make_unique<LuaStack>()) {
    // The libraries are cut down first, so the bindings are registered into a state that has
    // already been reduced.
    _stack->removeUnsafeLibraries();
    LuaBindings::registerAll(_stack->getLuaState());
}

void LuaEngine::registerBindings() {
    LuaBindings::registerAll(_stack->getLuaState());
}

void LuaEngine::addSearchPath(const std::string& path) {
    _stack->addSearchPath(path);
}

bool LuaEngine::executeScriptFile(const std::string& path) {
    return _stack->executeScriptFile(path);
}

bool LuaEngine::executeString(const std::string& code) {
    return _stack->executeString(code);
}

bool LuaEngine::executeGlobalFunction(const std::string& name) {
    return _stack->executeGlobalFunction(name, 0, 0);
}

}  // namespace korrin2d
