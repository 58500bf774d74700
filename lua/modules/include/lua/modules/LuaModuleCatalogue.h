// What the module functions add to the Lua API registry: the module "storage" with its variables, and the
// native functions and variables of "node" and "nodegraph". Defined in the object library
// veltra_luamodulescatalogue, whose static initialiser runs it on the process's registry before main.
#pragma once

namespace Veltra {

class LuaApiRegistry;

void addLuaModuleCatalogue(LuaApiRegistry& registry);

}  // namespace Veltra
