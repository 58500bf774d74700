// veltra.lunit.runTests over a stand-in lunit library, veltra.changemanager.update, and the benchmark module,
// which is absent and refuses its calls while the benchmark does not run.
#include <gmock/gmock.h>

#include "LuaUtilityTestFixture.h"
#include "lua/host/LuaApiRegistry.h"
#include "nodes/ChangeManager.h"

namespace Veltra::luatest {
namespace {

using ::testing::HasSubstr;

using LuaLunitModuleTest = LuaUtilityTest;

TEST_F(LuaLunitModuleTest, RunTestsCallsMainWithTheVeltraRunner) {
    EXPECT_EQ(run("lunit = {main = function(arguments) given = arguments end}\n"
                  "veltra.lunit.runTests()\n"
                  "assert(#given == 2 and given[1] == '--runner' and given[2] == 'lunit-veltra')\n"),
              "");
}

TEST_F(LuaLunitModuleTest, AFailingRunRaisesItsMessageUnchanged) {
    EXPECT_EQ(run("lunit = {main = function() error('3 tests failed, 100% sure', 0) end}\n"
                  "local ok, message = pcall(veltra.lunit.runTests)\n"
                  "assert(not ok and message == '3 tests failed, 100% sure', message)\n"),
              "");
    EXPECT_THAT(run("lunit = nil veltra.lunit.runTests()"), HasSubstr("lunit"));
}

TEST_F(LuaLunitModuleTest, ChangeManagerUpdateRunsInScripts) {
    EXPECT_EQ(run("veltra.node.create{type = veltra.NT_FLOAT, graphOwner = scene}\n"
                  "veltra.changemanager.update()\n"),
              "");
}

// The benchmark functions as the catalogue holds them, called where no benchmark runs.
int callRegistered(lua_State* state) {
    const char* name = luaL_checkstring(state, 1);
    const lua_CFunction function = LuaApiRegistry::instance().findFunction("benchmark", name).function;
    lua_remove(state, 1);
    return function(state);
}

TEST_F(LuaLunitModuleTest, TheBenchmarkModuleIsAbsentAndRefusesOutsideTheBenchmark) {
    registerFunction(*script, "benchmarkCall", &callRegistered);
    EXPECT_EQ(run("assert(veltra.benchmark == nil)\n"
                  "fails(\"benchmark isn't running\", benchmarkCall, 'uploadSupported')\n"
                  "fails(\"benchmark isn't running\", benchmarkCall, 'uploadResult', '<result/>')\n"),
              "");
}

}  // namespace
}  // namespace Veltra::luatest
