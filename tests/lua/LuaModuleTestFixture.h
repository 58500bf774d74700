// What the tests of the node and nodegraph modules share: a stand-alone script whose global "scene" is the
// fixture's scene graph, with the Lua helpers fails(expected, f, ...) and near(a, b).
#pragma once

#include <memory>
#include <string>

#include "ApiHandles.h"
#include "LuaHostFixture.h"
#include "lua/host/LuaArguments.h"
#include "testsupport/LogCapture.h"

namespace Veltra::luatest {

class LuaModuleTest : public LuaHostTest {
protected:
    std::unique_ptr<LuaScript> script = standalone("");

    LuaModuleTest() {
        pushNodeGraph(script->state(), apiHandle(static_cast<NodeGraph*>(&root)));
        lua_setglobal(script->state(), "scene");
        const std::string helpers =
            "function fails(expected, f, ...)\n"
            "  local ok, message = pcall(f, ...)\n"
            "  assert(not ok, 'expected the error: ' .. expected)\n"
            "  assert(string.find(message, expected, 1, true), 'expected ' .. expected .. ', got: ' .. "
            "tostring(message))\n"
            "end\n"
            "function near(a, b) return math.abs(a - b) < 1e-5 end\n";
        EXPECT_EQ(runIn(*script, helpers), "");
    }

    // Runs the chunk; "" when it ran to its end.
    std::string run(const std::string& chunk) { return runIn(*script, chunk); }
};

}  // namespace Veltra::luatest
