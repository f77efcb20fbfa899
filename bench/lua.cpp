// Cost of crossing between Lua and the engine: a script calling a registered native (typed argument reads
// included) and getting its result back, and the engine calling a script global under protection that does
// the same.
#include <benchmark/benchmark.h>

#include "korrin2d/script/LuaStack.h"

namespace {

int addInts(lua_State* L) {
    lua_pushinteger(L, korrin2d::LuaStack::checkInt(L, -2) + korrin2d::LuaStack::checkInt(L, -1));
    return 1;
}

// One iteration of the Lua loop = one call from Lua into the native and back.
void BM_LuaCallsNative(benchmark::State& state) {
    korrin2d::LuaStack stack;
    stack.registerFunction("AddInts", addInts);
    stack.executeString("function loop(n) local s = 0 for i = 1, n do s = AddInts(s, 1) end return s end");
    const int perRun = 10000;
    for (auto _ : state) {
        stack.pushInt(perRun);
        if (!stack.executeGlobalFunction("loop", 1, 1) || stack.toInt(-1) != perRun)
            state.SkipWithError("loop failed");
        stack.pop();
    }
    state.SetItemsProcessed(state.iterations() * perRun);
}
BENCHMARK(BM_LuaCallsNative);

// The engine calls a script global under protection with two arguments; the global calls the native.
void BM_EngineCallsGlobalCallingNative(benchmark::State& state) {
    korrin2d::LuaStack stack;
    stack.registerFunction("AddInts", addInts);
    stack.executeString("function touch(x, y) return AddInts(x, y) end");
    for (auto _ : state) {
        stack.pushInt(300);
        stack.pushInt(300);
        if (!stack.executeGlobalFunction("touch", 2, 1))
            state.SkipWithError("call failed");
        benchmark::DoNotOptimize(stack.toInt(-1));
        stack.pop();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EngineCallsGlobalCallingNative);

}  // namespace
