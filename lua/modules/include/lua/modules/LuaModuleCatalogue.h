// The documentation that the module functions add to the Lua API registry (so far the module "storage" with
// its variables). Defined in the object library veltra_luamodulescatalogue, whose static initialiser runs it
// on the process's registry before main.
#pragma once

namespace Veltra {

class LuaApiRegistry;

void addLuaModuleCatalogue(LuaApiRegistry& registry);

}  // namespace Veltra
