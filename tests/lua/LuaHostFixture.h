// What the scripting host tests share: a scene with the change manager and project manager doubles in the
// service slots, running on the message thread, and helpers to make scripts, register test functions in
// their states and run chunks.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ServiceDoubles.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/LuaScript.h"
#include "nodes/ChangeManager.h"
#include "nodes/NodeGraph.h"
#include "testsupport/MessageLoop.h"

namespace Veltra::luatest {

// The folder of the test scripts (tests/lua/scripts).
inline std::string scriptPath(const std::string& name) { return std::string(VELTRA_LUA_TEST_SCRIPTS) + "/" + name; }

std::string readScript(const std::string& name);

class LuaHostTest : public testsupport::MessageLoopTest {
protected:
    ChangeManager changes;
    testdoubles::RecordingProjectManager projects;
    testdoubles::ScopedServices services{&changes, &projects};
    RootNodeGraph root{standardGraphInfo(), "Scene", kCurrentSceneVersion};

    static std::unique_ptr<LuaScript> standalone(const std::string& source,
                                                 const std::vector<std::string>* arguments = nullptr) {
        return std::make_unique<LuaScript>(source, "", FileName(), nullptr, arguments);
    }
    static void registerFunction(LuaScript& script, const char* name, lua_CFunction function) {
        lua_register(script.state(), name, function);
    }
    // Loads and runs the script's text; the error text (empty on success) and the numeric result.
    static bool run(LuaScript& script, std::string& error, int* value = nullptr) {
        unsigned line = 0;
        int result = 0;
        if (!script.load("test", error, line)) return false;
        const bool ok = script.runChunk(error, result);
        if (value != nullptr) *value = result;
        return ok;
    }
    // Runs a chunk in an existing state; the error text, or "" when it ran.
    static std::string runIn(LuaScript& script, const std::string& chunk) {
        lua_State* L = script.state();
        if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            const char* text = lua_tostring(L, -1);
            std::string error = text != nullptr ? text : "(no text)";
            lua_pop(L, 1);
            return error;
        }
        return "";
    }
    // The message without the position Lua puts in front ("[string \"...\"]:1: ").
    static std::string withoutPosition(const std::string& message) {
        if (message.rfind("[string ", 0) != 0) return message;
        const size_t end = message.find("]:");
        const size_t colon = end == std::string::npos ? end : message.find(": ", end + 2);
        return colon == std::string::npos ? message : message.substr(colon + 2);
    }
    static std::string globalString(LuaScript& script, const char* name) {
        lua_getglobal(script.state(), name);
        const char* text = lua_tostring(script.state(), -1);
        std::string value = text != nullptr ? text : "";
        lua_pop(script.state(), 1);
        return value;
    }
};

}  // namespace Veltra::luatest
