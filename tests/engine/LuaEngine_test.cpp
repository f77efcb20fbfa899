/*
 * Tests the Lua wrapper LuaStack and the shared LuaEngine on top of it: running files and strings,
 * calling globals and kept functions, reading arguments in natives, and limiting the libraries.
 * Most tests create their own LuaStack, so globals and errors don't carry over. The same contract
 * is checked throughout: a failure returns false, writes a log line that starts with the method's
 * name, keeps the message in getLastError and leaves the caller's stack values as they were.
 * Helpers provide temporary script files, log capture and small natives with the signature Lua
 * expects.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "korrin2d/base/Log.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/script/LuaEngine.h"
#include "korrin2d/script/LuaStack.h"

using korrin2d::LuaStack;

namespace {

// Captures the engine log for one test.
class LogCapture {
public:
    LogCapture() {
        // The sink captures this object, so only one capture can be active at a time: a second one
        // would replace the sink, and whichever ends first removes it.
        korrin2d::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(_mutex);
            _lines.push_back(line);
        });
    }
    ~LogCapture() { korrin2d::setLogSink({}); }
    // The first line that starts with `prefix` and contains `part`, or "".
    std::string find(const std::string& prefix, const std::string& part = "") const {
        std::lock_guard<std::mutex> lock(_mutex);
        for (const std::string& line : _lines) {
            if (line.rfind(prefix, 0) == 0 && line.find(part) != std::string::npos)
                return line;
        }
        return "";
    }
    size_t count() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _lines.size();
    }

private:
    // Mutable so that the const readers can lock it too.
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
};

// Gives a test its own folder for scripts and deletes it at the end. It must be declared before
// anything that still needs the files.
class ScriptFolder {
public:
    ScriptFolder() {
        // A writable array, because mkdtemp replaces the X characters in place with a unique name.
        char pattern[] = "/tmp/luastack_test_XXXXXX";
        const char* made = mkdtemp(pattern);
        _dir = made ? made : "/tmp";
    }
    ~ScriptFolder() {
        // The files go first, since rmdir removes only an empty directory.
        for (const std::string& file : _files)
            std::remove(file.c_str());
        rmdir(_dir.c_str());
    }
    std::string write(const std::string& name, const std::string& text) {
        std::string path = _dir + "/" + name;
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the path is returned.
        std::ofstream(path) << text;
        _files.push_back(path);
        return path;
    }
    const std::string& dir() const { return _dir; }

private:
    std::string _dir;
    std::vector<std::string> _files;
};

// Reads a global as text and restores the stack. Numbers come back as their text, such as "42",
// while nil and false both read as "", so a test can't tell those two apart this way.
std::string globalString(LuaStack& stack, const char* name) {
    lua_getglobal(stack.getLuaState(), name);
    std::string value = stack.toString(-1);
    stack.pop();
    return value;
}

// A native shaped like the story player's EndScript: label, skip number, flag, read from the top.
int endScriptLike(lua_State* L) {
    // Negative indexes count back from the last argument, so extra leading arguments are ignored.
    // With too few, -3 points below the first one and the check raises an error.
    std::string label = LuaStack::checkString(L, -3);
    int skip = LuaStack::checkInt(L, -2);
    std::string flag = LuaStack::checkString(L, -1);
    lua_pushfstring(L, "%s|%d|%s", label.c_str(), skip, flag.c_str());
    // Pops the text, so nothing is left to return. The global is set only when all three reads
    // succeeded, which lets a test detect a call that stopped early.
    lua_setglobal(L, "got");
    return 0;
}

// Reads by position from the start, unlike the native above, and returns its one pushed result to
// the script.
int addInts(lua_State* L) {
    lua_pushinteger(L, LuaStack::checkInt(L, 1) + LuaStack::checkInt(L, 2));
    return 1;
}

// Runs another file inside the native, as a scene script's end call does.
std::string g_nestedPath;
// Finds the wrapper from the raw state and starts a second run on that same state while the outer
// script is still inside this call. The path comes from a global because a plain C function can't
// capture one.
int runNested(lua_State* L) {
    LuaStack* stack = LuaStack::fromState(L);
    lua_pushboolean(L, stack && stack->executeScriptFile(g_nestedPath) ? 1 : 0);
    return 1;
}

}  // namespace

TEST(LuaStack, RunsAFileByFullPathAndKeepsItsGlobals) {
    ScriptFolder folder;
    std::string path = folder.write("set.lua", "answer = 40 + 2\nname = 'story'\n");
    LuaStack stack;
    EXPECT_TRUE(stack.executeScriptFile(path));
    EXPECT_EQ(globalString(stack, "answer"), "42");
    // A later run sees what an earlier one left, since both use the same state: 42 becomes 43.
    EXPECT_TRUE(stack.executeString("answer = answer + 1"));
    EXPECT_EQ(globalString(stack, "answer"), "43");
    EXPECT_EQ(stack.getTop(), 0);
}

TEST(LuaStack, ResolvesARelativeFileThroughTheSearchPaths) {
    ScriptFolder folder;
    folder.write("relative.lua", "found = 'yes'");
    // The search paths belong to a shared instance, so the test destroys it at the end to keep
    // this folder out of later tests.
    korrin2d::FileUtils::getInstance()->setSearchPaths({folder.dir()});
    LuaStack stack;
    EXPECT_TRUE(stack.executeScriptFile("relative.lua"));
    EXPECT_EQ(globalString(stack, "found"), "yes");
    LogCapture log;
    EXPECT_FALSE(stack.executeScriptFile("absent_script.lua"));
    EXPECT_NE(log.find("LuaStack::executeScriptFile absent_script.lua"), "");
    korrin2d::FileUtils::destroyInstance();
}

// A broken file is reported with the Lua message; the script stops where it failed and the state goes on.
TEST(LuaStack, FailingFilesAreLoggedAndTheStateGoesOn) {
    ScriptFolder folder;
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    };
    // The syntax error keeps the chunk from compiling, so not even its first line runs. The two
    // runtime cases stop halfway, and the last row has no text because its file must not exist.
    const Case cases[] = {
        {"syntax.lua", "before = 1\nlocal x = = 2\n", "unexpected symbol near '='"},
        {"runtime.lua", "before = 1\nlocal t = nil\nt.field = 1\nafter = 1\n", "attempt to index"},
        {"raise.lua", "before = 1\nerror('scene broken')\nafter = 1\n", "scene broken"},
        {"missing.lua", nullptr, "cannot open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without text only the path is built and nothing is written, which gives the "cannot
        // open" case.
        std::string path = c.text ? folder.write(c.name, c.text) : folder.dir() + "/" + c.name;
        LuaStack stack;
        LogCapture log;
        EXPECT_FALSE(stack.executeScriptFile(path));
        std::string line = log.find("LuaStack::executeScriptFile " + path, c.message);
        EXPECT_NE(line, "") << "no log line with " << c.message;
        EXPECT_NE(stack.getLastError().find(c.message), std::string::npos) << stack.getLastError();
        // No row may reach the line after its error.
        EXPECT_EQ(globalString(stack, "after"), "");
        EXPECT_EQ(stack.getTop(), 0);
        EXPECT_TRUE(stack.executeString("later = 'ran'"));
        EXPECT_EQ(globalString(stack, "later"), "ran");
        // A successful run clears the message of the failed one, so getLastError describes the
        // latest run only.
        EXPECT_EQ(stack.getLastError(), "");
    }
}

TEST(LuaStack, RuntimeErrorsInAFileCarryATraceback) {
    ScriptFolder folder;
    std::string path =
        folder.write("deep.lua", "local function inner() error('deep failure') end\ninner()\n");
    LuaStack stack;
    LogCapture log;
    EXPECT_FALSE(stack.executeScriptFile(path));
    std::string line = log.find("LuaStack::executeScriptFile", "deep failure");
    EXPECT_NE(line.find("stack traceback"), std::string::npos) << line;
    // The traceback has to name the failing function, which the error message alone doesn't.
    EXPECT_NE(line.find("inner"), std::string::npos) << line;
    // The kept message is the error alone.
    EXPECT_EQ(stack.getLastError().find("stack traceback"), std::string::npos);
}

TEST(LuaStack, RegisteredNativesAreCallableFromLua) {
    LuaStack stack;
    stack.registerFunction("AddInts", addInts);
    EXPECT_TRUE(stack.executeString("sum = AddInts(40, 2)"));
    EXPECT_EQ(globalString(stack, "sum"), "42");
    // Plain lua_register works beside registerFunction, because the wrapper exposes an ordinary
    // Lua state.
    lua_register(stack.getLuaState(), "EndScriptLike", endScriptLike);
    EXPECT_TRUE(stack.executeString("EndScriptLike('label2', 3, 'flag1')"));
    EXPECT_EQ(globalString(stack, "got"), "label2|3|flag1");
}

// The typed reads of natives: counted from the top, luaL_check* conversions, and a script error (the calling
// script stops, the stack and the state go on) for a missing or mistyped argument.
TEST(LuaStack, TypedArgumentReadsOfNatives) {
    struct Case {
        const char* call;
        const char* got;    // expected value of `got`, or nullptr when the call must fail
        const char* error;  // part of the error message
    };
    // Numbers are cut toward zero, so 2.9 becomes 2, and a value too large for int stops at the
    // limit: 1e300 gives 2147483647. Numeric text counts as a number, but 'x' doesn't.
    const Case cases[] = {
        {"EndScriptLike('label1', 0, 'f')", "label1|0|f", nullptr},
        {"EndScriptLike('extra', 'label3', 2, 'f')", "label3|2|f", nullptr},  // surplus: the last ones count
        {"EndScriptLike('label1', '7', 'f')", "label1|7|f", nullptr},         // numeric string as integer
        {"EndScriptLike(5, 1, 6)", "5|1|6", nullptr},                         // numbers as strings
        {"EndScriptLike('label1', 2.9, 'f')", "label1|2|f", nullptr},         // truncated toward zero
        {"EndScriptLike('label1', 1e300, 'f')", "label1|2147483647|f", nullptr},
        {"EndScriptLike(string.rep('long label ', 20), 'x', 'f')", nullptr, "number expected, got string"},
        {"EndScriptLike('label1', 1, {})", nullptr, "string expected, got table"},
        {"EndScriptLike('label1', nil, 'f')", nullptr, "number expected, got nil"},
        {"EndScriptLike('label1', 1)", nullptr, "got no value"},
        {"EndScriptLike()", nullptr, "got no value"},
        {"AddInts(1)", nullptr, "number expected, got no value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        LuaStack stack;
        stack.registerFunction("EndScriptLike", endScriptLike);
        stack.registerFunction("AddInts", addInts);
        LogCapture log;
        // "got" is cleared before the call and "after" is set behind it, so the two show whether
        // the native finished and whether the script went on.
        bool ok = stack.executeString(std::string("got = nil\n") + c.call + "\nafter = 'ran'");
        if (c.got) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(globalString(stack, "got"), c.got);
            EXPECT_EQ(globalString(stack, "after"), "ran");
        } else {
            EXPECT_FALSE(ok);
            // The standard Lua wording for argument errors, expected in addition to the specific
            // reason.
            EXPECT_NE(stack.getLastError().find("bad argument"), std::string::npos) << stack.getLastError();
            EXPECT_NE(stack.getLastError().find(c.error), std::string::npos) << stack.getLastError();
            EXPECT_NE(log.find("LuaStack::executeString", c.error), "");
            EXPECT_EQ(globalString(stack, "got"), "");
            EXPECT_EQ(globalString(stack, "after"), "");
        }
        EXPECT_EQ(stack.getTop(), 0);
        EXPECT_TRUE(stack.executeString("alive = 1"));
    }
}

TEST(LuaStack, CallsAGlobalWithArgumentsAndReadsItsResults) {
    LuaStack stack;
    ASSERT_TRUE(stack.executeString(R"lua(
        function setup(last, first, love, n, flag)
            return 640, last .. ' ' .. first, love + n, flag == 'story_flag'
        end)lua"));
    stack.pushString("Doe");
    stack.pushString("Jane");
    stack.pushString("80");  // decimal text counts as a number in arithmetic
    stack.pushInt(2);
    stack.pushString("story_flag");
    // Five arguments go in and four results come out. The call consumes the arguments, so only the
    // results are left, the first at -4 and the last at -1.
    ASSERT_TRUE(stack.executeGlobalFunction("setup", 5, 4));
    ASSERT_EQ(stack.getTop(), 4);
    EXPECT_TRUE(stack.isNumber(-4));
    EXPECT_EQ(stack.toInt(-4), 640);
    EXPECT_EQ(stack.toString(-3), "Doe Jane");
    // Lua turns the text "80" into a number for the addition: 80 + 2 = 82.
    EXPECT_DOUBLE_EQ(stack.toNumber(-2), 82.0);
    EXPECT_TRUE(stack.toBoolean(-1));
    stack.pop(4);

    // A missing result reads as nil; non-number reads are neutral.
    ASSERT_TRUE(stack.executeString("function nothing() end"));
    stack.pushFloat(1.5f);
    // Asks for one result from a function that returns none; Lua fills the gap with nil, so the
    // stack still holds exactly one value.
    ASSERT_TRUE(stack.executeGlobalFunction("nothing", 1, 1));
    EXPECT_TRUE(stack.isNil(-1));
    EXPECT_FALSE(stack.isNumber(-1));
    EXPECT_EQ(stack.toInt(-1), 0);
    EXPECT_EQ(stack.toString(-1), "");
    stack.clean();
    EXPECT_EQ(stack.getTop(), 0);
}

TEST(LuaStack, FailedGlobalCallsAreLoggedAndLeaveTheStackBalanced) {
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"raises", "touch failed"},
        {"indexesNil", "attempt to index"},
        {"raisesTable", "(error object is a table value)"},
        {"undefinedGlobal", "not a function"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LuaStack stack;
        ASSERT_TRUE(stack.executeString(R"lua(
            function raises(x, y) error('touch failed') end
            function indexesNil() local t; return t.x end
            function raisesTable() error({}) end)lua"));
        // Lies below the arguments, to show that a failed call removes only what belongs to it.
        stack.pushString("keep");  // a value of the caller's below the call
        LogCapture log;
        stack.pushString("300");
        stack.pushString("300");
        // On failure the two arguments are gone and no result is pushed, although one was asked
        // for. This holds even when the global doesn't exist and nothing was called.
        EXPECT_FALSE(stack.executeGlobalFunction(c.name, 2, 1));
        EXPECT_NE(stack.getLastError().find(c.message), std::string::npos) << stack.getLastError();
        EXPECT_NE(log.find(std::string("LuaStack::executeGlobalFunction ") + c.name, c.message), "");
        ASSERT_EQ(stack.getTop(), 1);
        EXPECT_EQ(stack.toString(-1), "keep");
    }
}

TEST(LuaStack, ErrorsOfANestedRunStayInsideIt) {
    ScriptFolder folder;
    // Must be set before the outer script runs, because the native reads it then.
    g_nestedPath = folder.write("inner.lua", "innerRan = 1\nerror('inner broken')\n");
    std::string outer = folder.write("outer.lua", "okInner = RunNested()\nouterDone = 'yes'\n");
    LuaStack stack;
    stack.registerFunction("RunNested", runNested);
    LogCapture log;
    // The inner failure reaches the outer script as a false return value and not as an error, so
    // the outer run still succeeds.
    EXPECT_TRUE(stack.executeScriptFile(outer));
    EXPECT_EQ(globalString(stack, "innerRan"), "1");
    EXPECT_EQ(globalString(stack, "okInner"), "");  // false reads as ""
    EXPECT_EQ(globalString(stack, "outerDone"), "yes");
    EXPECT_NE(log.find("LuaStack::executeScriptFile " + g_nestedPath, "inner broken"), "");
}

TEST(LuaStack, KeptFunctionsAreCalledByRefAndReleased) {
    LuaStack stack;
    ASSERT_TRUE(stack.executeString("calls = 0; function bump(n) calls = calls + n end"));
    lua_getglobal(stack.getLuaState(), "bump");
    // Stores the function in the registry and leaves the stack as it is, so the original copy is
    // popped separately.
    int ref = stack.retainFunction(-1);
    stack.pop();
    ASSERT_NE(ref, LUA_NOREF);
    ASSERT_TRUE(stack.executeString("bump = nil"));  // the registry keeps it alive
    stack.pushInt(5);
    EXPECT_TRUE(stack.executeFunctionByRef(ref, 1));
    EXPECT_EQ(globalString(stack, "calls"), "5");
    // From here on the number no longer stands for the function and must not be used to call it.
    stack.releaseFunction(ref);
    LogCapture log;
    stack.pushInt(5);
    EXPECT_FALSE(stack.executeFunctionByRef(ref, 1));
    // The argument is removed even though there was no function to call.
    EXPECT_EQ(stack.getTop(), 0);
    stack.pushString("not a function");
    // Anything but a function is refused with LUA_NOREF, so a caller can test the result before
    // keeping it.
    EXPECT_EQ(stack.retainFunction(-1), LUA_NOREF);
}

TEST(LuaStack, SearchPathsFeedRequire) {
    ScriptFolder folder;
    folder.write("storymod.lua", "return { width = 640 }");
    LuaStack stack;
    // The folder is given with a trailing slash, and require must still find the module by its
    // bare name.
    stack.addSearchPath(folder.dir() + "/");
    EXPECT_TRUE(stack.executeString("width = require('storymod').width"));
    EXPECT_EQ(globalString(stack, "width"), "640");
}

TEST(LuaStack, RemoveUnsafeLibrariesKeepsTheScriptLibraries) {
    LuaStack stack;
    stack.removeUnsafeLibraries();
    // The second call runs into fields that are already nil and has to cope with that.
    stack.removeUnsafeLibraries();  // idempotent
    // Clearing the globals alone wouldn't be enough: require returns whatever is in package.loaded
    // and can open what is in package.preload, so those entries have to go as well.
    const char* const gone[] = {
        "io",
        "debug",
        "os.execute",
        "os.remove",
        "os.rename",
        "os.exit",
        "os.tmpname",
        "package.loadlib",
        "package.loaded.io",
        "package.loaded.debug",
        "package.loaded.ffi",
        "package.preload.ffi",
    };
    for (const char* name : gone) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(stack.executeString(std::string("assert(") + name + " == nil)"));
    }
    LogCapture log;
    EXPECT_FALSE(stack.executeString("require('ffi')"));
    // Stock Lua 5.1 has four loaders, two of them for C libraries; two may remain.
    EXPECT_TRUE(stack.executeString("assert(#package.loaders == 2)"));
    // The removal must be selective: os loses its file and process functions but keeps time and
    // clock.
    EXPECT_TRUE(stack.executeString(R"lua(
        assert(string.format('%d', 3) == '3')
        assert(table.concat({1, 2}, ',') == '1,2')
        assert(math.floor(2.5) == 2)
        assert(type(os.time()) == 'number' and type(os.clock()) == 'number')
        assert(type(pcall) == 'function' and type(coroutine.create) == 'function'))lua"));
}

// The script engine: one state shared by every run until it is destroyed, opened without the unsafe
// libraries and with the engine's bindings.
TEST(LuaEngine, SharesOneStateUntilDestroyed) {
    korrin2d::LuaEngine* engine = korrin2d::LuaEngine::getInstance();
    EXPECT_EQ(korrin2d::LuaEngine::getInstance(), engine);
    ASSERT_TRUE(engine->executeString("kept = 'from the first story'; function touched() touches = 1 end"));
    EXPECT_TRUE(engine->executeGlobalFunction("touched"));
    EXPECT_EQ(globalString(*engine->getLuaStack(), "touches"), "1");
    EXPECT_EQ(globalString(*engine->getLuaStack(), "kept"), "from the first story");
    {
        // In its own block, so that the capture ends before the rest of the test.
        LogCapture log;
        EXPECT_FALSE(engine->executeGlobalFunction("messageAnimationEnd"));
        EXPECT_NE(log.find("LuaStack::executeGlobalFunction messageAnimationEnd"), "");
    }
    EXPECT_TRUE(engine->executeString(
        "assert(io == nil and os.execute == nil and type(korrin2d.Node) == 'function')"));

    korrin2d::LuaEngine::destroyInstance();
    // The old pointer is dead after destroyInstance, so the engine is fetched again. The new state
    // knows nothing of "kept" but has the same bindings and limits.
    engine = korrin2d::LuaEngine::getInstance();
    EXPECT_EQ(globalString(*engine->getLuaStack(), "kept"), "");
    EXPECT_TRUE(
        engine->executeString("assert(io == nil and type(korrin2d.Director.getWinSize) == 'function')"));
    // Leaves no shared state behind for the tests that follow.
    korrin2d::LuaEngine::destroyInstance();
}
