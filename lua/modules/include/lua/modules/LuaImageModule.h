// The native functions of the module "image" as the catalogue registers them.
#pragma once

#include <lua.hpp>

#include <span>

#include "lua/host/LuaProperties.h"
#include "lua/modules/LuaModuleFunctions.h"

namespace Veltra {

// The 11 functions of veltra.image (with the metamethods __gc and __index), by their Lua names.
std::span<const LuaModuleFunction> imageModuleFunctions();

// The body of an __index metamethod over a property record, userdata at 1 and key at 2: the userdata's
// metatable field for the key first, then the property of that name, else nil; "invalid object" when the
// userdata has no metatable. One result.
int indexPropertyRecord(lua_State* state, const LuaProperties& record);

}  // namespace Veltra
