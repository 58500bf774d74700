// The Lua world of stand-alone and graph scripts (real script files), and stopping a script: the killed flag
// and the toolkit's stop message.
#include <gmock/gmock.h>

#include <juce_events/juce_events.h>

#include "ApiHandles.h"
#include "LuaHostFixture.h"
#include "testsupport/TempDir.h"
#include "lua/host/LuaGraphScript.h"
#include "testsupport/LogCapture.h"
#include "veltra/ApiNodeGraph.h"

namespace Veltra::luatest {
namespace {

using ::testing::HasSubstr;

// Registered in the tests as the Lua global kill. It sets the flag on the script that owns the
// calling state and returns normally, so the kill() call itself succeeds and the error comes up at
// a later call.
int killScript(lua_State* L) {
    luaEnvironment(L)->script()->setKilled(true);
    return 0;
}

// Has no body that could fail, so an error from noop() must come from the check made around a
// registered function.
int noop(lua_State*) { return 0; }

class LuaScriptEnvironmentTest : public LuaHostTest {};

TEST_F(LuaScriptEnvironmentTest, AStandaloneScriptSeesItsModeArgumentsAndEveryLibrary) {
    const std::vector<std::string> arguments{"a", "b"};
    // The asserts on mode, arguments and libraries stand in the Lua file. One that fails makes
    // run() return false with its message in error; the 7 shows that the chunk got as far as its
    // return.
    auto script = standalone(readScript("standalone_environment.lua"), &arguments);
    std::string error;
    int value = 0;
    EXPECT_TRUE(run(*script, error, &value)) << error;
    EXPECT_EQ(value, 7);
}

TEST_F(LuaScriptEnvironmentTest, AStandaloneScriptWithoutArgumentsHasAnEmptyArg) {
    // The arg table exists even when no argument list is given: its count n is 0 and there is no
    // script path at index 0. Were arg nil, indexing it would already fail the run.
    auto script = standalone("assert(arg.n == 0 and arg[0] == nil) return 1");
    std::string error;
    EXPECT_TRUE(run(*script, error)) << error;
}

TEST_F(LuaScriptEnvironmentTest, AGraphScriptRunsInTheReducedLibrariesWithoutGui) {
    NodeGraph* graph = root.createGraph(GT_SCRIPTED, 0, "Scripted graph", false, {0, 0});
    LuaGraphScript script(readScript("graph_environment.lua"), "", FileName());
    // init() reports a failure only as false, so the captured log lines are printed as the reason.
    testsupport::LogCapture log;
    EXPECT_TRUE(script.init(apiHandle(graph))) << ::testing::PrintToString(log.lines());
    lua_State* L = script.state();
    for (const char* metatable : {"veltra.gui", "veltra.gridlayout"}) {
        // Pushes the registry entry of that name, or nil when no module has created it. Nil
        // therefore shows that the gui metatables were not set up in this state. The pop keeps the
        // stack level from one round to the next.
        luaL_getmetatable(L, metatable);
        EXPECT_TRUE(lua_isnil(L, -1)) << metatable;
        lua_pop(L, 1);
    }
    for (const char* metatable : {"veltra.timer", "veltra.graphscript"}) {
        luaL_getmetatable(L, metatable);
        EXPECT_TRUE(lua_istable(L, -1)) << metatable;
        lua_getfield(L, -1, "__index");
        // The metatable is at -2 and its __index at -1. The raw comparison tests identity and
        // calls no metamethod; both values are popped afterwards.
        EXPECT_TRUE(lua_rawequal(L, -1, -2)) << metatable << " indexes itself";
        lua_pop(L, 2);
    }
    // Node, graph and image handles read their properties through the modules' own __index.
    for (const char* metatable : {"veltra.node", "veltra.nodegraph", "veltra.image"}) {
        luaL_getmetatable(L, metatable);
        EXPECT_TRUE(lua_istable(L, -1)) << metatable;
        lua_getfield(L, -1, "__index");
        EXPECT_TRUE(lua_iscfunction(L, -1)) << metatable;
        lua_pop(L, 2);
    }
}

// LuaJIT does not verify bytecode: a graph script that is bytecode, or requires a module file that is, is
// refused before it runs; text modules beside it still load.
TEST_F(LuaScriptEnvironmentTest, AGraphScriptLoadsTextOnly) {
    // The bytecode is made in a separate state with the full libraries, since string.dump is
    // needed. It comes from the same LuaJIT that later refuses it, so the refusal is about the
    // mode and not about a foreign format.
    lua_State* plain = luaL_newstate();
    luaL_openlibs(plain);
    ASSERT_EQ(luaL_dostring(plain, "return string.dump(function() return { value = 1 } end)"), 0);
    size_t length = 0;
    const char* dumped = lua_tolstring(plain, -1, &length);
    // Copied with its length because bytecode may hold zero bytes, and copied before lua_close
    // because the text belongs to the Lua state.
    const std::string bytecode(dumped, length);
    lua_close(plain);

    testsupport::TempDir folder;
    testsupport::writeFileBytes(folder / "dumped.lua", bytecode);
    testsupport::writeFileBytes(folder / "plain.lua", "return { value = 2 }");
    NodeGraph* graph = root.createGraph(GT_SCRIPTED, 0, "Scripted graph", false, {0, 0});
    {
        // First case: the script source itself is bytecode. The block ends this script and its log
        // capture before the second script is initialised on the same graph.
        LuaGraphScript script(bytecode, "", FileName(folder.str()));
        testsupport::LogCapture log;
        EXPECT_FALSE(script.init(apiHandle(graph)));
        EXPECT_TRUE(log.contains("wrong mode")) << ::testing::PrintToString(log.lines());
    }
    // Second case: a text script that requires both files. Loading plain first proves that the
    // folder is searched, so the failure of dumped cannot be a file that was not found. The pcall
    // keeps that failure inside the script, which can then return its table and let init()
    // succeed.
    LuaGraphScript script(
        "assert(require('plain').value == 2, 'text module')\n"
        "local loaded, message = pcall(require, 'dumped')\n"
        "assert(not loaded and message:find('wrong mode'), 'bytecode module: ' .. tostring(message))\n"
        "return {}",
        "", FileName(folder.str()));
    testsupport::LogCapture log;
    EXPECT_TRUE(script.init(apiHandle(graph))) << ::testing::PrintToString(log.lines());
}

TEST_F(LuaScriptEnvironmentTest, ScriptFoldersExtendThePackagePath) {
    testsupport::TempDir folder;
    testsupport::writeFileBytes(folder / "beside.lua", "return {answer = 42}");
    // The third argument is the folder that require searches. The module is written to the
    // temporary folder alone, so 42 shows that this folder reached package.path.
    LuaScript script("return require('beside').answer", "", FileName(folder.str()), nullptr, nullptr);
    std::string error;
    int value = 0;
    EXPECT_TRUE(run(script, error, &value)) << error;
    EXPECT_EQ(value, 42);
}

TEST_F(LuaScriptEnvironmentTest, AKilledScriptFailsAtItsNextCallAlsoWhenItRetriesInAProtectedCall) {
    auto script = standalone(readScript("kill_retry.lua"));
    // Must be registered before the run, because the chunk looks the global up while it executes.
    registerFunction(*script, "kill", &killScript);
    std::string error;
    EXPECT_FALSE(run(*script, error));
    EXPECT_THAT(error, HasSubstr("Script killed."));
    // An ordinary error ends at a pcall and the script could go on trying. The count of 1 shows
    // that the kill was not survived that way. The state can still be read after the failed run.
    EXPECT_EQ(globalString(*script, "tries"), "1");
    EXPECT_TRUE(script->isKilled());
}

TEST_F(LuaScriptEnvironmentTest, TheKilledFlagSetFromACallbackStopsTheNextCall) {
    auto script = standalone("");
    registerFunction(*script, "kill", &killScript);
    registerFunction(*script, "noop", &noop);
    // Two chunks run in one state. The first one ends without an error although it sets the flag;
    // the flag outlasts the chunk and fails the first registered call of the second.
    EXPECT_EQ(runIn(*script, "kill()"), "");
    EXPECT_THAT(runIn(*script, "noop()"), HasSubstr("Script killed."));
}

// The child reports through its exit code: 0 if the error text was found, 1 if not. _Exit leaves
// at once, without running static destructors or exit handlers in a process whose message loop has
// been told to stop.
TEST_F(LuaScriptEnvironmentTest, TheToolkitsStopMessageEndsTheScriptAsApplicationKilled) {
    // The stop message cannot be taken back, so it is sent in a child process.
    EXPECT_EXIT(
        {
            auto script = standalone("");
            registerFunction(*script, "noop", &noop);
            juce::MessageManager::getInstance()->stopDispatchLoop();
            const std::string error = runIn(*script, "noop()");
            std::_Exit(error.find("Application killed.") != std::string::npos ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(LuaScriptEnvironmentTest, PrintWithoutListenerIsALogLineAndModuleAvailabilityFollowsTheMode) {
    auto script = standalone("");
    // Must exist before the two prints below, which take different routes, through the environment
    // and through the script, and both end in the log.
    testsupport::LogCapture log;
    script->environment()->print("hello");
    script->print("again");
    EXPECT_TRUE(log.contains("hello"));
    EXPECT_TRUE(log.contains("again"));

    // Never initialised: the environment and its mode are there from construction. The checks pair
    // the two modes: scriptgraph belongs to graph scripts and gui to stand-alone ones, while
    // benchmark is refused even in the stand-alone mode and is not browsable either.
    LuaGraphScript graphScript("return {}", "", FileName());
    EXPECT_FALSE(script->environment()->isModuleAvailable("scriptgraph"));
    EXPECT_TRUE(script->environment()->isModuleAvailable("gui"));
    EXPECT_TRUE(graphScript.environment()->isModuleAvailable("scriptgraph"));
    EXPECT_FALSE(graphScript.environment()->isModuleAvailable("gui"));
    EXPECT_FALSE(script->environment()->isModuleAvailable("benchmark"));
    EXPECT_FALSE(isBrowsableModule("benchmark"));
    EXPECT_TRUE(isBrowsableModule("node"));
}

}  // namespace
}  // namespace Veltra::luatest
