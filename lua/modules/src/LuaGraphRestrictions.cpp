// The refusal of functions that scene scripts may not call, named after the running native function.
#include "LuaGraphRestrictions.h"

#include "lua/host/LuaApiRegistry.h"
#include "lua/host/LuaEnvironment.h"

namespace Veltra {

// Decides by the environment's scripting mode whether a native function may go on, and otherwise
// raises an error naming it, found by comparing its C pointer with the registry's entries.
std::string runningFunctionName(lua_State* state) {
    lua_Debug record{};
    if (lua_getstack(state, 0, &record) == 0) return "?";
    // 'n' fills in the name used as fallback; 'f' pushes the function itself, which must be popped
    // again.
    lua_getinfo(state, "nf", &record);
    const lua_CFunction function = lua_tocfunction(state, -1);
    lua_pop(state, 1);
    const LuaApiRegistry& registry = LuaApiRegistry::instance();
    // A null pointer would match entries registered without a native function.
    if (function != nullptr)
        for (const std::string& module : registry.moduleNames())
            for (const std::string& name : registry.functionNames(module))
                if (registry.findFunction(module, name).function == function) return "veltra." + module + "." + name;
    return record.name != nullptr ? record.name : "?";
}

void refuseInGraphScripts(lua_State* state) {
    const LuaEnvironment* environment = luaEnvironment(state);
    if (environment != nullptr && environment->scriptingMode() != LUA_SCRIPT_GRAPH) return;
    luaL_error(state, "The function %s cannot be called by scripted graphs.", runningFunctionName(state).c_str());
}

}  // namespace Veltra
