// The native functions of the modules "node" and "nodegraph" as the catalogue registers them, and the two
// property operations behind the __index and __newindex of node and graph handles.
#pragma once

#include <lua.hpp>

#include <span>
#include <string>

namespace Veltra {

struct LuaModuleFunction {
    const char* name;
    lua_CFunction function;
};

// The 54 functions of veltra.node and the 55 of veltra.nodegraph, by their Lua names.
std::span<const LuaModuleFunction> nodeModuleFunctions();
std::span<const LuaModuleFunction> nodeGraphModuleFunctions();

// (item, key): a function of the handle's metatable, else nodeType, graphType, hash or a property of the
// item's record; nil for any other key. One result.
int getItemProperty(lua_State* state);
// (item, key, value): writes a writable record property back to the item (only "name" and "position" change
// it). False with "No such key", "Key is not writable" or "Wrong data type for key".
bool setItemProperty(lua_State* state, std::string& message);

}  // namespace Veltra
