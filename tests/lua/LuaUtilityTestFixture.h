// What the tests of the small modules share: a stand-alone script whose printed lines are recorded, with the
// global "scene" (the fixture's scene graph) and the Lua helpers fails(expected, f, ...) and near(a, b, eps).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ApiHandles.h"
#include "LuaHostFixture.h"
#include "app/ScriptManager.h"
#include "lua/host/LuaArguments.h"

namespace Veltra::luatest {

class RecordingListener : public LuaScriptListener {
public:
    void print(const std::string& text) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

// fails(expected, f, ...): f raises an error containing expected; near(a, b, eps): |a - b| <= eps (1e-6).
inline constexpr const char* kUtilityHelpers =
    "function fails(expected, f, ...)\n"
    "  local ok, message = pcall(f, ...)\n"
    "  assert(not ok, 'expected the error: ' .. expected)\n"
    "  assert(string.find(message, expected, 1, true), 'expected ' .. expected .. ', got: ' .. "
    "tostring(message))\n"
    "end\n"
    "function near(a, b, eps) return math.abs(a - b) <= (eps or 1e-6) end\n";

class LuaUtilityTest : public LuaHostTest {
protected:
    RecordingListener listener;
    std::unique_ptr<LuaScript> script = std::make_unique<LuaScript>("", "", FileName(), &listener, nullptr);

    LuaUtilityTest() {
        pushNodeGraph(script->state(), apiHandle(static_cast<NodeGraph*>(&root)));
        lua_setglobal(script->state(), "scene");
        EXPECT_EQ(runIn(*script, kUtilityHelpers), "");
    }

    // Runs the chunk; "" when it ran to its end.
    std::string run(const std::string& chunk) { return runIn(*script, chunk); }
};

}  // namespace Veltra::luatest
